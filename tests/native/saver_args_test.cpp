// The screen-saver command line, in every spelling Windows and users give it.
#include <gtest/gtest.h>

#include "saver/args.h"

namespace {

struct argsCase {
  std::vector<std::string> args;
  char mode;
  uint64_t hwnd;
};

TEST(ParseArgs, ReadsEverySpellingOfTheSwitches) {
  const argsCase cases[] = {
      {{}, 'c', 0},                                  // no arguments: settings
      {{"/s"}, 's', 0},
      {{"/S"}, 's', 0},                              // case is ignored
      {{"/p", "1234"}, 'p', 1234},                   // handle as the next argument
      {{"/p:1234"}, 'p', 1234},                      // after a colon
      {{"-P::01234"}, 'p', 1234},                    // dash, several colons, leading zero
      {{"/p:", "1234"}, 'p', 1234},                  // colon, then the next argument
      {{"/p1234"}, 'p', 1234},                       // glued on
      {{"/c:abc"}, 'c', 0},                          // unreadable; next argument not consulted
      {{"/c:abc", "5"}, 'c', 0},
      {{"/c", "/s"}, 'c', 0},                        // /s is taken as the number text
      {{"/scr"}, 's', 0},                            // "cr" is not a number
      {{"/x", "/s"}, 's', 0},                        // unknown switches are skipped
      {{"s", "/p5"}, 'p', 5},                        // so are words without / or -
      {{"/", "-", "/c:7"}, 'c', 7},                  // too short to be switches
      {{"  /S  ", " 42 "}, 's', 42},                 // white space trimmed on both
      {{"\t/c:1234\r\n"}, 'c', 1234},
      {{"/p"}, 'p', 0},                              // nothing follows
      {{"/p", "0"}, 'p', 0},
      {{"/p", "+5"}, 'p', 0},                        // no sign
      {{"/p", "0x10"}, 'p', 0},                      // no base prefix
      {{"/p", "1 2"}, 'p', 0},                       // no separators
      {{"/p", "-5"}, 'p', 0},
      {{"/p", "18446744073709551615"}, 'p', UINT64_MAX},  // the largest 64-bit value
      {{"/p", "18446744073709551616"}, 'p', 0},           // one beyond it
      {{"/p", "18446744073709551617"}, 'p', 0},           // two beyond: would wrap to 1
      {{"/p", "20000000000000000000"}, 'p', 0},           // overflows in the multiplication
      {{"/p", "99999999999999999999"}, 'p', 0},
      {{"/s", "/p", "5"}, 's', 0},                   // the first switch decides
  };
  for (const argsCase& c : cases) {
    parsedArgs parsed = parseArgs(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(parsed.mode, c.mode) << shown;
    EXPECT_EQ(parsed.hwnd, c.hwnd) << shown;
  }
}

}  // namespace
