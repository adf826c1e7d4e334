#pragma once
// The arguments of corvane-render:
//   FILE --from CYCLE --to CYCLE -o OUT.mp4 [--camera 1..5] [--size WxH] [--fps 10|25|50]
//   [--no-speech] [--server-conf PATH]

#include <string>

#include "base/expected.h"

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
  bool version = false;
};

inline constexpr const char* kRenderUsage =
    "usage: corvane-render FILE --from CYCLE --to CYCLE -o OUT.mp4 [--camera 1..5] "
    "[--size WxH] [--fps 10|25|50] [--no-speech] [--server-conf PATH]\n"
    "Renders the cycles FROM to TO of a game log as an H.264 MP4 clip with the viewer's\n"
    "picture and the spoken commentary (needs a display for OpenGL, or xvfb-run).\n"
    "  --camera 1..5       1 overhead, 2 broadcast (default), 3 and 4 behind a goal, 5 orbit\n"
    "  --size WxH          picture size in even numbers (default 1280x720)\n"
    "  --fps 10|25|50      pictures a second (default 25)\n"
    "  --no-speech         no sound track\n"
    "  --server-conf PATH  the server parameter file (else looked up as the viewer does)\n"
    "  --version           print the version\n";

// Fails with a one-line reason on a usage mistake.
Expected<RenderOptions> ParseRenderOptions(int argc, char** argv);
