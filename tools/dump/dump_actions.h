#pragma once
// corvane-dump actions FILE [--server-conf PATH]: the analyzer's report of every stored
// frame, played forward as the viewer plays it, one JSON line per frame.

int ActionsCommand(int argc, char** argv);
