#pragma once
// What the live session needs of its connection to a soccer server, and what the connection
// hands its datagrams to. CUdpLink is the real link; tests may hand the session another.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/expected.h"

// Receives the server's datagrams on the link's receive thread: before the server has
// answered, only its first answer; afterwards every datagram from the port that answer came
// from, whatever it holds.
class IDatagramSink {
 public:
  // Whether a datagram from the server's address, before the server has answered, is that
  // answer in the connected protocol (see IsFirstAnswer in monitor_protocol.h); fromGreetingPort
  // tells whether it came from the port the greeting went to.
  virtual bool IsFirstAnswer(const std::uint8_t* data, std::size_t length,
                             bool fromGreetingPort) = 0;
  // True when the datagram is a record of the connected protocol.
  virtual bool OnDatagram(const std::uint8_t* data, std::size_t length) = 0;
  // The server's machine answered a datagram of the link with "port unreachable": no
  // program listens on the server's port, the server has gone.
  virtual void OnRefused() = 0;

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
