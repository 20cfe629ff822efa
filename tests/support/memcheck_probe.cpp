// A program with one memory fault of a chosen kind, or none, so that the
// memcheck runs of the test command can be shown to fail on each kind they
// are there to catch:
//   memcheck_probe clean | uninitialised | invalid_write | definite_leak
#include <cstdio>
#include <cstring>

namespace {

// Reached only through this pointer, so the compiler cannot drop or
// predict the blocks below.
int* volatile kept = nullptr;
volatile int where = 0;

int clean() {
  int* block = new int[4]();
  kept = block;
  std::printf("%d\n", kept[where]);
  delete[] block;
  return 0;
}

// Prints according to a value never written: memcheck's "Conditional jump
// or move depends on uninitialised value(s)".
int uninitialised() {
  int* block = new int[4];
  kept = block;
  if (kept[where] > 0) {
    std::puts("positive");
  } else {
    std::fputs("not positive\n", stderr);  // another call: a jump, not a select
  }
  delete[] block;
  return 0;
}

// Writes one past the end of a block: "Invalid write".
int invalid_write() {
  int* block = new int[4]();
  kept = block;
  kept[where + 4] = 1;
  delete[] block;
  return 0;
}

// Drops the only pointer to a block: "definitely lost".
int definite_leak() {
  kept = new int[4]();
  kept = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "clean") == 0) return clean();
  if (argc == 2 && std::strcmp(argv[1], "uninitialised") == 0) return uninitialised();
  if (argc == 2 && std::strcmp(argv[1], "invalid_write") == 0) return invalid_write();
  if (argc == 2 && std::strcmp(argv[1], "definite_leak") == 0) return definite_leak();
  std::fputs("usage: memcheck_probe clean|uninitialised|invalid_write|definite_leak\n", stderr);
  return 2;
}
