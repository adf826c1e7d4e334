#pragma once
// The score board in the top left corner: team colours, logos, names, score, the match
// clock and the half; below it the cycle and, when play is not on, the play mode in words.
// Each part is drawn again only when its text changes, into a texture kept in place.

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

#include "corvane/view_contract.h"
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

  // Match time of a cycle (100 ms cycles): "mm:ss".
  static QString Clock(int cycle);
  // "1st half", "2nd half", "Extra time" (halves of 3000 cycles, as the server plays them).
  static QString Half(int cycle);
  // A play mode in words with the team it goes to ("Corner kick — Yellow"); empty for play
  // on and for numbers the server does not use.
  static QString PlayModeText(int mode);
  // Times each part was drawn, for tests of what a picture costs.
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
  static void Clear(Part& part, const QSize& size, qreal ratio);
  void DrawBoard(const QFont& font, qreal ratio, const SceneRecord& scene);
  void DrawLine(const QFont& font, qreal ratio, const QString& text);

  QString m_left;
  QString m_right;
  QString m_leftLogoPath;
  QString m_rightLogoPath;
  QImage m_leftLogo;
  QImage m_rightLogo;
  std::uint64_t m_gameVersion = 1;  // moves with every change of names or logos
  // What the two parts show, to draw them again only when it changes.
  Part m_board;
  Part m_line;
  std::uint64_t m_boardGame = 0;
  int m_boardScoreLeft = -1;
  int m_boardScoreRight = -1;
  int m_boardSecond = -1;
  int m_boardPixelSize = 0;
  qreal m_boardRatio = 0;
  int m_lineCycle = -1;
  int m_lineMode = -1;
  int m_linePixelSize = 0;
  qreal m_lineRatio = 0;
  QString m_boardText;
  QString m_lineText;
  int m_boardDrawings = 0;
  int m_lineDrawings = 0;
};
