// corvane: the match viewer.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/monitor_app.h"
#include "app/quit_signals.h"
#include "app/screenshot.h"
#include "app/stop_timer.h"
#include "app/view_hooks.h"
#include "config/server_params.h"
#include "platform/shared_library.h"
#include "sources/log_writer.h"
#include "sources/match_store.h"
#include "sources/recording_keeper.h"
#include "ui/gl_setup.h"
#include "ui/main_frame.h"

int main(int argc, char** argv) {
  const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "corvane: %s (see corvane --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.line.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  CMonitorApp app(
      ChooseServerParams(FindServerParamsPlaces(parsed.line.serverConf, ExecutableDirectory())));
  SetUpViewOpenGl();
  LimitSoftwareRendererThreads();
  int rc = 0;
  {
    QApplication qapp(argc, argv);
    if (const Expected<void> started = app.InitInstance(); !started) {
      std::fprintf(stderr, "corvane: %s\n", started.Why().c_str());
      return 1;
    }
    QObject::connect(app.MainFrame(), &CMainFrame::Closed, &qapp, &QApplication::quit,
                     Qt::QueuedConnection);
    // A signal closes the windows as File > Exit does, so the log and the settings are kept.
    CQuitSignals quitSignals([&app](int) { app.MainFrame()->RunCommand(CmdExit); });
    app.ApplyCommandLine(parsed.line);
    ApplyViewHooks(*app.MainFrame());
    ScheduleScreenshot(*app.MainFrame());
    ScheduleStop(*app.MainFrame());
    rc = QApplication::exec();
    // A received match whose save failed goes to the working folder or the temporary one
    // rather than nowhere; stderr says where, and the exit status when it went nowhere.
    const std::vector<std::string> folders = LastResortFolders(RecordingsFolder(), std::getenv("TMPDIR"));
    for (const CRecordingKeeper::LastResort& saved : app.Context().store->Recordings().SaveUnsavedIn(folders)) {
      std::fprintf(stderr, "corvane: %s\n", saved.said.c_str());
      if (saved.failed) rc = 1;
    }
    app.ExitInstance();
  }
  return rc;
}
