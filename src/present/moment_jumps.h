#pragma once
// Where the Play menu's jumps land: the next or previous goal or marked moment, a few cycles
// before it so that it is seen happening, and the first frame of a cycle typed by the user.

#include <string>
#include <string_view>
#include <vector>

#include "commentary/match_moments.h"

class IFrameSource;

// A jump to a moment lands this many frames (three seconds of match) before it.
inline constexpr int kJumpLeadFrames = 30;

enum class MomentJump { NextGoal, PreviousGoal, NextEvent, PreviousEvent };

// Remembers the moment jumped to last, so that the next jump starts from that moment while
// the position is still between its landing and the moment itself.
class CMomentJumps {
 public:
  // The frame to go to from playIndex, or -1 when there is no such moment.
  int Find(const std::vector<MomentMark>& marks, int playIndex, MomentJump jump);
  void Forget() { m_lastMoment = -1; }

 private:
  int m_lastMoment = -1;  // frame of the moment jumped to last
};

// What the status bar says when a jump finds nothing ("No next goal").
const char* NoMomentText(MomentJump jump);

struct CycleLookup {
  int frame;          // -1 when the text names no stored cycle
  std::string error;  // why, for the user, when frame is -1
};
// The first stored frame of the cycle written in text (surrounding blanks allowed); a cycle
// that is missing inside the match goes to the next stored one.
CycleLookup FindCycleFrame(IFrameSource& frames, std::string_view text);
