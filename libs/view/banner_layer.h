#pragma once
// Event messages as banners: each stays about three seconds and fades. The same text given
// again while its banner shows renews that banner instead of adding another.

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

#include "sprite_batch.h"

class QPainter;

class CBannerLayer {
 public:
  static constexpr double kLifetime = 3.0;  // seconds, fading out over the last part
  static constexpr double kFade = 0.6;
  static constexpr std::size_t kMaxBanners = 3;

  struct Banner {
    QString text;
    double shownAt;
    double renewedAt;
  };

  void Add(const QString& text, double now);
  // Banners held, expired or not, oldest first.
  const std::vector<Banner>& Banners() const { return m_banners; }
  // Forgets expired banners; what remains, oldest first.
  const std::vector<Banner>& Visible(double now);
  // Opacity of a banner at a time: 1 while fresh, falling to 0 at the end of its life.
  static double Opacity(const Banner& banner, double now);
  void Paint(CSpriteBatch& sprites, const QRect& area, double now);

 private:
  static QImage Render(const QString& text, int pixelSize, int maxWidth, qreal ratio);

  struct Cached {
    QString text;
    int pixelSize;
    int maxWidth;
    qreal ratio;
    QImage image;
  };
  std::vector<Banner> m_banners;
  std::vector<Cached> m_images;  // drawn once per text and size
};
