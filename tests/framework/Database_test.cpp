#include "framework/Database.h"

#include "framework/Process.h"
#include "framework/SysUtils.h"
#include "support/StandInDatabaseReader.h"
#include "support/TempDir.h"
#include "support/UserNamespace.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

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
// Each case keeps the limits it does not test out of the way (a busy
// machine would otherwise let the time limit stop a query first).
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
                 "CREATE VIEW long_text AS SELECT hex(zeroblob(10000000));");
    TDatabase db(P(dir.file("hostile.db")));
    const Int64 tableBytes = BytesOf(db.Query(u"SELECT * FROM numbers"));
    // 0: the default for rows and bytes, no time limit to speak of.
    auto limits = [](Int64 rows, Int64 bytes, int seconds) {
        TDbLimits l;
        if (rows) l.MaxRows = rows;
        if (bytes) l.MaxBytes = bytes;
        l.MaxMilliseconds = seconds ? seconds * 1000 : INT_MAX;
        return l;
    };
    const Int64 noEnd = Int64(1) << 62;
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
        // Rows without end are held up to the limit, which a smaller one shows
        // as well as the default (which the blob below reaches).
        {"an endless view", u"SELECT * FROM endless", limits(0, Int64(16) << 20, 0),
         stopped + u"its result comes to more than 16 MiB"},
        {"an endless view, fewer rows allowed", u"SELECT * FROM endless", limits(100000, 0, 0),
         stopped + u"it gives more than 100000 rows"},
        {"an aggregate that never gives a row", u"SELECT * FROM endless_max", limits(noEnd, noEnd, 1),
         stopped + u"it took longer than 1 second"},
        {"a sort of an endless view", u"SELECT * FROM endless_sorted", limits(0, Int64(16) << 20, 0),
         stopped + u"its result comes to more than 16 MiB"},
        {"a blob of a gigabyte", u"SELECT * FROM gigabyte_blob", limits(0, 0, 0),
         stopped + u"its result comes to more than 256 MiB"},
        // A value longer than the limit is refused by the engine before it
        // is made, at the default (the blob) as at a smaller limit.
        {"a text of 20 MB", u"SELECT * FROM long_text", limits(0, Int64(16) << 20, 0),
         stopped + u"its result comes to more than 16 MiB"},
    };
    for (const auto& c : cases) {
        TDbResult r;
        EXPECT_EQ(MessageOf([&] { r = db.Query(c.sql, c.limits); }), c.message.empty() ? u"<no exception>" : c.message)
            << c.what;
        EXPECT_EQ(r.Rows.size(), c.message.empty() ? 10000u : 0u) << c.what;
    }
    // The connection reads on after a stopped query.
    EXPECT_EQ(db.Query(u"SELECT count(*) FROM numbers").Rows.at(0).at(0).Text, u"10000");
}

namespace {

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
    return names;
}

}  // namespace

// A query is a single statement that reads: one that would write a file
// (VACUUM INTO), reach another file (ATTACH), change a setting or the
// database (PRAGMA, BEGIN, INSERT ... RETURNING) or hide a second
// statement after the first is refused before anything runs, and the folder
// and the file stay as they were. Comments and a closing semicolon are no
// second statement.
TEST(Database, AQueryIsASingleStatementThatReadsAndNothingElseRuns) {
    TempDir dir;
    MakeDatabase(dir, "a.db", "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);");
    MakeDatabase(dir, "b.db", "CREATE TABLE u (y INTEGER); INSERT INTO u VALUES (8);");
    dir.write("make.py", "");
    const std::string before = dir.read("a.db");
    const std::set<std::string> files = FilesIn(dir.path());
    const String refused = u"The query was refused: only a single statement that reads the database is run";
    const String copy = P(dir.file("copy.db")), other = P(dir.file("b.db")), fresh = P(dir.file("new.db"));
    const struct {
        const char* what;
        String sql;
        String answer;  // the first value read, or the message
    } cases[] = {
        {"a copy into a new file", u"VACUUM INTO '" + copy + u"'", refused},
        {"another database attached", u"ATTACH '" + other + u"' AS other", refused},
        {"a new file attached", u"ATTACH '" + fresh + u"' AS other", refused},
        {"a setting of the file", u"PRAGMA user_version = 7", refused},
        {"a journal beside the file", u"PRAGMA journal_mode = WAL", refused},
        {"a setting of the connection", u"PRAGMA query_only = 0", refused},
        {"a transaction", u"BEGIN IMMEDIATE", refused},
        {"a write that gives rows", u"INSERT INTO t VALUES (9) RETURNING x", refused},
        {"two reading statements", u"SELECT x FROM t; SELECT x FROM t", refused},
        {"a write after a read", u"SELECT x FROM t; DELETE FROM t", refused},
        {"a write after a comment", u"SELECT x FROM t; /* then */ DROP TABLE t", refused},
        {"a copy after a read", u"SELECT x FROM t;VACUUM INTO '" + copy + u"'", refused},
        {"something unreadable after a read", u"SELECT x FROM t; no statement at all", refused},
        {"a read", u"SELECT x FROM t", u"7"},
        {"a read and a closing semicolon", u"  SELECT x FROM t ;  ", u"7"},
        {"a read and a comment", u"SELECT x FROM t -- the values", u"7"},
        {"a read, a semicolon and comments", u"SELECT x FROM t; -- the values\n/* all of them */", u"7"},
        {"a read of another's table names, in a comment", u"SELECT x FROM t /* ; DROP TABLE t */", u"7"},
        {"a setting read", u"PRAGMA user_version", u"0"},
        {"a table's columns", u"PRAGMA table_info(t)", u"0"},
        {"a read through a common table", u"WITH c AS (SELECT x + 1 AS x FROM t) SELECT x FROM c", u"8"},
    };
    TDatabase db(P(dir.file("a.db")));
    for (const auto& c : cases) {
        String got;
        try {
            const TDbResult r = db.Query(c.sql);
            got = r.Rows.empty() || r.Rows[0].empty() ? u"<no rows>" : r.Rows[0][0].Text;
        } catch (const EDatabaseError& e) {
            got = e.Message();
        }
        EXPECT_EQ(got, c.answer) << c.what;
    }
    EXPECT_EQ(db.Query(u"SELECT count(*) FROM t").Rows.at(0).at(0).Text, u"1");
    EXPECT_EQ(dir.read("a.db"), before);
    EXPECT_EQ(FilesIn(dir.path()), files);
}

namespace {

// Runs Body on a thread of its own that sees Folder as a read-only medium
// (a read-only bind mount in a mount namespace of the thread's own; the
// rest of the process sees the folder as it is). Returns "" after Body ran,
// or why the medium could not be made (Body did not run).
std::string RunOnReadOnlyFolder(const std::string& Folder, const std::function<void()>& Body) {
    std::string why;
    std::thread worker([&] {
        if (::unshare(CLONE_NEWNS) != 0) {
            why = std::string("cannot make a mount namespace: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            why = std::string("cannot mount the folder read-only: ") + std::strerror(errno);
            return;
        }
        Body();
    });
    worker.join();
    return why;
}

}  // namespace

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> ContentsOf(const TempDir& Dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : FilesIn(Dir.path())) contents[name] = Dir.read(name);
    return contents;
}

// The files made, removed or changed from Before to After, by name.
std::set<std::string> FilesChanged(const std::map<std::string, std::string>& Before,
                                   const std::map<std::string, std::string>& After) {
    std::set<std::string> changed;
    for (const auto& [name, bytes] : Before)
        if (!After.count(name) || After.at(name) != bytes) changed.insert(name);
    for (const auto& [name, bytes] : After)
        if (!Before.count(name)) changed.insert(name);
    return changed;
}

