// Text as the export writes it: UTF-8. sowgen writes the characters of the
// OEM code page 437 (its µ, ≤ and ² are the bytes 0xE6, 0xF3 and 0xFD), and
// a deck's title may hold any bytes, which jetpath echoes as they are.
#pragma once

#include <string>
#include <string_view>

namespace riverplume {

// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates).
bool is_utf8(std::string_view text);

// Each byte of `text` as the code page 437 character it stands for, in UTF-8
// (bytes below 0x80 are ASCII and stay as they are).
std::string cp437_to_utf8(std::string_view text);

// `text` when it is UTF-8 already (a byte-order mark dropped), else read as
// code page 437.
std::string as_utf8(std::string_view text);

}  // namespace riverplume
