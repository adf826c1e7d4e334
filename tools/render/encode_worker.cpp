/*
 * Moves pictures from the drawing thread through a short queue to one thread that feeds the
 * encoder in order. One mutex guards the queue and the flags, and one condition variable serves
 * both directions: room for Add, and work or closing for Run. Drain lets the queue run empty
 * before it joins, while the destructor throws waiting pictures away.
 */
#include "encode_worker.h"

#include "clip_encoder.h"

CEncodeWorker::CEncodeWorker(CClipEncoder& encoder) : m_encoder(encoder) {
  m_thread = std::thread([this] { Run(); });
}

CEncodeWorker::~CEncodeWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_pictures.clear();
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CEncodeWorker::Add(std::vector<unsigned char> picture) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_failed || m_pictures.size() < kWaiting; });
  if (m_failed) return false;
  m_pictures.push_back(std::move(picture));
  m_changed.notify_all();
  return true;
}

bool CEncodeWorker::Drain(std::string& why) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
  // Read without the lock: the join has ended the only thread that writes m_why and m_failed.
  why = m_why;
  return !m_failed;
}

void CEncodeWorker::Run() {
  for (;;) {
    std::vector<unsigned char> picture;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_closed || !m_pictures.empty(); });
      // Closing alone does not end the loop; pictures still queued are taken first.
      if (m_pictures.empty()) return;
      picture = std::move(m_pictures.front());
      m_pictures.pop_front();
    }
    m_changed.notify_all();
    std::string why;
    if (!m_encoder.AddPicture(picture.data(), why)) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_failed = true;
      m_why = why;
      m_pictures.clear();
      m_changed.notify_all();
      return;
    }
  }
}
