#include "app/stop_timer.h"

#include <QTimer>

#include <cstdlib>

#include "present/playback.h"
#include "ui/main_frame.h"

void ScheduleStop(CMainFrame& frame) {
  const char* text = std::getenv(kStopAfterVariable);
  if (text == nullptr || *text == '\0') return;
  const int delay = std::atoi(text);
  QTimer::singleShot(delay > 0 ? delay : 0, &frame,
                     [&frame] { frame.Playback().Run(PlaybackCommand::Stop); });
}
