/*
 * Paints the characters of numbers into one sheet image and tells which cells of it to copy where.
 * SetStyle has to come first, since it fixes the advances and the cell size that the other methods
 * share. Lay walks a text with a pen, takes the row from the character and the column from the
 * pen's fraction of a device pixel, and has the whole sheet redrawn only when a new fraction
 * turned up.
 */
#include "glyph_cells.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kSet[] = "0123456789:-";

}  // namespace

int CGlyphCells::Row(QChar c) {
  for (int i = 0; i < kCharacters; ++i) {
    if (c == QLatin1Char(kSet[i])) return i;
  }
  return -1;
}

void CGlyphCells::SetStyle(const QFont& font, const QColor& color, double boxHeight, qreal ratio) {
  if (font == m_font && color == m_color && boxHeight == m_boxHeight && ratio == m_ratio) return;
  m_font = font;
  m_color = color;
  m_boxHeight = boxHeight;
  m_ratio = ratio;
  const QFontMetricsF metrics(font);
  double widest = 0;
  for (int i = 0; i < kCharacters; ++i) {
    const double advance = metrics.horizontalAdvance(QLatin1Char(kSet[i]));
    m_advances[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(advance * 64));
    widest = std::max(widest, advance);
  }
  m_margin = static_cast<int>(std::ceil(font.pixelSize() * ratio / 4)) + 1;
  m_cell = QSize(2 * m_margin + static_cast<int>(std::ceil(widest * ratio)) + 1,
                 static_cast<int>(std::ceil(boxHeight * ratio)) + 1);
  m_places.clear();
  // With no places left, the sheet stays null until Lay meets a character it holds.
  m_sheet = QImage();
}

double CGlyphCells::Advance(const QString& text) const {
  int width = 0;
  for (const QChar c : text) {
    const int row = Row(c);
    if (row >= 0) width += m_advances[static_cast<std::size_t>(row)];
  }
  return width / 64.0;
}

const std::vector<CGlyphCells::Cell>& CGlyphCells::Lay(const QString& text, double x) {
  m_cells.clear();
  const std::size_t known = m_places.size();
  // The painter keeps the pen in 64ths of a logical pixel (cut, not rounded) and adds whole
  // advances.
  long long pen = static_cast<long long>(std::floor(x * 64));
  for (const QChar c : text) {
    const int row = Row(c);
    if (row < 0) continue;
    const long long device = std::llround(static_cast<double>(pen) * m_ratio);
    // Division rounding down, so that place stays within 0..63 left of the box too: device -1
    // gives whole -1 and place 63. With x 10.3 and ratio 1.5 the pen is 659, device 989, whole 15
    // and place 29.
    const long long whole = device >= 0 ? device / 64 : -((-device + 63) / 64);
    const int place = static_cast<int>(device - whole * 64);
    auto column = std::find(m_places.begin(), m_places.end(), place);
    if (column == m_places.end()) column = m_places.insert(m_places.end(), place);
    const int col = static_cast<int>(column - m_places.begin());
    m_cells.push_back({QRectF(col * m_cell.width(), row * m_cell.height(), m_cell.width(), m_cell.height()),
                       QPointF(static_cast<double>(whole - m_margin) / m_ratio, 0)});
    pen += m_advances[static_cast<std::size_t>(row)];
  }
  // One redraw serves all new places. Cells laid earlier in the loop stay right, because places
  // are only appended and columns keep their numbers.
  if (m_places.size() != known) Draw();
  return m_cells;
}

void CGlyphCells::Draw() {
  m_sheet = QImage(m_cell.width() * static_cast<int>(m_places.size()), m_cell.height() * kCharacters,
                   QImage::Format_RGBA8888_Premultiplied);
  m_sheet.setDevicePixelRatio(m_ratio);
  m_sheet.fill(Qt::transparent);
  QPainter painter(&m_sheet);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(m_font);
  painter.setPen(m_color);
  for (std::size_t col = 0; col < m_places.size(); ++col) {
    for (int row = 0; row < kCharacters; ++row) {
      const double x = (static_cast<double>(col) * m_cell.width() + m_margin + m_places[col] / 64.0) / m_ratio;
      const double y = row * m_cell.height() / m_ratio;
      painter.drawText(QRectF(x, y, m_cell.width() / m_ratio, m_boxHeight),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, QString(QLatin1Char(kSet[row])));
    }
  }
  painter.end();
  ++m_sheetDrawings;
}
