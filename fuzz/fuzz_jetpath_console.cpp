// riverplume's reader of jetpath's saved console on arbitrary bytes: it
// gives a console or a failure, never a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/suite_files/jetpath_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("jetpath.txt", data, size);
  const riverplume::Expected<riverplume::JetpathConsole> console =
      riverplume::read_jetpath_console("jetpath.txt");
  // A console that reads holds the first row and the whole summary.
  if (console && (console->rows.empty() || console->summary.size() != riverplume::kSummaryLines))
    __builtin_trap();
  return 0;
}
