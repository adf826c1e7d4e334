// Every program's --help and --version, and each corvane-dump command's own --help: exit
// code 0, each usage line the README gives for it, the project's version.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "serve/run_tool.h"

namespace {

std::string ReadReadme() {
  std::ifstream in(CORVANE_SOURCE_DIR "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The usage lines of a program: the code-block lines and the list items of the README that
// start with its name and an option, a command or an argument.
std::vector<std::string> ReadmeUsageLines(const std::string& readme, const std::string& program) {
  std::vector<std::string> lines;
  std::istringstream in(readme);
  std::string line;
  bool inCode = false;
  const std::regex item("^- `(" + program + " [^`]*)`:");
  while (std::getline(in, line)) {
    if (line.starts_with("```")) {
      inCode = !inCode;
      continue;
    }
    std::smatch match;
    if (inCode && line.starts_with(program + " [")) {
      lines.push_back(line);
    } else if (!inCode && std::regex_search(line, match, item)) {
      lines.push_back(match[1]);
    }
  }
  return lines;
}

struct UsageRow {
  const char* name;
  const char* program;
};

class UsageTest : public testing::TestWithParam<UsageRow> {};

TEST_P(UsageTest, HelpGivesTheReadmeUsageLines) {
  const UsageRow& row = GetParam();
  const std::vector<std::string> expected = ReadmeUsageLines(ReadReadme(), row.program);
  ASSERT_FALSE(expected.empty()) << "no usage line of " << row.program << " in the README";
  const ToolRun run = RunTool(row.program, "--help", false);
  EXPECT_EQ(run.status, 0);
  for (const std::string& line : expected) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nmissing from:\n" << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, UsageTest,
                         testing::Values(UsageRow{"viewer", "corvane"},
                                         UsageRow{"dump", "corvane-dump"},
                                         UsageRow{"serve", "corvane-serve"},
                                         UsageRow{"render", "corvane-render"},
                                         UsageRow{"report", "corvane-report"}),
                         [](const testing::TestParamInfo<UsageRow>& named) { return std::string(named.param.name); });

// A command's --help, wherever it stands among the command's words, gives that command's
// README lines and no other command's.
struct CommandHelpRow {
  const char* name;
  const char* words;    // after "corvane-dump"
  const char* command;  // the README lines of "corvane-dump COMMAND ..."
  const char* other;    // a command whose lines must not appear
};

class CommandHelpTest : public testing::TestWithParam<CommandHelpRow> {};

TEST_P(CommandHelpTest, HelpGivesTheCommandsOwnUsage) {
  const CommandHelpRow& row = GetParam();
  const std::string readme = ReadReadme();
  const std::vector<std::string> expected =
      ReadmeUsageLines(readme, std::string("corvane-dump ") + row.command);
  ASSERT_FALSE(expected.empty()) << "no usage line of " << row.command << " in the README";
  const ToolRun run = RunTool("corvane-dump", row.words, true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.output.starts_with("usage: corvane-dump " + std::string(row.command) + " "))
      << run.output;
  for (const std::string& line : expected) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nmissing from:\n" << run.output;
  }
  EXPECT_EQ(run.output.find(std::string("corvane-dump ") + row.other + " "), std::string::npos)
      << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelpTest,
    testing::Values(CommandHelpRow{"summary", "summary --help", "summary", "stats"},
                    CommandHelpRow{"summary_after_a_file", "summary some.rcg --help", "summary", "stats"},
                    CommandHelpRow{"frames_short_option", "frames -h", "frames", "summary"},
                    CommandHelpRow{"stats_among_options", "stats --csv --help", "stats", "events"},
                    CommandHelpRow{"events", "events --help", "events", "actions"},
                    CommandHelpRow{"actions", "actions --help", "actions", "frames"}),
    [](const testing::TestParamInfo<CommandHelpRow>& named) { return std::string(named.param.name); });

TEST_P(UsageTest, VersionNamesTheProjectVersion) {
  const ToolRun run = RunTool(GetParam().program, "--version", true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string(" ") + CORVANE_VERSION + "\n"), std::string::npos) << run.output;
}

}  // namespace
