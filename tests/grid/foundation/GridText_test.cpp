/*
 * Checks the grid's text helpers against tables of cases: cell-text and number-text kinds, proper
 * casing, URL anchors, short dates and date steps, line and delimiter cutting, size limits,
 * row-column references, leading integers, OEM text and the separator lookups. Each table test
 * runs one function over its cases and prints any failing text as UTF-8. The two kind classifiers
 * are also checked against plain reference functions over random texts. That check runs under
 * three separator settings, each installed by a format-settings guard and a desktop-numbers guard
 * for the length of its loop.
 */
#include "grid/foundation/GridText.h"

#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Gtest prints std::string readably, so each case streams its text through this UTF-8 conversion.
std::string U8(const String& s) { return StringToUtf8(s); }

// The kinds follow the rules of ReferenceTextKind below: 3 for a leading "=" or a wide "=" with a
// following character, 2 for a leading "{\", 1 for a markup tag only when markup is on, 5 for
// other texts opening "|\", else 0.
TEST(GridText, CellTextKinds) {
    struct Case {
        String text;
        bool markup;
        int kind;
    } cases[] = {
        {u"", true, 0},
        {u"x", true, 0},
        {u"=A1+1", false, 3},
        {u"a <B>b</B>", true, 1},
        {u"a <B>b", false, 0},
        {u"<b>lower</b>", true, 1},  // "</" alone makes it markup
        {u"<b>lower", true, 0},
        {u"<C>", true, 1},
        {u"{\\rtf1}", true, 2},
        {String(u"|\\") + Char(0) + u"=" + Char(0) + u"A", true, 3},  // wide "=A"
        {String(u"|\\") + Char(0) + u"=", true, 5},                   // wide "=" alone
        {u"|\\ab", false, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(CellTextKind(c.text, c.markup), c.kind) << U8(c.text);
}

// The number and cell-text rules as plainly as they read, against the
// grid's own over random texts of digits, signs, separators and letters.
int ReferenceNumberKind(const String& S) {
    // An empty text is kind 2, as the empty case of the number table expects.
    if (S.empty()) return 2;
    // The separators are read on each call, so each of the random test's three settings changes
    // which characters count as thousand and decimal marks.
    const Char thousand = GetThousandSeparatorChar(), decimal = GetDecimalSeparatorChar();
    bool isInt = true, isFloat = true, isSci = true, hasE = false;
    int lastThousand = -1, decimals = 0, minuses = 0;
    const int n = int(S.size());
    // Positions count from 1 so that i == 1 and i == n mark the first and last character and gaps
    // between thousand marks are plain differences: in "1,234,567" the marks sit at 2 and 6, four
    // apart, which keeps isFloat; in "1,2,3" they sit at 2 and 4, and the text falls to kind 2.
    for (int i = 1; i <= n; ++i) {
        const Char c = S[size_t(i - 1)];
        const bool e = c == u'e' || c == u'E';
        if (!IsDigitOrMinus(c)) isInt = false;
        if (e) {
            if (hasE) isSci = false;
            hasE = true;
        }
        // A minus past the first character ends the integer and plain-number readings but not the
        // scientific one, whose exponent may carry it.
        if (i > 1 && c == u'-') isInt = isFloat = false;
        if (i == 1 && e) isSci = false;
        // A text ending in e or a sign, such as "1E", is no scientific number.
        if (i == n && (e || c == u'+' || c == u'-')) isSci = false;
        if (!IsDigitChar(c) && c != u'-' && c != thousand && c != decimal) isFloat = false;
        // Only sign characters may make a scientific number, and the thousand mark never does,
        // even where it is one of them.
        if (!IsNumberSignChar(c) || c == thousand) isSci = false;
        if (c == thousand) {
            if (lastThousand != -1 && i - lastThousand < 4) isFloat = false;
            lastThousand = i;
        }
        if (c == decimal) ++decimals;
        if (c == u'-') ++minuses;
    }
    // The integer reading wins, then a scientific one that has an e, then a plain number without
    // one; e.g. "-123" is 0, "1.5E-3" is 5, "1,234.5" is 1 and "E5" is 2.
    int result = isInt ? 0 : (isSci && hasE ? 5 : (isFloat && !hasE ? 1 : 2));
    // A scientific text may carry one minus before the mantissa and one in the exponent, as in
    // "-1.5E-3", so two count as one for the check below.
    if (!isInt && isSci && hasE && minuses == 2) minuses = 1;
    // More than one minus or decimal mark makes any text 2, e.g. "1.2.3" under a decimal point.
    if (minuses > 1 || decimals > 1) result = 2;
    return result;
}

int ReferenceTextKind(const String& S, bool Markup) {
    if (S.empty()) return 0;
    // The appended blank lets t[1] be read even for a one-character text.
    const String t = S + u' ';
    if (t[0] == u'=') return 3;
    // For "|\" + NUL + "=" + NUL + "A" the padded text has "=" at 3 and NUL at 4, kind 3; for "|\"
    // + NUL + "=" place 4 holds the blank, and the text is kind 5.
    if (t[0] == u'|' && t[1] == u'\\') return t.size() >= 5 && t[3] == u'=' && t[4] == 0 ? 3 : 5;
    if (t[0] == u'{' && t[1] == u'\\') return 2;
    if (!Markup) return 0;
    // Tags are matched case-sensitively, so "<b>lower" is plain while "<b>lower</b>" is markup
    // through its "</".
    for (const char16_t* tag : {u"</", u"<B", u"<I", u"<C"})
        if (t.find(tag) != String::npos) return 1;
    return 0;
}

TEST(GridText, NumberAndTextKindsFollowTheirRulesOnRandomTexts) {
    // The fixed seed gives the same 90000 texts on every run.
    std::mt19937 gen(11);
    // The alphabet mixes digits, signs, both separators, e, markup and control characters, a NUL,
    // and two non-ASCII characters that IsDigitChar takes as digits.
    const String chars = String(u"0123456789-+.,eE x<B/IC=|\\{") + Char(0) + u"\u0663\u00b2";
    // The third setting makes the digit 1 the thousand mark, so one character is both digit and
    // separator.
    for (const Char thousand : {u',', u'.', u'1'}) {
        TFormatSettings fs = FormatSettings();
        fs.ThousandSeparator = thousand;
        // The decimal mark is a comma only when the thousand mark is the point, so the two never
        // coincide.
        fs.DecimalSeparator = thousand == u'.' ? u',' : u'.';
        TFormatSettingsGuard guard(fs);
        // The desktop guard is needed too, because the separator lookups follow the desktop rather
        // than the format settings.
        TDesktopNumbersGuard desktop({fs.DecimalSeparator, fs.ThousandSeparator});
        for (int i = 0; i < 30000; ++i) {
            String s;
            // Texts are 0 to 8 characters long.
            for (int n = int(gen() % 9); n > 0; --n) s += chars[gen() % chars.size()];
            // ASSERT stops the loop at the first text on which the two sides differ.
            ASSERT_EQ(ClassifyNumberText(s), ReferenceNumberKind(s)) << U8(s);
            // Even iterations classify with markup on, odd ones with it off.
            ASSERT_EQ(CellTextKind(s, i % 2 == 0), ReferenceTextKind(s, i % 2 == 0)) << U8(s);
        }
    }
}

// Casing capitalises after a space, apostrophe or hyphen, writes "Mc" names and Roman numerals as
// shown, lowers an all-capital text and leaves an empty one empty.
TEST(GridText, ProperCase) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"mcdonald", u"McDonald"},   {u"old mcdonald", u"Old McDonald"}, {u"henry iii", u"Henry III"},
        {u"o'neil-smith", u"O'Neil-Smith"}, {u"JOHN SMITH", u"John Smith"}, {u"louis ii", u"Louis II"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToProperCase(c.in), c.out) << U8(c.in);
}

