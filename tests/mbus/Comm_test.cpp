#include "mbus/Comm.h"

#include "MBusPty.h"
#include "support/TempDir.h"

#include "framework/Threads.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Serves synchronised calls (where the component's handlers run) until done
// says so or twenty seconds passed (a hang, not a slow machine).
template <class Done>
bool PumpUntil(Done done) {
    const auto t0 = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(20)) return false;
        CheckSynchronize(10);
    }
    return true;
}

template <class Call>
std::pair<String, int> CommError(Call call) {
    try {
        call();
    } catch (const ECommError& e) {
        return {e.Message(), e.ErrorCode};
    }
    return {u"(none)", 0};
}

}  // namespace

TEST(Comm, NewComponentIsClosedWithItsDefaults) {
    TComm comm(nullptr);
    EXPECT_FALSE(comm.Enabled());
    EXPECT_EQ(comm.DeviceName(), u"Com2");
    EXPECT_EQ(comm.BaudRate(), br9600);
    EXPECT_EQ(comm.Databits(), da8);
    EXPECT_EQ(comm.Parity(), paNone);
    EXPECT_EQ(comm.Stopbits(), sb10);
    EXPECT_EQ(comm.FlowControl(), fcDefault);
    EXPECT_EQ(comm.MonitorEvents(), 0x1FF);
    EXPECT_EQ(comm.ReadTimeout, 1000);
    EXPECT_EQ(comm.WriteTimeout, 1000);
    EXPECT_EQ(comm.ReadBufSize(), 4096);
    EXPECT_EQ(comm.WriteBufSize(), 2048);
    EXPECT_EQ(comm.EventChars().EventChar(1), 17);
    EXPECT_EQ(comm.EventChars().EventChar(2), 19);
    EXPECT_EQ(comm.InQueCount(), -1);
    EXPECT_EQ(comm.OutQueCount(), -1);
    EXPECT_FALSE(comm.CTS() || comm.DSR() || comm.RING() || comm.RLSD() || comm.CtsHold() || comm.XOffSent());
    comm.Close();
    comm.Close();
}

TEST(Comm, FailuresCarryTheirTextsAndCodes) {
    TempDir dir;
    dir.write("plain", "x");
    MBusPty pty;
    TComm comm(nullptr);

    comm.SetDeviceName(Utf8ToString(dir.file("missing")));
    EXPECT_EQ(CommError([&] { comm.Open(); }),
              std::make_pair(String(u"Error accessing specified device (Error: 2) "), 2));
    comm.SetDeviceName(Utf8ToString(dir.file("plain")));
    EXPECT_EQ(CommError([&] { comm.Open(); }),
              std::make_pair(String(u"Invalid device handle, access denied (Error: -1) "), -1));
    EXPECT_FALSE(comm.Enabled());
    EXPECT_EQ(CommError([&] { comm.SetDTRState(true); }),
              std::make_pair(String(u"Port not open, unable to complete operation (Error: -1) "), -1));

    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.Open();
    ASSERT_TRUE(comm.Enabled());
    EXPECT_EQ(CommError([&] { comm.Open(); }).first, u"Port already assigned (open) (Error: -1) ");
    EXPECT_EQ(CommError([&] { comm.SetDeviceName(u"/dev/null"); }).first, u"Port already assigned (open) (Error: -1) ");
    comm.SetDeviceName(Utf8ToString(pty.slave));  // the same name is no change
    // A pseudo-terminal has no modem lines: the system refuses the escape.
    const auto dtr = CommError([&] { comm.SetDTRState(true); });
    EXPECT_EQ(dtr.first.rfind(u"EscapeCommFunction failure (Error: ", 0), 0u) << StringToUtf8(dtr.first);
    EXPECT_GT(dtr.second, 0);
    EXPECT_FALSE(comm.CTS());
    EXPECT_EQ(CommError([&] { comm.SetDatabits(da4); }).first, u"Error updating DataControlBlock (Error: 22) ");
    comm.Close();
    EXPECT_EQ(CommError([&] { char b; comm.Read(&b, 1); }).second, EBADF);
}

