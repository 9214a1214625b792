// Reading the screen-saver command line (see args.h).
//
// Windows passes the switch in many spellings: /s, /S, -s, "/p 1234", "/p:1234", /c:1234 and
// more. The first argument that looks like one of our switches decides; its number may be glued
// on, follow after colons, or come as the next argument, whatever that holds.
#include "args.h"

#include <cctype>
#include <string_view>

namespace {

std::string trimmedLower(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isSwitch(const std::string& arg) {
  return arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') &&
         (arg[1] == 'c' || arg[1] == 'p' || arg[1] == 's');
}

// Digits only, at most 64 bits; anything else gives 0.
uint64_t parseHandle(std::string_view text) {
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    uint64_t digit = uint64_t(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

parsedArgs parseArgs(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); i++) {
    std::string arg = trimmedLower(args[i]);
    if (!isSwitch(arg)) continue;
    std::string_view number = std::string_view(arg).substr(2);
    while (!number.empty() && number.front() == ':') number.remove_prefix(1);
    std::string next;
    if (number.empty() && i + 1 < args.size()) {
      next = trimmedLower(args[i + 1]);  // digits are unchanged by lower-casing
      number = next;
    }
    return {arg[1], parseHandle(number)};
  }
  return {'c', 0};
}
