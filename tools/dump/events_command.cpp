/*
 * Extracts match events from a log and prints them, as JSON lines or CSV, once the whole log has
 * been read. Frames are fed to the extractor as the stream delivers them, but not before the team
 * names are settled, since the text log is read with those names. Server parameters are followed
 * frame by frame, and a change reaches the extractor before the frame it applies to. The callback,
 * the starting step and the end of the command share the position, the extractor and the text
 * log's outcome.
 */
#include "events_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commentary/event_extractor.h"
#include "load_for_dump.h"
#include "log_stream.h"
#include "match/params_in_force.h"
#include "params_notice.h"
#include "text_log_for_dump.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-dump events FILE [--rcl PATH] [--no-rcl] [--csv] [--server-conf PATH]\n");
  return 2;
}

// A side of 0 would be named right, as only negative values are left.
const char* SideName(int side) { return side < 0 ? "left" : "right"; }
const char* Bool(bool b) { return b ? "true" : "false"; }
const char* CardName(Card card) { return card == Card::Red ? "red" : card == Card::Yellow ? "yellow" : ""; }

// The common part is left without its closing brace so that a type can add its own keys. A type
// with no branch here gets the common keys alone.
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
  } else if (e.type == MatchEventType::Tackle) {
    out += std::string(",\"foul\":") + Bool(e.foul);
    // The card key is written only when there was a card, unlike the CSV column, which is then
    // empty.
    if (e.card != Card::None) out += std::string(",\"card\":\"") + CardName(e.card) + "\"";
  } else if (e.type == MatchEventType::Dribble) {
    n = std::snprintf(line, sizeof line, ",\"length\":%.4f", e.length);
    out.append(line, static_cast<std::size_t>(n));
  }
  out += "}\n";
  return out;
}

constexpr const char* kCsvHeader =
    "cycle,endCycle,type,side,player,x,y,endX,endY,to,completed,onTarget,goal,length,foul,card\n";

// Each row fills the same sixteen columns, and a field that does not apply stays empty, except
// length, which is printed for every type. A completed pass to 7 with length 0 ends in
// 7,true,,,0.0000,, for instance.
std::string EventCsv(const MatchEvent& e) {
  const bool pass = e.type == MatchEventType::Pass;
  const bool shot = e.type == MatchEventType::Shot;
  const bool tackle = e.type == MatchEventType::Tackle;
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%d,%d,%s,%s,%d,%.4f,%.4f,%.4f,%.4f,%s,%s,%s,%s,%.4f,%s,%s\n",
                              e.cycle, e.endCycle, MatchEventTypeName(e.type), SideName(e.side),
                              e.player, e.x, e.y, e.endX, e.endY,
                              pass ? std::to_string(e.to).c_str() : "", pass ? Bool(e.completed) : "",
                              shot ? Bool(e.onTarget) : "", shot ? Bool(e.goal) : "", e.length,
                              tackle ? Bool(e.foul) : "", CardName(e.card));
  return std::string(line, static_cast<std::size_t>(n));
}

}  // namespace

int EventsCommand(int argc, char** argv) {
  TextLogArguments textLog;
  LogArguments args;
  if (!TakeTextLogArguments(argc, argv, textLog) || !ParseLogArguments(argc, argv, "--csv", args)) return Usage();
  const bool csv = args.flagGiven;

  CLogStream stream(CLogStream::Values::ForCounting);
  CommandLog commands;
  bool haveCommands = false;
  bool textLogRead = true;
  // Empty until extraction has begun; the callback and the steps after reading both go by this.
  std::optional<CEventExtractor> extractor;
  CParamsInForce params(ChosenServerParams(args));
  CParamsNotice notice("corvane-dump");
  MatchFrame frame;
  int next = 0;
  // Starts once the team names are known: they decide the text log's sides.
  const auto start = [&](CFrameStore& frames) {
    textLogRead = LoadTextLogForDump(args.logPath, textLog, frames, commands, haveCommands);
    // A failed text log leaves the extractor empty and textLogRead false, so start is not tried
    // again and the command returns 1.
    if (!textLogRead) return;
    notice.Tell(params.At(frames, next));
    // The physics come from the parameters just looked up for frame next, so that lookup has to
    // come first. The extractor gets a null pointer when there is no text log.
    extractor.emplace(EventPhysicsFrom(params.Current().values),
                      EventSources{true, haveCommands ? &commands : nullptr});
  };
  const auto extract = [&](CFrameStore& frames) {
    // Frames that came before the names were settled are not lost: next is still 0, so the loop
    // below takes them first.
    if (!extractor && textLogRead && CLogStream::TeamsSettled(frames)) start(frames);
    if (!extractor) return;
    for (; next < frames.GetFrameCount() && frames.CopyFrame(next, frame); ++next) {
      // Each frame judged with the values in force there.
      params.At(frames, next);
      if (params.Changed()) {
        notice.Tell(params.Current());
        // Set before AddFrame, so the frame that brings new values is already judged by them.
        extractor->SetPhysics(EventPhysicsFrom(params.Current().values));
      }
      extractor->AddFrame(frame);
    }
  };
  if (!stream.Read(args.logPath, extract)) return 1;
  // A short log whose names never came starts at its end.
  if (!extractor && textLogRead) start(stream.Frames());
  if (!extractor) return 1;
  // Feeds the frames held back when the start came only now; otherwise it goes on from next.
  extract(stream.Frames());
  // Called after the last frame and before the events are collected.
  extractor->Finish();

  std::vector<MatchEvent> events = extractor->Events();
  // Sorts by starting cycle; being stable, it keeps events of the same cycle in the extractor's
  // order.
  std::stable_sort(events.begin(), events.end(),
                   [](const MatchEvent& a, const MatchEvent& b) { return a.cycle < b.cycle; });
  // The CSV header is printed even with no events, while JSON output is then empty.
  std::string out = csv ? kCsvHeader : "";
  for (const MatchEvent& e : events) out += csv ? EventCsv(e) : EventJson(e);
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
