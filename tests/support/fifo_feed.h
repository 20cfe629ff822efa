// A named pipe fed by a child process: a program under test that opens the
// pipe by name reads the bytes once, as from a file that cannot be rewound.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace fifo_feed {

// Creates the pipe at `path` and forks a writer that waits for a reader,
// writes `bytes` and exits. The destructor kills a writer that is still
// waiting (a program that never opened the pipe) and reaps it.
struct FifoWriter {
  pid_t pid = -1;

  FifoWriter(const std::string& path, const std::string& bytes) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      const int fd = open(path.c_str(), O_WRONLY);  // blocks until the reader opens
      if (fd < 0) _exit(2);
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(3);
        done += static_cast<std::size_t>(n);
      }
      close(fd);
      _exit(0);
    }
  }

  ~FifoWriter() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);  // harmless once it has exited
    int ignored = 0;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  }

  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  // Whether the writer delivered every byte and exited, waiting up to about
  // `seconds` for it.
  bool delivered(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.01) {
      int status = 0;
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) {
        pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      usleep(10'000);
    }
    return false;
  }
};

}  // namespace fifo_feed
