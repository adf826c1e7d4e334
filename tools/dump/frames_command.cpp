#include "frames_command.h"

#include <cstdio>
#include <string>

#include "dump_json.h"
#include "frames_connect_command.h"
#include "load_for_dump.h"
#include "match/match_store.h"

int FramesCommand(int argc, char** argv) {
  if (argc >= 1 && std::string(argv[0]) == "--connect") return FramesConnectCommand(argc, argv);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: corvane-dump frames FILE\n"
                 "       corvane-dump frames --connect HOST[:PORT] --protocol 1|2 [--count N] "
                 "[--timeout S]\n");
    return 2;
  }
  CMatchStore store;
  std::string error;
  if (!LoadForDump(store, argv[0], error)) {
    std::fprintf(stderr, "corvane-dump: %s\n", error.c_str());
    return 1;
  }
  const int count = store.GetFrameCount();
  MatchFrame frame;
  for (int i = 0; i < count && store.CopyFrame(i, frame); ++i) {
    std::string line = FrameJson(i, frame);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  TeamSnapshot teams;
  store.GetTeams(teams);
  std::printf("{\"summary\":{\"frames\":%d,\"teams\":[%s,%s],\"logos\":[%s,%s]}}\n", count,
              JsonString(teams.leftTeam).c_str(), JsonString(teams.rightTeam).c_str(),
              JsonString(teams.leftLogo).c_str(), JsonString(teams.rightLogo).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
