#include "commentary/event_extractor.h"

#include <algorithm>
#include <cmath>

#include "match/frame_source.h"
#include "match/player_state.h"

namespace {

constexpr std::int32_t kModeFoulChargeLeft = 24;  // the referee charges the left team with a foul
constexpr std::int32_t kModeFoulChargeRight = 25;
constexpr double kPlayerSize = 0.3;
constexpr double kBallSize = 0.085;
constexpr double kLargestMarginDelta = 0.1;  // the most a player type adds to the margin
constexpr std::int32_t kFirstFoulMode = 24;  // fouls, back passes, faults, indirect free kicks
constexpr std::int32_t kIndirectFreeKickLeft = 38;
constexpr std::int32_t kIndirectFreeKickRight = 39;
constexpr std::int32_t kFirstPenaltyMode = 40;
constexpr std::int32_t kFirstIllegalDefenceMode = 50;
constexpr std::int32_t kTouchBits = kStateKick | kStateCatch | kStateTackle;

// A run of touches shorter than this is the ball kept close, not a dribble.
constexpr double kMinDribbleLength = 3.0;
// Shots wide of the post by up to this much still count as shots (off target).
constexpr double kNearPost = 2.0;
// A lost ball sent this far from the own third is a clearance.
constexpr double kClearanceLength = 20.0;
constexpr double kDefensiveThird = 35.0;
// A ball this fast cannot come to rest in one step by itself (it loses 6 % a step).
constexpr double kRollingSpeed = 0.01;
constexpr double kCoarseSteps = 64.0;  // velocities in steps this size or coarser say too little
// Ball positions are written to a few decimals; changes below this are rounding.
constexpr double kPositionNoise = 0.02;

bool InMatch(const ObjectState& o) { return o.modeFlags != 0; }

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

int IndexOf(int side, int unum) { return side < 0 ? unum : unum + kPlayersPerTeam; }

// Modes in which the ball is out of play and the next kick starts play again: a ball that
// left the pitch, a goal, an offside, a drop ball, a kick-off (half time included). Fouls
// and the free kicks that follow them leave the ball with the side that is given the kick.
bool BallOutOfPlay(std::int32_t mode) {
  switch (mode) {
    case ModePlayOn:
    case ModeFreeKickLeft:
    case ModeFreeKickRight:
      return false;
    default:
      return mode < kFirstFoulMode;
  }
}

// The side a free kick (of any kind) goes to; 0 for other modes. Modes from the fouls on
// come in pairs, left then right; a foul charged to one side gives the kick to the other.
int FreeKickSide(std::int32_t mode) {
  if (mode == ModeFreeKickLeft) return -1;
  if (mode == ModeFreeKickRight) return +1;
  if (mode < kFirstFoulMode || (mode >= kFirstPenaltyMode && mode < kFirstIllegalDefenceMode)) return 0;
  const bool leftNamed = (mode - kFirstFoulMode) % 2 == 0;
  const bool namesKicker = mode == kIndirectFreeKickLeft || mode == kIndirectFreeKickRight;
  return leftNamed == namesKicker ? -1 : +1;
}

bool Succeeded(std::int32_t state, std::int32_t done, std::int32_t fault) {
  return (state & done) != 0 && (state & fault) == 0;
}

BallTouch MakeTouch(const MatchFrame& before, const MatchFrame& after, int index, TouchKind kind) {
  BallTouch t{before.cycle,
              static_cast<std::int8_t>(SideOfIndex(index)),
              static_cast<std::int8_t>(UniformOfIndex(index)),
              kind,
              before.objects[0].x,
              before.objects[0].y,
              after.objects[0].x,
              after.objects[0].y};
  if (kind == TouchKind::Tackle) {
    // The referee calls the foul in the step of the tackle, and shows the card with it.
    const std::int32_t charged = t.side < 0 ? kModeFoulChargeLeft : kModeFoulChargeRight;
    t.foul = after.matchMode == charged && before.matchMode != charged;
    const std::int32_t was = before.objects[index].modeFlags;
    const std::int32_t now = after.objects[index].modeFlags;
    if ((now & kStateRedCard) && !(was & kStateRedCard)) t.card = Card::Red;
    else if ((now & kStateYellowCard) && !(was & kStateYellowCard)) t.card = Card::Yellow;
  }
  return t;
}

}  // namespace

