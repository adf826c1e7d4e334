/*
 * Wraps one IPv4 UDP descriptor for the tests. Bind opens it and has to come first, since Port,
 * SendTo and Receive all work on that descriptor, and Close or the destructor gives it back.
 * Failures come back as false, or as 0 from Port.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

CLoopbackSocket::~CLoopbackSocket() {
  if (m_fd >= 0) ::close(m_fd);
}

void CLoopbackSocket::Close() {
  if (m_fd >= 0) ::close(m_fd);
  // Back to -1, so that the destructor or a second Close cannot close a number the process has
  // since given to another descriptor.
  m_fd = -1;
}

bool CLoopbackSocket::Bind(const char* address, std::uint16_t port) {
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) return false;
  // Room for a burst from corvane-serve while the test's thread is not scheduled.
  const int bufferBytes = 1 << 20;
  ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &local.sin_addr) != 1) return false;
  return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

std::uint16_t CLoopbackSocket::Port() const {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  // After a Bind to port 0 the system has picked the port, so it is asked of the socket.
  if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

bool CLoopbackSocket::SendTo(const char* address, std::uint16_t port, const void* data,
                             std::size_t length) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &to.sin_addr) != 1) return false;
  const ssize_t sent =
      ::sendto(m_fd, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent == static_cast<ssize_t>(length);
}

bool CLoopbackSocket::Receive(std::string& data, sockaddr_in& from,
                              std::chrono::milliseconds wait) {
  pollfd ready{m_fd, POLLIN, 0};
  // 0 is a timeout and -1 an error; both leave data and from untouched.
  if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
  // Larger than any UDP payload over IPv4, so no datagram is cut short.
  std::vector<char> buffer(65536);
  socklen_t fromLength = sizeof from;
  const ssize_t got = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
  // A length of 0 is an empty datagram, which counts as received and leaves data empty.
  if (got < 0) return false;
  data.assign(buffer.data(), static_cast<std::size_t>(got));
  return true;
}
