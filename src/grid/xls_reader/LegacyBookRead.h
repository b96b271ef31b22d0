#pragma once
// The helper's reading of an old binary workbook, apart from its process.

#include <string>

// Reads the workbook in FileName with the workbook library and appends to
// Out what the helper writes on its output (LegacyBookFormat.h): the sheet
// names and, when SheetArgument is not null, the cells of the sheet whose
// index (from 0, in decimal) it holds. 0, or one of the helper's exit codes
// with Out unfinished.
int ReadLegacyBookFile(const char* FileName, const char* SheetArgument, std::string& Out);
