/*
 * Sorts a log command's arguments into path, option and flag, and picks the server parameters from
 * them.
 */
#include "load_for_dump.h"

#include <cstring>

#include "platform/shared_library.h"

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
      // A second file name ends here too, as does an unknown option.
      return false;
    }
  }
  return out.logPath != nullptr;
}

ServerParamsChoice ChosenServerParams(const LogArguments& args) {
  // An option that was not given is passed on as an empty path.
  return ChooseServerParams(FindServerParamsPlaces(args.serverConfPath != nullptr ? args.serverConfPath : "",
                                                   ExecutableDirectory()));
}
