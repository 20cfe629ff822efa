// A raster image of indexed colours and its PNG bytes (libpng): the colour
// map of a large grid goes into the picture as one embedded image, so that
// the file's size follows the picture's pixels, not the grid's cells.
#pragma once

#include <string>
#include <vector>

#include "riverplume/draw/colour.h"
#include "riverplume/expected.h"

namespace riverplume {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;           // at most 256 colours
  std::vector<unsigned char> pixels;  // palette indices, row after row from the top
};

// The image as a PNG file's bytes (8-bit palette, libpng's default
// compression, no time stamp: the same image always gives the same bytes).
Expected<std::string> png_bytes(const IndexedImage& image);

}  // namespace riverplume
