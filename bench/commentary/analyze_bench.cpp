// Analyze per frame over the whole bundled match, played forward as the viewer plays it.

#include <benchmark/benchmark.h>

#include <thread>

#include "commentary/action_analyzer.h"
#include "config/server_params.h"
#include "sources/match_file.h"

namespace {

// Members are initialised in the order declared here: store needs file and empty, and frames needs
// store.
struct Match {
  Expected<MatchFile> file = ReadMatchFile(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz");
  CFrameStore empty;
  CFrameStore& store = file ? *file->frames : empty;
  ServerParamsChoice conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  int frames = store.GetFrameCount();
};

// Loaded on the first call and shared by both benchmarks, which call it before their loops, so
// reading the file is not timed.
Match& TheMatch() {
  static Match match;
  return match;
}

void BM_AnalyzeFrame(benchmark::State& state) {
  Match& m = TheMatch();
  if (m.frames == 0) {
    state.SkipWithError("the bundled match could not be loaded");
    return;
  }
  CActionAnalyzer analyzer(&m.store, m.conf);
  ActionReport report{};
  int index = 0;
  for (auto _ : state) {
    // Going back to frame 0 would run time backwards, so the analyzer is reset first, inside the
    // timed loop.
    if (index == m.frames) {
      index = 0;
      analyzer.Reset();
    }
    benchmark::DoNotOptimize(analyzer.Analyze(index++, report));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyzeFrame);

void BM_AnalyzeWholeMatch(benchmark::State& state) {
  Match& m = TheMatch();
  CActionAnalyzer analyzer(&m.store, m.conf);
  ActionReport report{};
  for (auto _ : state) {
    analyzer.Reset();
    for (int i = 0; i < m.frames; ++i) benchmark::DoNotOptimize(analyzer.Analyze(i, report));
  }
  state.counters["frames"] = m.frames;
  // The inverted rate is seconds per frame: 10 iterations over 6000 frames in 3 s give 50 us.
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * m.frames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzeWholeMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
