#pragma once
// Old binary workbooks (.xls), read by the helper program xls_reader apart
// from this one: the workbook library has faults that hostile files reach,
// and in the helper they end with the helper. Whatever becomes of it (a
// crash, an exit code, output cut short or garbage, a run past the time
// allowed) the program sees only an incorrect file.

#include "framework/System.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

struct TLegacyBookData {
    std::vector<String> Sheets;                     // in the workbook's order
    std::map<std::pair<int, int>, String> Cells;    // the sheet asked for, by (row, column) from 1
};

// The sheet names of the workbook in FileName and, for Sheet >= 0 (an index
// into them), that sheet's non-empty cells. Raises Exception "Incorrect XLS
// file" for anything but a readable workbook, EOSError when the helper
// cannot be started.
TLegacyBookData ReadLegacyBook(const String& FileName, int Sheet);

// What the helper wrote, read back; Exception "Incorrect XLS file" for
// anything that does not follow its form to the end.
TLegacyBookData ParseLegacyBookOutput(std::string_view Output);

// The helper: beside the program, else where the build put it.
String LegacyBookReader();
