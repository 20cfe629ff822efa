// A small SVG 1.1 text writer: the document and the shapes the views draw,
// with numbers in the "C" locale (riverplume/text.h). Every element carries
// its look as presentation attributes (fill, stroke, font), so that a
// renderer without CSS, ImageMagick's own among them, draws the same picture
// as a browser; the class stays on the element for the tests to count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "riverplume/point.h"

namespace riverplume {

// How the elements of one class look: presentation attributes as written
// in the element, `fill="none" stroke="#333" stroke-width="1"`. An element
// of several classes ("arrow ambient") takes the attributes of each in
// order, a later class's value replacing an earlier one's.
struct ClassStyle {
  std::string_view cls;
  std::string_view attributes;
};

// The document being written, with the styles of its classes.
struct Svg {
  std::string text;
  std::vector<ClassStyle> styles;
  bool in_bulk = false;  // inside svg_bulk_begin: shapes carry their look, not their class
};

// Colours are solid (no opacity) and nothing is clipped by a clip path:
// ImageMagick's renderer knows neither.
//
// The look of text when no class says otherwise, and of the classes that
// every view shares (frame, grid lines, ticks and their labels, titles,
// legend text); a view's own style of the same class replaces it.
extern const std::vector<ClassStyle> kCommonStyles;

// Starts a standalone document of `width` x `height` pixels with a title,
// a description of what it shows when one is given (<desc>, which screen
// readers speak and the study's page takes as the picture's alt text), a
// white background and the styles of the view's classes.
void svg_begin(Svg& svg, double width, double height, std::string_view title,
               std::vector<ClassStyle> styles, std::string_view description = {});

// The text of a picture's <desc>, from the start of its SVG text, as plain
// text (the entities xml_escape writes turned back); "" when it has none.
std::string svg_description(std::string_view svg_text);
void svg_end(Svg& svg);

// The attributes an element of `cls` gets: the text defaults first for
// text, then each class's style, then `extra` (explicit attributes, such as
// a cell's fill), each name once, the last value given winning.
std::string style_attributes(const Svg& svg, std::string_view cls, bool text,
                             std::string_view extra = {});

void svg_group_begin(Svg& svg, std::string_view cls, std::string_view extra = {});
void svg_group_end(Svg& svg);

// A group of many alike shapes (the cells of a map, the seeds, the arrows,
// a sweep's curves): the group carries its class, and each shape in it the
// look of its own class without the class itself. ImageMagick's renderer
// gives up on a picture of more than a few hundred class attributes.
void svg_bulk_begin(Svg& svg, std::string_view cls, std::string_view extra = {});
void svg_bulk_end(Svg& svg);

void svg_line(Svg& svg, Point a, Point b, std::string_view cls);
void svg_rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
              std::string_view fill = {});
void svg_circle(Svg& svg, Point centre, double radius, std::string_view cls,
                std::string_view fill = {});
// A path through `points`, one "M" and then one "L" per further point, closed
// with "Z" when `closed`.
void svg_polyline(Svg& svg, const std::vector<Point>& points, bool closed, std::string_view cls);
// One path of several pieces, each "M" and its " L"s; pieces of fewer than
// two points are left out, and nothing is written when none is left.
void svg_polylines(Svg& svg, const std::vector<std::vector<Point>>& pieces, std::string_view cls);
// An arrow from `tail` to `head` as one path: the shaft and a two-stroke head.
void svg_arrow(Svg& svg, Point tail, Point head, double head_size, std::string_view cls);

enum class Anchor { kStart, kMiddle, kEnd };
void svg_text(Svg& svg, Point at, std::string_view text, std::string_view cls,
              Anchor anchor = Anchor::kStart, double rotate = 0, std::string_view extra = {});

// A label that stays readable on any background: the text drawn twice, first
// as a halo (its outline, `halo_width` pixels wide, in `halo`), then in `ink`
// on top. Two elements rather than paint-order, which not every renderer
// knows: the halo has the classes `cls` and "halo".
void svg_halo_text(Svg& svg, Point at, std::string_view text, std::string_view cls,
                   std::string_view ink, std::string_view halo, double halo_width,
                   Anchor anchor = Anchor::kStart);

// A PNG image placed at (x, y) and stretched to width x height pixels, as a
// data URI: the picture stays one standalone file.
void svg_png_image(Svg& svg, double x, double y, double width, double height,
                   std::string_view png, std::string_view cls);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64_text(std::string_view bytes);

}  // namespace riverplume
