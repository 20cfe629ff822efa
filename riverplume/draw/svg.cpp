/*
 * Builds an SVG document by appending text to one string, element by element in drawing order, so
 * that later shapes cover earlier ones. svg_begin must come first, since it replaces the text and
 * stores the view's styles, and svg_end closes the root. Most shapes go through open_element,
 * which merges defaults, class styles and explicit attributes into one list and leaves the tag
 * open for the geometry. The in_bulk flag, set between svg_bulk_begin and svg_bulk_end, makes it
 * leave out the class. svg_description reads back the description that svg_begin wrote.
 */
#include "riverplume/draw/svg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kHeadHalfAngle = 0.45;  // radians, about 26 degrees each side of the shaft

// Merged before any class, so a class changes only what it names: "title" replaces the size 12 by
// 15 and keeps this font and fill.
constexpr std::string_view kTextDefaults = R"(font-family="sans-serif" font-size="12" fill="#222")";
// ImageMagick outlines a filled shape that says nothing of its stroke, and
// draws a stray line at a mitred join of a line whose width is not whole.
constexpr std::string_view kAreaDefaults = R"(stroke="none")";
constexpr std::string_view kPathDefaults = R"(stroke-linejoin="round")";

void append_point(std::string& out, Point p) {
  out += number_text(p.x);
  out += ' ';
  out += number_text(p.y);
}

const char* anchor_name(Anchor anchor) {
  switch (anchor) {
    case Anchor::kMiddle: return "middle";
    case Anchor::kEnd: return "end";
    case Anchor::kStart: break;
  }
  return "start";
}

// One name="value" pair of an attribute list.
struct Attribute {
  // Both are views into the attribute lists, whose text must stay alive until the merged string is
  // built.
  std::string_view name;
  std::string_view value;
};

// Adds the pairs of `list` (`a="1" b="2"`) to `into`, a name given before
// taking the new value in its old place.
void merge_attributes(std::vector<Attribute>& into, std::string_view list) {
  // In `fill="none" stroke="#333"` the first pass finds the equals sign at 4 and the closing quote
  // at 10, giving the name "fill" and the 4 characters from 6, "none"; the next pass starts at 11.
  // A pair without its closing quote ends the reading, and the pairs before it stay. Values are
  // copied as written, so they must already be fit for XML.
  std::size_t at = 0;
  for (;;) {
    at = list.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return;
    const std::size_t equals = list.find("=\"", at);
    if (equals == std::string_view::npos) return;
    const std::size_t close = list.find('"', equals + 2);
    if (close == std::string_view::npos) return;
    const Attribute attribute{list.substr(at, equals - at), list.substr(equals + 2, close - equals - 2)};
    auto same = std::find_if(into.begin(), into.end(),
                             [&](const Attribute& a) { return a.name == attribute.name; });
    if (same == into.end())
      into.push_back(attribute);
    else
      same->value = attribute.value;
    at = close + 1;
  }
}

// The view's styles are searched before the shared ones and the first match is the whole answer: a
// view's "title" that gives only a size loses the shared bold weight. An unknown class adds no
// attributes.
std::string_view class_style(const Svg& svg, std::string_view cls) {
  for (const ClassStyle& style : svg.styles)
    if (style.cls == cls) return style.attributes;
  for (const ClassStyle& style : kCommonStyles)
    if (style.cls == cls) return style.attributes;
  return {};
}

// The attributes of `defaults`, then of each class of `cls`, then of
// `extra`, each name once, the last value given winning.
std::string merged_attributes(const Svg& svg, std::string_view defaults, std::string_view cls,
                              std::string_view extra) {
  std::vector<Attribute> attributes;
  merge_attributes(attributes, defaults);
  // Splits the class list at spaces; the test end > at passes over the empty names that doubled
  // spaces would give.
  std::size_t at = 0;
  while (at < cls.size()) {
    std::size_t end = cls.find(' ', at);
    if (end == std::string_view::npos) end = cls.size();
    if (end > at) merge_attributes(attributes, class_style(svg, cls.substr(at, end - at)));
    at = end + 1;
  }
  merge_attributes(attributes, extra);
  std::string out;
  for (const Attribute& a : attributes) {
    out += ' ';
    out += a.name;
    out += "=\"";
    out += a.value;
    out += '"';
  }
  return out;
}

