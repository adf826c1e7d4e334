/*
 * Checks the rows InspectPlayer lists for one player and the totals CountPlayerEvents makes of his
 * touches and events. The log tests go through InspectLog, which loads a recorded match and
 * inspects its first frame, and then look up row texts by name with Value. The other tests build
 * frames, flags and events by hand for cases such as an absent player or a cut-off cycle. A left
 * player's index is his number, a right player's his number plus 11.
 */
#include "present/player_inspection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_reading.h"
#include "sources/log_reader.h"
#include "sources/match_store.h"

namespace {

std::string DataLog(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// The first row of that name wins. A missing row gives a text naming it, so a failed equality
// check says which row was absent.
std::string Value(const std::vector<InspectorRow>& rows, const char* name) {
  for (const InspectorRow& row : rows) {
    if (row.name == name) return row.value;
  }
  return "(no row " + std::string(name) + ")";
}

struct Inspected {
  MatchFrame frame{};
  std::vector<InspectorRow> rows;
};

// The rows for the left player `unum` in the first frame of the log, as the viewer shows
// them for that log kind.
Inspected InspectLog(const char* name, int unum, bool bodyDetails) {
  test::LoadedMatch store;
  Inspected out;
  // Loading must come first, since the frame is copied out of the store it fills. On failure the
  // rows stay empty, which a test can assert against before comparing values.
  if (!test::LoadMatch(store, DataLog(name)) || !store.Frames().CopyFrame(0, out.frame)) return out;
  FrameExtras extras{};
  InspectedPlayer player;
  player.index = unum;
  player.bodyDetails = bodyDetails;
  // The extras have no entry for the ball, so number 2 reads players[1]. The pointer refers to the
  // local extras, which live until the rows are built; without extras the field keeps its default.
  if (store.Frames().CopyFrameExtras(0, extras)) player.extras = &extras.players[unum - 1];
  out.rows = InspectPlayer(out.frame, player);
  return out;
}

// The sources whose frames hold neck, view and stamina: a JSON log's among them.
TEST(PlayerInspection, BodyDetailsComeFromAllButTheOldestSources) {
  struct Source {
    const char* name;
    SourceMode mode;
    int logVersion;
    bool details;
  };
  // The version alone does not decide: log version 2 has no details, while the second monitor mode
  // has them. The monitor rows pass 0 as their log version.
  for (const Source& s : {Source{"log_v1", SourceLogFile, 1, false}, Source{"log_v2", SourceLogFile, 2, false},
                          Source{"log_v3", SourceLogFile, 3, true}, Source{"text_log", SourceLogFile, 6, true},
                          Source{"json_log", SourceLogFile, CLogReader::kJsonVersion, true},
                          Source{"monitor_v1", SourceMonitorV1, 0, false}, Source{"monitor_v2", SourceMonitorV2, 0, true},
                          Source{"monitor_json", SourceMonitorJson, 0, true}}) {
    EXPECT_EQ(CarriesBodyDetails(s.mode, s.logVersion), s.details) << s.name;
  }
}

TEST(PlayerInspection, TextLogShowsWhatItsRecordSays) {
  // ((l 2) 2 0x1 -25 -5 0 0 9.391 -1 (v h 180) (fp 0 0) (s 8000 0.934572 1 130600) (f l 1)
  //  (c 0 0 47 0 1 48 1 0 0 0 1 0))
  const Inspected i = InspectLog("text-v6-short.rcg", 2, true);
  ASSERT_FALSE(i.rows.empty());
  EXPECT_EQ(Value(i.rows, "Side"), "left");
  EXPECT_EQ(Value(i.rows, "Number"), "2");
  EXPECT_EQ(Value(i.rows, "Player type"), "2");
  EXPECT_EQ(Value(i.rows, "Position"), "-25.00, -5.00");
  EXPECT_EQ(Value(i.rows, "Velocity"), "0.00, 0.00");
  // Angles round to one decimal and effort to four: 9.391 shows as 9.4, and 0.934572 as 0.9346.
  EXPECT_EQ(Value(i.rows, "Body angle"), "9.4\u00b0");
  EXPECT_EQ(Value(i.rows, "Neck angle"), "-1.0\u00b0");
  EXPECT_EQ(Value(i.rows, "View quality"), "high");
  EXPECT_EQ(Value(i.rows, "View width"), "wide");
  EXPECT_EQ(Value(i.rows, "Stamina"), "8000.0");
  EXPECT_EQ(Value(i.rows, "Effort"), "0.9346");
  EXPECT_EQ(Value(i.rows, "Recovery"), "1.0000");
  EXPECT_EQ(Value(i.rows, "Stamina capacity"), "130600.0");
  EXPECT_EQ(Value(i.rows, "Focus"), "left 1");
  EXPECT_EQ(Value(i.rows, "Card"), "none");
  EXPECT_EQ(Value(i.rows, "State flags"), "none");
  // The twelve numbers of the record's (c ...) group in their order: the third, 47, is turn and
  // the sixth, 48, is turn neck.
  EXPECT_EQ(Value(i.rows, "Commands"),
            "kick 0, dash 0, turn 47, catch 0, move 1, turn neck 48, change view 1, say 0, tackle 0, "
            "point to 0, attention to 1, change focus 0");
  // Its goalkeeper carries the server's goalkeeper bit (0x9).
  const Inspected keeper = InspectLog("text-v6-short.rcg", 1, true);
  EXPECT_EQ(Value(keeper.rows, "State flags"), "goalkeeper");
}

TEST(PlayerInspection, JsonLogShowsWhatItsRecordSays) {
  // {"side":"l","unum":3,"type":13,"state":1,"x":-25,"y":5,"vx":0,"vy":0,"body":-8.557,
  //  "neck":-90,"vq":"h","vw":120,"stamina":8000,"effort":0.83993,"recovery":1,
  //  "capacity":130600,"fside":"l","fnum":1,"kick":0,"dash":0,"turn":49,...,"change_view":2,...}
  const Inspected i = InspectLog("json-head.rcg.gz", 3, true);
  ASSERT_FALSE(i.rows.empty());
  EXPECT_EQ(Value(i.rows, "Player type"), "13");
  EXPECT_EQ(Value(i.rows, "Position"), "-25.00, 5.00");
  EXPECT_EQ(Value(i.rows, "Body angle"), "-8.6\u00b0");
  EXPECT_EQ(Value(i.rows, "Neck angle"), "-90.0\u00b0");
  EXPECT_EQ(Value(i.rows, "View quality"), "high");
  EXPECT_EQ(Value(i.rows, "View width"), "normal");
  EXPECT_EQ(Value(i.rows, "Stamina"), "8000.0");
  EXPECT_EQ(Value(i.rows, "Effort"), "0.8399");
  EXPECT_EQ(Value(i.rows, "Stamina capacity"), "130600.0");
  EXPECT_EQ(Value(i.rows, "Focus"), "left 1");
  EXPECT_EQ(Value(i.rows, "Commands").find("kick 0, dash 0, turn 49, "), 0u) << Value(i.rows, "Commands");
  EXPECT_NE(Value(i.rows, "Commands").find("change view 2"), std::string::npos) << Value(i.rows, "Commands");
}

TEST(PlayerInspection, VersionThreeLogShowsNeckViewAndStamina) {
  const Inspected i = InspectLog("head-200-v3.rcg", 7, true);
  ASSERT_FALSE(i.rows.empty());
  const ObjectState& o = i.frame.objects[7];
  // The expected text is formatted from the copied frame with the row's two decimals, so it holds
  // whatever position the log has for the left number 7.
  char position[64];
  std::snprintf(position, sizeof position, "%.2f, %.2f", o.x, o.y);
  EXPECT_EQ(Value(i.rows, "Position"), position);
  EXPECT_NE(Value(i.rows, "Neck angle"), "-");
  EXPECT_NE(Value(i.rows, "View width"), "-");
  EXPECT_NE(Value(i.rows, "Stamina"), "-");
  EXPECT_EQ(Value(i.rows, "Stamina capacity"), "-");  // a binary show has none
  // Its counters: the eight a binary show carries.
  EXPECT_EQ(Value(i.rows, "Commands").find("kick "), 0u);
  EXPECT_EQ(Value(i.rows, "Commands").find("attention to"), std::string::npos);
}

TEST(PlayerInspection, VersionOneLogLeavesOutWhatItDoesNotHold) {
  const Inspected i = InspectLog("head-200-v1.rcg", 7, false);
  ASSERT_FALSE(i.rows.empty());
  // These rows stay in the list with a dash as their value; a row left out would give Value's own
  // text and fail here.
  for (const char* unknown : {"Player type", "Neck angle", "View quality", "View width", "Stamina", "Effort",
                              "Recovery", "Stamina capacity", "Focus", "Commands"})
    EXPECT_EQ(Value(i.rows, unknown), "-") << unknown;
  EXPECT_NE(Value(i.rows, "Position"), "-");
  EXPECT_NE(Value(i.rows, "Body angle"), "-");
}

TEST(PlayerInspection, APlayerOffThePitchIsSaidToBeSo) {
  // A zeroed frame has no state bits set, so index 14, the right side's number 3 (14 - 11), counts
  // as absent. The whole list is compared: nothing may follow the State row.
  MatchFrame frame{};
  InspectedPlayer player;
  player.index = 14;
  const std::vector<InspectorRow> rows = InspectPlayer(frame, player);
  EXPECT_EQ(rows, (std::vector<InspectorRow>{{"Side", "right"}, {"Number", "3"}, {"State", "not on the pitch"}}));
  // Index 22 is the last player, so 23 gives no rows at all, not even Side and Number.
  player.index = 23;
  EXPECT_TRUE(InspectPlayer(frame, player).empty());
}

TEST(PlayerInspection, StateFlagsAreNamedInBitOrder) {
  EXPECT_EQ(StateFlagNames(0x1), "none");
  // Names run from the lowest bit up: 0x2 is kick, 0x4 kick fault, 0x1000 tackle, 0x20000 foul
  // charged and 0x40000 yellow card.
  EXPECT_EQ(StateFlagNames(0x2 | 0x4 | 0x1000 | 0x20000 | 0x40000), "kick, kick fault, tackle, foul charged, yellow card");
  EXPECT_EQ(StateFlagNames(0x10 | 0x20 | 0x800 | 0x2000), "catch, catch fault, player collision, tackle fault");
}

MatchEvent Event(MatchEventType type, int cycle, int endCycle, int side, int player, int to = 0, bool completed = false) {
  MatchEvent e{};
  e.type = type;
  e.cycle = cycle;
  e.endCycle = endCycle;
  e.side = static_cast<std::int8_t>(side);
  e.player = static_cast<std::int8_t>(player);
  e.to = static_cast<std::int8_t>(to);
  e.completed = completed;
  return e;
}

TEST(PlayerInspection, CountsThePlayersPartUpToTheCycle) {
  // With 70 as the last cycle, the touches at 10 and 30 count, a tackle being a touch too. The
  // others drop out by number (20), by cycle (90) and by side (15).
  const std::vector<BallTouch> touches = {{10, -1, 7, TouchKind::Kick, 0, 0, 0, 0},
                                          {20, -1, 9, TouchKind::Kick, 0, 0, 0, 0},
                                          {30, -1, 7, TouchKind::Tackle, 0, 0, 0, 0},
                                          {90, -1, 7, TouchKind::Kick, 0, 0, 0, 0},
                                          {15, +1, 7, TouchKind::Kick, 0, 0, 0, 0}};
  const std::vector<MatchEvent> events = {
      Event(MatchEventType::Pass, 10, 20, -1, 7, 9, true),    // given and completed
      Event(MatchEventType::Pass, 22, 28, -1, 9, 7, true),    // received
      Event(MatchEventType::Pass, 40, 44, -1, 7, 3, false),   // given, lost to the opponents' 3
      Event(MatchEventType::Pass, 45, 47, +1, 3, 7, true),    // the other side's 7 received it
      Event(MatchEventType::Tackle, 30, 30, -1, 7),
      Event(MatchEventType::Shot, 60, 66, -1, 7),
      Event(MatchEventType::Pass, 49, 80, -1, 9, 7, true),    // not received before 80
  };
  // Asks for the left side's 7 up to cycle 70. A pass is received at its end cycle: the one from
  // 22 to 28 counts, the one from 49 to 80 does not. He gave those of 10 and 40, and just the
  // first was completed.
  const PlayerEventCounts counts = CountPlayerEvents(touches, events, -1, 7, 70);
  EXPECT_EQ(counts.touches, 2);
  EXPECT_EQ(counts.passesGiven, 2);
  EXPECT_EQ(counts.passesCompleted, 1);
  EXPECT_EQ(counts.passesReceived, 1);
  EXPECT_EQ(counts.shots, 1);
  EXPECT_EQ(counts.tackles, 1);
}

}  // namespace
