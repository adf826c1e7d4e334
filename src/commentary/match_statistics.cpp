/*
 * Turns possession frames into a share: 30 left and 10 right give 0.75 for side -1.
 */
#include "commentary/match_statistics.h"

double MatchStatistics::PossessionShare(int side) const {
  const std::int64_t total =
      std::int64_t{left.possessionFrames} + std::int64_t{right.possessionFrames};
  if (total == 0) return 0.0;
  return static_cast<double>(Side(side).possessionFrames) / static_cast<double>(total);
}
