/*
 * Stands in for a 3D view in tests: the gc functions take the host's calls and store what came
 * with them, and the probe functions read it back or set the answers to give. Both sides meet in
 * one ProbeState. gcSetOverlays and gcPickPlayer go past Record, so they show neither in the
 * counts nor in the sequence. The state has no lock, so host and test have to use it from one
 * thread.
 */
#include "view_probe.h"

#include <QPointer>
#include <QWidget>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct ProbeState {
  std::map<std::string, int> counts;
  std::string sequence;
  std::vector<SceneRecord> scenes;
  const void* lastEntries = nullptr;
  const void* lastAddress = nullptr;
  std::string message;
  std::string game[4];
  int camera = -1;
  int locating = -1;
  float queryX = 0.0f;
  float queryY = 0.0f;
  float pickedX = 0.0f;
  float pickedY = 0.0f;
  // Turns null by itself when the widget is deleted elsewhere, which lets gcInit notice and make a
  // new one.
  QPointer<QWidget> window;
  ViewOverlays overlays{};
  bool hasOverlays = false;
  int overlayCalls = 0;
  int pickedPlayer = 0;
  float pickX = 0.0f;
  float pickY = 0.0f;
};

// The static is built on the first call, so every export finds it ready whatever runs first.
ProbeState& State() {
  static ProbeState state;
  return state;
}

// The comma goes in only before a second or later name: gcInit followed by gcSetCamera reads
// "gcInit,gcSetCamera".
void Record(const char* name) {
  ProbeState& s = State();
  ++s.counts[name];
  if (!s.sequence.empty()) s.sequence += ',';
  s.sequence += name;
}

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

PROBE_EXPORT void* gcInit() {
  Record("gcInit");
  ProbeState& s = State();
  // A repeated gcInit hands out the same widget as long as it lives. The widget is created but not
  // shown, and Qt needs its QApplication to exist by then.
  if (s.window.isNull()) {
    s.window = new QWidget;
    s.window->setWindowTitle("Corvane 3D probe");
    s.window->resize(320, 240);
  }
  return s.window.data();
}

PROBE_EXPORT void gcSetGame(const char* leftTeam, const char* rightTeam, const char* leftLogo,
                            const char* rightLogo) {
  Record("gcSetGame");
  ProbeState& s = State();
  s.game[0] = Text(leftTeam);
  s.game[1] = Text(rightTeam);
  s.game[2] = Text(leftLogo);
  s.game[3] = Text(rightLogo);
}

PROBE_EXPORT void gcCreatePlayField() { Record("gcCreatePlayField"); }

PROBE_EXPORT void gcRenderScene(const SceneRecord* scene) {
  Record("gcRenderScene");
  ProbeState& s = State();
  // Stored before the null test: a null scene still counts as a call and sets the address to null,
  // but adds no scene and leaves lastEntries as it was.
  s.lastAddress = scene;
  if (scene == nullptr) return;
  s.lastEntries = scene->entries;
  s.scenes.push_back(*scene);
}

PROBE_EXPORT void gcAddMessage(const char* text) {
  Record("gcAddMessage");
  State().message = Text(text);
}

PROBE_EXPORT void gcSetCamera(int camera) {
  Record("gcSetCamera");
  State().camera = camera;
}

PROBE_EXPORT void gcLocatingMode(int on) {
  Record("gcLocatingMode");
  State().locating = on;
}

PROBE_EXPORT void gcGetLocation(float* x, float* y) {
  Record("gcGetLocation");
  ProbeState& s = State();
  // With either pointer null the call is counted, but the last query stays and nothing is
  // answered. Otherwise x and y work both ways: the asked pixel is saved first, then overwritten
  // with the picked point.
  if (x == nullptr || y == nullptr) return;
  s.queryX = *x;
  s.queryY = *y;
  *x = s.pickedX;
  *y = s.pickedY;
}

PROBE_EXPORT int probeCallCount(const char* entryPoint) {
  const auto& counts = State().counts;
  // Uses find and not the index operator, so that asking about a name does not add it to the map.
  const auto it = counts.find(Text(entryPoint));
  return it != counts.end() ? it->second : 0;
}

PROBE_EXPORT const char* probeCallSequence() { return State().sequence.c_str(); }

PROBE_EXPORT const SceneRecord* probeScene(int n) {
  const auto& scenes = State().scenes;
  if (n < 0 || static_cast<std::size_t>(n) >= scenes.size()) return nullptr;
  // Points into the vector: the next gcRenderScene may move the scenes and probeReset drops them,
  // so read the scene before either.
  return &scenes[static_cast<std::size_t>(n)];
}

PROBE_EXPORT const SceneRecord* probeLastScene() {
  const auto& scenes = State().scenes;
  return scenes.empty() ? nullptr : &scenes.back();
}

PROBE_EXPORT const void* probeLastEntriesReceived() { return State().lastEntries; }

PROBE_EXPORT const void* probeLastSceneAddress() { return State().lastAddress; }

PROBE_EXPORT const char* probeLastMessage() { return State().message.c_str(); }

PROBE_EXPORT const char* probeLastGame(int argument) {
  if (argument < 0 || argument > 3) return "";
  return State().game[argument].c_str();
}

PROBE_EXPORT int probeLastCamera() { return State().camera; }

PROBE_EXPORT int probeLastLocatingMode() { return State().locating; }

PROBE_EXPORT void probeLastLocationQuery(float* x, float* y) {
  if (x != nullptr) *x = State().queryX;
  if (y != nullptr) *y = State().queryY;
}

PROBE_EXPORT void probeSetPickedPoint(float x, float y) {
  State().pickedX = x;
  State().pickedY = y;
}

PROBE_EXPORT void gcSetOverlays(const ViewOverlays* overlays) {
  ProbeState& s = State();
  ++s.overlayCalls;
  s.hasOverlays = overlays != nullptr;
  if (overlays != nullptr) s.overlays = *overlays;
}

PROBE_EXPORT int gcPickPlayer(float x, float y) {
  ProbeState& s = State();
  s.pickX = x;
  s.pickY = y;
  return s.pickedPlayer;
}

PROBE_EXPORT const ViewOverlays* probeLastOverlays() { return State().hasOverlays ? &State().overlays : nullptr; }
PROBE_EXPORT int probeOverlayCalls() { return State().overlayCalls; }
PROBE_EXPORT void probeSetPickedPlayer(int index) { State().pickedPlayer = index; }
PROBE_EXPORT void probeLastPickQuery(float* x, float* y) {
  *x = State().pickX;
  *y = State().pickY;
}

PROBE_EXPORT void* probeWindow() { return State().window.data(); }

PROBE_EXPORT void probeReset() {
  ProbeState& s = State();
  s.counts.clear();
  s.sequence.clear();
  s.scenes.clear();
  s.lastEntries = nullptr;
  s.lastAddress = nullptr;
  s.message.clear();
  for (std::string& g : s.game) g.clear();
  s.camera = -1;
  s.locating = -1;
  s.queryX = 0.0f;
  s.queryY = 0.0f;
}
