// corvane-serve: a soccer-server stand-in for monitors, fed from a game log or a capture.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "monitor_server.h"
#include "number_argument.h"
#include "serve_source.h"
#include "tool_version.h"

namespace {

constexpr const char* kUsage =
    "usage: corvane-serve [--port P] [--interval-ms MS] [--silent-after N] [--bind ADDR] SOURCE\n"
    "  SOURCE  a game log (v1, v2: protocol 1; v3: protocol 2; text logs ULG4-6: the\n"
    "          text protocol, to monitors greeting with version 3 or more; JSON logs:\n"
    "          the JSON protocol, to monitors greeting with version -1 or 3 or more),\n"
    "          plain or gzip, or a .cap capture, plain or gzip (.cap.gz): per\n"
    "          datagram a 4-byte big-endian length, then its bytes\n"
    "  --port P          init port to wait for the greeting on (default 6000; 0: any free)\n"
    "  --interval-ms MS  time between display datagrams (default 100)\n"
    "  --silent-after N  stop sending after N datagrams to a monitor; a new greeting\n"
    "                    or SIGUSR1 gives it N more\n"
    "  --bind ADDR       IPv4 address to listen on (default 127.0.0.1)\n"
    "  --version         print the version\n"
    "Commands arriving on the monitor's own port are printed on stdout, one per line.\n"
    "SIGTERM or SIGINT ends it.\n";

// Write end of the pipe that Run polls. It is global because a signal handler is given nothing but
// the signal number, and it is set before the handlers are installed.
int g_controlWrite = -1;

// Only passes the signal on as one byte, since write is among the few calls allowed in a signal
// handler; the real work happens in the server's loop, which the byte wakes. SIGUSR1 becomes the
// resume byte, the other two signals the stop byte.
void OnSignal(int number) {
  const char byte =
      number == SIGUSR1 ? CMonitorServer::kResumeByte : CMonitorServer::kStopByte;
  [[maybe_unused]] const ssize_t written = ::write(g_controlWrite, &byte, 1);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "corvane-serve: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ServeOptions options;
  std::string sourcePath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") return PrintToolVersion("corvane-serve");
    if (arg == "--port" && hasValue) {
      if (!ParseNumber<std::uint16_t>(argv[++i], 0, 65535, options.port)) {
        return Fail("bad port: " + std::string(argv[i]));
      }
    } else if (arg == "--interval-ms" && hasValue) {
      if (!ParseNumber(std::string_view(argv[++i]), 1, 3600000, options.intervalMs)) {
        return Fail("bad interval: " + std::string(argv[i]));
      }
    } else if (arg == "--silent-after" && hasValue) {
      if (!ParseNumber(std::string_view(argv[++i]), 0L, 1L << 40, options.silentAfter)) {
        return Fail("bad count: " + std::string(argv[i]));
      }
    } else if (arg == "--bind" && hasValue) {
      options.bindAddress = argv[++i];
    } else if (!arg.starts_with("-") && sourcePath.empty()) {
      sourcePath = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (sourcePath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  CServeSource source;
  std::string error;
  if (!source.Load(sourcePath, error)) return Fail(error);
  CMonitorServer server(source, options);
  if (!server.Open(error)) return Fail(error);

  int controlPipe[2];
  if (::pipe2(controlPipe, O_CLOEXEC | O_NONBLOCK) != 0) return Fail("cannot make a pipe");
  g_controlWrite = controlPipe[1];
  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGUSR1, &action, nullptr);

  std::fprintf(stderr, "corvane-serve: %zu datagrams, listening on %s:%u\n",
               source.Datagrams().size(), options.bindAddress.c_str(), server.BoundPort());
  std::fflush(stderr);
  server.Run(controlPipe[0]);
  return 0;
}
