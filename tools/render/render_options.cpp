/*
 * Turns the command line into RenderOptions in one pass from left to right. Single values are
 * checked as they are read, and what depends on several options is checked after the loop. The
 * first mistake ends the parse with its reason, while help and version return at once without
 * asking for the needed arguments. An option given twice keeps its last value.
 */
#include "render_options.h"

#include <climits>
#include <cstring>

#include "number_argument.h"

namespace {

// Splits at the first x, so 1280x720 gives 1280 and 720, while 1281x720 fails as odd. The
// encoder's format asks for even sides. On failure width may already be overwritten, so the caller
// must drop the result.
bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), 16, 7680, width) &&
         ParseNumber(text.substr(x + 1), 16, 4320, height) && width % 2 == 0 && height % 2 == 0;
}

Failure NeedsNumber(const char* option) { return {std::string(option) + " needs a whole number"}; }

}  // namespace

Expected<RenderOptions> ParseRenderOptions(int argc, char** argv) {
  RenderOptions out;
  // Both cycles default to 0, so these flags tell a given 0 from a missing option.
  bool from = false, to = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Steps i onto the value only when it parsed; the loop's own ++i then moves past it.
    auto number = [&](int& value) {
      if (!hasValue || !ParseNumber<int>(argv[i + 1], INT_MIN, INT_MAX, value)) return false;
      ++i;
      return true;
    };
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      out.help = true;
      return out;
    } else if (std::strcmp(arg, "--version") == 0) {
      out.version = true;
      return out;
    } else if (std::strcmp(arg, "--from") == 0) {
      if (!number(out.fromCycle)) return NeedsNumber(arg);
      from = true;
    } else if (std::strcmp(arg, "--to") == 0) {
      if (!number(out.toCycle)) return NeedsNumber(arg);
      to = true;
    } else if (std::strcmp(arg, "--camera") == 0) {
      if (!number(out.camera)) return NeedsNumber(arg);
      if (out.camera < 1 || out.camera > 5) return Failure{"--camera takes 1 to 5"};
    } else if (std::strcmp(arg, "--fps") == 0) {
      if (!number(out.fps)) return NeedsNumber(arg);
      if (out.fps != 10 && out.fps != 25 && out.fps != 50) {
        return Failure{"--fps takes 10, 25 or 50"};
      }
    } else if (std::strcmp(arg, "--size") == 0) {
      if (!hasValue || !ParseSize(argv[i + 1], out.width, out.height)) {
        return Failure{"--size takes WxH, even numbers from 16x16 to 7680x4320"};
      }
      ++i;
    } else if (std::strcmp(arg, "-o") == 0) {
      if (!hasValue || argv[i + 1][0] == '\0') return Failure{"-o needs a file name"};
      out.outputPath = argv[++i];
    } else if (std::strcmp(arg, "--server-conf") == 0) {
      if (!hasValue) return Failure{"--server-conf needs a path"};
      out.serverConfPath = argv[++i];
    } else if (std::strcmp(arg, "--no-speech") == 0) {
      out.speech = false;
    } else if (arg[0] != '-' && out.logPath.empty()) {
      out.logPath = arg;
    } else {
      return Failure{std::string("unknown argument ") + arg};
    }
  }
  if (out.logPath.empty() || !from || !to || out.outputPath.empty()) {
    return Failure{"FILE, --from, --to and -o are needed"};
  }
  // Equal cycles pass: from 100 to 100 asks for that one cycle.
  if (out.fromCycle > out.toCycle) return Failure{"--from comes after --to"};
  return out;
}
