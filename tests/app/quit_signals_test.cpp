// The quit signals: the first asks the program to end as File > Exit does, the second is
// ignored while the exit saves what was received, a third ends the program at once.

#include "app/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <signal.h>

namespace {

char g_name[] = "quit-signals-test";
char* g_argv[] = {g_name, nullptr};

// Runs the event loop until the quit function has run or a few rounds have passed.
void Deliver(const int& quits) {
  for (int n = 0; n < 50 && quits == 0; ++n) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (int n = 0; n < 5; ++n) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(QuitSignals, TheSecondIsIgnoredAndTheThirdEndsAtOnce) {
  int argc = 1;
  QCoreApplication app(argc, g_argv);
  int quits = 0;
  {
    CQuitSignals quitting([&quits](int) { ++quits; });
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::raise(SIGINT), 0);  // still alive after the second
    Deliver(quits);
    EXPECT_EQ(quits, 1);
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CQuitSignals again([](int) {});
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
