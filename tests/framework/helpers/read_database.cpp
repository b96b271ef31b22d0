// Reads a SQLite database as the configurator does, for the tests that end
// a read from outside. "hold" opens the file, tells so (or why not) and stays
// until it is stopped; "loop" reads the meters over and over. Each step adds a
// line to the report: "open", "read <count>" or the refusal.
#include "framework/Database.h"

#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

int g_report = -1;

// One line at a time, whole, so that a kill cuts no line short.
void Report(const std::string& Line) {
    const std::string line = Line + "\n";
    (void)!::write(g_report, line.data(), line.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    const String file = Utf8ToString(argv[2]);
    g_report = ::open(argv[3], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (g_report < 0) return 3;
    if (mode == "hold") {
        // A refused open is held as well, until the reader is stopped.
        std::optional<TDatabase> db;
        try {
            db.emplace(file);
            Report("open");
        } catch (const EDatabaseError& e) {
            Report(StringToUtf8(e.Message()));
        }
        for (;;) ::pause();
    }
    for (;;) {
        try {
            TDatabase db(file);
            Report("read " + StringToUtf8(db.Query(u"SELECT count(*) FROM meters").Rows.at(0).at(0).Text));
        } catch (const EDatabaseError& e) {
            Report(StringToUtf8(e.Message()));
        }
    }
}
