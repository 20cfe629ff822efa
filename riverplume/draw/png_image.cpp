/*
 * Encodes an indexed raster as PNG bytes in memory through libpng's simplified write interface.
 * The raster is checked first, its palette is flattened to byte triples, and the writer then runs
 * twice over the same input. A raster that cannot be written, or a refusal by libpng, comes back
 * as a kCannotWrite failure instead of bytes.
 */
#include "riverplume/draw/png_image.h"

#include <png.h>

namespace riverplume {

Expected<std::string> png_bytes(const IndexedImage& image) {
  constexpr std::size_t kMaxPalette = 256;
  // libpng gets the pixels as a bare pointer, so their count must match the size here. The product
  // is taken in size_t, where two large ints do not overflow int.
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
      image.palette.size() > kMaxPalette ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return failure(Status::kCannotWrite, "a raster of %dx%d pixels and %zu colours cannot be a PNG image",
                   image.width, image.height, image.palette.size());
  std::vector<unsigned char> colour_map;
  for (const Rgb& c : image.palette) {
    colour_map.push_back(static_cast<unsigned char>(c.r));
    colour_map.push_back(static_cast<unsigned char>(c.g));
    colour_map.push_back(static_cast<unsigned char>(c.b));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  // One index byte per pixel, with map entries of three bytes in the order red, green, blue, as
  // filled above.
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  png_alloc_size_t size = 0;
  // Asked once for the size, then written into a buffer of that size.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, colour_map.data()))
    return failure(Status::kCannotWrite, "libpng could not write the raster: %s", png.message);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, colour_map.data()))
    return failure(Status::kCannotWrite, "libpng could not write the raster: %s", png.message);
  bytes.resize(size);
  png_image_free(&png);
  return bytes;
}

}  // namespace riverplume
