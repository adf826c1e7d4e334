#include "sources/udp_link.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sources/worker_thread.h"

namespace {

// Text datagrams of the text protocol are up to 64 KB; binary ones are checked by size later.
constexpr std::size_t kReceiveBufferSize = 65536;
// Also how often a silent server's probe is due, at most.
constexpr int kWaitMs = 500;
// Room for a few seconds of display datagrams while the store's lock is busy.
constexpr int kSocketBufferBytes = 1 << 20;

bool ResolveIPv4(const char* host, in_addr& out) {
  if (inet_pton(AF_INET, host, &out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* answer = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &answer) != 0 || answer == nullptr) return false;
  bool found = false;
  if (answer->ai_family == AF_INET && answer->ai_addrlen >= sizeof(sockaddr_in)) {
    sockaddr_in first{};
    std::memcpy(&first, answer->ai_addr, sizeof first);
    out = first.sin_addr;
    found = true;
  }
  freeaddrinfo(answer);
  return found;
}

}  // namespace

// One socket made by Open, with the server it talks to. Closed when the last holder lets go.
struct CUdpLink::Socket {
  Socket(int descriptor, const sockaddr_in& serverAddress)
      : fd(descriptor), server(serverAddress) {}
  ~Socket() { ::close(fd); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  const int fd;
  const sockaddr_in server;
  // Port (network order) of the server's first answer; 0 until then. Set once.
  std::atomic<std::uint16_t> serverPort{0};

  // Whether an address a datagram of ours went to is the server's, at its greeting port or
  // the port it answered from.
  bool IsServer(const sockaddr_in& to) const {
    return to.sin_family == AF_INET && to.sin_addr.s_addr == server.sin_addr.s_addr &&
           (to.sin_port == server.sin_port || to.sin_port == serverPort.load());
  }
};

struct CUdpLink::SocketSlot {
  std::shared_ptr<Socket> Current() {
    std::lock_guard<std::mutex> guard(mutex);
    return current;
  }
  void Replace(std::shared_ptr<Socket> next) {
    std::lock_guard<std::mutex> guard(mutex);
    current.swap(next);
  }

  std::mutex mutex;
  std::shared_ptr<Socket> current;
};

// The receive thread: waits on the current socket and a wake-up, and hands every datagram
// from the server on through the worker's gate.
class CUdpLink::CReceiveThread final : public CWorkerThread {
 public:
  CReceiveThread(std::shared_ptr<SocketSlot> slot, IDatagramSink& sink,
                 std::chrono::milliseconds stopWait)
      : CWorkerThread(stopWait),
        m_slot(std::move(slot)),
        m_sink(sink),
        m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        m_buffer(kReceiveBufferSize) {}
  ~CReceiveThread() override {
    if (m_wakeFd >= 0) ::close(m_wakeFd);
  }

  // Makes the thread look at the slot (and the stop flag) again at once.
  void Wake() {
    if (m_wakeFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
  }

 protected:
  bool Run(const std::string&) override;
  void WakeForStop() override { Wake(); }

 private:
  void DrainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
  }
  // Waits out one wait period (or a wake-up) without touching any socket.
  void Pause() {
    pollfd wake{m_wakeFd, POLLIN, 0};
    if (::poll(&wake, m_wakeFd >= 0 ? 1 : 0, kWaitMs) > 0) DrainWake();
  }
  void Receive(const std::shared_ptr<Socket>& socket);
  // Reads the socket's queued errors; tells the sink when the server's port was closed.
  void ReadErrors(const std::shared_ptr<Socket>& socket);
  // An empty datagram to the greeting port once the answered server has been silent a while.
  void ProbeIfSilent(const std::shared_ptr<Socket>& socket);

  const std::shared_ptr<SocketSlot> m_slot;
  IDatagramSink& m_sink;    // reached only through the gate
  const int m_wakeFd;       // -1 without one: the thread then notices Stop at its next time-out
  std::vector<std::uint8_t> m_buffer;
  // The socket the times below belong to: the last datagram from the server, the last probe.
  std::weak_ptr<Socket> m_timedSocket;
  std::chrono::steady_clock::time_point m_lastHeard;
  std::chrono::steady_clock::time_point m_lastProbe;
};

bool CUdpLink::CReceiveThread::Run(const std::string&) {
  // Named so that a thread left behind is easy to find (and to count in tests).
  pthread_setname_np(pthread_self(), kReceiveThreadName);
  while (!StopRequested()) {
    const std::shared_ptr<Socket> socket = m_slot->Current();
    pollfd waits[2];
    nfds_t count = 0;
    if (m_wakeFd >= 0) waits[count++] = pollfd{m_wakeFd, POLLIN, 0};
    const nfds_t socketIndex = count;
    if (socket) waits[count++] = pollfd{socket->fd, POLLIN, 0};

    // A new socket's silence counts from now.
    if (m_timedSocket.lock() != socket) {
      m_timedSocket = socket;
      m_lastHeard = m_lastProbe = std::chrono::steady_clock::now();
    }
    const int ready = ::poll(waits, count, kWaitMs);
    if (ready < 0) {
      if (errno != EINTR) Pause();
      continue;
    }
    if (m_wakeFd >= 0 && (waits[0].revents & POLLIN)) DrainWake();
    if (StopRequested()) break;
    if (!socket) continue;
    if (waits[socketIndex].revents & POLLERR) ReadErrors(socket);
    if (waits[socketIndex].revents & POLLIN) Receive(socket);
    ProbeIfSilent(socket);
  }
  return true;
}

void CUdpLink::CReceiveThread::ReadErrors(const std::shared_ptr<Socket>& socket) {
  bool refused = false;
  for (;;) {
    sockaddr_in to{};
    char control[512];
    iovec none{nullptr, 0};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &none;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(socket->fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Pause();
      break;
    }
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr; entry = CMSG_NXTHDR(&message, entry)) {
      if (entry->cmsg_level != SOL_IP || entry->cmsg_type != IP_RECVERR) continue;
      sock_extended_err error{};
      std::memcpy(&error, CMSG_DATA(entry), sizeof error);
      // The name is where the datagram that failed went: only the server's ports count.
      if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_errno == ECONNREFUSED &&
          message.msg_namelen >= sizeof to && socket->IsServer(to))
        refused = true;
    }
  }
  if (!refused) return;
  Deliver([&] {
    if (m_slot->Current() == socket) m_sink.OnRefused();
  });
}

