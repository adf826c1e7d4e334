/*
 * Turns a name into an absolute path with links and ".." resolved, starting from the executable's
 * folder; anything but a regular file gives an empty string.
 */
#include "platform/install_layout.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/shared_library.h"

std::string InstalledDataFile(const char* name) {
  const std::string path = ExecutableDirectory() + "/../share/corvane/" + name;
  char resolved[PATH_MAX];
  struct stat st {};
  if (::realpath(path.c_str(), resolved) == nullptr || stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::string();
  }
  return resolved;
}
