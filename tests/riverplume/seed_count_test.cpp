// The picture's two passes over a seed file: the fast count held to the
// plain one on generated files (every kind of line, every form of an
// elevation, blocks and long lines), the choice through the marks held to
// the plain reading of every line, and what each pass checks, with its
// exact failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/text_printf.h"
#include "riverplume/suite_files/seed_count.h"
#include "riverplume/suite_files/seed_files.h"
#include "tests/support/blackbox.h"

namespace {

using namespace riverplume;
using blackbox::TempDir;
using blackbox::write_file;

std::string bits(double value) { return common::text_printf("%a", value); }

// Everything a count gives, as text: equal texts, equal counts.
std::string described(const Expected<SeedCount>& count) {
  if (!count)
    return "failure " + std::to_string(static_cast<int>(count.error().status)) + " " +
           count.error().message;
  std::string text = "total " + std::to_string(count->total) + " lines " +
                     std::to_string(count->lines) + " z " + bits(count->z_min) + " " +
                     bits(count->z_max) + " cell " + std::to_string(count->cell) + " marks";
  for (const SeedMark& mark : count->marks)
    text += " " + std::to_string(mark.offset) + ":" + std::to_string(mark.line) + ":" +
            std::to_string(mark.seed);
  return text;
}

std::string described(const Expected<SeedChoice>& choice) {
  if (!choice)
    return "failure " + std::to_string(static_cast<int>(choice.error().status)) + " " +
           choice.error().message;
  std::string text = "total " + std::to_string(choice->total) + " z " + bits(choice->z_min) +
                     " " + bits(choice->z_max) + " seeds";
  for (const Seed& seed : choice->seeds)
    text += " " + bits(seed.x) + "," + bits(seed.y) + "," + bits(seed.z);
  return text;
}

// Generated seed files: sowgen's lines among the awkward ones a file made
// or edited by hand may hold.
struct SeedFileMaker {
  std::mt19937_64 random;
  explicit SeedFileMaker(std::uint64_t seed) : random(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }

  std::string printed(const char* format, double value) { return common::text_printf(format, value); }

  // An elevation in one of the forms a seed file may hold.
  std::string elevation() {
    static const char* const kOdd[] = {
        "0",        "-0",        "0.000",     "-0.0",      "+1.5",       ".5",          "5.",
        "-.25",     "007.5",     "1.2.3",     "1e5",       "1.5E-05",    "nan",         "inf",
        "-inf",     "1,5",       "x",         "-",         ".",          "12345678",    "123456789",
        "1234567.8", "0.0000001", "-9999999",  "99999999",  "0.00000001", "1.00000000",  "-0.5",
        "20",       "19.99999",  "2.5e+00",   "0x10",      "1.5x",       "--1",         "+-2"};
    switch (pick(8)) {
      case 0: return kOdd[pick(static_cast<int>(std::size(kOdd)))];
      case 1: return printed("%.7f", uniform(-20, 20));
      case 2: return printed("%.3f", uniform(-1000, 1000));
      case 3: return printed("%.0f", uniform(-1e6, 1e6));
      case 4: return printed("%lG", uniform(-1, 1) * std::pow(10.0, pick(16) - 8));
      default: return printed("%lG", uniform(0, 20));
    }
  }

  std::string blank() {
    static const char* const kBlanks[] = {" ", "  ", "\t", " \t ", "\r", " \r "};
    return kBlanks[pick(static_cast<int>(std::size(kBlanks)))];
  }

  std::string seed_line() {
    const std::string x = printed("%lG", uniform(0, 1500)), y = printed("%lG", uniform(-300, 300));
    const std::string mass = pick(10) == 0 ? "nan" : printed("%lG", uniform(0, 500));
    switch (pick(20)) {
      case 0: return x + " " + y + " " + elevation();                      // three words
      case 1: return x + " " + y + " " + elevation() + " " + mass;         // four
      case 2: return blank() + x + blank() + y + blank() + elevation() + blank() + mass + blank() + "0";
      case 3: return x + " " + y + " " + elevation() + " " + mass + " 0 and a long comment after the time";
      case 4: return printed("%.40f", uniform(0, 1)) + " " + y + " " + elevation() + " " + mass + " 0";
      case 5: return x + " " + y + " " + elevation() + std::string(1, '\0') + " " + mass + " 0";
      case 6: return "x" + x + " " + y + " " + elevation() + " " + mass + " 0";
      default: return x + " " + y + " " + elevation() + " " + mass + " 0";
    }
  }

