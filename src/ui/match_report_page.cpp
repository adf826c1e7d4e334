/*
 * Turns the report data of a match into one HTML page, and hands back each picture on it as an SVG
 * document of its own. ComposeMatchReportPage drives the work: a drawing function paints through
 * DrawSvg into bytes, the bytes are kept under a name in the page's picture list, and Figure
 * embeds the same bytes in the markup. A side, negative for the left team and positive for the
 * right, picks the data, the colour and the wording. The helpers that build HTML return finished
 * markup, so names are escaped on their way in and the result must not be escaped again.
 */
#include "ui/match_report_page.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "corvane/match_numbers.h"
#include "sources/log_reader.h"
#include "ui/name_qtext.h"
#include "ui/pitch_painter.h"
#include "ui/pitch_projection.h"

namespace {

// The pitch pictures pass these sizes both to DrawSvg and to CPitchProjection. The two have to
// agree, or the pitch would not fit the view box.
constexpr int kPitchWidth = 540;
constexpr int kPitchHeight = 364;
constexpr int kChartWidth = 760;
constexpr int kChartHeight = 220;
constexpr double kWidestLink = 10.0;  // pixels, for the most passes between two players

QColor TeamColour(int side) { return CPitchPainter::ShirtColor(side, false); }

// Zero counts as right. The word also becomes part of the picture names, such as "shots-left", so
// changing it renames the pictures.
QString SideText(int side) { return side < 0 ? QStringLiteral("left") : QStringLiteral("right"); }

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Runs draw on a painter whose units are the pixels of a width by height view box, and returns the
// whole SVG document. The buffer, the generator and the painter live only for this call, so draw
// must not keep the painter.
QByteArray DrawSvg(int width, int height, const QString& title, const std::function<void(QPainter&)>& draw) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(width, height));
  generator.setViewBox(QRectF(0, 0, width, height));
  // Qt writes the document's physical size from the pixel size and this resolution: 540 pixels at
  // 96 per inch come out at about 143 mm. The view box keeps the drawing units at pixels whatever
  // the resolution.
  generator.setResolution(96);
  generator.setTitle(title);
  QPainter painter(&generator);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Named, so that a browser shows the face the picture was laid out with.
  painter.setFont(QFont(QStringLiteral("DejaVu Sans")));
  draw(painter);
  // The generator completes the document when painting ends, so the buffer must not be read before
  // this.
  painter.end();
  return buffer.data();
}

// The SVG document without its XML declaration, for the page.
QByteArray Inline(const QByteArray& svg) {
  // An XML declaration is allowed only at the very start of a document, so it has to go before the
  // picture is put inside the page. Bytes without an svg element come back unchanged.
  const qsizetype start = svg.indexOf("<svg");
  return start < 0 ? svg : svg.mid(start);
}

QPointF Pixel(const CPitchProjection& projection, double x, double y) {
  const PixelPoint p = projection.ToPixel({x, y});
  return {p.x, p.y};
}

// Draws a player's disc with the shirt number centred in it. The digits scale with the disc, 13
// pixels high for a radius of 12, and turn dark on a light shirt and white on a dark one. The pen,
// brush and bold font stay set on the painter afterwards.
void NumberedDisc(QPainter& painter, QPointF at, double radius, int side, int number) {
  const QColor shirt = TeamColour(side);
  painter.setPen(QPen(QColor(20, 20, 20), 1.2));
  painter.setBrush(shirt);
  painter.drawEllipse(at, radius, radius);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(std::lround(radius * 1.1)));
  painter.setFont(font);
  painter.setPen(shirt.lightness() > 140 ? QColor(20, 20, 20) : QColor(255, 255, 255));
  painter.drawText(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
                   QString::number(number));
}

