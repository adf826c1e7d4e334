#pragma once
// The view library's top-level window: draws the latest scene record layer by layer,
// switches cameras by key and maps clicks to pitch points while locating.
//
// The picture goes straight to a native GL surface embedded in the window: a QOpenGLWidget
// would be drawn into a texture and composed into the window again for every frame, which
// under a software renderer costs more than the picture itself. Input that reaches the
// surface is handed on to this widget, so that filters on the window see all of it.

#include <QImage>
#include <QWidget>

class QLabel;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QTimer;
class QWindow;

#include "ball_layer.h"
#include "banner_layer.h"
#include "camera_rig.h"
#include "overlay_layer.h"
#include "pitch_layer.h"
#include "player_layer.h"
#include "scene_shader.h"
#include "scoreboard_layer.h"
#include "sprite_batch.h"
#include "view_clock.h"

class CViewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CViewWindow(ViewClock clock = SteadyViewClock());
  ~CViewWindow() override;
  CViewWindow(const CViewWindow&) = delete;
  CViewWindow& operator=(const CViewWindow&) = delete;

  void SetGame(const char* left, const char* right, const char* leftLogo, const char* rightLogo);
  void RenderScene(const SceneRecord& scene);
  void AddMessage(const char* text);
  void SetCamera(int camera);
  void SetLocating(bool on);
  // Client pixel (logical) to the pitch point under it.
  void Locate(float& x, float& y) const;

  // The analysis overlays until the next call (null: none).
  void SetOverlays(const ViewOverlays* overlays);
  // Object index 1..22 of the player drawn nearest to a client pixel (logical), within a
  // few pixels of his figure; 0 for none.
  int PickPlayer(const QPointF& pixel) const;

  void SetViewCones(bool on) { m_viewCones = on; }
  bool ViewCones() const { return m_viewCones; }
  const CCameraRig& Camera() const { return m_camera; }
  const CBannerLayer& Banners() const { return m_banners; }
  const CScoreBoardLayer& ScoreBoard() const { return m_scoreBoard; }
  const CSpriteBatch& Sprites() const { return m_sprites; }
  // False when the GL set-up failed (no 3.3 context): the window then only shows a notice.
  bool GlReady() const { return m_glReady; }
  // Pictures drawn so far; the window draws only when what it shows changed.
  int FramesDrawn() const { return m_framesDrawn; }
  // True while the window will draw again by itself (the camera settling, a banner fading).
  bool Animating() const;
  // Draws the current picture off screen at the window's size (in device pixels); a null
  // image when GL is not available.
  QImage grabFramebuffer();

 protected:
  // Makes the window's context current on its surface (off screen while it has none);
  // false when GL is not available.
  bool MakeCurrent();
  QOpenGLContext* Context() const { return m_context; }
  // Draws the picture into the bound framebuffer, which has the window's size.
  void Paint();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Creates the context and the layers once; false (and the notice shown) when GL 3.3 is
  // not available.
  bool EnsureGl();
  void ReleaseGl();
  // Asks for a picture on screen; requests coalesce into one.
  void RequestFrame();
  void DrawOnScreen();
  void ShowNotice();
  void UpdateCamera();
  // Arms the wake timer for the next change that comes without a new scene.
  void ScheduleWake(double now);
  void OnWake();

  ViewClock m_clock;
  SceneRecord m_scene{};
  CCameraRig m_camera;
  CSceneShader m_shader;
  CSceneShader m_flatShader;
  CSceneShader m_instancedShader;
  CPitchLayer m_pitch;
  CPlayerLayer m_players;
  CBallLayer m_ball;
  COverlayLayer m_overlay;
  CScoreBoardLayer m_scoreBoard;
  CBannerLayer m_banners;
  CSpriteBatch m_sprites;
  bool m_glReady = false;
  bool m_glFailed = false;
  QOpenGLContext* m_context = nullptr;          // owned
  QOffscreenSurface* m_offscreen = nullptr;     // owned; for pictures while hidden
  QOpenGLFramebufferObject* m_grab = nullptr;   // owned; the off-screen picture
  QWindow* m_surface = nullptr;                 // owned by its container
  QWidget* m_container = nullptr;               // owned by the window
  QLabel* m_notice = nullptr;  // owned by the window
  bool m_locating = false;
  bool m_viewCones = false;
  bool m_dragging = false;
  QPointF m_dragFrom;
  double m_lastFollow = -1.0;
  // Animation time: moves only with the scenes, so a paused match stands still.
  double m_animationTime = 0.0;
  double m_lastSceneAt = -1.0;
  QTimer* m_wake = nullptr;  // owned by the window
  int m_framesDrawn = 0;
};
