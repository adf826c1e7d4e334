#pragma once
// The characters of a number (digits, ':' and '-') in one font and colour, drawn once into a
// sheet for every place within a pixel where they fall. A number that changes from picture to
// picture (the cycle, the match clock) is then put together from copies of the sheet's cells
// instead of being painted and uploaded anew. Text positions are whole 64ths of a pixel, so a
// cell holds the very pixels the painter would draw at its place.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class CGlyphCells {
 public:
  struct Cell {
    QRectF source;    // in the sheet, in its pixels
    QPointF topLeft;  // logical, from the top left corner of the text's box
  };
  // The sheet starts anew when any of these changes. The text is centred vertically in a box
  // of the height, as QPainter::drawText with Qt::AlignVCenter places it.
  void SetStyle(const QFont& font, const QColor& color, double boxHeight, qreal ratio);
  // Width of a text as the painter lays it out.
  double Advance(const QString& text) const;
  // The cells of a text whose pen starts at x (logical) in a box whose corner lies on a whole
  // pixel; characters the sheet does not hold are left out. Adds the places the sheet lacks.
  const std::vector<Cell>& Lay(const QString& text, double x);
  const QImage& Sheet() const { return m_sheet; }
  // Times the sheet was drawn, for tests of what a picture costs.
  int SheetDrawings() const { return m_sheetDrawings; }

 private:
  static constexpr int kCharacters = 12;  // "0123456789:-"
  static int Row(QChar c);
  void Draw();

  QFont m_font;
  QColor m_color;
  double m_boxHeight = 0;
  qreal m_ratio = 0;
  std::array<int, kCharacters> m_advances{};  // in 64ths of a pixel
  int m_margin = 0;                           // room for what a glyph draws outside its advance
  QSize m_cell;                               // in the sheet's pixels
  std::vector<int> m_places;                  // a column per place within a pixel, in 64ths
  QImage m_sheet;
  std::vector<Cell> m_cells;
  int m_sheetDrawings = 0;
};