// What lies beside a file that keeps its changes in a log.
enum TBeside {
    Nothing,           // the last writer moved its log into the file and removed it
    LogOnly,           // the log, its shared memory lost (copied without it, or removed)
    LogAndSharedMemory // as a writer that ended without closing leaves them
};

// Writes the meters Hall and Pump into Name with the journal given. With a
// log kept beside the file, the writer ends without moving the log into the
// file, so that the rows are in the log alone.
void MakeMeters(const TempDir& Dir, const std::string& Name, const std::string& Journal, TBeside Beside) {
    Dir.write("meters.py",
              "import os, sqlite3, sys\n"
              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "c.execute('PRAGMA journal_mode = ' + sys.argv[2])\n"
              "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
              "c.execute('CREATE TABLE meters (id INTEGER, name TEXT)')\n"
              "c.execute(\"INSERT INTO meters VALUES (1, 'Hall')\")\n"
              "c.execute(\"INSERT INTO meters VALUES (2, 'Pump')\")\n"
              "if sys.argv[3] == 'keep': os._exit(0)\n"
              "c.close()\n");
    TProcess p;
    p.Start(u"/usr/bin/python3",
            {P(Dir.file("meters.py")), P(Dir.file(Name)), P(Journal), Beside == Nothing ? u"close" : u"keep"});
    ASSERT_TRUE(p.WaitFor(20000));
    ASSERT_EQ(p.ExitCode(), 0);
    if (Beside == LogOnly) {
        ASSERT_EQ(::unlink(Dir.file(Name + "-shm").c_str()), 0);
    }
}

}  // namespace

namespace {

// One case of a read that writes nothing: the meters Hall and Pump, written
// with Journal and with Beside beside the file, are read (on a read-only
// medium when asked), and every file of the folder stays as it was, while
// the file is open and after. Gives why the read-only medium could not be
// made, "" when the case ran.
std::string ReadWithoutWriting(const char* Journal, TBeside Beside, bool ReadOnlyMedium) {
    TempDir dir;
    MakeMeters(dir, "plant.db", Journal, Beside);
    // The folder is what the case says.
    const std::map<std::string, std::string> contents = ContentsOf(dir);
    EXPECT_EQ(contents.at("plant.db")[18], std::string(Journal) == "WAL" ? 2 : 1);
    EXPECT_EQ(contents.count("plant.db-wal"), Beside == Nothing ? 0u : 1u);
    EXPECT_EQ(contents.count("plant.db-shm"), Beside == LogAndSharedMemory ? 1u : 0u);
    if (Beside != Nothing) {
        EXPECT_EQ(contents.at("plant.db").find("Pump"), std::string::npos);
        EXPECT_NE(contents.at("plant.db-wal").find("Pump"), std::string::npos);
    }
    const std::set<std::string> files = FilesIn(dir.path());
    std::vector<String> read;
    std::set<std::string> whileOpen;
    const auto readIt = [&] {
        try {
            TDatabase db(P(dir.file("plant.db")));
            for (const auto& row : db.Query(u"SELECT id, name FROM meters ORDER BY id").Rows)
                read.push_back(row.at(0).Text + u" " + row.at(1).Text);
            whileOpen = FilesIn(dir.path());
        } catch (const EDatabaseError& e) {
            read.push_back(e.Message());
        }
    };
    if (ReadOnlyMedium) {
        const std::string why = RunOnReadOnlyFolder(dir.path(), readIt);
        if (!why.empty()) return why;
    } else {
        readIt();
    }
    EXPECT_EQ(read, (std::vector<String>{u"1 Hall", u"2 Pump"}));
    EXPECT_EQ(whileOpen, files);
    EXPECT_EQ(FilesChanged(contents, ContentsOf(dir)), std::set<std::string>{});
    return "";
}

struct TWithoutWritingCase {
    const char* what;
    const char* journal;
    TBeside beside;
};
const TWithoutWritingCase kWithoutWritingCases[] = {
    {"a rollback journal", "DELETE", Nothing},
    {"a log moved into the file", "WAL", Nothing},
    {"a log beside the file", "WAL", LogOnly},
    {"a log and its shared memory beside the file", "WAL", LogAndSharedMemory},
};

}  // namespace

// A read writes nothing: a file that keeps its changes in a log beside it
// (WAL) is read with the rows in that log, without making the log or its
// shared memory and without rewriting them, as a file with a rollback
// journal is. Every file of the folder stays as it was, while the file is
// open and after.
TEST(Database, AReadWritesNothingBesideTheFile) {
    for (const auto& c : kWithoutWritingCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadWithoutWriting(c.journal, c.beside, false), "");
    }
}

// The same files read from a read-only medium (a read-only mount, made in
// namespaces of the test's own), where the engine could make nothing.
TEST(Database, AFileOnAReadOnlyMediumIsReadAsAnyOther) {
    RUN_WHERE_NAMESPACES_CAN_BE_MADE();
    for (const auto& c : kWithoutWritingCases) {
        SCOPED_TRACE(c.what);
        const std::string why = ReadWithoutWriting(c.journal, c.beside, true);
        if (!why.empty()) GTEST_SKIP() << "the read-only medium could not be made: " << why;
    }
}

namespace {

// What stands at a name, as a read could change it: its kind, its identity,
// its size, and the bytes of a file or the target of a link. A pipe is
// never read, which would hold the test.
struct TStanding {
    mode_t Kind = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::string Bytes;
    bool operator==(const TStanding&) const = default;
};

std::map<std::string, TStanding> SnapshotOf(const std::string& Folder) {
    std::map<std::string, TStanding> snapshot;
    for (const std::string& name : FilesIn(Folder)) {
        const std::string path = Folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) continue;
        TStanding& s = snapshot[name];
        s.Kind = st.st_mode & S_IFMT;
        s.Inode = st.st_ino;
        s.Size = st.st_size;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            s.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
            if (n > 0) s.Bytes.assign(target, std::size_t(n));
        }
    }
    return snapshot;
}

// What became of each name from Before to After that does not stand as it stood.
std::vector<std::string> ChangesBetween(const std::map<std::string, TStanding>& Before,
                                        const std::map<std::string, TStanding>& After) {
    std::vector<std::string> changes;
    for (const auto& [name, was] : Before) {
        const auto now = After.find(name);
        if (now == After.end()) changes.push_back(name + " removed");
        else if (now->second.Kind != was.Kind || now->second.Inode != was.Inode) changes.push_back(name + " replaced");
        else if (!(now->second == was)) changes.push_back(name + " changed");
    }
    for (const auto& [name, now] : After)
        if (!Before.count(name)) changes.push_back(name + " made");
    return changes;
}

