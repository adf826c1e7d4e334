#pragma once
// What the scene record carries in its fill bytes, read with the fall-backs for a host that
// leaves them 0: goalkeeper by number 1, no play mode, no holder, no cards.

#include "corvane/view_contract.h"

namespace scene_extras {

inline bool Filled(const SceneRecord& scene) {
  return scene.objects[0].fill[kBallFillVersion] >= kSceneExtrasVersion;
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

}  // namespace scene_extras
