// The sweep's readers of outside text on arbitrary bytes: the case table
// and the base deck. Each gives its value or a failure, never a crash, a
// leak or a hang; a table and a deck that both read give a deck for every
// case whose untouched lines are the base deck's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "riverplume/cases/case_deck.h"
#include "riverplume/cases/case_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The input holds a table and a deck, split at the first form feed.
  const std::size_t split = bytes.find('\f');
  const std::string_view table_text = bytes.substr(0, split);
  const std::string_view deck_text = split == std::string_view::npos ? "" : bytes.substr(split + 1);
  const riverplume::Expected<riverplume::CaseTable> table =
      riverplume::parse_case_table(table_text, "cases.csv");
  const riverplume::Expected<riverplume::BaseDeck> base =
      riverplume::parse_base_deck(deck_text, "base.dck");
  if (!table || !base) return 0;
  for (const riverplume::CaseRow& row : table->rows) {
    const std::string deck = riverplume::case_deck_text(&*base, row);
    // The lines after the last ambient row stay as they were.
    if (!deck.ends_with(base->rest)) __builtin_trap();
  }
  return 0;
}
