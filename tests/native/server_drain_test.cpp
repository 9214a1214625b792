// The server's event loop driven by the test: refused requests whose clients close while the
// loop stands still, so that each client's close and the end of the server's wait for the rest
// of the request are handled in one pass of the loop. Run under AddressSanitizer (the asan
// preset), a handler that outlives its connection shows here as a use after free.
#include <gtest/gtest.h>

#include <utility>  // before Asio: its awaitable needs std::exchange

#include <boost/asio.hpp>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "serve.h"

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

const embeddedFile fixture[] = {
    {"woodblock-series.html", "<!doctype html><title>page</title>"},
};

// Everything the server sends until it ends its side of the connection.
std::string readUntilTheServerCloses(tcp::socket& socket) {
    std::string got;
    char chunk[512];
    boost::system::error_code ec;
    while (!ec) got.append(chunk, socket.read_some(net::buffer(chunk), ec));
    EXPECT_EQ(ec, net::error::eof) << ec.message();
    return got;
}

TEST(ServerDrain, ClientClosesAndDrainLimitsLandingInOnePassAreHarmless) {
    net::io_context io(1);
    listening l = listenOn(io, fixture, 0);
    ASSERT_EQ(l.error, "");
    tcp::endpoint server(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(l.port));

    net::io_context clientIo;
    std::vector<tcp::socket> clients;
    for (int i = 0; i < 20; i++) {
        clients.emplace_back(clientIo).connect(server);
        net::write(clients.back(), net::buffer(std::string_view("BAD REQUEST LINE\r\n\r\n")));
    }
    // The server answers each with 400 and ends its side, then waits up to 500 ms for the rest.
    std::thread loop([&] { io.run(); });
    for (tcp::socket& c : clients) EXPECT_TRUE(readUntilTheServerCloses(c).starts_with("HTTP/1.1 400 ")) << "no 400";
    io.stop();  // the loop stands still, as a stopped process would
    loop.join();

    for (tcp::socket& c : clients) c.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // past the wait: both are due
    io.restart();
    io.poll();

    // The server carries on.
    loop = std::thread([&] { io.run(); });
    tcp::socket c(clientIo);
    c.connect(server);
    net::write(c, net::buffer(std::string_view("GET /woodblock-series.html HTTP/1.0\r\n\r\n")));
    EXPECT_TRUE(readUntilTheServerCloses(c).starts_with("HTTP/1.0 200 OK"));
    io.stop();
    loop.join();
}

}  // namespace
