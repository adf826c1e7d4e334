#include "present/scene_record.h"

#include "match/match_frame.h"

namespace {

void FillPlayer(int index, const ObjectState& source, SceneObject& entry) {
  entry.unum = UniformOfIndex(index);
  entry.side = SideOfIndex(index);
  entry.x = static_cast<float>(source.x);
  entry.y = static_cast<float>(-source.y);
  entry.z = static_cast<float>(source.z);
  entry.bodyDir = static_cast<float>(-source.facing);
  entry.headDir = static_cast<float>(-source.headFacing);
  entry.stamina = source.stamina;
  entry.viewWidth = source.viewWidth;
  entry.viewQuality = source.viewQuality;
  entry.effort = source.effort;
  entry.recovery = source.recovery;
  entry.motionClass = source.motionClass;
  entry.present = 1;
}

void FillBall(const ObjectState& source, SceneObject& entry) {
  entry.unum = 0;
  entry.side = 0;
  entry.x = static_cast<float>(source.x);
  entry.y = static_cast<float>(-source.y);
  entry.z = static_cast<float>(source.z);
  // The ball's angles are handed over as received: it has no facing of its own to mirror.
  entry.bodyDir = static_cast<float>(source.bodyAngle);
  entry.headDir = static_cast<float>(source.headFacing);
  entry.speed = static_cast<float>(source.speed);
  entry.stamina = 4000;
  entry.motionClass = 0;
  entry.present = 1;
}

}  // namespace

void FillSceneRecord(const MatchFrame& frame, SceneRecord& scene) {
  for (int i = 1; i < kObjectCount; ++i) {
    if (frame.objects[i].modeFlags == 0) {
      // An absent player keeps where he was last seen, so the view can bring him back in place.
      scene.objects[i].present = 0;
    } else {
      FillPlayer(i, frame.objects[i], scene.objects[i]);
    }
  }
  FillBall(frame.objects[0], scene.objects[0]);
  scene.cycle = frame.cycle;
  scene.scoreLeft = frame.scoreLeft;
  scene.scoreRight = frame.scoreRight;
  scene.entries = &scene.objects[0];
}
