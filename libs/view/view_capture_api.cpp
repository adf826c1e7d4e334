// The view library's entry points for pictures and clips (see corvane/view_contract.h).

#include <QCoreApplication>
#include <QImage>
#include <QResizeEvent>

#include <cstring>
#include <optional>

#include "corvane/view_contract.h"
#include "view_instance.h"
#include "view_window.h"

#define VIEW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Written and read on the user-interface thread only; the flag says the host's time rules.
std::optional<double>& HostTime() {
  static std::optional<double> time;
  return time;
}

}  // namespace

ViewClock InstanceClock() {
  const ViewClock steady = SteadyViewClock();
  return [steady] { return HostTime() ? *HostTime() : steady(); };
}

void SetInstanceTime(double seconds) { HostTime() = seconds; }

VIEW_EXPORT void gcSetTime(double seconds) { SetInstanceTime(seconds); }

VIEW_EXPORT int gcCaptureFrame(int width, int height, unsigned char* rgba) {
  CViewWindow* window = Window().data();
  if (window == nullptr || rgba == nullptr || width < kMinCaptureSide ||
      height < kMinCaptureSide || width > kMaxCaptureSide || height > kMaxCaptureSide)
    return 0;
  const QSize size(width, height);
  if (window->size() != size) {
    if (window->isVisible()) return 0;
    // A hidden widget keeps its resize pending until shown: hand it over now, so that its
    // framebuffer takes the new size.
    const QSize old = window->size();
    window->resize(size);
    QResizeEvent event(size, old);
    QCoreApplication::sendEvent(window, &event);
  }
  QImage image = window->grabFramebuffer();
  if (image.isNull() || !window->GlReady()) return 0;
  if (image.size() != size)  // a screen with more device pixels than logical ones
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.convertTo(QImage::Format_RGBA8888);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba + row * static_cast<std::size_t>(y), image.constScanLine(y), row);
  return 1;
}
