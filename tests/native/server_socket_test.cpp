// The asset server over real loopback sockets: the page address, the wire form of replies,
// keep-alive and concurrent connections, malformed requests, and attempts to leave the tree.
#include <gtest/gtest.h>

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "serve.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using response = http::response<http::string_body>;

namespace {

// A block image as large as the tree's middling ones: its reply outlasts the socket's buffers.
const std::string& bigImage() {
    static const std::string bytes = [] {
        std::string b(151000, '\0');
        for (size_t i = 0; i < b.size(); i++) b[i] = char('a' + i * 7 % 26);
        return b;
    }();
    return bytes;
}

const embeddedFile fixture[] = {
    {"data/views/high/a.webp", "RIFF high a"},
    {"data/views/high/b.webp", bigImage()},
    {"data/views/night-up/d.webp", "RIFF night-up d"},
    {"data/views/views.json", "{\"views\":[]}"},
    {"woodblock-series.html", "<!doctype html><title>page</title>"},
};

// One fixture server for the whole program: servers are never stopped.
int fixturePort() {
    static int port = [] {
        listening l = serveTree(fixture, 0);
        EXPECT_EQ(l.error, "");
        return l.port;
    }();
    return port;
}

struct client {
    net::io_context io;
    tcp::socket socket{io};
    beast::flat_buffer buffer;
};

void connect(client& c, int port) {
    c.socket.connect({net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)});
}

void send(client& c, std::string_view raw) {
    net::write(c.socket, net::buffer(raw.data(), raw.size()));
}

// Reads one reply; a reply to HEAD has no body whatever its Content-Length says.
response receive(client& c, bool head = false, beast::error_code* error = nullptr) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 << 20);
    parser.skip(head);
    beast::error_code ec;
    http::read(c.socket, c.buffer, parser, ec);
    if (error)
        *error = ec;
    else
        EXPECT_FALSE(ec) << ec.message();
    return parser.release();
}

std::string requestText(std::string_view method, std::string_view target, std::string_view extra = "") {
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(extra) +
           "\r\n";
}

response fetch(int port, std::string_view target, std::string_view method = "GET", std::string_view extra = "") {
    client c;
    connect(c, port);
    send(c, requestText(method, target, extra));
    return receive(c, method == "HEAD");
}

std::string header(const response& r, std::string_view name) {
    return std::string(r[name]);
}

std::string_view embedded(std::string_view path) {
    for (const embeddedFile& f : divoz_assets_files())
        if (f.path == path) return f.bytes;
    ADD_FAILURE() << path << " is not built in";
    return {};
}

// The saver's server over the built-in tree, started once like in the saver.
const served& saverServer() {
    static served s = serve();
    return s;
}

int portOf(const served& s) {
    std::smatch m;
    std::regex form(R"(^http://127\.0\.0\.1:(\d+)/woodblock-series\.html\?screensaver=1$)");
    if (!std::regex_match(s.url, m, form)) {
        ADD_FAILURE() << "not the page address: " << s.url;
        return 0;
    }
    return std::stoi(m[1]);
}

TEST(ServerSocket, ServeListensBeforeReturningAndGivesThePageAddress) {
    const served& s = saverServer();
    ASSERT_EQ(s.error, "");
    int port = portOf(s);
    ASSERT_GT(port, 0);
    ASSERT_LT(port, 65536);

    response page = fetch(port, "/woodblock-series.html?screensaver=1");
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(header(page, "Cache-Control"), "no-store");
    EXPECT_TRUE(page.body() == embedded("woodblock-series.html"));
}

