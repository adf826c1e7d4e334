#include "scoreboard_layer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "player_layer.h"

QImage CScoreBoardLayer::LoadLogo(const QString& path) {
  QString native = path;
  native.replace('\\', '/');
  if (native.isEmpty() || !QFileInfo(native).isFile()) return QImage();
  QImage image(native);
  if (image.isNull()) return QImage();
  return image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CScoreBoardLayer::SetGame(const QString& left, const QString& right,
                               const QString& leftLogo, const QString& rightLogo) {
  m_left = left;
  m_right = right;
  // Playback hands the same game again and again: read the files only when they change.
  if (leftLogo != m_leftLogoPath) {
    m_leftLogoPath = leftLogo;
    m_leftLogo = LoadLogo(leftLogo);
  }
  if (rightLogo != m_rightLogoPath) {
    m_rightLogoPath = rightLogo;
    m_rightLogo = LoadLogo(rightLogo);
  }
}

void CScoreBoardLayer::Paint(CSpriteBatch& sprites, const QRect& area, const SceneRecord& scene) {
  const qreal ratio = sprites.Ratio();
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                          .arg(m_left, m_right, m_leftLogoPath, m_rightLogoPath)
                          .arg(scene.scoreLeft)
                          .arg(scene.scoreRight)
                          .arg(scene.cycle)
                          .arg(area.height() * 10 + ratio);
  if (key != m_boardKey || m_board.isNull()) {
    m_boardKey = key;
    const QSize size(std::min(area.width(), 1600), std::clamp(area.height() / 34, 12, 22) * 3);
    m_board = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_board.setDevicePixelRatio(ratio);
    m_board.fill(Qt::transparent);
    QPainter board(&m_board);
    Draw(board, area, scene);
  }
  sprites.DrawImage(QPointF(area.left(), area.top()), m_board);
}

void CScoreBoardLayer::Draw(QPainter& painter, const QRect& area, const SceneRecord& scene) const {
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::clamp(area.height() / 34, 12, 22));
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double h = metrics.height() * 1.6;
  const double pad = h * 0.3;
  const QString left = m_left.isEmpty() ? QStringLiteral("Left") : m_left;
  const QString right = m_right.isEmpty() ? QStringLiteral("Right") : m_right;
  const QString score = QStringLiteral("%1 - %2").arg(scene.scoreLeft).arg(scene.scoreRight);
  const QString cycle = QString::number(scene.cycle);
  const double logo = h - 2 * pad / 1.5;
  const double leftW = metrics.horizontalAdvance(left) + pad * 2;
  const double rightW = metrics.horizontalAdvance(right) + pad * 2;
  const double scoreW = metrics.horizontalAdvance(QStringLiteral("00 - 00")) + pad * 2;
  const double cycleW = metrics.horizontalAdvance(QStringLiteral("0000")) + pad * 2;
  const double chip = h * 0.28;
  double x = 12;
  const double y = 12;
  const double total = chip + leftW + scoreW + rightW + chip + cycleW +
                       (m_leftLogo.isNull() ? 0 : logo + pad) +
                       (m_rightLogo.isNull() ? 0 : logo + pad);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(x, y, total, h), h * 0.2, h * 0.2);
  painter.fillPath(panel, QColor(15, 20, 30, 215));

  auto drawLogo = [&](const QImage& image) {
    if (image.isNull()) return;
    const QRectF target(x + pad / 2, y + (h - logo) / 2, logo, logo);
    painter.drawImage(target, image);
    x += logo + pad;
  };
  auto drawChip = [&](int side) {
    painter.fillRect(QRectF(x, y + h * 0.15, chip, h * 0.7), CPlayerLayer::ShirtColor(side, 2));
    x += chip;
  };
  painter.setPen(Qt::white);
  drawChip(-1);
  drawLogo(m_leftLogo);
  painter.drawText(QRectF(x, y, leftW, h), Qt::AlignCenter, left);
  x += leftW;
  painter.fillRect(QRectF(x, y, scoreW, h), QColor(240, 240, 240));
  painter.setPen(QColor(15, 20, 30));
  painter.drawText(QRectF(x, y, scoreW, h), Qt::AlignCenter, score);
  x += scoreW;
  painter.setPen(Qt::white);
  painter.drawText(QRectF(x, y, rightW, h), Qt::AlignCenter, right);
  x += rightW;
  drawLogo(m_rightLogo);
  drawChip(+1);
  painter.setPen(QColor(180, 200, 220));
  painter.drawText(QRectF(x, y, cycleW, h), Qt::AlignCenter, cycle);
}
