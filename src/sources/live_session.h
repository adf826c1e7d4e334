#pragma once
// The connection to one soccer server being watched: the link, the protocol greeted with,
// the link's state and its liveness clock, the text protocol's decoding state, and the
// decision whether a reconnect resumes the match held. Datagrams arrive on the link's
// receive thread and go down to the frame store; a new match that replaces the frames held
// is first handed to the recording keeper as a copy (the keeper writes it on its own thread).
//
// Threads: Open, Leave, StopLink and Send on the user-interface thread (the tools' own);
// OnDatagram on the link's receive thread; State and Protocol on any thread. Neither Leave
// nor StopLink is called with a lock held that OnDatagram takes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/expected.h"
#include "match/json_records.h"
#include "match/text_records.h"
#include "sources/monitor_link.h"
#include "sources/monitor_protocol.h"
#include "sources/source_status.h"

class CFrameStore;
class CRecordingKeeper;
enum class DisplayProtocol : std::int32_t;

// When the server has sent nothing for longer than this, the link counts as lost.
inline constexpr std::int64_t kNoResponseSeconds = 5;

class CLiveSession final : public IDatagramSink {
 public:
  // Calendar time in whole seconds; tests pass their own to move time.
  using Clock = std::function<std::int64_t()>;

  // frames and keeper must outlive the session. No linkFactory: a CUdpLink.
  CLiveSession(CFrameStore& frames, CRecordingKeeper& keeper, Clock clock = {},
               MonitorLinkFactory linkFactory = {});
  ~CLiveSession();
  CLiveSession(const CLiveSession&) = delete;
  CLiveSession& operator=(const CLiveSession&) = delete;

  // Greets host:port in the protocol and starts receiving; the link counts as connecting
  // from now. resume: the frames held are this server's, and its first show decides whether
  // they go on (a continuing cycle, the same teams) or are replaced by a new match. Fails
  // when the link cannot be opened (no such host, no socket); nothing is sent then.
  Expected<void> Open(const char* host, std::uint16_t port, MonitorProtocol protocol, bool resume);
  // Says goodbye to the server, stops the receive thread and closes the socket.
  void Leave();
  // Stops the receive thread; the socket stays.
  void StopLink();
  // One command to the server; false when the link could not send it.
  bool Send(const char* text);

  // LinkConnecting until the first datagram, LinkReceiving while datagrams come, and
  // LinkNoResponse after kNoResponseSeconds without one; LinkRefused from the server's port
  // refusing a datagram until the next Open or datagram.
  LinkState State();
  MonitorProtocol Protocol();

  // A datagram is a sign of life of the server; it is stored when it is a whole display
  // record of the protocol, or, for the text protocol, a text show (NUL-terminated, one
  // record a datagram; the JSON protocol and the text protocol read either kind). True for a
  // record of the protocol (a show or a message).
  bool OnDatagram(const std::uint8_t* data, std::size_t length) override;
  // The server's first answer in the protocol greeted with (see monitor_protocol.h).
  bool IsFirstAnswer(const std::uint8_t* data, std::size_t length, bool fromGreetingPort) override;
  void OnRefused() override;

 private:
  std::int64_t Now() const;
  bool OnBinaryDatagram(DisplayProtocol protocol, const std::uint8_t* record);
  bool OnTextDatagram(const std::uint8_t* data, std::size_t length);
  // The first show after a resuming Open: a new match (its cycle starts again, or other
  // team names) replaces the frames held, after they are handed to the keeper.
  void ResolveResume(int cycle, const std::string& leftTeam, const std::string& rightTeam);

  CFrameStore& m_frames;
  CRecordingKeeper& m_keeper;
  const Clock m_clock;
  std::unique_ptr<IMonitorLink> m_link;

  // Set by Open (user-interface thread), read and moved on by the receive thread.
  std::mutex m_stateLock;
  MonitorProtocol m_protocol = MonitorProtocol::V2;
  LinkState m_state = LinkConnecting;
  std::int64_t m_lastReceive = 0;
  bool m_refused = false;
  std::atomic<bool> m_resumePending{false};

  // What the text datagrams of this connection said so far (receive thread; reset by Open).
  std::mutex m_textLock;
  TextMatchState m_textState;
  CJsonRecordDecoder m_jsonRecords;
};
