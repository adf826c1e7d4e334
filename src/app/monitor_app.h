#pragma once
// The application object: owns the process-wide objects (the server parameters, the match
// store, the action analyzer and the speech bridge),
// brings up the main window and tears everything down in a fixed order.

#include <memory>

#include "base/expected.h"
#include "config/server_params.h"
#include "sources/match_store.h"
#include "ui/app_context.h"

class CActionAnalyzer;
class CMainFrame;
class CSpeechBridge;
struct CommandLine;

class CMonitorApp {
 public:
  // Creates the process-wide objects before any window exists. Tests may hand the store
  // their own clock and link, and a smaller frame limit.
  explicit CMonitorApp(const ServerParamsChoice& serverParams, CMatchStore::Clock clock = {},
                       CMatchStore::LinkFactory linkFactory = {},
                       std::size_t frameLimit = kMaxStoredFrames);
  // Deletes the main window, the analyzer, the store and last the speech bridge, which
  // unloads the speech library.
  ~CMonitorApp();
  CMonitorApp(const CMonitorApp&) = delete;
  CMonitorApp& operator=(const CMonitorApp&) = delete;

  // Sets where the settings live and creates the main window. A failure (its reason) ends
  // the process; a QApplication must exist.
  Expected<void> InitInstance();
  // Plays the command line's files, or connects to its server.
  void ApplyCommandLine(const CommandLine& line);
  // Deletes the main window (the network toolbar then writes its settings); call before
  // the QApplication goes.
  void ExitInstance();

  CMainFrame* MainFrame() const { return m_mainFrame.get(); }
  const AppContext& Context() const { return m_context; }

 private:
  const ServerParamsChoice m_serverParams;
  std::unique_ptr<CMatchStore> m_store;
  std::unique_ptr<CActionAnalyzer> m_analyzer;
  std::unique_ptr<CSpeechBridge> m_speech;
  std::unique_ptr<CMainFrame> m_mainFrame;
  AppContext m_context;
};
