/*
 * Carries a signal from its handler to the Qt event loop through a socket pair, where ordinary
 * code may run. The handler knows only the two process-wide atomics, so the descriptor is
 * published before the handlers are installed, and the default actions return before the pair is
 * closed.
 */
#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_writeFd{-1};
std::atomic<int> g_signals{0};

void SetAction(int number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

// Counts all three signals together: SIGINT then SIGTERM makes two. Only async-signal-safe calls
// are allowed here, and errno is restored for the code that was interrupted.
extern "C" void OnQuitSignal(int number) {
  const int savedErrno = errno;
  const int count = g_signals.fetch_add(1) + 1;
  if (count == 1) {
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = g_writeFd.load();
    if (fd >= 0) [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  } else if (count >= 3) {
    // The user insists: the default action ends the program at once.
    SetAction(number, SIG_DFL, 0);
    ::raise(number);
  }
  // The second is ignored: the exit may be saving a received match.
  errno = savedErrno;
}

}  // namespace

CQuitSignals::CQuitSignals(std::function<void(int)> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
    // The -1 tells the destructor that no handler was installed.
    m_fds[0] = m_fds[1] = -1;
    return;
  }
  // A full pair must never block the handler.
  ::fcntl(m_fds[1], F_SETFL, ::fcntl(m_fds[1], F_GETFL) | O_NONBLOCK);
  g_writeFd.store(m_fds[1]);
  m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &CQuitSignals::OnReadable);
  // A later instance starts counting afresh.
  g_signals.store(0);
  for (int number : kQuitSignals) SetAction(number, OnQuitSignal, SA_RESTART);
}

CQuitSignals::~CQuitSignals() {
  if (m_fds[0] < 0) return;
  for (int number : kQuitSignals) SetAction(number, SIG_DFL, 0);
  g_writeFd.store(-1);
  // The notifier watches m_fds[0], so it goes before that descriptor is closed.
  delete m_notifier;
  ::close(m_fds[0]);
  ::close(m_fds[1]);
}

void CQuitSignals::OnReadable() {
  unsigned char byte = 0;
  if (::read(m_fds[0], &byte, 1) != 1) return;
  if (m_quit) m_quit(byte);
}
