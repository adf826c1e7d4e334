// Text and JSON game logs and datagrams: slices of real ones made by the soccer server, and
// files cut or damaged on purpose.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match/big_endian.h"
#include "match/json_records.h"
#include "match/text_records.h"
#include "match_reading.h"
#include "sources/match_file.h"
#include "scratch_folder.h"
#include "test_files.h"
#include "sources/log_reader.h"
#include "sources/match_store.h"
#include "sources/recording_keeper.h"

namespace {

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// Returns the decompressed bytes. A file that cannot be opened gives an empty string, so callers
// see the failure only as missing content.
std::string ReadGzip(const std::string& path) {
  std::string bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char chunk[65536];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  gzclose(file);
  return bytes;
}

struct TextLog {
  LoadResult result = LoadNone;
  int version = 0;
  std::vector<MatchFrame> frames;
  std::vector<FrameExtras> extras;
  TextMatchState state;
};

TextLog ReadLog(const std::string& path) {
  TextLog log;
  CLogReader reader;
  if (reader.Open(path)) {
    while (reader.Next()) {
      log.frames.push_back(reader.Frame());
      log.extras.push_back(reader.Extras());
    }
  }
  log.result = reader.Result();
  log.version = reader.Version();
  log.state = reader.TextState();
  return log;
}

// Compares with exact equality, doubles included: both frames come from the same printed digits,
// so no rounding difference is expected. A field added to the frame is checked only once it is
// listed here.
void ExpectSameFrame(const MatchFrame& a, const MatchFrame& b) {
  EXPECT_EQ(a.cycle, b.cycle);
  EXPECT_EQ(a.matchMode, b.matchMode);
  EXPECT_EQ(a.scoreLeft, b.scoreLeft);
  EXPECT_EQ(a.scoreRight, b.scoreRight);
  for (int i = 0; i < kObjectCount; ++i) {
    SCOPED_TRACE(i);
    const ObjectState& p = a.objects[i];
    const ObjectState& q = b.objects[i];
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(p.vx, q.vx);
    EXPECT_EQ(p.vy, q.vy);
    EXPECT_EQ(p.bodyAngle, q.bodyAngle);
    EXPECT_EQ(p.headAngle, q.headAngle);
    EXPECT_EQ(p.speed, q.speed);
    EXPECT_EQ(p.stamina, q.stamina);
    EXPECT_EQ(p.effort, q.effort);
    EXPECT_EQ(p.recovery, q.recovery);
    EXPECT_EQ(p.viewWidth, q.viewWidth);
    EXPECT_EQ(p.viewQuality, q.viewQuality);
    EXPECT_EQ(p.modeFlags, q.modeFlags);
  }
}

void ExpectSameExtras(const FrameExtras& a, const FrameExtras& b) {
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    SCOPED_TRACE(k);
    const PlayerExtras& p = a.players[k];
    const PlayerExtras& q = b.players[k];
    EXPECT_EQ(p.carried, q.carried);
    EXPECT_EQ(p.playerType, q.playerType);
    EXPECT_EQ(p.stateWord, q.stateWord);
    EXPECT_EQ(p.stamina, q.stamina);
    EXPECT_EQ(p.effort, q.effort);
    EXPECT_EQ(p.recovery, q.recovery);
    EXPECT_EQ(p.capacity, q.capacity);
    EXPECT_EQ(p.focusSide, q.focusSide);
    EXPECT_EQ(p.focusUnum, q.focusUnum);
    EXPECT_EQ(p.counterCount, q.counterCount);
    for (int c = 0; c < kPlayerCounterCount; ++c) EXPECT_EQ(p.counters[c], q.counters[c]) << c;
  }
}

