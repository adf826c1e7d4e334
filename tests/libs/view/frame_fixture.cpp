/*
 * Parses the text fixtures line by line into a MatchFrame or a list of ball samples. The frame
 * reader gives up at the first bad object line, while the track reader skips lines it cannot read
 * and returns an empty list for a missing file.
 */
#include "frame_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

bool ReadFrameFixture(const std::string& path, MatchFrame& frame) {
  std::ifstream in(path);
  if (!in) return false;
  // A file that does not open leaves the caller's frame untouched; a later failure leaves it
  // partly filled.
  frame = MatchFrame{};
  std::string line;
  int seen = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      // Other comment lines do not match the pattern and leave the cycle alone.
      std::sscanf(line.c_str(), "# cycle %d", &frame.cycle);
      continue;
    }
    std::istringstream fields(line);
    int index = -1, flags = 0, stamina = 0, viewWidth = 0;
    double x = 0, y = 0, body = 0, head = 0;
    if (!(fields >> index >> flags >> x >> y >> body >> head >> stamina >> viewWidth)) return false;
    if (index < 0 || index >= kObjectCount) return false;
    ObjectState& o = frame.objects[index];
    o.modeFlags = flags;
    o.x = x;
    o.y = y;
    o.bodyAngle = body;
    o.facing = index == 0 ? 0.0 : body;
    o.headAngle = head;
    o.headFacing = head;
    o.stamina = static_cast<std::int16_t>(stamina);
    o.viewWidth = static_cast<std::int16_t>(viewWidth);
    ++seen;
  }
  // The text carries no match mode, so play on is assumed.
  frame.matchMode = ModePlayOn;
  return seen == kObjectCount;
}

std::vector<BallSample> ReadBallTrack(const std::string& path) {
  std::vector<BallSample> samples;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    BallSample s{};
    std::istringstream fields(line);
    if (fields >> s.cycle >> s.x >> s.y) samples.push_back(s);
  }
  return samples;
}
