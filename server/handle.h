// The asset server's request handler: a plain function from one request to its reply, free of
// sockets, over a tree of files that is a known, sorted set. No request path is ever joined onto
// a folder: the decoded path is cleaned and looked up in the set, so nothing outside it exists.
#pragma once

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <boost/beast/http.hpp>
#include <span>
#include <string>
#include <string_view>

#include "divoz_assets.h"  // embeddedFile

using request = boost::beast::http::request<boost::beast::http::string_body>;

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
