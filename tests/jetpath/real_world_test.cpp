// Decks as they arrive from outside: metric units, salinity in ppt, a
// surface below the bottom, a port or a profile row outside the river, cold
// salt water, implausible discharge values, CRLF line ends, a byte-order
// mark. Each is refused with its own message and status, runs with a
// warning, or runs as before; and --help and --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

using blackbox::RunResult;
using blackbox::TempDir;

const std::string kBanner =
    "JETPATH: two-dimensional plume model\n"
    "by plume-suite@example.org\n"
    "input file: deck.dck\n";

// A river that runs cleanly, line by line: 20 ft deep, two ambient rows.
const std::string kTitle = "river test\n";
const std::string kRiver = "20 2000 4000\n";
const std::string kDischarge = "80 0 10 0 2 1 3 45 0\n";
const std::string kRows = "2 0 2\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n";
const std::string kCleanDeck = kTitle + kRiver + kDischarge + kRows;

// What the deck's lines echo before its rows.
const std::string kEchoTitle = "TITLE: river test\n";
const std::string kEchoRound = "plume geometry: round jet\n";
const std::string kEchoCounts =
    "2 ambient temperatures\n0 ambient velocities\n2 ambient salinities\n";

const std::string kTemperatureTail =
    " degF, where the density law holds (temperatures are in degF: 20 degC is 68 degF)\n";
const std::string kSalinityTail =
    ", where the density law holds (salinity is a mass fraction: 35 ppt is 0.035)\n";

struct DeckRun {
  RunResult result;
  std::string bou, vel;
  bool grq = false, dif = false;  // whether the plot files were made
};

DeckRun run_deck(const std::string& deck) {
  TempDir dir;
  blackbox::write_file(dir.file("deck.dck"), deck);
  DeckRun r;
  r.result = blackbox::run_program(JETPATH_EXE, {"deck.dck"}, dir.path);
  r.bou = blackbox::read_file(dir.file("jetpath.bou"));
  r.vel = blackbox::read_file(dir.file("jetpath.vel"));
  r.grq = blackbox::file_exists(dir.file("jetpath.grq"));
  r.dif = blackbox::file_exists(dir.file("jetpath.dif"));
  return r;
}

