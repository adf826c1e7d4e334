#pragma once
// corvane-dump stats FILE [--server-conf PATH] [--csv]: the match statistics of a whole log
// as one JSON line, or a CSV header line and one row.

int StatsCommand(int argc, char** argv);
