/*
 * Tests HttpGet against TinyServer, a loopback server that serves one connection in a thread of
 * its own. Each test hands the server a handler that writes a raw reply, then checks the returned
 * status, reason and body, or the text of the EOSError that ErrorOf catches. The server keeps the
 * request head it read, so a test can also check what the client sent. A server must be made
 * before HttpGet is called and must outlive the call, since its destructor joins the thread. Tests
 * that need an answer held back use a TLateAnswer gate, opened only after the call has returned.
 */
#include "framework/Http.h"

#include "support/LateAnswer.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// A one-connection web server on 127.0.0.1: reads the request head, gives it
// to the handler with the connection, closes when the handler returns.
class TinyServer {
public:
    using Handler = std::function<void(int fd, const std::string& request)>;

    explicit TinyServer(Handler handler) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 from the value-initialisation, so bind takes any free loopback port;
        // getsockname then reads back the one chosen, which Url and Port report.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The thread takes a copy of the handler and serves exactly one connection; its work
        // overlaps the test's HttpGet call, and the destructor waits for it.
        thread_ = std::thread([this, handler] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            // accept fails when the destructor shuts the listening socket down before any client
            // came; the handler then never runs and Request() stays empty.
            if (fd < 0) return;
            std::string req;
            char buf[1024];
            // Only the head is awaited: bytes after the blank line that came in the same recv stay
            // in req, and a client that closes or fails early leaves a partial head that the
            // handler still gets.
            while (req.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
            }
            // Stored before the handler sends anything, so once the client holds the reply the
            // head is there for Request().
            request_ = req;
            handler(fd, req);
            ::close(fd);
        });
    }
    // The order matters: shutdown frees a pending accept, join then waits for a handler that may
    // itself wait for the client, and only then is the socket closed under the thread.
    ~TinyServer() {
        ::shutdown(listen_, SHUT_RDWR);  // wakes an accept that never got a client
        thread_.join();
        ::close(listen_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }
    const std::string& Request() const { return request_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

// MSG_NOSIGNAL makes a send to a client that already closed fail instead of raising SIGPIPE in the
// test process; the result is not checked.
void Send(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

// Waits until the client closes its end.
void WaitForClientToGiveUp(int fd) {
    char c;
    // recv returns 0 when the client closes and -1 on an error; either ends the loop, and bytes
    // the client sends meanwhile are dropped.
    while (::recv(fd, &c, 1, 0) > 0) {}
}

// Gives the message of an EOSError raised by act; other exception types pass through, and a call
// that raises nothing yields a marker text that none of the expected phrases match, so the check
// fails and prints it.
std::string ErrorOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const EOSError& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace

TEST(Http, GetReturnsStatusAndBodyAndSendsAnHttp10Request) {
    TinyServer server([](int fd, const std::string&) {
        // No length is given: with HTTP/1.0 the body runs until the server closes, which it does
        // when this handler returns.
        Send(fd, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nVER. 1.205");
    });
    const THttpResponse r = HttpGet(Utf8ToString(server.Url("/home/download/GetversionSW.asp?nomesw=CV52809")));
    EXPECT_EQ(r.StatusCode, 200);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.StatusText, u"OK");
    EXPECT_EQ(r.Body, "VER. 1.205");
    // rfind starting at 0 can only match at position 0, so this checks that the request begins
    // with that request line.
    EXPECT_EQ(server.Request().rfind("GET /home/download/GetversionSW.asp?nomesw=CV52809 HTTP/1.0\r\n", 0), 0u)
        << server.Request();
    EXPECT_NE(server.Request().find("Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"), std::string::npos);
}

TEST(Http, ErrorStatusIsReturnedNotRaised) {
    TinyServer server([](int fd, const std::string&) {
        Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here!");
    });
    const THttpResponse r = HttpGet(Utf8ToString(server.Url("/missing")));
    EXPECT_EQ(r.StatusCode, 404);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.StatusText, u"Not Found");
    EXPECT_EQ(r.Body, "not here!");
}

TEST(Http, BodyLengthAndChunksEndTheReplyWithoutWaitingForTheClose) {
    struct Case {
        const char* reply;
        const char* body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.113", "VER. 1.113"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nVER.\r\n6\r\n 1.113\r\n0\r\n\r\n", "VER. 1.113"},
        {"HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", "abc"},  // lines ended by LF alone
    };
    // In the chunked case the sizes 4 and 6 give "VER." and " 1.113", ten bytes in all, and the 0
    // chunk ends the body; the third case ends its lines with LF alone.
    for (const auto& c : cases) {
        TinyServer server([&](int fd, const std::string&) {
            Send(fd, c.reply);
            WaitForClientToGiveUp(fd);  // keeps the connection open
        });
        // The server keeps the connection open: a reader that waited for
        // its end would fail with the time-out instead.
        const THttpResponse r = HttpGet(Utf8ToString(server.Url("/")), 3000);
        EXPECT_EQ(r.Body, c.body);
    }
}

// The server answers only long after the time-out: the call ends without
// the answer, saying so.
TEST(Http, AnAnswerThatComesAfterTheTimeOutIsNotWaitedFor) {
    // Declared before the server, so it outlives the thread that waits on it; it is opened only
    // after HttpGet returned, which also lets the destructor's join finish.
    TLateAnswer late;
    TinyServer server([&](int fd, const std::string&) {
        late.Wait();
        Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.205");
        WaitForClientToGiveUp(fd);
    });
    // A 300 ms time-out; the message must name the time-out and the URL.
    const std::string error = ErrorOf([&] { HttpGet(Utf8ToString(server.Url("/")), 300); });
    late.Open();
    EXPECT_NE(error.find("time-out"), std::string::npos) << error;
    EXPECT_NE(error.find(server.Url("/")), std::string::npos) << error;
}

TEST(Http, BrokenRepliesAreReported) {
    struct Case {
        const char* reply;
        const char* says;
    } cases[] = {
        {"garbage\r\n\r\n", "not HTTP"},
        {"HTTP/1.0 2x0 OK\r\n\r\n", "not HTTP"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort", "cut short"},
        {"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", "Content-Length"},
        {"HTTP/1.0 200 OK\r\nContent-", "inside its header"},
        {"", "without a reply"},
    };
    for (const auto& c : cases) {
        // The handler sends the reply and returns, so the connection closes right after: an empty
        // reply is a bare close, and a Content-Length of 100 gets only five bytes.
        TinyServer server([&](int fd, const std::string&) { Send(fd, c.reply); });
        const std::string error = ErrorOf([&] { HttpGet(Utf8ToString(server.Url("/")), 2000); });
        EXPECT_NE(error.find(c.says), std::string::npos) << c.reply << " -> " << error;
    }
}

TEST(Http, RefusedConnectionsAndBadAddressesAreReported) {
    int port;
    {
        // The handler does nothing, so the connection made below only has to bring accept back and
        // send the blank line that ends the head read.
        TinyServer gone([](int, const std::string&) {});
        port = gone.Port();
        // connect once so the server thread ends; then nothing listens there
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::send(fd, "\r\n\r\n", 4, MSG_NOSIGNAL);
        ::close(fd);
    }
    // After the block the listener is closed, so nothing accepts on that port and the connect is
    // refused.
    const std::string refused = "http://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_NE(ErrorOf([&] { HttpGet(Utf8ToString(refused), 2000); }).find(std::strerror(ECONNREFUSED)), std::string::npos);

    // Each bad URL must be quoted in its error: a scheme other than http, no host, port 99999
    // above 65535, a port with a letter, a blank in the path, a user part.
    for (const char* url : {"ftp://127.0.0.1/", "https://127.0.0.1/", "http://", "http://127.0.0.1:99999/",
                            "http://127.0.0.1:8x/", "http://127.0.0.1/a b", "http://user@127.0.0.1/"}) {
        EXPECT_NE(ErrorOf([&] { HttpGet(Utf8ToString(url), 500); }).find(url), std::string::npos) << url;
    }
}

TEST(Http, ConnectingToAHostThatIsNotThereTimesOut) {
    RUN_WHERE_NAMESPACES_CAN_BE_MADE();
    std::string error;
    // The call runs inside a new network namespace; a non-empty why means it could not be made,
    // and the test is skipped before error is looked at.
    const std::string why = RunInNetNamespace([&] {
        error = ErrorOf([&] { HttpGet(Utf8ToString(std::string("http://") + kSilentAddress + "/"), 300); });
    });
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_NE(error.find("no connection within the time-out"), std::string::npos) << error;
}

// A host on loopback that takes a connection only long after the time-out:
// its queue of connections not yet taken is full (one made here), so the
// system drops the requests to connect, which the caller repeats. Once the
// host takes the waiting one, a repeated request connects and is answered.
// The call ends at its time-out without a connection, saying so.
TEST(Http, AHostThatTakesTheConnectionAfterTheTimeOutIsNotWaitedFor) {
    const int host = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(host, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(host, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(host, reinterpret_cast<sockaddr*>(&a), &len);
    const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The connect completes although nothing accepts, since the system finishes it into the queue
    // of the listening socket.
    ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    TLateAnswer late;
    std::thread taker([&] {
        late.Wait();
        // Serves every connection, the waiting one and any the client repeated, until the shutdown
        // below makes accept fail.
        for (int fd; (fd = ::accept(host, nullptr, nullptr)) >= 0;) {
            Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.205");
            ::close(fd);
        }
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
    const std::string error = ErrorOf([&] { HttpGet(Utf8ToString(url), 300); });
    late.Open();
    ::shutdown(host, SHUT_RDWR);  // wakes the accept
    taker.join();
    ::close(waiting);
    ::close(host);
    EXPECT_NE(error.find("no connection within the time-out"), std::string::npos) << error;
    EXPECT_NE(error.find(url), std::string::npos) << error;
}
