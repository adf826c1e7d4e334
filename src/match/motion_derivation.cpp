#include "match/motion_derivation.h"

#include <cmath>
#include <iterator>

#include "match/player_state.h"

namespace {

constexpr double kKickStillSpeed = static_cast<double>(0.05f);
constexpr double kMaxBodyTurnRate = 90.0;
constexpr std::int32_t kHoldoffReload = 10;

// The speeds the motion classes part at, and a bit for each that a speed is below.
constexpr double kSpeedBounds[] = {0.01, kKickStillSpeed, 0.1, 0.4};
constexpr unsigned kBelowStill = 1u << 0;
constexpr unsigned kBelowKickStill = 1u << 1;
constexpr unsigned kBelowSlow = 1u << 2;
constexpr unsigned kBelowWalk = 1u << 3;
static_assert(kSpeedBounds[0] < kSpeedBounds[1] && kSpeedBounds[1] < kSpeedBounds[2] &&
              kSpeedBounds[2] < kSpeedBounds[3]);

unsigned BoundsBelow(double speed) {
  unsigned below = 0;
  for (std::size_t k = 0; k < std::size(kSpeedBounds); ++k) {
    if (speed < kSpeedBounds[k]) below |= 1u << k;
  }
  return below;
}

// turning: whether the object turns its body two degrees a cycle or more (it counts only
// for an object at rest).
int MotionClass(std::int32_t modeFlags, unsigned below, bool turning, std::int32_t& holdoff) {
  if ((modeFlags & (kStateTackle | kStateKick | kStateCatch)) != 0) {
    if ((modeFlags & kStateTackle) != 0 && holdoff <= 0) {
      holdoff = kHoldoffReload;
      return 4;
    }
    if ((below & kBelowKickStill) != 0 && (modeFlags & kStateKick) != 0) return 5;
    if ((modeFlags & kStateCatch) != 0) return 4;
  }
  // Slow 1, walking 2, running 3, told without a branch: which bound it is below is the
  // data's to say, and a guess missed costs more than the sums.
  const int moving =
      3 - static_cast<int>((below & kBelowSlow) != 0) - static_cast<int>((below & kBelowWalk) != 0);
  return (below & kBelowStill) != 0 ? static_cast<int>(turning) : moving;
}

double BodyTurnRate(double before, double now, int dt) {
  // Most frames follow by one cycle, and a division by one is the value itself.
  const double turn = before - now;
  const double rate = dt == 1 ? turn : turn / dt;
  if (rate > kMaxBodyTurnRate) return kMaxBodyTurnRate;
  if (rate < -kMaxBodyTurnRate) return -kMaxBodyTurnRate;
  return rate;
}

bool Turning(double bodyTurnRate) { return std::abs(static_cast<int>(bodyTurnRate)) > 1; }

int CycleStep(std::int32_t previous, std::int32_t current) {
  const int dt = current - previous;
  return dt == 0 ? 1 : dt;
}

double SpeedOf(const ObjectState& o) { return std::sqrt(o.vx * o.vx + o.vy * o.vy + o.vz * o.vz); }

// The values of one object its own and the one before it give; dt is the frames' cycle step.
void DeriveObjectValues(const ObjectState& before, ObjectState& o, int dt) {
  o.facing = o.bodyAngle;
  o.headFacing = o.headAngle;
  o.speed = SpeedOf(o);
  const double headTurn = before.headAngle - o.headAngle;
  o.bodyTurnRate = BodyTurnRate(before.bodyAngle, o.bodyAngle, dt);
  o.headTurnRate = dt == 1 ? headTurn : headTurn / dt;
}

// The ball shows the direction it moves in.
void DeriveBallFacing(MatchFrame& current) {
  ObjectState& ball = current.objects[0];
  ball.facing = std::atan2(ball.vy, ball.vx) / kPi * 180.0;
}

// The squares of the speed bounds in a show's integers (16ths or 65535ths of a metre a
// cycle), made a little smaller and larger: the speed a frame derives from integers whose
// squares add up to less than the first is surely below the bound, more than the second
// surely not. The margin (10^-9) is millions of times the rounding of the frame's speed.
// A sum of squares is an integer, so the first is taken up to the next integer and the
// second down: a sum under the one is under the value it came from, over the other over it.
struct SquaredBounds {
  std::uint64_t below[std::size(kSpeedBounds)];
  std::uint64_t above[std::size(kSpeedBounds)];
};

constexpr SquaredBounds SquaredBoundsOf(double scale) {
  SquaredBounds bounds{};
  for (std::size_t k = 0; k < std::size(kSpeedBounds); ++k) {
    const double square = kSpeedBounds[k] * scale * kSpeedBounds[k] * scale;
    const double below = square * (1 - 1e-9);
    const auto belowDown = static_cast<std::uint64_t>(below);
    bounds.below[k] = belowDown + (static_cast<double>(belowDown) < below ? 1 : 0);
    bounds.above[k] = static_cast<std::uint64_t>(square * (1 + 1e-9));
  }
  return bounds;
}

constexpr SquaredBounds kV1Bounds = SquaredBoundsOf(16.0);
constexpr SquaredBounds kV2Bounds = SquaredBoundsOf(65535.0);

// The bounds the speed of an object of a show is below; false when it is too near one to tell.
bool BoundsBelow(const BinaryObject& o, const SquaredBounds& bounds, unsigned& below) {
  // Exact: each square is under 2^62, their sum under 2^63.
  const auto vx = static_cast<std::int64_t>(o.vx);
  const auto vy = static_cast<std::int64_t>(o.vy);
  const auto square = static_cast<std::uint64_t>(vx * vx) + static_cast<std::uint64_t>(vy * vy);
  // The bounds rise, so a speed below one is below those after it: the count of bounds it
  // is surely below says which, and it is told when no bound is within the margin.
  int under = 0;
  int notOver = 0;
  for (std::size_t k = 0; k < std::size(kSpeedBounds); ++k) {
    under += square < bounds.below[k];
    notOver += square <= bounds.above[k];
  }
  below = (0xf0u >> under) & 0xfu;
  return under == notOver;
}

// Angles of protocol 2 in degrees, near enough to tell a turn rate far from its bound.
constexpr double kDegreesPerWireAngle = 180.0 / (65535.0 * kPi);
constexpr double kTurningRate = 2.0;

// Whether the objects turn their bodies two degrees a cycle or more from the previous show to
// the current one, as DeriveMotion finds it from their frames.
class CShowTurns {
 public:
  CShowTurns(const BinaryShow& previous, const BinaryShow& current, int dt)
      : m_previous(previous),
        m_current(current),
        m_dt(dt),
        m_sameProtocol(previous.protocol == current.protocol),
        m_perWire(current.protocol == 1 ? 1.0 : kDegreesPerWireAngle),
        // The frames' angles differ from the integers' by under 10^-9 degrees (both shows
        // passed the value check, so they are under a million degrees); the margin is a
        // thousand times that.
        m_surelyNot((kTurningRate - 1e-6) * std::abs(dt)),
        m_surely((kTurningRate + 1e-6) * std::abs(dt)) {}

