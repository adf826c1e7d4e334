// A server_param record in the middle of a log applies from where it stands: every reader that
// judges the frames (the presentation, the timeline, corvane-dump actions, events and stats)
// judges those before it with the values before and those after it with its own, and they all
// agree on what they found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playback_rig.h"
#include "present/match_timeline.h"
#include "scratch_folder.h"
#include "tools/dump/dump_run.h"

namespace {

// A real ULG6 log's first 233 cycles with a second server_param record spliced in before the
// show of cycle 100, amid a kick-in (cycles 92 to 133): ball_speed_max 20 and kickable_margin
// 0.05 in place of 3 and 0.7, the rest as the first record.
const char* const kSpliced = "v6-params-middle.rcg.gz";
constexpr int kRecordCycle = 100;

// The log as written, or with the values of one record all along.
enum class Values { Spliced, FirstAllAlong, SecondAllAlong };

// Without the kick, tackle and catch bits (and their faults) the event extractor finds the
// touches by the ball's motion within the kickable area, which the kickable margin sets; with
// them the server's verdict needs no parameter.
std::string WithoutTouchBits(const std::string& line) {
  static const std::regex state("(\\(\\([lr] \\d+\\) \\d+ )0x([0-9a-f]+)");
  std::string out;
  auto at = std::sregex_iterator(line.begin(), line.end(), state);
  std::size_t copied = 0;
  for (; at != std::sregex_iterator(); ++at) {
    const std::smatch& m = *at;
    const auto bits = static_cast<std::uint32_t>(std::stoul(m[2].str(), nullptr, 16)) & ~0x3036u;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(bits));
    out += line.substr(copied, static_cast<std::size_t>(m.position(0)) - copied) + m[1].str() + hex;
    copied = static_cast<std::size_t>(m.position(0) + m.length(0));
  }
  return out + line.substr(copied);
}

// Writes the variant of the slice into folder and returns its path.
std::string WriteVariant(const CScratchFolder& folder, Values values, bool touchBits) {
  std::vector<std::string> lines;
  std::istringstream in(test::Inflated(TestData(kSpliced)));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::size_t> records;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("(server_param ", 0) == 0) records.push_back(i);
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(lines[records[1] + 1].rfind("(show " + std::to_string(kRecordCycle) + " ", 0), 0u);
  if (values == Values::SecondAllAlong) lines[records[0]] = lines[records[1]];
  if (values != Values::Spliced) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(records[1]));
  const std::string path =
      folder.File("log-" + std::to_string(static_cast<int>(values)) + (touchBits ? "" : "-no-bits") + ".rcg");
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines)
    out << (touchBits || line.rfind("(show ", 0) != 0 ? line : WithoutTouchBits(line)) << '\n';
  return path;
}

// What a reader found: a kind at a cycle; totals carry no cycle.
constexpr int kTotal = -1;
struct Judgment {
  int cycle;
  std::string kind;
  bool operator==(const Judgment&) const = default;
  bool operator<(const Judgment& o) const { return cycle != o.cycle ? cycle < o.cycle : kind < o.kind; }
};
void PrintTo(const Judgment& j, std::ostream* os) {
  *os << j.kind;
  if (j.cycle != kTotal) *os << " at " << j.cycle;
}
using Judgments = std::vector<Judgment>;

// The kinds every reader counts, as the statistics name them.
const std::map<std::string, std::string> kCounted = {
    {"pass", "passes"}, {"shot", "shots"}, {"dribble", "dribbles"}, {"catch", "catches"}, {"tackle", "tackles"}};

Judgments Counts(const Judgments& found) {
  Judgments counts;
  for (const Judgment& j : found) {
    if (j.cycle == kTotal) {
      counts.push_back(j);
    } else if (const auto named = kCounted.find(j.kind); named != kCounted.end()) {
      counts.push_back({kTotal, named->second});
    }
  }
  std::sort(counts.begin(), counts.end());
  return counts;
}

// What was found before the record's cycle, or from it on.
Judgments OnSideOfRecord(const Judgments& found, bool after) {
  Judgments side;
  for (const Judgment& j : found)
    if ((j.cycle >= kRecordCycle) == after) side.push_back(j);
  return side;
}

