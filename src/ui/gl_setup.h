#pragma once
// OpenGL set-up the 3D view needs from its host. Qt reads both settings only while the
// application object is created, so call this before QApplication exists.

#include <QCoreApplication>
#include <QSurfaceFormat>

inline void SetUpViewOpenGl() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  QSurfaceFormat::setDefaultFormat(format);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Mesa's software renderer otherwise shades on a thread per core: at 20 pictures a second the
// picture needs no more than four, and the others cost CPU in bursts that a server and teams
// on the same machine would miss. A value of the user's own (LP_NUM_THREADS) stays; other
// drivers do not read it. Call before the first window is made.
inline void LimitSoftwareRendererThreads() {
  if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "4");
}