// The datagrams of a capture (.cap: a big-endian length before each), NUL-terminated.
std::vector<std::string> CaptureDatagrams(const std::string& capture) {
  std::vector<std::string> datagrams;
  std::size_t at = 0;
  while (capture.size() - at >= 4) {
    const std::uint32_t length = ReadU32BE(reinterpret_cast<const std::uint8_t*>(&capture[at]));
    at += 4;
    if (length > capture.size() - at) break;
    datagrams.push_back(capture.substr(at, length));
    at += length;
  }
  return datagrams;
}

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A slice of the server's JSON log (its parameter records, cycles 1 to 25, a foul charged
// at cycle 46 and a yellow card at cycle 4868) and the same records written as a text log,
// value for value: the JSON reader gives the text reader's frames and extras.
TEST(JsonLog, GivesTheFramesOfTheSameRecordsWrittenAsText) {
  const TextLog json = ReadLog(Data("json-head.rcg.gz"));
  const TextLog text = ReadLog(Data("json-head-as-text.rcg.gz"));
  EXPECT_EQ(json.result, LoadComplete);
  EXPECT_EQ(json.version, CLogReader::kJsonVersion);
  ASSERT_EQ(text.version, 6);
  ASSERT_EQ(json.frames.size(), text.frames.size());
  ASSERT_EQ(json.frames.size(), 33u);
  for (std::size_t i = 0; i < json.frames.size(); ++i) {
    SCOPED_TRACE(json.frames[i].cycle);
    ExpectSameFrame(json.frames[i], text.frames[i]);
    ExpectSameExtras(json.extras[i], text.extras[i]);
  }
  EXPECT_STREQ(json.state.leftTeam, "JSON_Left");
  EXPECT_STREQ(json.state.rightTeam, "JSON_Right");
  EXPECT_EQ(json.state.serverValues.ballSpeedMax, 3);
  EXPECT_EQ(json.state.serverValues.kickableMargin, 0.7);
  // The card and the foul are in the state words, the frames' and the extras' alike.
  bool card = false;
  bool foul = false;
  for (const MatchFrame& frame : json.frames) {
    for (const ObjectState& o : frame.objects) {
      card = card || (o.modeFlags & 0x40000) != 0;
      foul = foul || (o.modeFlags & 0x20000) != 0;
    }
  }
  EXPECT_TRUE(card);
  EXPECT_TRUE(foul);
}

