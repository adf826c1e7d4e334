/*
 * Lets the view library draw its picture into a memory buffer and saves that as a PNG, handing any
 * failure back as text.
 */
#include "ui/view_picture.h"

#include <QImage>
#include <QSaveFile>
#include <QWidget>

#include <vector>

#include "present/view_library.h"

bool CanSaveViewPicture(const CViewLibrary& library, const QWidget* window) {
  return library.gcCaptureFrame != nullptr && window != nullptr;
}

Expected<void> SaveViewPicture(CViewLibrary& library, const QWidget* window, const QString& path) {
  if (!CanSaveViewPicture(library, window)) return Failure{"The 3D view cannot make pictures."};
  const int width = window->width();
  const int height = window->height();
  // Four bytes per pixel; the cast makes the whole product std::size_t.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  if (library.gcCaptureFrame(width, height, pixels.data()) == 0)
    return Failure{"The 3D view could not draw the picture."};
  // The image only borrows the buffer, so pixels must live until the save is done.
  const QImage image(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
    return Failure{QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString()};
  return {};
}
