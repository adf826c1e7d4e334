#pragma once
// Keeps received matches on disk: a copy of the frames handed in (with their extras and the
// server values the source carried) is written, gzip, as a text game log under the recordings
// folder, named by the time it was handed in and the teams, never over a file there (another
// instance's match of the same second gets the next name), on the keeper's own thread. The receive thread and the user-interface thread only
// copy and hand in; neither waits for a disk. The keeper also remembers how many frames of
// the current match were last saved, so that a match is not written again until it grows.
//
// Threads: every method may be called from any thread; Flush and the destructor wait for the
// writes handed in before them.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/expected.h"
#include "match/frame_store.h"
#include "sources/log_writer.h"

// The frames held now with their extras, the team names and the server values the source
// carried (frames appended while copying are left out).
RecordedMatch CopyRecording(CFrameStore& frames);

// The last automatic save: the file, or why there is none, and a count that grows with every
// save tried (0: none yet).
struct SavedRecording {
  int count = 0;
  std::string path;
  std::string why;  // empty when the file was written
};

class CRecordingKeeper {
 public:
  using Clock = std::function<std::time_t()>;

  // folder: where recordings go (RecordingsFolder(); empty: nowhere, every save fails and
  // says so); partial files a killed instance left there more than a day ago are removed.
  // clock: the calendar time that names a recording; the system's by default.
  explicit CRecordingKeeper(std::string folder, Clock clock = {});
  ~CRecordingKeeper();
  CRecordingKeeper(const CRecordingKeeper&) = delete;
  CRecordingKeeper& operator=(const CRecordingKeeper&) = delete;

  // Copies the frames held and hands them to the writer, unless there are none or they were
  // saved since they last grew. False when nothing needed saving.
  bool KeepIfUnsaved(CFrameStore& frames);
  // Writes the frames held to path in the format now, on the caller's thread (File > Save
  // Recording...); they count as saved when the file was written.
  Expected<void> SaveTo(const std::string& path, LogFormat format, CFrameStore& frames);
  // The match held was forgotten: frames held later are a match not saved yet.
  void Forget();
  // Waits until every recording handed in so far is written (or failed).
  void Flush();
  SavedRecording LastSaved();

  // Matches whose automatic save failed are kept here, never dropped, until they are saved
  // elsewhere. How many are.
  std::size_t UnsavedCount();
  // Writes the oldest unsaved match to path in the format (File > Save Recording elsewhere
  // after a failed save); it is no longer kept once written.
  Expected<void> SaveUnsavedTo(const std::string& path, LogFormat format);
  // At the end: every unsaved match is tried in each of folders in turn (the recordings folder
  // first, then the working folder, then the temporary one) under its own name. One line per
  // match: where it went, or why it could not be saved anywhere (failed true).
  struct LastResort {
    std::string said;
    bool failed = false;
  };
  std::vector<LastResort> SaveUnsavedIn(const std::vector<std::string>& folders);

 private:
  struct Job {
    RecordedMatch copy;
    std::time_t when;
  };

  void WriteJobs();
  SavedRecording Write(const Job& job, const std::string& folder);

  const std::string m_folder;
  const Clock m_clock;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Job> m_jobs;
  std::deque<Job> m_unsaved;  // writes that failed
  bool m_writing = false;
  bool m_stopping = false;
  // Frames of the current match when it was last saved or handed in; 0 after Forget.
  int m_savedFrames = 0;
  SavedRecording m_saved;
  std::thread m_thread;  // started with the first job
};

// The folders SaveUnsavedIn tries at the end: the recordings folder, the working folder
// (left out when it can no longer be named, say removed while the program ran), then tmpDir
// ($TMPDIR; /tmp when null or empty).
std::vector<std::string> LastResortFolders(const std::string& recordings, const char* tmpDir);