// A log is JSON by its body, whatever its first line; one cut short reads up to its last
// whole record and says so.
TEST(JsonLog, KnownByItsBodyAndCutShortSaidSo) {
  const std::string body = ReadGzip(Data("json-head.rcg.gz"));
  ASSERT_EQ(body.substr(body.size() - 2), "]\n");
  const std::size_t shows = ReadLog(Data("json-head.rcg.gz")).frames.size();
  const std::size_t lastShow = body.rfind("{\"show\"");
  const struct {
    const char* name;
    std::string file;
    LoadResult result;
    std::size_t frames;
  } rows[] = {
      {"no header", body, LoadComplete, shows},
      {"JSON header", "JSON\n" + body, LoadComplete, shows},
      {"ULG6 header", "ULG6\n" + body, LoadComplete, shows},
      {"array never closed", body.substr(0, body.size() - 2), LoadTruncated, shows},
      {"cut inside the last show", body.substr(0, lastShow + 100), LoadTruncated, shows - 1},
      {"cut after the opening bracket", "[\n", LoadNotALog, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TextLog log = ReadLog(WriteScratchFile("json.rcg", row.file));
    EXPECT_EQ(log.result, row.result);
    EXPECT_EQ(log.frames.size(), row.frames);
    if (row.frames > 0) {
      EXPECT_EQ(log.version, CLogReader::kJsonVersion);
    }
  }
}

// The JSON monitor protocol's datagrams (parameters, then shows that carry their mode and
// teams) against the same records as text datagrams.
TEST(JsonLog, DatagramsGiveTheFramesOfTheSameRecordsWrittenAsText) {
  const std::vector<std::string> datagrams =
      CaptureDatagrams(ReadGzip(Data("live-json-head.cap.gz")));
  const std::vector<std::string> lines = Lines(ReadGzip(Data("live-json-head-as-text.txt.gz")));
  CJsonRecordDecoder decoder;
  TextMatchState jsonState;
  TextMatchState textState;
  std::size_t line = 0;
  int shows = 0;
  for (const std::string& datagram : datagrams) {
    ASSERT_EQ(datagram.back(), '\0');
    MatchFrame jsonFrame{};
    FrameExtras jsonExtras{};
    const TextRecordKind kind =
        decoder.Decode(datagram.c_str(), jsonState, jsonFrame, jsonExtras);
    ASSERT_NE(kind, TextRecordKind::Damaged) << datagram.substr(0, 80);
    if (kind == TextRecordKind::Skipped) continue;
    ASSERT_LT(line, lines.size());
    MatchFrame textFrame{};
    FrameExtras textExtras{};
    ASSERT_EQ(DecodeTextRecord(lines[line++], textState, textFrame, textExtras), kind);
    if (kind != TextRecordKind::Show) continue;
    ++shows;
    SCOPED_TRACE(jsonFrame.cycle);
    ExpectSameFrame(jsonFrame, textFrame);
    ExpectSameExtras(jsonExtras, textExtras);
    EXPECT_STREQ(jsonState.leftTeam, textState.leftTeam);
  }
  EXPECT_EQ(line, lines.size());
  EXPECT_GT(shows, 30);
  EXPECT_STREQ(jsonState.leftTeam, "JSON_Left");
}

// Shows as the server writes them are read where they stand, anything else by the library's
// parser: every record of a log and of a capture, given to the parser (a space after its
// first brace), reads to the same bytes.
TEST(JsonLog, RecordsReadTheSameByEitherReader) {
  std::vector<std::string> records;
  for (const std::string& line : Lines(ReadGzip(Data("json-head.rcg.gz")))) {
    bool closes = false;
    const std::string_view record = JsonLogRecord(line, closes);
    if (!record.empty()) records.emplace_back(record);
  }
  for (const std::string& datagram : CaptureDatagrams(ReadGzip(Data("live-json-head.cap.gz")))) {
    records.emplace_back(datagram.c_str());
  }
  CJsonRecordDecoder decoder;
  TextMatchState state;
  TextMatchState parsedState;
  int shows = 0;
  for (const std::string& record : records) {
    SCOPED_TRACE(record.substr(0, 80));
    MatchFrame frame{};
    FrameExtras extras{};
    const TextRecordKind kind = decoder.Decode(record, state, frame, extras);
    MatchFrame parsed{};
    FrameExtras parsedExtras{};
    ASSERT_EQ(decoder.Decode("{ " + record.substr(1), parsedState, parsed, parsedExtras), kind);
    shows += kind == TextRecordKind::Show ? 1 : 0;
    EXPECT_EQ(std::memcmp(&frame, &parsed, sizeof frame), 0);
    EXPECT_EQ(std::memcmp(&extras, &parsedExtras, sizeof extras), 0);
    EXPECT_EQ(state.playMode, parsedState.playMode);
    EXPECT_STREQ(state.leftTeam, parsedState.leftTeam);
    EXPECT_STREQ(state.rightTeam, parsedState.rightTeam);
    EXPECT_EQ(state.scoreLeft, parsedState.scoreLeft);
    EXPECT_EQ(state.scoreRight, parsedState.scoreRight);
    EXPECT_EQ(state.serverValues.ballSpeedMax, parsedState.serverValues.ballSpeedMax);
  }
  EXPECT_GT(shows, 60);
}

// A recording written as a text log and loaded again holds every value the store held: the
// frames whole (state bits with cards and fouls, derived values and events included) and the
// extras of a source that carried them. The name's ending decides compression. Protocol-1
// frames keep what that protocol carries (positions, velocities, angles, state); the ball's
// stand-in stamina and the speed it leaves unset are not values of the match.
TEST(Recording, TextLogKeepsEveryStoredValue) {
  const struct {
    const char* name;
    const char* source;
    const char* saved;
    bool whole;
  } rows[] = {
      {"json log with a card and a foul", "json-head.rcg.gz", "json.rcg.gz", true},
      {"text log", "text-v6-head.rcg.gz", "text.rcg", true},
      {"version 3 log", "match-head-v3.rcg.gz", "v3.rcg.gz", true},
      {"version 1 log", "match-head-v1.rcg.gz", "v1.rcg", false},
  };
  const CScratchFolder scratch;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMatchStore original{CLogoTable{}};
    test::OpenAndWait(original, Data(row.source));
    const std::string path = scratch.File(row.saved);
    ASSERT_TRUE(original.SaveFrames(path, LogFormat::Text));
    const std::string bytes = ReadGzip(path);
    EXPECT_TRUE(bytes.starts_with("ULG6\n"));
    const bool gzip = std::string_view(row.saved).ends_with(".gz");
    EXPECT_EQ(ReadWholeFile(path).at(0) == 0x1f, gzip);

    const Expected<MatchFile> file = ReadMatchFile(path);
    ASSERT_TRUE(file) << file.Why();
    EXPECT_EQ(file->logVersion, 6);
    CFrameStore& reread = *file->frames;
    ASSERT_EQ(reread.GetFrameCount(), original.Frames().GetFrameCount());
    EXPECT_EQ(reread.GetSourceParams(), original.Frames().GetSourceParams());
    TeamSnapshot a{};
    TeamSnapshot b{};
    original.Frames().GetTeams(a);
    reread.GetTeams(b);
    EXPECT_STREQ(a.leftTeam, b.leftTeam);
    EXPECT_STREQ(a.rightTeam, b.rightTeam);
    for (int i = 0; i < original.Frames().GetFrameCount(); ++i) {
      MatchFrame p{};
      MatchFrame q{};
      ASSERT_TRUE(original.Frames().CopyFrame(i, p));
      ASSERT_TRUE(reread.CopyFrame(i, q));
      SCOPED_TRACE(p.cycle);
      if (!row.whole) {
        EXPECT_EQ(p.cycle, q.cycle);
        EXPECT_EQ(p.matchMode, q.matchMode);
        EXPECT_EQ(p.scoreLeft, q.scoreLeft);
        for (int k = 0; k < kObjectCount; ++k) {
          const ObjectState& o = p.objects[k];
          const ObjectState& r = q.objects[k];
          EXPECT_TRUE(o.x == r.x && o.y == r.y && o.vx == r.vx && o.vy == r.vy &&
                      o.bodyAngle == r.bodyAngle && o.modeFlags == r.modeFlags)
              << k;
        }
        continue;
      }
      ExpectSameFrame(p, q);
      ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0);
      FrameExtras e{};
      FrameExtras f{};
      if (original.Frames().CopyFrameExtras(i, e)) {
        ASSERT_TRUE(reread.CopyFrameExtras(i, f));
        for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
          PlayerExtras& written = f.players[k];
          // The text log names every player's type and state, where a binary record did not.
          written.carried = static_cast<std::uint8_t>(written.carried & e.players[k].carried);
          if (!(e.players[k].carried & CarriedState)) written.stateWord = 0;
        }
        ExpectSameExtras(e, f);
      }
    }
  }
}

