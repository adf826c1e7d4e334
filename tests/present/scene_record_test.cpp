/*
 * Checks how FillSceneRecord turns a match frame into the scene record for the view: a header, the
 * ball in entry 0 and the players in entries 1 to 22. The sign of y changes for ball and players
 * alike, that of directions for players only. Fill bytes carry marks, play mode, ball holder and
 * clock. The scene is input as well as output: an absent player's entry keeps what an earlier fill
 * wrote, so the tests start from a zeroed one.
 */
#include "present/scene_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "match/match_frame.h"

namespace {

// The fields get nonzero values so that one left uncopied shows up, and speed has one to prove
// that it is held back. The 1 in modeFlags is the bit for being on the pitch, without the
// goalkeeper bit 0x8.
ObjectState Player(double x, double y, double facing, double headFacing) {
  ObjectState o{};
  o.x = x;
  o.y = y;
  o.facing = facing;
  o.bodyAngle = facing + 1.0;  // players show their facing, never the raw angle
  o.headFacing = headFacing;
  o.modeFlags = 1;
  o.stamina = 7123;
  o.viewWidth = 2;
  o.viewQuality = 1;
  o.effort = -3;
  o.recovery = 1;
  o.speed = 0.8;
  o.motionClass = 3;
  return o;
}

struct PlayerCase {
  int index;
  double x, y, facing, head;
  int unum, side;
  float sceneX, sceneY, bodyDir, headDir;
};

class PlayerConversion : public testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerConversion, MirrorsYAndDirectionsAndSpellsOutTheTeam) {
  const PlayerCase c = GetParam();
  MatchFrame frame{};
  frame.objects[c.index] = Player(c.x, c.y, c.facing, c.head);
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  const SceneObject& e = scene.objects[c.index];
  EXPECT_EQ(e.unum, c.unum);
  EXPECT_EQ(e.side, c.side);
  EXPECT_FLOAT_EQ(e.x, c.sceneX);
  EXPECT_FLOAT_EQ(e.y, c.sceneY);
  EXPECT_FLOAT_EQ(e.bodyDir, c.bodyDir);
  EXPECT_FLOAT_EQ(e.headDir, c.headDir);
  EXPECT_EQ(e.speed, 0.0f);  // a player's speed is never handed over
  EXPECT_EQ(e.stamina, 7123);
  EXPECT_EQ(e.viewWidth, 2);
  EXPECT_EQ(e.viewQuality, 1);
  EXPECT_EQ(e.effort, -3);  // widened with its sign
  EXPECT_EQ(e.recovery, 1);
  EXPECT_EQ(e.motionClass, 3);
  EXPECT_EQ(e.present, 1);
  // Without the server's goalkeeper bit on his side, number 1 is the goalkeeper.
  EXPECT_EQ(e.fill[kPlayerFillMarks], c.unum == 1 ? kPlayerMarkGoalkeeper : 0);
  // The first four entries carry the clock beside the marks.
  if (c.index > kClockCycleMsEntry + 1) {
    EXPECT_EQ(e.fill[1] | e.fill[2], 0);
  }
}

// The indices are the first and last of each side. Index 22 becomes number 11 (22 - 11) of side 1,
// with y -0.5 turned to 0.5 and facing 90 to -90.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerConversion,
    testing::Values(PlayerCase{1, 10, 5, 30, -15, 1, -1, 10, -5, -30, 15},
                    PlayerCase{11, -52.5, -34, -179.5, 90, 11, -1, -52.5f, 34, 179.5f, -90},
                    PlayerCase{12, 0.1, 0, 0, 0, 1, 1, 0.1f, 0, 0, 0},
                    PlayerCase{22, 3.25, -0.5, 90, 45, 11, 1, 3.25f, 0.5f, -90, -45}));

TEST(SceneRecordTest, TheBallKeepsItsAnglesAndAlwaysShows) {
  MatchFrame frame{};
  ObjectState& ball = frame.objects[0];
  ball.x = 1.5;
  ball.y = -2.5;
  ball.facing = 123;  // direction of travel: not what the view gets
  ball.bodyAngle = 40;
  ball.headFacing = -20;
  ball.speed = 2.75;
  ball.stamina = 12;
  ball.viewWidth = 3;
  ball.motionClass = 5;
  ball.modeFlags = 0;  // not looked at for the ball
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  const SceneObject& e = scene.objects[0];
  EXPECT_EQ(e.unum, 0);
  EXPECT_EQ(e.side, 0);
  EXPECT_FLOAT_EQ(e.x, 1.5f);
  EXPECT_FLOAT_EQ(e.y, 2.5f);
  // The ball's directions come from bodyAngle and headFacing with their signs kept, although its y
  // is mirrored like a player's.
  EXPECT_FLOAT_EQ(e.bodyDir, 40);
  EXPECT_FLOAT_EQ(e.headDir, -20);
  EXPECT_FLOAT_EQ(e.speed, 2.75f);
  // A fixed value for the ball: the 12 set above is not taken, nor are its view width 3 and motion
  // class 5.
  EXPECT_EQ(e.stamina, 4000);
  EXPECT_EQ(e.viewWidth, 0);
  EXPECT_EQ(e.motionClass, 0);
  EXPECT_EQ(e.present, 1);
}

