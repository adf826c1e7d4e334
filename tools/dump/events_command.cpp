#include "events_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commentary/event_extractor.h"
#include "config/config_file.h"
#include "load_for_dump.h"
#include "platform/shared_library.h"
#include "sources/match_store.h"
#include "sources/command_log_reader.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-dump events FILE [--rcl PATH] [--no-rcl] [--csv] [--server-conf PATH]\n");
  return 2;
}

const char* SideName(int side) { return side < 0 ? "left" : "right"; }
const char* Bool(bool b) { return b ? "true" : "false"; }

std::string EventJson(const MatchEvent& e) {
  char line[512];
  int n = std::snprintf(line, sizeof line,
                        "{\"cycle\":%d,\"endCycle\":%d,\"type\":\"%s\",\"side\":\"%s\",\"player\":%d,"
                        "\"x\":%.4f,\"y\":%.4f,\"endX\":%.4f,\"endY\":%.4f",
                        e.cycle, e.endCycle, MatchEventTypeName(e.type), SideName(e.side), e.player,
                        e.x, e.y, e.endX, e.endY);
  std::string out(line, static_cast<std::size_t>(n));
  if (e.type == MatchEventType::Pass) {
    n = std::snprintf(line, sizeof line, ",\"to\":%d,\"completed\":%s", e.to, Bool(e.completed));
    out.append(line, static_cast<std::size_t>(n));
  } else if (e.type == MatchEventType::Shot) {
    n = std::snprintf(line, sizeof line, ",\"onTarget\":%s,\"goal\":%s", Bool(e.onTarget), Bool(e.goal));
    out.append(line, static_cast<std::size_t>(n));
  } else if (e.type == MatchEventType::Dribble) {
    n = std::snprintf(line, sizeof line, ",\"length\":%.4f", e.length);
    out.append(line, static_cast<std::size_t>(n));
  }
  out += "}\n";
  return out;
}

constexpr const char* kCsvHeader = "cycle,endCycle,type,side,player,x,y,endX,endY,to,completed,onTarget,goal,length\n";

std::string EventCsv(const MatchEvent& e) {
  const bool pass = e.type == MatchEventType::Pass;
  const bool shot = e.type == MatchEventType::Shot;
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%d,%d,%s,%s,%d,%.4f,%.4f,%.4f,%.4f,%s,%s,%s,%s,%.4f\n",
                              e.cycle, e.endCycle, MatchEventTypeName(e.type), SideName(e.side),
                              e.player, e.x, e.y, e.endX, e.endY,
                              pass ? std::to_string(e.to).c_str() : "", pass ? Bool(e.completed) : "",
                              shot ? Bool(e.onTarget) : "", shot ? Bool(e.goal) : "", e.length);
  return std::string(line, static_cast<std::size_t>(n));
}

// The text log to use: the given one, or the one beside the game log unless told not to.
// False (with a line on stderr) when a given text log cannot be read.
bool LoadCommands(const char* logPath, const char* rclPath, bool noRcl, CMatchStore& store,
                  CommandLog& commands, bool& have) {
  have = false;
  std::string path = rclPath != nullptr ? rclPath : (noRcl ? "" : FindCommandLogBeside(logPath));
  if (path.empty()) return true;
  TeamSnapshot teams{};
  store.GetTeams(teams);
  switch (ReadCommandLogFile(path, teams.leftTeam, teams.rightTeam, commands)) {
    case CommandLogResult::Read:
      have = true;
      return true;
    case CommandLogResult::Damaged:
      std::fprintf(stderr, "corvane-dump: %s: damaged after %zu commands; using those\n", path.c_str(),
                   commands.commands.size());
      have = true;
      return true;
    case CommandLogResult::CannotOpen:
      std::fprintf(stderr, "corvane-dump: %s: cannot be read\n", path.c_str());
      break;
    case CommandLogResult::NotACommandLog:
      std::fprintf(stderr, "corvane-dump: %s: not a server text log\n", path.c_str());
      break;
  }
  return rclPath == nullptr;  // a text log found beside the game log is only a help
}

}  // namespace

int EventsCommand(int argc, char** argv) {
  const char* logPath = nullptr;
  const char* rclPath = nullptr;
  const char* confPath = nullptr;
  bool noRcl = false;
  bool csv = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rcl") == 0 || std::strcmp(argv[i], "--server-conf") == 0) {
      if (i + 1 >= argc) return Usage();
      (argv[i][2] == 'r' ? rclPath : confPath) = argv[i + 1];
      ++i;
    } else if (std::strcmp(argv[i], "--no-rcl") == 0) {
      noRcl = true;
    } else if (std::strcmp(argv[i], "--csv") == 0) {
      csv = true;
    } else if (logPath == nullptr && argv[i][0] != '-') {
      logPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (logPath == nullptr || (noRcl && rclPath != nullptr)) return Usage();

  CMatchStore store;
  if (!LoadForDump(store, logPath)) return 1;
  CommandLog commands;
  bool haveCommands = false;
  if (!LoadCommands(logPath, rclPath, noRcl, store, commands, haveCommands)) return 1;
  // The file the analyzer's parameters would come from; none found keeps the defaults.
  const ServerParamsChoice found = ChooseServerParams(
      FindServerParamsPlaces(confPath != nullptr ? confPath : "", ExecutableDirectory()));
  const CConfigFile serverConf(found.path.c_str(), "bad_option");
  CEventExtractor extractor(EventPhysicsFrom(serverConf),
                            EventSources{true, haveCommands ? &commands : nullptr});
  ExtractStoredEvents(store, extractor);

  std::vector<MatchEvent> events = extractor.Events();
  std::stable_sort(events.begin(), events.end(),
                   [](const MatchEvent& a, const MatchEvent& b) { return a.cycle < b.cycle; });
  std::string out = csv ? kCsvHeader : "";
  for (const MatchEvent& e : events) out += csv ? EventCsv(e) : EventJson(e);
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
