#pragma once
// Encodes the pictures on a thread of its own, so that drawing the next picture and encoding
// the last one overlap. A few pictures wait at most; Add blocks while they do.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/expected.h"

class CClipEncoder;

class CEncodeWorker {
 public:
  // encoder must be open and outlive the worker.
  explicit CEncodeWorker(CClipEncoder& encoder);
  ~CEncodeWorker();
  CEncodeWorker(const CEncodeWorker&) = delete;
  CEncodeWorker& operator=(const CEncodeWorker&) = delete;

  // Hands over one picture (RGBA, the encoder's size); false once encoding has failed.
  bool Add(std::vector<unsigned char> picture);
  // Waits until every picture is encoded; the encoder's failure when one failed.
  Expected<void> Drain();

 private:
  static constexpr std::size_t kWaiting = 3;
  void Run();

  CClipEncoder& m_encoder;
  std::mutex m_mutex;  // guards everything below
  std::condition_variable m_changed;
  std::deque<std::vector<unsigned char>> m_pictures;
  bool m_closed = false;
  Expected<void> m_encoded;  // the first failure
  std::thread m_thread;
};
