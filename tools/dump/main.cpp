// corvane-dump: the headless window into the match store. One function per command.

#include <cstdio>
#include <cstring>

#include "dump_actions.h"
#include "events_command.h"
#include "frames_command.h"
#include "stats_command.h"
#include "summary_command.h"

namespace {

// usage: the command's lines of --help (as the README gives them), one per line.
struct Command {
  const char* name;
  // Gets only the words after the command name, so argv[0] is the first argument and argc may be
  // 0. The result becomes the exit code of the program.
  int (*run)(int argc, char** argv);
  const char* usage;
};

// The table drives both the lookup in main and the help, which lists the commands in this order.
constexpr Command kCommands[] = {
    {"actions", ActionsCommand, "corvane-dump actions FILE [--server-conf PATH]\n"},
    {"events", EventsCommand,
     "corvane-dump events FILE [--rcl PATH] [--no-rcl] [--csv] [--server-conf PATH]\n"},
    {"frames", FramesCommand,
     "corvane-dump frames FILE\n"
     "corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5 [--count N] [--timeout S]\n"},
    {"stats", StatsCommand,
     "corvane-dump stats FILE [--server-conf PATH] [--csv] [--rcl PATH] [--no-rcl] [--analyzer]\n"},
    {"summary", SummaryCommand, "corvane-dump summary FILE\n"},
};

void PrintUsage(std::FILE* out) {
  std::fputs("usage: corvane-dump COMMAND ARGS...\n", out);
  for (const Command& c : kCommands) {
    // Each pass prints one line and steps over its line feed: the first frames line has 24
    // characters, so the pointer moves by 25. A last line without a line feed adds nothing extra,
    // which leaves the pointer on the closing zero.
    for (const char* line = c.usage; *line != '\0';) {
      const char* end = std::strchr(line, '\n');
      const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
      std::fprintf(out, "  %.*s\n", length, line);
      line += length + (end != nullptr ? 1 : 0);
    }
  }
}

int Usage() {
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Help that was asked for goes to stdout with exit code 0; a mistake prints the same text to
  // stderr and returns 2.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  return Usage();
}
