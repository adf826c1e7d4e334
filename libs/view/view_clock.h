#pragma once
// Time for the view's animations and banners, in seconds; tests hand in their own.

#include <chrono>
#include <functional>

using ViewClock = std::function<double()>;

inline ViewClock SteadyViewClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}
