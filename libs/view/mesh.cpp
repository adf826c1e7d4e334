#include "mesh.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cmath>

namespace {
constexpr int kFloatsPerVertex = 9;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void CMeshBuilder::Vertex(const QVector3D& p, const QVector3D& n, const QVector3D& c) {
  m_data.insert(m_data.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), c.x(), c.y(), c.z()});
}

void CMeshBuilder::Triangle(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                            const QVector3D& color) {
  const QVector3D n = QVector3D::normal(a, b, c);
  Vertex(a, n, color);
  Vertex(b, n, color);
  Vertex(c, n, color);
}

void CMeshBuilder::Quad(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                        const QVector3D& d, const QVector3D& color) {
  Triangle(a, b, c, color);
  Triangle(a, c, d, color);
}

void CMeshBuilder::GroundStrip(float ax, float ay, float bx, float by, float width, float z,
                               const QVector3D& color) {
  QVector3D along(bx - ax, by - ay, 0);
  if (along.lengthSquared() == 0.0f) return;
  along.normalize();
  const QVector3D side = QVector3D(-along.y(), along.x(), 0) * (width * 0.5f);
  const QVector3D a(ax, ay, z), b(bx, by, z);
  Quad(a - side, b - side, b + side, a + side, color);
}

void CMeshBuilder::GroundArc(float cx, float cy, float radius, float width, float from, float to,
                             float z, const QVector3D& color) {
  const int segments = std::max(8, static_cast<int>(std::abs(to - from) * radius * 2.0f));
  const float inner = radius - width * 0.5f;
  const float outer = radius + width * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = from + (to - from) * static_cast<float>(i) / segments;
    const float a1 = from + (to - from) * static_cast<float>(i + 1) / segments;
    const QVector3D p0(cx + std::cos(a0) * inner, cy + std::sin(a0) * inner, z);
    const QVector3D p1(cx + std::cos(a0) * outer, cy + std::sin(a0) * outer, z);
    const QVector3D p2(cx + std::cos(a1) * outer, cy + std::sin(a1) * outer, z);
    const QVector3D p3(cx + std::cos(a1) * inner, cy + std::sin(a1) * inner, z);
    if (to > from) {
      Quad(p0, p1, p2, p3, color);
    } else {
      Quad(p0, p3, p2, p1, color);
    }
  }
}

void CMeshBuilder::GroundDisc(float cx, float cy, float radius, float z, const QVector3D& color) {
  constexpr int kSegments = 20;
  const QVector3D centre(cx, cy, z);
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = kTwoPi * static_cast<float>(i) / kSegments;
    const float a1 = kTwoPi * static_cast<float>(i + 1) / kSegments;
    Triangle(centre, QVector3D(cx + std::cos(a0) * radius, cy + std::sin(a0) * radius, z),
             QVector3D(cx + std::cos(a1) * radius, cy + std::sin(a1) * radius, z), color);
  }
}

void CMeshBuilder::Box(const QVector3D& lo, const QVector3D& hi, const QVector3D& color) {
  const float x0 = lo.x(), y0 = lo.y(), z0 = lo.z(), x1 = hi.x(), y1 = hi.y(), z1 = hi.z();
  Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, color);  // top
  Quad({x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, color);  // bottom
  Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, color);  // -y
  Quad({x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, color);  // +y
  Quad({x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, color);  // -x
  Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, color);  // +x
}

void CMeshBuilder::Cylinder(const QVector3D& a, const QVector3D& b, float radius,
                            const QVector3D& color) {
  constexpr int kSegments = 10;
  const QVector3D axis = (b - a).normalized();
  QVector3D u = QVector3D::crossProduct(axis, std::abs(axis.z()) < 0.9f ? QVector3D(0, 0, 1)
                                                                          : QVector3D(1, 0, 0));
  u.normalize();
  const QVector3D v = QVector3D::crossProduct(axis, u);
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = kTwoPi * static_cast<float>(i) / kSegments;
    const float a1 = kTwoPi * static_cast<float>(i + 1) / kSegments;
    const QVector3D n0 = u * std::cos(a0) + v * std::sin(a0);
    const QVector3D n1 = u * std::cos(a1) + v * std::sin(a1);
    const QVector3D p0 = a + n0 * radius, p1 = a + n1 * radius;
    const QVector3D q0 = b + n0 * radius, q1 = b + n1 * radius;
    Vertex(p0, n0, color);
    Vertex(p1, n1, color);
    Vertex(q1, n1, color);
    Vertex(p0, n0, color);
    Vertex(q1, n1, color);
    Vertex(q0, n0, color);
  }
}

