// Loading the bundled full match (or the log named) through the store against a bare gzread
// of the same file, and what the store keeps in memory per frame. Prints the measured ratios
// beside the goal for the log's kind: text logs are parsed as well as read.

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sources/log_reader.h"
#include "sources/match_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double BareGzread(const std::string& path, long long& bytes) {
  const auto start = Clock::now();
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::vector<char> buffer(64 * 1024);
  bytes = 0;
  int got;
  while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) bytes += got;
  gzclose(file);
  return Seconds(Clock::now() - start);
}

// Resident bytes of the process, from the kernel's page count.
long long ResidentBytes() {
  long long pages = 0;
  long long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

double StoreLoad(CMatchStore& store, const std::string& path) {
  const auto start = Clock::now();
  store.OpenLog(path.c_str());
  while (store.IsLoading()) std::this_thread::yield();
  return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : CORVANE_SAMPLE_MATCH;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  CMatchStore store{CLogoTable{}};
  // Memory first, while the allocator holds no pages from earlier loads.
  const long long before = ResidentBytes();
  StoreLoad(store, path);
  const long long resident = ResidentBytes() - before;
  double bestBare = 1e9;
  double bestStore = 1e9;
  long long bytes = 0;
  // Alternate the two so that both see the same machine state; keep the best of each.
  for (int i = 0; i < rounds; ++i) {
    const double bare = BareGzread(path, bytes);
    if (bare < 0) {
      std::fprintf(stderr, "store_bench: %s: cannot be read\n", path.c_str());
      return 1;
    }
    bestBare = std::min(bestBare, bare);
    bestStore = std::min(bestStore, StoreLoad(store, path));
  }
  const int frames = store.Frames().GetFrameCount();
  if (frames == 0) {
    std::fprintf(stderr, "store_bench: %s: no frames\n", path.c_str());
    return 1;
  }
  const double reserved =
      static_cast<double>(store.Frames().GetFrameCapacity() * sizeof(MatchFrame)) / frames;
  const double touched = static_cast<double>(resident) / frames;
  const int version = store.GetLogVersion();
  const bool json = version == CLogReader::kJsonVersion;
  // JSON logs are text too, with the text logs' goal.
  const bool text = version >= CLogReader::kFirstTextVersion || json;
  const std::string kind = json ? "json" : (text ? "text " : "") + std::to_string(version);
  std::printf("file: %s (log version %s, %lld bytes uncompressed, %d frames)\n", path.c_str(),
              kind.c_str(), bytes, frames);
  std::printf("bare gzread: %.1f ms, OpenLog until done: %.1f ms, ratio %.2f (goal <= %s)\n",
              bestBare * 1e3, bestStore * 1e3, bestStore / bestBare, text ? "1.5" : "1.3");
  std::printf("sizeof(MatchFrame): %zu bytes (goal: store memory <= 1.1 x per frame)\n",
              sizeof(MatchFrame));
  std::printf("store memory per frame, resident: %.0f bytes, %.3f x\n", touched,
              touched / sizeof(MatchFrame));
  std::printf("store memory per frame, reserved if kept whole: %.0f bytes, %.3f x (capacity %zu frames)\n",
              reserved, reserved / sizeof(MatchFrame), store.Frames().GetFrameCapacity());
  const double kept = static_cast<double>(store.Frames().GetStoredBytes()) / frames;
  std::printf("frames and extras as the store keeps them, per frame: %.0f bytes (whole: %zu)\n", kept,
              sizeof(MatchFrame) + sizeof(FrameExtras));
  FrameExtras extras{};
  const bool carried = store.Frames().CopyFrameExtras(0, extras);
  std::printf("extras a frame carries, as read: %zu bytes (%s)\n",
              carried ? sizeof(FrameExtras) : std::size_t{0},
              carried ? "this source carries them" : "none for this source");
  return 0;
}
