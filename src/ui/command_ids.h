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
  CmdExportClip = 32851,
  CmdSaveRecording = 32852,
  // Moments, keys and numbers.
  CmdNextGoal = 32870,
  CmdPreviousGoal = 32871,
  CmdNextEvent = 32872,
  CmdPreviousEvent = 32873,
  CmdGoToCycle = 32874,
  CmdPlayStop = 32875,
  CmdSpeedQuarter = 32876,  // the five speeds in order, slowest first
  CmdSpeedHalf = 32877,
  CmdSpeedNormal = 32878,
  CmdSpeedDouble = 32879,
  CmdSpeedQuadruple = 32880,
  CmdSlower = 32881,
  CmdFaster = 32882,
  CmdToggleStatistics = 32883,
  CmdKeysHelp = 32884,
};