TEST(Comm, ControlBlockTakesFlowControlOptionsAndLimits) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.SetOptions(1 << coParityCheck | 1 << coNullStrip);
    comm.SetFlowControl(fcSoftware);
    comm.Open();
    EXPECT_EQ(comm.DCB().Flags, 0x01u | 0x100 | 0x200 | 0x02 | 0x800);
    EXPECT_EQ(comm.DCB().XonLim, 1024);
    EXPECT_EQ(comm.DCB().XoffLim, 1024);
    comm.SetFlowControl(fcNone);
    EXPECT_EQ(comm.DCB().Flags, 0x01u | 0x02 | 0x800);
    comm.SetBaudRate(br115200);
    EXPECT_EQ(comm.DCB().BaudRate, 115200u);
}

TEST(Comm, BytesReachTheReceiveHandlerUnchangedAndReadTakesThem) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    std::string got;
    comm.OnRxChar = [&](TObject* sender, int count) {
        EXPECT_EQ(sender, &comm);
        std::string buf(std::size_t(count), '\0');
        buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
        got += buf;
    };
    comm.Open();
    char none;
    EXPECT_EQ(comm.Read(&none, 1), 0);  // nothing received: at once, nothing
    const std::string control("\x0A\x0D\x11\x13\x00\xE5", 6);
    pty.Write(control);
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= control.size(); }));
    EXPECT_EQ(got, control);
    EXPECT_EQ(comm.Write("\x10\x40\xFF\x3F\x16", 5), 5);
    EXPECT_EQ(pty.Read(5), std::string("\x10\x40\xFF\x3F\x16", 5));
    // Closing while bytes keep coming ends the event thread without a hang.
    pty.Write("\xE5\xE5");
    comm.Close();
    EXPECT_FALSE(comm.Enabled());
}

TEST(Comm, XoffHoldsBackWhatThePortSendsAndXonLetsItGo) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    EXPECT_EQ(CommError([&] { comm.SetXONState(false); }),
              std::make_pair(String(u"Port not open, unable to complete operation (Error: -1) "), -1));
    comm.Open();
    comm.WriteTimeout = 100;
    comm.SetXONState(false);
    EXPECT_EQ(comm.Write("\x10\x40", 2), -1);  // held back: not out within the time-out
    pollfd line{pty.master, POLLIN, 0};
    EXPECT_EQ(::poll(&line, 1, 100), 0);  // nothing reached the line
    comm.SetXONState(true);
    EXPECT_EQ(comm.Write("\x5B\x16", 2), 2);
    EXPECT_EQ(pty.Read(2), "\x5B\x16");
    // Linux does not say that output waits, so the hold flags stay false.
    EXPECT_FALSE(comm.XoffHold() || comm.XOffSent() || comm.CtsHold() || comm.DsrHold() || comm.RlsdHold());
    comm.Close();
}

TEST(Comm, EventWaitsEndSignalledOrAtTheirTimeOut) {
    CommSync::TSimpleEvent manual;
    EXPECT_EQ(manual.WaitFor(20), CommSync::wrTimeout);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        manual.SetEvent();
    });
    EXPECT_EQ(manual.WaitFor(INFINITE), CommSync::wrSignaled);
    setter.join();
    EXPECT_EQ(manual.WaitFor(0), CommSync::wrSignaled);  // a manual event stays set
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), CommSync::wrTimeout);

    CommSync::TEvent automatic(false, true);
    EXPECT_EQ(automatic.WaitFor(0), CommSync::wrSignaled);
    EXPECT_EQ(automatic.WaitFor(0), CommSync::wrTimeout);  // it let one waiter through
    EXPECT_EQ(automatic.LastError(), 0);
}

// Over a pseudo-terminal: the event character raises OnRxFlag, and OnTxEmpty
// follows once written bytes have left the port.
TEST(Comm, EventCharacterAndEmptyOutputReachTheirHandlers) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    int flags = 0, empties = 0;
    std::string got;
    comm.OnRxChar = [&](TObject*, int count) {
        std::string buf(std::size_t(count), '\0');
        buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
        got += buf;
    };
    comm.OnRxFlag = [&](TObject* sender) {
        EXPECT_EQ(sender, &comm);
        ++flags;
    };
    comm.OnTxEmpty = [&](TObject* sender) {
        EXPECT_EQ(sender, &comm);
        ++empties;
    };
    comm.EventChars().SetEventChar(5, 0x16);  // on a closed port it waits for Open
    comm.Open();
    pty.Write("\x68\x03");
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(flags, 0);
    pty.Write("\x10\x16");
    ASSERT_TRUE(PumpUntil([&] { return flags == 1; }));
    EXPECT_EQ(got, "\x68\x03\x10\x16");
    EXPECT_EQ(empties, 0);

    EXPECT_EQ(comm.Write("\x10\x5B\x16", 3), 3);
    EXPECT_EQ(pty.Read(3), "\x10\x5B\x16");
    EXPECT_TRUE(PumpUntil([&] { return empties == 1; }));
    EXPECT_EQ(comm.Write("\x10\x7B\x16", 3), 3);
    EXPECT_EQ(pty.Read(3), "\x10\x7B\x16");
    EXPECT_TRUE(PumpUntil([&] { return empties == 2; }));
    comm.Close();
}

