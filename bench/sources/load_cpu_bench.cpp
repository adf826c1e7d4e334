// The CPU (user + system) of whole processes that load a game log, against whole processes
// that only inflate it (a bare gzread loop) or, for a plain file, only read it (cat). Each
// measurement is one process started afresh, its CPU taken from the kernel when it ends, so
// startup, every thread and every page fault count. Runs are interleaved (load, reference,
// next file, ...) and each figure is the median of the rounds. Then the batch: logs per
// core-second for `corvane-dump stats --csv` over the files fanned out with GNU parallel,
// beside the gzread loop and `true` fanned out the same way, the batches interleaved round
// by round. With --long TEXT_LOG, the peak memory of `corvane-dump stats` on that text log
// and on ten matches of it one after the other (the shows' cycles moved on by a match each
// time).
//
// usage: load_cpu_bench [--rounds N] [--batch LOGS] [--long TEXT_LOG] FILE...
//   (the bench also runs itself as the measured child: --child-load FILE, --child-gzread FILE)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/frame_store.h"
#include "sources/log_loader.h"

namespace {

// The viewer's load: the log loader reads the whole log into a frame store (here on this
// thread, as its own thread does).
int ChildLoad(const char* path) {
  CFrameStore frames;
  CLogLoader loader(frames);
  loader.Run(path);
  const LoadResult result = loader.Result();
  if (result != LoadComplete && result != LoadTruncated) return 1;
  return frames.GetFrameCount() > 0 ? 0 : 1;
}

int ChildGzread(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return 1;
  static char buffer[64 * 1024];
  while (gzread(file, buffer, sizeof buffer) > 0) {
  }
  gzclose(file);
  return 0;
}

std::string OwnFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  path[length] = '\0';
  std::string folder(path);
  return folder.substr(0, folder.rfind('/'));
}

