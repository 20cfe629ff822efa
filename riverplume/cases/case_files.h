// Whole files of the cases' folders: read at once, written at once, or
// written under a temporary name and renamed when complete.
#pragma once

#include <string>
#include <string_view>

#include "riverplume/expected.h"

namespace riverplume {

// The file's bytes; `what` names it in the message ("can't open the deck").
Expected<std::string> read_whole_file(const std::string& path, const char* what);

// Creates or replaces the file with `bytes` (a failure names the file).
Outcome write_whole_file(const std::string& path, std::string_view bytes);

// As write_whole_file, through a temporary file renamed to `path` once
// complete: a reader never sees half a file under its name.
Outcome replace_whole_file(const std::string& path, std::string_view bytes);

}  // namespace riverplume
