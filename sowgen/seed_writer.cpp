/*
 * Writes seed file text directly with fprintf; results go unchecked here, so a failed write shows
 * only in the stream's error flag.
 */
#include "sowgen/seed_writer.h"

namespace sowgen {

void write_seed_header(FILE* file) {
  fprintf(file, "* Note: mass is in " "\xE6" "g-ft^3/liter, when\n");
  fprintf(file, "*       divided by volume in cubic feet,\n");
  fprintf(file, "*       this becomes " "\xE6" "g/l or ppb.\n");
  fprintf(file, "*  X      Y      Z    Mass Time\n");
}

void write_seed_line(FILE* file, double x, double y, double z, double mass) {
  // Six significant digits are kept: 1234567 becomes 1.23457E+06.
  fprintf(file, "%lG %lG %lG %lG 0\n", x, y, z, mass);
}

}  // namespace sowgen
