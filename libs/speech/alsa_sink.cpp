/*
 * Plays mono 16-bit samples on the default ALSA device, with the ALSA library loaded at run time,
 * so that a machine without it only sees Open fail. Open loads the library when first needed and
 * then keeps one device open at one sample rate. Play blocks its caller until the samples have
 * been heard, an error ends it, or another thread sets the stop flag. An open device implies a
 * loaded function table, which is why Play and the destructor test only the device.
 */
#include "alsa_sink.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <type_traits>

namespace {

// The few values of ALSA's headers that are needed here.
constexpr int kStreamPlayback = 0;
constexpr int kFormatS16LE = 2;
constexpr int kAccessRwInterleaved = 3;
constexpr unsigned kLatencyUs = 200000;
// The stop flag is read between chunks, so this bounds how much is written after a stop: 1024
// frames are 64 ms at 16000 Hz.
constexpr long kChunkFrames = 1024;

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// dlsym checks no types, so each signature here must match ALSA's C function; its handles are
// passed as plain void pointers.
struct CAlsaSink::Api {
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*errorSetHandler)(ErrorHandler);
  int (*open)(void**, const char*, int, int);
  int (*setParams)(void*, int, int, unsigned, unsigned, int, unsigned);
  long (*writei)(void*, const void*, unsigned long);
  int (*recover)(void*, int, int);
  int (*delay)(void*, long*);
  int (*drop)(void*);
  int (*close)(void*);
};

CAlsaSink::CAlsaSink() = default;

// The device is closed before dlclose, because the functions that close it live in that library.
CAlsaSink::~CAlsaSink() {
  if (m_pcm != nullptr) {
    m_api->drop(m_pcm);
    m_api->close(m_pcm);
  }
  m_api.reset();
  if (m_library != nullptr) dlclose(m_library);
}

bool CAlsaSink::Load() {
  // The table is stored only once every symbol is found, so a failed load leaves nothing behind
  // and a later call tries again.
  if (m_api != nullptr) return true;
  m_library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (m_library == nullptr) return false;
  auto api = std::make_unique<Api>();
  bool ok = true;
  auto resolve = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_library, name));
    ok = ok && fn != nullptr;
  };
  resolve(api->errorSetHandler, "snd_lib_error_set_handler");
  resolve(api->open, "snd_pcm_open");
  resolve(api->setParams, "snd_pcm_set_params");
  resolve(api->writei, "snd_pcm_writei");
  resolve(api->recover, "snd_pcm_recover");
  resolve(api->delay, "snd_pcm_delay");
  resolve(api->drop, "snd_pcm_drop");
  resolve(api->close, "snd_pcm_close");
  if (!ok) {
    dlclose(m_library);
    m_library = nullptr;
    return false;
  }
  m_api = std::move(api);
  // ALSA otherwise prints its configuration complaints on a machine without sound.
  m_api->errorSetHandler(SilentAlsaError);
  return true;
}

bool CAlsaSink::Open(int sampleRate) {
  // An open device is not reconfigured: asking for another rate fails.
  if (m_pcm != nullptr) return sampleRate == m_sampleRate;
  if (!Load()) return false;
  void* pcm = nullptr;
  if (m_api->open(&pcm, "default", kStreamPlayback, 0) < 0) return false;
  if (m_api->setParams(pcm, kFormatS16LE, kAccessRwInterleaved, 1,
                       static_cast<unsigned>(sampleRate), 1, kLatencyUs) < 0) {
    m_api->close(pcm);
    return false;
  }
  m_pcm = pcm;
  m_sampleRate = sampleRate;
  return true;
}

void CAlsaSink::Play(const std::int16_t* samples, std::size_t count,
                     const std::atomic<bool>& stop) {
  if (m_pcm == nullptr) return;
  std::size_t done = 0;
  while (done < count && !stop.load()) {
    const std::size_t left = count - done;
    const auto n = static_cast<unsigned long>(left < kChunkFrames ? left : kChunkFrames);
    long written = m_api->writei(m_pcm, samples + done, n);
    // A successful recover returns 0, so done does not advance and the same chunk is written
    // again.
    if (written < 0) written = m_api->recover(m_pcm, static_cast<int>(written), 1);
    if (written < 0) return;
    done += static_cast<std::size_t>(written);
  }
  // One utterance at a time: wait until this one has been heard.
  long pending = 0;
  while (!stop.load() && m_api->delay(m_pcm, &pending) == 0 && pending > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (stop.load()) m_api->drop(m_pcm);
}
