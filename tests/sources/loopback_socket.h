#pragma once
// A UDP socket on a loopback address, for tests that play the server or a stranger.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <string>

class CLoopbackSocket {
 public:
  CLoopbackSocket() = default;
  ~CLoopbackSocket();
  CLoopbackSocket(const CLoopbackSocket&) = delete;
  CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

  bool Bind(const char* address, std::uint16_t port = 0);
  // Closes the port, as a program that ends does: datagrams to it are refused.
  void Close();
  std::uint16_t Port() const;
  bool SendTo(const char* address, std::uint16_t port, const void* data, std::size_t length);
  bool SendTo(const char* address, std::uint16_t port, const std::string& data) {
    return SendTo(address, port, data.data(), data.size());
  }
  // One datagram within the wait; from gets the sender.
  bool Receive(std::string& data, sockaddr_in& from, std::chrono::milliseconds wait);

 private:
  int m_fd = -1;
};