void CMeshBuilder::Sphere(const QVector3D& centre, float radius, int slices, int stacks,
                          const QVector3D& color) {
  auto point = [&](int i, int j) {
    const float theta = kTwoPi * static_cast<float>(i) / slices;
    const float phi = 3.14159265f * static_cast<float>(j) / stacks - 1.5707963f;
    return QVector3D(std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                     std::sin(phi));
  };
  for (int j = 0; j < stacks; ++j) {
    for (int i = 0; i < slices; ++i) {
      const QVector3D n00 = point(i, j), n10 = point(i + 1, j);
      const QVector3D n11 = point(i + 1, j + 1), n01 = point(i, j + 1);
      Vertex(centre + n00 * radius, n00, color);
      Vertex(centre + n10 * radius, n10, color);
      Vertex(centre + n11 * radius, n11, color);
      Vertex(centre + n00 * radius, n00, color);
      Vertex(centre + n11 * radius, n11, color);
      Vertex(centre + n01 * radius, n01, color);
    }
  }
}

void CMeshBuilder::Line(const QVector3D& a, const QVector3D& b, const QVector3D& color) {
  const QVector3D up(0, 0, 1);
  Vertex(a, up, color);
  Vertex(b, up, color);
}

void CMeshBuilder::Append(const CMeshBuilder& unit, const QMatrix4x4& transform,
                          const QVector3D& tint) {
  const std::vector<float>& in = unit.m_data;
  const QMatrix3x3 normals = transform.normalMatrix();
  m_data.reserve(m_data.size() + in.size());
  for (std::size_t i = 0; i + kFloatsPerVertex <= in.size(); i += kFloatsPerVertex) {
    const QVector3D p = transform.map(QVector3D(in[i], in[i + 1], in[i + 2]));
    const float* m = normals.constData();  // column-major
    const float nx = in[i + 3], ny = in[i + 4], nz = in[i + 5];
    const QVector3D n(m[0] * nx + m[3] * ny + m[6] * nz, m[1] * nx + m[4] * ny + m[7] * nz,
                      m[2] * nx + m[5] * ny + m[8] * nz);
    Vertex(p, n, QVector3D(in[i + 6] * tint.x(), in[i + 7] * tint.y(), in[i + 8] * tint.z()));
  }
}

void CMesh::Update(const CMeshBuilder& builder) {
  if (!m_vao.isCreated()) {
    Create(builder);
    return;
  }
  m_count = static_cast<int>(builder.Data().size() / kFloatsPerVertex);
  m_buffer.bind();
  m_buffer.allocate(builder.Data().data(),
                    static_cast<int>(builder.Data().size() * sizeof(float)));
  m_buffer.release();
}

void CMesh::Create(const CMeshBuilder& builder, bool asLines) {
  Destroy();
  m_lines = asLines;
  m_count = static_cast<int>(builder.Data().size() / kFloatsPerVertex);
  m_vao.create();
  m_vao.bind();
  m_buffer.create();
  m_buffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
  m_buffer.bind();
  m_buffer.allocate(builder.Data().data(),
                    static_cast<int>(builder.Data().size() * sizeof(float)));
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  const int stride = kFloatsPerVertex * static_cast<int>(sizeof(float));
  for (int attribute = 0; attribute < 3; ++attribute) {
    gl->glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    gl->glVertexAttribPointer(static_cast<GLuint>(attribute), 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute * 3 * sizeof(float)));
  }
  m_vao.release();
  m_buffer.release();
}

void CMesh::Draw() {
  if (m_count == 0) return;
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  m_vao.bind();
  gl->glDrawArrays(m_lines ? GL_LINES : GL_TRIANGLES, 0, m_count);
  m_vao.release();
}

void CMesh::Destroy() {
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  m_count = 0;
}
