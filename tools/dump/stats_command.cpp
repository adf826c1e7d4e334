/*
 * Feeds a log's frames to a moment finder while the log is being read, and prints the totals it
 * holds at the last frame. The finder can only be made once the team names have settled, because
 * they decide the sides of the text log; the frames stored until then are fed right after. When
 * reading is over, the finder is fed what is left and finished, and only then asked for its
 * statistics. These are gathered in one struct, from which the JSON and CSV functions build the
 * whole output as a string.
 */
#include "stats_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/name_text.h"
#include "commentary/match_moments.h"
#include "dump_json.h"
#include "load_for_dump.h"
#include "log_stream.h"
#include "match/params_in_force.h"
#include "params_notice.h"
#include "sources/log_reader.h"
#include "text_log_for_dump.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-dump stats FILE [--server-conf PATH] [--csv] [--players] [--rcl PATH] [--no-rcl] "
               "[--analyzer]\n");
  return 2;
}

// Filled by position in StatsCommand, so the order of the fields matters there.
struct MatchFacts {
  std::string file;
  int version;
  TeamSnapshot teams;
  int scoreLeft;
  int scoreRight;
  // All frames taken from the log, not just the latest ones the store still holds.
  int frames;
  MatchStatistics statistics;
  PlayerTable players;
};

// Always three decimals: a share of two thirds becomes 0.667 and a half 0.500.
std::string Share(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", share);
  return text;
}

