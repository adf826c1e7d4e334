/*
 * Loads the view library, owns the window it creates and turns that window's events into signals.
 * LoadView and Release bracket the window's life, and the event filter works only between them.
 * For each event the filter decides whether the library still sees it: presses and releases pass
 * through, while menus, drops, closing and the selection keys stop here. A left release either
 * ends a drop-ball pick or, if the mouse hardly moved, counts as a click on a player.
 */
#include "ui/view_window_relay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "match/integer_cut.h"
#include "ui/dropped_paths.h"

CViewWindowRelay::CViewWindowRelay(QObject* parent) : QObject(parent) {}

CViewWindowRelay::~CViewWindowRelay() { Release(); }

Expected<void> CViewWindowRelay::LoadView(const char* fileName) {
  Release();
  const char* chosen = std::getenv(kViewLibraryVariable);
  const std::string path = LocateLibrary(fileName != nullptr ? fileName : kViewLibraryName,
                                         chosen);
  if (Expected<void> loaded = m_library.Load(path.c_str()); !loaded) return loaded;
  auto* window = m_library.gcInit != nullptr ? static_cast<QWidget*>(m_library.gcInit()) : nullptr;
  if (window == nullptr) {
    // The library is loaded by now, so a missing window has to unload it again.
    Release();
    return Failure{"it offers no gcInit or no window"};
  }
  m_window = window;
  m_window->installEventFilter(this);
  m_window->setAcceptDrops(true);
  if (m_library.gcSetCamera != nullptr) m_library.gcSetCamera(2);
  if (!QApplication::windowIcon().isNull()) m_window->setWindowIcon(QApplication::windowIcon());
  return {};
}

void CViewWindowRelay::Release() {
  // The library's window runs the library's code: it goes before the code is unloaded.
  if (!m_window.isNull()) {
    // The filter goes first, so that no event sent during the deletion reaches this object. The
    // QPointer is already null if the window was deleted elsewhere.
    m_window->removeEventFilter(this);
    delete m_window.data();
  }
  m_window = nullptr;
  m_locating = false;
  m_library.Unload();
}

void CViewWindowRelay::DropBall() {
  // Without this entry point m_locating stays false, and clicks go on choosing players.
  if (m_library.gcLocatingMode == nullptr) return;
  m_locating = true;
  m_library.gcLocatingMode(1);
}

// For example 10.53 gives 168.48, cut to 168, and -10.53 gives -168.
std::int32_t CViewWindowRelay::ToLocationUnits(float metres) {
  // A library may answer anything; the cut is well defined for any value.
  return ToSixteenths(static_cast<double>(metres));
}

void CViewWindowRelay::OnLeftButtonReleased(const QPointF& position) {
  if (!m_locating || m_library.gcLocatingMode == nullptr) {
    // A click, not the end of a drag of the camera.
    constexpr double kClickPixels = 4.0;
    // Only the two end points count: (50, 50) to (52, 52) is 2.8 pixels and a click.
    const QPointF moved = position - m_pressedAt;
    if (std::hypot(moved.x(), moved.y()) < kClickPixels) emit PlayerClicked(position);
    return;
  }
  float x = static_cast<float>(position.x());
  float y = static_cast<float>(position.y());
  // The position goes in through x and y, and the pitch point comes back in the same variables.
  if (m_library.gcGetLocation != nullptr) m_library.gcGetLocation(&x, &y);
  // The mode ends before the signal goes out, so a receiver may call DropBall again at once.
  m_locating = false;
  m_library.gcLocatingMode(0);
  emit LocationPicked(ToLocationUnits(x), ToLocationUnits(y));
}

bool CViewWindowRelay::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window.data()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ContextMenu:
      emit ContextMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) m_pressedAt = mouse->position();
      return false;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const int code = key->key();
      // Other keys go on to the library.
      if (code != Qt::Key_Tab && code != Qt::Key_Backtab && code != Qt::Key_Escape) return false;
      emit SelectionKey(code, (key->modifiers() & Qt::ShiftModifier) != 0);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) OnLeftButtonReleased(mouse->position());
      return false;  // the library sees every release
    }
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (!DroppedPaths(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
      // Taken in either case, so the library handles no drag itself; one not accepted here brings
      // no later move or drop.
      return true;
    }
    case QEvent::DragMove:
      static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = DroppedPaths(drop->mimeData());
      drop->acceptProposedAction();
      if (!paths.isEmpty()) emit FilesDropped(paths);
      return true;
    }
    case QEvent::Close:
      // Closing the view closes the application, through the main window.
      event->ignore();
      emit CloseRequested();
      return true;
    default:
      return false;
  }
}