TEST(RealWorldDecks, ValuesThatCannotBeARiverAreRefusedAsTheirLineIsRead) {
  struct Case {
    const char* name;
    std::string deck;
    std::string echo;  // standard output after the banner and the input line
    int status;
  };
  const std::vector<Case> cases = {
      {"negative depth", kTitle + "-20 2000 4000\n" + kDischarge + kRows,
       kEchoTitle +
           "ERROR: depth -20 ft on line 2: the surface must lie above the bottom, at an "
           "elevation above 0\n",
       401},
      {"zero depth", kTitle + "0 2000 4000\n" + kDischarge + kRows,
       kEchoTitle +
           "ERROR: depth 0 ft on line 2: the surface must lie above the bottom, at an "
           "elevation above 0\n",
       401},
      {"depth that is not a number", kTitle + "nan 2000 4000\n" + kDischarge + kRows,
       kEchoTitle +
           "ERROR: depth nan ft on line 2: the surface must lie above the bottom, at an "
           "elevation above 0\n",
       401},
      {"metric discharge temperature", kTitle + kRiver + "20 0 10 0 2 1 3 45 0\n" + kRows,
       kEchoTitle + "ERROR: Tdis 20 on line 3 is outside 25 to 212" + kTemperatureTail, 414},
      {"a river hotter than boiling",
       "hot river\n20 2000 0\n640 0 5 0 1 0.5 10 0 0\n1 1 1\n10 650 0 0\n",
       "TITLE: hot river\nERROR: Tdis 640 on line 3 is outside 25 to 212" + kTemperatureTail, 414},
      {"discharge salinity in ppt", kTitle + kRiver + "80 35 10 0 2 1 3 45 0\n" + kRows,
       kEchoTitle + "ERROR: Sdis 35 on line 3 is outside 0 to 0.26" + kSalinityTail, 418},
      {"negative discharge salinity", kTitle + kRiver + "80 -0.001 10 0 2 1 3 45 0\n" + kRows,
       kEchoTitle + "ERROR: Sdis -0.001 on line 3 is outside 0 to 0.26" + kSalinityTail, 418},
      {"port above the surface", kTitle + kRiver + "80 0 10 0 2 1 25 45 0\n" + kRows,
       kEchoTitle +
           "ERROR: the diffuser Ydif 25 ft on line 3 lies below the bed or above the surface "
           "(0 to 20 ft)\n",
       422},
      {"port below the bed", kTitle + kRiver + "80 0 10 0 2 1 -1 45 0\n" + kRows,
       kEchoTitle +
           "ERROR: the diffuser Ydif -1 ft on line 3 lies below the bed or above the surface "
           "(0 to 20 ft)\n",
       422},
      {"ambient row above the surface", kTitle + kRiver + kDischarge +
                                            "2 0 2\n22 62 2.0 0.0002\n5 60 1.0 0.0003\n",
       kEchoTitle + kEchoRound + kEchoCounts +
           "ERROR: the ambient row yr 22 ft on line 5 lies below the bed or above the surface "
           "(0 to 20 ft)\n",
       493},
      {"ambient row below the bed", kTitle + kRiver + kDischarge +
                                        "2 0 2\n15 62 2.0 0.0002\n-1 60 1.0 0.0003\n",
       kEchoTitle + kEchoRound + kEchoCounts +
           "ERROR: the ambient row yr -1 ft on line 6 lies below the bed or above the surface "
           "(0 to 20 ft)\n",
       493},
      // Metric all through: 25 degC for the discharge passes for degF, the river's 20 does not.
      {"metric ambient temperature", kTitle + kRiver + "25 0 10 0 2 1 3 45 0\n" +
                                         "2 0 2\n15 20 2.0 0.0002\n5 18 1.0 0.0003\n",
       kEchoTitle + kEchoRound + kEchoCounts + "ERROR: tr 20 on line 5 is outside 25 to 212" +
           kTemperatureTail,
       497},
      {"ambient salinity in ppt", kTitle + kRiver + "80 0.035 10 0 2 1 3 45 0\n" +
                                      "2 0 2\n15 62 2.0 0.035\n5 60 1.0 35\n",
       kEchoTitle + kEchoRound + kEchoCounts + "ERROR: sr 35 on line 6 is outside 0 to 0.26" +
           kSalinityTail,
       501},
      // Without salinities the first row's holds everywhere, so it is checked.
      {"first row's salinity used everywhere", kTitle + kRiver + kDischarge +
                                                   "2 0 0\n15 62 2.0 35\n5 60 1.0 0\n",
       kEchoTitle + kEchoRound +
           "2 ambient temperatures\n0 ambient velocities\n0 ambient salinities\n" +
           "ERROR: sr 35 on line 5 is outside 0 to 0.26" + kSalinityTail,
       501},
      // sscanf stops at the comma: Sdis is read as 0, then the line lacks numbers.
      {"decimal comma", kTitle + kRiver + "80 0,035 10 0 2 1 3 45 0\n" + kRows,
       kEchoTitle + "scan error at line 3 on Tdis, Sdis, Qdis,...\n", 411},
  };
  for (const Case& c : cases) {
    const DeckRun r = run_deck(c.deck);
    EXPECT_EQ(r.result.out, kBanner + c.echo) << c.name;
    EXPECT_EQ(r.result.status, c.status & 0xFF) << c.name;
    EXPECT_EQ(r.result.err, "") << c.name;
    // As for every deck error: the result files empty, the plot files never made.
    EXPECT_EQ(r.bou, "") << c.name;
    EXPECT_EQ(r.vel, "") << c.name;
    EXPECT_FALSE(r.grq) << c.name;
    EXPECT_FALSE(r.dif) << c.name;
  }
}

