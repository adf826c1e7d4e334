#include "present/playback.h"

#include <algorithm>
#include <cstdio>

#include "match/params_in_force.h"
#include "present/view_library.h"

namespace {

constexpr int kEighthsPerStep = 8;
// Eighths of a step per tick at each speed; Normal is the half step of every other tick.
constexpr int kSpeedEighths[kPlaySpeedCount] = {1, 2, 4, 8, 16};
constexpr const char* kSpeedTexts[kPlaySpeedCount] = {"1/4x", "1/2x", "1x", "2x", "4x"};

}  // namespace

const char* PlaySpeedText(PlaySpeed speed) {
  const int n = static_cast<int>(speed);
  return n >= 0 && n < kPlaySpeedCount ? kSpeedTexts[n] : "";
}

CPlayback::CPlayback(CMatchStore& store, CActionAnalyzer& analyzer, CSpeechBridge& speech,
                     CViewLibrary& view, IDebugOutput& debug)
    : m_store(store),
      m_frames(store.Frames()),
      m_view(view),
      m_presenter(store.Frames(), analyzer, speech, view, debug),
      m_epoch(store.Frames().Epoch()) {}

void CPlayback::OnPlaybackTick() {
  m_playMode &= ~PlayStalled;
  if (const std::uint64_t epoch = m_frames.Epoch(); epoch != m_epoch) {
    m_epoch = epoch;
    m_playIndex = 0;
    m_eighths = 0;
    m_stepPending = true;
    m_commented = 0;
    StartWithHalfStep();
  }
  CommentPassedFrames();
  // Forward play that has reached the newest frame of a live link keeps up with it from now.
  if (!IsLiveLink(m_store.GetLinkState())) {
    m_following = false;
  } else if (m_playMode == PlayForward && m_playIndex >= m_frames.GetFrameCount() - 1) {
    m_following = true;
  }

  if (m_playMode == PlayFastForward || m_playMode == PlayFastBackward) {
    if (TakeFastSteps(m_playMode == PlayFastForward ? +1 : -1)) RenderFrame();
    return;
  }

  if (m_playMode == PlayForward && CatchUpLive()) {
    RenderFrame();
    return;
  }

  if ((m_playMode == PlayForward || m_playMode == PlayBackward) && m_speed != PlaySpeed::Normal) {
    if (TakeStepAtSpeed(m_playMode == PlayForward ? +1 : -1)) RenderFrame();
    return;
  }

  int from = m_playIndex;
  int to = m_playIndex;
  if (m_playMode == PlayForward) {
    to = m_playIndex + 1;
    m_stepPending = true;
  } else if (m_playMode == PlayBackward) {
    from = to = m_playIndex - 1;
    m_stepPending = true;
  }

  // Nothing moved: the view keeps its picture and draws nothing, unless the teams of the
  // picture were named since.
  if (!m_stepPending) {
    m_presenter.RefreshTeams();
    return;
  }

  bool stepped;
  if (m_halfStepDue) {
    stepped = m_frames.GetBlendedFrame(from, to, 0.5f, m_frame);
    if (stepped) m_halfStepDue = false;
  } else {
    // The presentation reads the picture of the previous tick and the frame not yet left.
    Present();
    stepped = m_frames.GetBlendedFrame(from, to, 1.0f, m_frame);
    if (stepped) {
      m_playIndex = to;
      m_halfStepDue = true;
    }
  }
  if (!stepped) {
    m_playMode |= PlayStalled;
    return;
  }
  m_stepPending = false;
  RenderFrame();
}

// Whole steps only, each presented first so that no frame escapes the commentary. Each
// step shows its frame unblended, as backward play does, so that the next presentation
// reads the cycle and event of the frame it analyses, and no half step is due after it.
bool CPlayback::TakeFastSteps(int direction, int steps) {
  // A picture still due its half step (after a whole step, or from a new source) does not
  // carry the frame at the position: show that frame first, so that its own presentation
  // (a match start among them) comes before the step that leaves it.
  bool moved = false;
  if (m_halfStepDue && m_frames.CopyFrame(m_playIndex, m_frame)) {
    m_halfStepDue = false;
    moved = true;
  }
  for (int n = 0; n < steps; ++n) {
    const int to = m_playIndex + direction;
    m_stepPending = true;
    Present();
    if (!m_frames.CopyFrame(to, m_frame)) {
      m_playMode |= PlayStalled;
      return moved;
    }
    m_playIndex = to;
    m_halfStepDue = false;
    m_stepPending = false;
    moved = true;
  }
  return moved;
}

