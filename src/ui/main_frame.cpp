#include "ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

#include "commentary/speech_bridge.h"
#include "sources/match_store.h"
#include "present/playback.h"
#include "sources/monitor_protocol.h"
#include "ui/about_dlg.h"
#include "ui/open_log_dlg.h"
#include "ui/analysis_view.h"
#include "ui/tactical_view.h"
#include "ui/app_icons.h"
#include "ui/app_texts.h"
#include "ui/command_rules.h"
#include "ui/command_table.h"
#include "ui/clip_export_command.h"
#include "ui/connect_dlg.h"
#include "ui/debug_wnd.h"
#include "ui/dropped_paths.h"
#include "ui/match_report_command.h"
#include "ui/moment_commands.h"
#include "ui/statistics_wnd.h"
#include "ui/native_path.h"
#include "ui/name_qtext.h"
#include "ui/net_toolbar.h"
#include "ui/position_bar.h"
#include "ui/recording_reports.h"
#include "ui/referee_commands.h"
#include "ui/source_reporter.h"
#include "ui/view_picture.h"

namespace {

constexpr int kUpdatePeriodMs = 100;
constexpr int kOpenFailureMessageMs = 10000;
constexpr int kFrameWidth = 640;
constexpr int kFrameTop = 50;
constexpr int kStatusBarHeight = 24;
// The server's play mode once the match has ended.
constexpr std::int32_t kTimeOverMode = 2;
constexpr int kSidePaneWidth = 80;
constexpr int kPositionBarHeight = 10;
constexpr int kMomentPaneWidth = 120;
// Around a pane's text, and the status bar's own margins and the gaps between its panes.
constexpr int kPaneTextMargin = 8;
constexpr int kStatusBarSpacing = 16;
// The width the user left the window at, kept from one run to the next.
constexpr const char* kWindowGroup = "MainWindow";
constexpr const char* kWidthKey = "width";

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// The 3D view's context menu; 0 marks a separator.
constexpr std::array<int, 19> kContextMenu{
    CmdControlWindow, 0,         CmdOpenFile,    CmdConnectDialog, CmdDisconnect,
    0,                CmdKickOff, CmdFoulLeft,   CmdFoulRight,     CmdDropBall,
    0,                CmdPlayForward, CmdPlayBackward, CmdStop,    CmdFastForward,
    CmdFastBackward,  0,         CmdExit,        0};

// A key without Ctrl, Alt or Meta that is no function key: a text box takes it for editing.
bool IsTypingKey(const QKeySequence& key) {
  if (key.isEmpty()) return false;
  // Only the first key of a sequence counts. Space and Shift+Home are typing keys, while Ctrl+O
  // and F5 are not. The test for an empty sequence has to come first, as there is no first key to
  // read otherwise.
  const QKeyCombination combination = key[0];
  if (combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const int code = combination.key();
  return !(code >= Qt::Key_F1 && code <= Qt::Key_F35);
}

}  // namespace

CMainFrame::CMainFrame(const AppContext& context, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_debugWnd(std::make_unique<CDebugWnd>()),
      m_playback(std::make_unique<CPlayback>(*context.store, *context.analyzer, *context.speech,
                                             m_viewRelay.Library(), *m_debugWnd)),
      m_moments(std::make_unique<CMomentCommands>(*context.store, *context.serverParams, *m_playback,
                                                  this)),
      m_sourceTimers([store = context.store] { return store->GetLinkState(); },
                     [this] { return m_playback->IsStalled(); }),
      m_referee(*context.store),
      m_recordings(*context.store, *m_debugWnd, [this](const QString& text) { SetFirstPane(text); }),
      m_sourceReporter(
          *context.store, *m_debugWnd, [this](const QString& text) { SetFirstPane(text); },
          [this](const QString& text) { ShowLoadOutcome(text); }),
      m_clipExport(*context.store, this, [this](const QString& text) { SetFirstPane(text); }) {
  m_playback->Presenter().AnnounceServerParams(true);
  m_playback->Presenter().OnParamsWarning([this](const std::string& warning) { ShowParamsWarning(warning); });
  m_recordings.OnSaveFailed([this](const QString& folder, const QString& why) { ShowUnsavedBox(folder, why); });
  setWindowTitle(QString::fromLatin1(kFrameTitle));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  m_playbackTimer.setInterval(kPlaybackTickMs);
  m_updateTimer.setInterval(kUpdatePeriodMs);
  connect(&m_playbackTimer, &QTimer::timeout, this, [this] {
    m_playback->OnPlaybackTick();
    if (m_analysis) m_analysis->Update();
  });
  connect(&m_sourceTimers, &CSourceTimers::NextLogDue, &m_playList, &CPlayList::Next);
  connect(&m_playList, &CPlayList::CheckingChanged, this, &CMainFrame::ShowCheck);
  connect(&m_playList, &CPlayList::Picked, this, [this](const PlayListPick& pick) {
    if (OpenPick(pick) && pick.byUser) m_sourceTimers.PlayListStarted();
    UpdateCommands();
  });
  connect(&m_sourceTimers, &CSourceTimers::ReconnectDue, this, &CMainFrame::ConnectServer);
  // Time over, then silence: the server has closed the match. The frames stay as a recording
  // with the final score on screen, and every command works on them.
  m_sourceTimers.SetMatchOver([store = context.store] {
    MatchFrame last{};
    return store->Frames().CopyLastFrame(last) && last.matchMode == kTimeOverMode;
  });
  connect(&m_sourceTimers, &CSourceTimers::MatchOver, this, [this] {
    m_playback->Disconnect();
    SetFirstPane(QStringLiteral("Match over: the server closed the connection"));
    UpdateCommands();
  });
  connect(&m_updateTimer, &QTimer::timeout, this, [this] {
    m_moments->Update();
    UpdateCommands();
    m_sourceReporter.Poll();
    m_recordings.ReportAutomaticSaves();
  });
}

// The filter is removed before the members are destroyed, so that no event sent meanwhile reaches
// eventFilter, which uses the actions and the position pane.
CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

Expected<void> CMainFrame::Create() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  if (const Expected<void> view = m_viewRelay.LoadView(kViewLibraryName); !view)
    return Failure{"the 3D view library cannot be used: " + view.Why()};
  m_report = std::make_unique<CMatchReportCommand>(*m_context.store, m_moments->Timeline(), this,
                                                   [this](const QString& text) { SetFirstPane(text); });
  m_analysis = std::make_unique<CAnalysisView>(*m_playback, *m_context.store, m_moments->Timeline(), m_viewRelay,
                                               *m_context.serverParams, *this);
  MakeActions();
  MakeMenus();
  MakeMainToolBar();
  m_netToolBar = new CNetToolBar(this);
  m_netToolBar->setMovable(false);
  m_netToolBar->setIconSize(QSize(16, 16));
  addToolBarBreak();
  addToolBar(Qt::TopToolBarArea, m_netToolBar);
  if (!m_netToolBar->LoadNetToolBar(Action(CmdConnect), Action(CmdDisconnect)))
    return Failure{"the network toolbar cannot be made"};
  QList<QKeySequence> keys;
  for (QAction* action : m_actions) {
    // Keys that edit text (Space, the arrows, Home, End, brackets) stay the boxes' own.
    if (!action->shortcut().isEmpty() && !IsTypingKey(action->shortcut())) keys << action->shortcut();
  }
  m_netToolBar->SetCommandKeys(keys);
  connect(m_netToolBar, &CNetToolBar::ConnectRequested, this,
          [this] { RunCommand(CmdConnectServer); });
  // The boxes take keys only once clicked or tabbed into: the window itself holds the focus
  // from the start, and again after Escape or Enter in a box, so that Space, Home, End, the
  // brackets and digits control playback instead of editing the address.
  setFocusPolicy(Qt::StrongFocus);
  setFocus(Qt::OtherFocusReason);
  connect(m_netToolBar, &CNetToolBar::KeysHandedBack, this, [this] { setFocus(Qt::OtherFocusReason); });
  MakeStatusBar();
  // The kinds of marks the position bar shows, as in its own menu.
  m_viewMenu->addSeparator();
  m_viewMenu->addMenu(QStringLiteral("Position Bar &Marks"))->addActions(m_positionBar->KindActions());
  // A server.conf that cannot be read or lacks the analysis values: said once on screen (the
  // debug output says it with the values in use). A source's own values are said so by the
  // presenter where they come into force.
  // Once the window is shown: a message given before would be drawn under the panes.
  if (const std::string& warning = m_context.serverParams->warning; !warning.empty()) {
    QTimer::singleShot(0, this, [this, warning] {
      ShowParamsWarning(warning);
      m_configWarning = statusBar()->currentMessage();
    });
  }

  m_sourceTimers.SetServer({m_netToolBar->m_address, m_netToolBar->m_port, m_netToolBar->m_protocol});

  connect(&m_viewRelay, &CViewWindowRelay::ContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    menu->exec(at);
  });
  connect(&m_viewRelay, &CViewWindowRelay::LocationPicked, this,
          [this](std::int32_t x16, std::int32_t y16) { m_referee.DropBallAt(x16, y16); });
  connect(&m_viewRelay, &CViewWindowRelay::FilesDropped, this, qOverload<const QStringList&>(&CMainFrame::StartPlayList));
  connect(&m_viewRelay, &CViewWindowRelay::CloseRequested, this, &CMainFrame::close);
  connect(m_analysis.get(), &CAnalysisView::ContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    menu->exec(at);
  });
  connect(m_analysis.get(), &CAnalysisView::LocationPicked, this,
          [this](std::int32_t x16, std::int32_t y16) { m_referee.DropBallAt(x16, y16); });
  connect(m_analysis.get(), &CAnalysisView::FilesDropped, this, qOverload<const QStringList&>(&CMainFrame::StartPlayList));
  connect(m_analysis.get(), &CAnalysisView::CloseRequested, this, &CMainFrame::close);
  connect(&m_analysis->Options(), &CAnalysisOptions::Changed, this, [this] {
    UpdateCommands();
    PlaceWindows();
  });
  // A player chosen in the statistics selects him in the views, and the other way round.
  connect(m_moments->StatisticsWnd(), &CStatisticsWnd::PlayerChosen, &m_analysis->Selection(), &CPlayerSelection::Select);
  connect(&m_analysis->Selection(), &CPlayerSelection::Changed, m_moments->StatisticsWnd(), [this] {
    m_moments->StatisticsWnd()->MarkPlayer(m_analysis->Selection().Side(), m_analysis->Selection().Unum());
  });
  m_analysis->Start();
  qApp->installEventFilter(this);

  PlaceWindows();
  m_playbackTimer.start();
  m_updateTimer.start();
  UpdateCommands();
  m_context.speech->Load();
  return {};
}

