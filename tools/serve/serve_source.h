#pragma once
// The datagrams corvane-serve sends, read whole from a game log or a capture file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CServeSource {
 public:
  // A capture (.cap or .cap.gz) replays its datagrams as they are; a binary log yields its
  // show records as the log reader rebuilds them, a text or JSON log its records as the
  // server sends them to a monitor (parameters and messages as they are, shows with their
  // play mode and teams), up to any damage. False with a message on failure.
  bool Load(const std::string& path, std::string& error);

  const std::vector<std::vector<std::uint8_t>>& Datagrams() const { return m_datagrams; }
  // How many datagrams before the first show are parameter records (server and player
  // parameters, player types), which every new monitor gets first.
  std::size_t ParameterCount() const { return m_parameters; }
  // 1 or 2 for binary logs; kTextProtocol for text logs and captures of text datagrams,
  // kJsonProtocol for JSON ones, served to monitors greeting with version 3 or more (or -1
  // for JSON, as today's server asks); 0 for other captures.
  int Protocol() const { return m_protocol; }

  static constexpr int kTextProtocol = 3;
  static constexpr int kJsonProtocol = 4;

 private:
  bool LoadSource(const std::string& path, std::string& error);
  bool ParseCapture(const std::vector<std::uint8_t>& bytes, std::string& error);
  bool LoadLog(const std::string& path, std::string& error);
  bool LoadLineLog(const std::string& path, bool json, std::string& error);
  void AddDatagram(std::string_view text);

  std::vector<std::vector<std::uint8_t>> m_datagrams;
  void CountParameters();

  int m_protocol = 0;
  std::size_t m_parameters = 0;
};