// A live picture following the live end that has fallen more than kLiveLagFrames behind the
// newest frame steps to it at once, presenting every frame passed so that the commentary
// misses none. A picture the user keeps behind (paused, sought back) stays where it is.
bool CPlayback::CatchUpLive() {
  if (!m_following || m_store.GetLinkState() != LinkReceiving) return false;
  const int waiting = m_frames.GetFrameCount() - 1 - m_playIndex;
  if (waiting <= kLiveLagFrames) return false;
  const bool moved = TakeFastSteps(+1, waiting);
  m_eighths = 0;
  m_playMode &= ~PlayStalled;
  return moved;
}

// Frames of a received match are commented once, in their order: one presented before is
// shown again in silence, and those a jump skipped are analysed unseen first. A log's are
// presented whenever the picture leaves them.
void CPlayback::Present() {
  if (!m_store.HoldsReceived()) {
    m_presenter.PresentFrame(m_frame, m_playIndex);
    return;
  }
  if (m_playIndex < m_commented || m_playIndex >= m_frames.GetFrameCount()) {
    m_presenter.RefreshTeams();
    return;
  }
  while (m_commented < m_playIndex) m_presenter.PresentUnseen(m_commented++);
  m_presenter.PresentFrame(m_frame, m_playIndex);
  m_commented = m_playIndex + 1;
}

// Received frames a jump took the picture past are analysed unseen at once, also where the
// picture waits at the newest frame and leaves none.
void CPlayback::CommentPassedFrames() {
  if (!m_store.HoldsReceived()) return;
  const int passed = std::min(m_playIndex, m_frames.GetFrameCount());
  while (m_commented < passed) m_presenter.PresentUnseen(m_commented++);
}

int CPlayback::LiveLag() {
  if (m_store.GetLinkState() != LinkReceiving) return 0;
  const int waiting = m_frames.GetFrameCount() - 1 - m_playIndex;
  return waiting > 0 ? waiting : 0;
}

// Faster than match speed: whole steps as the fast modes take them. Slower: in-between
// pictures, each with the cycle and event of the frame being left, until the eighths add up
// to a whole step, which is presented first as at match speed.
bool CPlayback::TakeStepAtSpeed(int direction) {
  const int eighths = kSpeedEighths[static_cast<int>(m_speed)];
  if (eighths >= kEighthsPerStep) return TakeFastSteps(direction, eighths / kEighthsPerStep);
  const int to = m_playIndex + direction;
  m_stepPending = true;
  if (m_eighths + eighths < kEighthsPerStep) {
    const float fraction = static_cast<float>(m_eighths + eighths) / kEighthsPerStep;
    if (!m_frames.GetBlendedFrame(m_playIndex, to, fraction, m_frame)) {
      m_playMode |= PlayStalled;
      return false;
    }
    m_eighths += eighths;
    m_halfStepDue = false;
    return true;
  }
  Present();
  if (!m_frames.GetBlendedFrame(m_playIndex, to, 1.0f, m_frame)) {
    m_playMode |= PlayStalled;
    return false;
  }
  m_playIndex = to;
  m_eighths = 0;
  m_halfStepDue = true;
  m_stepPending = false;
  return true;
}

void CPlayback::SetSpeed(PlaySpeed speed) {
  const int n = static_cast<int>(speed);
  if (n < 0 || n >= kPlaySpeedCount) return;
  m_speed = speed;
  m_eighths = 0;
}

bool CPlayback::JumpTo(int index) {
  const int count = m_frames.GetFrameCount();
  if (count <= 0) return false;
  m_playIndex = index < 0 ? 0 : index >= count ? count - 1 : index;
  m_eighths = 0;
  m_stepPending = true;
  m_following = false;
  // The target frame comes on screen first, then its own presentation starts the new run.
  // A received match's commentary goes on along its frames instead (see Present).
  m_halfStepDue = true;
  if (!m_store.HoldsReceived()) m_presenter.RestartCommentary();
  return true;
}

