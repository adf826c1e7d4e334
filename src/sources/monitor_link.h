#pragma once
// What the store needs of its connection to a soccer server. CUdpLink is the real one;
// tests may hand the store another.

#include <cstdint>

class IMonitorLink {
 public:
  virtual ~IMonitorLink() = default;
  // Closes a socket left from an earlier Open, makes a new one for host (dotted address or
  // name) and port. False when no socket could be made or the host is unknown.
  virtual bool Open(const char* host, std::uint16_t port) = 0;
  // One datagram with the text's bytes, without the terminating NUL.
  virtual bool Send(const char* text) = 0;
  // Starts the receive thread (once); every datagram goes to the store's OnDatagram.
  virtual bool Start() = 0;
  // Stops the receive thread; never called with the store locked. The socket stays open.
  virtual bool Stop() = 0;
};
