// The diagnostic log: one line per call, "HH:MM:SS.mmm message" and CR LF, appended to the file
// that RORIDUZUZURO_RAD names. Without that variable nothing is written anywhere.
//
// Messages are printf-style. The verbs: %s a string, %d a signed integer, %c a character code,
// %q a quoted string (or a list of them), %#x hex with 0x, %08x eight zero-padded hex digits,
// %v a value in its default form (a rect, a list, an error or "<nil>"), %w an error's text.
// Arguments are typed (see logArg), so a wrong verb prints a visible %!verb(...) marker instead
// of reading garbage off the stack.
//
// Each line reaches the file in one write() on a descriptor opened for appending, so the UI
// thread and the input watcher can both log without a lock.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Mirrors the Win32 RECT.
struct rect {
  int32_t left, top, right, bottom;
};

// Mirrors the Win32 POINT.
struct point {
  int32_t x, y;
};

// An error passed to %v or %w: empty text means no error and prints as "<nil>".
struct errorValue {
  std::string text;
};

using logArg = std::variant<int64_t, uint64_t, std::string, std::vector<std::string>, rect,
                            std::vector<rect>, errorValue>;

// Formats one message (no time, no line ending).
std::string formatMessage(std::string_view format, std::initializer_list<logArg> args);

// "HH:MM:SS.mmm" for a time of day given in milliseconds since midnight.
std::string timeOfDay(int64_t millisecondsSinceMidnight);

// Milliseconds since local midnight, now.
int64_t localMillisecondsToday();

// Opens the log named by RORIDUZUZURO_RAD, if it is set and not empty. Call once, before any
// other thread starts. A failed open leaves the log closed; nothing is reported.
void openLog();

// Opens the given file as the log (write-only, create, append, 0644). Returns whether it opened.
bool openLogAt(const std::string& path);

// Whether a log file is open (the web view host adds its reporter script only then).
bool logOpen();

// Writes one finished line for the message; does nothing when the log is closed.
void logLine(std::string_view format, std::initializer_list<logArg> args);

template <class T>
logArg toLogArg(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return int64_t(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return int64_t(value);
  } else if constexpr (std::is_integral_v<T>) {
    return uint64_t(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    return value;
  }
}

template <class... A>
void logf(const char* format, const A&... args) {
  if (!logOpen()) return;
  logLine(format, {toLogArg(args)...});
}
