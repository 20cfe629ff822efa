// Text that the pictures and the report page share: numbers written the same
// in every locale, and escaping for XML and for relative links.
#pragma once

#include <string>
#include <string_view>

namespace riverplume {

// `value` with at most `decimals` decimals, trailing zeros and a lone
// minus sign of zero dropped ("12.5", "-3", "0"); independent of the locale.
std::string number_text(double value, int decimals = 2);

// `value` with three significant digits, without an exponent between 0.001
// and 10^7 ("0.00316", "31.6", "3160000"), else as "3.16e-05".
std::string significant_text(double value);

// `text` with &, <, > and " written as XML entities.
std::string xml_escape(std::string_view text);

// A relative link's text with the characters that URLs reserve and a
// file name may hold (blank, #, ?, %) percent-encoded, then XML-escaped for
// an attribute: "run #1/a b.svg" gives "run%20%231/a%20b.svg".
std::string link_text(std::string_view relative_path);

}  // namespace riverplume