// Opens every pipe of the folder for reading and writing, which never
// waits: a reader that waits for a writer at one of them goes on.
std::vector<int> ReleasePipesIn(const std::string& Folder) {
    std::vector<int> held;
    for (const std::string& name : FilesIn(Folder)) {
        struct stat st{};
        const std::string path = Folder + "/" + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            held.push_back(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    }
    return held;
}

// The log of a writer that ended without moving it into its file: the rows
// Hall and Pump, each inserted in a transaction of its own (so in the last
// frame of the log, alone, is Pump).
std::string LogOfMeters() {
    TempDir other;
    MakeMeters(other, "plant.db", "WAL", LogOnly);
    return other.read("plant.db-wal");
}

// Adds the row Tank to the meters of Name and leaves it in the log alone, as
// a writer that ends without closing does.
void AddTankInLog(const TempDir& Dir) {
    Dir.write("add.py",
              "import os, sqlite3, sys\n"
              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
              "c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n"
              "os._exit(0)\n");
    TProcess writer;
    writer.Start(u"/usr/bin/python3", {P(Dir.file("add.py")), P(Dir.file("plant.db"))});
    ASSERT_TRUE(writer.WaitFor(20000));
    ASSERT_EQ(writer.ExitCode(), 0);
    ASSERT_EQ(::unlink(Dir.file("plant.db-shm").c_str()), 0);
}

// Ten meters committed, then a transaction that renames them, adds many
// more and a table beside them, cut off once its cache of one page has
// spilled the changes into the file, its head too: the file alone no longer
// reads, and the journal is the only copy of the ten as they were.
void LeaveHotJournal(const TempDir& Dir) {
    Dir.write("hot.py",
              "import os, sqlite3, sys\n"
              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "c.execute('PRAGMA cache_size = 1')\n"
              "c.execute('CREATE TABLE meters (id INTEGER, name TEXT)')\n"
              "for i in range(10): c.execute('INSERT INTO meters VALUES (?, ?)', (i, 'm%d' % i))\n"
              "c.execute('BEGIN')\n"
              "c.execute(\"UPDATE meters SET name = 'changed'\")\n"
              "for i in range(10, 2000): c.execute('INSERT INTO meters VALUES (?, ?)', (i, 'x' * 200))\n"
              "c.execute('CREATE TABLE later (x)')\n"
              "for i in range(2000): c.execute('INSERT INTO later VALUES (?)', ('y' * 200,))\n"
              "os._exit(0)\n");
    TProcess writer;
    writer.Start(u"/usr/bin/python3", {P(Dir.file("hot.py")), P(Dir.file("plant.db"))});
    ASSERT_TRUE(writer.WaitFor(20000));
    ASSERT_EQ(writer.ExitCode(), 0);
    // The file holds the changes, the journal the rows as they were.
    ASSERT_GT(Dir.read("plant.db-journal").size(), 512u);
    ASSERT_NE(Dir.read("plant.db").find("changed"), std::string::npos);
}

}  // namespace

namespace {

// What the engine's own reader gives for Sql on a private copy of Folder
// (links kept as links), opened as any program opens a file, which rolls a
// journal back and takes a log in: a row a line, its values by blanks, or
// "ERROR: " and the engine's message.
std::vector<String> EngineReadsACopy(const TempDir& Folder, const std::string& Name, const String& Sql) {
    const TempDir script;
    script.write("read.py",
                 "import os, shutil, sqlite3, sys, tempfile\n"
                 "with tempfile.TemporaryDirectory() as d:\n"
                 "    copy = os.path.join(d, 'copy')\n"
                 "    shutil.copytree(sys.argv[1], copy, symlinks=True)\n"
                 "    try:\n"
                 "        for row in sqlite3.connect(os.path.join(copy, sys.argv[2])).execute(sys.argv[3]):\n"
                 "            print(' '.join('' if v is None else str(v) for v in row))\n"
                 "    except sqlite3.Error as e:\n"
                 "        print('ERROR: ' + str(e))\n");
    const TProgramOutput run =
        RunForOutput(u"/usr/bin/python3", {P(script.file("read.py")), P(Folder.path()), P(Name), Sql}, 20000, 1 << 20);
    EXPECT_EQ(run.ExitCode, 0) << "the engine's own reader failed";
    std::vector<String> rows;
    for (const String& line : SplitString(Utf8ToString(run.Output), u'\n'))
        if (!line.empty()) rows.push_back(line);
    return rows;
}

// Whether what the read gave is what the engine's own reader gave: the
// same rows, or a refusal that carries the engine's message.
bool ReadAsTheEngine(const std::vector<String>& Read, const std::vector<String>& Engine) {
    if (Engine.size() == 1 && Engine[0].starts_with(u"ERROR: "))
        return Read.size() == 1 && Read[0].find(Engine[0].substr(7)) != String::npos;
    return Read == Engine;
}

}  // namespace

