// Reads an old binary workbook (.xls) with the workbook library and writes
// its sheet names, and the cells of one sheet, on the standard output in
// the form of LegacyBookFormat.h:
//
//     xls_reader FILE [SHEET]
//
// The grid runs this program rather than the library itself: the library has
// faults that hostile files reach, and here they end with this process.

#include "grid/xls_reader/LegacyBookFormat.h"

#include "framework/HelperAnswerWriter.h"

#include <freexl.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Out;

void PutNumber(std::uint32_t V) { PutAnswerNumber(Out, V); }
void PutText(std::string_view S) { PutAnswerText(Out, S); }

// A cell's text as the grid shows it: numbers as the shortest text that
// reads back as the same number (as the newer workbooks store them), dates
// and times as the library writes them.
std::string CellText(const FreeXL_CellValue& V) {
    switch (V.type) {
    case FREEXL_CELL_INT: return std::to_string(V.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, V.value.double_value);
        return std::string(buf, r.ptr);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return V.value.text_value ? V.value.text_value : "";
    default: return {};
    }
}

int Read(const void* Book, int Argc, char** Argv) {
    using namespace LegacyBookFormat;
    unsigned int count = 0;
    if (freexl_get_info(Book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0 || count > 0xFFFF)
        return NotAWorkbook;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(Book, static_cast<unsigned short>(i), &name) != FREEXL_OK) return NotAWorkbook;
        Out += SheetTag;
        PutText(name ? name : "");
    }
    if (Argc == 3) {
        const std::string_view arg = Argv[2];
        unsigned int sheet = 0;
        const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), sheet);
        if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || sheet >= count) return WrongArguments;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(Book, static_cast<unsigned short>(sheet)) != FREEXL_OK ||
            freexl_worksheet_dimensions(Book, &rows, &cols) != FREEXL_OK)
            return NotAWorkbook;
        for (unsigned int row = 0; row < rows; ++row)
            for (unsigned short col = 0; col < cols; ++col) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(Book, row, col, &v) != FREEXL_OK) return NotAWorkbook;
                const std::string text = CellText(v);
                if (text.empty()) continue;
                Out += CellTag;
                PutNumber(row + 1);
                PutNumber(col + 1u);
                PutText(text);
            }
    }
    Out += EndTag;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return LegacyBookFormat::WrongArguments;
    const void* book = nullptr;
    if (freexl_open(argv[1], &book) != FREEXL_OK) {
        if (book) freexl_close(book);
        return LegacyBookFormat::NotAWorkbook;
    }
    const int rc = Read(book, argc, argv);
    freexl_close(book);
    if (rc != 0) return rc;
    if (std::fwrite(Out.data(), 1, Out.size(), stdout) != Out.size() || std::fflush(stdout) != 0)
        return LegacyBookFormat::OutputFailed;
    return 0;
}
