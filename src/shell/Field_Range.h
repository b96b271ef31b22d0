#pragma once
// The numbers a field of the converter's image holds. The image builder
// checks a number read from a project file against its field, since the
// image keeps only the low bits and would store another value silently; the
// general-parameters form checks the values it writes against the same
// fields (ParGen_Field_Number).

#include "framework/System.h"

struct TField_Range {
    Int64 Low, High;  // wide enough for the unsigned 32-bit fields
};
constexpr TField_Range U8_Field{0, 0xFF};
constexpr TField_Range U16_Field{0, 0xFFFF};
// 16 bits given signed or unsigned alike: -1 and 65535 both write FFFF.
constexpr TField_Range Any16_Field{-0x8000, 0xFFFF};
// Every number the rule reads (32 bits, signed).
constexpr TField_Range Int32_Field{-0x7FFFFFFF - 1, 0x7FFFFFFF};
// An unsigned 32-bit field (a count, a time, an identifier): 0 to 4294967295;
// a negative number would be stored as a value near 4294967295 that nobody
// typed.
constexpr TField_Range U32_Field{0, 0xFFFFFFFF};
// A value that the converter keeps times 1000 (seconds as milliseconds,
// milliseconds as microseconds) in 32 bits.
constexpr TField_Range U32_Times_1000_Field{0, 0xFFFFFFFF / 1000};