// Whatever stands beside a database (a log that holds no frame, or whose
// last frame fails its checksum; a log beside an empty file or one of a
// single byte, which the engine takes for empty, or beside a file whose head
// says it keeps a rollback journal; a head whose read version alone says
// log; a rollback journal that a writer ended in the middle of its changes
// left; a link at the log's name; the same beside the file that the
// database's name links to) is another program's and may be the only copy
// of its rows: a read deletes, truncates, replaces or makes nothing in the
// folder, while the file is open or after, and gives what the engine's own
// reader gives on a private copy of the folder. Something other than a file
// at the name of a log or a rollback journal (a pipe, a folder) is named in
// a refusal, never waited on; a pipe at the shared memory's name is no
// matter to a read that makes none.
TEST(Database, AReadLeavesWhateverStandsBesideTheFileAsItWas) {
    const String meters = u"SELECT id, name FROM meters ORDER BY id";
    const std::vector<String> both = {u"1 Hall", u"2 Pump"};
    const auto moved = [](const TempDir& Dir) { MakeMeters(Dir, "plant.db", "WAL", Nothing); };
    const auto rollback = [](const TempDir& Dir) { MakeMeters(Dir, "plant.db", "DELETE", Nothing); };
    const auto fifo = [](const TempDir& Dir, const std::string& Name) {
        ASSERT_EQ(::mkfifo(Dir.file(Name).c_str(), 0644), 0) << std::strerror(errno);
    };
    const auto versions = [&](int Read, int Write) {
        return [=](const TempDir& Dir) {
            moved(Dir);
            std::string head = Dir.read("plant.db");
            head[18] = char(Write);
            head[19] = char(Read);
            Dir.write("plant.db", head);
        };
    };
    const auto refused = [](const TempDir& Dir, const std::string& Name, const char16_t* What, const char16_t* Kind) {
        return u"Cannot open database \"" + P(Dir.file("plant.db")) + u"\": its " + What + u" \"" +
               P(Dir.file(Name)) + u"\" is a " + Kind + u", not a file";
    };
    const std::string log = LogOfMeters();
    const struct {
        const char* what;
        std::function<void(const TempDir&)> make;
        String sql;
        // The rows read, or the one message; a case that the engine can read
        // is also read by the engine's own reader on a private copy.
        std::function<std::vector<String>(const TempDir&)> rows;
        bool engineReadsIt = true;
    } cases[] = {
        {"a log whose only frame fails its checksum",
         [&](const TempDir& Dir) {
             moved(Dir);
             AddTankInLog(Dir);
             std::string damaged = Dir.read("plant.db-wal");
             ASSERT_EQ(damaged.size(), 32u + 24u + 4096u);  // the log's head, the frame's, its page
             damaged[damaged.size() - 100] ^= 1;
             Dir.write("plant.db-wal", damaged);
         },
         meters, [&](const TempDir&) { return both; }},
        {"a log whose last frame fails its checksum",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogOnly);
             std::string damaged = Dir.read("plant.db-wal");
             damaged[damaged.size() - 100] ^= 1;  // inside the last page: the row Pump
             Dir.write("plant.db-wal", damaged);
         },
         meters, [](const TempDir&) { return std::vector<String>{u"1 Hall"}; }},
        {"an empty log", [&](const TempDir& Dir) { moved(Dir); Dir.write("plant.db-wal", ""); }, meters,
         [&](const TempDir&) { return both; }},
        {"a log of its head alone",
         [&](const TempDir& Dir) { moved(Dir); Dir.write("plant.db-wal", log.substr(0, 32)); }, meters,
         [&](const TempDir&) { return both; }},
        {"a pipe at the log's name", [&](const TempDir& Dir) { moved(Dir); fifo(Dir, "plant.db-wal"); }, meters,
         [&](const TempDir& Dir) { return std::vector<String>{refused(Dir, "plant.db-wal", u"log", u"pipe")}; },
         false},
        {"a folder at the log's name",
         [&](const TempDir& Dir) { moved(Dir); ASSERT_EQ(::mkdir(Dir.file("plant.db-wal").c_str(), 0755), 0); },
         meters,
         [&](const TempDir& Dir) { return std::vector<String>{refused(Dir, "plant.db-wal", u"log", u"folder")}; },
         false},
        {"a pipe at the rollback journal's name",
         [&](const TempDir& Dir) { rollback(Dir); fifo(Dir, "plant.db-journal"); }, meters,
         [&](const TempDir& Dir) {
             return std::vector<String>{refused(Dir, "plant.db-journal", u"rollback journal", u"pipe")};
         },
         false},
        {"a folder at the rollback journal's name",
         [&](const TempDir& Dir) {
             rollback(Dir);
             ASSERT_EQ(::mkdir(Dir.file("plant.db-journal").c_str(), 0755), 0);
         },
         meters,
         [&](const TempDir& Dir) {
             return std::vector<String>{refused(Dir, "plant.db-journal", u"rollback journal", u"folder")};
         },
         false},
        {"a pipe at the shared memory's name beside a log",
         [&](const TempDir& Dir) { MakeMeters(Dir, "plant.db", "WAL", LogOnly); fifo(Dir, "plant.db-shm"); }, meters,
         [&](const TempDir&) { return both; }, false},
        // The engine takes an empty file for an empty database, and its log
        // for a leftover of another; its file layer takes a file of one byte
        // for an empty one.
        {"an empty file with a log beside it",
         [&](const TempDir& Dir) { Dir.write("plant.db", ""); Dir.write("plant.db-wal", log); },
         u"SELECT count(*) FROM sqlite_master", [](const TempDir&) { return std::vector<String>{u"0"}; }},
        {"a file of one byte with a log beside it",
         [&](const TempDir& Dir) { Dir.write("plant.db", "S"); Dir.write("plant.db-wal", log); },
         u"SELECT count(*) FROM sqlite_master", [](const TempDir&) { return std::vector<String>{u"0"}; }},
        {"a file of one byte with a log beside it, asked for a table",
         [&](const TempDir& Dir) { Dir.write("plant.db", "S"); Dir.write("plant.db-wal", log); }, meters,
         [](const TempDir&) {
             return std::vector<String>{u"no such table: meters Unable to execute statement"};
         }},
        // Shorter than the engine's header, and longer than one byte: the
        // pages are the log's.
        {"a file of 50 bytes with a log beside it",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogOnly);
             Dir.write("plant.db", Dir.read("plant.db").substr(0, 50));
         },
         meters, [&](const TempDir&) { return both; }},
        // The engine reads a file through the log at its name, whatever its head says.
        {"a file whose head says rollback journal, with a log beside it",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogOnly);
             std::string head = Dir.read("plant.db");
             head[18] = head[19] = 1;
             Dir.write("plant.db", head);
         },
         meters, [&](const TempDir&) { return both; }},
        // The engine goes to a log by the head's read version alone.
        {"read version 2, write version 0", versions(2, 0), meters, [&](const TempDir&) { return both; }},
        {"read version 2, write version 1", versions(2, 1), meters, [&](const TempDir&) { return both; }},
        {"read version 2, write version 3", versions(2, 3), meters, [&](const TempDir&) { return both; }},
        {"read version 2, write version 0x82", versions(2, 0x82), meters, [&](const TempDir&) { return both; }},
        {"read version 1, write version 2", versions(1, 2), meters, [&](const TempDir&) { return both; }},
        // A writer ended in the middle of its changes: ten rows committed,
        // then a transaction that changed them and added many, cut off after
        // it wrote into the file; the engine rolls the journal back.
        {"a rollback journal left by a writer that ended mid-transaction",
         [&](const TempDir& Dir) { LeaveHotJournal(Dir); }, u"SELECT count(*), min(name), max(name) FROM meters",
         [](const TempDir&) { return std::vector<String>{u"10 m0 m9"}; }},
        // The engine opens no log or journal through a link ("unable to
        // open database file"); the read follows it, as the user would.
        {"a link to a log at the log's name",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogOnly);
             ASSERT_EQ(::rename(Dir.file("plant.db-wal").c_str(), Dir.file("saved.log").c_str()), 0);
             ASSERT_EQ(::symlink("saved.log", Dir.file("plant.db-wal").c_str()), 0);
         },
         meters, [&](const TempDir&) { return both; }, false},
        // The private copy reads the log it was given as the engine reads
        // one at the log's name: its damaged last frame, an empty one and
        // the shared memory beside it are what they would be there.
        {"a link to a log whose last frame fails its checksum",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogOnly);
             std::string damaged = Dir.read("plant.db-wal");
             damaged[damaged.size() - 100] ^= 1;  // inside the last page: the row Pump
             Dir.write("saved.log", damaged);
             ASSERT_EQ(::unlink(Dir.file("plant.db-wal").c_str()), 0);
             ASSERT_EQ(::symlink("saved.log", Dir.file("plant.db-wal").c_str()), 0);
         },
         meters, [](const TempDir&) { return std::vector<String>{u"1 Hall"}; }, false},
        {"a link to an empty log",
         [&](const TempDir& Dir) {
             moved(Dir);
             Dir.write("saved.log", "");
             ASSERT_EQ(::symlink("saved.log", Dir.file("plant.db-wal").c_str()), 0);
         },
         meters, [&](const TempDir&) { return both; }, false},
        {"a link to a log with its shared memory beside the file",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "plant.db", "WAL", LogAndSharedMemory);
             ASSERT_EQ(::rename(Dir.file("plant.db-wal").c_str(), Dir.file("saved.log").c_str()), 0);
             ASSERT_EQ(::symlink("saved.log", Dir.file("plant.db-wal").c_str()), 0);
         },
         meters, [&](const TempDir&) { return both; }, false},
        {"a link to a file with a link to a log beside it",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "real.db", "WAL", LogOnly);
             ASSERT_EQ(::rename(Dir.file("real.db-wal").c_str(), Dir.file("saved.log").c_str()), 0);
             ASSERT_EQ(::symlink("saved.log", Dir.file("real.db-wal").c_str()), 0);
             ASSERT_EQ(::symlink("real.db", Dir.file("plant.db").c_str()), 0);
         },
         meters, [&](const TempDir&) { return both; }, false},
        {"a link to a journal left by a writer that ended mid-transaction",
         [&](const TempDir& Dir) {
             LeaveHotJournal(Dir);
             ASSERT_EQ(::rename(Dir.file("plant.db-journal").c_str(), Dir.file("saved.journal").c_str()), 0);
             ASSERT_EQ(::symlink("saved.journal", Dir.file("plant.db-journal").c_str()), 0);
         },
         u"SELECT count(*), min(name), max(name) FROM meters",
         [](const TempDir&) { return std::vector<String>{u"10 m0 m9"}; }, false},
        // The engine reads the file a link leads to, and looks beside that
        // file for its log and journal.
        {"a link to a file with a pipe at its journal's name",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "real.db", "DELETE", Nothing);
             ASSERT_EQ(::symlink("real.db", Dir.file("plant.db").c_str()), 0);
             fifo(Dir, "real.db-journal");
         },
         meters,
         [&](const TempDir& Dir) {
             return std::vector<String>{u"Cannot open database \"" + P(Dir.file("plant.db")) +
                                        u"\": its rollback journal \"" + P(Dir.file("real.db-journal")) +
                                        u"\" is a pipe, not a file"};
         },
         false},
        {"a link to a file whose head says rollback journal, with a log beside it",
         [&](const TempDir& Dir) {
             MakeMeters(Dir, "real.db", "WAL", LogOnly);
             std::string head = Dir.read("real.db");
             head[18] = head[19] = 1;
             Dir.write("real.db", head);
             ASSERT_EQ(::symlink("real.db", Dir.file("plant.db").c_str()), 0);
         },
         meters, [&](const TempDir&) { return both; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir);
        if (testing::Test::HasFatalFailure()) return;
        const std::map<std::string, TStanding> before = SnapshotOf(dir.path());
        std::vector<String> read;
        std::map<std::string, TStanding> whileOpen = before;
        std::promise<void> done;
        std::thread reader([&] {
            try {
                TDatabase db(P(dir.file("plant.db")));
                for (const auto& row : db.Query(c.sql).Rows) {
                    String text;
                    for (const TDbValue& v : row) text += (text.empty() ? u"" : u" ") + v.Text;
                    read.push_back(text);
                }
                whileOpen = SnapshotOf(dir.path());
            } catch (const EDatabaseError& e) {
                read.push_back(e.Message());
            }
            done.set_value();
        });
        // A generous limit: a read that waits on a pipe fails instead of hanging.
        const bool ended = done.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the read waited on a pipe";
        const std::vector<int> held = ended ? std::vector<int>{} : ReleasePipesIn(dir.path());
        reader.join();
        for (int fd : held) ::close(fd);
        EXPECT_EQ(read, c.rows(dir));
        EXPECT_EQ(ChangesBetween(before, whileOpen), std::vector<std::string>{}) << "while open";
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(dir.path())), std::vector<std::string>{});
        if (c.engineReadsIt) {
            const std::vector<String> engine = EngineReadsACopy(dir, "plant.db", c.sql);
            EXPECT_TRUE(ReadAsTheEngine(read, engine)) << "the engine's own reader gave " << StringToUtf8(engine.empty() ? u"nothing" : engine[0]);
        }
    }
}

