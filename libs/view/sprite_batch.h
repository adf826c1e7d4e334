#pragma once
// Puts pre-drawn images (badges, the score board, banners) and plain bars over the 3D
// picture in a few draws, textures kept while they are in use.

#include <QColor>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QSize>

#include <map>
#include <memory>
#include <vector>

class QOpenGLTexture;

class CSpriteBatch {
 public:
  CSpriteBatch();
  ~CSpriteBatch();
  CSpriteBatch(const CSpriteBatch&) = delete;
  CSpriteBatch& operator=(const CSpriteBatch&) = delete;

  bool Create();
  void Destroy();
  // Logical size of the window and its device pixel ratio.
  void Begin(const QSize& size, qreal ratio);
  qreal Ratio() const { return m_ratio; }
  // Copies a part of an image (in its own pixels; all of it when source is empty) with its
  // top left corner at a logical position.
  void DrawImage(const QPointF& topLeft, const QImage& image, const QRectF& source = QRectF(),
                 float opacity = 1.0f);
  void FillRect(const QRectF& rect, const QColor& color);
  // Draws everything given since Begin.
  void End();

 private:
  struct Batch {
    qint64 key;
    std::vector<float> vertices;
  };
  struct Entry {
    std::unique_ptr<QOpenGLTexture> texture;
    int lastUsed;
  };
  std::vector<float>& BatchFor(const QImage& image);
  void Quad(std::vector<float>& v, const QRectF& dest, const QRectF& uv, const QColor& color);

  QOpenGLShaderProgram* m_program = nullptr;
  QOpenGLVertexArrayObject m_vao;
  QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
  std::map<qint64, Entry> m_textures;
  std::map<qint64, QImage> m_images;  // what this picture draws, by image
  std::vector<Batch> m_batches;
  QImage m_white;
  QSize m_size;
  qreal m_ratio = 1.0;
  int m_frame = 0;
};
