#include "sources/read_ahead.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "test_files.h"
#include "sources/gz_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Read {
  Bytes bytes;
  int last = 0;  // what the final Read returned: 0 at the end, -1 on damage
};

// Reads the whole source in pieces of the given sizes, taken in turn.
Read ReadAll(IByteSource& source, const std::vector<unsigned>& pieces) {
  Read out;
  std::vector<std::uint8_t> buffer(*std::max_element(pieces.begin(), pieces.end()));
  for (std::size_t i = 0;; ++i) {
    const int got = source.Read(buffer.data(), pieces[i % pieces.size()]);
    if (got <= 0) {
      out.last = got;
      EXPECT_FALSE(source.NotEof());
      EXPECT_EQ(source.Read(buffer.data(), 1), got) << "the end is reported again";
      return out;
    }
    out.bytes.insert(out.bytes.end(), buffer.begin(), buffer.begin() + got);
  }
}

// Over two megabytes of gzip, more than the read-ahead holds at once.
std::string WriteLongGzip(const std::string& name) {
  const std::string path = ProgramScratch().File(name);
  gzFile out = gzopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  for (int line = 0; line < 80000; ++line) {
    const std::string text = "(show " + std::to_string(line) + " ((b) " +
                             std::to_string(line % 977) + " -3.5 0 0))\n";
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
  }
  gzclose(out);
  return path;
}

Read ReadDirectly(const std::string& path) {
  CGzStream in;
  EXPECT_TRUE(in.Open(path.c_str()));
  return ReadAll(in, {65536});
}

// Read ahead, a file gives the very bytes and the very end that reading it directly gives,
// whatever the sizes the reader asks for: damaged data included, where every byte decoded
// before the damage still comes first.
TEST(ReadAhead, GivesTheStreamsBytesAndItsEnd) {
  const Bytes gz = ReadWholeFile(TestDataPath("text-v6-head.rcg.gz"));
  const struct {
    const char* name;
    std::string path;
  } rows[] = {
      {"plain", TestDataPath("head-200-v3.rcg")},
      {"gzip", TestDataPath("text-v6-head.rcg.gz")},
      {"gzip of many blocks", WriteLongGzip("ahead-long.rcg.gz")},
      {"gzip cut short", WriteScratchFile("ahead-cut.rcg.gz", Bytes(gz.begin(), gz.begin() + gz.size() / 2))},
      {"gzip without its trailer", WriteScratchFile("ahead-trailer.rcg.gz", Bytes(gz.begin(), gz.end() - 8))},
      {"empty", WriteScratchFile("ahead-empty.rcg", "")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Read direct = ReadDirectly(row.path);
    for (const std::vector<unsigned>& pieces :
         {std::vector<unsigned>{65536}, {1, 7, 4093}, {300000}}) {
      CGzStream in;
      ASSERT_TRUE(in.Open(row.path.c_str()));
      CReadAhead ahead(in);
      const Read read = ReadAll(ahead, pieces);
      EXPECT_EQ(read.last, direct.last);
      EXPECT_EQ(read.bytes, direct.bytes);
    }
  }
  EXPECT_EQ(ReadDirectly(rows[3].path).last, -1);
  EXPECT_GT(ReadDirectly(rows[2].path).bytes.size(), 2u << 20);
  for (const auto& row : rows) {
    if (row.path.rfind(ProgramScratch().Path(), 0) == 0) ::unlink(row.path.c_str());
  }
}

// A reader that stops early ends the thread, which may be waiting for room or reading a
// source without end.
TEST(ReadAhead, EndsWhenTheReaderStopsEarly) {
  const std::string longGzip = WriteLongGzip("ahead-long.rcg.gz");
  for (const std::string& path : {std::string("/dev/zero"), longGzip}) {
    CGzStream in;
    ASSERT_TRUE(in.Open(path.c_str()));
    CReadAhead ahead(in);
    std::uint8_t byte = 1;
    EXPECT_EQ(ahead.Read(&byte, 1), 1) << path;
    EXPECT_TRUE(ahead.NotEof()) << path;
  }
  ::unlink(longGzip.c_str());
}

}  // namespace
