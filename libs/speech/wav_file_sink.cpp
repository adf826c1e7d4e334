/*
 * Appends samples as little-endian bytes behind a 44-byte header that is rewritten in place
 * whenever the data grows. Open has to succeed before Play has any effect. The destructor can
 * simply close the file, since no header update is left pending.
 */
#include "wav_file_sink.h"

#include <cstdint>

namespace {

void PutLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::size_t kHeaderBytes = 44;
// The RIFF size field holds 36 plus the data bytes, so this cap keeps that sum within 32 bits.
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

}  // namespace

CWavFileSink::~CWavFileSink() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool CWavFileSink::Open(int sampleRate) {
  // A second Open keeps the file and its samples, and succeeds just for the same rate, as the
  // header can state one rate.
  if (m_file != nullptr) return sampleRate == m_sampleRate;
  m_file = std::fopen(m_path.c_str(), "wb");
  if (m_file == nullptr) return false;
  m_sampleRate = sampleRate;
  m_dataBytes = 0;
  // Reserves the first 44 bytes, so samples start right behind them.
  WriteHeader();
  return true;
}

void CWavFileSink::WriteHeader() {
  std::uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                  'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                                  0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                  'd', 'a', 't', 'a', 0, 0, 0, 0};
  const auto rate = static_cast<std::uint32_t>(m_sampleRate);
  PutLE32(h + 4, 36 + m_dataBytes);
  PutLE32(h + 16, 16);        // format chunk size
  PutLE16(h + 20, 1);         // PCM
  PutLE16(h + 22, 1);         // mono
  PutLE32(h + 24, rate);
  PutLE32(h + 28, rate * 2);  // bytes per second
  PutLE16(h + 32, 2);         // bytes per frame
  PutLE16(h + 34, 16);        // bits per sample
  PutLE32(h + 40, m_dataBytes);
  std::fseek(m_file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, m_file);
  // Back to the end, or the next samples would overwrite the first ones.
  std::fseek(m_file, 0, SEEK_END);
}

void CWavFileSink::Play(const std::int16_t* samples, std::size_t count,
                        const std::atomic<bool>&) {
  if (m_file == nullptr || count == 0) return;
  // Dividing the room left avoids overflow in 2 * count; an utterance that does not fit is dropped
  // whole.
  if (count > (kMaxDataBytes - m_dataBytes) / 2) return;  // the format's 4 GiB limit
  std::uint8_t buffer[4096];
  std::size_t done = 0;
  while (done < count) {
    std::size_t n = 0;
    for (; n < sizeof buffer / 2 && done < count; ++n, ++done)
      PutLE16(buffer + 2 * n, static_cast<std::uint16_t>(samples[done]));
    if (std::fwrite(buffer, 2, n, m_file) != n) break;
    m_dataBytes += static_cast<std::uint32_t>(2 * n);
  }
  WriteHeader();
  std::fflush(m_file);
}
