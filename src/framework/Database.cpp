#include "framework/Database.h"

#include "framework/HelperAnswer.h"

#include "framework/Files.h"
#include "framework/Files_p.h"
#include "framework/Process.h"
#include "framework/QtApp_p.h"
#include "framework/SysUtils.h"
#include "framework/mdb_reader/DesktopDatabaseFormat.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Q(const String& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
String S16(const QString& s) { return String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())); }

bool IsDesktopDatabase(const String& fileName) {
    String ext = ExtractFileExt(fileName);
    for (auto& c : ext)
        if (c >= u'A' && c <= u'Z') c += 32;
    return ext == u".mdb" || ext == u".accdb";
}

TDbFieldType TypeOf(QMetaType type) {
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QChar: return dftString;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return dftInteger;
    case QMetaType::Double:
    case QMetaType::Float: return dftFloat;
    case QMetaType::Bool: return dftBoolean;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return dftDateTime;
    case QMetaType::QByteArray: return dftBlob;
    default: return dftUnknown;
    }
}

TDbValue ValueOf(const QVariant& v) {
    TDbValue r;
    if (v.isNull() || !v.isValid()) return r;
    r.IsNull = false;
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        // Binary data has no text; its size still tells that it is there.
        r.ActualSize = static_cast<int>(v.toByteArray().size());
        return r;
    case QMetaType::QDateTime: r.Text = S16(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); break;
    case QMetaType::QDate: r.Text = S16(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); break;
    case QMetaType::QTime: r.Text = S16(v.toTime().toString(QStringLiteral("HH:mm:ss"))); break;
    default: r.Text = S16(v.toString()); break;
    }
    switch (TypeOf(v.metaType())) {
    case dftString:
    case dftUnknown: r.ActualSize = static_cast<int>(StringToUtf8(r.Text).size()); break;
    case dftBoolean: r.ActualSize = 1; break;
    case dftDateTime: r.ActualSize = 8; break;
    default: r.ActualSize = static_cast<int>(v.metaType().sizeOf()); break;
    }
    return r;
}

std::atomic<unsigned> g_connectionNumber{0};

// The engine under a SQLite connection (the driver links the same library);
// nullptr for any other driver.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// What a row of the result holds in memory.
Int64 RowBytes(const std::vector<TDbValue>& row) {
    Int64 bytes = sizeof(row);
    for (const TDbValue& v : row) bytes += Int64(sizeof(v)) + Int64(v.Text.size() * sizeof(Char));
    return bytes;
}

// Keeps a query within its limits: asked after every row and, for SQLite,
// by the engine itself while it works towards the next row (a sort or an
// aggregate over an endless query gives no row at all).
class TQueryWatch {
public:
    enum TStop { None, Rows, Bytes, Time };
    TQueryWatch(const TDbLimits& limits, sqlite3* engine)
        : limits_(limits), engine_(engine),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.MaxMilliseconds)),
          engineBase_(sqlite3_memory_used()) {
        if (!engine_) return;
        // A longer string or blob is refused by the engine before it is made.
        keptLength_ = sqlite3_limit(engine_, SQLITE_LIMIT_LENGTH, int(std::clamp<Int64>(limits.MaxBytes, 1, INT_MAX)));
        sqlite3_progress_handler(engine_, kStepsBetweenLooks, &TQueryWatch::EngineAsks, this);
    }
    ~TQueryWatch() {
        if (!engine_) return;
        sqlite3_progress_handler(engine_, 0, nullptr, nullptr);
        sqlite3_limit(engine_, SQLITE_LIMIT_LENGTH, keptLength_);
    }
    TQueryWatch(const TQueryWatch&) = delete;
    TQueryWatch& operator=(const TQueryWatch&) = delete;

    // After a row: false (and the reason kept) once a limit is passed.
    bool Take(std::size_t rowsHeld, const std::vector<TDbValue>& row) {
        if (Int64(rowsHeld) >= limits_.MaxRows) return Stop(Rows);
        bytes_ += RowBytes(row);
        return !Over();
    }
    // A statement the engine refused for a value longer than the limit.
    void NoteTooBig(const QSqlError& error) {
        if (engine_ && error.nativeErrorCode() == QString::number(SQLITE_TOOBIG)) Stop(Bytes);
    }
    TStop Reason() const { return stop_; }
    // A limit found passed elsewhere (the desktop database's helper).
    [[noreturn]] void FailFor(TStop Why) {
        Stop(Why);
        Fail();
    }
    [[noreturn]] void Fail() const {
        switch (stop_) {
        case Rows:
            throw EDatabaseError(u"The query was stopped: it gives more than " + IntToStr(limits_.MaxRows) + u" rows");
        case Bytes:
            throw EDatabaseError(u"The query was stopped: its result comes to more than " + Amount(limits_.MaxBytes));
        default:
            throw EDatabaseError(u"The query was stopped: it took longer than " + Duration(limits_.MaxMilliseconds));
        }
    }

