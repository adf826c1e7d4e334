#pragma once
// Who last touched the ball, his current touch run and the last recognised action.

#include <cstdint>

struct PossessionRecord {
  std::int32_t holder = 0;       // object index 1..22; 0 before any touch
  std::uint32_t touch = 0;       // kick and catch bits of modeFlags in the current run
  std::int32_t runLength = 0;    // frames in the current touch run
  std::int32_t lastTouchCycle = 0;
  float runStartX = 0.0f;        // ball at the first frame of the run
  float runStartY = 0.0f;
  float runLastX = 0.0f;         // ball at the latest frame of the run
  float runLastY = 0.0f;
  float runSpeed = 0.0f;         // ball speed at the latest frame of the run
  std::int32_t action = 0;       // ActionKind of the last recognised action
  std::int32_t actionCycle = 0;
  std::int32_t param1 = 0;       // pass: receiver's index; shot: distance, % of 105 m
  std::int32_t param2 = 0;       // pass: passer's side; shot: speed, % of ball_speed_max
  float dx = 0.0f;               // ball displacement over the run of the last action
  float dy = 0.0f;
};
