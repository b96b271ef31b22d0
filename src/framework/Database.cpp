#include "framework/Database.h"

#include "framework/Files.h"
#include "framework/Files_p.h"
#include "framework/QtApp_p.h"
#include "framework/SysUtils.h"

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
#include <fcntl.h>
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

}  // namespace

struct TDatabase::Impl {
    String fileName;
    QString connection;
    QSqlDatabase db;

    ~Impl() {
        if (db.isValid()) db.close();
        db = QSqlDatabase();  // the last handle must be gone before the name is released
        if (!connection.isEmpty()) QSqlDatabase::removeDatabase(connection);
    }
    [[noreturn]] void FailOpen(const String& reason) const {
        throw EDatabaseError(u"Cannot open database \"" + fileName + u"\": " + reason);
    }
};

TDatabase::TDatabase(const String& fileName) : impl_(std::make_unique<Impl>()) {
    EnsureQtApplication();
    impl_->fileName = fileName;
    if (!FileExists(fileName)) impl_->FailOpen(u"the file does not exist");
    // The drivers open the file themselves, blocking: a pipe or a device at
    // the name would hold the program.
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) impl_->FailOpen(reason);
    ::close(fd);
    const bool desktop = IsDesktopDatabase(fileName);
    // A name of its own for every open: connections of other databases,
    // open at the same time, are never touched.
    impl_->connection = QStringLiteral("configurator-db-%1").arg(++g_connectionNumber);
    impl_->db = QSqlDatabase::addDatabase(desktop ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE"), impl_->connection);
    if (!impl_->db.isValid()) impl_->FailOpen(desktop ? u"the ODBC database driver is missing" : u"the SQLite driver is missing");
    if (desktop) {
        impl_->db.setDatabaseName(QStringLiteral("DRIVER={MDBTools};DBQ=") + Q(fileName) + QStringLiteral(";"));
        impl_->db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
    } else {
        impl_->db.setDatabaseName(Q(fileName));
        impl_->db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!impl_->db.open()) impl_->FailOpen(S16(impl_->db.lastError().text()));
    if (!desktop) {
        // SQLite opens any file; the first read tells whether it is a database.
        QSqlQuery probe(impl_->db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) impl_->FailOpen(S16(probe.lastError().text()));
        // Sorts keep to memory, where the query's limit sees them, rather
        // than fill the disk with temporary files.
        probe.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
}

TDatabase::~TDatabase() = default;

const String& TDatabase::FileName() const { return impl_->fileName; }

TDbResult TDatabase::Query(const String& sql, const TDbLimits& Limits) {
    TDbResult result;
    QSqlQuery q(impl_->db);
    q.setForwardOnly(true);
    TQueryWatch watch(Limits, SqliteHandle(impl_->db));
    const auto refuse = [&](const QSqlError& error) {
        watch.NoteTooBig(error);
        if (watch.Reason() != TQueryWatch::None) watch.Fail();
        throw EDatabaseError(S16(error.text()));
    };
    if (!q.exec(Q(sql))) refuse(q.lastError());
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
