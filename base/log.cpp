// The diagnostic log and its printf-style formatter (see log.h).
#include "log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "text.h"

namespace {

// The open log's descriptor, or -1. Set before any other thread starts, only read afterwards.
int logFile = -1;

// Indexed by a value from 0 to 15, by hex for whole numbers and by quote for the two halves of a
// byte.
const char hexDigits[] = "0123456789abcdef";

// Division yields the lowest digit first, so each digit goes in at the front: 300 gives c, then 2,
// then 1, which reads "12c". The test comes after the body so that 0 still prints as "0".
std::string hex(uint64_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), hexDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return digits;
}

// A string in double quotation marks, with backslash escapes for the quotation mark, the
// backslash and anything not printable. Valid UTF-8 beyond ASCII is kept as it is.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); i++) {
    // Unsigned, because a plain char may be negative from 0x80 up, which would break the range
    // tests and the hexDigits indexes below.
    unsigned char c = text[i];
    switch (c) {
      // Inside the switch, continue belongs to the for loop, so a character escaped here skips all
      // the handling below.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
    }
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
      continue;
    }
    // ASCII must not reach utf8SequenceLength: a control character such as 0x1b is a valid
    // sequence of length 1 there and would be copied raw instead of escaped.
    size_t length = c >= 0x80 ? utf8SequenceLength(text.substr(i)) : 0;
    if (length == 0) {
      // Only the one byte is escaped, 0x1b as \x1b, and the loop tries again at the next byte, so
      // valid text after a broken sequence is still kept.
      out += "\\x";
      out += hexDigits[c / 16];
      out += hexDigits[c % 16];
      continue;
    }
    out += text.substr(i, length);
    // The loop adds the last step itself: a three-byte sequence moves i by 2 here and by 1 there.
    i += length - 1;
  }
  return out + "\"";
}

// A list in square brackets, its elements separated by single spaces.
template <class T, class F>
std::string listText(const std::vector<T>& list, F elementText) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); i++) {
    if (i) out += ' ';
    out += elementText(list[i]);
  }
  out += ']';
  return out;
}

std::string rectText(const rect& r) {
  std::string out = "{";
  for (int32_t field : {r.left, r.top, r.right, r.bottom}) {
    // Before the first field out holds just the brace, so no space follows it: {0 0 1920 1080}.
    if (out.size() > 1) out += ' ';
    out += std::to_string(field);
  }
  out += '}';
  return out;
}

// The default form of a value, as %v prints it.
std::string valueText(const logArg& arg) {
  // One overload for each alternative of logArg. A new alternative needs its own here, or
  // std::visit either fails to compile or picks an overload by conversion.
  struct visitor {
    std::string operator()(int64_t v) { return std::to_string(v); }
    std::string operator()(uint64_t v) { return std::to_string(v); }
    std::string operator()(const std::string& v) { return v; }
    std::string operator()(const std::vector<std::string>& list) {
      return listText(list, [](const std::string& s) { return s; });
    }
    std::string operator()(const rect& r) { return rectText(r); }
    std::string operator()(const std::vector<rect>& list) { return listText(list, rectText); }
    std::string operator()(const errorValue& e) { return e.text.empty() ? "<nil>" : e.text; }
  };
  return std::visit(visitor{}, arg);
}

// The marker for a verb that does not fit its argument, e.g. %!d(string=abc).
std::string badVerb(char verb, const logArg& arg) {
  std::string out = "%!";
  out += verb;
  out += '(';
  out += valueText(arg);
  out += ')';
  return out;
}

// One parsed directive: formatMessage fills it, applyVerb and pad read it. The defaults mean no
// flags and no minimum width.
struct verbSpec {
  bool alternate = false;  // '#'
  bool zeroPad = false;    // '0'
  int width = 0;
  char verb = 0;
};

// Pads on the left up to the minimum width and never shortens: "1f" with zeroPad and width 8
// becomes "0000001f". The width counts bytes, not characters.
std::string pad(std::string text, const verbSpec& spec) {
  if (int(text.size()) < spec.width)
    text.insert(0, spec.width - text.size(), spec.zeroPad ? '0' : ' ');
  return text;
}

