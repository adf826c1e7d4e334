/*
 * Waits for a delay set by the environment, then writes pictures of the windows and a text file of
 * their state into one folder and closes the main window. ScheduleScreenshot only arms a timer;
 * the work is done later, from the event loop, when the windows have had time to draw. A picture
 * that cannot be written is reported on stderr and the rest still follow.
 */
#include "app/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "config/integer_text.h"
#include "ui/analysis_view.h"
#include "ui/inspector_panel.h"
#include "ui/main_frame.h"
#include "ui/tactical_view.h"
#include "ui/moment_commands.h"
#include "ui/statistics_wnd.h"
#include "ui/view_picture.h"

namespace {

void Save(const QPixmap& picture, const QString& path) {
  if (!picture.save(path, "PNG")) {
    std::fprintf(stderr, "corvane: cannot write %s\n", QFile::encodeName(path).constData());
  }
}

// Creates the folder with any missing parents, and closes the frame at the end whether or not the
// saves succeeded.
void TakeScreenshot(CMainFrame& frame, const QString& dir) {
  QDir().mkpath(dir);
  Save(frame.grab(), dir + QStringLiteral("/main.png"));
  CAnalysisView& analysis = frame.Analysis();
  const bool flat = analysis.Options().Mode() == ViewMode::View2D;
  // The view draws straight to the screen: its picture comes from the library itself, and
  // only a view that draws nothing (its notice instead) is grabbed as a widget. The 2D view
  // paints its picture anew.
  if (flat) {
    Save(QPixmap::fromImage(analysis.TacticalView().Picture()), dir + QStringLiteral("/view.png"));
  } else if (QWidget* view = frame.ViewRelay().Window()) {
    // When the library yields no picture, the widget itself is grabbed under the same file name.
    if (!SaveViewPicture(frame.ViewRelay().Library(), view, dir + QStringLiteral("/view.png")))
      Save(view->grab(), dir + QStringLiteral("/view.png"));
  }
  if (QWidget* statistics = frame.Moments().StatisticsWnd(); statistics->isVisible())
    Save(statistics->grab(), dir + QStringLiteral("/statistics.png"));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    Save(screen->grabWindow(0), dir + QStringLiteral("/screen.png"));
    // The windows as they stand on the screen, the main window above the 3D view.
    QRect both = frame.frameGeometry();
    // Each |= grows the rectangle to the smallest one that holds both: a frame of 800x600 at 0,0
    // and a view of 800x400 at 0,600 give 800x1000.
    if (QWidget* view = analysis.ShownView()) both |= view->frameGeometry();
    if (analysis.Inspector().isVisible()) both |= analysis.Inspector().frameGeometry();
    if (QWidget* statistics = frame.Moments().StatisticsWnd(); statistics->isVisible())
      both |= statistics->frameGeometry();
    Save(screen->grabWindow(0, both.x(), both.y(), both.width(), both.height()),
         dir + QStringLiteral("/windows.png"));
  }
  QFile state(dir + QStringLiteral("/state.txt"));
  // Truncating drops the state of an earlier run. If the file cannot be opened, the text is left
  // out and the program still closes.
  if (state.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream out(&state);
    out << "title=" << frame.windowTitle() << '\n';
    for (int pane = 0; pane < 3; ++pane) out << "pane" << pane << '=' << frame.PaneText(pane) << '\n';
    const QRect main = frame.frameGeometry();
    out << "main=" << main.x() << ',' << main.y() << ',' << main.width() << ',' << main.height() << '\n';
    if (QWidget* view = analysis.ShownView()) {
      const QRect v = view->frameGeometry();
      out << "view=" << v.x() << ',' << v.y() << ',' << v.width() << ',' << v.height() << '\n';
    }
    out << "viewMode=" << (flat ? "2d" : "3d") << '\n';
    const CPlayerSelection& selection = analysis.Selection();
    out << "selected=";
    // A negative side is the left team, so side -1 with number 7 reads "left 7", the form
    // CORVANE_SELECT takes.
    if (selection.HasSelection()) out << (selection.Side() < 0 ? "left " : "right ") << selection.Unum();
    else out << "none";
    out << '\n';
    out << "overlays=" << analysis.Options().Overlays() << '\n';
  }
  frame.close();
}

}  // namespace

void ScheduleScreenshot(CMainFrame& frame) {
  const char* dir = std::getenv(kScreenshotDirVariable);
  // An empty variable counts as unset.
  if (dir == nullptr || *dir == '\0') return;
  const char* delayText = std::getenv(kScreenshotDelayVariable);
  // An unset or empty delay means 4000 ms; text that ParseInteger refuses gives 0, and a negative
  // number is raised to 0 when the timer is armed.
  const int delay = delayText != nullptr && *delayText != '\0'
                        ? static_cast<int>(ParseInteger(delayText, kLeadingInteger, INT_MIN, INT_MAX).value_or(0))
                        : 4000;
  const QString target = QString::fromLocal8Bit(dir);
  // With the frame as context object, the timer's call is dropped if the frame is destroyed first.
  // The path is captured by value because this function has returned by then.
  QTimer::singleShot(delay > 0 ? delay : 0, &frame, [&frame, target] { TakeScreenshot(frame, target); });
}