// What a show carried comes back even when it is empty: no counters at all is still a
// counter group.
TEST(Recording, AnEmptyCounterGroupComesBack) {
  const CScratchFolder scratch;
  CMatchStore original(CLogoTable{});
  test::OpenAndWait(original, WriteScratchFile("empty-counters.rcg",
                                               "ULG6\n(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 1 2 0 0 0 0 (c)))\n"));
  ASSERT_EQ(original.Frames().GetFrameCount(), 1);
  const std::string path = scratch.File("back.rcg");
  ASSERT_TRUE(original.SaveFrames(path, LogFormat::Text));
  CMatchStore reread(CLogoTable{});
  test::OpenAndWait(reread, path);
  FrameExtras e{};
  FrameExtras f{};
  ASSERT_TRUE(original.Frames().CopyFrameExtras(0, e));
  ASSERT_TRUE(reread.Frames().CopyFrameExtras(0, f));
  // Everything carried comes back (the recording names the stamina the frame holds, too).
  EXPECT_TRUE(e.players[0].carried & CarriedCounters);
  EXPECT_EQ(e.players[0].carried & ~f.players[0].carried, 0);
  EXPECT_EQ(f.players[0].counterCount, 0);
}

// Version 3 stays to be had; cards do not fit its 16 bits of state.
TEST(Recording, VersionThreeOnRequest) {
  const CScratchFolder scratch;
  CMatchStore original{CLogoTable{}};
  test::OpenAndWait(original, Data("json-head.rcg.gz"));
  for (const char* name : {"v3.rcg", "v3.rcg.gz"}) {
    SCOPED_TRACE(name);
    const std::string path = scratch.File(name);
    ASSERT_TRUE(original.SaveFrames(path, LogFormat::Version3));
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0] == 0x1f, std::string_view(name).ends_with(".gz"));
    const Expected<MatchFile> file = ReadMatchFile(path);
    ASSERT_TRUE(file) << file.Why();
    EXPECT_EQ(file->logVersion, 3);
    CFrameStore& reread = *file->frames;
    EXPECT_EQ(reread.GetFrameCount(), original.Frames().GetFrameCount());
  }
}