// MakeURLAnchor matches the protocol case-insensitively; without a match it returns false and
// leaves dest as it was.
TEST(GridText, URLAnchors) {
    String dest = u"untouched";
    EXPECT_FALSE(MakeURLAnchor(u"no link here", u"HTTP://", dest));
    EXPECT_EQ(dest, u"untouched");
    ASSERT_TRUE(MakeURLAnchor(u"see http://a.example/x?q=1 <now>", u"HTTP://", dest));
    // The anchor stops before "?", and the text outside it has its angle brackets escaped.
    EXPECT_EQ(dest, u"see <a href=\"http://a.example/x\">http://a.example/x</a>?q=1 &lt;now&gt;");
    ASSERT_TRUE(MakeURLAnchor(u"Mail MAILTO:me@x.example", u"MAILTO:", dest));
    EXPECT_EQ(dest, u"Mail <a href=\"MAILTO:me@x.example\">MAILTO:me@x.example</a>");

    // Only the first "://" and what precedes it go.
    String s = u"http://a/b://c";
    StripURLProtocol(s);
    EXPECT_EQ(s, u"a/b://c");
    // A "mailto:" and all the text before it go, though the text has no "://".
    s = u"write mailto:me";
    StripURLProtocol(s);
    EXPECT_EQ(s, u"me");
    s = u"plain";
    StripURLProtocol(s);
    EXPECT_EQ(s, u"plain");
    // IsURLText takes a "://" protocol but not a "MAILTO:" text.
    EXPECT_TRUE(IsURLText(u"ftp://x"));
    EXPECT_FALSE(IsURLText(u"MAILTO:x"));
}