// The XON and XOFF characters chosen reach the port: under software flow
// control the other side's XOFF holds the output back and its XON lets it go;
// the usual characters are then plain data.
TEST(Comm, ChosenXonAndXoffCharactersSteerTheOutput) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.SetFlowControl(fcSoftware);
    comm.EventChars().SetEventChar(1, 0x02);
    comm.EventChars().SetEventChar(2, 0x01);
    std::string got;
    comm.OnRxChar = [&](TObject*, int count) {
        std::string buf(std::size_t(count), '\0');
        buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
        got += buf;
    };
    comm.Open();
    comm.WriteTimeout = 100;
    pty.Write("\x11\x13");
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, "\x11\x13");
    EXPECT_EQ(comm.Write("\x10\x40", 2), 2);
    EXPECT_EQ(pty.Read(2), "\x10\x40");

    ASSERT_TRUE(pty.WriteXoffUntilStopped("\x01"));
    EXPECT_EQ(comm.Write("\x10\x41", 2), -1);
    pollfd line{pty.master, POLLIN, 0};
    EXPECT_EQ(::poll(&line, 1, 100), 0);
    pty.Write("\x02");  // XON
    const auto t0 = std::chrono::steady_clock::now();
    int written = -1;
    while (written != 2 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20))
        written = comm.Write("\x5B\x16", 2);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(pty.Read(2), "\x5B\x16");
    EXPECT_EQ(got, "\x11\x13");  // the flow characters were taken, not received
    comm.Close();
}

