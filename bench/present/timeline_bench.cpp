// The whole-match analysis behind the position bar's moments against loading the match
// itself, on the bundled sample (or a log given): the median of several rounds of each, and
// their ratio. The timeline's analysis runs after the load on a worker thread; it should take
// less time than the load did.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config/server_params.h"
#include "present/match_timeline.h"
#include "sources/match_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : CORVANE_SAMPLE_DATA "/sample-match.rcg.gz";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const ServerParamsChoice params = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  CMatchStore store{CLogoTable{}};
  std::vector<double> loads;
  std::vector<double> analyses;
  std::size_t marks = 0;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    store.OpenLog(path.c_str());
    while (store.IsLoading()) std::this_thread::yield();
    loads.push_back(Seconds(Clock::now() - start));
    if (store.Frames().GetFrameCount() == 0) {
      std::fprintf(stderr, "timeline_bench: no frames in %s\n", path.c_str());
      return 1;
    }
    // As the window does it: the timeline starts its worker once the log has loaded.
    CMatchTimeline timeline(store.Frames(), store, params);
    timeline.Restart(false);
    start = Clock::now();
    while (!timeline.IsComplete()) {
      timeline.Update();
      std::this_thread::yield();
    }
    analyses.push_back(Seconds(Clock::now() - start));
    marks = timeline.Marks().size();
  }
  const double load = Median(loads);
  const double analysis = Median(analyses);
  std::printf("frames: %d, moments: %zu, rounds: %d\n", store.Frames().GetFrameCount(), marks, rounds);
  std::printf("load: %.1f ms\n", load * 1000.0);
  std::printf("timeline analysis: %.1f ms\n", analysis * 1000.0);
  std::printf("analysis / load: %.2f\n", analysis / load);
  return 0;
}
