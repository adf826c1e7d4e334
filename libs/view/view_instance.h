#pragma once
// The one view window of the process, shared by the entry point files, and the clock it is
// made with: steady time until the host sets the time itself.

#include <QPointer>

#include "view_clock.h"

class CViewWindow;

QPointer<CViewWindow>& Window();
ViewClock InstanceClock();
void SetInstanceTime(double seconds);
