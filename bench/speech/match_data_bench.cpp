// The caller's cost of MatchData: the reports of the whole bundled match handed to the
// speech library through the bridge, as the presentation step hands them.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "commentary/action_analyzer.h"
#include "commentary/speech_bridge.h"
#include "config/server_params.h"
#include "sources/match_file.h"

namespace {

// Analyzes the sample match once into a static vector, then times one bridge.MatchData call per
// iteration, so reading and analysis stay outside the measured loop. Reports go out in frame
// order, and each pass through the vector starts with MatchInit. A match that cannot be read
// leaves the vector empty, which ends the benchmark with an error instead of a figure.
std::vector<ActionReport> MatchReports() {
  const ServerParamsChoice conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  Expected<MatchFile> file = ReadMatchFile(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz");
  std::vector<ActionReport> reports;
  if (!file) return reports;
  CFrameStore& store = *file->frames;
  CActionAnalyzer analyzer(&store, conf);
  ActionReport report{};
  MatchFrame frame;
  for (int i = 0; store.CopyFrame(i, frame); ++i) {
    if (frame.eventKind == EventFirstFrame) analyzer.Reset();
    if (analyzer.Analyze(i, report)) reports.push_back(report);
  }
  return reports;
}

void BM_MatchData(benchmark::State& state) {
  static const std::vector<ActionReport> reports = MatchReports();
  CSpeechBridge bridge;
  if (reports.empty() || !bridge.Load(CORVANE_BIN_DIR "/libspeech.so")) {
    state.SkipWithError("no match or no speech library");
    return;
  }
  const MatchStartRecord start{1234, 5678};
  bridge.MatchInit(&start);
  std::size_t i = 0;
  for (auto _ : state) {
    // With 3 reports, the fourth iteration wraps to index 0 and starts the match again; that
    // MatchInit is inside the timed loop.
    if (i == reports.size()) {
      i = 0;
      bridge.MatchInit(&start);
    }
    bridge.MatchData(&reports[i++]);
  }
  state.SetItemsProcessed(state.iterations());
  bridge.Unload();
}
BENCHMARK(BM_MatchData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
