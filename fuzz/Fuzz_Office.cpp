// Old binary workbooks (.xls) through the grid: the office reader that the
// workbook target does not reach.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "grid/ExGrid.h"
#include "grid/ExGridLegacyBook.h"
#include "grid/xls_reader/LegacyBookFormat.h"

#include <string>

namespace {

// How a run of the helper may end, picked by a byte of the input: mostly as
// it should, then each way the grid must take for an incorrect file or a
// limit passed.
struct TEnding {
    int ExitCode;
    bool TimedOut, OutputTooLarge;
};

const TEnding Endings[] = {
    {0, false, false},
    {0, false, false},
    {0, false, false},
    {0, false, false},
    {LegacyBookFormat::NotAWorkbook, false, false},
    {128 + 11, false, false},  // the helper crashed
    {128 + 9, true, false},
    {128 + 9, false, true},
};

// The grid's steps over one workbook: its sheets listed, the first one
// loaded and each listed one (up to 4) by name.
void Read_Book(TExStringGrid& Grid, const String& File) {
    Fuzz_Guarded([&] {
        const std::unique_ptr<TStringList> sheets = Grid.GetXLSSheets(File);
        Grid.LoadFromXLS(File);
        for (int i = 0; i < sheets->Count() && i < 4; ++i) Grid.LoadFromXLSSheet(File, sheets->Strings(i));
    });
}

// The grid's helper runs answered from the input while it lives: each run
// a byte (its ending) and a piece (its output); a run past the input's end
// writes nothing.
class TAnsweredRuns {
public:
    TAnsweredRuns(TExStringGrid& Grid, TFuzzInput& Input) : FGrid(Grid) {
        FGrid.Tools().SetLegacyBookRunForTest([&Input](const std::vector<String>&, int, std::size_t MaxOutput) {
            const TEnding& e = Endings[Input.Byte() % std::size(Endings)];
            TProgramOutput run;
            const std::string_view output = Input.Piece();
            run.Output.assign(output.data(), std::min(output.size(), MaxOutput));
            run.ExitCode = e.ExitCode;
            run.TimedOut = e.TimedOut;
            run.OutputTooLarge = e.OutputTooLarge;
            run.Stopped = e.TimedOut || e.OutputTooLarge;
            return run;
        });
    }
    ~TAnsweredRuns() { FGrid.Tools().SetLegacyBookRunForTest({}); }
    TAnsweredRuns(const TAnsweredRuns&) = delete;
    TAnsweredRuns& operator=(const TAnsweredRuns&) = delete;

private:
    TExStringGrid& FGrid;
};

}  // namespace

// The first byte below 0xFE: the rest answers the helper's runs (see
// TAnsweredRuns), so that what the fuzzer varies is what the grid decodes
// of a helper's output, hostile or cut short; the file read is no more than
// the compound-file signature that sends the grid to the helper. Starting
// the helper several times per input would leave a few inputs a second, and
// its own code is out of the fuzzer's sight in its process. The first byte
// 0xFE or 0xFF: the rest is a file the real helper reads, named "book.dat"
// (even: its compound-file signature, not its name, makes it an old
// workbook) or "book.xls" (odd); the grid loads its first sheet only, which
// takes both of the helper's ways (the sheets listed, a sheet's cells) in
// two runs.
void Fuzz_Legacy_Xls(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t first = in.Byte();
    TExStringGrid& grid = Fuzz_Grid_As_New<struct Legacy_Xls_Grid>();
    if (first >= 0xFE) {
        const String file = Fuzz_File(first & 1 ? u"book.xls" : u"book.dat", in.Rest());
        Fuzz_Guarded([&] { grid.LoadFromXLS(file); });
        return;
    }
    static const String signature =
        Fuzz_File(u"signature.xls", std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    const TAnsweredRuns answered(grid, in);
    Read_Book(grid, signature);
}
