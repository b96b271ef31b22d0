/*
 * Builds the M-Bus request frames and converter commands, checks answers, works out time-outs, and
 * runs the link side of the scan thread. Start_Scan stores a wired scan's settings, opens the
 * serial port or starts the UDP listener, and sets FInScan last. Execute then steps the scan.
 * Send_Command clears Answer_Arrived before each request. Answers come as datagrams or as serial
 * bytes gathered in Serial_Pending under Serial_Mutex. Store_Answer copies each answer into
 * Ans_Array before publishing Answer_Arrived, which Answer reads.
 */
#include "mbus/MBusScanDecode.h"

#include <cstring>

namespace {

// The base of every meter time-out: 400 ms and 50 more for the converter.
constexpr int Base_TimeOut = 400 + 50;

// An 8-bit checksum of bytes [from, to) that wraps modulo 256, e.g. 0x73 + 0xFD + 0x52 = 0x1C2
// gives 0xC2.
Byte Sum(const ByteString& s, std::size_t from, std::size_t to) {
    Byte cs = 0;
    for (std::size_t i = from; i < to; ++i) cs = Byte(cs + Byte(s[i]));
    return cs;
}

// The C field of a send/confirm frame: 53 with the fixed "0x5X", else 73.
Byte Send_C(bool Fix_C_Field, Byte Fix_C_Field_Value) { return Fix_C_Field && Fix_C_Field_Value == 0 ? 0x53 : 0x73; }

}  // namespace

Cardinal TScanClock::Tick() { return GetTickCount(); }
void TScanClock::Wait(Cardinal Milliseconds) { Sleep(Milliseconds); }

// A short frame: start 0x10, C 0x40, address, checksum C+A, stop 0x16. For example, A = 5 gives 10
// 40 05 45 16.
ByteString Build_SND_NKE(Byte A) { return ByteString{char(0x10), char(0x40), char(A), char(Byte(0x40 + A)), char(0x16)}; }

// Without the fixed C field, an even Num_Frame sends 0x7B and an odd one 0x5B. The checksum wraps:
// c = 0x7B and A = 0xFE give 0x79.
ByteString Build_REQ_UD2(Byte A, int Num_Frame, bool Fix_C_Field, Byte Fix_C_Field_Value) {
    Byte c;
    if (Fix_C_Field)
        c = Fix_C_Field_Value == 0 ? 0x5B : 0x7B;
    else
        c = Num_Frame % 2 == 0 ? 0x7B : 0x5B;  // the frame-count bit toggles per frame of one meter
    return ByteString{char(0x10), char(c), char(A), char(Byte(c + A)), char(0x16)};
}

// A long frame with L = 3 (C, A and CI 0x50). Its checksum covers those three bytes.
ByteString Build_App_Reset(Byte A, bool Fix_C_Field, Byte Fix_C_Field_Value) {
    const Byte c = Send_C(Fix_C_Field, Fix_C_Field_Value);
    return ByteString{char(0x68), char(0x03), char(0x03), char(0x68), char(c),
                      char(A),    char(0x50), char(Byte(c + A + 0x50)), char(0x16)};
}

ByteString Build_Select_Secondary(const std::array<int, 8>& Index, bool Fix_C_Field, Byte Fix_C_Field_Value) {
    // A negative digit becomes nibble 0xF.
    auto nibble = [&](int i) { return Byte(Index[i] < 0 ? 0x0F : Index[i]); };
    // Digits 1..8 give the bytes 0x78, 0x56, 0x34, 0x12.
    auto pair = [&](int hi, int lo) { return char(Byte(nibble(hi) << 4 | nibble(lo))); };
    ByteString f{char(0x68), char(0x0B), char(0x0B), char(0x68), char(Send_C(Fix_C_Field, Fix_C_Field_Value)),
                 char(0xFD), char(0x52)};
    // The identification number in BCD, least significant byte first.
    f += {pair(6, 7), pair(4, 5), pair(2, 3), pair(0, 1)};
    f += ByteString(4, char(0xFF));  // manufacturer, version and medium: any
    // The checksum starts after the four header bytes, at C. C, A, CI, four ID bytes and four 0xFF
    // make the 11 counted by L.
    f += char(Sum(f, 4, f.size()));
    f += char(0x16);
    return f;
}

// Sends the text, then the baud rate as four bytes with the most significant first, then a comma
// and the parity code. For example, 2400 gives 00 00 09 60.
ByteString Build_Set_Serial_Param(int Baudrate, int Parity) {
    static constexpr Byte Parity_Code[] = {0, 2, 1};  // "NONE", "EVEN", "ODD"
    ByteString f = "Korvia_S_M:";
    const auto b = Cardinal(Baudrate);
    f += {char(b >> 24), char(b >> 16), char(b >> 8), char(b), ','};
    // EVEN maps to 2 and ODD to 1. Any index outside 0..2 sends 0.
    f += char(Parity >= 0 && Parity <= 2 ? Parity_Code[Parity] : 0);
    return f;
}

bool Is_Ack(const Byte* Ans, int Len) { return Len == 1 && Ans[0] == 0xE5; }

