// The asset server's request handler. It answers GET and HEAD from the tree the way an ordinary
// static file server does (files, 404s, folder listings, the slash redirects, one byte range),
// stamps every GET and HEAD reply with "no-store", and refuses every other method.
//
// Safety rests on one rule: the tree is a sorted set of paths, and a request can only name a
// member of it. The percent-decoded path is cleaned (".", ".." and empty segments resolved
// against the root) and then looked up; backslashes, NUL bytes, trailing dots or "::$DATA" are
// just characters that no member has, so they end in 404.
#include "handle.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace http = boost::beast::http;

namespace {

struct contentType {
    std::string_view extension;
    std::string_view type;
};

// The types the page's files are served with; keys are lower-case extensions with their dot.
constexpr contentType contentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".json", "application/json"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".txt", "text/plain; charset=utf-8"},
};

constexpr std::string_view plainText = "text/plain; charset=utf-8";

// A request target taken apart: the decoded path (always starting with "/") and the raw query.
struct target {
    std::string path;
    std::string_view query;
    bool ok = false;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes percent-escapes; a "%" without two hex digits after it makes the path malformed.
std::optional<std::string> percentDecode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] != '%') {
            out += raw[i];
            continue;
        }
        if (i + 2 >= raw.size()) return std::nullopt;
        int hi = hexValue(raw[i + 1]), lo = hexValue(raw[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '-' || c == '.';
}

// Accepts the origin form ("/path?query") and the absolute form ("http://host/path?query"),
// whose host is ignored: the server answers for the tree whatever name it was reached by.
target parseTarget(std::string_view raw) {
    target t;
    if (!raw.starts_with('/')) {
        size_t colon = raw.find("://");
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(raw.begin(), raw.begin() + colon, isSchemeChar))
            return t;
        raw.remove_prefix(colon + 3);
        raw.remove_prefix(std::min(raw.find_first_of("/?"), raw.size()));
    }
    size_t question = raw.find('?');
    std::string_view rawPath = raw.substr(0, question);
    if (question != std::string_view::npos) t.query = raw.substr(question + 1);
    std::optional<std::string> path = percentDecode(rawPath);
    if (!path) return t;
    t.path = path->empty() ? "/" : std::move(*path);
    t.ok = true;
    return t;
}

// The last segment of a path, trailing slashes ignored.
std::string_view baseName(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Escapes a path for a URL (a link in a listing, a Location header): everything but the
// characters a path may carry as they are becomes %XX. A first segment holding ":" gets "./"
// in front, so that a browser does not read it as a scheme.
std::string escapePath(std::string_view path) {
    constexpr std::string_view keep = "-_.~$&+,/:;=@";
    std::string out;
    std::string_view first = path.substr(0, path.find('/'));
    if (first.find(':') != std::string_view::npos) out = "./";
    for (char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     keep.find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            out += hex;
        }
    }
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&#34;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

const embeddedFile* findFile(std::span<const embeddedFile> tree, std::string_view name) {
    auto at = std::lower_bound(tree.begin(), tree.end(), name,
                               [](const embeddedFile& f, std::string_view n) { return f.path < n; });
    return at != tree.end() && at->path == name ? &*at : nullptr;
}

// The files under a folder ("" is the root): a contiguous run of the sorted tree.
std::span<const embeddedFile> filesUnder(std::span<const embeddedFile> tree, std::string_view folder) {
    if (folder.empty()) return tree;
    std::string prefix = std::string(folder) + '/';
    auto under = [&](const embeddedFile& f) { return f.path.starts_with(prefix); };
    auto first = std::lower_bound(tree.begin(), tree.end(), prefix,
                                  [](const embeddedFile& f, const std::string& p) { return f.path < p; });
    auto last = std::find_if_not(first, tree.end(), under);
    return {first, last};
}

void errorReply(reply& r, http::status status, std::string_view message) {
    r.head.result(status);
    r.head.set(http::field::content_type, plainText);
    r.head.set("X-Content-Type-Options", "nosniff");
    r.text = std::string(message) + "\n";
    r.fromTree = false;
}

// A relative redirect, keeping the query, as the browser resolves it against the request's path.
void redirect(reply& r, std::string_view location, std::string_view query) {
    std::string to(location);
    if (!query.empty()) {
        to += '?';
        to += query;
    }
    r.head.result(http::status::moved_permanently);
    r.head.set(http::field::location, to);
}

void listFolder(reply& r, std::span<const embeddedFile> files, std::string_view folder) {
    size_t skip = folder.empty() ? 0 : folder.size() + 1;
    std::vector<std::string> entries;  // children; folders end in "/"
    for (const embeddedFile& f : files) {
        std::string_view rest = f.path.substr(skip);
        size_t slash = rest.find('/');
        std::string entry(rest.substr(0, slash == std::string_view::npos ? rest.size() : slash + 1));
        if (entries.empty() || entries.back() != entry) entries.push_back(std::move(entry));
    }
    auto bare = [](const std::string& e) { return std::string_view(e).substr(0, e.size() - e.ends_with('/')); };
    std::sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) { return bare(a) < bare(b); });
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    r.head.set(http::field::content_type, "text/html; charset=utf-8");
    r.text = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
    for (const std::string& entry : entries)
        r.text += "<a href=\"" + escapePath(entry) + "\">" + escapeHtml(entry) + "</a>\n";
    r.text += "</pre>\n";
}

// A type for a file whose extension the table does not know: text if it looks like text.
std::string_view sniffType(std::string_view bytes) {
    for (unsigned char c : bytes.substr(0, 512))
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1b)
            return "application/octet-stream";
    return plainText;
}