private:
    // The engine's virtual machine steps between two looks at the clock.
    static constexpr int kStepsBetweenLooks = 10000;
    static int EngineAsks(void* watch) { return static_cast<TQueryWatch*>(watch)->Over() ? 1 : 0; }
    bool Stop(TStop why) {
        if (stop_ == None) stop_ = why;
        return false;
    }
    bool Over() {
        if (stop_ != None) return true;
        const Int64 engineGrowth = engine_ ? std::max<Int64>(0, sqlite3_memory_used() - engineBase_) : 0;
        if (bytes_ > limits_.MaxBytes || engineGrowth > limits_.MaxBytes) return !Stop(Bytes);
        if (std::chrono::steady_clock::now() > deadline_) return !Stop(Time);
        return false;
    }
    static String Duration(int ms) {
        if (ms % 1000 != 0) return IntToStr(ms) + u" ms";
        return IntToStr(ms / 1000) + (ms == 1000 ? u" second" : u" seconds");
    }
    static String Amount(Int64 bytes) {
        return bytes % (1 << 20) == 0 ? IntToStr(bytes >> 20) + u" MiB" : IntToStr(bytes) + u" bytes";
    }

    const TDbLimits& limits_;
    sqlite3* const engine_;
    const std::chrono::steady_clock::time_point deadline_;
    const Int64 engineBase_;
    int keptLength_ = 0;
    Int64 bytes_ = 0;
    TStop stop_ = None;
};

// A query is a single statement that reads the database and gives rows,
// as the engine itself judges it: a statement that writes (VACUUM INTO a new
// file, a PRAGMA that sets), attaches another file or changes the connection
// is not read-only or gives no rows, and anything but comments after the
// first statement is a second one, whatever quotes or comments dress it.
// Gives the first statement's own text, which alone is run.
QString OneReadingStatement(sqlite3* Engine, const String& Sql) {
    const std::string text = StringToUtf8(Sql);
    const auto refuse = [] {
        throw EDatabaseError(u"The query was refused: only a single statement that reads the database is run");
    };
    if (!Engine || text.size() > std::size_t(INT_MAX)) refuse();
    const char* const end = text.data() + text.size();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // A statement the engine cannot prepare is left to the driver, whose
    // message names the fault.
    if (sqlite3_prepare_v2(Engine, text.data(), int(text.size()), &stmt, &tail) != SQLITE_OK || !stmt) return Q(Sql);
    const bool reads = sqlite3_stmt_readonly(stmt) != 0 && sqlite3_column_count(stmt) > 0;
    sqlite3_finalize(stmt);
    if (!reads) refuse();
    const std::size_t first = std::size_t(tail - text.data());
    while (tail < end) {
        const char* next = nullptr;
        stmt = nullptr;
        const int rc = sqlite3_prepare_v2(Engine, tail, int(end - tail), &stmt, &next);
        const bool another = rc != SQLITE_OK || stmt != nullptr;
        sqlite3_finalize(stmt);
        if (another) refuse();
        if (!next || next <= tail) break;
        tail = next;
    }
    return QString::fromUtf8(text.data(), qsizetype(first));
}

// ----- desktop databases: read by the helper mdb_reader, apart from the
// program, as their driver reads past its buffers on real files.

String& DesktopReaderForTest() {
    static String program;
    return program;
}

String DesktopReaderBeside() {
    const String beside =
        DesktopReaderForTest().empty() ? PathJoin(ExeDir(), u"mdb_reader") : DesktopReaderForTest();
    if (!FileExists(beside))
        throw EDatabaseError(u"the helper mdb_reader was not found beside the program (" + beside + u")");
    return beside;
}


TDbFieldType FieldTypeOfKind(std::uint32_t Kind) {
    using namespace DesktopDatabaseFormat;
    switch (Kind) {
    case Text: return dftString;
    case Integer: return dftInteger;
    case Float: return dftFloat;
    case Boolean: return dftBoolean;
    case DateTime: return dftDateTime;
    case Blob: return dftBlob;
    default: return dftUnknown;
    }
}

// What the helper's run came to, as the program tells it: the limits as the
// engine's are told, a crash, an exit code or a cut answer as a failure of
// the reading, the driver's refusal in its own words.
class TDesktopReading {
public:
    TDesktopReading(const String& FileName, const TDbLimits& Limits)
        : file_(FileName), limits_(Limits), watch_(Limits, nullptr) {}