// Values below are those of the slice's lines, read by eye.
TEST(TextLog, VersionSixFramesHoldTheirLines) {
  const TextLog log = ReadLog(Data("text-v6-head.rcg.gz"));
  EXPECT_EQ(log.result, LoadComplete);
  EXPECT_EQ(log.version, 6);
  ASSERT_EQ(log.frames.size(), 60u);
  EXPECT_STREQ(log.state.leftTeam, "Dev_Left");
  EXPECT_STREQ(log.state.rightTeam, "Dev_Right_Team");
  EXPECT_DOUBLE_EQ(log.state.serverValues.ballSpeedMax, 3);
  EXPECT_DOUBLE_EQ(log.state.serverValues.kickableMargin, 0.7);

  // (show 1 ((b) 0 0 0 0) ((l 1) 0 0x9 -49.1588 0.028 -0.0635 0.0112 108.878 -22 (v h 180)
  //  (fp 0 0) (s 8000 1 1 130555) ...
  const MatchFrame& first = log.frames.front();
  EXPECT_EQ(first.cycle, 1);
  EXPECT_EQ(first.matchMode, ModeKickOffLeft);
  EXPECT_EQ(first.scoreLeft, 0);
  // Index 0 is the ball and left player n sits at index n; right player n sits at kPlayersPerTeam
  // + n, as r6 below.
  const ObjectState& keeper = first.objects[1];
  EXPECT_EQ(keeper.modeFlags, 0x9);
  EXPECT_DOUBLE_EQ(keeper.x, -49.1588);
  EXPECT_DOUBLE_EQ(keeper.y, 0.028);
  EXPECT_DOUBLE_EQ(keeper.vx, -0.0635);
  EXPECT_DOUBLE_EQ(keeper.vy, 0.0112);
  EXPECT_DOUBLE_EQ(keeper.bodyAngle, 108.878);
  EXPECT_DOUBLE_EQ(keeper.headAngle, -22);
  // The line carries no speed. It is the length of the velocity vector, here about 0.0645.
  EXPECT_DOUBLE_EQ(keeper.speed, std::hypot(-0.0635, 0.0112));
  EXPECT_EQ(keeper.viewQuality, 1);
  // The view angle is held in steps of 60 degrees: 180 gives 3 here, and 60 gives 1 for r6 below.
  EXPECT_EQ(keeper.viewWidth, 3);
  EXPECT_EQ(keeper.stamina, 8000);
  EXPECT_EQ(keeper.effort, 1);
  EXPECT_EQ(keeper.recovery, 1);

  // (show 60 ((b) 13.6596 -22.5448 0.4386 -0.1804) ... ((r 6) 5 0x1 13.8712 -12.2123 0.344
  //  -0.0919 -18.084 -73 (v h 60) (fp 0 0) (s 7131.48 0.87818 1 127838) ...
  const MatchFrame& last = log.frames.back();
  EXPECT_EQ(last.cycle, 60);
  EXPECT_EQ(last.matchMode, ModePlayOn);
  EXPECT_DOUBLE_EQ(last.objects[0].x, 13.6596);
  EXPECT_DOUBLE_EQ(last.objects[0].y, -22.5448);
  EXPECT_DOUBLE_EQ(last.objects[0].vx, 0.4386);
  EXPECT_DOUBLE_EQ(last.objects[0].vy, -0.1804);
  const ObjectState& r6 = last.objects[kPlayersPerTeam + 6];
  EXPECT_EQ(r6.modeFlags, 0x1);
  EXPECT_DOUBLE_EQ(r6.x, 13.8712);
  EXPECT_DOUBLE_EQ(r6.bodyAngle, -18.084);
  EXPECT_DOUBLE_EQ(r6.headAngle, -73);
  EXPECT_EQ(r6.viewWidth, 1);
  // Stamina and effort lose their fraction rather than being rounded: 7131.48 becomes 7131 and
  // 0.87818 becomes 0.
  EXPECT_EQ(r6.stamina, 7131);
  EXPECT_EQ(r6.effort, 0);
}

// What the frame cannot hold is kept beside it in the store, frame by frame:
// ((r 6) 5 0x1 ... (s 7131.48 0.87818 1 127838) (f r 8) (c 0 48 21 0 1 70 7 24 0 0 60 0)
TEST(TextLog, StoreKeepsEachFramesExtrasBesideIt) {
  test::LoadedMatch store;
  ASSERT_TRUE(test::LoadMatch(store, Data("text-v6-head.rcg.gz")));
  ASSERT_EQ(store.Frames().GetFrameCount(), 60);
  for (int i = 0; i < store.Frames().GetFrameCount(); ++i) {
    MatchFrame frame{};
    FrameExtras extras{};
    ASSERT_TRUE(store.Frames().CopyFrame(i, frame));
    ASSERT_TRUE(store.Frames().CopyFrameExtras(i, extras)) << i;
    for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
      const PlayerExtras& e = extras.players[k];
      EXPECT_TRUE(e.carried & CarriedCapacity) << i << " " << k;
      EXPECT_EQ(static_cast<std::uint32_t>(frame.objects[k + 1].modeFlags), e.stateWord);
      EXPECT_EQ(frame.objects[k + 1].stamina, static_cast<std::int16_t>(e.stamina));
    }
  }
  FrameExtras last{};
  ASSERT_TRUE(store.Frames().CopyFrameExtras(59, last));
  const PlayerExtras& r6 = last.players[kPlayersPerTeam + 5];
  EXPECT_EQ(r6.playerType, 5);
  EXPECT_EQ(r6.stamina, 7131.48f);
  EXPECT_EQ(r6.effort, 0.87818f);
  EXPECT_EQ(r6.capacity, 127838);
  EXPECT_EQ(r6.focusSide, +1);
  EXPECT_EQ(r6.focusUnum, 8);
  EXPECT_EQ(r6.counterCount, 12);
  EXPECT_EQ(r6.counters[CounterDash], 48);
  EXPECT_EQ(r6.counters[CounterAttentionTo], 60);
}

