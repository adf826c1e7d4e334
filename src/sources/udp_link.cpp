#include "sources/udp_link.h"

// Placeholder until the live source lands: no socket, nothing sent or received.
CUdpLink::CUdpLink(CMatchStore& owner) : m_owner(owner) {}
CUdpLink::~CUdpLink() = default;
bool CUdpLink::Open(const char*, std::uint16_t) { return false; }
bool CUdpLink::Send(const char*) { return false; }
bool CUdpLink::Start() { return true; }
bool CUdpLink::Stop() { return true; }
