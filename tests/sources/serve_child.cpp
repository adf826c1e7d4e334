/*
 * Spawns the server with its stdout and stderr on two pipes and takes whole lines from each,
 * keeping unfinished text in a pending string per pipe. Start must succeed before the other calls
 * are useful, since it learns the port from a status line. Terminate ends the child, reaps it and
 * closes the pipes, and the destructor calls it too.
 */
#include "serve_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kExitWait = std::chrono::seconds(10);

}  // namespace

CServeChild::~CServeChild() { Terminate(); }

bool CServeChild::Start(const std::string& binDir, const std::vector<std::string>& args,
                        std::string& error) {
  int out[2];
  int err[2];
  // Close-on-exec keeps these descriptors out of the child; the copies made by dup2 below do not
  // inherit the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  const std::string program = binDir + "/corvane-serve";
  std::vector<std::string> words = {program, "--port", "0"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // With the parent's write ends closed, the child's exit reads as end of file instead of a wait
  // until the deadline.
  m_out = out[0];
  m_err = err[0];
  if (spawned != 0) {
    // The pid is unspecified after a failed spawn; -1 keeps Terminate from signalling it.
    m_pid = -1;
    error = "cannot start " + program;
    return false;
  }
  std::string line;
  if (!ReadStatus("listening on", line, kStartWait)) {
    error = "corvane-serve did not start: " + m_errPending;
    return false;
  }
  // The port follows the last colon: a line ending in ":40123" gives 40123.
  m_port = static_cast<std::uint16_t>(std::atoi(line.substr(line.rfind(':') + 1).c_str()));
  return m_port != 0;
}

bool CServeChild::ReadLine(int fd, std::string& pending, std::string& line,
                           std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Buffered lines are handed out first, even when the deadline has passed.
    if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (fd < 0 || left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the deadline decides.
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    pending.append(chunk, static_cast<std::size_t>(got));
  }
}

bool CServeChild::ReadCommand(std::string& line, std::chrono::milliseconds wait) {
  return ReadLine(m_out, m_outPending, line, std::chrono::steady_clock::now() + wait);
}

bool CServeChild::ReadStatus(const std::string& part, std::string& line,
                             std::chrono::milliseconds wait) {
  // One deadline covers all lines read; those without part are consumed and lost to later calls.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (ReadLine(m_err, m_errPending, line, deadline)) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

bool CServeChild::ReadMonitor(std::uint16_t& port, std::string& greeting,
                              std::chrono::milliseconds wait) {
  std::string line;
  if (!ReadStatus(" greeted with ", line, wait)) return false;
  const std::size_t with = line.find(" greeted with ");
  // Searching back from the phrase ignores colons in the greeting. The 14 below is the length of "
  // greeted with ".
  const std::size_t colon = line.rfind(':', with);
  port = static_cast<std::uint16_t>(std::atoi(line.substr(colon + 1, with - colon - 1).c_str()));
  greeting = line.substr(with + 14);
  return port != 0;
}

void CServeChild::Resume() {
  if (m_pid > 0) ::kill(m_pid, SIGUSR1);
}

int CServeChild::Terminate() {
  int result = -1;
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kExitWait;
    int status = 0;
    pid_t done = 0;
    // waitpid has no timeout, so it is polled every 5 ms.
    while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == m_pid) {
      result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }
  if (m_out >= 0) ::close(m_out);
  if (m_err >= 0) ::close(m_err);
  m_out = m_err = -1;
  return result;
}
