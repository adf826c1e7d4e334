/*
 * Runs one watched connection, from greeting the server to storing its shows. Open resets the
 * state under the lock, then opens the link, greets and starts receiving. Each datagram first
 * renews the sign of life, then goes by protocol to the binary or the text path, which hands shows
 * to the frame store. After a resuming Open, the first show passes through ResolveResume before it
 * is stored, so that a new match starts in an emptied store.
 */
#include "sources/live_session.h"

#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "match/big_endian.h"
#include "match/cycle_screen.h"
#include "match/frame_store.h"
#include "match/show_decoder.h"
#include "match/wire_format.h"
#include "sources/log_reader.h"
#include "sources/recording_keeper.h"
#include "sources/udp_link.h"

namespace {

// An empty name on either side means not known yet, which is no sign of another team.
bool OtherName(const std::string& next, const char* held) {
  return !next.empty() && held[0] != '\0' && next != held;
}

}  // namespace

CLiveSession::CLiveSession(CFrameStore& frames, CRecordingKeeper& keeper, Clock clock,
                           MonitorLinkFactory linkFactory)
    : m_frames(frames), m_keeper(keeper), m_clock(std::move(clock)) {
  m_link = linkFactory ? linkFactory(*this) : std::make_unique<CUdpLink>(*this);
}

CLiveSession::~CLiveSession() {
  // The receive thread calls into this object, so the link is stopped while the members still
  // exist.
  if (m_link) m_link->Stop();
}

std::int64_t CLiveSession::Now() const {
  return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

Expected<void> CLiveSession::Open(const char* host, std::uint16_t port, MonitorProtocol protocol,
                                  bool resume) {
  // Held until the greeting is sent: the first datagram waits for the new state.
  std::lock_guard<std::mutex> lock(m_stateLock);
  m_protocol = protocol;
  m_state = LinkConnecting;
  m_refused = false;
  // Silence is counted from here; with an old time left in place, State could report
  // LinkNoResponse before the server had a chance to answer.
  m_lastReceive = Now();
  m_resumePending = resume;
  m_frames.RequireLiveShows();
  {
    // Taken inside m_stateLock. OnDatagram releases that lock before the text path takes this one,
    // so the two are not taken in the opposite order.
    std::lock_guard<std::mutex> text(m_textLock);
    m_textState = TextMatchState{};
  }
  if (!m_link) return {};
  Expected<void> opened = m_link->Open(host, port);
  if (!opened) return opened;
  m_link->Send(ProtocolInfo(protocol).greeting);
  m_link->Start();
  return {};
}

void CLiveSession::Leave() {
  // The server stops sending to a monitor that says goodbye; the socket goes with it.
  if (!m_link) return;
  m_link->Send(kMonitorGoodbye);
  m_link->Stop();
  m_link->Close();
}

void CLiveSession::StopLink() {
  if (m_link) m_link->Stop();
}

bool CLiveSession::Send(const char* text) { return m_link && text != nullptr && m_link->Send(text); }

LinkState CLiveSession::State() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  // A refusal outranks silence. Without one, a gap of 5 seconds still gives the stored state and a
  // gap of 6 gives LinkNoResponse.
  if (m_refused) return LinkRefused;
  // Silence is read off the clock; the stored state changes only with datagrams.
  if (Now() - m_lastReceive > kNoResponseSeconds) return LinkNoResponse;
  return m_state;
}

MonitorProtocol CLiveSession::Protocol() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  return m_protocol;
}

bool CLiveSession::IsFirstAnswer(const std::uint8_t* data, std::size_t length,
                                 bool fromGreetingPort) {
  return ::IsFirstAnswer(Protocol(), data, length, fromGreetingPort);
}

void CLiveSession::OnRefused() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  m_refused = true;
}