    // Opens the database and closes it again.
    void Open() {
        const TProgramOutput run = Run({file_});
        if (run.TimedOut)
            FailOpen(u"opening it took longer than " + IntToStr(limits_.MaxMilliseconds / 1000) + u" seconds");
        Judge(run, &TDesktopReading::FailOpen);
        Read(run.Output, &TDesktopReading::FailOpen);
    }
    TDbResult Query(const String& Sql) {
        const TProgramOutput run = Run({file_, Sql, IntToStr(limits_.MaxRows), IntToStr(limits_.MaxBytes)});
        if (run.TimedOut) watch_.FailFor(TQueryWatch::Time);
        if (run.OutputTooLarge) watch_.FailFor(TQueryWatch::Bytes);
        Judge(run, &TDesktopReading::FailRead);
        return Read(run.Output, &TDesktopReading::FailRead);
    }
    TDbResult Answer(std::string_view Output) { return Read(Output, &TDesktopReading::FailRead); }

private:
    using TFail = void (TDesktopReading::*)(const String&) const;

    TProgramOutput Run(const std::vector<String>& Arguments) {
        // Twice the bytes allowed, as the helper itself stops (and room for
        // its last record): beyond, it broke its word.
        const Int64 held = std::clamp<Int64>(limits_.MaxBytes, 0, Int64(1) << 40);
        const Int64 most = Int64(DesktopDatabaseFormat::AnswerPerHeldByte) * held + (Int64(64) << 10);
        try {
            return RunForOutput(DesktopReaderBeside(), Arguments, limits_.MaxMilliseconds, std::size_t(most));
        } catch (const EDatabaseError& E) {
            FailOpen(E.Message());
        } catch (const EOSError& E) {
            FailOpen(E.Message());
        }
    }
    void Judge(const TProgramOutput& Run, TFail Fail) const {
        if (Run.ExitCode > 128)
            (this->*Fail)(u"the helper mdb_reader crashed (signal " + IntToStr(Run.ExitCode - 128) + u")");
        if (Run.ExitCode != 0)
            (this->*Fail)(u"the helper mdb_reader failed (exit code " + IntToStr(Run.ExitCode) + u")");
    }
    TDbResult Read(std::string_view Output, TFail Fail) {
        using namespace DesktopDatabaseFormat;
        TDbResult result;
        try {
            THelperAnswer in(Output);
            char tag = in.Tag();
            if (tag == CannotOpenTag) {
                const String reason = in.Text();
                End(in);
                FailOpen(reason);
            }
            if (tag == RefusedTag) {
                const String reason = in.Text();
                End(in);
                throw EDatabaseError(reason);
            }
            for (; tag == FieldTag; tag = in.Tag()) {
                const TDbFieldType type = FieldTypeOfKind(in.Number());
                result.Fields.push_back({in.Text(), type});
            }
            for (; tag == RowTag; tag = in.Tag()) result.Rows.push_back(Row(in, result));
            if (tag == StoppedTag) {
                const std::uint32_t why = in.Number();
                End(in);
                watch_.FailFor(why == StopRows ? TQueryWatch::Rows : TQueryWatch::Bytes);
            }
            if (tag != EndTag || !in.Empty()) throw THelperAnswer::TCut();
        } catch (const THelperAnswer::TCut&) {
            (this->*Fail)(u"the answer of the helper mdb_reader was cut short or damaged");
        }
        return result;
    }
    std::vector<TDbValue> Row(THelperAnswer& In, const TDbResult& Result) {
        using namespace DesktopDatabaseFormat;
        std::vector<TDbValue> row;
        row.reserve(Result.Fields.size());
        for (std::size_t i = 0; i < Result.Fields.size(); ++i) {
            TDbValue v;
            const char tag = In.Tag();
            if (tag == ValueTag) {
                v.IsNull = false;
                v.ActualSize = int(std::min<std::uint32_t>(In.Number(), INT_MAX));
                v.Text = In.Text();
            } else if (tag != NullTag) {
                throw THelperAnswer::TCut();
            }
            row.push_back(std::move(v));
        }
        // The program's own measure of the limits, whatever the helper counted.
        if (!watch_.Take(Result.Rows.size(), row)) watch_.Fail();
        return row;
    }
    static void End(THelperAnswer& In) {
        if (In.Tag() != DesktopDatabaseFormat::EndTag || !In.Empty()) throw THelperAnswer::TCut();
    }
    [[noreturn]] void FailOpen(const String& Reason) const {
        throw EDatabaseError(u"Cannot open database \"" + file_ + u"\": " + Reason);
    }
    [[noreturn]] void FailRead(const String& Reason) const {
        throw EDatabaseError(u"Cannot read database \"" + file_ + u"\": " + Reason);
    }

    const String& file_;
    const TDbLimits& limits_;
    TQueryWatch watch_;
};

}  // namespace

void SetDesktopDatabaseReaderForTest(const String& Program) { DesktopReaderForTest() = Program; }

TDbResult ReadDesktopDatabaseAnswer(const String& FileName, std::string_view Answer, const TDbLimits& Limits) {
    return TDesktopReading(FileName, Limits).Answer(Answer);
}

