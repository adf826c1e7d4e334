#include "present/match_timeline.h"

#include "sources/match_store.h"
#include "sources/worker_thread.h"

namespace {
// A live match's frames analysed per update at most, so that joining a long match late
// catches up over a few updates instead of freezing the window.
constexpr int kLiveFramesPerUpdate = 3000;
const std::vector<MomentMark> kNoMarks;
}  // namespace

// Runs a finder over every stored frame on its own thread; once IsFinished, the owner takes
// the finder, which the thread no longer touches.
class CMomentAnalysis final : public CWorkerThread {
 public:
  CMomentAnalysis(CMatchStore& store, const ServerParamsChoice& serverParams)
      : m_finder(std::make_unique<CMomentFinder>(&store, serverParams)) {}
  std::unique_ptr<CMomentFinder> TakeFinder() { return std::move(m_finder); }

 protected:
  bool Run(const std::string&) override {
    while (!StopRequested() && m_finder->FeedNext()) {
    }
    if (StopRequested()) return false;
    m_finder->Finish();
    return true;
  }

 private:
  std::unique_ptr<CMomentFinder> m_finder;
};

CMatchTimeline::CMatchTimeline(CMatchStore& store, const ServerParamsChoice& serverParams)
    : m_store(store), m_serverParams(serverParams) {}

CMatchTimeline::~CMatchTimeline() { Restart(false); }

// The values the presentation's analyzer takes for this source: those it carries where they
// rank above the choice made at start.
ServerParamsChoice CMatchTimeline::ParamsInUse() {
  return WithSourceParams(m_serverParams, m_store.GetSourceParams());
}

void CMatchTimeline::Restart(bool live) {
  if (m_analysis) m_analysis->Stop();
  m_analysis.reset();
  m_finder.reset();
  m_live = live;
}

bool CMatchTimeline::Update() {
  // A source replaced behind our back shows as fewer frames than were analysed.
  if (m_finder && m_store.GetFrameCount() < m_finder->FramesFed()) Restart(m_live);
  if (m_live) {
    if (!m_finder) m_finder = std::make_unique<CMomentFinder>(&m_store, ParamsInUse());
    int fed = 0;
    while (fed < kLiveFramesPerUpdate && m_finder->FeedNext()) ++fed;
    return fed > 0;
  }
  if (m_finder) return false;
  if (!m_analysis) {
    if (m_store.IsLoading() || m_store.GetSourceMode() != SourceLogFile) return false;
    m_analysis = std::make_shared<CMomentAnalysis>(m_store, ParamsInUse());
    if (!m_analysis->Start({})) {
      m_analysis.reset();
      return false;
    }
  }
  if (!m_analysis->IsFinished() || !m_analysis->RunResult()) return false;
  m_finder = m_analysis->TakeFinder();
  m_analysis.reset();
  return true;
}

const std::vector<MomentMark>& CMatchTimeline::Marks() const {
  return m_finder ? m_finder->Marks() : kNoMarks;
}

bool CMatchTimeline::StatisticsAt(int index, MatchStatistics& out) const {
  if (!m_finder || index < 0 || index >= m_finder->FramesFed()) return false;
  out = m_finder->StatisticsAt(index);
  return true;
}