void CMainFrame::MakeActions() {
  for (const CommandInfo& info : CommandTable()) {
    const QString tooltip = QString::fromStdString(TooltipText(info));
    const QString text = info.menuText != nullptr ? QString::fromLatin1(info.menuText)
                         : info.contextText != nullptr ? QString::fromLatin1(info.contextText)
                                                       : tooltip;
    auto* action = new QAction(text, this);
    action->setStatusTip(QString::fromStdString(PromptText(info)));
    action->setToolTip(tooltip.isEmpty() ? text : tooltip);
    action->setIcon(CommandIcon(info.id));
    action->setIconVisibleInMenu(false);
    if (info.shortcut != nullptr) {
      action->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut)));
      // Keys also work while the 3D view, a window of its own, has the focus.
      action->setShortcutContext(Qt::ApplicationShortcut);
      addAction(action);
    }
    const CommandId id = info.id;
    const CommandRule* rule = FindRule(id);
    action->setCheckable(rule != nullptr && rule->checked != nullptr);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions.insert(id, action);
  }
}

void CMainFrame::MakeMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(Action(CmdOpenFile));
  file->addAction(Action(CmdConnectDialog));
  file->addAction(Action(CmdDisconnect));
  file->addSeparator();
  file->addAction(Action(CmdSaveRecording));
  file->addAction(Action(CmdSaveReport));
  file->addAction(Action(CmdSavePicture));
  file->addAction(Action(CmdExportClip));
  file->addSeparator();
  file->addAction(Action(CmdExit));
  QMenu* command = menuBar()->addMenu(QStringLiteral("&Command"));
  for (CommandId id : {CmdKickOff, CmdFoulLeft, CmdFoulRight, CmdDropBall}) {
    command->addAction(Action(id));
  }
  QMenu* play = menuBar()->addMenu(QStringLiteral("&Play"));
  for (CommandId id : {CmdPlayForward, CmdPlayBackward, CmdStop, CmdFastForward, CmdFastBackward}) {
    play->addAction(Action(id));
  }
  play->addAction(Action(CmdPlayStop));
  play->addSeparator();
  for (CommandId id : {CmdNextGoal, CmdPreviousGoal, CmdNextEvent, CmdPreviousEvent, CmdGoToCycle})
    play->addAction(Action(id));
  play->addSeparator();
  QMenu* speed = play->addMenu(QStringLiteral("Spee&d"));
  for (CommandId id : {CmdSpeedQuarter, CmdSpeedHalf, CmdSpeedNormal, CmdSpeedDouble,
                       CmdSpeedQuadruple, CmdSlower, CmdFaster})
    speed->addAction(Action(id));
  connect(speed, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  play->addAction(Action(CmdToggleStatistics));
  QMenu* view = m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  for (CommandId id : {CmdToggle2D, CmdToggleInspector, CmdFollowSelected, CmdResetZoom}) view->addAction(Action(id));
  view->addSeparator();
  for (CommandId id : {CmdSelectNext, CmdSelectPrevious, CmdClearSelection}) view->addAction(Action(id));
  view->addSeparator();
  for (CommandId id : {CmdOverlayOffside, CmdOverlayBallTrail, CmdOverlaySelectedTrail, CmdOverlayAllTrails,
                       CmdOverlayBallPath, CmdOverlaySelectedCone, CmdOverlayAllCones, CmdOverlayPasses})
    view->addAction(Action(id));
  // Help sits at the right end of the menu bar.
  auto* helpBar = new QMenuBar(menuBar());
  QMenu* help = helpBar->addMenu(QStringLiteral("&Help"));
  help->addAction(Action(CmdKeysHelp));
  help->addAction(Action(CmdAbout));
  menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);
  for (QMenu* menu : {file, command, play, view, help}) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  }
}

