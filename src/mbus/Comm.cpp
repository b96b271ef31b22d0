#include "mbus/Comm.h"

#include "framework/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr Cardinal Baudrate_Table[] = {110,   300,   600,    1200,   2400,   4800,    9600,   14400,  19200,
                                       38400, 56000, 57600,  115200, 128000, 256000, 1500000, 3000000};

// Device-control-block flag bits.
constexpr Cardinal fBinary = 0x01, fOutxCtsFlow = 0x04, fOutxDsrFlow = 0x08, fDtrHandshake = 0x20,
                   fOutX = 0x100, fInX = 0x200, fRtsHandshake = 0x2000;
// The flag bit of each TCommOption, in declaration order.
constexpr Cardinal Option_Flag[] = {0x02, 0x40, 0x80, 0x400, 0x800};
// The flow-control flags a terminal holds itself: CRTSCTS is both CTS output
// flow and the RTS handshake; IXON and IXOFF are the two XON/XOFF flows.
constexpr Cardinal Terminal_Flow_Flags = fOutxCtsFlow | fRtsHandshake | fOutX | fInX;

// The event-mask bit of each TCommEventType, in declaration order.
constexpr Cardinal Event_Mask_Bit[] = {EV_BREAK, EV_CTS,    EV_DSR,    EV_ERR,    EV_RING,
                                       EV_RLSD,  EV_RXCHAR, EV_RXFLAG, EV_TXEMPTY};

// How the reader treats the input: the terminal marks bytes received with an
// error (it does so while it checks parity), NUL bytes are dropped, marked
// bytes are replaced by the error character.
constexpr Cardinal Input_Marked = 0x1, Input_Null_Strip = 0x2, Input_Error_Char = 0x4;
// Where the reader is within a mark: after its 0xFF, after 0xFF 0x00.
constexpr int Mark_None = 0, Mark_After_FF = 1, Mark_Error = 2;

Cardinal Event_Mask_Of(TCommEventTypes Events) {
    Cardinal mask = 0;
    for (int e = evBreak; e <= evTxEmpty; ++e)
        if (Events & (1u << e)) mask |= Event_Mask_Bit[e];
    return mask;
}

Cardinal Flow_Flags_Of(TSerialFlowControl Flow) {
    return (HasFlow(Flow, TSerialFlowControl::RtsCts) ? fOutxCtsFlow | fRtsHandshake : 0) |
           (HasFlow(Flow, TSerialFlowControl::XonOutput) ? fOutX : 0) |
           (HasFlow(Flow, TSerialFlowControl::XonInput) ? fInX : 0);
}

TSerialFlowControl Flow_Of(Cardinal Flags) {
    TSerialFlowControl flow = TSerialFlowControl::None;
    if (Flags & (fOutxCtsFlow | fRtsHandshake)) flow = flow | TSerialFlowControl::RtsCts;
    if (Flags & fOutX) flow = flow | TSerialFlowControl::XonOutput;
    if (Flags & fInX) flow = flow | TSerialFlowControl::XonInput;
    return flow;
}

// Escape functions.
constexpr int SETXOFF = 1, SETXON = 2, SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6, SETBREAK = 8, CLRBREAK = 9;

// The errno of the system call that just failed inside the framework; a
// failure that left none is reported as an input/output error.
int LastSystemError() { return errno != 0 ? errno : EIO; }

[[noreturn]] void RaiseCommError(const char16_t* Text, int Code) { throw ECommError(Text, Code); }

}  // namespace

