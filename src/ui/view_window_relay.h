#pragma once
// The host's side of the view library's own top-level window, which the library creates
// (this object is no window itself): loads the library, attaches to its window through an
// event filter and relays what the user does there to the main window.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "present/view_library.h"

// The environment variable that names another view library file (tests use the probe).
inline constexpr const char* kViewLibraryVariable = "CORVANE_VIEW_LIBRARY";

class CViewWindowRelay : public QObject {
  Q_OBJECT

 public:
  explicit CViewWindowRelay(QObject* parent = nullptr);
  ~CViewWindowRelay() override;
  CViewWindowRelay(const CViewWindowRelay&) = delete;
  CViewWindowRelay& operator=(const CViewWindowRelay&) = delete;

  // Loads the library (beside the executable, or the file CORVANE_VIEW_LIBRARY names),
  // creates its window, attaches to it and selects camera 2. Fails, saying why, when the
  // library, its gcInit or its window is unusable; the object is then left unloaded.
  Expected<void> LoadView(const char* fileName = kViewLibraryName);

  // The library's window, null until LoadView succeeded.
  QWidget* Window() const { return m_window.data(); }
  // The entry points, for the playback and presentation code.
  CViewLibrary& Library() { return m_library; }

  // Drop Ball: the next left-button release in the view
  // picks a pitch point.
  void DropBall();
  bool IsLocating() const { return m_locating; }

  // A picked value as the location message carries it: metres * 16, cut toward zero.
  static std::int32_t ToLocationUnits(float metres);

 signals:
  // Right click (or the menu key) in the view, at a global screen position.
  void ContextMenuRequested(const QPoint& globalPos);
  // The picked pitch point, x * 16 and y * 16 in the library's pitch coordinates.
  void LocationPicked(std::int32_t x16, std::int32_t y16);
  // Local paths of files dropped on the view.
  void FilesDropped(const QStringList& paths);
  // The view's close box or Alt+F4: the main window decides to close the application.
  void CloseRequested();
  // A left click that did not drag (and picked no drop-ball point), at a position in the
  // view's logical pixels.
  void PlayerClicked(const QPointF& position);
  // Tab, Shift+Tab (Qt::Key_Backtab) or Escape pressed in the view: they step through the
  // players or clear the selection there, and move no focus.
  void SelectionKey(int key, bool shift);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();
  void OnLeftButtonReleased(const QPointF& position);

  CViewLibrary m_library;
  QPointer<QWidget> m_window;
  bool m_locating = false;
  QPointF m_pressedAt;  // the last left press
};