  bool Turning(int object) const {
    const double before = m_previous.objects[object].bodyAngle;
    const double turn = std::fabs((before - m_current.objects[object].bodyAngle) * m_perWire);
    const bool told = m_sameProtocol & ((turn < m_surelyNot) | (turn > m_surely));
    if (told) return turn > m_surely;
    return ::Turning(BodyTurnRate(ShowBodyAngle(m_previous, object), ShowBodyAngle(m_current, object), m_dt));
  }

 private:
  const BinaryShow& m_previous;
  const BinaryShow& m_current;
  const int m_dt;
  const bool m_sameProtocol;
  const double m_perWire;
  const double m_surelyNot;
  const double m_surely;
};

}  // namespace

void DeriveMotionValues(const MatchFrame& previous, MatchFrame& current) {
  const int dt = CycleStep(previous.cycle, current.cycle);
  for (int i = 0; i < kObjectCount; ++i) DeriveObjectValues(previous.objects[i], current.objects[i], dt);
  DeriveBallFacing(current);
}

void DeriveBallSpeed(MatchFrame& current) { current.objects[0].speed = SpeedOf(current.objects[0]); }

void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff) {
  DeriveMotionValues(previous, current);
  for (ObjectState& o : current.objects) {
    const unsigned below = BoundsBelow(o.speed);
    const bool turning = (below & kBelowStill) != 0 && Turning(o.bodyTurnRate);
    o.motionClass = MotionClass(o.modeFlags, below, turning, holdoff);
  }
}

bool DeriveShowMotion(const BinaryShow& previous, const BinaryShow& current,
                      std::int32_t& holdoff, ShowMotion& out) {
  const SquaredBounds& bounds = current.protocol == 1 ? kV1Bounds : kV2Bounds;
  // The ball's speed is the event's to compare, so it is derived as the frame derives it.
  const double ballSpeed = ShowSpeed(current, 0);
  unsigned below[kObjectCount];
  below[0] = BoundsBelow(ballSpeed);
  bool told = true;
  for (int i = 1; i < kObjectCount; ++i) told &= BoundsBelow(current.objects[i], bounds, below[i]);
  if (!told) return false;
  const CShowTurns turns(previous, current, CycleStep(previous.cycle, current.cycle));
  std::int32_t left = holdoff;
  for (int i = 0; i < kObjectCount; ++i) {
    const bool turning = (below[i] & kBelowStill) != 0 && turns.Turning(i);
    const int motionClass = MotionClass(current.objects[i].modeFlags, below[i], turning, left);
    out.classes[i] = static_cast<std::int8_t>(motionClass);
  }
  out.ballSpeed = ballSpeed;
  holdoff = left;
  return true;
}
