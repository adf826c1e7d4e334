/*
 * Builds shapes in main memory and draws them with OpenGL. The builder's shape methods append
 * vertices of nine floats and indices into them; CMesh copies both into buffers for one draw call,
 * while CInstancedMesh stores a shape many times over and moves each copy by data read from a
 * buffer texture. Creating, updating and drawing need a current context, and the caller has to
 * have the matching shader bound when it draws. For many copies the order is Create once, then
 * Clear, Add and Draw for each picture.
 */
#include "mesh.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <cmath>

#include "corvane/match_numbers.h"

namespace {
// Position, normal and colour, three floats each. Vertex, Append and the attribute pointers all
// rely on this order.
constexpr int kFloatsPerVertex = 9;
constexpr float kTwoPi = 6.2831853f;
// Attributes 0..2 (position, normal, colour) of the vertex buffer bound now.
void PointVertexAttributes(QOpenGLExtraFunctions* gl) {
  const int stride = kFloatsPerVertex * static_cast<int>(sizeof(float));
  for (int attribute = 0; attribute < 3; ++attribute) {
    gl->glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    // The offsets are 0, 12 and 24 bytes within a stride of 36. The pointer also records the
    // buffer bound at this moment.
    gl->glVertexAttribPointer(static_cast<GLuint>(attribute), 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute * 3 * sizeof(float)));
  }
}

}  // namespace

MeshBounds CMeshBuilder::Bounds() const {
  // An empty builder gives a box of zero size at the origin, as there is no first vertex to start
  // from.
  if (m_data.empty()) return {};
  MeshBounds box{{m_data[0], m_data[1], m_data[2]}, {m_data[0], m_data[1], m_data[2]}};
  for (std::size_t i = 0; i + kFloatsPerVertex <= m_data.size(); i += kFloatsPerVertex) {
    const QVector3D p(m_data[i], m_data[i + 1], m_data[i + 2]);
    box.lo = QVector3D(std::min(box.lo.x(), p.x()), std::min(box.lo.y(), p.y()),
                       std::min(box.lo.z(), p.z()));
    box.hi = QVector3D(std::max(box.hi.x(), p.x()), std::max(box.hi.y(), p.y()),
                       std::max(box.hi.z(), p.z()));
  }
  return box;
}

std::uint32_t CMeshBuilder::Vertex(const QVector3D& p, const QVector3D& n, const QVector3D& c) {
  // The index is the number of vertices stored so far, so it has to be taken before the insertion.
  const auto index = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  m_data.insert(m_data.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), c.x(), c.y(), c.z()});
  return index;
}

void CMeshBuilder::Triangle(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                            const QVector3D& color) {
  const QVector3D n = QVector3D::normal(a, b, c);
  // A braced list is evaluated left to right, so the corners are stored in the order a, b, c. They
  // are not shared with neighbours, which keeps the face flat-shaded.
  m_indices.insert(m_indices.end(), {Vertex(a, n, color), Vertex(b, n, color), Vertex(c, n, color)});
}

void CMeshBuilder::Quad(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                        const QVector3D& d, const QVector3D& color) {
  // The normal comes from three corners alone, so d has to lie in their plane. The quad is split
  // along the diagonal from a to c.
  const QVector3D n = QVector3D::normal(a, b, c);
  const std::uint32_t ia = Vertex(a, n, color), ib = Vertex(b, n, color);
  const std::uint32_t ic = Vertex(c, n, color), id = Vertex(d, n, color);
  m_indices.insert(m_indices.end(), {ia, ib, ic, ia, ic, id});
}

void CMeshBuilder::GroundStrip(float ax, float ay, float bx, float by, float width, float z,
                               const QVector3D& color) {
  QVector3D along(bx - ax, by - ay, 0);
  // Two equal ends give no direction to widen across, so nothing is added.
  if (along.lengthSquared() == 0.0f) return;
  along.normalize();
  const QVector3D side = QVector3D(-along.y(), along.x(), 0) * (width * 0.5f);
  const QVector3D a(ax, ay, z), b(bx, by, z);
  // Counter-clockwise seen from above: from (0, 0) to (10, 0) at width 2 the corners are (0, -1),
  // (10, -1), (10, 1) and (0, 1).
  Quad(a - side, b - side, b + side, a + side, color);
}