  std::string other_line() {
    switch (pick(8)) {
      case 0: return "* Note: mass is in \xE6g-ft^3/liter";
      case 1: return "  * an indented comment";
      case 2: return "\r* after a carriage return";
      case 6: return "*" + good_line();  // a seed line taken out
      case 7: return "* x y 12.5 mass";
      case 3: return "";
      default: return blank();
    }
  }

  // sowgen's own line, with an elevation of any form the count takes.
  std::string good_line() {
    std::string z = elevation();
    double value = 0;
    if (!whole_number(z, value) || !std::isfinite(value)) z = printed("%lG", uniform(0, 20));
    return printed("%lG", uniform(0, 1500)) + " " + printed("%lG", uniform(-300, 300)) + " " + z +
           " " + printed("%lG", uniform(0, 500)) + " 0";
  }

  // A file of `lines` lines, one in `odd` of them (on average) not a good seed line.
  std::string file(int lines, int odd = 1) {
    std::string text;
    const bool crlf = pick(4) == 0;
    for (int n = 0; n < lines; ++n) {
      text += pick(odd) != 0 ? good_line() : pick(8) == 0 ? other_line() : seed_line();
      text += crlf ? "\r\n" : "\n";
    }
    if (pick(4) == 0 && !text.empty()) text.pop_back();  // a last line without its line feed
    return text;
  }
};

// The fast count of the file read in each number of `parts` is the plain one.
void expect_same_count(const std::string& path, std::size_t max_marks,
                       std::initializer_list<unsigned> parts = {1, 3}) {
  const std::string plain = described(count_seeds_plain(path, max_marks));
  for (unsigned n : parts)
    ASSERT_EQ(described(count_seeds(path, max_marks, n)), plain)
        << path << " with " << max_marks << " marks in " << n << " parts";
}

TEST(SeedCount, FastCountIsThePlainOneOnGeneratedFiles) {
  TempDir dir;
  SeedFileMaker make(20251221);
  int failures = 0, counted = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string path = dir.file("f" + std::to_string(n) + ".sed");
    write_file(path, make.file(1 + make.pick(40)));
    for (std::size_t marks : {std::size_t{2}, std::size_t{4}, kMaxSeedMarks}) {
      expect_same_count(path, marks);
      if (testing::Test::HasFatalFailure()) return;
    }
    (count_seeds(path) ? counted : failures)++;
  }
  // Both outcomes were met often enough to mean something.
  EXPECT_GT(counted, 300);
  EXPECT_GT(failures, 300);
}

// Good lines only, so that every elevation form reaches the range: the
// lowest and the highest of many files, each of a few seeds.
TEST(SeedCount, RangeOfEveryElevationFormIsThePlainOne) {
  TempDir dir;
  SeedFileMaker make(77);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int lines = 1 + make.pick(6);
    for (int k = 0; k < lines; ++k) {
      std::string z = make.elevation();
      double value = 0;
      if (!whole_number(z, value) || !std::isfinite(value)) z = "1";
      text += "1 2 " + z + " 4 0\n";
    }
    const std::string path = dir.file("r" + std::to_string(n) + ".sed");
    write_file(path, text);
    const Expected<SeedCount> fast = count_seeds(path);
    ASSERT_TRUE(fast) << fast.error().message;
    ASSERT_EQ(described(fast), described(count_seeds_plain(path))) << text;
  }
}

// Files of many blocks: lines that cross the blocks' ends, and a line
// longer than a block.
TEST(SeedCount, LargeFilesAndLongLines) {
  TempDir dir;
  SeedFileMaker make(5);
  std::string good;
  for (int n = 0; n < 40000; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "%lG %lG %lG %lG 0\n", make.uniform(0, 1500),
                  make.uniform(-300, 300), make.uniform(-2, 20), make.uniform(0, 500));
    good += line;
  }
  const std::string long_line = "1 2 3 4 0 " + std::string(700000, 'c') + "\n";
  const std::string files[] = {good, good.substr(0, good.size() / 2) + long_line + good,
                               long_line, good + "1 2 nan 4 0\n"};
  int n = 0;
  for (const std::string& text : files) {
    const std::string path = dir.file("big" + std::to_string(n++) + ".sed");
    write_file(path, text);
    for (std::size_t marks : {std::size_t{2}, std::size_t{64}, kMaxSeedMarks}) {
      expect_same_count(path, marks, {1, 2, 3, 7});
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  // 40000 seeds in at most 64 cells, each of which holds the start of a
  // line: its first seed line is marked, whatever the parts.
  const std::int64_t size = static_cast<std::int64_t>(good.size());
  for (unsigned parts : {1u, 5u}) {
    const Expected<SeedCount> count = count_seeds(dir.file("big0.sed"), 64, parts);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->total, 40000);
    EXPECT_EQ(count->lines, 40000);
    EXPECT_GE(count->cell * 64, size);
    EXPECT_LT(count->cell * 32, size);
    ASSERT_EQ(static_cast<std::int64_t>(count->marks.size()), (size + count->cell - 1) / count->cell);
    for (std::size_t k = 0; k < count->marks.size(); ++k) {
      const SeedMark& mark = count->marks[k];
      EXPECT_EQ(mark.offset / count->cell, static_cast<std::int64_t>(k));
      EXPECT_EQ(mark.line, mark.seed + 1);
      // The first line of its cell: the line before it starts in the cell before.
      EXPECT_TRUE(mark.offset == 0 || good[static_cast<std::size_t>(mark.offset) - 1] == '\n');
      if (mark.offset > 0) {
        const std::size_t before = good.rfind('\n', static_cast<std::size_t>(mark.offset) - 2);
        const std::int64_t before_start = before == std::string::npos ? 0 : static_cast<std::int64_t>(before) + 1;
        EXPECT_LT(before_start / count->cell, static_cast<std::int64_t>(k));
      }
    }
  }
}

