#include "monitor_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/name_text.h"
#include "sources/monitor_protocol.h"

namespace {

// More than the largest UDP payload over IPv4, so no datagram is cut short.
constexpr std::size_t kReceiveSize = 65536;
// The real server's reply, terminating NUL included.
constexpr char kInitPortOnly[] = "(error only_init_allowed_on_init_port)";

// A command's text without the NULs and line ends monitors may append.
std::string_view CommandText(const char* data, std::size_t length) {
  std::string_view text(data, length);
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

CMonitorServer::CMonitorServer(const CServeSource& source, const ServeOptions& options)
    : m_source(source), m_options(options) {}

CMonitorServer::~CMonitorServer() {
  if (m_monitorFd >= 0) ::close(m_monitorFd);
  if (m_initFd >= 0) ::close(m_initFd);
}

// Needs m_bindAddress, which Open fills in first. Port 0 lets the system pick a free one, as is
// done for each monitor's port.
int CMonitorServer::MakeSocket(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr = m_bindAddress;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool CMonitorServer::Open(std::string& error) {
  if (inet_pton(AF_INET, m_options.bindAddress.c_str(), &m_bindAddress) != 1) {
    error = "not an IPv4 address: " + m_options.bindAddress;
    return false;
  }
  m_initFd = MakeSocket(m_options.port);
  if (m_initFd < 0) {
    error = "cannot bind " + m_options.bindAddress + ":" + std::to_string(m_options.port) + ": " +
            std::strerror(errno);
    return false;
  }
  return true;
}

// Asks the socket instead of the options, where the port may be 0.
std::uint16_t CMonitorServer::BoundPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(m_initFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

// With silentAfter 3 the third datagram brings m_sentToMonitor to 3 and this turns false. m_next
// keeps its place, so a resume goes on with the fourth.
bool CMonitorServer::Sending() const {
  return m_monitorFd >= 0 && m_next < m_source.Datagrams().size() &&
         (m_options.silentAfter < 0 || m_sentToMonitor < m_options.silentAfter);
}

void CMonitorServer::Run(int controlFd) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    pollfd waits[3] = {{controlFd, POLLIN, 0}, {m_initFd, POLLIN, 0}, {m_monitorFd, POLLIN, 0}};
    // A protocol-1 monitor is served from the init port: its commands come there too.
    const nfds_t count = m_monitorFd >= 0 && !m_monitorOnInitPort ? 3 : 2;
    int timeoutMs = 1000;
    if (Sending()) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_nextSend - Clock::now());
      timeoutMs = static_cast<int>(std::max<long>(0, std::min<long>(wait.count(), 1000)));
    }
    const int ready = ::poll(waits, count, timeoutMs);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0) {
      if (waits[0].revents != 0 && !OnControl(controlFd)) return;
      if (waits[1].revents != 0) OnInitDatagram();
      if (count == 3 && waits[2].revents != 0) OnMonitorDatagram();
    }
    SendDue(Clock::now());
  }
}

bool CMonitorServer::OnControl(int controlFd) {
  char bytes[16];
  const ssize_t got = ::read(controlFd, bytes, sizeof bytes);
  // An empty pipe keeps the server running; a closed pipe or another error ends Run.
  if (got <= 0) return got < 0 && errno == EAGAIN;
  for (ssize_t i = 0; i < got; ++i) {
    if (bytes[i] == kStopByte) return false;
    // A resume counts only while nothing is being sent, so allowances do not add up. Timing
    // restarts from now, and the silent time is not caught up.
    if (bytes[i] == kResumeByte && m_monitorFd >= 0 && !Sending()) {
      m_sentToMonitor = 0;
      m_nextSend = std::chrono::steady_clock::now();
    }
  }
  return true;
}

