#pragma once
// One corvane-render run: loads the log, plays the cycle range through the presentation and
// the view library off screen, lays the commentary on the clip's time line and writes the
// MP4 under a temporary name beside the output, renamed into place only when complete.
// Makes its own QApplication, once the log, the range and the output are found good; it
// needs a platform with OpenGL (a display, or Xvfb).

#include <atomic>

#include "render_options.h"

// 0 when the clip is written; 1 with one line on stderr otherwise (no file left behind).
// cancel, set from a signal handler, ends the run as a failure.
int RunRender(const RenderOptions& options, const std::atomic<bool>& cancel);
