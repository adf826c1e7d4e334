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
