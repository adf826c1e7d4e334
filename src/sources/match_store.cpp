#include "sources/match_store.h"

#include <cstring>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <string_view>
#include <utility>

#include "match/big_endian.h"
#include "sources/log_loader.h"
#include "sources/log_reader.h"
#include "sources/udp_link.h"

namespace {

bool OtherName(const std::string& next, const char* held) {
  return !next.empty() && held[0] != '\0' && next != held;
}

constexpr std::int64_t kNoResponseSeconds = 5;

bool IsLive(SourceMode mode) {
  return mode == SourceMonitorV1 || mode == SourceMonitorV2 || mode == SourceMonitorText ||
         mode == SourceMonitorJson;
}

SourceMode ModeOf(MonitorProtocol protocol) {
  switch (protocol) {
    case MonitorProtocol::V1: return SourceMonitorV1;
    case MonitorProtocol::V2: return SourceMonitorV2;
    case MonitorProtocol::Text: return SourceMonitorText;
    case MonitorProtocol::Json: return SourceMonitorJson;
  }
  return SourceMonitorV2;
}

CLogoTable LogoTableAt(const char* path) {
  CLogoTable table;
  // A table that cannot be read is an empty one.
  if (path != nullptr) static_cast<void>(table.Load(path));
  return table;
}

}  // namespace

CMatchStore::CMatchStore(const char* logoTablePath, Clock clock, LinkFactory linkFactory,
                         std::size_t frameLimit)
    : CMatchStore(LogoTableAt(logoTablePath), std::move(clock), std::move(linkFactory), frameLimit) {}

CMatchStore::CMatchStore(CLogoTable logos, Clock clock, LinkFactory linkFactory, std::size_t frameLimit)
    : m_frames(std::move(logos), frameLimit), m_clock(std::move(clock)) {
  m_link = linkFactory ? linkFactory(*this) : std::make_unique<CUdpLink>(*this);
}

CMatchStore::~CMatchStore() {
  if (m_link) m_link->Stop();
  m_link.reset();
  StopLoader();
}

std::int64_t CMatchStore::Now() const {
  return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void CMatchStore::StopLoader() {
  if (m_loader) {
    m_loader->Stop();
    m_loader.reset();
  }
}

void CMatchStore::SayGoodbye() {
  // The server stops sending to a monitor that says goodbye; the socket goes with it.
  if (m_link) {
    m_link->Send(kMonitorGoodbye);
    m_link->Stop();
    m_link->Close();
  }
}

void CMatchStore::BeginLog() {
  // Neither an old log nor a live link may feed the new log's frames.
  StopLoader();
  if (IsLive(GetSourceMode())) {
    SayGoodbye();
  } else if (m_link) {
    m_link->Stop();
  }
  if (m_holdsReceived) SaveReceived();
  std::lock_guard<std::mutex> lock(m_stateLock);
  ClearFrames();
  m_holdsReceived = false;
  m_resumePending = false;
  m_sourceMode = SourceLogFile;
  m_linkState = LinkLogReady;
}

bool CMatchStore::OpenLog(const char* path) {
  if (path == nullptr) return false;
  BeginLog();
  m_loader = CLogLoader::Launch(m_frames, path);
  return true;
}

bool CMatchStore::ReadLog(const char* path) {
  if (path == nullptr) return false;
  BeginLog();
  m_loader = std::make_shared<CLogLoader>(m_frames);
  m_loader->Run(path);
  return true;
}

Expected<void> CMatchStore::Connect(const char* host, std::uint16_t port, MonitorProtocol protocol) {
  if (host == nullptr) return Failure{"no server named"};
  // A log still being read would mix its records into the live match.
  StopLoader();
  // Held until the greeting is sent: the first datagram waits for the new state.
  std::lock_guard<std::mutex> lock(m_stateLock);
  m_sourceMode = ModeOf(protocol);
  m_linkState = LinkConnecting;
  // A reconnect to the same server keeps the match received so far; the first show tells
  // whether it goes on. Received frames of another server are saved before they go.
  const std::string server = std::string(host) + ":" + std::to_string(port) + "/" +
                             std::to_string(ProtocolInfo(protocol).version);
  const bool held = m_holdsReceived && m_frames.GetFrameCount() > 0;
  if (held && server == m_liveServer) {
    m_resumePending = true;
  } else {
    if (held) SaveReceived();
    ClearFrames();
    m_resumePending = false;
  }
  m_holdsReceived = true;
  m_liveServer = server;
  {
    std::lock_guard<std::mutex> text(m_textLock);
    m_textState = TextMatchState{};
  }
  m_lastReceive = Now();
  if (!m_link) return {};
  Expected<void> opened = m_link->Open(host, port);
  if (!opened) return opened;
  m_link->Send(ProtocolInfo(protocol).greeting);
  m_link->Start();
  return {};
}

bool CMatchStore::Disconnect() {
  const SourceMode mode = GetSourceMode();
  m_frames.ForgetStart();
  if (IsLive(mode)) {
    SayGoodbye();
    // The link has stopped: the shows held back are judged by those that came.
    m_frames.OnSourceEnd();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_frames.ForgetStart();
    // Received frames stay and can be replayed like a log.
    if (m_frames.GetFrameCount() > 0) {
      m_sourceMode = SourceLogFile;
      m_linkState = LinkLogReady;
    } else {
      m_sourceMode = SourceNone;
      m_linkState = LinkEmpty;
    }
  } else if (mode == SourceLogFile) {
    StopLoader();
    // A received recording kept by the first Disconnect goes now: saved first.
    if (m_holdsReceived) SaveReceived();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_sourceMode = SourceNone;
    m_frames.ReleaseFrames();
    {
      std::lock_guard<std::mutex> saved(m_savedLock);
      m_savedFrameCount = 0;
    }
    m_holdsReceived = false;
    m_linkState = LinkEmpty;
  }
  return true;
}

bool CMatchStore::SendCommand(const char* text) {
  if (m_link && text != nullptr) m_link->Send(text);
  return true;
}

LinkState CMatchStore::GetLinkState() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  // Silence is read off the clock; the stored state changes only with the source.
  if ((m_linkState == LinkConnecting || m_linkState == LinkReceiving) &&
      Now() - m_lastReceive > kNoResponseSeconds) {
    return LinkNoResponse;
  }
  return m_linkState;
}

