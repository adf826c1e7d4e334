#pragma once
// The datagrams corvane-serve sends, read whole from a game log or a capture file.

#include <cstdint>
#include <string>
#include <vector>

class CServeSource {
 public:
  // A capture (.cap or .cap.gz) replays its datagrams as they are; a log yields its show
  // records as the log reader rebuilds them, up to any damage. False with a message on
  // failure.
  bool Load(const std::string& path, std::string& error);

  const std::vector<std::vector<std::uint8_t>>& Datagrams() const { return m_datagrams; }
  // 1 or 2 for logs; 0 for captures, which may carry either.
  int Protocol() const { return m_protocol; }

 private:
  bool ParseCapture(const std::vector<std::uint8_t>& bytes, std::string& error);
  bool LoadLog(const std::string& path, std::string& error);

  std::vector<std::vector<std::uint8_t>> m_datagrams;
  int m_protocol = 0;
};
