// corvane-render: a cycle range of a game log as an MP4 clip with the viewer's picture and
// commentary. Draws through the view library off screen, so it needs a display (or Xvfb).

#include <atomic>
#include <csignal>
#include <cstdio>

#include "render_job.h"
#include "render_options.h"
#include "tool_version.h"

namespace {

std::atomic<bool> g_cancel{false};

void OnSignal(int) { g_cancel = true; }

}  // namespace

int main(int argc, char** argv) {
  const Expected<RenderOptions> parsed = ParseRenderOptions(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "corvane-render: %s (see --help)\n", parsed.Why().c_str());
    return 1;
  }
  const RenderOptions& options = *parsed;
  if (options.version) return PrintToolVersion("corvane-render");
  if (options.help) {
    std::fputs(kRenderUsage, stdout);
    return 0;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  return RunRender(options, g_cancel);
}
