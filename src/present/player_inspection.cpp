/*
 * Turns one player of a frame into rows of text, and counts that player's touches and events up to
 * a cycle. InspectPlayer builds its rows from the frame and from InspectedPlayer, calling neither
 * CountPlayerEvents nor CarriesBodyDetails: their results have to reach it in events and
 * bodyDetails, worked out for the same frame and player. Nothing is kept between calls.
 */
#include "present/player_inspection.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "match/player_state.h"

namespace {

// Means the value was not carried, as opposed to "none", which is a known, empty answer.
constexpr const char* kUnknown = "-";

// The server's player state bits by name, lowest first (standing goes unsaid).
struct StateBit {
  std::int32_t bit;
  const char* name;
};
// StateFlagNames walks this table from the top, so its order is the order of the names shown.
constexpr std::array<StateBit, 20> kStateBits{{
    {kStateKick, "kick"},
    {kStateKickFault, "kick fault"},
    {kStateGoalie, "goalkeeper"},
    {kStateCatch, "catch"},
    {kStateCatchFault, "catch fault"},
    {kStateBallToPlayer, "ball to player"},
    {kStatePlayerToBall, "player to ball"},
    {kStateDiscard, "discard"},
    {kStateLost, "lost"},
    {kStateBallCollide, "ball collision"},
    {kStatePlayerCollide, "player collision"},
    {kStateTackle, "tackle"},
    {kStateTackleFault, "tackle fault"},
    {kStateBackPass, "back pass"},
    {kStateFreeKickFault, "free kick fault"},
    {kStatePostCollide, "post collision"},
    {kStateFoulCharged, "foul charged"},
    {kStateYellowCard, "yellow card"},
    {kStateRedCard, "red card"},
    {kStateIllegalDefense, "illegal defense"},
}};

// Indexed by the slot in PlayerExtras::counters, so the order must match; a missing name would be
// a null pointer that InspectPlayer turns into a std::string.
constexpr std::array<const char*, kPlayerCounterCount> kCounterNames{
    "kick", "dash", "turn", "catch", "move", "turn neck", "change view", "say", "tackle", "point to",
    "attention to", "change focus"};

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* format, double a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

std::string Format(const char* format, double a, double b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string SideName(int index) { return SideOfIndex(index) < 0 ? "left" : "right"; }

}  // namespace

// The cycle is inclusive. A completed pass from cycle 100 to 110 counts at 105 as given only, and
// from 110 on also as completed and, for its receiver, as received.
PlayerEventCounts CountPlayerEvents(const std::vector<BallTouch>& touches, const std::vector<MatchEvent>& events,
                                    int side, int unum, int cycle) {
  PlayerEventCounts counts;
  for (const BallTouch& touch : touches) {
    if (touch.cycle <= cycle && touch.side == side && touch.unum == unum) ++counts.touches;
  }
  for (const MatchEvent& event : events) {
    // Skips rather than stops, so the events need not be sorted by cycle.
    if (event.cycle > cycle) continue;
    const bool own = event.side == side && event.player == unum;
    switch (event.type) {
      case MatchEventType::Pass:
        if (own) {
          ++counts.passesGiven;
          if (event.completed && event.endCycle <= cycle) ++counts.passesCompleted;
        }
        // A completed pass goes to a teammate: the receiver plays on the passer's side.
        if (event.completed && event.side == side && event.to == unum && event.endCycle <= cycle)
          ++counts.passesReceived;
        break;
      case MatchEventType::Shot:
        if (own) ++counts.shots;
        break;
      case MatchEventType::Tackle:
        if (own) ++counts.tackles;
        break;
      default:
        break;
    }
  }
  return counts;
}

// Bits without an entry in kStateBits are dropped silently, so a word holding only such bits also
// gives "none".
std::string StateFlagNames(std::int32_t modeFlags) {
  std::string names;
  for (const StateBit& state : kStateBits) {
    if ((modeFlags & state.bit) == 0) continue;
    if (!names.empty()) names += ", ";
    names += state.name;
  }
  return names.empty() ? "none" : names;
}

bool CarriesBodyDetails(SourceMode mode, int logVersion) {
  if (mode == SourceLogFile) return logVersion != 1 && logVersion != 2;
  return mode != SourceMonitorV1;
}

std::vector<InspectorRow> InspectPlayer(const MatchFrame& frame, const InspectedPlayer& player) {
  std::vector<InspectorRow> rows;
  const int index = player.index;
  // Must come before the frame's objects are indexed.
  if (index < 1 || index >= kObjectCount) return rows;
  const ObjectState& o = frame.objects[index];
  const PlayerExtras* extras = player.extras;
  // Tests for null first, so extras may be read only where this has returned true.
  auto carried = [extras](std::uint16_t what) { return extras != nullptr && (extras->carried & what) != 0; };
  rows.push_back({"Side", SideName(index)});
  rows.push_back({"Number", std::to_string(UniformOfIndex(index))});
  // The frame's own flags decide this, even when extras carry a state word; the list then ends
  // after three rows.
  if (o.modeFlags == 0) {
    rows.push_back({"State", "not on the pitch"});
    return rows;
  }
  rows.push_back({"Goalkeeper", player.goalkeeper ? "yes" : "no"});
  rows.push_back({"Player type", carried(CarriedType) ? std::to_string(extras->playerType) : kUnknown});
  rows.push_back({"Position", Format("%.2f, %.2f", o.x, o.y)});
  rows.push_back({"Velocity", Format("%.2f, %.2f", o.vx, o.vy)});
  rows.push_back({"Speed", Format("%.2f m/cycle", std::hypot(o.vx, o.vy))});
  rows.push_back({"Body angle", Format("%.1f\u00b0", o.bodyAngle)});
  const bool details = player.bodyDetails;
  rows.push_back({"Neck angle", details ? Format("%.1f\u00b0", o.headAngle) : kUnknown});
  rows.push_back({"View quality", details ? (o.viewQuality != 0 ? "high" : "low") : kUnknown});
  const char* widths[] = {"narrow", "normal", "wide"};
  // Widths 1 to 3 map to entries 0 to 2, so 2 gives "normal"; other values show "-" instead of
  // reading past the array.
  rows.push_back({"View width", details && o.viewWidth >= 1 && o.viewWidth <= 3 ? widths[o.viewWidth - 1] : kUnknown});
  const bool stamina = carried(CarriedStamina);
  // Takes the fractional value from the extras first, then the frame's whole number, then "-". One
  // carried bit covers stamina, effort and recovery together.
  rows.push_back({"Stamina", stamina ? Format("%.1f", extras->stamina) : details ? std::to_string(o.stamina) : kUnknown});
  rows.push_back({"Effort", stamina ? Format("%.4f", extras->effort) : details ? std::to_string(o.effort) : kUnknown});
  rows.push_back({"Recovery", stamina ? Format("%.4f", extras->recovery) : details ? std::to_string(o.recovery) : kUnknown});
  // Has a carried bit of its own and no fallback in the frame.
  rows.push_back({"Stamina capacity", carried(CarriedCapacity) ? Format("%.1f", extras->capacity) : kUnknown});
  // The card and the flags are read from the same word, so the two rows cannot disagree.
  const std::uint32_t state = carried(CarriedState) ? extras->stateWord : static_cast<std::uint32_t>(o.modeFlags);
  const auto bits = static_cast<std::int32_t>(state);
  // Red is tested first, so a player with both bits set shows "red".
  rows.push_back({"Card", (bits & kStateRedCard) != 0 ? "red" : (bits & kStateYellowCard) != 0 ? "yellow" : "none"});
  rows.push_back({"State flags", StateFlagNames(bits)});
  std::string focus = kUnknown;
  // Number 0 means no focus and is tested before the side is used; side -1 with number 7 gives
  // "left 7".
  if (carried(CarriedFocus))
    focus = extras->focusUnum == 0 ? "none"
                                   : std::string(extras->focusSide < 0 ? "left " : "right ") + std::to_string(extras->focusUnum);
  rows.push_back({"Focus", focus});
  std::string counters = kUnknown;
  if (carried(CarriedCounters)) {
    counters.clear();
    // Bounded by the name table as well as by the carried count, so a larger count cannot run past
    // either array.
    for (int c = 0; c < extras->counterCount && c < kPlayerCounterCount; ++c) {
      if (!counters.empty()) counters += ", ";
      counters += std::string(kCounterNames[static_cast<std::size_t>(c)]) + " " + std::to_string(extras->counters[c]);
    }
  }
  rows.push_back({"Commands", counters});
  const PlayerEventCounts& e = player.events;
  rows.push_back({"Touches", std::to_string(e.touches)});
  rows.push_back({"Passes", std::to_string(e.passesCompleted) + " of " + std::to_string(e.passesGiven) + " completed"});
  rows.push_back({"Passes received", std::to_string(e.passesReceived)});
  rows.push_back({"Shots", std::to_string(e.shots)});
  rows.push_back({"Tackles", std::to_string(e.tackles)});
  return rows;
}
