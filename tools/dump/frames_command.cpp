#include "frames_command.h"

#include <cstdio>
#include <string>

#include "dump_json.h"
#include "frames_connect_command.h"
#include "load_for_dump.h"
#include "sources/logo_search.h"
#include "sources/match_store.h"

int FramesCommand(int argc, char** argv) {
  if (argc >= 1 && std::string(argv[0]) == "--connect") return FramesConnectCommand(argc, argv);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: corvane-dump frames FILE\n"
                 "       corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5|json [--count N] "
                 "[--timeout S]\n");
    return 2;
  }
  CMatchStore store(SearchLogoTable());
  if (!LoadForDump(store, argv[0])) return 1;
  const int count = store.GetFrameCount();
  MatchFrame frame;
  for (int i = 0; i < count && store.CopyFrame(i, frame); ++i) {
    PrintFrameLine(i, frame);
  }
  TeamSnapshot teams;
  store.GetTeams(teams);
  return PrintSummaryLine(count, teams) ? 0 : 1;
}
