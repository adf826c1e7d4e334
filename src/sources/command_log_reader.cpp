#include "sources/command_log_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace {

bool ReadInt(std::string_view text, std::int32_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Reads a leading number of text and drops it with the spaces before it; false when none.
bool TakeReal(std::string_view& text, double& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error != std::errc() || !std::isfinite(out)) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// Where a command's name ends (a space or its closing bracket); npos when neither comes.
// A plain loop: the names are a few bytes, and find_first_of looks each byte up in the set
// with a call of its own.
std::size_t NameEnd(std::string_view body) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == ' ' || body[i] == ')') return i;
  }
  return std::string_view::npos;
}

// Whether an opening bracket anywhere in text is followed by the name of a command that
// moves the ball. Most lines send none (dashes, turns, says), and a line without one holds
// no such command at any depth, so its brackets and quotes need not be walked.
bool MayHoldBallCommand(std::string_view text) {
  for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1)) {
    const std::string_view name = text.substr(at + 1);
    if (name.starts_with("kick") || name.starts_with("tackle") || name.starts_with("catch")) return true;
  }
  return false;
}

bool KindOf(std::string_view name, PlayerCommandKind& kind) {
  if (name == "kick") kind = PlayerCommandKind::Kick;
  else if (name == "tackle") kind = PlayerCommandKind::Tackle;
  else if (name == "catch") kind = PlayerCommandKind::Catch;
  else return false;
  return true;
}

}  // namespace

CCommandLogReader::CCommandLogReader(std::string leftTeam, std::string rightTeam)
    : m_teams{std::move(leftTeam), std::move(rightTeam)} {}

CommandLog CCommandLogReader::Finish() {
  // The server writes in cycle order; a file that does not still reads in cycle order.
  std::stable_sort(m_log.commands.begin(), m_log.commands.end(),
                   [](const PlayerCommand& a, const PlayerCommand& b) { return a.cycle < b.cycle; });
  return std::move(m_log);
}

int CCommandLogReader::SideOf(std::string_view team) {
  for (int s = 0; s < 2; ++s) {
    if (team == m_teams[s] || (!m_aliases[s].empty() && team == m_aliases[s])) {
      m_sideTaken[s] = true;
      return s == 0 ? -1 : +1;
    }
  }
  // A renamed team takes the first side the file has not named yet.
  for (int s = 0; s < 2; ++s) {
    if (!m_sideTaken[s]) {
      m_sideTaken[s] = true;
      m_aliases[s] = team;
      return s == 0 ? -1 : +1;
    }
  }
  return 0;
}

// "CYCLE,SUB\tRecv TEAM_UNUM: (cmd ...)(cmd ...)", "CYCLE,SUB\t(referee MODE)" and others.
void CCommandLogReader::AddLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t tab = line.find('\t');
  const std::size_t comma = line.find(',');
  std::int32_t cycle = 0;
  std::int32_t sub = 0;
  if (tab == std::string_view::npos || comma == std::string_view::npos || comma > tab ||
      !ReadInt(line.substr(0, comma), cycle) || !ReadInt(line.substr(comma + 1, tab - comma - 1), sub) ||
      cycle < 0 || sub < 0) {
    ++m_log.skippedLines;
    return;
  }
  ++m_recognised;
  std::string_view rest = line.substr(tab + 1);
  constexpr std::string_view kRecv = "Recv ";
  if (rest.substr(0, kRecv.size()) != kRecv) return;  // referee and other server lines
  rest.remove_prefix(kRecv.size());
  const std::size_t colon = rest.find(": ");
  if (colon == std::string_view::npos) {
    ++m_log.skippedLines;
    return;
  }
  const std::string_view sender = rest.substr(0, colon);
  const std::size_t underscore = sender.rfind('_');
  std::int32_t unum = 0;
  if (underscore == std::string_view::npos || underscore == 0) {
    ++m_log.skippedLines;
    return;
  }
  const std::string_view number = sender.substr(underscore + 1);
  if (number == "Coach") return;
  if (!ReadInt(number, unum) || unum < 1 || unum > 11) {
    ++m_log.skippedLines;
    return;
  }
  const std::string_view team = sender.substr(0, underscore);
  std::string_view text = rest.substr(colon + 2);
  if (!MayHoldBallCommand(text)) return;
  // Walk the top-level commands; quoted texts (say) may hold anything, brackets included.
  int side = 0;
  std::size_t depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == '(') {
      if (depth++ != 0) continue;
      const std::string_view body = text.substr(i + 1);
      const std::size_t nameEnd = NameEnd(body);
      PlayerCommandKind kind;
      if (nameEnd == std::string_view::npos || !KindOf(body.substr(0, nameEnd), kind)) continue;
      std::string_view args = body.substr(nameEnd);
      PlayerCommand command{cycle, 0, static_cast<std::int8_t>(unum), kind, 0.0, 0.0};
      if (!TakeReal(args, command.power)) continue;  // the server ignores it as well
      if (kind == PlayerCommandKind::Kick && !TakeReal(args, command.direction)) continue;
      if (side == 0) side = SideOf(team);
      if (side == 0) {
        ++m_log.skippedLines;
        return;
      }
      command.side = static_cast<std::int8_t>(side);
      m_log.commands.push_back(command);
    }
  }
}

CommandLogResult ReadCommandLogFile(const std::string& path, const std::string& leftTeam,
                                    const std::string& rightTeam, CommandLog& out) {
  CGzStream in;
  if (!in.Open(path.c_str())) return CommandLogResult::CannotOpen;
  CLineReader lines(in);
  CCommandLogReader reader(leftTeam, rightTeam);
  bool damaged = false;
  for (bool more = true; more;) {
    std::string_view line;
    switch (lines.Next(line)) {
      case CLineReader::Line::Whole: reader.AddLine(line); break;
      case CLineReader::Line::TooLong: reader.AddUnreadableLine(); break;
      case CLineReader::Line::CutAtEnd: reader.AddUnreadableLine(); more = false; break;
      case CLineReader::Line::ReadError:
      case CLineReader::Line::Endless: damaged = true; more = false; break;
      case CLineReader::Line::End:
      case CLineReader::Line::Stopped: more = false; break;
    }
  }
  const bool recognised = reader.SawCommandLogLine();
  out = reader.Finish();
  if (!recognised && !damaged) return CommandLogResult::NotACommandLog;
  return damaged ? CommandLogResult::Damaged : CommandLogResult::Read;
}

std::string FindCommandLogBeside(const std::string& gameLogPath) {
  std::string base = gameLogPath;
  for (const char* suffix : {".gz", ".rcg"}) {
    const std::size_t n = std::strlen(suffix);
    if (base.size() > n && base.compare(base.size() - n, n, suffix) == 0) base.resize(base.size() - n);
  }
  std::error_code error;
  for (const char* suffix : {".rcl", ".rcl.gz"}) {
    const std::string candidate = base + suffix;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}
