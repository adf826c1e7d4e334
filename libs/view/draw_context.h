#pragma once
// What every 3D layer needs for one picture.

#include "camera_rig.h"
#include "scene_shader.h"

struct DrawContext {
  CSceneShader& shader;
  CSceneShader& flat;       // flat colours, for the ground's biggest pieces
  CSceneShader& instanced;  // for CInstancedMesh
  const CCameraRig& camera;
  double time;  // seconds, for animation
};