const char* MatchEventTypeName(MatchEventType type) {
  switch (type) {
    case MatchEventType::Pass: return "pass";
    case MatchEventType::Dribble: return "dribble";
    case MatchEventType::Shot: return "shot";
    case MatchEventType::Tackle: return "tackle";
    case MatchEventType::Catch: return "catch";
    case MatchEventType::Clearance: return "clearance";
    case MatchEventType::OutOfPlay: return "out";
  }
  return "";
}

EventPhysics EventPhysicsFrom(const ServerParams& params) {
  EventPhysics p;
  if (params.kickableMargin > 0.0 && std::isfinite(params.kickableMargin)) {
    p.kickableArea = kPlayerSize + params.kickableMargin + kLargestMarginDelta + kBallSize;
  }
  return p;
}

CEventExtractor::CEventExtractor(EventPhysics physics, EventSources sources)
    : m_physics(physics), m_sources(sources) {}

void CEventExtractor::Reset() {
  m_nextCommand = 0;
  m_bitsSeen = false;
  m_ballMotionSeen = false;
  m_havePrevious = false;
  m_haveBeforePrevious = false;
  m_repeatedCycle = false;
  m_previousStartsCycle = false;
  m_run = Run{};
  m_shot = OpenShot{};
  m_lastShot = kNoShot;
  m_afterDuel = false;
  m_lastPlayOf[0] = m_lastPlayOf[1] = LastPlay{};
  m_touches.clear();
  m_events.clear();
}

void CEventExtractor::AddFrame(const MatchFrame& frame) {
  if (m_havePrevious && (frame.eventKind == EventFirstFrame || frame.cycle < m_previous.cycle)) {
    Finish();
    m_nextCommand = 0;
    m_havePrevious = false;
    m_haveBeforePrevious = false;
  }
  if (m_sources.stateBits) {
    for (int i = 1; i < kObjectCount && !m_bitsSeen; ++i) {
      if (frame.objects[i].modeFlags & kTouchBits) m_bitsSeen = true;
    }
  }
  // Coarse velocities (the oldest logs write sixteenths) round a slow ball to rest. Once a
  // finer one was seen, the source is known.
  for (const double v : {frame.objects[0].vx, frame.objects[0].vy}) {
    if (!m_ballMotionSeen && std::isfinite(v) && std::fmod(v * kCoarseSteps, 1.0) != 0.0) m_ballMotionSeen = true;
  }
  if (!m_havePrevious) {
    m_previous = frame;
    m_havePrevious = true;
    m_repeatedCycle = false;
    m_previousStartsCycle = true;
    return;
  }
  // Every frame is one step of the server, a stoppage's frames too (their cycle stands
  // still): what the players did shows in the frame after the step that carried it out.
  const bool sameCycle = frame.cycle == m_previous.cycle;
  if (sameCycle || frame.cycle == m_previous.cycle + 1) Step(m_previous, frame, m_previousStartsCycle);
  if (frame.matchMode != m_previous.matchMode) OnModeChange(frame);
  if (sameCycle) {
    // The referee stops play and moves the ball within one cycle; the ball's motion starts
    // afresh after it.
    m_repeatedCycle = true;
    m_haveBeforePrevious = false;
  } else {
    m_ballBeforePrevious = {m_previous.objects[0].x, m_previous.objects[0].y};
    m_haveBeforePrevious = !m_repeatedCycle && frame.cycle == m_previous.cycle + 1;
    m_repeatedCycle = false;
  }
  m_previousStartsCycle = !sameCycle;
  m_previous = frame;
}

void CEventExtractor::Finish() {
  if (m_run.open) CloseRun(m_run.last.cycle);
  if (m_shot.open) ResolveShot(m_previous.cycle, m_previous.objects[0].x, m_previous.objects[0].y, false);
  m_run = Run{};
}

