#include "scatgrd/grid_files.h"

#include "scatgrd/error_exit.h"

namespace scatgrd {

namespace {
FILE* create_output_file(const char* path, ErrorCode create_error) {
  fprintf(stderr, "output file: %s\n", path);
  g_output_file = fopen(path, "w");
  if (g_output_file == nullptr) error_exit(create_error, "can't create output file");
  return g_output_file;
}

// A full disk shows only when the buffered text is flushed, so the close is checked too.
void close_output_file(ErrorCode write_error) {
  FILE* f = g_output_file;
  g_output_file = nullptr;
  bool ok = fflush(f) == 0 && ferror(f) == 0;
  if (fclose(f) != 0) ok = false;
  if (!ok) error_exit(write_error, "can't write output file");
}

// One table of a GRQ file, an axis's nodes or the grid's values: the count
// line, then one value a line.
void write_table(FILE* f, const char* label, const double* values, int count) {
  fprintf(f, "%i %s\n", count, label);
  for (int n = 0; n < count; ++n) fprintf(f, "%.9lf\n", values[n]);
}
}  // namespace

void write_tecplot_file(const char* path, const Grid& g, int dimension) {
  FILE* f = create_output_file(path, kCannotCreateTecplot);
  fprintf(f, "# this file can be read by Tecplot\n");
  if (dimension == 3) {
    fprintf(f, "VARIABLES=\"X\", \"Y\", \"Z\", \"log(C)\"\n");
    fprintf(f, "ZONE I=%i, J=%i, K=%i\n", g.Nx, g.Ny, g.Nz);
  } else {
    fprintf(f, "VARIABLES=\"X\", \"Y\", \"log(C)\"\n");
    fprintf(f, "ZONE I=%i, J=%i\n", g.Nx, g.Ny);
  }
  int n = 0;
  for (int k = 0; k < g.Nz; ++k) {
    for (int j = 0; j < g.Ny; ++j) {
      for (int i = 0; i < g.Nx; ++i, ++n) {
        if (dimension == 3) {
          fprintf(f, "%0.9lG %0.9lG %0.9lG %0.4lG\n", g.X[i], g.Y[j], g.Z[k], g.values[n]);
        } else {
          fprintf(f, "%0.9lG %0.9lG %0.4lG\n", g.X[i], g.Y[j], g.values[n]);
        }
      }
    }
  }
  close_output_file(kCannotWriteTecplot);
}

void write_tb2_file(const char* path, const Grid& g) {
  FILE* f = create_output_file(path, kCannotCreateTb2);
  fprintf(f, "*this file can be read by GRQ\n");
  write_table(f, "Nx", g.X, g.Nx);
  write_table(f, "Ny", g.Y, g.Ny);
  write_table(f, "Nx*Ny", g.values, g.Nx * g.Ny);
  close_output_file(kCannotWriteTb2);
}

void write_tb3_file(const char* path, const Grid& g) {
  FILE* f = create_output_file(path, kCannotCreateTb3);
  fprintf(f, "*this file can be read by GRQ\n");
  write_table(f, "Nx", g.X, g.Nx);
  write_table(f, "Ny", g.Y, g.Ny);
  write_table(f, "Nz", g.Z, g.Nz);
  write_table(f, "Nx*Ny*Nz", g.values, g.Nx * g.Ny * g.Nz);
  close_output_file(kCannotWriteTb3);
}

}  // namespace scatgrd
