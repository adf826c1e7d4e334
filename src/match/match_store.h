#pragma once
// The one place where match data lives: the growing sequence of frames of the current
// source, the team names and logos, the source's kind and state. Records arrive on the
// loader's and the link's threads; every operation runs under the store's lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "match/frame_sequence.h"
#include "match/match_frame.h"
#include "match/show_decoder.h"
#include "sources/load_result.h"

class IMonitorLink;
class CLogLoader;

enum SourceMode : std::int32_t {
  SourceMonitorV1 = 0,
  SourceMonitorV2 = 1,
  SourceLogFile = 3,
  SourceNone = 4,
};

enum LinkState : std::int32_t {
  LinkEmpty = 0,
  LinkLogReady = 1,
  LinkConnecting = 2,
  LinkReceiving = 3,
  LinkNoResponse = 4,
};

struct TeamLogoEntry {
  char name[32];
  char path[256];
};
static_assert(sizeof(TeamLogoEntry) == 288);

// Team names and logo paths as the presentation reads them, copied under the lock.
struct TeamSnapshot {
  char leftTeam[32];
  char rightTeam[32];
  char leftLogo[256];
  char rightLogo[256];
  bool teamsChanged;
};

inline constexpr std::size_t kDisplayRecordV1Size = 2052;
inline constexpr std::size_t kDisplayRecordV2Size = 2056;
// A display record starts with its big-endian type; the show info follows at the offset of
// its protocol.
inline constexpr std::int16_t kShowRecordType = 1;
inline constexpr std::size_t kV1ShowInfoOffset = 2;
inline constexpr std::size_t kV2ShowInfoOffset = 4;
inline constexpr const char* kDefaultLogo = "logos\\logo.bmp";
// A whole match is under 10,000 frames; the cap keeps a hostile file (a small gzip that
// inflates to gigabytes of shows) from taking all memory. Later records are dropped.
inline constexpr std::size_t kMaxStoredFrames = 131072;

class CMatchStore {
 public:
  // Calendar time in whole seconds; tests pass their own to move time.
  using Clock = std::function<std::int64_t()>;
  // Makes the store's link; the default makes a CUdpLink that reports to this store.
  using LinkFactory = std::function<std::unique_ptr<IMonitorLink>(CMatchStore&)>;

  explicit CMatchStore(const char* logoTablePath = "teams.conf", Clock clock = {},
                       LinkFactory linkFactory = {}, std::size_t frameLimit = kMaxStoredFrames);
  ~CMatchStore();
  CMatchStore(const CMatchStore&) = delete;
  CMatchStore& operator=(const CMatchStore&) = delete;

  // Sources (user-interface thread). They stop workers, so never call them between Lock
  // and Unlock: a worker waiting for the lock could not end.
  bool OpenLog(const char* path);
  bool Connect(const char* host, std::uint16_t port, int protocol);
  bool Disconnect();
  bool SendCommand(const char* text);

  // Readers (user-interface thread), each locked.
  LinkState GetLinkState();
  SourceMode GetSourceMode();
  int GetFrameCount();
  bool GetBlendedFrame(int a, int b, float fraction, MatchFrame& out);
  bool CopyFrame(int index, MatchFrame& out);  // false when index names no stored frame
  bool CopyLastFrame(MatchFrame& out);         // false when no frame is stored
  void GetTeams(TeamSnapshot& out);
  // True while a log loader is still reading; false once it has finished or none exists.
  // These three read the loader, which only the user-interface thread changes.
  bool IsLoading();
  // How the current log's loader did, and the log's version (0 when not known yet).
  LoadResult GetLoadResult();
  int GetLogVersion();
  // Frames the storage has room for (memory measurements).
  std::size_t GetFrameCapacity();

  // Record entries (loader thread, link receive thread).
  void OnDatagram(const std::uint8_t* data, std::size_t length);
  void OnV1Record(const std::uint8_t* record);  // kDisplayRecordV1Size bytes
  void OnV2Record(const std::uint8_t* record);  // kDisplayRecordV2Size bytes

  // The store's own lock (re-entrant).
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

  // The logo table as read from the file (for tests and the dump tool).
  const std::vector<TeamLogoEntry>& Logos() const { return m_logos; }
  std::string FindLogo(const char* teamName) const;

 private:
  void AppendFrame(const MatchFrame& frame);
  void SetTeams(const char* leftName, const char* rightName);
  void LoadLogoTable(const char* path);
  std::int64_t Now() const;
  // Stops and destroys the loader; never called with the lock held.
  void StopLoader();
  // Empties the frames and everything learnt from the source's records.
  void ClearSource();

  std::recursive_mutex m_lock;
  Clock m_clock;
  SourceMode m_sourceMode = SourceNone;
  LinkState m_linkState = LinkEmpty;
  char m_leftTeam[32] = {};
  char m_rightTeam[32] = {};
  char m_leftLogo[256] = {};
  char m_rightLogo[256] = {};
  bool m_teamsChanged = false;
  bool m_startAnnounced = false;
  std::int32_t m_holdoff = 1;
  CFrameSequence m_frames;
  const std::size_t m_frameLimit;
  std::vector<TeamLogoEntry> m_logos;
  std::unique_ptr<IMonitorLink> m_link;
  // Shared with the loader's thread, which keeps it alive until the thread ends.
  std::shared_ptr<CLogLoader> m_loader;
  DecoderHistory m_history;
  std::int64_t m_lastReceive = 0;
};
