// Reads a desktop database (.mdb, .accdb) through its ODBC driver, read
// only, and writes the result of one query on the standard output in the
// form of DesktopDatabaseFormat.h:
//
//     mdb_reader FILE                          opens the database and closes it
//     mdb_reader FILE SQL MAXROWS MAXBYTES     the result of SQL
//
// The program runs this one rather than the driver itself: the driver reads
// past its buffers on real databases, and here that ends with this process.

#include "framework/mdb_reader/DesktopDatabaseFormat.h"

#include "framework/HelperAnswerWriter.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace DesktopDatabaseFormat;

std::string Out;

void PutNumber(std::uint32_t V) { PutAnswerNumber(Out, V); }
void PutText(std::string_view S) { PutAnswerText(Out, S); }

// The driver's reasons for the last failure of a handle, one per line.
std::string Reason(SQLSMALLINT HandleType, SQLHANDLE Handle) {
    std::string reason;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(HandleType, Handle, i, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        if (!reason.empty()) reason += '\n';
        reason += reinterpret_cast<const char*>(text);
    }
    return reason.empty() ? "its driver gave no reason" : reason;
}

// The handles, freed on every way out.
struct TConnection {
    SQLHENV Env = SQL_NULL_HENV;
    SQLHDBC Dbc = SQL_NULL_HDBC;
    SQLHSTMT Stmt = SQL_NULL_HSTMT;
    bool Connected = false;
    ~TConnection() {
        if (Stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, Stmt);
        if (Connected) SQLDisconnect(Dbc);
        if (Dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
        if (Env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, Env);
    }
};

// Connects read only; false with the answer written when it cannot.
bool Open(TConnection& C, const std::string& File) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &C.Env)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(C.Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, C.Env, &C.Dbc))) {
        Out += CannotOpenTag;
        PutText("the ODBC driver manager is missing");
        return false;
    }
    SQLSetConnectAttr(C.Dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // The path goes into the connection string as it stands: a ";" there
    // would end it and begin attributes of the file's own choosing.
    if (File.find_first_of(";{}") != std::string::npos) {
        Out += CannotOpenTag;
        PutText("its path holds \";\", \"{\" or \"}\", which the database driver cannot be given");
        return false;
    }
    std::string connect = "DRIVER={MDBTools};DBQ=" + File + ";";
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLDriverConnect(C.Dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr,
                                        0, &length, SQL_DRIVER_NOPROMPT))) {
        Out += CannotOpenTag;
        PutText(Reason(SQL_HANDLE_DBC, C.Dbc));
        return false;
    }
    C.Connected = true;
    return true;
}

struct TField {
    TKind Kind = Unknown;
    SQLSMALLINT Type = 0;
};

TKind KindOf(SQLSMALLINT Type) {
    switch (Type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return Text;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return Float;
    case SQL_BIT: return Boolean;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP: return DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return Blob;
    default: return Unknown;
    }
}

// The width of a whole number as the database stores it.
std::uint32_t IntegerWidth(SQLSMALLINT Type) {
    switch (Type) {
    case SQL_TINYINT: return 1;
    case SQL_SMALLINT: return 2;
    case SQL_BIGINT: return 8;
    default: return 4;
    }
}

std::vector<TField> Fields(SQLHSTMT Stmt) {
    SQLSMALLINT count = 0;
    SQLNumResultCols(Stmt, &count);
    std::vector<TField> fields;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count > 0 ? count : 0); ++i) {
        std::vector<SQLCHAR> name(256);
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(Stmt, i, name.data(), SQLSMALLINT(name.size()), &length, &type, &size, &digits, &nullable);
        if (length >= SQLSMALLINT(name.size())) {
            name.resize(std::size_t(length) + 1);
            SQLDescribeCol(Stmt, i, name.data(), SQLSMALLINT(name.size()), &length, &type, &size, &digits, &nullable);
        }
        const TField f{KindOf(type), type};
        fields.push_back(f);
        Out += FieldTag;
        PutNumber(std::uint32_t(f.Kind));
        PutText(std::string_view(reinterpret_cast<const char*>(name.data()), std::size_t(length > 0 ? length : 0)));
    }
    return fields;
}

// A text or a blob, read piece by piece; false once the answer would pass
// Most bytes (the value is left unfinished).
bool LongValue(SQLHSTMT Stmt, SQLUSMALLINT Column, SQLSMALLINT CType, std::string& Value, bool& Null,
               std::size_t Most) {
    char piece[65536];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(Stmt, Column, CType, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA) {
            Null = Value.empty();
            return true;
        }
        // A text piece ends in a zero that is no part of it.
        const std::size_t room = CType == SQL_C_CHAR ? sizeof piece - 1 : sizeof piece;
        const std::size_t got =
            indicator == SQL_NO_TOTAL || std::size_t(indicator) > room ? room : std::size_t(indicator);
        Value.append(piece, got);
        if (Out.size() + Value.size() > Most) return false;
        if (rc == SQL_SUCCESS) return true;
    }
}

