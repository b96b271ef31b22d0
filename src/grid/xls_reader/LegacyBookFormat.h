#pragma once
// What the workbook helper (xls_reader) writes on its standard output for
// the grid, which reads it back (ExGridLegacyBook.cpp). Numbers are 32-bit
// little-endian, texts a number of bytes then that many bytes of UTF-8:
//
//   'S' text                  one per sheet, in the workbook's order
//   'C' row column text       one per non-empty cell of the sheet asked for,
//                             row and column from 1
//   'E'                       the end: output without it was cut short
//
// Nothing may follow the end.

namespace LegacyBookFormat {

constexpr char SheetTag = 'S';
constexpr char CellTag = 'C';
constexpr char EndTag = 'E';

// The helper's exit codes besides 0.
constexpr int WrongArguments = 1;
constexpr int NotAWorkbook = 2;
constexpr int OutputFailed = 3;

}  // namespace LegacyBookFormat