// Draws each shot as a line from where it was taken to its end point, with a disc at the start.
// Solid line and team colour mean on target, dashed line and whitish disc mean off target.
QByteArray ShotMap(const TeamReport& team, int side) {
  return DrawSvg(kPitchWidth, kPitchHeight, QStringLiteral("Shots, %1 team").arg(SideText(side)), [&](QPainter& p) {
    const CPitchProjection projection(kPitchWidth, kPitchHeight);
    CPitchPainter().PaintPitch(p, projection);
    const QColor colour = TeamColour(side);
    for (const MatchEvent& shot : team.shots) {
      const QPointF from = Pixel(projection, shot.x, shot.y);
      const QPointF to = Pixel(projection, shot.endX, shot.endY);
      p.setPen(QPen(QColor(255, 255, 255, shot.goal ? 230 : 150), shot.goal ? 2.0 : 1.2,
                    shot.onTarget ? Qt::SolidLine : Qt::DashLine));
      // Drawn before the disc, so that the disc covers the start of the line.
      p.drawLine(from, to);
      const double radius = shot.goal ? 7.0 : 5.0;
      p.setPen(QPen(QColor(20, 20, 20), shot.goal ? 2.0 : 1.0));
      p.setBrush(shot.onTarget ? colour : QColor(255, 255, 255, 200));
      p.drawEllipse(from, radius, radius);
      // A goal's disc has a radius of 7, so the white ring lies at 10 and leaves a gap. The brush
      // is cleared first, as a filled ring would hide the disc.
      if (shot.goal) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255), 2.0));
        p.drawEllipse(from, radius + 3.0, radius + 3.0);
      }
    }
  });
}

// Finds the pixels per pass from the busiest link of both teams together, so that line widths can
// be compared between the two networks. If the busiest pair made 20 passes the scale is 0.5, and a
// link of 6 passes is 3 pixels wide. With no passes it returns 0 instead of dividing by zero.
double LinkScale(const MatchReportData& data) {
  std::int32_t most = 0;
  for (const TeamReport* team : {&data.left, &data.right})
    for (const PassLink& link : team->links) most = std::max(most, link.passes);
  return most > 0 ? kWidestLink / most : 0.0;
}

// Draws the links first and the numbered discs over them, so that no line crosses a number.
// pixelsPerPass comes from LinkScale and has to be the same for both teams.
QByteArray PassNetwork(const TeamReport& team, int side, double pixelsPerPass) {
  return DrawSvg(kPitchWidth, kPitchHeight, QStringLiteral("Pass network, %1 team").arg(SideText(side)),
                 [&](QPainter& p) {
    const CPitchProjection projection(kPitchWidth, kPitchHeight);
    CPitchPainter().PaintPitch(p, projection);
    auto placeOf = [&](int unum) -> const PlayerPlace* {
      for (const PlayerPlace& place : team.places)
        if (place.unum == unum) return &place;
      return nullptr;
    };
    for (const PassLink& link : team.links) {
      const PlayerPlace* a = placeOf(link.from);
      const PlayerPlace* b = placeOf(link.to);
      // A link needs an average place at both ends; a link to a player without one is left out,
      // though its passes still count in LinkScale.
      if (a == nullptr || b == nullptr) continue;
      // Rare links keep a width of at least half a pixel, so that they stay visible beside a very
      // busy one.
      p.setPen(QPen(QColor(255, 255, 255, 200), std::max(0.5, link.passes * pixelsPerPass), Qt::SolidLine,
                    Qt::RoundCap));
      p.drawLine(Pixel(projection, a->x, a->y), Pixel(projection, b->x, b->y));
    }
    for (const PlayerPlace& place : team.places) NumberedDisc(p, Pixel(projection, place.x, place.y), 12.0, side, place.unum);
  });
}

