/*
 * Chooses what to say about each report by filling a randomly picked template. Compose first looks
 * for an announcement such as a goal or corner, then for the holder's action, and mentions a
 * change of possession only when the action gave no sentence. Each candidate passes a check of
 * recently used keys, so a repeated report stays silent and draws no random number. The mode,
 * cycle and holder of the previous report are kept between calls, so reports must arrive in match
 * order, with Start before a new match.
 */
#include "sentence_composer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corvane/match_numbers.h"

namespace {

// Bounds the linear search in FirstTime. A key pushed out by 64 newer ones counts as new again.
constexpr std::size_t kHeardMemory = 64;

// Fills {team}, {n}, {m}, {d}, {s} and {score} in a template.
struct Fields {
  std::string team, n, m, d, s, score;
};

// Copies the pattern and replaces each {name} by its field; an unknown name adds nothing. Every
// opening brace in a template needs its closing one, because the loop continues from the position
// of the latter. Inserted values are not scanned again.
std::string Fill(const std::string& pattern, const Fields& f) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      const std::string name = pattern.substr(i + 1, close - i - 1);
      if (name == "team") out += f.team;
      else if (name == "n") out += f.n;
      else if (name == "m") out += f.m;
      else if (name == "d") out += f.d;
      else if (name == "s") out += f.s;
      else if (name == "score") out += f.score;
      i = close;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Packs the parts into separate bit ranges: tag from bit 56, cycle from bit 24, a from bit 12 and
// b from bit 0. The masks keep a negative side within its 12 bits: -1 becomes 0xfff and 1 stays
// 0x001, so the two teams get different keys in the same cycle.
std::uint64_t Key(int tag, std::int32_t cycle, std::int32_t a, std::int32_t b) {
  return (std::uint64_t(std::uint32_t(tag)) << 56) ^ (std::uint64_t(std::uint32_t(cycle)) << 24) ^
         (std::uint64_t(std::uint32_t(a) & 0xfff) << 12) ^ (std::uint64_t(std::uint32_t(b)) & 0xfff);
}

std::string ScoreLine(const ActionReport& r) {
  return std::string("Red ") + NumberWord(r.scoreLeft) + ", Yellow " + NumberWord(r.scoreRight);
}

// Must be tested before a team is named, since TeamWord answers "Yellow" for any side that is not
// negative, 0 included.
bool ValidSide(int side) { return side == -1 || side == 1; }
bool ValidUniform(int unum) { return unum >= 1 && unum <= kPlayersPerTeam; }

// A template may use only the placeholders that its composing method sets; a field left unset is
// empty and leaves a gap in the sentence. Passes set {team}, {n} and {m}.
const std::vector<std::string> kPass = {
    "{team} {n}, to number {m}.",         "{team} {n} finds number {m}.",
    "{team} {n} plays it to {m}.",        "{team} {n}, a ball through to {m}.",
    "Good ball from {team} {n} to {m}.",
};
const std::vector<std::string> kShot = {
    "{team} {n} shoots, {s}, from {d} metres!", "A {s} strike by {team} {n}, {d} metres out!",
    "{team} {n} tries his luck from {d} metres, {s}!", "Shot! {team} {n}, {s}, from {d} metres.",
};
const std::vector<std::string> kDribbleForward = {
    "{team} {n} carries it forward, {d} metres.", "{team} {n} runs at the defence.",
    "Lovely footwork from {team} {n}, {d} metres up the pitch.",
};
const std::vector<std::string> kDribbleOther = {
    "{team} {n} dribbles, {d} metres.", "{team} {n} keeps it close, {d} metres.",
    "{team} {n} takes it back, looking for space.",
};
const std::vector<std::string> kCatch = {
    "Safe hands from the {team} keeper.", "{team} {n} gathers it.",
    "Caught by the {team} goalkeeper.",
};
const std::vector<std::string> kTurnover = {
    "{team} win it back.", "Intercepted by {team} {n}.", "{team} {n} steals it.",
    "Turnover, {team} in possession.",
};
const std::vector<std::string> kFirstTouch = {"{team} {n} with the first touch."};
// No {team} here or in the half-time lines: those two events are spoken even when the side is not
// valid.
const std::vector<std::string> kStart = {"Kick-off! We are under way.",
                                         "And the match is under way."};
const std::vector<std::string> kKickOff = {"{team} kick off.", "{team} to restart from the centre."};
const std::vector<std::string> kGoal = {"Goal! {team} score! {score}.",
                                        "Goal for {team}! It is {score}.",
                                        "Goal! It is in for {team}! {score}."};
const std::vector<std::string> kCorner = {"Corner kick to {team}.", "{team} win a corner."};
const std::vector<std::string> kFreeKick = {"Free kick, {team}.", "{team} have a free kick."};
const std::vector<std::string> kKickIn = {"Kick-in for {team}.", "Out of play, {team} kick-in."};
const std::vector<std::string> kGoalKick = {"Goal kick for {team}.", "{team} goal kick."};
const std::vector<std::string> kOffside = {"{team} caught offside.", "Offside against {team}."};
const std::vector<std::string> kHalfTime = {"That is half time. {score}.",
                                            "The referee blows for half time, {score}."};

// Each bound belongs to the stronger word: 65 is "powerful", 64 is "firm".
const char* StrengthWord(int percent) {
  if (percent >= 85) return "thunderous";
  if (percent >= 65) return "powerful";
  if (percent >= 45) return "firm";
  return "gentle";
}

// An announcement of its own: the frame's events that are spoken.
bool Announced(std::int32_t kind) {
  switch (kind) {
    case EventStart:
    case EventGoal:
    case EventOffside:
    case EventKickIn:
    case EventKickOff:
    case EventFreeKick:
    case EventCornerKick:
    case EventGoalKick:
    case EventHalfTime:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string NumberWord(int n) {
  static const char* const kWords[] = {
      "nil",     "one",     "two",       "three",    "four",     "five",    "six",
      "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
      "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen", "twenty"};
  if (n >= 0 && n <= 20) return kWords[n];
  return std::to_string(n);
}

const char* TeamWord(int side) { return side < 0 ? "Red" : "Yellow"; }

CSentenceComposer::CSentenceComposer(std::uint32_t seed) : m_random(seed), m_seed(seed) {}

// Reseeding makes the wording of a match independent of the matches before it.
void CSentenceComposer::Start() {
  m_random.seed(m_seed);
  m_heard.clear();
  m_holderSide = 0;
  m_lastMode = -1;
  m_lastCycle = -1;
  m_startAnnounced = false;
}

// Records the key as well as testing it, so a second call with the same key returns false. A
// repeat does not renew the key's place; the oldest one is dropped first.
bool CSentenceComposer::FirstTime(std::uint64_t key) {
  if (std::find(m_heard.begin(), m_heard.end(), key) != m_heard.end()) return false;
  m_heard.push_back(key);
  if (m_heard.size() > kHeardMemory) m_heard.pop_front();
  return true;
}

// The list must not be empty, as its size is the divisor. Each call advances the generator and so
// affects all later choices.
const std::string& CSentenceComposer::Pick(const std::vector<std::string>& choices) {
  return choices[m_random() % choices.size()];
}

std::vector<Utterance> CSentenceComposer::Compose(const ActionReport& report) {
  std::vector<Utterance> out;
  int side = 0;
  const int kind = AnnouncementKind(report, side);
  if (kind != EventNone) ComposeAnnouncement(report, kind, side, out);
  // Counted after the announcement, so that only an action sentence, not an announcement,
  // suppresses the possession sentence.
  const std::size_t before = out.size();
  ComposeAction(report, out);
  // A kick that is itself news (a pass, a shot) says who has the ball.
  if (out.size() == before && report.eventKind == EventPossession) ComposePossession(report, out);
  if (report.eventKind == EventPossession && ValidSide(report.eventSide))
    m_holderSide = report.eventSide;
  // Updated only now because AnnouncementKind compares the previous report's mode and cycle with
  // the current ones, just as ComposePossession needs the previous holder.
  m_lastMode = report.matchMode;
  m_lastCycle = report.cycle;
  // Stable, so sentences of equal priority keep the order in which they were composed.
  std::stable_sort(out.begin(), out.end(), [](const Utterance& a, const Utterance& b) {
    return a.priority > b.priority;
  });
  return out;
}

// The frame's own announcement, also where a change of holder in the same frame hid it, or
// the restart after a goal.
int CSentenceComposer::AnnouncementKind(const ActionReport& r, int& side) const {
  // The frame's own event goes first, because eventKind may hold the change of possession instead.
  if (HasFrameEvent(r) && Announced(r.frameEventKind)) {
    side = r.frameEventSide;
    return r.frameEventKind;
  }
  if (Announced(r.eventKind)) {
    side = r.eventSide;
    return r.eventKind;
  }
  // The restart after a goal has no event of its own.
  if ((m_lastMode == ModeGoalLeft || m_lastMode == ModeGoalRight) &&
      (r.matchMode == ModeKickOffLeft || r.matchMode == ModeKickOffRight)) {
    side = r.matchMode == ModeKickOffLeft ? -1 : 1;
    return EventKickOff;
  }
  // A host that does not carry the frame's event: worked out from the modes and cycles of
  // the reports when a change of holder hid it.
  if (HasFrameEvent(r) || r.eventKind != EventPossession) return EventNone;
  if (!m_startAnnounced && (m_lastMode == ModeKickOffLeft || m_lastMode == ModeKickOffRight))
    return EventStart;
  // Fires on the report that crosses the half-time cycle. The initial -1 is excluded, so a match
  // first seen in its second half gets no half-time call.
  if (m_lastCycle >= 0 && m_lastCycle < kHalfTimeCycle && r.cycle >= kHalfTimeCycle)
    return EventHalfTime;
  // Only the step out of open play counts; later reports in the same stopped mode give nothing.
  if (m_lastMode != ModePlayOn || r.matchMode == ModePlayOn) return EventNone;
  // From kick-off to goal the even modes belong to the left team: 10 gives side -1 and a corner
  // for Red, 11 gives side 1. The offside modes run the other way, 17 for left and 18 for right,
  // so their cases set the side again.
  side = (r.matchMode % 2 == 0) ? -1 : 1;
  switch (r.matchMode) {
    case ModeKickOffLeft: case ModeKickOffRight: return EventKickOff;
    case ModeKickInLeft: case ModeKickInRight: return EventKickIn;
    case ModeFreeKickLeft: case ModeFreeKickRight: return EventFreeKick;
    case ModeCornerKickLeft: case ModeCornerKickRight: return EventCornerKick;
    case ModeGoalKickLeft: case ModeGoalKickRight: return EventGoalKick;
    case ModeGoalLeft: case ModeGoalRight: return EventGoal;
    case ModeOffsideLeft: side = -1; return EventOffside;
    case ModeOffsideRight: side = 1; return EventOffside;
    default: return EventNone;
  }
}

void CSentenceComposer::ComposeAnnouncement(const ActionReport& r, int kind, int side,
                                            std::vector<Utterance>& out) {
  const bool teamEvent = kind != EventStart && kind != EventHalfTime;
  if (teamEvent && !ValidSide(side)) return;
  if (kind == EventStart) {
    // Once per match, whatever the cycle: the key below would let a start through again in a later
    // cycle.
    if (m_startAnnounced) return;
    m_startAnnounced = true;
  }
  if (!FirstTime(Key(kind, r.cycle, side, 0))) return;
  Fields f;
  f.team = TeamWord(side);
  f.score = ScoreLine(r);
  const std::vector<std::string>* choices = nullptr;
  Priority priority = Priority::Announcement;
  switch (kind) {
    case EventStart: choices = &kStart; break;
    case EventKickOff: choices = &kKickOff; break;
    case EventGoal: choices = &kGoal; priority = Priority::Goal; break;
    case EventCornerKick: choices = &kCorner; break;
    case EventFreeKick: choices = &kFreeKick; break;
    case EventKickIn: choices = &kKickIn; break;
    case EventGoalKick: choices = &kGoalKick; break;
    case EventOffside: choices = &kOffside; break;
    // Only half time is left here, as AnnouncementKind returns no other kind.
    default: choices = &kHalfTime; break;
  }
  out.push_back({Fill(Pick(*choices), f), priority, r.cycle, 0});
}

void CSentenceComposer::ComposeAction(const ActionReport& r, std::vector<Utterance>& out) {
  if (r.action == ActionNone || !ValidSide(r.side) || !ValidUniform(r.unum)) return;
  // The offset of 16 keeps action tags apart from the event kinds used as tags elsewhere: a pass
  // becomes 18, while possession is 14.
  if (!FirstTime(Key(16 + r.action, r.cycle, r.unum, r.side))) return;
  Fields f;
  f.team = TeamWord(r.side);
  f.n = NumberWord(r.unum);
  const double moved = std::hypot(double{r.dx}, double{r.dy});
  switch (r.action) {
    case ActionPass: {
      // param1 is the receiver's object index. The ball, 0, and anything past 22 are refused;
      // index 14 becomes (13 % 11) + 1, so "number three".
      if (r.param1 < 1 || r.param1 >= kObjectCount) return;
      f.m = NumberWord(UniformOfIndex(r.param1));
      out.push_back({Fill(Pick(kPass), f), Priority::Pass, r.cycle, 0});
      break;
    }
    case ActionShoot: {
      // Clamping first keeps the product small enough for the int, and the lower bound avoids a
      // distance of nil. A param1 of 18 gives 18.9, spoken as "nineteen"; 0 gives "one".
      f.d = NumberWord(std::max(1, static_cast<int>(std::lround(std::clamp(r.param1, 0, 1000) * 1.05))));
      f.s = StrengthWord(r.param2);
      out.push_back({Fill(Pick(kShot), f), Priority::Shot, r.cycle, 0});
      break;
    }
    case ActionDribble: {
      // A displacement that is not finite counts as 0, since rounding it would have no usable
      // result. With dx 3 and dy 4 the distance is "five".
      f.d = NumberWord(static_cast<int>(std::lround(std::isfinite(moved) ? moved : 0.0)));
      // The left team attacks toward positive x.
      const bool forward = r.side < 0 ? r.dx > std::fabs(r.dy) : -r.dx > std::fabs(r.dy);
      // Forward means that the gain toward the opponent's goal exceeds the sideways movement: for
      // Red, dx 6 and dy 2 qualify, dx 3 and dy 4 do not.
      out.push_back({Fill(Pick(forward ? kDribbleForward : kDribbleOther), f), Priority::Play,
                     r.cycle, 0});
      break;
    }
    case ActionCatch:
      out.push_back({Fill(Pick(kCatch), f), Priority::Play, r.cycle, 0});
      break;
    default:
      break;
  }
}

void CSentenceComposer::ComposePossession(const ActionReport& r, std::vector<Utterance>& out) {
  if (!ValidSide(r.eventSide) || !ValidUniform(r.eventPlayer)) return;
  // Also silences a repeated report, because Compose has by then stored this side as the holder.
  if (r.eventSide == m_holderSide) return;  // the ball stayed with the team
  if (!FirstTime(Key(EventPossession, r.cycle, r.eventPlayer, r.eventSide))) return;
  Fields f;
  f.team = TeamWord(r.eventSide);
  f.n = NumberWord(r.eventPlayer);
  // With no holder known yet this is a first touch; otherwise the side has changed. After Red held
  // the ball, Yellow's player 7 may give "Intercepted by Yellow seven."
  out.push_back({Fill(Pick(m_holderSide == 0 ? kFirstTouch : kTurnover), f), Priority::Play,
                 r.cycle, 0});
}
