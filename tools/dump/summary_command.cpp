/*
 * Walks through a log once, counting the announcement texts as the frames come, then prints the
 * totals with the version, the teams and the way reading ended. Nothing goes to stdout until the
 * whole log has been read.
 */
#include "summary_command.h"

#include <cstdio>
#include <map>
#include <string>

#include "base/name_text.h"
#include "log_stream.h"
#include "sources/log_reader.h"

int SummaryCommand(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: corvane-dump summary FILE\n");
    return 2;
  }
  CLogStream stream(CLogStream::Values::ForCounting);
  std::map<std::string, int> announcements;
  // Declared outside the lambda because after reading it still holds the last frame copied, from
  // which the last cycle and the final score are printed.
  MatchFrame frame{};
  int firstCycle = 0;
  int next = 0;
  const auto count = [&](CFrameStore& frames) {
    for (; next < frames.GetFrameCount() && frames.CopyFrame(next, frame); ++next) {
      if (next == 0) firstCycle = frame.cycle;
      // Each frame that carries a text counts, so a text carried by three frames counts three.
      if (frame.eventText[0] != '\0') ++announcements[frame.eventText];
    }
  };
  if (!stream.Read(argv[0], count)) return 1;
  const int frames = stream.Frames().GetFrameCount();
  TeamSnapshot teams;
  stream.Frames().GetTeams(teams);
  const int version = stream.Version();
  std::printf("log version: %s\n", CLogReader::VersionText(version).c_str());
  std::printf("read: %s\n", LoadOutcomeText(stream.Outcome()).c_str());
  std::printf("frames: %d\n", frames);
  // Without frames there is no cycle or score to show; the other lines are still printed.
  if (frames > 0) {
    std::printf("cycles: %d to %d\n", firstCycle, frame.cycle);
    std::printf("final score: %d - %d\n", frame.scoreLeft, frame.scoreRight);
  }
  // Names are the log's bytes: no escape sequence of theirs reaches the terminal.
  std::printf("teams: %s vs %s\n", PrintableName(teams.leftTeam).c_str(), PrintableName(teams.rightTeam).c_str());
  std::printf("announcements:\n");
  // The map gives the texts in byte order, not in match order.
  for (const auto& [text, n] : announcements) std::printf("  \"%s\": %d\n", PrintableName(text).c_str(), n);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
