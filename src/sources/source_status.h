#pragma once
// What readers of the match ask of the source behind the frames: its kind, the link's state,
// and how reading a log goes. Called on the user-interface thread (and by the tools on
// theirs); each call is consistent on its own.

#include <cstdint>

#include "sources/load_result.h"

enum SourceMode : std::int32_t {
  SourceMonitorV1 = 0,
  SourceMonitorV2 = 1,
  SourceMonitorText = 2,  // the text protocol, greeting with version 5
  SourceLogFile = 3,
  SourceNone = 4,
  SourceMonitorJson = 5,  // the JSON protocol, greeting with version -1
};

enum LinkState : std::int32_t {
  LinkEmpty = 0,
  LinkLogReady = 1,
  LinkConnecting = 2,
  LinkReceiving = 3,
  LinkNoResponse = 4,
  // The server's port was closed to the link's last datagram: no server listens there (any
  // more), the server was stopped or its process has gone.
  LinkRefused = 5,
};

// A live link in any state: connecting, receiving, or silent or refused and being tried again.
inline bool IsLiveLink(LinkState state) {
  return state == LinkConnecting || state == LinkReceiving || state == LinkNoResponse || state == LinkRefused;
}

class ISourceStatus {
 public:
  virtual LinkState GetLinkState() = 0;
  virtual SourceMode GetSourceMode() = 0;
  // True while a log loader is still reading.
  virtual bool IsLoading() = 0;
  // How the current log's reading went (see CMatchStore::GetLoadOutcome), and the log's
  // version (0 when not known yet).
  virtual LoadResult GetLoadResult() = 0;
  virtual int GetLogVersion() = 0;

 protected:
  ~ISourceStatus() = default;
};