void CMainFrame::MakeMainToolBar() {
  m_toolBar = addToolBar(QStringLiteral("Main"));
  m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setIconSize(QSize(16, 16));
  m_toolBar->addAction(Action(CmdOpenFile));
  m_toolBar->addSeparator();
  for (CommandId id : {CmdSeekBegin, CmdStepBackward, CmdPlayBackward, CmdStop, CmdPlayForward,
                       CmdStepForward, CmdSeekEnd}) {
    m_toolBar->addAction(Action(id));
  }
  m_toolBar->addSeparator();
  m_toolBar->addAction(Action(CmdToggleDebug));
  m_toolBar->addAction(Action(CmdToggleStatistics));
  m_toolBar->addSeparator();
  m_toolBar->addAction(Action(CmdAbout));
}

void CMainFrame::MakeStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setMinimumHeight(kStatusBarHeight);
  bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
  // A message over the panes may be wider than the window: its tooltip holds all of it.
  connect(bar, &QStatusBar::messageChanged, bar, &QWidget::setToolTip);
  m_panes[0] = new QLabel(QString::fromLatin1(kReadyText), bar);
  m_panes[0]->setFixedWidth(kSidePaneWidth);
  m_positionPane = new QWidget(bar);
  auto* paneLayout = new QHBoxLayout(m_positionPane);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  m_panes[1] = new QLabel(QStringLiteral(" "), m_positionPane);
  paneLayout->addWidget(m_panes[1]);
  m_positionBar = new CPositionBar(m_positionPane);
  m_positionPane->installEventFilter(this);
  bar->installEventFilter(this);
  m_panes[2] = new QLabel(QStringLiteral(" "), bar);
  m_panes[2]->setFixedWidth(kSidePaneWidth);
  m_momentPane = new QLabel(QStringLiteral(" "), bar);
  m_momentPane->setFixedWidth(kMomentPaneWidth);
  bar->addWidget(m_panes[0]);
  bar->addWidget(m_positionPane, 1);
  bar->addWidget(m_momentPane);
  bar->addWidget(m_panes[2]);
  m_moments->Attach(m_positionBar, m_momentPane);
  connect(m_positionBar, &CPositionBar::Scrolled, this,
          [this](int) { m_playback->SeekTo(m_positionBar->GetPos()); });
}

