// Old binary workbooks (.xls) through the grid: the office reader that the
// workbook target does not reach.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "grid/ExGrid.h"
#include "grid/ExGridLegacyBook.h"
#include "grid/xls_reader/LegacyBookRead.h"

#include <string>
#include <vector>

namespace {

// The helper's reading, in this process: starting the helper for each input
// kept the target at a few inputs a second. The answer goes through the same
// checks and parsing as the helper's; the process around it is what the
// tests of the helper check.
TProgramOutput ReadInProcess(const std::vector<String>& Arguments, int, std::size_t MaxOutput) {
    const std::string file = StringToUtf8(Arguments.at(0));
    const std::string sheet = Arguments.size() > 1 ? StringToUtf8(Arguments[1]) : std::string();
    TProgramOutput run;
    std::string out;
    run.ExitCode = ReadLegacyBookFile(file.c_str(), Arguments.size() > 1 ? sheet.c_str() : nullptr, out);
    if (out.size() > MaxOutput) {
        run.Stopped = run.OutputTooLarge = true;
        return run;
    }
    if (run.ExitCode == 0) run.Output = std::move(out);
    return run;
}

// Puts the in-process reading in place of the helper while one input runs.
struct TInProcessBooks {
    TInProcessBooks() { SetLegacyBookRunForTest(ReadInProcess); }
    ~TInProcessBooks() { SetLegacyBookRunForTest(nullptr); }
};

}  // namespace

// The first byte even: the file is named "book.dat" (its compound-file
// signature, not its name, makes it an old workbook); odd: "book.xls". Its
// sheets are listed, the first one loaded and each listed one by name.
void Fuzz_Legacy_Xls(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    const TInProcessBooks inProcess;
    TFuzzInput in(Data, Size);
    const String file = Fuzz_File(in.Byte() & 1 ? u"book.xls" : u"book.dat", in.Rest());
    TExStringGrid grid(nullptr);
    Fuzz_Guarded([&] {
        const std::unique_ptr<TStringList> sheets = grid.GetXLSSheets(file);
        grid.LoadFromXLS(file);
        for (int i = 0; i < sheets->Count() && i < 4; ++i) grid.LoadFromXLSSheet(file, sheets->Strings(i));
    });
}
