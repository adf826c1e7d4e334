/*
 * Turns a match frame into the scene record the view draws, overwriting the record in place on
 * each call. The whole frame is scanned for goalkeeper bits first, because a player's goalkeeper
 * mark depends on his side as well as himself; players, ball and match values follow. Marks travel
 * in each player's fill bytes, play mode and holder in the ball's. PlayerMarksOf repeats the scan
 * for one player, so both paths share the same rule.
 */
#include "present/scene_record.h"

#include "match/match_frame.h"
#include "match/player_state.h"

namespace {

std::uint8_t Marks(int index, const ObjectState& source, const bool keeperBitSeen[2]) {
  std::uint8_t marks = 0;
  // The uniform number decides only when nobody on the side carries the bit: if player 5 has it,
  // number 1 of that side stays unmarked.
  const bool keeper = keeperBitSeen[index <= kPlayersPerTeam ? 0 : 1]
                          ? (source.modeFlags & kStateGoalie) != 0
                          : UniformOfIndex(index) == 1;
  if (keeper) marks |= kPlayerMarkGoalkeeper;
  if ((source.modeFlags & kStateYellowCard) != 0) marks |= kPlayerMarkYellowCard;
  if ((source.modeFlags & kStateRedCard) != 0) marks |= kPlayerMarkRedCard;
  return marks;
}

void FillPlayer(int index, const ObjectState& source, SceneObject& entry) {
  entry.unum = UniformOfIndex(index);
  entry.side = SideOfIndex(index);
  entry.x = static_cast<float>(source.x);
  // Mirroring y reverses the sense of the angles too: y 10 facing 30 becomes y -10 facing -30.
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

void KeeperBitsSeen(const MatchFrame& frame, bool keeperBitSeen[2]) {
  for (int i = 1; i < kObjectCount; ++i) {
    if ((frame.objects[i].modeFlags & kStateGoalie) != 0) keeperBitSeen[i <= kPlayersPerTeam ? 0 : 1] = true;
  }
}

}  // namespace

std::uint8_t PlayerMarksOf(const MatchFrame& frame, int index) {
  // Index 0 is the ball, which has no marks.
  if (index < 1 || index >= kObjectCount) return 0;
  bool keeperBitSeen[2] = {false, false};
  KeeperBitsSeen(frame, keeperBitSeen);
  return Marks(index, frame.objects[index], keeperBitSeen);
}

void FillSceneRecord(const MatchFrame& frame, SceneRecord& scene, int holder, int selected,
                     const MatchClock& clock) {
  bool keeperBitSeen[2] = {false, false};
  // Must finish before the loop below, since the bit may sit on a later index than number 1.
  KeeperBitsSeen(frame, keeperBitSeen);
  for (int i = 1; i < kObjectCount; ++i) {
    if (frame.objects[i].modeFlags == 0) {
      // An absent player keeps where he was last seen, so the view can bring him back in place.
      scene.objects[i].present = 0;
    } else {
      FillPlayer(i, frame.objects[i], scene.objects[i]);
      // The byte is replaced whole, so an earlier selection does not linger on a present player;
      // an absent player's byte stays as it was.
      scene.objects[i].fill[kPlayerFillMarks] =
          static_cast<std::uint8_t>(Marks(i, frame.objects[i], keeperBitSeen) | (i == selected ? kPlayerMarkSelected : 0));
    }
  }
  FillBall(frame.objects[0], scene.objects[0]);
  std::uint8_t* extras = scene.objects[0].fill;
  extras[kBallFillVersion] = kSceneExtrasVersion;
  // A mode that does not fit a byte becomes 0 instead of wrapping: 300 would otherwise arrive as
  // 44.
  extras[kBallFillPlayMode] =
      frame.matchMode >= 0 && frame.matchMode <= 255 ? static_cast<std::uint8_t>(frame.matchMode) : 0;
  extras[kBallFillHolder] = holder >= 1 && holder < kObjectCount ? static_cast<std::uint8_t>(holder) : 0;
  PutSceneClockNumber(scene, kClockHalfEntry, static_cast<std::uint32_t>(HalfCyclesOf(clock)));
  PutSceneClockNumber(scene, kClockCycleMsEntry,
                      static_cast<std::uint32_t>(clock.cycleMs > 0 ? clock.cycleMs : kDefaultCycleMs));
  scene.cycle = frame.cycle;
  scene.scoreLeft = frame.scoreLeft;
  scene.scoreRight = frame.scoreRight;
  // Points into this same record, so a memberwise copy would still refer to the original's
  // objects.
  scene.entries = &scene.objects[0];
}
