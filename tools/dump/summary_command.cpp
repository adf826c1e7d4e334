#include "summary_command.h"

#include <cstdio>
#include <map>
#include <string>

#include "load_for_dump.h"
#include "sources/log_reader.h"
#include "sources/logo_search.h"
#include "sources/match_store.h"

int SummaryCommand(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: corvane-dump summary FILE\n");
    return 2;
  }
  CMatchStore store(SearchLogoTable());
  if (!LoadForDump(store, argv[0])) return 1;
  const int count = store.GetFrameCount();
  std::map<std::string, int> announcements;
  MatchFrame frame{};
  int firstCycle = 0;
  for (int i = 0; i < count && store.CopyFrame(i, frame); ++i) {
    if (i == 0) firstCycle = frame.cycle;
    if (frame.eventText[0] != '\0') ++announcements[frame.eventText];
  }
  TeamSnapshot teams;
  store.GetTeams(teams);
  const int version = store.GetLogVersion();
  // Text logs are named as such: their numbers follow the binary ones.
  if (version == CLogReader::kJsonVersion) {
    std::printf("log version: json\n");
  } else {
    std::printf("log version: %s%d\n", version >= CLogReader::kFirstTextVersion ? "text " : "",
                version);
  }
  std::printf("read: %s\n", LoadOutcomeText(store.GetLoadOutcome()).c_str());
  std::printf("frames: %d\n", count);
  if (count > 0) {
    std::printf("cycles: %d to %d\n", firstCycle, frame.cycle);
    std::printf("final score: %d - %d\n", frame.scoreLeft, frame.scoreRight);
  }
  std::printf("teams: %s vs %s\n", teams.leftTeam, teams.rightTeam);
  std::printf("announcements:\n");
  for (const auto& [text, n] : announcements) std::printf("  \"%s\": %d\n", text.c_str(), n);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
