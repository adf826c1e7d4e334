#include "sources/log_loader.h"

#include "match/match_store.h"
#include "sources/log_reader.h"

CLogLoader::CLogLoader(CMatchStore& owner, std::chrono::milliseconds stopWait)
    : CWorkerThread(stopWait), m_owner(owner) {}

std::shared_ptr<CLogLoader> CLogLoader::Launch(CMatchStore& owner, const std::string& path) {
  auto loader = std::make_shared<CLogLoader>(owner);
  if (!loader->Start(path)) return nullptr;
  return loader;
}

bool CLogLoader::Run(const std::string& path) {
  const LoadResult result = Read(path);
  m_result = result;
  return result == LoadComplete || result == LoadTruncated || result == LoadStopped;
}

LoadResult CLogLoader::Read(const std::string& path) {
  CLogReader reader([this] { return StopRequested(); });
  if (!reader.Open(path)) return reader.Result();
  m_version = reader.Version();
  const bool version2 = reader.RecordSize() == kDisplayRecordV2Size;
  while (reader.Next()) {
    const bool delivered = Deliver([&] {
      if (version2) {
        m_owner.OnV2Record(reader.Record());
      } else {
        m_owner.OnV1Record(reader.Record());
      }
    });
    if (!delivered) return LoadStopped;
  }
  return reader.Result();
}
