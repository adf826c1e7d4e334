/*
 * Keeps the wording and keys of the commands in one compile-time table and gives read access to
 * it. Callers walk it through CommandTable or look up a single row with FindCommand, then pass the
 * row to PromptText or TooltipText to split its combined prompt string. What a command does is not
 * decided here: the command rules hold a row for the same id, so a command added to one table
 * needs its counterpart in the other.
 */
#include "ui/command_table.h"

#include <array>
#include <cstring>

namespace {

// The texts are string literals, so the pointers in a row stay valid for the whole run. In the
// menu texts "&" marks the letter that Qt underlines as the mnemonic, and the part after the tab
// is only shown; the key itself comes from the separate shortcut field, so a changed key has to be
// edited in both places. "Ctrl + O" with blanks is display text, "Ctrl+O" the key sequence. The
// array size must equal the number of rows, since a missing row would leave an entry with id 0 and
// null texts.
constexpr std::array<CommandInfo, 56> kCommands{{
    {CmdOpenFile, "&Open File ...\tCtrl + O", "&Open File...\tCtrl + O", "Ctrl+O", "Open\nOpen "},
    {CmdConnectDialog, "&Connect to ...\tCtrl + C", "&Connect to...\tCtrl + C", "Ctrl+C", nullptr},
    {CmdDisconnect, "&Disconnect\tCtrl + D", "&Disconnect\tCtrl + D", "Ctrl+D", "Disconnect"},
    {CmdExit, "E&xit\tCtrl+X", "E&xit\tCtrl + X", "Ctrl+X",
     "Quit the application; prompts to save documents\nExit"},
    {CmdKickOff, "Kick Off\tF5", "Kick Off\tF5", "F5", nullptr},
    {CmdFoulLeft, "Foul Left\tF6", "Foul Left\tF6", "F6", nullptr},
    {CmdFoulRight, "Foul Right\tF7", "Foul Right\tF7", "F7", nullptr},
    {CmdDropBall, "Drop Ball\tF8", "Drop Ball\tF8", "F8", nullptr},
    {CmdPlayForward, "Play Forward\tCtrl + F", "Play Forward\tCtrl + F", "Ctrl+F",
     "Play forward\nPlay forward"},
    {CmdPlayBackward, "Play Backward\tCtrl + B", "Play Backward\tCtrl + B", "Ctrl+B",
     "Play backward\nPlay backward"},
    {CmdStop, "Stop\tCtrl + S", "Stop\tCtrl + S", "Ctrl+S", "Stop\nStop"},
    {CmdFastForward, "Fast Forward\tAlt+F", "Fast Forward\tAlt + F", "Alt+F",
     "Fast forward\nFast forward"},
    {CmdFastBackward, "Fast Backward\tAlt+B", "Fast Backward\tAlt + B", "Alt+B",
     "Fast backward\nFast backward"},
    {CmdStepBackward, nullptr, nullptr, "Left", "Step backward\nStep backward"},
    {CmdStepForward, nullptr, nullptr, "Right", "Step forward\nStep forward"},
    {CmdSeekBegin, nullptr, nullptr, "Home", "Seek to begin\nSeek to begin"},
    {CmdSeekEnd, nullptr, nullptr, "End", "Seek to end\nSeek to end"},
    {CmdToggleDebug, nullptr, nullptr, nullptr,
     "Show/Hide debug output\nShow/Hide debug output"},
    {CmdAbout, "&About Corvane...", nullptr, nullptr,
     "Display program information, version number and copyright\nAbout"},
    {CmdConnect, nullptr, nullptr, nullptr, "Connect"},
    {CmdControlWindow, nullptr, "&Control window\tCtrl + M", "Ctrl+M", nullptr},
    {CmdConnectServer, nullptr, nullptr, "Ctrl+R", "Connect to server\nConnect to server"},
    {CmdSavePicture, "Save &Picture...\tCtrl+Shift+S", nullptr, "Ctrl+Shift+S",
     "Save what the 3D view shows as a PNG picture\nSave picture"},
    {CmdSaveRecording, "Save &Recording...", nullptr, nullptr,
     "Save the frames held, received or loaded, as a game log (text, every value kept, or version 3)\nSave recording"},
    {CmdSaveReport, "Save Match Re&port...", nullptr, nullptr,
     "Save a match report of the frames held as an HTML page with pictures\nSave match report"},
    {CmdExportClip, "&Export Clip...", nullptr, nullptr,
     "Render a range of the open log as a video with its commentary\nExport clip"},
    {CmdNextGoal, "Next &Goal\tCtrl+PgDown", nullptr, "Ctrl+PgDown",
     "Go to shortly before the next goal\nNext goal"},
    {CmdPreviousGoal, "Pre&vious Goal\tCtrl+PgUp", nullptr, "Ctrl+PgUp",
     "Go to shortly before the previous goal\nPrevious goal"},
    {CmdNextEvent, "Next &Event\tPgDown", nullptr, "PgDown",
     "Go to shortly before the next marked moment\nNext event"},
    {CmdPreviousEvent, "Previous Eve&nt\tPgUp", nullptr, "PgUp",
     "Go to shortly before the previous marked moment\nPrevious event"},
    {CmdGoToCycle, "Go to &Cycle...\tCtrl+G", nullptr, "Ctrl+G", "Go to a cycle of the match\nGo to cycle"},
    {CmdPlayStop, "Play / St&op\tSpace", nullptr, "Space", "Play forward or stop\nPlay or stop"},
    {CmdSpeedQuarter, "1/4x", nullptr, nullptr, "A quarter of match speed"},
    {CmdSpeedHalf, "1/2x", nullptr, nullptr, "Half match speed"},
    {CmdSpeedNormal, "1x", nullptr, nullptr, "Match speed"},
    {CmdSpeedDouble, "2x", nullptr, nullptr, "Twice match speed"},
    {CmdSpeedQuadruple, "4x", nullptr, nullptr, "Four times match speed"},
    {CmdSlower, "&Slower\t[", nullptr, "[", "Play at the next slower speed\nSlower"},
    {CmdFaster, "&Faster\t]", nullptr, "]", "Play at the next faster speed\nFaster"},
    {CmdToggleStatistics, "S&tatistics\tCtrl+T", nullptr, "Ctrl+T",
     "Show/Hide the match statistics\nShow/Hide statistics"},
    {CmdKeysHelp, "&Keyboard Help\tF1", nullptr, "F1", "List every key of the program\nKeyboard help"},
    {CmdToggle2D, "&2D Tactical View\tF3", nullptr, "F3",
     "Show the match from straight above in 2D, or in 3D again\n2D / 3D view"},
    {CmdToggleInspector, "&Inspector\tCtrl+I", nullptr, "Ctrl+I",
     "Show/Hide what the frame on screen says of the selected player\nInspector"},
    {CmdFollowSelected, "&Follow Selected Player\tF", nullptr, "F",
     "Keep the selected player centred (2D, zoomed in) or followed by the camera (3D)\nFollow"},
    // Tab, Shift+Tab and Escape act in the views only: elsewhere they keep their usual work.
    {CmdSelectNext, "Select &Next Player\tTab", nullptr, nullptr, "Select the next player on the pitch"},
    {CmdSelectPrevious, "Select Pre&vious Player\tShift+Tab", nullptr, nullptr,
     "Select the previous player on the pitch"},
    {CmdClearSelection, "C&lear Selection\tEsc", nullptr, nullptr, "Select no player"},
    {CmdResetZoom, "&Reset Zoom\tR", nullptr, "R", "Show the whole pitch in the 2D view again\nReset zoom"},
    {CmdOverlayOffside, "&Offside Lines\tO", nullptr, "O", "Show/Hide each team's offside line"},
    {CmdOverlayBallTrail, "&Ball Trail\tB", nullptr, "B", "Show/Hide where the ball was in the last seconds"},
    {CmdOverlaySelectedTrail, "Selected Player's &Trail\tT", nullptr, "T",
     "Show/Hide where the selected player was in the last seconds"},
    {CmdOverlayAllTrails, "All Players' Tr&ails\tShift+T", nullptr, "Shift+T",
     "Show/Hide where every player was in the last seconds"},
    {CmdOverlayBallPath, "Ball's Path A&head\tA", nullptr, "A",
     "Show/Hide where the ball goes from here, slowed by the server's ball decay"},
    {CmdOverlaySelectedCone, "Selected Player's View &Cone\tC", nullptr, "C",
     "Show/Hide the selected player's view cone"},
    {CmdOverlayAllCones, "All &View Cones\tV", nullptr, nullptr, "Show/Hide every player's view cone"},
    {CmdOverlayPasses, "Last &Passes\tP", nullptr, "P",
     "Show/Hide the last passes as arrows: completed solid, not completed dashed"},
}};

}  // namespace