TEST(ServerSocket, HeadSendsTheHeadersOfGetAndNoBody) {
    int port = portOf(saverServer());
    client c;
    connect(c, port);
    send(c, requestText("HEAD", "/woodblock-series.html"));
    response head = receive(c, true);
    EXPECT_EQ(head.result(), http::status::ok);
    EXPECT_EQ(header(head, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(header(head, "Cache-Control"), "no-store");
    EXPECT_EQ(header(head, "Content-Length"), std::to_string(embedded("woodblock-series.html").size()));
    EXPECT_EQ(header(head, "Last-Modified"), "");
    // Had any body followed, it would be read here as the start of the next reply.
    send(c, requestText("GET", "/missing.txt"));
    response next = receive(c);
    EXPECT_EQ(next.result(), http::status::not_found);
    EXPECT_EQ(next.body(), "404 page not found\n");
}

TEST(ServerSocket, OnlyGetAndHeadAreAnswered) {
    for (std::string_view method : {"POST", "PUT", "get", "head", "DELETE", "OPTIONS", "PATCH", "BREW"}) {
        response r = fetch(fixturePort(), "/woodblock-series.html", method, method == "POST" ? "Content-Length: 3\r\n\r\nabc" : "");
        EXPECT_EQ(r.result(), http::status::method_not_allowed) << method;
        EXPECT_EQ(r.body(), "no\n") << method;
        EXPECT_EQ(header(r, "Content-Type"), "text/plain; charset=utf-8") << method;
        EXPECT_EQ(header(r, "X-Content-Type-Options"), "nosniff") << method;
        EXPECT_EQ(r.find(http::field::cache_control), r.end()) << method;
        EXPECT_EQ(r.find(http::field::allow), r.end()) << method;
    }
}

TEST(ServerSocket, FilesFoldersAndErrorsOnTheWire) {
    int port = fixturePort();
    response image = fetch(port, "/data/views/night-up/d.webp?123&r=3");
    EXPECT_EQ(image.result(), http::status::ok);
    EXPECT_EQ(header(image, "Content-Type"), "image/webp");
    EXPECT_EQ(header(image, "Cache-Control"), "no-store");
    EXPECT_EQ(header(image, "Content-Length"), "15");
    EXPECT_EQ(image.body(), "RIFF night-up d");

    // No time on the tree's files: a conditional request still gets the whole file.
    response conditional = fetch(port, "/data/views/views.json", "GET",
                                 "If-Modified-Since: Wed, 16 Dec 2026 09:00:00 GMT\r\nIf-None-Match: \"x\"\r\n");
    EXPECT_EQ(conditional.result(), http::status::ok);
    EXPECT_EQ(conditional.body(), "{\"views\":[]}");

    response font = fetch(port, "/fonts/geist-latin.woff2");
    EXPECT_EQ(font.result(), http::status::not_found);
    EXPECT_EQ(font.body(), "404 page not found\n");
    EXPECT_EQ(header(font, "Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(header(font, "Cache-Control"), "no-store");

    response root = fetch(port, "/");
    EXPECT_EQ(root.result(), http::status::ok);
    EXPECT_NE(root.body().find("<a href=\"data/\">data/</a>\n<a href=\"woodblock-series.html\">"), std::string::npos);

    response folder = fetch(port, "/data");
    EXPECT_EQ(folder.result(), http::status::moved_permanently);
    EXPECT_EQ(header(folder, "Location"), "data/");

    response range = fetch(port, "/data/views/high/a.webp", "GET", "Range: bytes=5-8\r\n");
    EXPECT_EQ(range.result(), http::status::partial_content);
    EXPECT_EQ(header(range, "Content-Range"), "bytes 5-8/11");
    EXPECT_EQ(range.body(), "high");
}

TEST(ServerSocket, ConnectionsAreKeptAliveAndServedConcurrently) {
    int port = fixturePort();
    // A client that sends half a request and stalls must not hold the others up.
    client stalled;
    connect(stalled, port);
    send(stalled, "GET /woodblock-series.html HTTP/1.1\r\nHost: 127.0.0.1\r\n");

    std::vector<client> clients(8);
    for (client& c : clients) {
        connect(c, port);
        // Two requests at once on each connection: pipelined, answered in order.
        send(c, requestText("GET", "/data/views/views.json") + requestText("GET", "/woodblock-series.html"));
    }
    for (client& c : clients) {
        response first = receive(c), second = receive(c);
        EXPECT_EQ(first.body(), "{\"views\":[]}");
        EXPECT_EQ(second.body(), "<!doctype html><title>page</title>");
        EXPECT_TRUE(second.keep_alive());
    }
    send(stalled, "\r\n");
    EXPECT_EQ(receive(stalled).result(), http::status::ok);
}

TEST(ServerSocket, MalformedRequestsGetAnErrorAndTheServerCarriesOn) {
    int port = fixturePort();
    struct row {
        std::string raw;
        http::status status;
    } rows[] = {
        {"garbage\r\n\r\n", http::status::bad_request},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
         http::status::request_header_fields_too_large},
        {std::string("GET /woodblock-series.html") + '\0' + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", http::status::bad_request},
        {"GET / HTTP/1.1\r\nContent-Length: nine\r\n\r\n", http::status::bad_request},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", http::status::bad_request},
        {"GET / HTTP/9.9\r\n\r\n", http::status::bad_request},
    };
    for (const row& r : rows) {
        client c;
        connect(c, port);
        send(c, r.raw);
        response got = receive(c);
        EXPECT_EQ(got.result(), r.status) << r.raw.substr(0, 40);
        EXPECT_FALSE(got.keep_alive()) << r.raw.substr(0, 40);
    }
    // A connection dropped halfway through a request leaves nothing behind.
    {
        client c;
        connect(c, port);
        send(c, "GET /woodblock-ser");
    }
    EXPECT_EQ(fetch(port, "/woodblock-series.html").result(), http::status::ok);
}

// Every way of naming something outside the tree ends in 404, 400 or a redirect inside it;
// a 200 is only ever a file of the tree.
TEST(ServerSocket, RequestsCannotLeaveTheTree) {
    constexpr std::string_view page = "<!doctype html><title>page</title>";
    struct row {
        std::string_view target;
        http::status status;
        std::string_view bodyOrLocation;
    } rows[] = {
        {"/../woodblock-series.html", http::status::ok, page},
        {"/%2e%2e/woodblock-series.html", http::status::ok, page},
        {"/%2E%2e/data/../../woodblock-series.html", http::status::ok, page},
        {"//woodblock-series.html", http::status::ok, page},
        {"/./data/./views/views.json", http::status::ok, "{\"views\":[]}"},
        {"/../../etc/passwd", http::status::not_found, ""},
        {"/%2e%2e%2f%2e%2e%2fetc%2fpasswd", http::status::not_found, ""},
        {"/data%2fviews%2fviews.json", http::status::ok, "{\"views\":[]}"},
        {"/data%2fviews", http::status::moved_permanently, "views/"},
        {"/data\\views\\views.json", http::status::not_found, ""},
        {"/data%5cviews%5cviews.json", http::status::not_found, ""},
        {"/..%5c..%5cwoodblock-series.html", http::status::not_found, ""},
        {"/woodblock-series.html%00", http::status::not_found, ""},
        {"/woodblock-series.html%00.webp", http::status::not_found, ""},
        {"/woodblock-series.html.", http::status::not_found, ""},
        {"/woodblock-series.html...", http::status::not_found, ""},
        {"/woodblock-series.html%20", http::status::not_found, ""},
        {"/woodblock-series.html::$DATA", http::status::not_found, ""},
        {"/WOODBLOCK-SERIES.HTML", http::status::not_found, ""},
        {"/C:/Windows/win.ini", http::status::not_found, ""},
        {"/c:%5cwindows%5cwin.ini", http::status::not_found, ""},
        {"/%5c%5c127.0.0.1%5cc$%5cwindows", http::status::not_found, ""},
        {"http://127.0.0.1/woodblock-series.html", http::status::ok, page},
        {"http://elsewhere.example/../../etc/passwd", http::status::not_found, ""},
        {"HTTP://x/data", http::status::moved_permanently, "data/"},
        {"/data/views/high/a.webp/", http::status::moved_permanently, "../a.webp"},
        {"/%zz", http::status::bad_request, "400 Bad Request"},
        {"/%", http::status::bad_request, "400 Bad Request"},
        {"*", http::status::bad_request, "400 Bad Request"},
        {"woodblock-series.html", http::status::bad_request, "400 Bad Request"},
        {"C:\\Windows\\win.ini", http::status::bad_request, "400 Bad Request"},
        {"file:///etc/passwd", http::status::not_found, ""},
    };
    for (const row& r : rows) {
        response got = fetch(fixturePort(), r.target);
        EXPECT_EQ(got.result(), r.status) << r.target;
        if (r.status == http::status::moved_permanently)
            EXPECT_EQ(header(got, "Location"), r.bodyOrLocation) << r.target;
        else if (r.status == http::status::not_found)
            EXPECT_EQ(got.body(), "404 page not found\n") << r.target;
        else
            EXPECT_EQ(got.body(), r.bodyOrLocation) << r.target;
    }
}

// Everything the client gets until the server ends the connection, and how it ended; a
// connection still open after `wait` ends in timed_out.
std::string readToTheEnd(client& c, beast::error_code& end,
                         std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    std::string got(static_cast<const char*>(c.buffer.data().data()), c.buffer.size());
    c.buffer.consume(c.buffer.size());
    end = net::error::timed_out;
    char chunk[65536];
    std::function<void(beast::error_code, size_t)> onRead = [&](beast::error_code ec, size_t n) {
        got.append(chunk, n);
        if (ec)
            end = ec;
        else
            c.socket.async_read_some(net::buffer(chunk), onRead);
    };
    c.socket.async_read_some(net::buffer(chunk), onRead);
    c.io.run_for(wait);
    return got;
}

// A reply that ends its connection reaches the client whole even when bytes of a next request
// arrive after the first was read: the server must not close with them unread, which would
// reset the connection and destroy the rest of the reply.
TEST(ServerSocket, AReplyThatEndsItsConnectionSurvivesBytesSentAfterIt) {
    struct row {
        std::string_view name, request, wanted;
    } rows[] = {
        {"HTTP/1.0", "GET /data/views/high/b.webp HTTP/1.0\r\n\r\n", bigImage()},
        {"Connection: close", "GET /data/views/high/b.webp HTTP/1.1\r\nConnection: close\r\n\r\n", bigImage()},
        {"bad target", "GET woodblock-series.html HTTP/1.1\r\n\r\n", "400 Bad Request"},
    };
    for (const row& r : rows) {
        client c;
        connect(c, fixturePort());
        send(c, r.request);
        char first[1];
        net::read(c.socket, net::buffer(first));  // the request has been read: its reply has begun
        send(c, requestText("GET", "/woodblock-series.html"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the server finishes meanwhile

        beast::error_code end;
        std::string raw = std::string(first, 1) + readToTheEnd(c, end);
        EXPECT_EQ(end, net::error::eof) << r.name << ": " << end.message();
        http::response_parser<http::string_body> parser;
        parser.body_limit(1 << 20);
        parser.eager(true);
        beast::error_code ec;
        parser.put(net::buffer(raw), ec);
        EXPECT_TRUE(parser.is_done()) << r.name << ": " << raw.size() << " bytes arrived";
        EXPECT_TRUE(parser.get().body() == r.wanted) << r.name;
    }
}

// Whether the server closes the connection within `wait`, reading (and dropping) what it sends.
bool closedWithin(client& c, std::chrono::milliseconds wait) {
    beast::error_code end;
    readToTheEnd(c, end, wait);
    return end == net::error::eof || end == net::error::connection_reset;
}

// A connection that does not deliver a whole request within the limit is closed, whatever it
// holds back; one that asks in time is served as always.
TEST(ServerSocket, ConnectionsWithoutAWholeRequestInTimeAreClosed) {
    listening l = serveTree(fixture, 0, std::chrono::milliseconds(300));
    ASSERT_EQ(l.error, "");
    client silent, half, idle, prompt;
    connect(silent, l.port);
    connect(half, l.port);
    send(half, "GET /woodblock-series.html HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    connect(idle, l.port);
    send(idle, requestText("GET", "/data/views/views.json"));
    EXPECT_EQ(receive(idle).result(), http::status::ok);  // then nothing more on a kept-alive connection
    connect(prompt, l.port);
    send(prompt, requestText("GET", "/woodblock-series.html"));
    EXPECT_EQ(receive(prompt).result(), http::status::ok);

    auto wait = std::chrono::milliseconds(5000);
    EXPECT_TRUE(closedWithin(silent, wait)) << "a connection that never asks";
    EXPECT_TRUE(closedWithin(half, wait)) << "a request that never ends";
    EXPECT_TRUE(closedWithin(idle, wait)) << "an idle kept-alive connection";
    // The saver and the development server take the limit the README documents.
    EXPECT_EQ(requestLimit, std::chrono::seconds(30));
}

TEST(ServerSocket, ABusyPortIsReportedWithNoServerStarted) {
    listening taken = serveTree(fixture, fixturePort());
    EXPECT_EQ(taken.port, 0);
    EXPECT_NE(taken.error.find("listen tcp 127.0.0.1:" + std::to_string(fixturePort())), std::string::npos)
        << taken.error;
    // The failed attempt left the running server alone.
    EXPECT_EQ(fetch(fixturePort(), "/woodblock-series.html").result(), http::status::ok);
}

}  // namespace