QByteArray HeatMap(const HeatGrid& grid, int side, const QString& title) {
  return DrawSvg(kPitchWidth, kPitchHeight, title, [&](QPainter& p) {
    const CPitchProjection projection(kPitchWidth, kPitchHeight);
    CPitchPainter().PaintPitch(p, projection);
    // The colour is full from the busiest twentieth of the cells on: a goalkeeper's few cells
    // would otherwise leave the rest of the team faint.
    std::vector<std::int32_t> filled;
    for (std::int32_t count : grid.counts)
      if (count > 0) filled.push_back(count);
    // Without any counts the picture is the bare pitch. Returning here also keeps the index below
    // from reading an empty vector.
    if (filled.empty()) return;
    std::sort(filled.begin(), filled.end());
    // The integer division stays below the size for any filled grid: 40 cells give index 38, so
    // the two busiest are at full colour, and a single cell gives index 0. Empty cells were left
    // out above, so full is at least 1 and can be divided by.
    const double full = filled[filled.size() * 19 / 20];
    const double cellLength = 2.0 * server_pitch::kHalfLength / HeatGrid::kColumns;
    const double cellWidth = 2.0 * server_pitch::kHalfWidth / HeatGrid::kRows;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < HeatGrid::kRows; ++row) {
      for (int column = 0; column < HeatGrid::kColumns; ++column) {
        const std::int32_t count = grid.At(column, row);
        if (count == 0) continue;
        QColor colour = TeamColour(side);
        // Opacity runs from just over 0.1 to 0.9: a cell with half the full count gets 0.5, and
        // one above the full count is capped. Even a single count shows faintly, and the pitch
        // lines stay visible under the busiest cells.
        colour.setAlphaF(static_cast<float>(0.1 + 0.8 * std::min(1.0, count / full)));
        // Column 0 and row 0 start at the lowest x and y of the pitch, in pitch coordinates. The
        // projection may turn an axis round, so the rectangle is normalized below to have a
        // positive width and height.
        const double x0 = -server_pitch::kHalfLength + column * cellLength;
        const double y0 = -server_pitch::kHalfWidth + row * cellWidth;
        p.setBrush(colour);
        p.drawRect(QRectF(Pixel(projection, x0, y0), Pixel(projection, x0 + cellLength, y0 + cellWidth)).normalized());
      }
    }
  });
}

// Draws the left team's share as an area over the right team's colour, then the axes, the half
// times and the goals on top. Both teams are read from the one leftShare, so the areas always fill
// the plot together.
QByteArray PossessionChart(const MatchReportData& data) {
  return DrawSvg(kChartWidth, kChartHeight, QStringLiteral("Possession over match time"), [&](QPainter& p) {
    // The plot is 700 by 176 pixels. The margins hold the percentages on the left and the minutes
    // below.
    const QRectF plot(44, 14, kChartWidth - 60, kChartHeight - 44);
    p.fillRect(QRectF(0, 0, kChartWidth, kChartHeight), QColor(255, 255, 255));
    const double first = data.firstCycle;
    // A match of a single cycle would give a span of 0; at least 1 keeps xOf from dividing by
    // zero.
    const double span = std::max(1.0, static_cast<double>(data.lastCycle - data.firstCycle));
    auto xOf = [&](double cycle) { return plot.left() + (cycle - first) / span * plot.width(); };
    // Picture y grows downwards, so a share is taken off the bottom: with the bottom at 190, a
    // share of 0.75 lies at 190 - 132 = 58.
    auto yOf = [&](double share) { return plot.bottom() - share * plot.height(); };
    // The right team's colour fills the plot; the left team's share is laid over it from below.
    p.fillRect(plot, TeamColour(+1));
    QPainterPath left;
    left.moveTo(xOf(first), plot.bottom());
    // Even shares are drawn when no sample has a share at all.
    double share = 0.5;
    for (const PossessionSample& sample : data.possession) {
      if (!sample.leftShare) continue;
      share = *sample.leftShare;  // the first minute's share from the start
      break;
    }
    left.lineTo(xOf(first), yOf(share));
    for (const PossessionSample& sample : data.possession) {
      // A sample without a share repeats the one before it, which draws a level stretch instead of
      // a drop to zero.
      if (sample.leftShare) share = *sample.leftShare;
      left.lineTo(xOf(sample.cycle), yOf(share));
    }
    left.lineTo(xOf(data.lastCycle), plot.bottom());
    left.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(TeamColour(-1));
    p.drawPath(left);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QPen(QColor(60, 60, 60), 1.0, Qt::DotLine));
    p.drawLine(QPointF(plot.left(), yOf(0.5)), QPointF(plot.right(), yOf(0.5)));
    p.setPen(QColor(40, 40, 40));
    for (int percent : {0, 50, 100})
      p.drawText(QRectF(0, yOf(percent / 100.0) - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("%1%").arg(percent));
    // Cycles in a minute: 600 when a cycle lasts 100 ms. A cycle length of 0 is taken as 1 ms to
    // avoid dividing by zero.
    const double perMinute = 60000.0 / std::max(1, data.clock.cycleMs);
    // Minutes are counted from cycle 0, not from the first frame. If the frames start at cycle
    // 1500 with 600 cycles a minute, minutes 0 to 2 fall left of the plot and are skipped, and the
    // first mark is 3' at cycle 1800. The half pixel allowed keeps a mark that lies on the edge
    // itself.
    for (int minute = 0; minute * perMinute <= data.lastCycle; ++minute) {
      const double x = xOf(minute * perMinute);
      if (x < plot.left() - 0.5) continue;
      p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
      p.drawText(QRectF(x - 20, plot.bottom() + 5, 40, 16), Qt::AlignCenter, QStringLiteral("%1'").arg(minute));
    }
    p.setPen(QPen(QColor(0, 0, 0), 1.5, Qt::DashLine));
    for (std::int32_t cycle : data.halfTimes) p.drawLine(QPointF(xOf(cycle), plot.top()), QPointF(xOf(cycle), plot.bottom()));
    for (const ReportMoment& moment : data.moments) {
      if (moment.kind != ReportMomentKind::Goal) continue;
      const double x = xOf(moment.cycle);
      QPolygonF mark;
      // A triangle pointing down, its base just above the plot and its tip on the goal's cycle.
      mark << QPointF(x, plot.top() + 10) << QPointF(x - 6, plot.top() - 2) << QPointF(x + 6, plot.top() - 2);
      p.setPen(QPen(QColor(20, 20, 20), 1.0));
      p.setBrush(TeamColour(moment.side));
      p.drawPolygon(mark);
    }
    // The frame comes last so that the fills do not cover it.
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
  });
}

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString TeamName(const ReportSubject& subject, int side) { return side < 0 ? subject.leftTeam : subject.rightTeam; }

