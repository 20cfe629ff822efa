// The harness itself: the ways a broken run must fail its test instead of
// passing or stalling it.
#include "tests/support/blackbox.h"
#include "tests/support/sha256.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using blackbox::RunLimits;
using blackbox::TempDir;

// How long the processes of a killed run may take to be gone: far longer
// than SIGKILL needs, far shorter than the sleep they were killed in.
constexpr int kGoneWithinMilliseconds = 10'000;

// Sets an environment variable for the life of the object, then puts back
// what was there.
struct SetEnvironment {
  SetEnvironment(const char* variable, const char* value) : name(variable) {
    const char* old = std::getenv(variable);
    had = old != nullptr;
    if (had) before = old;
    setenv(variable, value, 1);
  }
  ~SetEnvironment() {
    if (had) {
      setenv(name, before.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  SetEnvironment(const SetEnvironment&) = delete;
  SetEnvironment& operator=(const SetEnvironment&) = delete;
  const char* name;
  bool had = false;
  std::string before;
};

blackbox::RunResult shell(const std::string& script, const RunLimits& limits = RunLimits{}) {
  TempDir dir;
  return blackbox::run_program("/bin/sh", {"-c", script}, dir.path, limits);
}

TEST(Harness, CollectsOutputAndStatus) {
  const auto r = shell("printf 'out'; printf 'err' >&2; exit 3");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out");
  EXPECT_EQ(r.err, "err");
}

TEST(Harness, SanitizerReportsFailTheRunWhateverTheStatus) {
  // An expected error exit (status 1) whose output also holds a report.
  EXPECT_THROW(shell("echo 'error 54: cannot open file' >&2; "
                     "echo 'x.cpp:3:9: runtime error: signed integer overflow' >&2; exit 1"),
               std::runtime_error);
  EXPECT_THROW(shell("echo '==1==ERROR: AddressSanitizer: heap-use-after-free' >&2; exit 1"),
               std::runtime_error);
  EXPECT_THROW(shell("exit " + std::to_string(blackbox::kSanitizerStatus)), std::runtime_error);
}

TEST(Harness, TheChildLearnsTheSanitizersExitStatus) {
  const auto r = shell("printf '%s|%s' \"$ASAN_OPTIONS\" \"$UBSAN_OPTIONS\"");
  const std::string status = "exitcode=" + std::to_string(blackbox::kSanitizerStatus);
  EXPECT_NE(r.out.find(status + "|"), std::string::npos) << r.out;
  EXPECT_NE(r.out.rfind(status), r.out.find(status)) << r.out;  // in both
}

// The caller's own sanitizer options reach the child, with the exit status
// added after them (the last value of an option is the one that counts).
TEST(Harness, TheCallersSanitizerOptionsAreKeptAndTheStatusAdded) {
  const SetEnvironment asan("ASAN_OPTIONS", "detect_leaks=0:check_initialization_order=1");
  const SetEnvironment ubsan("UBSAN_OPTIONS", "halt_on_error=1");
  const auto r = shell("printf '%s|%s' \"$ASAN_OPTIONS\" \"$UBSAN_OPTIONS\"");
  const std::string status = ":exitcode=" + std::to_string(blackbox::kSanitizerStatus);
  EXPECT_EQ(r.out, "detect_leaks=0:check_initialization_order=1" + status + "|halt_on_error=1" +
                       status);
}

TEST(Harness, ARunPastItsTimeIsKilledWithItsChildrenAndFails) {
  // Every process of the run holds the write end of this pipe; it reads as
  // ended only once all of them are gone.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  RunLimits limits;
  limits.seconds = 0.3;
  // The child's own child must not survive either: it would keep the pipe of a
  // caller open and its writes could outlive the scratch folder.
  EXPECT_THROW(shell("sleep 30 & sleep 30", limits), std::runtime_error);
  close(ends[1]);
  pollfd reader{ends[0], POLLIN, 0};
  const int ready = poll(&reader, 1, kGoneWithinMilliseconds);
  char byte = 0;
  EXPECT_TRUE(ready == 1 && read(ends[0], &byte, 1) == 0)
      << "a process of the killed run still lives " << kGoneWithinMilliseconds << " ms later";
  close(ends[0]);
}

TEST(Harness, ARunPastItsFileSizeIsStoppedByTheKernel) {
  RunLimits limits;
  limits.file_bytes = 4096;
  const auto r = shell("head -c 100000 /dev/zero > big", limits);
  EXPECT_NE(r.status, 0);  // SIGXFSZ, or a write error reported by the writer
}

TEST(Harness, ReadingAMissingFileThrows) {
  TempDir dir;
  EXPECT_THROW(blackbox::read_file(dir.file("never-written")), std::runtime_error);
  blackbox::write_file(dir.file("empty"), "");
  EXPECT_EQ(blackbox::read_file(dir.file("empty")), "");
}

TEST(Sha256, MatchesTheStandardsVectors) {
  // FIPS 180-2 examples, and one message that needs a second padding block.
  EXPECT_EQ(blackbox::sha256_hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(blackbox::sha256_hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(blackbox::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(blackbox::sha256_hex(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
