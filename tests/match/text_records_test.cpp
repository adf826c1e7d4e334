/*
 * Feeds short text records, spelled out here, to DecodeTextRecord and checks the kind it returns
 * and what it writes. Play mode, team names, scores and server values live in a TextMatchState
 * that outlasts the call: playmode, team and server_param records change it, and a show fills a
 * frame with its own objects plus the mode and scores the state holds at that moment, so the order
 * of records matters. Damaged records must leave both state and frame as they were. The later
 * tests also take FrameExtras, and hold different spellings of one player to a single reference
 * decode.
 */
#include "match/text_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Two players as today's server writes them (ULG6, taken from a real log) and one in the
// ULG4 shape, with no capacity and no (fp ...).
const std::string kBall = "((b) 13.6596 -22.5448 0.4386 -0.1804)";
// The fractions are chosen to show what the frame drops: stamina 7131.48 is expected back as 7131,
// and effort 0.87818 as 0.
const std::string kRight6 =
    "((r 6) 5 0x1 13.8712 -12.2123 0.344 -0.0919 -18.084 -73 (v h 60) (fp 0 0) "
    "(s 7131.48 0.87818 1 127838) (f r 8) (c 0 9 46 0 1 56 3 2 0 0 20 0))";
// The state 0x40001 has a bit above the low 16, so a decoder that narrowed the word would give 0x1
// and fail.
const std::string kLeft5 =
    "((l 5) 9 0x40001 -30.0792 31.3041 -0.1899 0.075 160.165 90 (v l 120) "
    "(s 5000.9 0.9 0.8))";

// The cycle is fixed at 60 and the objects are pasted in unchecked, so callers can pass broken or
// repeated groups and still have a well-formed show around them.
std::string Show(const std::string& objects) { return "(show 60 " + objects + ")"; }

// The record has no mode or score of its own, so the values set in the state first are the only
// place the frame can get them from.
TEST(TextRecords, ShowTakesEveryValueAsWritten) {
  TextMatchState state;
  state.playMode = 3;
  state.scoreLeft = 2;
  state.scoreRight = 1;
  MatchFrame frame{};
  ASSERT_EQ(DecodeTextRecord(Show(kBall + " " + kRight6 + " " + kLeft5), state, frame),
            TextRecordKind::Show);
  EXPECT_EQ(frame.cycle, 60);
  EXPECT_EQ(frame.matchMode, 3);
  EXPECT_EQ(frame.scoreLeft, 2);
  EXPECT_EQ(frame.scoreRight, 1);
  // Slot 0 is the ball, left players sit at their number, and right players at kPlayersPerTeam
  // plus theirs, so (l 5) is read from slot 5 and (r 6) from kPlayersPerTeam + 6.
  const ObjectState& ball = frame.objects[0];
  EXPECT_DOUBLE_EQ(ball.x, 13.6596);
  EXPECT_DOUBLE_EQ(ball.y, -22.5448);
  EXPECT_DOUBLE_EQ(ball.vx, 0.4386);
  EXPECT_DOUBLE_EQ(ball.vy, -0.1804);

  const ObjectState& r6 = frame.objects[kPlayersPerTeam + 6];
  EXPECT_EQ(r6.modeFlags, 0x1);
  EXPECT_DOUBLE_EQ(r6.x, 13.8712);
  EXPECT_DOUBLE_EQ(r6.y, -12.2123);
  EXPECT_DOUBLE_EQ(r6.vx, 0.344);
  EXPECT_DOUBLE_EQ(r6.vy, -0.0919);
  EXPECT_DOUBLE_EQ(r6.bodyAngle, -18.084);
  EXPECT_DOUBLE_EQ(r6.headAngle, -73);
  // No speed is written in the record: it is worked out from the two velocity parts, so it has to
  // agree with vx and vy.
  EXPECT_DOUBLE_EQ(r6.speed, std::hypot(0.344, -0.0919));
  // The letter in the view group decides this: h gives 1 and the l of the other player gives 0.
  // Another letter, such as m, makes the whole record damaged, as a later test holds.
  EXPECT_EQ(r6.viewQuality, 1);
  EXPECT_EQ(r6.viewWidth, 1);  // 60 degrees are 1.05 radians
  // Stamina, effort and recovery are cut to whole numbers, not rounded: 0.87818 becomes 0, and
  // 5000.9 below becomes 5000.
  EXPECT_EQ(r6.stamina, 7131);
  EXPECT_EQ(r6.effort, 0);
  EXPECT_EQ(r6.recovery, 1);

  const ObjectState& l5 = frame.objects[5];
  EXPECT_EQ(l5.modeFlags, 0x40001);  // all bits of the state, the yellow card's too
  EXPECT_EQ(l5.viewQuality, 0);
  // 120 degrees are 2.09 radians, kept as 2.
  EXPECT_EQ(l5.viewWidth, 2);
  EXPECT_EQ(l5.stamina, 5000);
  // Players the show does not list are not in the match.
  EXPECT_EQ(frame.objects[1].modeFlags, 0);
  EXPECT_EQ(frame.objects[1].x, 0.0);
}

