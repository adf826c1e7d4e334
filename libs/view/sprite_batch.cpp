#include "sprite_batch.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

namespace {

constexpr int kFloatsPerVertex = 8;  // x, y in device pixels; u, v; r, g, b, a
constexpr int kKeepFrames = 120;     // a texture unused this long is let go

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0,
                     0.0, 1.0);
}
)";

// Premultiplied colours throughout: the images are, and so are the tints.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

QOpenGLExtraFunctions* Gl() { return QOpenGLContext::currentContext()->extraFunctions(); }

}  // namespace

CSpriteBatch::CSpriteBatch() : m_white(1, 1, QImage::Format_RGBA8888_Premultiplied) {
  m_white.fill(Qt::white);
}

CSpriteBatch::~CSpriteBatch() = default;

bool CSpriteBatch::Create() {
  Destroy();
  m_program = new QOpenGLShaderProgram;
  if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex) ||
      !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment) ||
      !m_program->link()) {
    Destroy();
    return false;
  }
  m_vao.create();
  m_vao.bind();
  m_buffer.create();
  m_buffer.setUsagePattern(QOpenGLBuffer::StreamDraw);
  m_buffer.bind();
  QOpenGLExtraFunctions* gl = Gl();
  const int stride = kFloatsPerVertex * static_cast<int>(sizeof(float));
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl->glEnableVertexAttribArray(1);
  gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(2 * sizeof(float)));
  gl->glEnableVertexAttribArray(2);
  gl->glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(4 * sizeof(float)));
  m_vao.release();
  m_buffer.release();
  m_bufferBytes = 0;
  return true;
}

void CSpriteBatch::Release(Texture& texture) {
  if (texture.id != 0 && QOpenGLContext::currentContext() != nullptr) Gl()->glDeleteTextures(1, &texture.id);
  texture.id = 0;
}

void CSpriteBatch::Destroy() {
  for (auto& [key, texture] : m_textures) Release(texture);
  for (auto& [slot, texture] : m_slots) Release(texture);
  m_textures.clear();
  m_slots.clear();
  m_batches.clear();
  m_usedBatches = 0;
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  delete m_program;
  m_program = nullptr;
}

void CSpriteBatch::Begin(const QSize& size, qreal ratio) {
  m_size = size;
  m_ratio = ratio;
  for (std::size_t i = 0; i < m_usedBatches; ++i) m_batches[i].vertices.clear();
  m_usedBatches = 0;
  ++m_frame;
}

// Makes the texture when the image's size is new to it, else copies the pixels in place.
void CSpriteBatch::Upload(Texture& texture, const QImage& image) {
  const QImage pixels = image.format() == QImage::Format_RGBA8888_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  QOpenGLExtraFunctions* gl = Gl();
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pixels.bytesPerLine() / 4));
  if (texture.id == 0 || texture.size != pixels.size()) {
    Release(texture);
    gl->glGenTextures(1, &texture.id);
    gl->glBindTexture(GL_TEXTURE_2D, texture.id);
    // Whole pixels, so no smoothing.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.constBits());
    texture.size = pixels.size();
    ++m_texturesMade;
  } else {
    gl->glBindTexture(GL_TEXTURE_2D, texture.id);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width(), pixels.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.constBits());
    ++m_textureUpdates;
  }
  gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
}

std::vector<float>& CSpriteBatch::BatchFor(unsigned texture) {
  for (std::size_t i = 0; i < m_usedBatches; ++i) {
    if (m_batches[i].texture == texture) return m_batches[i].vertices;
  }
  if (m_usedBatches == m_batches.size()) m_batches.push_back({texture, {}});
  Batch& batch = m_batches[m_usedBatches++];
  batch.texture = texture;
  return batch.vertices;
}

