#pragma once
// Frames and ball tracks taken from a real match, in the text form kept in tests/data.

#include <string>
#include <vector>

#include "match/match_frame.h"

// One frame: a line per object "index modeFlags x y bodyAngle headAngle stamina viewWidth"
// in server units; false when the file is missing or malformed.
bool ReadFrameFixture(const std::string& path, MatchFrame& frame);

struct BallSample {
  int cycle;
  double x;
  double y;
};
// "cycle x y" per show record of a match.
std::vector<BallSample> ReadBallTrack(const std::string& path);
