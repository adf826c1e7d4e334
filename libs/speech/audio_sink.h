#pragma once
// Where spoken samples go: the sound device or a file.

#include <atomic>
#include <cstddef>
#include <cstdint>

class IAudioSink {
 public:
  virtual ~IAudioSink() = default;
  // False when the sink cannot take samples at this rate; the commentary then stays silent.
  virtual bool Open(int sampleRate) = 0;
  // Plays one utterance of mono 16-bit samples to its end, or until stop becomes true.
  virtual void Play(const std::int16_t* samples, std::size_t count,
                    const std::atomic<bool>& stop) = 0;
};
