#pragma once
// The QApplication of a test program that draws with OpenGL. It needs a display (the tests
// run under xvfb-run); without one it starts on the offscreen platform and GL tests skip.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/gl_setup.h"

class GlTestApp : public testing::Environment {
 public:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    s_glAvailable = !(platform != nullptr && std::strcmp(platform, "offscreen") == 0) &&
                    display != nullptr && *display != '\0';
    if (!s_glAvailable) qputenv("QT_QPA_PLATFORM", "offscreen");
    SetUpViewOpenGl();
    static int argc = 1;
    static char name[] = "corvane-view-test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }
  static bool GlAvailable() { return s_glAvailable; }

 private:
  std::unique_ptr<QApplication> m_app;
  static inline bool s_glAvailable = false;
};

inline testing::Environment* const g_glTestApp = testing::AddGlobalTestEnvironment(new GlTestApp);

#define SKIP_WITHOUT_GL()                                                                   \
  if (!GlTestApp::GlAvailable())                                                            \
  GTEST_SKIP() << "needs OpenGL on a display: no DISPLAY or QT_QPA_PLATFORM=offscreen (run " \
                  "under xvfb-run)"
