/*
 * Runs a program in a forked child under a deadline and a file-size limit, and hands back its
 * status and output. run_program prepares arguments and environment, then forks; the child sends
 * its streams to files in a private TempDir and calls execve, while the parent polls in wait_for.
 * A run that ends in time has its wait status decoded and its captured files loaded and searched
 * for sanitizer reports. One that doesn't is killed and reaped before the exception leaves. The
 * remaining functions are small file, text and environment helpers that tests also call directly.
 */
#include "tests/support/blackbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace blackbox {

namespace {

// The sanitizers' options for the child: whatever the caller set, plus an
// exit status of their own, so that a report can never pass for one of the
// programs' expected error exits (scatgrd and sowgen use 1 for those).
std::vector<std::string> child_environment() {
  const std::string status = "exitcode=" + std::to_string(kSanitizerStatus);
  std::vector<std::string> env;
  bool asan = false;
  bool ubsan = false;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (entry.starts_with("ASAN_OPTIONS=")) {
      // With a status of 66, "ASAN_OPTIONS=detect_leaks=0" becomes
      // "ASAN_OPTIONS=detect_leaks=0:exitcode=66".
      entry += ":" + status;
      asan = true;
    } else if (entry.starts_with("UBSAN_OPTIONS=")) {
      entry += ":" + status;
      ubsan = true;
    }
    env.push_back(entry);
  }
  if (!asan) env.push_back("ASAN_OPTIONS=" + status);
  if (!ubsan) env.push_back("UBSAN_OPTIONS=print_stacktrace=1:" + status);
  return env;
}

// The argument must stay below one second, as it goes into tv_nsec alone. A signal may cut the
// sleep short, which only makes wait_for poll sooner.
void pause_briefly(long nanoseconds) {
  timespec t{0, nanoseconds};
  nanosleep(&t, nullptr);
}

// Waits for the child, retrying only when a signal interrupts the wait.
// Returns false when the child is still running after `seconds`.
bool wait_for(pid_t pid, int& wstatus, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long pause = 20'000;  // ns; short runs are the rule, so start small
  for (;;) {
    const pid_t got = waitpid(pid, &wstatus, WNOHANG);
    if (got == pid) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
    }
    // Tested after waitpid, so a child that ended during the last pause still counts as finished.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause_briefly(pause);
    // Doubles from 20,000 ns up to 5,120,000 ns, so a long run is polled about every 5 ms.
    if (pause < 5'000'000) pause *= 2;
  }
}

void reap(pid_t pid) {
  int ignored = 0;
  while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plume-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so path can be set only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string TempDir::file(const std::string& name) const { return path + "/" + name; }

RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& dir, const RunLimits& limits) {
  // Separate from dir, so the captures never appear among the files the run leaves there.
  TempDir capture;
  const std::string out_path = capture.file("stdout");
  const std::string err_path = capture.file("stderr");

  // Everything the child needs is prepared before the fork.
  const std::string program = std::filesystem::absolute(exe).string();
  // argv and envp only borrow the strings' bytes, so program, args and env must stay unchanged
  // until execve.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = child_environment();
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  rlimit file_limit{};
  file_limit.rlim_cur = file_limit.rlim_max = static_cast<rlim_t>(limits.file_bytes);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so that a time-out ends its children too
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // program is already absolute, so changing directory cannot alter which file execve loads.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    // The limit covers the redirected stdout and stderr too, since both are regular files.
    if (setrlimit(RLIMIT_FSIZE, &file_limit) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(program.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    _exit(127);
  }
  int wstatus = 0;
  if (!wait_for(pid, wstatus, limits.seconds)) {
    kill(-pid, SIGKILL);
    // Reaches the child even if it has not yet made its own group, when the group kill finds
    // nothing.
    kill(pid, SIGKILL);
    reap(pid);
    throw std::runtime_error(program + " did not finish within " +
                             std::to_string(limits.seconds) + " s; killed");
  }

  RunResult result;
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  }
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  // The text search catches a report whose status a calling script replaced; the status catches
  // one that never reached these streams.
  if (holds_sanitizer_report(result.out) || holds_sanitizer_report(result.err) ||
      result.status == kSanitizerStatus) {
    throw std::runtime_error(program + " ended with a sanitizer report (status " +
                             std::to_string(result.status) + "):\n" + result.err + result.out);
  }
  return result;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path + ": it does not exist");
  std::ostringstream text;
  // An empty file sets failbit on text, yet str() still returns "".
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  // The link itself is examined, so a dangling symlink counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a", and an empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool holds_sanitizer_report(const std::string& text) {
  return text.find("runtime error:") != std::string::npos ||
         text.find("Sanitizer") != std::string::npos;
}

bool tools_required() {
  const char* required = std::getenv("PLUME_REQUIRE_TOOLS");
  return required != nullptr && std::string(required) == "1";
}

}  // namespace blackbox
