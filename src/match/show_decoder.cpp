#include "match/show_decoder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "match/big_endian.h"
#include "match/show_values.h"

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
static_assert(std::size(kV2Counters) == sizeof(BinaryPlayerExtras::counters) / sizeof(std::uint16_t));

// Two values divided at once: the same quotients, bit for bit, in half the divisions.
using Pair = double __attribute__((vector_size(16)));

Pair PairOf(std::int32_t a, std::int32_t b) { return Pair{static_cast<double>(a), static_cast<double>(b)}; }

void ReadHeader(const std::uint8_t* body, std::size_t timeOffset, std::uint8_t protocol,
                BinaryShow& show) {
  show.cycle = ReadU16BE(body + timeOffset);
  show.matchMode = static_cast<std::int8_t>(body[0]);
  show.scoreLeft = ReadU16BE(body + kLeftTeamNameOffset + kScoreOffsetInTeam);
  show.scoreRight = ReadU16BE(body + kRightTeamNameOffset + kScoreOffsetInTeam);
  show.protocol = protocol;
}

// The event is the store's to find.
void ClearEvent(MatchFrame& frame) {
  frame.eventKind = EventNone;
  frame.eventSide = 0;
  frame.eventPlayer = 0;
  std::fill(std::begin(frame.eventText), std::end(frame.eventText), '\0');
}

// Sets the values the store derives (and those a body never carries) to zero.
void ClearDerived(ObjectState& o) {
  o.z = 0;
  o.facing = 0;
  o.bodyTurnRate = 0;
  o.headFacing = 0;
  o.headTurnRate = 0;
  o.vz = 0;
  o.motionClass = 0;
}

// Radians as the server sends them (scaled by 65535), in degrees; through the server's
// single-precision pi, kept so angles match what the viewer always showed.
Pair DegreesFromWire(Pair raw) { return raw / kV2Scale / kPi * 180.0; }

// An object's velocity in metres per cycle, as its frame holds it.
Pair Velocity(std::uint8_t protocol, const BinaryObject& b) {
  return protocol == 1 ? PairOf(b.vx, b.vy) / kV1Scale : PairOf(b.vx, b.vy) / kV2Scale;
}

// An object's body angle in degrees, as its frame holds it (protocol 1 sends whole degrees).
double BodyAngle(std::uint8_t protocol, const BinaryObject& b) {
  return protocol == 1 ? static_cast<double>(b.bodyAngle)
                       : DegreesFromWire(PairOf(b.bodyAngle, b.headAngle))[0];
}

// Fields the server scales by 65536: the high half of the 32-bit value is the integer part.
std::int16_t IntegerPart(const std::uint8_t* p) { return ReadI16BE(p); }

void DecodeV1(const BinaryShow& show, MatchFrame& out) {
  for (int i = 0; i < kObjectCount; ++i) {
    const BinaryObject& b = show.objects[i];
    ObjectState& o = out.objects[i];
    ClearDerived(o);
    o.modeFlags = b.modeFlags;
    o.x = b.x / kV1Scale;
    o.y = b.y / kV1Scale;
    const Pair velocity = Velocity(1, b);
    o.vx = velocity[0];
    o.vy = velocity[1];
    o.bodyAngle = BodyAngle(1, b);
    o.headAngle = 0;
    o.speed = 0;
    o.stamina = 4000;
    o.effort = 0;
    o.recovery = 0;
    o.viewWidth = 0;
    o.viewQuality = 0;
  }
}

void DecodeV2(const BinaryShow& show, MatchFrame& out) {
  // The ball's values beyond its place and velocity are zero in its show, as they decode.
  for (int i = 0; i < kObjectCount; ++i) {
    const BinaryObject& p = show.objects[i];
    ObjectState& o = out.objects[i];
    const Pair place = PairOf(p.x, p.y) / kV2Scale;
    const Pair velocity = Velocity(2, p);
    const Pair angles = DegreesFromWire(PairOf(p.bodyAngle, p.headAngle));
    ClearDerived(o);
    o.modeFlags = p.modeFlags;
    o.x = place[0];
    o.y = place[1];
    o.vx = velocity[0];
    o.vy = velocity[1];
    o.bodyAngle = angles[0];
    o.headAngle = angles[1];
    // A player's speed comes with his show; the ball's is the store's to derive.
    o.speed = i == 0 ? 0 : std::sqrt(o.vx * o.vx + o.vy * o.vy + o.vz * o.vz);
    o.viewWidth = p.viewWidth;
    o.viewQuality = p.viewQuality;
    o.stamina = p.stamina;
    o.effort = p.effort;
    o.recovery = p.recovery;
  }
}

}  // namespace

void ReadShowV1(const std::uint8_t* body, DecoderHistory& history, BinaryShow& out) {
  ReadHeader(body, kV1TimeOffset, 1, out);
  for (int i = 0; i < kObjectCount; ++i) {
    const std::uint8_t* entry = body + kV1ObjectsOffset + i * kV1ObjectSize;
    BinaryObject& o = out.objects[i];
    const std::int16_t x = ReadI16BE(entry + 8);
    const std::int16_t y = ReadI16BE(entry + 10);
    o.x = x;
    o.y = y;
    o.vx = o.x - history.x[i];
    o.vy = o.y - history.y[i];
    history.x[i] = x;
    history.y[i] = y;
    o.bodyAngle = ReadI16BE(entry + 6);
    o.headAngle = 0;
    o.modeFlags = ReadU16BE(entry);
    o.viewWidth = o.viewQuality = o.stamina = o.effort = o.recovery = 0;
  }
}

