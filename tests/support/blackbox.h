// Helpers for tests that run a built program in a scratch directory and
// look at what it printed, the status it ended with and the files it left.
//
// The helpers fail loudly rather than let a broken run pass: a run that
// outlives its time limit is killed, a run that writes past its file-size
// limit is stopped by the kernel, a sanitizer report in the run's output (or
// the sanitizers' own exit status) throws, and reading a file that does not
// exist throws. A throw inside a test fails it, and the scratch directories
// of the test are still removed on the way out.
#pragma once

#include <string>
#include <vector>

namespace blackbox {

// Exit status a sanitizer report ends a program with in these runs; no
// program of the suite uses it (jetpath's statuses are seen as their low
// eight bits, none of which is 66).
constexpr int kSanitizerStatus = 66;

// What one run of a program gave: its exit status as a shell sees it
// (the low eight bits), or -1 when it was killed by a signal, and the
// bytes it wrote to standard output and standard error.
struct RunResult {
  int status = -1;
  int signal = 0;  // the signal that ended it, when status is -1
  std::string out;
  std::string err;
};

// Limits of one run. Every run has both: a program that hangs or writes
// without bound fails its test instead of stalling or filling the disk.
struct RunLimits {
  double seconds = 60;                            // wall-clock time, then SIGKILL
  long long file_bytes = 256LL * 1024 * 1024;     // RLIMIT_FSIZE of the child
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes out of scope.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  // path + "/" + name
  std::string file(const std::string& name) const;
};

// Runs `exe` with `args` in directory `dir`, standard input from /dev/null,
// within `limits`, and collects its output and exit status. Throws when the
// run outlives its time, or when its output holds a sanitizer report or it
// ends with kSanitizerStatus.
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& dir, const RunLimits& limits = RunLimits{});

// Whole-file helpers. read_file throws for a file that does not exist, so
// that an expected empty file cannot pass for one that was never written.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Lines of a text, each without its line end; a last line without a line
// end counts too.
std::vector<std::string> split_lines(const std::string& text);

// Whether a program's output holds a sanitizer's report.
bool holds_sanitizer_report(const std::string& text);

// Whether a test whose tool (groff, valgrind, a browser) is missing must fail
// instead of skipping: the environment holds PLUME_REQUIRE_TOOLS=1, as the
// test command sets it, so that in CI a skipped check never reads as a pass.
bool tools_required();

}  // namespace blackbox