namespace CommSync {

THandleObject::~THandleObject() {
    if (FHandle >= 0) ::close(FHandle);
}

TEvent::TEvent(bool ManualReset, bool InitialState) : FManualReset(ManualReset) {
    FHandle = ::eventfd(InitialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FHandle < 0) FError = errno;
}

void TEvent::SetEvent() {
    const std::uint64_t one = 1;
    if (FHandle >= 0 && ::write(FHandle, &one, sizeof one) < 0) FError = errno;
}

void TEvent::ResetEvent() {
    std::uint64_t count = 0;
    if (FHandle >= 0 && ::read(FHandle, &count, sizeof count) < 0 && errno != EAGAIN) FError = errno;
}

TEventWaitResult TEvent::WaitFor(Cardinal Timeout) {
    if (FHandle < 0) {
        FError = EBADF;
        return wrError;
    }
    pollfd p{FHandle, POLLIN, 0};
    int n;
    do {
        n = ::poll(&p, 1, Timeout == INFINITE ? -1 : int(std::min<Cardinal>(Timeout, 0x7FFFFFFF)));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        FError = errno;
        return wrError;
    }
    if (n == 0) return wrTimeout;
    if (!(p.revents & POLLIN)) {
        FError = EIO;
        return wrError;
    }
    if (!FManualReset) ResetEvent();  // an automatic event lets one waiter through
    return wrSignaled;
}

}  // namespace CommSync

ECommError::ECommError(const String& Text, int Code)
    : Exception(Text + Format(u" (Error: %d) ", {Code})), ErrorCode(Code) {}

Cardinal BaudrateValue(TBaudrate B) { return Baudrate_Table[B]; }

void TCommEventChars::SetEventChar(int Index, char Value) {
    FChars[Index - 1] = Value;
    if (FOwner) FOwner->UpdateDataControlBlock();
}

void TCommEventChars::Assign(const TCommEventChars& Source) {
    std::memcpy(FChars, Source.FChars, sizeof FChars);
}

TCustomComm::TCustomComm(TComponent* AOwner) : TComponent(AOwner) {}

TCustomComm::~TCustomComm() {
    try {
        Close();
    } catch (...) {
        // a port that fails while the component goes has nobody left to tell
    }
}

void TCustomComm::CheckClosed() const {
    if (Enabled()) RaiseCommError(u"Port already assigned (open)", -1);
}

