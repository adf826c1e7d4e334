/*
 * Keeps copies of what MatchInit and MatchData are handed in a single state object, built on first
 * use, from which the recorder functions answer. A second MatchInit overwrites the stored match
 * start but still raises the count, while reports pile up until recorderReset puts counts, reports
 * and sequence back to their starting values together.
 */
#include "speech_recorder.h"

#include <string>
#include <vector>

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct RecorderState {
  int matchInits = 0;
  MatchStartRecord matchStart{};
  std::vector<ActionReport> reports;
  std::string sequence;
};

RecorderState& State() {
  static RecorderState state;
  return state;
}
}  // namespace

RECORDER_EXPORT void CreateSound() {}
RECORDER_EXPORT void DestroySound() {}

RECORDER_EXPORT void MatchInit(const MatchStartRecord* record) {
  ++State().matchInits;
  State().matchStart = *record;
  State().sequence += 'I';
}

RECORDER_EXPORT void MatchData(const ActionReport* report) {
  State().reports.push_back(*report);
  State().sequence += 'D';
}

RECORDER_EXPORT int recorderMatchInitCount() { return State().matchInits; }
RECORDER_EXPORT MatchStartRecord recorderLastMatchStart() { return State().matchStart; }
RECORDER_EXPORT int recorderMatchDataCount() { return static_cast<int>(State().reports.size()); }

// The pointer leads into the vector's own storage, so a later MatchData or recorderReset can
// invalidate it.
RECORDER_EXPORT const ActionReport* recorderReport(int n) {
  const auto& reports = State().reports;
  return n >= 0 && n < static_cast<int>(reports.size()) ? &reports[n] : nullptr;
}

RECORDER_EXPORT const char* recorderSequence() { return State().sequence.c_str(); }
RECORDER_EXPORT void recorderReset() { State() = RecorderState{}; }