// The chosen seeds through the marks are those of the plain reading of
// every line: many marks or few, many seeds chosen or few, failures alike.
TEST(SeedChoice, ThroughTheMarksIsThePlainChoice) {
  TempDir dir;
  SeedFileMaker make(31);
  int chosen = 0;
  for (int n = 0; n < 600; ++n) {
    const std::string path = dir.file("c" + std::to_string(n) + ".sed");
    // Mostly good files, and some with a bad line in about 40, which a
    // chosen line far from the last one read may be.
    write_file(path, make.file(1 + make.pick(n % 10 == 0 ? 3000 : 200), n % 3 == 0 ? 40 : 400));
    const Expected<SeedCount> count =
        count_seeds(path, n % 2 == 0 ? 2 : kMaxSeedMarks, static_cast<unsigned>(n % 3 + 1));
    if (!count) continue;
    for (std::int64_t wanted : {std::int64_t{1}, std::int64_t{3}, std::int64_t{7}, kMaxSeedsDrawn}) {
      const Expected<SeedChoice> marked = choose_seeds(path, *count, wanted);
      ASSERT_EQ(described(marked), described(read_seed_choice_plain(path, wanted)))
          << path << ", " << wanted << " wanted";
      if (marked) ++chosen;
    }
  }
  EXPECT_GT(chosen, 100);
}