QString Swatch(int side) {
  return QStringLiteral("<span class=\"swatch\" style=\"background:%1\"></span>").arg(TeamColour(side).name());
}

QString TotalsTable(const MatchReportData& data, const ReportSubject& subject) {
  const MatchStatistics& s = data.numbers.teams;
  QString html = QStringLiteral("<table class=\"totals\"><thead><tr><th></th><th>%1%2</th><th>%3%4</th></tr></thead><tbody>")
                     .arg(Swatch(-1), Escaped(subject.leftTeam), Swatch(+1), Escaped(subject.rightTeam));
  // Puts its arguments in as they are, so a cell with text from outside would have to be escaped
  // by the caller.
  auto row = [&](const QString& name, const QString& left, const QString& right) {
    html += QStringLiteral("<tr><th>%1</th><td>%2</td><td>%3</td></tr>").arg(name, left, right);
  };
  // This is the score held in the data, while the players' table shows the goals credited to each
  // player; the two come from different fields.
  row(QStringLiteral("Goals"), QString::number(data.scoreLeft), QString::number(data.scoreRight));
  row(QStringLiteral("Possession"), Number(100.0 * s.PossessionShare(-1), 1) + QStringLiteral("%"),
      Number(100.0 * s.PossessionShare(+1), 1) + QStringLiteral("%"));
  row(QStringLiteral("Passes"), QString::number(s.left.passes), QString::number(s.right.passes));
  row(QStringLiteral("Passes completed"), QString::number(s.left.passesCompleted), QString::number(s.right.passesCompleted));
  row(QStringLiteral("Shots"), QString::number(s.left.shots), QString::number(s.right.shots));
  row(QStringLiteral("Dribbles"), QString::number(s.left.dribbles), QString::number(s.right.dribbles));
  row(QStringLiteral("Tackles"), QString::number(s.left.tackles), QString::number(s.right.tackles));
  row(QStringLiteral("Goalkeeper catches"), QString::number(s.left.catches), QString::number(s.right.catches));
  return html + QStringLiteral("</tbody></table>");
}

