/*
 * Settles how a log reading ended and puts it into words; MakeLoadOutcome adjusts the reader's raw
 * result by its counts, and LoadOutcomeText appends the number dropped.
 */
#include "sources/load_result.h"

const char* LoadResultText(LoadResult result) {
  switch (result) {
    case LoadNone: return "no log";
    case LoadReading: return "reading";
    case LoadComplete: return "complete";
    case LoadTruncated: return "truncated or damaged";
    case LoadStopped: return "stopped";
    case LoadCannotOpen: return "cannot be read";
    case LoadNotALog: return "not a game log";
    case LoadFrameLimit: return "stopped at the frame limit";
    case LoadDamaged: return "damaged";
  }
  return "unknown";
}

LoadOutcome MakeLoadOutcome(LoadResult result, std::uint64_t dropped, std::uint64_t stored) {
  const bool ended = result == LoadComplete || result == LoadTruncated;
  // A stopped, unopened or frame-limited reading keeps its own result even with nothing stored.
  if (ended && stored == 0) return LoadOutcome{LoadNotALog, dropped};
  // Only a complete reading turns into LoadDamaged; a truncated one with 2 dropped stays, and
  // reads "truncated or damaged: 2 records dropped".
  return LoadOutcome{result == LoadComplete && dropped > 0 ? LoadDamaged : result, dropped};
}

std::string LoadOutcomeText(const LoadOutcome& outcome) {
  std::string text = LoadResultText(outcome.result);
  if (outcome.dropped == 0) return text;
  // Results that say "damaged" already take the count straight after.
  text += outcome.result == LoadDamaged || outcome.result == LoadTruncated ? ": " : ", damaged: ";
  text += std::to_string(outcome.dropped);
  text += outcome.dropped == 1 ? " record dropped" : " records dropped";
  return text;
}
