#include "load_for_dump.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "config/config_file.h"
#include "sources/match_store.h"

bool LoadForDump(CMatchStore& store, const char* path) {
  store.OpenLog(path);
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const LoadResult result = store.GetLoadResult();
  if (result == LoadNone || result == LoadCannotOpen || result == LoadNotALog) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", path,
                 LoadResultText(result == LoadNone ? LoadCannotOpen : result));
    return false;
  }
  if (result == LoadFrameLimit) {
    std::fprintf(stderr, "corvane-dump: %s: %s, %d frames kept\n", path, LoadResultText(result),
                 store.GetFrameCount());
  }
  return true;
}

bool ParseLogArguments(int argc, char** argv, const char* flag, LogArguments& out) {
  out = LogArguments{};
  out.serverConfPath = std::getenv("CORVANE_SERVER_CONF");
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
  if (out.serverConfPath == nullptr || *out.serverConfPath == '\0')
    out.serverConfPath = kDefaultServerConfPath;
  return out.logPath != nullptr;
}
