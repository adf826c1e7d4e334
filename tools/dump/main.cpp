// corvane-dump: the headless window into game logs and live matches. One function per command.

#include <cstdio>
#include <cstring>

#include "dump_actions.h"
#include "events_command.h"
#include "frames_command.h"
#include "stats_command.h"
#include "summary_command.h"
#include "tool_version.h"

namespace {

// usage: the command's lines of the usage text (as the README gives them), one per line;
// about: what it prints and what its options do, for its own --help.
struct Command {
  const char* name;
  // Gets only what follows the command's name, so argv[0] is its first argument and not a program
  // name. What it returns becomes the exit status.
  int (*run)(int argc, char** argv);
  const char* usage;
  const char* about;
};

// The order here is the order in the usage text, and the first row whose name matches is run. The
// frames, stats and summary commands also print a usage text of their own on a mistake, so a
// changed option has to be changed in both places.
constexpr Command kCommands[] = {
    {"actions", ActionsCommand, "corvane-dump actions FILE [--server-conf PATH]\n",
     "The action analyzer's report for every frame as JSON lines, with the commentary texts.\n"
     "  --server-conf PATH  the server parameter file (else looked up as the viewer does)\n"},
    {"events", EventsCommand,
     "corvane-dump events FILE [--rcl PATH] [--no-rcl] [--csv] [--server-conf PATH]\n",
     "The match events of the log, one JSON object a line in match order.\n"
     "  --rcl PATH          the server's text log of the match (default: NAME.rcl[.gz] beside it)\n"
     "  --no-rcl            ignore a text log lying beside the game log\n"
     "  --csv               a CSV header and one row per event instead of JSON\n"
     "  --server-conf PATH  the server parameter file (else looked up as the viewer does)\n"},
    {"frames", FramesCommand,
     "corvane-dump frames FILE\n"
     "corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5|json [--count N] [--timeout S]\n",
     "Every stored frame as one JSON line, then a summary line; with --connect the frames\n"
     "of a live soccer server.\n"
     "  --connect HOST[:PORT]  the server (port 6000 by default)\n"
     "  --protocol 1|2|5|json  monitor protocol (5: text, json: JSON)\n"
     "  --count N              stop after N frames\n"
     "  --timeout S            stop after S seconds (default 10)\n"},
    {"stats", StatsCommand,
     "corvane-dump stats FILE [--server-conf PATH] [--csv] [--players] [--rcl PATH] [--no-rcl] [--analyzer]\n",
     "The match statistics of the whole log as one JSON object on one line.\n"
     "  --server-conf PATH  the server parameter file (else looked up as the viewer does)\n"
     "  --csv               a header line and one row instead of JSON\n"
     "  --players           also each player's numbers (with --csv: a header and a row per player)\n"
     "  --rcl PATH          the server's text log of the match (default: NAME.rcl[.gz] beside it)\n"
     "  --no-rcl            ignore a text log lying beside the game log\n"
     "  --analyzer          count with the action analyzer instead of the match events\n"},
    {"summary", SummaryCommand, "corvane-dump summary FILE\n",
     "The log's version, frames, cycles, teams, final score, how reading ended and the\n"
     "announcements counted by text.\n"},
};

// Each line of text behind prefix (the first) or as many blanks (the others).
void PrintLines(std::FILE* out, const char* first, const char* text) {
  // The width of the prefix is the indent of the later lines: behind "usage: " they start with
  // seven blanks.
  const std::size_t indent = std::strlen(first);
  // A text that ends in a newline gives no empty line at its end, and an empty text prints
  // nothing.
  for (const char* line = text; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
    // The width pads the empty string to blanks; the prefix itself is exactly that wide and is
    // printed as it stands. The precision stops the text at the line's end, as the line is not
    // terminated there.
    std::fprintf(out, "%*s%.*s\n", static_cast<int>(indent), line == text ? first : "", length, line);
    // Steps over the newline only where there is one, so that a last line without it stops on the
    // terminator and not behind it.
    line += length + (end != nullptr ? 1 : 0);
  }
}

void PrintUsage(std::FILE* out) {
  std::fputs("usage: corvane-dump COMMAND ARGS...\n", out);
  for (const Command& c : kCommands) PrintLines(out, "  ", c.usage);
  std::fputs("  corvane-dump COMMAND --help\n"
             "  corvane-dump --version\n",
             out);
}

void PrintCommandHelp(const Command& c) {
  PrintLines(stdout, "usage: ", c.usage);
  std::fputs(c.about, stdout);
}

// Looks at every argument, so the help is found behind a file name or other options too.
bool AsksForHelp(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

// A mistake sends the usage to stderr with status 2, while help that was asked for goes to stdout
// with status 0.
int Usage() {
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) return PrintToolVersion("corvane-dump");
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // Asked before the command runs, so help needs no valid file or options.
    if (AsksForHelp(argc - 2, argv + 2)) {
      PrintCommandHelp(c);
      return 0;
    }
    // For "corvane-dump summary FILE" argc is 3, and the command gets argc 1 with FILE as argv[0].
    return c.run(argc - 2, argv + 2);
  }
  return Usage();
}
