// riverplume check FILE: the strict reading of a sample file, a deck or a
// grid table, line by line, as the program that reads it will read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "riverplume/check/findings.h"
#include "riverplume/expected.h"

namespace riverplume {

enum class FileKind { kDeck, kSamples, kGrid };

// The kind named by --as: "deck", "samples" or "grid".
std::optional<FileKind> file_kind_named(std::string_view name);

// The kind a file's name tells: .dck a deck; .xy* (.xyz, .xyzc, .xyc), .csv
// and .txt samples; .tb3 and .tb2 a grid, in either case.
std::optional<FileKind> file_kind_of_name(const std::string& path);

// The kind a file's first lines tell, when its name says nothing: a grid
// starts with a comment line (*) or a count line labelled Nx; a deck's line
// 2 holds three numbers and its line 4 three integers; a sample file has a
// line of three or four numbers.
std::optional<FileKind> file_kind_of_text(std::string_view head);

// Checks `path` as a file of `kind`, or of the kind its name or else its
// text tells. Never writes to the file. Fails when the file cannot be read
// (kCannotOpen) or its kind cannot be told (kUsage).
Expected<CheckReport> check_file(const std::string& path, std::optional<FileKind> kind);

// The report as check prints it: a line per finding, "FILE:LINE: reason"
// ("FILE:LINE: note: reason" for a note, "FILE: reason" for the file as a
// whole), then the summary "FILE: N lines, M problems: outcome".
std::string report_text(const std::string& path, const CheckReport& report);

}  // namespace riverplume
