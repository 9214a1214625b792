// Any bytes as a request to the handler over the built-in tree, read by the parser the server
// uses. Whatever comes in, the reply's body is a slice of a file of the tree, one of the fixed
// texts, or the listing of one of the tree's folders; no header value holds CR or LF (so a
// redirect's Location cannot split the reply); GET and HEAD replies carry "no-store", and the
// 405 does not; a 206 says which slice it sends. A finding stops the run (abort) with its input.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "handle.h"

namespace http = boost::beast::http;

namespace {

std::span<const embeddedFile> tree() {
    return divoz_assets_files();
}

bool isSliceOfTree(std::string_view body) {
    for (const embeddedFile& f : tree())
        if (body.data() >= f.bytes.data() && body.data() + body.size() <= f.bytes.data() + f.bytes.size()) return true;
    return false;
}

// The texts the handler makes: its error replies, and the listing of every folder of the tree.
const std::set<std::string>& madeTexts() {
    static const std::set<std::string> texts = [] {
        std::set<std::string> t = {"", "no\n", "404 page not found\n", "400 Bad Request", "invalid range\n",
                                   "invalid range: failed to overlap\n"};
        std::set<std::string> folders = {""};
        for (const embeddedFile& f : tree())
            for (size_t slash = f.path.find('/'); slash != std::string_view::npos; slash = f.path.find('/', slash + 1))
                folders.insert(std::string(f.path.substr(0, slash + 1)));
        for (const std::string& folder : folders) {
            request req(http::verb::get, "/" + folder, 11);
            t.insert(std::string(bodyOf(handle(tree(), req))));
        }
        return t;
    }();
    return texts;
}

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    http::request_parser<droppedBody> parser;
    parser.eager(true);
    boost::beast::error_code ec;
    boost::asio::const_buffer rest(data, size);
    while (rest.size() > 0 && !parser.is_done()) {
        size_t used = parser.put(rest, ec);
        if (ec) return 0;  // the server answers these itself, without the handler
        rest += used;
    }
    if (!parser.is_done()) return 0;
    const request& req = parser.get();
    reply r = handle(tree(), req);

    std::string_view body = bodyOf(r);
    check(r.fromTree ? isSliceOfTree(body) : madeTexts().contains(std::string(body)));
    for (const auto& field : r.head)
        check(field.value().find_first_of("\r\n") == std::string_view::npos);

    // A target that is no path at all is refused before any of the rules apply, as the HTTP
    // layer of any server refuses it; everything else follows them.
    bool getOrHead = req.method_string() == "GET" || req.method_string() == "HEAD";
    if (!getOrHead) check(r.head.result() == http::status::method_not_allowed);
    if (r.head.result() == http::status::bad_request)
        check(r.close && body == "400 Bad Request");
    else
        check(getOrHead == (r.head[http::field::cache_control] == "no-store"));

    if (r.head.result() == http::status::partial_content) {
        check(r.fromTree);
        std::string_view range = r.head[http::field::content_range];
        size_t dash = range.find('-'), over = range.find('/');
        check(range.starts_with("bytes ") && dash != std::string_view::npos && over != std::string_view::npos);
        size_t first = std::stoull(std::string(range.substr(6, dash - 6)));
        size_t last = std::stoull(std::string(range.substr(dash + 1, over - dash - 1)));
        check(first <= last && last - first + 1 == body.size());
    }
    return 0;
}
