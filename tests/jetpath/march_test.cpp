// The march on run states set directly, as no accepted deck can set them: a
// river hotter than the density law's range, whose negative density makes
// the plume lose mass until a step leaves none.
#include "jetpath/march.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "jetpath/ambient.h"
#include "jetpath/output_file.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// A round jet at 640 degF into a still one-row river at 650 degF.
void hot_river() {
  ambient = AmbientProfile{};
  ambient.yr[0] = 10;
  ambient.tr[0] = 650;
  ambient.ntr = ambient.nur = ambient.nsr = 1;
  run = RunSettings{};
  run.depth = 20;
  run.Tdis = 640;
  run.Qdis = 5;
  run.Ddif = 1;
  run.d0 = 0.5;
  run.Ydif = 10;
  derive_settings(run);
}

TEST(March, AStalledPlumeEndsWithTheLastPrintedRowAndItsSummary) {
  hot_river();
  ASSERT_LT(density(650, 0), 0);  // the river "entrains" negatively
  const File bou(std::tmpfile()), vel(std::tmpfile());
  testing::internal::CaptureStdout();
  march_plume(initial_state(), bou.get(), vel.get());
  const std::vector<std::string> out = lines_of(testing::internal::GetCapturedStdout());

  // Two initial lines, the header, the units, the rows, the stop message, ten summary lines.
  ASSERT_GE(out.size(), 4u + 3u + 11u);
  const std::size_t stop = out.size() - 11;
  EXPECT_EQ(out[stop], "plume is unstable or stalled");
  const std::size_t rows = stop - 4;
  ASSERT_GT(rows, 2u);  // some steps were accepted before the mass flux ran out

  // The summary's final values are those of the last printed row.
  std::istringstream last(out[stop - 1]);
  std::vector<std::string> f;
  for (std::string w; last >> w;) f.push_back(w);
  ASSERT_EQ(f.size(), 14u);
  char line[80];
  std::snprintf(line, sizeof line, "final mean plume temperature........ %7s [F]", f[7].c_str());
  EXPECT_EQ(out[stop + 8], line);
  std::snprintf(line, sizeof line, "final dilution...................... %7s [by mass]",
                f[13].c_str());
  EXPECT_EQ(out[stop + 10], line);
  // The elevation has two decimals in the row and one in the summary.
  ASSERT_TRUE(out[stop + 7].starts_with("final plume elevation..............."));
  EXPECT_NEAR(std::stod(out[stop + 7].substr(37)), std::stod(f[1]), 0.051);
  // One boundary row per printed row: none for the step that stalled.
  EXPECT_EQ(lines_of(contents(bou.get())).size(), rows);
}

}  // namespace
