#include "render_options.h"

#include <climits>
#include <cstring>

#include "number_argument.h"

namespace {

bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), 16, 7680, width) &&
         ParseNumber(text.substr(x + 1), 16, 4320, height) && width % 2 == 0 && height % 2 == 0;
}

}  // namespace

bool ParseRenderOptions(int argc, char** argv, RenderOptions& out, std::string& why) {
  out = RenderOptions{};
  bool from = false, to = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto number = [&](int& value) {
      if (!hasValue || !ParseNumber<int>(argv[i + 1], INT_MIN, INT_MAX, value)) {
        why = std::string(arg) + " needs a whole number";
        return false;
      }
      ++i;
      return true;
    };
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      out.help = true;
      return true;
    } else if (std::strcmp(arg, "--version") == 0) {
      out.version = true;
      return true;
    } else if (std::strcmp(arg, "--from") == 0) {
      if (!number(out.fromCycle)) return false;
      from = true;
    } else if (std::strcmp(arg, "--to") == 0) {
      if (!number(out.toCycle)) return false;
      to = true;
    } else if (std::strcmp(arg, "--camera") == 0) {
      if (!number(out.camera)) return false;
      if (out.camera < 1 || out.camera > 5) {
        why = "--camera takes 1 to 5";
        return false;
      }
    } else if (std::strcmp(arg, "--fps") == 0) {
      if (!number(out.fps)) return false;
      if (out.fps != 10 && out.fps != 25 && out.fps != 50) {
        why = "--fps takes 10, 25 or 50";
        return false;
      }
    } else if (std::strcmp(arg, "--size") == 0) {
      if (!hasValue || !ParseSize(argv[i + 1], out.width, out.height)) {
        why = "--size takes WxH, even numbers from 16x16 to 7680x4320";
        return false;
      }
      ++i;
    } else if (std::strcmp(arg, "-o") == 0) {
      if (!hasValue || argv[i + 1][0] == '\0') {
        why = "-o needs a file name";
        return false;
      }
      out.outputPath = argv[++i];
    } else if (std::strcmp(arg, "--server-conf") == 0) {
      if (!hasValue) {
        why = "--server-conf needs a path";
        return false;
      }
      out.serverConfPath = argv[++i];
    } else if (std::strcmp(arg, "--no-speech") == 0) {
      out.speech = false;
    } else if (arg[0] != '-' && out.logPath.empty()) {
      out.logPath = arg;
    } else {
      why = std::string("unknown argument ") + arg;
      return false;
    }
  }
  if (out.logPath.empty() || !from || !to || out.outputPath.empty()) {
    why = "FILE, --from, --to and -o are needed";
    return false;
  }
  if (out.fromCycle > out.toCycle) {
    why = "--from comes after --to";
    return false;
  }
  return true;
}
