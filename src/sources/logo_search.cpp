/*
 * Looks for a team logo table in up to three folders, in order, and loads the first that exists.
 * FindLogoTablePlaces builds the list from the environment and the program's folder, LoadLogoTable
 * probes and reads, and SearchLogoTable chains the two. A table that fails to load ends the search
 * with a reason.
 */
#include "sources/logo_search.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "config/server_params.h"
#include "platform/shared_library.h"

namespace {

constexpr const char* kTableName = "teams.conf";

// Anything of that name, so that a table that cannot be read is said rather than passed.
bool Exists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a dangling link counts as absent; a directory of that name is passed
  // over.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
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
    if (!Exists(path)) continue;
    found.path = path;
    if (const Expected<void> loaded = found.table.Load(path.c_str()); !loaded) {
      found.problem = path + ": " + loaded.Why() + ", no team logos";
      return found;
    }
    // Compares addresses, not text, so only the working folder's own entry keeps its paths.
    // Resolved leaves no trailing slash, hence the added one.
    if (folder != &places.workingFolder) found.table.PrefixRelativePaths(Resolved(*folder) + "/");
    return found;
  }
  return found;
}

CLogoTable SearchLogoTable() {
  FoundLogoTable found = LoadLogoTable(FindLogoTablePlaces(ExecutableDirectory()));
  if (!found.problem.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, found.problem.c_str());
  // A member of a local is not moved implicitly; without std::move the table would be copied.
  return std::move(found.table);
}
