#include "load_for_dump.h"

#include <cstdio>
#include <cstring>

#include "platform/shared_library.h"
#include "sources/match_store.h"

bool LoadForDump(CMatchStore& store, const char* path) {
  store.ReadLog(path);
  const LoadOutcome outcome = store.GetLoadOutcome();
  const LoadResult result = outcome.result;
  if (result == LoadNone || result == LoadCannotOpen || result == LoadNotALog) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", path,
                 LoadResultText(result == LoadNone ? LoadCannotOpen : result));
    return false;
  }
  if (result == LoadFrameLimit) {
    std::fprintf(stderr, "corvane-dump: %s: %s, %d frames kept\n", path,
                 LoadOutcomeText(outcome).c_str(), store.GetFrameCount());
  } else if (outcome.dropped > 0) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", path, LoadOutcomeText(outcome).c_str());
  }
  return true;
}

bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out) {
  out = LogArguments{};
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--server-conf") == 0) {
      if (i + 1 >= argc) return false;
      out.serverConfPath = argv[++i];
    } else if (flag != nullptr && std::strcmp(argv[i], flag) == 0) {
      out.flagGiven = true;
    } else if (out.logPath == nullptr && argv[i][0] != '-') {
      out.logPath = argv[i];
    } else {
      return false;
    }
  }
  return out.logPath != nullptr;
}

ServerParamsChoice ServerParamsForDump(const LogArguments& args, CMatchStore& store) {
  const ServerParamsPlaces places = FindServerParamsPlaces(
      args.serverConfPath != nullptr ? args.serverConfPath : "", ExecutableDirectory());
  const ServerParamsChoice choice =
      WithSourceParams(ChooseServerParams(places), store.GetSourceParams());
  std::fprintf(stderr, "corvane-dump: %s\n", DescribeServerParams(choice).c_str());
  return choice;
}
