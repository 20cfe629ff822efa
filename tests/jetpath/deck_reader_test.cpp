// The deck reader run more than once in one process, as a fuzz target runs
// it: each read numbers its lines from the start, and a stop reaches the
// hook with its status instead of ending the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "jetpath/deck.h"
#include "jetpath/stop.h"

namespace {

using namespace jetpath;

struct Stopped {
  int status;
};

void throw_stop(int status) { throw Stopped{status}; }

TEST(DeckReader, EveryReadCountsItsLinesFromOne) {
  stop_hook = throw_stop;
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    FILE* deck = tmpfile();
    fputs("title\n20 2000\n", deck);
    rewind(deck);
    open_files.deck = deck;  // the stop closes it
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      read_deck(deck);
    } catch (const Stopped& stop) {
      status = stop.status;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TITLE: title\nscan error at line 2 on depth, area, flow\n");
    EXPECT_EQ(status, kScanLine2);
    EXPECT_EQ(open_files.deck, nullptr);
  }
  stop_hook = nullptr;
}

}  // namespace