void CEventExtractor::Step(const MatchFrame& before, const MatchFrame& after, bool firstStepOfCycle) {
  std::vector<BallTouch> found;
  FindTouches(before, after, firstStepOfCycle, found);
  if (m_sources.commands == nullptr && found.size() > 1) OrderDuel(found);
  for (const BallTouch& t : found) {
    m_touches.push_back(t);
    OnTouch(t);
  }
  // A drop ball called and played on within one cycle leaves no frame in its mode: the ball,
  // rolling or just kicked, lies dead where the referee put it (a catch stops it too).
  const ObjectState& was = before.objects[0];
  const ObjectState& now = after.objects[0];
  bool caught = false;
  for (const BallTouch& t : found) caught = caught || t.kind == TouchKind::Catch;
  if (m_ballMotionSeen && !caught && before.matchMode == ModePlayOn && after.matchMode == ModePlayOn &&
      now.vx == 0.0 && now.vy == 0.0 && std::hypot(was.vx, was.vy) >= kRollingSpeed) {
    OnStoppage(after);
  }
}

// Without the commands the order of touches in one cycle is not known. Kicks go before
// tackles, and among them the other side's first and the player who had the ball last: the
// pass into the duel then counts as not completed (never a completed one guessed), and a
// tackle, whose ball the tackler sent away, ends the duel. The order matters only for that
// pass: no pass goes from the duel's own kicks.
void CEventExtractor::OrderDuel(std::vector<BallTouch>& touches) const {
  if (!m_run.open) return;
  const Run& run = m_run;
  auto rank = [&run](const BallTouch& t) {
    const int tackle = t.kind == TouchKind::Tackle ? 10 : 0;
    if (t.side == run.side && t.unum == run.unum) return tackle + 3;
    return tackle + (t.side != run.side ? 1 : 2);
  };
  std::stable_sort(touches.begin(), touches.end(),
                   [&rank](const BallTouch& a, const BallTouch& b) { return rank(a) < rank(b); });
}

bool CEventExtractor::CommandTookEffect(const PlayerCommand& command, const MatchFrame& before,
                                        const MatchFrame& after) const {
  const int index = IndexOf(command.side, command.unum);
  const ObjectState& player = before.objects[index];
  const ObjectState& next = after.objects[index];
  const ObjectState& ball = before.objects[0];
  if (!InMatch(player)) return false;
  if (m_bitsSeen) {
    // The server's own verdict on the command.
    switch (command.kind) {
      case PlayerCommandKind::Kick: return Succeeded(next.modeFlags, kStateKick, kStateKickFault);
      case PlayerCommandKind::Tackle:
        return Succeeded(next.modeFlags, kStateTackle, kStateTackleFault) && !(player.modeFlags & kStateTackle);
      case PlayerCommandKind::Catch: return Succeeded(next.modeFlags, kStateCatch, kStateCatchFault);
    }
    return false;
  }
  // In a step of a stoppage only a tackle, the foul that stopped play, can have reached the
  // ball; a player fouled did not.
  if (after.cycle == before.cycle && command.kind != PlayerCommandKind::Tackle) return false;
  // The state bit marks the player an intentional foul was committed against, whether the
  // referee called it or not: he did not reach the ball in that cycle.
  if (next.modeFlags & kStateFoulCharged) return false;
  const double distance = Distance(player.x, player.y, ball.x, ball.y);
  switch (command.kind) {
    case PlayerCommandKind::Kick: return distance <= m_physics.kickableArea;
    case PlayerCommandKind::Tackle: return distance <= m_physics.tackleArea;
    case PlayerCommandKind::Catch: return (player.modeFlags & kStateGoalie) && distance <= m_physics.catchableArea;
  }
  return false;
}

