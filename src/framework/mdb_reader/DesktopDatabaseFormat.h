#pragma once
// What the desktop database helper (mdb_reader) writes on its standard
// output for the program, which reads it back (Database.cpp). Numbers are
// 32-bit little-endian, texts a number of bytes then that many bytes of
// UTF-8:
//
//   'F' kind text          one per field of the result, in order, first
//   'R'                    a row: then one value per field
//   'V' size text          a value: its size in the database (bytes of a
//                          text or blob, the width of a number) and its text
//   'N'                    a null value
//   'O' text               the database could not be opened: the driver's reason
//   'Q' text               the statement was refused: the driver's reason
//   'L' number             the result was stopped at a limit (StopRows, StopBytes)
//   'E'                    the end: output without it was cut short
//
// An answer is fields and rows, ended by 'L' or not; or 'O' or 'Q' alone.
// Nothing may follow the end.

namespace DesktopDatabaseFormat {

constexpr char FieldTag = 'F';
constexpr char RowTag = 'R';
constexpr char ValueTag = 'V';
constexpr char NullTag = 'N';
constexpr char CannotOpenTag = 'O';
constexpr char RefusedTag = 'Q';
constexpr char StoppedTag = 'L';
constexpr char EndTag = 'E';

// A field's kind.
enum TKind { Unknown = 0, Text = 1, Integer = 2, Float = 3, Boolean = 4, DateTime = 5, Blob = 6 };

// Why a result was stopped.
constexpr unsigned StopRows = 1;
constexpr unsigned StopBytes = 2;

// The answer is at most twice what the program holds of a result (a value's
// bookkeeping there outweighs its five bytes here, and a UTF-16 unit takes
// at most three bytes of UTF-8): the helper stops once its answer passes
// this many times the bytes allowed, which never cuts a result the program
// would take, and the program counts the exact measure itself.
constexpr unsigned AnswerPerHeldByte = 2;

// The helper's exit codes besides 0.
constexpr int WrongArguments = 1;
constexpr int OutputFailed = 3;

}  // namespace DesktopDatabaseFormat
