#pragma once
// Draws the pitch from straight above into any QPainter (a widget, an image, an SVG
// generator): grass, lines, marks and goals to scale, the players as discs in their team's
// colours (number inside, a tick for the body's direction, goalkeepers in their own colour,
// cards, a stamina ring), the ball, the selection ring, the analysis overlays and the score
// board. Vector drawing only, so lines and texts stay sharp at any size and texts stay
// texts. The painter keeps no state; the caller owns the QPainter, the projection and what
// the picture shows.

#include <QColor>
#include <QRectF>
#include <QString>

#include "corvane/match_clock.h"
#include "match/match_frame.h"
#include "present/analysis_overlays.h"
#include "ui/pitch_projection.h"

class QPainter;

// One picture: the frame on screen (null: the pitch alone), the selected player and what
// the board names and times.
struct PitchPicture {
  const MatchFrame* frame = nullptr;
  int selected = 0;  // object index 1..22; 0 none
  QString leftTeam;
  QString rightTeam;
  MatchClock clock;  // the match's halves and cycle length at the frame
  const OverlayData* overlays = nullptr;  // null: none (cones are drawn from the frame)
};

class CPitchPainter {
 public:
  // The team colours the 3D view uses too: left red, right yellow, goalkeepers purple and
  // blue.
  static QColor ShirtColor(int side, bool keeper);
  // The disc's radius in pixels at this projection: never below what holds an 11-pixel
  // number.
  static double DiscRadius(const CPitchProjection& projection);
  static double BallRadius(const CPitchProjection& projection);
  // The player whose disc is under pixel (the nearest centre within the disc's radius and
  // its stamina ring), as object index 1..22; 0 for none.
  static int PlayerAt(const MatchFrame& frame, const CPitchProjection& projection, PixelPoint pixel);
  // A play mode in words with the team it goes to ("Corner kick - Red"); empty for play on
  // and numbers the server does not use.
  static QString PlayModeText(int mode);
  // The board's three lines: the teams and the score, the clock and the half, the cycle with
  // the play mode when play is not on.
  struct BoardLines {
    QString score;
    QString time;
    QString line;
  };
  static BoardLines BoardTexts(const PitchPicture& picture);

  // Everything, in the order below, on the painter's whole projection area.
  void Paint(QPainter& painter, const CPitchProjection& projection, const PitchPicture& picture) const;
  // What lies on the pitch, over a pitch painted already: overlays, players, ball and board.
  void PaintScene(QPainter& painter, const CPitchProjection& projection, const PitchPicture& picture) const;

  void PaintPitch(QPainter& painter, const CPitchProjection& projection) const;
  void PaintOverlays(QPainter& painter, const CPitchProjection& projection, const PitchPicture& picture) const;
  void PaintPlayers(QPainter& painter, const CPitchProjection& projection, const PitchPicture& picture) const;
  void PaintBall(QPainter& painter, const CPitchProjection& projection, const MatchFrame& frame) const;
  // The score board in the top left corner of area: names, score, clock and half, and the
  // play mode when play is not on.
  void PaintBoard(QPainter& painter, const QRectF& area, const PitchPicture& picture) const;
};
