#pragma once
// Turns the analyzer's per-cycle reports into what a broadcaster would say. Pure: no
// time, no sound; the same reports and seed give the same sentences.

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "corvane/speech_contract.h"
#include "utterance.h"

class CSentenceComposer {
 public:
  explicit CSentenceComposer(std::uint32_t seed = 20260518u);

  // A new match: forgets the score, the holder and what was already said.
  void Start();
  // The sentences this report gives, most important first; none for a report already
  // heard (playback waiting on one frame reports it again).
  std::vector<Utterance> Compose(const ActionReport& report);

 private:
  bool FirstTime(std::uint64_t key);
  const std::string& Pick(const std::vector<std::string>& choices);
  void ComposeAction(const ActionReport& report, std::vector<Utterance>& out);
  void ComposeAnnouncement(const ActionReport& report, int kind, int side,
                           std::vector<Utterance>& out);
  void ComposePossession(const ActionReport& report, std::vector<Utterance>& out);
  int AnnouncementKind(const ActionReport& report, int& side) const;

  std::minstd_rand m_random;
  std::uint32_t m_seed;
  std::deque<std::uint64_t> m_heard;  // keys of the latest things said
  int m_holderSide = 0;               // side of the last known holder, 0 before any
  std::int32_t m_lastMode = -1;
  std::int32_t m_lastCycle = -1;
  bool m_startAnnounced = false;
};

// "three" for 3; numbers past twenty as digits.
std::string NumberWord(int n);
// "Red" for the left team, "Yellow" for the right.
const char* TeamWord(int side);
