/*
 * Brings text of unknown encoding to UTF-8. The text is judged as a whole: as_utf8 asks is_utf8,
 * and a single malformed sequence sends every byte through the code page 437 table, while valid
 * text is kept but for its byte order marks. Plain ASCII comes out the same either way.
 */
#include "riverplume/suite_files/text_encoding.h"

namespace riverplume {

namespace {

// The characters of the bytes 0x80 to 0xFF of code page 437.
constexpr const char* kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 0x80
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 0x90
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // 0xA0
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // 0xB0
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // 0xC0
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // 0xD0
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // 0xE0
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",  // 0xF0
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool is_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // `least` is the smallest code that needs the sequence's length. It rejects overlong forms: C0
    // AF decodes to 0x2F, below 0x80.
    unsigned int code = 0, least = 0;
    if (lead < 0x80) { ++at; continue; }
    if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1Fu; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0Fu; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07u; least = 0x10000; }
    else return false;
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (at + length > text.size()) return false;
    for (std::size_t n = 1; n < length; ++n) {
      const unsigned char next = static_cast<unsigned char>(text[at + n]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, since a negative char would index outside the table; byte 0x82 takes entry 2, "é".
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      out += kCp437High[byte - 0x80];
  }
  return out;
}

std::string as_utf8(std::string_view text) {
  if (!is_utf8(text)) return cp437_to_utf8(text);
  std::string out(text);
  // Marks are removed wherever they stand, not just at the front.
  for (std::size_t at; (at = out.find(kByteOrderMark)) != std::string::npos;)
    out.erase(at, kByteOrderMark.size());
  return out;
}

}  // namespace riverplume
