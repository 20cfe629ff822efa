// The sweep's case table, the decks it writes, the units of its columns and
// the meaning of jetpath's statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "riverplume/cases/case_deck.h"
#include "riverplume/cases/case_files.h"
#include "riverplume/cases/case_table.h"
#include "riverplume/cases/case_units.h"
#include "riverplume/cases/csv_text.h"
#include "riverplume/cases/jetpath_process.h"
#include "riverplume/cases/sweep_page.h"
#include "riverplume/formats/output_file.h"
#include "tests/support/blackbox.h"
#include "tests/support/fifo_feed.h"

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <thread>

namespace riverplume {
namespace {

// The counts 2 0 2 announce two ambient rows with temperatures and salinities but no velocities.
// The notes after the numbers, the blank that starts the second row and the unread last line are
// there to show that rewriting a number leaves every other byte alone.
constexpr const char* kBase =
    "River and port\n"
    "20.0 4000 6000          depth, area, flow\n"
    "95.0 0.0002 50 0 3.0 1.5 2.0 30 0    Tdis Sdis Qdis Ldif Ddif d0 Ydif angle alpha\n"
    "2 0 2                   counts\n"
    "19.0 78.0 2.00 0.0002   first row\n"
    " 1.0 70.0 0.80 0.0003\n"
    "not read by jetpath\n";

// The ASSERT macros return without a value and cannot stand in a function that returns one, so a
// failed parse is recorded with ADD_FAILURE and the caller gets an empty table.
CaseTable table_of(const std::string& text) {
  Expected<CaseTable> table = parse_case_table(text, "cases.csv");
  if (!table) ADD_FAILURE() << table.error().message;
  return table ? *table : CaseTable{};
}

BaseDeck base_of(const std::string& text) {
  Expected<BaseDeck> base = parse_base_deck(text, "base.dck");
  if (!base) ADD_FAILURE() << base.error().message;
  return base ? *base : BaseDeck{};
}

// Seventeen significant digits are enough for any double to read back as the same value, so texts
// made here can be compared with the numbers in a written deck.
std::string g17(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST(CaseTable, ColumnsUnitsIdsAndTitles) {
  const CaseTable table = table_of(
      "case, Qdis[m3/s],Tdis[degC],depth[ft],Sdis[ppt],Uamb[m/s],title,area[m2]\r\n"
      "a,1.5,35,22,35,0.5,\"Warm, fast\",400\r\n"
      "\r\n"
      ",,,,,,,\r\n");
  ASSERT_EQ(table.rows.size(), 2u);
  const CaseRow& a = table.rows[0];
  EXPECT_EQ(a.id, "a");
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(*a.title, "Warm, fast");
  // The comparison is exact, so the conversion must round as this expression does: 1.5 m3/s
  // divided by 0.028316846592 is about 52.97 cubic feet per second.
  EXPECT_EQ(*a.values[kQdis], 1.5 / (0.3048 * 0.3048 * 0.3048));
  EXPECT_EQ(*a.values[kTdis], 95.0);
  EXPECT_EQ(*a.values[kDepth], 22.0);
  // Salinity is a mass fraction in the deck, so 35 parts per thousand become 0.035.
  EXPECT_EQ(*a.values[kSdis], 0.035);
  EXPECT_EQ(*a.values[kUamb], 0.5 / 0.3048);
  EXPECT_EQ(*a.values[kArea], 400 / (0.3048 * 0.3048));
  EXPECT_FALSE(a.values[kFlow]);
  // Empty cells leave the fields to the base deck; the id is the row number.
  const CaseRow& b = table.rows[1];
  EXPECT_EQ(b.id, "2");
  EXPECT_EQ(b.line, 4);
  EXPECT_FALSE(b.title);
  EXPECT_FALSE(b.values[kQdis]);
  // This asks about the column, not about a row: Qdis counts as set although the second case
  // leaves its cell empty.
  EXPECT_TRUE(table.sets(kQdis));
  EXPECT_FALSE(table.sets(kFlow));
}

TEST(CaseUnits, ExactFactorsIntoTheDecksUnits) {
  struct Case {
    FieldKind kind;
    const char* unit;
    double value;
    double deck;
  };
  // Expected values such as 3.048 / 0.3048 are written as quotients because the rounded result
  // need not be the round number one would write by hand. The -40 is the temperature at which both
  // scales agree, and 37.5 degC gives 67.5 + 32 = 99.5.
  const Case cases[] = {
      {FieldKind::kLength, "m", 3.048, 3.048 / 0.3048},
      {FieldKind::kLength, "ft", 7.25, 7.25},
      {FieldKind::kFlow, "m3/s", 2, 2 / (0.3048 * 0.3048 * 0.3048)},
      {FieldKind::kFlow, "cfs", 2, 2},
      {FieldKind::kTemperature, "degC", 20, 68},
      {FieldKind::kTemperature, "degC", -40, -40},
      {FieldKind::kTemperature, "degC", 37.5, 37.5 * 9 / 5 + 32},
      {FieldKind::kTemperature, "degF", 70, 70},
      {FieldKind::kSalinity, "ppt", 35, 0.035},
      {FieldKind::kSalinity, "g/kg", 12, 0.012},
      {FieldKind::kVelocity, "m/s", 0.3048, 1},
      {FieldKind::kArea, "m2", 0.09290304, 1},
  };
  for (const Case& c : cases) {
    const std::optional<ColumnUnit> unit = find_column_unit(c.kind, c.unit);
    ASSERT_TRUE(unit) << c.unit;
    EXPECT_EQ(to_deck_unit(*unit, c.value), c.deck) << c.unit << " " << c.value;
  }
  // A unit is looked up within the kind of its field, so a unit known for temperatures is still
  // refused for a flow, and a plain number takes none.
  EXPECT_FALSE(find_column_unit(FieldKind::kFlow, "degC"));
  EXPECT_FALSE(find_column_unit(FieldKind::kPlain, "ft"));
}

TEST(CaseTable, BadTablesNameTheLineAndColumn) {
  struct Case {
    const char* text;
    Status status;
    const char* message;
  };
  // "nan" has a status of its own because it does read as a number, unlike "hot" or "95x". A
  // repeated id is reported at the later row and names the line of the first. A quoted field that
  // spans lines is reported at the line where its record starts.
  const Case cases[] = {
      {"", Status::kEmptyFile, "cases.csv: no header and no cases"},
      {"Qdis\n", Status::kEmptyFile, "cases.csv: no cases after the header"},
      {"Qdis,speed\n1,2\n", Status::kBadLine,
       "cases.csv:1: column \"speed\" is not a deck field (depth, area, flow, Tdis, Sdis, Qdis, "
       "Ldif, Ddif, d0, Ydif, angle, alpha_in), an ambient value (Tamb, Uamb, Samb), title or case"},
      {"Qdis[degC]\n1\n", Status::kBadLine,
       "cases.csv:1: column \"Qdis[degC]\": degC is not a unit of a flow (cfs, ft3/s, m3/s)"},
      {"Tdis[K]\n1\n", Status::kBadLine,
       "cases.csv:1: column \"Tdis[K]\": K is not a unit of a temperature (degF, F, degC, C)"},
      {"alpha_in[-]\n1\n", Status::kBadLine, "cases.csv:1: column \"alpha_in[-]\": alpha_in takes no unit"},
      {"title[ft]\n1\n", Status::kBadLine, "cases.csv:1: column \"title[ft]\": title takes no unit"},
      {"Qdis[cfs\n1\n", Status::kBadLine,
       "cases.csv:1: column \"Qdis[cfs\": a unit is written in brackets after the name, as Qdis[m3/s]"},
      {"Qdis,Qdis[m3/s]\n1,2\n", Status::kBadLine,
       "cases.csv:1: columns \"Qdis\" and \"Qdis[m3/s]\" set the same value"},
      {"Qdis,Tdis\n50,95\n60,hot\n", Status::kBadLine,
       "cases.csv:3: case 2, column Tdis: \"hot\" is not a number"},
      {"Qdis,Tdis\n50,95\n60,95x\n", Status::kBadLine,
       "cases.csv:3: case 2, column Tdis: \"95x\" is not a number"},
      {"Qdis\n50\nnan\n", Status::kNotFinite, "cases.csv:3: case 2, column Qdis: \"nan\" is not a finite number"},
      {"Qdis,Tdis\n50\n", Status::kBadLine, "cases.csv:2: case 1: the row has 1 fields, the header 2"},
      {"case,Qdis\na/b,50\n", Status::kBadLine,
       "cases.csv:2: case 1, column case: case id \"a/b\" names a folder: letters, digits, '-', '_' "
       "and '.', not '.' first"},
      {"case,Qdis\n..,50\n", Status::kBadLine,
       "cases.csv:2: case 1, column case: case id \"..\" names a folder: letters, digits, '-', '_' "
       "and '.', not '.' first"},
      {"case,Qdis\nx,50\ny,60\nx,70\n", Status::kBadLine,
       "cases.csv:4: case 3: the id x is already the case of line 2"},
      {"title,Qdis\n\"two\nlines\",50\n", Status::kBadLine,
       "cases.csv:2: case 1, column title: a title is one line"},
      {"title,Qdis\n1,2\n\"open,50\n", Status::kBadLine, "cases.csv:3: a quoted field is never closed"},
  };
  for (const Case& c : cases) {
    const Expected<CaseTable> table = parse_case_table(c.text, "cases.csv");
    // This has to stop the test: the error read below exists only when parsing failed.
    ASSERT_FALSE(table) << c.text;
    EXPECT_EQ(table.error().message, c.message) << c.text;
    EXPECT_EQ(table.error().status, c.status) << c.text;
  }
}

TEST(CaseDeck, OnlyTheNumbersACaseSetsAreRewritten) {
  const BaseDeck base = base_of(kBase);
  // The first case leaves Tamb and title empty, so the deck's own temperatures and title must
  // survive. The second sets only these two and must leave the discharge and depth as the base has
  // them.
  const CaseTable table = table_of("Qdis[m3/s],depth,Tamb,title\n1.5,22.5,,\n,,80,New title\n");
  const std::string first = case_deck_text(&base, table.rows[0]);
  EXPECT_EQ(first,
            "River and port\n"
            "22.5 4000 6000          depth, area, flow\n"
            "95.0 0.0002 " + g17(1.5 / (0.3048 * 0.3048 * 0.3048)) +
            " 0 3.0 1.5 2.0 30 0    Tdis Sdis Qdis Ldif Ddif d0 Ydif angle alpha\n"
            "2 0 2                   counts\n"
            "19.0 78.0 2.00 0.0002   first row\n"
            " 1.0 70.0 0.80 0.0003\n"
            "not read by jetpath\n");
  // The number written reads back as the same double.
  EXPECT_EQ(std::strtod(g17(1.5 / (0.3048 * 0.3048 * 0.3048)).c_str(), nullptr),
            1.5 / (0.3048 * 0.3048 * 0.3048));
  // One Tamb replaces the temperature of both ambient rows. The 80 is written in its shortest
  // form, and the text after it moves up instead of being padded to the old width.
  EXPECT_EQ(case_deck_text(&base, table.rows[1]),
            "New title\n"
            "20.0 4000 6000          depth, area, flow\n"
            "95.0 0.0002 50 0 3.0 1.5 2.0 30 0    Tdis Sdis Qdis Ldif Ddif d0 Ydif angle alpha\n"
            "2 0 2                   counts\n"
            "19.0 80 2.00 0.0002   first row\n"
            " 1.0 80 0.80 0.0003\n"
            "not read by jetpath\n");
}

TEST(CaseDeck, AUniformVelocityTurnsTheProfilesVelocitiesOn) {
  // The base has velocity count 0. Setting Uamb must write 1.25 into both rows and also raise that
  // count to 2, the number of rows. The salinity count is 2 already, so Samb changes only the
  // values.
  const BaseDeck base = base_of(kBase);
  const CaseTable table = table_of("Uamb,Samb\n1.25,0.001\n");
  EXPECT_EQ(case_deck_text(&base, table.rows[0]),
            "River and port\n"
            "20.0 4000 6000          depth, area, flow\n"
            "95.0 0.0002 50 0 3.0 1.5 2.0 30 0    Tdis Sdis Qdis Ldif Ddif d0 Ydif angle alpha\n"
            "2 2 2                   counts\n"
            "19.0 78.0 1.25 0.001   first row\n"
            " 1.0 70.0 1.25 0.001\n"
            "not read by jetpath\n");
}

TEST(CaseDeck, CarriageReturnsAndNumbersThatTouchStay) {
  // "1 2-3" is read by %lf as 1, 2 and -3; the CR of each line stays.
  const BaseDeck touching = base_of("T\r\n1 2-3\r\n95.0 0 50 0 3 1.5 2 30 0\r\n1 0 0\r\n5 70 0 0\r\n");
  // The area is the middle number of "1 2-3". Replacing it gives "1 -7 -3", with a blank added
  // where the next number touched the old one. The negative area passes, so neither the table nor
  // the deck writer judges whether a value is physical.
  const CaseTable area = table_of("area,title\n-7,Other\n");
  EXPECT_EQ(case_deck_text(&touching, area.rows[0]),
            "Other\r\n1 -7 -3\r\n95.0 0 50 0 3 1.5 2 30 0\r\n1 0 0\r\n5 70 0 0\r\n");
  // "1,2 3" is read by %lf as 1 and then nothing: jetpath could not read it.
  EXPECT_FALSE(parse_base_deck("T\n1,2 3\n95.0 0 50 0 3 1.5 2 30 0\n1 0 0\n5 70 0 0\n", "b"));
}

TEST(CaseDeck, BaseDecksJetpathCouldNotReadAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The deck is checked from the top and the first bad line is reported. With 51 ambient rows the
  // count itself is refused, before the missing rows are noticed.
  const Case cases[] = {
      {"title only\n", "base.dck:1: the deck ends before line 2 (the base deck)"},
      {"T\n20 4000\n", "base.dck:2: the line does not hold depth, area, flow (the base deck)"},
      {"T\n20 4000 6000\n95 0 50 0 3 1.5 2 30\n",
       "base.dck:3: the line does not hold Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in (the base deck)"},
      {"T\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n51 0 0\n",
       "base.dck:4: ntr is 51; jetpath reads 1 to 50 ambient rows (the base deck)"},
      {"T\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n2 0 0\n5 70 0 0\n",
       "base.dck:5: the deck ends before line 6 (the base deck)"},
      {"T\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n1 0 0\n5 70 0\n",
       "base.dck:5: the line does not hold yr, tr, ur, sr (the base deck)"},
  };
  for (const Case& c : cases) {
    const Expected<BaseDeck> base = parse_base_deck(c.text, "base.dck");
    ASSERT_FALSE(base) << c.text;
    EXPECT_EQ(base.error().message, c.message);
  }
  // Counts as %i reads them: 0x2 is 2.
  EXPECT_TRUE(parse_base_deck("T\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n0x2 0 0\n5 70 0 0\n1 70 0 0\n", "b"));
  // The 1023 blanks alone pass the limit, so the line is refused for its length although its three
  // numbers are well formed.
  const std::string long_line = "T\n" + std::string(1023, ' ') + "20 4000 6000\n";
  EXPECT_EQ(parse_base_deck(long_line, "b").error().message,
            "b:2: the line is longer than 1022 characters, and jetpath would read it in pieces (the base deck)");
}

TEST(CaseDeck, WithoutABaseEveryValueComesFromTheRow) {
  const CaseTable table = table_of(
      "depth,area,flow,Tdis,Sdis,Qdis,Ldif,Ddif,d0,Ydif,angle,alpha_in,Tamb[degC],Uamb\n"
      "20,4000,6000,95,0,50,0,3,1.5,2,30,0,25,1.5\n");
  // With no base deck, this check is what establishes that the row holds every value the writer
  // needs, so it comes before the call with a null base.
  EXPECT_TRUE(check_without_base(table));
  // The title falls back to the case id, and the profile is made of two equal rows, at the depth
  // and at 0. 25 degC becomes 77. The counts are 2 2 0 because Uamb is given and Samb is not,
  // which also leaves the salinities at 0.
  EXPECT_EQ(case_deck_text(nullptr, table.rows[0]),
            "case 1\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n2 2 0\n20 77 1.5 0\n0 77 1.5 0\n");
  // A missing column concerns the whole table, so the error points to the header line. It names
  // only the first one missing in deck order, here area.
  const CaseTable missing = table_of("depth,Qdis\n20,50\n");
  EXPECT_EQ(check_without_base(missing).error().message,
            "cases.csv:1: without --base DECK the table must give area (every deck field and Tamb)");
  // Here all the columns are present and one cell is empty, which is a fault of that row and is
  // reported with its line and case. Uamb is absent without complaint, as it is optional.
  const CaseTable empty = table_of(
      "depth,area,flow,Tdis,Sdis,Qdis,Ldif,Ddif,d0,Ydif,angle,alpha_in,Tamb\n"
      "20,4000,6000,95,0,50,0,3,1.5,2,30,0,70\n"
      "20,4000,6000,95,0,,0,3,1.5,2,30,0,70\n");
  EXPECT_EQ(check_without_base(empty).error().message,
            "cases.csv:3: case 2, column Qdis: empty, and there is no --base deck to give it");
}

TEST(JetpathStops, EachStatusFromItsLowBitsAndMessage) {
  struct Case {
    int exit_code;
    int signal;
    const char* console;
    int status;
    Status front_door;
    const char* message;
  };
  // An exit status keeps only its low eight bits: 605 arrives as 93. Two statuses can then look
  // alike, as 363 and 619 both arrive as 107, and only the console message tells them apart. The
  // scan error shows a message of two lines joined by a semicolon, with its carriage return
  // dropped.
  const Case cases[] = {
      {0, 0, "final dilution......  5.631 [by mass]\n", 0, Status::kOk, ""},
      {605 & 0xFF, 0, "report\nERROR: diffuser discharge<=0\n", 605, Status::kJetpathRefused,
       "ERROR: diffuser discharge<=0"},
      {435 & 0xFF, 0, "scan error at line 4 on ntr, nur, nsr\nline: 2 0\r\n", 435,
       Status::kJetpathRefused, "scan error at line 4 on ntr, nur, nsr; line: 2 0"},
      {363 & 0xFF, 0, "can't create boundary output file\n", 363, Status::kJetpathCannotWrite,
       "can't create boundary output file"},
      {619 & 0xFF, 0, "table\ncan't create plot command file\n", 619, Status::kJetpathCannotWrite,
       "can't create plot command file"},
      {700 & 0xFF, 0, "can't write output file jetpath.bou\n", 700, Status::kJetpathCannotWrite,
       "can't write output file jetpath.bou"},
      {501 & 0xFF, 0, "ERROR: sr 0.3 on line 5 is outside 0 to 0.26\n", 501, Status::kJetpathRefused,
       "ERROR: sr 0.3 on line 5 is outside 0 to 0.26"},
      {345 & 0xFF, 0, "no input file specified\n", 345, Status::kJetpathFailed, "no input file specified"},
      {0, 9, "half a table\n", -1, Status::kJetpathFailed, "jetpath was ended by signal 9 (Killed)"},
      {3, 0, "odd\n", -1, Status::kJetpathFailed, "jetpath ended with status 3, which is none of its own: odd"},
  };
  for (const Case& c : cases) {
    // A stop that matches none of jetpath's own statuses gets -1: one ended by a signal, even
    // though its exit code is 0, and one with the unknown code 3.
    const JetpathStop stop = jetpath_stop({c.exit_code, c.signal}, c.console);
    EXPECT_EQ(stop.status, c.status) << c.console;
    EXPECT_EQ(stop.front_door, c.front_door) << c.console;
    EXPECT_EQ(stop.message, c.message) << c.console;
  }
}

TEST(CsvText, QuotesLineEndsAndBlanks) {
  // The input starts with a byte order mark, which must not end up in the first field. Blanks
  // outside quotes are dropped, a doubled quote inside them stands for one, and the comma before
  // the line end makes an empty third field.
  const Expected<std::vector<CsvRecord>> records =
      split_csv("\xEF\xBB\xBF a , \"b, \"\"c\"\"\" ,\r\n\"x\ny\",z\n", "t.csv");
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].fields, (std::vector<std::string>{"a", "b, \"c\"", ""}));
  // The quoted line break does not end the record, which keeps the number of the line it starts
  // on.
  EXPECT_EQ((*records)[1].line, 2);
  EXPECT_EQ((*records)[1].fields, (std::vector<std::string>{"x\ny", "z"}));
}

TEST(OutputFiles, ManyAtOnceKeepTheProcesssMask) {
  // The sweep writes exports from several threads at once: none may clear
  // the file mode mask, not even for a moment (a jetpath started then
  // inherits it), and every file gets the mode the mask gives.
  blackbox::TempDir dir;
  // The mask belongs to the whole process, so the test sets a known one and keeps the old one to
  // put back. Under 022 a file asked for with mode 0666 gets 0644.
  const mode_t saved = umask(022);
  std::vector<std::thread> threads;
  // Each thread writes only to its own slot, so no lock is needed. A slot left empty means that
  // every mode the thread looked at was right.
  std::vector<std::string> modes(16);
  // The index is captured by copy because the loop changes it while the threads run.
  for (std::size_t t = 0; t < modes.size(); ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < 300; ++n) {
        const std::string path = dir.file("f" + std::to_string(t) + "-" + std::to_string(n));
        Expected<PendingFile> file = begin_file(path, true);
        // A thread that fails here stops without a message. Its missing files show up in the count
        // at the end.
        if (!file || !commit_file(*file)) return;
        struct stat info {};
        stat(path.c_str(), &info);
        // The mask 0777 drops the file type bits and leaves the permissions.
        if ((info.st_mode & 0777) != 0644) modes[t] = path;
      }
    });
  for (std::thread& thread : threads) thread.join();
  // The mask can only be read by setting it, so one call both restores the old mask and returns
  // the one that was in force. It must follow the joins, or files still being written would get
  // the restored mask.
  const mode_t after = umask(saved);
  EXPECT_EQ(after, 022);
  for (const std::string& path : modes) EXPECT_EQ(path, "");
  // The count is 4800 and has to match exactly, so a temporary file left in the folder would fail
  // it as well as a missing one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()),
            16 * 300);
}