void CEventExtractor::FindTouches(const MatchFrame& before, const MatchFrame& after, bool firstStepOfCycle,
                                  std::vector<BallTouch>& out) {
  if (m_sources.commands != nullptr) {
    // The commands of a cycle are carried out in the step after its first frame, in the
    // order the server received them.
    if (!firstStepOfCycle) return;
    const std::vector<PlayerCommand>& commands = m_sources.commands->commands;
    while (m_nextCommand < commands.size() && commands[m_nextCommand].cycle < before.cycle) ++m_nextCommand;
    for (std::size_t i = m_nextCommand; i < commands.size() && commands[i].cycle == before.cycle; ++i) {
      const PlayerCommand& c = commands[i];
      if (!CommandTookEffect(c, before, after)) continue;
      const TouchKind kind = c.kind == PlayerCommandKind::Kick     ? TouchKind::Kick
                             : c.kind == PlayerCommandKind::Tackle ? TouchKind::Tackle
                                                                   : TouchKind::Catch;
      bool twice = false;  // one touch per player and cycle
      for (const BallTouch& t : out) twice = twice || (t.side == c.side && t.unum == c.unum);
      if (!twice) out.push_back(MakeTouch(before, after, IndexOf(c.side, c.unum), kind));
    }
    return;
  }
  if (m_bitsSeen) {
    for (int i = 1; i < kObjectCount; ++i) {
      const std::int32_t now = after.objects[i].modeFlags;
      const std::int32_t was = before.objects[i].modeFlags;
      if (!InMatch(after.objects[i])) continue;
      if (Succeeded(now, kStateCatch, kStateCatchFault)) out.push_back(MakeTouch(before, after, i, TouchKind::Catch));
      else if (Succeeded(now, kStateTackle, kStateTackleFault) && !(was & kStateTackle))
        out.push_back(MakeTouch(before, after, i, TouchKind::Tackle));
      else if (Succeeded(now, kStateKick, kStateKickFault)) out.push_back(MakeTouch(before, after, i, TouchKind::Kick));
    }
    return;
  }
  if (!m_repeatedCycle && after.cycle == before.cycle + 1) PhysicsTouch(before, after, out);
}

// The ball keeps its motion times the decay unless someone touched it; noise grows with its
// speed. The nearest player within kicking distance is the one who touched it.
void CEventExtractor::PhysicsTouch(const MatchFrame& before, const MatchFrame& after,
                                   std::vector<BallTouch>& out) {
  const ObjectState& b0 = before.objects[0];
  const ObjectState& b1 = after.objects[0];
  double vx = 0.0, vy = 0.0;
  if (m_haveBeforePrevious) {
    vx = (b0.x - m_ballBeforePrevious.x) * m_physics.ballDecay;
    vy = (b0.y - m_ballBeforePrevious.y) * m_physics.ballDecay;
  }
  const double ax = (b1.x - b0.x) - vx;
  const double ay = (b1.y - b0.y) - vy;
  const double noise = 2.0 * m_physics.ballRand * std::hypot(vx, vy) + kPositionNoise;
  if (std::hypot(ax, ay) <= noise) return;
  int nearest = 0;
  double best = m_physics.kickableArea;
  for (int i = 1; i < kObjectCount; ++i) {
    const ObjectState& p = before.objects[i];
    if (!InMatch(p)) continue;
    const double d = Distance(p.x, p.y, b0.x, b0.y);
    if (d <= best) {
      best = d;
      nearest = i;
    }
  }
  if (nearest != 0) out.push_back(MakeTouch(before, after, nearest, TouchKind::Kick));
}

CEventExtractor::Run CEventExtractor::StartRun(const BallTouch& touch) {
  Run run;
  run.open = true;
  run.side = touch.side;
  run.unum = touch.unum;
  run.touches = 1;
  run.kicks = touch.kind == TouchKind::Kick ? 1 : 0;
  run.first = run.last = run.firstKick = touch;
  return run;
}