void CMainFrame::PlacePositionBar() {
  // The full pane width, 10 pixels high (11 for an odd pane height), centred vertically. A
  // link state said in the pane (frames held while the link connects again) keeps its room
  // on the left.
  const QRect pane = m_positionPane->rect();
  const int margin = (pane.height() - kPositionBarHeight) / 2;
  const QString said = m_panes[1]->text().trimmed();
  const int left = said.isEmpty() ? pane.left()
                                  : std::min(pane.right(), pane.left() + m_panes[1]->fontMetrics().horizontalAdvance(said) + 8);
  m_positionBar->setGeometry(QRect(QPoint(left, pane.top() + margin), QPoint(pane.right(), pane.bottom() - margin)));
}

void CMainFrame::PlaceWindows() {
  // Just the menu bar, the two toolbars and the status bar: the height they need, never
  // maximized; as wide as the user last left it (the position bar takes the width), at
  // least kFrameWidth and at most the screen.
  if (layout() != nullptr) layout()->activate();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  const QMargins margins = FrameMargins(*this);
  const int widest = std::max(kFrameWidth, work.width() - margins.left() - margins.right());
  const QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle));
  const int width =
      std::clamp(settings.value(QStringLiteral("%1/%2").arg(QLatin1String(kWindowGroup), QLatin1String(kWidthKey)),
                                kFrameWidth)
                     .toInt(),
                 kFrameWidth, widest);
  setFixedHeight(sizeHint().height());
  setMinimumWidth(kFrameWidth);
  setMaximumWidth(QWIDGETSIZE_MAX);
  resize(width, height());
  move(work.left() + (work.width() - frameGeometry().width()) / 2, kFrameTop);
  PlaceViewBelow();
}

void CMainFrame::PlaceViewBelow() {
  m_placedMargins = FrameMargins(*this);
  QWidget* view = m_analysis ? m_analysis->ShownView() : m_viewRelay.Window();
  if (view == nullptr) return;
  // Directly below: the view's frame on the main window's frame as the window manager draws
  // them.
  view->move(view->frameGeometry().left(), frameGeometry().bottom() + 1);
}

CommandFacts CMainFrame::Facts() {
  CommandFacts facts;
  CMatchStore& store = *m_context.store;
  facts.link = store.GetLinkState();
  facts.playMode = m_playback->Mode();
  facts.speed = m_playback->Speed();
  facts.framesHeld = store.Frames().GetFrameCount() > 0 && !store.IsLoading();
  facts.holdsReceived = store.HoldsReceived();
  facts.clipExportable = m_clipExport.CanRun();
  facts.reportSavable = m_report && m_report->CanRun();
  facts.pictureSavable = CanSaveViewPicture(m_viewRelay.Library(), m_viewRelay.Window());
  facts.debugShown = m_debugWnd->isVisible();
  facts.statisticsShown = m_moments->StatisticsWnd()->isVisible();
  const CAnalysisOptions& options = m_analysis->Options();
  facts.view2D = options.Mode() == ViewMode::View2D;
  facts.pictureSavable = facts.pictureSavable || facts.view2D;
  facts.inspectorShown = options.InspectorShown();
  facts.following = options.Follow();
  facts.overlays = options.Overlays();
  return facts;
}