// ULG5: no (fp ...) groups.
TEST(TextLog, VersionFiveFramesHoldTheirLines) {
  const TextLog log = ReadLog(Data("text-v5-head.rcg.gz"));
  EXPECT_EQ(log.result, LoadComplete);
  EXPECT_EQ(log.version, 5);
  ASSERT_EQ(log.frames.size(), 20u);
  EXPECT_STREQ(log.state.leftTeam, "HELIOS_L");
  // ((l 3) 4 0x1 -16.1236 3.8381 0.0002 -0 -13.039 -20 (v h 60)
  //  (s 7942.21 0.942774 1 129762) (f l 11) (c ...))
  const ObjectState& l3 = log.frames.back().objects[3];
  EXPECT_EQ(log.frames.back().cycle, 20);
  EXPECT_EQ(l3.modeFlags, 0x1);
  EXPECT_DOUBLE_EQ(l3.x, -16.1236);
  EXPECT_DOUBLE_EQ(l3.y, 3.8381);
  EXPECT_DOUBLE_EQ(l3.vx, 0.0002);
  // The line has -0, which compares equal to 0.
  EXPECT_DOUBLE_EQ(l3.vy, 0);
  EXPECT_DOUBLE_EQ(l3.bodyAngle, -13.039);
  EXPECT_DOUBLE_EQ(l3.headAngle, -20);
  EXPECT_EQ(l3.viewWidth, 1);
  EXPECT_EQ(l3.stamina, 7942);
  EXPECT_EQ(l3.effort, 0);
  EXPECT_EQ(l3.recovery, 1);
}

// The live capture of the same match (its parameter datagrams, the last shows before
// kick-off and every datagram of cycles 1 to 60): its shows, taken apart as datagrams, are
// the log's frames of the same cycles.
TEST(TextLog, LiveCaptureGivesTheLogsFrames) {
  const std::string capture = ReadGzip(Data("live-text-head.cap.gz"));
  ASSERT_FALSE(capture.empty());
  std::map<int, MatchFrame> live;
  TextMatchState state;
  std::size_t at = 0;
  int datagrams = 0;
  // The capture is a run of datagrams, each after a four-byte big-endian length. The assertion
  // below keeps at within the capture, so this unsigned subtraction cannot wrap; fewer than four
  // bytes left over end the loop.
  while (capture.size() - at >= 4) {
    const std::uint32_t length = ReadU32BE(reinterpret_cast<const std::uint8_t*>(&capture[at]));
    at += 4;
    ASSERT_LE(length, capture.size() - at);
    const std::string datagram = capture.substr(at, length);
    at += length;
    ++datagrams;
    ASSERT_EQ(datagram.back(), '\0');
    // Each datagram starts from a zeroed frame, while state lives across the loop, because play
    // mode and team names arrive in records of their own and apply to later shows.
    MatchFrame frame{};
    // The view ends at the first NUL, so the decoder gets the text without the terminator checked
    // above.
    const TextRecordKind kind =
        DecodeTextRecord(std::string_view(datagram.c_str()), state, frame);
    ASSERT_NE(kind, TextRecordKind::Damaged) << datagram.substr(0, 80);
    // Keyed by cycle, so a show repeated for the same cycle replaces the earlier one.
    if (kind == TextRecordKind::Show) live[frame.cycle] = frame;
  }
  EXPECT_GT(datagrams, 80);
  // The map is ordered, so its first key is the lowest cycle seen.
  EXPECT_EQ(live.begin()->first, 0);  // before kick-off, teams not yet named
  EXPECT_STREQ(state.leftTeam, "Dev_Left");
  const TextLog log = ReadLog(Data("text-v6-head.rcg.gz"));
  ASSERT_EQ(log.frames.size(), 60u);
  for (const MatchFrame& logged : log.frames) {
    SCOPED_TRACE(logged.cycle);
    // Checked before the lookup below, since operator[] would insert an empty frame for a missing
    // cycle and hide the real cause.
    ASSERT_EQ(live.count(logged.cycle), 1u);
    ExpectSameFrame(live[logged.cycle], logged);
  }
}