void CEventExtractor::OnTouch(const BallTouch& touch) {
  if (touch.kind == TouchKind::Tackle) {
    PushEvent(MatchEventType::Tackle, touch, touch.cycle, touch.nextX, touch.nextY);
    m_events.back().foul = touch.foul;
    m_events.back().card = touch.card;
    // The referee gives the ball back to the side fouled: the tackle did not play it.
    if (touch.foul) return;
  }
  // The kicks of a duel move the ball together (the server adds them up): no pass and no shot
  // goes from any of them, whoever the next to play it.
  const bool afterDuel = m_afterDuel && touch.cycle != m_run.last.cycle;
  if (touch.cycle != m_run.last.cycle) m_afterDuel = false;
  const bool samePlayer = m_run.open && m_run.side == touch.side && m_run.unum == touch.unum;
  if (samePlayer) {
    m_shot.open = false;  // he kept the ball: that kick was a touch ahead, not a shot
  } else {
    const bool hadRun = m_run.open;
    const BallTouch last = m_run.last;
    const bool duel = hadRun && last.cycle == touch.cycle;
    CloseRun(last.cycle);
    // Two players playing the ball in the same cycle is a duel for it, not a pass or a shot.
    if (duel || afterDuel) m_shot.open = false;
    if (m_shot.open) ResolveShot(touch.cycle, touch.ballX, touch.ballY, false);
    else if (hadRun && last.kind == TouchKind::Kick && !duel && !afterDuel) EmitPass(last, touch);
    if (duel && last.side != touch.side) m_afterDuel = true;
  }
  if (touch.kind == TouchKind::Catch) PushEvent(MatchEventType::Catch, touch, touch.cycle, touch.ballX, touch.ballY);
  if (samePlayer) {
    ++m_run.touches;
    if (touch.kind == TouchKind::Kick && m_run.kicks++ == 0) m_run.firstKick = touch;
    m_run.last = touch;
  } else {
    m_run = StartRun(touch);
  }
  bool onTarget = false;
  if (touch.kind == TouchKind::Kick && IsShot(touch, onTarget)) m_shot = OpenShot{true, touch, onTarget};
  if (touch.kind != TouchKind::Catch) m_lastPlayOf[touch.side < 0 ? 0 : 1] = LastPlay{true, touch};
}

void CEventExtractor::OnModeChange(const MatchFrame& frame) {
  const int freeKickTo = FreeKickSide(frame.matchMode);
  // A free kick to the side that played the ball last keeps its chain going; a free kick to
  // the other side is the ball lost.
  if (BallOutOfPlay(frame.matchMode) || (freeKickTo != 0 && m_run.open && m_run.side != freeKickTo)) {
    OnStoppage(frame);
  }
}

void CEventExtractor::OnStoppage(const MatchFrame& frame) {
  const ObjectState& ball = frame.objects[0];
  const bool goal = frame.matchMode == ModeGoalLeft || frame.matchMode == ModeGoalRight;
  const int scorer = frame.matchMode == ModeGoalLeft ? -1 : +1;
  const bool out = frame.matchMode >= ModeKickInLeft && frame.matchMode <= ModeGoalKickRight &&
                   frame.matchMode != ModeFreeKickLeft && frame.matchMode != ModeFreeKickRight;
  const bool hadRun = m_run.open;
  const BallTouch last = m_run.last;
  CloseRun(last.cycle);
  if (m_shot.open) {
    ResolveShot(frame.cycle, ball.x, ball.y, goal && m_shot.kick.side == scorer);
  } else if (goal && m_lastPlayOf[scorer < 0 ? 0 : 1].open) {
    // The goal is the scoring side's last kick or tackle: a shot the goalkeeper had behind
    // his line, or a play that did not look like a shot (a deflection, a rebound, a duel).
    const BallTouch& k = m_lastPlayOf[scorer < 0 ? 0 : 1].touch;
    if (m_lastShot < m_events.size() && m_events[m_lastShot].side == k.side &&
        m_events[m_lastShot].player == k.unum && m_events[m_lastShot].cycle == k.cycle) {
      m_events[m_lastShot].goal = true;
      m_events[m_lastShot].onTarget = true;
    } else {
      m_shot = OpenShot{true, k, true};
      ResolveShot(frame.cycle, ball.x, ball.y, true);
    }
  } else if ((out || goal) && hadRun && last.kind == TouchKind::Kick) {
    PushEvent(IsClearance(last, ball.x, ball.y) ? MatchEventType::Clearance : MatchEventType::OutOfPlay,
              last, frame.cycle, ball.x, ball.y);
  }
  m_run = Run{};
  m_afterDuel = false;
  m_lastShot = kNoShot;
  m_lastPlayOf[0] = m_lastPlayOf[1] = LastPlay{};
}

