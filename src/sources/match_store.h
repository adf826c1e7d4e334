#pragma once
// The hub of match data: the frame store of the current source and the source control
// above it. It starts, owns and stops the sources (the log loader, the link to a soccer
// server), keeps the source's kind, the link's state and its clock, greets the server and
// passes referee commands on. Sources hand their records down to the frame store; the
// store never calls back into a source.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "match/frame_sink.h"
#include "match/frame_source.h"
#include "match/frame_store.h"
#include "match/json_records.h"
#include "match/logo_table.h"
#include "match/match_frame.h"
#include "match/text_records.h"
#include "match/wire_format.h"
#include "sources/load_result.h"
#include "sources/log_writer.h"
#include "sources/monitor_link.h"
#include "sources/monitor_protocol.h"

class CLogLoader;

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
};

class CMatchStore final : public IDatagramSink, public IFrameSink, public IFrameSource {
 public:
  // Calendar time in whole seconds; tests pass their own to move time.
  using Clock = std::function<std::int64_t()>;
  // Makes the store's link; the default makes a CUdpLink that hands its datagrams to this
  // store.
  using LinkFactory = std::function<std::unique_ptr<IMonitorLink>(CMatchStore&)>;

  explicit CMatchStore(const char* logoTablePath = "teams.conf", Clock clock = {},
                       LinkFactory linkFactory = {}, std::size_t frameLimit = kMaxStoredFrames);
  // With a logo table read by the caller (the programs' own: SearchLogoTable()).
  explicit CMatchStore(CLogoTable logos, Clock clock = {}, LinkFactory linkFactory = {},
              std::size_t frameLimit = kMaxStoredFrames);
  ~CMatchStore();
  CMatchStore(const CMatchStore&) = delete;
  CMatchStore& operator=(const CMatchStore&) = delete;

  // Sources (user-interface thread). They stop and start workers; none is called while a
  // worker's delivery is waited for.
  bool OpenLog(const char* path);
  // As OpenLog, but reads the whole log on the caller's thread before it returns (the
  // tools); the loader's result and version read as after OpenLog.
  bool ReadLog(const char* path);
  // Greets the server in the protocol and starts receiving. Fails when the link cannot be
  // opened (no such host, no socket); the store is then a live source that hears nothing,
  // and the link state turns to LinkNoResponse after the usual silence.
  Expected<void> Connect(const char* host, std::uint16_t port, MonitorProtocol protocol);
  bool Disconnect();
  bool SendCommand(const char* text);

  // Readers (user-interface thread). None of them changes the store.
  LinkState GetLinkState();
  SourceMode GetSourceMode();
  int GetFrameCount() override;
  bool GetBlendedFrame(int a, int b, float fraction, MatchFrame& out);
  bool CopyFrame(int index, MatchFrame& out) override;  // false when index names no stored frame
  bool CopyLastFrame(MatchFrame& out);                  // false when no frame is stored
  void GetTeams(TeamSnapshot& out);
  // True while a log loader is still reading; false once it has finished or none exists.
  // These three read the loader, which only the user-interface thread changes.
  bool IsLoading();
  // How the current log's loader did, and the log's version (0 when not known yet). The
  // outcome counts the records dropped as damaged, by the reader and by the frames; its
  // result is LoadDamaged for a log read to the end that dropped any, LoadNotALog for one
  // that left no frame. GetLoadResult is the outcome's result.
  LoadOutcome GetLoadOutcome();
  LoadResult GetLoadResult() { return GetLoadOutcome().result; }
  int GetLogVersion();
  // Frames the storage has room for (memory measurements).
  std::size_t GetFrameCapacity();
  // Frames of the current source dropped for values no server sends.
  std::uint64_t GetRejectedCount() { return m_frames.GetRejectedCount(); }
  // The server parameters the current source carried, if any.
  std::optional<ServerParams> GetSourceParams() { return m_frames.GetSourceParams(); }
  std::optional<ServerParams> GetSourceParamsAt(int index) { return m_frames.GetSourceParamsAt(index); }

