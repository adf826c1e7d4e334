#pragma once
// The score board in the top left corner: logos, team names, score and cycle.

#include <QImage>
#include <QRect>
#include <QString>

#include "present/scene_record.h"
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

 private:
  void Draw(QPainter& painter, const QRect& area, const SceneRecord& scene) const;

  QString m_left;
  QString m_right;
  QString m_leftLogoPath;
  QString m_rightLogoPath;
  QImage m_leftLogo;
  QImage m_rightLogo;
  // The board as last drawn, redrawn only when what it shows changes.
  QImage m_board;
  QString m_boardKey;
};
