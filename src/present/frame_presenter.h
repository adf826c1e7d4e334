#pragma once
// The presentation step run before every whole playback step: new team names to the view
// and the debug output, the commentary restart at a recording's first frame, the analysis
// of the whole frame about to be left with its text and its report for the speech library,
// and the frame's event message.

#include <functional>
#include <string>
#include <utility>

#include "commentary/action_report.h"
#include "match/match_frame.h"
#include "match/match_frames.h"
#include "present/scene_record.h"

class CActionAnalyzer;
class CSpeechBridge;
class CViewLibrary;
class IDebugOutput;

class CFramePresenter {
 public:
  CFramePresenter(IMatchFrames& frames, CActionAnalyzer& analyzer, CSpeechBridge& speech,
                  CViewLibrary& view, IDebugOutput& debug);
  CFramePresenter(const CFramePresenter&) = delete;
  CFramePresenter& operator=(const CFramePresenter&) = delete;

  // frame: the picture on screen (its cycle and event fields are those of the whole frame
  // being left); playIndex: that whole frame's index in the store.
  void PresentFrame(const MatchFrame& frame, int playIndex);
  // A stored frame the picture passes over unseen: analysed in its turn, its text to the
  // debug output, but nothing spoken and no event message shown (a jump past frames of a
  // received match that were never commented).
  void PresentUnseen(int index);

  // Names the store learnt after the picture's frame was presented (a text or JSON log names
  // its teams in records after its first show) go to the view at once, whether or not
  // playback moves; nothing happens while the store names no team or the same ones.
  void RefreshTeams();

  // The analysis and the speech begin afresh, as at a match start, for a jump elsewhere.
  void RestartCommentary();
  // Prints which server parameters the analysis uses, after the match start of the first
  // source and again whenever a source changes them (the application turns it on).
  void AnnounceServerParams(bool on) { m_announceParams = on; }
  // Called, when announcing, with the warning of values a source carried that were missing,
  // zero or negative (the defaults stand in), each time they come into force: for the
  // window's status bar. The choice made at start says its own warning before any source.
  void OnParamsWarning(std::function<void(const std::string&)> show) { m_showParamsWarning = std::move(show); }

  const ActionReport& Report() const { return m_report; }
  // The scene of a picture as the viewer and the clips draw it: the picture with the ball
  // holder and the match's clock of the latest presentation, and the player the user
  // selected (object index, 0 for none).
  void FillScene(const MatchFrame& picture, SceneRecord& scene, int selected = 0) const;
  const MatchStartRecord& MatchStart() const { return m_matchStart; }

 private:
  void SetGame();
  void Present(const MatchFrame& frame, int playIndex, bool seen);

  IMatchFrames& m_frames;
  CActionAnalyzer& m_analyzer;
  CSpeechBridge& m_speech;
  CViewLibrary& m_view;
  IDebugOutput& m_debug;
  TeamSnapshot m_teams{};
  TeamSnapshot m_setTeams{};  // the names the game was last set with
  ActionReport m_report{};
  MatchStartRecord m_matchStart{};
  MatchClock m_clock{};
  bool m_announceParams = false;
  bool m_paramsAnnounced = false;
  std::function<void(const std::string&)> m_showParamsWarning;
};
