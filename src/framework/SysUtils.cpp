/*
 * Converts between text and numbers, and supplies the string, case and arithmetic helpers built on
 * that. Integers are parsed by one shared reader that accepts an optional sign and a "$", "0x" or
 * bare "x" hexadecimal prefix. Floats are parsed by rewriting the locale's decimal separator to
 * '.' and handing the text to std::from_chars. Every float formatter (general, exponent, fixed,
 * number, picture and the "%" specifiers of Format) starts from ExactDecimal's 17 significant
 * digits and cuts them with RoundDecimal, so all of them round half away from zero on decimal
 * digits. Functions that take no settings argument read one shared TFormatSettings, so
 * SetFormatSettings changes every later such call.
 */
#include "framework/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include <QChar>
#include <QLocale>
#include <QString>

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so other translation units can call
// FormatSettings during their own static initialisation without depending on initialisation order.
TFormatSettings& CurrentSettings() {
    static TFormatSettings settings;
    return settings;
}
}  // namespace

const TFormatSettings& FormatSettings() { return CurrentSettings(); }

// Hands back the settings it replaced so the caller can restore them afterwards, for example after
// a test switches the decimal separator.
TFormatSettings SetFormatSettings(const TFormatSettings& settings) {
    TFormatSettings previous = CurrentSettings();
    CurrentSettings() = settings;
    return previous;
}

namespace {
TSysLocale& CurrentSysLocale() {
    // Built once, on first use, from whether the system locale writes right to left; a later
    // change of the system locale is not seen unless SetSysLocale replaces this value.
    static TSysLocale locale{QLocale::system().textDirection() == Qt::RightToLeft};
    return locale;
}
}  // namespace

const TSysLocale& SysLocale() { return CurrentSysLocale(); }

TSysLocale SetSysLocale(const TSysLocale& locale) {
    TSysLocale previous = CurrentSysLocale();
    CurrentSysLocale() = locale;
    return previous;
}

// ---------------------------------------------------------------------------
// Whole numbers
// ---------------------------------------------------------------------------

String UInt64ToStr(UInt64 value) {
    // 24 slots are more than enough, since UInt64's largest value has 20 decimal digits. Digits
    // come out least significant first and are copied back in reverse. The do-while makes 0 give
    // "0".
    Char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<Char>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    String out;
    out.reserve(n);
    while (n > 0) out.push_back(buf[--n]);
    return out;
}

String Int64ToStr(Int64 value) {
    if (value >= 0) return UInt64ToStr(static_cast<UInt64>(value));
    // The magnitude is negated in unsigned arithmetic so the most negative value needs no signed
    // negation: for -9223372036854775808, 0 - value gives 9223372036854775808 and the result is
    // "-9223372036854775808".
    return u"-" + UInt64ToStr(UInt64(0) - static_cast<UInt64>(value));
}

