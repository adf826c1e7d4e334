#pragma once
// The line the debug window prints for a recognised action.

#include <string>

#include "commentary/action_report.h"

// The action text of the report's action kind at this cycle, with its "\r\n" line break;
// empty for kinds that have no text.
std::string FormatActionText(const ActionReport& report, int cycle);
