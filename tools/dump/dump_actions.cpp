/*
 * Plays a log through the action analyzer and prints one JSON line for each analyzed frame. The
 * stream hands its frame store to a callback, which keeps its place in a counter outside it, so a
 * later call goes on where the last one stopped. JSON goes to stdout and the parameter notices to
 * stderr, which keeps the listing parseable. The result is 2 for bad arguments and 1 when reading
 * or writing fails.
 */
#include "dump_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commentary/action_analyzer.h"
#include "commentary/action_text.h"
#include "dump_json.h"
#include "load_for_dump.h"
#include "log_stream.h"
#include "params_notice.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: corvane-dump actions FILE [--server-conf PATH]\n");
  return 2;
}

// Row 0 is left out, so the first number in the array belongs to row 1.
void AppendCells(std::string& out, const StatsTable& table, int column) {
  out += '[';
  for (int p = 1; p < kObjectCount; ++p) {
    if (p > 1) out += ',';
    out += std::to_string(table.At(p, column));
  }
  out += ']';
}

std::string ReportJson(int index, const ActionReport& r, const StatsTable& table) {
  char head[512];
  // Only numbers go through the fixed buffer; the text, whose length varies, is appended to the
  // string afterwards.
  std::snprintf(head, sizeof head,
                "{\"index\":%d,\"cycle\":%d,\"action\":%d,\"unum\":%d,\"side\":%d,\"param1\":%d,"
                "\"param2\":%d,\"dx\":%.6f,\"dy\":%.6f,\"eventKind\":%d,\"eventSide\":%d,"
                "\"eventPlayer\":%d,\"text\":",
                index, r.cycle, r.action, r.unum, r.side, r.param1, r.param2, double{r.dx},
                double{r.dy}, r.eventKind, r.eventSide, r.eventPlayer);
  std::string out = head;
  const std::string text = FormatActionText(r, r.cycle);
  out += text.empty() ? std::string("null") : JsonString(text);
  out += ",\"stats\":{\"passes\":";
  AppendCells(out, table, StatsTable::kPassColumn);
  out += ",\"shotsCatches\":";
  AppendCells(out, table, StatsTable::kShotCatchColumn);
  out += ",\"completed\":[" + std::to_string(table.At(1, StatsTable::kCompletedColumn)) + ',' +
         std::to_string(table.At(2, StatsTable::kCompletedColumn)) + "]}}\n";
  return out;
}

}  // namespace

int ActionsCommand(int argc, char** argv) {
  LogArguments args;
  if (!ParseLogArguments(argc, argv, nullptr, args)) return Usage();
  CLogStream stream(CLogStream::Values::ForCounting);
  CActionAnalyzer analyzer(&stream.Frames(), ChosenServerParams(args));
  CParamsNotice notice("corvane-dump");
  ActionReport report{};
  MatchFrame frame;
  int next = 0;
  bool written = true;
  const auto analyze = [&](CFrameStore& frames) {
    for (; next < frames.GetFrameCount() && frames.CopyFrame(next, frame); ++next) {
      // The reset comes before Analyze, so the first frame of a match is already judged from a
      // fresh state.
      if (frame.eventKind == EventFirstFrame) analyzer.Reset();
      if (!analyzer.Analyze(next, report)) break;
      // Each frame with the values in force there, said at the first and on every change.
      if (next == 0 || analyzer.ParamsChanged()) notice.Tell(analyzer.ServerParameters());
      const std::string line = ReportJson(next, report, analyzer.Statistics());
      // The write stands before the && so that it is still tried after a failure, while one
      // failure keeps written false.
      written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && written;
    }
  };
  if (!stream.Read(args.logPath, analyze)) return 1;
  // With no frame analyzed the loop may have said nothing, so the parameters are told here.
  if (next == 0) notice.Tell(analyzer.ServerParameters());
  // Output is buffered, so some write errors show only at the flush.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
