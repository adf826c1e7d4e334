/*
 * Builds an in-between frame by copying first whole and then overwriting each object's real fields
 * with a weighted mean of low and high.
 */
#include "match/frame_blend.h"

namespace {

double Mix(double low, double high, double fraction) {
  // For finite values this form gives exactly low at 0 and high at 1.
  return (1.0 - fraction) * low + fraction * high;
}

}  // namespace

void BlendFrames(const MatchFrame& first, const MatchFrame& low, const MatchFrame& high,
                 float fraction, MatchFrame& out) {
  // A frame blended with itself is that frame.
  if (&low == &high && &first == &low) {
    if (&out != &first) out = first;
    return;
  }
  // The result is written straight into out, unless out is one of the frames it reads.
  MatchFrame spare;
  // Writing into low or high would spoil inputs still to be read. Being first alone needs no
  // spare, since first is not read again once its contents are in place.
  const bool aliased = &out == &low || &out == &high;
  MatchFrame& result = aliased ? spare : out;
  if (&result != &first) result = first;
  const double f = fraction;
  for (int i = 0; i < kObjectCount; ++i) {
    const ObjectState& l = low.objects[i];
    const ObjectState& h = high.objects[i];
    ObjectState& o = result.objects[i];
    o.x = Mix(l.x, h.x, f);
    o.y = Mix(l.y, h.y, f);
    o.z = Mix(l.z, h.z, f);
    o.facing = Mix(l.facing, h.facing, f);
    o.bodyAngle = Mix(l.bodyAngle, h.bodyAngle, f);
    o.bodyTurnRate = Mix(l.bodyTurnRate, h.bodyTurnRate, f);
    o.headFacing = Mix(l.headFacing, h.headFacing, f);
    o.headAngle = Mix(l.headAngle, h.headAngle, f);
    o.headTurnRate = Mix(l.headTurnRate, h.headTurnRate, f);
    o.vx = Mix(l.vx, h.vx, f);
    o.vy = Mix(l.vy, h.vy, f);
    o.vz = Mix(l.vz, h.vz, f);
    o.speed = Mix(l.speed, h.speed, f);
  }
  if (aliased) out = result;
}
