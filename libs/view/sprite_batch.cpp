/*
 * Gathers textured quads as vertices in client memory and sends them to OpenGL in as few draw
 * calls as their order allows. Create must succeed first; then each picture runs from Begin
 * through the draw calls to End, with the context current. A draw call finds or makes a place for
 * its image through Put, and Quad then appends six vertices to the current run of one texture.
 * Flush draws the runs, normally from End, but also from Put when the shared texture is full and
 * its places are about to be reused.
 */
#include "sprite_batch.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>

namespace {

// The attribute offsets and stride in Create, the vertex numbers in Quad and the value order it
// inserts all depend on this layout, so they change together.
constexpr int kFloatsPerVertex = 8;  // x, y in device pixels; u, v; r, g, b, a
constexpr int kKeepFrames = 120;     // an image unused this long is let go
constexpr int kAtlas = 2048;         // the shared texture's side
constexpr int kTallest = kAtlas / 4; // taller images get a texture of their own

// Turns device pixels with y downwards into clip space with y upwards: in a viewport 800 wide, x =
// 400 gives 0, and y = 0 gives 1, the top edge.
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

// Needs a current context, since the pointer is used unchecked; Release and Destroy test for one
// before they call this.
QOpenGLExtraFunctions* Gl() { return QOpenGLContext::currentContext()->extraFunctions(); }

void SetSampling() {
  QOpenGLExtraFunctions* gl = Gl();
  // Whole pixels, so no smoothing.
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The result has four bytes per pixel, which Bordered and Upload rely on when they treat a line as
// 32-bit values. An image already in this format is returned without converting its pixels.
QImage Premultiplied(const QImage& image) {
  return image.format() == QImage::Format_RGBA8888_Premultiplied
             ? image
             : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// The image with a border of its own edge pixels, so that a sample just outside it in the
// shared texture reads what a texture of its own would give at its edge.
QImage Bordered(const QImage& image) {
  QImage out(image.width() + 2, image.height() + 2, QImage::Format_RGBA8888_Premultiplied);
  const int w = image.width();
  for (int y = 0; y < out.height(); ++y) {
    const auto* from = reinterpret_cast<const quint32*>(image.constScanLine(std::clamp(y - 1, 0, image.height() - 1)));
    auto* to = reinterpret_cast<quint32*>(out.scanLine(y));
    std::copy(from, from + w, to + 1);
    to[0] = from[0];
    to[w + 1] = from[w - 1];
  }
  return out;
}

}  // namespace

CSpriteBatch::CSpriteBatch() : m_whiteImage(4, 4, QImage::Format_RGBA8888_Premultiplied) {
  m_whiteImage.fill(Qt::white);
}

CSpriteBatch::~CSpriteBatch() = default;

// On failure m_program is null again, and that is what the draw calls and End test, so they do
// nothing until a later Create succeeds.
bool CSpriteBatch::Create() {
  Destroy();
  m_program = new QOpenGLShaderProgram;
  if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex) ||
      !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment) ||
      !m_program->link()) {
    Destroy();
    return false;
  }
  m_viewportUniform = m_program->uniformLocation("uViewport");
  m_program->bind();
  // Texture unit 0, the one Flush makes active before it binds each run's texture.
  m_program->setUniformValue("uTexture", 0);
  m_program->release();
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
  // Zero makes the first Flush allocate storage, as the new buffer has none yet.
  m_bufferBytes = 0;
  gl->glGenTextures(1, &m_atlas);
  gl->glBindTexture(GL_TEXTURE_2D, m_atlas);
  SetSampling();
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Leaves the place empty, so the next draw puts its image in again. A region in the shared texture
// is not handed back to its shelf; only Empty does that, for all of them at once.
void CSpriteBatch::Release(Place& place) {
  if (place.own != 0 && QOpenGLContext::currentContext() != nullptr) Gl()->glDeleteTextures(1, &place.own);
  place.own = 0;
  place.rect = QRect();
}

// Call it with the context current: without one the textures are not deleted and only their
// numbers are forgotten. Create runs it first, so a second Create starts from nothing.
void CSpriteBatch::Destroy() {
  for (auto& [key, place] : m_places) Release(place);
  for (auto& [slot, place] : m_slots) Release(place);
  m_places.clear();
  m_slots.clear();
  m_white = Place();
  m_shelves.clear();
  m_vertices.clear();
  m_runs.clear();
  if (m_atlas != 0 && QOpenGLContext::currentContext() != nullptr) Gl()->glDeleteTextures(1, &m_atlas);
  m_atlas = 0;
  if (m_vao.isCreated()) m_vao.destroy();
  if (m_buffer.isCreated()) m_buffer.destroy();
  delete m_program;
  m_program = nullptr;
}

// Anything gathered but not yet drawn is dropped. The frame number is the clock by which End
// judges how long an image has gone unused.
void CSpriteBatch::Begin(const QSize& size, qreal ratio) {
  m_size = size;
  m_ratio = ratio;
  m_vertices.clear();
  m_runs.clear();
  ++m_frame;
}

