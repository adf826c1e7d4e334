/*
 * Checks how a worker thread starts, how it stops and what it can still deliver afterwards. The
 * test's subclass either delivers in a loop until it sees the stop flag or blocks on a promise,
 * and records what happened in a shared Outcome that a test can read after dropping the worker.
 * The tests cover a stop that succeeds, a stop that runs out of time and a start refused for lack
 * of shared ownership.
 */
#include "sources/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// Delivers until told to stop, or blocks until released, as the test needs.
class TestWorker final : public CWorkerThread {
 public:
  explicit TestWorker(std::chrono::milliseconds wait) : CWorkerThread(wait) {}

  // Outlives the worker, which may be gone by the time the test looks.
  struct Outcome {
    std::promise<void> release;
    std::promise<void> ended;
    std::atomic<int> delivered{0};
    bool deliveredAfterRelease = true;
  };
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
  bool blockFirst = false;

 protected:
  bool Run(const std::string& argument) override {
    const std::shared_ptr<Outcome> out = outcome;
    if (blockFirst) {
      out->release.get_future().wait();
      out->deliveredAfterRelease = Deliver([&] { ++out->delivered; });
    } else {
      while (!StopRequested()) Deliver([&] { ++out->delivered; });
    }
    // Set last: a test that has waited on this future can then read the plain bool
    // deliveredAfterRelease without a race. A promise can be set once, so each Outcome serves a
    // single run.
    out->ended.set_value();
    return argument == "ok";
  }
};

TEST(WorkerThread, StopEndsAWorkerThatWatchesTheFlag) {
  auto worker = std::make_shared<TestWorker>(CWorkerThread::kStopWait);
  EXPECT_TRUE(worker->IsFinished());
  ASSERT_TRUE(worker->Start("ok"));
  EXPECT_FALSE(worker->Start("ok"));
  while (worker->outcome->delivered == 0) std::this_thread::yield();
  EXPECT_TRUE(worker->Stop());
  EXPECT_TRUE(worker->IsFinished());
  EXPECT_TRUE(worker->RunResult());
}

TEST(WorkerThread, AWorkerThatOverstaysIsLeftBehindTheClosedGate) {
  auto worker = std::make_shared<TestWorker>(std::chrono::milliseconds(1));
  worker->blockFirst = true;
  ASSERT_TRUE(worker->Start("ok"));
  // Nothing has set the release promise yet, so the 1 ms wait must run out.
  EXPECT_FALSE(worker->Stop());
  const std::shared_ptr<TestWorker::Outcome> outcome = worker->outcome;
  std::future<void> ended = outcome->ended.get_future();
  // The thread keeps its object alive after the owner lets go.
  worker.reset();
  outcome->release.set_value();
  ended.wait();
  EXPECT_FALSE(outcome->deliveredAfterRelease);
  EXPECT_EQ(outcome->delivered, 0);
}

TEST(WorkerThread, StartNeedsSharedOwnership) {
  TestWorker worker(CWorkerThread::kStopWait);
  // The worker lives on the stack, with no shared_ptr that the thread could hold to keep it alive.
  EXPECT_FALSE(worker.Start("ok"));
  EXPECT_TRUE(worker.Stop());
}

}  // namespace