// A file written by another program while it is open, read without a lock
// on it, is read again: a query after the writing sees the new row, whatever
// lay beside the file before.
TEST(Database, AFileWrittenWhileItIsOpenIsReadAgain) {
    const struct {
        const char* what;
        TBeside beside;
    } cases[] = {
        {"a log moved into the file", Nothing},
        {"a log beside the file", LogOnly},
        {"a log and its shared memory beside the file", LogAndSharedMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeMeters(dir, "plant.db", "WAL", c.beside);
        // The row stays in the log, as a writer leaves it that ends without closing.
        dir.write("add.py",
                  "import os, sqlite3, sys\n"
                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                  "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
                  "c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n"
                  "os._exit(0)\n");
        TDatabase db(P(dir.file("plant.db")));
        const String count = u"SELECT count(*) FROM meters";
        EXPECT_EQ(db.Query(count).Rows.at(0).at(0).Text, u"2");
        TProcess writer;
        writer.Start(u"/usr/bin/python3", {P(dir.file("add.py")), P(dir.file("plant.db"))});
        ASSERT_TRUE(writer.WaitFor(20000));
        ASSERT_EQ(writer.ExitCode(), 0);
        EXPECT_EQ(db.Query(count).Rows.at(0).at(0).Text, u"3");
    }
}

// A file that another program has open and writes to keeps its newest rows
// in the log beside it: a read sees them, and makes no file of its own.
TEST(Database, AFileThatAnotherProgramWritesIsReadWithTheRowsInItsLog) {
    TempDir dir;
    MakeDatabase(dir, "plant.db",
                 "PRAGMA journal_mode = WAL; CREATE TABLE meters (id INTEGER);"
                 "INSERT INTO meters VALUES (1);");
    // The writer adds a row, keeps it in the log, and stays until released
    // (a minute at most).
    dir.write("writer.py",
              "import os, sqlite3, sys, time\n"
              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
              "c.execute('INSERT INTO meters VALUES (2)')\n"
              "open(sys.argv[2], 'w').close()\n"
              "for i in range(1200):\n"
              "    if os.path.exists(sys.argv[3]): break\n"
              "    time.sleep(0.05)\n"
              "c.close()\n");
    const TempDir signals;  // apart, so that the file's folder is not changed by them
    const std::string ready = signals.file("ready"), release = signals.file("release");
    TProcess writer;
    writer.Start(u"/usr/bin/python3", {P(dir.file("writer.py")), P(dir.file("plant.db")), P(ready), P(release)});
    for (int i = 0; i < 3000 && ::access(ready.c_str(), F_OK) != 0; ++i) ::usleep(20000);
    ASSERT_EQ(::access(ready.c_str(), F_OK), 0) << "the writer did not start";
    const std::set<std::string> files = FilesIn(dir.path());
    ASSERT_EQ(files.count("plant.db-wal"), 1u);
    {
        TDatabase db(P(dir.file("plant.db")));
        EXPECT_EQ(db.Query(u"SELECT count(*) FROM meters").Rows.at(0).at(0).Text, u"2");
        EXPECT_EQ(FilesIn(dir.path()), files);
    }
    WriteFixtureFile(release, "x");
    EXPECT_TRUE(writer.WaitFor(60000));
}

// A desktop database is read by the helper beside the program: what the
// helper answers reaches the caller as the engine's results do, and every
// way the helper can fail (a crash, an exit code, an answer cut short or
// damaged, an answer past the limits, a run past the time) is a message
// that says which. The driver itself is exercised by the helper on a file
// that is no database; for want of a real desktop database here, a
// stand-in gives the answers a real one would.
TEST(Database, ADesktopDatabaseIsReadByItsHelperAndEachFailureOfItIsTold) {
    using namespace DesktopDatabaseFormat;
    TempDir dir;
    dir.write("plant.mdb", std::string(4096, 'x'));
    const String file = P(dir.file("plant.mdb"));
    TStandInDatabaseReader reader(dir, "exit 0");
    int answers = 0;
    const auto answer = [&](const TDesktopAnswer& a) {
        const std::string name = "answer" + std::to_string(++answers);
        dir.write(name, a.Bytes);
        return "cat '" + dir.file(name) + "'";
    };
    const TDesktopAnswer meters = TDesktopAnswer()
                                      .Field(Text, "name")
                                      .Field(Integer, "id")
                                      .Field(Blob, "photo")
                                      .Field(DateTime, "read at")
                                      .Row()
                                      .Value(6, "K\xC3\xBC" "che")
                                      .Value(4, "12")
                                      .Value(3, "")
                                      .Value(8, "2024-01-31 23:59:00")
                                      .Row()
                                      .Null()
                                      .Value(4, "-3")
                                      .Null()
                                      .Null();

    reader.Rewrite(answer(TDesktopAnswer(meters).End()));
    TDatabase db(file);
    // Small limits of rows and bytes, and no time limit to speak of: a
    // busy machine never lets the time stop a helper before the limit a
    // case tests. The time limit has a case of its own, with the others
    // out of its way.
    TDbLimits small;
    small.MaxRows = 5;
    small.MaxBytes = Int64(1) << 20;
    small.MaxMilliseconds = INT_MAX;
    TDbLimits briefly;
    briefly.MaxRows = briefly.MaxBytes = Int64(1) << 62;
    briefly.MaxMilliseconds = 400;
    const TDbResult r = db.Query(u"SELECT * FROM [meters \u00fc]", small);
    EXPECT_EQ(dir.read("args"), dir.file("plant.mdb") + "\nSELECT * FROM [meters \xC3\xBC]\n5\n1048576\n");
    ASSERT_EQ(r.Fields.size(), 4u);
    const TDbField fields[] = {{u"name", dftString}, {u"id", dftInteger}, {u"photo", dftBlob}, {u"read at", dftDateTime}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.Fields[i].Name, fields[i].Name);
        EXPECT_EQ(r.Fields[i].Type, fields[i].Type);
    }
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][0].Text, u"K\u00FCche");
    EXPECT_EQ(r.Rows[0][0].ActualSize, 6);
    EXPECT_EQ(r.Rows[0][2].IsNull, false);
    EXPECT_EQ(r.Rows[0][2].ActualSize, 3);
    EXPECT_EQ(r.Rows[0][3].Text, u"2024-01-31 23:59:00");
    EXPECT_EQ(r.Rows[1][0].IsNull, true);
    EXPECT_EQ(r.Rows[1][1].Text, u"-3");

    const String read = u"Cannot read database \"" + file + u"\": ";
    const String stopped = u"The query was stopped: ";
    TDesktopAnswer sixRows = TDesktopAnswer().Field(Integer, "n");
    for (int i = 0; i < 6; ++i) sixRows.Row().Value(4, std::to_string(i));
    const struct {
        const char* what;
        std::string script;
        String message;
        const TDbLimits* limits = nullptr;  // nullptr: small
    } cases[] = {
        {"the driver refuses the statement", answer(TDesktopAnswer().Said(RefusedTag, "no such table").End()),
         u"no such table"},
        {"the helper stopped at the rows", answer(TDesktopAnswer(meters).Stopped(StopRows).End()),
         stopped + u"it gives more than 5 rows"},
        {"the helper stopped at the bytes", answer(TDesktopAnswer(meters).Stopped(StopBytes).End()),
         stopped + u"its result comes to more than 1 MiB"},
        {"more rows than allowed, not stopped", answer(sixRows.End()), stopped + u"it gives more than 5 rows"},
        {"a value larger than allowed, not stopped",
         answer(TDesktopAnswer().Field(Text, "t").Row().Value(1 << 20, std::string(1 << 20, 'a')).End()),
         stopped + u"its result comes to more than 1 MiB"},
        {"an answer without end", answer(meters), read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"an answer cut in a value", answer(TDesktopAnswer().Field(Text, "t").Row().Value(5, "abc")),
         read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"a row short of a value", answer(TDesktopAnswer().Field(Text, "t").Field(Text, "u").Row().Null().End()),
         read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"bytes after the end", answer(TDesktopAnswer(meters).End().End()),
         read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"a record of no kind", answer(TDesktopAnswer().Said('?', "x").End()),
         read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"nothing at all", "exit 0", read + u"the answer of the helper mdb_reader was cut short or damaged"},
        {"a crash", "kill -SEGV $$", read + u"the helper mdb_reader crashed (signal 11)"},
        {"a crash after half an answer", answer(meters) + "; kill -ABRT $$", read + u"the helper mdb_reader crashed (signal 6)"},
        {"an exit code", "exit 3", read + u"the helper mdb_reader failed (exit code 3)"},
        {"an answer without end", "exec cat /dev/zero", stopped + u"its result comes to more than 1 MiB"},
        {"a run without end", "exec sleep 60", stopped + u"it took longer than 400 ms", &briefly},
    };
    for (const auto& c : cases) {
        reader.Rewrite(c.script);
        EXPECT_EQ(MessageOf([&] { db.Query(u"SELECT * FROM meters", c.limits ? *c.limits : small); }), c.message) << c.what;
    }

    // The opening: the driver's refusal, and the helper's own failures.
    const String open = u"Cannot open database \"" + file + u"\": ";
    const struct {
        const char* what;
        std::string script;
        String message;
    } opens[] = {
        {"the driver cannot open the file", answer(TDesktopAnswer().Said(CannotOpenTag, "not a database").End()),
         open + u"not a database"},
        {"a crash", "kill -SEGV $$", open + u"the helper mdb_reader crashed (signal 11)"},
        {"an exit code", "exit 1", open + u"the helper mdb_reader failed (exit code 1)"},
        {"an answer cut short", "printf O", open + u"the answer of the helper mdb_reader was cut short or damaged"},
    };
    for (const auto& c : opens) {
        reader.Rewrite(c.script, true);
        EXPECT_EQ(MessageOf([&] { TDatabase d(file); }), c.message) << c.what;
    }
    SetDesktopDatabaseReaderForTest(P(dir.file("none")));
    EXPECT_EQ(MessageOf([&] { TDatabase d(file); }),
              open + u"the helper mdb_reader was not found beside the program (" + P(dir.file("none")) + u")");
}

