// The match events against the truth of server_truth.h, built from what the server itself
// recorded (the players' commands and the referee in the text log, its verdicts in the
// players' state flags). Prints F1 per type (events matched by type, side and player within
// 2 cycles) with the text log and without it (state flags and positions alone).
//
// usage: event_agreement_bench [--list] [--server-conf PATH] GAME_LOG TEXT_LOG [GAME_LOG TEXT_LOG...]
// Several matches: each one's table, then the figures pooled over all. --list also prints
// every event found by one side only.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "commentary/event_extractor.h"
#include "config/server_params.h"
#include "server_truth.h"
#include "sources/command_log_reader.h"
#include "sources/match_file.h"

using namespace server_truth;

namespace {

void Print(const char* variant, const char* what, const std::vector<Event>& events) {
  for (const Event& e : events) {
    std::printf("  %s: %s %-18s cycle %4d %s %d\n", variant, what, kTypeNames[e.type], e.cycle,
                e.side < 0 ? "left" : "right", e.unum);
  }
}

void PrintTable(const Score (&scores)[2][kTypes]) {
  std::printf("%-20s %6s | %-28s | %-28s\n", "type", "truth", "with the text log", "without it");
  for (int t = 0; t < kTypes; ++t) {
    std::printf("%-20s %6d |", kTypeNames[t], scores[0][t].truth);
    for (const Score(&s)[kTypes] : scores) {
      std::printf(" found %4d agree %4d F1 %.3f |", s[t].found, s[t].matched, s[t].F1());
    }
    std::printf("\n");
  }
}

// Scores of one match, [0] with the text log and [1] without it, added to the pooled ones.
bool Measure(const char* gameLog, const char* textLog, const EventPhysics& physics, bool list,
             Score (&pooled)[2][kTypes]) {
  Expected<MatchFile> file = ReadMatchFile(gameLog);
  if (!file || file->frames->GetFrameCount() == 0) {
    std::fprintf(stderr, "event_agreement_bench: %s: %s\n", gameLog, file ? "no frames" : file.Why().c_str());
    return false;
  }
  CFrameStore& store = *file->frames;
  TeamSnapshot teams{};
  store.GetTeams(teams);
  std::vector<MatchFrame> frames(static_cast<std::size_t>(store.GetFrameCount()));
  for (std::size_t i = 0; i < frames.size(); ++i) store.CopyFrame(static_cast<int>(i), frames[i]);

  std::vector<LogItem> items;
  CommandLog commands;
  if (!ReadItems(textLog, teams.leftTeam, items) ||
      ReadCommandLogFile(textLog, teams.leftTeam, teams.rightTeam, commands) != CommandLogResult::Read) {
    std::fprintf(stderr, "event_agreement_bench: %s: not read\n", textLog);
    return false;
  }
  const Truth truth = Build(frames, items);
  std::printf("%s: %zu frames, %zu text log lines used; truth: %d tackles drew a foul, %d did not\n", gameLog,
              frames.size(), items.size(), truth.fouls, truth.cleanTackles);
  struct Variant {
    const char* name;
    EventSources sources;
  } const variants[] = {
      {"with the text log", {true, &commands}},
      {"without it", {true, nullptr}},
  };
  Score scores[2][kTypes];
  for (std::size_t v = 0; v < 2; ++v) {
    CEventExtractor extractor(physics, variants[v].sources);
    for (const MatchFrame& f : frames) extractor.AddFrame(f);
    extractor.Finish();
    std::vector<Event> missed, extra;
    Compare(truth.events, FromMatchEvents(extractor.Events()), scores[v], &missed, &extra);
    if (list) {
      Print(variants[v].name, "missed", missed);
      Print(variants[v].name, "extra ", extra);
    }
    for (int t = 0; t < kTypes; ++t) {
      pooled[v][t].truth += scores[v][t].truth;
      pooled[v][t].found += scores[v][t].found;
      pooled[v][t].matched += scores[v][t].matched;
    }
  }
  PrintTable(scores);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  EventPhysics physics;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") list = true;
    else if (arg == "--server-conf" && i + 1 < argc) physics = EventPhysicsFrom(ServerParamsFromOption(argv[++i]).values);
    else files.push_back(argv[i]);
  }
  if (files.empty() || files.size() % 2 != 0) {
    std::fprintf(stderr,
                 "usage: event_agreement_bench [--list] [--server-conf PATH] GAME_LOG TEXT_LOG [GAME_LOG TEXT_LOG...]\n");
    return 2;
  }
  Score pooled[2][kTypes];
  for (std::size_t i = 0; i < files.size(); i += 2) {
    if (!Measure(files[i], files[i + 1], physics, list, pooled)) return 1;
  }
  if (files.size() > 2) {
    std::printf("pooled over %zu matches\n", files.size() / 2);
    PrintTable(pooled);
  }
  return 0;
}
