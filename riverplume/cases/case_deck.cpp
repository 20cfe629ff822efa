#include "riverplume/cases/case_deck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace riverplume {

namespace {

// jetpath reads a line into 1024 characters, its line end included: a
// longer line is read in pieces, each a line of its own.
constexpr std::size_t kLongestLine = 1022;
constexpr long kMostAmbientRows = 50;
constexpr int kRowNumbers = 4;  // yr, tr, ur, sr
enum RowNumber { kRowY, kRowT, kRowU, kRowS };
enum CountNumber { kCountT, kCountU, kCountS };

constexpr const char* kLine2Names = "depth, area, flow";
constexpr const char* kLine3Names = "Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in";

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans `count` numbers from the start of `text` as sscanf's "%lf %lf ..."
// (or "%i %i %i" with `integers`) does: blanks skipped before each, each
// ends where the conversion stops. False when one is missing.
template <std::size_t N>
bool scan_spans(const std::string& text, std::array<NumberSpan, N>& spans, bool integers) {
  std::size_t at = 0;
  for (NumberSpan& span : spans) {
    while (at < text.size() && is_space(text[at])) ++at;
    const char* start = text.c_str() + at;
    char* stop = nullptr;
    errno = 0;
    span.value = integers ? static_cast<double>(std::strtol(start, &stop, 0)) : std::strtod(start, &stop);
    if (stop == start) return false;
    span.begin = at;
    span.end = at + static_cast<std::size_t>(stop - start);
    at = span.end;
  }
  return true;
}

std::string number_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Writes `text` in place of the span; a blank follows it when the next
// character is not one, so that the number cannot run into it.
void put_number(std::string& line, const NumberSpan& span, const std::string& text) {
  std::string replacement = text;
  if (span.end < line.size() && !is_space(line[span.end])) replacement += ' ';
  line.replace(span.begin, span.end - span.begin, replacement);
}

Failure deck_fault(const std::string& path, long line, const std::string& what) {
  return failure_at(Status::kBadLine, path, line, "%s (the base deck)", what.c_str());
}

void append_line(std::string& deck, const std::string& text) {
  deck += text;
  deck += '\n';
}

// The deck when no base deck is given: every value comes from the row.
std::string deck_from_row(const CaseRow& row) {
  const auto value = [&](CaseField field) { return number_text(row.values[field].value_or(0)); };
  std::string deck;
  append_line(deck, row.title.value_or("case " + row.id));
  append_line(deck, value(kDepth) + " " + value(kArea) + " " + value(kFlow));
  std::string line3;
  for (int n = kTdis; n <= kAlphaIn; ++n) line3 += (n > kTdis ? " " : "") + value(static_cast<CaseField>(n));
  append_line(deck, line3);
  // Two rows, at the surface and at the bed, make the profile uniform over
  // the depth (a single row would fall linearly to zero below it).
  const bool velocities = row.values[kUamb].has_value();
  const bool salinities = row.values[kSamb].has_value();
  append_line(deck, std::string("2 ") + (velocities ? "2" : "0") + " " + (salinities ? "2" : "0"));
  const std::string ambient = value(kTamb) + " " + value(kUamb) + " " + value(kSamb);
  append_line(deck, value(kDepth) + " " + ambient);
  append_line(deck, "0 " + ambient);
  return deck;
}

}  // namespace

