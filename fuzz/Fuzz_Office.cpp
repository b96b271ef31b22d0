// The office readers that no other target reaches: old binary workbooks
// (.xls) through the grid, and rich text.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/RichEdit.h"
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

// The first byte is the default size (points) the reader starts from; the
// rest is the text. What was read is written and read again, as a rich edit
// that is saved and loaded.
void Fuzz_RTF(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    TRichFormat start;
    start.Size = 1 + in.Byte() % 72;
    const ByteString text(in.Rest());
    Fuzz_Guarded([&] {
        const TRichDocument read = ReadRTF(text, start);
        (void)read.PlainText();
        (void)ReadRTF(WriteRTF(read), start);
    });
}