namespace {

// The component with its port's reports open to the test, which plays the
// port's event thread: a pseudo-terminal has no modem lines and no errors.
struct TFedComm : TComm {
    using TComm::TComm;
    using TCustomComm::PortFailed;
    using TCustomComm::PortLineErrors;
    using TCustomComm::PortLinesChanged;
    using TCustomComm::PortReceived;
};

// Runs Feed as the port's event thread would, serving the handlers it hands
// over until it returns: afterwards every handler it caused has run.
void FeedAsPort(const std::function<void()>& Feed) {
    std::atomic<bool> done{false};
    std::thread port([&] {
        Feed();
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    port.join();
}

TModemLines Lines(bool Cts, bool Dsr, bool Ring, bool Cd) {
    TModemLines l;
    l.CTS = Cts;
    l.DSR = Dsr;
    l.RING = Ring;
    l.CD = Cd;
    return l;
}

TSerialLineErrors LineErrors(unsigned Break, unsigned Frame) {
    TSerialLineErrors e;
    e.Break = Break;
    e.Frame = Frame;
    return e;
}

// What a termios of the line says of flow control and input checks.
struct TLineFlags {
    bool Ixon, Ixoff, Crtscts, Inpck, Parmrk;
    bool operator==(const TLineFlags&) const = default;
};

TLineFlags LineFlagsOf(int master) {
    termios t{};
    EXPECT_EQ(::tcgetattr(master, &t), 0);  // a master reads its slave's settings
    return {bool(t.c_iflag & IXON), bool(t.c_iflag & IXOFF), bool(t.c_cflag & CRTSCTS), bool(t.c_iflag & INPCK),
            bool(t.c_iflag & PARMRK)};
}

std::ostream& operator<<(std::ostream& os, const TLineFlags& f) {
    return os << "IXON " << f.Ixon << " IXOFF " << f.Ixoff << " CRTSCTS " << f.Crtscts << " INPCK " << f.Inpck
              << " PARMRK " << f.Parmrk;
}

}  // namespace

TEST(Comm, EachChangeOfThePortReachesItsOwnHandler) {
    MBusPty pty;
    TFedComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    std::vector<std::string> log;
    auto note = [&](const char* what) { return [&log, what](TObject*) { log.push_back(what); }; };
    comm.OnCts = note("cts");
    comm.OnDsr = note("dsr");
    comm.OnRing = note("ring");
    comm.OnRlsd = note("rlsd");
    comm.OnBreak = note("break");
    comm.OnError = [&](TObject*, int errors) { log.push_back("error " + std::to_string(errors)); };
    comm.Open();
    auto lines = [](bool cts, bool dsr, bool ring, bool cd) {
        TModemLines l;
        l.CTS = cts;
        l.DSR = dsr;
        l.RING = ring;
        l.CD = cd;
        return l;
    };
    auto errors = [](unsigned brk, unsigned frame, unsigned parity, unsigned overrun, unsigned lost) {
        TSerialLineErrors e;
        e.Break = brk;
        e.Frame = frame;
        e.Parity = parity;
        e.Overrun = overrun;
        e.BufferOverrun = lost;
        return e;
    };
    struct Case {
        const char* Name;
        std::function<void()> Feed;
        std::vector<std::string> Want;
    } cases[] = {
        {"CTS", [&] { comm.PortLinesChanged(lines(true, false, false, false)); }, {"cts"}},
        {"DSR", [&] { comm.PortLinesChanged(lines(false, true, false, false)); }, {"dsr"}},
        {"ring", [&] { comm.PortLinesChanged(lines(false, false, true, false)); }, {"ring"}},
        {"carrier", [&] { comm.PortLinesChanged(lines(false, false, false, true)); }, {"rlsd"}},
        {"CTS and carrier", [&] { comm.PortLinesChanged(lines(true, false, false, true)); }, {"cts", "rlsd"}},
        {"break", [&] { comm.PortLineErrors(errors(1, 0, 0, 0, 0)); }, {"break"}},
        {"framing", [&] { comm.PortLineErrors(errors(0, 2, 0, 0, 0)); }, {"error 8"}},
        {"parity and overrun", [&] { comm.PortLineErrors(errors(0, 0, 1, 1, 0)); }, {"error 6"}},
        {"driver overflow", [&] { comm.PortLineErrors(errors(0, 0, 0, 0, 3)); }, {"error 1"}},
        {"break and framing", [&] { comm.PortLineErrors(errors(1, 1, 0, 0, 0)); }, {"break", "error 24"}},
        {"device failure", [&] { comm.PortFailed(); }, {"error 1024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        log.clear();
        std::atomic<bool> done{false};
        std::thread port([&] {
            c.Feed();
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        port.join();
        EXPECT_EQ(log, c.Want);
    }
    comm.Close();
}

// MonitorEvents is a set of event types; each chosen type lets its own
// port event through, and only those.
TEST(Comm, MonitorEventsLetThroughTheChosenEventsOnly) {
    MBusPty pty;
    struct Case {
        const char* Name;
        TCommEventTypes Events;
        std::vector<std::string> Want;  // after bytes with the event character, a break, CTS and DSR, framing
    } cases[] = {
        {"all", AllCommEvents, {"rx 3", "flag", "break", "cts", "dsr", "error 8"}},
        {"received bytes only", 1 << evRxChar, {"rx 3"}},
        {"break only", 1 << evBreak, {"break"}},
        {"event character only", 1 << evRxFlag, {"flag"}},
        {"CTS and errors", 1 << evCts | 1 << evError, {"cts", "error 8"}},
        {"DSR and ring", 1 << evDsr | 1 << evRing, {"dsr"}},
        {"none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFedComm comm(nullptr);
        comm.SetDeviceName(Utf8ToString(pty.slave));
        comm.SetMonitorEvents(c.Events);
        std::vector<std::string> log;
        comm.OnRxChar = [&](TObject*, int count) {
            log.push_back("rx " + std::to_string(count));
            std::string buf(std::size_t(count), '\0');
            comm.Read(buf.data(), Cardinal(count));
        };
        comm.OnRxFlag = [&](TObject*) { log.push_back("flag"); };
        comm.OnBreak = [&](TObject*) { log.push_back("break"); };
        comm.OnCts = [&](TObject*) { log.push_back("cts"); };
        comm.OnDsr = [&](TObject*) { log.push_back("dsr"); };
        comm.OnRing = [&](TObject*) { log.push_back("ring"); };
        comm.OnError = [&](TObject*, int errors) { log.push_back("error " + std::to_string(errors)); };
        comm.EventChars().SetEventChar(5, 0x16);
        comm.Open();
        FeedAsPort([&] {
            comm.PortReceived("\x10\x5B\x16");
            comm.PortLineErrors(LineErrors(1, 0));
            comm.PortLinesChanged(Lines(true, true, false, false));
            comm.PortLineErrors(LineErrors(0, 1));
        });
        EXPECT_EQ(log, c.Want);
        comm.Close();
    }
}

// Watching received bytes alone still hears the line.
TEST(Comm, ReceivedBytesAloneReachTheReceiveHandlerOverTheLine) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.SetMonitorEvents(1 << evRxChar);
    std::string got;
    comm.OnRxChar = [&](TObject*, int count) {
        std::string buf(std::size_t(count), '\0');
        buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
        got += buf;
    };
    comm.Open();
    pty.Write("\x68\x03\x03\x68");
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= 4; }));
    EXPECT_EQ(got, "\x68\x03\x03\x68");
    comm.Close();
}

// fcDefault leaves the flow control that the device had before the open,
// through the raw mode of the open and through later changes of the block.
TEST(Comm, DefaultFlowControlKeepsWhatTheDeviceHad) {
    constexpr Cardinal fOutxCtsFlow = 0x04, fRtsHandshake = 0x2000, fOutX = 0x100, fInX = 0x200;
    struct Case {
        const char* Name;
        tcflag_t Iflag, Cflag;
        Cardinal Flags;  // of the block, besides fBinary
    } cases[] = {
        {"XON/XOFF both ways", IXON | IXOFF, 0, fOutX | fInX},
        {"XON/XOFF on the output", IXON, 0, fOutX},
        {"XON/XOFF on the input", IXOFF, 0, fInX},
        {"RTS/CTS", 0, CRTSCTS, fOutxCtsFlow | fRtsHandshake},
        {"RTS/CTS and XON/XOFF", IXON | IXOFF, CRTSCTS, fOutxCtsFlow | fRtsHandshake | fOutX | fInX},
        {"none", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MBusPty pty;
        termios t{};
        ASSERT_EQ(::tcgetattr(pty.master, &t), 0);
        t.c_iflag |= c.Iflag;
        t.c_cflag |= c.Cflag;
        ASSERT_EQ(::tcsetattr(pty.master, TCSANOW, &t), 0);
        const TLineFlags had{bool(c.Iflag & IXON), bool(c.Iflag & IXOFF), bool(c.Cflag & CRTSCTS), false, false};
        TComm comm(nullptr);
        comm.SetDeviceName(Utf8ToString(pty.slave));
        comm.Open();
        EXPECT_EQ(LineFlagsOf(pty.master), had);
        EXPECT_EQ(comm.DCB().Flags, 0x01 | c.Flags);
        comm.SetBaudRate(br19200);  // the block is written again
        EXPECT_EQ(LineFlagsOf(pty.master), had);
        EXPECT_EQ(comm.DCB().Flags, 0x01 | c.Flags);
        comm.SetFlowControl(fcNone);
        EXPECT_EQ(LineFlagsOf(pty.master), (TLineFlags{}));
        comm.Close();
    }
}

// The parity check is the terminal's; it marks the bytes received with an
// error so that the reader can give them back or replace them.
TEST(Comm, ParityCheckReachesTheTerminal) {
    struct Case {
        const char* Name;
        TCommOptions Options;
        TLineFlags Want;
    } cases[] = {
        {"none", 0, {}},
        {"parity check", 1 << coParityCheck, {false, false, false, true, true}},
        {"parity check and error character", 1 << coParityCheck | 1 << coErrorChar, {false, false, false, true, true}},
        {"error character alone", 1 << coErrorChar, {}},
        {"null strip", 1 << coNullStrip, {}},
    };
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        comm.SetOptions(c.Options);
        EXPECT_EQ(LineFlagsOf(pty.master), c.Want);
    }
    comm.Close();
}

// Every byte passes the component's reader: NULs dropped under coNullStrip,
// the terminal's marks (0xFF 0x00 before a byte received with an error, a
// doubled 0xFF) decoded, a marked byte replaced by ErrorChar under
// coErrorChar; a mark may be split between two passes.
TEST(Comm, TheReaderStripsNulsAndDecodesMarkedBytes) {
    constexpr TCommOptions Check = 1 << coParityCheck, Strip = 1 << coNullStrip, Replace = 1 << coErrorChar;
    using S = std::string;
    struct Case {
        const char* Name;
        TCommOptions Options;
        std::vector<S> Passes;
        S Want;
    } cases[] = {
        {"no option: as received", 0, {S("A\0\xFF\0\x42", 5)}, S("A\0\xFF\0\x42", 5)},
        {"null strip", Strip, {S("\0A\0\0B\0", 6)}, "AB"},
        {"null strip, only NULs", Strip, {S("\0\0", 2), "C"}, "C"},
        {"parity check: a marked byte as received", Check, {S("A\xFF\0\x41\x42", 5)}, "AAB"},
        {"parity check: a doubled 0xFF", Check, {"\xFF\xFF\x10"}, "\xFF\x10"},
        {"error character", Check | Replace, {S("A\xFF\0\x41\x42", 5)}, "A?B"},
        {"error character for a break", Check | Replace, {S("\xFF\0\0", 3)}, "?"},
        {"error character, 0xFF received", Check | Replace, {"\xFF\xFF"}, "\xFF"},
        {"error character, mark split", Check | Replace, {"A\xFF", S("\0", 1), "\x42\x43"}, "A?C"},
        {"error character, doubled 0xFF split", Check | Replace, {"\xFF", "\xFF"}, "\xFF"},
        {"error character without the check: no marks", Replace, {S("\xFF\0\x41", 3)}, S("\xFF\0\x41", 3)},
        {"null strip of a marked NUL", Check | Strip, {S("\0A\xFF\0\0", 5)}, "A"},
        {"error character kept under null strip", Check | Strip | Replace, {S("\xFF\0\0\0", 4)}, "?"},
    };
    MBusPty pty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFedComm comm(nullptr);
        comm.SetDeviceName(Utf8ToString(pty.slave));
        comm.SetOptions(c.Options);
        comm.EventChars().SetEventChar(3, '?');
        std::string got;
        comm.OnRxChar = [&](TObject*, int count) {
            std::string buf(std::size_t(count), '\0');
            buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
            got += buf;
        };
        comm.Open();
        FeedAsPort([&] {
            for (const S& pass : c.Passes) comm.PortReceived(pass);
        });
        EXPECT_EQ(got, c.Want);
        comm.Close();
    }
}

// Over the line itself: the terminal doubles a 0xFF received while it marks
// errors, and the reader gives one back; NULs never reach the handler.
TEST(Comm, MarkedAndStrippedInputOverTheLine) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.SetOptions(1 << coParityCheck | 1 << coErrorChar | 1 << coNullStrip);
    std::string got;
    comm.OnRxChar = [&](TObject*, int count) {
        std::string buf(std::size_t(count), '\0');
        buf.resize(std::size_t(comm.Read(buf.data(), Cardinal(count))));
        got += buf;
    };
    comm.Open();
    pty.Write(std::string("\x68\xFF\x00\x16\xFF", 5));
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= 4; }));
    EXPECT_EQ(got, "\x68\xFF\x16\xFF");
    comm.Close();
}

