#include "sources/logo_search.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "config/server_params.h"
#include "platform/shared_library.h"

namespace {

constexpr const char* kTableName = "teams.conf";

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder without "..", links or a trailing slash, for logo paths a user can read.
std::string Resolved(const std::string& folder) {
  char resolved[PATH_MAX];
  return ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
}

}  // namespace

LogoTablePlaces FindLogoTablePlaces(const std::string& exeFolder) {
  LogoTablePlaces places;
  places.userFolder = UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!exeFolder.empty()) places.dataFolder = exeFolder + "/../share/corvane";
  return places;
}

FoundLogoTable LoadLogoTable(const LogoTablePlaces& places) {
  FoundLogoTable found;
  for (const std::string* folder : {&places.workingFolder, &places.userFolder, &places.dataFolder}) {
    if (folder->empty()) continue;
    const std::string path = *folder + "/" + kTableName;
    if (!IsFile(path)) continue;
    found.table.Load(path.c_str());
    if (folder != &places.workingFolder) found.table.PrefixRelativePaths(Resolved(*folder) + "/");
    found.path = path;
    return found;
  }
  return found;
}

CLogoTable SearchLogoTable() { return LoadLogoTable(FindLogoTablePlaces(ExecutableDirectory())).table; }
