/*
 * Writes a decoded match out as a game log, either text "ULG6" or binary version 3, and names,
 * places and tidies up the files it makes. The two formats share one path: WriteThroughPart opens
 * a hidden partial file beside the target, a fill function streams records into CGzOut, and
 * PlacePart renames the closed file into place, so a failed write leaves nothing under the final
 * name. Both formats send play mode and score records ahead of the show they apply to and repeat
 * them only on change, because CLogReader carries the latest ones forward.
 */
#include "sources/log_writer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "match/big_endian.h"
#include "match/show_values.h"
#include "match/text_records.h"
#include "match/wire_format.h"

namespace {

// A short show starts with four 4-byte ball values, hence 16; 22 players of 64 bytes follow, which
// puts the cycle at 16 + 22 * 64 = 1424.
constexpr std::size_t kPlayersAt = 16;
constexpr std::size_t kPlayerSize = 64;
constexpr std::size_t kCycleAt = 1424;
constexpr std::size_t kTeamsSize = 36;
// The decoder divides by 65535, so the writer multiplies by it.
constexpr double kScale = 65535.0;

// Rounds to the nearest step and clamps before the cast, since converting an out-of-range double
// to an integer is undefined. 1.5 gives 98302.5 and so 98303; anything beyond about 32768.5 either
// way sticks at the limit. The comparisons are negated so that NaN fails the first one and becomes
// INT32_MIN.
std::int32_t Fixed(double value) {
  const double raw = std::round(value * kScale);
  if (!(raw > -2147483648.0)) return INT32_MIN;
  if (!(raw < 2147483647.0)) return INT32_MAX;
  return static_cast<std::int32_t>(raw);
}

// Angles are held in degrees but travel as scaled radians: 180 degrees becomes 205884.
std::int32_t FixedAngle(double degrees) { return Fixed(degrees * kPi / 180.0); }

// High half first. Going through unsigned keeps the bits of a negative value: -65536 is written as
// FF FF 00 00.
void PutI32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  WriteU16BE(at, static_cast<std::uint16_t>(bits >> 16));
  WriteU16BE(at + 2, static_cast<std::uint16_t>(bits));
}

// Fields the server scales by 65536 and the decoder reads by their integer half.
std::int32_t IntegerField(std::int16_t value) {
  // Widening through uint16_t first stops the sign from spreading, and shifting unsigned avoids
  // signed overflow. -1 becomes 0xFFFF0000, whose upper half reads as -1 again.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16);
}

// Cuts a long name at the field's size and writes no terminating zero or padding, so the caller
// must pass a zeroed buffer.
void PutName(std::uint8_t* at, const std::string& name) {
  std::memcpy(at, name.data(), std::min<std::size_t>(name.size(), kTeamNameSize));
}

void ShortShow(const MatchFrame& frame, std::uint8_t* show) {
  // The fields below leave gaps, such as bytes 2 and 3 of each player; without this they would
  // carry leftover stack bytes into the file.
  std::memset(show, 0, kLogShortShowSize);
  const ObjectState& ball = frame.objects[0];
  PutI32(show, Fixed(ball.x));
  PutI32(show + 4, Fixed(ball.y));
  PutI32(show + 8, Fixed(ball.vx));
  PutI32(show + 12, Fixed(ball.vy));
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    // Object 0 is the ball, so player k is object k + 1 and its block starts at 16 + k * 64: the
    // second player's at 80.
    const ObjectState& o = frame.objects[k + 1];
    std::uint8_t* p = show + kPlayersAt + k * kPlayerSize;
    WriteU16BE(p, static_cast<std::uint16_t>(o.modeFlags));
    PutI32(p + 4, Fixed(o.x));
    PutI32(p + 8, Fixed(o.y));
    PutI32(p + 12, Fixed(o.vx));
    PutI32(p + 16, Fixed(o.vy));
    PutI32(p + 20, FixedAngle(o.bodyAngle));
    PutI32(p + 24, FixedAngle(o.headAngle));
    PutI32(p + 28, IntegerField(o.viewWidth));
    WriteU16BE(p + 32, static_cast<std::uint16_t>(o.viewQuality));
    PutI32(p + 36, IntegerField(o.stamina));
    PutI32(p + 40, IntegerField(o.effort));
    PutI32(p + 44, IntegerField(o.recovery));
  }
  WriteU16BE(show + kCycleAt, static_cast<std::uint16_t>(frame.cycle));
}

