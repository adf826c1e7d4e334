/*
 * Turns a jump command or a typed cycle number into a frame index by scanning from the start, and
 * leaves moving the playback to the caller. Find relies on marks in ascending frame order: a
 * forward search stops at the first match past its start, a backward one keeps the last match
 * before it.
 */
#include "present/moment_jumps.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "config/integer_text.h"
#include "match/frame_source.h"

namespace {

bool Counts(const MomentMark& mark, MomentJump jump) {
  return mark.kind == MomentKind::Goal ||
         (jump != MomentJump::NextGoal && jump != MomentJump::PreviousGoal);
}

// Moments within the first 30 frames land on frame 0, so a landing is never negative and cannot be
// mistaken for the -1 of a failed search.
int Landing(int moment) { return moment > kJumpLeadFrames ? moment - kJumpLeadFrames : 0; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

int CMomentJumps::Find(const std::vector<MomentMark>& marks, int playIndex, MomentJump jump) {
  const bool forward = jump == MomentJump::NextGoal || jump == MomentJump::NextEvent;
  int from = playIndex;
  // A moment at 500 lands on 470, where a plain forward search would find 500 again. Positions 470
  // to 500 therefore count as 500, which also keeps a mark at 480 within reach of a backward jump.
  if (m_lastMoment >= 0 && playIndex >= Landing(m_lastMoment) && playIndex <= m_lastMoment)
    from = m_lastMoment;
  int found = -1;
  for (const MomentMark& mark : marks) {
    if (!Counts(mark, jump)) continue;
    if (forward && mark.frame > from) {
      found = mark.frame;
      break;
    }
    if (!forward && mark.frame < from) found = mark.frame;
  }
  if (found < 0) return -1;
  m_lastMoment = found;
  return Landing(found);
}

const char* NoMomentText(MomentJump jump) {
  switch (jump) {
    case MomentJump::NextGoal: return "No next goal";
    case MomentJump::PreviousGoal: return "No previous goal";
    case MomentJump::NextEvent: return "No next event";
    case MomentJump::PreviousEvent: return "No previous event";
  }
  return "";
}

CycleLookup FindCycleFrame(IFrameSource& frames, std::string_view text) {
  const std::string_view digits = Trimmed(text);
  const std::optional<std::int64_t> parsed = ParseInteger(digits, kWordInteger, 0, INT_MAX);
  if (!parsed) return {-1, "\"" + std::string(digits) + "\" is no cycle number"};
  const int cycle = static_cast<int>(*parsed);
  MatchFrame frame;
  int last = -1;
  // The refused copy past the last stored frame ends the scan; last then holds the final cycle
  // read, for the message.
  for (int i = 0; frames.CopyFrame(i, frame); ++i) {
    if (frame.cycle >= cycle) return {i, {}};
    last = frame.cycle;
  }
  if (last < 0) return {-1, "No frames to go to"};
  return {-1, "No cycle " + std::to_string(cycle) + ": the last is " + std::to_string(last)};
}
