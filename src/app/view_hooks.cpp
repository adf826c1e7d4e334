/*
 * Reads two environment variables once and applies them to windows that already exist, so it must
 * run after the main window is created.
 */
#include "app/view_hooks.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/analysis_view.h"
#include "ui/main_frame.h"
#include "ui/tactical_view.h"
#include "ui/view_window_relay.h"

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

}  // namespace

void ApplyViewHooks(CMainFrame& frame) {
  const QStringList size = qEnvironmentVariable(kViewSizeVariable).split(QLatin1Char('x'));
  bool wide = false, high = false;
  // Unless the text splits into exactly two parts, as "800x600" does, both flags stay false and no
  // view is resized.
  const int width = size.size() == 2 ? size[0].toInt(&wide) : 0;
  const int height = size.size() == 2 ? size[1].toInt(&high) : 0;
  if (wide && high && width >= kMinSide && width <= kMaxSide && height >= kMinSide && height <= kMaxSide) {
    // The 3D window may be null; the cast gives both list entries one type.
    for (QWidget* view : {frame.ViewRelay().Window(), static_cast<QWidget*>(&frame.Analysis().TacticalView())}) {
      if (view != nullptr) view->resize(width, height);
    }
  }
  const QStringList select = qEnvironmentVariable(kSelectVariable).split(QLatin1Char(' '));
  if (select.size() == 2) {
    const int side = select[0] == QStringLiteral("left") ? -1 : select[0] == QStringLiteral("right") ? +1 : 0;
    frame.Analysis().Selection().Select(side, select[1].toInt());
  }
}