void CMeshBuilder::GroundArc(float cx, float cy, float radius, float width, float from, float to,
                             float z, const QVector3D& color, int segments) {
  if (segments <= 0) {
    // A quarter circle of radius 10 is 15.7 m long and gets 31 segments.
    segments = std::max(8, static_cast<int>(std::abs(to - from) * radius * 2.0f));
  }
  const float inner = radius - width * 0.5f;
  const float outer = radius + width * 0.5f;
  const QVector3D up(0, 0, 1);
  // Neighbouring segments share their corners.
  const auto first = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  // One pair of corners more than there are segments, inner before outer, so pair i starts at
  // first + 2 * i. On a full circle the last pair lies on the first but is stored separately.
  for (int i = 0; i <= segments; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / segments;
    Vertex({cx + std::cos(a) * inner, cy + std::sin(a) * inner, z}, up, color);
    Vertex({cx + std::cos(a) * outer, cy + std::sin(a) * outer, z}, up, color);
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    const std::uint32_t in0 = first + 2 * i, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
    // Clockwise arcs take the opposite winding, so that the front faces upward whichever way the
    // angles run.
    if (to > from) {
      m_indices.insert(m_indices.end(), {in0, out0, out1, in0, out1, in1});
    } else {
      m_indices.insert(m_indices.end(), {in0, in1, out1, in0, out1, out0});
    }
  }
}

void CMeshBuilder::GroundDisc(float cx, float cy, float radius, float z, const QVector3D& color,
                              int segments) {
  const QVector3D centre(cx, cy, z);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTwoPi * static_cast<float>(i) / segments;
    const float a1 = kTwoPi * static_cast<float>(i + 1) / segments;
    // Increasing angles wind counter-clockwise from above, which makes the computed normal point
    // up for a positive radius. Each slice stores its own three vertices, 60 in all for 20
    // segments.
    Triangle(centre, QVector3D(cx + std::cos(a0) * radius, cy + std::sin(a0) * radius, z),
             QVector3D(cx + std::cos(a1) * radius, cy + std::sin(a1) * radius, z), color);
  }
}

void CMeshBuilder::Box(const QVector3D& lo, const QVector3D& hi, const QVector3D& color) {
  const float x0 = lo.x(), y0 = lo.y(), z0 = lo.z(), x1 = hi.x(), y1 = hi.y(), z1 = hi.z();
  // Each face has its own four corners because the normals differ at the edges: 24 vertices and 36
  // indices. The windings face outward only if lo is the smaller corner on every axis.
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
  // Any direction not parallel to the axis will do for finding a perpendicular. Near the vertical,
  // z would give a cross product close to zero, so x is used there.
  QVector3D u = QVector3D::crossProduct(axis, std::abs(axis.z()) < 0.9f ? QVector3D(0, 0, 1)
                                                                          : QVector3D(1, 0, 0));
  u.normalize();
  // u, v and the axis form a right-handed set, so growing angles run counter-clockwise about the
  // axis and the triangles below face outward.
  const QVector3D v = QVector3D::crossProduct(axis, u);
  const std::uint32_t first = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  // Even vertices lie at the a end and odd ones at the b end; the eleventh pair closes the seam.
  // No caps are made, so the ends stay open.
  for (int i = 0; i <= kSegments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / kSegments;
    const QVector3D n = u * std::cos(angle) + v * std::sin(angle);
    Vertex(a + n * radius, n, color);
    Vertex(b + n * radius, n, color);
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    const std::uint32_t p0 = first + 2 * i, q0 = p0 + 1, p1 = p0 + 2, q1 = p0 + 3;
    m_indices.insert(m_indices.end(), {p0, p1, q1, p0, q1, q0});
  }
}

