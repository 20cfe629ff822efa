#include "scatgrd/grid_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "scatgrd/fixed_format.h"
#include "scatgrd/open_file.h"

namespace scatgrd {

namespace {
// Digits of the files: "%.9lf" in the tables, "%0.9lG" for the Tecplot
// file's coordinates and "%0.4lG" for its values.
constexpr int kTableDecimals = 9;
constexpr int kCoordinateDigits = 9;
constexpr int kValueDigits = 4;

// The fast path gathers lines in a block of this size before each fwrite.
constexpr size_t kChunkBytes = size_t{1} << 16;
// Room for the longest line behind the block: a table value, or the four
// numbers, three blanks and the line end of a Tecplot node line.
constexpr size_t kLineRoom =
    std::max(size_t{kFixedTextRoom} + 1, 4 * (size_t{kGeneralTextRoom} + 1));

OpenFile create_output_file(const char* path) {
  fprintf(stderr, "output file: %s\n", path);
  return OpenFile(fopen(path, "w"));
}

// A full disk shows only when the buffered text is flushed, so the close is checked too.
Outcome<Done> close_output_file(OpenFile file, ErrorCode write_error) {
  FILE* f = file.release();
  bool ok = fflush(f) == 0 && ferror(f) == 0;
  if (fclose(f) != 0) ok = false;
  if (!ok) return Failure{write_error, {}};
  return Done{};
}

// Lines of the fast path on their way to the file. A line starts below
// kChunkBytes, so it always fits; the block goes to the file (and into its
// stdio stream, whose error flag the close checks) once it passes that mark.
struct TextChunk {
  FILE* file = nullptr;
  size_t used = 0;
  char bytes[kChunkBytes + kLineRoom];
};

// Where the next line goes.
char* line_start(TextChunk& chunk) {
  if (chunk.used >= kChunkBytes) {
    fwrite(chunk.bytes, 1, chunk.used, chunk.file);
    chunk.used = 0;
  }
  return chunk.bytes + chunk.used;
}

void line_done(TextChunk& chunk, const char* end) {
  chunk.used = static_cast<size_t>(end - chunk.bytes);
}

void flush_chunk(TextChunk& chunk) {
  if (chunk.used > 0) fwrite(chunk.bytes, 1, chunk.used, chunk.file);
  chunk.used = 0;
}

// The node lines, one fprintf each: the reference.
void write_tecplot_nodes_plain(FILE* f, const Grid& g, int dimension) {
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
}

// The same lines through the formatter. Y (and Z) stay the same along a row
// of nodes, so their text, with its blanks, is formed once per row.
void write_tecplot_nodes_fast(FILE* f, const Grid& g, int dimension) {
  TextChunk chunk;
  chunk.file = f;
  char row_text[2 * (kGeneralTextRoom + 1)];  // "Y " or "Y Z "
  int n = 0;
  for (int k = 0; k < g.Nz; ++k) {
    for (int j = 0; j < g.Ny; ++j) {
      char* row_end = format_general(row_text, g.Y[j], kCoordinateDigits);
      *row_end++ = ' ';
      if (dimension == 3) {
        row_end = format_general(row_end, g.Z[k], kCoordinateDigits);
        *row_end++ = ' ';
      }
      const size_t row_length = static_cast<size_t>(row_end - row_text);
      for (int i = 0; i < g.Nx; ++i, ++n) {
        char* end = format_general(line_start(chunk), g.X[i], kCoordinateDigits);
        *end++ = ' ';
        memcpy(end, row_text, row_length);
        end = format_general(end + row_length, g.values[n], kValueDigits);
        *end++ = '\n';
        line_done(chunk, end);
      }
    }
  }
  flush_chunk(chunk);
}

// One table of a GRQ file, an axis's nodes or the grid's values: the count
// line, then one value a line.
void write_table(FILE* f, const char* label, const double* values, int count, TextPath text) {
  fprintf(f, "%i %s\n", count, label);
  if (text == TextPath::plain) {
    for (int n = 0; n < count; ++n) fprintf(f, "%.9lf\n", values[n]);
    return;
  }
  TextChunk chunk;
  chunk.file = f;
  for (int n = 0; n < count; ++n) {
    char* end = format_fixed(line_start(chunk), values[n], kTableDecimals);
    *end++ = '\n';
    line_done(chunk, end);
  }
  flush_chunk(chunk);
}
}  // namespace

Outcome<Done> write_tecplot_file(const char* path, const Grid& g, int dimension, TextPath text) {
  OpenFile file = create_output_file(path);
  if (file == nullptr) return Failure{kCannotCreateTecplot, {}};
  FILE* f = file.get();
  fprintf(f, "# this file can be read by Tecplot\n");
  if (dimension == 3) {
    fprintf(f, "VARIABLES=\"X\", \"Y\", \"Z\", \"log(C)\"\n");
    fprintf(f, "ZONE I=%i, J=%i, K=%i\n", g.Nx, g.Ny, g.Nz);
  } else {
    fprintf(f, "VARIABLES=\"X\", \"Y\", \"log(C)\"\n");
    fprintf(f, "ZONE I=%i, J=%i\n", g.Nx, g.Ny);
  }
  if (text == TextPath::plain) {
    write_tecplot_nodes_plain(f, g, dimension);
  } else {
    write_tecplot_nodes_fast(f, g, dimension);
  }
  return close_output_file(std::move(file), kCannotWriteTecplot);
}

Outcome<Done> write_tb2_file(const char* path, const Grid& g, TextPath text) {
  OpenFile file = create_output_file(path);
  if (file == nullptr) return Failure{kCannotCreateTb2, {}};
  FILE* f = file.get();
  fprintf(f, "*this file can be read by GRQ\n");
  write_table(f, "Nx", g.X, g.Nx, text);
  write_table(f, "Ny", g.Y, g.Ny, text);
  write_table(f, "Nx*Ny", g.values, g.Nx * g.Ny, text);
  return close_output_file(std::move(file), kCannotWriteTb2);
}

Outcome<Done> write_tb3_file(const char* path, const Grid& g, TextPath text) {
  OpenFile file = create_output_file(path);
  if (file == nullptr) return Failure{kCannotCreateTb3, {}};
  FILE* f = file.get();
  fprintf(f, "*this file can be read by GRQ\n");
  write_table(f, "Nx", g.X, g.Nx, text);
  write_table(f, "Ny", g.Y, g.Ny, text);
  write_table(f, "Nz", g.Z, g.Nz, text);
  write_table(f, "Nx*Ny*Nz", g.values, g.Nx * g.Ny * g.Nz, text);
  return close_output_file(std::move(file), kCannotWriteTb3);
}

}  // namespace scatgrd