bool Is_Long_Frame(const Byte* Ans, int Len) {
    // Checks the length, then both 0x68 start bytes, the repeated L field and the 0x16 stop. Last
    // comes the checksum over bytes 4 to Len-3.
    if (Len <= MBus_Min_Long_Frame) return false;
    if (Ans[0] != 0x68 || Ans[3] != 0x68 || Ans[1] != Ans[2] || Ans[Len - 1] != 0x16) return false;
    Byte cs = 0;
    for (int i = 4; i < Len - 2; ++i) cs = Byte(cs + Ans[i]);
    return Ans[Len - 2] == cs;
}

// The converter's ten-byte reply text must match exactly.
bool Is_No_Slave(const Byte* Ans, int Len) { return Len == 10 && std::memcmp(Ans, "NO_SLAVE\n\r", 10) == 0; }

bool Is_Text(const Byte* Ans, int Len, const char* Expected) {
    return std::size_t(Len) == std::strlen(Expected) && std::memcmp(Ans, Expected, std::size_t(Len)) == 0;
}

// At 2400 baud, Short_TimeOut is 137 + 450 = 587 ms and Long_TimeOut is 1352 + 450 = 1802 ms, plus
// Add_TimeOut. Start_Scan keeps Baudrate positive.
int Short_TimeOut(int Baudrate, int Add_TimeOut) { return 330000 / Baudrate + Base_TimeOut + Add_TimeOut; }
int Long_TimeOut(int Baudrate, int Add_TimeOut) { return 3245000 / Baudrate + Base_TimeOut + Add_TimeOut; }

// Unsigned subtraction survives the tick's wrap: Start 0xFFFFFFF0 and Now 0x10 give 32 ms.
bool Is_TimeOut(Cardinal Start, Cardinal Now, int TimeOut) { return Cardinal(Now - Start) > Cardinal(TimeOut); }

// ---------------------------------------------------------------------------

TMBusScanDecode::TMBusScanDecode(bool CreateSuspended, std::unique_ptr<TScanClock> AClock)
    : TThread(CreateSuspended), Clock(AClock ? std::move(AClock) : std::make_unique<TScanClock>()) {
    // This callback runs on the listener's thread.
    UDP_Server_ = std::make_unique<TUdpListener>([this](const TUdpDatagram& d) { UDP_ServerUDPRead(d); });
    Comm_ = std::make_unique<TComm>(nullptr);
    Comm_->SetBaudRate(br115200);
    Comm_->SetDatabits(da8);
    Comm_->SetParity(paNone);
    Comm_->SetStopbits(sb10);
    Comm_->SetFlowControl(fcNone);
    Comm_->SetReadBufSize(4096);
    Comm_->SetWriteBufSize(4096);
    Comm_->OnRxChar = [this](TObject* Sender, int Count) { CommRxChar(Sender, Count); };
}

TMBusScanDecode::~TMBusScanDecode() {
    FExit = true;
    // Setting the event wakes a loop blocked in Event_Run.WaitFor so it can see FExit. WaitFor
    // comes before the link is closed, so the thread no longer uses it.
    Event_Run.SetEvent();
    WaitFor();
    Comm_->Close();
    UDP_Server_->Stop();
}

void TMBusScanDecode::Execute() {
    // Each pass takes one scan step and pauses 40 ms, or idles 10 ms. Then it blocks while
    // Event_Run is reset.
    while (!FExit) {
        if (FInScan) {
            if (MBusType == mtWireless)
                Scan_Decode_Wireless();
            else
                Scan_Decode();
            Sleep(40);
        } else {
            Sleep(10);
        }
        Event_Run.WaitFor(INFINITE);
    }
}

bool TMBusScanDecode::Start_Scan(TScanType Type, TSelectHard Hardware, const String& Address, int ABaudrate,
                                 int AParity, bool AApp_Reset, bool ASND_NKE, int ACut_After, bool AFix_C_Field,
                                 Byte AFix_C_Field_Value, bool Remote_Scan, TUpdateSlaveList Callback) {
    // While a scan runs, nothing is changed and the call returns false.
    if (FInScan) return false;
    Update_Slave_List = std::move(Callback);
    MBusType = mtWired;
    ScanType = Type;
    Select_Hardware = Hardware;
    IP_Address.clear();
    ComPort.clear();
    (Hardware == shSerial ? ComPort : IP_Address) = Address;
    Baudrate = ABaudrate > 0 ? ABaudrate : 2400;
    Parity = AParity;
    App_Reset = AApp_Reset;
    SND_NKE = ASND_NKE;
    Cut_After = ACut_After;
    Fix_C_Field = AFix_C_Field;
    Fix_C_Field_Value = AFix_C_Field_Value;
    Add_TimeOut = Remote_Scan ? Remote_Add_TimeOut : 0;
    // An open failure propagates to the caller with FInScan still false.
    if (Select_Hardware == shSerial) {
        try {
            Open_Serial(ComPort);
        } catch (...) {
            // An open that failed half-way must not hold the port for the next start.
            Close_Serial();
            throw;
        }
    } else if (!UDP_Server_->Active()) {
        UDP_Server_->Start(u"", 0);
    }
    Step_Scan = 0;
    FStopScan = false;
    FAbortScan = false;
    SaveXMLError.clear();
    // Set last, so the thread starts stepping only after every setting is in place.
    FInScan = true;
    return true;
}

