#pragma once
// A point on the pitch: metres on the server's axes (x toward the right team's goal, y
// toward the bottom touch line as seen from above).

struct PitchPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PitchPoint&) const = default;
};
