#pragma once
// Writes a clip as an MP4 file through the ffmpeg libraries: H.264 pictures as they come,
// then one AAC sound track laid out in full at the end. Errors come back as failures with a
// one-line reason; the file is whatever the caller named (the caller renames it into place).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"

struct ClipFormat {
  int width = 0;   // even
  int height = 0;  // even
  int fps = 25;
  int sampleRate = 0;  // 0: no sound track
};

class CClipEncoder {
 public:
  CClipEncoder();
  ~CClipEncoder();
  CClipEncoder(const CClipEncoder&) = delete;
  CClipEncoder& operator=(const CClipEncoder&) = delete;

  Expected<void> Open(const std::string& path, const ClipFormat& format);
  // One picture of width * height 8-bit RGBA pixels, top row first.
  Expected<void> AddPicture(const unsigned char* rgba);
  // The whole sound track, mono 16-bit at the format's rate, from the clip's start; then
  // closes the file. Without a sound track samples are ignored.
  Expected<void> Finish(const std::vector<std::int16_t>& samples);

 private:
  struct State;
  std::unique_ptr<State> m;
};