namespace {

// Whether the SQLite file keeps its changes in a log beside it: the
// engine goes to its log by the header's read version (its 20th byte)
// alone, whatever the write version before it says.
bool LogMode(int Fd) {
    unsigned char head[20] = {};
    const bool read = ::pread(Fd, head, sizeof head, 0) == ssize_t(sizeof head);
    return read && std::memcmp(head, "SQLite format 3", 16) == 0 && head[19] == 2;
}

// The engine's locks on a file kept in a rollback journal, as every
// program that reads or writes it takes them: a writer takes the pending
// byte and then the whole shared range (after the reserved byte) before it
// changes the file.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

bool LockBytes(int Fd, short Type, off_t Start, off_t Length) {
    struct flock lock{};
    lock.l_type = Type;
    lock.l_whence = SEEK_SET;
    lock.l_start = Start;
    lock.l_len = Length;
    return ::fcntl(Fd, F_OFD_SETLK, &lock) == 0;
}

// Takes a reader's lock on the file as the engine does, so that no writer
// changes it until the lock goes with the descriptor; false once Until has
// passed with a writer still at it.
bool TakeReadersLock(int Fd, std::chrono::steady_clock::time_point Until) {
    for (;;) {
        if (LockBytes(Fd, F_RDLCK, kPendingByte, 1)) {
            const bool shared = LockBytes(Fd, F_RDLCK, kSharedFirst, kSharedSize);
            LockBytes(Fd, F_UNLCK, kPendingByte, 1);
            if (shared) return true;
        }
        if (std::chrono::steady_clock::now() >= Until) return false;
        ::usleep(1000);
    }
}

// Whether a connection, of another program or of this one, has the file
// open: every connection to a file with a log holds a lock on it for as long
// as it is open.
bool OpenByAConnection(int Fd) {
    struct flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;  // the whole file
    return ::fcntl(Fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// How a SQLite file is read so that the read writes nothing beside it.
enum class TOpening {
    // As any reader does: a file kept in a rollback journal without one
    // beside it, or one whose log a connection has open (the engine's index
    // of the log, in the memory shared beside the file, is that
    // connection's too).
    Shared,
    // "Immutable": the file alone, without a look at its log or journal and
    // without making the shared memory. For a file that keeps its changes in
    // a log, without one, which holds all in itself; and an empty file (the
    // engine's file layer takes one of a single byte for empty too), an
    // empty database for the engine, which would remove a log beside it as
    // a leftover.
    AsItStands,
    // A log that no connection has open, with or without the shared memory
    // beside it: read with an index of the log in this connection's own
    // memory, which needs no lock, so the shared memory is neither made (a
    // read-only medium would not take it) nor rewritten.
    OwnLogIndex,
    // A rollback journal beside the file, which the engine would roll back
    // into it first (a writer ended in the middle of its changes), or a log
    // or journal at the end of a link, which the engine does not follow:
    // the file and what stands beside it are copied, under a reader's lock,
    // into a folder of the connection's own, where the engine rolls the
    // copy back and reads the log.
    PrivateCopy,
};

// What stands at the name of a file's log or journal, through a link; a
// link that leads nowhere is nothing, as it is to the engine.
struct TBeside {
    enum { Nothing, File, Other } Kind = Nothing;
    String Reason;        // for Other: why the engine could read nothing there
    bool Holds = false;   // for File: it has bytes and its first is not 0, as a journal to roll back has
    bool Linked = false;  // for File: the name is a link to it
};

// What a name holds that is no file, as the refusal says it.
String NoFileThere(const struct stat& St) {
    if (S_ISDIR(St.st_mode)) return u"is a folder, not a file";
    if (S_ISFIFO(St.st_mode)) return u"is a pipe, not a file";
    if (S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode)) return u"is a device, not a file";
    if (S_ISSOCK(St.st_mode)) return u"is a socket, not a file";
    return u"is not a file";
}

// How often a read looks at a journal or log that it finds but cannot open
// (a writer removed it meanwhile, and may have made another), before it
// takes it for one that cannot be read.
constexpr int kLooksAtWhatStandsBeside = 100;

TBeside WhatStandsAt(const String& name) {
    const std::string native = StringToUtf8(name);
    struct stat st{};
    String reason;
    int fd = -1;
    // A writer makes its journal at the start of each change and removes it
    // when it commits: one gone by the time it is opened is no journal, as
    // the engine takes it, and one made anew meanwhile is looked at afresh.
    for (int look = 1; fd < 0; ++look) {
        if (::stat(native.c_str(), &st) != 0) {
            if (errno == ENOENT) return {};
            return {TBeside::Other, u"cannot be looked at: " + Utf8ToString(std::strerror(errno))};
        }
        if (!S_ISREG(st.st_mode)) return {TBeside::Other, NoFileThere(st)};
        fd = files::OpenRegularFile(name, O_RDONLY, reason);
        // A file that cannot be opened look after look is one that cannot be read.
        if (fd < 0 && look == kLooksAtWhatStandsBeside) return {TBeside::Other, u"cannot be read: " + reason};
    }
    TBeside beside;
    unsigned char first = 0;
    beside.Kind = TBeside::File;
    beside.Holds = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    beside.Linked = ::lstat(StringToUtf8(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return beside;
}

// The one judgement of how a file is opened, made afresh at every connect.
// Something other than a file at the name of the log or the journal holds
// rows the engine could not read: Refusal then says what stands there.
TOpening HowToOpen(const String& fileName, String& Refusal) {
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) return TOpening::Shared;  // the engine tells why it cannot
    struct stat st{};
    const bool empty = ::fstat(fd, &st) == 0 && st.st_size <= 1;
    const bool logMode = LogMode(fd);
    const bool open = OpenByAConnection(fd);
    ::close(fd);
    if (empty) return TOpening::AsItStands;
    const TBeside log = WhatStandsAt(fileName + u"-wal"), journal = WhatStandsAt(fileName + u"-journal");
    if (log.Kind == TBeside::Other) Refusal = u"its log \"" + fileName + u"-wal\" " + log.Reason;
    else if (journal.Kind == TBeside::Other) Refusal = u"its rollback journal \"" + fileName + u"-journal\" " + journal.Reason;
    if (!Refusal.empty()) return TOpening::Shared;
    if (journal.Holds || log.Linked || journal.Linked) return TOpening::PrivateCopy;
    if (log.Kind == TBeside::Nothing) return logMode ? TOpening::AsItStands : TOpening::Shared;
    // The engine reads a file through the log at its name, whatever the
    // file's head says.
    return open ? TOpening::Shared : TOpening::OwnLogIndex;
}

// What tells that the file was written: its identity, size and times.
struct TFileMark {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;
    timespec Modified{}, Changed{};
    bool operator==(const TFileMark& o) const {
        return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
               Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
               Changed.tv_nsec == o.Changed.tv_nsec;
    }
};

TFileMark MarkOf(const String& fileName) {
    TFileMark m;
    struct stat st{};
    if (::stat(StringToUtf8(fileName).c_str(), &st) != 0) return m;
    m.Device = st.st_dev;
    m.Inode = st.st_ino;
    m.Size = st.st_size;
    m.Modified = st.st_mtim;
    m.Changed = st.st_ctim;
    return m;
}

// The file as the engine's URI, read-only but for a private copy, opened
// as Opening says. The engine's own index of a log is kept without shared
// memory only by the system's file layer that takes no locks.
QString SqliteUri(const String& fileName, TOpening Opening) {
    const std::string path = StringToUtf8(fileName);
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    static const char Hex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        // The unreserved characters of a URI: ASCII ones, whatever the desktop's locale calls a letter.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || (c >= '0' && c <= '9') || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    switch (Opening) {
    case TOpening::Shared: uri += "?mode=ro"; break;
    case TOpening::AsItStands: uri += "?mode=ro&immutable=1"; break;
    case TOpening::OwnLogIndex: uri += "?mode=ro&vfs=unix-none"; break;
    case TOpening::PrivateCopy: uri += "?mode=rw"; break;  // the engine rolls the copy back
    }
    return QString::fromUtf8(uri.data(), qsizetype(uri.size()));
}

// The file a name leads to through links: the engine reads that one and
// looks beside it for its log and journal.
String FileLinkedTo(const String& fileName) {
    char* const real = ::realpath(StringToUtf8(fileName).c_str(), nullptr);
    if (!real) return fileName;  // the engine tells why it cannot open it
    const String name = Utf8ToString(real);
    std::free(real);
    return name;
}

// How long one read waits in all for a writer of the file to let it be.
constexpr int kLongestWaitForAWriter = 5000;  // milliseconds

// Copies what the descriptor From reads into a new file To; empty when
// done, else why not.
String CopyInto(int From, const String& To) {
    const int to = ::open(StringToUtf8(To).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) return Utf8ToString(std::strerror(errno));
    std::vector<char> buffer(std::size_t(1) << 18);
    String failure;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(From, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) failure = Utf8ToString(std::strerror(errno));
            break;
        }
        for (ssize_t done = 0; done < n && failure.empty();) {
            const ssize_t w = ::write(to, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) failure = Utf8ToString(std::strerror(errno));
            else done += w;
        }
        if (!failure.empty()) break;
        at += n;
    }
    if (::close(to) != 0 && failure.empty()) failure = Utf8ToString(std::strerror(errno));
    return failure;
}