// Takes the first shelf that is high enough and has width left, else opens one below the last.
// After 102x22 opens a shelf at top 0, 50x20 goes to (102, 0), and 40x30 opens a new shelf at top
// 22. The width is not checked for a new shelf, so the caller must keep it within kAtlas.
bool CSpriteBatch::Reserve(const QSize& size, QRect& rect) {
  for (Shelf& shelf : m_shelves) {
    if (size.height() <= shelf.height && shelf.used + size.width() <= kAtlas) {
      rect = QRect(QPoint(shelf.used, shelf.top), size);
      shelf.used += size.width();
      return true;
    }
  }
  const int top = m_shelves.empty() ? 0 : m_shelves.back().top + m_shelves.back().height;
  if (top + size.height() > kAtlas) return false;
  m_shelves.push_back({top, size.height(), size.width()});
  rect = QRect(QPoint(0, top), size);
  return true;
}

// Every image loses its place in the shared texture and is put in again when next drawn.
void CSpriteBatch::Empty() {
  m_shelves.clear();
  for (auto& [key, place] : m_places) {
    // Images with their own texture keep it, as they take no room here.
    if (place.own == 0) place.rect = QRect();
  }
  for (auto& [slot, place] : m_slots) {
    if (place.own == 0) place.rect = QRect();
  }
  m_white.rect = QRect();
}

void CSpriteBatch::Upload(unsigned texture, const QPoint& at, const QImage& pixels) {
  QOpenGLExtraFunctions* gl = Gl();
  gl->glBindTexture(GL_TEXTURE_2D, texture);
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The row length counts pixels, not bytes, and lets lines be longer than the image is wide. It
  // is context state, so it is set back to 0 below, or later uploads by others would read their
  // lines with this length.
  gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pixels.bytesPerLine() / 4));
  gl->glTexSubImage2D(GL_TEXTURE_2D, 0, at.x(), at.y(), pixels.width(), pixels.height(), GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.constBits());
  gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Gives the image a place when it has none of its size, else copies the pixels into it.
void CSpriteBatch::Put(Place& place, const QImage& image) {
  const QImage pixels = Premultiplied(image);
  if ((place.own != 0 || !place.rect.isEmpty()) && place.size == pixels.size()) {
    if (place.own != 0) {
      Upload(place.own, QPoint(0, 0), pixels);
    } else {
      // The place's rect leaves out the border, so the bordered copy starts one pixel up and to
      // the left of it.
      Upload(m_atlas, place.rect.topLeft() - QPoint(1, 1), Bordered(pixels));
    }
    ++m_textureUpdates;
    return;
  }
  Release(place);
  place.size = pixels.size();
  const QSize bordered = pixels.size() + QSize(2, 2);
  QRect rect;
  // The border counts towards the limits: an image 510 high still fits the shared texture, while
  // one of 511 gets its own.
  if (bordered.width() <= kAtlas && bordered.height() <= kTallest) {
    if (!Reserve(bordered, rect)) {
      // Full: what is gathered is drawn, and the shared texture starts empty.
      Flush();
      Empty();
      // Cannot fail now: the shelves are empty and the size was checked against both limits above.
      Reserve(bordered, rect);
    }
    // For a 100x20 image reserved as 102x22 at (0, 0), the rect kept is 100x20 at (1, 1).
    place.rect = rect.adjusted(1, 1, -1, -1);
    Upload(m_atlas, rect.topLeft(), Bordered(pixels));
  } else {
    QOpenGLExtraFunctions* gl = Gl();
    gl->glGenTextures(1, &place.own);
    gl->glBindTexture(GL_TEXTURE_2D, place.own);
    SetSampling();
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    Upload(place.own, QPoint(0, 0), pixels);
  }
  ++m_texturesMade;
}

void CSpriteBatch::Quad(const Place& place, const QRectF& dest, const QRectF& source, const QColor& color) {
  const unsigned texture = place.own != 0 ? place.own : m_atlas;
  const QSizeF side = place.own != 0 ? QSizeF(place.size) : QSizeF(kAtlas, kAtlas);
  const QRectF uv = source.translated(place.own != 0 ? QPointF() : QPointF(place.rect.topLeft()));
  // Only neighbouring quads share a run. Joining quads across another texture would save draws but
  // change which image lies on top.
  if (m_runs.empty() || m_runs.back().texture != texture) {
    m_runs.push_back({texture, static_cast<int>(m_vertices.size() / kFloatsPerVertex), 0});
  }
  m_runs.back().count += 6;
  // The tint is premultiplied to match the images: white at opacity 0.5 becomes 0.5 in all four
  // channels and fades the colour and alpha of a pixel alike.
  const float a = static_cast<float>(color.alphaF());
  const float r = static_cast<float>(color.redF()) * a, g = static_cast<float>(color.greenF()) * a;
  const float b = static_cast<float>(color.blueF()) * a;
  const auto x0 = static_cast<float>(dest.left() * m_ratio);
  const auto y0 = static_cast<float>(dest.top() * m_ratio);
  const auto x1 = static_cast<float>(dest.right() * m_ratio);
  const auto y1 = static_cast<float>(dest.bottom() * m_ratio);
  // Source pixels become fractions of the whole texture: a 100 wide image placed at x = 1 in the
  // shared texture runs from 1/2048 to 101/2048.
  const auto u0 = static_cast<float>(uv.left() / side.width()), v0 = static_cast<float>(uv.top() / side.height());
  const auto u1 = static_cast<float>(uv.right() / side.width());
  const auto v1 = static_cast<float>(uv.bottom() / side.height());
  m_vertices.insert(m_vertices.end(), {x0, y0, u0, v0, r, g, b, a, x1, y0, u1, v0, r, g, b, a,
                                       x1, y1, u1, v1, r, g, b, a, x0, y0, u0, v0, r, g, b, a,
                                       x1, y1, u1, v1, r, g, b, a, x0, y1, u0, v1, r, g, b, a});
}

