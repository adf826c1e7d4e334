// Frame time of the 3D view at 1280 x 720 against a clear-only frame of the same size (median
// over 200 frames each, same run), the frame time at 1920 x 1080, and the scene record
// conversion time (and the overhead camera's frame and ratio); the last line is the ratio of
// the two 1280 x 720 medians of the broadcast camera. Run under a
// display: xvfb-run -a -s "-screen 0 1920x1080x24" corvane-view-bench.
// --screenshot FILE saves one picture, --camera N picks the camera.

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>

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

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ConversionMicroseconds(const MatchFrame& frame) {
  SceneRecord scene{};
  constexpr int kRounds = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    MatchFrame moving = frame;
    moving.objects[0].x += i * 1e-6;
    FillSceneRecord(moving, scene, 5);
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
    MakeCurrent();
    Paint();
    Context()->functions()->glFinish();
  }
  // The cheapest picture there is: the same framebuffer, only cleared.
  void ClearNow() {
    MakeCurrent();
    QOpenGLFunctions* gl = Context()->functions();
    gl->glClearColor(0.5f, 0.65f, 0.85f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glFinish();
  }
  QString Renderer() {
    MakeCurrent();
    return QString::fromLatin1(
        reinterpret_cast<const char*>(Context()->functions()->glGetString(GL_RENDERER)));
  }
};

struct FrameTimes {
  double wall;     // ms, median
  double cpu;      // ms of the calling thread, median
  double process;  // ms of all threads (the renderer's own among them), mean
};

// Median times of the pictures of a playing match: a new scene every frame, as playback
// hands them, the cycle and the ball moving.
template <typename Draw>
FrameTimes Measure(CBenchWindow& window, SceneRecord& scene, double& now, Draw draw) {
  std::vector<double> times, cpu;
  const double processStart = ProcessCpuMilliseconds();
  constexpr int kFrames = 200;
  for (int i = 0; i < kFrames; ++i) {
    now += 0.05;
    scene.objects[0].x = static_cast<float>(-30 + (i % 60));
    scene.cycle = 1234 + i;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ThreadCpuMilliseconds();
    window.RenderScene(scene);
    draw();
    cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return {Median(times), Median(cpu), (ProcessCpuMilliseconds() - processStart) / kFrames};
}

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
  frame.matchMode = ModeCornerKickRight;
  SceneRecord scene{};
  FillSceneRecord(frame, scene, 7);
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
    scene.cycle = 1234 + i;
    window.RenderScene(scene);
    window.DrawNow();
  }
  if (screenshot != nullptr) {
    const bool saved = window.grabFramebuffer().save(screenshot);
    std::printf("screenshot %s: %s\n", screenshot, saved ? "saved" : "FAILED");
    return saved ? 0 : 1;
  }
  const FrameTimes real = Measure(window, scene, now, [&] { window.DrawNow(); });
  const FrameTimes clear = Measure(window, scene, now, [&] { window.ClearNow(); });
  // The overhead camera: the whole pitch and every figure in the picture at once.
  window.SetCamera(1);
  const FrameTimes overhead = Measure(window, scene, now, [&] { window.DrawNow(); });
  window.SetCamera(camera);
  window.resize(1920, 1080);
  QApplication::processEvents();
  const FrameTimes large = Measure(window, scene, now, [&] { window.DrawNow(); });
  const QString renderer = window.Renderer();
  std::printf("renderer: %s\n", qPrintable(renderer));
  if (renderer.contains(QLatin1String("llvmpipe"))) {
    // Mesa's software renderer shades on LP_NUM_THREADS threads, else one per core; the
    // program itself asks for four unless the user chose.
    const char* threads = std::getenv("LP_NUM_THREADS");
    const QString count = threads != nullptr
                              ? QString::fromLocal8Bit(threads)
                              : QStringLiteral("one per core (%1)").arg(QThread::idealThreadCount());
    std::printf("software renderer threads: %s\n", qPrintable(count));
  }
  auto print = [](const char* what, const FrameTimes& t) {
    std::printf("%s: median %.2f ms (CPU: calling thread %.2f ms, all threads %.2f ms)\n", what,
                t.wall, t.cpu, t.process);
  };
  print("view frame at 1280x720", real);
  print("clear-only frame at 1280x720", clear);
  print("view frame at 1280x720, overhead camera", overhead);
  print("view frame at 1920x1080", large);
  std::printf("scene record conversion: %.3f us per frame\n", ConversionMicroseconds(frame));
  std::printf("overhead frame/clear ratio %.2f\n", overhead.wall / clear.wall);
  std::printf("frame/clear ratio %.2f\n", real.wall / clear.wall);
  return 0;
}