// Play modes through a whole match, against the log's own play-mode lines read apart.
TEST(TextLog, PlayModesThroughAWholeMatch) {
  const std::string path = Data("text-v6-thinned.rcg.gz");
  const TextLog log = ReadLog(path);
  ASSERT_EQ(log.result, LoadComplete);
  std::vector<std::pair<int, int>> expected;  // cycle and mode of every show line
  const std::string text = ReadGzip(path);
  // Holds the mode of the latest play-mode line, which applies to each show after it until the
  // next such line.
  int mode = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    char name[64] = {};
    int cycle = 0;
    // Both the cycle and the name must match. The width of 63 leaves room for the terminator in
    // name's 64 bytes.
    if (std::sscanf(line.c_str(), "(playmode %d %63[a-z_])", &cycle, name) == 2) {
      mode = PlayModeFromName(name);
    } else if (std::sscanf(line.c_str(), "(show %d", &cycle) == 1) {
      expected.emplace_back(cycle, mode);
    }
  }
  ASSERT_EQ(log.frames.size(), expected.size());
  std::map<int, int> seen;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.frames[i].cycle, expected[i].first);
    EXPECT_EQ(log.frames[i].matchMode, expected[i].second) << "cycle " << expected[i].first;
    ++seen[log.frames[i].matchMode];
  }
  // The modes only text logs name in this match: fouls and offside.
  EXPECT_GT(seen[24], 0);
  EXPECT_GT(seen[ModeOffsideLeft], 0);
  EXPECT_EQ(log.frames.back().matchMode, 2);
  EXPECT_EQ(log.frames.back().scoreLeft, 5);
  EXPECT_EQ(log.frames.back().scoreRight, 3);
}

