/*
 * Holds the frames of one source at a time and runs the workers that supply them. OpenLog starts a
 * loader and Connect starts the link; records come back through OnDatagram, OnV1Record or
 * OnV2Record, which decode a frame, append it, complete it from its predecessor and then offer the
 * team names. Readers copy data out under the same lock. Workers need that lock to deliver, so
 * OpenLog and Disconnect stop them while it is free. OpenLog empties the store between stopping
 * the old source and starting the new one, which keeps their records apart.
 */
#include "match/match_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "match/event_detection.h"
#include "match/frame_blend.h"
#include "match/motion_derivation.h"
#include "match/show_decoder.h"
#include "match/big_endian.h"
#include "sources/log_loader.h"
#include "sources/udp_link.h"

namespace {

constexpr std::size_t kInitialFrames = 6000;
constexpr std::size_t kGrowFrames = 2000;
constexpr std::size_t kMinFreeFrames = 20;
constexpr std::int64_t kNoResponseSeconds = 5;

template <std::size_t N>
void CopyText(char (&to)[N], const char* from) {
  // Zeroing the whole array first guarantees the closing NUL and leaves nothing of a longer
  // earlier text. At most N - 1 characters are taken, so a 32-byte name keeps 31.
  std::memset(to, 0, N);
  std::memcpy(to, from, strnlen(from, N - 1));
}

void Lowercase(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

// A wire name field holds up to 16 characters and need not end in a NUL.
std::string WireName(const std::uint8_t* field) {
  const auto* begin = reinterpret_cast<const char*>(field);
  // The search is bounded by the field: a name that fills all 16 characters has no NUL, and the
  // score follows directly after it.
  return std::string(begin, std::find(begin, begin + kTeamNameSize, '\0'));
}

}  // namespace

CMatchStore::CMatchStore(const char* logoTablePath, Clock clock, LinkFactory linkFactory,
                         std::size_t frameLimit)
    : m_clock(std::move(clock)), m_frames(kGrowFrames), m_frameLimit(frameLimit) {
  m_frames.ReserveFirst(kInitialFrames);
  // A factory may return null, which is why later uses of m_link test it first.
  m_link = linkFactory ? linkFactory(*this) : std::make_unique<CUdpLink>(*this);
  if (logoTablePath != nullptr) LoadLogoTable(logoTablePath);
}

CMatchStore::~CMatchStore() {
  // Both workers report into this object, so they have to end while its members still exist.
  if (m_link) m_link->Stop();
  m_link.reset();
  StopLoader();
}

std::int64_t CMatchStore::Now() const {
  // An empty Clock means system time.
  return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void CMatchStore::StopLoader() {
  if (m_loader) {
    // Dropping the pointer would not end the loader, because its thread holds a share of its own;
    // Stop has to come first.
    m_loader->Stop();
    m_loader.reset();
  }
}

void CMatchStore::ClearSource() {
  m_frames.Release();
  m_startAnnounced = false;
  // An empty first character is what SetTeams reads as "not known yet", so the new source's first
  // names are taken.
  m_leftTeam[0] = m_rightTeam[0] = '\0';
  m_leftLogo[0] = m_rightLogo[0] = '\0';
  m_teamsChanged = false;
}

bool CMatchStore::OpenLog(const char* path) {
  if (path == nullptr) return false;
  // Neither an old log nor a live link may feed the new log's frames.
  StopLoader();
  if (m_link) m_link->Stop();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ClearSource();
    m_sourceMode = SourceLogFile;
    m_linkState = LinkLogReady;
  }
  // Launched last, so the loader's first record meets an emptied store already in log mode. The
  // return value only says that a path was given; how the reading went is told by GetLoadResult.
  m_loader = CLogLoader::Launch(*this, path);
  return true;
}

bool CMatchStore::Connect(const char* host, std::uint16_t port, int protocol) {
  // Refused before anything is stopped or cleared, so the current source carries on undisturbed.
  if (host == nullptr || (protocol != 0 && protocol != 1)) return false;
  // A log still being read would mix its records into the live match.
  StopLoader();
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_sourceMode = protocol == 0 ? SourceMonitorV1 : SourceMonitorV2;
  m_linkState = LinkConnecting;
  ClearSource();
  // Starts the silence period at the connection attempt; otherwise GetLinkState would measure from
  // an older receipt.
  m_lastReceive = Now();
  if (m_link) {
    m_link->Open(host, port);
    m_link->Send(protocol == 0 ? "(dispinit)" : "(dispinit version 2)");
    // The mode is already set, since OnDatagram picks the decoder by it. Datagrams that arrive
    // early wait there for the lock held here.
    m_link->Start();
  }
  return true;
}

bool CMatchStore::Disconnect() {
  SourceMode mode;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_startAnnounced = false;
    mode = m_sourceMode;
  }
  if (mode == SourceMonitorV1 || mode == SourceMonitorV2) {
    // Called with the lock free, because the receive thread may be waiting for it in OnDatagram
    // and could not end.
    if (m_link) m_link->Stop();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Cleared a second time, as records could still be appended between the first locked block and
    // the end of Stop.
    m_startAnnounced = false;
    // Received frames stay and can be replayed like a log.
    if (!m_frames.Empty()) {
      m_sourceMode = SourceLogFile;
      m_linkState = LinkLogReady;
    } else {
      m_sourceMode = SourceNone;
      m_linkState = LinkEmpty;
    }
  } else if (mode == SourceLogFile) {
    StopLoader();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_startAnnounced = false;
    m_sourceMode = SourceNone;
    // Unlike a live match, a closed log keeps no frames; the team names and logos are left in
    // place.
    m_frames.Release();
    m_linkState = LinkEmpty;
  }
  return true;
}

