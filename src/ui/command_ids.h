#pragma once
// Numeric ids of the main window's commands. Every menu item, shortcut, toolbar button and
// context-menu item names one of these; the main window performs them all.

enum CommandId : int {
  CmdOpenFile = 57601,
  CmdConnectDialog = 32801,
  CmdDisconnect = 32797,
  CmdExit = 57665,
  CmdKickOff = 32791,
  CmdFoulLeft = 32792,
  CmdFoulRight = 32793,
  CmdDropBall = 32794,
  CmdPlayForward = 32771,
  CmdPlayBackward = 32772,
  CmdStop = 32775,
  CmdFastForward = 32773,
  CmdFastBackward = 32774,
  CmdStepBackward = 32777,
  CmdStepForward = 32804,
  CmdSeekBegin = 32802,
  CmdSeekEnd = 32803,
  CmdToggleDebug = 32806,
  CmdAbout = 57664,
  CmdConnect = 32798,
  CmdControlWindow = 137,
  CmdConnectServer = 32781,  // Ctrl+R and Enter in the network toolbar: connects as Connect
  CmdSavePicture = 32850,
};