// CTS flow control holds the output while CTS is off; a device without
// modem lines holds nothing for them.
TEST(Comm, CtsHoldNeedsModemLines) {
    MBusPty pty;
    TComm comm(nullptr);
    comm.SetDeviceName(Utf8ToString(pty.slave));
    comm.SetFlowControl(fcCTS);
    comm.Open();
    EXPECT_FALSE(comm.CtsHold());
    comm.Close();
}

// A reader that lags: the component holds at most its input buffer, and the
// rest waits in the terminal, whose full queue holds the line back (XOFF on a
// UART under software flow control; on a pseudo-terminal the line's writes
// must wait). Whatever the reader then takes arrives whole and in order.
TEST(Comm, AReaderThatLagsHoldsTheLineBackAndLosesNothing) {
    struct Case {
        TFlowControl flow;
        int bufSize;
    } cases[] = {{fcSoftware, 1024}, {fcSoftware, 4096}, {fcNone, 4096}};
    // The terminal's own queues take a few ten kilobytes beside the component's buffer.
    constexpr std::size_t Terminal_Slack = 64 * 1024;
    std::string data(256 * 1024, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = char(i * 7 + i / 251);
        if (data[i] == 17 || data[i] == 19) data[i] |= 0x20;  // XON and XOFF are the flow's own
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flow " << int(c.flow) << ", buffer " << c.bufSize);
        MBusPty pty;
        ASSERT_EQ(::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK), 0);
        TComm comm(nullptr);
        comm.SetDeviceName(Utf8ToString(pty.slave));
        comm.SetFlowControl(c.flow);
        comm.SetReadBufSize(c.bufSize);
        comm.SetMonitorEvents(0);  // the reader asks: no handler paces the port's thread
        comm.Open();
        std::size_t offered = 0;
        auto offer = [&] {
            while (offered < data.size()) {
                const ssize_t n = ::write(pty.master, data.data() + offered, std::min<std::size_t>(4096, data.size() - offered));
                if (n <= 0) return;
                offered += std::size_t(n);
            }
        };
        // The line sends until the terminal takes no more for half a second.
        for (;;) {
            offer();
            pollfd line{pty.master, POLLOUT, 0};
            if (offered == data.size() || ::poll(&line, 1, 500) == 0) break;
        }
        EXPECT_LT(offered, std::size_t(c.bufSize) + Terminal_Slack) << "the line was never held back";
        std::string got(data.size(), '\0');
        const int first = comm.Read(got.data(), Cardinal(got.size()));
        EXPECT_GT(first, 0);
        EXPECT_LE(first, c.bufSize);
        std::size_t received = std::size_t(std::max(first, 0));
        // Then a hundred bytes at a time, the line sending on as room is made.
        const auto t0 = std::chrono::steady_clock::now();
        while (received < data.size() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            const int n = comm.Read(got.data() + received, Cardinal(std::min<std::size_t>(100, data.size() - received)));
            received += std::size_t(std::max(n, 0));
            offer();
            if (n <= 0) std::this_thread::yield();
        }
        EXPECT_EQ(offered, data.size());
        ASSERT_EQ(received, data.size());
        EXPECT_TRUE(got == data) << "lost or out of order";
        comm.Close();
    }
}

