#pragma once
// The playback state and its 50 ms tick: a position in the store's frames, a play mode and
// two step flags. Each tick takes at most one step (the fast modes up to kFastSteps whole
// steps), runs the presentation before every whole step and renders once when the frame on
// screen changed (a tick that takes no step draws nothing, so a still picture costs nothing). A step
// whose frame is not stored yet fails, marks the mode stalled and is retried on the next
// tick, which is how playback follows a log still loading or a live match still growing.
// The window forwards its timer, the playback commands, the position bar and status updates here.
//
// A live match plays as a log does while its frames keep arriving: it may be paused, stepped,
// played either way and sought over the frames received. Forward play at the newest frame
// follows the live end (a picture that falls behind by more than kLiveLagFrames then steps to
// the newest frame); going to the newest frame (SeekToEnd, a seek at or past it, playing
// forward into it) follows again. The commentary of received frames runs once along them:
// a frame already presented is shown again without being analysed or spoken again, and
// frames a jump passes over are analysed unseen in their turn (their texts still reach the
// debug output), so that the commentary log holds each action once.

#include <cstdint>
#include <string>

#include "match/match_frame.h"
#include "sources/match_store.h"
#include "present/frame_presenter.h"
#include "present/scene_record.h"

class CActionAnalyzer;
class CSpeechBridge;
class CViewLibrary;
class IDebugOutput;

// The low bits of the play mode; PlayStalled is or-ed in while a step waits for its frame.
enum PlayMode : std::int32_t {
  PlayStopped = 0,
  PlayForward = 1,
  PlayBackward = 2,
  PlayFastForward = 5,
  PlayFastBackward = 6,
};
inline constexpr std::int32_t PlayStalled = 0x1000;

// The period of the window's playback timer, in which match speed is one step per two ticks.
inline constexpr int kPlaybackTickMs = 50;

// While receiving, more frames than this waiting (a second of match) make forward play step
// to the newest frame.
inline constexpr int kLiveLagFrames = 10;

// Whole steps a fast mode takes per tick.
inline constexpr int kFastSteps = 8;

// Speeds of forward and backward play, in times match speed; at Normal a step takes two
// ticks with a half step between.
enum class PlaySpeed : int { Quarter, Half, Normal, Double, Quadruple };
inline constexpr int kPlaySpeedCount = 5;
// The speed's name as the menu and the status bar show it ("1/4x" ... "4x").
const char* PlaySpeedText(PlaySpeed speed);

// The playback commands; the window maps its own command ids onto them.
enum class PlaybackCommand : int {
  PlayForward,
  PlayBackward,
  FastForward,
  FastBackward,
  Stop,
  StepBackward,
  StepForward,
  SeekToBegin,
  SeekToEnd,
};

// What the status bar shows for one link state: the two pane texts and the position bar's
// range, position and visibility. Applied in this order: SetRange, SetPos, Enable (only
// while shown), then show or hide.
struct PlaybackStatus {
  char pane1[64];  // the position pane's text (a link state), left of the position bar
  char pane2[32];  // "position/count", or " "; receiving more than a frame behind the server: "position/count -S.Ts"
  int barMin;
  int barMax;
  int barPos;
  bool barShown;
  bool barEnabled;
};

class CPlayback {
 public:
  CPlayback(CMatchStore& store, CActionAnalyzer& analyzer, CSpeechBridge& speech,
            CViewLibrary& view, IDebugOutput& debug);
  CPlayback(const CPlayback&) = delete;
  CPlayback& operator=(const CPlayback&) = delete;

  // One expiry of the playback timer.
  void OnPlaybackTick();

  // Commands: enabled for a log, and for a live link in any state once it holds frames
  // (framesHeld); the mode commands carry a check mark while the whole mode (a stalled one
  // matches none) is theirs.
  static bool IsEnabled(LinkState state, bool framesHeld);
  static bool IsCheckable(PlaybackCommand command);
  static bool IsChecked(PlaybackCommand command, std::int32_t mode);
  void Run(PlaybackCommand command);

  // Goes to frame index (the position bar's), keeping the play mode and the commentary: the
  // next tick shows that frame. On a live link an index at or past the newest frame goes to
  // the newest and follows the live end.
  void SeekTo(int index);

