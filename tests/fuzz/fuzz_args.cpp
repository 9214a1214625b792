// Any command line (arguments separated by NUL bytes): the mode is always one of the three, a run
// with no switch in it opens the settings without an owner, and a window handle other than 0 is
// always written out in digits somewhere on the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "saver/args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    if (size == 0) args.clear();

    parsedArgs parsed = parseArgs(args);
    if (parsed.mode != 'c' && parsed.mode != 'p' && parsed.mode != 's') std::abort();

    bool anySwitch = false;
    for (const std::string& arg : args)
        for (char c : {'c', 'p', 's', 'C', 'P', 'S'})
            if (arg.find(std::string("/") + c) != std::string::npos || arg.find(std::string("-") + c) != std::string::npos)
                anySwitch = true;
    if (!anySwitch && (parsed.mode != 'c' || parsed.hwnd != 0)) std::abort();

    if (parsed.hwnd != 0) {
        std::string digits = std::to_string(parsed.hwnd);
        bool written = false;
        for (const std::string& arg : args)
            if (arg.find(digits) != std::string::npos) written = true;
        if (!written) std::abort();
    }
    return 0;
}
