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

}  // namespace

void DeriveMotionValues(const MatchFrame& previous, MatchFrame& current) {
  int dt = current.cycle - previous.cycle;
  if (dt == 0) dt = 1;
  for (int i = 0; i < kObjectCount; ++i) {
    const ObjectState& before = previous.objects[i];
    ObjectState& o = current.objects[i];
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
  ObjectState& ball = current.objects[0];
  ball.facing = std::atan2(ball.vy, ball.vx) / kPi * 180.0;
}

void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff) {
  DeriveMotionValues(previous, current);
  for (ObjectState& o : current.objects) o.motionClass = MotionClass(o, holdoff);
}
