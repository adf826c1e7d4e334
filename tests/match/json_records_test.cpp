#include "match/json_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kBall = R"("ball":{"x":1.5,"y":-2,"vx":0,"vy":0.25})";
const std::string kPlayer =
    R"({"side":"r","unum":6,"type":5,"state":262145,"x":13.8712,"y":-12.2123,"vx":0.344,)"
    R"("vy":-0.0919,"body":-18.084,"neck":-73,"vq":"h","vw":60,"stamina":40000.5,)"
    R"("effort":0.87818,"recovery":1,"capacity":127838,"fside":"r","fnum":8,"kick":2,"dash":9})";

std::string Show(const std::string& members) { return R"({"show":{)" + members + "}}"; }

TEST(JsonRecords, ShowMapsAsTheTextShowDoes) {
  TextMatchState state;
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
  const ObjectState& r6 = frame.objects[kPlayersPerTeam + 6];
  EXPECT_EQ(r6.modeFlags, 0x40001);
  EXPECT_EQ(r6.x, 13.8712);
  EXPECT_EQ(r6.headAngle, -73);
  EXPECT_EQ(r6.viewWidth, 1);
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

TEST(JsonRecords, ModeAndTeamsFromTheirRecordsOrTheShow) {
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  CJsonRecordDecoder decoder;
  EXPECT_EQ(decoder.Decode(R"({"playmode":{"time":1,"mode":"kick_off_l"}})", state, frame, extras),
            TextRecordKind::PlayMode);
  EXPECT_EQ(state.playMode, 4);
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
  EXPECT_EQ(decoder.Decode(R"({"server_param":{"ball_speed_max":2.5,"coach":false}})", state, frame,
                           extras),
            TextRecordKind::ServerParam);
  EXPECT_EQ(state.serverValues.ballSpeedMax, 2.5);
  EXPECT_FALSE(state.serverValues.hasKickableMargin);
  for (const char* skipped : {R"({"version":"19.0.0"})", R"({"timestamp":"2027"})",
                              R"({"player_type":{"id":3}})", R"({"msg":{"time":1,"message":"x"}})"}) {
    EXPECT_EQ(decoder.Decode(skipped, state, frame, extras), TextRecordKind::Skipped) << skipped;
  }
}

TEST(JsonRecords, DamagedRecordsChangeNothing) {
  const std::string longName(32, 'n');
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
  };
  CJsonRecordDecoder decoder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TextMatchState state;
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
