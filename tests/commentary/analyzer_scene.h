#pragma once
// Small hand-built match scenes for the analyzer: each frame is a protocol-2 show record
// fed to a frame store in memory, so the analyzer reads what playback would give it.

#include <map>
#include <memory>

#include "../match/record_builder.h"
#include "commentary/action_analyzer.h"
#include "config/server_params.h"
#include "match/frame_store.h"

namespace test {

inline constexpr int kIn = 0x01;
inline constexpr int kKick = 0x03;
inline constexpr int kCatch = 0x11;

struct PlayerAt {
  int flags;
  double x;
  double y;
};

struct SceneFrame {
  int cycle;
  double bx, by, bvx, bvy;
  std::map<int, PlayerAt> players;  // the others stand at the far ends, not touching
  int mode = 3;                     // play on
};

// The server parameters as the real server has them, or none at all (both 0, as a named
// file that cannot be read gives them).
inline ServerParamsChoice SceneParams(bool withServerParams) {
  ServerParamsChoice choice;
  if (!withServerParams) choice.values = ServerParams{0.0, 0.0};
  return choice;
}

class AnalyzerScene {
 public:
  explicit AnalyzerScene(bool withServerParams = true)
      : m_store(std::make_unique<CFrameStore>()),
        m_analyzer(m_store.get(), SceneParams(withServerParams)) {}

  void Add(const SceneFrame& f) {
    if (!m_started) {
      // A first frame without touches the cycle before: derivation starts with the second,
      // and the store takes a cycle that follows the one before.
      m_started = true;
      Add({f.cycle - 1, 0, 0, 0, 0, {}});
      Step();
    }
    V2Record r;
    r.Mode(f.mode).Cycle(f.cycle).Ball(f.bx, f.by, f.bvx, f.bvy);
    for (int i = 1; i <= 22; ++i) {
      const double x = i <= 11 ? -50.0 : 50.0;
      r.Player(i, kIn, x, -30.0 + 2.5 * i);
    }
    for (const auto& [index, p] : f.players) r.Player(index, p.flags, p.x, p.y);
    m_store->OnDisplayRecord(DisplayProtocol::V2, r.bytes.data());
  }

  // Analyses the next stored frame.
  bool Step() { return m_analyzer.Analyze(m_next++, m_report); }
  // Adds a frame and analyses it.
  const ActionReport& Play(const SceneFrame& f) {
    Add(f);
    Step();
    return m_report;
  }
  bool Again() { return m_analyzer.Analyze(m_next - 1, m_report); }

  CActionAnalyzer& Analyzer() { return m_analyzer; }
  const ActionReport& Report() const { return m_report; }
  int Cell(int row, int column) const { return m_analyzer.Statistics().At(row, column); }

 private:
  std::unique_ptr<CFrameStore> m_store;
  CActionAnalyzer m_analyzer;
  ActionReport m_report{};
  int m_next = 0;
  bool m_started = false;
};

// A cell as it travels in the report: little-endian bytes from offset 16.
inline int ReportCell(const ActionReport& r, int row, int column) {
  const int at = 4 * (9 * row + column);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{r.stats[at + i]} << (8 * i);
  return static_cast<int>(v);
}

}  // namespace test
