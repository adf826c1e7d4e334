/*
 * Maps pitch metres to picture pixels and back with a single scale for both axes, so shapes keep
 * their proportions. ToPixel and ToPitch are exact inverses around the picture's middle and
 * m_centre. Zooming, panning and centring change only m_zoom and m_centre and finish in
 * ClampCentre.
 */
#include "ui/pitch_projection.h"

#include <algorithm>

#include "corvane/match_numbers.h"

namespace {

using server_pitch::kHalfLength;
using server_pitch::kHalfWidth;

}  // namespace

void CPitchProjection::Resize(double width, double height) {
  // At least one pixel each way keeps the scale above zero, so the divisions in ToPitch are
  // defined.
  m_width = std::max(1.0, width);
  m_height = std::max(1.0, height);
}

double CPitchProjection::PixelsPerMetre() const {
  const double fit = std::min(m_width / (2.0 * (kHalfLength + kMargin)),
                              m_height / (2.0 * (kHalfWidth + kMargin)));
  return fit * m_zoom;
}

PixelPoint CPitchProjection::ToPixel(PitchPoint point) const {
  const double scale = PixelsPerMetre();
  return {m_width / 2.0 + (point.x - m_centre.x) * scale,
          m_height / 2.0 + (point.y - m_centre.y) * scale};
}

PitchPoint CPitchProjection::ToPitch(PixelPoint pixel) const {
  const double scale = PixelsPerMetre();
  return {m_centre.x + (pixel.x - m_width / 2.0) / scale,
          m_centre.y + (pixel.y - m_height / 2.0) / scale};
}

void CPitchProjection::ZoomAbout(PixelPoint pixel, double factor) {
  if (!(factor > 0.0)) return;
  const PitchPoint held = ToPitch(pixel);
  m_zoom = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
  // Solves ToPixel for the centre. Width 800, scale 10, centre 0, pixel 450 holds x = 5; at scale
  // 20 the centre becomes 5 - 50/20 = 2.5.
  const double scale = PixelsPerMetre();
  m_centre = {held.x - (pixel.x - m_width / 2.0) / scale, held.y - (pixel.y - m_height / 2.0) / scale};
  ClampCentre();
}

void CPitchProjection::PanBy(double dx, double dy) {
  const double scale = PixelsPerMetre();
  m_centre = {m_centre.x - dx / scale, m_centre.y - dy / scale};
  ClampCentre();
}

void CPitchProjection::CentreOn(PitchPoint point) {
  m_centre = point;
  ClampCentre();
}

void CPitchProjection::Reset() {
  m_zoom = 1.0;
  m_centre = {};
}

void CPitchProjection::ClampCentre() {
  const double reachX = kHalfLength + kMargin;
  const double reachY = kHalfWidth + kMargin;
  m_centre.x = std::clamp(m_centre.x, -reachX, reachX);
  m_centre.y = std::clamp(m_centre.y, -reachY, reachY);
}
