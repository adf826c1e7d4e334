#include "load_for_dump.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "match/match_store.h"

bool LoadForDump(CMatchStore& store, const char* path) {
  store.OpenLog(path);
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const LoadResult result = store.GetLoadResult();
  if (result == LoadNone || result == LoadCannotOpen || result == LoadNotALog) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", path,
                 LoadResultText(result == LoadNone ? LoadCannotOpen : result));
    return false;
  }
  return true;
}
