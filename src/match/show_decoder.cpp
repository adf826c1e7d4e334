#include "match/show_decoder.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "match/big_endian.h"

namespace {

constexpr std::size_t kV1ObjectsOffset = 38;
constexpr std::size_t kV1ObjectSize = 12;
constexpr std::size_t kV1TimeOffset = 314;
constexpr std::size_t kV2BallOffset = 40;
constexpr std::size_t kV2PlayersOffset = 56;
constexpr std::size_t kV2PlayerSize = 64;
constexpr std::size_t kV2TimeOffset = 1464;
constexpr std::size_t kScoreOffsetInTeam = 16;
constexpr double kV1Scale = 16.0;
constexpr double kV2Scale = 65535.0;
// Stamina, effort and recovery are sent as fixed-point values of 16 fraction bits.
constexpr double kV2FixedScale = 65536.0;
constexpr std::size_t kV2CountersOffset = 48;
// The body's counters in their order there, as the store's counters.
constexpr PlayerCounter kV2Counters[] = {CounterKick, CounterDash,     CounterTurn,
                                         CounterSay,  CounterTurnNeck, CounterCatch,
                                         CounterMove, CounterChangeView};
// The server's single-precision pi, kept so angles match what the viewer always showed.

void DecodeHeader(const std::uint8_t* body, std::size_t timeOffset, MatchFrame& frame) {
  frame.cycle = ReadU16BE(body + timeOffset);
  frame.matchMode = static_cast<std::int8_t>(body[0]);
  frame.scoreLeft = ReadU16BE(body + kLeftTeamNameOffset + kScoreOffsetInTeam);
  frame.scoreRight = ReadU16BE(body + kRightTeamNameOffset + kScoreOffsetInTeam);
}

double RadiansFromWire(std::int32_t raw) { return raw / kV2Scale / kPi * 180.0; }

// Fields the server scales by 65536: the high half of the 32-bit value is the integer part.
std::int16_t IntegerPart(const std::uint8_t* p) { return ReadI16BE(p); }

}  // namespace

MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history) {
  MatchFrame frame{};
  DecodeHeader(body, kV1TimeOffset, frame);
  for (int i = 0; i < kObjectCount; ++i) {
    const std::uint8_t* entry = body + kV1ObjectsOffset + i * kV1ObjectSize;
    const std::uint8_t* before = history.body + kV1ObjectsOffset + i * kV1ObjectSize;
    ObjectState& o = frame.objects[i];
    const int x = ReadI16BE(entry + 8);
    const int y = ReadI16BE(entry + 10);
    o.modeFlags = ReadU16BE(entry);
    o.x = x / kV1Scale;
    o.y = y / kV1Scale;
    o.vx = (x - ReadI16BE(before + 8)) / kV1Scale;
    o.vy = (y - ReadI16BE(before + 10)) / kV1Scale;
    o.bodyAngle = ReadI16BE(entry + 6);
    o.stamina = 4000;
  }
  std::memcpy(history.body, body, kShowInfoV1Size);
  return frame;
}

MatchFrame DecodeShowV2(const std::uint8_t* body) {
  MatchFrame frame{};
  DecodeHeader(body, kV2TimeOffset, frame);
  ObjectState& ball = frame.objects[0];
  ball.x = ReadI32BE(body + kV2BallOffset) / kV2Scale;
  ball.y = ReadI32BE(body + kV2BallOffset + 4) / kV2Scale;
  ball.vx = ReadI32BE(body + kV2BallOffset + 8) / kV2Scale;
  ball.vy = ReadI32BE(body + kV2BallOffset + 12) / kV2Scale;
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const std::uint8_t* p = body + kV2PlayersOffset + k * kV2PlayerSize;
    ObjectState& o = frame.objects[k + 1];
    o.modeFlags = ReadU16BE(p);
    o.x = ReadI32BE(p + 4) / kV2Scale;
    o.y = ReadI32BE(p + 8) / kV2Scale;
    o.vx = ReadI32BE(p + 12) / kV2Scale;
    o.vy = ReadI32BE(p + 16) / kV2Scale;
    o.bodyAngle = RadiansFromWire(ReadI32BE(p + 20));
    o.headAngle = RadiansFromWire(ReadI32BE(p + 24));
    o.speed = std::sqrt(o.vx * o.vx + o.vy * o.vy + o.vz * o.vz);
    o.viewWidth = IntegerPart(p + 28);
    o.viewQuality = ReadI16BE(p + 32);
    o.stamina = IntegerPart(p + 36);
    o.effort = IntegerPart(p + 40);
    o.recovery = IntegerPart(p + 44);
  }
  return frame;
}

void DecodeShowV2Extras(const std::uint8_t* body, FrameExtras& out) {
  out = FrameExtras{};
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const std::uint8_t* p = body + kV2PlayersOffset + k * kV2PlayerSize;
    PlayerExtras& e = out.players[k];
    e.playerType = ReadI16BE(p + 2);
    e.stamina = StoredValue(ReadI32BE(p + 36) / kV2FixedScale);
    e.effort = StoredValue(ReadI32BE(p + 40) / kV2FixedScale);
    e.recovery = StoredValue(ReadI32BE(p + 44) / kV2FixedScale);
    for (std::size_t c = 0; c < std::size(kV2Counters); ++c) {
      e.counters[kV2Counters[c]] = ReadU16BE(p + kV2CountersOffset + 2 * c);
    }
    e.counterCount = static_cast<std::uint8_t>(std::size(kV2Counters));
    e.carried = CarriedType | CarriedStamina | CarriedCounters;
  }
}