SourceMode CMatchStore::GetSourceMode() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  return m_sourceMode;
}

int CMatchStore::GetFrameCount() { return m_frames.GetFrameCount(); }

std::size_t CMatchStore::GetFrameCapacity() { return m_frames.GetFrameCapacity(); }

bool CMatchStore::GetBlendedFrame(int a, int b, float fraction, MatchFrame& out) {
  return m_frames.GetBlendedFrame(a, b, fraction, out);
}

bool CMatchStore::CopyFrame(int index, MatchFrame& out) { return m_frames.CopyFrame(index, out); }

bool CMatchStore::CopyLastFrame(MatchFrame& out) { return m_frames.CopyLastFrame(out); }

void CMatchStore::GetTeams(TeamSnapshot& out) { m_frames.GetTeams(out); }

bool CMatchStore::IsLoading() { return m_loader && !m_loader->IsFinished(); }

LoadOutcome CMatchStore::GetLoadOutcome() {
  if (!m_loader) return LoadOutcome{};
  const LoadResult result = m_loader->Result();
  if (result == LoadReading) return LoadOutcome{result, 0};
  return MakeLoadOutcome(result, m_loader->DamagedRecords() + m_frames.GetRejectedCount(),
                         static_cast<std::uint64_t>(m_frames.GetFrameCount()));
}

int CMatchStore::GetLogVersion() { return m_loader ? m_loader->Version() : 0; }

bool CMatchStore::OnDatagram(const std::uint8_t* data, std::size_t length) {
  SourceMode mode;
  {
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_lastReceive = Now();
    m_linkState = LinkReceiving;
    mode = m_sourceMode;
  }
  if (data == nullptr) return false;
  if (mode == SourceMonitorV1 && length == kDisplayRecordV1Size) {
    return OnBinaryDatagram(DisplayProtocol::V1, data);
  }
  if (mode == SourceMonitorV2 && length == kDisplayRecordV2Size) {
    return OnBinaryDatagram(DisplayProtocol::V2, data);
  }
  // Servers of one release answered the text greeting with JSON: either kind is read.
  if (mode == SourceMonitorText || mode == SourceMonitorJson) return OnTextDatagram(data, length);
  return false;
}

