#pragma once
// What the inspector shows of one player in the frame on screen: rows of a name and a
// value, worked out from the frame and the match's touches and events up to its cycle.
// Values a frame of that log kind does not hold are shown as "-". Plain functions.

#include <string>
#include <vector>

#include "commentary/match_event.h"
#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "sources/source_status.h"

struct InspectorRow {
  std::string name;
  std::string value;
  bool operator==(const InspectorRow&) const = default;
};

// A player's part in the match up to a cycle.
struct PlayerEventCounts {
  int touches = 0;
  int passesGiven = 0;
  int passesCompleted = 0;
  int passesReceived = 0;
  int shots = 0;
  int tackles = 0;
  bool operator==(const PlayerEventCounts&) const = default;
};

// Counts what touches and events by cycle (those that started by then; a pass is received
// once it ended) give the player of side (-1, +1) and uniform number.
PlayerEventCounts CountPlayerEvents(const std::vector<BallTouch>& touches, const std::vector<MatchEvent>& events,
                                    int side, int unum, int cycle);

// The names of the server's state flags set in a player's mode word, in bit order,
// separated by ", " ("none" when none of them is set).
std::string StateFlagNames(std::int32_t modeFlags);

// Whether a source's frames hold the players' neck, view and stamina: all but version-1 and
// -2 logs and monitor protocol 1 (logVersion counts for a log file only).
bool CarriesBodyDetails(SourceMode mode, int logVersion);

// What the inspector is given about one player beside the frame.
struct InspectedPlayer {
  int index = 0;                         // 1..22
  bool goalkeeper = false;
  bool bodyDetails = false;              // the frame holds neck, view and stamina (not a version-1 or -2 log's)
  const PlayerExtras* extras = nullptr;  // null: the source carried none
  PlayerEventCounts events;
};

// The rows for a player of frame: side, number, goalkeeper, player type, position, velocity
// and speed, body and neck angles, view quality and width, stamina, effort, recovery,
// stamina capacity, card, the state flags, focus, the command counters and the match
// events. Extras take the place of the frame's whole-number stamina values where they were
// carried. An empty list for an index outside 1..22; a player not on the pitch gets his
// side, number and "not on the pitch".
std::vector<InspectorRow> InspectPlayer(const MatchFrame& frame, const InspectedPlayer& player);