bool CLiveSession::OnDatagram(const std::uint8_t* data, std::size_t length) {
  MonitorProtocol protocol;
  {
    std::lock_guard<std::mutex> lock(m_stateLock);
    // Done before any check of the content, so even a datagram that is turned down below shows the
    // server is alive.
    m_lastReceive = Now();
    m_state = LinkReceiving;
    m_refused = false;
    protocol = m_protocol;
  }
  if (data == nullptr) return false;
  switch (protocol) {
    case MonitorProtocol::V1:
      // OnBinaryDatagram gets no length, so the exact size must be checked before it reads the
      // record.
      return length == kDisplayRecordV1Size && OnBinaryDatagram(DisplayProtocol::V1, data);
    case MonitorProtocol::V2:
      return length == kDisplayRecordV2Size && OnBinaryDatagram(DisplayProtocol::V2, data);
    // Servers of one release answered the text greeting with JSON: either kind is read.
    case MonitorProtocol::Text:
    case MonitorProtocol::Json: return OnTextDatagram(data, length);
  }
  return false;
}

bool CLiveSession::OnBinaryDatagram(DisplayProtocol protocol, const std::uint8_t* record) {
  const std::int16_t type = ReadI16BE(record);
  // A message counts as an answer but is not stored, and leaves a pending resume for the first
  // show.
  if (type == kMessageRecordType) return true;
  if (type != kShowRecordType) return false;
  if (m_resumePending) {
    const bool v1 = protocol == DisplayProtocol::V1;
    const std::uint8_t* body = record + (v1 ? kV1ShowInfoOffset : kV2ShowInfoOffset);
    // This decoding only finds the cycle; the store gets the raw record afterwards, so the history
    // used here is thrown away.
    DecoderHistory scratch;
    const MatchFrame next = v1 ? DecodeShowV1(body, scratch) : DecodeShowV2(body);
    ResolveResume(next.cycle, WireTeamName(body + kLeftTeamNameOffset),
                  WireTeamName(body + kRightTeamNameOffset));
  }
  // Only this thread feeds the frames of a live source: a count that grew means the show
  // held values no server sends, and is no answer of the server.
  const std::uint64_t rejected = m_frames.GetRejectedCount();
  m_frames.OnDisplayRecord(protocol, record);
  return m_frames.GetRejectedCount() == rejected;
}

bool CLiveSession::OnTextDatagram(const std::uint8_t* data, std::size_t length) {
  // One record a datagram, ended by a NUL.
  const auto* text = reinterpret_cast<const char*>(data);
  // The length bounds the search, so a datagram without a NUL is taken whole.
  const std::string_view record(text, strnlen(text, length));
  MatchFrame frame;
  FrameExtras extras;
  std::lock_guard<std::mutex> lock(m_textLock);
  const TextRecordKind kind = LooksLikeJson(record)
                                  ? m_jsonRecords.Decode(record, m_textState, frame, extras)
                                  : DecodeTextRecord(record, m_textState, frame, extras);
  switch (kind) {
    case TextRecordKind::Show:
      if (m_resumePending) ResolveResume(frame.cycle, m_textState.leftTeam, m_textState.rightTeam);
      m_frames.OnDecodedFrame(frame, m_textState.leftTeam, m_textState.rightTeam, &extras);
      break;
    case TextRecordKind::ServerParam:
      if (const auto carried = CarriedServerParams(m_textState.serverValues)) {
        m_frames.OnServerParams(*carried);
      }
      break;
    default: break;
  }
  return kind != TextRecordKind::Damaged;
}

void CLiveSession::ResolveResume(int cycle, const std::string& leftTeam,
                                 const std::string& rightTeam) {
  // Cleared before the early returns, so the question is settled once for each resuming Open.
  m_resumePending = false;
  MatchFrame last{};
  if (!m_frames.CopyLastFrame(last)) return;
  TeamSnapshot held{};
  m_frames.GetTeams(held);
  const bool otherTeams = OtherName(leftTeam, held.leftTeam) || OtherName(rightTeam, held.rightTeam);
  // A cycle slightly behind the last one still belongs to the same match; only a drop of more than
  // kCyclesBackInAMatch counts as a new start.
  const bool startsAgain = cycle < last.cycle - kCyclesBackInAMatch;
  if (!otherTeams && !startsAgain) return;
  // A copy goes to the keeper; the writing happens on its thread, not this one.
  m_keeper.KeepIfUnsaved(m_frames);
  // Clearing must follow the hand-over, or there would be nothing left to keep. The demand for
  // live shows is made again before the caller stores the new match's first show.
  m_frames.Clear();
  m_frames.RequireLiveShows();
  m_keeper.Forget();
}
