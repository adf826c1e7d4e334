#pragma once
// What a camera can see, as six planes taken from its view-projection: layers use it to
// leave out shapes wholly outside the picture before the renderer spends time on them.

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>

class CViewFrustum {
 public:
  explicit CViewFrustum(const QMatrix4x4& viewProjection);
  // False only when every point of the sphere or box lies outside the picture; a shape
  // near a corner may be kept though it is not seen.
  bool SphereVisible(const QVector3D& centre, float radius) const;
  bool BoxVisible(const QVector3D& lo, const QVector3D& hi) const;

 private:
  QVector4D m_planes[6];  // inside where dot(plane, (p, 1)) >= 0; xyz of unit length
};
