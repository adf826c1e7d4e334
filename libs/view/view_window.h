#pragma once
// The view library's top-level window: draws the latest scene record layer by layer,
// switches cameras by key and maps clicks to pitch points while locating.

#include <QOpenGLWidget>

class QLabel;
class QTimer;

#include "ball_layer.h"
#include "banner_layer.h"
#include "camera_rig.h"
#include "pitch_layer.h"
#include "player_layer.h"
#include "scene_shader.h"
#include "scoreboard_layer.h"
#include "sprite_batch.h"
#include "view_clock.h"

class CViewWindow : public QOpenGLWidget {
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

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ReleaseGl();
  void ShowNotice();
  void UpdateCamera();
  // Arms the wake timer for the next change that comes without a new scene.
  void ScheduleWake(double now);
  void OnWake();

  ViewClock m_clock;
  SceneRecord m_scene{};
  CCameraRig m_camera;
  CSceneShader m_shader;
  CSceneShader m_instancedShader;
  CPitchLayer m_pitch;
  CPlayerLayer m_players;
  CBallLayer m_ball;
  CScoreBoardLayer m_scoreBoard;
  CBannerLayer m_banners;
  CSpriteBatch m_sprites;
  bool m_glReady = false;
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