// Optional groups are found by their tags, in any order, and unknown ones are passed over;
// a pointing player has two more numbers before its groups.
TEST(TextRecords, OptionalGroupsByTheirTags) {
  TextMatchState state;
  MatchFrame frame{};
  // The unknown group holds a nested group and a quoted closing parenthesis. Counting that
  // parenthesis as a real one would end the player early and lose the (v h 180) behind it, so the
  // view width checked below proves the skipping respects quotes.
  const std::string player =
      "((l 2) 0 0x3 1 2 0.5 0 10 20 -3.5 7.25 (s 4000 1 1) (new 1 (x y) \"q)\") (v h 180))";
  ASSERT_EQ(DecodeTextRecord(Show(kBall + player), state, frame), TextRecordKind::Show);
  const ObjectState& o = frame.objects[2];
  EXPECT_EQ(o.modeFlags, 0x3);
  // The head angle is the last number before the pointing pair; -3.5 or 7.25 here would mean the
  // pair had been taken for angles.
  EXPECT_DOUBLE_EQ(o.headAngle, 20);
  // 180 degrees are 3.14 radians, kept as 3.
  EXPECT_EQ(o.viewWidth, 3);
  EXPECT_EQ(o.stamina, 4000);
}

// The live protocol's shows carry their mode and teams; they change what later shows use.
TEST(TextRecords, LiveShowCarriesModeAndTeams) {
  // One state serves all three shows, because the last one checks what is carried over from the
  // one before.
  TextMatchState state;
  MatchFrame frame{};
  // A team called null has not joined, and its name is stored as an empty string rather than as
  // the word. Cycle 0 is a valid cycle.
  ASSERT_EQ(DecodeTextRecord("(show 0 (pm 1) (tm null null 0 0) " + kBall + ")", state, frame),
            TextRecordKind::Show);
  EXPECT_EQ(frame.matchMode, 1);
  EXPECT_STREQ(state.leftTeam, "");
  // Four numbers follow the names and the first is the left score; the trailing ones must not
  // upset the reading of the ball after the group.
  ASSERT_EQ(DecodeTextRecord("(show 7 (pm 3) (tm Dev_Left Dev_Right_Team 1 0 0 0) " + kBall + ")",
                             state, frame),
            TextRecordKind::Show);
  EXPECT_EQ(frame.cycle, 7);
  EXPECT_EQ(frame.matchMode, 3);
  EXPECT_EQ(frame.scoreLeft, 1);
  EXPECT_STREQ(state.leftTeam, "Dev_Left");
  EXPECT_STREQ(state.rightTeam, "Dev_Right_Team");
  // A mode number the table lacks keeps the mode.
  ASSERT_EQ(DecodeTextRecord("(show 8 (pm 52) " + kBall + ")", state, frame),
            TextRecordKind::Show);
  EXPECT_EQ(frame.matchMode, 3);
}

TEST(TextRecords, PlayModesByTheServersNames) {
  const struct {
    const char* name;
    int mode;
  } rows[] = {{"before_kick_off", 1}, {"time_over", 2},         {"play_on", 3},
              {"kick_off_r", 5},      {"goal_l", 14},           {"offside_r", 18},
              {"first_half_over", 21}, {"foul_charge_l", 24},   {"back_pass_r", 33},
              {"penalty_score_l", 48}, {"illegal_defense_r", 51}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TextMatchState state;
    MatchFrame frame{};
    EXPECT_EQ(DecodeTextRecord(std::string("(playmode 9 ") + row.name + ")", state, frame),
              TextRecordKind::PlayMode);
    EXPECT_EQ(state.playMode, row.mode);
    // The table is read in the other direction too, so a mode added to it has to give the same
    // name and number both ways.
    EXPECT_EQ(PlayModeName(row.mode), row.name);
  }
  TextMatchState state;
  state.playMode = 3;
  MatchFrame frame{};
  // An unknown name is not damage: the record still counts as a play mode record, but the mode
  // already held, 3, stays.
  EXPECT_EQ(DecodeTextRecord("(playmode 10 no_such_mode)", state, frame),
            TextRecordKind::PlayMode);
  EXPECT_EQ(state.playMode, 3);
}

