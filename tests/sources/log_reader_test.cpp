#include "sources/log_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A payload whose every byte tells where it came from.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

std::vector<Bytes> ReadAll(CLogReader& reader) {
  std::vector<Bytes> records;
  while (reader.Next()) records.emplace_back(reader.Record(), reader.Record() + reader.RecordSize());
  return records;
}

// What a monitor receives for a version-3 show: the latest play mode and teams, then the
// short show from the ball on, zero everywhere else.
TEST(LogReader, RebuildsVersionThreeShowsAsProtocolTwoRecords) {
  const Bytes teams = Pattern(36, 0x40);
  const Bytes show = Pattern(1428, 0x11);
  Bytes log = {'U', 'L', 'G', 3, 0, 5, 7, 0, 6};
  Append(log, teams);
  Append(log, {0, 1});
  Append(log, show);
  CLogReader reader;
  ASSERT_TRUE(reader.Open(WriteScratchFile("rebuilt-v3.rcg", log)));
  const std::vector<Bytes> records = ReadAll(reader);
  EXPECT_EQ(reader.Result(), LoadComplete);
  ASSERT_EQ(records.size(), 1u);
  Bytes expected(kDisplayRecordV2Size, 0);
  expected[1] = 1;
  expected[4] = 7;
  std::copy(teams.begin(), teams.end(), expected.begin() + 6);
  std::copy(show.begin(), show.end(), expected.begin() + 44);
  EXPECT_EQ(records[0], expected);
}

// Version 2 shows are protocol-1 records with nothing after the show info, whatever the
// records before them held; version 1 records are yielded as they are, shows only.
TEST(LogReader, YieldsShowRecordsOfVersionsOneAndTwo) {
  const Bytes first = Pattern(316, 0x21);
  const Bytes second = Pattern(316, 0x55);
  Bytes v2 = {'U', 'L', 'G', 2, 0, 1};
  Append(v2, first);
  Append(v2, {0, 2, 0, 1, 0, 3, 'a', 'b', 'c', 0, 1});
  Append(v2, second);
  CLogReader reader;
  ASSERT_TRUE(reader.Open(WriteScratchFile("shows-v2.rcg", v2)));
  std::vector<Bytes> records = ReadAll(reader);
  EXPECT_EQ(reader.Result(), LoadComplete);
  ASSERT_EQ(records.size(), 2u);
  Bytes expected(kDisplayRecordV1Size, 0);
  expected[1] = 1;
  std::copy(second.begin(), second.end(), expected.begin() + 2);
  EXPECT_EQ(records[1], expected);

  Bytes show = Pattern(kDisplayRecordV1Size, 0x31);
  show[0] = 0;
  show[1] = 1;
  Bytes message = Pattern(kDisplayRecordV1Size, 0x77);
  message[0] = 0;
  message[1] = 2;
  Bytes v1 = message;
  Append(v1, show);
  ASSERT_TRUE(reader.Open(WriteScratchFile("shows-v1.rcg", v1)));
  EXPECT_EQ(reader.Version(), 1);
  records = ReadAll(reader);
  EXPECT_EQ(reader.Result(), LoadComplete);
  EXPECT_EQ(records, std::vector<Bytes>{show});
}

// The stop is seen between records and inside a long message, whose payload is skipped in
// chunks rather than read whole.
TEST(LogReader, StopsBetweenRecordsAndInsideLongPayloads) {
  Bytes log = {'U', 'L', 'G', 3, 0, 1};
  Append(log, Bytes(1428, 0));
  Append(log, {0, 2, 0, 1, 0xff, 0xff});
  Append(log, Bytes(0xffff, 'x'));
  Append(log, {0, 1});
  Append(log, Bytes(1428, 0));
  const std::string path = WriteScratchFile("stopped-v3.rcg", log);

  int checks = 0;
  CLogReader reader([&checks] { return ++checks > 2; });
  ASSERT_TRUE(reader.Open(path));
  EXPECT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Result(), LoadStopped);

  bool stop = false;
  CLogReader between([&stop] { return stop; });
  ASSERT_TRUE(between.Open(path));
  EXPECT_TRUE(between.Next());
  stop = true;
  EXPECT_FALSE(between.Next());
  EXPECT_EQ(between.Result(), LoadStopped);
  EXPECT_FALSE(between.Next());
}

// What one read of a log gave: each show (its record, or its frame for a text log) and the
// outcome.
struct Shows {
  std::vector<Bytes> shows;
  LoadResult result = LoadNone;
};

// Read ahead, every file is, however small.
Shows ReadShows(const std::string& path, CLogReader::Inflate inflate) {
  CLogReader reader({}, inflate, 0);
  Shows out;
  if (!reader.Open(path)) return {{}, reader.Result()};
  while (reader.Next()) {
    if (reader.IsText()) {
      const auto* frame = reinterpret_cast<const std::uint8_t*>(&reader.Frame());
      out.shows.emplace_back(frame, frame + sizeof(MatchFrame));
    } else {
      out.shows.emplace_back(reader.Record(), reader.Record() + reader.RecordSize());
    }
  }
  out.result = reader.Result();
  return out;
}

// Inflated ahead on a thread of its own or on the caller's, a log reads the same: every
// show, and the outcome, for whole and damaged files of each kind.
TEST(LogReader, ReadingAheadChangesNothingRead) {
  const std::string data = CORVANE_TEST_DATA;
  std::ifstream in(data + "/text-v6-thinned.rcg.gz", std::ios::binary);
  const Bytes gz((std::istreambuf_iterator<char>(in)), {});
  const Bytes cut(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(gz.size() * 2 / 3));
  const std::string cutPath = WriteScratchFile("ahead-cut-v6.rcg.gz", cut);
  for (const std::string& path :
       {data + "/text-v6-thinned.rcg.gz", data + "/head-200-v3.rcg", data + "/head-200-v1.rcg",
        data + "/head-200-v3.rcg.gz", cutPath}) {
    SCOPED_TRACE(path);
    const Shows here = ReadShows(path, CLogReader::Inflate::OnCallersThread);
    const Shows ahead = ReadShows(path, CLogReader::Inflate::Ahead);
    EXPECT_GT(here.shows.size(), 100u);
    EXPECT_EQ(ahead.result, here.result);
    EXPECT_TRUE(ahead.shows == here.shows);
  }
  EXPECT_EQ(ReadShows(cutPath, CLogReader::Inflate::Ahead).result, LoadTruncated);
}

}  // namespace
