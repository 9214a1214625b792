// The asset server's request handler: a plain function from one request to its reply, free of
// sockets, over a tree of files that is a known, sorted set. No request path is ever joined onto
// a folder: the decoded path is cleaned and looked up in the set, so nothing outside it exists.
#pragma once

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <boost/beast/http.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "divoz_assets.h"  // embeddedFile

// A request body is never used, so it is read and dropped as it arrives: a declared
// Content-Length reserves nothing (a GET declaring a megabyte must not cost one).
struct droppedBody {
    struct value_type {};
    struct reader {
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type&) {}
        void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& ec) { ec = {}; }
        template <class Buffers>
        std::size_t put(const Buffers& buffers, boost::beast::error_code& ec) {
            ec = {};
            return boost::asio::buffer_size(buffers);
        }
        void finish(boost::beast::error_code& ec) { ec = {}; }
    };
};

using request = boost::beast::http::request<droppedBody>;

// One reply: the status line and headers, and a body that is either a slice of a file of the
// tree (sent without a copy) or a text made for this reply (errors, folder listings).
struct reply {
    boost::beast::http::response_header<> head;
    std::string_view file;
    std::string text;
    bool fromTree = false;
    bool close = false;  // end the connection after this reply
};

// The bytes the reply carries (a HEAD request sends the same headers and none of them).
std::string_view bodyOf(const reply& r);

reply handle(std::span<const embeddedFile> tree, const request& req);

// The extension of a decoded URL path (query already removed), lower-cased with its dot;
// empty when the last segment has no dot.
std::string extensionOf(std::string_view path);

// The path as a name in the tree: segments resolved against the root, no leading slash
// ("/a/./b/../c//d/" gives "a/c/d"; anything that climbs above the root stays at the root).
std::string cleanName(std::string_view path);

struct byteRange {
    size_t start;
    size_t length;
};

enum class rangeResult { ok, invalid, noOverlap };

// Reads a Range header ("bytes=0-99, 200-, -50") against a file of `size` bytes. Ranges that
// start past the end are dropped; if that leaves none, the header cannot be satisfied.
rangeResult parseRanges(std::string_view header, size_t size, std::vector<byteRange>& ranges);
