#include "sources/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// Delivers until told to stop, or blocks until released, as the test needs.
class TestWorker final : public CWorkerThread {
 public:
  explicit TestWorker(std::chrono::milliseconds wait) : CWorkerThread(wait) {}

  std::promise<void> release;
  std::promise<void> ended;
  std::atomic<int> delivered{0};
  bool blockFirst = false;
  bool deliveredAfterRelease = true;

 protected:
  bool Run(const std::string& argument) override {
    if (blockFirst) {
      release.get_future().wait();
      deliveredAfterRelease = Deliver([this] { ++delivered; });
    } else {
      while (!StopRequested()) Deliver([this] { ++delivered; });
    }
    ended.set_value();
    return argument == "ok";
  }
};

TEST(WorkerThread, StopEndsAWorkerThatWatchesTheFlag) {
  auto worker = std::make_shared<TestWorker>(CWorkerThread::kStopWait);
  EXPECT_TRUE(worker->IsFinished());
  ASSERT_TRUE(worker->Start("ok"));
  EXPECT_FALSE(worker->Start("ok"));
  while (worker->delivered == 0) std::this_thread::yield();
  EXPECT_TRUE(worker->Stop());
  EXPECT_TRUE(worker->IsFinished());
  EXPECT_TRUE(worker->RunResult());
}

TEST(WorkerThread, AWorkerThatOverstaysIsLeftBehindTheClosedGate) {
  auto worker = std::make_shared<TestWorker>(std::chrono::milliseconds(1));
  worker->blockFirst = true;
  ASSERT_TRUE(worker->Start("ok"));
  EXPECT_FALSE(worker->Stop());
  std::future<void> ended = worker->ended.get_future();
  TestWorker* alive = worker.get();
  // The thread keeps its object alive after the owner lets go.
  worker.reset();
  alive->release.set_value();
  ended.wait();
  EXPECT_FALSE(alive->deliveredAfterRelease);
  EXPECT_EQ(alive->delivered, 0);
}

TEST(WorkerThread, StartNeedsSharedOwnership) {
  TestWorker worker(CWorkerThread::kStopWait);
  EXPECT_FALSE(worker.Start("ok"));
  EXPECT_TRUE(worker.Stop());
}

}  // namespace