// A text log's parameter line reaches the store before its first show; a value it lacks is
// the server's default.
TEST(TextLog, StoreKeepsTheServerValuesTheLogCarried) {
  const struct {
    const char* name;
    std::string line;
    std::optional<ServerParams> carried;
  } rows[] = {
      {"both", "(server_param (ball_speed_max 2.5)(kickable_margin 0.9))\n", ServerParams{2.5, 0.9}},
      {"one", "(server_param (kickable_margin 0.5)(coach 0))\n", ServerParams{3.0, 0.5}},
      {"the match's clock", "(server_param (ball_speed_max 3)(half_time 100)(kickable_margin 0.7)(simulator_step 50))\n",
       ServerParams{3.0, 0.7, 0.94, 100, 50}},
      {"none", "(server_param (coach 0))\n", std::nullopt},
      {"damaged", "(server_param (ball_speed_max 2.5)\n", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMatchStore store{CLogoTable{}};
    test::OpenAndWait(store, WriteScratchFile("text-params.rcg", "ULG6\n" + row.line + "(show 1 ((b) 0 0 0 0))\n"));
    EXPECT_EQ(store.Frames().GetFrameCount(), 1);
    EXPECT_EQ(store.Frames().GetSourceParams(), row.carried);
  }
}

// A server_param record in the middle of a match applies from where it stands: the frames
// before it keep the values they were read with.
TEST(TextLog, ServerValuesInTheMiddleApplyFromWhereTheyStand) {
  const std::string shows12 = "(show 1 ((b) 0 0 0 0))\n(show 2 ((b) 0 0 0 0))\n";
  const std::string shows34 = "(show 3 ((b) 0 0 0 0))\n(show 4 ((b) 0 0 0 0))\n";
  const std::string early = "(server_param (ball_speed_max 2.5)(kickable_margin 0.9))\n";
  const std::string late = "(server_param (ball_speed_max 1.5)(kickable_margin 0.4))\n";
  const struct {
    const char* name;
    std::string log;
    std::optional<ServerParams> first;
    std::optional<ServerParams> third;
  } rows[] = {
      {"before and in the middle", early + shows12 + late + shows34, ServerParams{2.5, 0.9}, ServerParams{1.5, 0.4}},
      {"only in the middle", shows12 + late + shows34, std::nullopt, ServerParams{1.5, 0.4}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Expected<MatchFile> file = ReadMatchFile(WriteScratchFile("text-params-middle.rcg", "ULG6\n" + row.log));
    ASSERT_TRUE(file) << file.Why();
    CFrameStore& store = *file->frames;
    ASSERT_EQ(store.GetFrameCount(), 4);
    EXPECT_EQ(store.GetSourceParams(), row.first);
    EXPECT_EQ(store.GetSourceParamsAt(0), row.first);
    EXPECT_EQ(store.GetSourceParamsAt(1), row.first);
    EXPECT_EQ(store.GetSourceParamsAt(2), row.third);
    EXPECT_EQ(store.GetSourceParamsAt(3), row.third);
  }
}

// A recording keeps every server_param record before the frame it applies to, the ball's
// decay and the match's clock included: read again, each frame has the values it had.
TEST(TextLog, ARecordingKeepsEveryServerValueRecordWhereItStands) {
  std::string log = "ULG6\n(server_param (ball_speed_max 2.5)(kickable_margin 0.9)(ball_decay 0.9))\n";
  for (int cycle = 1; cycle <= 4; ++cycle) {
    if (cycle == 3) {
      log += "(server_param (ball_speed_max 1.5)(kickable_margin 0.4)(ball_decay 0.8)(half_time 100)"
             "(simulator_step 50))\n";
    }
    log += "(show " + std::to_string(cycle) + " ((b) 0 0 0 0))\n";
  }
  const Expected<MatchFile> original = ReadMatchFile(WriteScratchFile("params-recorded.rcg", log));
  ASSERT_TRUE(original) << original.Why();
  const CScratchFolder scratch;
  const std::string saved = scratch.File("saved.rcg");
  ASSERT_TRUE(WriteGameLog(saved, LogFormat::Text, CopyRecording(*original->frames)));
  const Expected<MatchFile> reread = ReadMatchFile(saved);
  ASSERT_TRUE(reread) << reread.Why();
  ASSERT_EQ(reread->frames->GetFrameCount(), 4);
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(reread->frames->GetSourceParamsAt(index), original->frames->GetSourceParamsAt(index));
  }
  EXPECT_EQ(reread->frames->GetSourceParamsAt(3), (ServerParams{1.5, 0.4, 0.8, 100, 50}));
}

// Both end in a line feed, so rows can join them freely; the "last line cut" row drops just that
// one character.
const std::string kShow1 = "(show 1 ((b) 1 2 0 0))\n";
const std::string kShow2 = "(show 2 ((b) 3 4 0 0))\n";

TEST(TextLog, OutcomesOfCutAndDamagedFiles) {
  const std::string hugeLine(3 << 20, 'x');
  const std::string gzipped = [] {
    std::ifstream in(Data("text-v6-head.rcg.gz"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const struct {
    const char* name;
    std::string bytes;
    LoadResult result;
    std::size_t frames;
  } rows[] = {
      {"whole", "ULG6\n" + kShow1 + kShow2, LoadComplete, 2},
      {"carriage returns", "ULG4\r\n(show 1 ((b) 1 2 0 0))\r\n" + kShow2, LoadComplete, 2},
      {"header only", "ULG5\n", LoadNotALog, 0},
      {"last line cut", "ULG6\n" + kShow1 + kShow2.substr(0, kShow2.size() - 1), LoadTruncated, 1},
      {"bad line passed over", "ULG6\n" + kShow1 + "(show 9 ((b) 1 2\n" + kShow2, LoadComplete, 2},
      {"huge line passed over", "ULG6\n" + kShow1 + hugeLine + "\n" + kShow2, LoadComplete, 2},
      {"huge line at the end", "ULG6\n" + kShow1 + hugeLine, LoadTruncated, 1},
      {"unknown version", "ULG7\n" + kShow1, LoadNotALog, 0},
      {"header without line feed", "ULG6" + kShow1, LoadNotALog, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TextLog log = ReadLog(WriteScratchFile("text-outcome.rcg", row.bytes));
    EXPECT_EQ(log.result, row.result);
    EXPECT_EQ(log.frames.size(), row.frames);
  }
  // A gzip stream cut short keeps the whole lines before the cut.
  const TextLog cut = ReadLog(WriteScratchFile("text-cut.rcg.gz", gzipped.substr(0, gzipped.size() / 2)));
  EXPECT_EQ(cut.result, LoadTruncated);
  EXPECT_GT(cut.frames.size(), 10u);
  EXPECT_LT(cut.frames.size(), 60u);
}

}  // namespace