bool CMatchStore::SendCommand(const char* text) {
  if (m_link && text != nullptr) m_link->Send(text);
  return true;
}

LinkState CMatchStore::GetLinkState() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // The timeout is found only when somebody asks. With the last receipt at second 100, second 105
  // still counts as alive and 106 gives LinkNoResponse; the next datagram sets LinkReceiving
  // again.
  if ((m_linkState == LinkConnecting || m_linkState == LinkReceiving) &&
      Now() - m_lastReceive > kNoResponseSeconds) {
    m_linkState = LinkNoResponse;
  }
  return m_linkState;
}

SourceMode CMatchStore::GetSourceMode() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_sourceMode;
}

int CMatchStore::GetFrameCount() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return static_cast<int>(m_frames.Size());
}

std::size_t CMatchStore::GetFrameCapacity() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_frames.Capacity();
}

bool CMatchStore::GetBlendedFrame(int a, int b, float fraction, MatchFrame& out) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const int count = static_cast<int>(m_frames.Size());
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  if (count == 0 || high >= count || low < 0) return false;
  // The pair goes in ordered by index, and frame a separately, so the caller's starting end is not
  // lost when a is the later one.
  BlendFrames(m_frames[a], m_frames[low], m_frames[high], fraction, out);
  return true;
}

bool CMatchStore::CopyFrame(int index, MatchFrame& out) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (index < 0 || index >= static_cast<int>(m_frames.Size())) return false;
  out = m_frames[index];
  return true;
}

bool CMatchStore::CopyLastFrame(MatchFrame& out) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_frames.Empty()) return false;
  out = m_frames.Back();
  return true;
}

void CMatchStore::GetTeams(TeamSnapshot& out) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  CopyText(out.leftTeam, m_leftTeam);
  CopyText(out.rightTeam, m_rightTeam);
  CopyText(out.leftLogo, m_leftLogo);
  CopyText(out.rightLogo, m_rightLogo);
  out.teamsChanged = m_teamsChanged;
}

bool CMatchStore::IsLoading() { return m_loader && !m_loader->IsFinished(); }

LoadResult CMatchStore::GetLoadResult() { return m_loader ? m_loader->Result() : LoadNone; }

int CMatchStore::GetLogVersion() { return m_loader ? m_loader->Version() : 0; }

void CMatchStore::OnDatagram(const std::uint8_t* data, std::size_t length) {
  SourceMode mode;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Any datagram counts as a sign of life, even one whose length is then turned away.
    m_lastReceive = Now();
    m_linkState = LinkReceiving;
    mode = m_sourceMode;
  }
  if (data == nullptr) return;
  // The decoders take no length and read at fixed offsets, so only a record of exactly the
  // protocol's size may pass.
  if (mode == SourceMonitorV1 && length == kDisplayRecordV1Size) {
    OnV1Record(data);
  } else if (mode == SourceMonitorV2 && length == kDisplayRecordV2Size) {
    OnV2Record(data);
  }
}

