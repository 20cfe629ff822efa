// The deck reader and the discharge checks as the run order calls them: each
// gives back its stop (status and the whole message) instead of printing it,
// and a deck read twice in one process gives the same result both times.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "jetpath/ambient.h"
#include "jetpath/deck.h"
#include "jetpath/output_file.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

// A deck held in a temporary file, opened for reading.
File deck_file(const std::string& text) {
  File deck(std::tmpfile());
  std::fputs(text.c_str(), deck.get());
  std::rewind(deck.get());
  return deck;
}

// What one read of a deck gave: the console echo and the stop, if any.
struct DeckRead {
  std::string echo;
  Outcome stop;
};

DeckRead read_text(const std::string& text) {
  const File deck = deck_file(text);
  testing::internal::CaptureStdout();
  DeckRead r;
  r.stop = read_deck(deck.get());
  r.echo = testing::internal::GetCapturedStdout();
  return r;
}

const std::string kHead = "river test\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n";
const std::string kGood = kHead + "2 2 2\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n";

TEST(DeckReader, StopsAreGivenBackWithTheirStatusAndWholeMessage) {
  struct Case {
    const char* name;
    std::string deck;
    StopStatus status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", "", kEndBeforeLine1, "unexpected end of file at line 0\n"},
      {"short river line", "t\n20 2000\n", kScanLine2,
       "scan error at line 2 on depth, area, flow\n"},
      {"two counts", kHead + "2 2\n", kScanLine4,
       "scan error at line 4 on ntr, nur, nsr\nline: 2 2\n"},
      {"51 rows", kHead + "51 0 0\n", kTooManyAmbientRows,
       "more than 50 ambient conditions specified\n"},
      {"short row", kHead + "2 0 0\n15 62 2.0 0.0002\n5 60\n", kScanAmbientRow,
       "scan error at line 6 on yr, tr, ur, sr\nline: 5 60\n"},
      {"row without a line end", kHead + "2 0 0\n15 62 2.0 0.0002\n5 60", kScanAmbientRow,
       "scan error at line 6 on yr, tr, ur, sr\nline: 5 60"},
  };
  for (const Case& c : cases) {
    const DeckRead r = read_text(c.deck);
    ASSERT_TRUE(r.stop.has_value()) << c.name;
    EXPECT_EQ(r.stop->status, c.status) << c.name;
    EXPECT_EQ(r.stop->message, c.message) << c.name;
    // The stop's message is the caller's to print: the echo never holds it.
    EXPECT_EQ(r.echo.find(c.message), std::string::npos) << c.name;
  }
}

// A longer message than any fixed buffer: the echo of a 1023-character piece.
TEST(DeckReader, TheLineEchoOfAScanErrorKeepsTheWholePiece) {
  const std::string piece(1023, '7');
  const DeckRead r = read_text(kHead + "1 0 0\n" + piece + "\n");
  ASSERT_TRUE(r.stop.has_value());
  EXPECT_EQ(r.stop->status, kScanAmbientRow);
  EXPECT_EQ(r.stop->message, "scan error at line 5 on yr, tr, ur, sr\nline: " + piece);
}

TEST(DeckReader, EveryReadStartsFromAnEmptyRunAndCountsItsLinesFromOne) {
  // A full deck first, so that a later short read would show any value it left behind.
  const DeckRead full = read_text(kGood);
  ASSERT_FALSE(full.stop.has_value());
  EXPECT_EQ(ambient.ntr, 2);
  EXPECT_EQ(run.depth, 20);
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    const DeckRead r = read_text("title\n20 2000\n");
    EXPECT_EQ(r.echo, "TITLE: title\n");
    ASSERT_TRUE(r.stop.has_value());
    EXPECT_EQ(r.stop->status, kScanLine2);
    EXPECT_EQ(r.stop->message, "scan error at line 2 on depth, area, flow\n");
    EXPECT_EQ(ambient.ntr, 0);
    EXPECT_EQ(run.Qdis, 0);
  }
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    const DeckRead r = read_text(kGood);
    EXPECT_EQ(r.echo, full.echo);
    EXPECT_FALSE(r.stop.has_value());
    EXPECT_EQ(ambient.yr[1], 5);
    EXPECT_EQ(ambient.sr[0], 0.0002);
    EXPECT_EQ(run.Ydif, 3);
  }
}

TEST(DeckReader, DischargeChecksGiveBackTheFirstFault) {
  const DeckRead r = read_text("t\n20 2000 4000\n80 0 0 0 2 1 3 45 0\n1 0 0\n10 60 1 0\n");
  ASSERT_FALSE(r.stop.has_value());
  const Outcome stop = validate_discharge();
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->status, kDischarge);
  EXPECT_EQ(stop->message, "ERROR: diffuser discharge<=0\n");

  ASSERT_FALSE(read_text(kGood).stop.has_value());
  EXPECT_FALSE(validate_discharge().has_value());
}

}  // namespace