void CMonitorServer::OnInitDatagram() {
  char buffer[kReceiveSize];
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  const ssize_t got = ::recvfrom(m_initFd, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (got < 0) return;
  if (fromLength != sizeof from || from.sin_family != AF_INET) return;
  const std::string_view greeting = CommandText(buffer, static_cast<std::size_t>(got));
  const std::optional<int> version = GreetingVersion(greeting);
  if (!version && m_monitorOnInitPort && from.sin_addr.s_addr == m_monitor.sin_addr.s_addr &&
      from.sin_port == m_monitor.sin_port) {
    PrintCommand(greeting);
    return;
  }
  if (!version) {
    ::sendto(m_initFd, kInitPortOnly, sizeof kInitPortOnly, 0,
             reinterpret_cast<const sockaddr*>(&from), fromLength);
    return;
  }
  char address[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
  const bool text = m_source.Protocol() == CServeSource::kTextProtocol;
  const bool json = m_source.Protocol() == CServeSource::kJsonProtocol;
  if ((text && *version < 3) || (json && *version < 3 && *version != -1)) {
    std::fprintf(stderr,
                 "corvane-serve: monitor %s:%u greeted with %s; this source is served as %s, "
                 "to monitors greeting with version 3 or more%s\n",
                 address, ntohs(from.sin_port), PrintableName(greeting).c_str(),
                 text ? "text" : "JSON", text ? "" : " or -1");
    std::fflush(stderr);
    return;
  }
  // A new greeting is a new monitor (a reconnect comes from a new port): it gets a fresh
  // port of ours and a fresh allowance before falling silent.
  if (m_monitorFd >= 0) ::close(m_monitorFd);
  // The server answers a protocol-1 monitor from the port it greeted, any other from a port
  // of its own.
  m_monitorOnInitPort = *version == 1;
  m_monitorFd = m_monitorOnInitPort ? ::dup(m_initFd) : MakeSocket(0);
  m_monitor = from;
  // A match already past its parameter records sends them again to this monitor first.
  const std::size_t parameters = m_source.ParameterCount();
  m_nextParameter = m_next > 0 && m_next >= parameters ? 0 : parameters;
  std::fprintf(stderr, "corvane-serve: monitor %s:%u greeted with %s\n", address,
               ntohs(from.sin_port), PrintableName(greeting).c_str());
  std::fflush(stderr);
  m_sentToMonitor = 0;
  m_nextSend = std::chrono::steady_clock::now();
}

void CMonitorServer::OnMonitorDatagram() {
  char buffer[kReceiveSize];
  const ssize_t got = ::recv(m_monitorFd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0) return;
  PrintCommand(CommandText(buffer, static_cast<std::size_t>(got)));
}

void CMonitorServer::PrintCommand(std::string_view command) {
  // An empty datagram (a monitor's probe) carries no command.
  if (command.empty()) return;
  // The peer's bytes: none of them may reach a terminal as a command.
  const std::string text = PrintableName(command);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void CMonitorServer::SendDue(std::chrono::steady_clock::time_point now) {
  const auto interval = std::chrono::milliseconds(m_options.intervalMs);
  while (Sending() && now >= m_nextSend) {
    // A new monitor gets the parameter records first, as the server sends them to each.
    const bool parameters = m_nextParameter < m_source.ParameterCount();
    const std::size_t index = parameters ? m_nextParameter : m_next;
    const std::vector<std::uint8_t>& datagram = m_source.Datagrams()[index];
    // A monitor that has gone away makes sends fail; the match goes on regardless.
    ::sendto(m_monitorFd, datagram.data(), datagram.size(), 0,
             reinterpret_cast<const sockaddr*>(&m_monitor), sizeof m_monitor);
    if (parameters) {
      ++m_nextParameter;
    } else {
      ++m_next;
    }
    ++m_sentToMonitor;
    m_nextSend += interval;
    // After a stall, carry on at the normal pace instead of sending the backlog at once.
    if (now - m_nextSend > 5 * interval) m_nextSend = now + interval;
  }
}
