/*
 * Takes the text log's options out of a command's arguments and reads the log chosen by them.
 */
#include "text_log_for_dump.h"

#include <cstring>

#include "match/frame_store.h"
#include "text_log_choice.h"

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
      // Moved forward in place: FILE --rcl PATH --csv becomes FILE --csv.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // Naming a text log and refusing one contradict each other, in whichever order they are given.
  return !(out.noRcl && out.rclPath != nullptr);
}

bool LoadTextLogForDump(const char* logPath, const TextLogArguments& args, CFrameStore& frames,
                        CommandLog& commands, bool& have) {
  TeamSnapshot teams{};
  frames.GetTeams(teams);
  return ReadChosenTextLog("corvane-dump", logPath, args.rclPath, args.noRcl, teams, commands, have);
}