// Owns the descriptor from construction on, even when opening fails. Write reports nothing itself:
// the first error is remembered and comes out of Close, which must therefore be called to learn
// whether the file is whole.
class CGzOut {
 public:
  // Takes the open file descriptor fd; compress false writes the bytes as they are ("T": no
  // gzip).
  CGzOut(int fd, bool compress) : m_file(fd >= 0 ? gzdopen(fd, compress ? "wb" : "wbT") : nullptr) {
    // A failed gzdopen leaves the descriptor open, and nobody else would close it.
    if (fd >= 0 && m_file == nullptr) ::close(fd);
  }
  ~CGzOut() {
    // Reached with an open file when Close was not called, as when filling throws; Close clears
    // m_file so that it is not closed twice.
    if (m_file != nullptr) gzclose(m_file);
  }
  CGzOut(const CGzOut&) = delete;
  CGzOut& operator=(const CGzOut&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  void Write(const void* data, std::size_t count) {
    // After one failed or short write the rest are passed over, as the file is already lost.
    if (m_ok && count > 0) m_ok = gzwrite(m_file, data, static_cast<unsigned>(count)) == static_cast<int>(count);
  }
  void WriteType(std::int16_t type) {
    std::uint8_t bytes[2];
    WriteU16BE(bytes, static_cast<std::uint16_t>(type));
    Write(bytes, sizeof bytes);
  }
  bool Close() {
    // Closing flushes what zlib still buffers, so a full disk may show up here first. IsOpen must
    // have been true before this call.
    const int result = gzclose(m_file);
    m_file = nullptr;
    return m_ok && result == Z_OK;
  }

 private:
  gzFile m_file;
  bool m_ok = true;
};

// The shortest text that reads back to the same value.
void Append(std::string& out, double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error == std::errc()) out.append(text, end);
}

// Kept apart from the double version because widening would lengthen the text: 0.1f would come out
// as 0.10000000149011612 rather than 0.1.
void Append(std::string& out, float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error == std::errc()) out.append(text, end);
}

// Callers spell out std::int64_t because a plain int would convert equally well to all three
// overloads and not compile.
void Append(std::string& out, std::int64_t value) { out += std::to_string(value); }

// A text log's team name: one word, "null" for none.
std::string TextTeamName(const std::string& name) {
  if (name.empty()) return "null";
  std::string word = name;
  for (char& c : word) {
    // A space or bracket would end the word or the list early for a reader: "My Team(2)" becomes
    // "My_Team_2_". The unsigned cast keeps UTF-8 bytes, which can be negative as char, from
    // counting as control characters.
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '"' ||
        static_cast<unsigned char>(c) < 0x20) {
      c = '_';
    }
  }
  return word;
}

// A view width in whole radians as degrees that the reader cuts back to it: 60 degrees a
// radian's step keeps every width up to 21.
double ViewDegrees(std::int16_t width) { return 60.0 * width; }

// ((SIDE UNUM) TYPE STATE X Y VX VY BODY NECK (v Q W) (s ...) [(f S N)] [(c ...)])
void AppendPlayer(std::string& out, int index, const ObjectState& o, const PlayerExtras& e) {
  out += index <= kPlayersPerTeam ? " ((l " : " ((r ";
  Append(out, std::int64_t{UniformOfIndex(index)});
  out += ") ";
  // Only what a text show can hold is written from the extras: a damaged binary show may
  // carry any type or stamina, and a line the reader refuses would lose the whole frame.
  const bool typeReadable = e.playerType >= kLowestPlayerType && e.playerType <= kHighestPlayerType;
  // Type 0 is written when the source carried none or one out of range.
  Append(out, std::int64_t{(e.carried & CarriedType) && typeReadable ? e.playerType : 0});
  char state[16];
  std::snprintf(state, sizeof state, " 0x%x", static_cast<unsigned>(o.modeFlags));
  out += state;
  for (const double v : {o.x, o.y, o.vx, o.vy, o.bodyAngle, o.headAngle}) {
    out += ' ';
    Append(out, v);
  }
  out += o.viewQuality == 1 ? " (v h " : " (v l ";
  // Width 3 goes out as 180 degrees, 3.14 radians, and is cut back to 3. 21 gives 21.99 and still
  // holds; 22 would give 23.04 and come back as 23.
  Append(out, ViewDegrees(o.viewWidth));
  out += ") (s ";
  // The three values stand or fall together: one unreadable number sends the whole group to the
  // object's integer fields, so exact and integer values are never mixed.
  const bool staminaReadable = IsShowNumber(e.stamina) && IsShowNumber(e.effort) && IsShowNumber(e.recovery);
  if ((e.carried & CarriedStamina) && staminaReadable) {
    Append(out, e.stamina);
    out += ' ';
    Append(out, e.effort);
    out += ' ';
    Append(out, e.recovery);
    // The optional fourth number; when it is unreadable it is left out and the three before it
    // stay.
    if ((e.carried & CarriedCapacity) && IsShowNumber(e.capacity)) {
      out += ' ';
      Append(out, e.capacity);
    }
  } else {
    Append(out, std::int64_t{o.stamina});
    out += ' ';
    Append(out, std::int64_t{o.effort});
    out += ' ';
    Append(out, std::int64_t{o.recovery});
  }
  out += ')';
  if (e.carried & CarriedFocus) {
    out += e.focusSide < 0 ? " (f l " : " (f r ";
    Append(out, std::int64_t{e.focusUnum});
    out += ')';
  }
  if (e.carried & CarriedCounters) {
    out += " (c";
    // Bounded by the array's size as well, so an oversized count cannot read past the counters.
    for (int c = 0; c < e.counterCount && c < kPlayerCounterCount; ++c) {
      out += ' ';
      Append(out, std::int64_t{e.counters[c]});
    }
    out += ')';
  }
  out += ')';
}

