#pragma once
// The one shader of the 3D layers: vertex colours times a tint, sun and sky light, a little
// haze with distance. Unlit drawing serves shadows, cones and the sky. The instanced variant
// draws many copies of one shape in a call; the flat variant gives each triangle the colour
// of its last vertex, for shapes whose corners differ by no more than a level or two.

#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QVector4D>

class CSceneShader {
 public:
  enum class Colours { Blended, Flat };
  // instanced: every vertex also takes its copy's transform and colour (CInstancedMesh).
  bool Create(bool instanced = false, Colours colours = Colours::Blended);
  void Destroy();
  void Begin(const QMatrix4x4& viewProjection, const QVector3D& eye);
  void SetModel(const QMatrix4x4& model);
  void SetTint(const QVector4D& tint);
  void SetLit(bool lit);
  void End();

 private:
  QOpenGLShaderProgram* m_program = nullptr;
  int m_viewProjection = -1;
  int m_model = -1;
  int m_tint = -1;
  int m_lit = -1;
  int m_eye = -1;
};