  // Record entries (loader thread, link receive thread). A datagram is a sign of life of
  // the server; it is stored when it is a whole display record of the connected protocol,
  // or, for the text protocol, a text show (NUL-terminated, one record a datagram).
  // True for a record of the connected protocol (a show or a message), the server's answer.
  bool OnDatagram(const std::uint8_t* data, std::size_t length) override;
  void OnV1Record(const std::uint8_t* record);  // kDisplayRecordV1Size bytes
  void OnV2Record(const std::uint8_t* record);  // kDisplayRecordV2Size bytes
  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override;
  bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                      const FrameExtras* extras) override;
  void OnServerParams(const ServerParams& params) override;
  bool OnSourceEnd() override;
  void SetTeams(const char* leftName, const char* rightName);

  // The file the last received recording was saved to before a new match replaced it, with
  // a count that grows with every save (0: none yet); the error text when saving failed.
  struct SavedRecording {
    int count = 0;
    std::string path;
    std::string error;
  };
  SavedRecording GetSavedRecording();
  // Writes the frames held (received or loaded) with their extras as a game log of the
  // format; received frames are saved as text logs.
  LogWriteResult SaveFrames(const std::string& path, LogFormat format);
  // Received frames are saved under RecordingsFolder() before anything drops them (a new
  // match or another server, Disconnect of the kept recording, a log opened over it), unless
  // they were saved since they last grew; loaded frames never are. This saves them so at the
  // end of the program (after Disconnect); GetSavedRecording tells how it went. False when
  // nothing needed saving.
  bool SaveReceivedRecording();

  // The frames alone, for those that only read or feed them.
  CFrameStore& Frames() { return m_frames; }

  // The logo table as read from the file (for tests and the dump tool).
  const std::vector<TeamLogoEntry>& Logos() const { return m_frames.Logos().Rows(); }
  std::string FindLogo(const char* teamName) const { return m_frames.Logos().FindLogo(teamName); }

 private:
  std::int64_t Now() const;
  // Stops and destroys the loader; never called with the state lock held.
  void StopLoader();
  bool OnBinaryDatagram(DisplayProtocol protocol, const std::uint8_t* record);
  bool OnTextDatagram(const std::uint8_t* data, std::size_t length);
  // Ends the current source and makes the store an empty log's; a live link says goodbye
  // and closes as on Disconnect.
  void BeginLog();
  // Says goodbye to the server, stops the link and closes its socket.
  void SayGoodbye();
  // A show arrived after a reconnect: a new match (its cycle starts again, or other team
  // names) replaces the frames held, after they are saved; one that continues is appended.
  void ResolveResume(int cycle, const std::string& leftTeam, const std::string& rightTeam);
  // Saves the received frames under RecordingsFolder() unless they were saved since they
  // last grew; false when nothing needed saving.
  bool SaveReceived();
  // SaveReceived, then forgets the frames.
  void SaveAndClearReceived();
  // Forgets the frames, and with them what was saved of them.
  void ClearFrames();

  CFrameStore m_frames;
  const Clock m_clock;
  std::unique_ptr<IMonitorLink> m_link;
  // Shared with the loader's thread, which keeps it alive until the thread ends. Only the
  // user-interface thread changes it.
  std::shared_ptr<CLogLoader> m_loader;

  // The source's kind and the link's state, set by the user-interface thread and by the
  // link's receive thread.
  std::mutex m_stateLock;
  SourceMode m_sourceMode = SourceNone;
  LinkState m_linkState = LinkEmpty;
  std::int64_t m_lastReceive = 0;
  // The frames held came from a live source; Connect to the same server keeps them.
  bool m_holdsReceived = false;
  std::string m_liveServer;  // host:port/protocol of the last connection
  // Set by a Connect that kept the frames; the first show decides (link thread).
  std::atomic<bool> m_resumePending{false};
  std::mutex m_savedLock;
  SavedRecording m_saved;
  // Frames held when they were last saved (automatically or on request); 0 after a clear.
  int m_savedFrameCount = 0;

  // What the text datagrams of the current connection said so far (link receive thread;
  // reset by Connect).
  std::mutex m_textLock;
  TextMatchState m_textState;
  CJsonRecordDecoder m_jsonRecords;
};
