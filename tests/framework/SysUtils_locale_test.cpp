/*
 * Tests the conversion between numbers and text when the desktop's locale uses other separators.
 * The conversions with no explicit settings always use the program's fixed point and comma.
 * DesktopNumbersOf reads separators from a locale name, and TDesktopNumbersGuard makes them what
 * DesktopFormatSettings returns. ReadPlainFloat is checked bit for bit against strtod_l under the
 * C locale over random texts, and against a list of malformed texts it must reject without
 * touching its output.
 */
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include "support/DecimalCommaDesktop.h"
#include "support/Desktops.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace {

using DecimalCommaNumbers = DecimalCommaDesktop;

// What the program writes it reads back, whatever the desktop writes numbers
// with: its own settings name the separators.
TEST_F(DecimalCommaNumbers, ReadBackAsTheProgramWritesThem) {
    // Values of at most 15 significant digits: FloatToStr writes them whole.
    const double values[] = {1234.5, 15, -0.25, 0.1, 1e20, -1.5e-7, 123456789.125, 0.3};
    // Each value must come back exactly through FloatToStr, and through the two-decimal form
    // within 0.005, half of the last kept place.
    for (double v : values) {
        SCOPED_TRACE(v);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back)) << StringToUtf8(FloatToStr(v));
        EXPECT_DOUBLE_EQ(back, v);
        const String fixed = FloatToStrF(v, ffFixed, 15, 2);
        ASSERT_TRUE(TryStrToFloat(fixed, back)) << StringToUtf8(fixed);
        EXPECT_NEAR(back, v, 0.005);
    }
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), u"1234.50") << "the program's own separator, not the desktop's";
    // %e writes 15 significant digits and a three-digit exponent.
    EXPECT_EQ(Format(u"%.2f %g %e", {1234.5, 0.5, 1.0}), u"1234.50 0.5 1.00000000000000E+000");
    EXPECT_DOUBLE_EQ(StrToFloat(u"1234.50"), 1234.5);
    // StrToFloat accepts surrounding spaces, which ReadPlainFloat rejects.
    EXPECT_DOUBLE_EQ(StrToFloat(u" -1.5e3 "), -1500);
    EXPECT_DOUBLE_EQ(StrToFloatDef(u"0.75", -1), 0.75);
    double v = 7;
    // A failed parse leaves v untouched.
    EXPECT_FALSE(TryStrToFloat(u"1,5", v)) << "the desktop's comma is no separator of the program's";
    EXPECT_EQ(v, 7);

    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    EXPECT_DOUBLE_EQ(StrToFloat(u"1234,50", comma), 1234.5);
    // ffNumber groups thousands with the given settings: 1234.5 becomes "1.234,50".
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2, comma), u"1.234,50");
}

// Each desktop's locale gives the separators it writes numbers with, and the
// number fields' settings take them while the files' stay fixed.
TEST(DesktopNumbers, ComeFromTheLocaleAndLeaveTheFixedSettingsAlone) {
    for (const TDesktopCase& d : Desktops) {
        SCOPED_TRACE(d.Locale);
        const TDesktopNumbers n = DesktopNumbersOf(Utf8ToString(d.Locale));
        EXPECT_EQ(n.DecimalSeparator, d.Decimal);
        EXPECT_EQ(n.ThousandSeparator, d.Thousand);
        // With the guard in place, DesktopFormatSettings reports this locale's separators.
        TDesktopNumbersGuard guard(n);
        const TFormatSettings desktop = DesktopFormatSettings();
        EXPECT_EQ(desktop.DecimalSeparator, d.Decimal);
        EXPECT_EQ(desktop.ThousandSeparator, d.Thousand);
        // The fixed settings keep the point and the comma, whatever the guard holds.
        EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
        EXPECT_EQ(FormatSettings().ThousandSeparator, u',');
        EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), u"1,234.50");
        // Builds "1<thousand>234<decimal>50" from this case's separators.
        String grouped = u"1";
        grouped += d.Thousand;
        grouped += u"234";
        grouped += d.Decimal;
        grouped += u"50";
        EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2, desktop), grouped);
        double v = 0;
        ASSERT_TRUE(TryStrToFloat(String(u"2") + d.Decimal + u"5", v, desktop));
        EXPECT_DOUBLE_EQ(v, 2.5);
    }
    // Names the environment may hold besides: modifiers, no codeset, none known.
    const struct {
        const char* name;
        Char decimal, thousand;
    } more[] = {{"de_DE@euro", u',', u'.'}, {"de_DE", u',', u'.'}, {"C", u'.', u','}, {"POSIX", u'.', u','},
                {"xx_YY.UTF-8", u'.', u','}};
    for (const auto& m : more) {
        const TDesktopNumbers n = DesktopNumbersOf(Utf8ToString(m.name));
        EXPECT_EQ(n.DecimalSeparator, m.decimal) << m.name;
        EXPECT_EQ(n.ThousandSeparator, m.thousand) << m.name;
    }
}

