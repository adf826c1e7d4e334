#pragma once
// A QApplication on the offscreen platform for the whole test program, made before the
// first test runs (the tests link gtest's own main).

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

class OffscreenApp : public testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "corvane-ui-test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

inline testing::Environment* const g_offscreenApp =
    testing::AddGlobalTestEnvironment(new OffscreenApp);
