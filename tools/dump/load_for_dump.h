#pragma once
// The arguments of the commands that read a game log, and the server parameters the
// analysis of its frames uses.

#include "config/server_params.h"

// The arguments FILE [--server-conf PATH] and, where the command has one, a flag without
// value. False on a usage mistake.
struct LogArguments {
  const char* logPath = nullptr;
  const char* serverConfPath = nullptr;  // null: not given
  bool flagGiven = false;
};
bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out);

// The server parameters chosen for the log (the option, CORVANE_SERVER_CONF, the files
// looked for, the defaults); the analysis ranks them at every frame with what the log
// carried up to there (CParamsInForce), and says them with a CParamsNotice.
ServerParamsChoice ChosenServerParams(const LogArguments& args);