TEST(TextRecords, TeamsAndServerValues) {
  TextMatchState state;
  MatchFrame frame{};
  EXPECT_EQ(DecodeTextRecord("(team 1 null Dev_Right_Team 0 0)", state, frame),
            TextRecordKind::Team);
  EXPECT_STREQ(state.leftTeam, "");
  EXPECT_STREQ(state.rightTeam, "Dev_Right_Team");
  // Only the first two of the four numbers are the score, so 5 and 3 are kept and the 2 and 4
  // behind them must not replace them. The names from the record before are overwritten as well.
  EXPECT_EQ(DecodeTextRecord("(team 6000 A B 5 3 2 4)", state, frame), TextRecordKind::Team);
  EXPECT_STREQ(state.leftTeam, "A");
  EXPECT_EQ(state.scoreLeft, 5);
  EXPECT_EQ(state.scoreRight, 3);

  // The two wanted values stand among others that must be passed over, including an empty quoted
  // string and a quoted format with parentheses in it. The has flags tell a value that was sent
  // from one that was merely left at its default.
  EXPECT_EQ(DecodeTextRecord("(server_param (audio_cut_dist 50)(coach_msg_file \"\")"
                             "(log_date_format \"%Y(%m)\")(ball_speed_max 2.5)"
                             "(kickable_margin 0.75)(landmark_file \"~/x.xml\"))",
                             state, frame),
            TextRecordKind::ServerParam);
  EXPECT_TRUE(state.serverValues.hasBallSpeedMax);
  EXPECT_DOUBLE_EQ(state.serverValues.ballSpeedMax, 2.5);
  EXPECT_TRUE(state.serverValues.hasKickableMargin);
  EXPECT_DOUBLE_EQ(state.serverValues.kickableMargin, 0.75);

  // These are well-formed records the decoder takes nothing from. They must come back as Skipped
  // and not Damaged, even where a quoted message looks like a record itself.
  for (const char* skipped : {"(player_param (x 1))", "(player_type (id 0))",
                              "(msg 6000 1 \"(result 20260101 A 5 B 3)\")"}) {
    EXPECT_EQ(DecodeTextRecord(skipped, state, frame), TextRecordKind::Skipped) << skipped;
  }
}

