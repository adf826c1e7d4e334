#pragma once
// Loads a game log into the store through OpenLog and waits until the loader is done.

class CMatchStore;

// False, with a one-line reason on stderr, when the file cannot be read or is no game log.
bool LoadForDump(CMatchStore& store, const char* path);

// The arguments FILE [--server-conf PATH] and, where the command has one, a flag without
// value. The server configuration falls back to CORVANE_SERVER_CONF, then to the built-in
// path. False on a usage mistake.
struct LogArguments {
  const char* logPath = nullptr;
  const char* serverConfPath = nullptr;
  bool flagGiven = false;
};
bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out);
