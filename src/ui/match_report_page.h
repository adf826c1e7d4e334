#pragma once
// The match report as one self-contained HTML page: inline SVG pictures drawn with the 2D
// view's pitch painter through Qt's SVG generator (texts stay texts), CSS for screen and A4
// print, no script and nothing fetched. Needs a QGuiApplication (fonts); plain values in,
// plain bytes out, nothing written to disk here.

#include <QByteArray>
#include <QString>
#include <vector>

#include "commentary/match_report.h"

// What the page's header says about the log.
struct ReportSubject {
  QString fileName;  // as the user named it
  QString logKind;   // "text 6", "json", "3", ...; empty for a match received live
  QString leftTeam;
  QString rightTeam;
  QString damage;    // empty for a log read whole; else how reading ended, said in the header
};

// One picture of the page, also for a paper of its own ("possession", "shots-left", ...).
struct ReportPicture {
  QString name;
  QByteArray svg;  // a whole SVG document
};

struct MatchReportPage {
  QByteArray html;  // UTF-8, well-formed XML as well as HTML
  std::vector<ReportPicture> pictures;
};

MatchReportPage ComposeMatchReportPage(const MatchReportData& data, const ReportSubject& subject);