// `<NAME class="CLS" STYLE` without the closing bracket.
void open_element(Svg& svg, std::string_view name, std::string_view cls, std::string_view defaults,
                  std::string_view extra = {}) {
  svg.text += '<';
  svg.text += name;
  // Only the class name is dropped in bulk; the look of `cls` is still merged in below.
  if (!svg.in_bulk) {
    svg.text += " class=\"";
    svg.text += cls;
    svg.text += '"';
  }
  svg.text += merged_attributes(svg, defaults, cls, extra);
}

// An empty fill gives no attribute at all, which leaves the fill of the class standing; a given
// one is merged last and wins.
std::string fill_attribute(std::string_view fill) {
  if (fill.empty()) return {};
  return "fill=\"" + std::string(fill) + "\"";
}

}  // namespace

const std::vector<ClassStyle> kCommonStyles = {
    {"frame", R"(fill="none" stroke="#333" stroke-width="1")"},
    {"tick", R"(stroke="#333" stroke-width="1")"},
    {"grid-line", R"(stroke="#d6d6d6" stroke-width="1")"},
    {"title", R"(font-size="15" font-weight="bold")"},
    {"panel-title", R"(font-size="13" font-weight="bold")"},
    {"axis-title", R"(font-size="13")"},
    {"bar-title", R"(font-size="13")"},
    {"halo", R"(stroke-linejoin="round")"},
};

// Gives code that writes its own elements the same merge as the shapes here. Only the text
// defaults can be asked for; those for areas and paths are not added.
std::string style_attributes(const Svg& svg, std::string_view cls, bool text, std::string_view extra) {
  return merged_attributes(svg, text ? kTextDefaults : std::string_view(), cls, extra);
}

void svg_begin(Svg& svg, double width, double height, std::string_view title,
               std::vector<ClassStyle> styles, std::string_view description) {
  svg.styles = std::move(styles);
  svg.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  svg.text += "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" +
              number_text(width) + "\" height=\"" + number_text(height) + "\" viewBox=\"0 0 " +
              number_text(width) + " " + number_text(height) + "\">\n";
  svg.text += "<title>" + xml_escape(title) + "</title>\n";
  if (!description.empty()) svg.text += "<desc>" + xml_escape(description) + "</desc>\n";
  // The background has to follow the description: svg_description takes the first "<rect" as the
  // end of the head and ignores a <desc> after it.
  svg.text += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + number_text(width) +
              "\" height=\"" + number_text(height) + "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
}

void svg_end(Svg& svg) { svg.text += "</svg>\n"; }

std::string svg_description(std::string_view svg_text) {
  constexpr std::string_view kOpen = "<desc>", kClose = "</desc>";
  // The description comes before any shape: within the head of the file.
  const std::size_t head_end = std::min(svg_text.find("<rect"), svg_text.size());
  const std::size_t open = svg_text.find(kOpen);
  if (open == std::string_view::npos || open > head_end) return "";
  const std::size_t from = open + kOpen.size();
  const std::size_t close = svg_text.find(kClose, from);
  if (close == std::string_view::npos) return "";
  const std::string_view escaped = svg_text.substr(from, close - from);
  std::string text;
  // A single pass turns each entity back once, so "&amp;lt;" becomes "&lt;" and not "<". After a
  // match n stops on the entity's last character, and the loop's own step moves past it.
  for (std::size_t n = 0; n < escaped.size(); ++n) {
    bool replaced = false;
    for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&amp;", '&'}, {"&lt;", '<'},
                                    {"&gt;", '>'}, {"&quot;", '"'}})
      if (escaped.substr(n, entity.size()) == entity) {
        text += c;
        n += entity.size() - 1;
        replaced = true;
        break;
      }
    if (!replaced) text += escaped[n];
  }
  return text;
}

void svg_group_begin(Svg& svg, std::string_view cls, std::string_view extra) {
  open_element(svg, "g", cls, {}, extra);
  svg.text += ">\n";
}

void svg_group_end(Svg& svg) { svg.text += "</g>\n"; }

void svg_bulk_begin(Svg& svg, std::string_view cls, std::string_view extra) {
  // The group is opened before the flag is set, or it would lose its own class too.
  svg_group_begin(svg, cls, extra);
  svg.in_bulk = true;
}

void svg_bulk_end(Svg& svg) {
  // The flag is a plain bool, so bulk groups must not be nested: the inner end would give the rest
  // of the outer group its classes back.
  svg.in_bulk = false;
  svg_group_end(svg);
}

void svg_line(Svg& svg, Point a, Point b, std::string_view cls) {
  open_element(svg, "line", cls, {});
  svg.text += " x1=\"" + number_text(a.x) + "\" y1=\"" + number_text(a.y) + "\" x2=\"" +
              number_text(b.x) + "\" y2=\"" + number_text(b.y) + "\"/>\n";
}

void svg_rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
              std::string_view fill) {
  open_element(svg, "rect", cls, kAreaDefaults, fill_attribute(fill));
  svg.text += " x=\"" + number_text(x) + "\" y=\"" + number_text(y) + "\" width=\"" +
              number_text(width) + "\" height=\"" + number_text(height) + "\"/>\n";
}

