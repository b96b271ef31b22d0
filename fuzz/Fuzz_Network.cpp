// What arrives from the network and the serial line: the diagnostics
// window's UDP replies, the version service's HTTP reply, ICMP echo replies,
// and the answers of the converter, the meters and the radio module to the
// M-Bus scans over UDP and over a serial port. Nothing is sent anywhere but
// to this machine: the fuzzer runs each target without a network, and the
// scans' requests go to the loopback address, where nobody listens.

#include "Fuzz_Network.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Http.h"
#include "framework/Icmp.h"
#include "image/UAdvanceFunctions.h"
#include "mbus/MBusRecords.h"
#include "mbus/MBusScanDecode.h"
#include "mbus/MBusScanWireless.h"
#include "shell/Globals.h"
#include "shell/UModel_Tables.h"
#include "shell/USoftOptions.h"

#include <map>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

class TFuzzDiagCells : public TDiag_Cells {
public:
    String Cell(TDiag_Column column, int row) const override {
        const auto at = cells_.find({column, row});
        return at == cells_.end() ? String() : at->second;
    }
    void Set_Cell(TDiag_Column column, int row, const String& text) override { cells_[{column, row}] = text; }
    void Set_Transparent_Status(const String&) override {}

private:
    std::map<std::pair<TDiag_Column, int>, String> cells_;
};

// The commands whose reply the window awaits, in the order of the byte that
// picks one before each datagram.
constexpr int Diag_Commands[] = {-1, 0, 2, 4, 5, 6};

}  // namespace

// Datagrams, each a byte (the command last sent) and a piece.
void Fuzz_Diag_UDP(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    TFuzzDiagCells cells;
    TAdvance_Functions functions(cells);
    while (!in.Empty()) {
        functions.Last_CMD = Diag_Commands[in.Byte() % std::size(Diag_Commands)];
        Fuzz_Guarded([&] { functions.UDP_Read(ByteString(in.Piece())); });
    }
}