std::string applyVerb(const verbSpec& spec, const logArg& arg) {
  // get_if gives null for an alternative that is not held, so at most one of these four pointers
  // is set and testing them tells the argument's type.
  const auto* signedValue = std::get_if<int64_t>(&arg);
  const auto* unsignedValue = std::get_if<uint64_t>(&arg);
  const auto* text = std::get_if<std::string>(&arg);
  const auto* error = std::get_if<errorValue>(&arg);
  switch (spec.verb) {
    case 'v':
      return pad(valueText(arg), spec);
    case 's':
    case 'w':
      // Lists, rects and numbers are refused here although valueText could print them; only %v
      // takes every type.
      if (text || error) return pad(valueText(arg), spec);
      return badVerb(spec.verb, arg);
    case 'd':
      if (signedValue || unsignedValue) return pad(valueText(arg), spec);
      return badVerb(spec.verb, arg);
    case 'c':
      // A negative number fails this test, has no unsignedValue either, and so ends at the marker.
      if (signedValue && *signedValue >= 0) return utf8FromCodePoint(uint32_t(*signedValue));
      if (unsignedValue) return utf8FromCodePoint(uint32_t(*unsignedValue));
      return badVerb(spec.verb, arg);
    case 'x': {
      uint64_t value;
      // Negative numbers have no hex form here: -1 with %x prints %!x(-1).
      if (unsignedValue) value = *unsignedValue;
      else if (signedValue && *signedValue >= 0) value = uint64_t(*signedValue);
      else return badVerb(spec.verb, arg);
      // The prefix is added after padding, so the width counts digits only: 255 with %#06x gives
      // 0x0000ff.
      return (spec.alternate ? "0x" : "") + pad(hex(value), spec);
    }
    case 'q':
      // Quoted text and lists ignore any width in the directive.
      if (text) return quote(*text);
      if (auto* list = std::get_if<std::vector<std::string>>(&arg)) return listText(*list, quote);
      return badVerb(spec.verb, arg);
  }
  return badVerb(spec.verb, arg);
}

}  // namespace

// Walks the format once, copying plain text and taking one argument per directive, in order.
// Problems show up as markers in the result rather than as errors, and arguments left over at the
// end are ignored.
std::string formatMessage(std::string_view format, std::initializer_list<logArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); i++) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    verbSpec spec;
    size_t j = i + 1;
    // Leading zeros are taken as flags before the width is read, so %08x gives zeroPad and width
    // 8.
    for (; j < format.size() && (format[j] == '#' || format[j] == '0'); j++)
      (format[j] == '#' ? spec.alternate : spec.zeroPad) = true;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; j++)
      spec.width = spec.width * 10 + (format[j] - '0');
    if (j == format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    spec.verb = format[j];
    // Leaves i on the verb itself; the loop's own step then moves past it.
    i = j;
    // Tested before the arguments, so %% prints a percent sign without using one up.
    if (spec.verb == '%') {
      out += '%';
    } else if (next == args.end()) {
      // Formatting goes on after a missing argument: "%s %d" with only "a" gives "a %!d(MISSING)".
      out += std::string("%!") + spec.verb + "(MISSING)";
    } else {
      out += applyVerb(spec, *next++);
    }
  }
  return out;
}

// Each field is the total in its unit, reduced by the next larger one: 3723004 gives 01:02:03.004.
// Hours wrap at 24, so 86400000 prints as midnight.
std::string timeOfDay(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", int(ms / 3600000 % 24),
                int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
  return text;
}

int64_t localMillisecondsToday() {
  // The clock is read once, and both the seconds and the milliseconds come from that reading; two
  // readings could straddle a second and disagree.
  auto now = std::chrono::system_clock::now();
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  // The two functions take their arguments in opposite order. Both fill the caller's struct
  // instead of a shared one, so threads can log at the same time.
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * int64_t(1000) +
         sinceEpoch.count() % 1000;
}

bool openLogAt(const std::string& path) {
#ifdef _WIN32
  // Binary mode: the C runtime must not turn our CR LF into CR CR LF.
  std::wstring widePath = wideFromUtf8(path);
  int file = _wopen(widePath.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
#else
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
#endif
  // logFile changes only on success, so after a failed first open it stays -1 and logLine keeps
  // doing nothing.
  if (file < 0) return false;
  logFile = file;
  return true;
}

void openLog() {
#ifdef _WIN32
  // Read as UTF-16, so that a path outside the ANSI code page survives; openLogAt converts it back
  // for _wopen.
  const wchar_t* name = _wgetenv(L"RORIDUZUZURO_RAD");
  if (name && *name) openLogAt(utf8FromWide(name));
#else
  const char* name = std::getenv("RORIDUZUZURO_RAD");
  if (name && *name) openLogAt(name);
#endif
}

// logf asks this first, which spares converting the arguments when nothing would be written.
bool logOpen() { return logFile >= 0; }

void logLine(std::string_view format, std::initializer_list<logArg> args) {
  // Needed besides the test in logf, since logLine can also be called directly.
  if (logFile < 0) return;
  std::string line = timeOfDay(localMillisecondsToday()) + " " + formatMessage(format, args) + "\r\n";
  // One write per line: appends from several threads never interleave inside a line.
#ifdef _WIN32
  [[maybe_unused]] int written = _write(logFile, line.data(), unsigned(line.size()));
#else
  [[maybe_unused]] ssize_t written = write(logFile, line.data(), line.size());
#endif
}
