#include "view_window.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Widths of the fields the texts come from, terminator included: never read past them.
constexpr std::size_t kLogoPathWidth = 256;
constexpr std::size_t kMessageWidth = 64;
// Longest animation step one new scene may bring (a scene after a pause does not leap).
constexpr double kMaxAnimationStep = 0.2;
// Between scenes the window wakes itself this often while the camera settles or a banner
// fades; playing hands a scene every 50 ms, so the wake never fires then.
constexpr int kWakeMilliseconds = 60;

bool SameScene(const SceneRecord& a, const SceneRecord& b) {
  return a.cycle == b.cycle && a.scoreLeft == b.scoreLeft && a.scoreRight == b.scoreRight &&
         std::memcmp(a.objects, b.objects, sizeof a.objects) == 0;
}

QString Text(const char* text, std::size_t width) {
  if (text == nullptr) return QString();
  return QString::fromLocal8Bit(text, static_cast<qsizetype>(strnlen(text, width - 1)));
}

// Team names come as the host decoded them.
QString TeamName(const char* text) {
  if (text == nullptr) return QString();
  return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, kGameTeamNameBytes - 1)));
}

}  // namespace

CViewWindow::CViewWindow(ViewClock clock) : m_clock(std::move(clock)) {
  setWindowTitle(QStringLiteral("Corvane 3D"));
  setMinimumSize(320, 200);
  resize(1024, 640);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The surface covers the whole window: nothing of the widget itself is ever seen.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_surface = new QWindow;
  m_surface->setSurfaceType(QSurface::OpenGLSurface);
  m_surface->setFormat(QSurfaceFormat::defaultFormat());
  m_surface->installEventFilter(this);
  m_container = QWidget::createWindowContainer(m_surface, this);
  m_container->setFocusPolicy(Qt::NoFocus);
  m_container->setGeometry(rect());
  m_wake = new QTimer(this);
  m_wake->setSingleShot(true);
  connect(m_wake, &QTimer::timeout, this, &CViewWindow::OnWake);
  m_scene.entries = &m_scene.objects[0];
  m_scene.objects[0].present = 1;
  m_camera.SetViewport(static_cast<float>(width()), static_cast<float>(height()));
}

CViewWindow::~CViewWindow() {
  ReleaseGl();
  delete m_context;
  m_context = nullptr;
  delete m_offscreen;
  m_offscreen = nullptr;
}

void CViewWindow::ReleaseGl() {
  if (!m_glReady || !MakeCurrent()) return;
  delete m_grab;
  m_grab = nullptr;
  m_pitch.Destroy();
  m_players.Destroy();
  m_ball.Destroy();
  m_overlay.Destroy();
  m_shader.Destroy();
  m_flatShader.Destroy();
  m_instancedShader.Destroy();
  m_sprites.Destroy();
  m_context->doneCurrent();
  m_glReady = false;
}

bool CViewWindow::MakeCurrent() {
  if (m_context == nullptr) return false;
  if (m_surface->handle() != nullptr) return m_context->makeCurrent(m_surface);
  if (m_offscreen == nullptr) {
    m_offscreen = new QOffscreenSurface;
    m_offscreen->setFormat(m_context->format());
    m_offscreen->create();
  }
  return m_context->makeCurrent(m_offscreen);
}

bool CViewWindow::EnsureGl() {
  if (m_glReady) return true;
  if (m_glFailed) return false;
  m_context = new QOpenGLContext;
  m_context->setFormat(QSurfaceFormat::defaultFormat());
  m_context->setShareContext(QOpenGLContext::globalShareContext());
  const bool made = m_context->create() && MakeCurrent();
  const QSurfaceFormat format = m_context->format();
  const bool enough = made && !m_context->isOpenGLES() &&
                      (format.majorVersion() > 3 ||
                       (format.majorVersion() == 3 && format.minorVersion() >= 3));
  if (!enough || !m_shader.Create() || !m_flatShader.Create(false, CSceneShader::Colours::Flat) ||
      !m_instancedShader.Create(true) || !m_sprites.Create()) {
    // Whatever was made goes now, while its context is current, not with the share group.
    m_shader.Destroy();
    m_flatShader.Destroy();
    m_instancedShader.Destroy();
    m_sprites.Destroy();
    if (made) m_context->doneCurrent();
    m_glFailed = true;
    ShowNotice();
    return false;
  }
  m_pitch.Create();
  m_players.Create();
  m_ball.Create();
  m_glReady = true;
  return true;
}

// A child widget in place of the surface, whose native window would cover any widget.
void CViewWindow::ShowNotice() {
  if (m_notice == nullptr) {
    m_notice = new QLabel(tr("OpenGL 3.3 is not available"), this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QStringLiteral("background-color: rgb(30, 60, 30); color: white;"));
  }
  m_container->hide();
  m_notice->setGeometry(rect());
  m_notice->show();
}

void CViewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_container->setGeometry(rect());
  if (m_notice != nullptr) m_notice->setGeometry(rect());
  m_camera.SetViewport(static_cast<float>(width()), static_cast<float>(height()));
  RequestFrame();
}

void CViewWindow::RequestFrame() {
  if (m_surface->isExposed()) m_surface->requestUpdate();
}

void CViewWindow::DrawOnScreen() {
  if (!m_surface->isExposed() || !EnsureGl() || !MakeCurrent()) return;
  m_context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
  Paint();
  m_context->swapBuffers(m_surface);
}

QImage CViewWindow::grabFramebuffer() {
  if (!EnsureGl() || !MakeCurrent()) return QImage();
  const QSize pixels = size() * devicePixelRatioF();
  if (m_grab == nullptr || m_grab->size() != pixels) {
    delete m_grab;
    m_grab = new QOpenGLFramebufferObject(pixels, QOpenGLFramebufferObject::CombinedDepthStencil);
  }
  m_grab->bind();
  // Fully transparent, so that a pixel the picture left out would show as one.
  QOpenGLFunctions* gl = m_context->functions();
  gl->glClearColor(0, 0, 0, 0);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  Paint();
  QImage image = m_grab->toImage();
  m_grab->release();
  image.setDevicePixelRatio(devicePixelRatioF());
  return image;
}

bool CViewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_surface) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Expose:
    case QEvent::UpdateRequest:
      DrawOnScreen();
      return event->type() == QEvent::UpdateRequest;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:  // the menu key, while the surface has the keyboard
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      // The surface lies at the window's origin and covers it: positions stay as they are.
      QCoreApplication::sendEvent(this, event);
      return true;
    case QEvent::MouseButtonPress: {
      QCoreApplication::sendEvent(this, event);
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        // What a widget window makes of a right press: a context menu request.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, mouse->position().toPoint(),
                               mouse->globalPosition().toPoint(), mouse->modifiers());
        QCoreApplication::sendEvent(this, &menu);
      }
      return true;
    }
    default:
      return false;
  }
}

void CViewWindow::UpdateCamera() {
  const double now = m_clock();
  const double dt = m_lastFollow < 0 ? 0.0 : std::min(0.5, std::max(0.0, now - m_lastFollow));
  m_lastFollow = now;
  // The selected player instead of the ball while the host asks to follow him.
  const SceneObject& followed = m_scene.objects[m_overlay.FollowOf(m_scene)];
  m_camera.Follow(QVector2D(followed.x, followed.y), dt);
}

bool CViewWindow::Animating() const { return m_wake->isActive(); }

void CViewWindow::ScheduleWake(double now) {
  double next = m_camera.Settled() ? -1.0 : now + kWakeMilliseconds / 1000.0;
  for (const CBannerLayer::Banner& banner : m_banners.Banners()) {
    // Full until the fade starts, then a step per wake, and once more when it has gone.
    const double fadeFrom = banner.renewedAt + CBannerLayer::kLifetime - CBannerLayer::kFade;
    const double change = now < fadeFrom ? fadeFrom
                                         : std::min(now + kWakeMilliseconds / 1000.0,
                                                    banner.renewedAt + CBannerLayer::kLifetime);
    if (next < 0.0 || change < next) next = change;
  }
  if (next < 0.0) {
    m_wake->stop();
    return;
  }
  m_wake->start(std::max(1, static_cast<int>(std::ceil((next - now) * 1000.0))));
}

void CViewWindow::OnWake() {
  UpdateCamera();
  RequestFrame();
}

void CViewWindow::Paint() {
  if (!m_glReady) return;
  ++m_framesDrawn;
  m_camera.SetViewport(static_cast<float>(width()), static_cast<float>(height()));
  const double now = m_clock();
  QOpenGLFunctions* gl = m_context->functions();
  const QSize pixels = size() * devicePixelRatioF();
  gl->glViewport(0, 0, pixels.width(), pixels.height());
  // The ground, out to the horizon, and the sky paint every pixel: only depth is cleared,
  // which spares a software renderer a write of the whole picture.
  gl->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDepthFunc(GL_LEQUAL);
  // Blending costs a read of every pixel: the layers switch it on only for what shows through.
  gl->glDisable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl->glDisable(GL_CULL_FACE);
  DrawContext drawContext{m_shader, m_flatShader, m_instancedShader, m_camera, m_animationTime};
  m_pitch.DrawGround(drawContext);
  // A software renderer shades the ground, the largest part of the picture, on its own
  // threads while this one goes on with the stadium and the figures: a flush hands over what
  // is there so far.
  gl->glFlush();
  m_pitch.DrawStadium(drawContext);
  m_overlay.Draw(drawContext, m_scene);
  m_players.Draw(drawContext, m_scene, m_viewCones || (m_overlay.Overlays().shown & kViewOverlayAllCones) != 0,
                 m_overlay.ConeOf());
  m_ball.Draw(drawContext, m_scene.objects[0]);
  m_pitch.DrawSky(drawContext);
  m_shader.End();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDisable(GL_BLEND);
  // Badges, board and banners are drawn once into images; the picture only copies them.
  m_sprites.Begin(size(), devicePixelRatioF());
  m_players.Paint(m_sprites, m_camera, m_scene);
  m_ball.Paint(m_sprites);
  m_scoreBoard.Paint(m_sprites, rect(), m_scene);
  m_banners.Paint(m_sprites, rect(), now);
  m_sprites.End();
  // No badge hides the ball.
  m_ball.DrawOnTop(drawContext, m_players.BadgeAreas());
  ScheduleWake(now);
}

