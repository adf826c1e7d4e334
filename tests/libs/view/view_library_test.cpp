// The built libview.so as the program sees it: eight entry points and a window of its own.

#include "present/view_library.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "gl_test_app.h"

namespace {

TEST(ViewLibraryTest, ExportsTheEntryPointsAndDrawsIntoItsOwnWindow) {
  SKIP_WITHOUT_GL();
  CViewLibrary library;
  const Expected<void> loaded = library.Load(CORVANE_BIN_DIR "/libview.so");
  ASSERT_TRUE(loaded) << loaded.Why();
  for (const void* entry :
       {reinterpret_cast<const void*>(library.gcInit), reinterpret_cast<const void*>(library.gcSetGame),
        reinterpret_cast<const void*>(library.gcCreatePlayField),
        reinterpret_cast<const void*>(library.gcRenderScene),
        reinterpret_cast<const void*>(library.gcAddMessage),
        reinterpret_cast<const void*>(library.gcSetCamera),
        reinterpret_cast<const void*>(library.gcLocatingMode),
        reinterpret_cast<const void*>(library.gcGetLocation)}) {
    EXPECT_NE(entry, nullptr);
  }
  auto* window = static_cast<QWidget*>(library.gcInit());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(static_cast<QWidget*>(library.gcInit()), window);  // one window per process
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Corvane 3D"));
  window->resize(640, 400);
  window->show();
  library.gcSetGame("HELIOS_base", "HELIOS_opponent", "logos\\missing.bmp", "");
  library.gcSetCamera(1);
  SceneRecord scene{};
  scene.entries = &scene.objects[0];
  scene.objects[0].present = 1;
  library.gcRenderScene(&scene);
  library.gcRenderScene(nullptr);
  library.gcAddMessage(nullptr);
  ASSERT_NE(library.gcCaptureFrame, nullptr);
  QImage image(640, 400, QImage::Format_RGBA8888);
  ASSERT_EQ(library.gcCaptureFrame(640, 400, image.bits()), 1);
  const QRgb centre = image.pixel(image.width() / 4, image.height() / 3);
  EXPECT_GT(qGreen(centre), qRed(centre));

  // Overhead, the pitch centre is drawn in the middle of the window.
  library.gcLocatingMode(1);
  float x = 320, y = 200;
  library.gcGetLocation(&x, &y);
  EXPECT_NEAR(x, 0, 0.1);
  EXPECT_NEAR(y, 0, 0.1);
  library.gcGetLocation(nullptr, nullptr);
  library.gcLocatingMode(0);
  // The host deletes the library's window before the library goes.
  delete window;
  library.Unload();
}

}  // namespace