std::string DateText(const SQL_TIMESTAMP_STRUCT& T, SQLSMALLINT Type) {
    char date[32], time[32];  // room for any value of the fields, not only valid ones
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", int(T.year), unsigned(T.month), unsigned(T.day));
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", unsigned(T.hour), unsigned(T.minute), unsigned(T.second));
    if (Type == SQL_TYPE_DATE || Type == SQL_DATE) return date;
    if (Type == SQL_TYPE_TIME || Type == SQL_TIME) return time;
    return std::string(date) + " " + time;
}

// One value of the current row; false once the answer would pass Most bytes.
bool PutValue(SQLHSTMT Stmt, SQLUSMALLINT Column, const TField& F, std::size_t Most) {
    SQLLEN indicator = 0;
    std::string text;
    std::uint32_t size = 0;
    bool null = false;
    switch (F.Kind) {
    case Integer: {
        SQLBIGINT v = 0;
        null = !SQL_SUCCEEDED(SQLGetData(Stmt, Column, SQL_C_SBIGINT, &v, 0, &indicator)) || indicator == SQL_NULL_DATA;
        text = std::to_string(v);
        size = IntegerWidth(F.Type);
        break;
    }
    case Float: {
        double v = 0;
        null = !SQL_SUCCEEDED(SQLGetData(Stmt, Column, SQL_C_DOUBLE, &v, 0, &indicator)) || indicator == SQL_NULL_DATA;
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text.assign(buf, r.ptr);
        size = 8;
        break;
    }
    case Boolean: {
        unsigned char v = 0;
        null = !SQL_SUCCEEDED(SQLGetData(Stmt, Column, SQL_C_BIT, &v, 0, &indicator)) || indicator == SQL_NULL_DATA;
        text = v ? "true" : "false";
        size = 1;
        break;
    }
    case DateTime: {
        SQL_TIMESTAMP_STRUCT v{};
        null = !SQL_SUCCEEDED(SQLGetData(Stmt, Column, SQL_C_TYPE_TIMESTAMP, &v, 0, &indicator)) ||
               indicator == SQL_NULL_DATA;
        text = DateText(v, F.Type);
        size = 8;
        break;
    }
    case Blob:
        // Binary data has no text; its size still tells that it is there.
        if (!LongValue(Stmt, Column, SQL_C_BINARY, text, null, Most)) return false;
        size = std::uint32_t(text.size());
        text.clear();
        break;
    default:
        if (!LongValue(Stmt, Column, SQL_C_CHAR, text, null, Most)) return false;
        size = std::uint32_t(text.size());
        break;
    }
    if (null) {
        Out += NullTag;
        return true;
    }
    Out += ValueTag;
    PutNumber(size);
    PutText(text);
    return Out.size() <= Most;
}

void Stopped(unsigned Why) {
    Out += StoppedTag;
    PutNumber(Why);
}

void Query(TConnection& C, const std::string& Sql, unsigned long long MaxRows, std::size_t Most) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, C.Dbc, &C.Stmt)) ||
        !SQL_SUCCEEDED(SQLExecDirect(C.Stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Sql.c_str())), SQL_NTS))) {
        Out += RefusedTag;
        PutText(Reason(SQL_HANDLE_STMT, C.Stmt));
        return;
    }
    const std::vector<TField> fields = Fields(C.Stmt);
    unsigned long long rows = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(C.Stmt);
        if (!SQL_SUCCEEDED(rc)) break;
        if (rows == MaxRows) return Stopped(StopRows);
        ++rows;
        Out += RowTag;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!PutValue(C.Stmt, SQLUSMALLINT(i + 1), fields[i], Most)) return Stopped(StopBytes);
    }
}

bool Number(std::string_view Arg, unsigned long long& V) {
    const auto r = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
    return r.ec == std::errc() && r.ptr == Arg.data() + Arg.size();
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long maxRows = 0, maxBytes = 0;
    if (argc != 2 && (argc != 5 || !Number(argv[3], maxRows) || !Number(argv[4], maxBytes))) return WrongArguments;
    {
        TConnection c;
        // More than a program could hold is no limit (and must not wrap).
        const std::size_t most = std::size_t(std::min(maxBytes, 1ULL << 40)) * AnswerPerHeldByte;
        if (Open(c, argv[1]) && argc == 5) Query(c, argv[2], maxRows, most);
    }
    Out += EndTag;
    if (std::fwrite(Out.data(), 1, Out.size(), stdout) != Out.size() || std::fflush(stdout) != 0) return OutputFailed;
    return 0;
}
