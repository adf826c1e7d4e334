// corvane-render as users run it, on a slice of a real log, checked with ffprobe and ffmpeg:
// the streams, the clip's length and size, and the first sentence heard at the cycle the
// presentation spoke it. Needs a display (xvfb-run) and the ffmpeg programs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "scratch_folder.h"

// Runs the render program as a child process and judges it by exit status, stderr text and the
// files it leaves. Tests that need only the result go through RunProgram, which starts a CChild
// and collects everything at once; the cancel test holds a CChild itself so that it can signal the
// child midway. The ffprobe and ffmpeg runs take the same path, and their stdout is parsed into
// numbers, names or raw samples. The tests share one scratch folder, so each clip has a name of
// its own and leftovers are searched by that name.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 unless the child started and exited by itself, so it cannot be mistaken for an exit
  // code.
  int status = -1;
  std::string out;
  std::string err;
};

// Starts a program with an argument vector; stdout and stderr come back through pipes.
class CChild {
 public:
  explicit CChild(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the spawn call; the list has to end in a null
    // pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so args[0] must be a path. Success is a return of 0; on
    // failure m_pid goes back to -1, which Finish and the cancel test check.
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write ends, or the reads in Drain would never see the end of the
    // stream after the child exits.
    close(out[1]);
    close(err[1]);
    m_out = out[0];
    m_err = err[0];
  }
  ~CChild() {
    if (m_out >= 0) close(m_out);
    if (m_err >= 0) close(m_err);
  }
  pid_t Pid() const { return m_pid; }
  // Reads stderr up to and including the next line; false at its end.
  bool ReadErrorLine(std::string& line) {
    line.clear();
    char c;
    // One byte at a time, so nothing past the newline is taken from the pipe and Finish still
    // finds the rest.
    while (read(m_err, &c, 1) == 1) {
      line += c;
      if (c == '\n') return true;
    }
    // A last line without a newline still counts; false means that nothing at all was left.
    return !line.empty();
  }
  // Reads first and waits afterwards, since a child stuck writing to a full pipe would not exit.
  // Call it once: the child is reaped here, and a second call would report -1.
  RunResult Finish() {
    RunResult run;
    run.out = Drain(m_out);
    run.err = m_errSoFar + Drain(m_err);
    int status = 0;
    // Death by a signal gives -1, not a code, so a test that sends SIGTERM and expects 1 also
    // proves that the program caught it and exited by itself.
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

 private:
  // Collects bytes until the write side is closed or read fails; a descriptor of -1 fails at once
  // and gives an empty text.
  static std::string Drain(int fd) {
    std::string text;
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
    return text;
  }
  pid_t m_pid = -1;
  int m_out = -1;
  int m_err = -1;
  std::string m_errSoFar;
};

// The temporary CChild lives until Finish has returned, then closes its read ends.
RunResult RunProgram(const std::vector<std::string>& args) { return CChild(args).Finish(); }

const std::string kRender = CORVANE_BIN_DIR "/corvane-render";
const std::string kLog = CORVANE_TEST_DATA "/head-200-v3.rcg";

fs::path ScratchDir() { return ProgramScratch().Path(); }

// An empty DISPLAY counts as no display.
bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

bool HasProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((std::string(dir) + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Looks in the same folders as HasProgram, so after SKIP_WITHOUT_TOOLS the result is a full path.
// The bare name it falls back to is not looked up in PATH by the spawn.
std::string Which(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// Files in the folder whose names start with the clip's name (the clip or a leftover).
std::vector<std::string> FilesLike(const fs::path& clip) {
  std::vector<std::string> found;
  // rfind at position 0 can match only at the start: for slice.mp4 a file slice.mp4.tmp counts,
  // old-slice.mp4 does not.
  for (const auto& entry : fs::directory_iterator(clip.parent_path()))
    if (entry.path().filename().string().rfind(clip.filename().string(), 0) == 0)
      found.push_back(entry.path().filename().string());
  return found;
}

// The output format drops section wrappers and keys, leaving a bare value for atof. A failed run
// gives -1, which no expected size or duration equals. Without a stream no selection is passed, as
// for the duration of the whole container.
double Probe(const fs::path& clip, const char* entries, const char* stream = nullptr) {
  std::vector<std::string> args = {Which("ffprobe"), "-v", "error"};
  if (stream != nullptr) args.insert(args.end(), {"-select_streams", stream});
  args.insert(args.end(), {"-show_entries", entries, "-of", "default=nw=1:nk=1", clip.string()});
  const RunResult run = RunProgram(args);
  return run.status == 0 ? std::atof(run.out.c_str()) : -1.0;
}

std::string ProbeText(const fs::path& clip, const char* stream, const char* entries) {
  const RunResult run = RunProgram({Which("ffprobe"), "-v", "error", "-select_streams", stream,
                              "-show_entries", entries, "-of", "default=nw=1:nk=1", clip.string()});
  std::string text = run.out;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and so has
// to be expanded in the test body itself.
#define SKIP_WITHOUT_TOOLS()                                                              \
  if (!HasDisplay()) GTEST_SKIP() << "needs a display for OpenGL (run under xvfb-run)";  \
  if (!HasProgram("ffprobe") || !HasProgram("ffmpeg")) GTEST_SKIP() << "needs ffprobe and ffmpeg"

TEST(RenderToolTest, MakesAnMp4WithPicturesAndTheCommentaryAtItsCycle) {
  SKIP_WITHOUT_TOOLS();
  const fs::path clip = ScratchDir() / "slice.mp4";
  const fs::path transcript = ScratchDir() / "slice-sentences.txt";
  fs::remove(clip);
  // Set in this process because CChild hands its environ to the child; unset after the run so that
  // later renders do not inherit it.
  setenv("CORVANE_SPEECH_TEXT", transcript.c_str(), 1);
  const RunResult run = RunProgram({kRender, kLog, "--from", "20", "--to", "50", "-o", clip.string(),
                              "--size", "192x108", "--fps", "25"});
  unsetenv("CORVANE_SPEECH_TEXT");
  ASSERT_EQ(run.status, 0) << run.err;
  // The clip must be the only match, with no working file beside it. The transcript does not
  // count, as its name does not start with slice.mp4.
  EXPECT_EQ(FilesLike(clip), std::vector<std::string>{"slice.mp4"});

  EXPECT_EQ(ProbeText(clip, "v:0", "stream=codec_name"), "h264");
  EXPECT_EQ(ProbeText(clip, "a:0", "stream=codec_name"), "aac");
  EXPECT_EQ(Probe(clip, "stream=width", "v:0"), 192);
  EXPECT_EQ(Probe(clip, "stream=height", "v:0"), 108);
  // 30 cycles of match at ten a second, within one picture.
  EXPECT_NEAR(Probe(clip, "format=duration"), 3.0, 1.0 / 25 + 1e-3);

  // The first sentence said: its cycle, and where the clip's time line put it.
  FILE* said = std::fopen(transcript.c_str(), "r");
  ASSERT_NE(said, nullptr);
  int cycle = 0;
  long long startMs = 0;
  ASSERT_EQ(std::fscanf(said, "cycle %d at %lld ms:", &cycle, &startMs), 2);
  std::fclose(said);
  // Presented when the next whole frame comes on screen.
  EXPECT_EQ(startMs, (cycle - 20 + 1) * 100);

  // Decodes the sound to raw 16-bit mono at 8000 samples a second on stdout, so a sample's index
  // divided by 8000 is its time in seconds.
  const RunResult audio = RunProgram({Which("ffmpeg"), "-v", "error", "-i", clip.string(), "-map",
                                "0:a", "-f", "s16le", "-ac", "1", "-ar", "8000", "-"});
  ASSERT_EQ(audio.status, 0) << audio.err;
  const auto* samples = reinterpret_cast<const std::int16_t*>(audio.out.data());
  const std::size_t count = audio.out.size() / 2;
  // The first sample with an amplitude of 1500 or more is taken as the start of speech; quieter
  // noise is passed over.
  std::size_t onset = 0;
  while (onset < count && std::abs(samples[onset]) < 1500) ++onset;
  ASSERT_LT(onset, count) << "the sound track is silent";
  // The 0.2 s allowed is 1600 samples either way.
  EXPECT_NEAR(static_cast<double>(onset) / 8000.0, static_cast<double>(startMs) / 1000.0, 0.2);
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // after the program; OUT stands for the clip's path
  // Text that the single stderr line has to contain.
  const char* says;
};

class RenderToolErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(RenderToolErrors, OneLineExitOneAndNoFile) {
  SKIP_WITHOUT_TOOLS();
  // A clip name for each case, so a leftover of one cannot be blamed on another.
  const fs::path clip = ScratchDir() / (std::string("error-") + GetParam().name + ".mp4");
  std::vector<std::string> args = {kRender};
  for (const std::string& a : GetParam().args) args.push_back(a == "OUT" ? clip.string() : a);
  const RunResult run = RunProgram(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_TRUE(FilesLike(clip).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderToolErrors,
    testing::Values(
        ErrorCase{"range_after_the_end", {kLog, "--from", "150", "--to", "400", "-o", "OUT"},
                  "outside the match"},
        ErrorCase{"range_before_the_start", {kLog, "--from", "-5", "--to", "10", "-o", "OUT"},
                  "outside the match"},
        ErrorCase{"no_log", {CORVANE_TEST_DATA "/frame-1234-v3.txt", "--from", "1", "--to", "10", "-o", "OUT"},
                  "not a game log"},
        ErrorCase{"missing_file", {CORVANE_TEST_DATA "/no-such.rcg", "--from", "1", "--to", "10", "-o", "OUT"},
                  "no-such.rcg"},
        ErrorCase{"unwritable_output",
                  {kLog, "--from", "1", "--to", "10", "-o", "/proc/no-such-folder/clip.mp4"},
                  "cannot write"},
        ErrorCase{"reversed_range", {kLog, "--from", "30", "--to", "10", "-o", "OUT"}, "--from"},
        ErrorCase{"unknown_rate", {kLog, "--from", "1", "--to", "10", "--fps", "30", "-o", "OUT"},
                  "--fps"},
        ErrorCase{"odd_size", {kLog, "--from", "1", "--to", "10", "--size", "191x108", "-o", "OUT"},
                  "--size"}),
    [](const testing::TestParamInfo<ErrorCase>& named) { return std::string(named.param.name); });

// A render ended by a signal (the viewer's Cancel) leaves nothing behind.
TEST(RenderToolTest, CancelledRenderLeavesNoFile) {
  SKIP_WITHOUT_TOOLS();
  const fs::path clip = ScratchDir() / "cancelled.mp4";
  fs::remove(clip);
  // Nearly the whole log is asked for, to keep the render busy when the signal comes.
  CChild child({kRender, kLog, "--from", "1", "--to", "200", "-o", clip.string(), "--size",
                "192x108", "--no-speech"});
  // Has to stop the test before kill: a pid of -1 would send SIGTERM to every process this user
  // may signal.
  ASSERT_GT(child.Pid(), 0);
  std::string line;
  ASSERT_TRUE(child.ReadErrorLine(line));  // the first progress line: the file exists now
  EXPECT_NE(line.find('%'), std::string::npos) << line;
  kill(child.Pid(), SIGTERM);
  const RunResult run = child.Finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cancelled"), std::string::npos) << run.err;
  EXPECT_TRUE(FilesLike(clip).empty());
}

}  // namespace
