// corvane-dump: the headless window into the match store. One function per command.

#include <cstdio>
#include <cstring>

#include "dump_actions.h"
#include "frames_command.h"
#include "stats_command.h"
#include "summary_command.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"actions", ActionsCommand},
    {"frames", FramesCommand},
    {"stats", StatsCommand},
    {"summary", SummaryCommand},
};

int Usage() {
  std::fprintf(stderr, "usage: corvane-dump COMMAND ARGS...\ncommands:");
  for (const Command& c : kCommands) std::fprintf(stderr, " %s", c.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  return Usage();
}
