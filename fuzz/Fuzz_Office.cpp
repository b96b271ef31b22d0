// Old binary workbooks (.xls) through the grid: the office reader that the
// workbook target does not reach.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "grid/ExGrid.h"

// The first byte even: the file is named "book.dat" (its compound-file
// signature, not its name, makes it an old workbook); odd: "book.xls". Its
// sheets are listed, the first one loaded and each listed one by name.
void Fuzz_Legacy_Xls(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const String file = Fuzz_File(in.Byte() & 1 ? u"book.xls" : u"book.dat", in.Rest());
    TExStringGrid grid(nullptr);
    Fuzz_Guarded([&] {
        const std::unique_ptr<TStringList> sheets = grid.GetXLSSheets(file);
        grid.LoadFromXLS(file);
        for (int i = 0; i < sheets->Count() && i < 4; ++i) grid.LoadFromXLSSheet(file, sheets->Strings(i));
    });
}
