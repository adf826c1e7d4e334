// Fuzz target of the recording round trip: the input is read as a game log of any kind, the
// frames kept are saved as a recording (the text log received matches are kept as), and
// the recording read back must give the same frames, extras and team names.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "match/show_values.h"
#include "sources/log_reader.h"
#include "sources/log_writer.h"
#include "sources/match_file.h"
#include "sources/recording_keeper.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

// A few frames are enough for every path of the writer; more only cost time.
constexpr std::size_t kFuzzFrameLimit = 16;

// A folder of this process for the input and the recording, removed at exit.
class CScratch {
 public:
  CScratch() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/recording-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder");
    m_folder = pattern;
  }
  ~CScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  CScratch(const CScratch&) = delete;
  CScratch& operator=(const CScratch&) = delete;
  std::string File(const char* name) const { return m_folder + "/" + name; }

 private:
  std::string m_folder;
};

// No thread an input: the fuzzer runs many of them a second.
Expected<MatchFile> Read(const std::string& path) {
  MatchFileOptions options;
  options.frameLimit = kFuzzFrameLimit;
  options.inflate = CLogReader::Inflate::OnCallersThread;
  return ReadMatchFile(path, std::move(options));
}

// The values a source gives; what the store derives from them (speed, display directions,
// turn rates, motion class) follows from the sequence. The view quality is high or low (a
// damaged binary show may hold any number there).
bool SameWhole(std::int16_t a, std::int16_t b) {
  // No server sends these below 0: a damaged binary show's integer part there is the floor,
  // a text show's the value cut toward zero.
  return a == b || ((a < 0 || b < 0) && (a - b == 1 || b - a == 1));
}

bool SameObject(const ObjectState& a, const ObjectState& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.bodyAngle == b.bodyAngle && a.headAngle == b.headAngle &&
         a.vx == b.vx && a.vy == b.vy && a.vz == b.vz && SameWhole(a.stamina, b.stamina) &&
         SameWhole(a.effort, b.effort) && SameWhole(a.recovery, b.recovery) && a.viewWidth == b.viewWidth &&
         (a.viewQuality == 1) == (b.viewQuality == 1) &&
         a.modeFlags == b.modeFlags;
}

bool SameFrame(const MatchFrame& a, const MatchFrame& b) {
  if (a.cycle != b.cycle || a.matchMode != b.matchMode || a.scoreLeft != b.scoreLeft ||
      a.scoreRight != b.scoreRight || a.eventKind != b.eventKind || a.eventSide != b.eventSide ||
      a.eventPlayer != b.eventPlayer) {
    return false;
  }
  // A recording carries of the ball its place and motion alone (what a player has beyond
  // them, a version-1 show gives the ball too).
  const ObjectState& ball = a.objects[0];
  const ObjectState& ballBack = b.objects[0];
  if (ball.x != ballBack.x || ball.y != ballBack.y || ball.vx != ballBack.vx || ball.vy != ballBack.vy) {
    return false;
  }
  for (int i = 1; i < kObjectCount; ++i) {
    if (!SameObject(a.objects[i], b.objects[i])) return false;
  }
  return true;
}

// Binary shows carry these values as floats, and a recording writes a float's shortest form:
// it reads back to the same float.
bool SameFloat(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

bool SameExtras(const FrameExtras& a, const FrameExtras& b) {
  for (int i = 0; i < 2 * kPlayersPerTeam; ++i) {
    const PlayerExtras& p = a.players[i];
    const PlayerExtras& q = b.players[i];
    // What the source carried comes back (a recording may carry more: the state word of a
    // binary show is in its frame), as far as a text show can hold it: a type or stamina
    // no show can name is left out.
    const bool type = (p.carried & CarriedType) && p.playerType >= kLowestPlayerType &&
                      p.playerType <= kHighestPlayerType;
    const bool stamina = (p.carried & CarriedStamina) && IsShowNumber(p.stamina) && IsShowNumber(p.effort) &&
                         IsShowNumber(p.recovery);
    const bool capacity = stamina && (p.carried & CarriedCapacity) && IsShowNumber(p.capacity);
    if ((p.carried & ~(CarriedType | CarriedStamina | CarriedCapacity) & ~q.carried) != 0) return false;
    if (type && p.playerType != q.playerType) return false;
    if ((p.carried & CarriedState) && p.stateWord != q.stateWord) return false;
    if (stamina &&
        !(SameFloat(p.stamina, q.stamina) && SameFloat(p.effort, q.effort) && SameFloat(p.recovery, q.recovery))) {
      return false;
    }
    if (capacity && !SameFloat(p.capacity, q.capacity)) return false;
  }
  return true;
}

// A team name as a recording can hold it: one word (blanks, parentheses, quotes and control
// characters become '_'), and "null" is the word for no name.
std::string WrittenName(std::string name) {
  for (char& c : name) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '"' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return name == "null" ? std::string() : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CScratch scratch;
  const std::string input = scratch.File("input.rcg");
  const std::string recording = scratch.File("recording.rcg");
  if (std::FILE* out = std::fopen(input.c_str(), "wb")) {
    Check(size == 0 || std::fwrite(data, 1, size, out) == size, "the input written");
    std::fclose(out);
  }
  Expected<MatchFile> first = Read(input);
  if (!first || first->frames->GetFrameCount() == 0) return 0;
  CFrameStore& read = *first->frames;
  const int frames = read.GetFrameCount();
  Check(WriteGameLog(recording, LogFormat::Text, CopyRecording(read)).HasValue(), "a recording written");

  Expected<MatchFile> second = Read(recording);
  Check(second && second->outcome.result == LoadComplete && second->outcome.dropped == 0, "a recording read whole");
  CFrameStore& back = *second->frames;
  Check(back.GetFrameCount() == frames, "every frame read back");
  TeamSnapshot a{};
  TeamSnapshot b{};
  read.GetTeams(a);
  back.GetTeams(b);
  Check(WrittenName(a.leftTeam) == b.leftTeam && WrittenName(a.rightTeam) == b.rightTeam, "the team names");
  for (int i = 0; i < frames; ++i) {
    MatchFrame before{};
    MatchFrame after{};
    Check(read.CopyFrame(i, before) && back.CopyFrame(i, after), "both frames");
    Check(SameFrame(before, after), "the same frame read back");
    FrameExtras extrasBefore{};
    FrameExtras extrasAfter{};
    const bool had = read.CopyFrameExtras(i, extrasBefore);
    const bool has = back.CopyFrameExtras(i, extrasAfter);
    Check(!had || (has && SameExtras(extrasBefore, extrasAfter)), "the same extras read back");
  }
  ::unlink(recording.c_str());
  return 0;
}