TEST(CaseFiles, WholeFilesReadBackAsWritten) {
  // Sizes round the piece the reader adds when a file outgrows its size,
  // and a pipe, whose size it cannot know.
  blackbox::TempDir dir;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Size 0 must read back as an empty text and not as an error. The three sizes about 65536 catch
  // a loss or a repeat at the edge of a piece, and 200001 needs more than three pieces of that
  // size.
  for (const std::size_t size : {0, 1, 100, 65535, 65536, 65537, 200001}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string path = dir.file("f" + std::to_string(size));
    ASSERT_TRUE(write_whole_file(path, bytes));
    const Expected<std::string> read = read_whole_file(path, "the file");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, bytes) << size;
    const std::string pipe = dir.file("p" + std::to_string(size));
    // The writer stays alive until the end of the loop body, past the read that takes its bytes.
    const fifo_feed::FifoWriter writer(pipe, bytes);
    const Expected<std::string> piped = read_whole_file(pipe, "the pipe");
    ASSERT_TRUE(piped) << piped.error().message;
    EXPECT_EQ(*piped, bytes) << size;
  }
  // The second argument only names the file's role in the message, here "the deck".
  const Expected<std::string> missing = read_whole_file(dir.file("none"), "the deck");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().status, Status::kCannotOpen);
  EXPECT_EQ(missing.error().message, dir.file("none") + ": can't open the deck");
  // A folder holds no text, as an input stream reads one.
  const Expected<std::string> folder = read_whole_file(dir.path, "the deck");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, "");
}

