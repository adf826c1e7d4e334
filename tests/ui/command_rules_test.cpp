// The rules of the main window's commands, without a window: which commands each state
// enables, which carry a check mark, and what each one runs.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/command_rules.h"
#include "ui/command_table.h"
#include "present/analysis_overlays.h"

namespace {

// Writes down what a command asked for, one line per call.
class CRecordingTarget final : public ICommandTarget {
 public:
  // Holds the calls in the order they were made, so comparing the whole list also catches an extra
  // call.
  std::vector<std::string> calls;

  // Enum values are written as numbers, so the expected texts are built with the same cast and do
  // not depend on the values themselves.
  void RunPlayback(PlaybackCommand command) override {
    calls.push_back("playback " + std::to_string(static_cast<int>(command)));
  }
  void SetSpeed(PlaySpeed speed) override { calls.push_back(std::string("speed ") + PlaySpeedText(speed)); }
  void JumpToMoment(MomentJump jump) override {
    calls.push_back("jump " + std::to_string(static_cast<int>(jump)));
  }
  void GoToCycle() override { calls.push_back("go to cycle"); }
  void ToggleStatistics() override { calls.push_back("statistics"); }
  void ShowKeysHelp() override { calls.push_back("keys help"); }
  void OpenFile() override { calls.push_back("open"); }
  void ConnectWithDialog() override { calls.push_back("connect dialog"); }
  void ConnectWithToolbar() override { calls.push_back("connect toolbar"); }
  void Disconnect() override { calls.push_back("disconnect"); }
  void Exit() override { calls.push_back("exit"); }
  void KickOff() override { calls.push_back("kick off"); }
  // The side appears as its number, so the rows below expect -1 for the left foul and 1 for the
  // right.
  void FreeKick(RefereeKick side) override { calls.push_back("free kick " + std::to_string(static_cast<int>(side))); }
  void DropBall() override { calls.push_back("drop ball"); }
  void ToggleDebug() override { calls.push_back("debug"); }
  void ShowAbout() override { calls.push_back("about"); }
  void RaiseControlWindow() override { calls.push_back("control window"); }
  void SavePicture() override { calls.push_back("save picture"); }
  void SaveRecording() override { calls.push_back("save recording"); }
  void SaveReport() override { calls.push_back("save report"); }
  void ExportClip() override { calls.push_back("export clip"); }
  void ToggleView() override { calls.push_back("view"); }
  void ToggleInspector() override { calls.push_back("inspector"); }
  void ToggleFollow() override { calls.push_back("follow"); }
  void StepSelection(int direction) override { calls.push_back("select " + std::to_string(direction)); }
  void ResetZoom() override { calls.push_back("reset zoom"); }
  // The overlay's bit is written as a decimal number, and the expected rows format the kOverlay
  // constants in the same way.
  void ToggleOverlay(unsigned overlay) override { calls.push_back("overlay " + std::to_string(overlay)); }
};

// Must give exactly the text that CRecordingTarget::RunPlayback records; a change to one needs the
// same change to the other.
std::string Playback(PlaybackCommand command) {
  return "playback " + std::to_string(static_cast<int>(command));
}

// Runs the rule against a fresh target. A missing rule gives an empty list, just like a command
// that rightly asks for nothing, so only the test of the whole table can tell the two apart.
std::vector<std::string> CallsOf(CommandId id, const CommandFacts& facts) {
  CRecordingTarget target;
  const CommandRule* rule = FindRule(id);
  if (rule != nullptr) rule->run(target, facts);
  return target.calls;
}

// The id must have a rule, because the result of FindRule is used without a null check.
bool Enabled(CommandId id, const CommandFacts& facts) { return FindRule(id)->enabled(facts); }

// Sets the link alone; the other facts keep their defaults, and each test changes just those it is
// about.
CommandFacts In(LinkState link) {
  CommandFacts facts;
  facts.link = link;
  return facts;
}

TEST(CommandRules, EveryCommandOfTheTableHasOneRuleAndNoRuleIsWithoutACommand) {
  std::set<int> rules;
  for (const CommandRule& rule : CommandRules()) {
    // insert reports false in second when the id is already there, which reveals a duplicate rule.
    EXPECT_TRUE(rules.insert(rule.id).second) << "two rules for " << rule.id;
    EXPECT_NE(FindCommand(rule.id), nullptr) << "a rule without a command: " << rule.id;
    EXPECT_NE(rule.enabled, nullptr) << rule.id;
    EXPECT_NE(rule.run, nullptr) << rule.id;
  }
  // The loop above goes from rules to commands, this one from commands to rules; together they
  // show that the two tables match one to one.
  for (const CommandInfo& info : CommandTable()) EXPECT_EQ(rules.count(info.id), 1u) << info.id;
}

struct LinkRow {
  const char* name;
  LinkState link;
  // Together with the link these are the inputs of a row; the flags below are the expected
  // results, one for each group of commands.
  bool framesHeld, received;
  bool open, connect, disconnect, referee, playback;
};

class CommandsByLink : public testing::TestWithParam<LinkRow> {};

TEST_P(CommandsByLink, EnableTheCommandsOfTheState) {
  const LinkRow& row = GetParam();
  CommandFacts facts = In(row.link);
  facts.framesHeld = row.framesHeld;
  facts.holdsReceived = row.received;
  // Opening a file and connecting are expected to be enabled in all the rows, so a running link
  // does not block starting something else.
  EXPECT_EQ(Enabled(CmdOpenFile, facts), row.open);
  for (CommandId id : {CmdConnect, CmdConnectDialog, CmdConnectServer}) EXPECT_EQ(Enabled(id, facts), row.connect) << id;
  // Disconnect is off with an empty link and on during a live one. With a log ready it follows
  // holdsReceived, which separates the rows LogReady and ReceivedKept.
  EXPECT_EQ(Enabled(CmdDisconnect, facts), row.disconnect);
  // The referee's commands need LinkReceiving but no frames: ReceivingFirstAnswer enables them
  // while playback is still off.
  for (CommandId id : {CmdKickOff, CmdFoulLeft, CmdFoulRight, CmdDropBall}) EXPECT_EQ(Enabled(id, facts), row.referee) << id;
  // The playback commands and the moves within the frames held.
  for (CommandId id : {CmdPlayForward, CmdPlayBackward, CmdStop, CmdFastForward, CmdFastBackward, CmdStepBackward,
                       CmdStepForward, CmdSeekBegin, CmdSeekEnd, CmdPlayStop, CmdNextGoal, CmdPreviousGoal,
                       CmdNextEvent, CmdPreviousEvent, CmdGoToCycle})
    EXPECT_EQ(Enabled(id, facts), row.playback) << id;
  // These depend on no fact the rows vary, so they have no column and must be enabled in all the
  // states.
  for (CommandId id : {CmdExit, CmdToggleDebug, CmdAbout, CmdControlWindow, CmdSpeedQuarter, CmdSlower, CmdFaster,
                       CmdToggleStatistics, CmdKeysHelp})
    EXPECT_TRUE(Enabled(id, facts)) << id;
}

// A live link plays what it holds in every state; with nothing received there is nothing to
// play. A received match kept after the link (Disconnect, the match's end) can be let go by
// a second Disconnect, which saves it first; a log opened from a file cannot.
INSTANTIATE_TEST_SUITE_P(
    Links, CommandsByLink,
    testing::Values(LinkRow{"Empty", LinkEmpty, false, false, true, true, false, false, false},
                    LinkRow{"LogLoading", LinkLogReady, false, false, true, true, false, false, true},
                    LinkRow{"LogReady", LinkLogReady, true, false, true, true, false, false, true},
                    LinkRow{"ReceivedKept", LinkLogReady, true, true, true, true, true, false, true},
                    LinkRow{"Connecting", LinkConnecting, false, true, true, true, true, false, false},
                    LinkRow{"ConnectingWithFrames", LinkConnecting, true, true, true, true, true, false, true},
                    LinkRow{"ReceivingFirstAnswer", LinkReceiving, false, true, true, true, true, true, false},
                    LinkRow{"Receiving", LinkReceiving, true, true, true, true, true, true, true},
                    LinkRow{"NoResponse", LinkNoResponse, false, true, true, true, true, false, false},
                    LinkRow{"NoResponseWithFrames", LinkNoResponse, true, true, true, true, true, false, true},
                    LinkRow{"Refused", LinkRefused, false, true, true, true, true, false, false},
                    LinkRow{"RefusedWithFrames", LinkRefused, true, true, true, true, true, false, true}),
    [](const testing::TestParamInfo<LinkRow>& named) { return std::string(named.param.name); });

// Saving and exporting need something to save, whatever the link.
TEST(CommandRules, SavingAndExportingFollowWhatIsHeld) {
  // One set of facts is used throughout and its flags add up, so each step shows what a single
  // further flag enables.
  CommandFacts facts = In(LinkLogReady);
  for (CommandId id : {CmdSaveRecording, CmdExportClip, CmdSavePicture}) EXPECT_FALSE(Enabled(id, facts)) << id;
  facts.framesHeld = true;
  EXPECT_TRUE(Enabled(CmdSaveRecording, facts));
  // Held frames are enough for a recording but not for a clip, which waits for its own flag.
  EXPECT_FALSE(Enabled(CmdExportClip, facts));
  facts.clipExportable = true;
  EXPECT_TRUE(Enabled(CmdExportClip, facts));
  facts.pictureSavable = true;
  EXPECT_TRUE(Enabled(CmdSavePicture, facts));
  // The report is still disabled with the other three flags set, so it depends on reportSavable
  // alone.
  EXPECT_FALSE(Enabled(CmdSaveReport, facts));
  facts.reportSavable = true;
  EXPECT_TRUE(Enabled(CmdSaveReport, facts));
}

TEST(CommandRules, CheckMarksFollowTheWholeModeTheSpeedAndTheWindows) {
  // The two arrays are paired by index: modes[n] must be the command that selects values[n].
  const CommandId modes[] = {CmdPlayForward, CmdPlayBackward, CmdStop, CmdFastForward, CmdFastBackward};
  const std::int32_t values[] = {PlayForward, PlayBackward, PlayStopped, PlayFastForward, PlayFastBackward};
  CommandFacts facts = In(LinkLogReady);
  for (int chosen = 0; chosen < 5; ++chosen) {
    // Overwrites the whole mode, which also clears the stalled bit that the previous pass added.
    facts.playMode = values[chosen];
    // Exactly one of the five may be checked. With chosen = 2 the mode is PlayStopped, so only n =
    // 2, CmdStop, expects a mark.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(FindRule(modes[n])->checked(facts), n == chosen) << modes[n];
    // A stalled mode matches none.
    facts.playMode |= PlayStalled;
    for (CommandId id : modes) EXPECT_FALSE(FindRule(id)->checked(facts)) << id;
  }
  // These commands carry no check mark, shown by a null function pointer; a caller has to test
  // checked before calling it.
  for (CommandId id : {CmdStepForward, CmdSeekEnd, CmdPlayStop, CmdSlower, CmdNextGoal, CmdExit})
    EXPECT_EQ(FindRule(id)->checked, nullptr) << id;
  // The order must follow the PlaySpeed values, because the index n is compared with the number of
  // PlaySpeed::Double. A speed added to the enum needs its command at the same position here.
  const CommandId speeds[] = {CmdSpeedQuarter, CmdSpeedHalf, CmdSpeedNormal, CmdSpeedDouble, CmdSpeedQuadruple};
  facts.speed = PlaySpeed::Double;
  for (int n = 0; n < kPlaySpeedCount; ++n)
    EXPECT_EQ(FindRule(speeds[n])->checked(facts), n == static_cast<int>(PlaySpeed::Double)) << speeds[n];
  // Both marks are false with the default facts, so the true results below come from the two
  // flags.
  EXPECT_FALSE(FindRule(CmdToggleDebug)->checked(facts));
  EXPECT_FALSE(FindRule(CmdToggleStatistics)->checked(facts));
  facts.debugShown = facts.statisticsShown = true;
  EXPECT_TRUE(FindRule(CmdToggleDebug)->checked(facts));
  EXPECT_TRUE(FindRule(CmdToggleStatistics)->checked(facts));
  // Each overlay's mark follows its own bit alone.
  facts.overlays = kOverlayBallPath | kOverlayAllCones;
  // Two bits are set at once, so a rule comparing the whole overlays value with its own bit would
  // fail here.
  EXPECT_TRUE(FindRule(CmdOverlayBallPath)->checked(facts));
  EXPECT_TRUE(FindRule(CmdOverlayAllCones)->checked(facts));
  // The selected and the all variants are separate bits: with all cones on, the mark for the
  // selected cone stays off.
  for (CommandId id : {CmdOverlayOffside, CmdOverlayBallTrail, CmdOverlaySelectedTrail, CmdOverlayAllTrails,
                       CmdOverlaySelectedCone, CmdOverlayPasses})
    EXPECT_FALSE(FindRule(id)->checked(facts)) << id;
}

struct RunRow {
  const char* name;
  CommandId id;
  std::int32_t playMode;
  PlaySpeed speed;
  // The complete list of expected calls; an empty one means the command must ask the target for
  // nothing.
  std::vector<std::string> calls;
};

class CommandRun : public testing::TestWithParam<RunRow> {};

TEST_P(CommandRun, AsksForWhatTheCommandMeans) {
  const RunRow& row = GetParam();
  CommandFacts facts = In(LinkLogReady);
  facts.playMode = row.playMode;
  facts.speed = row.speed;
  // The rule's run is called without asking enabled first. That is why DropBall and FoulLeft can
  // be checked here although a ready log disables them.
  EXPECT_EQ(CallsOf(row.id, facts), row.calls);
}

// Play/Stop looks at the mode without its stalled bit: PlayStopped | PlayStalled still starts
// forward play, and PlayForward | PlayStalled still stops. Stopping also applies to backward play.
// Slower and Faster move one step from the current speed, so Normal gives 1/2x and Double gives
// 4x, while Quarter and Quadruple are the ends and ask for nothing. The toolbar button and the key
// share one connect call; only the dialog command has its own. Selection moves by 1 or -1, and 0
// clears it.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRun,
    testing::Values(
        RunRow{"PlayForward", CmdPlayForward, PlayStopped, PlaySpeed::Normal, {Playback(PlaybackCommand::PlayForward)}},
        RunRow{"StepBackward", CmdStepBackward, PlayStopped, PlaySpeed::Normal, {Playback(PlaybackCommand::StepBackward)}},
        RunRow{"SeekEnd", CmdSeekEnd, PlayForward, PlaySpeed::Normal, {Playback(PlaybackCommand::SeekToEnd)}},
        RunRow{"PlayStopWhileStopped", CmdPlayStop, PlayStopped, PlaySpeed::Normal,
               {Playback(PlaybackCommand::PlayForward)}},
        RunRow{"PlayStopWhileStoppedAndStalled", CmdPlayStop, PlayStopped | PlayStalled, PlaySpeed::Normal,
               {Playback(PlaybackCommand::PlayForward)}},
        RunRow{"PlayStopWhilePlayingBackward", CmdPlayStop, PlayBackward, PlaySpeed::Normal,
               {Playback(PlaybackCommand::Stop)}},
        RunRow{"PlayStopWhileStalledForward", CmdPlayStop, PlayForward | PlayStalled, PlaySpeed::Normal,
               {Playback(PlaybackCommand::Stop)}},
        RunRow{"SpeedHalf", CmdSpeedHalf, PlayForward, PlaySpeed::Normal, {"speed 1/2x"}},
        RunRow{"SlowerFromNormal", CmdSlower, PlayForward, PlaySpeed::Normal, {"speed 1/2x"}},
        RunRow{"SlowerAtTheSlowest", CmdSlower, PlayForward, PlaySpeed::Quarter, {}},
        RunRow{"FasterFromDouble", CmdFaster, PlayForward, PlaySpeed::Double, {"speed 4x"}},
        RunRow{"FasterAtTheFastest", CmdFaster, PlayForward, PlaySpeed::Quadruple, {}},
        RunRow{"PreviousEvent", CmdPreviousEvent, PlayStopped, PlaySpeed::Normal,
               {"jump " + std::to_string(static_cast<int>(MomentJump::PreviousEvent))}},
        RunRow{"ConnectButton", CmdConnect, PlayStopped, PlaySpeed::Normal, {"connect toolbar"}},
        RunRow{"ConnectKey", CmdConnectServer, PlayStopped, PlaySpeed::Normal, {"connect toolbar"}},
        RunRow{"ConnectDialog", CmdConnectDialog, PlayStopped, PlaySpeed::Normal, {"connect dialog"}},
        RunRow{"FoulLeft", CmdFoulLeft, PlayStopped, PlaySpeed::Normal, {"free kick -1"}},
        RunRow{"FoulRight", CmdFoulRight, PlayStopped, PlaySpeed::Normal, {"free kick 1"}},
        RunRow{"DropBall", CmdDropBall, PlayStopped, PlaySpeed::Normal, {"drop ball"}},
        RunRow{"ControlWindow", CmdControlWindow, PlayStopped, PlaySpeed::Normal, {"control window"}},
        RunRow{"View", CmdToggle2D, PlayForward, PlaySpeed::Normal, {"view"}},
        RunRow{"NextPlayer", CmdSelectNext, PlayForward, PlaySpeed::Normal, {"select 1"}},
        RunRow{"PreviousPlayer", CmdSelectPrevious, PlayStopped, PlaySpeed::Normal, {"select -1"}},
        RunRow{"ClearSelection", CmdClearSelection, PlayStopped, PlaySpeed::Normal, {"select 0"}},
        RunRow{"OffsideLines", CmdOverlayOffside, PlayStopped, PlaySpeed::Normal,
               {"overlay " + std::to_string(kOverlayOffside)}},
        RunRow{"Passes", CmdOverlayPasses, PlayStopped, PlaySpeed::Normal,
               {"overlay " + std::to_string(kOverlayPasses)}}),
    [](const testing::TestParamInfo<RunRow>& named) { return std::string(named.param.name); });

}  // namespace
