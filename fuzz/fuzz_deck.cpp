// jetpath's deck reader on arbitrary bytes: the deck is read and checked,
// the river averages formed, the report printed and the discharge validated,
// as the program does before anything is integrated. Each step gives back
// its stop as a value, so the target simply goes on to the next input.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "jetpath/deck.h"
#include "jetpath/output_file.h"

using namespace jetpath;

namespace {

Outcome read_and_check(std::FILE* deck) {
  if (Outcome stop = read_deck(deck)) return stop;
  compute_river_averages();
  print_report();
  return validate_discharge();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  const File deck(plume_fuzz::input_file("fuzz.dck", data, size));
  const Outcome stop = read_and_check(deck.get());
  // The reader and the checks stop only with the deck's statuses, each with its message.
  if (stop &&
      (stop->status < kEndBeforeLine1 || stop->status > kRiverArea || stop->message.empty()))
    __builtin_trap();
  return 0;
}
