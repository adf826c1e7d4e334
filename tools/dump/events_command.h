#pragma once
// corvane-dump events FILE [--rcl PATH] [--no-rcl] [--csv] [--server-conf PATH]: the match
// events found in a game log, one per line in match order (JSON, or CSV with a header).

int EventsCommand(int argc, char** argv);
