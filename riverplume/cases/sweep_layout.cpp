/*
 * Makes the names of shards' results files and reads numbers and columns back by their text.
 */
#include "riverplume/cases/sweep_layout.h"

#include <algorithm>
#include <cstdlib>

namespace riverplume {

std::string shard_results_name(long shard, long shards) {
  return "results-" + std::to_string(shard) + "-of-" + std::to_string(shards) + ".csv";
}

bool whole_number(const std::string& text, long& value) {
  // Digits alone pass, so the signs and leading spaces that strtol takes are refused; `value` then
  // stays unchanged.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

std::size_t column_of_name(const std::vector<std::string>& header, const std::string& name) {
  return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

}  // namespace riverplume
