// The asset server's request handler as a plain function, and the tree built into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "handle.h"

namespace http = boost::beast::http;

namespace {

// A small tree, sorted by path as the embedded one is.
const embeddedFile fixture[] = {
    {"<b>&.txt", "odd name"},
    {"T.PNG", "\x89PNG"},
    {"a b.txt", "spaced"},
    {"archive.tar.gz", std::string_view("\x1f\x8b\x08\x00", 4)},
    {"data/views/high/a.webp", "RIFF high a"},
    {"data/views/night-up/d.webp", "RIFF night-up d"},
    {"data/views/views.json", "{\"views\":[]}"},
    {"digits.txt", "0123456789"},
    {"notes", "plain words"},
    {"t.css", "p{}"},
    {"t.html", "<p>"},
    {"t.jpg", "\xff\xd8"},
    {"t.js", "1"},
    {"t.json", "{}"},
    {"t.svg", "<svg/>"},
    {"t.woff2", "wOF2"},
    {"woodblock-series.html", "<!doctype html><title>page</title>"},
};

// Calls the handler directly with no socket or parser in between, so a target reaches it exactly
// as written here. The 11 is Beast's form of HTTP/1.1. The map holds one value per field, which is
// enough for these tests.
reply get(std::string_view target, std::map<http::field, std::string> headers = {}) {
    request req(http::verb::get, target, 11);
    for (auto& [field, value] : headers) req.set(field, value);
    return handle(fixture, req);
}

// Beast gives an empty string for a field that is not there, so a row that expects "" also passes
// when the header is missing. Where absence itself matters, the tests use find() instead.
std::string header(const reply& r, http::field f) {
    return std::string(r.head[f]);
}

// The result keeps its dot and is lowercased, as /X.WEBP giving .webp shows. Only the last dot of
// the last path segment counts: /archive.tar.gz gives .gz, and a path ending in a slash gives
// nothing.
TEST(ServerHandler, ExtensionIsFoundFromTheEndOfTheDecodedPath) {
    struct row {
        std::string_view path, extension;
    } rows[] = {
        {"/data/views/high/a.webp", ".webp"},
        {"/woodblock-series.html", ".html"},
        {"/X.WEBP", ".webp"},
        {"/data/views/", ""},
        {"/data/views", ""},
        {"/archive.tar.gz", ".gz"},
        {"/.json", ".json"},
        {"/v1.2/readme", ""},  // a dot in a folder name is not the file's extension
        {"/", ""},
    };
    for (const row& r : rows) EXPECT_EQ(extensionOf(r.path), r.extension) << r.path;
}

// The query takes no part in finding the file or its type: d.webp?123&r=3 is served as d.webp.
// T.PNG is asked for in its exact case, but its type is found through the lowercased extension.
TEST(ServerHandler, FilesAreServedWithTheTypeOfTheirExtensionAndNoStore) {
    struct row {
        std::string_view target, type;
    } rows[] = {
        {"/t.html", "text/html; charset=utf-8"},
        {"/t.json", "application/json"},
        {"/data/views/high/a.webp", "image/webp"},
        {"/data/views/night-up/d.webp?123&r=3", "image/webp"},
        {"/t.woff2", "font/woff2"},
        {"/t.js", "text/javascript; charset=utf-8"},
        {"/t.css", "text/css; charset=utf-8"},
        {"/t.svg", "image/svg+xml"},
        {"/T.PNG", "image/png"},
        {"/t.jpg", "image/jpeg"},
        {"/digits.txt", "text/plain; charset=utf-8"},
        // Outside the table the server judges by the bytes.
        {"/archive.tar.gz", "application/octet-stream"},
        {"/notes", "text/plain; charset=utf-8"},
    };
    for (const row& r : rows) {
        reply got = get(r.target);
        EXPECT_EQ(got.head.result(), http::status::ok) << r.target;
        EXPECT_EQ(header(got, http::field::content_type), r.type) << r.target;
        EXPECT_EQ(header(got, http::field::cache_control), "no-store") << r.target;
        // Looks for the field itself, since header() could not tell a missing Last-Modified from
        // an empty one.
        EXPECT_EQ(got.head.find(http::field::last_modified), got.head.end()) << r.target;
    }
    // Tied to the order of the fixture: an entry added before this one shifts the index and must
    // be matched here.
    std::string_view wanted = fixture[5].bytes;  // data/views/night-up/d.webp
    EXPECT_EQ(bodyOf(get("/data/views/night-up/d.webp?123&r=3")), wanted);
}

// The lookup is exact. The targets try a folder that does not exist, the wrong case, a missing
// file in a real folder, and beginnings of real names: /data/view must not pass for data/views,
// nor /t.htm for t.html.
TEST(ServerHandler, MissingPathsGetThePlainTextNotFoundWithNoStore) {
    for (std::string_view target : {"/fonts/geist-latin.woff2", "/WOODBLOCK-SERIES.HTML", "/data/views/high/e.webp",
                                    "/data/view", "/t.htm"}) {
        reply r = get(target);
        EXPECT_EQ(r.head.result(), http::status::not_found) << target;
        EXPECT_EQ(bodyOf(r), "404 page not found\n") << target;
        EXPECT_EQ(header(r, http::field::content_type), "text/plain; charset=utf-8") << target;
        EXPECT_EQ(r.head["X-Content-Type-Options"], "nosniff") << target;
        EXPECT_EQ(header(r, http::field::cache_control), "no-store") << target;
    }
}

// Every method but GET and HEAD gets 405 whatever its target, even one that is no path at all;
// the connection carries on.
TEST(ServerHandler, OtherMethodsGet405WhateverTheirTarget) {
    struct row {
        std::string_view method, target;
    } rows[] = {
        {"OPTIONS", "*"},
        {"CONNECT", "127.0.0.1:443"},
        {"POST", "/%zz"},
        {"PUT", "/woodblock-series.html"},
    };
    // Built by hand because get() sends only GET. The method has to be judged before the target:
    // /%zz cannot be decoded and would otherwise be refused as a bad path, and PUT names a file
    // that does exist.
    for (const row& r : rows) {
        request req;
        req.method_string(r.method);
        req.target(r.target);
        reply got = handle(fixture, req);
        EXPECT_EQ(got.head.result(), http::status::method_not_allowed) << r.method << " " << r.target;
        EXPECT_EQ(bodyOf(got), "no\n") << r.method << " " << r.target;
        EXPECT_FALSE(got.close) << r.method << " " << r.target;
    }
}

// A relative Location is resolved by the client against the address it asked for. From
// /data/views?x=1 the base is /data/, so views/?x=1 leads to /data/views/?x=1. From
// /woodblock-series.html/ the trailing slash makes the name itself a folder, so the way back to
// the file needs the ../ first.
TEST(ServerHandler, RedirectsKeepTheQueryAndStayRelative) {
    struct row {
        std::string_view target, location;
    } rows[] = {
        {"/data", "data/"},
        {"/data/views?x=1", "views/?x=1"},
        {"/woodblock-series.html/", "../woodblock-series.html"},
        {"/data/views/high/a.webp/?r=2", "../a.webp?r=2"},
        {"/index.html", "./"},
        {"/data/views/index.html", "./"},  // whether or not the folder has one
        {"/nowhere/index.html", "./"},
    };
    for (const row& r : rows) {
        reply got = get(r.target);
        EXPECT_EQ(got.head.result(), http::status::moved_permanently) << r.target;
        EXPECT_EQ(header(got, http::field::location), r.location) << r.target;
        EXPECT_EQ(header(got, http::field::cache_control), "no-store") << r.target;
    }
}

TEST(ServerHandler, FolderListingsLinkEveryEntryOnceWithFoldersMarked) {
    reply root = get("/");
    EXPECT_EQ(root.head.result(), http::status::ok);
    EXPECT_EQ(header(root, http::field::content_type), "text/html; charset=utf-8");
    EXPECT_EQ(header(root, http::field::cache_control), "no-store");
    // Compared whole, so order, escaping and line ends all count. The first entry shows the two
    // escapings: percent-encoding in the href, HTML entities in the text. Three files lie below
    // data/, yet it is listed once, and the order is that of the sorted fixture, by bytes, with
    // capitals before small letters.
    EXPECT_EQ(bodyOf(root),
              "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n"
              "<a href=\"%3Cb%3E&.txt\">&lt;b&gt;&amp;.txt</a>\n"
              "<a href=\"T.PNG\">T.PNG</a>\n"
              "<a href=\"a%20b.txt\">a b.txt</a>\n"
              "<a href=\"archive.tar.gz\">archive.tar.gz</a>\n"
              "<a href=\"data/\">data/</a>\n"
              "<a href=\"digits.txt\">digits.txt</a>\n"
              "<a href=\"notes\">notes</a>\n"
              "<a href=\"t.css\">t.css</a>\n"
              "<a href=\"t.html\">t.html</a>\n"
              "<a href=\"t.jpg\">t.jpg</a>\n"
              "<a href=\"t.js\">t.js</a>\n"
              "<a href=\"t.json\">t.json</a>\n"
              "<a href=\"t.svg\">t.svg</a>\n"
              "<a href=\"t.woff2\">t.woff2</a>\n"
              "<a href=\"woodblock-series.html\">woodblock-series.html</a>\n"
              "</pre>\n");
    // Copied into a string because the reply is a temporary that is gone after this line.
    std::string views(bodyOf(get("/data/views/")));
    EXPECT_NE(views.find("<a href=\"high/\">high/</a>\n<a href=\"night-up/\">night-up/</a>\n"
                         "<a href=\"views.json\">views.json</a>\n</pre>"),
              std::string::npos)
        << views;
}

// The file has 10 bytes, so the last valid offset is 9. An end past it is cut back (5-100 becomes
// 5-9), and a suffix longer than the file means all of it. Ranges outside the file are dropped
// before counting: 20-30, 2-3 leaves one and gives 206, while 0-1,4-5 leaves two and gives the
// whole file. A well-formed range with no overlap gets 416 with the size in Content-Range; a
// malformed one, a reversed pair or a number too large for 64 bits gets 416 without it.
TEST(ServerHandler, OneByteRangeIsHonouredAndSeveralGetTheWholeFile) {
    struct row {
        std::string_view range;
        http::status status;
        std::string_view contentRange, body;
    } rows[] = {
        {"bytes=0-3", http::status::partial_content, "bytes 0-3/10", "0123"},
        {"bytes=4-4", http::status::partial_content, "bytes 4-4/10", "4"},
        {"bytes=7-", http::status::partial_content, "bytes 7-9/10", "789"},
        {"bytes=-3", http::status::partial_content, "bytes 7-9/10", "789"},
        {"bytes=5-100", http::status::partial_content, "bytes 5-9/10", "56789"},
        {"bytes=-100", http::status::partial_content, "bytes 0-9/10", "0123456789"},
        {"bytes=20-30, 2-3", http::status::partial_content, "bytes 2-3/10", "23"},
        {"bytes=0-1,4-5", http::status::ok, "", "0123456789"},
        {"bytes=10-", http::status::range_not_satisfiable, "bytes */10", "invalid range: failed to overlap\n"},
        {"bytes=-0", http::status::range_not_satisfiable, "bytes */10", "invalid range: failed to overlap\n"},
        {"bytes=5-2", http::status::range_not_satisfiable, "", "invalid range\n"},
        {"bytes=x-1", http::status::range_not_satisfiable, "", "invalid range\n"},
        {"bytes=99999999999999999999-", http::status::range_not_satisfiable, "", "invalid range\n"},
        {"items=0-1", http::status::range_not_satisfiable, "", "invalid range\n"},
    };
    for (const row& r : rows) {
        reply got = get("/digits.txt", {{http::field::range, std::string(r.range)}});
        EXPECT_EQ(got.head.result(), r.status) << r.range;
        EXPECT_EQ(header(got, http::field::content_range), r.contentRange) << r.range;
        EXPECT_EQ(bodyOf(got), r.body) << r.range;
        EXPECT_EQ(header(got, http::field::cache_control), "no-store") << r.range;
    }
    // With no validator on the tree's files an If-Range never matches: the whole file.
    reply conditional = get("/digits.txt", {{http::field::range, "bytes=0-3"}, {http::field::if_range, "\"x\""}});
    // A 200 with all ten bytes, not 206, shows that the Range header was ignored.
    EXPECT_EQ(conditional.head.result(), http::status::ok);
    EXPECT_EQ(bodyOf(conditional), "0123456789");
}

// An empty file has no bytes to give: no range of it can be satisfied, a suffix range included
// (which once came back as a range of no bytes, its end before its start).
TEST(ServerHandler, NoRangeOfAnEmptyFileIsSatisfiable) {
    for (std::string_view header : {"bytes=-5", "bytes=0-", "bytes=0-0", "bytes=-1, 0-"}) {
        // Fresh for each header, so that ranges left by an earlier one cannot affect the check for
        // emptiness.
        std::vector<byteRange> ranges;
        // These headers are well formed, so the answer must be noOverlap and not the result for a
        // syntax error. With size 0 even offset 0 lies past the end, and a suffix of 5 is cut to
        // nothing.
        EXPECT_EQ(parseRanges(header, 0, ranges), rangeResult::noOverlap) << header;
        EXPECT_TRUE(ranges.empty()) << header;
    }
}

// The tree built into the program is exactly the files under web/, byte for byte, sorted.
TEST(ServerTree, EmbeddedTreeIsTheWebFolder) {
    namespace fs = std::filesystem;
    // Found from the path this source was compiled under, so the test needs the source tree still
    // in place when it runs.
    fs::path web = fs::path(__FILE__).parent_path() / ".." / ".." / "web";
    std::map<std::string, std::string> onDisk;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(web)) {
        // Folders have no entries of their own in the embedded tree; they exist only as parts of
        // file paths.
        if (!e.is_regular_file()) continue;
        // Binary mode, because text mode on Windows would translate line ends and the bytes would
        // no longer match.
        std::ifstream in(e.path(), std::ios::binary);
        // The key is relative to web/ with forward slashes on every platform, the form the
        // embedded paths take.
        onDisk[fs::relative(e.path(), web).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Guards against comparing with the wrong or an empty folder, where two empty trees would
    // agree.
    ASSERT_TRUE(onDisk.contains("woodblock-series.html"));

    std::span<const embeddedFile> tree = divoz_assets_files();
    // Must stop the test on a mismatch: the loop below moves through both in step, and a longer
    // tree would run the disk iterator past its end.
    ASSERT_EQ(tree.size(), onDisk.size());
    auto disk = onDisk.begin();  // std::map orders its keys byte-wise too
    for (const embeddedFile& f : tree) {
        // With equal counts, matching paths pair by pair proves the same set of files, in sorted
        // order and without duplicates.
        EXPECT_EQ(f.path, disk->first);
        // Compared with == inside EXPECT_TRUE so that a failure prints the path and not the
        // contents of both files.
        EXPECT_TRUE(f.bytes == disk->second) << f.path << " differs from the file on disk";
        ++disk;
    }
}

}  // namespace