// Copies the file that File reads as "db", with its rollback journal and
// its log where they are files, into Folder. The caller holds a reader's
// lock on the file, so that no writer changes them meanwhile. Empty when
// done, else why not.
String CopyWithJournal(int File, const String& FileName, const String& Folder) {
    String reason = CopyInto(File, PathJoin(Folder, u"db"));
    for (const char16_t* beside : {u"-journal", u"-wal"}) {
        if (!reason.empty()) break;
        String notFile;
        const int fd = files::OpenRegularFile(FileName + beside, O_RDONLY, notFile);
        if (fd < 0) continue;  // judged before: nothing stands there now
        reason = CopyInto(fd, PathJoin(Folder, String(u"db") + beside));
        ::close(fd);
    }
    return reason;
}

// ----- the private copies: each in a folder of its own in the temporary
// folder, readable by its user alone, which its reader holds a lock on for
// as long as it reads. A folder whose lock nobody holds is what a reader
// that was killed, crashed or lost its power left: the next read removes
// it, however young, and never one whose reader reads on, however old.

// The start of the name of every copy's folder, which no other folder of
// the program's shares.
constexpr std::string_view kCopyFolderPrefix = "configurator-dbcopy-";

// The temporary folder a copy is made in: the one TMPDIR names where it
// names a folder, else the system's own. A name that leads nowhere (a folder
// since removed) must not become an empty one, which would put the copy at
// the root of the file system, where no clean-up looks.
struct TTemporaryFolder {
    std::string Path;
    bool NamedByTmpdir = false;
    // Where a copy could not be made, for the refusal.
    String Named() const {
        return u"in \"" + Utf8ToString(Path) + (NamedByTmpdir ? u"\" (TMPDIR)" : u"\"");
    }
};