void CMeshBuilder::Sphere(const QVector3D& centre, float radius, int slices, int stacks,
                          const QVector3D& color) {
  const std::uint32_t first = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  for (int j = 0; j <= stacks; ++j) {
    // The rings run from the bottom pole to the top one. At each pole all vertices of a ring fall
    // on one point, so one triangle of each quad there has no area.
    const float phi = kPiFloat * static_cast<float>(j) / stacks - kPiFloat / 2;
    for (int i = 0; i <= slices; ++i) {
      const float theta = kTwoPi * static_cast<float>(i) / slices;
      const QVector3D n(std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                        std::sin(phi));
      Vertex(centre + n * radius, n, color);
    }
  }
  // A ring holds one vertex more than there are slices, repeating the first at the seam. With 8
  // slices and 6 stacks that makes 63 vertices and 288 indices.
  const auto row = static_cast<std::uint32_t>(slices + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(stacks); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
      const std::uint32_t a = first + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      m_indices.insert(m_indices.end(), {a, b, c, a, c, d});
    }
  }
}

void CMeshBuilder::Icosahedron(const QVector3D& centre, float radius, const QVector3D& color) {
  constexpr float g = 1.618034f;
  static const QVector3D kCorners[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                                         {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                                         {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
  static const std::uint32_t kFaces[20][3] = {
      {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
      {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  const auto first = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  for (const QVector3D& corner : kCorners) {
    // The listed corners are about 1.902 long; normalising puts them on the sphere. The same
    // vector serves as the normal, shared by the five faces that meet there, so the shading runs
    // smoothly across them.
    const QVector3D n = corner.normalized();
    Vertex(centre + n * radius, n, color);
  }
  for (const auto& face : kFaces) {
    m_indices.insert(m_indices.end(), {first + face[0], first + face[1], first + face[2]});
  }
}

void CMeshBuilder::Line(const QVector3D& a, const QVector3D& b, const QVector3D& color) {
  const QVector3D up(0, 0, 1);
  // A line has no surface to take a normal from and gets the upward one. It adds two indices where
  // a face adds three, so lines and triangles cannot share a builder: a mesh draws all its indices
  // as one kind.
  m_indices.insert(m_indices.end(), {Vertex(a, up, color), Vertex(b, up, color)});
}

void CMeshBuilder::Append(const CMeshBuilder& unit, const QMatrix4x4& transform,
                          const QVector3D& tint) {
  const std::vector<float>& in = unit.m_data;
  // Taken before any vertex is added, so that the unit's index 0 lands on the first vertex
  // appended here. The unit must not be this builder, since the loops read its vectors while these
  // grow.
  const auto offset = static_cast<std::uint32_t>(m_data.size() / kFloatsPerVertex);
  for (const std::uint32_t index : unit.m_indices) m_indices.push_back(index + offset);
  // Column-major, affine: positions take the translation, normals the inverse transpose.
  const float* t = transform.constData();
  // Normals are not brought back to length 1: a uniform scale of 2 leaves them 0.5 long. The tint
  // multiplies the unit's colour, so a white unit takes on the tint itself.
  const QMatrix3x3 normals = transform.normalMatrix();
  const float* m = normals.constData();
  for (std::size_t i = 0; i + kFloatsPerVertex <= in.size(); i += kFloatsPerVertex) {
    const float x = in[i], y = in[i + 1], z = in[i + 2];
    const float nx = in[i + 3], ny = in[i + 4], nz = in[i + 5];
    m_data.insert(m_data.end(),
                  {t[0] * x + t[4] * y + t[8] * z + t[12], t[1] * x + t[5] * y + t[9] * z + t[13],
                   t[2] * x + t[6] * y + t[10] * z + t[14], m[0] * nx + m[3] * ny + m[6] * nz,
                   m[1] * nx + m[4] * ny + m[7] * nz, m[2] * nx + m[5] * ny + m[8] * nz,
                   in[i + 6] * tint.x(), in[i + 7] * tint.y(), in[i + 8] * tint.z()});
  }
}

void CMesh::Update(const CMeshBuilder& builder) {
  // The first call sets everything up, as triangles unless an earlier Create asked for lines.
  if (!m_vao.isCreated()) {
    Create(builder, m_lines);
    return;
  }
  m_count = static_cast<int>(builder.Indices().size());
  m_buffer.bind();
  // Allocating again replaces the contents under the same buffer name, so the attribute pointers
  // kept in the vertex array stay valid and the size may change.
  m_buffer.allocate(builder.Data().data(),
                    static_cast<int>(builder.Data().size() * sizeof(float)));
  m_buffer.release();
  m_vao.bind();
  // The index buffer binding belongs to the vertex array, so it is bound while that is bound and
  // never released before it; releasing it first would leave the array without indices.
  m_indexBuffer.bind();
  m_indexBuffer.allocate(builder.Indices().data(),
                         static_cast<int>(builder.Indices().size() * sizeof(std::uint32_t)));
  m_vao.release();
}

void CMesh::Create(const CMeshBuilder& builder, bool asLines) {
  // Frees what an earlier Create made, so a mesh can be created again.
  Destroy();
  m_lines = asLines;
  m_count = static_cast<int>(builder.Indices().size());
  m_vao.create();
  // Bound before the rest, because the vertex array records the index buffer and the attribute
  // pointers set from here on.
  m_vao.bind();
  m_buffer.create();
  m_buffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
  m_buffer.bind();
  m_buffer.allocate(builder.Data().data(),
                    static_cast<int>(builder.Data().size() * sizeof(float)));
  m_indexBuffer.create();
  m_indexBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
  m_indexBuffer.bind();
  m_indexBuffer.allocate(builder.Indices().data(),
                         static_cast<int>(builder.Indices().size() * sizeof(std::uint32_t)));
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  PointVertexAttributes(gl);
  m_vao.release();
  m_buffer.release();
}

void CMesh::Draw() {
  if (m_count == 0) return;
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  m_vao.bind();
  gl->glDrawElements(m_lines ? GL_LINES : GL_TRIANGLES, m_count, GL_UNSIGNED_INT, nullptr);
  m_vao.release();
}

void CMesh::Destroy() {
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  if (m_indexBuffer.isCreated()) m_indexBuffer.destroy();
  // Makes Draw do nothing until the next Create or Update. m_lines is kept, so an Update after
  // this draws the same kind again.
  m_count = 0;
}

void CInstancedMesh::Create(const CMeshBuilder& unit, int reserve) {
  Destroy();
  // Set only after Destroy, which puts both counts back to 0.
  m_reserve = reserve;
  m_unitCount = static_cast<int>(unit.Indices().size());
  m_copies.reserve(static_cast<std::size_t>(reserve) * kFloatsPerCopy);
  // Every copy's vertices with the copy's number after them, and its indices moved along.
  const std::vector<float>& in = unit.Data();
  const std::size_t unitVertices = in.size() / kFloatsPerVertex;
  std::vector<float> data;
  data.reserve(static_cast<std::size_t>(reserve) * unitVertices * (kFloatsPerVertex + 1));
  std::vector<std::uint32_t> indices;
  indices.reserve(static_cast<std::size_t>(reserve) * unit.Indices().size());
  for (int copy = 0; copy < reserve; ++copy) {
    for (std::size_t v = 0; v < unitVertices; ++v) {
      data.insert(data.end(), in.begin() + static_cast<std::ptrdiff_t>(v * kFloatsPerVertex),
                  in.begin() + static_cast<std::ptrdiff_t>((v + 1) * kFloatsPerVertex));
      // A tenth float that tells the shader whose transform to use. It is the same for all
      // vertices of a copy.
      data.push_back(static_cast<float>(copy));
    }
    // With 12 vertices in the unit, copy 3 starts at vertex 36.
    const auto offset = static_cast<std::uint32_t>(copy * unitVertices);
    for (const std::uint32_t index : unit.Indices()) indices.push_back(index + offset);
  }
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  m_vao.create();
  m_vao.bind();
  m_buffer.create();
  m_buffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
  m_buffer.bind();
  m_buffer.allocate(data.data(), static_cast<int>(data.size() * sizeof(float)));
  const int stride = (kFloatsPerVertex + 1) * static_cast<int>(sizeof(float));
  for (int attribute = 0; attribute < 4; ++attribute) {
    gl->glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    // Attribute 3 is the copy's number: one float at offset 9, right behind the colour.
    gl->glVertexAttribPointer(static_cast<GLuint>(attribute), attribute < 3 ? 3 : 1, GL_FLOAT,
                              GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute * 3 * sizeof(float)));
  }
  m_indexBuffer.create();
  m_indexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
  m_indexBuffer.bind();
  m_indexBuffer.allocate(indices.data(), static_cast<int>(indices.size() * sizeof(std::uint32_t)));
  m_vao.release();
  m_buffer.release();
  gl->glGenBuffers(1, &m_copyBuffer);
  gl->glBindBuffer(GL_TEXTURE_BUFFER, m_copyBuffer);
  // Room for the full reserve at 64 bytes a copy, left unfilled; Draw writes the part it needs.
  gl->glBufferData(GL_TEXTURE_BUFFER,
                   static_cast<GLsizeiptr>(static_cast<std::size_t>(reserve) * kFloatsPerCopy * sizeof(float)),
                   nullptr, GL_STREAM_DRAW);
  gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
  gl->glGenTextures(1, &m_copyTexture);
  gl->glActiveTexture(GL_TEXTURE0 + kCopyTextureUnit);
  gl->glBindTexture(GL_TEXTURE_BUFFER, m_copyTexture);
  // The texture is a view of the buffer, so later uploads show through it without attaching it
  // again. Each copy takes four texels of four floats, and copy n starts at texel 4 * n.
  gl->glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m_copyBuffer);
  gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
  gl->glActiveTexture(GL_TEXTURE0);
}

void CInstancedMesh::Add(const QMatrix4x4& transform, const QVector3D& color) {
  // Keeps the upload in Draw within the buffer. After Destroy the reserve is 0, so nothing is
  // taken.
  if (Count() >= m_reserve) return;
  // QMatrix4x4 keeps columns: row r of column c is at c * 4 + r.
  const float* m = transform.constData();
  for (int row = 0; row < 3; ++row) {
    // Each row becomes one texel with the translation in its last float: a move by (5, 0, 2) gives
    // (1, 0, 0, 5), (0, 1, 0, 0) and (0, 0, 1, 2). The bottom row is left out, so the transform
    // has to be affine.
    m_copies.insert(m_copies.end(), {m[row], m[4 + row], m[8 + row], m[12 + row]});
  }
  m_copies.insert(m_copies.end(), {color.x(), color.y(), color.z(), 1.0f});
}

void CInstancedMesh::Draw() {
  const int copies = Count();
  if (m_unitCount == 0 || copies == 0 || !m_vao.isCreated()) return;
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  gl->glBindBuffer(GL_TEXTURE_BUFFER, m_copyBuffer);
  // Only the copies added are written. They stay in m_copies after the draw, so without a Clear
  // they are drawn again next time.
  gl->glBufferSubData(GL_TEXTURE_BUFFER, 0,
                      static_cast<GLsizeiptr>(m_copies.size() * sizeof(float)), m_copies.data());
  gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
  gl->glActiveTexture(GL_TEXTURE0 + kCopyTextureUnit);
  gl->glBindTexture(GL_TEXTURE_BUFFER, m_copyTexture);
  m_vao.bind();
  // The copies' indices lie one after another, so a shorter count draws just the first ones: 3
  // copies of 60 indices draw 180.
  gl->glDrawElements(GL_TRIANGLES, copies * m_unitCount, GL_UNSIGNED_INT, nullptr);
  m_vao.release();
  gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
  // Unit 0 is made active again, so that texture calls that follow do not land on the copies'
  // unit.
  gl->glActiveTexture(GL_TEXTURE0);
}

void CInstancedMesh::Destroy() {
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  if (m_indexBuffer.isCreated()) m_indexBuffer.destroy();
  QOpenGLContext* context = QOpenGLContext::currentContext();
  // These two are plain GL names and can be deleted only with a context current. Testing for
  // either is enough, as GL ignores the name 0.
  if (context != nullptr && (m_copyBuffer != 0 || m_copyTexture != 0)) {
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    gl->glDeleteTextures(1, &m_copyTexture);
    gl->glDeleteBuffers(1, &m_copyBuffer);
  }
  m_copyBuffer = 0;
  m_copyTexture = 0;
  m_reserve = 0;
  m_unitCount = 0;
}
