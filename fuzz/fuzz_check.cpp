// riverplume check on arbitrary bytes, read as each kind of file: a report
// every time (the file can be read, its kind is given), whose findings lie
// on the file's lines and whose summary counts at least the problems listed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/check/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("input", data, size);
  for (riverplume::FileKind kind :
       {riverplume::FileKind::kDeck, riverplume::FileKind::kSamples, riverplume::FileKind::kGrid}) {
    const riverplume::Expected<riverplume::CheckReport> report =
        riverplume::check_file("input", kind);
    if (!report) __builtin_trap();
    long problems = 0;
    for (const riverplume::Finding& finding : report->findings.listed) {
      if (finding.line < 0 || finding.line > report->lines) __builtin_trap();
      problems += finding.note ? 0 : 1;
    }
    if (problems > report->findings.problems) __builtin_trap();
    if (riverplume::report_text("input", *report).back() != '\n') __builtin_trap();
  }
  (void)riverplume::check_file("input", std::nullopt);  // the kind told by the text, or a failure
  return 0;
}