// The team counts of the line corvane-dump stats writes, as totals.
Judgments DumpTotals(const std::string& command, const std::string& log) {
  const std::string out = test::Dump(command + " '" + log + "'").out;
  Judgments totals;
  for (const auto& [kind, name] : kCounted) {
    const std::regex count("\"" + name + "\":(\\d+)");
    for (auto m = std::sregex_iterator(out.begin(), out.end(), count); m != std::sregex_iterator(); ++m)
      totals.insert(totals.end(), static_cast<std::size_t>(std::stoi((*m)[1].str())), Judgment{kTotal, name});
  }
  return totals;
}

std::string AsWritten(const std::string& kind) { return kind; }

Judgments DumpRows(const std::string& command, const std::string& log, const std::regex& row,
                   const std::function<std::string(const std::string&)>& kindOf = AsWritten) {
  const test::DumpRun run = test::Dump(command + " '" + log + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Judgments found;
  for (auto m = std::sregex_iterator(run.out.begin(), run.out.end(), row); m != std::sregex_iterator(); ++m)
    found.push_back({std::stoi((*m)[1].str()), kindOf((*m)[2].str())});
  return found;
}

std::string ActionKind(const std::string& action) {
  static const std::map<std::string, std::string> kinds = {
      {"1", "dribble"}, {"2", "pass"}, {"3", "shot"}, {"4", "catch"}, {"dribble", "dribble"},
      {"pass", "pass"}, {"shoot", "shot"}, {"catch", "catch"}};
  const auto kind = kinds.find(action);
  return kind != kinds.end() ? kind->second : "action " + action;
}

class ParamsByFrame : public PlaybackRig {
 public:
  // The presentation as a user plays the log from its start, with no file named: the log's
  // own values count.
  Judgments Presented(const std::string& log) {
    CActionAnalyzer analyzer(&m_store.Frames(), ServerParamsChoice{});
    TextLog debug;
    CPlayback playback(m_store, analyzer, m_speech, m_view, debug);
    playback.OpenLog(log);
    test::WaitUntilLoaded(m_store);
    playback.OnPlaybackTick();
    playback.Run(PlaybackCommand::PlayForward);
    for (int n = 0; n < 2 * m_store.Frames().GetFrameCount() + 10; ++n) playback.OnPlaybackTick();
    Judgments found;
    static const std::regex action("^Action (\\w+) at cycle (\\d+):");
    for (const std::string& text : debug.texts) {
      std::smatch m;
      if (std::regex_search(text, m, action)) found.push_back({std::stoi(m[2].str()), ActionKind(m[1].str())});
    }
    return found;
  }

  // The timeline of the log once its analysis is done: its events and its marks, or its
  // statistics after the last frame.
  Judgments Timeline(const std::string& log, bool statistics) {
    CMatchStore store{CLogoTable{}};
    CMatchTimeline timeline(store.Frames(), store, ServerParamsChoice{});
    store.OpenLog(log);
    test::WaitUntilLoaded(store);
    timeline.Restart(false);
    while (!timeline.IsComplete()) {
      timeline.Update();
      std::this_thread::yield();
    }
    Judgments found;
    if (statistics) {
      MatchStatistics s;
      EXPECT_TRUE(timeline.StatisticsAt(store.Frames().GetFrameCount() - 1, s));
      for (const TeamStatistics& team : {s.left, s.right}) {
        const std::pair<const char*, int> counts[] = {{"passes", team.passes}, {"shots", team.shots},
                                                       {"dribbles", team.dribbles}, {"catches", team.catches},
                                                       {"tackles", team.tackles}};
        for (const auto& [name, n] : counts)
          found.insert(found.end(), static_cast<std::size_t>(n), Judgment{kTotal, name});
      }
      return found;
    }
    for (const MatchEvent& e : timeline.Events()) found.push_back({e.cycle, MatchEventTypeName(e.type)});
    static const std::map<MomentKind, std::string> kMarks = {{MomentKind::Goal, "goal mark"},
                                                             {MomentKind::Shot, "shot mark"},
                                                             {MomentKind::Catch, "catch mark"},
                                                             {MomentKind::SetPiece, "set piece mark"},
                                                             {MomentKind::HalfTime, "half time mark"}};
    for (const MomentMark& mark : timeline.Marks()) found.push_back({mark.cycle, kMarks.at(mark.kind)});
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(ParamsByFrame, EveryReaderJudgesEachFrameWithTheValuesInForceThere) {
  const std::regex actionRow("\"cycle\":(\\d+),\"action\":([1-9])");
  const std::regex eventRow("\\{\"cycle\":(\\d+),\"endCycle\":\\d+,\"type\":\"(\\w+)\"");
  const struct Reader {
    const char* name;
    // Readers of one family find the same things: the action analyzer's, or the match events'.
    const char* family;
    bool touchBits;
    bool totals;  // a count over the whole log, not what was found where
    std::function<Judgments(ParamsByFrame&, const std::string&)> judge;
  } readers[] = {
      {"the presentation", "analyzer", true, false,
       [](ParamsByFrame& rig, const std::string& log) { return rig.Presented(log); }},
      {"corvane-dump actions", "analyzer", true, false,
       [&](ParamsByFrame&, const std::string& log) { return DumpRows("actions", log, actionRow, ActionKind); }},
      {"corvane-dump stats --analyzer", "analyzer", true, true,
       [](ParamsByFrame&, const std::string& log) { return DumpTotals("stats --analyzer", log); }},
      {"the timeline's events and marks", "events", false, false,
       [](ParamsByFrame& rig, const std::string& log) { return rig.Timeline(log, false); }},
      {"the timeline's statistics", "events", false, true,
       [](ParamsByFrame& rig, const std::string& log) { return rig.Timeline(log, true); }},
      {"corvane-dump events", "events", false, false,
       [&](ParamsByFrame&, const std::string& log) { return DumpRows("events --no-rcl", log, eventRow); }},
      {"corvane-dump stats", "events", false, true,
       [](ParamsByFrame&, const std::string& log) { return DumpTotals("stats --no-rcl", log); }},
  };
  const CScratchFolder scratch;
  std::map<std::string, Judgments> familyCounts;
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    const Judgments spliced = reader.judge(*this, WriteVariant(scratch, Values::Spliced, reader.touchBits));
    const Judgments first = reader.judge(*this, WriteVariant(scratch, Values::FirstAllAlong, reader.touchBits));
    const Judgments second = reader.judge(*this, WriteVariant(scratch, Values::SecondAllAlong, reader.touchBits));
    if (!reader.totals) {
      // The values matter on both sides of the record here, so the checks below say something.
      EXPECT_NE(OnSideOfRecord(first, false), OnSideOfRecord(second, false));
      EXPECT_NE(OnSideOfRecord(first, true), OnSideOfRecord(second, true));
      EXPECT_EQ(OnSideOfRecord(spliced, false), OnSideOfRecord(first, false));
      EXPECT_EQ(OnSideOfRecord(spliced, true), OnSideOfRecord(second, true));
    } else {
      // The whole log with either record's values counts otherwise.
      EXPECT_NE(Counts(spliced), Counts(first));
      EXPECT_NE(Counts(spliced), Counts(second));
    }
    const auto [known, added] = familyCounts.emplace(reader.family, Counts(spliced));
    if (!added) {
      EXPECT_EQ(Counts(spliced), known->second) << "against the first reader of the " << reader.family;
    }
  }
}

// The tools say the values they judge with when they start and again where the record changes
// them; a file named with --server-conf outranks the log's records all along.
TEST(ParamsByFrameNotice, TheToolsSayEveryChangeWhereItComes) {
  const std::string log = TestData(kSpliced);
  const std::string conf = SampleData("server.conf");
  const std::string said = "corvane-dump: Server parameters: ";
  const std::string carried = said + "ball_speed_max 3, kickable_margin 0.7, as the match carried them";
  const std::string second = said + "ball_speed_max 20, kickable_margin 0.05, as the match carried them";
  const std::string named = said + "ball_speed_max 3, kickable_margin 0.7, from " + conf + " (--server-conf)";
  const struct {
    const char* name;
    std::string args;
    std::vector<std::string> said;
  } rows[] = {
      {"actions", "actions " + log, {carried, second}},
      {"events", "events " + log, {carried, second}},
      {"stats", "stats " + log, {carried, second}},
      {"stats --analyzer", "stats --analyzer " + log, {carried, second}},
      {"actions with --server-conf", "actions " + log + " --server-conf " + conf, {named}},
      {"stats with --server-conf", "stats " + log + " --server-conf " + conf, {named}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const test::DumpRun run = test::Dump(row.args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(test::Lines(run.err), row.said);
  }
}

}  // namespace