TEST(SceneRecordTest, HeaderComesFromTheFrameAndPointsAtItsOwnObjects) {
  MatchFrame frame{};
  frame.cycle = 2999;
  frame.scoreLeft = 3;
  frame.scoreRight = 65535;
  frame.matchMode = ModeGoalLeft;
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  EXPECT_EQ(scene.cycle, 2999);
  EXPECT_EQ(scene.scoreLeft, 3);
  // 65535 is the largest unsigned 16-bit number; a signed 16-bit field would give it back as -1.
  EXPECT_EQ(scene.scoreRight, 65535);
  EXPECT_EQ(scene.entries, &scene.objects[0]);
}

struct MarksCase {
  const char* name;
  int index;
  std::int32_t flags;
  int keeperBitOn;  // another player of the frame carrying the goalkeeper bit (0: none)
  std::uint8_t marks;
};

class PlayerMarks : public testing::TestWithParam<MarksCase> {};

TEST_P(PlayerMarks, ComeFromTheServersStateBits) {
  const MarksCase& c = GetParam();
  MatchFrame frame{};
  for (int i = 1; i < kObjectCount; ++i) frame.objects[i] = Player(i, 0, 0, 0);
  if (c.keeperBitOn != 0) frame.objects[c.keeperBitOn].modeFlags |= 0x8;
  // This replaces the flags, so keeperBitOn has to name a different player than index. The |=
  // before it keeps the presence bit, giving 0x9.
  frame.objects[c.index].modeFlags = c.flags;
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  EXPECT_EQ(scene.objects[c.index].fill[kPlayerFillMarks], c.marks);
}

// Number 1 is the goalkeeper unless a player of his own side carries 0x8: with the bit on 4, index
// 1 loses the mark, but index 12, the right side's number 1, keeps it. Marks add up: 0xC0009 is
// 0x80000 red, 0x40000 yellow, 0x8 goalkeeper and 0x1 present. The lambda names the cases, and
// test names must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMarks,
    testing::Values(
        MarksCase{"NumberOneWithoutKeeperBits", 1, 0x1, 0, kPlayerMarkGoalkeeper},
        MarksCase{"KeeperBitOnAnotherNumber", 4, 0x9, 0, kPlayerMarkGoalkeeper},
        MarksCase{"NumberOneWhenHisSideUsesTheBit", 1, 0x1, 4, 0},
        MarksCase{"OtherSidesBitLeavesNumberOne", 12, 0x1, 4, kPlayerMarkGoalkeeper},
        MarksCase{"YellowCard", 7, 0x40001, 0, kPlayerMarkYellowCard},
        MarksCase{"RedCard", 18, 0x80001, 0, kPlayerMarkRedCard},
        MarksCase{"KeeperWithBothCards", 13, 0xC0009, 0,
                  kPlayerMarkGoalkeeper | kPlayerMarkYellowCard | kPlayerMarkRedCard}),
    [](const testing::TestParamInfo<MarksCase>& named) { return std::string(named.param.name); });

struct ExtrasCase {
  const char* name;
  std::int32_t matchMode;
  int holder;
  std::uint8_t mode;
  std::uint8_t holderByte;
};

class SceneExtras : public testing::TestWithParam<ExtrasCase> {};

TEST_P(SceneExtras, PlayModeAndHolderTravelInTheBallsFillBytes) {
  const ExtrasCase& c = GetParam();
  MatchFrame frame{};
  frame.matchMode = c.matchMode;
  SceneRecord scene{};
  FillSceneRecord(frame, scene, c.holder);
  const SceneObject& ball = scene.objects[0];
  EXPECT_EQ(ball.fill[kBallFillVersion], kSceneExtrasVersion);
  EXPECT_EQ(ball.fill[kBallFillPlayMode], c.mode);
  EXPECT_EQ(ball.fill[kBallFillHolder], c.holderByte);
}

// Values out of range become 0 instead of being cut to a byte, where mode 300 would turn into 44
// and holder -1 into 255. The two are judged apart: a bad mode leaves holder 5 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneExtras,
    testing::Values(ExtrasCase{"CornerKickRightHolderTwelve", ModeCornerKickRight, 12, 11, 12},
                    ExtrasCase{"PlayOnNoHolder", ModePlayOn, 0, 3, 0},
                    ExtrasCase{"LastPlayer", 51, 22, 51, 22},
                    ExtrasCase{"HolderOutOfRange", ModePlayOn, 23, 3, 0},
                    ExtrasCase{"NegativeHolder", ModePlayOn, -1, 3, 0},
                    ExtrasCase{"ModeOutOfRange", 300, 5, 0, 5},
                    ExtrasCase{"NegativeMode", -4, 5, 0, 5}),
    [](const testing::TestParamInfo<ExtrasCase>& named) { return std::string(named.param.name); });

