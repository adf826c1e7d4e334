#pragma once
// The playback with everything it reaches: a store fed from a real log slice, the real
// analyzer, the speech bridge bound to the recording speech library, the probe view library
// and a debug output that keeps its texts.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "commentary/action_analyzer.h"
#include "commentary/speech_bridge.h"
#include "config/server_params.h"
#include "match_reading.h"
#include "sources/match_store.h"
#include "present/debug_output.h"
#include "present/playback.h"
#include "present/view_library.h"
#include "speech_recorder.h"
#include "view_probe.h"

inline std::string TestData(const char* name) {
  return std::string(CORVANE_TEST_DATA) + "/" + name;
}
inline std::string SampleData(const char* name) {
  return std::string(CORVANE_SAMPLE_DATA) + "/" + name;
}
// The bundled logo table, its paths as written (relative to the sample data).
inline CLogoTable SampleLogos() {
  CLogoTable logos;
  EXPECT_TRUE(logos.Load(SampleData("teams.conf").c_str()));
  return logos;
}

// The first 200 show records of a real version-3 log.
inline const char* const kSliceV3 = "head-200-v3.rcg.gz";
// The first 200 records of a real version-1 log, each 2052 bytes, to store one by one.
inline const char* const kSliceV1 = "head-200-v1.rcg";

class TextLog : public IDebugOutput {
 public:
  void Print(const char* text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

class PlaybackRig : public testing::Test {
 protected:
  PlaybackRig() {
    const std::string bin = CORVANE_BIN_DIR;
    EXPECT_TRUE(m_speech.Load((bin + "/libspeech-recorder.so").c_str()));
    EXPECT_TRUE(m_view.Load((bin + "/libview-probe.so").c_str()));
    recorderReset();
    probeReset();
  }

  // Opens a log through the playback and waits until the loader has read all of it.
  void OpenAndLoad(const char* name) {
    m_playback.OpenLog(TestData(name));
    test::WaitUntilLoaded(m_store);
    ASSERT_GT(m_store.Frames().GetFrameCount(), 0);
  }

  // A log source that stays empty (its file cannot be read), for frames stored by hand.
  void OpenEmpty() {
    m_playback.OpenLog(TestData("no-such-log.rcg"));
    test::WaitUntilLoaded(m_store);
    ASSERT_EQ(m_store.GetLinkState(), LinkLogReady);
    ASSERT_EQ(m_store.Frames().GetFrameCount(), 0);
  }

  // Stores records of the version-1 slice, as the loader would, until `count` more frames
  // are stored (message records in between store nothing).
  void StoreV1Frames(int count) {
    if (m_v1.empty()) {
      std::ifstream in(TestData(kSliceV1), std::ios::binary);
      m_v1.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      ASSERT_EQ(m_v1.size() % kDisplayRecordV1Size, 0u);
    }
    const int target = m_store.Frames().GetFrameCount() + count;
    while (m_store.Frames().GetFrameCount() < target) {
      ASSERT_LE((m_v1Next + 1) * kDisplayRecordV1Size, m_v1.size());
      m_store.Frames().OnDisplayRecord(DisplayProtocol::V1, reinterpret_cast<const std::uint8_t*>(m_v1.data()) +
                         m_v1Next * kDisplayRecordV1Size);
      ++m_v1Next;
    }
  }

  void Ticks(int count) {
    for (int n = 0; n < count; ++n) m_playback.OnPlaybackTick();
  }

  MatchFrame Stored(int index) {
    MatchFrame frame{};
    EXPECT_TRUE(m_store.Frames().CopyFrame(index, frame)) << index;
    return frame;
  }

  const ServerParamsChoice m_serverConf = ServerParamsFromOption(SampleData("server.conf"));
  CMatchStore m_store{SampleLogos()};
  CActionAnalyzer m_analyzer{&m_store.Frames(), m_serverConf};
  CSpeechBridge m_speech;
  CViewLibrary m_view;
  TextLog m_debug;
  CPlayback m_playback{m_store, m_analyzer, m_speech, m_view, m_debug};

 private:
  std::vector<char> m_v1;
  std::size_t m_v1Next = 0;
};
