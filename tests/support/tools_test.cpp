// The test command's own checks: the label check names every test that
// lacks a program label, a kind label or a time limit, and passes a build
// whose tests have all three.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/blackbox.h"

namespace {

using blackbox::RunResult;
using blackbox::TempDir;

const std::string kTools = std::string(PROJECT_SOURCE_DIR) + "/tools/";

// A scratch CMake project (no compiler) whose tests are `tests`, configured;
// returns its build folder.
std::string configure_project(const TempDir& dir, const std::string& tests) {
  blackbox::write_file(dir.file("CMakeLists.txt"),
                       "cmake_minimum_required(VERSION 3.25)\n"
                       "project(labels NONE)\n"
                       "enable_testing()\n" +
                           tests);
  const RunResult r = blackbox::run_program(
      CMAKE_COMMAND, {"-S", dir.path, "-B", dir.file("build"), "-G", "Ninja"}, dir.path);
  if (r.status != 0) throw std::runtime_error("configuring the scratch project: " + r.out + r.err);
  return dir.file("build");
}

RunResult check_labels(const std::string& build, const std::string& select = "") {
  std::vector<std::string> args = {"-DCTEST=" CTEST_COMMAND, "-DBUILD=" + build,
                                   "-DPROGRAMS=jetpath;common", "-DKINDS=unit;blackbox"};
  if (!select.empty()) args.push_back("-DSELECT=" + select);
  args.push_back("-P");
  args.push_back(kTools + "check-labels.cmake");
  return blackbox::run_program(CMAKE_COMMAND, args, build);
}

const char* const kLabelledTests =
    "add_test(NAME whole COMMAND true)\n"
    "set_tests_properties(whole PROPERTIES LABELS \"jetpath;unit\" TIMEOUT 5)\n"
    "add_test(NAME shared COMMAND true)\n"
    "set_tests_properties(shared PROPERTIES LABELS \"common;blackbox;slow\" TIMEOUT 5)\n";

TEST(LabelCheck, NamesEachTestThatLacksALabelOrATimeLimit) {
  TempDir dir;
  const std::string build = configure_project(
      dir, std::string(kLabelledTests) +
               "add_test(NAME bare COMMAND true)\n"
               "add_test(NAME kindless COMMAND true)\n"
               "set_tests_properties(kindless PROPERTIES LABELS jetpath TIMEOUT 5)\n"
               "add_test(NAME unknown COMMAND true)\n"
               "set_tests_properties(unknown PROPERTIES LABELS \"sowgen;unit\" TIMEOUT 5)\n"
               "add_test(NAME untimed COMMAND true)\n"
               "set_tests_properties(untimed PROPERTIES LABELS \"common;unit\")\n");
  const RunResult r = check_labels(build);
  EXPECT_NE(r.status, 0);
  const std::string report = r.out + r.err;
  for (const char* line : {"  bare: no program label, no kind label, no time limit (labels: \"\")",
                           "  kindless: no kind label (labels: \"jetpath\")",
                           "  unknown: no program label (labels: \"sowgen;unit\")",
                           "  untimed: no time limit (labels: \"common;unit\")"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  EXPECT_NE(report.find("4 of the 6 tests"), std::string::npos) << report;
  EXPECT_EQ(report.find("whole:"), std::string::npos) << report;
  EXPECT_EQ(report.find("shared:"), std::string::npos) << report;

  // Only the tests of one label, when the build has others that are not run.
  const RunResult unit = check_labels(build, "unit");
  EXPECT_NE(unit.status, 0);
  EXPECT_NE((unit.out + unit.err).find("2 of the 3 tests"), std::string::npos) << unit.out + unit.err;
  EXPECT_EQ((unit.out + unit.err).find("bare:"), std::string::npos) << unit.out + unit.err;
}

TEST(LabelCheck, PassesWhenEveryTestIsLabelledAndTimed) {
  TempDir dir;
  const RunResult r = check_labels(configure_project(dir, kLabelledTests));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("all 2 tests of "), std::string::npos) << r.out;
}

TEST(LabelCheck, ABuildWithoutTestsFails) {
  TempDir dir;
  const RunResult r = check_labels(configure_project(dir, ""));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("there are no tests of " + dir.file("build") + " to check"), std::string::npos)
      << r.err;
}

}  // namespace