// The match's clock travels in the fill bytes of the first four player entries, present or
// not, little-endian, and reads back as it went; the other entries' bytes stay free.
TEST(SceneRecordTest, TheClockTravelsInTheFirstPlayersFillBytes) {
  // The arrays hold the low two bytes of the half length and of the cycle time. 3000 is 0x0bb8,
  // hence b8 then 0b; 0x12345678 puts 78 56 in entry 1 and its upper half in entry 2. A clock of
  // two zeros falls back to 3000 and 100.
  const struct {
    const char* name;
    MatchClock clock;
    std::uint8_t entry1[2];
    std::uint8_t entry3[2];
  } rows[] = {
      {"the defaults", {}, {0xb8, 0x0b}, {100, 0}},
      {"halves of 1000", {1000, 100}, {0xe8, 0x03}, {100, 0}},
      {"cycles of 50 ms", {6000, 50}, {0x70, 0x17}, {50, 0}},
      {"a half of no cycle", {0, 0}, {0xb8, 0x0b}, {100, 0}},
      {"every byte of the number", {0x12345678, 0x0a0b0c0d}, {0x78, 0x56}, {0x0d, 0x0c}},
  };
  for (const auto& row : rows) {
    MatchFrame frame{};
    frame.objects[1] = Player(1, 1, 0, 0);
    frame.objects[4] = Player(4, 4, 0, 0);  // entries 2 and 3 absent
    SceneRecord scene{};
    FillSceneRecord(frame, scene, 0, 0, row.clock);
    EXPECT_EQ(scene.objects[0].fill[kBallFillVersion], kSceneExtrasClockVersion) << row.name;
    EXPECT_EQ(scene.objects[1].fill[kPlayerFillClock], row.entry1[0]) << row.name;
    EXPECT_EQ(scene.objects[1].fill[kPlayerFillClock + 1], row.entry1[1]) << row.name;
    EXPECT_EQ(scene.objects[3].fill[kPlayerFillClock], row.entry3[0]) << row.name;
    EXPECT_EQ(scene.objects[3].fill[kPlayerFillClock + 1], row.entry3[1]) << row.name;
    // Reading the number back joins entries 1 and 2, so the upper bytes, not compared singly
    // above, are checked too.
    EXPECT_EQ(SceneClockNumber(scene, kClockHalfEntry), static_cast<std::uint32_t>(HalfCyclesOf(row.clock)))
        << row.name;
    EXPECT_EQ(SceneClockNumber(scene, kClockCycleMsEntry),
              static_cast<std::uint32_t>(row.clock.cycleMs > 0 ? row.clock.cycleMs : kDefaultCycleMs))
        << row.name;
    EXPECT_EQ(scene.objects[1].fill[kPlayerFillMarks], kPlayerMarkGoalkeeper) << row.name;
    // The cycle time takes entries 3 and 4, so the free ones begin at 5.
    for (int i = kClockCycleMsEntry + 2; i < kObjectCount; ++i)
      EXPECT_EQ(scene.objects[i].fill[1] | scene.objects[i].fill[2], 0) << row.name << ", entry " << i;
  }
}

TEST(SceneRecordTest, AnAbsentPlayerKeepsHisLastValuesAndIsHidden) {
  MatchFrame seen{};
  seen.objects[5] = Player(20, 10, 45, 10);
  SceneRecord scene{};
  FillSceneRecord(seen, scene);
  const SceneObject before = scene.objects[5];

  MatchFrame gone = seen;
  gone.objects[5].x = -40;  // sources keep sending positions for absent players
  gone.objects[5].modeFlags = 0;
  FillSceneRecord(gone, scene);
  SceneObject expected = before;
  expected.present = 0;
  // Comparing bytes covers the fill bytes too, which works for index 5 because the clock ends at
  // entry 4. The new x of -40 is ignored and 20 stays.
  EXPECT_EQ(std::memcmp(&scene.objects[5], &expected, sizeof expected), 0);

  FillSceneRecord(seen, scene);
  EXPECT_EQ(scene.objects[5].present, 1);
  EXPECT_FLOAT_EQ(scene.objects[5].x, 20);
}

TEST(SceneRecordTest, APlayerNeverSeenStaysZero) {
  MatchFrame frame{};
  frame.objects[7].x = 33;  // values of an absent player are not taken
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  const SceneObject zero{};
  // Not even number and side are filled in before a player is first seen. Index 7 lies past the
  // clock entries, whose fill bytes are written for absent players as well.
  EXPECT_EQ(std::memcmp(&scene.objects[7], &zero, sizeof zero), 0);
}

}  // namespace
