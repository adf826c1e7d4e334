#include "sources/command_log_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace {

// Reads the leading count of text up to the byte stop and drops it with the stop: a cycle,
// a sub-cycle or a uniform number, digits behind an optional minus as std::from_chars reads
// an int32, and not below zero ("-0" is zero). False when text does not begin so. One pass
// with no call: every line of the file goes through here two or three times.
[[gnu::always_inline]] inline bool TakeCount(std::string_view& text, char stop, std::int32_t& out) {
  const bool minus = !text.empty() && text[0] == '-';
  std::size_t i = minus ? 1 : 0;
  const std::size_t first = i;
  constexpr std::uint64_t kTooLarge = std::uint64_t{INT32_MAX} + 1;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) break;
    value = std::min(value * 10 + digit, kTooLarge);
  }
  if (i == first || i == text.size() || text[i] != stop || value == kTooLarge || (minus && value != 0)) {
    return false;
  }
  out = static_cast<std::int32_t>(value);
  text.remove_prefix(i + 1);
  return true;
}

// Reads a leading number of text and drops it with the spaces before it; false when none.
bool TakeReal(std::string_view& text, double& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error != std::errc() || !std::isfinite(out)) return false;
  // What follows the number stays in text, so a second call can read the next one.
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
bool AnyBracketStartsBallCommand(std::string_view text) {
  for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1)) {
    const std::string_view name = text.substr(at + 1);
    if (name.starts_with("kick") || name.starts_with("tackle") || name.starts_with("catch")) return true;
  }
  return false;
}

// The same, sixteen places at a time where it can be: only a bracket followed by "ki", "ta"
// or "ca" may begin such a name, which hardly any of the commands every line sends do.
bool MayHoldBallCommand(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const char* bytes = text.data();
  const auto load = [bytes](std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
  };
  const auto same = [](__m128i chunk, char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
  const auto mayStartAt = [&](std::size_t i) {
    const __m128i first = load(i);
    const __m128i second = load(i + 1);
    const __m128i third = load(i + 2);
    const __m128i kick = _mm_and_si128(same(second, 'k'), same(third, 'i'));
    const __m128i otherBall = _mm_and_si128(_mm_or_si128(same(second, 't'), same(second, 'c')), same(third, 'a'));
    return _mm_movemask_epi8(_mm_and_si128(same(first, '('), _mm_or_si128(kick, otherBall))) != 0;
  };
  // Each round looks at sixteen places and the two bytes after the last; the last round
  // ends at the text's end, over places looked at before. The two last places are too
  // near the end for any name to follow.
  if (text.size() >= 18) {
    for (; at + 18 <= text.size(); at += 16) {
      if (mayStartAt(at)) return AnyBracketStartsBallCommand(text.substr(at));
    }
    at = text.size() - 18;
    return mayStartAt(at) && AnyBracketStartsBallCommand(text.substr(at));
  }
#endif
  return AnyBracketStartsBallCommand(text.substr(at));
}

// Where the sender of a received line ends (the first ": ") and where its uniform number
// begins (behind its last underscore before that); false when either is missing or the
// underscore comes first.
bool FindSender(std::string_view text, std::size_t& colon, std::size_t& underscore) {
#if defined(__SSE2__)
  // Names are at most 15 bytes, so the first 32 bytes hold the sender: a colon followed by a
  // space and the underscores before it, found as bits.
  if (text.size() >= 33) {
    const auto load = [&text](std::size_t i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    };
    const auto mask = [](__m128i chunk, char c) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))));
    };
    const __m128i low = load(0);
    const __m128i high = load(16);
    const __m128i lowNext = load(1);
    const __m128i highNext = load(17);
    const std::uint32_t colons = (mask(low, ':') & mask(lowNext, ' ')) | (mask(high, ':') & mask(highNext, ' ')) << 16;
    if (colons != 0) {
      colon = static_cast<std::size_t>(__builtin_ctz(colons));
      const std::uint32_t underscores = (mask(low, '_') | mask(high, '_') << 16) & ((1u << colon) - 1);
      if (underscores == 0) return false;
      underscore = static_cast<std::size_t>(31 - __builtin_clz(underscores));
      return underscore != 0;
    }
  }
#endif
  colon = text.find(": ");
  if (colon == std::string_view::npos) return false;
  underscore = text.substr(0, colon).rfind('_');
  return underscore != std::string_view::npos && underscore != 0;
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

// Gives -1 for the left team, +1 for the right and 0 when the name matches neither and both sides
// are taken. A name that took a free side is kept as that side's alias, so its later lines find
// the same side.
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
  std::string_view rest = line;
  std::int32_t cycle = 0;
  std::int32_t sub = 0;
  if (!TakeCount(rest, ',', cycle) || !TakeCount(rest, '\t', sub)) {
    ++m_log.skippedLines;
    return;
  }
  ++m_recognised;
  constexpr std::string_view kRecv = "Recv ";
  if (!rest.starts_with(kRecv)) return;  // referee and other server lines
  rest.remove_prefix(kRecv.size());
  std::size_t colon = 0;
  std::size_t underscore = 0;
  std::int32_t unum = 0;
  if (!FindSender(rest, colon, underscore)) {
    ++m_log.skippedLines;
    return;
  }
  // The number runs up to the colon, which stops its reading.
  std::string_view number = rest.substr(underscore + 1, colon - underscore);
  if (number == "Coach:") return;
  if (!TakeCount(number, ':', unum) || !number.empty() || unum < 1 || unum > 11) {
    ++m_log.skippedLines;
    return;
  }
  const std::string_view team = rest.substr(0, underscore);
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
  // The order strips both endings: "game.rcg.gz" becomes "game.rcg", then "game". A path that is
  // nothing but the suffix is left alone.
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
