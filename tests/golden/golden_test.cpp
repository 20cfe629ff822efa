// Golden runs: complete runs of the three programs whose console output, exit
// status and every output file are checked in under tests/golden/<case>/ and
// compared byte for byte. A seed file too large to keep whole is kept as its
// SHA-256 digest and its first lines.
//
// To regenerate the expected files after an intended change, run
// `tools/update-golden`: it runs this test with PLUME_GOLDEN_UPDATE=1, which
// writes what the programs give instead of comparing, and shows the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/support/sha256.h"

namespace {

using blackbox::read_file;

struct InputFile {
  std::string source;  // relative to the repository root
  std::string name;    // in the run's folder
};

struct GoldenCase {
  std::string name;  // folder under tests/golden
  std::string program;
  std::vector<std::string> args;
  std::vector<InputFile> inputs;
  std::vector<std::string> files;    // compared whole
  std::vector<std::string> digests;  // compared by SHA-256 and first lines
  double seconds = 60;
};

// Test names and messages show a case by its folder, not as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kJetpathFiles = {"jetpath.bou", "jetpath.vel", "jetpath.dif",
                                                "jetpath.grq"};
constexpr int kHeadLines = 40;  // kept of a digested file, to show where a change starts

GoldenCase jetpath_case(const std::string& name, const std::string& deck_source) {
  const std::string deck = std::filesystem::path(deck_source).filename().string();
  return {name, JETPATH_EXE, {deck}, {{deck_source, deck}}, kJetpathFiles, {}};
}

// Each program's cases, instantiated as a test suite of the program's name
// (the CTest labels are given by that name).
std::vector<GoldenCase> jetpath_cases() {
  return {
      jetpath_case("warm_round", "examples/warm_round.dck"),
      jetpath_case("brine_slot", "examples/brine_slot.dck"),
      jetpath_case("round_current", "tests/golden/inputs/round_current.dck"),
      jetpath_case("slot_current", "tests/golden/inputs/slot_current.dck"),
      jetpath_case("step_limit", "tests/golden/inputs/step_limit.dck"),
      jetpath_case("stalled", "tests/golden/inputs/stalled.dck"),
  };
}

std::vector<GoldenCase> scatgrd_cases() {
  return {
      {"survey_scatgrd",
       SCATGRD_EXE,
       {"survey.xyzc"},
       {{"examples/survey.xyzc", "survey.xyzc"}},
       {"scatgrd.dat", "scatgrd.tb3"},
       {}},
      {"survey_2d_scatgrd",
       SCATGRD_EXE,
       {"survey_2d.xyc", "40", "25"},
       {{"tests/golden/inputs/survey_2d.xyc", "survey_2d.xyc"}},
       {"scatgrd.dat", "scatgrd.tb2"},
       {}},
  };
}

std::vector<GoldenCase> sowgen_cases() {
  return {
      // The example study's sowgen run reads the grid the survey case gave.
      {"survey_sowgen",
       SOWGEN_EXE,
       {"plume", "100000", "2"},
       {{"examples/PLUME.p2d", "PLUME.p2d"}, {"tests/golden/survey_scatgrd/scatgrd.tb3", "PLUME.tb3"}},
       {"SOWGEN.LOG", "PLUME.grq"},
       {"PLUME.sed"}},
  };
}

std::string source_path(const std::string& relative) {
  return std::string(PROJECT_SOURCE_DIR) + "/" + relative;
}

bool updating() {
  const char* flag = std::getenv("PLUME_GOLDEN_UPDATE");
  return flag != nullptr && std::string(flag) == "1";
}

std::string head_lines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int n = 0; n < count && end < text.size(); ++n) {
    const std::size_t line_end = text.find('\n', end);
    end = line_end == std::string::npos ? text.size() : line_end + 1;
  }
  return text.substr(0, end);
}

// Where two texts part: the line number and both lines, for the failure
// message (the files run to thousands of lines).
std::string first_difference(const std::string& expected, const std::string& actual) {
  const auto e = blackbox::split_lines(expected);
  const auto a = blackbox::split_lines(actual);
  for (std::size_t n = 0; n < e.size() || n < a.size(); ++n) {
    const std::string el = n < e.size() ? e[n] : "<end of file>";
    const std::string al = n < a.size() ? a[n] : "<end of file>";
    if (el != al) {
      return "first difference at line " + std::to_string(n + 1) + ":\n  expected: " + el +
             "\n  actual:   " + al;
    }
  }
  return "the texts differ only in their line ends";
}

void check(const std::string& what, const std::string& expected_path, const std::string& actual) {
  if (updating()) {
    blackbox::write_file(expected_path, actual);
    return;
  }
  const std::string expected = read_file(expected_path);
  EXPECT_TRUE(expected == actual) << what << ": " << first_difference(expected, actual);
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ConsoleStatusAndFilesAreUnchanged) {
  const GoldenCase& c = GetParam();
  const std::string expected_dir = source_path("tests/golden/" + c.name);
  if (updating()) std::filesystem::create_directories(expected_dir);

  blackbox::TempDir dir;
  for (const InputFile& in : c.inputs) {
    blackbox::write_file(dir.file(in.name), read_file(source_path(in.source)));
  }
  blackbox::RunLimits limits;
  limits.seconds = c.seconds;
  const blackbox::RunResult r = blackbox::run_program(c.program, c.args, dir.path, limits);

  check("exit status", expected_dir + "/status", std::to_string(r.status) + "\n");
  check("standard output", expected_dir + "/stdout", r.out);
  check("standard error", expected_dir + "/stderr", r.err);
  for (const std::string& f : c.files) check(f, expected_dir + "/" + f, read_file(dir.file(f)));
  for (const std::string& f : c.digests) {
    const std::string bytes = read_file(dir.file(f));
    check(f + " (first lines)", expected_dir + "/" + f + ".head", head_lines(bytes, kHeadLines));
    check(f + " (digest)", expected_dir + "/" + f + ".sha256",
          blackbox::sha256_hex(bytes) + "  " + f + "\n");
  }
}

std::string case_name(const testing::TestParamInfo<GoldenCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(jetpath, Golden, testing::ValuesIn(jetpath_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(scatgrd, Golden, testing::ValuesIn(scatgrd_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(sowgen, Golden, testing::ValuesIn(sowgen_cases()), case_name);

}  // namespace