void CMainFrame::UpdateCommands() {
  if (m_actions.isEmpty()) return;
  const CommandFacts facts = Facts();
  for (const CommandRule& rule : CommandRules()) {
    QAction* action = m_actions.value(rule.id);
    if (action == nullptr) continue;
    action->setEnabled(rule.enabled(facts));
    if (rule.checked != nullptr) action->setChecked(rule.checked(facts));
  }
  UpdateStatus();
}

void CMainFrame::UpdateStatus() {
  if (m_positionBar == nullptr) return;
  const PlaybackStatus status = m_playback->GetStatus();
  const QString said = QString::fromLatin1(status.pane1);
  const bool saidChanged = said != m_panes[1]->text();
  if (saidChanged) {
    m_panes[1]->setText(said);
    PlacePositionBar();
  }
  m_panes[2]->setText(QString::fromLatin1(status.pane2));
  // Wide enough for a live lag after the position.
  const int positionWidth =
      std::max(kSidePaneWidth, m_panes[2]->fontMetrics().horizontalAdvance(m_panes[2]->text()) + kPaneTextMargin);
  const bool positionResized = positionWidth != m_panes[2]->minimumWidth();
  m_panes[2]->setFixedWidth(positionWidth);
  m_positionBar->SetRange(status.barMin, status.barMax);
  m_positionBar->SetPos(status.barPos);
  if (status.barShown) m_positionBar->Enable(status.barEnabled);
  const bool barShownChanged = status.barShown == m_positionBar->isHidden();
  m_positionBar->setVisible(status.barShown);
  // The first pane's room is what the others leave it.
  if (saidChanged || positionResized || barShownChanged) ShowInFirstPane(m_shownFirstPane);
  m_moments->UpdatePane();
}

QString CMainFrame::MomentPaneText() const {
  return m_momentPane != nullptr ? m_momentPane->text() : QString();
}

QString CMainFrame::PaneText(int pane) const {
  if (pane == 0) return m_shownFirstPane;
  return pane > 0 && pane < 3 && m_panes[pane] != nullptr ? m_panes[pane]->text() : QString();
}

void CMainFrame::RunCommand(CommandId id) {
  const CommandRule* rule = FindRule(id);
  const CommandFacts facts = Facts();
  if (rule != nullptr && rule->enabled(facts)) rule->run(*this, facts);
  UpdateCommands();
}

void CMainFrame::RunPlayback(PlaybackCommand command) { m_playback->Run(command); }
void CMainFrame::SetSpeed(PlaySpeed speed) { m_moments->SetSpeed(speed); }
void CMainFrame::JumpToMoment(MomentJump jump) { m_moments->Jump(jump); }
void CMainFrame::GoToCycle() { m_moments->OpenGoToCycle(); }
void CMainFrame::ToggleStatistics() { m_moments->ToggleStatistics(); }
void CMainFrame::ShowKeysHelp() { m_moments->ShowKeysHelp(); }
void CMainFrame::Exit() { close(); }
void CMainFrame::DropBall() {
  if (!m_analysis->DropBallIn2D()) m_viewRelay.DropBall();
}
void CMainFrame::ToggleView() { m_analysis->ToggleMode(); }
void CMainFrame::ToggleInspector() { m_analysis->ToggleInspector(); }
void CMainFrame::ToggleFollow() { m_analysis->Options().SetFollow(!m_analysis->Options().Follow()); }
void CMainFrame::StepSelection(int direction) { m_analysis->StepSelection(direction); }
void CMainFrame::ResetZoom() { m_analysis->ResetZoom(); }
void CMainFrame::ToggleOverlay(unsigned overlay) { m_analysis->Options().ToggleOverlay(overlay); }

bool CMainFrame::ConnectServer(const ServerAddress& server) {
  // The boxes list the protocols in the table's order. A link that cannot open (a host name
  // that does not resolve) is said at once, not left to read as a silent server.
  const Expected<void> connected = m_playback->Connect(server.host.toLocal8Bit().constData(),
                                                       static_cast<std::uint16_t>(server.port),
                                                       ProtocolAt(server.protocol).value_or(MonitorProtocol::V2));
  if (!connected)
    SetFirstPane(QStringLiteral("Cannot connect to %1: %2").arg(server.host, QString::fromStdString(connected.Why())));
  m_moments->Restart(true);
  if (m_report) m_report->LiveStarted();
  setWindowTitle(QStringLiteral("%1 - %2:%3").arg(QString::fromLatin1(kAppTitle), server.host).arg(server.port));
  UpdateCommands();
  return static_cast<bool>(connected);
}

void CMainFrame::ConnectWithToolbar() {
  m_netToolBar->ExchangeValues(true);
  Connect({m_netToolBar->m_address, m_netToolBar->m_port, m_netToolBar->m_protocol});
}

