#pragma once
// Finds the touches of the ball and the match events (passes, dribbles, shots, tackles,
// catches, clearances, balls out of play) in a stream of frames, as they arrive. Beside the
// action analyzer, which keeps its own possession rules for the commentary.
//
// A touch comes from the players' state bits (kick, tackle, catch, each without its fault
// bit) where the source carries them; with a command log (the server's ".rcl") the commands
// the server carried out, in the order it received them; without either, a change of the
// ball's motion beyond decay and noise next to a player is his touch. A tackle the referee
// punished is a tackle marked as a foul that leaves the ball with the fouled side; restarts
// (the ball out, a goal, a kick-off, an offside, a free kick to the other side) end a pass.
// The extractor owns its touches and events; the command log is the caller's and must
// outlive the extractor.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commentary/match_event.h"
#include "config/server_params.h"
#include "match/match_frame.h"
#include "match/player_commands.h"

class IFrameSource;

// The soccer server's values the extractor relies on; the defaults are the server's.
struct EventPhysics {
  double ballDecay = 0.94;
  double ballRand = 0.05;
  // player size + the largest kickable margin of a player type + ball size: the frames do
  // not say which type a player is.
  double kickableArea = 0.3 + 0.8 + 0.085;
  double catchableArea = 2.0;  // the catch box's far corner, stretched for the goalkeeper type
  double tackleArea = 2.5;     // tackle distance, and a little for the tackle's width
  double goalHalfWidth = 7.01;
  double pitchHalfLength = 52.5;
};

// The defaults with the server's kickable margin (a value of 0 keeps the default).
EventPhysics EventPhysicsFrom(const ServerParams& params);

struct EventSources {
  bool stateBits = true;                 // false: ignore the players' kick/tackle/catch bits
  const CommandLog* commands = nullptr;  // null: no command log
};

class CEventExtractor {
 public:
  explicit CEventExtractor(EventPhysics physics = {}, EventSources sources = {});

  // Frames in store order; a frame that starts a new match (its event is the first frame,
  // or its cycle goes back) ends the current one and starts again.
  void AddFrame(const MatchFrame& frame);
  // The match has ended (the last frame was added): resolves what is still open.
  void Finish();
  void Reset();
  // The values the frames added from now on are judged with (a server_param record in the
  // middle of a match changes them from where it stands).
  void SetPhysics(const EventPhysics& physics) { m_physics = physics; }

  // Lets the touches found so far go (the events stay): for a reader that counts them as
  // they come, in memory that does not grow with the match.
  void ForgetTouches() { m_touches.clear(); }

  // Touches in match order; events in the order they are resolved, which is match order
  // except that an event is appended only once its end is known.
  const std::vector<BallTouch>& Touches() const { return m_touches; }
  const std::vector<MatchEvent>& Events() const { return m_events; }

 private:
  struct Run {  // consecutive touches by one player
    bool open = false;
    std::int8_t side = 0;
    std::int8_t unum = 0;
    int touches = 0;
    BallTouch first{};
    BallTouch last{};
    int kicks = 0;
    BallTouch firstKick{};
  };
  struct OpenShot {
    bool open = false;
    BallTouch kick{};
    bool onTarget = false;
  };

  static Run StartRun(const BallTouch& touch);
  void Step(const MatchFrame& before, const MatchFrame& after, bool firstStepOfCycle);
  void FindTouches(const MatchFrame& before, const MatchFrame& after, bool firstStepOfCycle,
                   std::vector<BallTouch>& out);
  void OrderDuel(std::vector<BallTouch>& touches) const;
  bool CommandTookEffect(const PlayerCommand& command, const MatchFrame& before,
                         const MatchFrame& after) const;
  void PhysicsTouch(const MatchFrame& before, const MatchFrame& after, std::vector<BallTouch>& out);
  void OnTouch(const BallTouch& touch);
  void OnModeChange(const MatchFrame& frame);
  void OnStoppage(const MatchFrame& frame);
  void CloseRun(std::int32_t endCycle);
  void ResolveShot(std::int32_t endCycle, double endX, double endY, bool goal);
  void EmitPass(const BallTouch& kick, const BallTouch& receiver);
  bool IsShot(const BallTouch& kick, bool& onTarget) const;
  bool IsClearance(const BallTouch& kick, double endX, double endY) const;
  void PushEvent(MatchEventType type, const BallTouch& start, std::int32_t endCycle, double endX,
                 double endY);

  EventPhysics m_physics;
  EventSources m_sources;
  std::size_t m_nextCommand = 0;  // commands are in cycle order; the first not yet used
  bool m_bitsSeen = false;        // the source carries state bits
  bool m_ballMotionSeen = false;  // and the ball's velocity, finely enough to see it at rest
  bool m_havePrevious = false;
  MatchFrame m_previous{};        // the last frame of the latest cycle
  bool m_haveBeforePrevious = false;
  // Where the ball was in the frame of the cycle before it, for the ball's motion.
  struct BallPlace {
    double x = 0.0;
    double y = 0.0;
  } m_ballBeforePrevious;
  bool m_repeatedCycle = false;   // the latest cycle had more than one frame: play was stopped
  bool m_previousStartsCycle = false;  // m_previous is the first frame of its cycle
  Run m_run;
  OpenShot m_shot;
  static constexpr std::size_t kNoShot = static_cast<std::size_t>(-1);
  std::size_t m_lastShot = kNoShot;  // the latest shot resolved since play last stopped
  struct LastPlay {
    bool open = false;
    BallTouch touch{};
  };
  LastPlay m_lastPlayOf[2];  // each side's last kick or tackle since play last stopped
  bool m_afterDuel = false;  // the latest run began in a duel of both sides for the ball
  std::vector<BallTouch> m_touches;
  std::vector<MatchEvent> m_events;
};

// Feeds every stored frame, then finishes: the extractor's events for a loaded log.
void ExtractStoredEvents(IFrameSource& frames, CEventExtractor& extractor);
