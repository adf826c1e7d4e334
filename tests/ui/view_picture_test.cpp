// File > Save Picture against the built view library: the PNG has the window's size and
// shows the pitch and both teams where the camera puts them.

#include "ui/view_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <limits>

#include "gl_test_app.h"
#include "present/view_library.h"
#include "scratch_folder.h"

namespace {

QString TempPath(const char* name) {
  return QString::fromStdString(ProgramScratch().File(name));
}

// The window pixel whose pitch point lies nearest to (x, y), found through the library's own
// picking, so that the test does not depend on how the camera is set up.
QPoint PixelOf(CViewLibrary& library, const QWidget& window, float x, float y) {
  QPoint best;
  float bestDistance = std::numeric_limits<float>::max();
  for (int v = 0; v < window.height(); v += 2) {
    for (int u = 0; u < window.width(); u += 2) {
      float px = static_cast<float>(u), py = static_cast<float>(v);
      library.gcGetLocation(&px, &py);
      const float d = std::hypot(px - x, py - y);
      if (d < bestDistance) {
        bestDistance = d;
        best = QPoint(u, v);
      }
    }
  }
  return best;
}

template <typename Test>
bool AnyPixelNear(const QImage& image, QPoint at, int radius, Test test) {
  for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    for (int x = at.x() - radius; x <= at.x() + radius; ++x)
      if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) return true;
  return false;
}

TEST(ViewPictureTest, SavesThePitchAndThePlayersAtTheWindowSize) {
  SKIP_WITHOUT_GL();
  CViewLibrary library;
  const Expected<void> loaded = library.Load(CORVANE_BIN_DIR "/libview.so");
  ASSERT_TRUE(loaded) << loaded.Why();
  auto* window = static_cast<QWidget*>(library.gcInit());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(CanSaveViewPicture(library, window));
  window->resize(480, 300);
  window->show();
  library.gcSetCamera(1);
  SceneRecord scene{};
  scene.entries = &scene.objects[0];
  scene.objects[0].present = 1;
  scene.objects[0].x = 0;
  scene.objects[0].y = -30;
  const struct { int index, side; float x, y; } players[] = {{1 + 3, -1, -20, 10}, {12 + 3, +1, 20, -10}};
  for (const auto& p : players) {
    SceneObject& o = scene.objects[p.index];
    o.side = p.side;
    o.unum = p.index > 11 ? p.index - 11 : p.index;
    o.x = p.x;
    o.y = p.y;
    o.present = 1;
  }
  library.gcRenderScene(&scene);

  const QString path = TempPath("view-picture.png");
  QFile::remove(path);
  const Expected<void> saved = SaveViewPicture(library, window, path);
  ASSERT_TRUE(saved) << saved.Why();
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), window->size());

  library.gcLocatingMode(1);
  const auto green = [](const QColor& c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 20; };
  const auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
  const auto yellow = [](const QColor& c) { return c.red() > 170 && c.green() > 140 && c.blue() < 90; };
  EXPECT_TRUE(green(image.pixelColor(PixelOf(library, *window, -35, -20))));
  EXPECT_TRUE(AnyPixelNear(image, PixelOf(library, *window, -20, 10), 6, red));
  EXPECT_TRUE(AnyPixelNear(image, PixelOf(library, *window, 20, -10), 6, yellow));
  EXPECT_FALSE(AnyPixelNear(image, PixelOf(library, *window, 20, 10), 6, yellow));
  library.gcLocatingMode(0);

  // A folder that does not exist: a reason, and no file.
  const QString nowhere = TempPath("no-such-folder/view.png");
  const Expected<void> failed = SaveViewPicture(library, window, nowhere);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.Why().empty());
  EXPECT_FALSE(QFile::exists(nowhere));
  delete window;
  library.Unload();
}

}  // namespace
