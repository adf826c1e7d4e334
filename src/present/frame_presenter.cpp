#include "present/frame_presenter.h"

#include <cstring>

#include "base/name_text.h"
#include "commentary/action_analyzer.h"
#include "commentary/action_text.h"
#include "commentary/speech_bridge.h"
#include "match/params_in_force.h"
#include "present/debug_output.h"
#include "present/view_library.h"

namespace {
constexpr MatchStartRecord kMatchStart{1234, 5678};

bool NamesDiffer(const TeamSnapshot& a, const TeamSnapshot& b) {
  return std::strcmp(a.leftTeam, b.leftTeam) != 0 || std::strcmp(a.rightTeam, b.rightTeam) != 0;
}
}

CFramePresenter::CFramePresenter(IMatchFrames& frames, CActionAnalyzer& analyzer,
                                 CSpeechBridge& speech, CViewLibrary& view, IDebugOutput& debug)
    : m_frames(frames), m_analyzer(analyzer), m_speech(speech), m_view(view), m_debug(debug) {}

void CFramePresenter::PresentFrame(const MatchFrame& frame, int playIndex) { Present(frame, playIndex, true); }

void CFramePresenter::PresentUnseen(int index) {
  MatchFrame frame;
  if (m_frames.CopyFrame(index, frame)) Present(frame, index, false);
}

void CFramePresenter::Present(const MatchFrame& frame, int playIndex, bool seen) {
  m_frames.GetTeams(m_teams);
  // A live source may name its teams after its first frame, and more records may follow
  // before the next presentation: names that differ from those set start the game again.
  if (m_teams.teamsChanged || (NamesDiffer(m_teams, m_setTeams) && frame.eventKind != EventFirstFrame)) SetGame();

  const bool first = frame.eventKind == EventFirstFrame;
  if (first) {
    RestartCommentary();
    SetGame();
  }
  // The values in force at this frame: a server_param record in the middle of a match
  // changes them from where it stands on.
  const bool paramsChanged = m_analyzer.UseParamsAt(playIndex);
  m_clock = MatchClockAt(m_frames, playIndex);
  if (m_announceParams && (paramsChanged || (first && !m_paramsAnnounced))) {
    const ServerParamsChoice& inForce = m_analyzer.ServerParameters();
    m_debug.Print(DescribeServerParams(inForce).c_str());
    m_paramsAnnounced = true;
    if (inForce.origin == ServerParamsOrigin::Source && !inForce.warning.empty() && m_showParamsWarning)
      m_showParamsWarning(inForce.warning);
  }

  if (m_analyzer.Analyze(playIndex, m_report)) {
    const std::string text = FormatActionText(m_report, frame.cycle);
    if (!text.empty()) m_debug.Print(text.c_str());
    if (seen) m_speech.MatchData(&m_report);
  }

  if (seen && frame.eventKind != EventNone && frame.eventText[0] != '\0' && m_view.gcAddMessage)
    m_view.gcAddMessage(frame.eventText);
}

void CFramePresenter::FillScene(const MatchFrame& picture, SceneRecord& scene, int selected) const {
  FillSceneRecord(picture, scene, m_analyzer.Holder(), selected, m_clock);
}

void CFramePresenter::RefreshTeams() {
  TeamSnapshot now{};
  m_frames.GetTeams(now);
  if (now.leftTeam[0] == '\0' && now.rightTeam[0] == '\0') return;
  if (!NamesDiffer(now, m_setTeams)) return;
  m_teams = now;
  SetGame();
}

void CFramePresenter::RestartCommentary() {
  m_analyzer.Reset();
  // Refilled before each MatchInit, so every restart passes the same values.
  m_matchStart = kMatchStart;
  m_speech.MatchInit(&m_matchStart);
}

void CFramePresenter::SetGame() {
  m_setTeams = m_teams;
  m_view.SetGame(m_teams);
  // The text names the left logo before the right team, unlike gcSetGame; the names as the
  // views show them, so that the debug output and its log file hold text.
  DebugPrint(m_debug, "Set game:\r\nLeft:%s (Icon: %s)\r\nRight:%s (Icon:%s)", PrintableName(m_teams.leftTeam).c_str(),
             m_teams.leftLogo, PrintableName(m_teams.rightTeam).c_str(), m_teams.rightLogo);
}