// Builds one team's table by uniform number, leaving out players who did not take part. The values
// have to follow the order of the header: the number, eleven counts, then cards, catches,
// distance, top speed and stamina, 17 columns in all.
QString PlayerTableHtml(const MatchReportData& data, const ReportSubject& subject, int side) {
  QString html = QStringLiteral("<table class=\"players\"><caption>%1%2</caption><thead><tr>"
                                "<th>No.</th><th>Touch.</th><th>Passes</th><th>Compl.</th><th>Recv.</th><th>Lost</th>"
                                "<th>Shots</th><th>On tgt.</th><th>Goals</th><th>Dribb.</th><th>Tackles</th>"
                                "<th>Fouls</th><th>Cards</th><th>Catches</th><th>Dist. m</th><th>Top m/s</th>"
                                "<th>Stamina</th></tr></thead><tbody>")
                     .arg(Swatch(side), Escaped(TeamName(subject, side)));
  for (int unum = 1; unum <= kPlayersPerTeam; ++unum) {
    const PlayerStatistics& p = data.numbers.players.Of(side, unum);
    if (!p.tookPart) continue;
    // Shows which cards a player got, not how many: two yellow cards and a red one give "YR".
    QString cards;
    if (p.yellowCards > 0) cards += QStringLiteral("Y");
    if (p.redCards > 0) cards += QStringLiteral("R");
    html += QStringLiteral("<tr><th>%1</th>").arg(unum);
    for (std::int32_t value : {p.touches, p.passes, p.passesCompleted, p.passesReceived, p.passesLost, p.shots,
                               p.shotsOnTarget, p.goals, p.dribbles, p.tackles, p.fouls})
      html += QStringLiteral("<td>%1</td>").arg(value);
    html += QStringLiteral("<td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                .arg(cards, QString::number(p.catches), Number(p.distance, 0), Number(p.topSpeed, 2),
                     Number(p.meanStamina, 0));
  }
  return html + QStringLiteral("</tbody></table>");
}

// Returns markup with the team's name already escaped. A moment without a player, numbered 0 or
// less, names the team alone.
QString MomentText(const ReportMoment& moment, const ReportSubject& subject) {
  const QString who = moment.player > 0
                          ? QStringLiteral("%1 %2").arg(Escaped(TeamName(subject, moment.side))).arg(moment.player)
                          : Escaped(TeamName(subject, moment.side));
  switch (moment.kind) {
    case ReportMomentKind::Goal: return QStringLiteral("<strong>Goal</strong> — %1").arg(who);
    case ReportMomentKind::YellowCard: return QStringLiteral("Yellow card — %1").arg(who);
    case ReportMomentKind::RedCard: return QStringLiteral("Red card — %1").arg(who);
    // Shots are worded after the switch, which also gives the function a return on every path. A
    // kind added without a case of its own would be worded as a shot too.
    case ReportMomentKind::Shot: break;
  }
  return QStringLiteral("Shot%1 — %2").arg(moment.onTarget ? QStringLiteral(", on target") : QString(), who);
}

// The caption is taken as markup, so callers escape the names in it. Both values go into one arg
// call, which does not look for placeholders in text it has inserted; percent signs in the SVG
// therefore stay as they are.
QString Figure(const QByteArray& svg, const QString& caption) {
  return QStringLiteral("<figure>%1<figcaption>%2</figcaption></figure>")
      .arg(QString::fromUtf8(Inline(svg)), caption);
}

