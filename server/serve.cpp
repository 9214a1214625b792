// The loopback asset server: one listening socket, one background thread running Asio's event
// loop, one short coroutine per connection. Connections are served concurrently on that thread;
// each reads a request, hands it to `handle` and writes the reply, for as long as the client
// keeps the connection alive and sends whole requests in time. Nothing stops the server: it
// lives as long as the process.
#include "serve.h"

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <thread>

#include "handle.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

using response = http::response<http::span_body<const char>>;

response messageOf(const reply& r, const request& req) {
    std::string_view body = bodyOf(r);
    response res(r.head);
    res.content_length(body.size());
    if (req.method() != http::verb::head) res.body() = {body.data(), body.size()};
    res.keep_alive(req.keep_alive() && !r.close);
    return res;
}

// The reply to a request that could not be read at all; the connection ends after it.
response unreadable(beast::error_code ec) {
    static const std::string_view bad = "400 Bad Request", headerTooLarge = "431 Request Header Fields Too Large",
                                  bodyTooLarge = "413 Request Entity Too Large";
    std::string_view text = bad;
    http::status status = http::status::bad_request;
    if (ec == http::error::header_limit) {
        text = headerTooLarge;
        status = http::status::request_header_fields_too_large;
    } else if (ec == http::error::body_limit) {
        text = bodyTooLarge;
        status = http::status::payload_too_large;
    }
    response res(status, 11);
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.body() = {text.data(), text.size()};
    res.content_length(text.size());
    res.keep_alive(false);
    return res;
}

// A request the parser refused, as against a connection that closed or broke.
bool isMalformed(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// Before a connection ends, the rest of a request may still be on its way: closing a socket
// with unread bytes resets the connection, which can destroy our reply before the client has
// read it. So stop sending, then read and drop what comes for a moment (or until the client
// closes). The stream's own timer ends the wait: it holds no reference into this frame, so its
// expiry is harmless when the client's close is handled first in the same pass of the loop.
net::awaitable<void> drainBeforeClose(beast::tcp_stream& stream) {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.expires_after(std::chrono::milliseconds(500));
    char sink[4096];
    while (!ec) co_await stream.async_read_some(net::buffer(sink), net::redirect_error(net::use_awaitable, ec));
}

net::awaitable<void> session(beast::tcp_stream stream, std::span<const embeddedFile> tree,
                             std::chrono::milliseconds limit) {
    beast::error_code ec;
    stream.socket().set_option(tcp::no_delay(true), ec);
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<droppedBody> parser;
        // A request must arrive whole within the limit; a connection held open without one is
        // closed, so that holders cannot use up the process's descriptors.
        stream.expires_after(limit);
        co_await http::async_read(stream, buffer, parser, net::redirect_error(net::use_awaitable, ec));
        stream.expires_never();
        if (ec) {
            // A closed, broken or timed-out connection needs no answer; a request we could not
            // parse does.
            if (isMalformed(ec)) {
                response res = unreadable(ec);
                co_await http::async_write(stream, res, net::redirect_error(net::use_awaitable, ec));
                co_await drainBeforeClose(stream);
            }
            co_return;
        }
        const request& req = parser.get();
        reply r = handle(tree, req);
        response res = messageOf(r, req);
        co_await http::async_write(stream, res, net::redirect_error(net::use_awaitable, ec));
        if (ec) co_return;
        if (!res.keep_alive()) {
            co_await drainBeforeClose(stream);
            co_return;
        }
    }
}

net::awaitable<void> acceptConnections(tcp::acceptor acceptor, std::span<const embeddedFile> tree,
                                       std::chrono::milliseconds limit) {
    net::steady_timer pause(acceptor.get_executor());
    for (;;) {
        beast::error_code ec;
        tcp::socket socket = co_await acceptor.async_accept(net::redirect_error(net::use_awaitable, ec));
        if (ec == net::error::operation_aborted) co_return;
        if (ec) {
            // Out of descriptors and the like: give the system a moment rather than spin.
            pause.expires_after(std::chrono::milliseconds(20));
            co_await pause.async_wait(net::redirect_error(net::use_awaitable, ec));
            continue;
        }
        net::co_spawn(acceptor.get_executor(), session(beast::tcp_stream(std::move(socket)), tree, limit),
                      net::detached);
    }
}

std::string listenError(int port, const beast::error_code& ec) {
    return "listen tcp 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
}

}  // namespace

listening listenOn(net::io_context& io, std::span<const embeddedFile> tree, int port,
                   std::chrono::milliseconds limit) {
    tcp::acceptor acceptor(io);
    beast::error_code ec;
    tcp::endpoint at(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor.open(at.protocol(), ec);
#ifndef _WIN32
    // A fixed port can be taken again at once after a restart. (On Windows the same option would
    // let another program take the port over, so it stays off there.)
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    tcp::endpoint bound;
    if (!ec) bound = acceptor.local_endpoint(ec);
    if (ec) return {0, listenError(port, ec)};  // the acceptor closes its socket as it goes
    net::co_spawn(io, acceptConnections(std::move(acceptor), tree, limit), net::detached);
    return {bound.port(), ""};
}

listening serveTree(std::span<const embeddedFile> tree, int port, std::chrono::milliseconds limit) {
    // Never freed: the thread runs it until the process ends.
    net::io_context* io = new net::io_context(1);
    listening l = listenOn(*io, tree, port, limit);
    if (!l.error.empty()) {
        delete io;
        return l;
    }
    std::thread([io] { io->run(); }).detach();
    return l;
}

served serve() {
    listening l = serveTree(divoz_assets_files(), 0);
    if (!l.error.empty()) return {"", l.error};
    char url[96];
    std::snprintf(url, sizeof url, "http://127.0.0.1:%d/%s", l.port, "woodblock-series.html?screensaver=1");
    return {url, ""};
}