// The side is -1 for left and +1 for right, as in the callers.
std::string TeamJson(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return "{\"possession\":" + Share(s.PossessionShare(side)) +
         ",\"passes\":" + std::to_string(t.passes) +
         ",\"passesCompleted\":" + std::to_string(t.passesCompleted) +
         ",\"shots\":" + std::to_string(t.shots) + ",\"dribbles\":" + std::to_string(t.dribbles) +
         ",\"catches\":" + std::to_string(t.catches) + ",\"tackles\":" + std::to_string(t.tackles) + "}";
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The player's numbers in the order of the CSV columns below, after side and number.
std::vector<std::pair<const char*, std::string>> PlayerFields(const PlayerStatistics& p) {
  // These 17 entries must keep the order of the 17 columns after unum in PlayersCsv, which writes
  // the values without looking at the names. The JSON uses the names as keys without escaping
  // them.
  return {{"touches", std::to_string(p.touches)},
          {"passes", std::to_string(p.passes)},
          {"passesCompleted", std::to_string(p.passesCompleted)},
          {"passesReceived", std::to_string(p.passesReceived)},
          {"passesLost", std::to_string(p.passesLost)},
          {"shots", std::to_string(p.shots)},
          {"shotsOnTarget", std::to_string(p.shotsOnTarget)},
          {"goals", std::to_string(p.goals)},
          {"dribbles", std::to_string(p.dribbles)},
          {"tackles", std::to_string(p.tackles)},
          {"fouls", std::to_string(p.fouls)},
          {"yellowCards", std::to_string(p.yellowCards)},
          {"redCards", std::to_string(p.redCards)},
          {"catches", std::to_string(p.catches)},
          {"distance", Number(p.distance)},
          {"topSpeed", Number(p.topSpeed)},
          {"meanStamina", Number(p.meanStamina)}};
}

// Starts with a comma because it is put behind the last member of the match's object. With no
// player to show it gives an empty array.
std::string PlayersJson(const PlayerTable& table) {
  std::string out = ",\"players\":[";
  bool first = true;
  for (const PlayerStatistics& p : table.players) {
    if (!p.tookPart) continue;
    // The comma depends on what was written, not on the place in the table, as the first players
    // may have been skipped.
    out += first ? "{" : ",{";
    first = false;
    out += std::string("\"side\":\"") + (p.side < 0 ? "left" : "right") + "\",\"unum\":" + std::to_string(p.unum);
    for (const auto& [name, value] : PlayerFields(p)) out += std::string(",\"") + name + "\":" + value;
    out += "}";
  }
  return out + "]";
}

std::string Json(const MatchFacts& m, bool players) {
  return "{\"file\":" + JsonString(m.file) + ",\"version\":\"" + CLogReader::VersionText(m.version) +
         "\",\"teams\":[" + JsonString(m.teams.leftTeam) + "," + JsonString(m.teams.rightTeam) +
         "],\"score\":[" + std::to_string(m.scoreLeft) + "," + std::to_string(m.scoreRight) +
         "],\"frames\":" + std::to_string(m.frames) + ",\"left\":" + TeamJson(m.statistics, -1) +
         ",\"right\":" + TeamJson(m.statistics, +1) + (players ? PlayersJson(m.players) : "") + "}\n";
}

// A CSV field of a name (UTF-8, control characters as \xNN), quoted when it holds a
// separator or a quote.
std::string CsvField(std::string_view name) {
  const std::string text = PrintableName(name);
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: A,"B" becomes "A,""B""".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Seven values, in the order of the seven columns each side has in kCsvHeader.
std::string TeamCsv(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return Share(s.PossessionShare(side)) + "," + std::to_string(t.passes) + "," +
         std::to_string(t.passesCompleted) + "," + std::to_string(t.shots) + "," +
         std::to_string(t.dribbles) + "," + std::to_string(t.catches) + "," + std::to_string(t.tackles);
}

// Has to match CsvRow: seven columns for the match, then seven for each side, 21 in all.
constexpr const char* kCsvHeader =
    "file,version,left_team,right_team,left_score,right_score,frames,"
    "left_possession,left_passes,left_passes_completed,left_shots,left_dribbles,left_catches,"
    "left_tackles,right_possession,right_passes,right_passes_completed,right_shots,right_dribbles,"
    "right_catches,right_tackles\n";

std::string CsvRow(const MatchFacts& m) {
  return CsvField(m.file) + "," + CLogReader::VersionText(m.version) + "," + CsvField(m.teams.leftTeam) +
         "," + CsvField(m.teams.rightTeam) + "," + std::to_string(m.scoreLeft) + "," +
         std::to_string(m.scoreRight) + "," + std::to_string(m.frames) + "," +
         TeamCsv(m.statistics, -1) + "," + TeamCsv(m.statistics, +1) + "\n";
}

// A table of players: one row per player who took part, behind the match's file and teams.
std::string PlayersCsv(const MatchFacts& m) {
  std::string out = "file,side,team,unum,touches,passes,passes_completed,passes_received,passes_lost,shots,"
                    "shots_on_target,goals,dribbles,tackles,fouls,yellow_cards,red_cards,catches,distance,"
                    "top_speed,mean_stamina\n";
  for (const PlayerStatistics& p : m.players.players) {
    if (!p.tookPart) continue;
    out += CsvField(m.file) + (p.side < 0 ? ",left," : ",right,") +
           CsvField(p.side < 0 ? m.teams.leftTeam : m.teams.rightTeam) + "," + std::to_string(p.unum);
    for (const auto& field : PlayerFields(p)) out += "," + field.second;
    out += "\n";
  }
  return out;
}

// Takes flag out of argv; true when it was there.
bool TakeFlag(int& argc, char** argv, const char* flag) {
  bool given = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    // Closes the gap in place. kept never runs ahead of i, so only entries already looked at are
    // overwritten: FILE --players --csv becomes FILE --csv with argc 2.
    if (std::strcmp(argv[i], flag) == 0) given = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return given;
}

}  // namespace

int StatsCommand(int argc, char** argv) {
  // The flags are taken out first, because ParseLogArguments knows a single flag and refuses any
  // other argument that starts with a dash.
  const bool analyzer = TakeFlag(argc, argv, "--analyzer");
  const bool players = TakeFlag(argc, argv, "--players");
  TextLogArguments textLog;
  LogArguments args;
  // The text log's options go before the rest is parsed; otherwise --rcl would be refused as
  // unknown.
  if (!TakeTextLogArguments(argc, argv, textLog) || !ParseLogArguments(argc, argv, "--csv", args)) return Usage();
  const char* logPath = args.logPath;
  const bool csv = args.flagGiven;

  CLogStream stream(CLogStream::Values::ForCounting);
  CommandLog commands;
  bool haveCommands = false;
  // Turns false when the text log could not be used. Then the finder is never made, the remaining
  // records pass without being counted, and the command ends with status 1.
  bool textLogRead = true;
  // Empty until start has run; count and the code after reading tell by it whether counting has
  // begun.
  std::optional<CMomentFinder> finder;
  CParamsNotice notice("corvane-dump");
  // Starts once the team names are known: they decide the text log's sides.
  const auto start = [&](CFrameStore& frames) {
    // With --analyzer no text log is read, so haveCommands stays false and the finder gets a null
    // pointer for it.
    if (!analyzer) textLogRead = LoadTextLogForDump(logPath, textLog, frames, commands, haveCommands);
    if (!textLogRead) return;
    const ServerParamsChoice chosen = ChosenServerParams(args);
    // The values in force at frame 0 are told here; feed tells only the changes after that.
    notice.Tell(CParamsInForce(chosen).At(frames, 0));
    finder.emplace(&frames, chosen, MomentCounting{!analyzer, haveCommands ? &commands : nullptr, players},
                   FrameHistory::Latest);
  };
  // Each frame is judged with the values in force there; a change is said.
  const auto feed = [&] {
    // Takes every frame stored so far, so the first call also catches up on those that came while
    // the names were awaited.
    while (finder->FeedNext()) {
      if (finder->ParamsChanged()) notice.Tell(finder->ParamsInUse());
    }
  };
  // Called after every record. The finder has to keep up with it, as the store lets old frames go.
  const auto count = [&](CFrameStore& frames) {
    if (!finder && textLogRead && CLogStream::TeamsSettled(frames)) start(frames);
    if (finder) feed();
  };
  if (!stream.Read(logPath, count)) return 1;
  CFrameStore& frames = stream.Frames();
  // Without a frame there would be no last index to ask the statistics for.
  if (frames.GetFrameCount() == 0) {
    std::fprintf(stderr, "corvane-dump: %s: no match frames\n", PrintableName(logPath).c_str());
    return 1;
  }
  // A short log whose names never came starts at its end.
  if (!finder && textLogRead) start(frames);
  if (!finder) return 1;
  feed();
  // Comes after the last feed and before the totals are read.
  finder->Finish();
  const int last = finder->FramesFed() - 1;
  MatchFacts facts{logPath, stream.Version(), {}, 0, 0, frames.GetFrameCount(), finder->StatisticsAt(last),
                   players ? finder->PlayersAt(last) : PlayerTable{}};
  // The names and the score were left empty above and are filled in now; the score stays 0 to 0 if
  // the last frame cannot be copied.
  frames.GetTeams(facts.teams);
  MatchFrame lastFrame{};
  if (frames.CopyLastFrame(lastFrame)) {
    facts.scoreLeft = lastFrame.scoreLeft;
    facts.scoreRight = lastFrame.scoreRight;
  }
  // With --csv, --players replaces the match row by the table of players; in JSON it adds the
  // players to the same object.
  const std::string text = csv ? (players ? PlayersCsv(facts) : kCsvHeader + CsvRow(facts)) : Json(facts, players);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The flush brings out a write error, such as a full disk, while the exit status can still
  // report it.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
