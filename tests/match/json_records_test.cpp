/*
 * Checks that CJsonRecordDecoder fills the same match state, frame and extras from JSON records as
 * the text decoder does from text ones. The state outlives a record: play mode, team names, scores
 * and server values stay there and shape the shows that follow, while a frame and its extras come
 * from a show. The longest tests hold two properties: a show gives the same bytes whether it is
 * read where it stands or by the library's parser, and a damaged record leaves the caller's
 * objects as they were. Rows are built from shared fragments of a ball and a player.
 */
#include "match/json_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

namespace {

const std::string kBall = R"("ball":{"x":1.5,"y":-2,"vx":0,"vy":0.25})";
// Right number 6, whose state 262145 is 0x40001 and whose stamina of 40000.5 exceeds a 16-bit
// field. Tests below edit this string by position and by the text of its members, so moving "side"
// from the front or putting a digit 6 before the unum changes what they damage.
const std::string kPlayer =
    R"({"side":"r","unum":6,"type":5,"state":262145,"x":13.8712,"y":-12.2123,"vx":0.344,)"
    R"("vy":-0.0919,"body":-18.084,"neck":-73,"vq":"h","vw":60,"stamina":40000.5,)"
    R"("effort":0.87818,"recovery":1,"capacity":127838,"fside":"r","fnum":8,"kick":2,"dash":9})";

std::string Show(const std::string& members) { return R"({"show":{)" + members + "}}"; }

TEST(JsonRecords, ShowMapsAsTheTextShowDoes) {
  TextMatchState state;
  // The show below has no "mode" member, so its frame takes the play mode held in the state.
  state.playMode = 3;
  MatchFrame frame{};
  FrameExtras extras{};
  CJsonRecordDecoder decoder;
  ASSERT_EQ(decoder.Decode(Show(R"("time":60,"stime":2,)" + kBall + R"(,"players":[)" + kPlayer +
                                "]"),
                           state, frame, extras),
            TextRecordKind::Show);
  EXPECT_EQ(frame.cycle, 60);
  EXPECT_EQ(frame.matchMode, 3);
  EXPECT_EQ(frame.objects[0].y, -2);
  // Frame objects start with the ball, extras with the first left player: right number 6 is
  // kPlayersPerTeam + 6 here and kPlayersPerTeam + 5 among the extras.
  const ObjectState& r6 = frame.objects[kPlayersPerTeam + 6];
  EXPECT_EQ(r6.modeFlags, 0x40001);
  EXPECT_EQ(r6.x, 13.8712);
  EXPECT_EQ(r6.headAngle, -73);
  EXPECT_EQ(r6.viewWidth, 1);
  // 40000.5 stops at the 16-bit limit, and an effort of 0.87818 leaves 0 in the frame; the extras
  // keep the stamina whole.
  EXPECT_EQ(r6.stamina, 32767);
  EXPECT_EQ(r6.effort, 0);
  const PlayerExtras& e = extras.players[kPlayersPerTeam + 5];
  EXPECT_EQ(e.stamina, 40000.5f);
  EXPECT_EQ(e.capacity, 127838.0f);
  EXPECT_EQ(e.focusSide, +1);
  EXPECT_EQ(e.focusUnum, 8);
  EXPECT_EQ(e.counterCount, 2);
  EXPECT_EQ(e.counters[CounterDash], 9);
  EXPECT_EQ(frame.objects[1].modeFlags, 0);  // not listed: not in the match
}

// The steps share one state, so their order matters: the mode of 4 has to survive the unknown name
// that follows it, and the empty right name is replaced by the show's own team member.
TEST(JsonRecords, ModeAndTeamsFromTheirRecordsOrTheShow) {
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  CJsonRecordDecoder decoder;
  EXPECT_EQ(decoder.Decode(R"({"playmode":{"time":1,"mode":"kick_off_l"}})", state, frame, extras),
            TextRecordKind::PlayMode);
  EXPECT_EQ(state.playMode, 4);
  // An unknown mode name does not damage the record; it leaves the mode known so far. A record
  // with no name at all is damaged, as the last test expects.
  EXPECT_EQ(decoder.Decode(R"({"playmode":{"time":1,"mode":"no_such_mode"}})", state, frame, extras),
            TextRecordKind::PlayMode);
  EXPECT_EQ(state.playMode, 4);
  EXPECT_EQ(decoder.Decode(R"({"team":{"time":9,"l":{"name":"A","score":2},"r":{"name":null,"score":1}}})",
                           state, frame, extras),
            TextRecordKind::Team);
  EXPECT_STREQ(state.leftTeam, "A");
  EXPECT_STREQ(state.rightTeam, "");
  EXPECT_EQ(state.scoreLeft, 2);
  ASSERT_EQ(decoder.Decode(Show(R"("time":10,"mode":"play_on","team":{"l":{"name":"A","score":3},)"
                                R"("r":{"name":"B","score":1}},)" + kBall),
                           state, frame, extras),
            TextRecordKind::Show);
  EXPECT_EQ(frame.matchMode, 3);
  EXPECT_EQ(frame.scoreLeft, 3);
  EXPECT_STREQ(state.rightTeam, "B");
  // Members that are not read, such as the boolean "coach", pass without having to be numbers, and
  // hasKickableMargin stays false because that value was not sent.
  EXPECT_EQ(decoder.Decode(R"({"server_param":{"ball_speed_max":2.5,"coach":false}})", state, frame,
                           extras),
            TextRecordKind::ServerParam);
  EXPECT_EQ(state.serverValues.ballSpeedMax, 2.5);
  EXPECT_FALSE(state.serverValues.hasKickableMargin);
  // These records are known by name and carry nothing the state takes. A name outside the known
  // ones is Damaged instead, as "shows" is below.
  for (const char* skipped : {R"({"version":"19.0.0"})", R"({"timestamp":"2027"})",
                              R"({"player_type":{"id":3}})", R"({"msg":{"time":1,"message":"x"}})"}) {
    EXPECT_EQ(decoder.Decode(skipped, state, frame, extras), TextRecordKind::Skipped) << skipped;
  }
}

// The values the analysis and the match's clock use read alike from a text record and a JSON
// one, each where the record carried it.
TEST(JsonRecords, ServerValuesReadAsFromATextRecord) {
  // The same record written twice, once in each form. The second row leaves the ball's values out,
  // so the comparison also covers values that were not sent.
  const struct {
    const char* name;
    const char* text;
    const char* json;
  } rows[] = {
      {"all of them",
       "(server_param (ball_decay 0.9)(ball_speed_max 2.5)(half_time 100)(kickable_margin 0.6)(simulator_step 50))",
       R"({"server_param":{"ball_decay":0.9,"ball_speed_max":2.5,"half_time":100,"kickable_margin":0.6,"simulator_step":50}})"},
      {"the clock alone", "(server_param (half_time 100)(nr_normal_halfs 2))",
       R"({"server_param":{"half_time":100,"nr_normal_halfs":2}})"},
  };
  for (const auto& row : rows) {
    TextMatchState fromText;
    TextMatchState fromJson;
    MatchFrame frame{};
    FrameExtras extras{};
    CJsonRecordDecoder decoder;
    ASSERT_EQ(DecodeTextRecord(row.text, fromText, frame), TextRecordKind::ServerParam) << row.name;
    ASSERT_EQ(decoder.Decode(row.json, fromJson, frame, extras), TextRecordKind::ServerParam) << row.name;
    const TextServerValues& t = fromText.serverValues;
    const TextServerValues& j = fromJson.serverValues;
    EXPECT_TRUE(t.hasHalfTime) << row.name;
    // The loop below compares text with JSON and would pass if both had missed the value, so one
    // value is fixed here by number.
    EXPECT_EQ(t.halfTime, 100) << row.name;
    // Each value: whether the text record had it and what it said, then the JSON record's.
    const std::tuple<const char*, bool, double, bool, double> values[] = {
        {"ball_decay", t.hasBallDecay, t.ballDecay, j.hasBallDecay, j.ballDecay},
        {"ball_speed_max", t.hasBallSpeedMax, t.ballSpeedMax, j.hasBallSpeedMax, j.ballSpeedMax},
        {"half_time", t.hasHalfTime, t.halfTime, j.hasHalfTime, j.halfTime},
        {"kickable_margin", t.hasKickableMargin, t.kickableMargin, j.hasKickableMargin, j.kickableMargin},
        {"simulator_step", t.hasSimulatorStep, t.simulatorStep, j.hasSimulatorStep, j.simulatorStep}};
    for (const auto& [what, textHas, textValue, jsonHas, jsonValue] : values) {
      EXPECT_EQ(textHas, jsonHas) << row.name << ": " << what;
      EXPECT_EQ(textValue, jsonValue) << row.name << ": " << what;
    }
  }
}

// Players for the rows below: the server's order left somewhere, and numbers of seven
// digits either side of the point (the longest read at once) and of eight or more.
const std::string kOutOfOrder =
    R"({"side":"l","unum":2,"type":1,"state":1,"y":3,"x":-25.5,"vx":0.25,"vy":0,"body":90,)"
    R"("neck":-1.5,"vq":"l","vw":60,"kick":1})";
const std::string kStrangeMember =
    R"({"side":"l","unum":2,"type":1,"state":1,"x":-25.5,"y":3,"vx":0.25,"vy":0,"body":90,)"
    R"("neck":-1.5,"pos":"l","vq":"l","vw":60,"kick":1})";
// The second kick, 7, comes after dash. The test does not say which of the two counts; it asks
// that both ways of reading settle it alike, and that a repeated member does not damage the show.
const std::string kCounterTwice =
    R"({"side":"l","unum":2,"type":1,"state":1,"x":-25.5,"y":3,"vx":0.25,"vy":0,"body":90,)"
    R"("neck":-1.5,"kick":1,"dash":2,"kick":7})";
const std::string kFocusPoint =
    R"({"side":"r","unum":11,"type":17,"state":1,"x":-25.5,"y":3,"vx":0.25,"vy":0,"body":90,)"
    R"("neck":-1.5,"vq":"h","vw":180,"fdist":12.5,"fdir":-30,"stamina":8000,"effort":1,)"
    R"("recovery":1,"capacity":130510,"fside":"l","fnum":2})";
// Lengths around the limit of seven: x has six digits before the point and seven after, y has
// seven, vx has eight behind the point. The counters cross the 16-bit edge, 65535 and 65536, and
// go up to 4294967295, the largest 32-bit value; the test asks for the same result from both
// readings, whatever is kept of them.
const std::string kLongNumbers =
    R"({"side":"l","unum":2,"type":1,"state":1048577,"x":-999999.9999999,"y":1000000,)"
    R"("vx":0.12345678,"vy":-0.5,"body":0.000001,"neck":-0.0000001,)"
    R"("stamina":123456.1234567,"effort":0.99999999,"recovery":10,"capacity":999999.5,)"
    R"("kick":4294967295,"dash":65535,"turn":65536,"catch":12345678,"move":1234567})";

// A player in the server's order whose x is written as given.
std::string PlayerAtX(const std::string& x) {
  return R"({"side":"l","unum":2,"type":1,"state":1,"x":)" + x +
         R"(,"y":3,"vx":0.25,"vy":0,"body":90,"neck":-1.5,"vq":"l","vw":60,"kick":1})";
}

std::string WithPlayer(const std::string& player) {
  return Show(R"("time":5,)" + kBall + R"(,"players":[)" + player + "]");
}

// The same JSON with a space after every comma: no reader of the server's form takes it.
std::string Spaced(const std::string& json) {
  std::string spaced;
  for (const char c : json) {
    spaced += c;
    // The space goes after a comma inside a string too, so this suits the player fragments, whose
    // strings hold none.
    if (c == ',') spaced += ' ';
  }
  return spaced;
}

// A show is read where it stands when it is written as the server writes it, and by the
// library's parser otherwise: each row's record, written another way, must read exactly as
// the server's form does (every byte of frame and extras).
TEST(JsonRecords, AShowWrittenAnotherWayReadsTheSame) {
  const std::string player = R"({"side":"l","unum":2,"type":1,"state":1,"x":-25.5,"y":3,)"
                             R"("vx":0.25,"vy":0,"body":90,"neck":-1.5,"vq":"l","vw":60})";
  const std::string show = Show(R"("time":5,)" + kBall + R"(,"players":[)" + player + "]");
  const struct {
    const char* name;
    std::string server;
    std::string other;
  } rows[] = {
      {"spaces between the tokens", show,
       R"({ "show" : { "time" : 5 , "ball" : { "x" : 1.5 , "y" : -2 , "vx" : 0 , "vy" : 0.25 } ,)"
       R"( "players" : [ )" + player + " ] } }"},
      {"numbers in exponent form", show,
       Show(R"("time":5,"ball":{"x":15e-1,"y":-2E0,"vx":0e5,"vy":2.5e-1},"players":[)" + player + "]")},
      {"reals written with a fraction", show,
       Show(R"("time":5,"ball":{"x":1.50,"y":-2.0,"vx":0.0,"vy":0.250},"players":[)" + player + "]")},
      {"more digits than a double holds", show,
       Show(R"("time":5,"ball":{"x":1.500000000000000000001,"y":-2,"vx":0,"vy":0.25},"players":[)" +
            player + "]")},
      {"a player without view or focus, counters out of order",
       Show(R"("time":5,)" + kBall + R"(,"players":[{"side":"r","unum":3,"type":2,"state":1,"x":1,)"
            R"("y":2,"vx":0,"vy":0,"body":0,"neck":0,"stamina":7000.5,"effort":1,"recovery":1,)"
            R"("capacity":5,"dash":4,"kick":2,"say":1}])"),
       Show(R"("time":5,)" + kBall + R"(,"players":[{"side":"r","unum":3,"type":2,"state":1,"x":1,)"
            R"("y":2,"vx":0,"vy":0,"body":0,"neck":0,"stamina":7000.5,"effort":1,"recovery":1,)"
            R"("capacity":5,"dash":4,"kick":2,"say":1 }])")},
      {"members in another order", show,
       Show(R"("players":[)" + player + R"(],"ball":{"vy":0.25,"vx":0,"y":-2,"x":1.5},"time":5)")},
      {"a member's name escaped", show,
       Show(R"("time":5,"ball":{"\u0078":1.5,"y":-2,"v\u0078":0,"vy":0.25},"players":[)" + player + "]")},
      {"members the viewer passes over", show,
       Show(R"("time":5,"stime":[1,{"a":null}],"debug":{"x":true},)" + kBall + R"(,"players":[)" +
            player + "]")},
      {"minus zero written as an integer", Show(R"("time":5,"ball":{"x":-0,"y":0,"vx":-0,"vy":0})"),
       Show(R"("time":5,"ball":{"x":-0 ,"y":0,"vx":-0 ,"vy":0})")},
      {"a team name escaped", Show(R"("time":5,"team":{"l":{"name":"AB","score":1},)"
                                   R"("r":{"name":null,"score":0}},)" + kBall),
       Show(R"("time":5,"team":{"l":{"name":"A\u0042","score":1},"r":{"name":null,"score":0}},)" + kBall)},
      // A player in the server's order is read member by member as expected there; each row
      // below leaves that order somewhere, to be read by name instead.
      {"a player's members out of the server's order", WithPlayer(kOutOfOrder),
       WithPlayer(Spaced(kOutOfOrder))},
      {"a player with a member of no place among its own", WithPlayer(kStrangeMember),
       WithPlayer(Spaced(kStrangeMember))},
      {"a player's member given twice", WithPlayer(kCounterTwice), WithPlayer(Spaced(kCounterTwice))},
      {"a player as the monitor protocol writes it", WithPlayer(kFocusPoint), WithPlayer(Spaced(kFocusPoint))},
      {"numbers of every length the reader takes at once and beyond", WithPlayer(kLongNumbers),
       WithPlayer(Spaced(kLongNumbers))},
      // Its digits alone would be out of range: the whole number is not.
      {"a number whose digits come before an exponent", WithPlayer(PlayerAtX("99.99999")),
       WithPlayer(PlayerAtX("9999999e-5"))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // One decoder reads both forms, so the second read also shows that nothing of the first record
    // stays behind in it.
    CJsonRecordDecoder decoder;
    TextMatchState state;
    MatchFrame frame{};
    FrameExtras extras{};
    ASSERT_EQ(decoder.Decode(row.server, state, frame, extras), TextRecordKind::Show);
    TextMatchState otherState;
    MatchFrame other{};
    FrameExtras otherExtras{};
    ASSERT_EQ(decoder.Decode(row.other, otherState, other, otherExtras), TextRecordKind::Show);
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 are equal by ==, so a lost
    // or added sign would go unseen in the minus zero row. It also covers fields that no
    // expectation here names.
    EXPECT_EQ(std::memcmp(&frame, &other, sizeof frame), 0);
    EXPECT_EQ(std::memcmp(&extras, &otherExtras, sizeof extras), 0);
    EXPECT_STREQ(state.leftTeam, otherState.leftTeam);
  }
  // Minus zero is zero as an integer and keeps its sign as a real, as the library reads it.
  CJsonRecordDecoder decoder;
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  ASSERT_EQ(decoder.Decode(Show(R"("time":5,"ball":{"x":-0.0,"y":-0,"vx":0,"vy":0})"), state, frame,
                           extras),
            TextRecordKind::Show);
  EXPECT_TRUE(std::signbit(frame.objects[0].x));
  EXPECT_FALSE(std::signbit(frame.objects[0].y));
}

// Damage must be found before the caller's objects are touched. Some rows are sound up to their
// end: a show followed by " x" or by a second show is complete when the fault appears, so results
// can be handed over only after the last byte is checked.
TEST(JsonRecords, DamagedRecordsChangeNothing) {
  const std::string longName(32, 'n');
  // Rules the rows fix: members that count or number something must be written as integers, so 1e1
  // for the time, 6.0 for the unum and 2e0 for a kick are damage, though a ball's x may use an
  // exponent. Stamina needs effort beside it, a player may appear once, and a state has to fit 32
  // bits, which 4294967296 exceeds by one. Members passed over still have to be valid JSON: tru
  // and the escape \q refuse the show.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"empty", ""},
      {"not json", "(show 1)"},
      {"cut", R"({"show":{"time":1,)" + kBall},
      {"bytes after the record", Show(R"("time":1,)" + kBall) + " x"},
      {"two records", Show(R"("time":1,)" + kBall) + Show(R"("time":2,)" + kBall)},
      {"two members", R"({"show":{"time":1,)" + kBall + R"(},"msg":{}})"},
      {"unknown record", R"({"shows":{"time":1}})"},
      {"array", "[1,2]"},
      {"no time", Show(kBall)},
      {"negative time", Show(R"("time":-1,)" + kBall)},
      {"time not a number", Show(R"("time":"1",)" + kBall)},
      {"no ball", Show(R"("time":1)")},
      {"ball without vy", Show(R"("time":1,"ball":{"x":1,"y":2,"vx":0})")},
      {"number too large", Show(R"("time":1,"ball":{"x":1e300,"y":2,"vx":0,"vy":0})")},
      {"player without neck",
       Show(R"("time":1,)" + kBall + R"(,"players":[{"side":"l","unum":1,"type":0,"state":1,)"
            R"("x":0,"y":0,"vx":0,"vy":0,"body":0}])")},
      {"player of side x", Show(R"("time":1,)" + kBall + R"(,"players":[)" +
                                std::string(kPlayer).replace(9, 1, "x") + "]")},
      {"player twice", Show(R"("time":1,)" + kBall + R"(,"players":[)" + kPlayer + "," + kPlayer + "]")},
      {"state over 32 bits",
       Show(R"("time":1,)" + kBall + R"(,"players":[{"side":"l","unum":1,"type":0,"state":4294967296,)"
            R"("x":0,"y":0,"vx":0,"vy":0,"body":0,"neck":0}])")},
      {"stamina without effort",
       Show(R"("time":1,)" + kBall + R"(,"players":[{"side":"l","unum":1,"type":0,"state":1,)"
            R"("x":0,"y":0,"vx":0,"vy":0,"body":0,"neck":0,"stamina":1,"recovery":1}])")},
      {"view quality m",
       Show(R"("time":1,)" + kBall + R"(,"players":[{"side":"l","unum":1,"type":0,"state":1,)"
            R"("x":0,"y":0,"vx":0,"vy":0,"body":0,"neck":0,"vq":"m","vw":90}])")},
      {"team name too long",
       R"({"team":{"time":1,"l":{"name":")" + longName + R"(","score":0},"r":{"score":0}}})"},
      {"team without score", R"({"team":{"time":1,"l":{"name":"A"},"r":{"name":"B","score":0}}})"},
      {"team of one side", R"({"team":{"time":1,"l":{"name":"A","score":0}}})"},
      {"play mode without a name", R"({"playmode":{"time":1}})"},
      {"server value not a number", R"({"server_param":{"ball_speed_max":"fast"}})"},
      {"cut inside a player", Show(R"("time":1,)" + kBall + R"(,"players":[)" + kPlayer).substr(0, 200)},
      {"cut inside a number", Show(R"("time":1,)" + kBall).substr(0, 20)},
      {"time in exponent form", Show(R"("time":1e1,)" + kBall)},
      {"number too large to read", Show(R"("time":1,"ball":{"x":123456789012345678901234,"y":2,"vx":0,"vy":0})")},
      {"unum with a fraction", Show(R"("time":1,)" + kBall + R"(,"players":[)" +
                                    std::string(kPlayer).replace(kPlayer.find("6"), 1, "6.0") + "]")},
      {"number with a leading zero", Show(R"("time":1,"ball":{"x":01,"y":2,"vx":0,"vy":0})")},
      {"fraction without digits", Show(R"("time":1,"ball":{"x":1.,"y":2,"vx":0,"vy":0})")},
      {"broken word in a member passed over", Show(R"("time":1,"stime":tru,)" + kBall)},
      {"bad escape in a member passed over", Show(R"("time":1,"debug":"\q",)" + kBall)},
      {"control byte in a string", Show(R"("time":1,"debug":")" + std::string(1, '\x01') + R"(",)" + kBall)},
      {"bytes that are no UTF-8 in a name",
       Show(R"("time":1,"team":{"l":{"name":")" + std::string("\xff\xfe") +
            R"(","score":0},"r":{"name":"B","score":0}},)" + kBall)},
      {"comma after the last player", Show(R"("time":1,)" + kBall + R"(,"players":[)" + kPlayer + ",]")},
      {"comma missing between members", Show(R"("time":1)" + kBall)},
      {"show that is not an object", R"({"show":[1]})"},
      {"counter in exponent form", Show(R"("time":1,)" + kBall + R"(,"players":[)" +
                                        std::string(kPlayer).replace(kPlayer.find("\"kick\":2"), 8, "\"kick\":2e0") + "]")},
      {"focus on no player", Show(R"("time":1,)" + kBall + R"(,"players":[)" +
                                  std::string(kPlayer).replace(kPlayer.find("\"fnum\":8"), 8, "\"fnum\":0") + "]")},
  };
  // One decoder serves all rows, so a refused record is followed directly by the next one, while
  // the state, frame and extras start anew.
  CJsonRecordDecoder decoder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TextMatchState state;
    // These marks differ from what the rows would write: no row has the time 77, the left name
    // "Left" or a stamina of 5. In the extras, players[0] is left number 1, which several rows
    // list, one of them with a stamina of 1.
    state.playMode = 3;
    std::strcpy(state.leftTeam, "Left");
    state.scoreLeft = 1;
    MatchFrame frame{};
    frame.cycle = 77;
    FrameExtras extras{};
    extras.players[0].stamina = 5;
    EXPECT_EQ(decoder.Decode(row.text, state, frame, extras), TextRecordKind::Damaged);
    EXPECT_EQ(state.playMode, 3);
    EXPECT_STREQ(state.leftTeam, "Left");
    EXPECT_STREQ(state.rightTeam, "");
    EXPECT_EQ(state.scoreLeft, 1);
    EXPECT_FALSE(state.serverValues.hasBallSpeedMax);
    EXPECT_EQ(frame.cycle, 77);
    EXPECT_EQ(extras.players[0].stamina, 5);
  }
}

}  // namespace
