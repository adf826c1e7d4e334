#pragma once
// File > Save Picture: the 3D view's current frame, scoreboard and banners included, as a PNG
// at the size of the view's window.

#include <QString>

#include "base/expected.h"

class CViewLibrary;
class QWidget;

// True when the library can draw a picture of its window (it exports gcCaptureFrame).
bool CanSaveViewPicture(const CViewLibrary& library, const QWidget* window);
// Writes the picture to path (replaced only once the whole file is written). Fails with a
// one-line reason when nothing could be drawn or the file cannot be written.
Expected<void> SaveViewPicture(CViewLibrary& library, const QWidget* window, const QString& path);