// Upper-case hexadecimal, zero-padded on the left to at least `digits` characters and never cut:
// HexOf(255, 4) gives "00FF" and HexOf(0x12345, 2) gives "12345". 16 slots hold the 16 nibbles of
// a 64-bit value.
String HexOf(UInt64 bits, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Char buf[16];
    int n = 0;
    do {
        buf[n++] = static_cast<Char>(kHex[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    String out;
    if (digits > n) out.assign(digits - n, u'0');
    while (n > 0) out.push_back(buf[--n]);
    return out;
}

namespace {
// The value 0 to 15 of a hexadecimal digit in either case, or -1 for any other character; the
// caller treats -1 as a parse failure.
int HexValue(Char c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The shared integer reader. The value must lie in [minValue, maxValue].
bool ParseInteger(const String& text, bool skipLeadingSpaces, Int64 minValue, Int64 maxValue, Int64& value) {
    // Order of acceptance: leading spaces (only when asked), one sign, one hexadecimal prefix,
    // then digits up to the very end. Trailing spaces, a second sign or embedded blanks all fail.
    size_t i = 0, n = text.size();
    if (skipLeadingSpaces)
        while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        // The classic reader takes a bare "x" as the hexadecimal prefix too: "x1F" is 31.
        base = 16;
        ++i;
    }
    // Nothing left after the sign or prefix means failure, so "", "-", "$" and "0x" are all
    // rejected.
    if (i >= n) return false;
    // Magnitude limit: |minValue| for negatives, maxValue otherwise.
    const UInt64 limit = negative ? UInt64(0) - static_cast<UInt64>(minValue) : static_cast<UInt64>(maxValue);
    UInt64 magnitude = 0;
    for (; i < n; ++i) {
        int digit = base == 16 ? HexValue(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : -1);
        if (digit < 0) return false;
        // Checks before multiplying, so the magnitude never overflows. With base 10 and limit
        // 2147483647: magnitude 214748364 followed by digit 8 gives (2147483647-8)/10 = 214748363,
        // which is below the magnitude, so it fails. Digit 7 gives 214748364, which is not
        // exceeded, so it is accepted.
        if (magnitude > (limit - static_cast<UInt64>(digit)) / base) return false;
        magnitude = magnitude * base + static_cast<UInt64>(digit);
    }
    // The negative case negates in unsigned arithmetic, so a magnitude of 2147483648 with a '-'
    // becomes exactly -2147483648.
    value = negative ? static_cast<Int64>(UInt64(0) - magnitude) : static_cast<Int64>(magnitude);
    return true;
}

[[noreturn]] void RaiseNotInteger(const String& text) {
    throw EConvertError(u"'" + text + u"' is not a valid integer value");
}
}  // namespace

// Leading spaces are not skipped here, while the Def variants do skip them: " 5" fails here, yet
// StrToIntDef(" 5", 0) gives 5.
bool TryStrToInt(const String& text, int& value) {
    Int64 v;
    if (!ParseInteger(text, false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) return false;
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(const String& text, Int64& value) {
    return ParseInteger(text, false, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(), value);
}

int StrToInt(const String& text) {
    int v;
    if (!TryStrToInt(text, v)) RaiseNotInteger(text);
    return v;
}

Int64 StrToInt64(const String& text) {
    Int64 v;
    if (!TryStrToInt64(text, v)) RaiseNotInteger(text);
    return v;
}

// Unlike TryStrToInt64, this skips leading spaces before the sign. Any failure, including
// overflow, yields defaultValue instead of an exception.
Int64 StrToInt64Def(const String& text, Int64 defaultValue) {
    Int64 v;
    return ParseInteger(text, true, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(), v)
               ? v
               : defaultValue;
}

int StrToIntDef(const String& text, int defaultValue) {
    Int64 v;
    return ParseInteger(text, true, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)
               ? static_cast<int>(v)
               : defaultValue;
}

// ---------------------------------------------------------------------------
// Floating point
// ---------------------------------------------------------------------------

namespace {
// Whether digits with at most one '.', times ten to the exponent written
// after them, lie above 1: the direction a number out of double's range
// (above 1e308 or below 1e-324) ran out in.
bool AboveOne(std::string_view mantissa, std::string_view exponent) {
    // The index of the '.', or the length when there is none. For "123.4" the point is at 3 and
    // the first significant digit at 0, so order is 3; for "0.005" the point is at 1 and the digit
    // at 4, so order is -(4-1-1) = -2.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // All zeros means the value is zero, which is never above one.
    if (first == std::string_view::npos) return false;
    // The power of ten of the first significant digit, plus one.
    long order = first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
    // Past this the exponent decides alone, whatever the digits.
    constexpr long ExponentLimit = 100000000;
    // The digit loop stops accumulating once e reaches the limit, so an exponent with any number
    // of digits cannot overflow long. The exponent text has already been checked by from_chars, so
    // it holds only a sign and digits.
    const bool negative = !exponent.empty() && exponent[0] == '-';
    std::size_t k = !exponent.empty() && (exponent[0] == '+' || negative) ? 1 : 0;
    long e = 0;
    for (; k < exponent.size() && e < ExponentLimit; ++k) e = e * 10 + (exponent[k] - '0');
    // A positive sum means the first significant digit sits at 10^0 or higher. For example, "5"
    // with exponent "400" gives 1 + 400 > 0, so the value is above one; "5" with exponent "-400"
    // gives 1 - 400, so it is not.
    return order + (negative ? -e : e) > 0;
}
}  // namespace

// Reads ASCII text that must be consumed whole. A value out of double's range is resolved to
// infinity or zero by AboveOne rather than rejected: "1e400" gives +infinity, "-1e400" gives
// -infinity and "1e-400" gives 0.
bool ReadPlainFloat(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        // std::from_chars does not accept a leading '+', so the sign is taken off here and applied
        // at the end.
        text.remove_prefix(1);
    }
    // from_chars also reads "inf" and "nan"; plain text starts with a digit or the point.
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    double v = 0;
    // The default chars_format::general accepts both fixed and scientific notation.
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ptr != text.data() + text.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Splits at the exponent marker; with no marker, the exponent part passed on is empty and
        // counts as zero.
        const std::size_t e = std::min(text.find_first_of("eE"), text.size());
        v = AboveOne(text.substr(0, e), text.substr(std::min(e + 1, text.size())))
                ? std::numeric_limits<double>::infinity()
                : 0.0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// Chars up to and including space are trimmed at both ends. Digits and at most one
// DecimalSeparator are copied with the separator rewritten to '.'. Then an optional exponent with
// at least one digit follows. With ',' as the separator, " 1,5e3 " becomes "1.5e3" and gives 1500,
// while "1.5" stops at the '.' and fails because the text is not consumed.
bool TryStrToFloat(const String& text, double& value, const TFormatSettings& settings) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] <= u' ') ++i;
    while (n > i && text[n - 1] <= u' ') --n;
    std::string ascii;
    ascii.reserve(n - i);
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
    bool digits = false, point = false;
    for (; i < n; ++i) {
        Char c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            digits = true;
        } else if (c == settings.DecimalSeparator && !point) {
            ascii.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    // At least one digit is needed, so "." and "e5" fail.
    if (!digits) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
        bool expDigits = false;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            ascii.push_back(static_cast<char>(text[i]));
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != n) return false;
    double v;
    // An overflow to infinity ("1e400") fails here, while an underflow ("1e-400") succeeds with 0.
    if (!ReadPlainFloat(ascii, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool TryStrToFloat(const String& text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }

// Raises EConvertError naming the quoted text when it cannot be read as a finite number with the
// given settings.
double StrToFloat(const String& text, const TFormatSettings& settings) {
    double v;
    if (!TryStrToFloat(text, v, settings))
        throw EConvertError(u"'" + text + u"' is not a valid floating point value");
    return v;
}

double StrToFloat(const String& text) { return StrToFloat(text, FormatSettings()); }

double StrToFloatDef(const String& text, double defaultValue) {
    double v;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

namespace {
// The value as significant digits: value = 0.D1D2D3... * 10^exponent.
struct TDecimal {
    // The sign is kept apart; digits hold the magnitude. For example, 123.45 is digits "12345"
    // with exponent 3, since 0.12345 * 10^3 is 123.45.
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int exponent = 0;
};

// All 17 significant digits of the value; the later rounding to fewer
// digits goes half away from zero on these decimal digits, as the original's
// conversions did (2.5 -> "3" with no decimals).
TDecimal ExactDecimal(double value) {
    // std::signbit together with value != 0 keeps -0.0 from counting as negative, so no formatter
    // writes "-0".
    TDecimal d;
    d.negative = std::signbit(value) && value != 0;
    if (value == 0) return d;
    // 17 significant digits, correctly rounded; to_chars does it without
    // the locale and big-number work of printf.
    char buf[64];
    // Scientific notation with 16 decimals gives one digit before the point plus 16, which is 17
    // significant digits. For example, 0.1 is written "1.0000000000000001e-01". One byte of the
    // buffer is held back for the terminator.
    const std::to_chars_result end =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 16);
    *end.ptr = '\0';
    // The digits without trailing zeros, taken in one piece: most values
    // then fit the string's own buffer.
    char digits[24];
    std::size_t n = 0;
    const char* p = buf;
    // Copies the digits and skips the '.', stopping at the 'e' so that p is left on it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < sizeof digits) digits[n++] = *p;
    int exponent = 0;
    // to_chars writes the exponent as "e+NN" or "e-NN". A '+' is skipped because from_chars
    // rejects it, while a '-' is kept and read as part of the number.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end.ptr, exponent);
    // Adds one to turn d.ddd * 10^e into 0.dddd * 10^(e+1). For 0.1 the text
    // "1.0000000000000001e-01" gives digits "10000000000000001" and exponent 0.
    d.exponent = exponent + 1;
    while (n > 0 && digits[n - 1] == '0') --n;
    d.digits.assign(digits, n);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundDecimal(TDecimal& d, int keep) {
    // Fewer digits than asked for means nothing needs rounding.
    if (static_cast<int>(d.digits.size()) <= keep) return;
    // A negative keep means the value lies more than one place below the first kept position, so
    // it rounds to zero. For example, 0.0004 at 2 decimals has exponent -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Only the first dropped digit decides the rounding. Because the digits hold the magnitude,
    // rounding up moves away from zero for both signs: 2.5 kept to 1 digit becomes "3".
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
        if (k >= 0) {
            ++d.digits[k];
        } else {
            // The carry ran through every digit, so the value gains a place. Keeping 2 digits of
            // "996" with exponent 0 (0.996) gives "00", then "100", then "10" after the pop, with
            // exponent 1, which trims to "1", that is 1.0. With keep 0, as for 0.005 at 2
            // decimals, the string goes from empty to "1" to empty; the last line then sets "1"
            // with exponent -1, which is 0.01.
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
            if (d.digits.empty()) d.digits = "1";
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

TDecimal ToDecimal(double value, int precision) {
    TDecimal d = ExactDecimal(value);
    // The precision counts significant digits and is clamped to 1..17, since ExactDecimal never
    // holds more than 17.
    RoundDecimal(d, std::clamp(precision, 1, 17));
    return d;
}

// The value with exactly `decimals` decimals, as digit strings.
void FixedParts(double value, int decimals, std::string& intPart, std::string& fracPart, bool& isZero) {
    TDecimal d = ExactDecimal(value);
    // keep counts the digits down to 10^-decimals. For 123.456 with 2 decimals the exponent is 3
    // and keep is 5, so "123456" becomes "12346", giving intPart "123" and fracPart "46".
    RoundDecimal(d, d.exponent + decimals);
    isZero = d.digits.empty();
    intPart.clear();
    // Positions past the kept digits are zeros: 1200 is digits "12" with exponent 4, which gives
    // "1200". A value below one gives no digits here and becomes "0" on the next line.
    for (int k = 0; k < d.exponent; ++k) intPart.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0');
    if (intPart.empty()) intPart = "0";
    fracPart.clear();
    for (int k = 0; k < decimals; ++k) {
        int at = d.exponent + k;
        // Negative positions are leading zeros of the fraction. 0.05 is digits "5" with exponent
        // -1, so 3 decimals give "050".
        fracPart.push_back(at >= 0 && at < static_cast<int>(d.digits.size()) ? d.digits[at] : '0');
    }
}

// Called only for non-finite values: NaN gives "NAN", +infinity "INF" and -infinity "-INF".
String SpecialFloat(double value) {
    if (std::isnan(value)) return u"NAN";
    return value > 0 ? u"INF" : u"-INF";
}

// The digits with the thousands separator between groups of three from the
// right, when asked for.
String GroupedDigits(const std::string& digits, bool thousands, const TFormatSettings& fs) {
    String out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A separator goes before each digit whose count of remaining digits, itself included, is
        // a multiple of three. With ',' as the separator, "1234567" becomes "1,234,567".
        if (thousands && k > 0 && (digits.size() - k) % 3 == 0) out.push_back(fs.ThousandSeparator);
        out.push_back(static_cast<Char>(digits[k]));
    }
    return out;
}

// Fixed notation with exactly `decimals` decimals, optionally grouped by
// thousands; a value that rounds to zero has no minus sign.
String FixedText(double value, int decimals, bool thousands, const TFormatSettings& fs) {
    // The decimals are clamped to 0..18.
    decimals = std::clamp(decimals, 0, 18);
    std::string intPart, fracPart;
    bool isZero;
    FixedParts(value, decimals, intPart, fracPart, isZero);
    String out;
    // Checks the rounded result, so -0.001 at 2 decimals gives "0.00" and not "-0.00".
    if (std::signbit(value) && !isZero) out.push_back(u'-');
    out += GroupedDigits(intPart, thousands, fs);
    if (!fracPart.empty()) {
        out.push_back(fs.DecimalSeparator);
        out.append(fracPart.begin(), fracPart.end());
    }
    return out;
}

// Writes "E", then '-' for a negative exponent or '+' when forcePlus, then the digits zero-padded
// to minDigits. An exponent of 5 with forcePlus and 3 digits gives "E+005"; -12 with no padding
// gives "E-12".
String ExponentText(int exponent, bool forcePlus, int minDigits) {
    String out = u"E";
    if (exponent < 0) out.push_back(u'-');
    else if (forcePlus) out.push_back(u'+');
    String digits = IntToStr(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), u'0');
    return out + digits;
}

String GeneralText(double value, int precision, const TFormatSettings& fs) {
    // A precision outside 1..15 becomes 15.
    if (precision <= 0 || precision > 15) precision = 15;
    TDecimal d = ToDecimal(value, precision);
    // With at least one digit kept, only an exact zero (either sign) has no digits here, so both
    // zeros give "0".
    if (d.digits.empty()) return u"0";
    String out;
    if (d.negative) out.push_back(u'-');
    // Switches to scientific form when the magnitude is at least 10^precision or below 0.0001.
    // With precision 15, 1e15 (exponent 16) gives "1E15" and 0.00001 (exponent -4) gives "1E-5",
    // while 0.0001 (exponent -3) stays "0.0001".
    if (d.exponent > precision || d.exponent < -3) {
        out.push_back(static_cast<Char>(d.digits[0]));
        if (d.digits.size() > 1) {
            out.push_back(fs.DecimalSeparator);
            out.append(d.digits.begin() + 1, d.digits.end());
        }
        return out + ExponentText(d.exponent - 1, false, 0);
    }
    // Values below one get "0", the separator, -exponent zeros and then the digits: 0.0012 (digits
    // "12", exponent -2) gives "0.0012".
    if (d.exponent <= 0) {
        out.push_back(u'0');
        out.push_back(fs.DecimalSeparator);
        out.append(-d.exponent, u'0');
        out.append(d.digits.begin(), d.digits.end());
        return out;
    }
    // The integer part is padded with zeros where the digits run out, and the remaining digits
    // follow the separator: 1200 gives "1200" and 12.5 gives "12.5".
    for (int k = 0; k < d.exponent; ++k) out.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[k] : u'0');
    if (static_cast<int>(d.digits.size()) > d.exponent) {
        out.push_back(fs.DecimalSeparator);
        out.append(d.digits.begin() + d.exponent, d.digits.end());
    }
    return out;
}

String ExponentFormText(double value, int precision, int minExpDigits, const TFormatSettings& fs) {
    // A precision outside 1..18 becomes 15. Since ToDecimal holds at most 17 digits, a precision
    // of 18 ends in a padded '0'.
    if (precision <= 0 || precision > 18) precision = 15;
    TDecimal d = ToDecimal(value, precision);
    std::string digits = d.digits;
    // Always exactly `precision` digits: 1.5 at precision 4 with minExpDigits 3 gives
    // "1.500E+000".
    digits.resize(precision, '0');
    String out;
    if (d.negative) out.push_back(u'-');
    out.push_back(static_cast<Char>(digits[0]));
    if (precision > 1) {
        out.push_back(fs.DecimalSeparator);
        out.append(digits.begin() + 1, digits.end());
    }
    // Zero has no digits, so its exponent is written as 0: "0.000E+000". The exponent always
    // carries a sign and at least 0..4 digits.
    return out + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, true, std::clamp(minExpDigits, 0, 4));
}
}  // namespace

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    if (!std::isfinite(value)) return SpecialFloat(value);
    switch (format) {
    case ffGeneral: return GeneralText(value, precision, fs);
    case ffExponent: return ExponentFormText(value, precision, digits, fs);
    case ffFixed:
    case ffCurrency:
        // Beyond the precision the fixed form would show noise digits.
        if (std::fabs(value) >= std::pow(10.0, std::clamp(precision, 1, 18))) return GeneralText(value, precision, fs);
        return FixedText(value, digits, false, fs);
    case ffNumber:
        // Like ffFixed, but the integer digits are grouped with ThousandSeparator.
        if (std::fabs(value) >= std::pow(10.0, std::clamp(precision, 1, 18))) return GeneralText(value, precision, fs);
        return FixedText(value, digits, true, fs);
    }
    // Reached only for a format value that is not one of the listed cases.
    return GeneralText(value, precision, fs);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

// 15 significant digits in the general form, switching to "E" notation outside the range [0.0001,
// 10^15).
String FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

namespace {
// Sections of a picture format, split at ";" outside quotes.
std::vector<String> PictureSections(const String& format) {
    // Starts with one empty section, so a format without ';' yields exactly one. Quote characters
    // stay in the section text so that later passes still treat the quoted part as literal. For
    // example, "0.00;(0.00);'zero'" gives three sections, and a ';' inside quotes does not split.
    // An unclosed quote runs to the end.
    std::vector<String> sections(1);
    Char quote = 0;
    for (Char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(c);
    }
    return sections;
}

// What a picture section asks for, from its placeholders.
struct TPictureLayout {
    int intZeros = 0;    // "0"s before the point: the fewest integer digits
    // Counts positions after the point up to the last "0": "0.#0#" has fracAll 3 and fracZeros 2,
    // so up to 3 decimals are shown and the first 2 always appear.
    int fracZeros = 0;   // decimals up to the last "0" after the point: kept even when zero
    int fracAll = 0;     // "0"s and "#"s after the point: the most decimals
    int expDigits = -1;  // "0"s after the first exponent marker; -1 without one
    bool thousands = false, anyDigit = false, expPlus = false;
};

// "E+", "E-", "e+" or "e-" at k.
bool ExponentMarkerAt(const String& section, size_t k) {
    // An 'E' or 'e' without a following sign is plain literal text.
    const Char c = section[k];
    return (c == u'E' || c == u'e') && k + 1 < section.size() && (section[k + 1] == u'+' || section[k + 1] == u'-');
}

// Where the exponent's "0"s after the marker at k end: the index of the last
// character the marker takes.
size_t ExponentMarkerEnd(const String& section, size_t k) {
    // Returns the index of the last '0'. For "E+00" starting at k that is k+3; for "E+" with no
    // zeros it is k+1, which SurveyPicture turns into zero exponent digits.
    k += 2;
    while (k < section.size() && section[k] == u'0') ++k;
    return k - 1;
}

// Quoted text is literal; only the first exponent marker counts.
TPictureLayout SurveyPicture(const String& section) {
    // A ',' counts for grouping only before the point. Each "0" or "#" after an exponent marker's
    // zeros still counts as a decimal placeholder, while the marker's own zeros are skipped.
    TPictureLayout p;
    bool point = false;
    Char quote = 0;
    for (size_t k = 0; k < section.size(); ++k) {
        Char c = section[k];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            p.anyDigit = true;
            if (!point) {
                if (c == u'0') ++p.intZeros;
            } else {
                ++p.fracAll;
                if (c == u'0') p.fracZeros = p.fracAll;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',') {
            if (!point) p.thousands = true;
        } else if (ExponentMarkerAt(section, k) && p.expDigits < 0) {
            p.expPlus = section[k + 1] == u'+';
            const size_t end = ExponentMarkerEnd(section, k);
            // end - k - 1 is the number of zeros: "E+00" gives 2.
            p.expDigits = static_cast<int>(end - k - 1);
            k = end;
        }
    }
    return p;
}

// The digits a picture shows.
struct TPictureDigits {
    std::string intPart, fracPart;
    int exponent = 0;
    bool isZero = false;
};

TPictureDigits PictureDigits(double magnitude, const TPictureLayout& p) {
    TPictureDigits d;
    if (p.expDigits >= 0) {
        // One digit before the point, the exponent takes the rest.
        TDecimal x = ExactDecimal(magnitude);
        RoundDecimal(x, 1 + p.fracAll);
        d.isZero = x.digits.empty();
        d.exponent = d.isZero ? 0 : x.exponent - 1;
        d.intPart = d.isZero ? "0" : std::string(1, x.digits[0]);
        for (int k = 1; k <= p.fracAll; ++k)
            d.fracPart.push_back(k < static_cast<int>(x.digits.size()) ? x.digits[k] : '0');
    } else {
        // Without an exponent the value is fixed at fracAll decimals. The sign is handled by the
        // caller, since the magnitude is passed.
        FixedParts(magnitude, p.fracAll, d.intPart, d.fracPart, d.isZero);
    }
    // "#" decimals drop their trailing zeros; without a "0" before the point
    // a zero integer part shows nothing.
    while (static_cast<int>(d.fracPart.size()) > p.fracZeros && !d.fracPart.empty() && d.fracPart.back() == '0')
        d.fracPart.pop_back();
    // "#.00" writes 0.5 as ".50", while "0.00" writes "0.50".
    if (d.intPart == "0" && p.intZeros == 0) d.intPart.clear();
    while (static_cast<int>(d.intPart.size()) < p.intZeros) d.intPart.insert(d.intPart.begin(), '0');
    return d;
}

// The section with its placeholders filled: the integer digits where the
// first digit placeholder (or the point) stands, the decimals at the point,
// the exponent at each marker; everything else as written.
String WritePicture(const String& section, const TPictureLayout& p, const TPictureDigits& d, const String& intText,
                    bool writeSign, const TFormatSettings& fs) {
    String out;
    // The minus sign goes before everything in the section, literal text included, and is left out
    // when the shown digits are all zero.
    if (writeSign && !d.isZero) out.push_back(u'-');
    bool intDone = false, pointDone = false;
    // The integer text is written once, at the first digit placeholder before the point or, when
    // there is none, at the point itself.
    auto writeInteger = [&] {
        if (!intDone) out += intText;
        intDone = true;
    };
    Char quote = 0;
    for (size_t k = 0; k < section.size(); ++k) {
        Char c = section[k];
        if (quote) {
            if (c == quote) quote = 0;
            else out.push_back(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            // Placeholders after the point write nothing; the whole fraction went out at the
            // point.
            if (!pointDone) writeInteger();
        } else if (c == u',') {
            // the grouping is in intText already
        } else if (c == u'.') {
            // Only the first '.' acts as the point; any later '.' is dropped from the output.
            if (pointDone) continue;
            writeInteger();
            // An empty fraction writes no separator, so "0.##" writes 3 as "3".
            if (!d.fracPart.empty()) {
                out.push_back(fs.DecimalSeparator);
                out.append(d.fracPart.begin(), d.fracPart.end());
            }
            pointDone = true;
        } else if (ExponentMarkerAt(section, k)) {
            out.push_back(c);  // the marker keeps its case
            // substr(1) drops the "E" that ExponentText writes, keeping the marker's own case. The
            // sign and digit count come from the first marker for every marker, so "0.00E+00" with
            // exponent 3 gives "E+03".
            out += ExponentText(d.exponent, p.expPlus, p.expDigits).substr(1);
            k = ExponentMarkerEnd(section, k);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

String FormatPicture(const String& section, double value, bool writeSign, const TFormatSettings& fs) {
    const TPictureLayout layout = SurveyPicture(section);
    // A section with no "0" or "#" comes back exactly as written, quote characters included.
    if (!layout.anyDigit) return section;  // only literal text
    const TPictureDigits digits = PictureDigits(std::fabs(value), layout);
    return WritePicture(section, layout, digits, GroupedDigits(digits.intPart, layout.thousands, fs), writeSign, fs);
}
}  // namespace

// Non-finite values give "NAN", "INF" or "-INF" whatever the format. An empty format falls back to
// FloatToStr.
String FormatFloat(const String& format, double value, const TFormatSettings& fs) {
    if (!std::isfinite(value)) return SpecialFloat(value);
    if (format.empty()) return FloatToStr(value, fs);
    std::vector<String> sections = PictureSections(format);
    // A negative value uses a non-empty second section and gets no minus sign of its own, so
    // "0.00;(0.00)" writes -1.5 as "(1.50)".
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatPicture(sections[1], value, false, fs);
    // -0.0 compares equal to 0, so it also takes the third section when one is present.
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return FormatPicture(sections[2], value, false, fs);
    // The first section gets a minus for negatives only when the rounded digits are not zero.
    return FormatPicture(sections[0], value, value < 0, fs);
}

String FormatFloat(const String& format, double value) { return FormatFloat(format, value, FormatSettings()); }

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

namespace {
// One "%" specifier as the format writes it.
struct TFormatSpec {
    // zeroPad records whether the width begins with '0', as in "%05d". width -1 means no padding
    // and precision -1 means the specifier's default.
    bool left = false, zeroPad = false;
    int width = -1, precision = -1;
    Char type = 0;  // in upper case
};

// Walks a format and its arguments: the place in the format and the argument
// that comes next.
class TFormatReader {
public:
    // Keeps a reference to the format and a pointer into the argument list, so both must outlive
    // the reader. Format keeps its reader only for the length of one call.
    TFormatReader(const String& format, std::initializer_list<TVarRec> args)
        : format_(format), argv_(args.begin()), argc_(args.size()) {}

    bool AtEnd() const { return k_ >= format_.size(); }
    Char Take() { return format_[k_++]; }
    bool TakeIf(Char c) {
        if (AtEnd() || format_[k_] != c) return false;
        ++k_;
        return true;
    }
    [[noreturn]] void Fail() const {
        // The message quotes the whole format. It is raised for a malformed specifier, a missing
        // argument and an argument of the wrong kind alike.
        throw EConvertError(u"Format '" + format_ + u"' invalid or incompatible with argument");
    }
    const TVarRec& TakeArg() {
        // Too few arguments, or an index past the end, fails here; extra arguments are never
        // checked.
        if (next_ >= argc_) Fail();
        return argv_[next_++];
    }

    // ["index:"] ["-"] [width] ["." precision] type, after the "%".
    TFormatSpec ReadSpec() {
        TFormatSpec spec;
        ReadIndex();
        spec.left = TakeIf(u'-');
        spec.zeroPad = !AtEnd() && format_[k_] == u'0';
        int number;
        if (ReadNumber(number)) spec.width = number;
        // A '.' with no digits after it means precision 0, so "%.s" writes nothing.
        if (TakeIf(u'.')) spec.precision = ReadNumber(number) ? number : 0;
        if (AtEnd()) Fail();
        spec.type = Take();
        // ASCII lower-case letters are folded, so "%d" and "%D" mean the same.
        if (spec.type >= u'a' && spec.type <= u'z') spec.type = static_cast<Char>(spec.type - 32);
        return spec;
    }

private:
    // Digits and a colon: the argument the specifier takes, and those after it.
    void ReadIndex() {
        // Digits followed by ':' pick the argument, and later specifiers continue from the one
        // after it: "%1:s %s" takes arguments 1 and 2. Digits with no colon leave the position
        // alone, so they are read again as the width. The index is capped at 100000, and an index
        // past the last argument then fails in TakeArg.
        size_t j = k_;
        int index = 0;
        while (j < format_.size() && format_[j] >= u'0' && format_[j] <= u'9')
            index = std::min(index * 10 + (format_[j++] - u'0'), 100000);
        if (j > k_ && j < format_.size() && format_[j] == u':') {
            k_ = j + 1;
            next_ = static_cast<size_t>(index);
        }
    }
    // A width or precision: digits, or "*" for the next argument, an integer.
    bool ReadNumber(int& number) {
        // "*" takes the width or precision from the next argument. A negative value acts as none,
        // because Padded never shrinks text and every writer treats a negative precision as its
        // default.
        if (TakeIf(u'*')) {
            number = TakeInt();
            return true;
        }
        if (AtEnd() || format_[k_] < u'0' || format_[k_] > u'9') return false;
        number = 0;
        while (!AtEnd() && format_[k_] >= u'0' && format_[k_] <= u'9')
            number = std::min(number * 10 + (format_[k_++] - u'0'), 100000);
        return true;
    }
    int TakeInt() {
        const TVarRec& a = TakeArg();
        // Only Integer and Unsigned arguments can supply a width or precision; any other kind
        // fails.
        if (a.kind == TVarRec::Kind::Integer) return static_cast<int>(a.i);
        if (a.kind == TVarRec::Kind::Unsigned) return static_cast<int>(a.u);
        Fail();
    }

    const String& format_;
    const TVarRec* argv_;
    size_t argc_;
    size_t k_ = 0, next_ = 0;
};

// d, u and x: the precision is the fewest digits. Each writer answers false
// when the argument does not fit the specifier.
bool IntegerArgText(Char type, const TVarRec& a, int precision, const TFormatSettings&, String& text) {
    // Only the two integer kinds are accepted, so a float passed to "%d" raises EConvertError.
    if (a.kind != TVarRec::Kind::Integer && a.kind != TVarRec::Kind::Unsigned) return false;
    bool negative = false;
    if (type == u'X') {
        Int64 v = a.kind == TVarRec::Kind::Integer ? a.i : static_cast<Int64>(a.u);
        // Values that fit 32 bits print as their 32-bit pattern and others as 64-bit: "%x" of -1
        // gives "FFFFFFFF", while of -5000000000 it gives a 16-digit pattern.
        bool narrow = a.kind == TVarRec::Kind::Integer ? (a.i >= INT32_MIN && a.i <= INT32_MAX) : a.u <= UINT32_MAX;
        text = narrow ? HexOf(static_cast<std::uint32_t>(v), 0) : HexOf(static_cast<UInt64>(v), 0);
    } else if (a.kind == TVarRec::Kind::Unsigned) {
        text = UInt64ToStr(a.u);
    } else if (type == u'U' && a.i < 0) {
        // The unsigned reading of the value's bit pattern.
        bool narrow = a.i >= INT32_MIN;
        text = narrow ? UInt64ToStr(static_cast<std::uint32_t>(a.i)) : UInt64ToStr(static_cast<UInt64>(a.i));
    } else {
        negative = a.i < 0;
        text = UInt64ToStr(negative ? UInt64(0) - static_cast<UInt64>(a.i) : static_cast<UInt64>(a.i));
    }
    // The precision pads the digits before the sign is added: "%.4d" of -42 gives "-0042".
    if (precision >= 0 && static_cast<int>(text.size()) < precision) text.insert(0, precision - text.size(), u'0');
    if (negative) text.insert(0, 1, u'-');
    return true;
}

// e and g: the precision is significant digits; f, n and m: decimals.
bool FloatArgText(Char type, const TVarRec& a, int precision, const TFormatSettings& fs, String& text) {
    // Integer arguments are widened to double, so "%f" of 3 gives "3.00". Text is refused.
    if (a.kind == TVarRec::Kind::Text) return false;
    double v = a.kind == TVarRec::Kind::Float     ? a.d
               : a.kind == TVarRec::Kind::Integer ? static_cast<double>(a.i)
                                                  : static_cast<double>(a.u);
    // "%e" uses 15 significant digits by default and at least 3 exponent digits: 1234.5 gives
    // "1.23450000000000E+003". "%n" groups thousands. "%f" and "%m" have the same fixed form, with
    // 2 decimals by default and no currency symbol. Precision 18 is passed for these, so the
    // switch to the general form happens only at 1e18 and above.
    if (type == u'E') text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, fs);
    else if (type == u'G') text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, fs);
    else if (type == u'N') text = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, fs);
    else text = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, fs);
    return true;
}

// s: the precision is the most characters.
bool StringArgText(Char, const TVarRec& a, int precision, const TFormatSettings&, String& text) {
    if (a.kind != TVarRec::Kind::Text) return false;
    text = a.s;
    // The precision cuts the text: "%.3s" of "abcdef" gives "abc".
    if (precision >= 0 && static_cast<int>(text.size()) > precision) text.resize(precision);
    return true;
}

// Maps each specifier letter to its writer. numeric marks the kinds that "%0" may pad with zeros.
struct TSpecifierKind {
    const char16_t* types;
    bool (*write)(Char type, const TVarRec& a, int precision, const TFormatSettings& fs, String& text);
    bool numeric;  // zeros may pad it
};
constexpr TSpecifierKind SpecifierKinds[] = {
    {u"DUX", IntegerArgText, true},
    {u"EFGNM", FloatArgText, true},
    {u"S", StringArgText, false},
};

// A linear search of the table; an unknown letter such as "%p" gives nullptr, and the caller then
// fails.
const TSpecifierKind* KindOf(Char type) {
    for (const TSpecifierKind& k : SpecifierKinds)
        if (std::u16string_view(k.types).find(type) != std::u16string_view::npos) return &k;
    return nullptr;
}

// Spaces to the width, on the left unless "-"; zeros after the sign for "%0".
String Padded(String text, const TFormatSpec& spec, bool numeric) {
    // Text already at or beyond the width is left as it is.
    if (spec.width <= static_cast<int>(text.size())) return text;
    const size_t pad = spec.width - text.size();
    if (spec.left) text.append(pad, u' ');
    else if (spec.zeroPad && numeric) text.insert(text[0] == u'-' ? 1 : 0, pad, u'0');
    else text.insert(0, pad, u' ');
    return text;
}

String SpecifierText(TFormatReader& in, const TFormatSpec& spec, const TFormatSettings& fs) {
    // The argument is taken before the type is checked, so the argument count advances even for a
    // specifier that then fails.
    const TVarRec& a = in.TakeArg();
    const TSpecifierKind* kind = KindOf(spec.type);
    String text;
    // Fail never returns, so kind is non-null on the next line.
    if (!kind || !kind->write(spec.type, a, spec.precision, fs, text)) in.Fail();
    return Padded(text, spec, kind->numeric);
}
}  // namespace

// Literal characters are copied, "%%" writes one '%', and a '%' at the very end fails.
// Format(u"%s=%3d", {u"a", 5}) gives "a=  5".
String Format(const String& format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
    TFormatReader in(format, args);
    String out;
    while (!in.AtEnd()) {
        const Char c = in.Take();
        if (c != u'%') {
            out.push_back(c);
        } else if (in.AtEnd()) {
            in.Fail();
        } else if (in.TakeIf(u'%')) {
            out.push_back(u'%');
        } else {
            const TFormatSpec spec = in.ReadSpec();
            out += SpecifierText(in, spec, fs);
        }
    }
    return out;
}

String Format(const String& format, std::initializer_list<TVarRec> args) {
    return Format(format, args, FormatSettings());
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

String Trim(const String& s) {
    // Every character up to and including space counts as blank, control characters among them; no
    // non-ASCII space does.
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ') ++b;
    while (e > b && s[e - 1] <= u' ') --e;
    return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
    size_t b = 0;
    while (b < s.size() && s[b] <= u' ') ++b;
    return s.substr(b);
}

String TrimRight(const String& s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] <= u' ') --e;
    return s.substr(0, e);
}

// ASCII letters only; AnsiUpperChar covers the other scripts in the tables below.
Char UpCase(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }

namespace {
Char LoCase(Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; }

// Ranges where capitals and small letters alternate: capital at the even
// (or, with oddUpper, the odd) code, small letter at the next one.
struct TPairRange {
    char16_t first, last;
    bool oddUpper;
};
// With oddUpper false, 0x0100 is the capital and 0x0101 its small letter; with oddUpper true,
// 0x0139 is the capital and 0x013A the small letter.
constexpr TPairRange kPairRanges[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x03D8, 0x03EF, false},
    {0x0460, 0x0481, false}, {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},
    {0x04D0, 0x052F, false},
};

// Blocks where the small letters follow the capitals at a fixed distance.
struct TShiftRange {
    char16_t firstUpper, lastUpper;
    int shift;
};
// Latin-1 is split around 0x00D7, so neither it nor its shifted 0x00F7 is case-mapped. The last
// block maps 0x0400..0x040F to 0x0450..0x045F.
constexpr TShiftRange kShiftRanges[] = {
    {0x0041, 0x005A, 32}, {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32},  // Latin-1
    {0x0391, 0x03A1, 32}, {0x03A3, 0x03AB, 32},                          // Greek
    {0x0388, 0x038A, 37}, {0x038E, 0x038F, 63},                          // Greek with tonos
    {0x0410, 0x042F, 32}, {0x0400, 0x040F, 80},                          // Cyrillic
};
}  // namespace

Char AnsiUpperChar(Char c) {
    // ASCII takes the short path.
    if (c < 0x80) return UpCase(c);
    // Shift ranges are matched by their small-letter codes, that is the capitals' range moved up
    // by the shift.
    for (const auto& r : kShiftRanges)
        if (c >= r.firstUpper + r.shift && c <= r.lastUpper + r.shift) return static_cast<Char>(c - r.shift);
    // A small letter is the code whose parity differs from the capital's. With oddUpper false the
    // odd codes are small, so 0x0101 becomes 0x0100.
    for (const auto& r : kPairRanges)
        if (c >= r.first && c <= r.last && ((c & 1) != 0) != r.oddUpper) return static_cast<Char>(c - 1);
    // One-off letters outside the tables. The mapping is not a round trip: 0x0131 goes up to 'I',
    // which goes back down to 'i', and final sigma goes up to 0x03A3, which goes down to 0x03C3.
    switch (c) {
    case 0x00FF: return 0x0178;
    case 0x0131: return u'I';
    case 0x03AC: return 0x0386;
    case 0x03CC: return 0x038C;
    case 0x03C2: return 0x03A3;  // final sigma
    }
    return c;
}

Char AnsiLowerChar(Char c) {
    if (c < 0x80) return LoCase(c);
    for (const auto& r : kShiftRanges)
        if (c >= r.firstUpper && c <= r.lastUpper) return static_cast<Char>(c + r.shift);
    for (const auto& r : kPairRanges)
        if (c >= r.first && c <= r.last && ((c & 1) != 0) == r.oddUpper) return static_cast<Char>(c + 1);
    switch (c) {
    case 0x0178: return 0x00FF;
    case 0x0130: return u'i';
    case 0x0386: return 0x03AC;
    case 0x038C: return 0x03CC;
    }
    return c;
}

// ASCII only; non-ASCII letters pass through unchanged, unlike AnsiUpperCase.
String UpperCase(const String& s) {
    String out = s;
    for (Char& c : out) c = UpCase(c);
    return out;
}

String LowerCase(const String& s) {
    String out = s;
    for (Char& c : out) c = LoCase(c);
    return out;
}

String AnsiUpperCase(const String& s) {
    String out = s;
    for (Char& c : out) c = AnsiUpperChar(c);
    return out;
}

String AnsiLowerCase(const String& s) {
    String out = s;
    for (Char& c : out) c = AnsiLowerChar(c);
    return out;
}

// An ordinal comparison by UTF-16 code unit, with the result normalised to -1, 0 or 1.
int CompareStr(const String& a, const String& b) { return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; }
bool SameStr(const String& a, const String& b) { return a == b; }

int CompareText(const String& a, const String& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        // Only ASCII letters are folded. Equal prefixes leave the decision to length, so the
        // shorter string sorts first.
        Char x = UpCase(a[k]), y = UpCase(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int AnsiCompareText(const String& a, const String& b) {
    // Folding to small letters puts "_" and other punctuation between "Z"
    // and "a" before the letters, as the desktop's collation does.
    size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        Char x = AnsiLowerChar(a[k]), y = AnsiLowerChar(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    // Equal up to the shorter length means the shorter string sorts first, as in CompareText.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int AnsiCompareStr(const String& a, const String& b) {
    // The letters decide first, so case matters only between strings that differ in nothing but
    // case.
    int r = AnsiCompareText(a, b);
    if (r != 0) return r;
    // Same letters: the first difference in case decides, small first.
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return AnsiLowerChar(a[k]) == a[k] ? -1 : 1;
    return 0;
}

bool AnsiSameText(const String& a, const String& b) { return a.size() == b.size() && AnsiCompareText(a, b) == 0; }
bool AnsiSameStr(const String& a, const String& b) { return a == b; }

// Returns a 1-based position, or 0 when not found. An empty sub always gives 0.
int Pos(const String& sub, const String& s) {
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

int Pos(Char c, const String& s) {
    size_t p = s.find(c);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

// offset is 1-based; searching starts there, and an offset outside 1..length gives 0: PosEx(u"b",
// u"abcb", 3) gives 4.
int PosEx(const String& sub, const String& s, int offset) {
    if (sub.empty() || offset < 1 || offset > static_cast<int>(s.size())) return 0;
    size_t p = s.find(sub, static_cast<size_t>(offset - 1));
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

String Copy(const String& s, int index, int count) {
    // An index below 1 is moved to 1 without shortening count, so Copy(u"abc", 0, 2) gives "ab". A
    // count past the end is cut by substr.
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<int>(s.size())) return String();
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

// The rest of the string from the 1-based index.
String Copy(const String& s, int index) { return Copy(s, index, std::numeric_limits<int>::max()); }

void Delete(String& s, int index, int count) {
    // An index outside 1..length or a count of 0 or less changes nothing; a count past the end
    // erases to the end.
    if (index < 1 || index > static_cast<int>(s.size()) || count <= 0) return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const String& sub, String& s, int index) {
    // The index is clamped to 1..length+1, so out-of-range values insert at the start or the end.
    if (index < 1) index = 1;
    if (index > static_cast<int>(s.size()) + 1) index = static_cast<int>(s.size()) + 1;
    s.insert(static_cast<size_t>(index - 1), sub);
}

// A negative length empties the string; growing appends NUL characters.
void SetLength(String& s, int length) { s.resize(static_cast<size_t>(std::max(length, 0))); }

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
    // An empty pattern never matches, so the text comes back unchanged.
    if (oldPattern.empty()) return s;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    // Positions found in the upper-cased copy are used to cut the original text. That works
    // because AnsiUpperChar maps each code unit to exactly one, so the lengths match.
    const String hay = ignoreCase ? AnsiUpperCase(s) : String();
    const String needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    const String& search = ignoreCase ? hay : s;
    String out;
    size_t from = 0;
    while (true) {
        size_t p = search.find(needle, from);
        if (p == String::npos) break;
        out.append(s, from, p - from);
        out += newPattern;
        // Searching resumes after the replaced text, so the new text is never rescanned: replacing
        // "a" with "aa" in "aa" gives "aaaa".
        from = p + needle.size();
        if ((flags & rfReplaceAll) == 0) break;
    }
    out.append(s, from, String::npos);
    return out;
}

String StringOfChar(Char c, int count) { return String(static_cast<size_t>(std::max(count, 0)), c); }

// Surrounds the text with quote and doubles each quote inside: It's gives 'It''s'.
String AnsiQuotedStr(const String& s, Char quote) {
    String out;
    out.reserve(s.size() + 2);
    out.push_back(quote);
    for (Char c : s) {
        out.push_back(c);
        if (c == quote) out.push_back(c);
    }
    out.push_back(quote);
    return out;
}

String QuotedStr(const String& s) { return AnsiQuotedStr(s, u'\''); }

String AnsiExtractQuotedStr(String& s, Char quote) {
    // Text not starting with the quote gives an empty result and is left unchanged.
    if (s.empty() || s[0] != quote) return String();
    String out;
    size_t k = 1;
    while (k < s.size()) {
        if (s[k] == quote) {
            if (k + 1 < s.size() && s[k + 1] == quote) {
                out.push_back(quote);
                k += 2;
                continue;
            }
            ++k;  // the closing quote
            break;
        }
        out.push_back(s[k++]);
    }
    // The quoted piece is removed from s and the rest stays: "'a''b'cd" returns "a'b" and leaves
    // "cd". Without a closing quote everything is taken and s becomes empty.
    s.erase(0, k);
    return out;
}

String AnsiDequotedStr(const String& s, Char quote) {
    String rest = s;
    String out = AnsiExtractQuotedStr(rest, quote);
    // Text that is not one quoted piece comes back as it was.
    if ((out.empty() || rest.empty()) && !s.empty() && (s.front() != quote || s.back() != quote)) return s;
    return out;
}

bool IsDelimiter(const String& delimiters, const String& s, int index) {
    // index is 1-based; an index outside the string gives false.
    if (index < 1 || index > static_cast<int>(s.size())) return false;
    return delimiters.find(s[index - 1]) != String::npos;
}

// The 1-based position of the last character that appears in delimiters, or 0 when none does.
int LastDelimiter(const String& delimiters, const String& s) {
    size_t p = s.find_last_of(delimiters);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

std::vector<String> SplitDelimitedText(const String& text, Char delimiter, Char quoteChar, bool strict) {
    // Walks the text as the original walked a zero-terminated buffer: a NUL
    // character ends it.
    auto at = [&](size_t k) -> Char { return k < text.size() ? text[k] : Char(0); };
    // Blank means a control character or space, but never NUL, which ends the text instead.
    auto isBlank = [](Char c) { return c >= 1 && c <= u' '; };
    std::vector<String> items;
    size_t p = 0;
    if (!strict)
        while (isBlank(at(p))) ++p;
    while (at(p) != 0) {
        String item;
        // The quoted piece is read from the text up to the first NUL, and p moves past exactly the
        // characters AnsiExtractQuotedStr consumed.
        if (at(p) == quoteChar) {
            String rest = text.substr(p);
            size_t nul = rest.find(Char(0));
            if (nul != String::npos) rest.resize(nul);
            size_t before = rest.size();
            item = AnsiExtractQuotedStr(rest, quoteChar);
            p += before - rest.size();
        } else {
            size_t start = p;
            while (((!strict && at(p) > u' ') || (strict && at(p) != 0)) && at(p) != delimiter) ++p;
            item = text.substr(start, p - start);
        }
        items.push_back(std::move(item));
        if (!strict)
            while (isBlank(at(p))) ++p;
        if (at(p) == delimiter) {
            // A delimiter at the very end adds a final empty item: "a," gives "a" and "". An empty
            // text gives no items at all. With ',' and '"', ` a, "b,c" ,d` gives "a", "b,c" and
            // "d".
            if (at(p + 1) == 0) items.emplace_back();
            do {
                ++p;
            } while (!strict && isBlank(at(p)));
        }
    }
    return items;
}

String JoinDelimitedText(const std::vector<String>& items, Char delimiter, Char quoteChar, bool strict) {
    // A lone empty item is written as two quote characters, because SplitDelimitedText turns an
    // empty text into no items, while a pair of quotes gives back one empty item.
    if (items.size() == 1 && items[0].empty()) return String(2, quoteChar);
    String out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out.push_back(delimiter);
        const String& s = items[k];
        // An item is quoted when it holds the delimiter, the quote character, NUL or (non-strict)
        // any blank. An empty item among several stays unquoted, since "a," already splits back
        // into "a" and "".
        bool quote = std::any_of(s.begin(), s.end(), [&](Char c) {
            return c == delimiter || c == quoteChar || c == 0 || (!strict && c <= u' ');
        });
        out += quote ? AnsiQuotedStr(s, quoteChar) : s;
    }
    return out;
}

// Always returns at least one item, with no quoting or trimming: "" gives one empty item and
// "a,,b" gives "a", "", "b".
std::vector<String> SplitString(const String& s, Char delimiter) {
    std::vector<String> out;
    size_t from = 0;
    while (true) {
        size_t p = s.find(delimiter, from);
        if (p == String::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, p - from));
        from = p + 1;
    }
}

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

namespace {
[[noreturn]] void RaiseInvalidOp() { throw EInvalidOp("Invalid floating point operation"); }

Int64 CheckedInt64(double whole) {
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) RaiseInvalidOp();
    return static_cast<Int64>(whole);
}
}  // namespace

// Ties go to the even integer, unlike the formatters, which round half away from zero: 2.5 gives
// 2, 3.5 gives 4 and -2.5 gives -2. Results outside Int64 and non-finite values raise EInvalidOp.
Int64 Round(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    double lower = std::floor(value);
    double diff = value - lower;
    double result;
    if (diff > 0.5) result = lower + 1;
    else if (diff < 0.5) result = lower;
    else result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return CheckedInt64(result);
}

Int64 Trunc(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    return CheckedInt64(std::trunc(value));
}

// The sign of the value is kept: Frac(-2.75) gives -0.75. An infinity gives NaN, since inf - inf
// is NaN.
double Frac(double value) { return value - std::trunc(value); }

Int64 Floor(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    return CheckedInt64(std::floor(value));
}

Int64 Ceil(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    return CheckedInt64(std::ceil(value));
}

void RaiseDivByZero() { throw EDivByZero("Division by zero"); }

int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1, the same value as an overflowing result.
    if (c == 0) return -1;
    // The product of two ints always fits Int64, so it is exact.
    Int64 product = static_cast<Int64>(a) * b;
    bool negative = (product < 0) != (c < 0);
    UInt64 p = product < 0 ? UInt64(0) - static_cast<UInt64>(product) : static_cast<UInt64>(product);
    UInt64 d = c < 0 ? UInt64(0) - static_cast<UInt64>(static_cast<Int64>(c)) : static_cast<UInt64>(c);
    // Rounds half away from zero on the magnitude: MulDiv(5, 1, 2) gives 3 and MulDiv(-5, 1, 2)
    // gives -3.
    UInt64 q = (p + d / 2) / d;
    // One more is allowed for negative results so that -2147483648 can be returned; anything
    // larger gives -1.
    if (q > static_cast<UInt64>(std::numeric_limits<int>::max()) + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<Int64>(q)) : static_cast<int>(q);
}

void Abort() { throw EAbort("Operation aborted"); }

// ---------------------------------------------------------------------------
// Misc
// ---------------------------------------------------------------------------

void Assert(bool condition, const String& message, TSourceLocation where) {
    if (condition) return;
    throw EAssertionFailed(message + u" (" + Utf8ToString(where.File) + u", line " +
                           IntToStr(static_cast<Int64>(where.Line)) + u")");
}

bool CharIsNumber(Char c) {
    // Uses the Unicode general category of a single UTF-16 code unit: decimal digits, letter
    // numbers and other numbers count. A surrogate half is never a number.
    switch (QChar(c).category()) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other: return true;
    default: return false;
    }
}

// The POSIX process id, cast to Cardinal.
Cardinal GetCurrentProcessId() { return static_cast<Cardinal>(::getpid()); }

int LocaleMeasurementSystem(const String& localeName) {
    // An empty name means the system locale; any other name is converted from UTF-16 and given to
    // QLocale as a locale name, such as "en_US".
    const QLocale locale = localeName.empty()
                               ? QLocale::system()
                               : QLocale(QString::fromUtf16(localeName.data(), static_cast<qsizetype>(localeName.size())));
    // Only the U.S. system is non-metric; the United Kingdom's mixed system counts as metric.
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0;
}