// The model (a byte), then the server's whole reply to the version query,
// read from a connected socket whose other end has said all it will.
void Fuzz_Version_HTTP(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const int model = in.Byte() % std::size(SW_Code_Update_Table);
    // Within what the socket pair holds without a reader.
    const std::string_view reply = in.Rest().substr(0, 60000);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    if (::write(ends[1], reply.data(), reply.size()) == ssize_t(reply.size())) {
        ::shutdown(ends[1], SHUT_WR);
        Fuzz_Guarded([&] {
            const THttpResponse r =
                HttpGetOver(ends[0], Version_Query_URL(u"versions.invalid", SW_Code_Update_Table[model]), 1000);
            if (r.Ok()) (void)Is_Newer_Version(Utf8ToString(r.Body), Model_Version(model));
        });
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

// A byte (bit 0: the raw socket, whose datagrams start with the IP header),
// the echo's identifier and sequence number (two bytes each, high first),
// its data (a piece), then the datagrams received, a piece each.
void Fuzz_ICMP_Reply(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const bool raw = in.Byte() & 1;
    std::uint16_t id = std::uint16_t(in.Byte() << 8);
    id |= in.Byte();
    std::uint16_t sequence = std::uint16_t(in.Byte() << 8);
    sequence |= in.Byte();
    const std::string_view data = in.Piece();
    while (!in.Empty()) (void)IsEchoReply(in.Piece(), raw, id, sequence, data);
}

namespace {

// The scan's time: it moves only when the scan pauses or steps.
struct TFuzzClock : TScanClock {
    Cardinal Now = 0;
    Cardinal Tick() override { return Now; }
    void Wait(Cardinal ms) override { Now += ms; }
};

// The wired scan left unstarted and stepped here; each request it sends is
// answered over UDP or as the serial line would. On the serial road no port
// is opened: the requests go nowhere, and the answers reach the scan's
// gathering of serial bytes as the port's receive handler hands them over.
// A port of its own (a pseudo-terminal, its event thread) would cost each
// input most of its time and is no part of reading the answers.
class TFuzzWiredScan : public TMBusScanDecode {
public:
    TFuzzWiredScan() : TMBusScanDecode(true, std::make_unique<TFuzzClock>()), clock_(static_cast<TFuzzClock&>(*Clock)) {}

    bool Start(std::uint8_t How, std::uint8_t Parity, std::uint8_t Cut_After) {
        const bool serial = How & 0x10;
        String address = u"127.0.0.1";
        if (serial) address = u"/dev/ttyFuzz";
        Converter_Port = 9;  // discard: nobody answers there
        bool started = false;
        Fuzz_Guarded([&] {
            started = Start_Scan(How & 1 ? saSecondaryAddress : saPrimaryAddress, serial ? shSerial : shEthernet,
                                 address, (How & 0x20) ? 9600 : 2400, Parity % 3, How & 2, How & 4, Cut_After, How & 8,
                                 0x53, false, nullptr);
        });
        return started;
    }

    // Steps until the scan ends; once the answers run out it is stopped.
    void Run(const TFuzzAnswer& Answer) {
        bool more = true;
        for (int step = 0; InScan() && step < 6000; ++step) {
            if (!more) Stop_Scan();
            if (step > 5000) Abort_Scan();
            const Cardinal sends = Send_Count;
            Scan_Decode();
            if (Send_Count != sends && more) {
                const std::optional<std::string> answer = Answer(Req_Array);
                more = answer.has_value();
                if (more) Answer_With(*answer);
            }
            clock_.Now += 40;
        }
    }

protected:
    void Open_Serial(const String&) override {}
    void Write_Serial(const ByteString&) override {}
    void Close_Serial() override {}

private:
    void Answer_With(std::string_view answer) {
        if (answer.empty()) return;
        if (Select_Hardware != shSerial) {
            UDP_ServerUDPRead(TUdpDatagram{ByteString(answer), u"127.0.0.1", MBus_Converter_Port});
            return;
        }
        // An answer that is no complete long frame ends with the pause on
        // the line, on the ticks given rather than waited for.
        const Cardinal now = GetTickCount();
        Serial_Received(ByteString(answer), now);
        if (!Answer_Arrived.load()) Serial_Paused(now + MBus_Serial_Pause);
    }

    TFuzzClock& clock_;
};

// Each answer a piece of the input; none once it is used up.
TFuzzAnswer Answers_Of(TFuzzInput& in) {
    return [&in](const ByteString&) -> std::optional<std::string> {
        if (in.Empty()) return std::nullopt;
        return std::string(in.Piece());
    };
}

void Wired_Scan_Target(const std::uint8_t* Data, std::size_t Size, bool Serial) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    std::uint8_t how = in.Byte();
    how = Serial ? how | 0x10 : how & ~0x10;
    const std::uint8_t parity = in.Byte();
    Fuzz_Wired_Scan(how, parity, in.Byte(), Answers_Of(in));
}

}  // namespace

void Fuzz_Wired_Scan(std::uint8_t How, std::uint8_t Parity, std::uint8_t Cut_After, const TFuzzAnswer& Answer) {
    {
        TFuzzWiredScan scan;
        if (scan.Start(How, Parity, Cut_After)) scan.Run(Answer);
    }
    Cancel_MBus_Slave_List();
}

// The scan's options (Fuzz_Wired_Scan's How, less its serial bit), its
// parity and the frames to read after (a byte each), then the answers, a
// piece each.
void Fuzz_MBus_Scan_Wired(const std::uint8_t* Data, std::size_t Size) { Wired_Scan_Target(Data, Size, false); }

// The same over a serial port: the answers reach the scan's gathering of
// serial bytes as the port's receive handler hands them over, without the
// line's real pauses.
void Fuzz_MBus_Serial(const std::uint8_t* Data, std::size_t Size) { Wired_Scan_Target(Data, Size, true); }

namespace {

// The converter's side of the wireless scan.
class TFuzzWirelessLink : public TWirelessLink {
public:
    explicit TFuzzWirelessLink(const TFuzzAnswer& Answer) : answer_(Answer) {}
    void Send(const ByteString& Data, int) override {
        const std::optional<std::string> reply = answer_(Data);
        more_ = reply.has_value();
        reply_ = reply.value_or(std::string());
        answered_ = !reply_.empty();
    }
    bool Answer(ByteString& Reply) override {
        if (!answered_) return false;
        Reply = reply_;
        answered_ = false;
        return true;
    }
    bool TimedOut() override { return !answered_; }
    void Release() override {}
    bool More() const { return more_; }

private:
    const TFuzzAnswer& answer_;
    std::string reply_;
    bool answered_ = false;
    bool more_ = true;
};

constexpr int Wireless_Modes[] = {WMBus_Mode_S, WMBus_Mode_T, WMBus_Mode_N1, WMBus_Mode_N2, WMBus_Mode_C};

}  // namespace

void Fuzz_Wireless_Scan(int Mode, int Radio_Channel, const std::function<TFuzzWirelessStep()>& Before,
                        const TFuzzAnswer& Answer) {
    TFuzzWirelessLink link(Answer);
    {
        TMBusScanWireless scan(link);
        scan.Start(Mode, Radio_Channel, 0);
        for (int step = 0; scan.InScan() && step < 2000; ++step) {
            const TFuzzWirelessStep next = Before();
            if (next.Stop || !link.More()) scan.Stop_Scan();
            if (step > 1500) scan.Abort_Scan();
            if (next.Telegram)
                scan.Take_Telegram(reinterpret_cast<const Byte*>(next.Telegram->data()), int(next.Telegram->size()));
            if (next.Key && !WMBus_Slave_List.empty()) scan.Insert_Wireless_Key(0, *next.Key);
            Fuzz_Guarded([&] { scan.Scan_Decode_Wireless(); });
        }
    }
    Cancel_WMBus_Slave_List();
}

// The mode (a byte) and radio channel (a byte), then steps: a byte each
// (bit 0: a telegram, a piece, arrives first; bit 1: a key, 16 bytes, is
// typed for the first meter heard), followed by the answer (a piece) when
// the step sent something.
void Fuzz_MBus_Scan_Wireless(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const int mode = Wireless_Modes[in.Byte() % std::size(Wireless_Modes)];
    const int channel = in.Byte();
    Fuzz_Wireless_Scan(
        mode, channel,
        [&] {
            TFuzzWirelessStep step;
            step.Stop = in.Empty();
            const std::uint8_t what = in.Byte();
            if (what & 1) step.Telegram = std::string(in.Piece());
            if (what & 2) {
                std::array<Byte, 16> key{};
                for (Byte& b : key) b = in.Byte();
                step.Key = key;
            }
            return step;
        },
        Answers_Of(in));
}