// Records that do not parse change nothing: not the state, not the frame.
TEST(TextRecords, DamagedRecordsChangeNothing) {
  // A name of exactly kTextTeamNameSize characters is already refused, so a stored name is always
  // shorter than that and is never cut to fit.
  const std::string longName(kTextTeamNameSize, 'n');
  // Many rows go wrong only after a valid part, which catches a decoder that stores values as it
  // reads. In "team score negative" both names are good before the -1, and in "server values
  // unclosed" the 2 is complete before the end is missing. Others sit just past a limit:
  // 4294967296 is 2^32, which would wrap to cycle 0 in 32 bits. A show needs exactly one ball, and
  // pointing takes two numbers or none.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"empty", ""},
      {"no parenthesis", "show 1 " + kBall},
      {"unknown record", "(shows 1 " + kBall + ")"},
      {"no cycle", "(show " + kBall + ")"},
      {"negative cycle", "(show -1 " + kBall + ")"},
      {"cycle too large", "(show 4294967296 " + kBall + ")"},
      {"no ball", "(show 1 " + kRight6 + ")"},
      {"two balls", Show(kBall + kBall)},
      {"unclosed show", "(show 60 " + kBall},
      {"unclosed player", Show(kBall + kRight6.substr(0, kRight6.size() - 1))},
      {"extra close", Show(kBall) + ")"},
      {"bytes after the show", Show(kBall) + " x"},
      {"cut inside a number", "(show 60 ((b) 13.65"},
      {"nan", Show("((b) nan 0 0 0)")},
      {"infinity", Show("((b) 0 inf 0 0)")},
      {"out of range", Show("((b) 0 0 1e300 0)")},
      {"not a number", Show("((b) 0 0 zero 0)")},
      {"unum 0", Show(kBall + "((l 0) 0 0x1 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"unum 12", Show(kBall + "((r 12) 0 0x1 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"side x", Show(kBall + "((x 1) 0 0x1 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"same player twice", Show(kBall + kRight6 + kRight6)},
      {"state not hex", Show(kBall + "((l 1) 0 0xZ 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"state over 32 bits",
       Show(kBall + "((l 1) 0 0x100000000 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"stamina not a number", Show(kBall + "((l 1) 0 0x1 0 0 0 0 0 0 (s many 1 1))")},
      {"view quality m", Show(kBall + "((l 1) 0 0x1 0 0 0 0 0 0 (v m 90))")},
      {"a lone point number", Show(kBall + "((l 1) 0 0x1 0 0 0 0 0 0 5 (v h 90))")},
      {"quote never closed", Show(kBall + "((l 1) 0 0x1 0 0 0 0 0 0 (x \"))))")},
      {"team name too long", "(team 1 " + longName + " B 0 0)"},
      {"team name too long in a show", "(show 1 (tm " + longName + " B 0 0) " + kBall + ")"},
      {"team score negative", "(team 1 A B -1 0)"},
      {"team without scores", "(team 1 A B)"},
      {"play mode without a name", "(playmode 5)"},
      {"server value not a number", "(server_param (ball_speed_max fast))"},
      {"server values unclosed", "(server_param (ball_speed_max 2)"},
      {"cycle with a plus sign", "(show +60 " + kBall + ")"},
      {"cycle with letters behind", "(show 60x " + kBall + ")"},
      {"cycle a lone minus", "(show - " + kBall + ")"},
      {"unum with a point", Show(kBall + "((l 1.0) 0 0x1 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"state with letters behind", Show(kBall + "((l 1) 0 0x1g 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"state of nine hex digits, none leading",
       Show(kBall + "((l 1) 0 0x100000000 0 0 0 0 0 0 (v h 90) (s 1 1 1))")},
      {"counter negative", Show(kBall + "((l 1) 0 0x1 0 0 0 0 0 0 (c 0 -1))")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The state and frame get values that differ from those in the rows, so even a partly applied
    // record shows up in the checks below.
    TextMatchState state;
    state.playMode = 3;
    std::strcpy(state.leftTeam, "Left");
    state.scoreLeft = 1;
    // The value is set without its flag: a server_param row that wrote its 2 before failing would
    // change the 3 or raise the flag.
    state.serverValues.ballSpeedMax = 3;
    MatchFrame frame{};
    frame.cycle = 77;
    EXPECT_EQ(DecodeTextRecord(row.text, state, frame), TextRecordKind::Damaged);
    EXPECT_EQ(state.playMode, 3);
    EXPECT_STREQ(state.leftTeam, "Left");
    EXPECT_STREQ(state.rightTeam, "");
    EXPECT_EQ(state.scoreLeft, 1);
    EXPECT_FALSE(state.serverValues.hasBallSpeedMax);
    EXPECT_EQ(state.serverValues.ballSpeedMax, 3);
    EXPECT_EQ(frame.cycle, 77);
  }
}

// Every form of integer the fields take reads as its value: the short forms the server
// writes and the longer ones a full conversion reads.
TEST(TextRecords, IntegersInEveryFormTheyAreWritten) {
  // The first three strings are pasted into the record as they stand, and the rest are what they
  // must read as. The state and counter are unsigned here because 0xffffffff and 4294967295 do not
  // fit a signed 32-bit integer.
  struct Row {
    const char* name;
    std::string cycle;
    std::string state;
    std::string kicks;
    std::int32_t expectedCycle;
    std::uint32_t expectedState;
    std::uint32_t expectedKicks;
  } rows[] = {
      {"as the server writes them", "60", "0x40001", "12", 60, 0x40001, 12},
      {"leading zeros", "0060", "0x00000001", "007", 60, 1, 7},
      {"more digits than the short form takes", "0000000000000000000060", "0x0000000000000009",
       "00000000000000000000012", 60, 9, 12},
      {"capital hex", "1", "0X1F", "0", 1, 0x1f, 0},
      {"state in decimal", "1", "9", "1", 1, 9, 1},
      // A counter is kept in 16 bits: beyond them it stays at 65535.
      {"widest values", "2147483647", "0xffffffff", "4294967295", 2147483647, 0xffffffffu,
       65535u},
      {"widest counter kept", "1", "0x1", "65535", 1, 1, 65535u},
      {"minus zero", "-0", "0x1", "-0", 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TextMatchState state;
    MatchFrame frame{};
    FrameExtras extras{};
    // The player has neither a view nor a stamina group, which is allowed: groups may be left out,
    // and only the counters matter here.
    const std::string text = "(show " + row.cycle + " " + kBall + " ((l 1) 0 " + row.state +
                             " 0 0 0 0 0 0 (c " + row.kicks + " 1))" + ")";
    ASSERT_EQ(DecodeTextRecord(text, state, frame, extras), TextRecordKind::Show);
    EXPECT_EQ(frame.cycle, row.expectedCycle);
    // The cast lets all 32 bits be compared without a sign, since a state of 0xffffffff sets the
    // top bit too.
    EXPECT_EQ(static_cast<std::uint32_t>(frame.objects[1].modeFlags), row.expectedState);
    EXPECT_EQ(extras.players[0].stateWord, row.expectedState);
    EXPECT_EQ(extras.players[0].counters[0], row.expectedKicks);
    // The counter after the one under test must still be read from its own place, however many
    // digits came before it or if the first was held at 65535.
    EXPECT_EQ(extras.players[0].counters[1], 1u);
  }
}

// A player written as the server writes it is read in one pass; any other spelling of the
// same values goes the general way. Both must give the same frame and extras to the bit.
TEST(TextRecords, EverySpellingOfAPlayerReadsToTheSameValues) {
  // Spacing, group order and number forms matter here, since this string stands for the spelling
  // the one-pass reading takes. Changing them would leave that path untested while the test still
  // passed.
  const std::string server =
      "((l 7) 1 0x1 18.6232 -9.7832 0.0077 -0.0061 61.625 -4 (v h 60) (fp 0 0) "
      "(s 7003.58 0.969903 1 122778) (f r 8) (c 4 110 105 0 1 220 15 39 0 0 173 0))";
  const struct {
    const char* name;
    std::string player;
    const char* after;  // what follows the show's closing parenthesis
  } rows[] = {
      {"as the server writes it", server, ""},
      {"as the server writes it, the record ending in spaces", server, "  "},
      {"two spaces and a tab between tokens",
       "((l 7)  1\t0x1 18.6232 -9.7832 0.0077 -0.0061 61.625 -4 (v h 60) (fp 0 0) "
       "(s 7003.58 0.969903 1 122778) (f r 8) (c 4 110 105 0 1 220 15 39 0 0 173 0))",
       ""},
      {"no spaces between groups",
       "((l 7) 1 0x1 18.6232 -9.7832 0.0077 -0.0061 61.625 -4(v h 60)(fp 0 0)"
       "(s 7003.58 0.969903 1 122778)(f r 8)(c 4 110 105 0 1 220 15 39 0 0 173 0))",
       ""},
      {"spaces inside the groups",
       "( (l 7 ) 1 0x1 18.6232 -9.7832 0.0077 -0.0061 61.625 -4 ( v h 60 ) (fp 0 0) "
       "( s 7003.58 0.969903 1 122778 ) (f r 8 ) (c 4 110 105 0 1 220 15 39 0 0 173 0 ) )",
       ""},
      {"groups in another order, one unknown, a pointing player's (fp X Y)",
       "((l 7) 1 0x1 18.6232 -9.7832 0.0077 -0.0061 61.625 -4 (c 4 110 105 0 1 220 15 39 0 0 "
       "173 0) (f r 8) (new 1 (x)) (s 7003.58 0.969903 1 122778) (fp 3.5 -2) (v h 60))",
       ""},
      {"numbers in long and exponent forms",
       "((l 07) 001 0X00000001 1.86232e1 -9.78320000000000000 7.7e-3 -0.0061 61.625 -4.0 "
       "(v h 6e1) (fp 0 0) (s 7003.580 0.969903 1. 122778) (f r 08) "
       "(c 4 110 105 -0 1 220 15 39 0 0000000000 173 0))",
       ""},
  };
  // Each call starts from a fresh state. The left 5 player always follows the one under test, so a
  // reading that stops at the wrong place in the first player spoils the second.
  const auto decode = [](const std::string& player, const char* after, MatchFrame& frame,
                         FrameExtras& extras) {
    TextMatchState state;
    return DecodeTextRecord("(show 60 " + kBall + " " + player + " " + kLeft5 + ")" + after,
                            state, frame, extras);
  };
  MatchFrame expected{};
  FrameExtras expectedExtras{};
  ASSERT_EQ(decode(server, "", expected, expectedExtras), TextRecordKind::Show);
  // The reference is checked against literal values first; otherwise a mistake shared by all
  // spellings would go unseen, as they are only compared with each other.
  const ObjectState& e7 = expected.objects[7];
  EXPECT_DOUBLE_EQ(e7.x, 18.6232);
  EXPECT_DOUBLE_EQ(e7.vy, -0.0061);
  EXPECT_EQ(e7.headAngle, -4);
  EXPECT_EQ(e7.stamina, 7003);
  // Extras have no slot for the ball, so left player 7 is at 6 here and at 7 among the objects.
  // The focus side r reads as +1.
  EXPECT_EQ(expectedExtras.players[6].focusSide, +1);
  EXPECT_EQ(expectedExtras.players[6].counterCount, 12);
  EXPECT_EQ(expectedExtras.players[6].counters[10], 173);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MatchFrame frame{};
    FrameExtras extras{};
    ASSERT_EQ(decode(row.player, row.after, frame, extras), TextRecordKind::Show);
    for (const int index : {7, 5}) {
      const ObjectState& o = frame.objects[index];
      const ObjectState& want = expected.objects[index];
      for (const auto field : {&ObjectState::x, &ObjectState::y, &ObjectState::vx,
                               &ObjectState::vy, &ObjectState::bodyAngle,
                               &ObjectState::headAngle, &ObjectState::speed}) {
        // Comparing the bits is stricter than comparing doubles: 0.0 and -0.0 are equal as
        // numbers, and EXPECT_DOUBLE_EQ lets the last few bits differ.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(o.*field),
                  std::bit_cast<std::uint64_t>(want.*field));
      }
      EXPECT_EQ(o.modeFlags, want.modeFlags);
      EXPECT_EQ(o.stamina, want.stamina);
      EXPECT_EQ(o.effort, want.effort);
      EXPECT_EQ(o.recovery, want.recovery);
      EXPECT_EQ(o.viewQuality, want.viewQuality);
      EXPECT_EQ(o.viewWidth, want.viewWidth);
      // The comparison stops where reserved begins, so bytes from there on may differ. The row
      // with (fp 3.5 -2) must match the reference's (fp 0 0), so those numbers may leave no trace
      // in the bytes compared.
      EXPECT_EQ(std::memcmp(&extras.players[index - 1], &expectedExtras.players[index - 1],
                            offsetof(PlayerExtras, reserved)),
                0);
    }
  }
}

// Damage the one-pass reading meets is judged as the general reading judges it.
TEST(TextRecords, DamageInAServerWrittenPlayerIsFound) {
  // The text stops after the head angle with the player and the show still open; each row adds its
  // groups and the closing parentheses.
  const std::string head = "(show 60 " + kBall + " ((l 7) 1 0x1 18.6232 -9.7832 0 0 61.625 -4 ";
  // Each row breaks one limit in text that otherwise looks server-written. Twelve counters are
  // accepted and thirteen are not. A counter of 4294967295 is held at 65535, but 4294967296 no
  // longer fits 32 bits and damages the record. 2000000 degrees come to some 34900 radians.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"view width too wide for the frame", head + "(v h 2000000) (s 1 1 1) (c 1))" + ")"},
      {"thirteen counters", head + "(v h 60) (s 1 1 1) (c 1 2 3 4 5 6 7 8 9 10 11 12 13))" + ")"},
      {"counter past 32 bits", head + "(v h 60) (s 1 1 1) (c 4294967296))" + ")"},
      {"focus on player 12", head + "(v h 60) (s 1 1 1) (f l 12) (c 1))" + ")"},
      {"stamina cut", head + "(v h 60) (s 1 1" + ")"},
      {"player type too high", "(show 60 " + kBall +
                                   " ((l 7) 1001 0x1 0 0 0 0 0 0 (v h 60) (s 1 1 1) (c 1)))"},
      {"the same player twice",
       "(show 60 " + kBall + " ((l 7) 1 0x1 0 0 0 0 0 0 (v h 60) (s 1 1 1) (c 1)) " +
           "((l 7) 1 0x1 0 0 0 0 0 0 (v h 60) (s 1 1 1) (c 1)))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TextMatchState state;
    MatchFrame frame{};
    // No row has cycle 77, so the check below fails if a show is written into the frame before its
    // last player has been accepted.
    frame.cycle = 77;
    FrameExtras extras{};
    EXPECT_EQ(DecodeTextRecord(row.text, state, frame, extras), TextRecordKind::Damaged);
    EXPECT_EQ(frame.cycle, 77);
  }
}

}  // namespace
