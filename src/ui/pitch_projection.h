#pragma once
// Pitch points to pixels of a picture and back, for the 2D tactical view and anything else
// that draws the pitch from straight above. Pitch points are metres on the server's axes (x
// toward the right team's goal, y down the picture). The whole pitch with a margin around
// its lines fills the picture at its aspect; a zoom about a pixel and a pan move it from
// there. A plain value: no widget, no painter.

#include "present/pitch_point.h"

struct PixelPoint {
  double x = 0.0;
  double y = 0.0;
};

class CPitchProjection {
 public:
  // Metres shown beyond the touch and goal lines at zoom 1: the goals and some run-off.
  static constexpr double kMargin = 4.0;
  static constexpr double kMaxZoom = 12.0;

  CPitchProjection() = default;
  CPitchProjection(double width, double height) { Resize(width, height); }

  // The picture's size in pixels (at least one pixel each way); zoom and centre stay.
  void Resize(double width, double height);
  double Width() const { return m_width; }
  double Height() const { return m_height; }

  PixelPoint ToPixel(PitchPoint point) const;
  PitchPoint ToPitch(PixelPoint pixel) const;
  double PixelsPerMetre() const;

  // Zooms by factor (the result kept within 1 and kMaxZoom) so that the pitch point under
  // pixel stays under it.
  void ZoomAbout(PixelPoint pixel, double factor);
  // Moves the picture by dx, dy pixels.
  void PanBy(double dx, double dy);
  // The pitch point shown at the picture's centre.
  void CentreOn(PitchPoint point);
  // Zoom 1, the pitch centred.
  void Reset();

  double Zoom() const { return m_zoom; }
  PitchPoint Centre() const { return m_centre; }

 private:
  // Keeps the centre where some of the pitch stays in sight.
  void ClampCentre();

  double m_width = 1.0;
  double m_height = 1.0;
  double m_zoom = 1.0;
  PitchPoint m_centre{};
};
