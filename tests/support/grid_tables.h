// Grid tables as scatgrd writes them, built in tests: the node and value
// lines in "%.9f", the counts as "N Nx".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace blackbox {

// One "%.9f" line a value.
inline std::string tb_lines(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    char line[352];  // room for any double in %.9f
    std::snprintf(line, sizeof line, "%.9f\n", v);
    out += line;
  }
  return out;
}

// A TB3 table as scatgrd writes it.
inline std::string tb3_text(const std::vector<double>& X, const std::vector<double>& Y,
                            const std::vector<double>& Z, const std::vector<double>& C) {
  return "*this file can be read by GRQ\n" + std::to_string(X.size()) + " Nx\n" + tb_lines(X) +
         std::to_string(Y.size()) + " Ny\n" + tb_lines(Y) + std::to_string(Z.size()) + " Nz\n" +
         tb_lines(Z) + std::to_string(C.size()) + " Nx*Ny*Nz\n" + tb_lines(C);
}

}  // namespace blackbox
