#pragma once
// Old binary workbooks (.xls), read by the helper program xls_reader apart
// from this one: the workbook library has faults that hostile files reach,
// and in the helper they end with the helper. Whatever becomes of it (a
// crash, an exit code, output cut short or garbage, a run past the time
// allowed) the program sees only an incorrect file.

#include "framework/Process.h"
#include "framework/System.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

struct TLegacyBookData {
    std::vector<String> Sheets;                     // in the workbook's order
    std::map<std::pair<int, int>, String> Cells;    // the sheet asked for, by (row, column) from 1
};

// Runs the reading of a workbook: the helper's arguments (the file, and the
// sheet's index when one is asked for), the time and the output allowed.
// An empty one is the helper itself through RunForOutput; a test puts its
// own in place through its grid's SetLegacyBookRunForTest.
using TLegacyBookRun =
    std::function<TProgramOutput(const std::vector<String>& Arguments, int TimeoutMs, std::size_t MaxOutput)>;

// The sheet names of the workbook in FileName and, for Sheet >= 0 (an index
// into them), that sheet's non-empty cells, read by Run. Raises Exception
// "Incorrect XLS file" for anything but a readable workbook, an Exception
// that names the limit for a workbook whose reading passed the time or the
// size allowed, EOSError when the helper is missing or cannot be started.
TLegacyBookData ReadLegacyBook(const String& FileName, int Sheet, const TLegacyBookRun& Run = {});

// What the helper wrote, read back; Exception "Incorrect XLS file" for
// anything that does not follow its form to the end.
TLegacyBookData ParseLegacyBookOutput(std::string_view Output);

// The helper beside the program. A copy of the program elsewhere names no
// other: EOSError "... the helper xls_reader was not found beside the
// program" when it is missing there.
String LegacyBookReader();
// The same, looked for in Folder.
String LegacyBookReaderIn(const String& Folder);

