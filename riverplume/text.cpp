#include "riverplume/text.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace riverplume {

namespace {

// The text std::to_chars gives; the buffer has room for any double in the
// exponent form and for fixed texts below kLargestFixedNumber, so the
// conversion cannot run out of room.
std::string chars_text(double value, std::chars_format format, int precision) {
  std::vector<char> buffer(static_cast<std::size_t>(precision) + 40);
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  if (result.ec != std::errc()) return "nan";  // unreachable with the room given above
  return std::string(buffer.data(), result.ptr);
}

std::string shortest_exponent_text(double value) {
  char buffer[32];  // the longest shortest form, "-2.2250738585072014e-308", has 24 characters
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (result.ec != std::errc()) return "nan";  // unreachable with the room given above
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string number_text(double value, int decimals) {
  if (std::fabs(value) >= kLargestFixedNumber) return shortest_exponent_text(value);
  std::string text = chars_text(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::string fixed_text(double value, int decimals) {
  if (!(std::fabs(value) < kLargestFixedNumber)) return number_text(value);
  std::string text = chars_text(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string significant_text(double value) {
  constexpr int kDigits = 3;
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return "0";
  if (magnitude >= 1e-3 && magnitude < 1e7) {
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (exponent < kDigits - 1) return number_text(value, kDigits - 1 - exponent);
    // Above 999 the digits after the third become zeros: 3162.3 gives 3160.
    const double unit = std::pow(10.0, exponent - (kDigits - 1));
    return number_text(std::round(value / unit) * unit, 0);
  }
  return chars_text(value, std::chars_format::scientific, kDigits - 1);
}

std::string exponent_text(double value, int decimals) {
  std::string text = chars_text(value, std::chars_format::scientific, decimals < 0 ? 0 : decimals);
  const std::size_t e = text.find('e');
  if (e == std::string::npos || text.find('.') == std::string::npos) return text;
  std::size_t end = e;
  while (text[end - 1] == '0') --end;
  if (text[end - 1] == '.') --end;
  return text.erase(end, e - end);
}

std::string xml_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string link_text(std::string_view relative_path) {
  std::string out;
  for (char c : relative_path) {
    // Names of the suite's files need no escaping beyond the few characters URLs reserve.
    switch (c) {
      case ' ': out += "%20"; break;
      case '#': out += "%23"; break;
      case '?': out += "%3F"; break;
      case '%': out += "%25"; break;
      default: out += c;
    }
  }
  return xml_escape(out);
}

}  // namespace riverplume