void CEventExtractor::CloseRun(std::int32_t endCycle) {
  if (!m_run.open) return;
  // A goalkeeper carrying the ball he caught does not dribble: count from the first kick.
  const double length = Distance(m_run.firstKick.ballX, m_run.firstKick.ballY, m_run.last.ballX, m_run.last.ballY);
  if (m_run.kicks >= 2 && length >= kMinDribbleLength) {
    PushEvent(MatchEventType::Dribble, m_run.firstKick, endCycle, m_run.last.ballX, m_run.last.ballY);
  }
  m_run.open = false;
}

void CEventExtractor::ResolveShot(std::int32_t endCycle, double endX, double endY, bool goal) {
  if (!m_shot.open) return;
  PushEvent(MatchEventType::Shot, m_shot.kick, endCycle, endX, endY);
  m_events.back().onTarget = m_shot.onTarget || goal;
  m_events.back().goal = goal;
  m_lastShot = m_events.size() - 1;
  m_shot.open = false;
}

void CEventExtractor::EmitPass(const BallTouch& kick, const BallTouch& receiver) {
  const bool completed = kick.side == receiver.side;
  PushEvent(MatchEventType::Pass, kick, receiver.cycle, receiver.ballX, receiver.ballY);
  m_events.back().to = receiver.unum;
  m_events.back().completed = completed;
}

// A kick whose line, slowed by the decay, reaches the opponents' goal line between the
// posts or near them.
bool CEventExtractor::IsShot(const BallTouch& kick, bool& onTarget) const {
  const double goalX = kick.side < 0 ? m_physics.pitchHalfLength : -m_physics.pitchHalfLength;
  const double dx = kick.nextX - kick.ballX;
  const double dy = kick.nextY - kick.ballY;
  const double ahead = goalX - kick.ballX;
  if (dx == 0.0 || (ahead > 0.0) != (dx > 0.0)) return false;
  const double steps = ahead / dx;  // in units of the first cycle's travel
  if (steps >= 1.0 / (1.0 - m_physics.ballDecay)) return false;
  const double y = kick.ballY + dy * steps;
  onTarget = std::fabs(y) <= m_physics.goalHalfWidth;
  return std::fabs(y) <= m_physics.goalHalfWidth + kNearPost;
}

bool CEventExtractor::IsClearance(const BallTouch& kick, double endX, double endY) const {
  const double ownGoalX = kick.side < 0 ? -m_physics.pitchHalfLength : m_physics.pitchHalfLength;
  return std::fabs(kick.ballX - ownGoalX) <= kDefensiveThird &&
         Distance(kick.ballX, kick.ballY, endX, endY) >= kClearanceLength;
}

void CEventExtractor::PushEvent(MatchEventType type, const BallTouch& start, std::int32_t endCycle,
                                double endX, double endY) {
  MatchEvent e{};
  e.cycle = start.cycle;
  e.endCycle = endCycle;
  e.type = type;
  e.side = start.side;
  e.player = start.unum;
  e.x = start.ballX;
  e.y = start.ballY;
  e.endX = endX;
  e.endY = endY;
  e.length = Distance(e.x, e.y, endX, endY);
  e.foul = false;
  e.card = Card::None;
  m_events.push_back(e);
}

void ExtractStoredEvents(IFrameSource& frames, CEventExtractor& extractor) {
  MatchFrame frame;
  const int count = frames.GetFrameCount();
  for (int i = 0; i < count && frames.CopyFrame(i, frame); ++i) extractor.AddFrame(frame);
  extractor.Finish();
}