void CViewWindow::SetGame(const char* left, const char* right, const char* leftLogo,
                          const char* rightLogo) {
  m_scoreBoard.SetGame(TeamName(left), TeamName(right),
                       Text(leftLogo, kLogoPathWidth), Text(rightLogo, kLogoPathWidth));
  RequestFrame();
}

void CViewWindow::RenderScene(const SceneRecord& scene) {
  // The same picture again costs nothing; the camera settles by the wake timer.
  if (SameScene(scene, m_scene)) return;
  // The record is valid only during the call: keep a copy whose pointer is our own.
  m_scene = scene;
  m_scene.entries = &m_scene.objects[0];
  const double now = m_clock();
  if (m_lastSceneAt >= 0.0) m_animationTime += std::clamp(now - m_lastSceneAt, 0.0, kMaxAnimationStep);
  m_lastSceneAt = now;
  UpdateCamera();
  RequestFrame();
}

void CViewWindow::SetOverlays(const ViewOverlays* overlays) {
  if (!m_overlay.Set(overlays)) return;
  UpdateCamera();
  RequestFrame();
}

int CViewWindow::PickPlayer(const QPointF& pixel) const {
  // The nearest figure: the distance from the pixel to the line from his feet to his head
  // on screen, within his badge's reach.
  constexpr float kReach = 14.0f;
  int best = 0;
  double bestDistance = kReach;
  for (int i = 1; i <= 22; ++i) {
    const SceneObject& p = m_scene.objects[i];
    if (p.present == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    QPointF feet, head;
    if (!m_camera.Project(QVector3D(p.x, p.y, 0.0f), feet) || !m_camera.Project(QVector3D(p.x, p.y, 2.25f), head))
      continue;
    const QPointF along = head - feet;
    const double length2 = QPointF::dotProduct(along, along);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(pixel - feet, along) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = feet + along * t;
    const double distance = std::hypot(pixel.x() - nearest.x(), pixel.y() - nearest.y());
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void CViewWindow::AddMessage(const char* text) {
  if (text == nullptr) return;
  m_banners.Add(Text(text, kMessageWidth), m_clock());
  RequestFrame();
}

void CViewWindow::SetCamera(int camera) {
  m_camera.SetMode(camera);
  RequestFrame();
}

void CViewWindow::SetLocating(bool on) {
  m_locating = on;
  m_dragging = false;
  if (on) {
    setCursor(Qt::CrossCursor);
    m_surface->setCursor(Qt::CrossCursor);
  } else {
    unsetCursor();
    m_surface->unsetCursor();
  }
}

void CViewWindow::Locate(float& x, float& y) const {
  CCameraRig camera = m_camera;
  camera.SetViewport(static_cast<float>(width()), static_cast<float>(height()));
  const QVector2D point = camera.PickGround(QPointF(x, y));
  x = point.x();
  y = point.y();
}

void CViewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    event->ignore();
    return;
  }
  const int key = event->key();
  if (key >= Qt::Key_1 && key <= Qt::Key_5) {
    SetCamera(key - Qt::Key_0);
  } else if (key == Qt::Key_V) {
    m_viewCones = !m_viewCones;
    RequestFrame();
  } else {
    event->ignore();
  }
}

void CViewWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !m_locating) {
    m_dragging = true;
    m_dragFrom = event->position();
  }
}

void CViewWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const QPointF delta = event->position() - m_dragFrom;
  m_dragFrom = event->position();
  // Dragging from any camera starts the free orbit.
  if (m_camera.Mode() != CameraMode::FreeOrbit) m_camera.SetMode(5);
  m_camera.Orbit(static_cast<float>(delta.x()), static_cast<float>(delta.y()));
  RequestFrame();
}

void CViewWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
}

void CViewWindow::wheelEvent(QWheelEvent* event) {
  if (m_camera.Mode() != CameraMode::FreeOrbit) m_camera.SetMode(5);
  m_camera.Zoom(static_cast<float>(event->angleDelta().y()) / 120.0f);
  RequestFrame();
}
