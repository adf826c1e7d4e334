// Replays a corpus of real logs and captures through a fuzz target, then random mutations
// of them for a bounded time. Builds with any compiler; clang's libFuzzer can drive the same
// targets. For the log target a log goes in as it is on disk behind the byte that picks its
// path; a capture (plain or gzip) is decompressed and goes in as the datagrams of PROTOCOL
// (0: monitor protocol 1, 1: protocol 2, 2: text, 3: JSON). With --raw (the targets that
// take one kind of input) every file goes in decompressed, as it is, with no byte before it.
//   log_fuzz_driver [--seconds N] [--seed S] [--raw] [--capture PROTOCOL FILE]... FILE...

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "sources/gz_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// Mutations that hit what log readers get wrong: flipped bits, cuts, record types and
// lengths set to extremes, bytes inserted or repeated.
void Mutate(Bytes& b, std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int steps = 1 + static_cast<int>(pick(4));
  for (int s = 0; s < steps; ++s) {
    switch (pick(8)) {
      case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        break;
      case 1:
        b.resize(pick(b.size() + 1));
        break;
      case 2:
        if (b.size() >= 2) {
          const std::size_t at = pick(b.size() - 1);
          const std::uint8_t values[] = {0x00, 0x01, 0x02, 0x05, 0x06, 0x09, 0x7f, 0xff};
          b[at] = values[pick(8)];
          b[at + 1] = values[pick(8)];
        }
        break;
      case 3: {
        const std::size_t at = pick(b.size() + 1);
        Bytes junk(pick(64) + 1);
        for (auto& c : junk) c = static_cast<std::uint8_t>(rng());
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), junk.begin(), junk.end());
        break;
      }
      case 4:
        if (!b.empty()) {
          const std::size_t at = pick(b.size());
          const std::size_t len = std::min<std::size_t>(pick(3000) + 1, b.size() - at);
          const Bytes part(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), part.begin(), part.end());
        }
        break;
      case 5:
        // After the byte that picks the path.
        if (b.size() >= 5) {
          std::memcpy(b.data() + 1, "ULG", 3);
          b[4] = static_cast<std::uint8_t>(rng());
        }
        break;
      case 6: {
        // What text records get wrong: parentheses, numbers out of range, odd sides and tags.
        static const char* const kTokens[] = {"(", ")", "((", "))", " nan", " inf", " 1e400",
                                              " -0", "\"", "\n", " 0x", "((l 12) ", "((x 1) ",
                                              "(zz 1) ", " (pm 99)", " (tm a b 1 2)",
                                              " 99999999999999999999", "(show 1 ((b) 0 0 0 0))\n"};
        const char* token = kTokens[pick(std::size(kTokens))];
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), token,
                 token + std::strlen(token));
        break;
      }
      default:
        if (b.size() > 8) b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() - 4)), b.begin() + static_cast<std::ptrdiff_t>(b.size() - pick(4)));
        break;
    }
  }
}

// The log target's first byte picks the path: 0 for a log file, 1 + protocol for datagrams;
// none before a raw input.
bool ReadInput(const char* path, bool decompress, const std::uint8_t* pathByte, Bytes& out) {
  out.clear();
  if (pathByte != nullptr) out.push_back(*pathByte);
  if (decompress) {
    CGzStream in;
    if (!in.Open(path)) return false;
    std::uint8_t chunk[4096];
    int got;
    while ((got = in.Read(chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + got);
    return got == 0;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 20;
  unsigned seed = std::random_device{}();
  std::vector<Bytes> corpus;
  bool raw = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--raw") == 0) {
      raw = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      const bool capture = std::strcmp(argv[i], "--capture") == 0 && i + 2 < argc;
      const std::uint8_t pathByte =
          capture ? static_cast<std::uint8_t>(1 + std::atoi(argv[++i]) % 4) : 0;
      if (capture) ++i;
      Bytes input;
      if (!ReadInput(argv[i], capture || raw, raw ? nullptr : &pathByte, input)) {
        std::fprintf(stderr, "log_fuzz_driver: %s: cannot be read\n", argv[i]);
        return 2;
      }
      corpus.push_back(std::move(input));
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  // Out before the first input: an abort loses what stdout still buffers.
  std::printf("seed %u\n", seed);
  std::fflush(stdout);
  for (const Bytes& b : corpus) LLVMFuzzerTestOneInput(b.data(), b.size());
  std::mt19937 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    Bytes b = corpus[rng() % corpus.size()];
    Mutate(b, rng);
    LLVMFuzzerTestOneInput(b.data(), b.size());
    ++runs;
  }
  std::printf("%ld mutated inputs, no fault\n", runs);
  return 0;
}
