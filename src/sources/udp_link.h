#pragma once
// The store's connection to a running soccer server: one IPv4 UDP socket and one receive
// thread that hands every datagram to the store.

#include <cstdint>

#include "sources/monitor_link.h"

class CMatchStore;

class CUdpLink : public IMonitorLink {
 public:
  explicit CUdpLink(CMatchStore& owner);
  ~CUdpLink() override;
  CUdpLink(const CUdpLink&) = delete;
  CUdpLink& operator=(const CUdpLink&) = delete;

  bool Open(const char* host, std::uint16_t port) override;
  bool Send(const char* text) override;
  bool Start() override;
  bool Stop() override;

 private:
  CMatchStore& m_owner;
};
