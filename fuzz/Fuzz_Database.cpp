// Database files, as the grid loads a table of one: the input is the file,
// read as SQLite (a desktop database goes through its ODBC driver instead),
// and every table and view it names is queried as the grid queries the one
// a user picks. The query's limits are lowered, as the pictures' are, so
// that fuzzing does not spend its time on results of a quarter gigabyte.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Database.h"

void Fuzz_Database(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    const String file = Fuzz_File(u"tables.db", std::string_view(reinterpret_cast<const char*>(Data), Size));
    TDbLimits limits;
    limits.MaxRows = 100000;
    limits.MaxBytes = Int64(16) << 20;
    limits.MaxMilliseconds = 200;
    Fuzz_Guarded([&] {
        TDatabase db(file);
        const TDbResult names = db.Query(u"SELECT name FROM sqlite_master WHERE type IN ('table', 'view') LIMIT 4", limits);
        for (const auto& row : names.Rows)
            Fuzz_Guarded([&] { (void)db.Query(u"SELECT * FROM " + row[0].Text, limits); });
    });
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