// The five values are the ones CarriedServerParams takes from a text record. The line feed
// matters: the reader takes one record a line.
void AppendServerParams(std::string& out, const ServerParams& params) {
  out += "(server_param (ball_speed_max ";
  Append(out, params.ballSpeedMax);
  out += ")(kickable_margin ";
  Append(out, params.kickableMargin);
  out += ")(ball_decay ";
  Append(out, params.ballDecay);
  out += ")(half_time ";
  Append(out, params.halfTime);
  out += ")(simulator_step ";
  Append(out, params.simulatorStep);
  out += "))\n";
}

void AppendShow(std::string& out, const MatchFrame& frame, const FrameExtras& extras) {
  out += "(show ";
  Append(out, std::int64_t{frame.cycle});
  // A mode the play-mode lines cannot name goes with the show.
  if (PlayModeName(frame.matchMode).empty()) {
    out += " (pm ";
    Append(out, std::int64_t{frame.matchMode});
    out += ')';
  }
  const ObjectState& ball = frame.objects[0];
  out += " ((b)";
  for (const double v : {ball.x, ball.y, ball.vx, ball.vy}) {
    out += ' ';
    Append(out, v);
  }
  out += ')';
  for (int index = 1; index < kObjectCount; ++index) {
    // Extras hold players alone, without the ball, so they sit one place lower than the objects.
    AppendPlayer(out, index, frame.objects[index], extras.players[index - 1]);
  }
  out += ")\n";
}

enum class Placing { Replace, NoReplace };

// The failure of a NoReplace write whose name another file took first.
constexpr const char* kNameTaken = "the name is taken";

// Moves part to path; NoReplace never overwrites a file there (EEXIST then). Where the file
// system cannot rename without replacing, a hard link and an unlink do the same.
bool PlacePart(const std::string& part, const std::string& path, Placing placing) {
  // A rename swaps the name in one step: other programs see the old file or the complete new one.
  if (placing == Placing::Replace) return std::rename(part.c_str(), path.c_str()) == 0;
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the call.
  // Any other error, EEXIST included, is final and stays in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // link fails with EEXIST when path exists, which gives the same no-overwrite promise. The file
  // then has both names until the partial one is dropped.
  if (::link(part.c_str(), path.c_str()) != 0) return false;
  ::unlink(part.c_str());
  return true;
}

