/*
 * Works out which soccer server parameters apply and where they came from, putting defaults in for
 * values that cannot be used. ChooseServerParams turns the places found at start into one choice,
 * and WithSourceParams then weighs that choice against what a match carried. Values from a file
 * and from a match both pass through SaneServerParams, whose warning travels in the choice until
 * DescribeServerParams puts it into words. No file line sets the half or the cycle length, so
 * MatchClockOf finds the defaults in values read from a file.
 */
#include "config/server_params.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "config/config_file.h"
#include "config/key_value_lines.h"

namespace {

constexpr const char* kFileName = "server.conf";
constexpr const char* kProgramFolder = "Ardenholt/Corvane II";
constexpr std::string_view kServerPrefix = "server::";

bool Readable(const std::string& path) { return ReadConfigLines(path.c_str()).HasValue(); }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  // A text of blanks alone stops here. Past this point some character is kept, so find_last_not_of
  // must find one and the length is at least 1.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The name and value of one line of either form; false for a line that holds none.
bool NameAndValue(std::string_view line, std::string& name, std::string& value) {
  line = Trimmed(line);
  // This form has to be tried first: SplitKeyValueLine breaks at the first ':', so
  // "server::ball_decay = 0.94" would give it the key "server" and the value ":ball_decay".
  if (line.substr(0, kServerPrefix.size()) == kServerPrefix) {
    line.remove_prefix(kServerPrefix.size());
    // Only the first '=' splits, so a later one stays in the value. An empty value still makes a
    // pair; an empty name does not.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    name = Trimmed(line.substr(0, equals));
    value = Trimmed(line.substr(equals + 1));
    return !name.empty();
  }
  const std::optional<KeyValueLine> pair = SplitKeyValueLine(line);
  if (!pair || pair->key.empty()) return false;
  name = pair->key;
  value = pair->value;
  return true;
}

// Origin and path are kept even when the read fails, so the choice still names the file that was
// asked for while its values stay at the defaults.
ServerParamsChoice FromFile(const std::string& path, ServerParamsOrigin origin) {
  ServerParamsChoice choice{{}, origin, path, true, {}};
  const Expected<std::vector<std::string>> lines = ReadConfigLines(path.c_str());
  if (!lines) {
    choice.readable = false;
    choice.warning = path + " cannot be read (" + lines.Why() + "): the defaults are used";
    return choice;
  }
  std::string missing;
  choice.values = ServerParamsFromLines(*lines, missing);
  if (!missing.empty()) choice.warning = path + ": " + missing;
  return choice;
}

// Six significant digits without trailing zeros: 3.0 becomes "3" and 0.94 stays "0.94". The
// longest results, such as "-1.79769e+308", fit in the 32 bytes.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// Unknown names are passed over, and a name given twice keeps the value of its last line. The half
// and the cycle length are not among the zeros set here, so they keep their defaults.
ServerParams ServerParamsFromLines(const std::vector<std::string>& lines, std::string& warning) {
  // Read as 0 until a line gives them: a value missing reads as one that is zero.
  ServerParams read{0.0, 0.0, 0.0};
  std::string name;
  std::string value;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '#') continue;
    if (!NameAndValue(line, name, value)) continue;
    if (name == "ball_speed_max") read.ballSpeedMax = ConfigToReal(value.c_str());
    if (name == "kickable_margin") read.kickableMargin = ConfigToReal(value.c_str());
    if (name == "ball_decay") read.ballDecay = ConfigToReal(value.c_str());
  }
  return SaneServerParams(read, warning);
}

// Overwrites warning in every case, emptying it when nothing was wrong. A decay outside 0 to 1,
// both ends excluded, is replaced without a word in the warning. The clock values pass through
// untouched, since MatchClockOf judges them itself.
ServerParams SaneServerParams(const ServerParams& values, std::string& warning) {
  const ServerParams defaults;
  ServerParams sane = values;
  std::string names;
  // Not "> 0" alone: a value that is not a number is no value either.
  if (!(values.ballSpeedMax > 0.0)) {
    sane.ballSpeedMax = defaults.ballSpeedMax;
    names = "ball_speed_max";
  }
  if (!(values.kickableMargin > 0.0)) {
    sane.kickableMargin = defaults.kickableMargin;
    names += names.empty() ? "kickable_margin" : " and kickable_margin";
  }
  // The decay is no analysis value of the user's: a file of older servers lacks it.
  if (!(values.ballDecay > 0.0 && values.ballDecay < 1.0)) sane.ballDecay = defaults.ballDecay;
  // " and " gets into names only when both values were replaced, so it decides between "defaults
  // are used" and "default is used".
  const bool both = names.find(" and ") != std::string::npos;
  warning = names.empty() ? std::string()
                          : names + " missing, zero or negative: the soccer server's " +
                                (both ? "defaults are used" : "default is used");
  return sane;
}

