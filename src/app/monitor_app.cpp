/*
 * Builds the objects the windows share, brings up the main window and passes the command line's
 * wishes on to it. The context carries plain pointers to the store, the analyzer and the speech
 * bridge, so these must outlive the window that is built from it. The calls come in a fixed order:
 * construct, InitInstance, ApplyCommandLine, ExitInstance.
 */
#include "app/monitor_app.h"

#include <QApplication>
#include <QComboBox>

#include "app/command_line.h"
#include "commentary/action_analyzer.h"
#include "commentary/speech_bridge.h"
#include "sources/logo_search.h"
#include "sources/monitor_protocol.h"
#include "ui/app_icons.h"
#include "ui/app_texts.h"
#include "ui/analysis_view.h"
#include "ui/main_frame.h"
#include "ui/net_toolbar.h"
#include "ui/view_window_relay.h"

// The analyzer is given the store's frames and the member copy of the parameters, so both must be
// declared before it in the class.
CMonitorApp::CMonitorApp(const ServerParamsChoice& serverParams, CMatchStore::Clock clock,
                         CMatchStore::LinkFactory linkFactory, std::size_t frameLimit)
    : m_serverParams(serverParams),
      m_store(std::make_unique<CMatchStore>(SearchLogoTable(), std::move(clock), std::move(linkFactory),
                                            frameLimit)),
      m_analyzer(std::make_unique<CActionAnalyzer>(&m_store->Frames(), m_serverParams)),
      m_speech(std::make_unique<CSpeechBridge>()) {
  m_context = AppContext{&m_serverParams, m_store.get(), m_analyzer.get(), m_speech.get()};
}

// Left to the declaration order, the speech bridge would go before the analyzer and the store; the
// explicit resets put it last.
CMonitorApp::~CMonitorApp() {
  m_mainFrame.reset();
  m_analyzer.reset();
  m_store.reset();
  m_speech.reset();
}

Expected<void> CMonitorApp::InitInstance() {
  // Set before the frame exists, because default-constructed QSettings take their place from these
  // names.
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
  QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
  QApplication::setWindowIcon(AppIcon());
  m_mainFrame = std::make_unique<CMainFrame>(m_context);
  if (const Expected<void> created = m_mainFrame->Create(); !created) {
    // Leaves MainFrame() null after a failure, which ApplyCommandLine tests for.
    m_mainFrame.reset();
    return Failure{"cannot create the main window: " + created.Why()};
  }
  m_mainFrame->show();
  if (QWidget* view = m_mainFrame->Analysis().ShownView()) view->show();
  m_mainFrame->PlaceWindows();
  m_mainFrame->activateWindow();
  return {};
}

void CMonitorApp::ApplyCommandLine(const CommandLine& line) {
  if (m_mainFrame == nullptr) return;
  if (line.view == "2d") m_mainFrame->Analysis().SetMode(ViewMode::View2D);
  if (line.view == "3d") m_mainFrame->Analysis().SetMode(ViewMode::View3D);
  if (!line.files.empty()) {
    // The names as given, byte for byte: they need not be valid UTF-8.
    QList<QByteArray> paths;
    for (const std::string& file : line.files) paths << QByteArray(file.data(), static_cast<qsizetype>(file.size()));
    // Playing starts once the play list's check has opened its pick (the frame opens it first).
    QObject::connect(
        &m_mainFrame->PlayList(), &CPlayList::Picked, m_mainFrame.get(),
        [frame = m_mainFrame.get()] { frame->RunCommand(CmdPlayForward); }, Qt::SingleShotConnection);
    // Called after connecting, so that a pick made during this call is not missed; later picks no
    // longer start playing through this connection.
    m_mainFrame->StartPlayList(paths);
  } else if (line.connect) {
    CNetToolBar* toolbar = m_mainFrame->NetToolBar();
    toolbar->AddressBox()->setEditText(QString::fromLocal8Bit(line.host.c_str()));
    toolbar->PortBox()->setEditText(QString::number(line.port));
    // Without --protocol the index is -1; the box changes only for an index that ProtocolAt
    // accepts.
    if (ProtocolAt(line.protocol)) toolbar->ProtocolBox()->setCurrentIndex(line.protocol);
    m_mainFrame->RunCommand(CmdConnect);
  }
}

void CMonitorApp::ExitInstance() { m_mainFrame.reset(); }