// What each pass checks, and where a failure is reported: every seed line
// needs four words and a finite elevation; only the chosen lines are read
// whole. Of 9 seeds, 3 are chosen: the first, the fourth and the seventh.
TEST(SeedChoice, EveryLineIsCheckedForItsShapeAndElevationTheChosenInFull) {
  const std::string good = "1 2 3 4 0\n";
  auto file = [&](int bad, const std::string& line) {
    std::string text = "* header\n";
    for (int n = 1; n <= 9; ++n) text += n == bad ? line : good;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // "" for a choice of 3 seeds, else "STATUS MESSAGE"
  };
  const Case cases[] = {
      {"all good", file(0, ""), ""},
      {"bad x, not chosen", file(2, "x 2 3 4 0\n"), ""},
      {"nan mass, not chosen", file(3, "1 2 3 nan 0\n"), ""},
      {"no time", file(5, "1 2 3 4\n"), ""},
      {"bad x, chosen", file(4, "x 2 3 4 0\n"), "4 F:5: expected a seed line (x y z mass time): \"x 2 3 4 0\""},
      {"nan mass, chosen", file(7, "1 2 3 nan 0\n"), "5 F:8: value 4 is not a finite number: 1 2 3 nan 0"},
      {"three words, not chosen", file(2, "1 2 3\n"), "4 F:3: expected a seed line (x y z mass time): \"1 2 3\""},
      {"bad elevation, not chosen", file(2, "1 2 z 4 0\n"), "4 F:3: expected a seed line (x y z mass time): \"1 2 z 4 0\""},
      {"inf elevation, not chosen", file(3, "1 2 inf 4 0\n"), "5 F:4: value 3 is not a finite number: 1 2 inf 4 0"},
      {"CR LF kept out of the message", file(2, "1 2 3\r\n"), "4 F:3: expected a seed line (x y z mass time): \"1 2 3\""},
      {"comment after a CR", file(2, "\r* a note\n") + good, ""},
      {"no seed lines", "* header\n\n \t\n", "3 F:3: no seed lines (x y z mass time)"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("F");
    write_file(path, c.text);
    std::string expected = c.expected;
    if (!expected.empty()) expected.replace(expected.find(' ') + 1, 1, path);
    for (auto read : {read_seed_choice, read_seed_choice_plain}) {
      const Expected<SeedChoice> choice = read(path, 3);
      if (expected.empty()) {
        ASSERT_TRUE(choice) << choice.error().message;
        EXPECT_EQ(choice->seeds.size(), 3u);
      } else {
        ASSERT_FALSE(choice);
        EXPECT_EQ(std::to_string(static_cast<int>(choice.error().status)) + " " +
                      choice.error().message,
                  expected);
      }
    }
  }
}

// A chosen line far into the file, reached from a mark, is refused with
// its own line number, however many marks there are.
TEST(SeedChoice, AChosenLineReachedFromAMarkHasItsLineNumber) {
  constexpr std::int64_t kSeeds = 5000, kWanted = 10;
  const std::int64_t bad = chosen_seed_index(7, kSeeds, kWanted);  // seed 3500
  std::string text = "* header\n";
  long line = 1, bad_line = 0;
  for (std::int64_t n = 0; n < kSeeds; ++n) {
    if (n % 7 == 0) {
      text += n % 2 == 0 ? "* a note\n" : "\n";
      ++line;
    }
    text += n == bad ? "1 2 3 bad 0\n" : std::to_string(n) + " 2 3 4 0\n";
    if (n == bad) bad_line = line + 1;
    ++line;
  }
  TempDir dir;
  const std::string path = dir.file("m.sed");
  write_file(path, text);
  const std::string expected =
      path + ":" + std::to_string(bad_line) + ": expected a seed line (x y z mass time): \"1 2 3 bad 0\"";
  for (std::size_t marks : {std::size_t{2}, std::size_t{16}, kMaxSeedMarks}) {
    const Expected<SeedCount> count = count_seeds(path, marks);
    ASSERT_TRUE(count) << count.error().message;
    const Expected<SeedChoice> choice = choose_seeds(path, *count, kWanted);
    ASSERT_FALSE(choice) << marks;
    EXPECT_EQ(choice.error().message, expected) << marks;
  }
  ASSERT_FALSE(read_seed_choice_plain(path, kWanted));
  EXPECT_EQ(read_seed_choice_plain(path, kWanted).error().message, expected);
  // The seeds before it, reached from the marks, are the right ones.
  write_file(path, text.replace(text.find("1 2 3 bad 0"), 11, "1 2 3 4 0  "));
  const Expected<SeedCount> count = count_seeds(path, 16);
  ASSERT_TRUE(count);
  const Expected<SeedChoice> choice = choose_seeds(path, *count, kWanted);
  ASSERT_TRUE(choice) << choice.error().message;
  ASSERT_EQ(choice->seeds.size(), static_cast<std::size_t>(kWanted));
  for (std::int64_t n = 0; n < kWanted; ++n) {
    const std::int64_t index = chosen_seed_index(n, kSeeds, kWanted);
    EXPECT_EQ(choice->seeds[static_cast<std::size_t>(n)].x, index == bad ? 1 : static_cast<double>(index));
  }
}

// The elevation range spans every seed of the file, drawn or not; of
// equal elevations the first stays (-0 before 0).
TEST(SeedChoice, RangeSpansEverySeedOfTheFile) {
  TempDir dir;
  write_file(dir.file("r.sed"), "1 1 5 1 0\n2 2 -0.5 1 0\n3 3 7.25 1 0\n4 4 19.875 1 0\n5 5 6 1 0\n");
  const Expected<SeedChoice> choice = read_seed_choice(dir.file("r.sed"), 2);
  ASSERT_TRUE(choice);
  ASSERT_EQ(choice->seeds.size(), 2u);
  EXPECT_EQ(choice->seeds[0].z, 5);     // seed 0
  EXPECT_EQ(choice->seeds[1].z, 7.25);  // seed 5 * 1 / 2 = 2
  EXPECT_EQ(choice->z_min, -0.5);
  EXPECT_EQ(choice->z_max, 19.875);
  write_file(dir.file("z.sed"), "1 1 -0 1 0\n2 2 0 1 0\n3 3 0.0 1 0\n");
  const Expected<SeedCount> zeros = count_seeds(dir.file("z.sed"));
  ASSERT_TRUE(zeros);
  EXPECT_TRUE(std::signbit(zeros->z_min));
  EXPECT_TRUE(std::signbit(zeros->z_max));
}

}  // namespace
