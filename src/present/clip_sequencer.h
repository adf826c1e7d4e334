#pragma once
// The pictures of a clip and the presentation between them, as the viewer plays them: the
// clip runs from whole frame `first` to whole frame `last` at match speed (ten frames a
// second); picture n shows the match n / fps seconds in, blended between whole frames, and
// every whole frame the pictures leave behind is presented first, at the moment the viewer
// presents it (when the next whole frame comes on screen). The frame before the clip is
// presented as the clip starts, as the viewer does when the clip's first frame comes up.

#include <cstdint>
#include <functional>

#include "match/match_frame.h"
#include "present/scene_record.h"

class CFramePresenter;
class IMatchFrames;

inline constexpr int kCyclesPerSecond = 10;

class CClipSequencer {
 public:
  // Called with the clip time (ms) of a presentation just before it runs.
  using PresentClock = std::function<void(std::int64_t ms)>;

  // first <= last, both stored; fps > 0 pictures a second.
  CClipSequencer(IMatchFrames& frames, CFramePresenter& presenter, int first, int last, int fps,
                 PresentClock clock = {});

  // Pictures in the clip: both ends shown, each picture 1 / fps seconds long.
  int PictureCount() const { return m_pictures; }
  std::int64_t PictureTimeMs(int n) const;
  // The clip's length: every picture's time on screen.
  std::int64_t DurationMs() const;

  // Steps to picture n (0, 1, 2... in order): presents the whole frames left on the way and
  // fills the picture's scene as the viewer fills it. False when a frame the picture needs is
  // not stored.
  bool Step(int n, SceneRecord& scene);

 private:
  IMatchFrames& m_frames;
  CFramePresenter& m_presenter;
  PresentClock m_clock;
  int m_first;
  int m_last;
  int m_fps;
  int m_pictures;
  int m_nextPresented;  // the first whole frame not presented yet
  MatchFrame m_left{};
  MatchFrame m_picture{};
};