void svg_circle(Svg& svg, Point centre, double radius, std::string_view cls,
                std::string_view fill) {
  open_element(svg, "circle", cls, kAreaDefaults, fill_attribute(fill));
  svg.text += " cx=\"" + number_text(centre.x) + "\" cy=\"" + number_text(centre.y) +
              "\" r=\"" + number_text(radius) + "\"/>\n";
}

void svg_polyline(Svg& svg, const std::vector<Point>& points, bool closed, std::string_view cls) {
  open_element(svg, "path", cls, kPathDefaults);
  svg.text += " d=\"";
  for (std::size_t n = 0; n < points.size(); ++n) {
    svg.text += n == 0 ? "M" : " L";
    append_point(svg.text, points[n]);
  }
  if (closed) svg.text += " Z";
  svg.text += "\"/>\n";
}

void svg_polylines(Svg& svg, const std::vector<std::vector<Point>>& pieces, std::string_view cls) {
  // The element is opened only at the first piece that can be drawn, and `any` also puts the space
  // before each later "M". Pieces of 1, 3 and 2 points give "M L L M L".
  bool any = false;
  for (const std::vector<Point>& piece : pieces) {
    if (piece.size() < 2) continue;
    if (!any) {
      open_element(svg, "path", cls, kPathDefaults);
      svg.text += " d=\"";
    }
    for (std::size_t n = 0; n < piece.size(); ++n) {
      svg.text += n == 0 ? (any ? " M" : "M") : " L";
      append_point(svg.text, piece[n]);
    }
    any = true;
  }
  if (any) svg.text += "\"/>\n";
}

