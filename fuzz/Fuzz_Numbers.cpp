// The number readers. The plain reader, under every number the program
// reads, must read a text exactly as the C library reads it in the C locale
// (its model, with the locale fixed, never the desktop's) and refuse every
// text that is not a plain number; the program's own reader takes the text
// with either decimal separator.

#include "Fuzz_Targets.h"
#include "framework/SysUtils.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one '.' (one digit at least), then
// optionally "e" or "E", an optional sign and digits.
bool IsPlain(std::string_view t) {
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == t.size();
}

}  // namespace

// The whole input is the text.
void Fuzz_Number_Text(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    double got = 0;
    const bool read = ReadPlainFloat(text, got);
    if (read != IsPlain(text)) std::abort();
    if (read) {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        const std::string terminated(text);
        const double want = strtod_l(terminated.c_str(), nullptr, c);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) std::abort();
    }
    String wide;
    for (unsigned char b : text) wide.push_back(Char(b));
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    double value = 0;
    (void)TryStrToFloat(wide, value);
    (void)TryStrToFloat(wide, value, comma);
}
