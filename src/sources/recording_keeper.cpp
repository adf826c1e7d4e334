/*
 * Copies a match out of the frame store first and writes it to disk with m_lock free, so a slow
 * disk holds up neither KeepIfUnsaved nor LastSaved. KeepIfUnsaved queues the copy in m_jobs,
 * WriteJobs takes it from there on its own thread, and a failed write moves it to m_unsaved, where
 * SaveUnsavedTo and SaveUnsavedIn find it. m_changed carries news both ways: work or the stop to
 * the writer, finished work to Flush.
 */
#include "sources/recording_keeper.h"

#include <filesystem>
#include <system_error>
#include <utility>


RecordedMatch CopyRecording(CFrameStore& frames) {
  RecordedMatch copy;
  copy.frames.resize(static_cast<std::size_t>(frames.GetFrameCount()));
  std::size_t copied = 0;
  // The first frame that cannot be copied ends the copy: of 100 frames, a failure at index 60
  // keeps the 60 before it.
  while (copied < copy.frames.size() && frames.CopyFrame(static_cast<int>(copied), copy.frames[copied])) {
    ++copied;
  }
  copy.frames.resize(copied);
  copy.extras.resize(copied);
  for (std::size_t i = 0; i < copied; ++i) {
    // Missing extras become empty ones, so that extras[i] still belongs to frames[i].
    if (!frames.CopyFrameExtras(static_cast<int>(i), copy.extras[i])) copy.extras[i] = {};
  }
  TeamSnapshot teams{};
  frames.GetTeams(teams);
  copy.leftTeam = teams.leftTeam;
  copy.rightTeam = teams.rightTeam;
  // A record after the last frame copied applies to none of them.
  for (const auto& record : frames.GetSourceParamsRecords())
    if (record.first < copied) copy.params.push_back(record);
  return copy;
}

CRecordingKeeper::CRecordingKeeper(std::string folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(std::move(clock)) {
  // What a killed instance left half written; a day gives any other instance's write time.
  if (!m_folder.empty()) RemoveStalePartFiles(m_folder, m_clock ? m_clock() : std::time(nullptr));
}

CRecordingKeeper::~CRecordingKeeper() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CRecordingKeeper::KeepIfUnsaved(CFrameStore& frames) {
  const int held = frames.GetFrameCount();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // With 6000 frames saved and 6000 held there is nothing to do; at 6001 the whole match is
    // handed in again.
    if (held == 0 || held == m_savedFrames) return false;
  }
  Job job{CopyRecording(frames), m_clock ? m_clock() : std::time(nullptr)};
  if (job.copy.frames.empty()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  // Counts the frames copied, not held, since the store may have grown after the check. The match
  // counts as saved before it is written; if the write fails, m_unsaved has it.
  m_savedFrames = static_cast<int>(job.copy.frames.size());
  m_jobs.push_back(std::move(job));
  // The thread is made with the first recording: most runs never receive one.
  if (!m_thread.joinable()) m_thread = std::thread([this] { WriteJobs(); });
  m_changed.notify_all();
  return true;
}

Expected<void> CRecordingKeeper::SaveTo(const std::string& path, LogFormat format,
                                        CFrameStore& frames) {
  const RecordedMatch copy = CopyRecording(frames);
  Expected<void> written = WriteGameLog(path, format, copy);
  // A failed write leaves the count alone, so KeepIfUnsaved will still take these frames.
  if (written) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_savedFrames = static_cast<int>(copy.frames.size());
  }
  return written;
}

void CRecordingKeeper::Forget() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_savedFrames = 0;
}

void CRecordingKeeper::Flush() {
  std::unique_lock<std::mutex> lock(m_lock);
  // WriteJobs removes a job before writing it, so an empty queue alone does not mean the last file
  // is done.
  m_changed.wait(lock, [this] { return m_jobs.empty() && !m_writing; });
}

SavedRecording CRecordingKeeper::LastSaved() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_saved;
}