  // Status panes and position bar for the store's current state. A live match's bar spans
  // the frames of two halves of halfCycles (as the source's parameters set them), then grows
  // a half at a time.
  PlaybackStatus GetStatus();
  static PlaybackStatus StatusFor(LinkState state, int playIndex, int frameCount,
                                  std::int32_t halfCycles = kHalfTimeCycle);

  // Sources, wrapped with the playback rules that go with them.
  // Opens a log: playback restarts at its first frame, whose presentation starts the match;
  // the mode stays, backward play starts from the last frame stored at this moment.
  void OpenLog(const std::string& path);
  // Connects to a server and plays forward from the first frame that arrives; a reconnect
  // that keeps the match keeps the position and the mode (following the live end, it goes on
  // with the newest frames; a pause stays), and one after Disconnect plays forward from where
  // the picture is. The store's result (a link that could not be opened) is handed back.
  Expected<void> Connect(const char* host, std::uint16_t port, MonitorProtocol protocol);
  // Stops where it is, without a step, then ends the store's source; when no recording is
  // left (a log was closed) the view is cleared.
  void Disconnect();

  // Play speed of forward and backward play; the fast modes keep their own. Slower speeds
  // show in-between pictures of eighths of a step, faster ones take whole steps, each one
  // presented first.
  void SetSpeed(PlaySpeed speed);
  PlaySpeed Speed() const { return m_speed; }
  // Moves to frame index (clamped to the stored frames) and restarts the commentary there:
  // the analysis and the speech begin afresh, so nothing said belongs to the frames left.
  // False when no frame is stored.
  bool JumpTo(int index);

  // The last tick failed to step for want of a frame (the play list moves on then).
  bool IsStalled() const { return (m_playMode & PlayStalled) != 0; }

  // Forward play at the newest frame of a live link: the picture keeps up with the server.
  bool FollowsLiveEnd() const { return m_following; }

  int PlayIndex() const { return m_playIndex; }
  std::int32_t Mode() const { return m_playMode; }
  bool HalfStepDue() const { return m_halfStepDue; }
  bool StepPending() const { return m_stepPending; }
  const MatchFrame& Frame() const { return m_frame; }
  // Pictures handed to the view so far: moves whenever the frame on screen changed, for
  // other views of the same frame.
  std::uint64_t PictureCount() const { return m_pictures; }
  // The selected player (object index 1..22, 0 none), marked in the scene record; the
  // picture is handed to the view again when it changes.
  void SetSelectedPlayer(int index);
  const SceneRecord& Scene() const { return m_scene; }
  const CFramePresenter& Presenter() const { return m_presenter; }
  CFramePresenter& Presenter() { return m_presenter; }

 private:
  // Frames received and not shown yet while receiving (0 otherwise).
  int LiveLag();
  void StartWithHalfStep();
  // Forward play from the newest frame, keeping up with the server.
  void FollowLiveEnd();
  // True when the frame on screen changed.
  bool TakeFastSteps(int direction, int steps = kFastSteps);
  bool TakeStepAtSpeed(int direction);
  bool CatchUpLive();
  // The presentation before a whole step leaves the frame at the position (see the top).
  void Present();
  void CommentPassedFrames();
  void RenderFrame();
  void ClearPicture();

  CMatchStore& m_store;    // the source controls and the link's state
  IMatchFrames& m_frames;  // its frames
  CViewLibrary& m_view;
  CFramePresenter m_presenter;
  std::int32_t m_playIndex = 0;
  std::int32_t m_playMode = PlayStopped;
  bool m_halfStepDue = false;
  bool m_stepPending = false;
  PlaySpeed m_speed = PlaySpeed::Normal;
  int m_eighths = 0;  // of the step in progress at a slow speed
  MatchFrame m_frame{};
  SceneRecord m_scene{};
  std::uint64_t m_pictures = 0;
  int m_selected = 0;
  // The frames' epoch the position belongs to: frames replaced behind the playback (a new
  // match after a reconnect) start it again from their first.
  std::uint64_t m_epoch = 0;
  bool m_following = false;
  // Received frames below this index have been presented (analysed and spoken) once.
  int m_commented = 0;
};