void CMatchStore::OnV1Record(const std::uint8_t* record) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (ReadI16BE(record) != kShowRecordType) return;
  const std::uint8_t* body = record + kV1ShowInfoOffset;
  // Decoding also moves m_history on, even when AppendFrame drops the frame at the limit.
  AppendFrame(DecodeShowV1(body, m_history));
  SetTeams(WireName(body + kLeftTeamNameOffset).c_str(),
           WireName(body + kRightTeamNameOffset).c_str());
}

void CMatchStore::OnV2Record(const std::uint8_t* record) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (ReadI16BE(record) != kShowRecordType) return;
  const std::uint8_t* body = record + kV2ShowInfoOffset;
  AppendFrame(DecodeShowV2(body));
  SetTeams(WireName(body + kLeftTeamNameOffset).c_str(),
           WireName(body + kRightTeamNameOffset).c_str());
}

void CMatchStore::AppendFrame(const MatchFrame& frame) {
  // Tested before the counter moves, so a dropped frame leaves m_holdoff and the stored frames
  // untouched.
  if (m_frames.Size() >= m_frameLimit) return;
  // Counts appended frames. DeriveMotion sets it to 10 when its rule fires, so the rule can fire
  // again on the tenth frame after that.
  --m_holdoff;
  // With room for 6,000 frames, storage grows when 5,981 are stored and 19 places are left.
  if (m_frames.Capacity() - m_frames.Size() < kMinFreeFrames) m_frames.Grow();
  MatchFrame& current = m_frames.Append(frame);
  const std::size_t count = m_frames.Size();
  // Looked up after Append, so the pointer refers to the storage as it stands after any growth.
  // The new frame is at count - 1.
  const MatchFrame* previous = count >= 2 ? &m_frames[count - 2] : nullptr;
  // The first frame has no predecessor and keeps the values its decoder gave it.
  if (previous != nullptr) DeriveMotion(*previous, current, m_holdoff);
  DetectEvent(previous, current, m_startAnnounced);
}

void CMatchStore::SetTeams(const char* leftName, const char* rightName) {
  // The flag describes the latest call only: the next record clears it, whether or not a reader
  // has seen it.
  m_teamsChanged = false;
  // The first name that is not empty stays until ClearSource; later records cannot rename a side.
  if (m_leftTeam[0] == '\0' && leftName[0] != '\0') {
    CopyText(m_leftTeam, leftName);
    CopyText(m_leftLogo, FindLogo(leftName).c_str());
    m_teamsChanged = true;
  }
  if (m_rightTeam[0] == '\0' && rightName[0] != '\0') {
    CopyText(m_rightTeam, rightName);
    CopyText(m_rightLogo, FindLogo(rightName).c_str());
    m_teamsChanged = true;
  }
}

void CMatchStore::LoadLogoTable(const char* path) {
  std::ifstream file(path);
  if (!file) return;
  std::string name;
  std::string logo;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= 1 || line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Turning the first colon into a space lets the stream split name and path alike:
    // "Alpha:a.bmp" becomes the words "Alpha" and "a.bmp".
    line[colon] = ' ';
    std::istringstream tokens(line);
    std::string token;
    if (tokens >> token) name = token;
    // A line with a name alone takes the path of the row before it.
    if (tokens >> token) logo = token;
    TeamLogoEntry row{};
    CopyText(row.name, name.c_str());
    CopyText(row.path, logo.c_str());
    Lowercase(row.name);
    Lowercase(row.path);
    m_logos.push_back(row);
  }
}

std::string CMatchStore::FindLogo(const char* teamName) const {
  std::string lower = teamName != nullptr ? teamName : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const TeamLogoEntry& row : m_logos) {
    // The row's name may occur anywhere in the team's name, and the earliest row in the file wins.
    if (lower.find(row.name) != std::string::npos) return row.path;
  }
  return kDefaultLogo;
}
