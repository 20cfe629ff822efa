// jetpath's deck reader on arbitrary bytes: the deck is read and checked,
// the river averages formed, the report printed and the discharge validated,
// as the program does before anything is integrated.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "jetpath/ambient.h"
#include "jetpath/deck.h"
#include "jetpath/run_state.h"
#include "jetpath/stop.h"

using namespace jetpath;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stop_hook = plume_fuzz::throw_stop;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run = RunSettings{};  // every input starts from the state of a fresh process
  ambient = AmbientProfile{};
  plume_fuzz::InScratch here;
  open_files.deck = plume_fuzz::input_file("fuzz.dck", data, size);
  try {
    read_deck(open_files.deck);
    compute_river_averages();
    print_report();
    validate_discharge();
  } catch (const plume_fuzz::Stop&) {
    // The stop has printed its message and closed the deck.
  }
  if (open_files.deck != nullptr) std::fclose(open_files.deck);
  open_files.deck = nullptr;
  return 0;
}