namespace {

// Whether a library whose file name holds Name is loaded into this process.
bool Loaded(const std::string& Name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(Name) != std::string::npos) return true;
    return false;
}

}  // namespace

// The real helper, beside the test as beside the program, with the real
// driver: a file that is no desktop database is told at the opening, and
// neither the driver nor its manager is ever loaded into the program.
TEST(Database, TheHelperBesideTheProgramTellsAFileThatIsNoDesktopDatabase) {
    TempDir dir;
    dir.write("fake.accdb", std::string(4096, 'x'));
    const String file = P(dir.file("fake.accdb"));
    const String message = MessageOf([&] { TDatabase d(file); });
    EXPECT_TRUE(message.starts_with(u"Cannot open database \"" + file + u"\": ")) << StringToUtf8(message);
    EXPECT_EQ(message.find(u"helper"), String::npos) << StringToUtf8(message);
    EXPECT_EQ(dir.read("fake.accdb"), std::string(4096, 'x'));
    EXPECT_FALSE(Loaded("libmdbodbc"));
    EXPECT_FALSE(Loaded("libodbc"));
}

// The path goes into the driver's connection string: one that would end it
// and add attributes of its own is refused before the driver sees it.
TEST(Database, TheHelperRefusesAPathThatWouldEndTheDriversConnectionString) {
    TempDir dir;
    for (const char* name : {"plant;DRIVER=other.mdb", "plant{x}.mdb"}) {
        dir.write(name, std::string(4096, 'x'));
        const String file = P(dir.file(name));
        const String message = MessageOf([&] { TDatabase d(file); });
        EXPECT_EQ(message, u"Cannot open database \"" + file +
                               u"\": its path holds \";\", \"{\" or \"}\", which the database driver cannot be given")
            << name;
        EXPECT_EQ(dir.read(name), std::string(4096, 'x'));
    }
}