void CUdpLink::CReceiveThread::ProbeIfSilent(const std::shared_ptr<Socket>& socket) {
  if (socket->serverPort.load() == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - m_lastHeard < kProbeAfter || now - m_lastProbe < kProbeAfter) return;
  m_lastProbe = now;
  [[maybe_unused]] const ssize_t sent = ::sendto(socket->fd, "", 0, MSG_NOSIGNAL,
                                                 reinterpret_cast<const sockaddr*>(&socket->server),
                                                 sizeof socket->server);
}

void CUdpLink::CReceiveThread::Receive(const std::shared_ptr<Socket>& socket) {
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  // MSG_TRUNC reports the full length, so a datagram too long for the buffer is dropped
  // rather than handed on cut short.
  const ssize_t got =
      ::recvfrom(socket->fd, m_buffer.data(), m_buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                 reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (got < 0) {
    // A refusal is read from the error queue as well.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED) Pause();
    return;
  }
  if (static_cast<std::size_t>(got) > m_buffer.size()) return;
  // Only the server may feed the match; anyone else on the network is ignored.
  if (fromLength < sizeof from || from.sin_family != AF_INET ||
      from.sin_addr.s_addr != socket->server.sin_addr.s_addr) {
    return;
  }
  // After its first answer, other ports of the server's machine are other programs.
  const std::uint16_t serverPort = socket->serverPort.load();
  if (serverPort != 0 && from.sin_port != serverPort) return;
  m_lastHeard = std::chrono::steady_clock::now();

  // Once Stop closed the gate nothing is handed on; Stop waits for a datagram being handed
  // on right now, so the thread holds no store lock once Stop returns.
  Deliver([&] {
    // A datagram that reached a socket Open has since replaced belongs to the old server.
    if (m_slot->Current() != socket) return;
    const auto length = static_cast<std::size_t>(got);
    if (serverPort == 0) {
      // Before the server's first answer nothing else is taken, from any of its ports:
      // another program there could send shows sooner than the server does.
      const bool greetingPort = from.sin_port == socket->server.sin_port;
      if (!m_sink.IsFirstAnswer(m_buffer.data(), length, greetingPort)) return;
      socket->serverPort.store(from.sin_port);
    }
    m_sink.OnDatagram(m_buffer.data(), length);
  });
}

CUdpLink::CUdpLink(IDatagramSink& sink, std::chrono::milliseconds stopWait)
    : m_sink(sink), m_stopWait(stopWait), m_slot(std::make_shared<SocketSlot>()) {}

CUdpLink::~CUdpLink() {
  Stop();
  m_slot->Replace(nullptr);
}

Expected<void> CUdpLink::Open(const char* host, std::uint16_t port) {
  // The receive thread may be waiting on the old socket; it lets go of it when woken.
  m_slot->Replace(nullptr);
  if (m_receiver) m_receiver->Wake();

  if (host == nullptr || host[0] == '\0') return Failure{"no server named"};
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Failure{std::string("cannot make a socket: ") + std::strerror(errno)};
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  if (!ResolveIPv4(host, server.sin_addr)) {
    ::close(fd);
    return Failure{std::string("unknown host ") + host};
  }
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSocketBufferBytes, sizeof kSocketBufferBytes);
  // Errors of datagrams sent (a closed port's "port unreachable") are queued with the
  // address they went to, also on a socket connected to no one.
  const int on = 1;
  ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);
  m_slot->Replace(std::make_shared<Socket>(fd, server));
  if (m_receiver) m_receiver->Wake();
  return {};
}

bool CUdpLink::Send(const char* text) {
  const std::shared_ptr<Socket> socket = m_slot->Current();
  if (!socket || text == nullptr) return false;
  sockaddr_in to = socket->server;
  if (const std::uint16_t own = socket->serverPort.load(); own != 0) to.sin_port = own;
  const std::size_t length = std::strlen(text);
  const ssize_t sent = ::sendto(socket->fd, text, length, MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent >= 0 && static_cast<std::size_t>(sent) == length;
}

void CUdpLink::Close() {
  // The receive thread may be waiting on the socket; it lets go of it when woken.
  m_slot->Replace(nullptr);
  if (m_receiver) m_receiver->Wake();
}

bool CUdpLink::Start() {
  if (m_receiver) return true;
  auto receiver = std::make_shared<CReceiveThread>(m_slot, m_sink, m_stopWait);
  if (!receiver->Start(std::string())) return false;
  m_receiver = std::move(receiver);
  return true;
}

bool CUdpLink::Stop() {
  if (!m_receiver) return true;
  const bool ended = m_receiver->Stop();
  m_receiver.reset();
  return ended;
}
