#pragma once
// The analysis parameters in force at a frame: the choice made at start (--server-conf,
// CORVANE_SERVER_CONF, the files, the defaults) ranked with what the source carried up to
// that frame, as WithSourceParams ranks them, so that a server_param record in the middle of
// a log applies from where it stands and not to the frames before it. Every reader that
// judges frames asks through one of these (the action analyzer, and with it the
// presentation, the timeline, the moment finder and the tools; the event extractor's
// readers; the 2D view's ball path), so they agree frame by frame.
// Cheap frame after frame: one look-up in the store's short list of records (they are rare),
// and the choice made again only when the values carried differ from the last frame's.
// One per reader, used on that reader's thread; the frames are the caller's.

#include <optional>

#include "config/server_params.h"

class IFrameSource;

// The match's clock at frame index of frames: the halves and the cycle's length as the
// source's own server_param records set them up to that frame (a file's values never do:
// the halves are the match's, not the analysis's), else the server's defaults.
MatchClock MatchClockAt(IFrameSource& frames, int index);

class CParamsInForce {
 public:
  explicit CParamsInForce(ServerParamsChoice chosen);

  // The values in force at frame index of frames.
  const ServerParamsChoice& At(IFrameSource& frames, int index);
  // The values the latest At gave differ from those it gave before (before the first: the
  // choice made at start), for saying them once on every change.
  bool Changed() const { return m_changed; }
  // The values the latest At gave (the choice made at start before the first).
  const ServerParamsChoice& Current() const { return m_current; }
  const ServerParamsChoice& Chosen() const { return m_chosen; }

 private:
  const ServerParamsChoice m_chosen;
  ServerParamsChoice m_current;
  std::optional<ServerParams> m_carried;  // what the source carried at the latest frame asked
  bool m_changed = false;
};
