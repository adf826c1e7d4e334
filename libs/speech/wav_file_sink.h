#pragma once
// Writes the spoken samples to a mono 16-bit PCM WAV file. The header is brought up to date
// after every utterance, so the file is complete whenever the speaking stops.

#include <cstdio>
#include <string>

#include "audio_sink.h"

class CWavFileSink : public IAudioSink {
 public:
  explicit CWavFileSink(std::string path) : m_path(std::move(path)) {}
  ~CWavFileSink() override;
  CWavFileSink(const CWavFileSink&) = delete;
  CWavFileSink& operator=(const CWavFileSink&) = delete;

  bool Open(int sampleRate) override;
  void Play(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) override;

 private:
  void WriteHeader();

  std::string m_path;
  std::FILE* m_file = nullptr;
  int m_sampleRate = 0;
  std::uint32_t m_dataBytes = 0;
};
