#include "present/match_timeline.h"

#include <utility>

#include "sources/command_log_reader.h"
#include "match/match_frames.h"
#include "sources/source_status.h"
#include "sources/worker_thread.h"

namespace {
// A live match's frames analysed per update at most, so that joining a long match late
// catches up over a few updates instead of freezing the window.
constexpr int kLiveFramesPerUpdate = 3000;
const std::vector<MomentMark> kNoMarks;
const std::vector<MatchEvent> kNoEvents;
const std::vector<BallTouch> kNoTouches;
}  // namespace

// Runs a finder over every stored frame on its own thread, with the server's text log beside
// the game log when there is one; once IsFinished, the owner takes the finder and the
// commands it reads, which the thread no longer touches.
class CMomentAnalysis final : public CWorkerThread {
 public:
  CMomentAnalysis(IMatchFrames& frames, const ServerParamsChoice& serverParams, std::string logPath)
      : m_frames(frames), m_serverParams(serverParams), m_logPath(std::move(logPath)) {}
  std::unique_ptr<CMomentFinder> TakeFinder() { return std::move(m_finder); }
  std::unique_ptr<CommandLog> TakeCommands() { return std::move(m_commands); }

 protected:
  bool Run(const std::string&) override {
    ReadTextLog();
    m_finder = std::make_unique<CMomentFinder>(&m_frames, m_serverParams, MomentCounting{true, m_commands.get()});
    while (!StopRequested() && m_finder->FeedNext()) {
    }
    if (StopRequested()) return false;
    m_finder->Finish();
    return true;
  }

 private:
  // A text log that cannot be read leaves the events to the frames alone.
  void ReadTextLog() {
    const std::string path = m_logPath.empty() ? std::string() : FindCommandLogBeside(m_logPath);
    if (path.empty()) return;
    TeamSnapshot teams{};
    m_frames.GetTeams(teams);
    auto commands = std::make_unique<CommandLog>();
    const CommandLogResult result = ReadCommandLogFile(path, teams.leftTeam, teams.rightTeam, *commands);
    if (result == CommandLogResult::Read || result == CommandLogResult::Damaged) m_commands = std::move(commands);
  }

  IMatchFrames& m_frames;
  const ServerParamsChoice m_serverParams;
  const std::string m_logPath;
  std::unique_ptr<CommandLog> m_commands;
  std::unique_ptr<CMomentFinder> m_finder;
};

CMatchTimeline::CMatchTimeline(IMatchFrames& frames, ISourceStatus& source,
                               const ServerParamsChoice& serverParams)
    : m_frames(frames), m_source(source), m_serverParams(serverParams) {}

CMatchTimeline::~CMatchTimeline() { Restart(false); }

void CMatchTimeline::Restart(bool live, std::string logPath) {
  if (m_analysis) m_analysis->Stop();
  m_analysis.reset();
  m_finder.reset();
  m_commands.reset();
  m_live = live;
  m_logPath = std::move(logPath);
}

bool CMatchTimeline::Update() {
  // Frames replaced behind our back (a new match received, a log reopened) are found afresh.
  if ((m_finder || m_analysis) && m_frames.Epoch() != m_epoch) Restart(m_live, m_logPath);
  if (m_live) {
    if (!m_finder) {
      m_epoch = m_frames.Epoch();
      m_finder = std::make_unique<CMomentFinder>(&m_frames, m_serverParams);
    }
    int fed = 0;
    while (fed < kLiveFramesPerUpdate && m_finder->FeedNext()) ++fed;
    return fed > 0;
  }
  if (m_finder) return false;
  if (!m_analysis) {
    if (m_source.IsLoading() || m_source.GetSourceMode() != SourceLogFile) return false;
    m_epoch = m_frames.Epoch();
    m_analysis = std::make_shared<CMomentAnalysis>(m_frames, m_serverParams, m_logPath);
    if (!m_analysis->Start({})) {
      m_analysis.reset();
      return false;
    }
  }
  if (!m_analysis->IsFinished() || !m_analysis->RunResult()) return false;
  m_finder = m_analysis->TakeFinder();
  m_commands = m_analysis->TakeCommands();
  m_analysis.reset();
  return true;
}

const std::vector<MomentMark>& CMatchTimeline::Marks() const {
  return m_finder ? m_finder->Marks() : kNoMarks;
}

const std::vector<MatchEvent>& CMatchTimeline::Events() const {
  return m_finder ? m_finder->Events() : kNoEvents;
}

const std::vector<BallTouch>& CMatchTimeline::Touches() const {
  return m_finder ? m_finder->Touches() : kNoTouches;
}

bool CMatchTimeline::StatisticsAt(int index, MatchStatistics& out) const {
  if (!m_finder || index < 0 || index >= m_finder->FramesFed()) return false;
  out = m_finder->StatisticsAt(index);
  return true;
}

bool CMatchTimeline::PlayersAt(int index, PlayerTable& out) const {
  if (!m_finder || index < 0 || index >= m_finder->FramesFed()) return false;
  out = m_finder->PlayersAt(index);
  return true;
}
