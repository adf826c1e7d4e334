#pragma once
// A truth for the match events, built from what the server itself
// recorded: the commands every player sent (the text log, in the order the server received
// and carried them out), the server's verdict on each in the players' state flags of the
// step that followed (kick 0x2 without kick fault 0x4, tackle 0x1000 without tackle fault
// 0x2000, catch 0x10 without catch fault 0x20), and the referee's lines in the text log
// (restarts, fouls, cards). It reads the text log with a reader of its own and uses none of
// the event extractor's code.
//
// Truth, from that sequence of plays and referee lines:
// - a tackle that drew a foul (the referee charges the tackler's side in the same cycle) is a
//   tackle marked as a foul and no play of the ball: the free kick gives the ball back;
// - a kick by A followed by a play of B != A is a shot when its line reaches the opponents'
//   goal line within 2 m of the posts, else a pass, completed when B is A's teammate; a kick
//   in a cycle in which players of both sides played the ball (a duel: the server adds the
//   kicks up) is neither, nor is one a teammate played after in the same cycle;
// - a kick-in, corner, goal kick, kick-off, offside, drop ball, half time or goal ends the
//   chain (the kick before it went out: no pass), and so does a free kick to the side that
//   did not kick last;
// - a goal goes to the scoring side's last kick or tackle since the last restart, and is a
//   shot whatever its line;
// - two or more kicks of one player in a row that move the ball at least 3 m: a dribble.
//
// Shared by the event agreement bench and the test that checks a slice of a match against it.

#include <string>
#include <vector>

#include "commentary/match_event.h"
#include "match/match_frame.h"

namespace server_truth {

enum Type { CompletedPass, PassNotCompleted, Shot, Goal, Tackle, Catch, Dribble, kTypes };
extern const char* const kTypeNames[kTypes];

struct Event {
  Type type;
  int side;
  int unum;
  int cycle;
};

// One line of the text log that matters here: a command that can move the ball, or a
// referee line.
struct LogItem {
  int cycle;
  bool referee;
  std::string call;  // the referee's call ("kick_in_l", "foul_charge_r", "yellow_card_l_5")
  int side = 0;
  int unum = 0;
  char command = 0;  // 'k' kick, 't' tackle, 'c' catch
};

// False when the file cannot be opened; the left team's name decides the sides.
bool ReadItems(const char* path, const std::string& leftTeam, std::vector<LogItem>& items);

struct Truth {
  std::vector<Event> events;
  int fouls = 0;         // tackles that drew a foul
  int cleanTackles = 0;  // and those that did not
};

// frames: every frame of the match in order.
Truth Build(const std::vector<MatchFrame>& frames, const std::vector<LogItem>& items);

// The extractor's events in the truth's types (a shot that scored is also a goal).
std::vector<Event> FromMatchEvents(const std::vector<MatchEvent>& events);

struct Score {
  int truth = 0, found = 0, matched = 0;
  double F1() const { return truth + found == 0 ? 1.0 : 2.0 * matched / (truth + found); }
};

// Matches by type, side and player, the nearest cycle within 2 first; the events of either
// side left unmatched go to missed and extra.
void Compare(const std::vector<Event>& truth, const std::vector<Event>& found, Score (&scores)[kTypes],
             std::vector<Event>* missed = nullptr, std::vector<Event>* extra = nullptr);

}  // namespace server_truth
