#pragma once
// The match report as one self-contained HTML page: inline SVG pictures drawn with the 2D
// view's pitch painter through Qt's SVG generator (texts stay texts), CSS for screen and A4
// print, no script and nothing fetched. Needs a QGuiApplication (fonts); plain values in,
// plain bytes out, nothing written to disk here.

#include <QByteArray>
#include <QString>
#include <vector>

#include "commentary/match_report.h"
#include "match/match_frames.h"
#include "sources/load_result.h"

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

// The header of a log's report: the file's name, its kind (CLogReader::VersionText of
// logVersion), the teams as printable names and, unless it was read whole, how reading ended.
ReportSubject LogReportSubject(const QString& fileName, int logVersion, const LoadOutcome& outcome,
                               const TeamSnapshot& teams);
// The header of a match received live: no file, no kind, no reading.
ReportSubject LiveReportSubject(const TeamSnapshot& teams);

MatchReportPage ComposeMatchReportPage(const MatchReportData& data, const ReportSubject& subject);
