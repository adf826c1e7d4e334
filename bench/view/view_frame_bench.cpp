// Frame time of the 3D view at 1280 x 720 (median over 200 frames) and the scene record
// conversion time. Run under a display (xvfb-run); --screenshot FILE saves one picture.

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <time.h>

#include "frame_fixture.h"
#include "present/scene_record.h"
#include "ui/gl_setup.h"
#include "view_window.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ConversionMicroseconds(const MatchFrame& frame) {
  SceneRecord scene{};
  constexpr int kRounds = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    MatchFrame moving = frame;
    moving.objects[0].x += i * 1e-6;
    FillSceneRecord(moving, scene);
    asm volatile("" : : "r"(&scene) : "memory");
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / kRounds;
}

// Draws one picture into the window's framebuffer, as a paint event would.
class CBenchWindow : public CViewWindow {
 public:
  using CViewWindow::CViewWindow;
  void DrawNow() {
    makeCurrent();
    paintGL();
    context()->functions()->glFinish();
  }
  QString Renderer() {
    makeCurrent();
    return QString::fromLatin1(
        reinterpret_cast<const char*>(context()->functions()->glGetString(GL_RENDERER)));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  int camera = 2;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
    if (std::strcmp(argv[i], "--camera") == 0) camera = std::atoi(argv[i + 1]);
  }
  SetUpViewOpenGl();
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "needs a display (run under xvfb-run)\n");
    return 1;
  }
  MatchFrame frame{};
  if (!ReadFrameFixture(CORVANE_TEST_DATA "/frame-1234-v3.txt", frame)) {
    std::fprintf(stderr, "frame fixture missing\n");
    return 1;
  }
  frame.scoreLeft = 1;
  SceneRecord scene{};
  FillSceneRecord(frame, scene);
  double now = 0.0;
  CBenchWindow window([&now] { return now; });
  window.resize(1280, 720);
  window.show();
  QApplication::processEvents();
  window.SetGame("HELIOS_base", "HELIOS_opponent", CORVANE_SAMPLE_DATA "/logos/helios_base.bmp",
                 CORVANE_SAMPLE_DATA "\\logos\\helios_opponent.bmp");
  window.SetCamera(camera);
  window.SetViewCones(std::getenv("CORVANE_VIEW_CONES") != nullptr);
  window.AddMessage("Red Team Corner Kick");
  for (int i = 0; i < 10; ++i) {
    now += 0.05;
    window.RenderScene(scene);
    window.DrawNow();
  }
  if (screenshot != nullptr) {
    const bool saved = window.grabFramebuffer().save(screenshot);
    std::printf("screenshot %s: %s\n", screenshot, saved ? "saved" : "FAILED");
    return saved ? 0 : 1;
  }
  std::vector<double> times, cpu;
  for (int i = 0; i < 200; ++i) {
    now += 0.05;
    scene.objects[0].x = static_cast<float>(-30 + (i % 60));
    scene.cycle = 1234 + i;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ThreadCpuMilliseconds();
    window.RenderScene(scene);
    window.DrawNow();
    cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  const double median = Median(times);
  std::printf("view frame at 1280x720 (%s): median %.2f ms over %zu frames (goal 8 ms: %.2fx)\n",
              qPrintable(window.Renderer()), median, times.size(),
              median / 8.0);
  // The software renderer shades vertices and sets up triangles on the calling thread.
  std::printf("of which on the calling thread's CPU: median %.2f ms\n", Median(cpu));
  std::printf("scene record conversion: %.3f us per frame\n", ConversionMicroseconds(frame));
  return 0;
}
