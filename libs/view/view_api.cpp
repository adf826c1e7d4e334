// The view library's entry points. One window per process; the host owns it once gcInit
// returned it and deletes it before unloading the library.

#include <QPointer>

#include <cmath>

#include "corvane/view_contract.h"
#include "view_instance.h"
#include "view_window.h"

#define VIEW_EXPORT extern "C" __attribute__((visibility("default")))

QPointer<CViewWindow>& Window() {
  static QPointer<CViewWindow> window;
  return window;
}

VIEW_EXPORT void* gcInit() {
  if (Window().isNull()) Window() = new CViewWindow(InstanceClock());
  return static_cast<QWidget*>(Window().data());
}

VIEW_EXPORT void gcSetGame(const char* leftTeam, const char* rightTeam, const char* leftLogo,
                           const char* rightLogo) {
  if (!Window().isNull()) Window()->SetGame(leftTeam, rightTeam, leftLogo, rightLogo);
}

// Kept for the contract; the pitch is built with the window.
VIEW_EXPORT void gcCreatePlayField() {}

VIEW_EXPORT void gcRenderScene(const SceneRecord* scene) {
  if (scene != nullptr && !Window().isNull()) Window()->RenderScene(*scene);
}

VIEW_EXPORT void gcAddMessage(const char* text) {
  if (!Window().isNull()) Window()->AddMessage(text);
}

VIEW_EXPORT void gcSetCamera(int camera) {
  if (!Window().isNull()) Window()->SetCamera(camera);
}

VIEW_EXPORT void gcLocatingMode(int on) {
  if (!Window().isNull()) Window()->SetLocating(on != 0);
}

VIEW_EXPORT void gcGetLocation(float* x, float* y) {
  if (x == nullptr || y == nullptr || Window().isNull()) return;
  Window()->Locate(*x, *y);
}

VIEW_EXPORT void gcSetOverlays(const ViewOverlays* overlays) {
  if (!Window().isNull()) Window()->SetOverlays(overlays);
}

VIEW_EXPORT int gcPickPlayer(float x, float y) {
  if (Window().isNull() || !std::isfinite(x) || !std::isfinite(y)) return 0;
  return Window()->PickPlayer(QPointF(x, y));
}
