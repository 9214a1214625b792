// UTF-8 and UTF-16 conversions (see text.h).
#include "text.h"

namespace {

// Stands in for whatever cannot be converted, in both directions.
const uint32_t replacement = 0xFFFD;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the sequence at the start of text; length 0 means it is not valid UTF-8.
uint32_t decodeUtf8(std::string_view text, size_t& length) {
  // Set first, so that every early return below reports an invalid sequence.
  length = 0;
  if (text.empty()) return 0;
  unsigned char c = text[0];
  if (c < 0x80) {
    length = 1;
    return c;
  }
  size_t need;
  uint32_t code, least;
  // The lead byte gives the sequence's length, its own payload bits and the smallest code that
  // needs that length. A stray continuation byte matches none of these and is refused.
  if ((c & 0xE0) == 0xC0) need = 2, code = c & 0x1F, least = 0x80;
  else if ((c & 0xF0) == 0xE0) need = 3, code = c & 0x0F, least = 0x800;
  else if ((c & 0xF8) == 0xF0) need = 4, code = c & 0x07, least = 0x10000;
  else return 0;
  if (text.size() < need) return 0;
  for (size_t i = 1; i < need; i++) {
    if (!continuation(text[i])) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    code = code << 6 | (text[i] & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not valid.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  length = need;
  return code;
}

}  // namespace

size_t utf8SequenceLength(std::string_view text) {
  size_t length;
  decodeUtf8(text, length);
  return length;
}

std::string utf8FromCodePoint(uint32_t code) {
  // After this the code is encodable, so the result is always one valid sequence of one to four
  // bytes.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = replacement;
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | code >> 12);
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | code >> 18);
    out += char(0x80 | (code >> 12 & 0x3F));
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    uint32_t unit = text[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      out += utf8FromCodePoint(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      // The low half has been used; without this step it would be read again as a lone surrogate.
      i++;
    } else {
      out += utf8FromCodePoint(unit);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::u16string utf16FromUtf8(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t length;
    uint32_t code = decodeUtf8(text.substr(i), length);
    // A broken sequence costs one byte and one U+FFFD, then decoding resumes at the next byte. A
    // length left at 0 would loop forever.
    if (length == 0) code = replacement, length = 1;
    if (code >= 0x10000) {
      // The reverse of the pairing above: 0x1F600 less 0x10000 is 0xF600, which splits into D83D
      // and DE00.
      out += char16_t(0xD800 + ((code - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += char16_t(code);
    }
    i += length;
  }
  return out;
}
