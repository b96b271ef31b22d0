// Reads an old binary workbook (.xls) with the workbook library and writes
// its sheet names, and the cells of one sheet, on the standard output in
// the form of LegacyBookFormat.h:
//
//     xls_reader FILE [SHEET]
//
// The grid runs this program rather than the library itself: the library has
// faults that hostile files reach, and here they end with this process.

#include "grid/xls_reader/LegacyBookFormat.h"
#include "grid/xls_reader/LegacyBookRead.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return LegacyBookFormat::WrongArguments;
    std::string out;
    const int rc = ReadLegacyBookFile(argv[1], argc == 3 ? argv[2] : nullptr, out);
    if (rc != 0) return rc;
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return LegacyBookFormat::OutputFailed;
    return 0;
}
