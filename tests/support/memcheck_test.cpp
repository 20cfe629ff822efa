// The memcheck runs of the example study fail on every kind of fault they
// are there to catch: check-memcheck on a probe program with one fault of
// each kind, and on the probe without a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

struct ProbeCase {
  const char* fault;  // the probe's argument
  int status;         // check-memcheck's
  std::vector<std::string> report;  // texts its output holds
};

TEST(Memcheck, FindsEachKindOfFaultAndPassesAProgramWithout) {
  if (blackbox::run_program("/bin/sh", {"-c", "command -v valgrind"}, ".").status != 0) {
    if (blackbox::tools_required()) FAIL() << "valgrind is not installed; PLUME_REQUIRE_TOOLS=1";
    GTEST_SKIP() << "valgrind is not installed (Debian: valgrind)";
  }
  const std::vector<ProbeCase> cases = {
      {"clean", 0, {"1 run(s) of memcheck_probe under memcheck\n"}},
      // With where the value came from: the block's allocation.
      {"uninitialised",
       1,
       {"Conditional jump or move depends on uninitialised value(s)",
        "Uninitialised value was created by a heap allocation", "FAIL: memcheck found an error"}},
      {"invalid_write", 1, {"Invalid write of size 4", "FAIL: memcheck found an error"}},
      {"definite_leak",
       1,
       {"16 bytes in 1 blocks are definitely lost", "FAIL: memcheck found an error"}},
  };
  for (const ProbeCase& c : cases) {
    blackbox::TempDir dir;
    blackbox::RunLimits limits;
    limits.seconds = 120;  // valgrind's start is slow on a loaded machine
    const blackbox::RunResult r = blackbox::run_program(
        "/bin/bash", {CHECK_MEMCHECK, "--run", MEMCHECK_PROBE, c.fault}, dir.path, limits);
    EXPECT_EQ(r.status, c.status) << c.fault << "\n" << r.out << r.err;
    for (const std::string& text : c.report)
      EXPECT_NE(r.out.find(text), std::string::npos) << c.fault << ": " << text << "\n" << r.out;
    if (c.status == 0) {
      EXPECT_EQ(r.out.find("memcheck found"), std::string::npos) << r.out;
    }
  }
}

}  // namespace
