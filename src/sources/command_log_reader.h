#pragma once
// Reads the soccer server's text log (".rcl", plain or gzip): the kicks, tackles and
// goalkeeper catches every player sent, cycle by cycle. The file is untrusted: lines are
// bounded, numbers and uniform numbers checked, and whatever is not understood is counted
// and skipped. The reader takes bytes and returns a value; it keeps no file open.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PlayerCommandKind : std::uint8_t { Kick, Tackle, Catch };

struct PlayerCommand {
  std::int32_t cycle;
  std::int8_t side;   // -1 left, +1 right
  std::int8_t unum;   // 1..11
  PlayerCommandKind kind;
  double power;       // kick power, tackle power or angle; the catch's direction
  double direction;   // kick direction; 0 for the others
};

struct CommandLog {
  std::vector<PlayerCommand> commands;  // in cycle order, in file order within a cycle
  std::size_t skippedLines = 0;         // too long, malformed, or of a team not in the match
};

enum class CommandLogResult : std::uint8_t { Read, CannotOpen, Damaged, NotACommandLog };

// Feed bytes in any pieces, then Finish. Team names of the match decide the sides; a team
// whose name matches neither takes the first free side in the order the file names them
// (the server puts the team that connects first on the left).
class CCommandLogReader {
 public:
  static constexpr std::size_t kMaxLineLength = 16384;

  CCommandLogReader(std::string leftTeam, std::string rightTeam);

  void Feed(const char* bytes, std::size_t count);
  CommandLog Finish();
  // Whether any line so far looked like a line of the server's text log.
  bool SawCommandLogLine() const { return m_recognised > 0; }

 private:
  void ReadLine(std::string_view line);
  int SideOf(std::string_view team);

  std::string m_teams[2];
  std::string m_aliases[2];
  bool m_sideTaken[2] = {false, false};
  std::string m_line;
  bool m_lineTooLong = false;
  std::size_t m_recognised = 0;
  CommandLog m_log;
};

// Reads a whole file through the gz interface. out holds what was read even when the file
// ends in damaged data (Damaged); NotACommandLog when nothing in it is a text log line.
CommandLogResult ReadCommandLogFile(const std::string& path, const std::string& leftTeam,
                                    const std::string& rightTeam, CommandLog& out);

// The text log beside a game log: NAME.rcl or NAME.rcl.gz for NAME.rcg[.gz]; empty when
// neither exists.
std::string FindCommandLogBeside(const std::string& gameLogPath);
