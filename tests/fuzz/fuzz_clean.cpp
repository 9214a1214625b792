// Any decoded path: its name in the tree never climbs, never holds an empty, "." or ".." segment,
// never starts or ends with a slash, and cleaning it again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view path(reinterpret_cast<const char*>(data), size);
    std::string name = cleanName(path);
    if (name.empty()) return 0;
    if (name.front() == '/' || name.back() == '/') std::abort();
    std::string_view rest = name;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") std::abort();
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    if (cleanName("/" + name) != name) std::abort();
    return 0;
}
