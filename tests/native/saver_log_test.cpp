// The diagnostic log: its line format, its verbs, and whole lines under concurrent writers.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "base/text.h"

namespace {

// One row of the table below. The arguments sit in a vector because an initializer list does not
// keep its elements alive, so a stored case could not hold one.
struct formatCase {
  std::string format;
  std::vector<logArg> args;
  std::string expected;
};

std::string format(const formatCase& c) {
  // formatMessage takes an initializer list, as logf builds one; feed the cases through it.
  switch (c.args.size()) {
    case 0: return formatMessage(c.format, {});
    case 1: return formatMessage(c.format, {c.args[0]});
    case 2: return formatMessage(c.format, {c.args[0], c.args[1]});
    // Three arguments are the most this passes on: a case with four would lose its last without
    // notice, so it needs a branch of its own.
    default: return formatMessage(c.format, {c.args[0], c.args[1], c.args[2]});
  }
}

TEST(FormatMessage, EveryVerbInUse) {
  using strings = std::vector<std::string>;
  // The handle 1234 is 4 * 256 + 13 * 16 + 2, hence 0x4d2. The rows also pin the edges: empty
  // lists and strings, an error holding nothing, negative numbers, and bytes that %q must escape
  // while valid UTF-8 passes through whole.
  const formatCase cases[] = {
      {"args %q -> mode %c, hwnd %#x",
       {strings{"/p", "1234"}, toLogArg('p'), toLogArg(uint64_t(1234))},
       "args [\"/p\" \"1234\"] -> mode p, hwnd 0x4d2"},
      {"args %q", {strings{}}, "args []"},
      {"hwnd %#x", {toLogArg(0)}, "hwnd 0x0"},
      {"%08x", {toLogArg(uint32_t(0x80070005))}, "80070005"},
      {"%08x", {toLogArg(0x2a)}, "0000002a"},
      {"web view %d ready", {toLogArg(1)}, "web view 1 ready"},
      {"%d", {toLogArg(-12)}, "-12"},
      {"serving %s (%v)", {std::string("http://127.0.0.1:5/x"), errorValue{}},
       "serving http://127.0.0.1:5/x (<nil>)"},
      {"serving %s (%v)", {std::string(""), errorValue{"bind: refused"}}, "serving  (bind: refused)"},
      {"failed: %w", {errorValue{"Access is denied."}}, "failed: Access is denied."},
      {"monitors %v",
       {std::vector<rect>{{0, 0, 2560, 1440}, {2560, 0, 4480, 1080}}},
       "monitors [{0 0 2560 1440} {2560 0 4480 1080}]"},
      {"monitors %v", {std::vector<rect>{{-1920, -8, 0, 1072}}}, "monitors [{-1920 -8 0 1072}]"},
      {"monitors %v", {std::vector<rect>{}}, "monitors []"},
      {"WebView2 %q", {std::string("")}, "WebView2 \"\""},
      {"WebView2 %q", {std::string("120.0.2210.91 beta")}, "WebView2 \"120.0.2210.91 beta\""},
      {"%q", {std::string("a\"b\\c\r\n\t\x01\x7f")}, "\"a\\\"b\\\\c\\r\\n\\t\\x01\\x7f\""},
      {"%q", {std::string("C:\\Users\\J\xc3\xb6rg")}, "\"C:\\\\Users\\\\J\xc3\xb6rg\""},
      {"%q", {std::string("bad \xff byte")}, "\"bad \\xff byte\""},
      {"%c", {toLogArg(0xe9)}, "\xc3\xa9"},
      {"100%% %s", {std::string("done")}, "100% done"},
  };
  for (const formatCase& c : cases) EXPECT_EQ(format(c), c.expected) << c.format;
}

TEST(FormatMessage, MismatchedOrMissingArgumentsAreMarkedNotRead) {
  // A marker names the verb and shows the value it could not take; with no argument left it says
  // MISSING, and the text before it still prints.
  EXPECT_EQ(formatMessage("%d", {std::string("x")}), "%!d(x)");
  EXPECT_EQ(formatMessage("%s and %d", {std::string("one")}), "one and %!d(MISSING)");
  EXPECT_EQ(formatMessage("%q", {toLogArg(5)}), "%!q(5)");
  EXPECT_EQ(formatMessage("closed: ending", {}), "closed: ending");
}

TEST(TimeOfDay, HoursMinutesSecondsAndThreeDigitMilliseconds) {
  // 9 h 5 min 3 s is 32703 s, so the input is 32703040 ms; the 40 must be padded to three digits.
  EXPECT_EQ(timeOfDay(((9 * 60 + 5) * 60 + 3) * 1000 + 40), "09:05:03.040");
  EXPECT_EQ(timeOfDay(0), "00:00:00.000");
  EXPECT_EQ(timeOfDay(86399999), "23:59:59.999");
}

// Binary mode keeps each carriage return, which the patterns below look for. A file that cannot be
// opened reads as empty.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One test owns the process-wide log: it is opened once and never closed.
TEST(Log, AppendsWholeCrLfLinesFromSeveralThreads) {
  std::string path = testing::TempDir() + "divoz-log-test.txt";
  std::remove(path.c_str());
  {
    // The inner scope closes this stream, so its 16 bytes are in the file before the log opens it.
    std::ofstream earlier(path, std::ios::binary);
    earlier << "an earlier run\r\n";
  }
  logf("nothing is written before the log opens");
  ASSERT_FALSE(logOpen());
  EXPECT_FALSE(openLogAt(testing::TempDir() + "no-such-folder/log.txt"));
  ASSERT_FALSE(logOpen()) << "a failed open leaves the log closed";
  ASSERT_TRUE(openLogAt(path));

  // Logged before any thread starts, so it must be the first line after the earlier run's; the
  // message sent before opening would show up here if it had been held back.
  logf("args %q -> mode %c, hwnd %#x", std::vector<std::string>{"/p", "1234"}, 'p', uint64_t(1234));
  const int threads = 4, lines = 2000;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; t++)
    writers.emplace_back([t] {
      for (int i = 0; i < lines; i++) logf("writer %d line %d of a line long enough to tear", t, i);
    });
  // The log stays open while the file is read, so every line must have reached it by the time its
  // writer ends.
  for (std::thread& w : writers) w.join();