void CPlayback::RenderFrame() {
  m_presenter.FillScene(m_frame, m_scene, m_selected);
  if (m_view.gcRenderScene) m_view.gcRenderScene(&m_scene);
  ++m_pictures;
}

void CPlayback::SetSelectedPlayer(int index) {
  const int selected = index >= 1 && index < kObjectCount ? index : 0;
  if (selected == m_selected) return;
  m_selected = selected;
  RenderFrame();
}

bool CPlayback::IsEnabled(LinkState state, bool framesHeld) {
  return state == LinkLogReady || (IsLiveLink(state) && framesHeld);
}

bool CPlayback::IsCheckable(PlaybackCommand command) {
  switch (command) {
    case PlaybackCommand::PlayForward:
    case PlaybackCommand::PlayBackward:
    case PlaybackCommand::Stop:
    case PlaybackCommand::FastForward:
    case PlaybackCommand::FastBackward:
      return true;
    default:
      return false;
  }
}

bool CPlayback::IsChecked(PlaybackCommand command, std::int32_t mode) {
  switch (command) {
    case PlaybackCommand::PlayForward:
      return mode == PlayForward;
    case PlaybackCommand::PlayBackward:
      return mode == PlayBackward;
    case PlaybackCommand::Stop:
      return mode == PlayStopped;
    case PlaybackCommand::FastForward:
      return mode == PlayFastForward;
    case PlaybackCommand::FastBackward:
      return mode == PlayFastBackward;
    default:
      return false;
  }
}

void CPlayback::Run(PlaybackCommand command) {
  m_eighths = 0;
  // Any command but forward play leaves the live end; forward play finds it again there.
  if (command != PlaybackCommand::PlayForward) m_following = false;
  switch (command) {
    case PlaybackCommand::PlayForward:
      m_playMode = PlayForward;
      break;
    case PlaybackCommand::PlayBackward:
      m_playMode = PlayBackward;
      break;
    case PlaybackCommand::Stop:
      m_playMode = PlayStopped;
      break;
    case PlaybackCommand::FastForward:
      m_playMode = PlayFastForward;
      break;
    case PlaybackCommand::FastBackward:
      m_playMode = PlayFastBackward;
      break;
    case PlaybackCommand::StepForward:
      if (m_playIndex < m_frames.GetFrameCount()) {
        ++m_playIndex;
        m_stepPending = true;
      }
      break;
    case PlaybackCommand::StepBackward:
      if (m_playIndex > 0) {
        --m_playIndex;
        m_stepPending = true;
      }
      break;
    case PlaybackCommand::SeekToBegin:
      m_playIndex = 0;
      m_playMode = PlayStopped;
      m_stepPending = true;
      break;
    case PlaybackCommand::SeekToEnd:
      m_playIndex = m_frames.GetFrameCount() - 1;
      m_playMode = PlayStopped;
      m_stepPending = true;
      if (IsLiveLink(m_store.GetLinkState())) FollowLiveEnd();
      break;
  }
}

void CPlayback::SeekTo(int index) {
  m_playIndex = index;
  m_eighths = 0;
  m_stepPending = true;
  m_following = false;
  const int newest = m_frames.GetFrameCount() - 1;
  if (newest >= 0 && index >= newest && IsLiveLink(m_store.GetLinkState())) {
    m_playIndex = newest;
    FollowLiveEnd();
  }
}

void CPlayback::FollowLiveEnd() {
  m_playMode = PlayForward;
  m_following = true;
}

PlaybackStatus CPlayback::GetStatus() {
  const LinkState state = m_store.GetLinkState();
  const int frameCount = m_frames.GetFrameCount();
  PlaybackStatus status =
      StatusFor(state, m_playIndex, frameCount, HalfCyclesOf(MatchClockAt(m_frames, frameCount - 1)));
  // How far the picture is behind the server, at 10 cycles a second.
  // One frame waiting is the normal pace of live play and not shown.
  const int lag = LiveLag();
  if (lag > 1) {
    std::snprintf(status.pane2, sizeof status.pane2, "%d/%d -%d.%ds", m_playIndex, m_frames.GetFrameCount(),
                  lag / 10, lag % 10);
  }
  return status;
}

