#pragma once
// The soccer server parameters the action analyzer and the ball's path ahead need, and where they are taken from:
// --server-conf, else CORVANE_SERVER_CONF, else the values the log or the server carried as
// text, else server.conf in the user's configuration folder, else server.conf beside the
// installed data, else the server's own defaults.

#include <cstdint>
#include <optional>
#include <string>

struct ServerParams {
  double ballSpeedMax = 3.0;    // the soccer server's defaults
  double kickableMargin = 0.7;
  double ballDecay = 0.94;      // the ball's speed kept each cycle (0 in a file that lacks it)
  bool operator==(const ServerParams&) const = default;
};

enum class ServerParamsOrigin : std::int32_t {
  Option,       // --server-conf PATH
  Environment,  // CORVANE_SERVER_CONF
  Source,       // the server_param values of a text log or of the text protocol
  UserFolder,   // server.conf in the user's configuration folder
  DataFolder,   // server.conf beside the installed data
  Defaults,     // none of these: the server's defaults
};

struct ServerParamsChoice {
  ServerParams values;
  ServerParamsOrigin origin = ServerParamsOrigin::Defaults;
  std::string path;       // the file read; empty for Source and Defaults
  bool readable = true;   // false: a named file that cannot be read (both values 0)
  bool operator==(const ServerParamsChoice&) const = default;
};

// The places looked at, found once at start; empty strings for places that are not given.
struct ServerParamsPlaces {
  std::string option;       // --server-conf
  std::string environment;  // CORVANE_SERVER_CONF
  std::string userFolder;   // $XDG_CONFIG_HOME/Ardenholt/Corvane II, else ~/.config/...
  std::string dataFolder;   // the installed data folder
};

// The user's configuration folder of this program, from XDG_CONFIG_HOME or HOME (either may
// be null); empty when neither is set.
std::string UserConfigFolder(const char* xdgConfigHome, const char* home);
// The places for this process: option as given, the environment read now, and the
// installed data folder beside the executable's folder (exeFolder/../share/corvane).
ServerParamsPlaces FindServerParamsPlaces(const std::string& option, const std::string& exeFolder);

// The choice without the values a source carries. A file named by the option or the
// environment wins even when it cannot be read: its keys then read as 0, as a key missing
// from a file does, and the choice says so.
ServerParamsChoice ChooseServerParams(const ServerParamsPlaces& places);
// The choice when path is given as --server-conf.
ServerParamsChoice ServerParamsFromOption(const std::string& path);
// The choice once a source carried values of its own (or none): they come after the option
// and the environment and before every file found.
ServerParamsChoice WithSourceParams(const ServerParamsChoice& fixed,
                                    const std::optional<ServerParams>& carried);

// One line saying which values are used and where they came from.
std::string DescribeServerParams(const ServerParamsChoice& choice);
