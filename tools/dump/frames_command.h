#pragma once
// corvane-dump frames FILE: every stored frame as a JSON line, then a summary line.

int FramesCommand(int argc, char** argv);
