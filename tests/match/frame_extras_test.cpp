/*
 * Checks the per-player values kept beside a frame because the frame's own fields are too narrow
 * or have no place for them. The first tests decode them from text shows and from protocol-2
 * bodies; the last ones follow them into CFrameStore, where they must stay at their frame's index.
 * In a player's entry, carried is a set of bits naming the values the record gave, so a zero that
 * was sent can be told from a value that was absent.
 */
#include "match/frame_extras.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/frame_store.h"
#include "match/show_decoder.h"
#include "match/text_records.h"
#include "record_builder.h"

namespace {

const std::string kBall = "((b) 13.6596 -22.5448 0.4386 -0.1804)";

// Expected values for one player. A member the record does not give is expected as zero, with its
// bit missing from carried.
struct TextPlayerRow {
  const char* name;
  std::string player;  // one player group, the left number 2
  int type;
  std::uint32_t state;
  double stamina, effort, recovery;
  // The frame cuts the fraction and stops at the 16-bit limit instead of wrapping: 7131.48 becomes
  // 7131, and 130000.5 becomes 32767.
  std::int16_t frameStamina;  // what the frame's 16-bit field keeps
  std::uint8_t carried;
  double capacity;
  int focusSide, focusUnum;
  std::vector<std::uint16_t> counters;
};

class TextPlayerExtras : public testing::TestWithParam<TextPlayerRow> {};

TEST_P(TextPlayerExtras, KeepWhatTheFrameCannotHold) {
  const TextPlayerRow& row = GetParam();
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras;
  ASSERT_EQ(DecodeTextRecord("(show 60 " + kBall + " " + row.player + ")", state, frame, extras),
            TextRecordKind::Show);
  // The ball is objects[0], so left number 2 is objects[2] in the frame but players[1] in the
  // extras, which have no entry for the ball.
  const PlayerExtras& e = extras.players[1];
  EXPECT_EQ(e.carried, row.carried);
  EXPECT_EQ(e.playerType, row.type);
  EXPECT_EQ(e.stateWord, row.state);
  EXPECT_EQ(static_cast<std::uint32_t>(frame.objects[2].modeFlags), row.state);
  // The row's doubles are narrowed to float first: 0.87818 has no exact binary form, so comparing
  // the stored float with the double would fail.
  EXPECT_EQ(e.stamina, static_cast<float>(row.stamina));
  EXPECT_EQ(e.effort, static_cast<float>(row.effort));
  EXPECT_EQ(e.recovery, static_cast<float>(row.recovery));
  EXPECT_EQ(frame.objects[2].stamina, row.frameStamina);
  EXPECT_EQ(e.capacity, static_cast<float>(row.capacity));
  EXPECT_EQ(e.focusSide, row.focusSide);
  EXPECT_EQ(e.focusUnum, row.focusUnum);
  ASSERT_EQ(e.counterCount, row.counters.size());
  for (std::size_t c = 0; c < row.counters.size(); ++c) EXPECT_EQ(e.counters[c], row.counters[c]);
  // Players the show does not list carry nothing.
  EXPECT_EQ(extras.players[0].carried, 0);
  EXPECT_EQ(extras.players[21].carried, 0);
}

constexpr std::uint8_t kAllOfToday = CarriedType | CarriedState | CarriedStamina |
                                      CarriedCapacity | CarriedFocus | CarriedCounters;

INSTANTIATE_TEST_SUITE_P(
    Shapes, TextPlayerExtras,
    testing::Values(
        TextPlayerRow{"TodaysServer",
                      "((l 2) 5 0x40001 13.8712 -12.2123 0.344 -0.0919 -18.084 -73 (v h 60) "
                      "(fp 0 0) (s 7131.48 0.87818 1 127838) (f r 8) "
                      "(c 0 9 46 0 1 56 3 2 0 0 20 7))",
                      5, 0x40001, 7131.48, 0.87818, 1, 7131, kAllOfToday, 127838, +1, 8,
                      {0, 9, 46, 0, 1, 56, 3, 2, 0, 0, 20, 7}},
        TextPlayerRow{"OlderShapeWithoutCapacityFocusOrCounters",
                      "((l 2) 9 0x9 -30.0792 31.3041 -0.1899 0.075 160.165 90 (v l 120) "
                      "(s 5000.9 0.9 0.8))",
                      9, 0x9, 5000.9, 0.9, 0.8, 5000,
                      CarriedType | CarriedState | CarriedStamina, 0, 0, 0, {}},
        TextPlayerRow{"StaminaBeyondSixteenBits",
                      "((l 2) 0 0x1 0 0 0 0 0 0 (s 130000.5 1 1 250000) (c 1 2 3))",
                      0, 0x1, 130000.5, 1, 1, 32767,
                      CarriedType | CarriedState | CarriedStamina | CarriedCapacity |
                          CarriedCounters,
                      250000, 0, 0, {1, 2, 3}},
        TextPlayerRow{"HighStateBitsAndNoStamina", "((l 2) 17 0x120001 1 2 0 0 0 0)", 17,
                      0x120001, 0, 0, 0, 0, CarriedType | CarriedState, 0, 0, 0, {}}),
    [](const testing::TestParamInfo<TextPlayerRow>& named) { return named.param.name; });

// A damaged group refuses the whole show, not just the player. The four break the focus side, the
// focus number (12), a counter's sign, and the counter count: twelve are read in the rows above,
// thirteen are too many.
TEST(TextPlayerExtras, DamagedGroupsRejectTheShow) {
  for (const char* player : {"((l 2) 0 0x1 0 0 0 0 0 0 (f x 3))", "((l 2) 0 0x1 0 0 0 0 0 0 (f l 12))",
                             "((l 2) 0 0x1 0 0 0 0 0 0 (c 1 -2))",
                             "((l 2) 0 0x1 0 0 0 0 0 0 (c 1 2 3 4 5 6 7 8 9 10 11 12 13))"}) {
    TextMatchState state;
    MatchFrame frame{};
    FrameExtras extras;
    EXPECT_EQ(DecodeTextRecord("(show 60 " + kBall + " " + player + ")", state, frame, extras),
              TextRecordKind::Damaged)
        << player;
  }
}

// A protocol-2 body carries the type, stamina, effort and recovery in 16.16 fixed point and
// eight counters in its own order (kick, dash, turn, say, turn neck, catch, move, view).
TEST(ShowV2Extras, FixedPointValuesAndCountersInTheStoresOrder) {
  test::V2Record r;
  r.Player(14, 0x1, 1, 2);
  std::uint8_t* p = r.player(14);
  // Offsets into the player's record: type at 2, stamina at 36, effort at 40, recovery at 44, then
  // eight 16-bit counters from 48 on.
  test::PutU16(p + 2, 13);
  // 7131 whole units and 32768 / 65536, one half, make 7131.5; a value of 65536 is 1.0.
  test::PutI32(p + 36, 7131 * 65536 + 32768);
  test::PutI32(p + 40, 57553);  // 0.878189...
  test::PutI32(p + 44, 65536);
  for (int c = 0; c < 8; ++c) test::PutU16(p + 48 + 2 * c, static_cast<std::uint16_t>(10 + c));
  FrameExtras extras;
  DecodeShowV2Extras(r.body(), extras);
  const PlayerExtras& e = extras.players[13];
  EXPECT_EQ(e.carried, CarriedType | CarriedStamina | CarriedCounters);
  EXPECT_EQ(e.playerType, 13);
  EXPECT_EQ(e.stamina, 7131.5f);
  EXPECT_EQ(e.effort, static_cast<float>(57553 / 65536.0));
  EXPECT_EQ(e.recovery, 1.0f);
  EXPECT_EQ(e.counterCount, 8);
  // Maps a counter's position in the body to its index in the store: the fourth, sent as 13,
  // belongs at CounterSay.
  const PlayerCounter order[8] = {CounterKick, CounterDash,      CounterTurn,     CounterSay,
                                  CounterTurnNeck, CounterCatch, CounterMove, CounterChangeView};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(e.counters[order[c]], 10 + c) << c;
}

MatchFrame FrameOfCycle(int cycle) {
  MatchFrame frame{};
  frame.cycle = cycle;
  frame.matchMode = 3;
  return frame;
}

// The stamina marks which extras came back; the values used have exact float forms, so equality
// holds.
FrameExtras ExtrasWithStamina(float stamina) {
  FrameExtras extras{};
  extras.players[0].stamina = stamina;
  extras.players[0].carried = CarriedStamina;
  return extras;
}

// The extras stay at their frame's index whatever came before, and a frame the store
// refuses takes its extras with it.
TEST(StoredExtras, StayBesideTheirFrames) {
  CFrameStore store;
  FrameExtras out{};
  // A null pointer stores the frame without extras, and its index then answers false.
  store.OnDecodedFrame(FrameOfCycle(1), "", "", nullptr);
  EXPECT_FALSE(store.CopyFrameExtras(0, out));
  const FrameExtras second = ExtrasWithStamina(40000.25f);
  store.OnDecodedFrame(FrameOfCycle(2), "", "", &second);
  MatchFrame refused = FrameOfCycle(3);
  // Mode 99 makes the store refuse the frame. Cycle 4 therefore takes index 2, and finding the
  // stamina of 1 there would mean that the refused frame's extras had stayed behind.
  refused.matchMode = 99;
  const FrameExtras lost = ExtrasWithStamina(1);
  store.OnDecodedFrame(refused, "", "", &lost);
  store.OnDecodedFrame(FrameOfCycle(4), "", "", nullptr);
  const FrameExtras fourth = ExtrasWithStamina(8000);
  store.OnDecodedFrame(FrameOfCycle(5), "", "", &fourth);

  ASSERT_EQ(store.GetFrameCount(), 4);
  EXPECT_FALSE(store.CopyFrameExtras(0, out));
  ASSERT_TRUE(store.CopyFrameExtras(1, out));
  EXPECT_EQ(out.players[0].stamina, 40000.25f);
  EXPECT_FALSE(store.CopyFrameExtras(2, out));
  ASSERT_TRUE(store.CopyFrameExtras(3, out));
  EXPECT_EQ(out.players[0].stamina, 8000);
  EXPECT_FALSE(store.CopyFrameExtras(4, out));

  store.Clear();
  EXPECT_FALSE(store.CopyFrameExtras(0, out));
}

// The protocol-1 frame takes index 0 without extras, so the type must be found at index 1.
TEST(StoredExtras, ProtocolTwoRecordsCarryThemAndProtocolOneNone) {
  CFrameStore store;
  test::V1Record v1;
  v1.Mode(3).Cycle(1);
  store.OnDisplayRecord(DisplayProtocol::V1, v1.bytes.data());
  test::V2Record v2;
  v2.Mode(3).Cycle(2).Player(1, 0x9, -50, 0);
  test::PutU16(v2.player(1) + 2, 4);
  store.OnDisplayRecord(DisplayProtocol::V2, v2.bytes.data());
  FrameExtras out{};
  EXPECT_FALSE(store.CopyFrameExtras(0, out));
  ASSERT_TRUE(store.CopyFrameExtras(1, out));
  EXPECT_EQ(out.players[0].playerType, 4);
}

}  // namespace
