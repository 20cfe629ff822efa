// Reading CSV text (RFC 4180): the case tables people write and the
// results files the sweep writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"

namespace riverplume {

// One record of the text: its fields and the line it starts on.
struct CsvRecord {
  long line = 0;
  std::vector<std::string> fields;
};

// `text` without the blanks and tabs around it.
std::string trimmed_field(std::string_view text);

// Splits RFC 4180 text into records: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes; LF or CR LF
// ends a record; blanks around an unquoted field are dropped; empty lines
// and a UTF-8 byte-order mark are skipped. A quote left open is an error
// naming `path` and the line it opened on.
Expected<std::vector<CsvRecord>> split_csv(std::string_view text, const std::string& path);

}  // namespace riverplume
