#include "config/server_params.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "config/config_file.h"

namespace {

constexpr const char* kFileName = "server.conf";
constexpr const char* kProgramFolder = "Ardenholt/Corvane II";

bool Readable(const std::string& path) { return std::ifstream(path).is_open(); }

ServerParamsChoice FromFile(const std::string& path, ServerParamsOrigin origin) {
  const CConfigFile file(path.c_str(), "bad_option");
  return {{file.GetReal("ball_speed_max"), file.GetReal("kickable_margin"), file.GetReal("ball_decay")},
          origin,
          path,
          Readable(path)};
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string UserConfigFolder(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return std::string(xdgConfigHome) + "/" + kProgramFolder;
  }
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/" + kProgramFolder;
  return {};
}

ServerParamsPlaces FindServerParamsPlaces(const std::string& option, const std::string& exeFolder) {
  const char* environment = std::getenv("CORVANE_SERVER_CONF");
  ServerParamsPlaces places;
  places.option = option;
  places.environment = environment != nullptr ? environment : "";
  places.userFolder = UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!exeFolder.empty()) places.dataFolder = exeFolder + "/../share/corvane";
  return places;
}

ServerParamsChoice ChooseServerParams(const ServerParamsPlaces& places) {
  if (!places.option.empty()) return FromFile(places.option, ServerParamsOrigin::Option);
  if (!places.environment.empty()) {
    return FromFile(places.environment, ServerParamsOrigin::Environment);
  }
  for (const auto& [folder, origin] : {std::pair{places.userFolder, ServerParamsOrigin::UserFolder},
                                       std::pair{places.dataFolder, ServerParamsOrigin::DataFolder}}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + kFileName;
    if (Readable(path)) return FromFile(path, origin);
  }
  return {};
}

ServerParamsChoice ServerParamsFromOption(const std::string& path) {
  return FromFile(path, ServerParamsOrigin::Option);
}

ServerParamsChoice WithSourceParams(const ServerParamsChoice& fixed,
                                    const std::optional<ServerParams>& carried) {
  if (!carried || fixed.origin == ServerParamsOrigin::Option ||
      fixed.origin == ServerParamsOrigin::Environment) {
    return fixed;
  }
  return {*carried, ServerParamsOrigin::Source, {}, true};
}

std::string DescribeServerParams(const ServerParamsChoice& choice) {
  std::string where;
  switch (choice.origin) {
    case ServerParamsOrigin::Option: where = "from " + choice.path + " (--server-conf)"; break;
    case ServerParamsOrigin::Environment:
      where = "from " + choice.path + " (CORVANE_SERVER_CONF)";
      break;
    case ServerParamsOrigin::Source: where = "as the match carried them"; break;
    case ServerParamsOrigin::UserFolder:
    case ServerParamsOrigin::DataFolder: where = "from " + choice.path; break;
    case ServerParamsOrigin::Defaults: where = "the soccer server's defaults"; break;
  }
  if (!choice.readable) where += ", which cannot be read";
  return "Server parameters: ball_speed_max " + Number(choice.values.ballSpeedMax) +
         ", kickable_margin " + Number(choice.values.kickableMargin) + ", " + where;
}
