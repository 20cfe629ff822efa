// Helpers for tests that run a built program in a scratch directory and
// look at what it printed, the status it ended with and the files it left.
#pragma once

#include <string>
#include <vector>

namespace blackbox {

// What one run of a program gave: its exit status as a shell sees it
// (the low eight bits), or -1 when it was killed by a signal, and the
// bytes it wrote to standard output and standard error.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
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
// and collects its output and exit status.
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& dir);

// Whole-file helpers; read_file returns "" for a missing file.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Lines of a text, each without its line end; a last line without a line
// end counts too.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace blackbox
