#pragma once
// The soccer server parameters the action analyzer and the ball's path ahead need, and where they are taken from:
// --server-conf, else CORVANE_SERVER_CONF, else the values the log or the server carried as
// text, else server.conf in the user's configuration folder, else server.conf beside the
// installed data, else the server's own defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvane/match_clock.h"

struct ServerParams {
  double ballSpeedMax = 3.0;    // the soccer server's defaults
  double kickableMargin = 0.7;
  double ballDecay = 0.94;      // the ball's speed kept each cycle
  // The match's clock, as a source carried it (a file never sets it: the halves are the
  // match's, not the analysis's): a half's length in seconds and a cycle's in milliseconds.
  double halfTime = 300;
  double simulatorStep = 100;
  bool operator==(const ServerParams&) const = default;
};

// The halves and the cycle's length of values carried; the defaults' for values no server
// plays (missing, zero, negative, not a number, or a half of no whole cycle).
MatchClock MatchClockOf(const ServerParams& values);
// The same for what a source carried at a frame, the defaults' when it carried nothing.
MatchClock MatchClockOf(const std::optional<ServerParams>& carried);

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
  bool readable = true;   // false: a named file that cannot be read (the defaults are used)
  // What was wrong with the values, for one warning: a file that cannot be read, or values
  // missing, zero or negative (the defaults stand in for them). Empty when nothing was.
  std::string warning;
  bool operator==(const ServerParamsChoice&) const = default;
};

// The values of a server.conf, in either form the file may take: the real server's
// "server::ball_speed_max = 3" lines or "ball_speed_max: 3" lines. A value that is missing,
// zero or negative is the default's; warning names them (empty when none was).
ServerParams ServerParamsFromLines(const std::vector<std::string>& lines, std::string& warning);
// The values a source carried, with the defaults for those missing, zero or negative.
ServerParams SaneServerParams(const ServerParams& values, std::string& warning);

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
// environment wins even when it cannot be read (a missing file, a FIFO, a device, one larger
// than 1 MB): the defaults stand in for its values, and the choice says so.
ServerParamsChoice ChooseServerParams(const ServerParamsPlaces& places);
// The choice when path is given as --server-conf.
ServerParamsChoice ServerParamsFromOption(const std::string& path);
// The choice once a source carried values of its own (or none): they come after the option
// and the environment and before every file found.
ServerParamsChoice WithSourceParams(const ServerParamsChoice& fixed,
                                    const std::optional<ServerParams>& carried);

// One line saying which values are used and where they came from, with the warning.
std::string DescribeServerParams(const ServerParamsChoice& choice);
