#pragma once
// A pseudo-terminal pair for the serial road: the test plays the M-Bus line
// (the meters) on the master side, the component opens the slave device by
// its path.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct MBusPty {
    int master = -1;
    std::string slave;
    MBusPty() {
        int slaveFd = -1;
        char name[256] = {};
        if (::openpty(&master, &slaveFd, name, nullptr, nullptr) != 0) return;
        slave = name;
        // The line starts raw, without the flow control a new terminal has,
        // which the component would keep: a test that wants some sets it.
        termios t{};
        if (::tcgetattr(slaveFd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slaveFd, TCSANOW, &t);
        }
        ::close(slaveFd);  // the component opens its own
    }
    ~MBusPty() {
        if (master >= 0) ::close(master);
    }
    void Write(const std::string& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Reads until n bytes came or 20 s passed (a hang, not a slow machine).
    std::string Read(std::size_t n) const {
        std::string out;
        const auto t0 = std::chrono::steady_clock::now();
        while (out.size() < n && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[512];
            const ssize_t got = ::read(master, buf, std::min(sizeof buf, n - out.size()));
            if (got > 0) out.append(buf, static_cast<std::size_t>(got));
        }
        return out;
    }
    // Writes the line's XOFF and waits until the terminal has stopped the
    // component's output by it (the master's packet mode reports the stop),
    // up to 20 s: a test then knows the XOFF was taken, however late the
    // machine let the terminal read it.
    bool WriteXoffUntilStopped(const std::string& xoff) const {
        int on = 1;
        if (::ioctl(master, TIOCPKT, &on) != 0) return false;
        Write(xoff);
        bool stopped = false;
        const auto t0 = std::chrono::steady_clock::now();
        while (!stopped && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            pollfd p{master, POLLIN | POLLPRI, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[512];
            const ssize_t got = ::read(master, buf, sizeof buf);
            if (got <= 0) continue;
            EXPECT_NE(buf[0], TIOCPKT_DATA) << "the component wrote while the line waited for the stop";
            stopped = (buf[0] & TIOCPKT_STOP) != 0;
        }
        int off = 0;
        ::ioctl(master, TIOCPKT, &off);
        return stopped;
    }
};