// CPU seconds of the process run with args (and of everything it waited for); negative when
// it could not run or failed. Its output goes to /dev/null; peakKb, when given, takes its
// peak resident memory.
double ChildCpu(const std::vector<std::string>& args, long* peakKb = nullptr) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr) {
      _exit(127);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool IsGzip(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char magic[2] = {};
  const bool gzip = std::fread(magic, 1, 2, f) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
  std::fclose(f);
  return gzip;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct Row {
  std::string path;
  bool gzip;
  std::vector<double> load;
  std::vector<double> reference;
  bool failed = false;
};

// Logs per core-second of the command run once per log by parallel (one job per core).
double BatchRate(const std::vector<std::string>& command, const std::vector<std::string>& logs) {
  std::vector<std::string> args = {"parallel", "--will-cite", "-j", std::to_string(sysconf(_SC_NPROCESSORS_ONLN))};
  args.insert(args.end(), command.begin(), command.end());
  args.push_back(":::");
  args.insert(args.end(), logs.begin(), logs.end());
  const double cpu = ChildCpu(args);
  return cpu > 0 ? static_cast<double>(logs.size()) / cpu : -1;
}

// Writes ten matches of the text log at path one after the other as a gzip text log: the
// header lines once, each show's cycle moved on by the match's length each time. False when
// the log cannot be read or written.
bool WriteTenMatches(const std::string& path, const std::string& out) {
  std::vector<std::string> lines;
  {
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    std::string line;
    char buffer[1 << 16];
    while (gzgets(in, buffer, sizeof buffer) != nullptr) {
      line += buffer;
      if (!line.empty() && line.back() == '\n') {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
    gzclose(in);
  }
  constexpr std::string_view kShow = "(show ";
  long last = 0;
  for (const std::string& l : lines) {
    if (l.rfind(kShow, 0) == 0) last = std::max(last, std::atol(l.c_str() + kShow.size()));
  }
  gzFile to = gzopen(out.c_str(), "wb1");
  if (to == nullptr || lines.empty()) return false;
  for (int match = 0; match < 10; ++match) {
    for (std::size_t i = match == 0 ? 0 : 1; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      std::string moved = l;
      if (l.rfind(kShow, 0) == 0) {
        char* end = nullptr;
        const long cycle = std::strtol(l.c_str() + kShow.size(), &end, 10);
        moved = std::string(kShow) + std::to_string(cycle + match * (last + 100)) + end;
      }
      gzwrite(to, moved.data(), static_cast<unsigned>(moved.size()));
    }
  }
  return gzclose(to) == Z_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child-load") == 0) return ChildLoad(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--child-gzread") == 0) return ChildGzread(argv[2]);
  int rounds = 5;
  int batch = 200;
  std::string longLog;
  std::vector<Row> rows;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--long") == 0 && i + 1 < argc) {
      longLog = argv[++i];
    } else if (std::strcmp(argv[i], "--batch") == 0 && i + 1 < argc) {
      batch = std::max(0, std::atoi(argv[++i]));
    } else {
      rows.push_back(Row{argv[i], IsGzip(argv[i]), {}, {}});
    }
  }
  if (rows.empty() && longLog.empty()) {
    std::fprintf(stderr, "usage: load_cpu_bench [--rounds N] [--batch LOGS] [--long TEXT_LOG] FILE...\n");
    return 2;
  }
  const std::string self = OwnFolder() + "/load_cpu_bench";
  // Interleaved: every round loads and reads every file once, so that all figures see the
  // same machine.
  for (int round = 0; round < rounds; ++round) {
    for (Row& row : rows) {
      if (row.failed) continue;
      const double load = ChildCpu({self, "--child-load", row.path});
      const double reference = row.gzip ? ChildCpu({self, "--child-gzread", row.path})
                                        : ChildCpu({"cat", row.path});
      if (load < 0 || reference < 0) {
        row.failed = true;
        continue;
      }
      row.load.push_back(load);
      row.reference.push_back(reference);
    }
  }
  if (!rows.empty()) std::printf("whole-process CPU (user+system), median of %d interleaved runs\n", rounds);
  if (!rows.empty()) std::printf("%-28s %10s %10s %8s  %s\n", "file", "load ms", "ref ms", "ratio", "reference");
  for (const Row& row : rows) {
    if (row.failed) {
      std::printf("%-28s %s\n", BaseName(row.path).c_str(), "not loaded (no log this build reads)");
      continue;
    }
    const double load = Median(row.load);
    const double reference = Median(row.reference);
    std::printf("%-28s %10.1f %10.1f %8.2f  %s\n", BaseName(row.path).c_str(), load * 1e3,
                reference * 1e3, load / reference, row.gzip ? "gzread loop" : "cat");
  }
  const std::string dump = OwnFolder() + "/corvane-dump";
  if (!longLog.empty()) {
    char name[] = "/tmp/load-cpu-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0 || !WriteTenMatches(longLog, name)) {
      std::fprintf(stderr, "load_cpu_bench: %s: cannot make ten matches of it\n", longLog.c_str());
      if (fd >= 0) unlink(name);
      return 1;
    }
    close(fd);
    long one = 0;
    long ten = 0;
    const bool ran = ChildCpu({dump, "stats", "--csv", "--no-rcl", longLog}, &one) > 0 &&
                     ChildCpu({dump, "stats", "--csv", "--no-rcl", name}, &ten) > 0;
    unlink(name);
    if (!ran) {
      std::fprintf(stderr, "load_cpu_bench: corvane-dump stats did not run\n");
      return 1;
    }
    std::printf("corvane-dump stats peak memory: one match %.1f MB, ten matches %.1f MB, ratio %.2f\n",
                one / 1024.0, ten / 1024.0, static_cast<double>(ten) / one);
  }
  if (batch == 0 || rows.empty()) return 0;
  std::vector<std::string> logs;
  for (int i = 0; logs.size() < static_cast<std::size_t>(batch); ++i) {
    const Row& row = rows[static_cast<std::size_t>(i) % rows.size()];
    if (!row.failed) logs.push_back(row.path);
    if (i > batch * 2 && logs.empty()) break;
  }
  if (logs.empty()) return 0;
  // Interleaved as the loads are, so that the figures see the same machine; true shows
  // what parallel, the shell it starts and a process starting cost alone, the most any
  // command can reach.
  std::vector<double> stats;
  std::vector<double> gzread;
  std::vector<double> nothing;
  for (int round = 0; round < rounds; ++round) {
    stats.push_back(BatchRate({dump, "stats", "--csv"}, logs));
    gzread.push_back(BatchRate({self, "--child-gzread"}, logs));
    nothing.push_back(BatchRate({"true"}, logs));
    if (stats.back() < 0 || gzread.back() < 0 || nothing.back() < 0) {
      std::fprintf(stderr, "load_cpu_bench: the batch did not run (is GNU parallel installed?)\n");
      return 1;
    }
  }
  std::printf("batch of %zu logs with GNU parallel, CPU of every process (parallel's own included), "
              "median of %d interleaved runs\n",
              logs.size(), rounds);
  std::printf("corvane-dump stats --csv: %.1f logs per core-second\n", Median(stats));
  std::printf("gzread loop:              %.1f logs per core-second\n", Median(gzread));
  std::printf("true (parallel alone):    %.1f jobs per core-second\n", Median(nothing));
  // What the command itself costs, parallel's share taken out.
  const auto alone = [&nothing](double rate) { return 1 / (1 / rate - 1 / Median(nothing)); };
  std::printf("without parallel's own:   corvane-dump %.1f, gzread loop %.1f logs per core-second\n",
              alone(Median(stats)), alone(Median(gzread)));
  return 0;
}