Expected<BaseDeck> parse_base_deck(std::string_view text, const std::string& path) {
  BaseDeck deck;
  deck.path = path;
  std::size_t at = 0;
  // Lines 1 to 4, then ntr ambient rows.
  std::size_t needed = 4;
  while (deck.lines.size() < needed) {
    const long number = static_cast<long>(deck.lines.size()) + 1;
    if (at >= text.size())
      return deck_fault(path, number - 1, "the deck ends before line " + std::to_string(number));
    const std::size_t end = text.find('\n', at);
    DeckLine line;
    line.text = std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    line.end = end == std::string_view::npos ? "" : "\n";
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (line.text.size() > kLongestLine)
      return deck_fault(path, number, "the line is longer than 1022 characters, and jetpath would read it in pieces");
    if (line.text.find('\0') != std::string::npos)
      return deck_fault(path, number, "the line holds a NUL character");
    bool read = true;
    if (number == 2) read = scan_spans(line.text, deck.line2, false);
    if (number == 3) read = scan_spans(line.text, deck.line3, false);
    if (number == 4) read = scan_spans(line.text, deck.counts, true);
    if (number > 4) read = scan_spans(line.text, deck.rows.emplace_back(), false);
    if (!read) {
      const char* names = number == 2 ? kLine2Names : number == 3 ? kLine3Names
                          : number == 4 ? "ntr, nur, nsr" : "yr, tr, ur, sr";
      return deck_fault(path, number, std::string("the line does not hold ") + names);
    }
    if (number == 4) {
      const double ntr = deck.counts[kCountT].value;
      if (ntr < 1 || ntr > kMostAmbientRows)
        return deck_fault(path, number, "ntr is " + number_text(ntr) + "; jetpath reads 1 to 50 ambient rows");
      needed += static_cast<std::size_t>(ntr);
    }
    deck.lines.push_back(std::move(line));
  }
  deck.rest = std::string(text.substr(at));
  return deck;
}

Outcome check_without_base(const CaseTable& table) {
  for (int n = 0; n <= kTamb; ++n) {
    const CaseField field = static_cast<CaseField>(n);
    if (!table.sets(field))
      return failure_at(Status::kBadLine, table.path, 1,
                        "without --base DECK the table must give %s (every deck field and Tamb)",
                        std::string(field_name(field)).c_str());
  }
  for (const CaseRow& row : table.rows)
    for (const CaseColumn& column : table.columns)
      if (column.role == ColumnRole::kField && column.field <= kTamb && !row.values[column.field])
        return failure_at(Status::kBadLine, table.path, row.line,
                          "case %ld, column %s: empty, and there is no --base deck to give it",
                          row.position + 1, column.header.c_str());
  return Done{};
}

std::string case_deck_text(const BaseDeck* base, const CaseRow& row) {
  if (base == nullptr) return deck_from_row(row);
  std::vector<DeckLine> lines = base->lines;
  if (row.title) {
    const bool carriage_return = lines[0].text.ends_with('\r');
    lines[0].text = *row.title + (carriage_return ? "\r" : "");
  }
  // Numbers are written from the right, so that the spans to their left keep their places.
  for (int n = kLine2Fields - 1; n >= 0; --n)
    if (row.values[n]) put_number(lines[1].text, base->line2[n], number_text(*row.values[n]));
  for (int n = kLine3Fields - 1; n >= 0; --n)
    if (row.values[kTdis + n])
      put_number(lines[2].text, base->line3[n], number_text(*row.values[kTdis + n]));
  const std::string ntr = number_text(base->counts[kCountT].value);
  if (row.values[kSamb] && base->counts[kCountS].value == 0)
    put_number(lines[3].text, base->counts[kCountS], ntr);
  if (row.values[kUamb] && base->counts[kCountU].value == 0)
    put_number(lines[3].text, base->counts[kCountU], ntr);
  for (std::size_t r = 0; r < base->rows.size(); ++r) {
    std::string& text = lines[4 + r].text;
    const std::array<NumberSpan, kRowNumbers>& spans = base->rows[r];
    if (row.values[kSamb]) put_number(text, spans[kRowS], number_text(*row.values[kSamb]));
    if (row.values[kUamb]) put_number(text, spans[kRowU], number_text(*row.values[kUamb]));
    if (row.values[kTamb]) put_number(text, spans[kRowT], number_text(*row.values[kTamb]));
  }
  std::string deck;
  for (const DeckLine& line : lines) deck += line.text + line.end;
  return deck + base->rest;
}

}  // namespace riverplume
