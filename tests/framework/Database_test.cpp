#include "framework/Database.h"

#include "framework/Process.h"
#include "framework/SysUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>

namespace {

String P(const std::string& utf8) { return Utf8ToString(utf8); }

// Makes the database with another program, so that we only ever read it.
void MakeDatabase(const TempDir& dir, const std::string& name, const std::string& sql) {
    dir.write("make.py",
              "import sqlite3, sys\n"
              "c = sqlite3.connect(sys.argv[1])\n"
              "c.executescript(sys.argv[2])\n"
              "c.commit()\n");
    TProcess p;
    p.Start(u"/usr/bin/python3", {P(dir.file("make.py")), P(dir.file(name)), P(sql)});
    ASSERT_TRUE(p.WaitFor(20000));
    ASSERT_EQ(p.ExitCode(), 0);
}

// How many descriptors of this process have the file open.
int OpenHandles(const std::string& path) {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) {
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, static_cast<std::size_t>(len)) == path) ++n;
    }
    closedir(d);
    return n;
}

String MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return u"<no exception>";
}

}  // namespace

TEST(Database, AQueryGivesFieldNamesTypesSizesAndRows) {
    TempDir dir;
    MakeDatabase(dir, "plant.db",
                 "CREATE TABLE meters (id INTEGER, name TEXT, reading REAL, photo BLOB, note TEXT);"
                 "INSERT INTO meters VALUES (1, 'Hall', 12.5, x'00FF10', NULL);"
                 "INSERT INTO meters VALUES (2, 'K\u00fcche', -3.0, NULL, '');");
    TDatabase db(P(dir.file("plant.db")));
    const TDbResult r = db.Query(u"SELECT * FROM meters ORDER BY id");
    const TDbField fields[] = {{u"id", dftInteger}, {u"name", dftString}, {u"reading", dftFloat}, {u"photo", dftBlob},
                               {u"note", dftString}};
    ASSERT_EQ(r.Fields.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.Fields[i].Name, fields[i].Name);
        EXPECT_EQ(r.Fields[i].Type, fields[i].Type) << i;
    }
    ASSERT_EQ(r.Rows.size(), 2u);
    struct Cell {
        bool isNull;
        String text;
        int size;
    } expected[2][5] = {
        {{false, u"1", 8}, {false, u"Hall", 4}, {false, u"12.5", 8}, {false, u"", 3}, {true, u"", 0}},
        {{false, u"2", 8}, {false, u"K\u00FCche", 6}, {false, u"-3", 8}, {true, u"", 0}, {false, u"", 0}},
    };
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < 5; ++f) {
            const TDbValue& v = r.Rows[row][f];
            EXPECT_EQ(v.IsNull, expected[row][f].isNull) << row << "," << f;
            EXPECT_EQ(v.Text, expected[row][f].text) << row << "," << f;
            EXPECT_EQ(v.ActualSize, expected[row][f].size) << row << "," << f;
        }
}

TEST(Database, EveryWayOutClosesTheFileAndNothingIsWritten) {
    TempDir dir;
    MakeDatabase(dir, "a.db", "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);");
    MakeDatabase(dir, "b.db", "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (8);");
    dir.write("text.db", "not a database at all, just some text that is long enough to be read");
    dir.write("fake.mdb", std::string(4096, 'x'));
    const std::string before = dir.read("a.db");
    {
        // Two open at once, each on its own connection.
        TDatabase a(P(dir.file("a.db")));
        TDatabase b(P(dir.file("b.db")));
        EXPECT_EQ(a.Query(u"SELECT x FROM t").Rows.at(0).at(0).Text, u"7");
        EXPECT_EQ(b.Query(u"SELECT x FROM t").Rows.at(0).at(0).Text, u"8");
        EXPECT_GE(OpenHandles(dir.file("a.db")), 1);
        EXPECT_NE(MessageOf([&] { a.Query(u"SELECT nothing FROM nowhere"); }), u"<no exception>");
        EXPECT_NE(MessageOf([&] { a.Query(u"DELETE FROM t"); }), u"<no exception>");  // read-only
        EXPECT_EQ(a.Query(u"SELECT count(*) FROM t").Rows.at(0).at(0).Text, u"1");
    }
    EXPECT_EQ(OpenHandles(dir.file("a.db")), 0);
    EXPECT_EQ(OpenHandles(dir.file("b.db")), 0);
    EXPECT_EQ(dir.read("a.db"), before);

    for (const char* name : {"missing.db", "text.db", "fake.mdb"}) {
        const String file = P(dir.file(name));
        EXPECT_EQ(MessageOf([&] { TDatabase d(file); }).rfind(u"Cannot open database \"" + file + u"\": ", 0), 0u)
            << name;
        EXPECT_EQ(OpenHandles(dir.file(name)), 0) << name;
    }
    EXPECT_EQ(dir.read("text.db").substr(0, 8), "not a da");
}

