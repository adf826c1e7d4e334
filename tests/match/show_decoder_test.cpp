/*
 * Builds raw show records byte by byte and checks the frames decoded from them. Version 1 records
 * carry no velocity, so their decoder works it out from a DecoderHistory that the caller keeps
 * from one record to the next; version 2 records carry their own and need no history. The last
 * test takes the two-step path, reading a record into a BinaryShow and decoding that into existing
 * memory, and expects the same bytes as the one-step decoders give.
 */
#include "match/show_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "record_builder.h"

namespace {

TEST(ShowDecoderV1, ReadsPositionsAnglesAndHeader) {
  test::V1Record r;
  // Positions are 16ths of a metre: 840 / 16 = 52.5 and -544 / 16 = -34. The angle is in whole
  // degrees.
  r.Mode(3).Cycle(1234).Object(5, 0x0003, -90, 840, -544);
  test::PutU16(r.body() + 18, 2);
  test::PutU16(r.body() + 36, 7);
  DecoderHistory history;
  const MatchFrame f = DecodeShowV1(r.body(), history);
  EXPECT_EQ(f.cycle, 1234);
  EXPECT_EQ(f.matchMode, 3);
  EXPECT_EQ(f.scoreLeft, 2);
  EXPECT_EQ(f.scoreRight, 7);
  const ObjectState& o = f.objects[5];
  EXPECT_EQ(o.modeFlags, 0x0003);
  EXPECT_DOUBLE_EQ(o.x, 52.5);
  EXPECT_DOUBLE_EQ(o.y, -34.0);
  EXPECT_DOUBLE_EQ(o.bodyAngle, -90.0);
  // Version 1 has no such values, so the decoder fills in stamina 4000 and zero for the rest.
  for (const ObjectState& any : f.objects) {
    EXPECT_EQ(any.stamina, 4000);
    EXPECT_EQ(any.headAngle, 0.0);
    EXPECT_EQ(any.effort, 0);
    EXPECT_EQ(any.recovery, 0);
    EXPECT_EQ(any.viewWidth, 0);
    EXPECT_EQ(any.viewQuality, 0);
  }
}

TEST(ShowDecoderV1, NegativePlayModeByteIsSigned) {
  test::V1Record r;
  r.Mode(0xff);
  DecoderHistory history;
  EXPECT_EQ(DecodeShowV1(r.body(), history).matchMode, -1);
}

TEST(ShowDecoderV1, VelocityIsTheStepFromTheLastDecodedBody) {
  // One history must serve both records. The second step is 168 / 16 - 10 = 0.5 and -40 / 16 + 2 =
  // -0.5.
  DecoderHistory history;
  test::V1Record first;
  first.Object(0, 0, 0, 160, -32);
  const MatchFrame a = DecodeShowV1(first.body(), history);
  // The history starts at zero, so the first velocity is the position itself.
  EXPECT_DOUBLE_EQ(a.objects[0].vx, 10.0);
  EXPECT_DOUBLE_EQ(a.objects[0].vy, -2.0);
  test::V1Record second;
  second.Object(0, 0, 0, 168, -40);
  const MatchFrame b = DecodeShowV1(second.body(), history);
  EXPECT_DOUBLE_EQ(b.objects[0].vx, 0.5);
  EXPECT_DOUBLE_EQ(b.objects[0].vy, -0.5);
}

TEST(ShowDecoderV2, ScalesBy65535AndReadsIntegerParts) {
  test::V2Record r;
  r.Mode(6).Cycle(77).Score(1, 3).Ball(1.5, -2.0, 0.25, 0.0);
  std::uint8_t* p = r.player(12);
  test::PutU16(p, 0x0011);
  test::PutI32(p + 4, 65535 * 10);
  // Velocity 0.3 and 0.4 gives speed 0.5; the integer division drops a fraction, hence the
  // tolerance below.
  test::PutI32(p + 12, 65535 * 3 / 10);
  test::PutI32(p + 16, 65535 * 4 / 10);
  test::PutI32(p + 20, 65535);  // one radian
  test::PutI32(p + 24, 0);
  test::PutI32(p + 28, (90 << 16) | 0x1234);
  test::PutU16(p + 32, 1);
  test::PutI32(p + 36, static_cast<std::int32_t>(0x0FA0ABCDu));  // 4000 and any low half
  // The low half is dropped, not rounded: 1 with a nearly full fraction still reads as 1.
  test::PutI32(p + 40, (1 << 16) | 0xffff);
  test::PutI32(p + 44, 0x7fff0000);
  const MatchFrame f = DecodeShowV2(r.body());
  EXPECT_EQ(f.cycle, 77);
  EXPECT_EQ(f.matchMode, 6);
  EXPECT_EQ(f.scoreLeft, 1);
  EXPECT_EQ(f.scoreRight, 3);
  const ObjectState& ball = f.objects[0];
  EXPECT_NEAR(ball.x, 1.5, 1e-4);
  EXPECT_NEAR(ball.y, -2.0, 1e-4);
  EXPECT_NEAR(ball.vx, 0.25, 1e-4);
  EXPECT_EQ(ball.modeFlags, 0);
  EXPECT_EQ(ball.bodyAngle, 0.0);
  // The decoder leaves the ball's speed at zero even though its vx is 0.25.
  EXPECT_EQ(ball.speed, 0.0);
  const ObjectState& o = f.objects[12];
  EXPECT_EQ(o.modeFlags, 0x0011);
  EXPECT_DOUBLE_EQ(o.x, 10.0);
  EXPECT_NEAR(o.speed, 0.5, 1e-4);
  EXPECT_NEAR(o.bodyAngle, 57.29578, 1e-4);
  EXPECT_EQ(o.headAngle, 0.0);
  EXPECT_EQ(o.viewWidth, 90);
  EXPECT_EQ(o.viewQuality, 1);
  EXPECT_EQ(o.stamina, 4000);
  EXPECT_EQ(o.effort, 1);
  EXPECT_EQ(o.recovery, 32767);
}

// Decoded in place, a frame is written whole: whatever its memory held before, it comes out
// as a fresh decode does, but for the padding between fields, which is left alone.
TEST(ShowDecoder, DecodingInPlaceWritesEveryField) {
  test::V1Record one;
  one.Mode(4).Cycle(321).Object(3, 0x0009, 45, -800, 96).Object(0, 0, 0, 33, -17);
  test::V2Record two;
  two.Mode(6).Cycle(77).Score(1, 3).Ball(1.5, -2.0, 0.25, 0.5).Player(7, 0x0011, -10.5, 3.25, 65535);
  // Garbage everywhere but in the padding, which a fresh frame has zero.
  MatchFrame garbage;
  std::memset(&garbage, 0xa5, sizeof garbage);
  for (ObjectState& o : garbage.objects) {
    auto* bytes = reinterpret_cast<unsigned char*>(&o);
    // Padding is cleared because the comparison covers whole structs, while decoding does not
    // touch these gaps.
    const std::size_t afterQuality = offsetof(ObjectState, viewQuality) + sizeof o.viewQuality;
    std::memset(bytes + afterQuality, 0, offsetof(ObjectState, modeFlags) - afterQuality);
    const std::size_t afterClass = offsetof(ObjectState, motionClass) + sizeof o.motionClass;
    std::memset(bytes + afterClass, 0, sizeof o - afterClass);
  }
  const std::size_t afterText = offsetof(MatchFrame, eventText) + sizeof garbage.eventText;
  std::memset(reinterpret_cast<unsigned char*>(&garbage) + afterText, 0, sizeof garbage - afterText);

  // Two histories, both starting at zero, give both decodes the same velocities; with a shared one
  // the second would see no movement.
  DecoderHistory freshHistory;
  DecoderHistory placedHistory;
  BinaryShow show;
  ReadShowV1(one.body(), placedHistory, show);
  MatchFrame placed = garbage;
  DecodeShow(show, placed);
  const MatchFrame fresh = DecodeShowV1(one.body(), freshHistory);
  EXPECT_EQ(std::memcmp(&placed, &fresh, sizeof placed), 0) << "protocol 1";
  ReadShowV2(two.body(), show);
  // The garbage is put back so that values left by the first decode cannot hide a field the second
  // fails to write.
  placed = garbage;
  DecodeShow(show, placed);
  const MatchFrame freshV2 = DecodeShowV2(two.body());
  EXPECT_EQ(std::memcmp(&placed, &freshV2, sizeof placed), 0) << "protocol 2";
}

}  // namespace
