// The 2D tactical view's picture at 1280 x 720 from a real frame: the painter's time per
// picture for the pitch alone, with the players and the ball, and with every overlay on
// and a player selected, each against copying a picture of that size (ratios measured in
// this run; medians of five rounds).

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "config/server_params.h"
#include "frame_fixture.h"
#include "present/analysis_overlays.h"
#include "ui/pitch_painter.h"
#include "ui/pitch_projection.h"

namespace {

// Times the painter drawing into one in-memory image and divides by the time of copying a whole
// image. One frame from the fixture feeds three pictures that build on each other: bare pitch,
// players, then everything with made-up overlays. A last loop draws one overlay kind at a time and
// prints its time over the players picture.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPictures = 60;
const double kBallDecay = ServerParams{}.ballDecay;

// A round of 120 ms over 60 pictures counts as 2 ms each. Index 2 is the middle of the sorted
// values only while there are five rounds.
double MedianMs(const std::function<void()>& draw) {
  std::vector<double> rounds;
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPictures; ++i) draw();
    rounds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6 / kPictures);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[2];
}

// Trails that wander about each object's place, as five seconds of play do.
OverlayData Overlays(const MatchFrame& frame) {
  OverlayData data;
  data.shown = ~0u;
  data.offsideLeft = OffsideLineX(frame, -1);
  data.offsideRight = OffsideLineX(frame, +1);
  for (int object = 0; object < kObjectCount; ++object) {
    for (int k = 0; k < kTrailFrames; ++k) {
      // The first point lies 0.2 * kTrailFrames behind the object in x and the last 0.2 behind; y
      // climbs from 0 to 0.3 and drops back every seven points.
      data.trails.points[static_cast<std::size_t>(object)].push_back(
          {frame.objects[object].x - 0.2 * (kTrailFrames - k), frame.objects[object].y + 0.05 * (k % 7)});
    }
  }
  // A copy gets a fixed velocity, so the path's input speed does not depend on the fixture and the
  // frame stays unchanged.
  ObjectState ball = frame.objects[0];
  ball.vx = 2.0;
  ball.vy = 0.7;
  data.ballPath = BallPathAhead(ball, kBallDecay);
  // For k = 1 the arrow runs from (-20, -15) to (-10, 7) with side 1 and false; even k gives side
  // -1 and true.
  for (int k = 0; k < kPassArrows; ++k)
    data.passes.push_back({{-30.0 + 10 * k, -20.0 + 5 * k}, {-20.0 + 10 * k, 10.0 - 3 * k}, static_cast<std::int8_t>(k % 2 ? 1 : -1), k % 2 == 0});
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MatchFrame frame{};
  if (!ReadFrameFixture(CORVANE_TEST_DATA "/frame-1234-v3.txt", frame)) {
    std::fprintf(stderr, "tactical_paint_bench: cannot read the frame fixture\n");
    return 1;
  }
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  // Same size and format as the target, so the reference draw needs no scaling or pixel
  // conversion.
  const QImage source(kWidth, kHeight, QImage::Format_RGB32);
  const CPitchProjection projection(kWidth, kHeight);
  const CPitchPainter painter;
  const OverlayData overlays = Overlays(frame);
  // A QPainter is opened and closed for each picture, as in the copy below, so both sides of the
  // ratio carry that cost.
  auto paint = [&](const PitchPicture& picture) {
    QPainter p(&target);
    painter.Paint(p, projection, picture);
  };
  const double copy = MedianMs([&] {
    QPainter p(&target);
    p.drawImage(0, 0, source);
  });
  PitchPicture pitch;
  PitchPicture players;
  players.frame = &frame;
  PitchPicture everything = players;
  everything.selected = 7;
  // The pictures hold pointers, so the frame and overlays must outlive every paint call.
  everything.overlays = &overlays;
  const double pitchMs = MedianMs([&] { paint(pitch); });
  const double playersMs = MedianMs([&] { paint(players); });
  const double everythingMs = MedianMs([&] { paint(everything); });
  std::printf("copy of a %dx%d picture: %.3f ms\n", kWidth, kHeight, copy);
  std::printf("pitch alone: %.3f ms, ratio %.1f\n", pitchMs, pitchMs / copy);
  std::printf("players and ball: %.3f ms, ratio %.1f\n", playersMs, playersMs / copy);
  std::printf("every overlay, a player selected: %.3f ms, ratio %.1f\n", everythingMs, everythingMs / copy);
  const struct {
    unsigned bit;
    const char* name;
  } kinds[] = {{kOverlayOffside, "offside lines"},    {kOverlayBallTrail, "ball trail"},
               {kOverlaySelectedTrail, "selected trail"}, {kOverlayAllTrails, "every trail"},
               {kOverlayBallPath, "ball path"},         {kOverlaySelectedCone, "selected cone"},
               {kOverlayAllCones, "every cone"},        {kOverlayPasses, "passes"}};
  for (const auto& kind : kinds) {
    OverlayData one = overlays;
    one.shown = kind.bit;
    // Player 7 stays selected here but not in the players picture, so the difference includes
    // whatever the selection adds.
    PitchPicture picture = everything;
    picture.overlays = &one;
    const double ms = MedianMs([&] { paint(picture); });
    std::printf("  %s: +%.3f ms\n", kind.name, ms - playersMs);
  }
  return 0;
}
