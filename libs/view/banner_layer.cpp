#include "banner_layer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void CBannerLayer::Add(const QString& text, double now) {
  if (text.trimmed().isEmpty()) return;
  Visible(now);
  for (Banner& banner : m_banners) {
    if (banner.text == text) {
      banner.renewedAt = now;
      return;
    }
  }
  if (m_banners.size() == kMaxBanners) m_banners.erase(m_banners.begin());
  m_banners.push_back({text, now, now});
}

const std::vector<CBannerLayer::Banner>& CBannerLayer::Visible(double now) {
  m_banners.erase(std::remove_if(m_banners.begin(), m_banners.end(),
                                 [now](const Banner& b) { return Opacity(b, now) <= 0.0; }),
                  m_banners.end());
  return m_banners;
}

double CBannerLayer::Opacity(const Banner& banner, double now) {
  const double age = now - banner.renewedAt;
  if (age < 0.0) return 1.0;
  if (age >= kLifetime) return 0.0;
  const double left = kLifetime - age;
  return left >= kFade ? 1.0 : left / kFade;
}

void CBannerLayer::Paint(QPainter& painter, const QRect& area, double now) {
  const std::vector<Banner>& banners = Visible(now);
  if (banners.empty()) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::clamp(area.height() / 18, 16, 40));
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double height = metrics.height() * 1.7;
  double bottom = area.bottom() - area.height() * 0.08;
  // The newest banner sits lowest, older ones stack above it.
  for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
    const double opacity = Opacity(*it, now);
    const double width = std::min<double>(area.width() * 0.9,
                                          metrics.horizontalAdvance(it->text) + height * 1.6);
    const QRectF box(area.center().x() - width / 2, bottom - height, width, height);
    painter.setOpacity(opacity);
    QPainterPath path;
    path.addRoundedRect(box, height * 0.25, height * 0.25);
    painter.fillPath(path, QColor(14, 32, 68, 225));
    painter.setPen(QPen(QColor(250, 210, 60), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(box, Qt::AlignCenter, metrics.elidedText(it->text, Qt::ElideRight,
                                                              box.width() - height));
    bottom -= height * 1.15;
  }
  painter.setOpacity(1.0);
}
