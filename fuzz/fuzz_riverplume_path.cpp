// riverplume's reader of the plume model's plot files on arbitrary bytes,
// then the side view drawn from what it accepts; and the boundary file read
// as the export reads it, nan and inf rows kept. The input holds the three
// files one after the other, separated by form feeds (\f): jetpath.bou,
// jetpath.vel, jetpath.dif; a missing part is an empty file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/path_view.h"
#include "riverplume/suite_files/path_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const names[] = {"jetpath.bou", "jetpath.vel", "jetpath.dif"};
  plume_fuzz::InScratch here;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : names) {
    const std::size_t cut = rest.find('\f');
    const std::string_view part = rest.substr(0, cut);
    plume_fuzz::write_input(name, reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  const riverplume::Expected<riverplume::PathFiles> files =
      riverplume::read_path_files(names[0], names[1], names[2]);
  if (files) riverplume::draw_path_view(*files, "fuzz");
  const riverplume::Expected<std::vector<riverplume::BoundaryRow>> rows =
      riverplume::read_boundary(names[0], false);
  if (files && (!rows || rows->size() != files->boundary.size())) __builtin_trap();
  return 0;
}
