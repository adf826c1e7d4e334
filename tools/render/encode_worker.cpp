/*
 * Passes pictures from the calling thread to the encoder through a short queue under one mutex.
 * Add fills the queue and Run empties it in order on its own thread, with one condition variable
 * signalling both room and work. Drain lets queued pictures finish, the destructor throws them
 * away, and both then join the thread.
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
  m_changed.wait(lock, [this] { return !m_encoded || m_pictures.size() < kWaiting; });
  if (!m_encoded) return false;
  m_pictures.push_back(std::move(picture));
  m_changed.notify_all();
  return true;
}

Expected<void> CEncodeWorker::Drain() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
  return m_encoded;
}

void CEncodeWorker::Run() {
  for (;;) {
    std::vector<unsigned char> picture;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_closed || !m_pictures.empty(); });
      // Empty here means closed too, so a drained queue is worked off before the thread ends.
      if (m_pictures.empty()) return;
      picture = std::move(m_pictures.front());
      m_pictures.pop_front();
    }
    m_changed.notify_all();
    if (Expected<void> added = m_encoder.AddPicture(picture.data()); !added) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_encoded = std::move(added);
      m_pictures.clear();
      // Wakes an Add blocked on a full queue, which then returns false.
      m_changed.notify_all();
      return;
    }
  }
}
