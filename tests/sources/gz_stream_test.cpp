#include "sources/gz_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Text that compresses like a log's: repeated shapes with changing numbers.
Bytes LogLikeText(std::size_t size, int seed) {
  Bytes text;
  for (int line = seed; text.size() < size; ++line) {
    const std::string row = "(show " + std::to_string(line) + " ((b) " + std::to_string(line * 37 % 1009) +
                            " -3.5 0 0) ((l 1) 0 0x1 -49.1588 " + std::to_string(line % 13) + "))\n";
    text.insert(text.end(), row.begin(), row.end());
  }
  text.resize(size);
  return text;
}

// One gzip member of data; a name and a comment in its header when named.
Bytes Member(const Bytes& data, int level = 6, bool named = false) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  gz_header header{};
  char name[] = "match.rcg";
  char comment[] = "a comment";
  if (named) {
    header.name = reinterpret_cast<Bytef*>(name);
    header.comment = reinterpret_cast<Bytef*>(comment);
    header.hcrc = 1;
    EXPECT_EQ(deflateSetHeader(&z, &header), Z_OK);
  }
  Bytes packed(deflateBound(&z, data.size()) + 64);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes WithoutLast(const Bytes& b, std::size_t count) { return Bytes(b.begin(), b.end() - static_cast<std::ptrdiff_t>(count)); }

Bytes Flipped(Bytes b, std::size_t at) {
  b[at] ^= 0xff;
  return b;
}

// A stored (uncompressed) member whose compressed size is exactly size, so that where it
// ends in the reader's input buffer is known.
Bytes MemberOfSize(std::size_t size) {
  std::size_t length = size - 23;
  for (;;) {
    const Bytes member = Member(LogLikeText(length, 1), 0);
    if (member.size() == size) return member;
    length += size - member.size();
  }
}

struct StreamCase {
  const char* what;
  Bytes file;
  Bytes expected;  // every byte the stream gives
  int last;        // what the final Read returns: 0 at the end, -1 on damage
};

TEST(GzStream, GivesTheDecodedBytesAndHowTheFileEnded) {
  const Bytes a = LogLikeText(300000, 1);
  const Bytes b = LogLikeText(70000, 5000);
  const Bytes gz = Member(a);
  const std::size_t trailer = gz.size() - 8;
  // The input is read 32 KB at a time: this member ends one byte before the first read's end.
  const Bytes early = MemberOfSize(32 * 1024 - 1);
  const Bytes earlyText(LogLikeText(early.size() - 23, 1));
  const StreamCase cases[] = {
      {"plain bytes", a, a, 0},
      {"an empty file", {}, {}, 0},
      {"one member", gz, a, 0},
      {"a member with a name, a comment and a header checksum", Member(a, 6, true), a, 0},
      {"two members", Joined({gz, Member(b)}), Joined({a, b}), 0},
      {"a member and bytes that are no member", Joined({gz, LogLikeText(100, 9)}), a, 0},
      {"a member and a lone first byte of gzip's magic", Joined({gz, {0x1f}}), a, 0},
      {"a second member starting one byte before the first read's end",
       Joined({early, Member(b)}), Joined({earlyText, b}), 0},
      {"the trailer short by a byte", WithoutLast(gz, 1), a, -1},
      {"the trailer missing", WithoutLast(gz, 8), a, -1},
      {"the checksum flipped", Flipped(gz, trailer + 1), a, -1},
      {"the length flipped", Flipped(gz, trailer + 5), a, -1},
      {"the second member cut short", WithoutLast(Joined({gz, Member(b)}), 3), Joined({a, b}), -1},
      {"a header and nothing else", Bytes(gz.begin(), gz.begin() + 10), {}, -1},
  };
  for (const StreamCase& c : cases) {
    const std::string path = WriteScratchFile("stream.gz", c.file);
    CGzStream in;
    ASSERT_TRUE(in.Open(path.c_str())) << c.what;
    Bytes got;
    std::vector<std::uint8_t> buffer(40000);
    int last = 0;
    // Sizes both below and above the stream's own buffer, which it decodes straight into.
    for (unsigned piece = 1000;; piece = piece == 1000 ? 40000 : 1000) {
      last = in.Read(buffer.data(), piece);
      if (last <= 0) break;
      got.insert(got.end(), buffer.begin(), buffer.begin() + last);
    }
    EXPECT_EQ(last, c.last) << c.what;
    EXPECT_EQ(got.size(), c.expected.size()) << c.what;
    EXPECT_TRUE(got == c.expected) << c.what;
    EXPECT_FALSE(in.NotEof()) << c.what;
  }
}

// A damaged stream delivers what decoded before the damage, and then says so.
TEST(GzStream, DamageInsideTheDataEndsWithAnError) {
  const Bytes a = LogLikeText(300000, 1);
  Bytes gz = Member(a);
  for (std::size_t i = gz.size() / 2; i < gz.size() / 2 + 64; ++i) gz[i] ^= 0x5a;
  const std::string path = WriteScratchFile("damaged.gz", gz);
  CGzStream in;
  ASSERT_TRUE(in.Open(path.c_str()));
  Bytes got;
  std::vector<std::uint8_t> buffer(65536);
  int last = 0;
  while ((last = in.Read(buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    got.insert(got.end(), buffer.begin(), buffer.begin() + last);
  }
  EXPECT_EQ(last, -1);
  ASSERT_LE(got.size(), a.size());
  // The first half of the compressed data is intact, so well over a tenth decodes.
  EXPECT_GT(got.size(), a.size() / 10);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(a.size() / 10), a.begin()));
}

}  // namespace
