#include "sources/match_store.h"

#include <utility>

#include "sources/log_loader.h"
#include "sources/log_writer.h"

namespace {

SourceMode ModeOf(MonitorProtocol protocol) {
  switch (protocol) {
    case MonitorProtocol::V1: return SourceMonitorV1;
    case MonitorProtocol::V2: return SourceMonitorV2;
    case MonitorProtocol::Text: return SourceMonitorText;
    case MonitorProtocol::Json: return SourceMonitorJson;
  }
  return SourceMonitorV2;
}

}  // namespace

CMatchStore::CMatchStore(CLogoTable logos, Clock clock, LinkFactory linkFactory, std::size_t frameLimit)
    : m_frames(std::move(logos), frameLimit),
      m_keeper(RecordingsFolder()),
      m_live(m_frames, m_keeper, std::move(clock), std::move(linkFactory)) {}

CMatchStore::~CMatchStore() {
  m_live.StopLink();
  StopLoader();
}

CMatchStore::Kind CMatchStore::CurrentKind() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  return m_kind;
}

void CMatchStore::StopLoader() {
  if (m_loader) {
    m_loader->Stop();
    m_loader.reset();
  }
}

void CMatchStore::KeepReceived() {
  if (m_holdsReceived) m_keeper.KeepIfUnsaved(m_frames);
}

void CMatchStore::ClearFrames() {
  m_frames.Clear();
  m_keeper.Forget();
}

void CMatchStore::OpenLog(const std::string& path) {
  // Neither an old log nor a live link may feed the new log's frames.
  StopLoader();
  if (CurrentKind() == Kind::Live) {
    m_live.Leave();
  } else {
    m_live.StopLink();
  }
  KeepReceived();
  {
    std::lock_guard<std::mutex> lock(m_stateLock);
    ClearFrames();
    m_holdsReceived = false;
    m_kind = Kind::Log;
  }
  m_loader = CLogLoader::Launch(m_frames, path);
}

Expected<void> CMatchStore::Connect(const char* host, std::uint16_t port, MonitorProtocol protocol) {
  if (host == nullptr) return Failure{"no server named"};
  // A log still being read would mix its records into the live match.
  StopLoader();
  const std::string server = std::string(host) + ":" + std::to_string(port) + "/" +
                             std::to_string(ProtocolInfo(protocol).version);
  bool resume = false;
  {
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_kind = Kind::Live;
    // A reconnect to the same server keeps the match received so far; the first show tells
    // whether it goes on. Received frames of another server are kept on disk before they go.
    const bool held = m_holdsReceived && m_frames.GetFrameCount() > 0;
    resume = held && server == m_liveServer;
    if (!resume) {
      if (held) m_keeper.KeepIfUnsaved(m_frames);
      ClearFrames();
    }
    m_holdsReceived = true;
    m_liveServer = server;
  }
  return m_live.Open(host, port, protocol, resume);
}

void CMatchStore::Disconnect() {
  m_frames.ForgetStart();
  const Kind kind = CurrentKind();
  if (kind == Kind::Live) {
    m_live.Leave();
    // The link has stopped: the shows held back are judged by those that came.
    m_frames.OnSourceEnd();
    // Received frames stay and can be replayed like a log.
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_kind = m_frames.GetFrameCount() > 0 ? Kind::Log : Kind::None;
  } else if (kind == Kind::Log) {
    StopLoader();
    // A received recording kept by the first Disconnect goes now: kept on disk first.
    KeepReceived();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_kind = Kind::None;
    m_frames.ReleaseFrames();
    m_keeper.Forget();
    m_holdsReceived = false;
  }
}

bool CMatchStore::HoldsReceived() {
  std::lock_guard<std::mutex> lock(m_stateLock);
  return m_holdsReceived;
}

bool CMatchStore::SendCommand(const char* text) { return m_live.Send(text); }

LinkState CMatchStore::GetLinkState() {
  switch (CurrentKind()) {
    case Kind::Live: return m_live.State();
    case Kind::Log: return LinkLogReady;
    case Kind::None: break;
  }
  return LinkEmpty;
}

SourceMode CMatchStore::GetSourceMode() {
  switch (CurrentKind()) {
    case Kind::Live: return ModeOf(m_live.Protocol());
    case Kind::Log: return SourceLogFile;
    case Kind::None: break;
  }
  return SourceNone;
}

bool CMatchStore::IsLoading() { return m_loader && !m_loader->IsFinished(); }

LoadOutcome CMatchStore::GetLoadOutcome() {
  if (!m_loader) return LoadOutcome{};
  const LoadResult result = m_loader->Result();
  if (result == LoadReading) return LoadOutcome{result, 0};
  return MakeLoadOutcome(result, m_loader->DamagedRecords() + m_frames.GetRejectedCount(),
                         static_cast<std::uint64_t>(m_frames.GetFrameCount()));
}

int CMatchStore::GetLogVersion() { return m_loader ? m_loader->Version() : 0; }

Expected<void> CMatchStore::SaveFrames(const std::string& path, LogFormat format) {
  return m_keeper.SaveTo(path, format, m_frames);
}

bool CMatchStore::SaveReceivedRecording() {
  const bool kept = m_holdsReceived && m_keeper.KeepIfUnsaved(m_frames);
  m_keeper.Flush();
  return kept;
}
