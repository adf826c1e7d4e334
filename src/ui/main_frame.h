#pragma once
// The control window: menus, the main and network toolbars, the status bar with the
// position bar, and the target of every command (ui/command_rules.h), which it carries out
// through the parts it owns: the playback, the moment commands, the play list, the source
// timers with the server watched last, and the referee commands. The 3D view and the debug
// output are top-level windows of their own that it creates and places.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "base/expected.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/app_context.h"
#include "ui/app_texts.h"
#include "ui/command_ids.h"
#include "ui/clip_export_command.h"
#include "ui/command_rules.h"
#include "ui/play_list.h"
#include "ui/recording_reports.h"
#include "ui/referee_commands.h"
#include "ui/source_timers.h"
#include "ui/source_reporter.h"
#include "ui/view_window_relay.h"

class CAnalysisView;
class CDebugWnd;
class CMatchReportCommand;
class CMomentCommands;
class CNetToolBar;
class CPlayback;
class CPositionBar;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QToolBar;

class CMainFrame : public QMainWindow, private ICommandTarget {
  Q_OBJECT

 public:
  explicit CMainFrame(const AppContext& context, QWidget* parent = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Builds the windows, loads the 3D view and the speech library, places both windows and
  // starts the playback timer. Fails, saying why, when the window cannot be made.
  Expected<void> Create();

  // Plays the files one after the other, and again, as files dropped on a window do. A file
  // that is no game log this program can show is reported once (status bar, stderr and one
  // message box) and skipped until it is given here again; when none can be shown, the
  // match on screen and its play list stay. The files are checked on a worker: this returns
  // at once, the first pane says which file is being checked, and the pick is opened when
  // its check ends (PlayList().Checking() is empty again).
  void StartPlayList(const QStringList& paths);
  // The same with the names as the file system holds them (any bytes, UTF-8 or not).
  void StartPlayList(const QList<QByteArray>& paths);
  // Watches a live match of the server (a reconnect does this too: no timer changes).
  // True when the link opened.
  bool ConnectServer(const ServerAddress& server);
  // The main window 50 pixels below the top of the screen, centred, as wide as the user last
  // left it, and the 3D view directly below it; the view again once the window manager has
  // drawn the main window's frame.
  void PlaceWindows();

  // Runs a command when its rule (ui/command_rules.h) enables it now.
  void RunCommand(CommandId id);
  // Re-evaluates every command's enabled state and check mark, and the status panes.
  void UpdateCommands();

  QAction* Action(CommandId id) const { return m_actions.value(id); }
  CNetToolBar* NetToolBar() const { return m_netToolBar; }
  CPositionBar* PositionBar() const { return m_positionBar; }
  CDebugWnd* DebugWnd() const { return m_debugWnd.get(); }
  CViewWindowRelay& ViewRelay() { return m_viewRelay; }
  CPlayback& Playback() { return *m_playback; }
  CMomentCommands& Moments() { return *m_moments; }
  // The 2D view, the selection, the inspector and the overlays (after Create).
  CAnalysisView& Analysis() { return *m_analysis; }
  // The pane beside the position: the cycle on screen, the speed, what a jump found.
  QString MomentPaneText() const;
  CPlayList& PlayList() { return m_playList; }
  CSourceTimers& SourceTimers() { return m_sourceTimers; }
  // The message box that reports files which cannot be shown (null before the first).
  QMessageBox* OpenFailureBox() const { return m_openFailureBox; }
  // The message box that says how a log the user opened was cut (null before the first).
  QMessageBox* LoadOutcomeBox() const { return m_loadOutcomeBox; }
  // Says that a received match could not be saved and offers to save it elsewhere.
  QMessageBox* UnsavedBox() const { return m_unsavedBox; }
  // A status pane's text; the first pane's whole, however much of it the pane has room for.
  QString PaneText(int pane) const;
  CRecordingReports& Recordings() { return m_recordings; }
  // The 3D view's context menu as it would open now.
  std::unique_ptr<QMenu> MakeContextMenu();

 signals:
  // The close request was carried out: the source is ended, the windows may go.
  void Closed();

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
  void PlaceViewBelow();
  CommandFacts Facts();
  void UpdateStatus();
  // The status bar's first pane: prompts and what the source reports.
  void SetFirstPane(const QString& text);
  void ShowInFirstPane(const QString& text);
  int FirstPaneRoom() const;
  // Analysis values missing, zero or negative (the defaults stand in): said for a while over
  // the status bar's panes.
  void ShowParamsWarning(const std::string& warning);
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
  void FreeKick(RefereeKick side) override;
  void DropBall() override;
  void ToggleDebug() override;
  void ShowAbout() override;
  void RaiseControlWindow() override;
  void SavePicture() override;
  void SaveRecording() override;
  void ShowUnsavedBox(const QString& folder, const QString& why);
  // File > Save Recording's dialog for the match whose automatic save failed.
  void SaveUnsavedRecording();
  void SaveReport() override;
  void ExportClip() override;
  void ToggleView() override;
  void ToggleInspector() override;
  void ToggleFollow() override;
  void StepSelection(int direction) override;
  void ResetZoom() override;
  void ToggleOverlay(unsigned overlay) override;
  // Opens the file picked from the play list and reports those found unshowable; false when
  // none was picked.
  bool OpenPick(const PlayListPick& pick);
  // The first pane while the play list checks a file (empty: no check runs any more).
  void ShowCheck(const QByteArray& path);
  void OpenLogFile(const QByteArray& path, bool byUser);
  void ShowLoadOutcome(const QString& text);
  void ReportOpenFailures(const std::vector<PlayListFailure>& failures);
  // A connection made by the user: the play list gives way, the reconnect timer runs.
  void Connect(const ServerAddress& server);
  bool HandleMnemonicClash(QEvent* event);

  AppContext m_context;
  QToolBar* m_toolBar = nullptr;
  CNetToolBar* m_netToolBar = nullptr;
  CPositionBar* m_positionBar = nullptr;
  QLabel* m_panes[3] = {};
  // The configuration's warning as shown at the start (empty: none); opening a file leaves it.
  QString m_configWarning;
  QString m_firstPaneText = QString::fromLatin1(kReadyText);  // shown when no prompt is
  QString m_shownFirstPane = QString::fromLatin1(kReadyText);  // the whole text on show there
  QString m_checkText;        // the first pane's text while a file is checked
  QString m_paneBeforeCheck;  // and what it said before
  QWidget* m_positionPane = nullptr;
  CViewWindowRelay m_viewRelay;
  QMessageBox* m_openFailureBox = nullptr;
  QMessageBox* m_loadOutcomeBox = nullptr;
  QMessageBox* m_unsavedBox = nullptr;
  std::unique_ptr<CDebugWnd> m_debugWnd;
  std::unique_ptr<CPlayback> m_playback;
  std::unique_ptr<CMomentCommands> m_moments;
  CPlayList m_playList;
  CSourceTimers m_sourceTimers;
  CRefereeCommands m_referee;
  CRecordingReports m_recordings;
  CSourceReporter m_sourceReporter;
  CClipExportCommand m_clipExport;
  std::unique_ptr<CMatchReportCommand> m_report;
  std::unique_ptr<CAnalysisView> m_analysis;
  QLabel* m_momentPane = nullptr;
  QHash<int, QAction*> m_actions;
  QTimer m_playbackTimer;
  QTimer m_updateTimer;
  QMenu* m_viewMenu = nullptr;
  QMargins m_placedMargins;  // the main window's frame when the view was last placed below it
};
