#pragma once
// Reads the soccer server's text log (".rcl", plain or gzip): the kicks, tackles and
// goalkeeper catches every player sent, cycle by cycle. The file is untrusted: lines are
// bounded, numbers and uniform numbers checked, and whatever is not understood is counted
// and skipped. The reader takes lines and returns a value; it keeps no file open.

#include <cstdint>
#include <string>
#include <string_view>

#include "match/player_commands.h"

enum class CommandLogResult : std::uint8_t { Read, CannotOpen, Damaged, NotACommandLog };

// Give it the file's lines in order, then Finish. Team names of the match decide the sides; a team
// whose name matches neither takes the first free side in the order the file names them
// (the server puts the team that connects first on the left).
class CCommandLogReader {
 public:
  CCommandLogReader(std::string leftTeam, std::string rightTeam);

  // One line without its line feed.
  void AddLine(std::string_view line);
  // A line that could not be read whole (too long, or cut by the end of the file).
  void AddUnreadableLine() { ++m_log.skippedLines; }
  CommandLog Finish();
  // Whether any line so far looked like a line of the server's text log.
  bool SawCommandLogLine() const { return m_recognised > 0; }

 private:
  int SideOf(std::string_view team);

  std::string m_teams[2];
  std::string m_aliases[2];
  bool m_sideTaken[2] = {false, false};
  std::size_t m_recognised = 0;
  CommandLog m_log;
};

// Reads a whole file through the gz interface, lines bounded as game log lines are. out
// holds what was read even when the file ends in damaged data (Damaged); NotACommandLog
// when nothing in it is a text log line.
CommandLogResult ReadCommandLogFile(const std::string& path, const std::string& leftTeam,
                                    const std::string& rightTeam, CommandLog& out);

// The text log beside a game log: NAME.rcl or NAME.rcl.gz for NAME.rcg[.gz]; empty when
// neither exists.
std::string FindCommandLogBeside(const std::string& gameLogPath);
