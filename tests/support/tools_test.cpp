// The test command and its checks: a missing tool is a skip, and a failure
// under PLUME_REQUIRE_TOOLS=1; the label check names every test that lacks a
// program label, a kind label or a time limit, and passes a build whose
// tests have all three.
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

// The full path of `name` on this process's PATH, or "" when it is not there.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// A folder of links to the few commands the scripts need besides the tools
// they look for, used as the whole PATH of a run: there, groff, man,
// valgrind and clang++ are missing.
struct BareBin {
  TempDir dir;
  BareBin() {
    for (const char* command :
         {"bash", "basename", "cat", "dirname", "grep", "mktemp", "rm", "sed"}) {
      const std::string found = on_path(command);
      if (found.empty()) throw std::runtime_error(std::string("no ") + command + " on PATH");
      std::filesystem::create_symlink(found, dir.file(command));
    }
  }
};

// Runs a script of tools/ in a scratch folder with nothing in its
// environment but a PATH of `bin` and, when `require` is set, the switch.
RunResult run_bare(const BareBin& bin, bool require, const std::vector<std::string>& script) {
  TempDir dir;
  std::vector<std::string> args = {"-i", "PATH=" + bin.dir.path};
  if (require) args.push_back("PLUME_REQUIRE_TOOLS=1");
  args.push_back(bin.dir.file("bash"));
  args.insert(args.end(), script.begin(), script.end());
  return blackbox::run_program("/usr/bin/env", args, dir.path);
}

struct MissingToolCase {
  const char* what;
  std::vector<std::string> script;  // below tools/, then its arguments
  bool require;
  int status;
  std::string output;  // what the check prints, standard output then standard error
};

TEST(MissingTools, SkipWithoutTheSwitchAndFailWithIt) {
  const std::string page = std::string(PROJECT_BINARY_DIR) + "/man/jetpath.1";
  const std::vector<MissingToolCase> cases = {
      {"groff and man", {"check-man", page, PROJECT_VERSION}, false, 77,
       "neither groff nor man is installed: " + page + " not rendered\n"},
      {"groff and man", {"check-man", page, PROJECT_VERSION}, true, 1,
       "FAIL: groff man not installed (Debian: groff-base, man-db) and PLUME_REQUIRE_TOOLS=1: " +
           page + " not checked\n"},
      {"valgrind", {"check-memcheck", "--run", "/bin/true"}, false, 77,
       "valgrind is not installed (Debian: valgrind): memcheck not run\n"},
      {"valgrind", {"check-memcheck", "--run", "/bin/true"}, true, 1,
       "FAIL: valgrind is not installed (Debian: valgrind) and PLUME_REQUIRE_TOOLS=1\n"},
      // Before it builds anything.
      {"clang++", {"run-tests"}, true, 1,
       "FAIL: clang++ is not installed (Debian: clang) and PLUME_REQUIRE_TOOLS=1\n"},
  };
  const BareBin bin;
  for (const MissingToolCase& c : cases) {
    std::vector<std::string> script = c.script;
    script[0] = kTools + script[0];
    const RunResult r = run_bare(bin, c.require, script);
    EXPECT_EQ(r.status, c.status) << c.what << (c.require ? ", switch on" : "") << "\n" << r.out
                                  << r.err;
    EXPECT_EQ(r.out + r.err, c.output) << c.what << (c.require ? ", switch on" : "");
  }
}

// With groff there and man missing, the page is still rendered by groff;
// only the switch turns the missing man into a failure. The groff here
// accepts every page, as a page without a warning is accepted.
TEST(MissingTools, OneOfTwoMissingFailsOnlyWithTheSwitch) {
  const std::string page = std::string(PROJECT_BINARY_DIR) + "/man/jetpath.1";
  const BareBin bin;
  blackbox::write_file(bin.dir.file("groff"), "#!" + bin.dir.file("bash") + "\nexit 0\n");
  std::filesystem::permissions(bin.dir.file("groff"), std::filesystem::perms::owner_all);
  const std::vector<std::string> script = {kTools + "check-man", page, PROJECT_VERSION};

  const RunResult plain = run_bare(bin, false, script);
  EXPECT_EQ(plain.status, 0) << plain.out << plain.err;
  const RunResult required = run_bare(bin, true, script);
  EXPECT_EQ(required.status, 1) << required.out << required.err;
  EXPECT_EQ(required.out, "FAIL: man not installed (Debian: groff-base, man-db) and "
                          "PLUME_REQUIRE_TOOLS=1: " + page + " not checked\n");
}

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
