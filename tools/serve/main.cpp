// divoz-serve: the development server. Serves the tree built into this program on loopback
// with the very code the saver uses, prints the page's address (without the screen-saver
// parameter, so the page shows its margin) and runs until Ctrl+C.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include "serve.h"

namespace {

void usage() {
    std::fprintf(stderr, "usage: divoz-serve [--port N]   (N from 0 to 65535; 0 or none: the system picks)\n");
}

// The port from the command line: -1 when the arguments are not understood.
int portFrom(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        std::string_view value;
        if (arg == "--port" && i + 1 < argc)
            value = argv[++i];
        else if (arg.starts_with("--port="))
            value = arg.substr(7);
        else
            return -1;
        // from_chars reads the view itself: no temporary string whose end could outlive it.
        int n = -1;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (error != std::errc() || end != value.data() + value.size() || n < 0 || n > 65535) return -1;
        port = n;
    }
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    int port = portFrom(argc, argv);
    if (port < 0) {
        usage();
        return 2;
    }
    listening l = serveTree(divoz_assets_files(), port);
    if (!l.error.empty()) {
        std::fprintf(stderr, "divoz-serve: %s\n", l.error.c_str());
        return 1;
    }
    std::printf("http://127.0.0.1:%d/woodblock-series.html\n", l.port);
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // the server runs on its own thread
}
