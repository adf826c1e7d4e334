/*
 * Holds the behaviour of the commands as one constant table of function pointers, with small
 * predicates and templates that build its rows. A caller finds a row by id or walks them all, asks
 * enabled and checked with the current CommandFacts, and calls run to act on an ICommandTarget.
 * The run functions do not ask enabled themselves, so that test belongs to the caller. The same
 * facts go into run, because a few commands choose their action from the present mode or speed.
 */
#include "ui/command_rules.h"

#include <array>

#include "present/analysis_overlays.h"

namespace {

using Facts = const CommandFacts&;
using Target = ICommandTarget&;

// Rows without a precondition name this function, so enabled is set in every row and can be called
// without a null test; checked cannot.
bool Always(Facts) { return true; }
// Frames to play, a log's or a live link's in any state: the playback commands and the jumps
// within them.
bool Playable(Facts f) { return CPlayback::IsEnabled(f.link, f.framesHeld); }
// A live link in any state, a server that went silent included: Disconnect ends its retries.
bool Live(Facts f) { return IsLiveLink(f.link); }
// Disconnect ends a live link, and lets a received match kept after it go (saved first).
bool Disconnectable(Facts f) { return Live(f) || (f.link == LinkLogReady && f.holdsReceived); }
// The referee's commands go to a server that answers.
bool Receiving(Facts f) { return f.link == LinkReceiving; }

// One playback command: its own enable rule, check mark and run.
template <PlaybackCommand command>
CommandRule PlaybackRule(CommandId id) {
  // The command is a template argument, not a function argument, because a lambda that captured it
  // would not convert to the plain function pointers of CommandRule. The unary plus makes the
  // check lambda a pointer at once, which gives it and nullptr a common type in the conditional.
  return {id, Playable,
          CPlayback::IsCheckable(command)
              ? +[](Facts f) { return CPlayback::IsChecked(command, f.playMode); }
              : nullptr,
          [](Target t, Facts) { t.RunPlayback(command); }};
}

template <PlaySpeed speed>
CommandRule SpeedRule(CommandId id) {
  // Compares with the one current speed, so at most one of the speed rows shows its mark at a
  // time, like a radio group.
  return {id, Always, [](Facts f) { return f.speed == speed; },
          [](Target t, Facts) { t.SetSpeed(speed); }};
}

template <MomentJump jump>
CommandRule JumpRule(CommandId id) {
  // Enabled says only that there are frames to move in, not that a further goal or event exists;
  // JumpToMoment has to deal with finding none.
  return {id, Playable, nullptr, [](Target t, Facts) { t.JumpToMoment(jump); }};
}

// One overlay: always enabled, checked while it is on.
template <AnalysisOverlay overlay>
CommandRule OverlayRule(CommandId id) {
  // Tests this overlay's own bit, so overlays are checked independently: with overlays at 5, the
  // rows for bits 1 and 4 are checked and the one for bit 2 is not.
  return {id, Always, [](Facts f) { return (f.overlays & overlay) != 0; },
          [](Target t, Facts) { t.ToggleOverlay(overlay); }};
}

// Built once, on the first call, and constant from then on. The array size must follow the number
// of rows: one row too many does not compile, but one too few compiles and leaves a last row with
// id 0 and null functions, which a caller walking the table would call.
const std::array<CommandRule, 56>& Rules() {
  static const std::array<CommandRule, 56> rules{{
      // Opening a log or connecting again works in every link state: a link that hangs never
      // locks the user in (a log opened says goodbye to the server; a new connect starts again).
      {CmdOpenFile, Always, nullptr, [](Target t, Facts) { t.OpenFile(); }},
      {CmdConnectDialog, Always, nullptr, [](Target t, Facts) { t.ConnectWithDialog(); }},
      {CmdConnect, Always, nullptr, [](Target t, Facts) { t.ConnectWithToolbar(); }},
      {CmdConnectServer, Always, nullptr, [](Target t, Facts) { t.ConnectWithToolbar(); }},
      {CmdDisconnect, Disconnectable, nullptr, [](Target t, Facts) { t.Disconnect(); }},
      {CmdExit, Always, nullptr, [](Target t, Facts) { t.Exit(); }},
      {CmdKickOff, Receiving, nullptr, [](Target t, Facts) { t.KickOff(); }},
      {CmdFoulLeft, Receiving, nullptr, [](Target t, Facts) { t.FreeKick(RefereeKick::Left); }},
      {CmdFoulRight, Receiving, nullptr, [](Target t, Facts) { t.FreeKick(RefereeKick::Right); }},
      {CmdDropBall, Receiving, nullptr, [](Target t, Facts) { t.DropBall(); }},
      PlaybackRule<PlaybackCommand::PlayForward>(CmdPlayForward),
      PlaybackRule<PlaybackCommand::PlayBackward>(CmdPlayBackward),
      PlaybackRule<PlaybackCommand::Stop>(CmdStop),
      PlaybackRule<PlaybackCommand::FastForward>(CmdFastForward),
      PlaybackRule<PlaybackCommand::FastBackward>(CmdFastBackward),
      PlaybackRule<PlaybackCommand::StepBackward>(CmdStepBackward),
      PlaybackRule<PlaybackCommand::StepForward>(CmdStepForward),
      PlaybackRule<PlaybackCommand::SeekToBegin>(CmdSeekBegin),
      PlaybackRule<PlaybackCommand::SeekToEnd>(CmdSeekEnd),
      {CmdPlayStop, Playable, nullptr,
       [](Target t, Facts f) {
         // The stalled bit is masked out first, so a stopped mode with that bit set still counts
         // as stopped and starts forward play. Any other mode, backward or fast ones included,
         // leads to Stop.
         t.RunPlayback((f.playMode & ~PlayStalled) == PlayStopped ? PlaybackCommand::PlayForward
                                                                   : PlaybackCommand::Stop);
       }},
      SpeedRule<PlaySpeed::Quarter>(CmdSpeedQuarter),
      SpeedRule<PlaySpeed::Half>(CmdSpeedHalf),
      SpeedRule<PlaySpeed::Normal>(CmdSpeedNormal),
      SpeedRule<PlaySpeed::Double>(CmdSpeedDouble),
      SpeedRule<PlaySpeed::Quadruple>(CmdSpeedQuadruple),
      {CmdSlower, Always, nullptr,
       [](Target t, Facts f) {
         const int speed = static_cast<int>(f.speed);
         // Stepping relies on the PlaySpeed values being consecutive from 0, slowest first: 2
         // becomes 1, while at 0 the command stays enabled and does nothing.
         if (speed > 0) t.SetSpeed(static_cast<PlaySpeed>(speed - 1));
       }},
      {CmdFaster, Always, nullptr,
       [](Target t, Facts f) {
         const int speed = static_cast<int>(f.speed);
         // The highest value this can set is kPlaySpeedCount - 1; at that speed the command leaves
         // things as they are.
         if (speed + 1 < kPlaySpeedCount) t.SetSpeed(static_cast<PlaySpeed>(speed + 1));
       }},
      JumpRule<MomentJump::NextGoal>(CmdNextGoal),
      JumpRule<MomentJump::PreviousGoal>(CmdPreviousGoal),
      JumpRule<MomentJump::NextEvent>(CmdNextEvent),
      JumpRule<MomentJump::PreviousEvent>(CmdPreviousEvent),
      {CmdGoToCycle, Playable, nullptr, [](Target t, Facts) { t.GoToCycle(); }},
      {CmdToggleStatistics, Always, [](Facts f) { return f.statisticsShown; },
       [](Target t, Facts) { t.ToggleStatistics(); }},
      {CmdKeysHelp, Always, nullptr, [](Target t, Facts) { t.ShowKeysHelp(); }},
      {CmdToggleDebug, Always, [](Facts f) { return f.debugShown; },
       [](Target t, Facts) { t.ToggleDebug(); }},
      {CmdAbout, Always, nullptr, [](Target t, Facts) { t.ShowAbout(); }},
      {CmdControlWindow, Always, nullptr, [](Target t, Facts) { t.RaiseControlWindow(); }},
      {CmdSavePicture, [](Facts f) { return f.pictureSavable; }, nullptr,
       [](Target t, Facts) { t.SavePicture(); }},
      {CmdSaveRecording, [](Facts f) { return f.framesHeld; }, nullptr,
       [](Target t, Facts) { t.SaveRecording(); }},
      {CmdSaveReport, [](Facts f) { return f.reportSavable; }, nullptr,
       [](Target t, Facts) { t.SaveReport(); }},
      {CmdExportClip, [](Facts f) { return f.clipExportable; }, nullptr,
       [](Target t, Facts) { t.ExportClip(); }},
      {CmdToggle2D, Always, [](Facts f) { return f.view2D; }, [](Target t, Facts) { t.ToggleView(); }},
      {CmdToggleInspector, Always, [](Facts f) { return f.inspectorShown; },
       [](Target t, Facts) { t.ToggleInspector(); }},
      {CmdFollowSelected, Always, [](Facts f) { return f.following; }, [](Target t, Facts) { t.ToggleFollow(); }},
      {CmdSelectNext, Always, nullptr, [](Target t, Facts) { t.StepSelection(+1); }},
      {CmdSelectPrevious, Always, nullptr, [](Target t, Facts) { t.StepSelection(-1); }},
      {CmdClearSelection, Always, nullptr, [](Target t, Facts) { t.StepSelection(0); }},
      {CmdResetZoom, [](Facts f) { return f.view2D; }, nullptr, [](Target t, Facts) { t.ResetZoom(); }},
      OverlayRule<kOverlayOffside>(CmdOverlayOffside),
      OverlayRule<kOverlayBallTrail>(CmdOverlayBallTrail),
      OverlayRule<kOverlaySelectedTrail>(CmdOverlaySelectedTrail),
      OverlayRule<kOverlayAllTrails>(CmdOverlayAllTrails),
      OverlayRule<kOverlayBallPath>(CmdOverlayBallPath),
      OverlayRule<kOverlaySelectedCone>(CmdOverlaySelectedCone),
      OverlayRule<kOverlayAllCones>(CmdOverlayAllCones),
      OverlayRule<kOverlayPasses>(CmdOverlayPasses),
  }};
  return rules;
}

}  // namespace

// The span views the static array, so it stays valid for as long as the program runs.
std::span<const CommandRule> CommandRules() { return Rules(); }

const CommandRule* FindRule(CommandId id) {
  // The reference matters: the address returned must be that of the row in the static table, not
  // of a loop copy that ends with the iteration.
  for (const CommandRule& rule : Rules()) {
    if (rule.id == id) return &rule;
  }
  return nullptr;
}
