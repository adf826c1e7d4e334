#pragma once
// The arguments of corvane-render:
//   FILE --from CYCLE --to CYCLE -o OUT.mp4 [--camera 1..5] [--size WxH] [--fps 10|25|50]
//   [--no-speech] [--server-conf PATH]

#include <string>

struct RenderOptions {
  std::string logPath;
  std::string outputPath;
  std::string serverConfPath;  // empty: looked up as the viewer does
  int fromCycle = 0;
  int toCycle = 0;
  int camera = 2;
  int width = 1280;
  int height = 720;
  int fps = 25;
  bool speech = true;
  bool help = false;
};

inline constexpr const char* kRenderUsage =
    "usage: corvane-render FILE --from CYCLE --to CYCLE -o OUT.mp4 [--camera 1..5] "
    "[--size WxH] [--fps 10|25|50] [--no-speech] [--server-conf PATH]";

// False with a one-line reason on a usage mistake.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& out, std::string& why);