// Views the constant array without copying it; the rows come in the order written above, and the
// span does not expire.
std::span<const CommandInfo> CommandTable() { return kCommands; }

const CommandInfo* FindCommand(CommandId id) {
  // Compares ids one by one and stops at the first match, so a second row with the same id would
  // never be found here. Binding by reference lets the address of the table's own row be returned.
  for (const CommandInfo& info : kCommands) {
    if (info.id == id) return &info;
  }
  // An id can exist in CommandId without having a row, so callers must test the result before they
  // use it.
  return nullptr;
}

// Gives the part before the first line break, or the whole text when there is none. "Go to a cycle
// of the match\nGo to cycle" gives "Go to a cycle of the match"; "Half match speed" comes back
// unchanged.
std::string PromptText(const CommandInfo& info) {
  // The null test has to come first, because strchr and the std::string constructor both need a
  // real string.
  if (info.prompt == nullptr) return {};
  const char* brk = std::strchr(info.prompt, '\n');
  // The second form copies the characters from the start up to brk, leaving out the line break
  // itself.
  return brk == nullptr ? std::string(info.prompt) : std::string(info.prompt, brk);
}

// The counterpart of PromptText: the same entry "Go to a cycle of the match\nGo to cycle" gives
// "Go to cycle" here, and a text without a line break serves as both prompt and tooltip. A null
// prompt gives an empty string.
std::string TooltipText(const CommandInfo& info) {
  if (info.prompt == nullptr) return {};
  const char* brk = std::strchr(info.prompt, '\n');
  // Starts one past the break and runs to the end of the entry, so a second line break would stay
  // in the tooltip.
  return brk == nullptr ? std::string(info.prompt) : std::string(brk + 1);
}
