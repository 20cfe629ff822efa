// The floor under any sweep on this machine at this moment: a program run
// COUNT times, JOBS at a time, the n-th in DIR/n/ (made before the clock
// starts) with its standard output and error in DIR/n/console, by JOBS
// threads that each start a run with posix_spawn, wait for it and take the
// next, as the sweep's workers do, with nothing else done. (One thread
// starting them all would be the limit itself: posix_spawn returns only
// once the child has started the program.) Prints the seconds from the
// first start to the last end.
//
// Usage: process_pool JOBS COUNT DIR PROGRAM [ARGUMENT...]
// benchmarks/sweep_timing.sh runs it on jetpath beside the sweep.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Starts a run in `folder`; false when it could not be started.
bool start(const std::string& folder, std::vector<char*>& argv, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) std::fprintf(stderr, "process_pool: %s: %s\n", argv[0], std::strerror(started));
  return started == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: process_pool JOBS COUNT DIR PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const long jobs = std::atol(argv[1]), count = std::atol(argv[2]);
  const std::string dir = argv[3];
  std::vector<char*> program(argv + 4, argv + argc);
  program.push_back(nullptr);
  if (jobs < 1 || count < 1) {
    std::fputs("process_pool: JOBS and COUNT are whole numbers from 1\n", stderr);
    return 2;
  }
  std::vector<std::string> folders;
  for (long n = 0; n < count; ++n) {
    folders.push_back(dir + "/" + std::to_string(n));
    if (mkdir(folders.back().c_str(), 0755) != 0) {
      std::fprintf(stderr, "process_pool: can't make %s: %s\n", folders.back().c_str(), std::strerror(errno));
      return 1;
    }
  }
  const auto begin = std::chrono::steady_clock::now();
  std::atomic<long> next{0}, failed{0};
  const auto work = [&] {
    std::vector<char*> arguments = program;
    for (long n = next++; n < count; n = next++) {
      pid_t pid = 0;
      int status = 0;
      if (!start(folders[static_cast<std::size_t>(n)], arguments, pid) || waitpid(pid, &status, 0) != pid ||
          !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ++failed;
    }
  };
  std::vector<std::thread> threads;
  for (long t = 0; t < std::min(jobs, count); ++t) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
  std::printf("%.3f\n", elapsed.count());
  if (failed > 0) std::fprintf(stderr, "process_pool: %ld runs did not end with status 0\n", failed.load());
  return failed > 0 ? 1 : 0;
}
