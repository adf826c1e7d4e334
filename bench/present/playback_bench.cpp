// The work of one playback tick without the view's drawing: the blend from the store, the
// presentation with its analysis, and the scene record, over the whole bundled match.
// Prints the median and the tail per tick against the 0.2 ms goal, for forward play (one
// whole or half step per tick) and for fast forward (eight whole steps per tick).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "commentary/action_analyzer.h"
#include "commentary/speech_bridge.h"
#include "config/server_params.h"
#include "sources/match_store.h"
#include "present/debug_output.h"
#include "present/playback.h"
#include "present/view_library.h"

namespace {

constexpr double kGoalMicroseconds = 200.0;

class CountingOutput : public IDebugOutput {
 public:
  void Print(const char*) override { ++texts; }
  int texts = 0;
};

struct Timing {
  std::vector<double> micros;
  void Report(const char* what) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
      return micros[static_cast<std::size_t>(q * (micros.size() - 1))];
    };
    std::printf("%-13s ticks %6zu  median %7.2f us  p99 %7.2f us  max %8.2f us  median/goal %.3f\n",
                what, micros.size(), at(0.5), at(0.99), micros.back(), at(0.5) / kGoalMicroseconds);
  }
};

// Ticks until the playback stalls at the end of the match, timing each tick.
void Play(CPlayback& playback, PlaybackCommand mode, Timing& timing) {
  playback.Run(PlaybackCommand::SeekToBegin);
  playback.OnPlaybackTick();
  playback.Run(mode);
  while (!playback.IsStalled()) {
    const auto start = std::chrono::steady_clock::now();
    playback.OnPlaybackTick();
    const auto end = std::chrono::steady_clock::now();
    timing.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = CORVANE_SAMPLE_DATA;
  const std::string match = argc > 1 ? argv[1] : data + "/sample-match.rcg.gz";
  const ServerParamsChoice serverParams = ServerParamsFromOption(data + "/server.conf");
  CLogoTable logos;
  // Without the table the picture has no logos; the measured work is the same.
  static_cast<void>(logos.Load((data + "/teams.conf").c_str()));
  CMatchStore store(std::move(logos));
  CActionAnalyzer analyzer(&store.Frames(), serverParams);
  CSpeechBridge speech;  // not loaded: the speech library's own work is not measured
  CViewLibrary view;     // not loaded: the scene record is filled, nothing is drawn
  CountingOutput output;
  CPlayback playback(store, analyzer, speech, view, output);

  playback.OpenLog(match.c_str());
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::printf("%s: %d frames\n", match.c_str(), store.Frames().GetFrameCount());
  if (store.Frames().GetFrameCount() < 2) return 1;

  Timing forward;
  Timing fast;
  for (int pass = 0; pass < 3; ++pass) {
    Play(playback, PlaybackCommand::PlayForward, forward);
    Play(playback, PlaybackCommand::FastForward, fast);
  }
  forward.Report("forward");
  fast.Report("fast forward");
  std::printf("debug texts printed: %d\n", output.texts);
  return 0;
}