PlaybackStatus CPlayback::StatusFor(LinkState state, int playIndex, int frameCount, std::int32_t halfCycles) {
  PlaybackStatus status{};
  std::snprintf(status.pane1, sizeof status.pane1, " ");
  std::snprintf(status.pane2, sizeof status.pane2, " ");
  const bool live = IsLiveLink(state);
  switch (state) {
    case LinkEmpty:
      std::snprintf(status.pane1, sizeof status.pane1, "Please open file or connect server first.");
      break;
    case LinkConnecting:
      std::snprintf(status.pane1, sizeof status.pane1, "Connecting...");
      break;
    case LinkNoResponse:
      std::snprintf(status.pane1, sizeof status.pane1, "Server no response,reconnecting...");
      break;
    case LinkRefused:
      // Frames held: the server was stopped during the match (it may be started again).
      std::snprintf(status.pane1, sizeof status.pane1, "%s",
                    frameCount > 0 ? "Server stopped, reconnecting..."
                                   : "No server there, reconnecting...");
      break;
    case LinkLogReady:
    case LinkReceiving:
      break;
  }
  // A live link holding frames plays them whatever its state.
  const bool playable = state == LinkLogReady || (live && frameCount > 0);
  if (playable || state == LinkReceiving)
    std::snprintf(status.pane2, sizeof status.pane2, "%d/%d", playIndex, frameCount);
  if (state == LinkLogReady) {
    status.barMax = frameCount;
    status.barPos = playIndex;
    status.barShown = true;
    status.barEnabled = true;
  } else if (playable || state == LinkReceiving) {
    // A live match shows the frames of its two halves, then grows a half at a time.
    const std::int64_t half = std::clamp<std::int64_t>(halfCycles, 1, kMaxStoredFrames);
    status.barMax = static_cast<int>(frameCount < 2 * half ? 2 * half : (frameCount / half + 1) * half);
    status.barPos = playIndex;
    status.barShown = true;
    status.barEnabled = playable;
  }
  return status;
}

void CPlayback::OpenLog(const std::string& path) {
  m_playIndex = 0;
  m_eighths = 0;
  m_following = false;
  m_commented = 0;
  m_stepPending = true;
  StartWithHalfStep();
  m_store.OpenLog(path);
  m_epoch = m_frames.Epoch();
  m_playMode &= ~PlayStalled;
  if (m_playMode == PlayBackward) m_playIndex = m_frames.GetFrameCount() - 1;
}

Expected<void> CPlayback::Connect(const char* host, std::uint16_t port, MonitorProtocol protocol) {
  const int held = m_frames.GetFrameCount();
  const bool retry = IsLiveLink(m_store.GetLinkState());
  Expected<void> connected = m_store.Connect(host, port, protocol);
  // A reconnect that keeps the match keeps the playback where it is (following the live
  // end, it goes on with the newest frames): nothing is presented or spoken again. A retry
  // keeps the user's pause; a connect after Disconnect plays on.
  if (held > 0 && m_frames.Epoch() == m_epoch) {
    if (!retry && m_playMode == PlayStopped) m_playMode = PlayForward;
    return connected;
  }
  m_epoch = m_frames.Epoch();
  StartWithHalfStep();
  m_playIndex = 0;
  m_eighths = 0;
  m_commented = 0;
  FollowLiveEnd();
  m_stepPending = true;
  return connected;
}

// A new source starts with a half step, which brings its first frame on screen with that
// frame's own cycle and event; the whole step that leaves it then presents the match start
// (teams, commentary restart). Starting with a whole step would leave the first frame
// unpresented and the match start unseen, depending on the step last taken in the old source.
void CPlayback::StartWithHalfStep() { m_halfStepDue = true; }

// The picture stays where it is: the frames received stay to be played like a log.
void CPlayback::Disconnect() {
  m_playMode = PlayStopped;
  m_following = false;
  m_store.Disconnect();
  m_epoch = m_frames.Epoch();
  const int count = m_frames.GetFrameCount();
  if (m_playIndex >= count) m_playIndex = count > 0 ? count - 1 : 0;
  if (m_store.GetLinkState() == LinkEmpty) ClearPicture();
}

// With nothing left to play the view shows what it showed at start-up: no teams, no players.
void CPlayback::ClearPicture() {
  m_frame = MatchFrame{};
  m_scene = SceneRecord{};
  if (m_view.gcSetGame) m_view.gcSetGame("", "", "", "");
  RenderFrame();
}
