// The reading of an old binary workbook with the workbook library, into the
// helper's answer (LegacyBookFormat.h). The helper xls_reader runs it in a
// process of its own; the legacy_xls fuzz target runs it in-process, to
// reach the same parsing without starting a process per input.

#include "grid/xls_reader/LegacyBookRead.h"

#include "grid/xls_reader/LegacyBookFormat.h"

#include <freexl.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void PutNumber(std::string& Out, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) Out += char(V >> (8 * i) & 0xFF);
}

void PutText(std::string& Out, std::string_view S) {
    PutNumber(Out, std::uint32_t(S.size()));
    Out.append(S);
}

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

int Read(const void* Book, const char* SheetArgument, std::string& Out) {
    using namespace LegacyBookFormat;
    unsigned int count = 0;
    if (freexl_get_info(Book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0 || count > 0xFFFF)
        return NotAWorkbook;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(Book, static_cast<unsigned short>(i), &name) != FREEXL_OK) return NotAWorkbook;
        Out += SheetTag;
        PutText(Out, name ? name : "");
    }
    if (SheetArgument) {
        const std::string_view arg = SheetArgument;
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
                PutNumber(Out, row + 1);
                PutNumber(Out, col + 1u);
                PutText(Out, text);
            }
    }
    Out += EndTag;
    return 0;
}

}  // namespace

int ReadLegacyBookFile(const char* FileName, const char* SheetArgument, std::string& Out) {
    const void* book = nullptr;
    if (freexl_open(FileName, &book) != FREEXL_OK) {
        if (book) freexl_close(book);
        return LegacyBookFormat::NotAWorkbook;
    }
    const int rc = Read(book, SheetArgument, Out);
    freexl_close(book);
    return rc;
}
