#pragma once
// The control window: menus, the main and network toolbars, the status bar with the
// position bar, and the target of every command. It owns the playback, the play list of
// log files and the parameters of the last connection; the 3D view and the debug output
// are top-level windows of their own that it creates and places.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/app_context.h"
#include "ui/command_ids.h"
#include "ui/command_rules.h"
#include "ui/view_window_relay.h"

class CClipExport;
class CDebugWnd;
class CMomentCommands;
struct ClipRequest;
class CNetToolBar;
class CPlayback;
class CPositionBar;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QToolBar;

inline constexpr int kPlaybackPeriodMs = 50;   // TIMER_PLAYBACK
inline constexpr int kNextLogPeriodMs = 5000;  // TIMER_NEXT_LOG
inline constexpr int kReconnectPeriodMs = 5000;  // TIMER_RECONNECT

class CMainFrame : public QMainWindow, private ICommandTarget {
  Q_OBJECT

 public:
  explicit CMainFrame(const AppContext& context, QWidget* parent = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Builds the windows, loads the 3D view and the speech library, places both windows and
  // starts the playback timer. False with the reason when the window cannot be made.
  bool Create(std::string& why);

  // Plays the files one after the other, and again, as files dropped on a window do. A file
  // that is no game log this program can show is reported once (status bar, stderr and one
  // message box) and skipped until it is given here again; when none can be shown, the
  // match on screen and its play list stay.
  void StartPlayList(const QStringList& paths);
  // The same with the names as the file system holds them (any bytes, UTF-8 or not).
  void StartPlayList(const QList<QByteArray>& paths);
  // Opens one log after checking that it can be shown; false (and nothing changed but the
  // report) when it cannot.
  bool OpenLogFile(const QByteArray& path);
  bool ConnectServer(const QString& address, std::uint16_t port, int protocol);
  // Writes the frames held (received or loaded) as a gzip version-3 game log at path (any
  // bytes), as File > Save Recording... does after asking where; the outcome goes to the debug
  // output and the status bar. False with the reason when nothing was written.
  bool SaveRecording(const QByteArray& path, QString& why);
  // The main window 50 pixels below the top of the screen, centred, and the 3D view
  // directly below it; again once both are shown, when their frames are known.
  void PlaceWindows();

  // Runs a command when its rule (ui/command_rules.h) enables it now.
  void RunCommand(CommandId id);
  // Re-evaluates every command's enabled state and check mark, and the status panes.
  void UpdateCommands();
  void UpdateStatus();

  QAction* Action(CommandId id) const { return m_actions.value(id); }
  CNetToolBar* NetToolBar() const { return m_netToolBar; }
  CPositionBar* PositionBar() const { return m_positionBar; }
  CDebugWnd* DebugWnd() const { return m_debugWnd.get(); }
  CViewWindowRelay& ViewRelay() { return m_viewRelay; }
  CPlayback& Playback() { return *m_playback; }
  CMomentCommands& Moments() { return *m_moments; }
  // The pane beside the position: the cycle on screen, the speed, what a jump found.
  QString MomentPaneText() const;
  QTimer& NextLogTimer() { return m_nextLogTimer; }
  QTimer& ReconnectTimer() { return m_reconnectTimer; }
  QStringList FileList() const;
  // The message box that reports files which cannot be shown (null before the first).
  QMessageBox* OpenFailureBox() const { return m_openFailureBox; }
  int NextFile() const { return m_nextFile; }
  QString PaneText(int pane) const;
  // Renders a clip in the background with a progress dialog (File > Export Clip after its
  // dialogs).
  void StartClipExport(const ClipRequest& request);
  CClipExport* ClipExport() const { return m_clipExport.get(); }
  // The 3D view's context menu as it would open now.
  std::unique_ptr<QMenu> MakeContextMenu();

  QString m_lastAddress;
  int m_lastPort = 0;
  int m_lastProtocol = 1;

 signals:
  // The close request was carried out: the source is ended, the windows may go.
  void Closed();
  // An Export Clip render ended: ok when the clip is in place.
  void ClipExportFinished(bool ok);

 public slots:
  void OnNextLogTimer();
  void OnReconnectTimer();
  void OnLocationPicked(std::int32_t x16, std::int32_t y16);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void MakeActions();
  void MakeMenus();
  void MakeMainToolBar();
  void MakeStatusBar();
  void PlacePositionBar();
  CommandFacts Facts();
  bool CanExportClip() const;
  // What the commands run (ICommandTarget).
  void RunPlayback(PlaybackCommand command) override;
  void SetSpeed(PlaySpeed speed) override;
  void JumpToMoment(MomentJump jump) override;
  void GoToCycle() override;
  void ToggleStatistics() override;
  void ShowKeysHelp() override;
  void OpenFile() override;
  void ConnectWithDialog() override;
  void ConnectWithToolbar() override;
  void Disconnect() override;
  void Exit() override;
  void KickOff() override;
  void Foul(int side) override;
  void DropBall() override;
  void ToggleDebug() override;
  void ShowAbout() override;
  void RaiseControlWindow() override;
  void SavePicture() override;
  void SaveRecording() override;
  void ExportClip() override;
  void CheckLoadedLog();
  // Opens the first file of the play list from index on, wrapping once, that is not known to
  // fail; reports those that fail now. False when none opened.
  bool OpenFromPlayList(int index);
  void ReportOpenFailures(const QStringList& lines);
  // Says in the debug output how many frames of the source held values no server sends.
  void ReportRejectedFrames();
  void SendRefereeCommand(int a, int b, int c);
  bool HandleMnemonicClash(QEvent* event);

  AppContext m_context;
  QToolBar* m_toolBar = nullptr;
  CNetToolBar* m_netToolBar = nullptr;
  CPositionBar* m_positionBar = nullptr;
  QLabel* m_panes[3] = {};
  QWidget* m_positionPane = nullptr;
  CViewWindowRelay m_viewRelay;
  QList<QByteArray> m_fileList;
  int m_nextFile = -1;  // index into m_fileList, -1: none (the next advance wraps)
  QSet<QByteArray> m_failedFiles;  // not tried again until given to StartPlayList again
  QMessageBox* m_openFailureBox = nullptr;
  std::unique_ptr<CDebugWnd> m_debugWnd;
  std::unique_ptr<CPlayback> m_playback;
  std::unique_ptr<CMomentCommands> m_moments;
  QLabel* m_momentPane = nullptr;
  QHash<int, QAction*> m_actions;
  QTimer m_playbackTimer;
  QTimer m_nextLogTimer;
  QTimer m_reconnectTimer;
  QTimer m_updateTimer;
  QByteArray m_checkedLog;  // a log whose loader has not finished yet
  QByteArray m_logPath;     // the log file last opened
  std::unique_ptr<CClipExport> m_clipExport;  // the clip being made, or the last one
  std::uint64_t m_reportedRejected = 0;
  int m_reportedSaves = 0;  // automatic saves of received recordings said so far
};