TTemporaryFolder SystemsTemporaryFolder() { return {P_tmpdir, false}; }

TTemporaryFolder TemporaryFolder() {
    const char* const named = std::getenv("TMPDIR");
    if (!named || !*named) return SystemsTemporaryFolder();
    char* const real = ::realpath(named, nullptr);
    if (!real) return SystemsTemporaryFolder();
    std::string path = real;
    std::free(real);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return SystemsTemporaryFolder();
    return {std::move(path), true};
}

// Removes what the folder that Dir reads holds (a copy holds files only:
// the database, its journal, its log and the engine's shared memory).
void EmptyFolder(int Dir) {
    const int listing = ::dup(Dir);
    if (listing < 0) return;
    DIR* const d = ::fdopendir(listing);
    if (!d) {
        ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) ::unlinkat(Dir, name.c_str(), 0);
}

// Whether Name in the folder Parent still is the folder that Dir reads.
bool StillAt(int Parent, const char* Name, int Dir) {
    struct stat held{}, named{};
    return ::fstat(Dir, &held) == 0 && ::fstatat(Parent, Name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the copies in the folder Temporary whose reader is gone: those of
// this user whose lock can be taken. Another reader may take the same look
// at the same time; whoever takes a lock first removes that folder.
void RemoveCopiesOfReadersGoneIn(const std::string& Temporary) {
    DIR* const d = ::opendir(Temporary.c_str());
    if (!d) return;
    const int parent = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (!std::string_view(e->d_name).starts_with(kCopyFolderPrefix)) continue;
        const int dir = ::openat(parent, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) continue;
        struct stat st{};
        const bool ours = ::fstat(dir, &st) == 0 && st.st_uid == ::geteuid();
        if (ours && ::flock(dir, LOCK_EX | LOCK_NB) == 0 && StillAt(parent, e->d_name, dir)) {
            EmptyFolder(dir);
            ::unlinkat(parent, e->d_name, AT_REMOVEDIR);
        }
        ::close(dir);  // and the lock with it
    }
    ::closedir(d);
}

// In the temporary folder, and in the system's own, where a reader finds its
// copies while TMPDIR names no folder.
void RemoveCopiesOfReadersGone() {
    const std::string temporary = TemporaryFolder().Path, systems = SystemsTemporaryFolder().Path;
    RemoveCopiesOfReadersGoneIn(temporary);
    if (systems != temporary) RemoveCopiesOfReadersGoneIn(systems);
}

// The folder of one private copy, held (locked) from its making until it is
// removed with the connection.
class TCopyFolder {
public:
    TCopyFolder() = default;
    TCopyFolder(const TCopyFolder&) = delete;
    TCopyFolder& operator=(const TCopyFolder&) = delete;
    ~TCopyFolder() {
        if (dir_ < 0) return;
        EmptyFolder(dir_);
        ::rmdir(path_.c_str());
        ::close(dir_);
    }
    // Makes the folder and takes its lock; empty when done, else where and
    // why not.
    String Make() {
        const TTemporaryFolder temporary = TemporaryFolder();
        for (;;) {
            std::string name = temporary.Path + "/" + std::string(kCopyFolderPrefix) + "XXXXXX";
            // Only its user may enter it.
            if (!::mkdtemp(name.data())) return temporary.Named() + u": " + Utf8ToString(std::strerror(errno));
            const int dir = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Before it is open another read may already have taken the
            // empty folder for a leftover and removed it: another is made.
            if (dir < 0 && errno == ENOENT) continue;
            if (dir < 0) {
                const int error = errno;
                ::rmdir(name.c_str());
                return temporary.Named() + u": " + Utf8ToString(std::strerror(error));
            }
            // Until the lock is taken another read may take the folder for a
            // leftover: it holds the lock while it removes the folder, so
            // the folder still at its name once the lock is ours is ours.
            if (::flock(dir, LOCK_EX) != 0) {
                const int error = errno;
                ::close(dir);
                ::rmdir(name.c_str());
                return temporary.Named() + u": " + Utf8ToString(std::strerror(error));
            }
            if (StillAt(AT_FDCWD, name.c_str(), dir)) {
                dir_ = dir;
                path_ = std::move(name);
                return {};
            }
            ::close(dir);  // removed meanwhile: another is made
        }
    }
    String Path() const { return Utf8ToString(path_); }

private:
    int dir_ = -1;
    std::string path_;
};

}  // namespace