void CSpriteBatch::Quad(std::vector<float>& v, const QRectF& dest, const QRectF& uv,
                        const QColor& color) {
  const float a = static_cast<float>(color.alphaF());
  const float r = static_cast<float>(color.redF()) * a, g = static_cast<float>(color.greenF()) * a;
  const float b = static_cast<float>(color.blueF()) * a;
  const auto x0 = static_cast<float>(dest.left() * m_ratio);
  const auto y0 = static_cast<float>(dest.top() * m_ratio);
  const auto x1 = static_cast<float>(dest.right() * m_ratio);
  const auto y1 = static_cast<float>(dest.bottom() * m_ratio);
  const auto u0 = static_cast<float>(uv.left()), v0 = static_cast<float>(uv.top());
  const auto u1 = static_cast<float>(uv.right()), v1 = static_cast<float>(uv.bottom());
  v.insert(v.end(), {x0, y0, u0, v0, r, g, b, a, x1, y0, u1, v0, r, g, b, a,
                     x1, y1, u1, v1, r, g, b, a, x0, y0, u0, v0, r, g, b, a,
                     x1, y1, u1, v1, r, g, b, a, x0, y1, u0, v1, r, g, b, a});
}

void CSpriteBatch::DrawImage(const QPointF& topLeft, const QImage& image, const QRectF& source,
                             float opacity) {
  if (image.isNull() || opacity <= 0.0f || m_program == nullptr) return;
  Texture& texture = m_textures[image.cacheKey()];
  if (texture.id == 0) Upload(texture, image);
  texture.lastUsed = m_frame;
  const QRectF part = source.isEmpty() ? QRectF(image.rect()) : source;
  const qreal ratio = image.devicePixelRatio();
  const QRectF dest(topLeft, part.size() / ratio);
  const QRectF uv(part.left() / image.width(), part.top() / image.height(),
                  part.width() / image.width(), part.height() / image.height());
  Quad(BatchFor(texture.id), dest, uv, QColor::fromRgbF(1, 1, 1, opacity));
}

void CSpriteBatch::DrawSlot(int slot, const QImage& image, std::uint64_t version,
                            const QPointF& topLeft) {
  if (image.isNull() || m_program == nullptr) return;
  Texture& texture = m_slots[slot];
  if (texture.id == 0 || texture.version != version) {
    Upload(texture, image);
    texture.version = version;
  }
  texture.lastUsed = m_frame;
  const QRectF dest(topLeft, QSizeF(image.size()) / image.devicePixelRatio());
  Quad(BatchFor(texture.id), dest, QRectF(0, 0, 1, 1), QColor::fromRgbF(1, 1, 1, 1));
}

void CSpriteBatch::FillRect(const QRectF& rect, const QColor& color) {
  if (m_program == nullptr) return;
  Texture& white = m_textures[m_white.cacheKey()];
  if (white.id == 0) Upload(white, m_white);
  white.lastUsed = m_frame;
  Quad(BatchFor(white.id), rect, QRectF(0, 0, 1, 1), color);
}

void CSpriteBatch::End() {
  if (m_program == nullptr) return;
  m_all.clear();
  for (std::size_t i = 0; i < m_usedBatches; ++i) {
    m_all.insert(m_all.end(), m_batches[i].vertices.begin(), m_batches[i].vertices.end());
  }
  QOpenGLExtraFunctions* gl = Gl();
  if (!m_all.empty()) {
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_program->bind();
    m_program->setUniformValue("uViewport", QVector2D(static_cast<float>(m_size.width() * m_ratio),
                                                      static_cast<float>(m_size.height() * m_ratio)));
    m_program->setUniformValue("uTexture", 0);
    m_vao.bind();
    m_buffer.bind();
    const int bytes = static_cast<int>(m_all.size() * sizeof(float));
    if (bytes > m_bufferBytes) {
      m_bufferBytes = bytes * 2;
      m_buffer.allocate(m_bufferBytes);
    }
    m_buffer.write(0, m_all.data(), bytes);
    gl->glActiveTexture(GL_TEXTURE0);
    int first = 0;
    for (std::size_t i = 0; i < m_usedBatches; ++i) {
      const int count = static_cast<int>(m_batches[i].vertices.size() / kFloatsPerVertex);
      gl->glBindTexture(GL_TEXTURE_2D, m_batches[i].texture);
      gl->glDrawArrays(GL_TRIANGLES, first, count);
      first += count;
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_buffer.release();
    m_vao.release();
    m_program->release();
    gl->glDisable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    if (m_frame - it->second.lastUsed > kKeepFrames) {
      Release(it->second);
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
}
