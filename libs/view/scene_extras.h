#pragma once
// What the scene record carries in its fill bytes, read with the fall-backs for a host that
// leaves them 0: goalkeeper by number 1, no play mode, no holder, no cards, the server's
// default halves.

#include "corvane/match_clock.h"
#include "corvane/view_contract.h"

namespace scene_extras {

inline bool Filled(const SceneRecord& scene) {
  return scene.objects[0].fill[kBallFillVersion] >= kSceneExtrasMarksVersion;
}

inline bool Goalkeeper(const SceneRecord& scene, const SceneObject& player) {
  if (!Filled(scene)) return player.unum == 1;
  return (player.fill[kPlayerFillMarks] & kPlayerMarkGoalkeeper) != 0;
}

inline bool YellowCard(const SceneRecord& scene, const SceneObject& player) {
  return Filled(scene) && (player.fill[kPlayerFillMarks] & kPlayerMarkYellowCard) != 0;
}

inline bool RedCard(const SceneRecord& scene, const SceneObject& player) {
  return Filled(scene) && (player.fill[kPlayerFillMarks] & kPlayerMarkRedCard) != 0;
}

// The server's play-mode number; 0 when unknown.
inline int PlayMode(const SceneRecord& scene) {
  return Filled(scene) ? scene.objects[0].fill[kBallFillPlayMode] : 0;
}

// Object index 1..22 of the ball holder; 0 for none.
inline int Holder(const SceneRecord& scene) {
  const int holder = Filled(scene) ? scene.objects[0].fill[kBallFillHolder] : 0;
  return holder >= 1 && holder <= 22 ? holder : 0;
}

// The match's clock; a host that does not carry it plays the server's defaults.
inline MatchClock Clock(const SceneRecord& scene) {
  if (scene.objects[0].fill[kBallFillVersion] < kSceneExtrasClockVersion) return {};
  MatchClock clock;
  const std::uint32_t half = SceneClockNumber(scene, kClockHalfEntry);
  const std::uint32_t cycleMs = SceneClockNumber(scene, kClockCycleMsEntry);
  if (half >= 1 && half <= 0x7fffffffu) clock.halfCycles = static_cast<std::int32_t>(half);
  if (cycleMs >= 1 && cycleMs <= 0x7fffffffu) clock.cycleMs = static_cast<std::int32_t>(cycleMs);
  return clock;
}

}  // namespace scene_extras
