#pragma once
// The arguments of the commands that read a game log, and the server parameters the
// analysis of its frames uses.

#include "config/server_params.h"

class CFrameStore;

// The arguments FILE [--server-conf PATH] and, where the command has one, a flag without
// value. False on a usage mistake.
struct LogArguments {
  const char* logPath = nullptr;
  const char* serverConfPath = nullptr;  // null: not given
  bool flagGiven = false;
};
bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out);

// The server parameters for the log being read into frames (the option, CORVANE_SERVER_CONF,
// what the log carried before its first frame, the files looked for, the defaults), said
// once on stderr.
ServerParamsChoice ServerParamsForDump(const LogArguments& args, CFrameStore& frames);
