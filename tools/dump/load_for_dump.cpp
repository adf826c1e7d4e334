#include "load_for_dump.h"

#include <chrono>
#include <thread>

#include "match/match_store.h"

bool LoadForDump(CMatchStore& store, const char* path, std::string& error) {
  store.OpenLog(path);
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const LoadResult result = store.GetLoadResult();
  if (result == LoadNone || result == LoadCannotOpen || result == LoadNotALog) {
    error = std::string(path) + ": " + LoadResultText(result == LoadNone ? LoadCannotOpen : result);
    return false;
  }
  return true;
}
