#pragma once
// The server's text log (".rcl") a tool reads beside a game log: the one named with --rcl,
// else NAME.rcl[.gz] beside the game log unless --no-rcl refused it.

#include <cstdio>
#include <string>

#include "base/name_text.h"
#include "match/match_frames.h"
#include "match/player_commands.h"
#include "sources/command_log_reader.h"

// Reads the chosen text log into commands, sides decided by the teams' names; have tells
// whether commands holds one. A text log that is damaged part way gives the commands before
// the damage. False, with a line on stderr after "PROGRAM: ", only when a named one cannot be
// read; one found beside the game log that cannot be read is only reported.
inline bool ReadChosenTextLog(const char* program, const std::string& logPath, const char* rclPath, bool noRcl,
                              const TeamSnapshot& teams, CommandLog& commands, bool& have) {
  have = false;
  const std::string path = rclPath != nullptr ? rclPath : (noRcl ? "" : FindCommandLogBeside(logPath));
  if (path.empty()) return true;
  switch (ReadCommandLogFile(path, teams.leftTeam, teams.rightTeam, commands)) {
    case CommandLogResult::Read:
      have = true;
      return true;
    case CommandLogResult::Damaged:
      std::fprintf(stderr, "%s: %s: damaged after %zu commands; using those\n", program, PrintableName(path).c_str(),
                   commands.commands.size());
      have = true;
      return true;
    case CommandLogResult::CannotOpen:
      std::fprintf(stderr, "%s: %s: cannot be read\n", program, PrintableName(path).c_str());
      break;
    case CommandLogResult::NotACommandLog:
      std::fprintf(stderr, "%s: %s: not a server text log\n", program, PrintableName(path).c_str());
      break;
  }
  return rclPath == nullptr;  // a text log found beside the game log is only a help
}
