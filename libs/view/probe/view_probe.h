#pragma once
// Test-side API of the probe view library (libview-probe.so). The probe exports the eight
// view entry points, draws nothing, and records every call and every scene it receives.

#include "corvane/view_contract.h"

extern "C" {
// Calls of one entry point ("gcInit", "gcRenderScene", ...) since the last reset.
int probeCallCount(const char* entryPoint);
// Names of all calls since the last reset, in order, separated by commas.
const char* probeCallSequence();
// Copy of the n-th scene received since the last reset (0 = first), or null.
const SceneRecord* probeScene(int n);
// Copy of the last scene received, or null when none arrived.
const SceneRecord* probeLastScene();
// The entries pointer of the last scene as received, to check it pointed into the record.
const void* probeLastEntriesReceived();
// The last address of a scene handed to gcRenderScene.
const void* probeLastSceneAddress();
// Last text given to gcAddMessage ("" when none).
const char* probeLastMessage();
// Argument 0..3 of the last gcSetGame call ("" when none or out of range).
const char* probeLastGame(int argument);
// Last argument of gcSetCamera and gcLocatingMode (-1 when never called).
int probeLastCamera();
int probeLastLocatingMode();
// The pixel point gcGetLocation last received, and the point it answers with.
void probeLastLocationQuery(float* x, float* y);
void probeSetPickedPoint(float x, float y);
// The analysis' entry points are kept apart from the sequence above: the host calls
// gcSetOverlays with every picture. The last overlays received (null before the first or
// after a null), how many calls came, and the player gcPickPlayer answers with (0 at start)
// and the pixel it was last asked about.
const ViewOverlays* probeLastOverlays();
int probeOverlayCalls();
void probeSetPickedPlayer(int index);
void probeLastPickQuery(float* x, float* y);
// The widget gcInit created (null before the first gcInit or after it was deleted).
void* probeWindow();
// Forgets every recorded call; keeps the window and the picked point.
void probeReset();
}