void CMainFrame::ConnectWithDialog() {
  CConnectDlg dialog(this);
  const ServerAddress& last = m_sourceTimers.Server();
  dialog.m_server = last.host;
  dialog.m_serverPort = last.port;
  dialog.m_protocolIndex = last.protocol;
  if (dialog.exec() != QDialog::Accepted) return;
  m_netToolBar->m_address = dialog.m_server;
  m_netToolBar->m_port = dialog.m_serverPort;
  m_netToolBar->m_protocol = dialog.m_protocolIndex;
  m_netToolBar->ExchangeValues(false);
  // The toolbar turns a protocol it does not offer into version 2; connect with what it shows.
  Connect({dialog.m_server, dialog.m_serverPort, m_netToolBar->m_protocol});
}

void CMainFrame::Connect(const ServerAddress& server) {
  m_playList.Clear();
  const bool opened = ConnectServer(server);
  m_sourceTimers.Connected(server);
  // A link the user asks for that cannot open (a host name that does not resolve) is not tried
  // again: the first pane says why and the link is left, so nothing reads as connecting. A
  // reconnect of a match being received goes on trying.
  if (!opened) {
    m_playback->Disconnect();
    m_sourceTimers.Disconnected();
    UpdateCommands();
  }
}

void CMainFrame::Disconnect() {
  m_playback->Disconnect();
  m_sourceTimers.Disconnected();
}

void CMainFrame::KickOff() { m_referee.KickOff(); }
void CMainFrame::FreeKick(RefereeKick side) { m_referee.FreeKick(side); }

namespace {

// The file and format chosen in a Save Recording dialog; an empty path when none was.
std::pair<QString, LogFormat> AskRecordingFile(QWidget* parent, const QString& suggested) {
  // The text log keeps every value; version 3 is there for programs that read no other.
  const QString textLog = QStringLiteral("Text game logs, every value kept (*.rcg.gz *.rcg)");
  const QString version3 = QStringLiteral("Version 3 game logs, without cards and fouls (*.rcg.gz *.rcg)");
  QString chosen = textLog;
  const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Recording"), suggested,
                                                    textLog + QStringLiteral(";;") + version3, &chosen);
  return {path, chosen == version3 ? LogFormat::Version3 : LogFormat::Text};
}

}  // namespace

void CMainFrame::SaveRecording() {
  const auto [path, format] = AskRecordingFile(this, QFile::decodeName(m_recordings.SuggestedPath(std::time(nullptr))));
  if (path.isEmpty()) return;
  if (const Expected<void> saved = m_recordings.Save(QFile::encodeName(path), format); !saved)
    QMessageBox::warning(this, QString::fromLatin1(kAppTitle), QString::fromStdString(saved.Why()));
}

void CMainFrame::ShowUnsavedBox(const QString& folder, const QString& why) {
  // Never modal: a match still coming in must not wait for a click.
  if (m_unsavedBox == nullptr) {
    m_unsavedBox = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kAppTitle), QString(),
                                   QMessageBox::Close, this);
    m_unsavedBox->setWindowModality(Qt::NonModal);
    QPushButton* elsewhere =
        m_unsavedBox->addButton(QStringLiteral("Save Recording Elsewhere..."), QMessageBox::AcceptRole);
    connect(elsewhere, &QPushButton::clicked, this, &CMainFrame::SaveUnsavedRecording);
  }
  m_unsavedBox->setText(QStringLiteral("The received match could not be saved in %1: %2.")
                            .arg(folder.isEmpty() ? QStringLiteral("the recordings folder") : folder, why));
  m_unsavedBox->setInformativeText(
      QStringLiteral("It is kept until it is saved: choose Save Recording Elsewhere... to save it now."));
  m_unsavedBox->show();
}

void CMainFrame::SaveUnsavedRecording() {
  const auto [path, format] = AskRecordingFile(this, QDir::homePath());
  if (path.isEmpty()) return;
  if (const Expected<void> saved = m_recordings.SaveUnsaved(QFile::encodeName(path), format); !saved)
    QMessageBox::warning(this, QString::fromLatin1(kAppTitle), QString::fromStdString(saved.Why()));
}

void CMainFrame::SavePicture() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture"),
                                                    QStringLiteral("corvane.png"),
                                                    QStringLiteral("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  QString why;
  if (m_analysis->Options().Mode() == ViewMode::View2D) {
    if (!m_analysis->TacticalView().Picture().save(path, "PNG")) why = QStringLiteral("Cannot write %1").arg(path);
  } else if (const Expected<void> saved = SaveViewPicture(m_viewRelay.Library(), m_viewRelay.Window(), path);
             !saved) {
    why = QString::fromStdString(saved.Why());
  }
  if (!why.isEmpty()) {
    QMessageBox::warning(this, QString::fromLatin1(kAppTitle), why);
    return;
  }
  SetFirstPane(QStringLiteral("Picture saved: %1").arg(path));
}

void CMainFrame::SaveReport() { m_report->Run(); }

void CMainFrame::ExportClip() { m_clipExport.Run(m_playback->Frame().cycle); }

