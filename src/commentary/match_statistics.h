#pragma once
// The numbers of a match up to one frame, per team: a plain value that the statistics panel
// and `corvane-dump stats` show, whatever counted them.

#include <cstdint>

struct TeamStatistics {
  std::int32_t possessionFrames = 0;  // play-on frames whose holder is on this side
  std::int32_t passes = 0;            // passes attempted
  std::int32_t passesCompleted = 0;
  std::int32_t shots = 0;
  std::int32_t dribbles = 0;
  std::int32_t catches = 0;
  std::int32_t tackles = 0;           // counted from the match events only
  std::int32_t goals = 0;

  bool operator==(const TeamStatistics&) const = default;
};

struct MatchStatistics {
  TeamStatistics left;
  TeamStatistics right;

  const TeamStatistics& Side(int side) const { return side < 0 ? left : right; }
  // The side's play-on frames with a holder over all play-on frames with a holder, 0..1;
  // 0 for both sides while no such frame was seen.
  double PossessionShare(int side) const;

  bool operator==(const MatchStatistics&) const = default;
};