// The engine took a journal for one to roll back, which a read-only
// connection cannot do: one that a writer removed between the engine's look
// and its open, which the engine takes for hot to be safe. Message is what
// the read says should the journal still stand so when its wait is over.
struct TJournalTakenForHot {
    String Message;
};

bool EngineTookAJournalForHot(sqlite3* Engine) {
    return Engine && sqlite3_extended_errcode(Engine) == SQLITE_READONLY_ROLLBACK;
}

struct TDatabase::Impl {
    String fileName;
    // What the engine reads: the file that fileName leads to.
    String engineFile;
    bool desktop = false;
    QString connection;
    QSqlDatabase db;
    TOpening opening = TOpening::Shared;
    // The folder of a private copy, for as long as the connection reads it.
    std::unique_ptr<TCopyFolder> copyFolder;
    // The file, its log and its journal as they were when the connection
    // was made: what a read that takes no lock, or reads a copy, is only as
    // good as.
    TFileMark mark, logMark, journalMark;
    // Until when the read under way waits for a writer of the file, in all.
    std::chrono::steady_clock::time_point waitUntil;

    ~Impl() { Disconnect(); }
    void Disconnect() {
        if (db.isValid()) db.close();
        db = QSqlDatabase();  // the last handle must be gone before the name is released
        if (!connection.isEmpty()) QSqlDatabase::removeDatabase(connection);
        connection.clear();
        copyFolder.reset();
    }
    // One read (an open, a query, the query again after a change) waits
    // for writers no longer than kLongestWaitForAWriter in all.
    void StartWaiting() {
        waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWaitForAWriter);
    }
    static int WaitForWriter(void* Self, int) {
        if (std::chrono::steady_clock::now() >= static_cast<Impl*>(Self)->waitUntil) return 0;
        // Short naps: a writer that opens, writes and closes in a loop
        // leaves the file free only for moments.
        ::usleep(1000);
        return 1;
    }
    // What the engine opens: the file itself, or a private copy of it with
    // the journal it is to be rolled back from.
    String FileToOpen() {
        if (opening != TOpening::PrivateCopy) return engineFile;
        String reason;
        const int fd = files::OpenRegularFile(engineFile, O_RDONLY, reason);
        if (fd < 0) FailOpen(reason);
        const bool locked = TakeReadersLock(fd, waitUntil);
        copyFolder = std::make_unique<TCopyFolder>();
        if (!locked) reason = u"database is locked";
        else if (const String failure = copyFolder->Make(); !failure.empty())
            reason = u"its rollback journal is rolled back in a copy, for which no temporary folder could be made " +
                     failure;
        else if (const String failure = CopyWithJournal(fd, engineFile, copyFolder->Path()); !failure.empty())
            reason = u"its rollback journal is rolled back in a copy, which could not be made in \"" +
                     copyFolder->Path() + u"\": " + failure;
        ::close(fd);  // and the lock with it
        if (!reason.empty()) {
            copyFolder.reset();
            FailOpen(reason);
        }
        return PathJoin(copyFolder->Path(), u"db");
    }
    // A read writes nothing beside the file: HowToOpen says how.
    void Connect() {
        Disconnect();
        engineFile = FileLinkedTo(fileName);
        mark = MarkOf(engineFile);
        logMark = MarkOf(engineFile + u"-wal");
        journalMark = MarkOf(engineFile + u"-journal");
        String refusal;
        opening = HowToOpen(engineFile, refusal);
        if (!refusal.empty()) FailOpen(refusal);
        const String opened = FileToOpen();
        // A name of its own for every open: connections of other databases,
        // open at the same time, are never touched.
        connection = QStringLiteral("configurator-db-%1").arg(++g_connectionNumber);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!db.isValid()) FailOpen(u"the SQLite driver is missing");
        db.setDatabaseName(SqliteUri(opened, opening));
        db.setConnectOptions(opening == TOpening::PrivateCopy ? QStringLiteral("QSQLITE_OPEN_URI")
                                                              : QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open()) FailOpen(S16(db.lastError().text()));
        if (sqlite3* const engine = SqliteHandle(db)) {
            // The last connection to close would move the log into the file and
            // remove it, or remove a log that holds no frame the engine can
            // use: another program's log may be the only copy of its rows.
            sqlite3_db_config(engine, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            int keep = 1;
            sqlite3_file_control(engine, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            sqlite3_busy_handler(engine, &Impl::WaitForWriter, this);
        }
        QSqlQuery probe(db);
        // Without shared memory the engine keeps the log's index to itself
        // only in this mode, set before the first read.
        if (opening == TOpening::OwnLogIndex && !probe.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")))
            FailOpen(S16(probe.lastError().text()));
        // SQLite opens any file; the first read tells whether it is a database.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const String failure = u"Cannot open database \"" + fileName + u"\": " + S16(probe.lastError().text());
            if (opening == TOpening::Shared && EngineTookAJournalForHot(SqliteHandle(db)))
                throw TJournalTakenForHot{failure};
            throw EDatabaseError(failure);
        }
        // Sorts keep to memory, where the query's limit sees them, rather
        // than fill the disk with temporary files.
        probe.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
    // A read without locks, or of a copy, is only as good as the file, its
    // log and its journal staying as they were: a program that opened the
    // file since may have written to its log, or moved the log into it.
    bool Stale() const {
        return opening != TOpening::Shared &&
               (!(MarkOf(engineFile) == mark) || !(MarkOf(engineFile + u"-wal") == logMark) ||
                !(MarkOf(engineFile + u"-journal") == journalMark));
    }
    TDbResult Run(const String& sql, const TDbLimits& Limits);
    // Runs Step, which connects when not connected, and runs it again after
    // a nap, judged afresh, while the engine takes a journal for hot that
    // then stands no longer (or is read from a copy), within the read's wait.
    template <class TStep>
    auto Judged(TStep Step) {
        for (;;) {
            try {
                return Step();
            } catch (const TJournalTakenForHot& taken) {
                if (std::chrono::steady_clock::now() >= waitUntil) throw EDatabaseError(taken.Message);
                Disconnect();
                ::usleep(1000);
            }
        }
    }
    bool Connected() const { return !connection.isEmpty(); }
    [[noreturn]] void FailOpen(const String& reason) const {
        throw EDatabaseError(u"Cannot open database \"" + fileName + u"\": " + reason);
    }
};

TDatabase::TDatabase(const String& fileName) : impl_(std::make_unique<Impl>()) {
    EnsureQtApplication();
    // Copies that readers killed or crashed left go at the next read.
    RemoveCopiesOfReadersGone();
    impl_->fileName = fileName;
    impl_->StartWaiting();
    if (!FileExists(fileName)) impl_->FailOpen(u"the file does not exist");
    // The drivers open the file themselves, blocking: a pipe or a device at
    // the name would hold the program.
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) impl_->FailOpen(reason);
    ::close(fd);
    impl_->desktop = IsDesktopDatabase(fileName);
    if (impl_->desktop) {
        // Opened once here, so that a file that is no database is told at
        // once; each query opens it again in a helper of its own.
        TDesktopReading(fileName, TDbLimits{}).Open();
        return;
    }
    impl_->Judged([this] { impl_->Connect(); });
}