  std::string text = readFile(path);
  ASSERT_EQ(text.rfind("an earlier run\r\n", 0), 0u) << "the log must append, not truncate";
  std::istringstream in(text.substr(16));
  std::string line;
  std::getline(in, line);
  // getline drops only the line feed, so the pattern ends in the carriage return.
  EXPECT_TRUE(std::regex_match(line, std::regex(
      R"(\d\d:\d\d:\d\d\.\d\d\d args \["/p" "1234"\] -> mode p, hwnd 0x4d2\r)"))) << line;
  // The writer's number is matched as one digit, which holds for up to ten threads.
  std::regex whole(R"(\d\d:\d\d:\d\d\.\d\d\d writer (\d) line (\d+) of a line long enough to tear\r)");
  std::vector<int> next(threads, 0);
  int count = 0;
  while (std::getline(in, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << "torn line: " << line;
    int t = std::stoi(m[1]);
    // Lines of different writers may interleave, but each writer's own must count 0, 1, 2 and so
    // on; a lost or repeated line breaks the count.
    EXPECT_EQ(std::stoi(m[2]), next[t]++) << "each writer's lines stay in order";
    count++;
  }
  EXPECT_EQ(count, threads * lines);
  // getline also returns a last line that lacks its line feed, so the ending is checked apart.
  EXPECT_EQ(text.back(), '\n');
}

TEST(Text, Utf16RoundTripsAndRepairsBrokenInput) {
  // The last character lies beyond 16 bits: a surrogate pair here, four bytes in UTF-8.
  std::u16string wide = u"C:\\Users\\J\u00f6rg\\\U0001F5FB";
  std::string utf8 = utf8FromUtf16(wide);
  EXPECT_EQ(utf8, "C:\\Users\\J\xc3\xb6rg\\\xf0\x9f\x97\xbb");
  EXPECT_EQ(utf16FromUtf8(utf8), wide);
  EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");  // lone surrogate
  // The literal is split because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(utf16FromUtf8("a\xff" "b"), u"a\uFFFDb");
  EXPECT_EQ(utf16FromUtf8("\xc0\xaf"), u"\uFFFD\uFFFD");  // overlong '/' is not a slash
}

}  // namespace
