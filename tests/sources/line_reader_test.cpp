// Lines of every length up to the longest kept, around the sizes the reader's buffer grows
// through, and the first one longer than that.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_folder.h"
#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace {

TEST(LineReader, LinesUpToTheLongestComeWholeAndALongerOneIsPassedOver) {
  constexpr std::size_t kMax = CLineReader::kMaxLineLength;
  // The lines of 3 and 5 follow the two overlong ones on purpose: the reader must drop the whole
  // of a long line and start again exactly at the next one.
  const std::vector<std::size_t> lengths = {0, 1, 8191, 8192, 16383, 16384, 16385, 40000,
                                            kMax - 1, kMax, kMax + 1, 3, kMax + 70000, 5};
  std::string text;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // The letter changes from 'a' for the first line to 'n' for the fourteenth, so bytes left over
    // from a neighbouring line make the comparison fail.
    text += std::string(lengths[i], static_cast<char>('a' + i)) + "\n";
  }
  const std::string path = WriteScratchFile("line-lengths.txt", text);
  CGzStream in;
  ASSERT_TRUE(in.Open(path.c_str()));
  CLineReader lines(in);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    SCOPED_TRACE(lengths[i]);
    std::string_view line;
    if (lengths[i] > kMax) {
      EXPECT_EQ(lines.Next(line), CLineReader::Line::TooLong);
    } else {
      ASSERT_EQ(lines.Next(line), CLineReader::Line::Whole);
      EXPECT_EQ(line, std::string(lengths[i], static_cast<char>('a' + i)));
    }
  }
  std::string_view line;
  // The line feed that ends the text must not yield one more empty line.
  EXPECT_EQ(lines.Next(line), CLineReader::Line::End);
}

// A "line" that goes on for megabytes (a device of zeros, a pipe that never sends a line
// feed) ends reading instead of being read to its end.
TEST(LineReader, ALineWithoutEndEndsReading) {
  const std::string path =
      WriteScratchFile("endless-line.txt", "first\n" + std::string(CLineReader::kMaxPassOver + (1 << 20), 'z') + "\nlast\n");
  CGzStream in;
  ASSERT_TRUE(in.Open(path.c_str()));
  CLineReader lines(in);
  std::string_view line;
  ASSERT_EQ(lines.Next(line), CLineReader::Line::Whole);
  EXPECT_EQ(lines.Next(line), CLineReader::Line::Endless);
}

}  // namespace
