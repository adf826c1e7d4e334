#pragma once
// The server's text log (".rcl") for a dump command: --rcl PATH and --no-rcl, and the
// reading of the given one or of the one beside the game log.

#include "match/player_commands.h"

class CFrameStore;

struct TextLogArguments {
  const char* rclPath = nullptr;
  bool noRcl = false;
};

// Takes --rcl PATH and --no-rcl out of argv (the other arguments keep their order, argc
// shrinks). False on a usage mistake: --rcl without a path, or with --no-rcl.
bool TakeTextLogArguments(int& argc, char** argv, TextLogArguments& out);

// Reads the text log to use for the game log at logPath, being read into frames (whose team
// names decide the sides): the given one, else the one beside the game log unless --no-rcl. have
// tells whether commands holds a text log. False, with a line on stderr, when a given text
// log cannot be read; one beside the game log that cannot be read is only reported.
bool LoadTextLogForDump(const char* logPath, const TextLogArguments& args, CFrameStore& frames,
                        CommandLog& commands, bool& have);