void CMainFrame::OpenFile() { StartPlayList(PickLogFiles(this)); }

void CMainFrame::StartPlayList(const QStringList& paths) {
  QList<QByteArray> native;
  for (const QString& path : paths) native << NativePath(path);
  StartPlayList(native);
}

void CMainFrame::StartPlayList(const QList<QByteArray>& paths) {
  if (!paths.isEmpty()) m_playList.Start(paths);
}

void CMainFrame::ShowCheck(const QByteArray& path) {
  // Afterwards the pane says again what it said before, unless something newer was said.
  if (path.isEmpty()) {
    if (!m_checkText.isEmpty() && m_firstPaneText == m_checkText) SetFirstPane(m_paneBeforeCheck);
    m_checkText.clear();
    return;
  }
  if (m_checkText.isEmpty() || m_firstPaneText != m_checkText) m_paneBeforeCheck = m_firstPaneText;
  m_checkText = QStringLiteral("Checking %1...").arg(QFileInfo(QFile::decodeName(path)).fileName());
  SetFirstPane(m_checkText);
}

bool CMainFrame::OpenPick(const PlayListPick& pick) {
  if (!pick.path.isEmpty()) {
    // What was said of the file before is no longer about the match on screen; the
    // configuration's warning is about no file, and a file named at the start would take it
    // away before it could be read.
    if (statusBar()->currentMessage() != m_configWarning) statusBar()->clearMessage();
    SetFirstPane(QString::fromLatin1(kReadyText));
    if (m_loadOutcomeBox != nullptr) m_loadOutcomeBox->hide();
  }
  if (!pick.failures.empty()) ReportOpenFailures(pick.failures);
  if (pick.path.isEmpty()) return false;
  OpenLogFile(pick.path, pick.byUser);
  return true;
}

void CMainFrame::ShowLoadOutcome(const QString& text) {
  // Never modal, as the box of files that cannot be shown.
  if (m_loadOutcomeBox == nullptr) {
    m_loadOutcomeBox = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kAppTitle), QString(),
                                       QMessageBox::Ok, this);
    m_loadOutcomeBox->setWindowModality(Qt::NonModal);
  }
  m_loadOutcomeBox->setText(text);
  m_loadOutcomeBox->show();
}

void CMainFrame::OpenLogFile(const QByteArray& path, bool byUser) {
  m_playback->OpenLog(path.constData());
  m_moments->Restart(false, path.constData());
  setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromLatin1(kAppTitle), QFile::decodeName(path)));
  m_clipExport.LogOpened(path);
  if (m_report) m_report->LogOpened(path);
  m_sourceReporter.LogOpened(path, byUser);
}

void CMainFrame::ReportOpenFailures(const std::vector<PlayListFailure>& failures) {
  QStringList lines;
  for (const PlayListFailure& failure : failures) {
    lines << QStringLiteral("%1: %2").arg(QFile::decodeName(failure.path), QString::fromLocal8Bit(failure.reason.c_str()));
    std::fprintf(stderr, "corvane: no match frames in %s: %s\n", PrintablePath(failure.path).c_str(),
                 failure.reason.c_str());
  }
  statusBar()->showMessage(QStringLiteral("Cannot show %1").arg(lines.join(QStringLiteral("; "))),
                           kOpenFailureMessageMs);
  // One box, never modal: a play list going on unattended must not wait for a click, and a
  // box still open takes the new lines instead of a second box appearing.
  if (m_openFailureBox == nullptr) {
    m_openFailureBox = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kAppTitle), QString(),
                                       QMessageBox::Ok, this);
    m_openFailureBox->setWindowModality(Qt::NonModal);
  }
  const QString shown = m_openFailureBox->isVisible() ? m_openFailureBox->informativeText() + QLatin1Char('\n')
                                                      : QString();
  m_openFailureBox->setText(QStringLiteral("These files cannot be shown:"));
  m_openFailureBox->setInformativeText(shown + lines.join(QLatin1Char('\n')));
  m_openFailureBox->show();
}

void CMainFrame::ToggleDebug() {
  if (m_debugWnd->isVisible()) {
    m_debugWnd->hide();
  } else {
    m_debugWnd->show();
    m_debugWnd->raise();
    m_debugWnd->activateWindow();
  }
}

void CMainFrame::RaiseControlWindow() {
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = this;
  target->raise();
  target->activateWindow();
}

void CMainFrame::ShowAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}

