#pragma once
// What the records' decoding benches share: their command line, the rounds of inflating
// and of decoding run in turn (each timed in the thread's CPU, the figures medians of the
// rounds) and the figures they print.

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct DecodingFigures {
  double inflateMs = 0;
  double decodeMs = 0;
  long shows = 0;  // the shows the last decoding read
};

inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// inflate() and decode() in turn, rounds times; decode returns the shows it read.
template <typename Inflate, typename Decode>
DecodingFigures RunDecodingRounds(int rounds, Inflate&& inflate, Decode&& decode) {
  std::vector<double> inflating;
  std::vector<double> decoding;
  DecodingFigures figures;
  for (int round = 0; round < rounds; ++round) {
    double start = ThreadCpuMs();
    inflate();
    inflating.push_back(ThreadCpuMs() - start);
    start = ThreadCpuMs();
    figures.shows = decode();
    decoding.push_back(ThreadCpuMs() - start);
  }
  figures.inflateMs = Median(inflating);
  figures.decodeMs = Median(decoding);
  return figures;
}

// `NAME [--rounds N] LOG`: false, having said how to call the bench, when no log is named.
inline bool ReadDecodingBenchLine(int argc, char** argv, const char* name, const char* log,
                                  int& rounds, const char*& path) {
  rounds = 9;
  path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) std::fprintf(stderr, "usage: %s [--rounds N] %s\n", name, log);
  return path != nullptr;
}

// The bench's exit code: 1, having said so, when the log held no show of the kind.
inline int PrintDecodingFigures(const char* name, const char* path, double megabytes,
                                std::size_t units, const char* unitName, const char* showKind,
                                int rounds, const DecodingFigures& figures) {
  if (figures.shows == 0) {
    std::fprintf(stderr, "%s: %s holds no %s\n", name, path, showKind);
    return 1;
  }
  std::printf("%s: %.1f MB, %zu %s, %ld shows; thread CPU, median of %d interleaved rounds\n",
              path, megabytes, units, unitName, figures.shows, rounds);
  std::printf("inflating   %7.2f ms\n", figures.inflateMs);
  std::printf("decoding    %7.2f ms  (%.0f MB/s, %.2f us a show)\n", figures.decodeMs,
              megabytes / (figures.decodeMs / 1e3),
              figures.decodeMs * 1e3 / static_cast<double>(figures.shows));
  std::printf("decoding / inflating: %.2f\n", figures.decodeMs / figures.inflateMs);
  return 0;
}
