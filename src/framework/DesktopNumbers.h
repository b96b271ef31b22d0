#pragma once
// The separators the desktop writes numbers with, apart from the fixed
// format settings that files are written with.

#include "framework/SysUtils.h"

// The separators the desktop's locale writes numbers with. Number fields
// (float edits, the calculator, spin edits, float columns, the filter) show
// and read numbers with them, so that "2,5" typed on a German desktop is two
// and a half; files keep FormatSettings(), which their formats name.
struct TDesktopNumbers {
    Char DecimalSeparator = u'.';
    Char ThousandSeparator = u',';
};
// Read from the desktop's locale (LC_ALL, LC_NUMERIC, LANG) at the first use.
const TDesktopNumbers& DesktopNumbers();
// Replaces them (tests); returns the previous ones.
TDesktopNumbers SetDesktopNumbers(const TDesktopNumbers& numbers);
// The separators of a locale named as the environment names one
// ("de_DE.UTF-8", "C"); an unknown name gives the C locale's.
TDesktopNumbers DesktopNumbersOf(const String& localeName);
// The current settings with the desktop's two separators: what a number
// field writes and reads its numbers with.
TFormatSettings DesktopFormatSettings();

// Sets the desktop's separators for the lifetime of the guard (tests).
class TDesktopNumbersGuard {
public:
    explicit TDesktopNumbersGuard(const TDesktopNumbers& numbers) : saved_(SetDesktopNumbers(numbers)) {}
    ~TDesktopNumbersGuard() { SetDesktopNumbers(saved_); }
    TDesktopNumbersGuard(const TDesktopNumbersGuard&) = delete;
    TDesktopNumbersGuard& operator=(const TDesktopNumbersGuard&) = delete;

private:
    TDesktopNumbers saved_;
};
