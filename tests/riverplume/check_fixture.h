// What `riverplume check` says of a text: the library's report of a file
// holding it, as check prints it, for the tables of the check tests.
#pragma once

#include <string>

#include "riverplume/check/check.h"
#include "tests/support/blackbox.h"

namespace riverplume_test {

// The report of a file named `name` that holds `text`, read as `kind`,
// with the file named "f" in the report's lines.
inline std::string check_text(riverplume::FileKind kind, const std::string& text,
                              const std::string& name = "f") {
  blackbox::TempDir dir;
  blackbox::write_file(dir.file(name), text);
  const riverplume::Expected<riverplume::CheckReport> report =
      riverplume::check_file(dir.file(name), kind);
  if (!report) return "failure: " + report.error().message;
  return riverplume::report_text("f", *report);
}

// One case of a table: a file's text and the report check gives of it.
struct CheckCase {
  const char* name;
  std::string text;
  std::string report;
};

}  // namespace riverplume_test
