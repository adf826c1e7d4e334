#pragma once
// Puts pre-drawn images (badges, the score board, banners) and plain bars over the 3D
// picture, in the order given. Images are premultiplied RGBA. They share one texture, each
// in a place of its own kept while it is drawn, so that a picture of them is one draw; an
// image too large for it gets a texture of its own. A slot is a place that an image redrawn
// in place (the score board) keeps: a new version of the same size is copied into it.

#include <QColor>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <map>
#include <vector>

class CSpriteBatch {
 public:
  CSpriteBatch();
  ~CSpriteBatch();
  CSpriteBatch(const CSpriteBatch&) = delete;
  CSpriteBatch& operator=(const CSpriteBatch&) = delete;

  bool Create();
  void Destroy();
  // Logical size of the window and its device pixel ratio; needs the context current until End.
  void Begin(const QSize& size, qreal ratio);
  qreal Ratio() const { return m_ratio; }
  // Copies a part of an image (in its own pixels; all of it when source is empty) with its
  // top left corner at a logical position. The image is uploaded once and kept while it is
  // drawn.
  void DrawImage(const QPointF& topLeft, const QImage& image, const QRectF& source = QRectF(),
                 float opacity = 1.0f);
  // Copies an image kept in a slot: its pixels are updated in place when the version changes.
  void DrawSlot(int slot, const QImage& image, std::uint64_t version, const QPointF& topLeft);
  void FillRect(const QRectF& rect, const QColor& color);
  // Draws everything given since Begin.
  void End();

  // Images given a place (in the shared texture or a texture of their own) and updated in
  // place since Create, for tests of what a picture costs.
  int TexturesMade() const { return m_texturesMade; }
  int TextureUpdates() const { return m_textureUpdates; }

 private:
  struct Place {
    QRect rect;        // in the shared texture; empty for an image with a texture of its own
    unsigned own = 0;  // that texture
    QSize size;
    std::uint64_t version = 0;
    int lastUsed = 0;
  };
  // Quads in a row that read the same texture.
  struct Run {
    unsigned texture;
    int first;  // vertex
    int count;
  };
  void Put(Place& place, const QImage& image);
  bool Reserve(const QSize& size, QRect& rect);
  void Empty();
  void Upload(unsigned texture, const QPoint& at, const QImage& image);
  void Quad(const Place& place, const QRectF& dest, const QRectF& source, const QColor& color);
  void Flush();
  void Release(Place& place);

  QOpenGLShaderProgram* m_program = nullptr;
  int m_viewportUniform = -1;
  QOpenGLVertexArrayObject m_vao;
  QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
  int m_bufferBytes = 0;
  unsigned m_atlas = 0;
  // Places are taken in shelves from the top: a shelf as high as the first image put on it.
  struct Shelf {
    int top;
    int height;
    int used;
  };
  std::vector<Shelf> m_shelves;
  std::map<qint64, Place> m_places;  // by image
  std::map<int, Place> m_slots;
  Place m_white;
  std::vector<float> m_vertices;  // kept between pictures, so drawing allocates nothing
  std::vector<Run> m_runs;
  QImage m_whiteImage;
  QSize m_size;
  qreal m_ratio = 1.0;
  int m_frame = 0;
  int m_texturesMade = 0;
  int m_textureUpdates = 0;
};
