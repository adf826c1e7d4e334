#include "synthesizer.h"

#include <espeak-ng/speak_lib.h>

namespace {

struct Capture {
  std::vector<std::int16_t>* samples;
  const std::atomic<bool>* stop;
};

int OnSamples(short* wav, int count, espeak_EVENT* events) {
  auto* capture = events != nullptr ? static_cast<Capture*>(events->user_data) : nullptr;
  if (capture == nullptr) return 0;
  if (capture->stop->load()) return 1;
  if (wav != nullptr && count > 0) capture->samples->insert(capture->samples->end(), wav, wav + count);
  return 0;
}

constexpr int kWordsPerMinute = 168;

}  // namespace

bool CSynthesizer::Open() {
  if (m_sampleRate > 0) return true;
  // Without DONT_EXIT espeak-ng ends the host process when its data is missing.
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return false;
  m_sampleRate = rate;
  if (espeak_SetVoiceByName("en-gb") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) {
    Close();
    return false;
  }
  espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
  espeak_SetSynthCallback(OnSamples);
  return true;
}

void CSynthesizer::Close() {
  if (m_sampleRate <= 0) return;
  espeak_Terminate();
  m_sampleRate = 0;
}

std::vector<std::int16_t> CSynthesizer::Speak(const std::string& text,
                                              const std::atomic<bool>& stop) {
  std::vector<std::int16_t> samples;
  if (m_sampleRate <= 0 || text.empty()) return samples;
  Capture capture{&samples, &stop};
  const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &capture);
  if (result != EE_OK) samples.clear();
  return samples;
}
