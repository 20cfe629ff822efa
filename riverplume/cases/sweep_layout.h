// What the sweep and its merge share: the names in a sweep's folder and the
// reading of whole numbers in names and rows.
#pragma once

#include <string>
#include <vector>

namespace riverplume {

constexpr const char* kCasesFolder = "cases";    // DIR/cases/CASE/
constexpr const char* kResultsName = "results.csv";

// "results-K-of-N.csv": the rows of shard K of N.
std::string shard_results_name(long shard, long shards);

// Whether `text` is a whole number of decimal digits, and its value.
bool whole_number(const std::string& text, long& value);

// The place of `name` in `header`, or header.size().
std::size_t column_of_name(const std::vector<std::string>& header, const std::string& name);

}  // namespace riverplume