void CSpriteBatch::DrawImage(const QPointF& topLeft, const QImage& image, const QRectF& source,
                             float opacity) {
  if (image.isNull() || opacity <= 0.0f || m_program == nullptr) return;
  // Copies of a QImage that share pixels share this key, and so one place. Changing the pixels
  // gives a new key: the image is uploaded afresh and the old entry ages out in End.
  Place& place = m_places[image.cacheKey()];
  if (place.own == 0 && place.rect.isEmpty()) Put(place, image);
  place.lastUsed = m_frame;
  const QRectF part = source.isEmpty() ? QRectF(image.rect()) : source;
  // Dividing by the image's own ratio gives logical units, which Quad multiplies by the window's:
  // 40 pixels at ratio 2 cover 20 units, and 40 device pixels again on a window of ratio 2.
  Quad(place, QRectF(topLeft, part.size() / image.devicePixelRatio()), part, QColor::fromRgbF(1, 1, 1, opacity));
}

void CSpriteBatch::DrawSlot(int slot, const QImage& image, std::uint64_t version,
                            const QPointF& topLeft) {
  if (image.isNull() || m_program == nullptr) return;
  Place& place = m_slots[slot];
  // The version alone is not enough: after Empty the slot still holds the current one but has no
  // pixels in the shared texture.
  if ((place.own == 0 && place.rect.isEmpty()) || place.version != version) {
    Put(place, image);
    place.version = version;
  }
  place.lastUsed = m_frame;
  Quad(place, QRectF(topLeft, QSizeF(image.size()) / image.devicePixelRatio()), QRectF(image.rect()),
       QColor::fromRgbF(1, 1, 1, 1));
}

void CSpriteBatch::FillRect(const QRectF& rect, const QColor& color) {
  if (m_program == nullptr) return;
  // The white block is in neither map, so End does not retire it; it is put in again only after
  // Empty or Destroy.
  if (m_white.rect.isEmpty()) Put(m_white, m_whiteImage);
  // The middle of the white block: every corner reads white.
  Quad(m_white, rect, QRectF(m_white.rect.width() / 2.0, m_white.rect.height() / 2.0, 0, 0), color);
}

void CSpriteBatch::Flush() {
  if (m_vertices.empty()) return;
  QOpenGLExtraFunctions* gl = Gl();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glEnable(GL_BLEND);
  // The source factor is one because the colours already carry their alpha; multiplying by it
  // again would darken soft edges.
  gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m_program->bind();
  m_program->setUniformValue(m_viewportUniform, QVector2D(static_cast<float>(m_size.width() * m_ratio),
                                                          static_cast<float>(m_size.height() * m_ratio)));
  m_vao.bind();
  m_buffer.bind();
  const int bytes = static_cast<int>(m_vertices.size() * sizeof(float));
  // Allocates double the need so that slowly growing pictures seldom reallocate: one quad is 192
  // bytes and gets 384. The vertex array stays valid, as it refers to the buffer object and not to
  // its storage.
  if (bytes > m_bufferBytes) {
    m_bufferBytes = bytes * 2;
    m_buffer.allocate(m_bufferBytes);
  }
  m_buffer.write(0, m_vertices.data(), bytes);
  gl->glActiveTexture(GL_TEXTURE0);
  for (const Run& run : m_runs) {
    gl->glBindTexture(GL_TEXTURE_2D, run.texture);
    gl->glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  m_buffer.release();
  m_vao.release();
  m_program->release();
  gl->glDisable(GL_BLEND);
  // Back to the blend function that CViewWindow::Paint sets for its layers, since the ball is
  // still drawn after the sprites.
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m_vertices.clear();
  m_runs.clear();
}

void CSpriteBatch::End() {
  if (m_program == nullptr) return;
  Flush();
  // Images gone from the picture: their textures go; their places in the shared texture are
  // taken again when it is emptied.
  for (auto it = m_places.begin(); it != m_places.end();) {
    // An image last drawn in frame 10 goes at the end of frame 131. This comes after Flush, so no
    // gathered run still names a deleted texture. Slots are not aged and stay until Destroy.
    if (m_frame - it->second.lastUsed > kKeepFrames) {
      Release(it->second);
      it = m_places.erase(it);
    } else {
      ++it;
    }
  }
}
