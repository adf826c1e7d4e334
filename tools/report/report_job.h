#pragma once
// The work of corvane-report: reads the log (and its text log), builds the report and writes
// the page, and the pictures when asked. Needs a QGuiApplication for the fonts. Errors go to
// stderr as one line; the return value is the exit code.

#include "report_options.h"

int RunReport(const ReportOptions& options);
