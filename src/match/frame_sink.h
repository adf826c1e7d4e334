#pragma once
// Where a source hands down what it read, on the source's own thread: either a display
// record as the server sends it (binary logs, monitor protocols 1 and 2), or a frame the
// source has decoded itself (sources whose values come as text). The receiver decodes,
// appends, derives and detects; it does its own locking and never calls back.

#include <cstdint>

#include "config/server_params.h"
#include "match/frame_extras.h"
#include "match/match_frame.h"

enum class DisplayProtocol : std::int32_t {
  V1 = 0,  // kDisplayRecordV1Size bytes, a protocol-1 show body
  V2 = 1,  // kDisplayRecordV2Size bytes, a protocol-2 show body
};

class IFrameSink {
 public:
  // One whole display record of the protocol's size. Records whose type is not a show are
  // ignored. Both entries return false once the receiver is full and dropped the frame, so
  // a source can report the cut; true otherwise.
  virtual bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) = 0;
  // One frame with its header and objects filled in as the source read them (positions in
  // metres, angles in degrees); the receiver fills in the derived fields and the event.
  // The team names are those the source carried with the frame, empty when it carried none;
  // extras what it carried beyond the frame's fields (null when nothing), kept beside it.
  virtual bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam,
                              const char* rightTeam, const FrameExtras* extras) = 0;
  // The server parameters the source carried as text (the server_param line of a text log
  // or of the text protocol). Kept with this source's frames; the analysis takes them unless
  // the user named a file.
  virtual void OnServerParams(const ServerParams& params) = 0;
  // The source has no more frames (the log's end, a link stopped): shows the receiver held
  // back to judge by the shows after them are judged now. False when it was full.
  virtual bool OnSourceEnd() = 0;

 protected:
  ~IFrameSink() = default;
};
