#include "match/motion_derivation.h"

#include <cmath>

#include "match/player_state.h"

namespace {

constexpr double kKickStillSpeed = static_cast<double>(0.05f);
constexpr double kMaxBodyTurnRate = 90.0;
constexpr std::int32_t kHoldoffReload = 10;

int MotionClass(const ObjectState& o, std::int32_t& holdoff) {
  if ((o.modeFlags & kStateTackle) != 0 && holdoff <= 0) {
    holdoff = kHoldoffReload;
    return 4;
  }
  if (o.speed < kKickStillSpeed && (o.modeFlags & kStateKick) != 0) return 5;
  if ((o.modeFlags & kStateCatch) != 0) return 4;
  if (o.speed < 0.01) {
    return std::abs(static_cast<int>(o.bodyTurnRate)) > 1 ? 1 : 0;
  }
  if (o.speed < 0.1) return 1;
  if (o.speed < 0.4) return 2;
  return 3;
}

// The values of one object its own and the one before it give; dt is the frames' cycle step.
void DeriveObjectValues(const ObjectState& before, ObjectState& o, int dt) {
  o.facing = o.bodyAngle;
  o.headFacing = o.headAngle;
  o.speed = std::sqrt(o.vx * o.vx + o.vy * o.vy + o.vz * o.vz);
  // Most frames follow by one cycle, and a division by one is the value itself.
  const double bodyTurn = before.bodyAngle - o.bodyAngle;
  const double headTurn = before.headAngle - o.headAngle;
  o.bodyTurnRate = dt == 1 ? bodyTurn : bodyTurn / dt;
  o.headTurnRate = dt == 1 ? headTurn : headTurn / dt;
  if (o.bodyTurnRate > kMaxBodyTurnRate) o.bodyTurnRate = kMaxBodyTurnRate;
  if (o.bodyTurnRate < -kMaxBodyTurnRate) o.bodyTurnRate = -kMaxBodyTurnRate;
}

int CycleStep(const MatchFrame& previous, const MatchFrame& current) {
  const int dt = current.cycle - previous.cycle;
  return dt == 0 ? 1 : dt;
}

// The ball shows the direction it moves in.
void DeriveBallFacing(MatchFrame& current) {
  ObjectState& ball = current.objects[0];
  ball.facing = std::atan2(ball.vy, ball.vx) / kPi * 180.0;
}

}  // namespace

void DeriveMotionValues(const MatchFrame& previous, MatchFrame& current) {
  const int dt = CycleStep(previous, current);
  for (int i = 0; i < kObjectCount; ++i) DeriveObjectValues(previous.objects[i], current.objects[i], dt);
  DeriveBallFacing(current);
}

void DeriveBallValues(const MatchFrame& previous, MatchFrame& current) {
  DeriveObjectValues(previous.objects[0], current.objects[0], CycleStep(previous, current));
  DeriveBallFacing(current);
}

void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff) {
  DeriveMotionValues(previous, current);
  for (ObjectState& o : current.objects) o.motionClass = MotionClass(o, holdoff);
}
