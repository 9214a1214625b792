// The scripts built into the program are the files the page tests run: byte for byte, whole,
// and as they stand now (a stale or cut copy would ship untested text).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "webview/scripts.h"

namespace {

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WebviewScripts, EmbeddedTextIsTheFileBytes) {
  const auto folder = std::filesystem::path(__FILE__).parent_path() / "../../webview/scripts";
  const struct { const char* file; std::string_view text; } cases[] = {
      {"shim.js", externalShimScript},
      {"limiter.js", frameLimiterScript},
      {"reporter.js", diagnosticReporterScript},
  };
  for (const auto& c : cases) {
    const std::string bytes = fileBytes(folder / c.file);
    EXPECT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(c.text, bytes) << c.file;
  }
}

}  // namespace
