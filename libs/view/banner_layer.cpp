/*
 * Keeps a short list of timed messages and paints them stacked near the bottom of an area. Time
 * comes from the caller in seconds, and a banner's opacity follows from its last renewal alone.
 * Both Add and Paint remove expired banners through Visible. Rendered images are cached apart from
 * the banners, so fading changes just the opacity passed when drawing, not the image.
 */
#include "banner_layer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void CBannerLayer::Add(const QString& text, double now) {
  if (text.trimmed().isEmpty()) return;
  // Expired banners go first, so they are neither renewed nor counted toward the limit.
  Visible(now);
  for (Banner& banner : m_banners) {
    if (banner.text == text) {
      // A renewed banner keeps its place in the stack.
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
  // A clock that went back gives a negative age; the banner then counts as fresh.
  if (age < 0.0) return 1.0;
  if (age >= kLifetime) return 0.0;
  const double left = kLifetime - age;
  // At age 2.7 there are 0.3 s left, so the opacity is 0.3 / 0.6 = 0.5.
  return left >= kFade ? 1.0 : left / kFade;
}

QImage CBannerLayer::Render(const QString& text, int pixelSize, int maxWidth, qreal ratio) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(pixelSize);
  const QFontMetricsF metrics(font);
  const double height = metrics.height() * 1.7;
  // The padding scales with the height. Text too wide for the limit is shortened with an ellipsis
  // when drawn.
  const double width = std::min<double>(maxWidth, metrics.horizontalAdvance(text) + height * 1.6);
  // Two pixels of margin on each side leave room for the outline.
  QImage image(QSize(static_cast<int>(width) + 4, static_cast<int>(height) + 4) * ratio,
               QImage::Format_RGBA8888_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(font);
  const QRectF box(2, 2, width, height);
  QPainterPath path;
  path.addRoundedRect(box, height * 0.25, height * 0.25);
  painter.fillPath(path, QColor(14, 32, 68, 225));
  painter.setPen(QPen(QColor(250, 210, 60), 2.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(box, Qt::AlignCenter,
                   metrics.elidedText(text, Qt::ElideRight, box.width() - height));
  return image;
}

void CBannerLayer::Paint(CSpriteBatch& sprites, const QRect& area, double now) {
  const std::vector<Banner>& banners = Visible(now);
  if (banners.empty()) return;
  const qreal ratio = sprites.Ratio();
  // An area 360 high gives 20 pixel text; from 720 upward it stays at 40.
  const int pixelSize = std::clamp(area.height() / 18, 16, 40);
  const int maxWidth = static_cast<int>(area.width() * 0.9);
  double bottom = area.bottom() - area.height() * 0.08;
  // The newest banner sits lowest, older ones stack above it.
  for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
    auto cached = std::find_if(m_images.begin(), m_images.end(), [&](const Cached& c) {
      return c.pixelSize == pixelSize && c.maxWidth == maxWidth && c.ratio == ratio && c.text == it->text;
    });
    if (cached == m_images.end()) {
      // Texts and sizes no longer in use would pile up, so the whole cache is emptied now and
      // then. This comes before the push, which keeps the new entry.
      if (m_images.size() > 16) m_images.clear();
      m_images.push_back({it->text, pixelSize, maxWidth, ratio, Render(it->text, pixelSize, maxWidth, ratio)});
      cached = std::prev(m_images.end());
    }
    const QImage& image = cached->image;
    const QSizeF size = image.deviceIndependentSize();
    // Whole pixels: the images are copied, never resampled.
    sprites.DrawImage(QPoint(qRound(area.center().x() - size.width() / 2), qRound(bottom - size.height())),
                      image, QRectF(), static_cast<float>(Opacity(*it, now)));
    // Moves up by the image height plus a tenth as the gap.
    bottom -= size.height() * 1.1;
  }
}
