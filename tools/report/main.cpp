// corvane-report: a match report of a game log as one self-contained HTML page.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "report_job.h"
#include "report_options.h"
#include "tool_version.h"

int main(int argc, char** argv) {
  const Expected<ReportOptions> parsed = ParseReportOptions(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "corvane-report: %s (see --help)\n", parsed.Why().c_str());
    return 2;
  }
  const ReportOptions& options = *parsed;
  if (options.version) return PrintToolVersion("corvane-report");
  if (options.help) {
    std::fputs(kReportUsage, stdout);
    return 0;
  }
  // Drawing needs fonts, not a display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  return RunReport(options);
}
