#pragma once
// espeak-ng speech synthesis into memory. One voice serves the whole process.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CSynthesizer {
 public:
  CSynthesizer() = default;
  CSynthesizer(const CSynthesizer&) = delete;
  CSynthesizer& operator=(const CSynthesizer&) = delete;

  // False when espeak-ng or its voice data cannot be used; the host process never exits.
  bool Open();
  int SampleRate() const { return m_sampleRate; }
  // Mono 16-bit samples of the spoken text; empty when synthesis fails. Stops early when
  // stop becomes true.
  std::vector<std::int16_t> Speak(const std::string& text, const std::atomic<bool>& stop);

 private:
  int m_sampleRate = 0;
};
