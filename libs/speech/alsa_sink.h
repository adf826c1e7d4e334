#pragma once
// Plays samples on the default sound device through ALSA, loaded at run time so that the
// build needs no sound headers. Without a device it stays silent and says nothing.

#include <memory>

#include "audio_sink.h"

class CAlsaSink : public IAudioSink {
 public:
  CAlsaSink();
  ~CAlsaSink() override;
  CAlsaSink(const CAlsaSink&) = delete;
  CAlsaSink& operator=(const CAlsaSink&) = delete;

  bool Open(int sampleRate) override;
  void Play(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) override;

 private:
  struct Api;
  bool Load();

  void* m_library = nullptr;
  std::unique_ptr<Api> m_api;
  void* m_pcm = nullptr;
  int m_sampleRate = 0;
};
