/*
 * Puts GLSL source together for four variants, instanced or not and with flat or smooth colours,
 * and wraps the linked program with setters for its uniforms. Create needs a current OpenGL
 * context and must return true before anything is drawn. Each pass then runs from Begin through
 * the setters and draw calls to End. The setters write to the program that is bound, so they
 * belong between those two.
 */
#include "scene_shader.h"

#include "mesh.h"

namespace {

// Light is worked out per vertex: the shapes are flat or small, and the software renderer
// spends its time per pixel. Flat colours spare it the blending across a triangle. Blended
// ones stay corrected for depth: blended in the picture's plane, Mesa's software renderer
// paints triangles cut by the near plane black.
const char* kVersion = "#version 330 core\n";
const char* kInstancedDefine = "#define INSTANCED\n";
const char* kBlendedDefine = "#define COLOURS smooth\n";
const char* kFlatDefine = "#define COLOURS flat\n";
// A copy takes four texels in uCopies: three rows of its transform, then its colour, so copy 5
// reads texels 20 to 23. The mat4 constructor takes columns, hence the transpose. When lit, a face
// pointing straight up gets about 1.04 times its colour and one pointing straight down 0.30. Haze
// starts 80 units from the eye and reaches its limit of 0.35 at 220.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
#ifdef INSTANCED
layout(location = 3) in float aCopy;  // which copy: its transform and colour are in uCopies
uniform samplerBuffer uCopies;
#endif
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uTint;
uniform float uLit;
uniform vec3 uEye;
COLOURS out vec4 vColor;
void main() {
#ifdef INSTANCED
  int copy = int(aCopy) * 4;
  mat4 model = transpose(mat4(texelFetch(uCopies, copy), texelFetch(uCopies, copy + 1),
                              texelFetch(uCopies, copy + 2), vec4(0.0, 0.0, 0.0, 1.0)));
  vec3 base = aColor * texelFetch(uCopies, copy + 3).rgb * uTint.rgb;
#else
  mat4 model = uModel;
  vec3 base = aColor * uTint.rgb;
#endif
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 color = base;
  if (uLit > 0.5) {
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 sun = normalize(vec3(-0.35, -0.5, 0.8));
    float diffuse = max(dot(n, sun), 0.0);
    float sky = 0.5 + 0.5 * n.z;
    color = base * (0.30 + 0.25 * sky + 0.62 * diffuse);
    float haze = clamp((length(world.xyz - uEye) - 80.0) / 400.0, 0.0, 0.35);
    color = mix(color, vec3(0.70, 0.78, 0.86), haze);
  }
  vColor = vec4(color, uTint.a);
  gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(
COLOURS in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

bool CSceneShader::Create(bool instanced, Colours colours) {
  Destroy();
  m_program = new QOpenGLShaderProgram;
  // The version line has to come first in GLSL. Both stages share this head because COLOURS must
  // mean the same for the output and the input of vColor.
  const QByteArray head = QByteArray(kVersion) + (colours == Colours::Flat ? kFlatDefine : kBlendedDefine);
  const QByteArray vertex = head + (instanced ? kInstancedDefine : "") + kVertexBody;
  if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
      !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, head + kFragment) ||
      !m_program->link()) {
    // Leaves no half-built program behind: m_program is null again after a failure.
    Destroy();
    return false;
  }
  m_viewProjection = m_program->uniformLocation("uViewProjection");
  m_model = m_program->uniformLocation("uModel");
  m_tint = m_program->uniformLocation("uTint");
  m_lit = m_program->uniformLocation("uLit");
  m_eye = m_program->uniformLocation("uEye");
  if (instanced) {
    // A sampler uniform can be set only while the program is bound. It keeps its value in the
    // program, so once is enough.
    m_program->bind();
    m_program->setUniformValue("uCopies", CInstancedMesh::kCopyTextureUnit);
    m_program->release();
  }
  return true;
}

void CSceneShader::Destroy() {
  delete m_program;
  m_program = nullptr;
}

void CSceneShader::Begin(const QMatrix4x4& viewProjection, const QVector3D& eye) {
  m_program->bind();
  m_program->setUniformValue(m_viewProjection, viewProjection);
  m_program->setUniformValue(m_eye, eye);
  // Uniforms keep their values from one pass to the next, so model, tint and light go back to
  // plain values here. In the instanced variant the shader does not use uModel, and setting it has
  // no effect.
  SetModel(QMatrix4x4());
  SetTint(QVector4D(1, 1, 1, 1));
  SetLit(true);
}

void CSceneShader::SetModel(const QMatrix4x4& model) { m_program->setUniformValue(m_model, model); }

void CSceneShader::SetTint(const QVector4D& tint) { m_program->setUniformValue(m_tint, tint); }

void CSceneShader::SetLit(bool lit) { m_program->setUniformValue(m_lit, lit ? 1.0f : 0.0f); }

void CSceneShader::End() { m_program->release(); }
