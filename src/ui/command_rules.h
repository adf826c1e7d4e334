#pragma once
// When each command of the main window is enabled, whether it carries a check mark and what
// it runs: one row per command id, beside the texts and keys of the command table. A row reads
// plain facts gathered once per update and acts through ICommandTarget, so the rules run (and
// are tested) without a window. The rows are static data; nothing here owns state.

#include <cstdint>
#include <span>

#include "present/moment_jumps.h"
#include "present/playback.h"
#include "sources/match_store.h"
#include "sources/monitor_protocol.h"
#include "ui/command_ids.h"

// What the rules read, gathered by the main window before it asks them.
struct CommandFacts {
  LinkState link = LinkEmpty;
  std::int32_t playMode = PlayStopped;  // the whole mode, stalled bit included
  PlaySpeed speed = PlaySpeed::Normal;
  bool framesHeld = false;       // frames stored and no loader running: a recording to save
  bool holdsReceived = false;    // the frames held came from a live link
  bool clipExportable = false;   // a log fully read, no clip being made, the renderer installed
  bool reportSavable = false;    // frames held, and a log's analysis finished
  bool pictureSavable = false;   // the 3D view can make pictures
  bool debugShown = false;
  bool statisticsShown = false;
  bool view2D = false;          // the 2D tactical view shows the match
  bool inspectorShown = false;
  bool following = false;       // the view follows the selected player
  unsigned overlays = 0;        // AnalysisOverlay bits switched on
};

// What the commands act on. The main window carries each out, mostly through the small
// classes it owns; tests put a recorder in its place.
class ICommandTarget {
 public:
  virtual ~ICommandTarget() = default;
  virtual void RunPlayback(PlaybackCommand command) = 0;
  virtual void SetSpeed(PlaySpeed speed) = 0;
  virtual void JumpToMoment(MomentJump jump) = 0;
  virtual void GoToCycle() = 0;
  virtual void ToggleStatistics() = 0;
  virtual void ShowKeysHelp() = 0;
  virtual void OpenFile() = 0;
  virtual void ConnectWithDialog() = 0;
  virtual void ConnectWithToolbar() = 0;
  virtual void Disconnect() = 0;
  virtual void Exit() = 0;
  virtual void KickOff() = 0;
  virtual void FreeKick(RefereeKick side) = 0;
  virtual void DropBall() = 0;
  virtual void ToggleDebug() = 0;
  virtual void ShowAbout() = 0;
  virtual void RaiseControlWindow() = 0;
  virtual void SavePicture() = 0;
  virtual void SaveRecording() = 0;
  virtual void SaveReport() = 0;
  virtual void ExportClip() = 0;
  virtual void ToggleView() = 0;  // 2D <-> 3D
  virtual void ToggleInspector() = 0;
  virtual void ToggleFollow() = 0;
  virtual void StepSelection(int direction) = 0;  // +1 next, -1 previous, 0 none
  virtual void ResetZoom() = 0;
  virtual void ToggleOverlay(unsigned overlay) = 0;  // an AnalysisOverlay bit
};

struct CommandRule {
  CommandId id;
  bool (*enabled)(const CommandFacts& facts);
  bool (*checked)(const CommandFacts& facts);  // null: the command carries no check mark
  void (*run)(ICommandTarget& target, const CommandFacts& facts);
};

std::span<const CommandRule> CommandRules();
// Null for an id without a rule.
const CommandRule* FindRule(CommandId id);
