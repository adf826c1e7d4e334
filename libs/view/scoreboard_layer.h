#pragma once
// The score board in the top left corner: team colours, logos, names, score, the match
// clock and the half; below it the cycle and, when play is not on, the play mode in words.
// The board is drawn again only when its text other than the clock changes, into a texture
// kept in place; the line below is drawn once per play mode and width of the cycle. The
// clock and the cycle, which change from picture to picture, are put together from copies of
// their characters.

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "corvane/match_clock.h"
#include "corvane/view_contract.h"
#include "glyph_cells.h"
#include "sprite_batch.h"

class QPainter;

class CScoreBoardLayer {
 public:
  // Names and logo paths as the program gives them; a logo that cannot be read is left out.
  void SetGame(const QString& left, const QString& right, const QString& leftLogo,
               const QString& rightLogo);
  void Paint(CSpriteBatch& sprites, const QRect& area, const SceneRecord& scene);

  const QImage& LeftLogo() const { return m_leftLogo; }
  const QImage& RightLogo() const { return m_rightLogo; }
  // Reads a logo; both '\' and '/' separate folders.
  static QImage LoadLogo(const QString& path);

  // Match time of a cycle, "mm:ss", with the match's cycle length.
  static QString Clock(const MatchClock& clock, int cycle);
  // "1st half", "2nd half", "Extra time", with the match's halves.
  static QString Half(const MatchClock& clock, int cycle);
  // A play mode in words with the team it goes to ("Corner kick — Yellow"); empty for play
  // on and for numbers the server does not use.
  static QString PlayModeText(int mode);
  // Times each part was painted, for tests of what a picture costs: the board, and the
  // line's panel with its words.
  int BoardDrawings() const { return m_boardDrawings; }
  int LineDrawings() const { return m_lineDrawings; }
  // The texts as last drawn.
  const QString& BoardText() const { return m_boardText; }
  const QString& LineText() const { return m_lineText; }

 private:
  struct Part {
    QImage image;
    std::uint64_t version = 0;
  };
  // The line's panel with "cycle " and the play mode's words, room left for the number.
  struct LineFrame {
    int mode;
    int numberWidth;  // in 64ths of a pixel
    QImage image;
  };
  static void Clear(Part& part, const QSize& size, qreal ratio);
  QString Score() const;
  // Everything but the clock, from the values kept for the board.
  void DrawBoard(const QFont& font, qreal ratio);
  void SetLineStyle(int pixelSize, qreal ratio);
  const QImage& Frame(int mode, double numberWidth);
  void UpdateText();

  QString m_left;
  QString m_right;
  QString m_leftLogoPath;
  QString m_rightLogoPath;
  QImage m_leftLogo;
  QImage m_rightLogo;
  std::uint64_t m_gameVersion = 1;  // moves with every change of names or logos
  // What the board shows, to draw it again only when it changes.
  Part m_board;
  std::uint64_t m_boardGame = 0;
  int m_boardScoreLeft = -1;
  int m_boardScoreRight = -1;
  QString m_boardHalf;
  int m_boardPixelSize = 0;
  qreal m_boardRatio = 0;
  QRectF m_clockField;  // in the board
  CGlyphCells m_clockCells;
  std::int64_t m_clockSecond = -1;
  QString m_clockText;
  int m_lineCycle = -1;
  int m_lineMode = -1;
  QString m_lineNumber;
  int m_linePixelSize = 0;
  qreal m_lineRatio = 0;
  QFont m_lineFont;
  double m_lineHeight = 0;
  double m_linePad = 0;
  double m_linePrefix = 0;  // width of "cycle "
  CGlyphCells m_lineCells;
  std::vector<LineFrame> m_lineFrames;
  QString m_boardText;
  QString m_lineText;
  int m_boardDrawings = 0;
  int m_lineDrawings = 0;
};
