// Text conversions between the UTF-8 that our portable code speaks and the UTF-16 of Win32.
// Unpaired surrogates and broken UTF-8 become U+FFFD rather than being dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string utf8FromUtf16(std::u16string_view text);
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromCodePoint(uint32_t code);

// The length of the valid UTF-8 sequence at the start of text (1 to 4), or 0 if it is not one.
size_t utf8SequenceLength(std::string_view text);

#ifdef _WIN32
inline std::string utf8FromWide(const wchar_t* text) {
  return utf8FromUtf16(reinterpret_cast<const char16_t*>(text));
}
inline std::wstring wideFromUtf8(std::string_view text) {
  std::u16string wide = utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}
#endif
