// What reading a request costs the server in memory. This program counts the allocations of the
// whole process (it replaces operator new), so it holds nothing but these tests.
#include <gtest/gtest.h>

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <new>
#include <string>

#include "serve.h"

namespace {

std::atomic<bool> recording{false};
std::atomic<size_t> largest{0};

void note(size_t size) {
    if (!recording) return;
    size_t seen = largest;
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

}  // namespace

// Our operator new takes from malloc, so our delete gives back with free; GCC, seeing only the
// two library names meet once these are inlined, takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    note(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

const embeddedFile fixture[] = {
    {"woodblock-series.html", "<!doctype html><title>page</title>"},
};

// A request body is never used: one declared as a megabyte (the most the server reads) must not
// make the server set a megabyte aside, and the connection carries on after it.
TEST(ServerMemory, ADeclaredBodyIsNotSetAside) {
    listening l = serveTree(fixture, 0);
    ASSERT_EQ(l.error, "");
    net::io_context io;
    tcp::socket socket(io);
    socket.connect({net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(l.port)});
    const std::string body(1 << 20, 'x');
    const std::string head = "GET /woodblock-series.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    const std::string next = "GET /woodblock-series.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    beast::flat_buffer buffer;
    http::response<http::string_body> first, second;

    recording = true;
    net::write(socket, net::buffer(head));
    net::write(socket, net::buffer(body));
    net::write(socket, net::buffer(next));
    http::read(socket, buffer, first);
    http::read(socket, buffer, second);
    recording = false;

    EXPECT_EQ(first.result(), http::status::ok);
    EXPECT_EQ(second.result(), http::status::ok);
    EXPECT_EQ(second.body(), "<!doctype html><title>page</title>");
    EXPECT_LT(largest.load(), size_t(256 << 10)) << "the largest allocation while the request was read";
}

}  // namespace