// A writer that opens a file kept in a rollback journal, adds a row and
// closes it, over and over, leaves the file free only for moments: each
// read waits for one, within its time, and gives the rows committed so far
// rather than "database is locked" (of 30 reads beside such a writer, 2 or
// 3 gave that message, after waiting up to 12 s, when every wait of the
// engine took its own 5 s with ever longer naps).
TEST(Database, AReadBesideAWriterThatWritesInALoopGivesTheRowsCommitted) {
    TempDir dir;
    MakeDatabase(dir, "plant.db", "CREATE TABLE meters (id INTEGER); INSERT INTO meters VALUES (1);");
    dir.write("loop.py",
              "import os, sqlite3, sys, time\n"
              "open(sys.argv[2], 'w').close()\n"
              "end = time.time() + 120\n"
              "while time.time() < end and not os.path.exists(sys.argv[3]):\n"
              "    c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "    c.execute('INSERT INTO meters VALUES (2)')\n"
              "    c.close()\n");
    const TempDir signals;  // apart, so that the file's folder is the writer's alone
    const std::string started = signals.file("started"), stop = signals.file("stop");
    TProcess writer;
    writer.Start(u"/usr/bin/python3", {P(dir.file("loop.py")), P(dir.file("plant.db")), P(started), P(stop)});
    for (int i = 0; i < 3000 && ::access(started.c_str(), F_OK) != 0; ++i) ::usleep(20000);
    ASSERT_EQ(::access(started.c_str(), F_OK), 0) << "the writer did not start";
    std::vector<String> refusals;
    long long last = 0;
    for (int i = 0; i < 30; ++i) {
        try {
            TDatabase db(P(dir.file("plant.db")));
            const long long count = StrToInt64(db.Query(u"SELECT count(*) FROM meters").Rows.at(0).at(0).Text);
            EXPECT_GE(count, std::max(1LL, last));  // committed rows never go
            last = count;
        } catch (const EDatabaseError& e) {
            refusals.push_back(e.Message());
        }
    }
    WriteFixtureFile(stop, "x");
    EXPECT_TRUE(writer.WaitFor(60000));
    EXPECT_EQ(refusals, std::vector<String>{});
}

namespace {

// A program that stands beside the reads in a loop until stopped (two
// minutes at most): Loop is Python that runs while going() holds, with the
// database's name in db.
class TLoopBeside {
public:
    TLoopBeside(const TempDir& Dir, const std::string& Database, const std::string& Loop) {
        Dir.write("beside.py",
                  "import os, sqlite3, sys, time\n"
                  "db = sys.argv[1]\n"
                  "end = time.time() + 120\n"
                  "def going(): return time.time() < end and not os.path.exists(sys.argv[3])\n"
                  "open(sys.argv[2], 'w').close()\n" +
                      Loop);
        started_ = signals_.file("started");
        stop_ = signals_.file("stop");
        program_.Start(u"/usr/bin/python3", {P(Dir.file("beside.py")), P(Dir.file(Database)), P(started_), P(stop_)});
        for (int i = 0; i < 3000 && ::access(started_.c_str(), F_OK) != 0; ++i) ::usleep(20000);
        EXPECT_EQ(::access(started_.c_str(), F_OK), 0) << "the program beside did not start";
    }
    ~TLoopBeside() {
        WriteFixtureFile(stop_, "x");
        EXPECT_TRUE(program_.WaitFor(60000));
        EXPECT_EQ(program_.ExitCode(), 0) << "the program beside failed";
    }

private:
    const TempDir signals_;  // apart, so that the file's folder is the program's alone
    std::string started_, stop_;
    TProcess program_;
};

// Reads the meters of File Times times, each in a connection of its own:
// the refusals, and a failure where a count went below the one before.
std::vector<String> RefusalsOfReads(const String& File, int Times) {
    std::vector<String> refusals;
    long long last = 0;
    for (int i = 0; i < Times; ++i) {
        try {
            TDatabase db(File);
            const long long count = StrToInt64(db.Query(u"SELECT count(*) FROM meters").Rows.at(0).at(0).Text);
            EXPECT_GE(count, std::max(1LL, last));  // committed rows never go
            last = count;
        } catch (const EDatabaseError& e) {
            refusals.push_back(e.Message());
        }
    }
    return refusals;
}

}  // namespace

