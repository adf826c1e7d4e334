#include "stats_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "commentary/match_moments.h"
#include "dump_json.h"
#include "load_for_dump.h"
#include "sources/logo_search.h"
#include "sources/match_store.h"
#include "text_log_for_dump.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-dump stats FILE [--server-conf PATH] [--csv] [--rcl PATH] [--no-rcl] [--analyzer]\n");
  return 2;
}

struct MatchFacts {
  std::string file;
  int version;
  TeamSnapshot teams;
  int scoreLeft;
  int scoreRight;
  int frames;
  MatchStatistics statistics;
};

std::string Share(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", share);
  return text;
}

std::string TeamJson(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return "{\"possession\":" + Share(s.PossessionShare(side)) +
         ",\"passes\":" + std::to_string(t.passes) +
         ",\"passesCompleted\":" + std::to_string(t.passesCompleted) +
         ",\"shots\":" + std::to_string(t.shots) + ",\"dribbles\":" + std::to_string(t.dribbles) +
         ",\"catches\":" + std::to_string(t.catches) + ",\"tackles\":" + std::to_string(t.tackles) + "}";
}

std::string Json(const MatchFacts& m) {
  return "{\"file\":" + JsonString(m.file) + ",\"version\":\"" + std::to_string(m.version) +
         "\",\"teams\":[" + JsonString(m.teams.leftTeam) + "," + JsonString(m.teams.rightTeam) +
         "],\"score\":[" + std::to_string(m.scoreLeft) + "," + std::to_string(m.scoreRight) +
         "],\"frames\":" + std::to_string(m.frames) + ",\"left\":" + TeamJson(m.statistics, -1) +
         ",\"right\":" + TeamJson(m.statistics, +1) + "}\n";
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TeamCsv(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return Share(s.PossessionShare(side)) + "," + std::to_string(t.passes) + "," +
         std::to_string(t.passesCompleted) + "," + std::to_string(t.shots) + "," +
         std::to_string(t.dribbles) + "," + std::to_string(t.catches) + "," + std::to_string(t.tackles);
}

constexpr const char* kCsvHeader =
    "file,version,left_team,right_team,left_score,right_score,frames,"
    "left_possession,left_passes,left_passes_completed,left_shots,left_dribbles,left_catches,"
    "left_tackles,right_possession,right_passes,right_passes_completed,right_shots,right_dribbles,"
    "right_catches,right_tackles\n";

std::string CsvRow(const MatchFacts& m) {
  return CsvField(m.file) + "," + std::to_string(m.version) + "," + CsvField(m.teams.leftTeam) +
         "," + CsvField(m.teams.rightTeam) + "," + std::to_string(m.scoreLeft) + "," +
         std::to_string(m.scoreRight) + "," + std::to_string(m.frames) + "," +
         TeamCsv(m.statistics, -1) + "," + TeamCsv(m.statistics, +1) + "\n";
}

// Takes --analyzer out of argv; true when it was there.
bool TakeAnalyzerFlag(int& argc, char** argv) {
  bool given = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--analyzer") == 0) given = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return given;
}

}  // namespace

int StatsCommand(int argc, char** argv) {
  const bool analyzer = TakeAnalyzerFlag(argc, argv);
  TextLogArguments textLog;
  LogArguments args;
  if (!TakeTextLogArguments(argc, argv, textLog) || !ParseLogArguments(argc, argv, "--csv", args)) return Usage();
  const char* logPath = args.logPath;
  const bool csv = args.flagGiven;

  CMatchStore store(SearchLogoTable());
  if (!LoadForDump(store, logPath)) return 1;
  if (store.GetFrameCount() == 0) {
    std::fprintf(stderr, "corvane-dump: %s: no match frames\n", logPath);
    return 1;
  }
  CommandLog commands;
  bool haveCommands = false;
  if (!analyzer && !LoadTextLogForDump(logPath, textLog, store, commands, haveCommands)) return 1;
  MatchFacts facts{logPath, store.GetLogVersion(), {}, 0, 0, store.GetFrameCount(),
                   CountMatchStatistics(store, ServerParamsForDump(args, store),
                                        MomentCounting{!analyzer, haveCommands ? &commands : nullptr})};
  store.GetTeams(facts.teams);
  MatchFrame last{};
  if (store.CopyLastFrame(last)) {
    facts.scoreLeft = last.scoreLeft;
    facts.scoreRight = last.scoreRight;
  }
  const std::string text = csv ? kCsvHeader + CsvRow(facts) : Json(facts);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