TEST(RealWorldDecks, DecksThatCanBeARiverRunToTheSummary) {
  struct Case {
    const char* name;
    std::string deck;
    std::vector<std::string> lines;  // console lines, in this order, right after the title echo
  };
  const std::vector<Case> cases = {
      {"cold salt water at 28.5 degF",
       "estuary in winter\n30 5000 2000\n28.5 0.035 5 0 2 1 3 45 0\n2 0 2\n25 28.5 1.0 0.035\n"
       "5 28.5 0.8 0.035\n",
       {"plume geometry: round jet", "2 ambient temperatures"}},
      {"the coldest and the hottest water of the law",
       "edges\n20 2000 4000\n212 0.26 10 0 2 1 0 45 0\n2 0 2\n20 25 2.0 0\n0 212 1.0 0.26\n",
       {"plume geometry: round jet", "2 ambient temperatures"}},
      {"jet wider than its pipe", kTitle + kRiver + "80 0 10 0 2 3 3 45 0\n" + kRows,
       {"plume geometry: round jet", "WARNING: d0 3 ft is larger than the pipe diameter Ddif 2 ft",
        "2 ambient temperatures"}},
      {"jet pointing upstream", kTitle + kRiver + "80 0 10 0 2 1 3 135 0\n" + kRows,
       {"plume geometry: round jet",
        "WARNING: angle 135 deg is outside -90 to 90 deg: the jet points upstream",
        "2 ambient temperatures"}},
      {"jet pointing down and upstream", kTitle + kRiver + "80 0 10 50 2 0.1 3 -100 0\n" + kRows,
       {"plume geometry: slot jet",
        "WARNING: angle -100 deg is outside -90 to 90 deg: the jet points upstream",
        "2 ambient temperatures"}},
      {"entrainment coefficient in percent", kTitle + kRiver + "80 0 10 0 2 1 3 45 5\n" + kRows,
       {"plume geometry: round jet",
        "WARNING: alpha_in 5 is above 0.5: entrainment coefficients lie near 0.05 to 0.1, and 0 "
        "selects the Froude-number law",
        "2 ambient temperatures"}},
      {"every warning, in the order of the line",
       kTitle + kRiver + "80 0 10 0 2 3 3 95 0.6\n" + kRows,
       {"plume geometry: round jet", "WARNING: d0 3 ft is larger than the pipe diameter Ddif 2 ft",
        "WARNING: angle 95 deg is outside -90 to 90 deg: the jet points upstream",
        "WARNING: alpha_in 0.6 is above 0.5: entrainment coefficients lie near 0.05 to 0.1, and 0 "
        "selects the Froude-number law",
        "2 ambient temperatures"}},
      // Salinities not given: the rows after the first carry a column that is never used.
      {"unused salinity column", kTitle + kRiver + kDischarge + "2 0 0\n15 62 2.0 0\n5 60 1.0 35\n",
       {"plume geometry: round jet", "2 ambient temperatures"}},
  };
  for (const Case& c : cases) {
    const DeckRun r = run_deck(c.deck);
    EXPECT_EQ(r.result.status, 0) << c.name << "\n" << r.result.out;
    const std::vector<std::string> out = blackbox::split_lines(r.result.out);
    ASSERT_GT(out.size(), 4 + c.lines.size()) << c.name;
    for (std::size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(out[4 + k], c.lines[k]) << c.name;
    EXPECT_EQ(r.result.out.find("ERROR"), std::string::npos) << c.name;
    EXPECT_TRUE(out.back().starts_with("final dilution......................")) << c.name;
    EXPECT_NE(r.bou, "") << c.name;
    EXPECT_TRUE(r.grq && r.dif) << c.name;
  }
}

// CRLF line ends and a byte-order mark on the title line change only the
// title's echo: every number, every file is that of the clean deck.
TEST(RealWorldDecks, CrlfLineEndsAndAByteOrderMarkReadAsTheCleanDeck) {
  std::string crlf;
  for (char c : kCleanDeck) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Case {
    const char* name;
    std::string deck;
    std::string title_echo;
  };
  const Case cases[] = {
      {"CRLF", crlf, "TITLE: river test\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF" + kCleanDeck, "TITLE: \xEF\xBB\xBFriver test\n"},
  };
  const DeckRun clean = run_deck(kCleanDeck);
  ASSERT_EQ(clean.result.status, 0);
  std::string expected = clean.result.out;
  const std::size_t title = expected.find(kEchoTitle);
  ASSERT_NE(title, std::string::npos);
  for (const Case& c : cases) {
    const DeckRun r = run_deck(c.deck);
    EXPECT_EQ(r.result.status, 0) << c.name;
    EXPECT_EQ(r.result.out, std::string(expected).replace(title, kEchoTitle.size(), c.title_echo))
        << c.name;
    EXPECT_EQ(r.bou, clean.bou) << c.name;
    EXPECT_EQ(r.vel, clean.vel) << c.name;
  }
}

TEST(RealWorldDecks, HelpAndVersionAloneGiveACleanTextAndStatusZero) {
  TempDir dir;
  RunResult r = blackbox::run_program(JETPATH_EXE, {"--version"}, dir.path);
  EXPECT_EQ(r.out, std::string("jetpath (riverplume) ") + RIVERPLUME_VERSION + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");

  r = blackbox::run_program(JETPATH_EXE, {"--help"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> help = blackbox::split_lines(r.out);
  ASSERT_GE(help.size(), 3u);
  EXPECT_EQ(help[0], "usage: jetpath DECK");  // no banner: it belongs to a run
  EXPECT_EQ(help[1], "       jetpath --help | --version");
  EXPECT_NE(r.out.find("salinity\nas a mass fraction (35 ppt is 0.035)"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("man jetpath.\n"));
  // Neither writes a file.
  EXPECT_FALSE(blackbox::file_exists(dir.file("jetpath.bou")));

  // Anything else keeps its meaning: a deck of that name, or one argument too many.
  const std::string banner = "JETPATH: two-dimensional plume model\nby plume-suite@example.org\n";
  r = blackbox::run_program(JETPATH_EXE, {"--helpx"}, dir.path);
  EXPECT_EQ(r.out, banner + "input file: --helpx\ncan't open input file\n");
  EXPECT_EQ(r.status, 356 & 0xFF);
  r = blackbox::run_program(JETPATH_EXE, {"--help", "deck.dck"}, dir.path);
  EXPECT_EQ(r.out, banner + "too many input parameters\n");
  EXPECT_EQ(r.status, 350 & 0xFF);
  // A deck of that name is read as ./--version.
  blackbox::write_file(dir.file("--version"), kCleanDeck);
  r = blackbox::run_program(JETPATH_EXE, {"./--version"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with(banner + "input file: ./--version\n" + kEchoTitle));
}

}  // namespace
