#include "synthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace {

constexpr int kWordsPerMinute = 168;

// espeak-ng keeps one global state with threads of its own, and hangs when it is
// terminated a second time after a new initialisation: it is initialised once per process
// and terminated when the library is unloaded.
class EspeakSession {
 public:
  static EspeakSession& Instance() {
    static EspeakSession session;
    return session;
  }
  ~EspeakSession() {
    if (m_sampleRate > 0) espeak_Terminate();
  }

  // The sample rate, or 0 when espeak-ng or its English voice cannot be used.
  int Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tried) return m_sampleRate;
    m_tried = true;
    // Without DONT_EXIT espeak-ng ends the host process when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return 0;
    m_sampleRate = rate;
    if (espeak_SetVoiceByName("en-gb") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) return 0;
    espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    espeak_SetSynthCallback(OnSamples);
    m_usable = true;
    return m_sampleRate;
  }

  bool Synthesize(const std::string& text, std::vector<std::int16_t>& samples,
                  const std::atomic<bool>& stop) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_usable) return false;
    Capture capture{&samples, &stop};
    return espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                        espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &capture) == EE_OK;
  }

 private:
  struct Capture {
    std::vector<std::int16_t>* samples;
    const std::atomic<bool>* stop;
  };

  static int OnSamples(short* wav, int count, espeak_EVENT* events) {
    auto* capture = events != nullptr ? static_cast<Capture*>(events->user_data) : nullptr;
    if (capture == nullptr) return 0;
    if (capture->stop->load()) return 1;
    if (wav != nullptr && count > 0) capture->samples->insert(capture->samples->end(), wav, wav + count);
    return 0;
  }

  std::mutex m_mutex;
  bool m_tried = false;
  bool m_usable = false;
  int m_sampleRate = 0;
};

}  // namespace

bool CSynthesizer::Open() {
  m_sampleRate = EspeakSession::Instance().Open();
  return m_sampleRate > 0;
}

std::vector<std::int16_t> CSynthesizer::Speak(const std::string& text,
                                              const std::atomic<bool>& stop) {
  std::vector<std::int16_t> samples;
  if (m_sampleRate <= 0 || text.empty()) return samples;
  if (!EspeakSession::Instance().Synthesize(text, samples, stop)) samples.clear();
  return samples;
}
