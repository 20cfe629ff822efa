// Writes a sample file of one survey layout to standard output:
//   scatgrd_layouts LAYOUT N DIMENSION
// LAYOUT is uniform, line, circle, transects or clusters; N the number of
// samples; DIMENSION 2 (X Y C) or 3 (X Y Z C).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchmarks/survey_layouts.h"

int main(int argc, char** argv) {
  scatgrd_bench::Layout layout{};
  if (argc != 4 || !scatgrd_bench::layout_of(argv[1], layout)) {
    fprintf(stderr, "usage: scatgrd_layouts uniform|line|circle|transects|clusters N 2|3\n");
    return 1;
  }
  const long long n = atoll(argv[2]);
  const int dimension = atoi(argv[3]);
  if (n < 1 || (dimension != 2 && dimension != 3)) {
    fprintf(stderr, "scatgrd_layouts: N must be positive and DIMENSION 2 or 3\n");
    return 1;
  }
  scatgrd_bench::write_layout(stdout, layout, n, dimension);
  return fflush(stdout) == 0 ? 0 : 1;
}