bool CMatchStore::OnBinaryDatagram(DisplayProtocol protocol, const std::uint8_t* record) {
  const std::int16_t type = ReadI16BE(record);
  if (type == kMessageRecordType) return true;
  if (type != kShowRecordType) return false;
  if (m_resumePending) {
    const bool v1 = protocol == DisplayProtocol::V1;
    const std::uint8_t* body = record + (v1 ? kV1ShowInfoOffset : kV2ShowInfoOffset);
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

bool CMatchStore::OnTextDatagram(const std::uint8_t* data, std::size_t length) {
  // One record a datagram, ended by a NUL.
  const auto* text = reinterpret_cast<const char*>(data);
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

void CMatchStore::OnV1Record(const std::uint8_t* record) {
  m_frames.OnDisplayRecord(DisplayProtocol::V1, record);
}

void CMatchStore::OnV2Record(const std::uint8_t* record) {
  m_frames.OnDisplayRecord(DisplayProtocol::V2, record);
}

bool CMatchStore::OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) {
  return m_frames.OnDisplayRecord(protocol, record);
}

bool CMatchStore::OnDecodedFrame(const MatchFrame& frame, const char* leftTeam,
                                 const char* rightTeam, const FrameExtras* extras) {
  return m_frames.OnDecodedFrame(frame, leftTeam, rightTeam, extras);
}

void CMatchStore::OnServerParams(const ServerParams& params) { m_frames.OnServerParams(params); }

bool CMatchStore::OnSourceEnd() { return m_frames.OnSourceEnd(); }

void CMatchStore::SetTeams(const char* leftName, const char* rightName) {
  m_frames.SetTeams(leftName, rightName);
}

void CMatchStore::ResolveResume(int cycle, const std::string& leftTeam,
                                const std::string& rightTeam) {
  m_resumePending = false;
  MatchFrame last{};
  if (!m_frames.CopyLastFrame(last)) return;
  TeamSnapshot held{};
  m_frames.GetTeams(held);
  const bool otherTeams = OtherName(leftTeam, held.leftTeam) || OtherName(rightTeam, held.rightTeam);
  const bool startsAgain = cycle < last.cycle - kCyclesBackInAMatch;
  if (otherTeams || startsAgain) SaveAndClearReceived();
}

bool CMatchStore::SaveReceived() {
  const int held = m_frames.GetFrameCount();
  {
    std::lock_guard<std::mutex> lock(m_savedLock);
    if (held == 0 || held == m_savedFrameCount) return false;
  }
  TeamSnapshot teams{};
  m_frames.GetTeams(teams);
  SavedRecording saved;
  const std::string folder = RecordingsFolder();
  std::error_code ignored;
  if (folder.empty()) {
    saved.error = "no folder for recordings (neither XDG_DATA_HOME nor HOME is set)";
  } else if (std::filesystem::create_directories(folder, ignored), !std::filesystem::is_directory(folder)) {
    saved.error = "cannot make " + folder;
  } else {
    saved.path = FreeRecordingPath(
        folder, RecordingFileName(std::time(nullptr), teams.leftTeam, teams.rightTeam));
    const LogWriteResult result = SaveFrames(saved.path, LogFormat::Text);
    if (!result.ok) saved.error = result.error;
  }
  std::lock_guard<std::mutex> lock(m_savedLock);
  saved.count = m_saved.count + 1;
  m_saved = saved;
  return true;
}

void CMatchStore::SaveAndClearReceived() {
  SaveReceived();
  ClearFrames();
}

void CMatchStore::ClearFrames() {
  m_frames.Clear();
  std::lock_guard<std::mutex> lock(m_savedLock);
  m_savedFrameCount = 0;
}

bool CMatchStore::SaveReceivedRecording() { return m_holdsReceived && SaveReceived(); }

LogWriteResult CMatchStore::SaveFrames(const std::string& path, LogFormat format) {
  RecordedMatch match;
  std::vector<MatchFrame>& frames = match.frames;
  frames.resize(static_cast<std::size_t>(m_frames.GetFrameCount()));
  std::size_t copied = 0;
  while (copied < frames.size() && m_frames.CopyFrame(static_cast<int>(copied), frames[copied])) ++copied;
  frames.resize(copied);
  match.extras.resize(copied);
  for (std::size_t i = 0; i < copied; ++i) {
    if (!m_frames.CopyFrameExtras(static_cast<int>(i), match.extras[i])) match.extras[i] = {};
  }
  TeamSnapshot teams{};
  m_frames.GetTeams(teams);
  match.leftTeam = teams.leftTeam;
  match.rightTeam = teams.rightTeam;
  match.params = m_frames.GetSourceParams();
  const LogWriteResult result = WriteGameLog(path, format, match);
  if (result.ok) {
    std::lock_guard<std::mutex> lock(m_savedLock);
    m_savedFrameCount = static_cast<int>(copied);
  }
  return result;
}

CMatchStore::SavedRecording CMatchStore::GetSavedRecording() {
  std::lock_guard<std::mutex> lock(m_savedLock);
  return m_saved;
}
