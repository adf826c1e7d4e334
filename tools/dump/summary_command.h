#pragma once
// corvane-dump summary FILE: a few human lines about a game log.

int SummaryCommand(int argc, char** argv);
