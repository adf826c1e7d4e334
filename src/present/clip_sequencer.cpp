/*
 * Turns a picture number into a blended scene, first presenting the whole frames left since the
 * last call, so pictures must be asked for in ascending order.
 */
#include "present/clip_sequencer.h"

#include "present/frame_presenter.h"
#include "match/match_frames.h"

// A clip from frame 0 has no frame before it, so presenting starts with frame 0 itself.
CClipSequencer::CClipSequencer(IMatchFrames& frames, CFramePresenter& presenter, int first, int last,
                               int fps, PresentClock clock)
    : m_frames(frames), m_presenter(presenter), m_clock(std::move(clock)), m_first(first),
      m_last(last), m_fps(fps), m_nextPresented(first > 0 ? first - 1 : first) {
  const std::int64_t cycles = last >= first ? std::int64_t{last} - first : 0;
  // Three cycles at 25 fps give 75 / 10 = 7, plus picture 0: 8 pictures.
  m_pictures = static_cast<int>(cycles * fps / kCyclesPerSecond + 1);
}

std::int64_t CClipSequencer::PictureTimeMs(int n) const { return std::int64_t{n} * 1000 / m_fps; }

std::int64_t CClipSequencer::DurationMs() const { return std::int64_t{m_pictures} * 1000 / m_fps; }

bool CClipSequencer::Step(int n, SceneRecord& scene) {
  // Exact in whole numbers: picture n is n * 10 / fps cycles into the clip.
  const std::int64_t tenths = std::int64_t{n} * kCyclesPerSecond;
  // At 25 fps picture 7 gives 70 / 25: frame m_first + 2, fraction 20 / 25 = 0.8.
  const int whole = m_first + static_cast<int>(tenths / m_fps);
  const float fraction = static_cast<float>(tenths % m_fps) / static_cast<float>(m_fps);
  if (whole > m_last) return false;
  for (; m_nextPresented < whole; ++m_nextPresented) {
    // The presentation reads the frame being left, as it stood on screen.
    if (!m_frames.CopyFrame(m_nextPresented, m_left)) return false;
    // The frame before the clip gets 0 ms, frame m_first 100 ms.
    if (m_clock) m_clock(std::int64_t{m_nextPresented + 1 - m_first} * 1000 / kCyclesPerSecond);
    m_presenter.PresentFrame(m_left, m_nextPresented);
  }
  // The last frame is blended with itself, so no frame past the clip is read.
  const int next = whole < m_last ? whole + 1 : whole;
  if (!m_frames.GetBlendedFrame(whole, next, whole < m_last ? fraction : 0.0f, m_picture)) return false;
  m_presenter.FillScene(m_picture, scene);
  return true;
}
