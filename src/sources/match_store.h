#pragma once
// The match on screen and the source behind it: the frame store of the current source, the
// log loader or the live session that feeds it, and the recording keeper that saves what was
// received before anything drops it. It starts, owns and stops the sources; they hand their
// records down to the frame store, which never calls back into a source.
//
// Threads: the source controls (OpenLog, Connect, Disconnect, SendCommand, the saving calls)
// on the user-interface thread (the tools' own). The loader's thread and the link's receive
// thread feed the frame store; readers reach it through Frames() and the source's state
// through ISourceStatus from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/expected.h"
#include "match/frame_store.h"
#include "match/logo_table.h"
#include "sources/live_session.h"
#include "sources/load_result.h"
#include "sources/monitor_link.h"
#include "sources/monitor_protocol.h"
#include "sources/recording_keeper.h"
#include "sources/source_status.h"

class CLogLoader;

class CMatchStore final : public ISourceStatus {
 public:
  using Clock = CLiveSession::Clock;
  using LinkFactory = MonitorLinkFactory;

  // logos: the team logo table the caller found (SearchLogoTable(), or none). clock and
  // linkFactory go to the live session; frameLimit caps the frames held.
  explicit CMatchStore(CLogoTable logos, Clock clock = {}, LinkFactory linkFactory = {},
                       std::size_t frameLimit = kMaxStoredFrames);
  ~CMatchStore();
  CMatchStore(const CMatchStore&) = delete;
  CMatchStore& operator=(const CMatchStore&) = delete;

  // Sources. They stop and start workers; none is called while a worker's delivery is waited
  // for. A log is read on the loader's thread; IsLoading tells when it is done.
  void OpenLog(const std::string& path);
  // Greets the server in the protocol and starts receiving. A reconnect to the same server
  // keeps the match received so far (its first show decides whether it goes on); received
  // frames of another server are handed to the keeper first. Fails when the link cannot be
  // opened (no such host, no socket); the store is then a live source that hears nothing,
  // and the link state turns to LinkNoResponse after the usual silence.
  Expected<void> Connect(const char* host, std::uint16_t port, MonitorProtocol protocol);
  // The first keeps received frames as a recording that plays like a log; the next (or one
  // while a log is open) empties the store, handing a received recording to the keeper.
  void Disconnect();
  // A command to the server; false when the link could not send it.
  bool SendCommand(const char* text);

  // The frames held came from a live link (receiving, or kept by the first Disconnect or the
  // match's end); they are saved before anything drops them.
  bool HoldsReceived();

  // ISourceStatus.
  LinkState GetLinkState() override;
  SourceMode GetSourceMode() override;
  bool IsLoading() override;
  // The outcome counts the records dropped as damaged, by the reader and by the frames; its
  // result is LoadDamaged for a log read to the end that dropped any, LoadNotALog for one
  // that left no frame. GetLoadResult is the outcome's result.
  LoadOutcome GetLoadOutcome();
  LoadResult GetLoadResult() override { return GetLoadOutcome().result; }
  int GetLogVersion() override;

  // The frames of the current source: the one way in for readers and for sources.
  CFrameStore& Frames() { return m_frames; }
  // The connection to the server (its datagrams enter here).
  CLiveSession& Live() { return m_live; }

  // Writes the frames held (received or loaded) with their extras as a game log of the
  // format to path now; received frames are saved automatically as text logs.
  Expected<void> SaveFrames(const std::string& path, LogFormat format);
  // Received frames not saved since they last grew are written under the recordings folder
  // and waited for (the end of the program, after Disconnect); LastSaved tells how it went.
  // False when nothing needed saving.
  bool SaveReceivedRecording();
  // The last automatic save (a new match, another server, a log opened over a recording...).
  SavedRecording LastSaved() { return m_keeper.LastSaved(); }
  // Waits for the automatic saves handed to the keeper so far.
  void FlushRecordings() { m_keeper.Flush(); }
  // The keeper, for what it holds of matches whose save failed.
  CRecordingKeeper& Recordings() { return m_keeper; }

 private:
  enum class Kind { None, Log, Live };

  Kind CurrentKind();
  // Stops and destroys the loader; never called with the state lock held.
  void StopLoader();
  // Hands received frames to the keeper unless they were saved since they last grew.
  void KeepReceived();
  // Forgets the frames, and with them what was saved of them.
  void ClearFrames();

  CFrameStore m_frames;
  CRecordingKeeper m_keeper;
  CLiveSession m_live;
  // Shared with the loader's thread, which keeps it alive until the thread ends. Only the
  // user-interface thread changes it.
  std::shared_ptr<CLogLoader> m_loader;

  // Set by the user-interface thread, read by any.
  std::mutex m_stateLock;
  Kind m_kind = Kind::None;
  // The frames held came from a live source; Connect to the same server keeps them.
  bool m_holdsReceived = false;
  std::string m_liveServer;  // host:port/version of the last connection
};
