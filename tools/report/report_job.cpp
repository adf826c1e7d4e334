/*
 * Takes one game log to a written report: match file, teams, text log, server parameters, report
 * data, then the HTML page. The first step that fails ends the run with exit code 1. The page is
 * written before the pictures, so a failure in the picture folder leaves the page and any pictures
 * already written in place.
 */
#include "report_job.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <string>

#include "base/name_text.h"
#include "commentary/match_report.h"
#include "params_notice.h"
#include "platform/shared_library.h"
#include "sources/match_file.h"
#include "text_log_choice.h"
#include "ui/match_report_page.h"

namespace {

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "corvane-report: %s: %s\n", PrintableName(what).c_str(), PrintableName(why).c_str());
  return 1;
}

// QSaveFile writes to a temporary file and puts it at path only in commit, so a failed open, a
// short write or a failed commit leaves an existing file there as it was. why is set only on
// failure.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& why) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    why = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

int RunReport(const ReportOptions& options) {
  Expected<MatchFile> read = ReadMatchFile(options.logPath);
  if (!read) return Fail(options.logPath, read.Why());
  CFrameStore& frames = *read->frames;
  if (frames.GetFrameCount() == 0) return Fail(options.logPath, "no match frames");
  TeamSnapshot teams{};
  frames.GetTeams(teams);

  CommandLog commands;
  bool haveCommands = false;
  if (!ReadChosenTextLog("corvane-report", options.logPath, options.rclPath.empty() ? nullptr : options.rclPath.c_str(),
                         options.noRcl, teams, commands, haveCommands))
    return 1;
  // Ranked at every frame with what the log carried up to there, as the viewer does.
  const ServerParamsChoice params =
      ChooseServerParams(FindServerParamsPlaces(options.serverConfPath, ExecutableDirectory()));
  CParamsNotice("corvane-report").TellOver(frames, params);

  // The request holds the address of commands, which must therefore live until the report is
  // built. Null says that no text log was read, which an empty log would not.
  ReportRequest request{params, MomentCounting{true, haveCommands ? &commands : nullptr}, options.heatPlayer, {}};
  const MatchReportData data = BuildMatchReport(frames, request);

  const ReportSubject subject = LogReportSubject(QFileInfo(QString::fromLocal8Bit(options.logPath.c_str())).fileName(),
                                                 read->logVersion, read->outcome, teams);
  const MatchReportPage page = ComposeMatchReportPage(data, subject);

  QString why;
  // Paths arrive as bytes in the local encoding and Qt's file classes take QString, hence the
  // conversion.
  const QString output = QString::fromLocal8Bit(options.outputPath.c_str());
  if (!WriteWhole(output, page.html, why)) return Fail(options.outputPath, why.toStdString());
  if (!options.svgDir.empty()) {
    const QString folder = QString::fromLocal8Bit(options.svgDir.c_str());
    // mkpath also makes missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return Fail(options.svgDir, "cannot be made");
    for (const ReportPicture& picture : page.pictures) {
      const QString path = QDir(folder).filePath(picture.name + QStringLiteral(".svg"));
      if (!WriteWhole(path, picture.svg, why)) return Fail(path.toStdString(), why.toStdString());
    }
  }
  std::fprintf(stderr, "corvane-report: wrote %s\n", PrintableName(options.outputPath).c_str());
  return 0;
}
