// corvane-report as users run it on slices of real logs: a well-formed page holding every
// picture, pictures of their own for papers, one clear line for bad input, a damaged log said
// in the header, and the page as a real browser shows it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"
#include "serve/run_tool.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

QByteArray ReadAll(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Parses bytes as XML; the element count by name, or an error.
struct Parsed {
  QString error;
  int svgs = 0;
  int tables = 0;
  int figures = 0;
};

Parsed ParseXml(const QByteArray& bytes) {
  Parsed out;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    out.svgs += xml.name() == QLatin1String("svg") ? 1 : 0;
    out.tables += xml.name() == QLatin1String("table") ? 1 : 0;
    out.figures += xml.name() == QLatin1String("figure") ? 1 : 0;
  }
  if (xml.hasError()) out.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
  return out;
}

constexpr int kPictures = 7;  // possession, and shots, passes and heat per team

TEST(ReportTool, WritesOneWellFormedPageWithEveryPictureAndEachPictureOnItsOwn) {
  CScratchFolder scratch;
  const fs::path page = fs::path(scratch.Path()) / "match.html";
  const fs::path svgs = fs::path(scratch.Path()) / "pictures";
  const ToolRun run = RunTool("corvane-report",
                              Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " -o " + Quoted(page) +
                                  " --svg-dir " + Quoted(svgs) + " --player left:9",
                              true);
  ASSERT_EQ(run.status, 0) << run.output;
  const QByteArray html = ReadAll(page);
  const Parsed parsed = ParseXml(html);
  EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
  EXPECT_EQ(parsed.svgs, kPictures + 1);  // and the player's heat map
  EXPECT_EQ(parsed.tables, 3);            // team totals and a player table per team
  EXPECT_FALSE(html.contains("<script")) << "a page read without scripts";
  for (const char* fetch : {"<link", "src=", "href=", "url(", "@import"})
    EXPECT_FALSE(html.contains(fetch)) << "nothing fetched: " << fetch;
  EXPECT_TRUE(html.contains("<text")) << "texts in pictures stay texts";
  for (const char* name : {"possession", "shots-left", "shots-right", "passes-left", "passes-right", "heat-left",
                           "heat-right", "heat-left-9"}) {
    const QByteArray svg = ReadAll(svgs / (std::string(name) + ".svg"));
    ASSERT_FALSE(svg.isEmpty()) << name;
    const Parsed picture = ParseXml(svg);
    EXPECT_TRUE(picture.error.isEmpty()) << name << ": " << picture.error.toStdString();
    EXPECT_EQ(picture.svgs, 1) << name;
  }
}

TEST(ReportTool, BadInputGetsOneLineAndNoPage) {
  CScratchFolder scratch;
  const fs::path page = fs::path(scratch.Path()) / "out.html";
  const fs::path notALog = fs::path(scratch.Path()) / "notes.txt";
  std::ofstream(notALog) << "no show here\n";
  struct Row {
    const char* name;
    std::string words;
    int status;
  } rows[] = {
      {"missing file", Quoted(fs::path(scratch.Path()) / "missing.rcg") + " -o " + Quoted(page), 1},
      {"not a game log", Quoted(notALog) + " -o " + Quoted(page), 1},
      {"named text log missing",
       Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " --rcl " + Quoted(fs::path(scratch.Path()) / "none.rcl") + " -o " +
           Quoted(page),
       1},
      {"output folder missing", Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " -o " +
                                    Quoted(fs::path(scratch.Path()) / "no" / "such" / "x.html"), 1},
      {"unknown player", Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " --player middle:3", 2},
      {"text log twice", Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " --rcl a --no-rcl", 2},
  };
  for (const Row& row : rows) {
    const ToolRun run = RunTool("corvane-report", row.words, true);
    EXPECT_EQ(run.status, row.status) << row.name << ": " << run.output;
    EXPECT_FALSE(fs::exists(page)) << row.name;
    EXPECT_NE(run.output.find("corvane-report: "), std::string::npos) << row.name;
  }
}

TEST(ReportTool, ADamagedLogIsSaidInTheHeader) {
  CScratchFolder scratch;
  const std::vector<std::uint8_t> whole = ReadWholeFile(TestDataPath("v6-kickoff-goal.rcg.gz"));
  ASSERT_GT(whole.size(), 4000u);
  const fs::path cut = fs::path(scratch.Path()) / "cut.rcg.gz";
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()),
                                             static_cast<std::streamsize>(whole.size() * 2 / 3));
  const fs::path page = fs::path(scratch.Path()) / "cut.html";
  const ToolRun run = RunTool("corvane-report", Quoted(cut) + " --no-rcl -o " + Quoted(page), true);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(ReadAll(page).contains("This log was not read whole")) << run.output;
}

// Counts pixels near a colour in a picture.
int PixelsNear(const QImage& image, QColor colour, int tolerance) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  }
  return count;
}

TEST(ReportTool, ARealBrowserShowsThePitchesAndBothTeamColours) {
  const char* browser = "/usr/bin/chromium";
  if (!fs::exists(browser)) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
  CScratchFolder scratch;
  const fs::path page = fs::path(scratch.Path()) / "match.html";
  ASSERT_EQ(RunTool("corvane-report", Quoted(TestDataPath("v6-kickoff-goal.rcg.gz")) + " -o " + Quoted(page), true)
                .status,
            0);
  const fs::path shot = fs::path(scratch.Path()) / "page.png";
  const std::string command = std::string(browser) +
                              " --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,3000"
                              " --user-data-dir=" + Quoted(fs::path(scratch.Path()) / "profile") +
                              " --screenshot=" + Quoted(shot) + " " + Quoted("file://" + page.string()) +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  const int grass = PixelsNear(image, QColor(62, 142, 62), 6) + PixelsNear(image, QColor(54, 128, 54), 6);
  EXPECT_GT(grass, 6 * 20000) << "six pitch drawings";
  EXPECT_GT(PixelsNear(image, QColor(220, 30, 30), 8), 2000) << "the left team's red";
  EXPECT_GT(PixelsNear(image, QColor(250, 215, 25), 8), 2000) << "the right team's yellow";
}

}  // namespace
