/*
 * Arms a one-shot timer that sends playback the Stop command; text without a number or a negative
 * number gives a delay of 0, an empty variable no timer.
 */
#include "app/stop_timer.h"

#include <QTimer>

#include <climits>
#include <cstdlib>

#include "config/integer_text.h"
#include "present/playback.h"
#include "ui/main_frame.h"

void ScheduleStop(CMainFrame& frame) {
  const char* text = std::getenv(kStopAfterVariable);
  if (text == nullptr || *text == '\0') return;
  const int delay = static_cast<int>(ParseInteger(text, kLeadingInteger, INT_MIN, INT_MAX).value_or(0));
  QTimer::singleShot(delay > 0 ? delay : 0, &frame,
                     [&frame] { frame.Playback().Run(PlaybackCommand::Stop); });
}