// A writer makes the journal of a file at the start of each change and
// removes it when it commits, and a log goes with the last connection: a
// read that found one may find it gone by the time it opens it. Such a
// journal or log is none, as the engine takes it, and one made anew
// meanwhile is looked at again: of many reads beside each of these, none is
// refused and each gives the rows committed so far (of 400 reads beside a
// program that made and removed a journal, about a quarter were refused as
// "cannot be read: No such file or directory").
TEST(Database, AJournalOrLogGoneByTheTimeItIsOpenedIsNoneAndTheReadGoesOn) {
    const struct {
        const char* what;
        const char* journal;
        std::string loop;
    } cases[] = {
        {"a writer that commits in a loop", "DELETE",
         "c = sqlite3.connect(db, isolation_level=None)\n"
         "while going(): c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n"},
        {"a writer that opens, commits and closes in a loop", "DELETE",
         "while going():\n"
         "    c = sqlite3.connect(db, isolation_level=None)\n"
         "    c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n"
         "    c.close()\n"},
        {"a writer in log mode that opens, commits and closes in a loop", "WAL",
         "while going():\n"
         "    c = sqlite3.connect(db, isolation_level=None)\n"
         "    c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n"
         "    c.close()\n"},
        {"a program that makes and removes an empty journal", "DELETE",
         "while going():\n"
         "    open(db + '-journal', 'w').close()\n"
         "    os.remove(db + '-journal')\n"},
        {"a program that makes and removes a journal that holds nothing to roll back", "DELETE",
         "while going():\n"
         "    with open(db + '-journal', 'wb') as j: j.write(bytes(512))\n"
         "    os.remove(db + '-journal')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeMeters(dir, "plant.db", c.journal, Nothing);
        TLoopBeside beside(dir, "plant.db", c.loop);
        EXPECT_EQ(RefusalsOfReads(P(dir.file("plant.db")), 40), std::vector<String>{});
    }
}

namespace {

// Sets the variable Name of the environment of this process and of the
// programs it starts to Value, for as long as it lives.
class TEnvironmentAt {
public:
    TEnvironmentAt(const char* Name, const std::string& Value) : name_(Name) {
        if (const char* was = std::getenv(Name)) was_ = was;
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TEnvironmentAt() {
        if (was_) ::setenv(name_, was_->c_str(), 1);
        else ::unsetenv(name_);
    }
    TEnvironmentAt(const TEnvironmentAt&) = delete;
    TEnvironmentAt& operator=(const TEnvironmentAt&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

// The program that reads a database as the configurator does, beside the test.
String DatabaseReader() {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder(self, n > 0 ? std::size_t(n) : 0);
    return P(folder.substr(0, folder.rfind('/')) + "/read_database");
}

// The lines a reader reported.
std::vector<std::string> LinesOf(const std::string& File) {
    std::vector<std::string> lines;
    std::ifstream in(File);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether what Folder holds, and what each folder in it holds, is its
// user's alone.
std::vector<std::string> OpenToOthers(const std::string& Folder) {
    std::vector<std::string> open;
    for (const std::string& name : FilesIn(Folder)) {
        const std::string path = Folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if ((st.st_mode & 077) != 0) open.push_back(name);
        if (S_ISDIR(st.st_mode))
            for (const std::string& inner : OpenToOthers(path)) open.push_back(name + "/" + inner);
    }
    return open;
}

}  // namespace

// What a read makes it removes, also when it is killed: a private copy (a
// read through a journal left mid-transaction, or beside a writer whose
// journal it finds) that a killed read left in the temporary folder goes
// at the next read, while the copy of a reader that reads on is never
// touched (neither it nor a read beside it is ever refused), and no copy is
// open to another user. The temporary folder is as it was before.
TEST(Database, ACopyThatAKilledReadLeftGoesAtTheNextRead) {
    const struct {
        const char* what;
        bool hotJournal;       // else a file kept in a rollback journal, its writer beside
        const char* reader;    // "hold": killed while its copy is open; "loop": at any moment
        int kills;
    } cases[] = {
        {"a read killed while its copy is open", true, "hold", 2},
        {"reads of a journal left mid-transaction killed at any moment", true, "loop", 10},
        {"reads beside a writer that commits in a loop killed at any moment", false, "loop", 10},
    };
    std::srand(unsigned(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, temporary;
        if (c.hotJournal) LeaveHotJournal(dir);
        else MakeMeters(dir, "plant.db", "DELETE", Nothing);
        if (testing::Test::HasFatalFailure()) return;
        const String file = P(dir.file("plant.db"));
        const TempDir reports;
        std::optional<TLoopBeside> writer;
        if (!c.hotJournal)
            writer.emplace(dir, "plant.db",
                           "c = sqlite3.connect(db, isolation_level=None)\n"
                           "while going(): c.execute(\"INSERT INTO meters VALUES (3, 'Tank')\")\n");
        // The toolkit of a reader makes its runtime folder in the temporary
        // folder when none is given.
        const TempDir runtime;
        ::chmod(runtime.path().c_str(), 0700);
        const TEnvironmentAt runtimeAt("XDG_RUNTIME_DIR", runtime.path());
        const TEnvironmentAt temporaryAt("TMPDIR", temporary.path());
        const std::map<std::string, TStanding> before = SnapshotOf(temporary.path());
        // This process reads beside the readers that are killed.
        std::atomic<bool> killing{true};
        std::vector<String> refusedHere;
        std::thread beside([&] {
            while (killing) {
                const std::vector<String> refusals = RefusalsOfReads(file, 1);
                refusedHere.insert(refusedHere.end(), refusals.begin(), refusals.end());
            }
        });
        std::vector<std::string> reported;
        int leftBehind = 0;
        for (int kill = 0; kill < c.kills; ++kill) {
            const std::string report = reports.file("report" + std::to_string(kill));
            TProcess reader;
            reader.Start(DatabaseReader(), {P(c.reader), file, P(report)});
            bool reached = false;
            if (std::string(c.reader) == "hold") {
                reached = WaitUntil([&] { return !LinesOf(report).empty(); });
                EXPECT_EQ(OpenToOthers(temporary.path()), std::vector<std::string>{});
            } else {
                // Past a read or two, then at a moment of chance within the next.
                const std::size_t reads = 1 + std::size_t(kill % 2);
                reached = WaitUntil([&] { return LinesOf(report).size() >= reads; });
                ::usleep(useconds_t(std::rand() % 3000));
            }
            ::kill(reader.Pid(), SIGKILL);
            EXPECT_TRUE(reader.WaitFor(60000));
            EXPECT_TRUE(reached) << "the reader did not read";
            leftBehind = std::max(leftBehind, int(FilesIn(temporary.path()).size()));
            for (const std::string& line : LinesOf(report)) reported.push_back(line);
        }
        killing = false;
        beside.join();
        writer.reset();
        for (const std::string& line : reported)
            EXPECT_TRUE(line == "open" || line.starts_with("read ")) << line;
        EXPECT_EQ(refusedHere, std::vector<String>{});
        EXPECT_EQ(RefusalsOfReads(file, 1), std::vector<String>{});
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(temporary.path())), std::vector<std::string>{})
            << leftBehind << " entries stood at most in the temporary folder after a kill";
    }
}

namespace {

// The folders of private copies that the process Pid holds (their locks).
std::vector<std::string> CopiesHeldBy(int Pid) {
    std::vector<std::string> held;
    const std::string fds = "/proc/" + std::to_string(Pid) + "/fd";
    for (const std::string& fd : FilesIn(fds)) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        const std::string path(target, std::size_t(n));
        if (path.substr(path.rfind('/') + 1).starts_with("configurator-dbcopy-")) held.push_back(path);
    }
    return held;
}

// The folder Path as links lead to it.
std::string Resolved(const std::string& Path) {
    char* const real = ::realpath(Path.c_str(), nullptr);
    if (!real) return Path;
    const std::string resolved = real;
    std::free(real);
    return resolved;
}

}  // namespace

// The copy of a file with a hot journal is made only inside a temporary
// folder that exists, and what a killed read left goes at the next read:
// with TMPDIR naming a folder, in that folder; naming one that does not
// exist, in the system's own (never at the root of the file system, where
// no clean-up looks); naming one where nothing can be made (a read-only
// medium, made in namespaces of the test's own), nowhere, and the read is
// refused in words that name TMPDIR.
TEST(Database, ACopyIsMadeOnlyInATemporaryFolderThatExists) {
    RUN_WHERE_NAMESPACES_CAN_BE_MADE();
    enum TTmpdir { Ordinary, Missing, Unwritable };
    const struct {
        const char* what;
        TTmpdir tmpdir;
    } cases[] = {
        {"TMPDIR an ordinary folder", Ordinary},
        {"TMPDIR a folder that does not exist", Missing},
        {"TMPDIR a folder on a read-only medium", Unwritable},
    };
    const std::string systems = Resolved("/tmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, temporary;
        LeaveHotJournal(dir);
        if (testing::Test::HasFatalFailure()) return;
        const String file = P(dir.file("plant.db"));
        const TempDir reports;
        const TempDir runtime;
        ::chmod(runtime.path().c_str(), 0700);
        const TEnvironmentAt runtimeAt("XDG_RUNTIME_DIR", runtime.path());
        const std::string tmpdir = c.tmpdir == Missing ? temporary.file("gone") : temporary.path();
        const TEnvironmentAt temporaryAt("TMPDIR", tmpdir);
        const std::map<std::string, TStanding> before = SnapshotOf(temporary.path());

        std::vector<std::string> reported, held, standingAfter;
        std::vector<String> nextRead;
        const auto killedReader = [&] {
            TProcess reader;
            reader.Start(DatabaseReader(), {u"hold", file, P(reports.file("report"))});
            EXPECT_TRUE(WaitUntil([&] { return !LinesOf(reports.file("report")).empty(); }))
                << "the reader did not read";
            held = CopiesHeldBy(reader.Pid());
            ::kill(reader.Pid(), SIGKILL);
            EXPECT_TRUE(reader.WaitFor(60000));
            reported = LinesOf(reports.file("report"));
            nextRead = RefusalsOfReads(file, 1);
            for (const std::string& copy : held)
                if (::access(copy.c_str(), F_OK) == 0) standingAfter.push_back(copy);
        };
        if (c.tmpdir == Unwritable) {
            const std::string why = RunOnReadOnlyFolder(temporary.path(), killedReader);
            if (!why.empty()) GTEST_SKIP() << "the read-only medium could not be made: " << why;
        } else {
            killedReader();
        }
        // A copy made where it should not be is not left there for good.
        for (const std::string& copy : standingAfter) {
            std::error_code ignored;
            std::filesystem::remove_all(copy, ignored);
        }

        if (c.tmpdir == Unwritable) {
            const std::string refusal = "Cannot open database \"" + dir.file("plant.db") +
                                        "\": its rollback journal is rolled back in a copy, for which no temporary "
                                        "folder could be made in \"" +
                                        Resolved(temporary.path()) + "\" (TMPDIR): " + std::strerror(EROFS);
            EXPECT_EQ(reported, std::vector<std::string>{refusal});
            EXPECT_EQ(held, std::vector<std::string>{});
            EXPECT_EQ(nextRead, std::vector<String>{P(refusal)});
        } else {
            EXPECT_EQ(reported, std::vector<std::string>{"open"});
            ASSERT_EQ(held.size(), 1u);
            const std::string in = held[0].substr(0, held[0].rfind('/'));
            EXPECT_EQ(in, c.tmpdir == Missing ? systems : Resolved(temporary.path()));
            EXPECT_EQ(nextRead, std::vector<String>{});
        }
        EXPECT_EQ(standingAfter, std::vector<std::string>{}) << "left after the next read";
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(temporary.path())), std::vector<std::string>{});
    }
}
