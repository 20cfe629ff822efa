/*
 * Cuts CSV text into records in one pass, a character at a time, with flags for being inside
 * quotes and for a field having been quoted. Lines are counted inside quotes too, so a record and
 * an unclosed quote both carry the line they began on.
 */
#include "riverplume/cases/csv_text.h"

namespace riverplume {

std::string trimmed_field(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

Expected<std::vector<CsvRecord>> split_csv(std::string_view text, const std::string& path) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark
  std::vector<CsvRecord> records;
  long line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRecord record{line, {}};
    std::string field;
    bool quoted = false;
    bool in_quotes = false;
    bool ended = false;
    long quote_line = line;
    while (at < text.size() && !ended) {
      const char c = text[at++];
      if (in_quotes) {
        if (c == '"' && at < text.size() && text[at] == '"') {
          field += '"';
          ++at;
        } else if (c == '"') {
          in_quotes = false;
        } else {
          if (c == '\n') ++line;
          field += c;
        }
      } else if (c == '"' && trimmed_field(field).empty()) {
        // Only blanks came before this quote, so it opens a quoted field and they are dropped. A
        // quote after other text, as in 5", stays an ordinary character.
        field.clear();
        quoted = in_quotes = true;
        quote_line = line;
      } else if (c == ',' || c == '\n') {
        record.fields.push_back(quoted ? field : trimmed_field(field));
        field.clear();
        quoted = false;
        if (c == '\n') {
          ++line;
          ended = true;
        }
      } else if (c == '\r' && (at == text.size() || text[at] == '\n')) {
        // the CR of a CR LF line end
      } else if (!quoted) {
        field += c;
      }
    }
    if (in_quotes) return failure_at(Status::kBadLine, path, quote_line, "a quoted field is never closed");
    // Text that stops without a line end still owes its last field: "a,b" gives two fields, and
    // "a," gives "a" and an empty one.
    if (!ended) record.fields.push_back(quoted ? field : trimmed_field(field));
    const bool empty_line = record.fields.size() == 1 && record.fields[0].empty() && !quoted;
    if (!empty_line) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace riverplume
