/*
 * Prints a log's frames while the log is being read, or hands all arguments on to the live command
 * when the first one is --connect.
 */
#include "frames_command.h"

#include <cstdio>
#include <string>

#include "dump_json.h"
#include "frames_connect_command.h"
#include "log_stream.h"

int FramesCommand(int argc, char** argv) {
  if (argc >= 1 && std::string(argv[0]) == "--connect") return FramesConnectCommand(argc, argv);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: corvane-dump frames FILE\n"
                 "       corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5|json [--count N] "
                 "[--timeout S]\n");
    return 2;
  }
  CLogStream stream(CLogStream::Values::Whole);
  // Kept across the calls of print, which comes after every record: each call goes on where the
  // last one stopped, so no frame is printed twice.
  int next = 0;
  MatchFrame frame;
  const auto print = [&](CFrameStore& frames) {
    for (; next < frames.GetFrameCount() && frames.CopyFrame(next, frame); ++next) PrintFrameLine(next, frame);
  };
  if (!stream.Read(argv[0], print)) return 1;
  TeamSnapshot teams;
  stream.Frames().GetTeams(teams);
  return PrintSummaryLine(stream.Frames().GetFrameCount(), teams) ? 0 : 1;
}
