#pragma once
// Takes apart one text record of the soccer server: a line of a text game log ("ULG" 4 to
// 6) or a datagram of the text monitor protocol. Any bytes may be given; the caller owns
// them and they are not kept. A record that does not parse changes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "match/frame_extras.h"
#include "match/match_frame.h"

// Room for a team name and its terminating NUL, as in the store.
inline constexpr std::size_t kTextTeamNameSize = 32;

// The server parameters the analysis and the match's clock use, where a record carried them.
struct TextServerValues {
  bool hasBallSpeedMax = false;
  double ballSpeedMax = 0;
  bool hasKickableMargin = false;
  double kickableMargin = 0;
  bool hasBallDecay = false;
  double ballDecay = 0;
  bool hasHalfTime = false;  // seconds
  double halfTime = 0;
  bool hasSimulatorStep = false;  // milliseconds
  double simulatorStep = 0;
};

// What the records read so far said; a show takes its mode and score from here, and a
// show's own mode and team groups update it.
struct TextMatchState {
  std::int32_t playMode = 0;
  char leftTeam[kTextTeamNameSize] = {};  // empty while the team has no name ("null")
  char rightTeam[kTextTeamNameSize] = {};
  std::int32_t scoreLeft = 0;
  std::int32_t scoreRight = 0;
  TextServerValues serverValues;
};

enum class TextRecordKind {
  Show,         // frame holds the show's frame
  PlayMode,     // state.playMode changed, or stayed for a name the table lacks
  Team,         // state's names and scores changed
  ServerParam,  // state.serverValues took what the record carried
  Skipped,      // a well-formed record of no interest (player parameters, types, messages)
  Damaged,      // not a record of a known shape: state and frame are untouched
};

// Reads one record (without its line feed or NUL). Show fills frame as a fresh frame of
// the cycle, before motion derivation and events.
TextRecordKind DecodeTextRecord(std::string_view text, TextMatchState& state, MatchFrame& frame);
// The same, and a show also fills extras with what its players carry beyond the frame
// (types, exact stamina values, capacity, focus, counters, state words).
TextRecordKind DecodeTextRecord(std::string_view text, TextMatchState& state, MatchFrame& frame,
                                FrameExtras& extras);

// The mode number of a play-mode name; -1 for a name the table does not have.
int PlayModeFromName(std::string_view name);
// The name of a mode number; empty outside the table.
std::string_view PlayModeName(int mode);
