// Soak of the live source: corvane-serve sends COUNT display datagrams at INTERVAL ms
// on loopback, and the store must keep every one. Prints stored / sent.
//   live_soak [--count 6000] [--interval-ms 10] [SOURCE]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "sources/match_store.h"
#include "serve_child.h"

int main(int argc, char** argv) {
  int count = 6000;
  int intervalMs = 10;
  std::string source = std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--interval-ms") == 0 && i + 1 < argc) {
      intervalMs = std::atoi(argv[++i]);
    } else {
      source = argv[i];
    }
  }
  if (count <= 0 || intervalMs <= 0) {
    std::fprintf(stderr, "usage: live_soak [--count N] [--interval-ms MS] [SOURCE]\n");
    return 2;
  }

  CServeChild serve;
  std::string error;
  if (!serve.Start(CORVANE_BIN_DIR,
                   {"--interval-ms", std::to_string(intervalMs), "--silent-after",
                    std::to_string(count), source},
                   error)) {
    std::fprintf(stderr, "live_soak: %s\n", error.c_str());
    return 2;
  }
  CMatchStore store{CLogoTable{}};
  const auto start = std::chrono::steady_clock::now();
  (void)store.Connect("127.0.0.1", serve.Port(), MonitorProtocol::V2);

  // Ends when every datagram is stored, or when none has arrived for three seconds.
  int stored = 0;
  auto lastGrowth = std::chrono::steady_clock::now();
  while (stored < count && std::chrono::steady_clock::now() - lastGrowth < std::chrono::seconds(3)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int now = store.Frames().GetFrameCount();
    if (now != stored) {
      stored = now;
      lastGrowth = std::chrono::steady_clock::now();
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  store.Disconnect();
  std::printf("stored %d / sent %d = %.4f  (%d ms interval, %.1f s)\n", stored, count,
              static_cast<double>(stored) / count, intervalMs, seconds);
  return stored == count ? 0 : 1;
}
