// Database files, as the grid loads a table of one: the input is the file,
// read as SQLite (a desktop database goes through its ODBC driver instead),
// and every table and view it names is queried as the grid queries the one
// a user picks. The query's limits are lowered, as the pictures' are, so
// that fuzzing does not spend its time on results of a quarter gigabyte, nor
// on queries that never end (the limit stops them as it stops a longer one).

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Database.h"
#include "framework/Files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Every table and view of the file, queried as the grid queries the one a
// user picks.
void Query_Every_Table(const String& File) {
    TDbLimits limits;
    limits.MaxRows = 100000;
    limits.MaxBytes = Int64(16) << 20;
    limits.MaxMilliseconds = 20;
    Fuzz_Guarded([&] {
        TDatabase db(File);
        const TDbResult names = db.Query(u"SELECT name FROM sqlite_master WHERE type IN ('table', 'view') LIMIT 4", limits);
        for (const auto& row : names.Rows)
            Fuzz_Guarded([&] { (void)db.Query(u"SELECT * FROM " + row[0].Text, limits); });
    });
}

// The bytes at Name; There says whether a file stands there.
std::string Bytes_At(const String& Name, bool& There) {
    std::ifstream in(StringToUtf8(Name), std::ios::binary);
    There = bool(in);
    return There ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace

void Fuzz_Database(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    Query_Every_Table(Fuzz_File(u"tables.db", std::string_view(reinterpret_cast<const char*>(Data), Size)));
}

// A database file with what another program's writing leaves beside it:
// its rollback journal and its log, each a piece of the input (none when
// empty), the file the rest. Whatever they hold, a read leaves both as they
// were and makes no shared memory: anything else ends the run.
void Fuzz_Database_Beside(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::string_view journal = in.Piece(), log = in.Piece();
    const String file = Fuzz_File(u"beside.db", in.Rest());
    const struct {
        const char16_t* Suffix;
        std::string_view Bytes;
    } beside[] = {{u"-journal", journal}, {u"-wal", log}, {u"-shm", {}}};
    for (const auto& b : beside) {
        DeleteFile(file + b.Suffix);
        if (!b.Bytes.empty()) Fuzz_File(String(u"beside.db") + b.Suffix, b.Bytes);
    }
    Query_Every_Table(file);
    for (const auto& b : beside) {
        bool there = false;
        const std::string now = Bytes_At(file + b.Suffix, there);
        if (there != !b.Bytes.empty() || now != b.Bytes) {
            std::fprintf(stderr, "a read changed what stands beside the file: %s\n", StringToUtf8(file + b.Suffix).c_str());
            std::abort();
        }
    }
}

// What the helper that reads desktop databases answers, read back as a
// query's result: the helper runs the database's driver, so its answer is
// outside bytes too.
void Fuzz_Desktop_Database(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TDbLimits limits;
    limits.MaxRows = 100000;
    limits.MaxBytes = Int64(16) << 20;
    Fuzz_Guarded([&] {
        (void)ReadDesktopDatabaseAnswer(u"tables.mdb", std::string_view(reinterpret_cast<const char*>(Data), Size), limits);
    });
}