void ReadShowV2(const std::uint8_t* body, BinaryShow& out) {
  ReadHeader(body, kV2TimeOffset, 2, out);
  BinaryObject& ball = out.objects[0];
  ball.x = ReadI32BE(body + kV2BallOffset);
  ball.y = ReadI32BE(body + kV2BallOffset + 4);
  ball.vx = ReadI32BE(body + kV2BallOffset + 8);
  ball.vy = ReadI32BE(body + kV2BallOffset + 12);
  ball.bodyAngle = ball.headAngle = 0;
  ball.modeFlags = 0;
  ball.viewWidth = ball.viewQuality = ball.stamina = ball.effort = ball.recovery = 0;
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const std::uint8_t* p = body + kV2PlayersOffset + k * kV2PlayerSize;
    BinaryObject& o = out.objects[k + 1];
    o.modeFlags = ReadU16BE(p);
    o.x = ReadI32BE(p + 4);
    o.y = ReadI32BE(p + 8);
    o.vx = ReadI32BE(p + 12);
    o.vy = ReadI32BE(p + 16);
    o.bodyAngle = ReadI32BE(p + 20);
    o.headAngle = ReadI32BE(p + 24);
    o.viewWidth = IntegerPart(p + 28);
    o.viewQuality = ReadI16BE(p + 32);
    o.stamina = IntegerPart(p + 36);
    o.effort = IntegerPart(p + 40);
    o.recovery = IntegerPart(p + 44);
  }
}

void DecodeShow(const BinaryShow& show, MatchFrame& out) {
  out.cycle = show.cycle;
  out.matchMode = show.matchMode;
  out.scoreLeft = show.scoreLeft;
  out.scoreRight = show.scoreRight;
  if (show.protocol == 1) {
    DecodeV1(show, out);
  } else {
    DecodeV2(show, out);
  }
  ClearEvent(out);
}

double ShowBodyAngle(const BinaryShow& show, int object) {
  return BodyAngle(show.protocol, show.objects[object]);
}

double ShowSpeed(const BinaryShow& show, int object) {
  const Pair velocity = Velocity(show.protocol, show.objects[object]);
  const double vz = 0;
  return std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + vz * vz);
}

bool ShowSurelyPassesValueCheck(const BinaryShow& show) {
  if (show.matchMode < 0 || show.matchMode >= kPlayModeCount) return false;
  // Places and velocities are integers under 2^31 divided by 16 or 65535 (a protocol-1
  // velocity is the step between two 16-bit places): all within the bound. So are a
  // protocol-1 show's angles (16 bits) and views (none).
  if (show.protocol == 1) return true;
  // An angle of 2^31 65535ths of a radian is 1.9 million degrees; under 10^9 of them it is
  // surely within the bound of a million.
  constexpr std::int32_t kSurelyWithin = 1000000000;
  unsigned within = 1;
  for (const BinaryObject& o : show.objects) {
    within &= unsigned{o.bodyAngle >= -kSurelyWithin} & unsigned{o.bodyAngle <= kSurelyWithin} &
              unsigned{o.headAngle >= -kSurelyWithin} & unsigned{o.headAngle <= kSurelyWithin} &
              unsigned{o.viewWidth >= -kWidestView} & unsigned{o.viewWidth <= kWidestView};
  }
  return within != 0;
}

MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history) {
  BinaryShow show;
  ReadShowV1(body, history, show);
  MatchFrame frame{};
  DecodeShow(show, frame);
  return frame;
}

MatchFrame DecodeShowV2(const std::uint8_t* body) {
  BinaryShow show;
  ReadShowV2(body, show);
  MatchFrame frame{};
  DecodeShow(show, frame);
  return frame;
}

void ReadShowV2Extras(const std::uint8_t* body, BinaryExtras& out) {
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const std::uint8_t* p = body + kV2PlayersOffset + k * kV2PlayerSize;
    BinaryPlayerExtras& e = out.players[k];
    e.playerType = ReadI16BE(p + 2);
    e.stamina = ReadI32BE(p + 36);
    e.effort = ReadI32BE(p + 40);
    e.recovery = ReadI32BE(p + 44);
    for (std::size_t c = 0; c < std::size(e.counters); ++c) {
      e.counters[c] = ReadU16BE(p + kV2CountersOffset + 2 * c);
    }
  }
}

void DecodeShowExtras(const BinaryExtras& extras, FrameExtras& out) {
  out = FrameExtras{};
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const BinaryPlayerExtras& b = extras.players[k];
    PlayerExtras& e = out.players[k];
    e.playerType = b.playerType;
    e.stamina = StoredValue(b.stamina / kV2FixedScale);
    e.effort = StoredValue(b.effort / kV2FixedScale);
    e.recovery = StoredValue(b.recovery / kV2FixedScale);
    for (std::size_t c = 0; c < std::size(kV2Counters); ++c) e.counters[kV2Counters[c]] = b.counters[c];
    e.counterCount = static_cast<std::uint8_t>(std::size(kV2Counters));
    e.carried = CarriedType | CarriedStamina | CarriedCounters;
  }
}

void DecodeShowV2Extras(const std::uint8_t* body, FrameExtras& out) {
  BinaryExtras extras;
  ReadShowV2Extras(body, extras);
  DecodeShowExtras(extras, out);
}