TEST(GridText, ShortDatesWithTwoDigitYears) {
    struct Case {
        const char16_t* text;
        bool dayFirst;
        int y, m, d;  // y 0: the value 0
    } cases[] = {
        {u"31.12.99", true, 1999, 12, 31},  {u"1/2/03", true, 2003, 2, 1},   {u"31/12/2023", true, 2023, 12, 31},
        {u"12-31-25", false, 2025, 12, 31}, {u"2/1/26", false, 1926, 2, 1},  {u"31-12", true, 0, 0, 0},
        {u"ab/1/2", true, 0, 0, 0},         {u"20240101", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // dayFirst picks the day-month-year parser; the other cases read the month first.
        const TDateTime got = c.dayFirst ? ParseDateDMY(c.text) : ParseDateMDY(c.text);
        // The cases fix "99" to 1999, "03" and "25" to the 2000s and "26" to 1926; texts without a
        // year, with letters or without separators give 0.
        EXPECT_EQ(got, c.y ? EncodeDate(c.y, c.m, c.d) : 0.0) << U8(c.text);
    }
    // A text with separators and digits that names no real day throws instead of giving 0.
    EXPECT_THROW(ParseDateDMY(u"31/2/20"), EConvertError);

    // Each separator must have a digit on both sides.
    EXPECT_TRUE(LooksLikeDate(u"1/2/3"));
    EXPECT_FALSE(LooksLikeDate(u"/1/2"));
    EXPECT_FALSE(LooksLikeDate(u"1//2"));
}

// IncDateParts steps by the one part that is nonzero, holding the day but clamping it to the
// month's end (31 January 2021 plus a month is 28 February, 29 February 2020 plus a year is 28
// February 2021); with no part or two parts set it adds Delta instead.
TEST(GridText, DateStepsCarryAcrossYearsAndHoldTheDay) {
    const TDateTime jan15 = EncodeDate(2020, 1, 15);
    struct Case {
        int years, months, days;
        TDateTime from, want;
    } cases[] = {
        {0, -1, 0, jan15, EncodeDate(2019, 12, 15)},
        {0, -2, 0, jan15, EncodeDate(2019, 11, 15)},
        {0, 13, 0, jan15, EncodeDate(2021, 2, 15)},
        {0, 1, 0, EncodeDate(2021, 1, 31), EncodeDate(2021, 2, 28)},
        {1, 0, 0, EncodeDate(2020, 2, 29), EncodeDate(2021, 2, 28)},
        {0, 0, 10, jan15, jan15 + 10},
        {0, 0, 0, jan15, jan15 + 2.5},  // none set: Delta
        {1, 1, 0, jan15, jan15 + 2.5},  // two set: Delta
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncDateParts(c.years, c.months, c.days, c.from, 2.5), c.want) << c.years << " " << c.months;
}

TEST(GridText, PiecesAndLines) {
    String s = u"ab\r\ncd\r\nef", line;
    // With true the text after the CRLF stays in s; with false it is dropped and s ends empty.
    CutFirstLine(s, true, line);
    EXPECT_EQ(line, u"ab");
    EXPECT_EQ(s, u"cd\r\nef");
    CutFirstLine(s, false, line);
    EXPECT_EQ(line, u"cd");
    EXPECT_EQ(s, u"");
    // A text without a line break is all first line.
    s = u"single";
    CutFirstLine(s, true, line);
    EXPECT_EQ(line, u"single");
    EXPECT_EQ(s, u"");

    // CutBeforeDelimiter cuts at the first delimiter and removes it with the part before.
    s = u"key=value=x";
    EXPECT_EQ(CutBeforeDelimiter(s, u"="), u"key");
    EXPECT_EQ(s, u"value=x");
    // Without the delimiter it returns empty and leaves s whole.
    EXPECT_EQ(CutBeforeDelimiter(s, u";"), u"");
    EXPECT_EQ(s, u"value=x");

    // With true a lone CR and a CRLF each start a line, giving 3; the same text counts 1 with
    // false.
    EXPECT_EQ(CountTextLines(u"a\rb\r\nc", true), 3);
    EXPECT_EQ(CountTextLines(u"a\rb\r\nc", false), 1);
    String pw = u"secret";
    // The text keeps its length, every character replaced.
    FillWithChar(pw, u'*');
    EXPECT_EQ(pw, u"******");
    TStringList lines;
    lines.Add(u"a");
    lines.Add(u"bc");
    EXPECT_EQ(ConcatStrings(lines), u"abc");

    // VarCharPos returns a 1-based position and stores it in p only on a match; VarPos below sets
    // p to 0 when it finds nothing.
    int p = 7;
    EXPECT_EQ(VarCharPos(u'z', u"abc", p), 0);
    EXPECT_EQ(p, 7);
    EXPECT_EQ(VarCharPos(u'c', u"abc", p), 3);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(VarPos(u"zz", u"abc", p), 0);
    EXPECT_EQ(p, 0);
    // The position is 1-based, and the match ignores the case of the searched text.
    EXPECT_EQ(PosInUpperCase(u"BC", u"abc"), 2);
    EXPECT_EQ(CountChar(u'a', u"banana"), 3);
}

// These cases treat a limit of 0 or -1 as none, and equal limits as none too (50 stays 50 against
// 80 and 80); a maximum below the minimum wins (300 with 400 and 200 gives 200).
TEST(GridText, SizeLimitsAndReferences) {
    struct Case {
        int v, mn, mx, want;
    } cases[] = {{50, 0, 0, 50}, {50, 80, 200, 80}, {250, 80, 200, 200}, {250, 0, 200, 200},
                 {50, 80, 80, 50}, {5, -1, 3, 3}, {300, 400, 200, 200}};
    for (const Case& c : cases) EXPECT_EQ(ClampToSizeLimits(c.v, c.mn, c.mx), c.want) << c.v << " " << c.mn << " " << c.mx;

    TPoint pt{-1, -1};
    // The letters may be lowercase, and the point holds the column as x and the row as y.
    EXPECT_TRUE(ParseRowColReference(u"r12c3", pt));
    EXPECT_EQ(pt, Point(3, 12));
    // A missing number, a wrong letter or a trailing character fails and leaves the point as it
    // was.
    for (const char16_t* bad : {u"R1C", u"X12C3", u"R12X3", u"RaC3", u"R1C2x"}) {
        pt = {-1, -1};
        EXPECT_FALSE(ParseRowColReference(bad, pt)) << U8(bad);
        EXPECT_EQ(pt, Point(-1, -1));
    }
}

// Leading blanks and a sign are taken, "0x" and "$" read hex digits of either case, and reading
// stops at the first non-digit; an eleven-digit text gives its first nine digits, and a text with
// no leading number gives 0.
TEST(GridText, LeadingIntegerReadsDigitsBeforeTheFault) {
    struct Case {
        const char16_t* text;
        int want;
    } cases[] = {{u"12", 12},   {u"  -7x", -7}, {u"0x10", 16}, {u"$fF", 255}, {u"9z9", 9},
                 {u"", 0},      {u"x1", 0},     {u"+3", 3},    {u"99999999999", 999999999}};
    for (const Case& c : cases) EXPECT_EQ(LeadingIntValue(c.text), c.want) << U8(c.text);
}

TEST(GridText, OemRoundTrip) {
    String s = u"Gr\u00FC\u00DFe \u00E9";
    String o = s;
    // The conversion works in place on the string.
    StringToOem(o);
    // The OEM bytes of u-umlaut (0x81) and sharp s (0xE1) as Windows-1252 characters.
    EXPECT_EQ(o[2], Char(0x81));
    EXPECT_EQ(o[3], Char(0xE1));
    // Converting back restores every character, the accented e included.
    OemToString(o);
    EXPECT_EQ(o, s);
}

// The date's separator is the settings', the number's the desktop's.
TEST(GridText, SeparatorsFollowTheCurrentSettingsAndTheDesktop) {
    // Only the date separator is set, and the guard installs these settings in place of the
    // current ones.
    TFormatSettings fs;
    fs.DateSeparator = u'.';
    TFormatSettingsGuard guard(fs);
    // The pair is the decimal mark, then the thousand mark, as the next two checks read them back.
    TDesktopNumbersGuard desktop({u',', u'.'});
    EXPECT_EQ(GetDecimalSeparatorChar(), u',');
    EXPECT_EQ(GetThousandSeparatorChar(), u'.');
    // The point, as the settings' date separator, makes "1.2.2003" a date although it is also the
    // desktop's thousand mark.
    EXPECT_TRUE(LooksLikeDate(u"1.2.2003"));
}

}  // namespace

