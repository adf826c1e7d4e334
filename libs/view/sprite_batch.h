#pragma once
// Puts pre-drawn images (badges, the score board, banners) and plain bars over the 3D
// picture in a few draws. Images are premultiplied RGBA; their textures are kept while in
// use. A slot is a texture that an image redrawn in place (the score board) keeps: a new
// version of the same size is copied into it, nothing is made anew.

#include <QColor>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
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
  // top left corner at a logical position. The image's texture is made once and kept while
  // the image is drawn.
  void DrawImage(const QPointF& topLeft, const QImage& image, const QRectF& source = QRectF(),
                 float opacity = 1.0f);
  // Copies an image kept in a slot: its texture is updated in place when the version changes.
  void DrawSlot(int slot, const QImage& image, std::uint64_t version, const QPointF& topLeft);
  void FillRect(const QRectF& rect, const QColor& color);
  // Draws everything given since Begin.
  void End();

  // Textures made and updated in place since Create, for tests of what a picture costs.
  int TexturesMade() const { return m_texturesMade; }
  int TextureUpdates() const { return m_textureUpdates; }

 private:
  struct Texture {
    unsigned id = 0;
    QSize size;
    std::uint64_t version = 0;
    int lastUsed = 0;
  };
  struct Batch {
    unsigned texture;
    std::vector<float> vertices;  // kept between pictures, so drawing allocates nothing
  };
  void Upload(Texture& texture, const QImage& image);
  std::vector<float>& BatchFor(unsigned texture);
  void Quad(std::vector<float>& v, const QRectF& dest, const QRectF& uv, const QColor& color);
  void Release(Texture& texture);

  QOpenGLShaderProgram* m_program = nullptr;
  QOpenGLVertexArrayObject m_vao;
  QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
  int m_bufferBytes = 0;
  std::map<qint64, Texture> m_textures;  // by image
  std::map<int, Texture> m_slots;
  std::vector<Batch> m_batches;
  std::size_t m_usedBatches = 0;
  std::vector<float> m_all;  // every batch's vertices in one block for the upload
  QImage m_white;
  QSize m_size;
  qreal m_ratio = 1.0;
  int m_frame = 0;
  int m_texturesMade = 0;
  int m_textureUpdates = 0;
};