// The actions are refreshed first because each item copies the state of its command when the menu
// is made. Entries without a context menu text are left out.
std::unique_ptr<QMenu> CMainFrame::MakeContextMenu() {
  UpdateCommands();
  auto menu = std::make_unique<QMenu>(this);
  for (int id : kContextMenu) {
    if (id == 0) {
      menu->addSeparator();
      continue;
    }
    const CommandInfo* info = FindCommand(static_cast<CommandId>(id));
    QAction* command = Action(static_cast<CommandId>(id));
    if (info == nullptr || command == nullptr || info->contextText == nullptr) continue;
    // The menu's own texts; choosing an item runs the main window's command.
    QAction* item = menu->addAction(QString::fromLatin1(info->contextText));
    item->setEnabled(command->isEnabled());
    item->setCheckable(command->isCheckable());
    item->setChecked(command->isChecked());
    item->setStatusTip(command->statusTip());
    // Triggering the command's own action, instead of calling RunCommand, keeps its enabled state
    // in force. The command is also the context object, so the connection ends with it.
    connect(item, &QAction::triggered, command, [command] { command->trigger(); });
  }
  return menu;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Receiving stops before any window goes away; what was received and is not on disk yet
  // is saved and said before the debug output closes.
  m_context.store->Disconnect();
  // A file still being checked is opened no more.
  m_playList.Clear();
  m_recordings.SaveReceived();
  QSettings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle))
      .setValue(QStringLiteral("%1/%2").arg(QLatin1String(kWindowGroup), QLatin1String(kWidthKey)), width());
  event->accept();
  if (m_viewRelay.Window() != nullptr) m_viewRelay.Window()->hide();
  m_analysis->TacticalView().hide();
  m_debugWnd->hide();
  m_moments->StatisticsWnd()->hide();
  emit Closed();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList paths = DroppedPaths(event->mimeData());
  // Accepted before the files are opened, so that the drag source gets its answer whether or not
  // they can be played.
  event->acceptProposedAction();
  StartPlayList(paths);
}

void CMainFrame::ShowParamsWarning(const std::string& warning) {
  statusBar()->showMessage(QStringLiteral("Server parameters: %1").arg(QString::fromLocal8Bit(warning.c_str())),
                           kOpenFailureMessageMs);
}

void CMainFrame::SetFirstPane(const QString& text) {
  m_firstPaneText = text;
  ShowInFirstPane(text);
}

// A text is never cut unseen: the pane grows to fit it, as far as the status bar leaves room
// beside what the position pane says and the panes on its right (never over them); a text
// wider than that is shortened in its middle, and the tooltip holds the whole text (a saved
// recording's path).
void CMainFrame::ShowInFirstPane(const QString& text) {
  if (m_panes[0] == nullptr) return;
  m_shownFirstPane = text;
  const QFontMetrics metrics = m_panes[0]->fontMetrics();
  const int wanted = metrics.horizontalAdvance(text) + kPaneTextMargin;
  const int width = std::clamp(wanted, kSidePaneWidth, FirstPaneRoom());
  m_panes[0]->setFixedWidth(width);
  m_panes[0]->setText(wanted <= width ? text : metrics.elidedText(text, Qt::ElideMiddle, width - kPaneTextMargin));
  m_panes[0]->setToolTip(text);
}

int CMainFrame::FirstPaneRoom() const {
  const QString said = m_panes[1]->text().trimmed();
  int positionPaneWidth = m_positionBar->isHidden() ? 0 : kSidePaneWidth;
  if (!said.isEmpty()) positionPaneWidth += m_panes[1]->fontMetrics().horizontalAdvance(said) + kPaneTextMargin;
  const int besides = positionPaneWidth + m_momentPane->minimumWidth() + m_panes[2]->minimumWidth() + kStatusBarSpacing;
  return std::max(kSidePaneWidth, statusBar()->width() - besides);
}

bool CMainFrame::event(QEvent* event) {
  // A window manager draws its frame around the window after it is shown, and its title bar
  // makes the frame taller: the view goes below the frame as it now is. A window the user
  // moves keeps its frame, and the view stays where it is.
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() &&
      FrameMargins(*this) != m_placedMargins) {
    PlaceViewBelow();
  }
  if (event->type() == QEvent::StatusTip) {
    // Prompts go to the first pane only, over what the source last said there; the other
    // panes keep their texts.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    ShowInFirstPane(tip.isEmpty() ? m_firstPaneText : tip);
    return true;
  }
  return QMainWindow::event(event);
}

// Handles the two events Qt sends for such a key. Accepting ShortcutOverride makes Qt deliver the
// key as an ordinary KeyPress instead of matching it as a shortcut; that KeyPress comes here next
// and triggers the action.
bool CMainFrame::HandleMnemonicClash(QEvent* event) {
  // Alt+F is both Fast Forward and the File menu's mnemonic: the command wins, as the
  // shortcut table comes before the menus.
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & Qt::AltModifier) == 0) return false;
  const QKeySequence pressed(key->keyCombination());
  for (QAction* action : m_actions) {
    // The whole combination must match, so Alt+Shift+F is not taken for Alt+F.
    if (action->shortcut() != pressed) continue;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
    } else if (action->isEnabled()) {
      action->trigger();
    }
    // Also returned for a disabled command: the key is used up and the menu with the same mnemonic
    // stays closed.
    return true;
  }
  return false;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_positionPane && event->type() == QEvent::Resize) {
    PlacePositionBar();
  } else if (event->type() == QEvent::Resize && watched == statusBar()) {
    ShowInFirstPane(m_shownFirstPane);
  } else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
             watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
    if (HandleMnemonicClash(event)) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