void TCustomComm::CreateHandle() {
    String path = FDeviceName;
    if (path.rfind(u"\\\\.\\", 0) == 0 || UpperCase(path).rfind(u"COM", 0) == 0) {
        try {
            path = SerialPortDevice(path);
        } catch (const EOSError&) {
            RaiseCommError(u"Error accessing specified device", ENOENT);
        }
    }
    // The system's own answer for a missing or forbidden device comes from a
    // plain open; the framework's port then takes the device exclusively.
    const std::string utf8 = StringToUtf8(path);
    const int fd = ::open(utf8.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseCommError(u"Error accessing specified device", errno);
    struct stat st{};
    const bool character = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    // The flow control the device has before the open, which the raw mode
    // of the framework's port would otherwise drop: fcDefault keeps it.
    termios before{};
    const bool terminal = character && ::tcgetattr(fd, &before) == 0;
    ::close(fd);
    if (!character) RaiseCommError(u"Invalid device handle, access denied", -1);
    FPortFlags = fBinary;
    if (terminal) {
        if (before.c_cflag & CRTSCTS) FPortFlags |= fOutxCtsFlow | fRtsHandshake;
        if (before.c_iflag & IXON) FPortFlags |= fOutX;
        if (before.c_iflag & IXOFF) FPortFlags |= fInX;
    }
    TSerialSettings settings;
    settings.BaudRate = BaudrateValue(FBaudRate);
    settings.FlowControl = Flow_Of(FPortFlags);
    try {
        errno = 0;
        FPort.Open(path, settings);
    } catch (const EOSError&) {
        RaiseCommError(u"Error accessing specified device", errno != 0 ? errno : EBUSY);
    }
}

void TCustomComm::DestroyHandle() { FPort.Close(); }

void TCustomComm::Open() {
    CheckClosed();
    CreateHandle();
    if (!Enabled()) return;
    {
        std::lock_guard lock(FInMutex);
        FInBuf.clear();
    }
    FErrors = 0;
    FMarkState = Mark_None;
    FEventMask = Event_Mask_Of(FMonitorEvents);
    TSerialEvents events;
    events.OnReceive = [this](const ByteString& bytes) { PortReceived(bytes); };
    events.InputRoom = [this] { return InputRoom(); };
    // The port watches its lines and its output only for events that are
    // monitored: what it would find there reaches no handler.
    if (FEventMask & (EV_CTS | EV_DSR | EV_RING | EV_RLSD))
        events.OnLinesChanged = [this](const TModemLines&, const TModemLines& changed) { PortLinesChanged(changed); };
    events.OnLineErrors = [this](const TSerialLineErrors& errors) { PortLineErrors(errors); };
    events.OnError = [this](const String&) { PortFailed(); };
    if (FEventMask & EV_TXEMPTY) events.OnOutputEmpty = [this] { PortOutputEmpty(); };
    FPort.StartEvents(std::move(events));
    // The time-outs need nothing here: a read takes what has arrived, and the
    // queues are the driver's own.
    UpdateDataControlBlock();
}

// On the event thread: hands the pass to the user-interface thread and waits
// until its handlers have run.
void TCustomComm::Signal(Cardinal Status) {
    Status &= FEventMask;
    if (Status == 0 || FClosing) return;
    TThread::Synchronize(nullptr, [this, Status] { HandleCommEvent(Status); });
}

ByteString TCustomComm::FilterInput(const ByteString& Bytes) {
    const Cardinal how = FPortInput;
    ByteString out;
    out.reserve(Bytes.size());
    auto keep = [&](char c) {
        if (c != '\0' || !(how & Input_Null_Strip)) out += c;
    };
    for (const char c : Bytes) {
        if (FMarkState == Mark_Error) {
            // The byte received with a parity or framing error (a break is a NUL).
            FMarkState = Mark_None;
            if (how & Input_Error_Char)
                out += FPortErrorChar.load();
            else
                keep(c);
            continue;
        }
        if (FMarkState == Mark_After_FF) {
            FMarkState = Mark_None;
            if (c == '\0') {
                FMarkState = Mark_Error;
                continue;
            }
            keep('\xFF');
            if (c == '\xFF') continue;  // 0xFF 0xFF is one 0xFF received
            // Any other byte: the marking was just switched off; both count as they came.
        }
        if (c == '\xFF' && (how & Input_Marked))
            FMarkState = Mark_After_FF;
        else
            keep(c);
    }
    return out;
}

void TCustomComm::PortReceived(const ByteString& Bytes) {
    const ByteString bytes = FilterInput(Bytes);
    // Stripped NULs and the start of a mark are nothing received yet.
    if (bytes.empty()) return;
    {
        std::lock_guard lock(FInMutex);
        FInBuf += bytes;
    }
    Signal(bytes.find(FPortEvtChar.load()) != ByteString::npos ? EV_RXCHAR | EV_RXFLAG : EV_RXCHAR);
}

// The component holds at most its input buffer's size; what a reader that
// lags leaves beyond it waits in the device, which then holds the other side
// back under input flow control (XOFF, RTS), as a full driver queue would.
std::size_t TCustomComm::InputRoom() {
    const std::size_t size = std::size_t(std::max(FReadBufSize, 1));
    std::lock_guard lock(FInMutex);
    return FInBuf.size() < size ? size - FInBuf.size() : 0;
}

void TCustomComm::PortLinesChanged(const TModemLines& Changed) {
    Signal((Changed.CTS ? EV_CTS : 0) | (Changed.DSR ? EV_DSR : 0) | (Changed.RING ? EV_RING : 0) |
           (Changed.CD ? EV_RLSD : 0));
}

void TCustomComm::PortLineErrors(const TSerialLineErrors& Errors) {
    const Cardinal flags = (Errors.BufferOverrun ? CE_RXOVER : 0) | (Errors.Overrun ? CE_OVERRUN : 0) |
                           (Errors.Parity ? CE_RXPARITY : 0) | (Errors.Frame ? CE_FRAME : 0) |
                           (Errors.Break ? CE_BREAK : 0);
    FErrors |= flags;
    Signal((Errors.Break ? EV_BREAK : 0) | ((flags & ~CE_BREAK) ? EV_ERR : 0));
}

void TCustomComm::PortFailed() {
    FErrors |= CE_IOE;
    Signal(EV_ERR);
}

void TCustomComm::PortOutputEmpty() { Signal(EV_TXEMPTY); }

// The input count is what Read hands over: the bytes the component holds.
// What waits in the terminal beyond its buffer is counted once it has come
// in, when Read has made room for it.
int TCustomComm::ClearCommError(Cardinal& Errors) {
    Errors = FErrors.exchange(0);
    std::lock_guard lock(FInMutex);
    return int(FInBuf.size());
}

void TCustomComm::HandleCommEvent(Cardinal Status) {
    // A pass that was waiting while the port closed reaches no handler.
    if (FClosing || !Enabled()) return;
    Cardinal errors = 0;
    const int inCount = ClearCommError(errors);
    if ((Status & EV_BREAK) && OnBreak) OnBreak(this);
    if ((Status & EV_CTS) && OnCts) OnCts(this);
    if ((Status & EV_DSR) && OnDsr) OnDsr(this);
    if ((Status & EV_ERR) && OnError) OnError(this, int(errors));
    if ((Status & EV_RING) && OnRing) OnRing(this);
    if ((Status & EV_RLSD) && OnRlsd) OnRlsd(this);
    if ((Status & EV_RXCHAR) && OnRxChar && inCount > 0) OnRxChar(this, inCount);
    if ((Status & EV_RXFLAG) && OnRxFlag) OnRxFlag(this);
    if ((Status & EV_TXEMPTY) && OnTxEmpty) OnTxEmpty(this);
}

void TCustomComm::Close() {
    if (!Enabled()) return;
    FClosing = true;
    if (IsMainThread()) {
        // The event thread may be waiting for this very thread in a
        // synchronised call: serve those calls while it ends.
        CommSync::TSimpleEvent stopped;
        std::thread stopper([&] {
            FPort.StopEvents();
            stopped.SetEvent();
            // Ends the wait for a call below at once instead of at its time-out.
            TThread::Queue(nullptr, [] {});
        });
        while (stopped.WaitFor(0) == CommSync::wrTimeout) CheckSynchronize(5);
        stopper.join();
    } else {
        FPort.StopEvents();
    }
    FPort.PurgeIn();
    FPort.PurgeOut();
    DestroyHandle();
    FClosing = false;
}

int TCustomComm::Write(const void* Buf, Cardinal Count) {
    FCriticalSection.Enter();
    try {
        if (!Enabled()) RaiseCommError(u"Write error", EBADF);
        std::size_t done = 0;
        try {
            errno = 0;
            done = FPort.Write(ByteString(static_cast<const char*>(Buf), Count), WriteTimeout);
        } catch (const EOSError&) {
            RaiseCommError(u"Write error", LastSystemError());
        }
        FCriticalSection.Leave();
        return done == Count ? int(done) : -1;
    } catch (...) {
        FCriticalSection.Leave();
        throw;
    }
}

int TCustomComm::Read(void* Buf, Cardinal Count) {
    FCriticalSection.Enter();
    if (!Enabled()) {
        FCriticalSection.Leave();
        RaiseCommError(u"Read error", EBADF);
    }
    std::lock_guard lock(FInMutex);
    const std::size_t n = std::min<std::size_t>(Count, FInBuf.size());
    std::memcpy(Buf, FInBuf.data(), n);
    FInBuf.erase(0, n);
    FCriticalSection.Leave();
    if (n > 0) FPort.InputTaken();
    return int(n);
}

int TCustomComm::InQueCount() {
    if (!Enabled()) return -1;
    Cardinal errors = 0;
    return ClearCommError(errors);
}

int TCustomComm::OutQueCount() {
    if (!Enabled()) return -1;
    FErrors = 0;  // the query clears the port's error state, as the input count's does
    return FPort.OutQueCount();
}

void TCustomComm::PurgeIn() {
    if (!Enabled()) return;
    FPort.PurgeIn();
    {
        std::lock_guard lock(FInMutex);
        FInBuf.clear();
    }
    FPort.InputTaken();
}

void TCustomComm::PurgeOut() {
    if (Enabled()) FPort.PurgeOut();
}

bool TCustomComm::GetModemState(int Index) {
    if (!Enabled()) return false;
    try {
        const TModemLines l = FPort.ModemLines();
        const bool lines[] = {l.CTS, l.DSR, l.RING, l.CD};
        return lines[Index - 1];
    } catch (const EOSError&) {
        return false;  // the query failed: the line reads off, as the system's would
    }
}

// Under CTS flow control the output waits while the CTS line is off. Linux
// reports none of the other hold flags: a terminal tells neither that its
// output waits for an XON, nor that it sent XOFF itself, and it has no DSR
// or RLSD flow control to wait for.
bool TCustomComm::GetComState(int Index) const {
    if (Index != 1 || !Enabled() || !(FPortFlags & fOutxCtsFlow)) return false;
    try {
        return !FPort.ModemLines().CTS;
    } catch (const EOSError&) {
        return false;  // a device without modem lines holds nothing for them
    }
}

void TCustomComm::EscapeComm(int Function, bool) {
    if (!Enabled()) RaiseCommError(u"Port not open, unable to complete operation", -1);
    try {
        errno = 0;
        switch (Function) {
            case SETDTR: FPort.SetDTR(true); break;
            case CLRDTR: FPort.SetDTR(false); break;
            case SETRTS: FPort.SetRTS(true); break;
            case CLRRTS: FPort.SetRTS(false); break;
            case SETBREAK: FPort.SetBreak(true); break;
            case CLRBREAK: FPort.SetBreak(false); break;
            // As if the other side had sent XOFF or XON: our own sending stops or goes on.
            case SETXOFF: FPort.SetOutputSuspended(true); break;
            case SETXON: FPort.SetOutputSuspended(false); break;
            default: break;
        }
    } catch (const EOSError&) {
        RaiseCommError(u"EscapeCommFunction failure", LastSystemError());
    }
}

void TCustomComm::SetDTRState(bool State) { EscapeComm(State ? SETDTR : CLRDTR, State); }
void TCustomComm::SetRTSState(bool State) { EscapeComm(State ? SETRTS : CLRRTS, State); }
void TCustomComm::SetXONState(bool State) { EscapeComm(State ? SETXON : SETXOFF, State); }

void TCustomComm::SetBREAKState(bool State) {
    EscapeComm(State ? SETBREAK : CLRBREAK, State);
    PurgeIn();
    PurgeOut();
}

void TCustomComm::UpdateDataControlBlock() {
    if (!Enabled()) return;
    // The port's block as it reports it: the flow control the terminal has,
    // and the flags it cannot hold as the component last gave them. A port
    // that cannot be read keeps what it last took.
    FDCB.Flags = FPortFlags;
    try {
        FDCB.Flags = (FPortFlags & ~Terminal_Flow_Flags) | Flow_Flags_Of(FPort.Settings().FlowControl);
    } catch (const EOSError&) {
        // the port could not say: the block it last took stands
    }
    FDCB.BaudRate = BaudrateValue(FBaudRate);
    FDCB.Parity = Byte(FParity);
    FDCB.StopBits = Byte(FStopbits);
    FDCB.ByteSize = Byte(FDatabits + 4);
    FDCB.XonChar = FEventChars.EventChar(1);
    FDCB.XoffChar = FEventChars.EventChar(2);
    FDCB.ErrorChar = FEventChars.EventChar(3);
    FDCB.EofChar = FEventChars.EventChar(4);
    FDCB.EvtChar = FEventChars.EventChar(5);
    FDCB.XonLim = FDCB.XoffLim = Word(FReadBufSize / 4);
    switch (FFlowControl) {
        case fcNone: FDCB.Flags = fBinary; break;
        case fcCTS: FDCB.Flags |= fOutxCtsFlow | fRtsHandshake; break;
        case fcDTR: FDCB.Flags |= fOutxDsrFlow | fDtrHandshake; break;
        case fcSoftware: FDCB.Flags |= fOutX | fInX; break;
        case fcDefault: break;
    }
    for (int o = coParityCheck; o <= coNullStrip; ++o) {
        if (FOptions & (1u << o))
            FDCB.Flags |= Option_Flag[o];
        else
            FDCB.Flags &= ~Option_Flag[o];
    }
    // Linux has no 4-bit characters.
    if (FDatabits == da4) RaiseCommError(u"Error updating DataControlBlock", EINVAL);
    TSerialSettings s;
    s.BaudRate = FDCB.BaudRate;
    s.DataBits = FDCB.ByteSize;
    const TSerialParity parities[] = {TSerialParity::None, TSerialParity::Odd, TSerialParity::Even,
                                      TSerialParity::Mark, TSerialParity::Space};
    s.Parity = parities[FParity];
    const TSerialStopBits stops[] = {TSerialStopBits::One, TSerialStopBits::OneAndHalf, TSerialStopBits::Two};
    s.StopBits = stops[FStopbits];
    s.XonChar = FDCB.XonChar;
    s.XoffChar = FDCB.XoffChar;
    s.FlowControl = Flow_Of(FDCB.Flags);
    s.ParityCheck = FDCB.Flags & Option_Flag[coParityCheck];
    try {
        errno = 0;
        FPort.Configure(s);
    } catch (const EOSError&) {
        RaiseCommError(u"Error updating DataControlBlock", LastSystemError());
    }
    FPortFlags = FDCB.Flags;
    FPortEvtChar = FDCB.EvtChar;
    FPortErrorChar = FDCB.ErrorChar;
    FPortInput = (s.ParityCheck ? Input_Marked : 0) | (FDCB.Flags & Option_Flag[coNullStrip] ? Input_Null_Strip : 0) |
                 (FDCB.Flags & Option_Flag[coErrorChar] ? Input_Error_Char : 0);
}

void TCustomComm::SetDeviceName(const String& Value) {
    if (Value == FDeviceName) return;
    CheckClosed();
    FDeviceName = Value;
}

void TCustomComm::SetMonitorEvents(TCommEventTypes Value) {
    if (Value == FMonitorEvents) return;
    CheckClosed();
    FMonitorEvents = Value;
}

void TCustomComm::SetReadBufSize(int Value) {
    if (Value == FReadBufSize) return;
    CheckClosed();
    FReadBufSize = Value;
}

void TCustomComm::SetWriteBufSize(int Value) {
    if (Value == FWriteBufSize) return;
    CheckClosed();
    FWriteBufSize = Value;
}

// The settings of the line wait for Open on a closed port.
#define COMM_SETTER(Name, Type, Field)   \
    void TCustomComm::Name(Type Value) { \
        if (Value == Field) return;      \
        Field = Value;                   \
        UpdateDataControlBlock();        \
    }
COMM_SETTER(SetBaudRate, TBaudrate, FBaudRate)
COMM_SETTER(SetParity, TParity, FParity)
COMM_SETTER(SetStopbits, TStopbits, FStopbits)
COMM_SETTER(SetDatabits, TDatabits, FDatabits)
COMM_SETTER(SetOptions, TCommOptions, FOptions)
COMM_SETTER(SetFlowControl, TFlowControl, FFlowControl)
#undef COMM_SETTER