std::optional<size_t> parseCount(std::string_view digits) {
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + size_t(c - '0');
    }
    return value;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void serveFile(reply& r, const request& req, std::string_view bytes) {
    if (r.head.find(http::field::content_type) == r.head.end())
        r.head.set(http::field::content_type, sniffType(bytes));
    r.head.set(http::field::accept_ranges, "bytes");
    r.file = bytes;
    r.fromTree = true;

    // The tree's files carry no validator, so an If-Range can never match: whole file.
    std::string_view rangeHeader = req[http::field::range];
    if (rangeHeader.empty() || req.find(http::field::if_range) != req.end()) return;

    std::vector<byteRange> ranges;
    switch (parseRanges(rangeHeader, bytes.size(), ranges)) {
    case rangeResult::invalid:
        errorReply(r, http::status::range_not_satisfiable, "invalid range");
        return;
    case rangeResult::noOverlap:
        r.head.set(http::field::content_range, "bytes */" + std::to_string(bytes.size()));
        errorReply(r, http::status::range_not_satisfiable, "invalid range: failed to overlap");
        return;
    case rangeResult::ok:
        break;
    }
    if (ranges.size() != 1) return;  // one range at most is honoured; several get the whole file
    byteRange only = ranges.front();
    r.head.result(http::status::partial_content);
    r.head.set(http::field::content_range, "bytes " + std::to_string(only.start) + "-" +
                                               std::to_string(only.start + only.length - 1) + "/" +
                                               std::to_string(bytes.size()));
    r.file = bytes.substr(only.start, only.length);
}

// The static file server over the tree, for a decoded path.
void serveTree(reply& r, std::span<const embeddedFile> tree, const request& req, const target& t) {
    if (t.path.ends_with("/index.html")) {
        redirect(r, "./", t.query);
        return;
    }
    std::string name = cleanName(t.path);
    const embeddedFile* file = findFile(tree, name);
    std::span<const embeddedFile> under = file ? std::span<const embeddedFile>{} : filesUnder(tree, name);
    bool folder = !file && (name.empty() || !under.empty());
    if (!file && !folder) {
        errorReply(r, http::status::not_found, "404 page not found");
        return;
    }
    if (folder && !t.path.ends_with('/')) {
        redirect(r, escapePath(std::string(baseName(t.path)) + "/"), t.query);
        return;
    }
    if (file && t.path.ends_with('/')) {
        redirect(r, "../" + escapePath(baseName(t.path)), t.query);
        return;
    }
    if (folder)
        listFolder(r, under, name);
    else
        serveFile(r, req, file->bytes);
}

}  // namespace

std::string cleanName(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string name;
    for (std::string_view segment : segments) {
        if (!name.empty()) name += '/';
        name += segment;
    }
    return name;
}

rangeResult parseRanges(std::string_view header, size_t size, std::vector<byteRange>& ranges) {
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit)) return rangeResult::invalid;
    header.remove_prefix(unit.size());
    bool droppedOne = false;
    while (!header.empty()) {
        size_t comma = header.find(',');
        std::string_view part = trim(header.substr(0, comma));
        header.remove_prefix(comma == std::string_view::npos ? header.size() : comma + 1);
        if (part.empty()) continue;
        size_t dash = part.find('-');
        if (dash == std::string_view::npos) return rangeResult::invalid;
        std::string_view from = trim(part.substr(0, dash)), to = trim(part.substr(dash + 1));
        if (from.empty()) {  // the last `to` bytes
            std::optional<size_t> tail = parseCount(to);
            if (!tail) return rangeResult::invalid;
            if (*tail == 0 || size == 0) {  // an empty file has no last bytes to give
                droppedOne = true;
                continue;
            }
            size_t length = std::min(*tail, size);
            ranges.push_back({size - length, length});
            continue;
        }
        std::optional<size_t> start = parseCount(from);
        if (!start) return rangeResult::invalid;
        if (*start >= size) {
            droppedOne = true;
            continue;
        }
        size_t end = size - 1;
        if (!to.empty()) {
            std::optional<size_t> last = parseCount(to);
            if (!last || *last < *start) return rangeResult::invalid;
            end = std::min(*last, size - 1);
        }
        ranges.push_back({*start, end - *start + 1});
    }
    if (ranges.empty() && droppedOne) return rangeResult::noOverlap;
    return rangeResult::ok;
}

std::string_view bodyOf(const reply& r) {
    return r.fromTree ? r.file : std::string_view(r.text);
}

std::string extensionOf(std::string_view path) {
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i] == '/') return {};
        if (path[i] == '.') {
            std::string extension(path.substr(i));
            for (char& c : extension)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            return extension;
        }
    }
    return {};
}

reply handle(std::span<const embeddedFile> tree, const request& req) {
    reply r;
    r.head.version(req.version());
    r.head.result(http::status::ok);

    // The method first: every method but GET and HEAD gets 405, whatever its target
    // ("OPTIONS *" and "CONNECT host:port" included).
    std::string_view method = req.method_string();
    if (method != "GET" && method != "HEAD") {
        errorReply(r, http::status::method_not_allowed, "no");
        return r;
    }
    target t = parseTarget(req.target());
    if (!t.ok) {
        // A target that is no URL path at all: the connection is not trusted further.
        r.head.result(http::status::bad_request);
        r.head.set(http::field::content_type, plainText);
        r.text = "400 Bad Request";
        r.close = true;
        return r;
    }
    std::string extension = extensionOf(t.path);
    for (const contentType& c : contentTypes)
        if (c.extension == extension) r.head.set(http::field::content_type, c.type);
    r.head.set(http::field::cache_control, "no-store");
    serveTree(r, tree, req, t);
    return r;
}
