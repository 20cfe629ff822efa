#include "riverplume/draw/svg.h"

#include <algorithm>
#include <cmath>

#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kHeadHalfAngle = 0.45;  // radians, about 26 degrees each side of the shaft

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

}  // namespace

void svg_begin(Svg& svg, double width, double height, std::string_view title,
               std::string_view css) {
  svg.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  svg.text += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
              number_text(width) + "\" height=\"" + number_text(height) + "\" viewBox=\"0 0 " +
              number_text(width) + " " + number_text(height) + "\">\n";
  svg.text += "<title>" + xml_escape(title) + "</title>\n";
  svg.text += "<style type=\"text/css\"><![CDATA[\n";
  svg.text += "text { font-family: sans-serif; font-size: 12px; fill: #222; }\n";
  svg.text += css;
  svg.text += "]]></style>\n";
  svg.text += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + number_text(width) +
              "\" height=\"" + number_text(height) + "\" fill=\"#ffffff\"/>\n";
}

void svg_end(Svg& svg) { svg.text += "</svg>\n"; }

void svg_group_begin(Svg& svg, std::string_view cls, std::string_view extra) {
  svg.text += "<g class=\"";
  svg.text += cls;
  svg.text += '"';
  if (!extra.empty()) {
    svg.text += ' ';
    svg.text += extra;
  }
  svg.text += ">\n";
}

void svg_group_end(Svg& svg) { svg.text += "</g>\n"; }

void svg_line(Svg& svg, Point a, Point b, std::string_view cls) {
  svg.text += "<line class=\"";
  svg.text += cls;
  svg.text += "\" x1=\"" + number_text(a.x) + "\" y1=\"" + number_text(a.y) + "\" x2=\"" +
              number_text(b.x) + "\" y2=\"" + number_text(b.y) + "\"/>\n";
}

void svg_rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
              std::string_view fill) {
  svg.text += "<rect class=\"";
  svg.text += cls;
  svg.text += "\" x=\"" + number_text(x) + "\" y=\"" + number_text(y) + "\" width=\"" +
              number_text(width) + "\" height=\"" + number_text(height) + '"';
  if (!fill.empty()) {
    svg.text += " fill=\"";
    svg.text += fill;
    svg.text += '"';
  }
  svg.text += "/>\n";
}

void svg_circle(Svg& svg, Point centre, double radius, std::string_view cls,
                std::string_view fill) {
  svg.text += "<circle class=\"";
  svg.text += cls;
  svg.text += "\" cx=\"" + number_text(centre.x) + "\" cy=\"" + number_text(centre.y) +
              "\" r=\"" + number_text(radius) + '"';
  if (!fill.empty()) {
    svg.text += " fill=\"";
    svg.text += fill;
    svg.text += '"';
  }
  svg.text += "/>\n";
}

void svg_polyline(Svg& svg, const std::vector<Point>& points, bool closed, std::string_view cls) {
  svg.text += "<path class=\"";
  svg.text += cls;
  svg.text += "\" d=\"";
  for (std::size_t n = 0; n < points.size(); ++n) {
    svg.text += n == 0 ? "M" : " L";
    append_point(svg.text, points[n]);
  }
  if (closed) svg.text += " Z";
  svg.text += "\"/>\n";
}

void svg_arrow(Svg& svg, Point tail, Point head, double head_size, std::string_view cls) {
  svg.text += "<path class=\"";
  svg.text += cls;
  svg.text += "\" d=\"M";
  append_point(svg.text, tail);
  svg.text += " L";
  append_point(svg.text, head);
  const double length = std::hypot(head.x - tail.x, head.y - tail.y);
  if (length > 0) {
    const double size = std::min(head_size, 0.3 * length);  // a short arrow keeps a visible shaft
    const double back = std::atan2(tail.y - head.y, tail.x - head.x);
    const Point left{head.x + size * std::cos(back + kHeadHalfAngle),
                     head.y + size * std::sin(back + kHeadHalfAngle)};
    const Point right{head.x + size * std::cos(back - kHeadHalfAngle),
                      head.y + size * std::sin(back - kHeadHalfAngle)};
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
              double rotate) {
  svg.text += "<text class=\"";
  svg.text += cls;
  svg.text += "\" x=\"" + number_text(at.x) + "\" y=\"" + number_text(at.y) +
              "\" text-anchor=\"" + anchor_name(anchor) + '"';
  if (rotate != 0)
    svg.text += " transform=\"rotate(" + number_text(rotate) + " " + number_text(at.x) + " " +
                number_text(at.y) + ")\"";
  svg.text += ">" + xml_escape(text) + "</text>\n";
}

}  // namespace riverplume
