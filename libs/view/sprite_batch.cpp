#include "sprite_batch.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLTexture>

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

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

CSpriteBatch::CSpriteBatch() : m_white(1, 1, QImage::Format_RGBA8888) { m_white.fill(Qt::white); }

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
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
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
  return true;
}

void CSpriteBatch::Destroy() {
  m_textures.clear();
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  delete m_program;
  m_program = nullptr;
}

void CSpriteBatch::Begin(const QSize& size, qreal ratio) {
  m_size = size;
  m_ratio = ratio;
  m_batches.clear();
  m_images.clear();
  ++m_frame;
}

std::vector<float>& CSpriteBatch::BatchFor(const QImage& image) {
  const qint64 key = image.cacheKey();
  m_images.emplace(key, image);
  for (Batch& batch : m_batches) {
    if (batch.key == key) return batch.vertices;
  }
  m_batches.push_back({key, {}});
  return m_batches.back().vertices;
}

void CSpriteBatch::Quad(std::vector<float>& v, const QRectF& dest, const QRectF& uv,
                        const QColor& color) {
  const float r = color.redF(), g = color.greenF(), b = color.blueF(), a = color.alphaF();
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
  if (image.isNull() || opacity <= 0.0f) return;
  const QRectF part = source.isEmpty() ? QRectF(image.rect()) : source;
  const qreal ratio = image.devicePixelRatio();
  const QRectF dest(topLeft, part.size() / ratio);
  const QRectF uv(part.left() / image.width(), part.top() / image.height(),
                  part.width() / image.width(), part.height() / image.height());
  Quad(BatchFor(image), dest, uv, QColor::fromRgbF(1, 1, 1, opacity));
}

void CSpriteBatch::FillRect(const QRectF& rect, const QColor& color) {
  Quad(BatchFor(m_white), rect, QRectF(0, 0, 1, 1), color);
}

void CSpriteBatch::End() {
  if (m_program == nullptr) return;
  QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m_program->bind();
  m_program->setUniformValue("uViewport", QVector2D(static_cast<float>(m_size.width() * m_ratio),
                                                    static_cast<float>(m_size.height() * m_ratio)));
  m_program->setUniformValue("uTexture", 0);
  m_vao.bind();
  m_buffer.bind();
  for (const Batch& batch : m_batches) {
    Entry& entry = m_textures[batch.key];
    if (!entry.texture) {
      // Straight alpha, as the blending expects; whole pixels, so no smoothing.
      entry.texture = std::make_unique<QOpenGLTexture>(
          m_images[batch.key].convertToFormat(QImage::Format_RGBA8888), QOpenGLTexture::DontGenerateMipMaps);
      entry.texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
      entry.texture->setWrapMode(QOpenGLTexture::ClampToEdge);
    }
    entry.lastUsed = m_frame;
    entry.texture->bind(0);
    m_buffer.allocate(batch.vertices.data(),
                      static_cast<int>(batch.vertices.size() * sizeof(float)));
    gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(batch.vertices.size() / kFloatsPerVertex));
  }
  m_buffer.release();
  m_vao.release();
  m_program->release();
  gl->glDisable(GL_BLEND);
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    it = m_frame - it->second.lastUsed > kKeepFrames ? m_textures.erase(it) : std::next(it);
  }
}