void svg_arrow(Svg& svg, Point tail, Point head, double head_size, std::string_view cls) {
  open_element(svg, "path", cls, kPathDefaults);
  svg.text += " d=\"M";
  append_point(svg.text, tail);
  svg.text += " L";
  append_point(svg.text, head);
  const double length = std::hypot(head.x - tail.x, head.y - tail.y);
  // Tail and head at the same point have no direction, so only the shaft's path is written.
  if (length > 0) {
    // With a head size of 8, an arrow 40 long keeps 8 (0.3 * 40 is 12), while one 10 long gets 3.
    const double size = std::min(head_size, 0.3 * length);  // a short arrow keeps a visible shaft
    // The angle points from the head back to the tail, and each stroke leaves the tip at the half
    // angle to one side of it. From (0, 0) to (10, 0) with size 3 it is pi, which puts the stroke
    // ends near (7.3, -1.3) and (7.3, 1.3).
    const double back = std::atan2(tail.y - head.y, tail.x - head.x);
    const Point left{head.x + size * std::cos(back + kHeadHalfAngle),
                     head.y + size * std::sin(back + kHeadHalfAngle)};
    const Point right{head.x + size * std::cos(back - kHeadHalfAngle),
                      head.y + size * std::sin(back - kHeadHalfAngle)};
    // The head is one piece drawn through the tip, so that its two strokes meet there in a join.
    svg.text += " M";
    append_point(svg.text, left);
    svg.text += " L";
    append_point(svg.text, head);
    svg.text += " L";
    append_point(svg.text, right);
  }
  svg.text += "\"/>\n";
}

void svg_text(Svg& svg, Point at, std::string_view text, std::string_view cls, Anchor anchor,
              double rotate, std::string_view extra) {
  open_element(svg, "text", cls, kTextDefaults, extra);
  if (rotate == 0) {
    svg.text += " x=\"" + number_text(at.x) + "\" y=\"" + number_text(at.y) + '"';
  } else {
    // Turned about its anchor as a translation and a rotation: ImageMagick
    // draws nothing of rotate(angle cx cy).
    svg.text += " x=\"0\" y=\"0\" transform=\"translate(" + number_text(at.x) + " " + number_text(at.y) +
                ") rotate(" + number_text(rotate) + ")\"";
  }
  svg.text += " text-anchor=\"";
  svg.text += anchor_name(anchor);
  svg.text += '"';
  svg.text += ">" + xml_escape(text) + "</text>\n";
}

void svg_halo_text(Svg& svg, Point at, std::string_view text, std::string_view cls,
                   std::string_view ink, std::string_view halo, double halo_width, Anchor anchor) {
  // A stroke is centred on the letter's edge, so a halo_width of 3 shows 1.5 pixels outside it.
  // Both paints go in as explicit attributes, which win over the fill of `cls`.
  const std::string halo_paint = "fill=\"" + std::string(halo) + "\" stroke=\"" +
                                 std::string(halo) + "\" stroke-width=\"" +
                                 number_text(halo_width) + "\"";
  // The halo must be written first, since the second text has to cover it.
  svg_text(svg, at, text, std::string(cls) + " halo", anchor, 0, halo_paint);
  svg_text(svg, at, text, cls, anchor, 0, "fill=\"" + std::string(ink) + "\"");
}

void svg_png_image(Svg& svg, double x, double y, double width, double height,
                   std::string_view png, std::string_view cls) {
  open_element(svg, "image", cls, {});
  // Without preserveAspectRatio="none" a renderer would keep the image's proportions and not fill
  // the given box. The base64 digits need no XML escaping.
  svg.text += " x=\"" + number_text(x) + "\" y=\"" + number_text(y) + "\" width=\"" +
              number_text(width) + "\" height=\"" + number_text(height) +
              "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
  svg.text += base64_text(png);
  svg.text += "\"/>\n";
}

std::string base64_text(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t n = 0;
  // Written as n + 2 < size because size - 2 would wrap round for fewer than two bytes.
  for (; n + 2 < bytes.size(); n += 3) {
    // The casts keep bytes above 127 from being sign-extended over their neighbours where char is
    // signed. "Man" packs to 0x4D616E, whose four groups of six bits are 19, 22, 5 and 46, or
    // "TWFu".
    const unsigned v = static_cast<unsigned char>(bytes[n]) << 16 |
                       static_cast<unsigned char>(bytes[n + 1]) << 8 |
                       static_cast<unsigned char>(bytes[n + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left over; the missing ones count as zero bits and "=" fills the group up
  // to four. "Ma" gives "TWE=" and "M" gives "TQ==".
  if (n < bytes.size()) {
    const bool two = n + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[n]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[n + 1]) << 8 : 0u);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += two ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace riverplume