// Step and half are judged apart: a good step with a bad half keeps its cycleMs and takes the
// default half, but a bad step loses both, as the half cannot be counted in cycles without it.
MatchClock MatchClockOf(const ServerParams& values) {
  MatchClock clock;
  // A minute a cycle at most, and a half that fits twice in a cycle number.
  const bool stepPlayed = values.simulatorStep >= 1.0 && values.simulatorStep <= 60000.0;
  if (stepPlayed) clock.cycleMs = static_cast<std::int32_t>(values.simulatorStep);
  // A half of 300 s at 100 ms a cycle gives 300 * 1000 / 100 = 3000 cycles. The test on the step
  // also keeps a zero out of the division.
  const double cycles = stepPlayed ? values.halfTime * 1000.0 / values.simulatorStep : 0.0;
  // Two halves of 1.0e9 cycles make 2,000,000,000, still below the 2,147,483,647 an int32 holds.
  if (cycles >= 1.0 && cycles <= 1.0e9) clock.halfCycles = static_cast<std::int32_t>(cycles);
  return clock;
}

MatchClock MatchClockOf(const std::optional<ServerParams>& carried) {
  return carried ? MatchClockOf(*carried) : MatchClock{};
}

// A relative XDG_CONFIG_HOME is passed over as if it were unset, and HOME is tried next.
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
  // A std::string must not be built from null, so an unset variable becomes empty; one set to
  // nothing then counts as not given too.
  places.environment = environment != nullptr ? environment : "";
  places.userFolder = UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!exeFolder.empty()) places.dataFolder = exeFolder + "/../share/corvane";
  return places;
}

// A named file is taken without a look at whether it can be read, so a mistyped path shows up as a
// warning instead of quietly giving way to another file.
ServerParamsChoice ChooseServerParams(const ServerParamsPlaces& places) {
  if (!places.option.empty()) return FromFile(places.option, ServerParamsOrigin::Option);
  if (!places.environment.empty()) {
    return FromFile(places.environment, ServerParamsOrigin::Environment);
  }
  for (const auto& [folder, origin] : {std::pair{places.userFolder, ServerParamsOrigin::UserFolder},
                                       std::pair{places.dataFolder, ServerParamsOrigin::DataFolder}}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + kFileName;
    // In the folders a file that cannot be read is no error: the search moves on to the next
    // folder, and after the last one to the plain defaults.
    if (Readable(path)) return FromFile(path, origin);
  }
  return {};
}

ServerParamsChoice ServerParamsFromOption(const std::string& path) {
  return FromFile(path, ServerParamsOrigin::Option);
}

ServerParamsChoice WithSourceParams(const ServerParamsChoice& fixed,
                                    const std::optional<ServerParams>& carried) {
  // A named file wins whole: nothing carried is merged into it, not even the clock, which is why
  // MatchClockOf can be given the carried values directly.
  if (!carried || fixed.origin == ServerParamsOrigin::Option ||
      fixed.origin == ServerParamsOrigin::Environment) {
    return fixed;
  }
  ServerParamsChoice choice{{}, ServerParamsOrigin::Source, {}, true, {}};
  std::string missing;
  choice.values = SaneServerParams(*carried, missing);
  if (!missing.empty()) choice.warning = "the match's " + missing;
  return choice;
}

std::string DescribeServerParams(const ServerParamsChoice& choice) {
  std::string where;
  // There is no default case, so a new origin needs its own case here, or the line ends without
  // saying where the values came from.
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
  std::string line = "Server parameters: ball_speed_max " + Number(choice.values.ballSpeedMax) +
                     ", kickable_margin " + Number(choice.values.kickableMargin) + ", " + where;
  if (!choice.warning.empty()) line += "; warning: " + choice.warning;
  return line;
}
