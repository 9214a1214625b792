// Any Range header against any file size: every range the parser hands back lies inside the
// file and holds at least one byte, and a header it cannot satisfy hands back none.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t fileSize;
    std::memcpy(&fileSize, data, 4);
    std::string_view header(reinterpret_cast<const char*>(data + 4), size - 4);

    std::vector<byteRange> ranges;
    rangeResult result = parseRanges(header, fileSize, ranges);
    if (result == rangeResult::ok) {
        for (const byteRange& r : ranges)
            if (r.length == 0 || r.start >= fileSize || r.length > fileSize - r.start) std::abort();
    } else if (result == rangeResult::noOverlap && !ranges.empty()) {
        std::abort();
    }
    return 0;
}
