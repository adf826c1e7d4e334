// Completed passes found by the event extractor against the players' own commands: the
// server's text log gives every kick; a kick that could reach the ball, followed by the next
// such kick by a teammate, is a completed pass, whatever came between (a tackle, a restart:
// the match events end a pass there, so this reading counts more). Prints the agreement per
// team without the
// text log (the ball's motion alone, then with the players' state bits) and with it, and the
// time of one extraction against the time of loading the match.
//
// usage: pass_agreement_bench [--list] GAME_LOG TEXT_LOG [SERVER_CONF]
// --list also prints every pass found by one side only.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "commentary/event_extractor.h"
#include "config/server_params.h"
#include "match/player_state.h"
#include "sources/match_file.h"
#include "sources/command_log_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pass = std::tuple<int, int, int, int>;  // cycle, side, from, to

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct CycleFrames {
  std::map<int, MatchFrame> last;  // the last frame of each cycle
  std::map<int, int> count;
};

// Effective kicks: the kicker within reach of the ball in the cycle he kicked, play not
// stopped in that cycle, and he was not fouled in the same cycle.
std::set<Pass> TruthPasses(const CommandLog& log, const CycleFrames& frames, const EventPhysics& physics) {
  struct Kick {
    int cycle, side, unum;
  };
  std::vector<Kick> kicks;
  for (const PlayerCommand& c : log.commands) {
    if (c.kind != PlayerCommandKind::Kick) continue;
    const auto now = frames.last.find(c.cycle);
    const auto next = frames.last.find(c.cycle + 1);
    if (now == frames.last.end() || next == frames.last.end() || frames.count.at(c.cycle) > 1) continue;
    const int index = c.side < 0 ? c.unum : c.unum + kPlayersPerTeam;
    const ObjectState& p = now->second.objects[index];
    const ObjectState& b = now->second.objects[0];
    if (p.modeFlags == 0 || (next->second.objects[index].modeFlags & kStateFoulCharged)) continue;
    if (std::hypot(p.x - b.x, p.y - b.y) > physics.kickableArea) continue;
    kicks.push_back({c.cycle, c.side, c.unum});
  }
  std::set<Pass> passes;
  for (std::size_t i = 0; i + 1 < kicks.size(); ++i) {
    const Kick& a = kicks[i];
    const Kick& b = kicks[i + 1];
    if (a.side == b.side && a.unum != b.unum && a.cycle != b.cycle) passes.insert({a.cycle, a.side, a.unum, b.unum});
  }
  return passes;
}

std::set<Pass> ExtractedPasses(const CEventExtractor& extractor) {
  std::set<Pass> passes;
  for (const MatchEvent& e : extractor.Events()) {
    if (e.type == MatchEventType::Pass && e.completed) passes.insert({e.cycle, e.side, e.player, e.to});
  }
  return passes;
}

void PrintDifferences(const char* what, const std::set<Pass>& truth, const std::set<Pass>& found) {
  for (const Pass& p : truth) {
    if (!found.count(p))
      std::printf("  %s: missed  cycle %d %s %d -> %d\n", what, std::get<0>(p), std::get<1>(p) < 0 ? "left" : "right",
                  std::get<2>(p), std::get<3>(p));
  }
  for (const Pass& p : found) {
    if (!truth.count(p))
      std::printf("  %s: extra   cycle %d %s %d -> %d\n", what, std::get<0>(p), std::get<1>(p) < 0 ? "left" : "right",
                  std::get<2>(p), std::get<3>(p));
  }
}

void PrintAgreement(const char* what, const std::set<Pass>& truth, const std::set<Pass>& found, double seconds,
                    double loadSeconds) {
  for (int side : {-1, +1}) {
    int t = 0, f = 0, both = 0;
    for (const Pass& p : truth) t += std::get<1>(p) == side;
    for (const Pass& p : found) {
      if (std::get<1>(p) != side) continue;
      ++f;
      both += truth.count(p) != 0;
    }
    const int larger = std::max(t, f);
    std::printf("%-24s %-5s truth %4d found %4d agreeing %4d  agreement %6.2f %%\n", what,
                side < 0 ? "left" : "right", t, f, both, larger == 0 ? 100.0 : 100.0 * both / larger);
  }
  std::printf("%-24s extraction %.4f s, loading %.4f s: extraction / loading = %.3f\n", what, seconds,
              loadSeconds, seconds / loadSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  const bool listDifferences = argc > 1 && std::string(argv[1]) == "--list";
  if (listDifferences) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: pass_agreement_bench [--list] GAME_LOG TEXT_LOG [SERVER_CONF]\n");
    return 2;
  }
  const Clock::time_point loadStart = Clock::now();
  Expected<MatchFile> file = ReadMatchFile(argv[1]);
  const double loadSeconds = Seconds(loadStart);
  if (!file || file->frames->GetFrameCount() == 0) {
    std::fprintf(stderr, "pass_agreement_bench: %s: %s\n", argv[1], file ? "no frames" : file.Why().c_str());
    return 1;
  }
  CFrameStore& store = *file->frames;
  TeamSnapshot teams{};
  store.GetTeams(teams);
  CommandLog commands;
  const Clock::time_point rclStart = Clock::now();
  const CommandLogResult read = ReadCommandLogFile(argv[2], teams.leftTeam, teams.rightTeam, commands);
  const double rclSeconds = Seconds(rclStart);
  if (read != CommandLogResult::Read) {
    std::fprintf(stderr, "pass_agreement_bench: %s: not read\n", argv[2]);
    return 1;
  }
  const EventPhysics physics = argc > 3 ? EventPhysicsFrom(ServerParamsFromOption(argv[3]).values) : EventPhysics{};

  CycleFrames frames;
  MatchFrame frame;
  for (int i = 0; i < store.GetFrameCount() && store.CopyFrame(i, frame); ++i) {
    frames.last[frame.cycle] = frame;
    ++frames.count[frame.cycle];
  }
  const std::set<Pass> truth = TruthPasses(commands, frames, physics);
  std::printf("%d frames, %zu commands (%zu lines skipped), text log read in %.4f s\n", store.GetFrameCount(),
              commands.commands.size(), commands.skippedLines, rclSeconds);

  struct Variant {
    const char* name;
    EventSources sources;
  } const variants[] = {
      {"without text log, motion", {false, nullptr}},
      {"without text log, bits", {true, nullptr}},
      {"with text log", {true, &commands}},
      {"with text log, no bits", {false, &commands}},
  };
  for (const Variant& v : variants) {
    CEventExtractor extractor(physics, v.sources);
    const Clock::time_point start = Clock::now();
    ExtractStoredEvents(store, extractor);
    const double seconds = Seconds(start);
    PrintAgreement(v.name, truth, ExtractedPasses(extractor), seconds, loadSeconds);
    if (listDifferences) PrintDifferences(v.name, truth, ExtractedPasses(extractor));
  }
  return 0;
}
