#include "render_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/name_text.h"
#include "clip_encoder.h"
#include "encode_worker.h"
#include "commentary/action_analyzer.h"
#include "commentary/timed_speech.h"
#include "config/server_params.h"
#include "platform/shared_library.h"
#include "present/clip_sequencer.h"
#include "present/debug_output.h"
#include "present/frame_presenter.h"
#include "present/view_library.h"
#include "sources/logo_search.h"
#include "sources/match_file.h"
#include "ui/gl_setup.h"

namespace {

constexpr const char* kViewLibraryVariable = "CORVANE_VIEW_LIBRARY";

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::strncmp(platform, "offscreen", 9) == 0) return false;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "corvane-render: %s\n", PrintableName(why).c_str());
  return 1;
}

// The clip's texts go nowhere: the viewer's debug window is not part of a clip.
class CSilentOutput final : public IDebugOutput {
 public:
  void Print(const char*) override {}
};

// A file of our own beside the output, removed again unless it is renamed into place.
class CTemporaryFile {
 public:
  bool Create(const std::string& target) {
    std::string pattern = target + ".partial-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    // mkstemp makes it private; a finished clip gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    m_path = pattern;
    return true;
  }
  ~CTemporaryFile() {
    if (!m_path.empty()) unlink(m_path.c_str());
  }
  bool MoveTo(const std::string& target) {
    if (std::rename(m_path.c_str(), target.c_str()) != 0) return false;
    m_path.clear();
    return true;
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

class CProgress {
 public:
  explicit CProgress(int total) : m_total(total), m_terminal(isatty(STDERR_FILENO) == 1) {}
  void Show(int done) {
    const int percent = m_total > 0 ? done * 100 / m_total : 100;
    if (percent == m_shown) return;
    m_shown = percent;
    std::fprintf(stderr, m_terminal ? "\rcorvane-render: %3d%%" : "corvane-render: %d%%\n", percent);
    if (m_terminal && percent == 100) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int m_total;
  bool m_terminal;
  int m_shown = -1;
};

// Whole frames of the cycle range: the first frame at or after `from`, the last at or
// before `to`.
struct FrameRange {
  int first = -1;
  int last = -1;
};

// Fails when the range reaches outside the match.
Expected<FrameRange> FindRange(IMatchFrames& store, const RenderOptions& options) {
  const int count = store.GetFrameCount();
  MatchFrame a{}, b{};
  if (count <= 0 || !store.CopyFrame(0, a) || !store.CopyFrame(count - 1, b))
    return Failure{"no match frames in " + options.logPath};
  if (options.fromCycle < a.cycle || options.toCycle > b.cycle)
    return Failure{"cycles " + std::to_string(options.fromCycle) + " to " + std::to_string(options.toCycle) +
                   " are outside the match (cycles " + std::to_string(a.cycle) + " to " +
                   std::to_string(b.cycle) + ")"};
  FrameRange range;
  MatchFrame frame{};
  for (int i = 0; i < count && store.CopyFrame(i, frame); ++i) {
    if (range.first < 0 && frame.cycle >= options.fromCycle) range.first = i;
    if (frame.cycle <= options.toCycle) range.last = i;
  }
  if (range.first < 0 || range.last < range.first)
    return Failure{"no frames between cycles " + std::to_string(options.fromCycle) + " and " +
                   std::to_string(options.toCycle)};
  return range;
}

// The sentences laid into one track as long as the clip; a sentence running past the end
// is cut there.
std::vector<std::int16_t> SoundTrack(const std::vector<SpokenSentence>& sentences, int rate,
                                     std::int64_t durationMs) {
  std::vector<std::int16_t> track(static_cast<std::size_t>(durationMs * rate / 1000), 0);
  for (const SpokenSentence& s : sentences) {
    const auto start = static_cast<std::size_t>(s.startMs * rate / 1000);
    for (std::size_t i = 0; i < s.samples.size() && start + i < track.size(); ++i)
      track[start + i] = s.samples[i];
  }
  return track;
}

}  // namespace

int RunRender(const RenderOptions& options, const std::atomic<bool>& cancel) {
  MatchFileOptions reading;
  reading.logos = SearchLogoTable();
  reading.stop = [&cancel] { return cancel.load(); };
  Expected<MatchFile> read = ReadMatchFile(options.logPath, std::move(reading));
  if (!read) return Fail(options.logPath + ": " + read.Why());
  if (read->outcome.result == LoadStopped) return Fail("cancelled");
  CFrameStore& store = *read->frames;
  const Expected<FrameRange> range = FindRange(store, options);
  if (!range) return Fail(range.Why());
  const int first = range->first;
  const int last = range->last;

  CTemporaryFile temporary;
  if (!temporary.Create(options.outputPath)) return Fail("cannot write " + options.outputPath);

  // Qt ends the process when it cannot reach a display: say why first.
  if (!HasDisplay()) return Fail("OpenGL needs a display; run it under xvfb-run");
  // Only Qt's failures reach stderr, which keeps to progress and one-line reasons.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "corvane-render: %s\n", text.toLocal8Bit().constData());
  });
  SetUpViewOpenGl();
  int argc = 1;
  char name[] = "corvane-render";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  CViewLibrary view;
  if (const Expected<void> loaded = view.Load(std::getenv(kViewLibraryVariable)); !loaded)
    return Fail("cannot load the view library: " + loaded.Why());
  if (view.gcInit == nullptr || view.gcRenderScene == nullptr ||
      view.gcCaptureFrame == nullptr || view.gcSetTime == nullptr)
    return Fail("the view library cannot draw clips");
  // Never shown; deleted before the library goes.
  const std::unique_ptr<QWidget> window(static_cast<QWidget*>(view.gcInit()));
  if (!window) return Fail("the view library made no window");
  if (view.gcSetCamera) view.gcSetCamera(options.camera);
  view.gcSetTime(0.0);
  // A clip that starts inside the match still names its teams from the first picture.
  TeamSnapshot teams{};
  store.GetTeams(teams);
  view.SetGame(teams);