// The plain reader against the C library's reader under the C locale, its
// model, over generated texts: every digit count, point place and exponent,
// up to the ends of the range and beyond them.
TEST(PlainFloat, ReadsAsTheCLibraryReadsInTheCLocale) {
    // An explicit C locale makes strtod_l independent of the process locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    ASSERT_NE(c, locale_t(nullptr));
    // The fixed seed makes all 200000 texts the same on every run.
    std::mt19937 random(20261213);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        if (pick(0, 2) == 0) text += pick(0, 1) ? '-' : '+';
        const int digits = pick(1, 30);
        // -1 writes no point, and a value equal to digits puts it after the last digit, as in
        // "12.".
        const int point = pick(-1, digits);  // -1: none
        // In about a quarter of rounds, 1 to 12 leading zeros come before the digits.
        const int zeros = pick(0, 3) == 0 ? pick(1, 12) : 0;
        text.append(zeros, '0');
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += char('0' + pick(0, 9));
        }
        if (point == digits) text += '.';
        if (pick(0, 1)) {
            text += pick(0, 1) ? 'e' : 'E';
            const int sign = pick(0, 2);
            if (sign) text += sign == 1 ? '-' : '+';
            // Most exponents fall in 250 to 340, near the ends of the double range, and a quarter
            // reach as far as 99999.
            const int exponent = pick(0, 3) == 0 ? pick(0, 99999) : pick(250, 340);
            text += std::to_string(exponent);
        }
        char* end = nullptr;
        const double want = strtod_l(text.c_str(), &end, c);
        // The model must consume the whole text, so every generated text is a valid number.
        ASSERT_EQ(end, text.c_str() + text.size()) << text;
        double got = -1;
        ASSERT_TRUE(ReadPlainFloat(text, got)) << text;
        // Comparing bit patterns catches a wrong zero sign or a last-bit rounding difference,
        // which == could miss.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << text << " " << got << " " << want;
    }
    freelocale(c);

    // Empty or lone signs and points, missing exponent digits, inf, nan, hex, spaces, commas and
    // suffixes must all fail.
    for (const char* bad : {"", "+", "-", ".", "+.", "e5", "1e", "1e+", "1e-", "inf", "nan", "-inf", "1.2.3", "--1",
                            "+-1", " 1", "1 ", "0x10", "1,5", "1e5.0", "1f"}) {
        double v = 7;
        EXPECT_FALSE(ReadPlainFloat(bad, v)) << bad;
        EXPECT_EQ(v, 7) << bad;
    }
    double v = 0;
    ASSERT_TRUE(ReadPlainFloat("1e400", v));
    EXPECT_EQ(v, std::numeric_limits<double>::infinity());
    // An underflow to zero keeps the minus sign.
    ASSERT_TRUE(ReadPlainFloat("-0.0000000000000000000000000000000000001e-300", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(std::signbit(v));
    // The 31-digit mantissa is 1e30, so 1e30 × 1e-330 = 1e-300 exactly as a double literal reads
    // it.
    ASSERT_TRUE(ReadPlainFloat("1000000000000000000000000000000e-330", v));
    EXPECT_EQ(v, 1e-300);
    // Exponents past any int: out of range by their sign alone.
    ASSERT_TRUE(ReadPlainFloat("0.001e99999999999999999999", v));
    EXPECT_EQ(v, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(ReadPlainFloat("-1000e-99999999999999999999", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(std::signbit(v));
}

}  // namespace