// Writes to a partial file of a name of its own beside path (two writers never share one),
// then moves it to path. A name ending in ".gz" is compressed, any other is not.
template <typename Fill>
Expected<void> WriteThroughPart(const std::string& path, Placing placing, Fill&& fill) {
  // mkstemps fills in the X's in place, so part holds the real name afterwards. Staying in the
  // target's folder keeps the rename within one file system.
  std::string part = PartFileTemplate(path);
  const int fd = ::mkstemps(part.data(), static_cast<int>(kPartSuffix.size()));
  if (fd < 0) return Failure{"cannot create a file beside " + path + ": " + std::strerror(errno)};
  {
    // Compression follows the final name, because the partial one ends in the partial suffix. The
    // enclosing block ends the stream's life before the file is moved.
    CGzOut out(fd, std::string_view(path).ends_with(".gz"));
    if (!out.IsOpen()) {
      std::remove(part.c_str());
      return Failure{"cannot write " + part};
    }
    fill(out);
    if (!out.Close()) {
      // Taken before std::remove, which may overwrite errno.
      const std::string why = std::strerror(errno);
      std::remove(part.c_str());
      return Failure{"cannot write " + part + ": " + why};
    }
  }
  if (!PlacePart(part, path, placing)) {
    const int error = errno;
    std::remove(part.c_str());
    // This exact text is the signal on which WriteNewGameLog tries another name.
    if (error == EEXIST && placing == Placing::NoReplace) return Failure{kNameTaken};
    return Failure{"cannot rename " + part + " to " + path + ": " + std::strerror(error)};
  }
  return {};
}

Expected<void> WriteText(const std::string& path, Placing placing, const RecordedMatch& match) {
  return WriteThroughPart(path, placing, [&](CGzOut& out) {
    std::string text = "ULG6\n";
    // Walks the parameter records alongside the frames. They must be sorted by frame index: with
    // entries at 0 and 300, the second line goes out just before frame 300, while an entry out of
    // order would be held up behind a later one.
    auto record = match.params.begin();
    const std::string left = TextTeamName(match.leftTeam);
    const std::string right = TextTeamName(match.rightTeam);
    static const FrameExtras kNone{};
    // Starting at -1 makes the first frame differ, so its mode and score are written before its
    // show.
    int mode = -1;
    int scoreLeft = -1;
    int scoreRight = -1;
    for (std::size_t i = 0; i < match.frames.size(); ++i) {
      const MatchFrame& frame = match.frames[i];
      // The values in force from this frame on, where the source carried them.
      for (; record != match.params.end() && record->first <= i; ++record) AppendServerParams(text, record->second);
      if (frame.matchMode != mode && !PlayModeName(frame.matchMode).empty()) {
        mode = frame.matchMode;
        text += "(playmode ";
        Append(text, std::int64_t{frame.cycle});
        text += ' ';
        text += PlayModeName(mode);
        text += ")\n";
      }
      if (frame.scoreLeft != scoreLeft || frame.scoreRight != scoreRight) {
        scoreLeft = frame.scoreLeft;
        scoreRight = frame.scoreRight;
        text += "(team ";
        Append(text, std::int64_t{frame.cycle});
        text += ' ' + left + ' ' + right + ' ';
        Append(text, std::int64_t{scoreLeft});
        text += ' ';
        Append(text, std::int64_t{scoreRight});
        text += ")\n";
      }
      // Extras may be fewer than frames; a frame past their end is written with the empty set.
      AppendShow(text, frame, i < match.extras.size() ? match.extras[i] : kNone);
      // A mode the show carried itself is the reader's mode from there on.
      if (PlayModeName(frame.matchMode).empty()) mode = frame.matchMode;
      // Handing over about a megabyte at a time keeps a long match from being held in memory as
      // text.
      if (text.size() > (1u << 20)) {
        out.Write(text.data(), text.size());
        text.clear();
      }
    }
    // Writes what is left, or the bare header for a match without frames, which CLogReader then
    // refuses as no log.
    out.Write(text.data(), text.size());
  });
}

Expected<void> WriteV3(const std::string& path, Placing placing, const std::vector<MatchFrame>& frames,
                       const std::string& leftTeam, const std::string& rightTeam) {
  return WriteThroughPart(path, placing, [&](CGzOut& out) {
    // The fourth byte is the number 3, not the digit; the reader tells binary logs from text ones
    // by it.
    out.Write("ULG\3", 4);
    int mode = -1;
    int scoreLeft = -1;
    int scoreRight = -1;
    std::uint8_t show[kLogShortShowSize];
    for (const MatchFrame& frame : frames) {
      if (frame.matchMode != mode) {
        mode = frame.matchMode;
        out.WriteType(kLogPlayModeRecordType);
        const auto byte = static_cast<std::uint8_t>(mode);
        out.Write(&byte, 1);
      }
      if (frame.scoreLeft != scoreLeft || frame.scoreRight != scoreRight) {
        scoreLeft = frame.scoreLeft;
        scoreRight = frame.scoreRight;
        // Zeroed so that short names are padded. Layout: left name at 0, its score at 16, right
        // name at 18, its score at 34, 36 bytes in all.
        std::uint8_t teams[kTeamsSize] = {};
        PutName(teams, leftTeam);
        WriteU16BE(teams + 16, static_cast<std::uint16_t>(scoreLeft));
        PutName(teams + 18, rightTeam);
        WriteU16BE(teams + 34, static_cast<std::uint16_t>(scoreRight));
        out.WriteType(kLogTeamsRecordType);
        out.Write(teams, sizeof teams);
      }
      ShortShow(frame, show);
      out.WriteType(kShowRecordType);
      out.Write(show, sizeof show);
    }
  });
}

