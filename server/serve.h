// The loopback asset server: serves the tree built into the program over plain HTTP on
// 127.0.0.1, from a background thread, until the process ends. There is no stop.
#pragma once

#include <chrono>
#include <span>
#include <string>

#include "divoz_assets.h"  // embeddedFile, divoz_assets_files()

namespace boost::asio {
class io_context;
}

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

// How long a connection may take to deliver a whole request, counted from when the server starts
// waiting for it (an idle keep-alive connection included); past it the connection is closed.
// Browsers' requests take milliseconds; this only frees what a client holds open without asking.
constexpr std::chrono::milliseconds requestLimit = std::chrono::seconds(30);

// The same server over any sorted tree at a given port (0: the system picks). The development
// server and the tests start it this way; `serve` is this over the built-in tree at port 0.
listening serveTree(std::span<const embeddedFile> tree, int port, std::chrono::milliseconds limit = requestLimit);

// The server without its thread: listens and accepts on `io`, which the caller runs. Tests use
// it to drive the event loop themselves; everything the server makes lives in `io`'s handlers.
listening listenOn(boost::asio::io_context& io, std::span<const embeddedFile> tree, int port,
                   std::chrono::milliseconds limit = requestLimit);
