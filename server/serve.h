// The loopback asset server: serves the tree built into the program over plain HTTP on
// 127.0.0.1, from a background thread, until the process ends. There is no stop.
#pragma once

#include <span>
#include <string>

#include "divoz_assets.h"  // embeddedFile, divoz_assets_files()

struct served {
    std::string url;
    std::string error;  // empty on success
};

// Starts the server over the built-in tree at a port the system picks and returns the page's
// address, "http://127.0.0.1:PORT/woodblock-series.html?screensaver=1". The socket is already
// listening when it returns. On failure the URL is empty, no thread runs and no socket is open.
served serve();

struct listening {
    int port = 0;
    std::string error;  // empty on success
};

// The same server over any sorted tree at a given port (0: the system picks). The development
// server and the tests start it this way; `serve` is this over the built-in tree at port 0.
listening serveTree(std::span<const embeddedFile> tree, int port);