void TMBusScanDecode::Send_Command(const char* Text, Word Port) {
    Req_Array = Text;
    Send_Command(Port);
}

void TMBusScanDecode::Send_Command(Word Port) {
    // Cleared before the send, together with any pending serial bytes, so a late answer to an
    // earlier request is not taken for this one's.
    Answer_Arrived.store(false, std::memory_order_release);
    if (Select_Hardware == shSerial) {
        {
            std::lock_guard lock(Serial_Mutex);
            Serial_Pending.clear();
        }
        Write_Serial(Req_Array);
    } else {
        UDP_Server_->SendTo(IP_Address, Port, Req_Array);
    }
    // The time-out counts from after the write.
    Start_Send = Clock->Tick();
    ++Send_Count;
}

bool TMBusScanDecode::Is_TimeOut() { return ::Is_TimeOut(Start_Send, Clock->Tick(), TimeOut_Calc); }

void TMBusScanDecode::Store_Answer(const Byte* Data, int Len) {
    if (Len > MBus_Answer_Size) return;  // no answer of a meter is that long: dropped
    // Bytes and Ans_Len are written before the release store that publishes them.
    std::memcpy(Ans_Array.data(), Data, std::size_t(Len));
    Ans_Len = Len;
    Answer_Arrived.store(true, std::memory_order_release);
}

void TMBusScanDecode::UDP_ServerUDPRead(const TUdpDatagram& Datagram) {
    // While the wireless scan receives, a datagram is a telegram.
    if (MBusType == mtWireless && Wireless_ &&
        Wireless_->Take_Telegram(reinterpret_cast<const Byte*>(Datagram.Data.data()), int(Datagram.Data.size())))
        return;
    Store_Answer(reinterpret_cast<const Byte*>(Datagram.Data.data()), int(Datagram.Data.size()));
}

void TMBusScanDecode::Open_Serial(const String& Device) {
    Comm_->SetDeviceName(Device);
    Comm_->Open();
}

void TMBusScanDecode::Write_Serial(const ByteString& Bytes) { Comm_->Write(Bytes.data(), Cardinal(Bytes.size())); }

void TMBusScanDecode::Close_Serial() { Comm_->Close(); }

void TMBusScanDecode::CommRxChar(TObject*, int Count) {
    ByteString bytes(std::size_t(Count), '\0');
    // A negative read count is clamped to 0, and the buffer shrinks to what was read.
    bytes.resize(std::size_t(std::max(Comm_->Read(bytes.data(), Cardinal(Count)), 0)));
    Serial_Received(bytes, GetTickCount());
}

void TMBusScanDecode::Serial_Received(const ByteString& Bytes, Cardinal Now) {
    std::lock_guard lock(Serial_Mutex);
    Serial_Pending += Bytes;
    Serial_Last = Now;
    // A long frame is complete with its L field plus 6 bytes.
    const std::size_t n = Serial_Pending.size();
    if (n >= 4 && Byte(Serial_Pending[0]) == 0x68) {
        // For example, L = 0x0B makes a whole frame of 17 bytes. Bytes received past it are
        // cleared together with it.
        const std::size_t whole = std::size_t(Byte(Serial_Pending[1])) + 6;
        if (n >= whole) {
            Store_Answer(reinterpret_cast<const Byte*>(Serial_Pending.data()), int(whole));
            Serial_Pending.clear();
        }
    }
}

bool TMBusScanDecode::Answer() {
    // On the serial road, an answer that has paused long enough is completed before the flag is
    // read.
    if (Select_Hardware == shSerial) Serial_Paused(GetTickCount());
    return Answer_Arrived.load(std::memory_order_acquire);
}

void TMBusScanDecode::Serial_Paused(Cardinal Now) {
    std::lock_guard lock(Serial_Mutex);
    // The wrap-safe unsigned difference ends any answer after MBus_Serial_Pause ms of silence.
    if (!Serial_Pending.empty() && Now - Serial_Last >= MBus_Serial_Pause) {
        Store_Answer(reinterpret_cast<const Byte*>(Serial_Pending.data()), int(Serial_Pending.size()));
        Serial_Pending.clear();
    }
}

void TMBusScanDecode::Do_Update_Slave_List(int Phase, int Address, int Found, int Kind) {
    // Without a callback, progress is not reported.
    if (!Update_Slave_List) return;
    try {
        Update_Slave_List(Phase, Address, Found, Kind);
    } catch (...) {
        // deliberately swallowed: the window's trouble must not end the scan
    }
}

// Releases whichever link Select_Hardware chose.
void TMBusScanDecode::Release_Link() {
    if (Select_Hardware == shSerial)
        Close_Serial();
    else
        UDP_Server_->Stop();
}
