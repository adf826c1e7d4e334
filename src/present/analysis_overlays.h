#pragma once
// What the analysis overlays show, worked out from frames and match events: the offside
// lines, the ball's path ahead, the trails of the ball and the players, and the last
// passes. Plain functions and values; both views draw what they return.

#include <array>
#include <cstdint>
#include <vector>

#include "commentary/match_event.h"
#include "match/frame_source.h"
#include "match/match_frame.h"
#include "present/pitch_point.h"

// The overlays a view can show, as bits of one mask.
enum AnalysisOverlay : unsigned {
  kOverlayOffside = 0x01,         // each team's offside line
  kOverlayBallTrail = 0x02,       // the ball's last seconds
  kOverlaySelectedTrail = 0x04,   // the selected player's last seconds
  kOverlayAllTrails = 0x08,       // every player's last seconds
  kOverlayBallPath = 0x10,        // the ball's path ahead
  kOverlaySelectedCone = 0x20,    // the selected player's view cone
  kOverlayAllCones = 0x40,        // every player's view cone
  kOverlayPasses = 0x80,          // the last passes as arrows
};

// Frames of trail: five seconds of match.
inline constexpr int kTrailFrames = 50;
// Passes shown as arrows.
inline constexpr int kPassArrows = 5;

// The offside line of the team that defends the goal on defendingSide (-1 the left goal at
// x = -52.5, +1 the right one): the x of its second-last player on the pitch, or of the ball
// when that is nearer the team's goal line, never past the half-way line. With fewer than
// two of its players on the pitch nobody stands second-last, and the ball alone (or the
// half-way line) sets it.
double OffsideLineX(const MatchFrame& frame, int defendingSide);

// The ball's path from where it is, moved by its velocity and slowed by decay each cycle,
// until it comes to rest (under a centimetre a cycle), leaves the pitch (the point where it
// crosses a line ends the path) or maxCycles pass. The first point is the ball itself; an
// empty path for a ball at rest or a decay outside (0, 1).
std::vector<PitchPoint> BallPathAhead(const ObjectState& ball, double decay, int maxCycles = 300);

// The positions of every object (0 ball, 1..22 players) over the frames before playIndex and
// at it, oldest first, from at most `frames` stored frames back; a frame without the object
// (off the pitch) is left out, and the trail starts after a jump back in cycles (a new
// match). Reads the frames through the store's own locked reader.
struct Trails {
  std::array<std::vector<PitchPoint>, kObjectCount> points;
};
Trails CollectTrails(IFrameSource& store, int playIndex, int frames);

// A pass as an arrow from where it was played to where it ended.
struct PassArrow {
  PitchPoint from;
  PitchPoint to;
  std::int8_t side = 0;
  bool completed = false;
  bool operator==(const PassArrow&) const = default;
};
// The last `count` passes that ended by cycle, oldest first.
std::vector<PassArrow> LastPasses(const std::vector<MatchEvent>& events, int cycle, int count);

// What the overlays draw for the frame on screen.
struct OverlayData {
  unsigned shown = 0;         // AnalysisOverlay bits
  double offsideLeft = 0.0;   // the line of the team defending the left goal
  double offsideRight = 0.0;  // and of the one defending the right goal
  std::vector<PitchPoint> ballPath;
  Trails trails;  // each ends where the frame on screen shows the object
  std::vector<PassArrow> passes;
};

// Works out the overlays for the frame on screen, reading the trails from the store again
// only when the whole frame behind the picture changed. One per view; not thread-safe.
class COverlayBuilder {
 public:
  // frame: the picture on screen (blended between whole frames); playIndex: the whole
  // frame's index in store; events: the match's events so far; decay: the ball's.
  const OverlayData& Build(IFrameSource& store, const MatchFrame& frame, int playIndex, unsigned shown,
                           const std::vector<MatchEvent>& events, double decay);
  const OverlayData& Data() const { return m_data; }

 private:
  OverlayData m_data;
  Trails m_stored;  // the trails up to the whole frame
  int m_trailIndex = -1;
  int m_trailCycle = -1;
  int m_trailCount = -1;
};
