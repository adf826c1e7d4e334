#pragma once
// What the live session needs of its connection to a soccer server, and what the connection
// hands its datagrams to. CUdpLink is the real link; tests may hand the session another.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/expected.h"

// Receives every datagram from the server on the link's receive thread, whatever it holds.
class IDatagramSink {
 public:
  // True when the datagram is an answer of a server in the connected protocol; the link
  // takes the first such answer's sender as the server's own port.
  virtual bool OnDatagram(const std::uint8_t* data, std::size_t length) = 0;

 protected:
  ~IDatagramSink() = default;
};

class IMonitorLink {
 public:
  virtual ~IMonitorLink() = default;
  // Closes a socket left from an earlier Open, makes a new one for host (dotted address or
  // name) and port. Fails when no socket could be made or the host is unknown.
  virtual Expected<void> Open(const char* host, std::uint16_t port) = 0;
  // One datagram with the text's bytes, without the terminating NUL.
  virtual bool Send(const char* text) = 0;
  // Starts the receive thread (once); every datagram goes to the link's sink.
  virtual bool Start() = 0;
  // Stops the receive thread; never called with a lock held that the sink takes. The
  // socket stays open. False when the thread overstayed the wait and was left behind; it
  // hands on nothing after Stop returns.
  virtual bool Stop() = 0;
  // Closes the socket; Send fails until the next Open.
  virtual void Close() = 0;
};

// Makes the link that hands its datagrams to sink (a CUdpLink; tests hand in another).
using MonitorLinkFactory = std::function<std::unique_ptr<IMonitorLink>(IDatagramSink& sink)>;
