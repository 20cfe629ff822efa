// The example study, run end to end as the README's study command runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/support/sha256.h"

namespace {

using blackbox::read_file;
using blackbox::split_lines;

// The number after `label` on the log line that starts with it, or NaN.
double logged_value(const std::string& log, const std::string& label) {
  for (const std::string& line : split_lines(log)) {
    if (!line.starts_with(label)) continue;
    double value = std::numeric_limits<double>::quiet_NaN();
    std::sscanf(line.c_str() + label.size(), "%lf", &value);
    return value;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

TEST(ExampleStudy, RunsFromTheDecksToTheSeeds) {
  blackbox::TempDir dir;
  const std::string work = dir.file("study");
  const blackbox::RunResult r = blackbox::run_program(
      "/bin/bash", {STUDY_SCRIPT, work, JETPATH_EXE, SCATGRD_EXE, SOWGEN_EXE}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  // Every file the study leaves is the one the golden runs of each program pin.
  const std::string golden = std::string(PROJECT_SOURCE_DIR) + "/tests/golden/";
  for (const char* deck : {"warm_round", "brine_slot"}) {
    for (const char* file : {"jetpath.bou", "jetpath.vel", "jetpath.dif", "jetpath.grq"}) {
      EXPECT_TRUE(read_file(work + "/" + deck + "/" + file) ==
                  read_file(golden + deck + "/" + file))
          << deck << "/" << file;
    }
  }
  for (const char* file : {"scatgrd.dat", "scatgrd.tb3"}) {
    EXPECT_TRUE(read_file(work + "/survey/" + file) == read_file(golden + "survey_scatgrd/" + file))
        << file;
  }
  for (const char* file : {"SOWGEN.LOG", "PLUME.grq"}) {
    EXPECT_TRUE(read_file(work + "/survey/" + file) == read_file(golden + "survey_sowgen/" + file))
        << file;
  }
  EXPECT_EQ(blackbox::sha256_hex(read_file(work + "/survey/PLUME.sed")) + "  PLUME.sed\n",
            read_file(golden + "survey_sowgen/PLUME.sed.sha256"));

  // The warm discharge rises to the surface, the brine sinks to the bottom.
  EXPECT_NE(r.out.find("centerline of plume has reached the surface"), std::string::npos);
  EXPECT_NE(r.out.find("centerline of plume has reached the bottom"), std::string::npos);

  const std::string survey = work + "/survey/";
  EXPECT_EQ(split_lines(read_file(survey + "scatgrd.tb3")).size(),
            5u + 28 + 12 + 20 + 28 * 12 * 20);
  EXPECT_EQ(read_file(survey + "PLUME.tb3"), read_file(survey + "scatgrd.tb3"));
  EXPECT_FALSE(read_file(survey + "scatgrd.dat").empty());

  const std::string log = read_file(survey + "SOWGEN.LOG");
  // sowgen reads the grid scatgrd wrote: its size, and the range of its values.
  EXPECT_NE(log.find("field: 28x12x20=6720\n"), std::string::npos) << log;
  const std::vector<std::string> tb3 = split_lines(read_file(survey + "PLUME.tb3"));
  ASSERT_EQ(tb3[64], "6720 Nx*Ny*Nz");
  double Cmin = 1e300, Cmax = -1e300;
  for (std::size_t n = 65; n < tb3.size(); ++n) {
    const double c = std::stod(tb3[n]);
    Cmin = std::min(Cmin, c);
    Cmax = std::max(Cmax, c);
  }
  char range[80];
  std::snprintf(range, sizeof range, "concentration: %G\xF3log(C)\xF3%G \xE6g/l\n", Cmin, Cmax);
  EXPECT_NE(log.find(range), std::string::npos) << range;
  for (const char* label : {"plan view area = ", "plume volume = ", "average thickness = ",
                            "total plume mass = ", "average concentration = "}) {
    const double value = logged_value(log, label);
    EXPECT_TRUE(std::isfinite(value) && value > 0) << label << value;
  }
  EXPECT_EQ(log.find("arning"), std::string::npos) << log;  // seed masses even enough

  EXPECT_EQ(split_lines(read_file(survey + "PLUME.grq")).size(), 20u);
  long actual = 0;
  for (const std::string& line : split_lines(log))
    if (line.find(" actual seeds") != std::string::npos) std::sscanf(line.c_str(), "%ld", &actual);
  EXPECT_GT(actual, 90000);  // about the 100,000 asked for
  EXPECT_EQ(split_lines(read_file(survey + "PLUME.sed")).size(), 4 + static_cast<std::size_t>(actual));
  EXPECT_NE(r.err.find("output file: scatgrd.tb3"), std::string::npos);
}

}  // namespace