// The page drawn on many threads is the page drawn on one, and a table row
// made beside its case is the row the page makes: hundreds of generated
// cases, curves of every length, refused cases and non-finite points among
// them, so that every thread gets work.
TEST(SweepPage, ManyThreadsDrawThePageOfOne) {
  const std::vector<std::string> header = {"row", "case", "jetpath_status", "jetpath_message",
                                           "final_dilution", "final_x_ft"};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<PageCase> cases;
  for (int n = 0; n < 700; ++n) {
    PageCase c;
    // Cases 7, 30, 53 and so on are refused, 31 of the 700. They have a message but no dilution
    // and no curve.
    const bool refused = n % 23 == 7;
    const double dilution = 1 + 40 * unit(random);
    c.fields = {std::to_string(n + 1), "c" + std::to_string(n), refused ? "605" : "0",
                refused ? "ERROR: diffuser discharge<=0" : "", refused ? "" : std::to_string(dilution),
                std::to_string(500 * unit(random))};
    c.link = "cases/c" + std::to_string(n);
    // Lengths run from 1 to 300 points and start again at case 300, so neighbouring cases differ
    // in work and curves of a single point occur too.
    const int points = refused ? 0 : 1 + n % 300;
    double x = 0, y = 3 * unit(random), s = 0;
    for (int p = 0; p < points; ++p) {
      x += 5 * unit(random);
      y += unit(random) - 0.3;
      s += 6 * unit(random);
      // Only the stored point is made non-finite, and only in curves of at least 18 points. The
      // running y stays finite, so the curve goes on after the gap.
      c.curve.path.push_back({x, p == 17 ? std::nan("") : y});
      // The product is a double before the division, so p / points is not cut to a whole number.
      // The dilution rises from 1 and stops just short of 1 + dilution at the last point.
      c.curve.dilution.push_back({s, 1 + dilution * p / points});
    }
    c.curve.depth = 20 + n % 3;
    cases.push_back(std::move(c));
  }
  // The pictures and the page drawn on one thread are the reference for all the comparisons below,
  // which are made byte by byte.
  const std::string paths = draw_sweep_paths(cases, header, 1);
  const std::string dilution = draw_sweep_dilution(cases, header, 1);
  const std::string html = sweep_page_html(header, cases, 1);
  EXPECT_NE(paths.find("lowest: c"), std::string::npos);
  // The extremes' names sit on a white halo, readable where they cross other curves.
  for (const std::string* picture : {&paths, &dilution}) {
    // The search for the white stroke starts at this position, so it cannot be satisfied by
    // something drawn earlier. That is why a missing halo has to end the test first.
    const std::size_t halo = picture->find("class=\"case-name halo\"");
    ASSERT_NE(halo, std::string::npos);
    EXPECT_NE(picture->find("stroke=\"#ffffff\"", halo), std::string::npos);
  }
  for (int threads : {2, 8, 64}) {
    EXPECT_EQ(draw_sweep_paths(cases, header, threads), paths) << threads;
    EXPECT_EQ(draw_sweep_dilution(cases, header, threads), dilution) << threads;
    EXPECT_EQ(sweep_page_html(header, cases, threads), html) << threads;
  }
  // Until here no case carried a finished row and the page made them itself. Filling them in
  // changes the cases, so this comes after the thread comparisons, and the page must still match
  // the reference.
  for (PageCase& c : cases) c.table_row = page_table_row(header, c);
  EXPECT_EQ(sweep_page_html(header, cases, 8), html);
}

}  // namespace
}  // namespace riverplume