TDatabase::~TDatabase() = default;

const String& TDatabase::FileName() const { return impl_->fileName; }

TDbResult TDatabase::Query(const String& sql, const TDbLimits& Limits) {
    if (impl_->desktop) return TDesktopReading(impl_->fileName, Limits).Query(sql);
    impl_->StartWaiting();
    return impl_->Judged([&] {
        if (!impl_->Connected() || impl_->Stale()) impl_->Connect();
        TDbResult result = impl_->Run(sql, Limits);
        // Written under the read: read again, through the writer's log.
        if (impl_->Stale()) {
            impl_->Connect();
            result = impl_->Run(sql, Limits);
        }
        return result;
    });
}

TDbResult TDatabase::Impl::Run(const String& sql, const TDbLimits& Limits) {
    TDbResult result;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sqlite3* const engine = SqliteHandle(db);
    const QString statement = OneReadingStatement(engine, sql);
    TQueryWatch watch(Limits, engine);
    const auto refuse = [&](const QSqlError& error) {
        watch.NoteTooBig(error);
        if (watch.Reason() != TQueryWatch::None) watch.Fail();
        if (opening == TOpening::Shared && EngineTookAJournalForHot(engine)) throw TJournalTakenForHot{S16(error.text())};
        throw EDatabaseError(S16(error.text()));
    };
    if (!q.exec(statement)) refuse(q.lastError());
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) result.Fields.push_back({S16(rec.fieldName(i)), TypeOf(rec.field(i).metaType())});
    while (q.next()) {
        std::vector<TDbValue> row;
        row.reserve(result.Fields.size());
        for (int i = 0; i < rec.count(); ++i) row.push_back(ValueOf(q.value(i)));
        if (!watch.Take(result.Rows.size(), row)) watch.Fail();
        result.Rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) refuse(q.lastError());
    return result;
}