// Read as Latin-1 and placed in the page unescaped, so keep it to plain ASCII without < or &, or
// the page stops being well-formed XML. In print, A4 less two 12 mm margins leaves 186 mm, which
// holds two 88 mm figures and their 4 mm gap side by side.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; color: #202020; margin: 0 auto; max-width: 190mm; padding: 6mm; }
h1 { font-size: 20pt; margin: 0 0 2mm; }
h2 { font-size: 13pt; margin: 5mm 0 2mm; border-bottom: 1px solid #aaa; }
.facts { margin: 0; color: #444; }
.damage { margin: 2mm 0; padding: 2mm; background: #fff2cc; border: 1px solid #c90; }
.swatch { display: inline-block; width: 0.8em; height: 0.8em; margin-right: 0.3em; border: 1px solid #333; vertical-align: baseline; }
.pair { display: flex; flex-wrap: wrap; gap: 4mm; }
figure { margin: 0; flex: 1 1 88mm; }
figure svg { width: 100%; height: auto; display: block; }
figcaption { font-size: 9pt; color: #444; margin-top: 1mm; }
table { border-collapse: collapse; font-size: 7.5pt; margin-bottom: 3mm; }
th, td { padding: 0.5mm 0.9mm; border-bottom: 1px solid #ddd; text-align: right; }
caption { text-align: left; font-weight: bold; padding: 1mm 0; }
table.totals th:first-child { text-align: left; }
ol.moments { columns: 2; font-size: 9pt; padding-left: 5mm; }
.clock { font-variant-numeric: tabular-nums; color: #555; margin-right: 0.5em; }
section { break-inside: avoid; }
@page { size: A4; margin: 12mm; }
@media print { body { padding: 0; } h2 { break-after: avoid; } }
)";

}  // namespace

// Leaves logKind and damage empty, which ComposeMatchReportPage takes as the sign to leave both
// out of the header.
ReportSubject LiveReportSubject(const TeamSnapshot& teams) {
  ReportSubject subject;
  subject.fileName = QStringLiteral("A match received live");
  subject.leftTeam = NameText(teams.leftTeam);
  subject.rightTeam = NameText(teams.rightTeam);
  return subject;
}

ReportSubject LogReportSubject(const QString& fileName, int logVersion, const LoadOutcome& outcome,
                               const TeamSnapshot& teams) {
  ReportSubject subject = LiveReportSubject(teams);
  subject.fileName = fileName;
  subject.logKind = QString::fromStdString(CLogReader::VersionText(logVersion));
  // Dropped content counts as damage even when the reading itself ended as complete.
  if (outcome.result != LoadComplete || outcome.dropped > 0)
    subject.damage = QString::fromStdString(LoadOutcomeText(outcome));
  return subject;
}

MatchReportPage ComposeMatchReportPage(const MatchReportData& data, const ReportSubject& subject) {
  MatchReportPage page;
  // Stores the picture for the page's list and returns the same bytes for embedding. The list
  // therefore follows the order of the calls: possession, then left and right of each pair, then
  // the single player's heat map if there is one.
  auto keep = [&](const QString& name, QByteArray svg) {
    page.pictures.push_back({name, svg});
    return svg;
  };
  const QByteArray possession = keep(QStringLiteral("possession"), PossessionChart(data));
  const double pixelsPerPass = LinkScale(data);
  // The same maximum that LinkScale uses, since the caption of the networks says how many passes
  // the widest line stands for. Change the two together.
  std::int32_t mostPasses = 0;
  for (const TeamReport* team : {&data.left, &data.right})
    for (const PassLink& link : team->links) mostPasses = std::max(mostPasses, link.passes);

  // Plain escaped text, as a title element cannot hold the swatches that the heading below has.
  const QString title = QStringLiteral("%1 %2 – %3 %4")
                            .arg(Escaped(subject.leftTeam)).arg(data.scoreLeft).arg(data.scoreRight)
                            .arg(Escaped(subject.rightTeam));
  QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                                "<meta name=\"viewport\" content=\"width=device-width\"/><title>%1</title><style>%2</style>"
                                "</head><body>\n")
                     .arg(title, QString::fromLatin1(kStyle));
  html += QStringLiteral("<header><h1>%1%2 %3 – %4 %5%6</h1>")
              .arg(Swatch(-1), Escaped(subject.leftTeam)).arg(data.scoreLeft).arg(data.scoreRight)
              .arg(Escaped(subject.rightTeam), Swatch(+1));
  const QString kind = subject.logKind.isEmpty() ? QString() : QStringLiteral(" · log %1").arg(Escaped(subject.logKind));
  html += QStringLiteral("<p class=\"facts\">%1%2 · cycles %3 to %4 (%5 frames)</p>")
              .arg(Escaped(subject.fileName), kind)
              .arg(data.firstCycle).arg(data.lastCycle).arg(data.frames);
  if (!subject.damage.isEmpty())
    html += QStringLiteral("<p class=\"damage\">This log was not read whole: %1. The report covers what was read.</p>")
                .arg(Escaped(subject.damage));
  html += QStringLiteral("</header>\n");

  html += QStringLiteral("<section><h2>Possession</h2>%1</section>\n")
              .arg(Figure(possession, QStringLiteral("The %1 team's share (from below) against the %2 team's over "
                                                     "the minute before each point; goals marked on top in the scoring "
                                                     "team's colour, half time dashed.")
                                          .arg(Escaped(subject.leftTeam), Escaped(subject.rightTeam))));
  // One section with a picture for each team. The caption follows the team's name and a colon, so
  // it starts in lower case; name becomes the first part of the picture names.
  struct Pair {
    QString heading;
    QString caption;
    std::function<QByteArray(int)> draw;
    QString name;
  };
  // The drawing functions capture locals by reference and run only in the loop below, so they must
  // not be kept beyond this call.
  const std::vector<Pair> pairs = {
      {QStringLiteral("Shots"),
       QStringLiteral("shots, filled on target, ringed when they scored, each with a line to where the ball crossed the goal line or stopped."),
       [&](int side) { return ShotMap(data.Team(side), side); }, QStringLiteral("shots")},
      {QStringLiteral("Pass networks"),
       QStringLiteral("each player at his average position while his team had the ball; the widest line is %1 completed passes between two players.")
           .arg(mostPasses),
       [&](int side) { return PassNetwork(data.Team(side), side, pixelsPerPass); }, QStringLiteral("passes")},
      {QStringLiteral("Heat maps"), QStringLiteral("where the players stood while the ball was in play."),
       [&](int side) {
         return HeatMap(data.Team(side).heat, side, QStringLiteral("Heat map, %1 team").arg(SideText(side)));
       },
       QStringLiteral("heat")},
  };
  for (const Pair& pair : pairs) {
    html += QStringLiteral("<section><h2>%1</h2><div class=\"pair\">").arg(pair.heading);
    for (int side : {-1, +1}) {
      const QByteArray svg = keep(QStringLiteral("%1-%2").arg(pair.name, SideText(side)), pair.draw(side));
      html += Figure(svg, Swatch(side) + Escaped(TeamName(subject, side)) + QStringLiteral(": ") + pair.caption);
    }
    html += QStringLiteral("</div></section>\n");
  }
  // A section for one player is added only when an index above 0 is given. The index holds both
  // side and uniform number; number 7 of the left team gives the picture name "heat-left-7".
  if (data.heatPlayer > 0) {
    const int side = SideOfIndex(data.heatPlayer);
    const int unum = UniformOfIndex(data.heatPlayer);
    const QString name = QStringLiteral("heat-%1-%2").arg(SideText(side)).arg(unum);
    const QByteArray svg = keep(name, HeatMap(data.playerHeat, side, QStringLiteral("Heat map, %1 %2").arg(SideText(side)).arg(unum)));
    // The figure goes in last in this chain of arg calls, because each call searches the text
    // inserted before it and could take a percent sign and digit in the SVG for a placeholder.
    html += QStringLiteral("<section><h2>Heat map of %1 %2</h2><div class=\"pair\">%3</div></section>\n")
                .arg(Escaped(TeamName(subject, side))).arg(unum)
                .arg(Figure(svg, QStringLiteral("Where he stood in play.")));
  }
  html += QStringLiteral("<section><h2>Team totals</h2>%1</section>\n").arg(TotalsTable(data, subject));
  html += QStringLiteral("<section><h2>Players</h2>%1%2</section>\n")
              .arg(PlayerTableHtml(data, subject, -1), PlayerTableHtml(data, subject, +1));
  html += QStringLiteral("<section><h2>Moments</h2><ol class=\"moments\">");
  // Moments are listed in the order the data has them; without any, the list is empty but its
  // heading stays.
  for (const ReportMoment& moment : data.moments)
    html += QStringLiteral("<li><span class=\"clock\">%1</span>%2</li>")
                .arg(QString::fromStdString(MatchClockText(data.clock, moment.cycle)), MomentText(moment, subject));
  html += QStringLiteral("</ol></section>\n</body></html>\n");
  // The encoding has to match the charset named in the head, as the page holds dashes and middle
  // dots outside ASCII.
  page.html = html.toUtf8();
  return page;
}
