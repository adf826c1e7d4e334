#pragma once
// Reads a game log into the store on this thread, and the server parameters the analysis
// of its frames uses.

#include "config/server_params.h"

class CMatchStore;

// False, with a one-line reason on stderr, when the file cannot be read or is no game log.
bool LoadForDump(CMatchStore& store, const char* path);

// The arguments FILE [--server-conf PATH] and, where the command has one, a flag without
// value. False on a usage mistake.
struct LogArguments {
  const char* logPath = nullptr;
  const char* serverConfPath = nullptr;  // null: not given
  bool flagGiven = false;
};
bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out);

// The server parameters for the log in the store (the option, CORVANE_SERVER_CONF, what the
// log carried, the files looked for, the defaults), said once on stderr.
ServerParamsChoice ServerParamsForDump(const LogArguments& args, CMatchStore& store);
