#pragma once
// Geometry on the GPU (positions, normals, colours) and the builder that makes it.

#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <QMatrix4x4>
#include <QVector3D>

#include <cstdint>
#include <vector>

// The smallest axis-aligned box around some geometry, in its own coordinates.
struct MeshBounds {
  QVector3D lo, hi;
};

class CMeshBuilder {
 public:
  void Triangle(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& color);
  // Two triangles; corners counter-clockwise seen from the front.
  void Quad(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& d,
            const QVector3D& color);
  // A flat quad on the ground from a to b, of the given width, at height z.
  void GroundStrip(float ax, float ay, float bx, float by, float width, float z,
                   const QVector3D& color);
  // A ring (or arc) on the ground around (cx, cy), angles in radians, in the given number of
  // segments (0: two a metre, at least 8).
  void GroundArc(float cx, float cy, float radius, float width, float from, float to, float z,
                 const QVector3D& color, int segments = 0);
  void GroundDisc(float cx, float cy, float radius, float z, const QVector3D& color,
                  int segments = 20);
  // An axis-aligned box between two corners.
  void Box(const QVector3D& lo, const QVector3D& hi, const QVector3D& color);
  // A cylinder from a to b.
  void Cylinder(const QVector3D& a, const QVector3D& b, float radius, const QVector3D& color);
  void Sphere(const QVector3D& centre, float radius, int slices, int stacks,
              const QVector3D& color);
  // Twenty faces, twelve corners: a round shape for where a sphere is only a few pixels wide.
  void Icosahedron(const QVector3D& centre, float radius, const QVector3D& color);
  void Line(const QVector3D& a, const QVector3D& b, const QVector3D& color);

  // Adds another builder's triangles, moved by a transform and coloured by a tint.
  void Append(const CMeshBuilder& unit, const QMatrix4x4& transform, const QVector3D& tint);
  void Clear() {
    m_data.clear();
    m_indices.clear();
  }

  // Vertices (position, normal, colour) and the indices of their triangles or lines: shared
  // corners are shaded once.
  const std::vector<float>& Data() const { return m_data; }
  const std::vector<std::uint32_t>& Indices() const { return m_indices; }
  MeshBounds Bounds() const;

 private:
  std::uint32_t Vertex(const QVector3D& p, const QVector3D& n, const QVector3D& c);
  std::vector<float> m_data;
  std::vector<std::uint32_t> m_indices;
};

// One unit shape drawn many times in one call, each copy with its own transform and colour.
// The shape is stored `reserve` times over, each vertex with its copy's number, and the
// copies' transforms and colours go up in one buffer texture a picture: one draw of plain
// triangles, where instanced drawing would cost a software renderer a set-up per copy.
class CInstancedMesh {
 public:
  CInstancedMesh() = default;
  CInstancedMesh(const CInstancedMesh&) = delete;
  CInstancedMesh& operator=(const CInstancedMesh&) = delete;

  // Uploads `reserve` copies of the shape; adding more than that leaves the rest out.
  // Needs a current context.
  void Create(const CMeshBuilder& unit, int reserve);
  void Clear() { m_copies.clear(); }
  void Add(const QMatrix4x4& transform, const QVector3D& color);
  int Count() const { return static_cast<int>(m_copies.size() / kFloatsPerCopy); }
  // Uploads the copies in one block and draws them all; needs the instanced scene shader,
  // which reads them from texture unit kCopyTextureUnit.
  void Draw();
  void Destroy();

  static constexpr int kCopyTextureUnit = 1;

 private:
  static constexpr int kFloatsPerCopy = 16;  // the transform's top three rows, a colour
  QOpenGLVertexArrayObject m_vao;
  QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
  unsigned m_copyBuffer = 0;   // GL buffer behind the copies' texture
  unsigned m_copyTexture = 0;
  std::vector<float> m_copies;
  int m_reserve = 0;
  int m_unitCount = 0;  // indices of one copy
};

class CMesh {
 public:
  CMesh() = default;
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  // Uploads the builder's vertices; lines when asLines, triangles otherwise. Needs a
  // current context.
  void Create(const CMeshBuilder& builder, bool asLines = false);
  // Replaces the vertices of a mesh that changes every picture.
  void Update(const CMeshBuilder& builder);
  void Draw();
  void Destroy();

 private:
  QOpenGLVertexArrayObject m_vao;
  QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
  int m_count = 0;
  bool m_lines = false;
};
