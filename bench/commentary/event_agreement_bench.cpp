// The match events against the truth of server_truth.h, built from what the server itself
// recorded (the players' commands and the referee in the text log, its verdicts in the
// players' state flags). Prints F1 per type (events matched by type, side and player within
// 2 cycles) with the text log and without it (state flags and positions alone).
//
// usage: event_agreement_bench [--list] GAME_LOG TEXT_LOG [SERVER_CONF]
// --list also prints every event found by one side only.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "commentary/event_extractor.h"
#include "config/server_params.h"
#include "server_truth.h"
#include "sources/command_log_reader.h"
#include "sources/match_store.h"

using namespace server_truth;

namespace {

void Print(const char* variant, const char* what, const std::vector<Event>& events) {
  for (const Event& e : events) {
    std::printf("  %s: %s %-18s cycle %4d %s %d\n", variant, what, kTypeNames[e.type], e.cycle,
                e.side < 0 ? "left" : "right", e.unum);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool list = argc > 1 && std::string(argv[1]) == "--list";
  if (list) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: event_agreement_bench [--list] GAME_LOG TEXT_LOG [SERVER_CONF]\n");
    return 2;
  }
  CMatchStore store("no-such-teams.conf");
  store.OpenLog(argv[1]);
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (store.GetFrameCount() == 0) {
    std::fprintf(stderr, "event_agreement_bench: %s: %s\n", argv[1], LoadResultText(store.GetLoadResult()));
    return 1;
  }
  TeamSnapshot teams{};
  store.GetTeams(teams);
  std::vector<MatchFrame> frames(static_cast<std::size_t>(store.GetFrameCount()));
  for (std::size_t i = 0; i < frames.size(); ++i) store.CopyFrame(static_cast<int>(i), frames[i]);

  std::vector<LogItem> items;
  CommandLog commands;
  if (!ReadItems(argv[2], teams.leftTeam, items) ||
      ReadCommandLogFile(argv[2], teams.leftTeam, teams.rightTeam, commands) != CommandLogResult::Read) {
    std::fprintf(stderr, "event_agreement_bench: %s: not read\n", argv[2]);
    return 1;
  }
  const Truth truth = Build(frames, items);
  std::printf("%zu frames, %zu text log lines used; truth: %d tackles drew a foul, %d did not\n", frames.size(),
              items.size(), truth.fouls, truth.cleanTackles);
  const EventPhysics physics = argc > 3 ? EventPhysicsFrom(ServerParamsFromOption(argv[3]).values) : EventPhysics{};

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
  }
  std::printf("%-20s %6s | %-28s | %-28s\n", "type", "truth", "with the text log", "without it");
  for (int t = 0; t < kTypes; ++t) {
    std::printf("%-20s %6d |", kTypeNames[t], scores[0][t].truth);
    for (const Score(&s)[kTypes] : scores) {
      std::printf(" found %4d agree %4d F1 %.3f |", s[t].found, s[t].matched, s[t].F1());
    }
    std::printf("\n");
  }
  return 0;
}
