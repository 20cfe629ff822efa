// Text that the pictures, the report page, the failures and check's findings
// share: numbers written the same in every locale, escaping for XML and for
// relative links, and printf into a string.
#pragma once

#include <string>
#include <string_view>

#include "common/text_printf.h"

namespace riverplume {

// Magnitudes from which number_text writes the exponent form: a fixed text
// of 16 or more digits is no longer readable in a picture.
constexpr double kLargestFixedNumber = 1e15;

// `value` with at most `decimals` decimals, trailing zeros and a lone
// minus sign of zero dropped ("12.5", "-3", "0"); from kLargestFixedNumber
// on in magnitude, the shortest exponent form that reads back as `value`
// ("1e+70", "-2.5e+300"). Independent of the locale.
std::string number_text(double value, int decimals = 2);

// `value` with exactly `decimals` decimals, as a table prints it ("1.0",
// "0.000", no "-0.0"), in every locale; huge values as number_text.
std::string fixed_text(double value, int decimals);

// `value` with three significant digits, without an exponent between 0.001
// and 10^7 ("0.00316", "31.6", "3160000"), else as "3.16e-05".
std::string significant_text(double value);

// `value` in exponent form with at most `decimals` decimals in its
// mantissa, trailing zeros dropped ("2.5e+70", "1e-300", "-7.25e-13").
std::string exponent_text(double value, int decimals);

// `text` with &, <, > and " written as XML entities.
std::string xml_escape(std::string_view text);

// A relative link's text with the characters that URLs reserve and a
// file name may hold (blank, #, ?, %) percent-encoded, then XML-escaped for
// an attribute: "run #1/a b.svg" gives "run%20%231/a%20b.svg".
std::string link_text(std::string_view relative_path);

// printf into a string.
using common::text_printf;
using common::text_vprintf;

}  // namespace riverplume
