// Survey layouts for timing scatgrd: where the samples of a survey lie. Each
// layout fills X 0..1500 ft, Y about -300..300 ft (the circle -500..500),
// Z 0..20 ft and C 0..4, from a fixed seed, so that the same arguments always
// give the same file.
#pragma once

#include <cstdio>
#include <string>

namespace scatgrd_bench {

enum class Layout {
  uniform,    // spread evenly over the domain
  line,       // on the slanted line y = x/3 - 250 (a boat track on a diagonal)
  circle,     // on a circle of radius 500 ft around (750, 0): the nodes lie inside
  transects,  // a zig-zag boat track across a river that runs 20 degrees off the X axis
  clusters,   // 40 tight clusters (stations sampled many times), 3 ft across
};

constexpr Layout kLayouts[] = {Layout::uniform, Layout::line, Layout::circle, Layout::transects,
                               Layout::clusters};

const char* layout_name(Layout layout);

// The layout of a name, false for a name that is none.
bool layout_of(const std::string& name, Layout& layout);

// Writes n sample lines of the layout to f: "%.3f %.3f %.4f" (X Y C) for 2D
// data, "%.3f %.3f %.3f %.4f" (X Y Z C) for 3D data, as a survey prints them.
void write_layout(FILE* f, Layout layout, long long n, int dimension);

}  // namespace scatgrd_bench