  CTimedSpeech speech;
  if (options.speech && !speech.Open())
    std::fprintf(stderr, "corvane-render: no commentary (no speech library or voice)\n");

  // The parameters the viewer would use for this log (option, environment, the log's own
  // in force at each frame, the configuration folders, the server's defaults).
  CActionAnalyzer analyzer(&store,
                           ChooseServerParams(FindServerParamsPlaces(options.serverConfPath, ExecutableDirectory())));
  CSilentOutput debug;
  CFramePresenter presenter(store, analyzer, speech, view, debug);
  // The commentary knows the match before the clip, as when the viewer played it through;
  // the frame just before the clip is presented as the clip starts, as the viewer does when
  // that frame's successor comes on screen.
  ActionReport report{};
  analyzer.Reset();
  for (int i = 0; i + 1 < first; ++i) analyzer.Analyze(i, report);
  CClipSequencer clip(store, presenter, first, last, options.fps,
                      [&](std::int64_t ms) {
                        speech.SetTime(ms);
                        view.gcSetTime(static_cast<double>(ms) / 1000.0);
                      });

  ClipFormat format;
  format.width = options.width;
  format.height = options.height;
  format.fps = options.fps;
  format.sampleRate = speech.IsOpen() ? speech.SampleRate() : 0;
  CClipEncoder encoder;
  if (const Expected<void> opened = encoder.Open(temporary.Path(), format); !opened)
    return Fail(options.outputPath + ": " + opened.Why());

  const std::size_t pictureBytes = static_cast<std::size_t>(options.width) * options.height * 4;
  CEncodeWorker encoding(encoder);
  SceneRecord scene{};
  CProgress progress(clip.PictureCount());
  for (int n = 0; n < clip.PictureCount(); ++n) {
    if (cancel) return Fail("cancelled");
    if (!clip.Step(n, scene)) return Fail("a frame of the range is missing");
    view.gcSetTime(static_cast<double>(clip.PictureTimeMs(n)) / 1000.0);
    view.gcRenderScene(&scene);
    std::vector<unsigned char> pixels(pictureBytes);
    if (view.gcCaptureFrame(options.width, options.height, pixels.data()) == 0)
      return Fail("the view library could not draw a picture");
    if (!encoding.Add(std::move(pixels))) return Fail(options.outputPath + ": " + encoding.Drain().Why());
    progress.Show(n + 1);
  }
  if (const Expected<void> drained = encoding.Drain(); !drained)
    return Fail(options.outputPath + ": " + drained.Why());
  const std::vector<std::int16_t> track =
      format.sampleRate > 0 ? SoundTrack(speech.Finish(clip.DurationMs()), format.sampleRate,
                                         clip.DurationMs())
                            : std::vector<std::int16_t>{};
  if (cancel) return Fail("cancelled");
  if (const Expected<void> finished = encoder.Finish(track); !finished)
    return Fail(options.outputPath + ": " + finished.Why());
  if (!temporary.MoveTo(options.outputPath)) return Fail("cannot write " + options.outputPath);
  return 0;
}