namespace {

TEST(GridTextNumbers, NumberCharacters) {
    // IsDigitChar takes Unicode numeric characters beyond ASCII, such as superscripts, fractions,
    // Roman numerals and other scripts' digits, and refuses a currency sign.
    for (Char c : {u'0', u'9', u'\u00B2', u'\u00BD', u'\u2163', u'\u0663'}) EXPECT_TRUE(IsDigitChar(c)) << int(c);
    for (Char c : {u'a', u'-', u'.', u' ', u'\u20AC'}) EXPECT_FALSE(IsDigitChar(c)) << int(c);
    EXPECT_TRUE(IsDigitOrMinus(u'-'));
    // IsNumberChar takes the comma and the exponent letter but not plus, which the sign and
    // float-text tests take; the float-text test refuses the comma.
    EXPECT_TRUE(IsNumberChar(u','));
    EXPECT_TRUE(IsNumberChar(u'E'));
    EXPECT_FALSE(IsNumberChar(u'+'));
    EXPECT_TRUE(IsNumberSignChar(u'+'));
    EXPECT_TRUE(IsFloatTextChar(u'+'));
    EXPECT_FALSE(IsFloatTextChar(u','));
}

// The parsable column is DisplayToFloatText's output: thousand marks dropped, the decimal mark
// made a point, parentheses made a leading minus, and a leading plus, a currency sign, blanks and
// a trailing unit dropped.
TEST(GridTextNumbers, ClassifyAndConvertUnderTwoSeparatorSettings) {
    struct Case {
        const char16_t* text;
        int kind;
        const char16_t* parsable;
    };
    // "," thousands and "." decimal point.
    const Case english[] = {
        {u"-123", 0, u"-123"},   {u"-", 0, u"-"},         {u"12-3", 2, u"12-3"},    {u"+5", 2, u"5"},
        {u" 12", 2, u"12"},      {u"1.5E-3", 5, u"1.5E-3"}, {u"-1.5E-3", 5, u"-1.5E-3"}, {u"1E", 2, u"1E"},
        {u"E5", 2, u"E5"},       {u"1,234.5", 1, u"1234.5"}, {u"1,2,3", 2, u"123"},    {u"1.2.3", 2, u"1.2.3"},
        {u"", 2, u""},           {u" (1,234.50) ", 2, u"-1234.50"}, {u"$-5", 2, u"-5"}, {u"12 kg", 2, u"12"},
    };
    // "." thousands and "," decimal point.
    const Case german[] = {
        {u"1.234,5", 1, u"1234.5"}, {u"1,5", 1, u"1.5"}, {u"1.2.3", 2, u"123"}, {u"1,2,3", 2, u"1.2.3"},
        {u"(2,5)", 2, u"-2.5"},
    };
    // This loop relies on the default settings having a comma for thousands and a point for
    // decimals.
    for (const Case& c : english) {
        EXPECT_EQ(ClassifyNumberText(c.text), c.kind) << U8(c.text);
        EXPECT_EQ(DisplayToFloatText(c.text), c.parsable) << U8(c.text);
    }
    // From here to the end of the test the desktop has a comma for decimals and a point for
    // thousands, so "1.2.3" loses its points while "1,2,3" turns both commas into points.
    TDesktopNumbersGuard desktop({u',', u'.'});
    for (const Case& c : german) {
        EXPECT_EQ(ClassifyNumberText(c.text), c.kind) << U8(c.text);
        EXPECT_EQ(DisplayToFloatText(c.text), c.parsable) << U8(c.text);
    }
}

// A cell of a long run of characters that are no number before its digits:
// they go at once, not one by one (a column's statistics read every cell so).
TEST(GridText, ALongRunBeforeTheNumberIsDroppedAtOnce) {
    // Only the minus and the digits after the run survive.
    EXPECT_EQ(DisplayToFloatText(String(400000, u'x') + u"-12"), u"-12");
}

}  // namespace
