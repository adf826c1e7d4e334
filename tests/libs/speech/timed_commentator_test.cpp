// Commentary on a clip's time line: a sentence starts when its report arrives or when the one
// before it ends, never on top of it, and a goal cuts short what is being said.

#include <gtest/gtest.h>

#include <vector>

#include "corvane/match_numbers.h"
#include "speech_reports.h"
#include "synthesizer.h"
#include "timed_commentator.h"

namespace {

struct Said {
  std::int64_t startMs;
  std::size_t samples;
};

using speech_reports::Goal;
using speech_reports::Pass;

class TimedCommentatorTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!CSynthesizer().Open()) GTEST_SKIP() << "espeak-ng voice data missing";
    ASSERT_TRUE(m_commentator.Open());
    m_commentator.MatchInit();
  }
  std::int64_t LengthMs(const Said& s) const {
    return static_cast<std::int64_t>(s.samples) * 1000 / m_commentator.SampleRate();
  }

  std::vector<Said> m_said;
  CTimedCommentator m_commentator{CommentatorSettings{}, [this](std::int64_t at, const std::vector<std::int16_t>& samples) {
                                    m_said.push_back({at, samples.size()});
                                  }};
};

TEST_F(TimedCommentatorTest, NextSentenceStartsWhenTheOneBeforeEnds) {
  m_commentator.MatchData(Pass(100, 3, 5), 300);
  m_commentator.MatchData(Pass(101, 5, 7), 400);
  m_commentator.Finish(20000);
  ASSERT_EQ(m_said.size(), 2u);
  EXPECT_EQ(m_said[0].startMs, 300);
  EXPECT_GT(LengthMs(m_said[0]), 100);  // still speaking when the second report came
  EXPECT_NEAR(m_said[1].startMs, m_said[0].startMs + LengthMs(m_said[0]), 1);
}

TEST_F(TimedCommentatorTest, SentenceAfterASilenceStartsWithItsReport) {
  m_commentator.MatchData(Pass(100, 3, 5), 0);
  m_commentator.MatchData(Pass(200, 5, 7), 10000);
  m_commentator.Finish(20000);
  ASSERT_EQ(m_said.size(), 2u);
  EXPECT_EQ(m_said[0].startMs, 0);
  EXPECT_EQ(m_said[1].startMs, 10000);
}

TEST_F(TimedCommentatorTest, AGoalCutsShortWhatIsBeingSaid) {
  m_commentator.MatchData(Pass(100, 3, 5), 0);
  m_commentator.MatchData(Goal(102), 200);
  m_commentator.Finish(20000);
  ASSERT_GE(m_said.size(), 2u);
  EXPECT_EQ(m_said[0].startMs, 0);
  EXPECT_NEAR(LengthMs(m_said[0]), 200, 1);
  EXPECT_EQ(m_said[1].startMs, 200);
}

}  // namespace
