// A small SVG 1.1 text writer: the document, its style sheet and the shapes
// the views draw, with numbers in the "C" locale (riverplume/text.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "riverplume/point.h"

namespace riverplume {

// The document being written. Shapes carry a class, which the style sheet
// in the header draws and which tests count.
struct Svg {
  std::string text;
};

// Starts a standalone document of `width` x `height` pixels with a title and
// the style sheet `css` (rules for the classes the view uses).
void svg_begin(Svg& svg, double width, double height, std::string_view title,
               std::string_view css);
void svg_end(Svg& svg);

void svg_group_begin(Svg& svg, std::string_view cls, std::string_view extra = {});
void svg_group_end(Svg& svg);

void svg_line(Svg& svg, Point a, Point b, std::string_view cls);
void svg_rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
              std::string_view fill = {});
void svg_circle(Svg& svg, Point centre, double radius, std::string_view cls,
                std::string_view fill = {});
// A path through `points`, one "M" and then one "L" per further point, closed
// with "Z" when `closed`.
void svg_polyline(Svg& svg, const std::vector<Point>& points, bool closed, std::string_view cls);
// An arrow from `tail` to `head` as one path: the shaft and a two-stroke head.
void svg_arrow(Svg& svg, Point tail, Point head, double head_size, std::string_view cls);

enum class Anchor { kStart, kMiddle, kEnd };
void svg_text(Svg& svg, Point at, std::string_view text, std::string_view cls,
              Anchor anchor = Anchor::kStart, double rotate = 0);

}  // namespace riverplume
