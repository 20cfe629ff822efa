#include "riverplume/text.h"

#include <charconv>
#include <cmath>

namespace riverplume {

namespace {

}  // namespace

std::string number_text(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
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
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kDigits - 1);
  return std::string(buffer, result.ptr);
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
