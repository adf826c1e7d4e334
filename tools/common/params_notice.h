#pragma once
// Says on stderr which server parameters a tool's analysis uses: the values in force at the
// first frame it judges, then again whenever a server_param record in the middle of the log
// changes them (see CParamsInForce); never twice the same in a row.

#include <cstdio>
#include <optional>
#include <string>

#include "base/name_text.h"
#include "config/server_params.h"
#include "match/frame_source.h"
#include "match/params_in_force.h"

class CParamsNotice {
 public:
  explicit CParamsNotice(const char* program) : m_program(program) {}

  void Tell(const ServerParamsChoice& inForce) {
    if (m_told && *m_told == inForce) return;
    m_told = inForce;
    // The description names the file the values came from: its control characters go visibly.
    std::fprintf(stderr, "%s: %s\n", m_program, PrintableName(DescribeServerParams(inForce)).c_str());
  }

  // The values in force over the frames of a whole log, chosen as given.
  void TellOver(IFrameSource& frames, const ServerParamsChoice& chosen) {
    CParamsInForce inForce(chosen);
    Tell(inForce.At(frames, 0));
    for (int index = 1; index < frames.GetFrameCount(); ++index) {
      inForce.At(frames, index);
      if (inForce.Changed()) Tell(inForce.Current());
    }
  }

 private:
  const char* m_program;
  std::optional<ServerParamsChoice> m_told;
};