void CRecordingKeeper::WriteJobs() {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    // Recordings handed in before the end are still written: they are nowhere else.
    m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
    // Woken with no job left means m_stopping is set; jobs still queued are written first, one per
    // round.
    if (m_jobs.empty()) return;
    const Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_writing = true;
    lock.unlock();
    SavedRecording saved = Write(job, m_folder);
    lock.lock();
    // A match that could not be written stays: it is nowhere else.
    if (!saved.why.empty()) m_unsaved.push_back(job);
    // Cleared under the same hold of the lock as the push to m_unsaved, so whoever Flush lets go
    // finds the failed match there.
    m_writing = false;
    saved.count = m_saved.count + 1;
    m_saved = std::move(saved);
    m_changed.notify_all();
  }
}

// Uses no member, so it needs no lock, and SaveUnsavedIn can call it with other folders. An empty
// why in the result means success.
SavedRecording CRecordingKeeper::Write(const Job& job, const std::string& folder) {
  SavedRecording saved;
  std::error_code ignored;
  if (folder.empty()) {
    saved.why = "no folder for recordings (neither XDG_DATA_HOME nor HOME is set)";
  } else if (std::filesystem::create_directories(folder, ignored),
             !std::filesystem::is_directory(folder)) {
    saved.why = "cannot make " + folder;
  } else {
    // Text logs keep every value held, the extras and the server values included. Never over
    // a recording there: another instance may save a match of the same second.
    const Expected<std::string> written = WriteNewGameLog(
        folder, RecordingFileName(job.when, job.copy.leftTeam, job.copy.rightTeam), LogFormat::Text, job.copy);
    if (written) {
      saved.path = *written;
    } else {
      saved.why = written.Why();
    }
  }
  return saved;
}

std::size_t CRecordingKeeper::UnsavedCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_unsaved.size();
}

Expected<void> CRecordingKeeper::SaveUnsavedTo(const std::string& path, LogFormat format) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_unsaved.empty()) return Failure{"no match waits to be saved"};
  // A copy, so that the lock is free during the write; after a failure the match is still in
  // m_unsaved.
  const Job job = m_unsaved.front();
  lock.unlock();
  Expected<void> written = WriteGameLog(path, format, job.copy);
  if (written) {
    lock.lock();
    if (!m_unsaved.empty()) m_unsaved.pop_front();
  }
  return written;
}

std::vector<CRecordingKeeper::LastResort> CRecordingKeeper::SaveUnsavedIn(const std::vector<std::string>& folders) {
  // Writes still under way may fail and add to m_unsaved, so they are waited for before it is
  // emptied.
  Flush();
  std::deque<Job> unsaved;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    unsaved.swap(m_unsaved);
  }
  std::vector<LastResort> said;
  for (const Job& job : unsaved) {
    std::string why;
    LastResort result;
    for (const std::string& folder : folders) {
      const SavedRecording saved = Write(job, folder);
      if (saved.why.empty()) {
        result.said = "received match saved to " + saved.path;
        break;
      }
      // Each folder's reason is kept, as in "cannot make a; cannot make b", and used only if no
      // folder works.
      why += (why.empty() ? "" : "; ") + saved.why;
    }
    if (result.said.empty()) {
      result.said = "received match of " + std::to_string(job.copy.frames.size()) +
                    " frames could not be saved: " + why;
      result.failed = true;
      std::lock_guard<std::mutex> lock(m_lock);
      m_unsaved.push_back(job);
    }
    said.push_back(std::move(result));
  }
  return said;
}

std::vector<std::string> LastResortFolders(const std::string& recordings, const char* tmpDir) {
  std::vector<std::string> folders = {recordings};
  std::error_code error;
  // Given an error code, current_path reports a failure there instead of throwing, and the other
  // folders are still listed.
  const std::filesystem::path working = std::filesystem::current_path(error);
  if (!error) folders.push_back(working.string());
  folders.emplace_back(tmpDir != nullptr && tmpDir[0] != '\0' ? tmpDir : "/tmp");
  return folders;
}