Expected<void> Write(const std::string& path, Placing placing, LogFormat format, const RecordedMatch& match) {
  // Version 3 takes just the frames and team names; extras and server parameters go into the text
  // format alone.
  if (format == LogFormat::Version3) return WriteV3(path, placing, match.frames, match.leftTeam, match.rightTeam);
  return WriteText(path, placing, match);
}

}  // namespace

// "logs/a.rcg.gz" gives "logs/.a.rcg.gz.XXXXXX" plus the suffix. RemoveStalePartFiles recognises
// leftovers by this shape, so the two must change together.
std::string PartFileTemplate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".XXXXXX" + std::string(kPartSuffix);
}

Expected<void> WriteGameLogV3(const std::string& path, const std::vector<MatchFrame>& frames,
                              const std::string& leftTeam, const std::string& rightTeam) {
  return WriteV3(path, Placing::Replace, frames, leftTeam, rightTeam);
}

Expected<void> WriteGameLog(const std::string& path, LogFormat format, const RecordedMatch& match) {
  return Write(path, Placing::Replace, format, match);
}

Expected<std::string> WriteNewGameLog(const std::string& folder, const std::string& name, LogFormat format,
                                      const RecordedMatch& match) {
  // Another writer may take a free name between the look and the rename: then the next.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string path = FreeRecordingPath(folder, name);
    // The whole match is written again on each attempt. Only a taken name is worth retrying; other
    // failures are returned at once.
    const Expected<void> written = Write(path, Placing::NoReplace, format, match);
    if (written) return path;
    if (written.Why() != kNameTaken) return Failure{written.Why()};
  }
  return Failure{"no free name for " + name + " in " + folder};
}

int RemoveStalePartFiles(const std::string& folder, std::time_t now) {
  std::error_code error;
  int removed = 0;
  // A folder that cannot be opened yields no entries, and the count stays 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // This program's partial files: ".NAME.XXXXXX.part".
    if (name.size() < 1 + 7 + kPartSuffix.size() || name[0] != '.' || !name.ends_with(kPartSuffix)) continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link with a matching name is left alone.
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A file still being written has a recent modification time and is spared, as is one dated in
    // the future.
    if (now - st.st_mtime < kStalePartSeconds) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::string RecordingsFolder() {
  std::string base;
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is used. With neither, the
  // empty result means there is no folder.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/Ardenholt/Corvane II/recordings";
}

std::string RecordingFileName(std::time_t when, const std::string& leftTeam,
                              const std::string& rightTeam) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // A slash in a team name would point into another folder: "a/b" becomes "a_b". Spaces stay.
  auto clean = [](const std::string& name) {
    std::string out = name.empty() ? std::string("unknown") : name;
    for (char& c : out) {
      if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return out;
  };
  return std::string(stamp) + "-" + clean(leftTeam) + "-vs-" + clean(rightTeam) + ".rcg.gz";
}

std::string FreeRecordingPath(const std::string& folder, const std::string& name) {
  static constexpr std::string_view kEnd = ".rcg.gz";
  // The ending must follow at least one character. It is split off so the number lands before it:
  // "x.rcg.gz", then "x-2.rcg.gz", then "x-3.rcg.gz".
  const bool known = name.size() > kEnd.size() && name.ends_with(kEnd);
  const std::string stem = known ? name.substr(0, name.size() - kEnd.size()) : name;
  const std::string end = known ? std::string(kEnd) : std::string();
  std::string path = folder + "/" + name;
  std::error_code ignored;
  // An error while looking counts as not existing and ends the search. The name is free just at
  // this moment, which is why WriteNewGameLog places its file without replacing.
  for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
    path = folder + "/" + stem + "-" + std::to_string(n) + end;
  }
  return path;
}
