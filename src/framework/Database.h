#pragma once
// Database files read by a query: a desktop database (.mdb, .accdb) through
// its ODBC driver, read-only, in the helper program mdb_reader beside the
// program (the driver reads past its buffers on real files, and there that
// ends with the helper), and any other file as SQLite, also read-only: loading
// a table never changes the file nor makes or changes one beside it, and a
// file on a read-only medium reads with the rows of the log beside it. A
// query is a single statement that reads.
//
// A TDatabase holds one connection, under a name of its own, from its
// creation to its end; every way out of it, errors included, closes the
// connection.

#include "framework/System.h"

#include <memory>
#include <string_view>
#include <vector>

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum TDbFieldType { dftUnknown, dftString, dftInteger, dftFloat, dftBoolean, dftDateTime, dftBlob };

struct TDbField {
    String Name;
    TDbFieldType Type = dftUnknown;
};

struct TDbValue {
    bool IsNull = true;
    String Text;        // the value as text; dates as yyyy-mm-dd hh:nn:ss
    int ActualSize = 0;  // bytes of the value: UTF-8 bytes of a text, bytes of a blob, the width of a number; 0 for null
};

struct TDbResult {
    std::vector<TDbField> Fields;
    std::vector<std::vector<TDbValue>> Rows;  // each row has one value per field
};

// What one query may take before it is stopped: a database file may come
// from anywhere, and a view over an endless recursive query, or one value of
// a gigabyte, would otherwise take all the time and memory there is. A
// stopped query raises EDatabaseError naming the limit and gives nothing.
struct TDbLimits {
    Int64 MaxRows = Int64(1) << 24;     // as many as a grid holds
    Int64 MaxBytes = Int64(256) << 20;  // the result held; so much again for the database engine meanwhile
    int MaxMilliseconds = 30000;
};

class TDatabase {
public:
    // EDatabaseError "Cannot open database "<path>": <reason>" for a missing
    // file, a file that is no database, a missing driver, or a desktop
    // database without the helper beside the program.
    explicit TDatabase(const String& fileName);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const String& FileName() const;
    // Runs one statement and gives its whole result. EDatabaseError
    // "<reason>" (the driver's text) for a statement the database refuses,
    // "The query was refused: ..." for more than one statement or one that
    // would change the file or the connection, "The query was stopped: ..."
    // for one beyond the limits, "Cannot read database ..." when the helper
    // of a desktop database crashes, fails or gives an answer cut short.
    TDbResult Query(const String& sql, const TDbLimits& Limits = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What the helper of a desktop database answered a query, read back as
// TDatabase::Query gives it, within Limits: the parser alone, for the fuzz
// target. EDatabaseError as Query raises it.
TDbResult ReadDesktopDatabaseAnswer(const String& FileName, std::string_view Answer, const TDbLimits& Limits = {});

// The program that reads desktop databases in place of mdb_reader beside the
// program: a test's stand-in (an empty name restores the helper). The
// program never calls it.
void SetDesktopDatabaseReaderForTest(const String& Program);
