#pragma once
// Later, optional entry points of the view library for pictures and clips. A library
// without them still draws; the host then offers neither Save Picture nor rendering.

extern "C" {
// From this call on the view's animations and banners run on the host's time (seconds,
// never going back), so that a picture depends on the match, not on how fast it was drawn.
using GcSetTimeFn = void (*)(double seconds);
// Draws the current scene at width x height pixels off screen and copies it to rgba (width *
// height * 4 bytes, 8-bit RGBA, top row first). A window on screen is drawn only at its own
// size; a hidden one takes the size asked for. 1 on success, 0 when nothing was drawn.
using GcCaptureFrameFn = int (*)(int width, int height, unsigned char* rgba);
}

inline constexpr int kMinCaptureSide = 16;
inline constexpr int kMaxCaptureSide = 8192;
