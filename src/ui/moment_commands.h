#pragma once
// The main window's commands for moments and numbers: the jumps, Go to Cycle, the play
// speeds, the statistics window and the keyboard help (their rules are in the command rules).
// It owns the timeline of the
// current source, draws its marks on the position bar and writes the moment pane (the cycle
// on screen, the speed, and what a jump that found nothing says).

#include <QLabel>
#include <QString>

#include <memory>

#include "present/match_timeline.h"
#include "present/moment_jumps.h"
#include "sources/match_store.h"
#include "present/playback.h"

class CPlayback;
class CPositionBar;
class CStatisticsWnd;
class QWidget;

// The statistics window's line on where its numbers come from.
const char* StatisticsSourceText(bool live, bool textLog);

class CMomentCommands {
 public:
  // All must outlive this object; window is the parent of its dialogs.
  CMomentCommands(CMatchStore& store, const ServerParamsChoice& serverParams, CPlayback& playback,
                  QWidget* window);
  ~CMomentCommands();
  CMomentCommands(const CMomentCommands&) = delete;
  CMomentCommands& operator=(const CMomentCommands&) = delete;

  // The status bar's parts that this object writes.
  void Attach(CPositionBar* bar, QLabel* pane);

  void Jump(MomentJump jump);
  // Asks for a cycle and goes to its first frame.
  void OpenGoToCycle();
  void SetSpeed(PlaySpeed speed);
  void ToggleStatistics();
  void ShowKeysHelp();

  // A new source was opened (live: a server connection).
  // logPath: the log opened, for the text log beside it; null for a live match.
  void Restart(bool live, const char* logPath = nullptr);
  // Regular update: new results of the timeline, the marks, the pane and the statistics.
  void Update();
  void UpdatePane();

  CMatchTimeline& Timeline() { return m_timeline; }
  CStatisticsWnd* StatisticsWnd() const { return m_statisticsWnd.get(); }

 private:
  // Goes to frame with the commentary restarted there.
  void Land(int frame);
  void SetMarks();
  void UpdateStatistics();
  void Notice(const QString& text);

  CMatchStore& m_store;
  CPlayback& m_playback;
  QWidget* m_window;
  CMatchTimeline m_timeline;
  CMomentJumps m_jumps;
  std::unique_ptr<CStatisticsWnd> m_statisticsWnd;
  CPositionBar* m_bar = nullptr;
  QLabel* m_pane = nullptr;
  QString m_notice;
  int m_noticeIndex = -1;  // the play index the notice belongs to
  bool m_statisticsPlaced = false;
};
