#include "view_frustum.h"

CViewFrustum::CViewFrustum(const QMatrix4x4& viewProjection) {
  // A point is inside when -w <= x, y, z <= w in clip space: each side is a plane made of
  // the matrix's last row plus or minus another row.
  const QVector4D w = viewProjection.row(3);
  for (int axis = 0; axis < 3; ++axis) {
    const QVector4D row = viewProjection.row(axis);
    m_planes[2 * axis] = w + row;
    m_planes[2 * axis + 1] = w - row;
  }
  for (QVector4D& plane : m_planes) {
    const float length = plane.toVector3D().length();
    if (length > 0.0f) plane /= length;
  }
}

bool CViewFrustum::SphereVisible(const QVector3D& centre, float radius) const {
  const QVector4D point(centre, 1.0f);
  for (const QVector4D& plane : m_planes) {
    if (QVector4D::dotProduct(plane, point) < -radius) return false;
  }
  return true;
}

bool CViewFrustum::BoxVisible(const QVector3D& lo, const QVector3D& hi) const {
  for (const QVector4D& plane : m_planes) {
    // The corner farthest along the plane's normal: if even it is outside, all are.
    const QVector4D corner(plane.x() >= 0 ? hi.x() : lo.x(), plane.y() >= 0 ? hi.y() : lo.y(),
                           plane.z() >= 0 ? hi.z() : lo.z(), 1.0f);
    if (QVector4D::dotProduct(plane, corner) < 0.0f) return false;
  }
  return true;
}