namespace {

// What a row of a result holds in memory, as the query counts it.
Int64 BytesOf(const TDbResult& r) {
    Int64 bytes = 0;
    for (const auto& row : r.Rows) {
        bytes += Int64(sizeof(row));
        for (const TDbValue& v : row) bytes += Int64(sizeof(v) + v.Text.size() * sizeof(Char));
    }
    return bytes;
}

}  // namespace

// A database file may hold a view over an endless query, or one value of a
// gigabyte: the query stops at its limits of rows, bytes and time, with a
// message that names the limit, and gives nothing. At the limits it reads.
TEST(Database, AQueryIsStoppedAtItsLimitsWithAMessageThatNamesThem) {
    TempDir dir;
    MakeDatabase(dir, "hostile.db",
                 "CREATE TABLE numbers (n INTEGER, name TEXT);"
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000)"
                 "  INSERT INTO numbers SELECT x, 'meter ' || x FROM c;"
                 "CREATE VIEW endless AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x, 'row' FROM c;"
                 "CREATE VIEW endless_max AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c;"
                 "CREATE VIEW endless_sorted AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                 "  SELECT x FROM c ORDER BY -x;"
                 "CREATE VIEW gigabyte_blob AS SELECT zeroblob(1000000000);"
                 "CREATE VIEW long_text AS SELECT hex(zeroblob(150000000));");
    TDatabase db(P(dir.file("hostile.db")));
    const Int64 tableBytes = BytesOf(db.Query(u"SELECT * FROM numbers"));
    auto limits = [](Int64 rows, Int64 bytes, int seconds) {
        TDbLimits l;
        if (rows) l.MaxRows = rows;
        if (bytes) l.MaxBytes = bytes;
        if (seconds) l.MaxMilliseconds = seconds * 1000;
        return l;
    };
    const String stopped = u"The query was stopped: ";
    const struct {
        const char* what;
        String sql;
        TDbLimits limits;
        String message;  // empty: read whole
    } cases[] = {
        {"rows at the limit", u"SELECT * FROM numbers", limits(10000, 0, 0), u""},
        {"a row beyond", u"SELECT * FROM numbers", limits(9999, 0, 0), stopped + u"it gives more than 9999 rows"},
        {"bytes at the limit", u"SELECT * FROM numbers", limits(0, tableBytes, 0), u""},
        {"a byte beyond", u"SELECT * FROM numbers", limits(0, tableBytes - 1, 0),
         stopped + u"its result comes to more than " + IntToStr(tableBytes - 1) + u" bytes"},
        {"an endless view", u"SELECT * FROM endless", TDbLimits{}, stopped + u"its result comes to more than 256 MiB"},
        {"an endless view, fewer rows allowed", u"SELECT * FROM endless", limits(1000000, 0, 0),
         stopped + u"it gives more than 1000000 rows"},
        {"an aggregate that never gives a row", u"SELECT * FROM endless_max", limits(0, 0, 1),
         stopped + u"it took longer than 1 second"},
        {"a sort of an endless view", u"SELECT * FROM endless_sorted", limits(0, Int64(16) << 20, 0),
         stopped + u"its result comes to more than 16 MiB"},
        {"a blob of a gigabyte", u"SELECT * FROM gigabyte_blob", TDbLimits{}, stopped + u"its result comes to more than 256 MiB"},
        {"a text of 300 MB", u"SELECT * FROM long_text", TDbLimits{}, stopped + u"its result comes to more than 256 MiB"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        TDbResult r;
        EXPECT_EQ(MessageOf([&] { r = db.Query(c.sql, c.limits); }), c.message.empty() ? u"<no exception>" : c.message)
            << c.what;
        EXPECT_EQ(r.Rows.size(), c.message.empty() ? 10000u : 0u) << c.what;
        // The engine stops itself too: the stop comes soon after the limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    }
    // The connection reads on after a stopped query.
    EXPECT_EQ(db.Query(u"SELECT count(*) FROM numbers").Rows.at(0).at(0).Text, u"10000");
}
