/*
 * Checks that text is well-formed UTF-8. Each lead byte announces one to three continuation bytes,
 * whose low bits are folded into the code point; sequences that are truncated, overlong, above
 * U+10FFFF or in the surrogate range are refused.
 */
#include "korvi/common/utf8.hpp"

#include <cstdint>

namespace korvi {

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80U) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if ((lead & 0xE0U) == 0xC0U) {
      extra = 1;
      code = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
      extra = 2;
      code = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
      extra = 3;
      code = lead & 0x07U;
    } else {
      return false;
    }
    // The last continuation byte, at i + extra, must lie inside the text.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0U) != 0x80U) return false;
      code = (code << 6U) | (next & 0x3FU);
    }
    // "\xC0\x80" decodes to 0 with one extra byte, which is below 0x80, so it is refused as
    // overlong.
    const bool overlong = (extra == 1 && code < 0x80U) || (extra == 2 && code < 0x800U) ||
                          (extra == 3 && code < 0x10000U);
    if (overlong || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace korvi
