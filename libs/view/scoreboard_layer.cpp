/*
 * Paints the score board in the top left corner of the picture and a line with cycle and play mode
 * below it. Panels and words that seldom change are drawn with QPainter into kept images, while
 * the running digits of clock and cycle are put on top from glyph sheets. Paint compares the scene
 * with what the images show and redraws only what differs. It has to bring the board and the line
 * style up to date first, because both leave behind the positions and glyph cells that the digits
 * use.
 */
#include "scoreboard_layer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "corvane/match_numbers.h"
#include "player_layer.h"
#include "scene_extras.h"

namespace {

constexpr int kModePlayOn = 3;
constexpr int kBoardSlot = 1;
constexpr double kMargin = 12;
constexpr std::size_t kKeptFrames = 8;
const QColor kLineColor(225, 230, 240);

// The server's play modes by number; a mode of one team names that team (left "Red",
// right "Yellow", as the announcements do).
struct ModeWords {
  const char* words;
  int team;  // -1 left, +1 right, 0 none
};
// The position in the table is the mode number, so an entry put in or taken out shifts all later
// modes. Mode 9, for example, gives "Free kick" with the team Yellow.
constexpr std::array<ModeWords, 52> kModes = {{
    {"", 0},
    {"Before kick-off", 0},
    {"Time over", 0},
    {"", 0},  // play on
    {"Kick-off", -1}, {"Kick-off", +1},
    {"Kick-in", -1}, {"Kick-in", +1},
    {"Free kick", -1}, {"Free kick", +1},
    {"Corner kick", -1}, {"Corner kick", +1},
    {"Goal kick", -1}, {"Goal kick", +1},
    {"Goal", -1}, {"Goal", +1},
    {"Drop ball", 0},
    {"Offside", -1}, {"Offside", +1},
    {"Penalty kick", -1}, {"Penalty kick", +1},
    {"Half time", 0},
    {"Pause", 0},
    {"Referee", 0},
    {"Foul charge", -1}, {"Foul charge", +1},
    {"Foul push", -1}, {"Foul push", +1},
    {"Multiple attack foul", -1}, {"Multiple attack foul", +1},
    {"Ball out foul", -1}, {"Ball out foul", +1},
    {"Back pass", -1}, {"Back pass", +1},
    {"Free kick fault", -1}, {"Free kick fault", +1},
    {"Catch fault", -1}, {"Catch fault", +1},
    {"Indirect free kick", -1}, {"Indirect free kick", +1},
    {"Penalty setup", -1}, {"Penalty setup", +1},
    {"Penalty ready", -1}, {"Penalty ready", +1},
    {"Penalty taken", -1}, {"Penalty taken", +1},
    {"Penalty missed", -1}, {"Penalty missed", +1},
    {"Penalty scored", -1}, {"Penalty scored", +1},
    {"Illegal defense", -1}, {"Illegal defense", +1},
}};

// A 680 pixel high area gives 20. Heights below 442 stay at 12 and those from 748 on at 22.
int PixelSize(const QRect& area) { return std::clamp(area.height() / 34, 12, 22); }

QFont BoardFont(int pixelSize) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

// Keeps the part's image when its size stays (its texture then stays too) and clears it.
void CScoreBoardLayer::Clear(Part& part, const QSize& size, qreal ratio) {
  // The size is in logical pixels and the image holds size times ratio: 300 x 31 at ratio 2
  // becomes 600 x 62. With the ratio set on the image, the painter goes on working in logical
  // pixels.
  if (part.image.size() != size * ratio || part.image.devicePixelRatio() != ratio) {
    part.image = QImage(size * ratio, QImage::Format_RGBA8888_Premultiplied);
    part.image.setDevicePixelRatio(ratio);
  }
  // Needed in both cases: a new QImage has undefined content and a kept one still shows the last
  // drawing.
  part.image.fill(Qt::transparent);
}

// An empty path, a missing file and an unreadable picture all give a null image, for which
// DrawBoard leaves out the logo and its space.
QImage CScoreBoardLayer::LoadLogo(const QString& path) {
  QString native = path;
  native.replace('\\', '/');
  if (native.isEmpty() || !QFileInfo(native).isFile()) return QImage();
  QImage image(native);
  if (image.isNull()) return QImage();
  return image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// 754 seconds read "12:34". Two digits are the least width, so 7507 seconds read "125:07".
QString CScoreBoardLayer::Clock(const MatchClock& clock, int cycle) {
  const std::int64_t seconds = MatchSecondsOf(clock, cycle);
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CScoreBoardLayer::Half(const MatchClock& clock, int cycle) {
  return QString::fromLatin1(PeriodName(PeriodOfCycle(clock, cycle)));
}

QString CScoreBoardLayer::PlayModeText(int mode) {
  // Play on and numbers outside the table give empty text, which the callers take as a sign to
  // leave out the separating dot as well.
  if (mode < 0 || mode >= static_cast<int>(kModes.size()) || mode == kModePlayOn) return QString();
  const ModeWords& m = kModes[static_cast<std::size_t>(mode)];
  QString text = QString::fromLatin1(m.words);
  if (m.team != 0) text += (m.team < 0 ? QStringLiteral(" \u2014 Red") : QStringLiteral(" \u2014 Yellow"));
  return text;
}

void CScoreBoardLayer::SetGame(const QString& left, const QString& right,
                               const QString& leftLogo, const QString& rightLogo) {
  // Playback hands the same game again and again: read the files only when they change.
  bool changed = left != m_left || right != m_right;
  m_left = left;
  m_right = right;
  // The path is remembered even when loading fails, so a bad file is not tried again with every
  // call.
  if (leftLogo != m_leftLogoPath) {
    m_leftLogoPath = leftLogo;
    m_leftLogo = LoadLogo(leftLogo);
    changed = true;
  }
  if (rightLogo != m_rightLogoPath) {
    m_rightLogoPath = rightLogo;
    m_rightLogo = LoadLogo(rightLogo);
    changed = true;
  }
  // Paint compares this counter with the one of the drawn board, which spares it comparing names
  // and logos.
  if (changed) ++m_gameVersion;
}

void CScoreBoardLayer::Paint(CSpriteBatch& sprites, const QRect& area, const SceneRecord& scene) {
  const qreal ratio = sprites.Ratio();
  const int pixelSize = PixelSize(area);
  const MatchClock clock = scene_extras::Clock(scene);
  const QString half = Half(clock, scene.cycle);
  // Lists everything that DrawBoard puts into the image. Whatever else gets drawn there must be
  // tested here too, or the board keeps showing the old value.
  if (m_board.image.isNull() || m_boardGame != m_gameVersion || m_boardScoreLeft != scene.scoreLeft ||
      m_boardScoreRight != scene.scoreRight || m_boardHalf != half || m_boardPixelSize != pixelSize ||
      m_boardRatio != ratio) {
    m_boardGame = m_gameVersion;
    m_boardScoreLeft = scene.scoreLeft;
    m_boardScoreRight = scene.scoreRight;
    m_boardHalf = half;
    m_boardPixelSize = pixelSize;
    m_boardRatio = ratio;
    DrawBoard(BoardFont(pixelSize), ratio);
    // Forgets the second shown, so that the text is rebuilt below even if only the score or a name
    // changed.
    m_clockSecond = -1;
  }
  const std::int64_t second = MatchSecondsOf(clock, scene.cycle);
  // Cycles within the same second share one clock text.
  if (m_clockSecond != second) {
    m_clockSecond = second;
    m_clockText = Clock(clock, scene.cycle);
    UpdateText();
  }
  // Must come before Frame and the digits, which take font, padding and prefix width from it.
  if (m_linePixelSize != pixelSize || m_lineRatio != ratio) SetLineStyle(pixelSize, ratio);
  const int mode = scene_extras::PlayMode(scene);
  if (m_lineCycle != scene.cycle || m_lineMode != mode) {
    m_lineCycle = scene.cycle;
    m_lineMode = mode;
    m_lineNumber = QString::number(scene.cycle);
    m_lineText = QStringLiteral("cycle ") + m_lineNumber;
    const QString words = PlayModeText(mode);
    if (!words.isEmpty()) m_lineText += QStringLiteral("  \u00b7  ") + words;
  }
  const QPointF at(area.left() + kMargin, area.top() + kMargin);
  sprites.DrawSlot(kBoardSlot, m_board.image, m_board.version, at);
  // Centred in its field, as the painter would place it.
  const double clockPen = m_clockField.left() + (m_clockField.width() - m_clockCells.Advance(m_clockText)) / 2;
  // The cells are laid out from the board's own corner, so the board's position is added to each.
  for (const CGlyphCells::Cell& cell : m_clockCells.Lay(m_clockText, clockPen)) {
    sprites.DrawImage(at + cell.topLeft, m_clockCells.Sheet(), cell.source);
  }
  // Takes the height in logical pixels, as the position is. The image's plain height would push
  // the line down too far at ratios above 1.
  const QPointF lineAt = at + QPointF(0, m_board.image.deviceIndependentSize().height() + 3);
  const double numberWidth = m_lineCells.Advance(m_lineNumber);
  // The frame goes in before the digits, which fill the gap it leaves for the number.
  sprites.DrawImage(lineAt, Frame(mode, numberWidth));
  for (const CGlyphCells::Cell& cell : m_lineCells.Lay(m_lineNumber, m_linePad + m_linePrefix)) {
    sprites.DrawImage(lineAt + cell.topLeft, m_lineCells.Sheet(), cell.source);
  }
}

// Reads the scores stored by Paint and not the scene, so the text agrees with the drawn board.
QString CScoreBoardLayer::Score() const {
  return QStringLiteral("%1 - %2").arg(m_boardScoreLeft).arg(m_boardScoreRight);
}

// Joins the same parts as the board into one line of text, for instance "Left 2 - 1 Right 12:34"
// followed by the period. Clock text, scores and period must be set before the call.
void CScoreBoardLayer::UpdateText() {
  const QString left = m_left.isEmpty() ? QStringLiteral("Left") : m_left;
  const QString right = m_right.isEmpty() ? QStringLiteral("Right") : m_right;
  m_boardText = left + QLatin1Char(' ') + Score() + QLatin1Char(' ') + right + QLatin1Char(' ') +
                m_clockText + QLatin1Char(' ') + m_boardHalf;
}

void CScoreBoardLayer::DrawBoard(const QFont& font, qreal ratio) {
  const QFontMetricsF metrics(font);
  const double h = metrics.height() * 1.6;
  const double pad = h * 0.3;
  const QString score = Score();
  const QString left = m_left.isEmpty() ? QStringLiteral("Left") : m_left;
  const QString right = m_right.isEmpty() ? QStringLiteral("Right") : m_right;
  // Comes to 0.6 of the height: with h = 30, pad is 9 and the logo 18.
  const double logo = h - 2 * pad / 1.5;
  const double leftW = metrics.horizontalAdvance(left) + pad * 2;
  const double rightW = metrics.horizontalAdvance(right) + pad * 2;
  // Measured with two digits a side, so the board does not change its width when a score goes from
  // 9 to 10.
  const double scoreW = metrics.horizontalAdvance(QStringLiteral("00 - 00")) + pad * 2;
  // Wide enough for every value, so that the board keeps its size (and its texture).
  const double clockW = metrics.horizontalAdvance(QStringLiteral("000:00")) + pad * 2;
  const double halfW = metrics.horizontalAdvance(QStringLiteral("Extra time")) + pad * 2;
  const double chip = h * 0.28;
  // Must add up the same widths by which x moves below; a new part of the board needs its place in
  // both. The clock is included although it is not drawn here.
  const double total = chip + leftW + scoreW + rightW + chip + clockW + halfW +
                       (m_leftLogo.isNull() ? 0 : logo + pad) + (m_rightLogo.isNull() ? 0 : logo + pad);
  const QSize size(static_cast<int>(std::ceil(total)) + 1, static_cast<int>(std::ceil(h)) + 1);
  Clear(m_board, size, ratio);
  QPainter painter(&m_board.image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(font);
  // Left edge of the next part. The two helpers below capture it by reference and move it on
  // themselves.
  double x = 0;
  QPainterPath panel;
  panel.addRoundedRect(QRectF(0, 0, total, h), h * 0.2, h * 0.2);
  painter.fillPath(panel, QColor(15, 20, 30, 215));
  auto drawLogo = [&](const QImage& image) {
    // A missing logo leaves x where it is, in step with the total, which counts no width for it
    // either.
    if (image.isNull()) return;
    painter.drawImage(QRectF(x + pad / 2, (h - logo) / 2, logo, logo), image);
    x += logo + pad;
  };
  auto drawChip = [&](int side) {
    painter.fillRect(QRectF(x, h * 0.15, chip, h * 0.7), CPlayerLayer::ShirtColor(side, false));
    x += chip;
  };
  painter.setPen(Qt::white);
  drawChip(-1);
  drawLogo(m_leftLogo);
  painter.drawText(QRectF(x, 0, leftW, h), Qt::AlignCenter, left);
  x += leftW;
  painter.fillRect(QRectF(x, 0, scoreW, h), QColor(240, 240, 240));
  painter.setPen(QColor(15, 20, 30));
  painter.drawText(QRectF(x, 0, scoreW, h), Qt::AlignCenter, score);
  x += scoreW;
  painter.setPen(Qt::white);
  painter.drawText(QRectF(x, 0, rightW, h), Qt::AlignCenter, right);
  x += rightW;
  drawLogo(m_rightLogo);
  drawChip(+1);
  // Only notes where the clock belongs and prepares its digits. Paint fills the field, so a new
  // second does not cost a new board.
  m_clockField = QRectF(x, 0, clockW, h);
  m_clockCells.SetStyle(font, QColor(250, 210, 60), h, ratio);
  x += clockW;
  painter.setPen(QColor(180, 200, 220));
  painter.drawText(QRectF(x, 0, halfW, h), Qt::AlignVCenter | Qt::AlignLeft, m_boardHalf);
  painter.end();
  // Tells the new drawing from the last one where the image itself was kept, since Clear reuses it
  // at the same size. Paint passes the number on with the image.
  ++m_board.version;
  ++m_boardDrawings;
}

// Sets everything the cycle line is measured by. The line's font is four fifths of the board's, in
// whole pixels: 20 gives 16 and 12 gives 9.
void CScoreBoardLayer::SetLineStyle(int pixelSize, qreal ratio) {
  m_linePixelSize = pixelSize;
  m_lineRatio = ratio;
  m_lineFont = BoardFont(pixelSize * 4 / 5);
  const QFontMetricsF metrics(m_lineFont);
  m_lineHeight = metrics.height() * 1.5;
  m_linePad = m_lineHeight * 0.35;
  m_linePrefix = metrics.horizontalAdvance(QStringLiteral("cycle "));
  m_lineCells.SetStyle(m_lineFont, kLineColor, m_lineHeight, ratio);
  // The kept frames were drawn with the old font and ratio, and Frame looks only at mode and
  // number width, so they would be taken for current ones.
  m_lineFrames.clear();
}

// Gives the line's panel with "cycle " and the mode's words, and a gap between them for the
// number. Cycles whose numbers are equally wide share one picture. The reference points into
// m_lineFrames, so use it before the next call of Frame or SetLineStyle.
const QImage& CScoreBoardLayer::Frame(int mode, double numberWidth) {
  // Whole 64ths of a pixel make the width a key that compares exactly: 33.5 becomes 2144.
  const int width64 = static_cast<int>(std::lround(numberWidth * 64));
  for (const LineFrame& frame : m_lineFrames) {
    if (frame.mode == mode && frame.numberWidth == width64) return frame.image;
  }
  // A few kept: the modes of a stretch of play and the width the cycle has.
  if (m_lineFrames.size() == kKeptFrames) m_lineFrames.erase(m_lineFrames.begin());
  const QString words = PlayModeText(mode);
  const QString rest = words.isEmpty() ? QString() : QStringLiteral("  \u00b7  ") + words;
  const QFontMetricsF metrics(m_lineFont);
  const double h = m_lineHeight;
  const double pad = m_linePad;
  // Counts the number's width although no number is drawn, so the panel reaches behind the digits
  // and the words after them.
  const double used = m_linePrefix + numberWidth + metrics.horizontalAdvance(rest) + pad * 2;
  QImage image(QSize(static_cast<int>(std::ceil(used)) + 1, static_cast<int>(std::ceil(h)) + 1) * m_lineRatio,
               QImage::Format_RGBA8888_Premultiplied);
  image.setDevicePixelRatio(m_lineRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(m_lineFont);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(0, 0, used, h), h * 0.25, h * 0.25);
  painter.fillPath(panel, QColor(15, 20, 30, 190));
  painter.setPen(kLineColor);
  painter.drawText(QRectF(pad, 0, used - pad, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("cycle "));
  // The words start where the number ends. Paint sets its digits from pad plus prefix, so both
  // places must keep the same sum.
  const double restAt = pad + m_linePrefix + numberWidth;
  painter.drawText(QRectF(restAt, 0, used - restAt, h), Qt::AlignVCenter | Qt::AlignLeft, rest);
  // Ended before the image is copied into the list: QImage shares its pixels on a copy, but makes
  // a full one while a painter is still active on it.
  painter.end();
  ++m_lineDrawings;
  m_lineFrames.push_back({mode, width64, image});
  return m_lineFrames.back().image;
}