// The input counts say what Read hands over: the component holds at most
// its input buffer unread, and InQueCount and OnRxChar's Count are those
// bytes, all of which Read takes at once; the rest waiting in the terminal
// is counted once it has come in.
TEST(Comm, TheInputCountsAreWhatReadHandsOver) {
    struct Case {
        int bufSize;
        std::size_t bytes;
    } cases[] = {{16, 1000}, {1, 40}, {100, 1000}, {4096, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, buffer " << c.bufSize);
        std::string data(c.bytes, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(0x20 + i % 90);
        // A receive handler reads what each event announces.
        {
            MBusPty pty;
            TComm comm(nullptr);
            comm.SetDeviceName(Utf8ToString(pty.slave));
            comm.SetReadBufSize(c.bufSize);
            std::string got;
            std::vector<int> counts, reads;
            comm.OnRxChar = [&](TObject*, int count) {
                counts.push_back(count);
                std::string buf(std::size_t(count), '\0');
                reads.push_back(comm.Read(buf.data(), Cardinal(count)));
                got += buf.substr(0, std::size_t(std::max(reads.back(), 0)));
            };
            comm.Open();
            pty.Write(data);
            EXPECT_TRUE(PumpUntil([&] { return got.size() >= data.size(); }));
            comm.Close();
            EXPECT_EQ(reads, counts) << "Read handed over less than the event announced";
            EXPECT_LE(*std::max_element(counts.begin(), counts.end()), c.bufSize);
            EXPECT_TRUE(got == data) << "lost or out of order";
        }
        // A reader that asks: InQueCount, then Read of all there may be.
        {
            MBusPty pty;
            TComm comm(nullptr);
            comm.SetDeviceName(Utf8ToString(pty.slave));
            comm.SetReadBufSize(c.bufSize);
            comm.SetMonitorEvents(0);
            comm.Open();
            pty.Write(data);
            std::string got;
            while (got.size() < data.size()) {
                const int held = int(std::min<std::size_t>(std::size_t(c.bufSize), data.size() - got.size()));
                ASSERT_TRUE(PumpUntil([&] { return comm.InQueCount() == held; })) << "InQueCount " << comm.InQueCount() << " with " << held << " held";
                std::string buf(data.size(), '\0');
                const int n = comm.Read(buf.data(), Cardinal(buf.size()));
                ASSERT_EQ(n, held);
                got += buf.substr(0, std::size_t(n));
            }
            EXPECT_TRUE(got == data) << "lost or out of order";
            EXPECT_EQ(comm.InQueCount(), 0);
            comm.Close();
        }
    }
}
