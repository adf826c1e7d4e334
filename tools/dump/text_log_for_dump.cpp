#include "text_log_for_dump.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "sources/command_log_reader.h"
#include "match/frame_store.h"

bool TakeTextLogArguments(int& argc, char** argv, TextLogArguments& out) {
  out = TextLogArguments{};
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rcl") == 0) {
      if (i + 1 >= argc) return false;
      out.rclPath = argv[++i];
    } else if (std::strcmp(argv[i], "--no-rcl") == 0) {
      out.noRcl = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return !(out.noRcl && out.rclPath != nullptr);
}

bool LoadTextLogForDump(const char* logPath, const TextLogArguments& args, CFrameStore& frames,
                        CommandLog& commands, bool& have) {
  have = false;
  const std::string path =
      args.rclPath != nullptr ? args.rclPath : (args.noRcl ? "" : FindCommandLogBeside(logPath));
  if (path.empty()) return true;
  TeamSnapshot teams{};
  frames.GetTeams(teams);
  switch (ReadCommandLogFile(path, teams.leftTeam, teams.rightTeam, commands)) {
    case CommandLogResult::Read:
      have = true;
      return true;
    case CommandLogResult::Damaged:
      std::fprintf(stderr, "corvane-dump: %s: damaged after %zu commands; using those\n", path.c_str(),
                   commands.commands.size());
      have = true;
      return true;
    case CommandLogResult::CannotOpen:
      std::fprintf(stderr, "corvane-dump: %s: cannot be read\n", path.c_str());
      break;
    case CommandLogResult::NotACommandLog:
      std::fprintf(stderr, "corvane-dump: %s: not a server text log\n", path.c_str());
      break;
  }
  return args.rclPath == nullptr;  // a text log found beside the game log is only a help
}
