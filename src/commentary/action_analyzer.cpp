/*
 * Turns a sequence of match frames into possession, recognised actions and counts. For each frame
 * Analyze settles the server parameters, lets UpdatePossession extend or restart the holder's run
 * of touches, and only then has the detectors judge that run. They share m_current: the detectors
 * read the run from it and write the action into it, and Analyze builds the report from it.
 * m_previous keeps the record from before a change of holder, which is how a pass is seen to
 * arrive. Frames must come in playing order, since runs and pauses are measured against earlier
 * cycles.
 */
#include "commentary/action_analyzer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "commentary/geometry.h"
#include "match/integer_cut.h"
#include "match/player_state.h"

namespace {

// The detectors compare the masked bits for equality, so a touch with both bits set counts as
// neither a kick nor a catch.
constexpr std::uint32_t kContactMask = kStateKick | kStateCatch;
constexpr std::int32_t kMaxTouchGap = 5;    // cycles a touch run survives without a touch
constexpr std::int32_t kActionPause = 10;   // cycles between two recognised actions
constexpr int kShotLineX = 35;              // metres from the centre line
constexpr double kMaxActionReach = 35.0;    // metres to the goal mouth or to the receiver
constexpr double kPassNoReceiver = 9999.0;
constexpr double kMaxPathDistance = 3.0;    // receiver's distance from the ball's path
constexpr double kMaxReceiverDistance = 52.5;
constexpr double kGoalLineX = 52.5;
constexpr double kGoalHalfWidth = 9.346666666666666;
constexpr double kDribbleMin = 8.0;
constexpr double kDribbleMax = 15.0;
// Counted in frames with a touch, not in elapsed cycles: with gaps of up to five cycles, ten
// touches may span 45.
constexpr std::int32_t kDribbleRun = 10;

// Cycle differences wrap as 32-bit signed subtraction does.
std::int32_t CycleDiff(std::int32_t a, std::int32_t b) {
  // Signed overflow would be undefined, so the subtraction runs unsigned: a = -2147483648 and b =
  // 2147483647 give 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

Point2 BallAt(const MatchFrame& frame) { return {frame.objects[0].x, frame.objects[0].y}; }
Point2 PlayerAt(const MatchFrame& frame, int index) {
  return {frame.objects[index].x, frame.objects[index].y};
}

// The second point is the ball's position one velocity step ahead, so a ball at rest gives two
// equal points.
BoundedLine BallPath(const MatchFrame& frame) {
  const ObjectState& ball = frame.objects[0];
  return MakeRay({ball.x, ball.y}, {ball.x + ball.vx, ball.y + ball.vy});
}

}  // namespace

CActionAnalyzer::CActionAnalyzer(IFrameSource* store, const ServerParamsChoice& serverParams)
    : m_store(store), m_params(serverParams) {}

// Clears what was gathered from the frames but leaves m_params alone, so the parameters in use
// survive a reset.
void CActionAnalyzer::Reset() {
  m_current = PossessionRecord{};
  m_previous = PossessionRecord{};
  m_statistics = StatsTable{};
  m_holderChanged = false;
}

bool CActionAnalyzer::UseParamsAt(int index) {
  if (m_store == nullptr) return false;
  m_params.At(*m_store, index);
  return m_params.Changed();
}

bool CActionAnalyzer::Analyze(int index, ActionReport& out) {
  if (m_store == nullptr) return false;
  MatchFrame frame;
  if (!m_store->CopyFrame(index, frame)) return false;
  // Must precede detection: the shot and pass thresholds scale with ballSpeedMax and
  // kickableMargin.
  UseParamsAt(index);

  UpdatePossession(frame);
  DetectAction(frame);

  m_statistics.cells[0][0] = SaturatingCut(frame.objects[0].x);
  m_statistics.cells[0][1] = SaturatingCut(frame.objects[0].y);
  // Player p goes to row p + 2, so players 1 to 22 fill rows 3 to 24. Positions are overwritten at
  // every frame, while the counts accumulate.
  for (int p = 1; p < kObjectCount; ++p) {
    m_statistics.cells[p + 2][0] = SaturatingCut(frame.objects[p].x);
    m_statistics.cells[p + 2][1] = SaturatingCut(frame.objects[p].y);
  }

  out.cycle = frame.cycle;
  out.scoreLeft = frame.scoreLeft;
  out.scoreRight = frame.scoreRight;
  out.matchMode = frame.matchMode;
  // The test is on the cycle, not on the outcome of DetectAction, so a later frame of the same
  // cycle reports the action again.
  if (m_current.actionCycle == frame.cycle) {
    out.unum = UniformOfIndex(m_current.holder);
    out.side = SideOfIndex(m_current.holder);
    out.action = m_current.action;
    out.param1 = m_current.param1;
    out.param2 = m_current.param2;
    out.dx = m_current.dx;
    out.dy = m_current.dy;
  } else {
    out.action = ActionNone;
  }
  m_statistics.CopyBytes(out.stats, kReportedStatsBytes);
  if (m_holderChanged) {
    out.eventKind = EventPossession;
    out.eventSide = SideOfIndex(m_current.holder);
    out.eventPlayer = UniformOfIndex(m_current.holder);
  } else {
    out.eventKind = frame.eventKind;
    out.eventSide = frame.eventSide;
    out.eventPlayer = frame.eventPlayer;
  }
  // The frame's event also where a change of holder hides it, so the speech library need
  // not work it out again.
  out.frameEventVersion = kFrameEventVersion;
  std::memset(out.frameEventFill, 0, sizeof out.frameEventFill);
  out.frameEventKind = frame.eventKind;
  out.frameEventSide = frame.eventSide;
  out.frameEventPlayer = frame.eventPlayer;
  return true;
}

void CActionAnalyzer::FollowHolder(int index, const MatchFrame& frame) {
  UseParamsAt(index);
  UpdatePossession(frame);
}

void CActionAnalyzer::UpdatePossession(const MatchFrame& frame) {
  m_holderChanged = false;
  const ObjectState& ball = frame.objects[0];
  // When several players touch the ball in one frame, each is handled in turn and the highest
  // index ends as holder: with 4 and 9, the holder is 9 and m_previous describes 4.
  for (int i = 1; i < kObjectCount; ++i) {
    const auto m = static_cast<std::uint32_t>(frame.objects[i].modeFlags) & kContactMask;
    if (m == 0) continue;
    if (i != m_current.holder) {
      // Copied before the holder is overwritten, so the pass check below still sees the passer.
      // The action and its cycle stay in m_current too, so the pause between actions carries over
      // to the new holder.
      m_previous = m_current;
      m_current.holder = i;
      // The receiver of the last pass has the ball: credit the passer and his team.
      if (m_previous.action == ActionPass && m_previous.param1 == i) {
        m_statistics.Count(m_previous.holder + 3, StatsTable::kCompletedColumn);
        m_statistics.Count(m_previous.param2 < 0 ? 1 : 2, StatsTable::kCompletedColumn);
      }
      // No contact value equals 0, so this forces the test below to start a new run for the new
      // holder.
      m_current.touch = 0;
      m_holderChanged = true;
    }
    // A run also ends when the kind of contact changes. After a touch at cycle 100, one at 105
    // continues the run and one at 106 starts another.
    if (m != m_current.touch || CycleDiff(frame.cycle, m_current.lastTouchCycle) > kMaxTouchGap) {
      m_current.touch = m;
      m_current.runStartX = static_cast<float>(ball.x);
      m_current.runStartY = static_cast<float>(ball.y);
      m_current.runLength = 0;
    }
    m_current.runLastX = static_cast<float>(ball.x);
    m_current.runLastY = static_cast<float>(ball.y);
    m_current.runLength += 1;
    m_current.runSpeed = static_cast<float>(ball.speed);
    m_current.lastTouchCycle = frame.cycle;
  }
}

// The first detector that matches wins, so a frame yields at most one action, and a kick that
// qualifies as both shot and pass is a shot.
void CActionAnalyzer::DetectAction(const MatchFrame& frame) {
  if (DetectCatch(frame)) return;
  if (DetectShoot(frame)) return;
  if (DetectPass(frame)) return;
  DetectDribble(frame);
}

bool CActionAnalyzer::DetectCatch(const MatchFrame& frame) {
  if (CycleDiff(frame.cycle, m_current.actionCycle) < kActionPause) return false;
  if (m_current.touch != static_cast<std::uint32_t>(kStateCatch)) return false;
  // Only the first frame of a catch counts; a goalkeeper who goes on holding the ball lengthens
  // the run and is not reported again.
  if (m_current.runLength > 1) return false;
  m_current.touch = 0;
  m_current.action = ActionCatch;
  m_current.actionCycle = frame.cycle;
  m_statistics.Count(m_current.holder, StatsTable::kShotCatchColumn);
  return true;
}

bool CActionAnalyzer::DetectShoot(const MatchFrame& frame) {
  const ObjectState& ball = frame.objects[0];
  const double bsm = m_params.Current().values.ballSpeedMax;
  // Only an earlier shot imposes the pause here. DetectPass leaves the touch in place, so a kick
  // first taken for a pass can still become a shot a few cycles later.
  if (m_current.action == ActionShoot &&
      CycleDiff(frame.cycle, m_current.actionCycle) < kActionPause)
    return false;
  if (m_current.touch != static_cast<std::uint32_t>(kStateKick)) return false;
  if (CycleDiff(frame.cycle, m_current.lastTouchCycle) > kMaxTouchGap) return false;
  if (std::llabs(SaturatingCut(ball.x)) < kShotLineX) return false;
  // The negated comparisons here and below also reject NaN, which a plain less-than test would let
  // through.
  if (!(ball.speed >= 0.25 * bsm)) return false;
  if (m_current.holder <= kPlayersPerTeam ? !(ball.x >= 0.0) : !(ball.x <= 0.0)) return false;
  // The ball must have left the player: with a margin of 0.7 he has to be at least 2.1 m away.
  if (!(Distance(PlayerAt(frame, m_current.holder), BallAt(frame)) >= 3.0 * m_params.Current().values.kickableMargin))
    return false;
  const BoundedLine path = BallPath(frame);
  const BoundedLine leftMouth =
      MakeSegment({-kGoalLineX, -kGoalHalfWidth}, {-kGoalLineX, kGoalHalfWidth});
  const BoundedLine rightMouth =
      MakeSegment({kGoalLineX, -kGoalHalfWidth}, {kGoalLineX, kGoalHalfWidth});
  Point2 crossing;
  // Either mouth is accepted, but the holder's own is ruled out by distance: from the half
  // required above it is at least 52.5 m away, beyond kMaxActionReach.
  if (!path.Intersect(leftMouth, crossing) && !path.Intersect(rightMouth, crossing)) return false;
  const double d = Distance(BallAt(frame), crossing);
  if (!(d <= kMaxActionReach)) return false;

  m_current.touch = 0;
  m_current.action = ActionShoot;
  m_current.actionCycle = frame.cycle;
  // Distance as a percentage of 105 m, twice kGoalLineX: 21 m gives 20.
  m_current.param1 = SaturatingCut(d * 100.0 * (1.0 / 105.0));
  // Without a known ball_speed_max the strength is unknown: report 0.
  m_current.param2 = bsm != 0.0 ? SaturatingCut(m_current.runSpeed * 100.0 / bsm) : 0;
  m_current.dx = m_current.runLastX - m_current.runStartX;
  m_current.dy = m_current.runLastY - m_current.runStartY;
  m_statistics.Count(m_current.holder, StatsTable::kShotCatchColumn);
  return true;
}

bool CActionAnalyzer::DetectPass(const MatchFrame& frame) {
  const ObjectState& ball = frame.objects[0];
  if (CycleDiff(frame.cycle, m_current.actionCycle) < kActionPause) return false;
  if (m_current.touch != static_cast<std::uint32_t>(kStateKick)) return false;
  if (CycleDiff(frame.cycle, m_current.lastTouchCycle) > kMaxTouchGap) return false;
  if (!(ball.speed >= 0.1 * m_params.Current().values.ballSpeedMax)) return false;
  const Point2 ballAt = BallAt(frame);
  if (!(Distance(PlayerAt(frame, m_current.holder), ballAt) >= 3.0 * m_params.Current().values.kickableMargin))
    return false;

  const BoundedLine path = BallPath(frame);
  const int first = m_current.holder <= kPlayersPerTeam ? 1 : kPlayersPerTeam + 1;
  double best = kPassNoReceiver;
  int receiver = 0;
  for (int p = first; p < first + kPlayersPerTeam; ++p) {
    if (p == m_current.holder) continue;
    const Point2 mate = PlayerAt(frame, p);
    if ((ball.x - mate.x) * ball.vx > 0.0) continue;  // behind the ball's direction
    if (Distance(ballAt, mate) > kMaxReceiverDistance) continue;
    const double e = path.DistanceTo(mate);
    // The strict comparison keeps the lower index when two team-mates are equally close to the
    // path.
    if (e < best) {
      best = e;
      receiver = p;
    }
  }
  // Index 0 is the ball, so it can stand for no receiver.
  if (receiver == 0) return false;
  if (!(best <= kMaxPathDistance)) return false;
  // Checked only for the chosen receiver. A team-mate 40 m away and 1 m off the path beats one 20
  // m away and 2 m off, and then no pass is reported.
  if (!(Distance(ballAt, PlayerAt(frame, receiver)) <= kMaxActionReach)) return false;

  m_current.action = ActionPass;
  m_current.actionCycle = frame.cycle;
  // UpdatePossession compares this with the next holder and takes the team's row from the sign of
  // param2. A shot stores distance and strength in the same fields, so the action must be checked
  // before reading them.
  m_current.param1 = receiver;
  m_current.param2 = SideOfIndex(m_current.holder);
  m_current.dx = m_current.runLastX - m_current.runStartX;
  m_current.dy = m_current.runLastY - m_current.runStartY;
  m_statistics.Count(m_current.holder, StatsTable::kPassColumn);
  return true;
}

bool CActionAnalyzer::DetectDribble(const MatchFrame& frame) {
  if (CycleDiff(frame.cycle, m_current.actionCycle) < kActionPause) return false;
  if (m_current.touch != static_cast<std::uint32_t>(kStateKick)) return false;
  if (m_current.runLength < kDribbleRun) return false;
  const double moved = Distance({m_current.runStartX, m_current.runStartY},
                                {m_current.runLastX, m_current.runLastY});
  // Straight-line distance from first to last touch, so a winding run counts less than the path
  // covered. A run still under 8 m is not discarded and can qualify at a later touch.
  if (!(moved >= kDribbleMin && moved <= kDribbleMax)) return false;

  // Ends the run, so the next touch starts measuring afresh from its own position.
  m_current.touch = 0;
  m_current.action = ActionDribble;
  m_current.actionCycle = frame.cycle;
  m_current.dx = m_current.runLastX - m_current.runStartX;
  m_current.dy = m_current.runLastY - m_current.runStartY;
  return true;
}
