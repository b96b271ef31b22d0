#include "grid/foundation/FilterMatch.h"

#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct TCase {
    const char16_t* Condition;
    const char16_t* Value;
    bool Expected;
};

void Check(const TCase* Cases, size_t Count, bool CaseSensitive = true) {
    for (size_t i = 0; i < Count; ++i)
        EXPECT_EQ(MatchFilterExpression(Cases[i].Condition, Cases[i].Value, CaseSensitive), Cases[i].Expected)
            << "case " << i;
}

TEST(FilterMatch, ExpressionsWithPointDecimalsAndDayFirstDates) {
    const TCase Cases[] = {
        {u">5", u"7", true},           {u">5", u"3", false},          {u">5", u"", false},
        {u">=5", u"5.0", true},        {u">10", u"9", false},         {u">10", u"9a", true},
        {u">1,000", u"999", false},    {u"<=1,000.5", u"1000.5", true},
        {u"<>5", u"7", true},          {u"<>5", u"5", true},          // no not-equal test
        {u"A*", u"ABC", true},         {u"A*", u"A", true},           {u"A*", u"BA", false},
        {u"?B", u"AB", true},          {u"?B", u"B", false},          {u"!A*", u"BA", true},
        {u"!A*", u"AB", false},        {u"", u"", true},              {u"", u"x", false},
        {u"=", u"", true},             {u"=", u"x", false},           {u"= A*", u"Ax", true},
        {u"(A*|B*)&*1", u"A1", true},  {u"(A*|B*)&*1", u"B1", true},  {u"(A*|B*)&*1", u"C1", false},
        {u"A*|B*&*1", u"B2", false},   {u"A*|B*&*1", u"A1", true},    {u"A*;B*", u"B", true},
        {u"A*^B*", u"C", false},       {u"\"a|b\"", u"a|b", true},    {u"*x*y", u"axbxy", true},
        {u">1/2/2020", u"10/1/2020", false},  // dates, though the text is greater
        {u">1/1/2020", u"2/1/2020", true},    {u"<=31/12/2020 & >=1/1/2020", u"5/6/2020", true},
        {u"<=31/12/2020 & >=1/1/2020", u"5/6/2021", false},
        {u">1/1/2020", u"12/31/2020", true},  // not a date here: compared as text
        {u"(A*|B*", u"B1", true},      {u"(A*", u"C", false},         {u"((A*)", u"A", true},
    };
    Check(Cases, std::size(Cases));
    EXPECT_TRUE(MatchFilterExpression(u"abc", u"ABC", false));
    EXPECT_FALSE(MatchFilterExpression(u"abc", u"ABC", true));
}

TEST(FilterMatch, ExpressionsWithCommaDecimalsAndDottedDates) {
    TFormatSettings S = FormatSettings();
    S.DecimalSeparator = u',';
    S.ThousandSeparator = u'.';
    S.DateSeparator = u'-';
    S.ShortDateFormat = u"mm-dd-yyyy";
    TFormatSettingsGuard Guard(S);
    TDesktopNumbersGuard Desktop({S.DecimalSeparator, S.ThousandSeparator});
    const TCase Cases[] = {
        {u">=5", u"5,0", true},       {u">1.000", u"999", false},  {u"<2,5", u"2,25", true},
        {u">2-1-2020", u"1-10-2020", false},  {u">1-2-2020", u"1-10-2020", true},
        {u">1-1-2020", u"31-12-2020", true},  // month 31: text
    };
    Check(Cases, std::size(Cases));
}

TEST(FilterMatch, QuotedOperands) {
    // '>' keeps a quoted blank in its operand, '<' ends the operand at it.
    EXPECT_TRUE(MatchCondition(u">\"a b\"", u"a c"));
    EXPECT_FALSE(MatchCondition(u">\"a b\"", u"a a"));
    EXPECT_TRUE(MatchCondition(u"<\"a b\"", u"Z"));    // "Z" < "a"
    EXPECT_FALSE(MatchCondition(u"<\"a b\"", u"a "));  // "a " is not below "a"
}

TEST(FilterMatch, DatesByTheShortFormat) {
    TDateTime D = 0;
    EXPECT_TRUE(ParseDateByFormat(u"31/12/2020 10:30", D));
    EXPECT_EQ(D, EncodeDateTime(2020, 12, 31, 10, 30, 0, 0));
    EXPECT_TRUE(ParseDateByFormat(u"1/2/03", D));
    EXPECT_EQ(D, EncodeDate(3, 2, 1));
    EXPECT_TRUE(ParseDateByFormat(u"1/2/2020 7:05:09", D));
    EXPECT_EQ(D, EncodeDateTime(2020, 2, 1, 7, 5, 9, 0));
    for (const char16_t* Bad : {u"31/12/2020 10", u"31/12/2020 24:00", u"30/02/2020", u"12/31/2020", u"1/1",
                                u"a/1/2020", u"0/1/2020", u"1/1/0", u"1/1/2020 10:60", u""})
        EXPECT_FALSE(ParseDateByFormat(Bad, D)) << String(Bad).size();
    EXPECT_EQ(MatchingParenPos(u"(a(b)c)d"), 7);
    EXPECT_EQ(MatchingParenPos(u"(a"), 0);
    EXPECT_EQ(StripUnquotedSpaces(u" a \" b \" c"), u"a\" b \"c");
    int P = 0;
    EXPECT_EQ(FindNextDelimiter({u'&', u'|'}, u"\"a&b\"|c", P), u'|');
    EXPECT_EQ(P, 6);
    EXPECT_EQ(FindNextDelimiter({u'&'}, u"abc", P), 0);
    EXPECT_EQ(P, -1);
}

// A group is read as a condition of its own: trimmed, without its unquoted
// blanks and one leading "=". A group whose "(" stands inside quotes, by the
// count from where the text is read, loses the quoted blanks too.
TEST(FilterMatch, GroupsAreReadAsConditionsOfTheirOwn) {
    const TCase Cases[] = {
        {u"(\"a b\")", u"a b", true},       {u"( = A* )", u"Ax", true},         {u"(=\"x y\")|z", u"x y", true},
        {u"(=\"x y\")|z", u"z", true},      {u"(x\")|(a b\")", u"ab", true},   {u"(x\")|(a b\")", u"a b", false},
        {u"(x\")|(a b\")", u"x", true},     {u"(a\")|( = b c\")", u"a", true}, {u"(a)(b)", u"b", false},
    };
    Check(Cases, std::size(Cases));
}

// Nesting as deep as the condition is long is read without recursion and
// without copying the rest at each level: the innermost piece's answer comes
// out through every group, closed or never closed, and a combiner at every
// level joins as it does in a shallow condition.
TEST(FilterMatch, NestingAsDeepAsTheConditionIsLong) {
    auto nested = [](int Depth, const String& Inner, bool Closed) {
        return String(size_t(Depth), u'(') + Inner + (Closed ? String(size_t(Depth), u')') : String());
    };
    // Each level "x|(", so that any "x" value matches; the innermost "A*".
    auto chained = [](int Depth, const String& Join) {
        String c;
        for (int i = 0; i < Depth; ++i) c += u"*9" + Join + u"(";
        return c + u"A*" + String(size_t(Depth), u')');
    };
    struct TDeep {
        String Condition;
        const char16_t* Value;
        bool Expected;
    } cases[] = {
        {nested(1, u"1", true), u"1", true},          {nested(100, u">5", true), u"7", true},
        {nested(100, u">5", true), u"3", false},      {nested(60000, u"1", false), u"1", true},
        {nested(60000, u"1", false), u"2", false},    {nested(60000, u"A*|B*", true), u"Bx", true},
        {nested(200000, u"!A*", false), u"A", false}, {nested(200000, u"!A*", true), u"B", true},
        {chained(50000, u"|"), u"AB", true},          {chained(50000, u"|"), u"99", true},
        {chained(50000, u"|"), u"B", false},          {chained(50000, u"&"), u"A9", true},
        {chained(50000, u"&"), u"A8", false},
    };
    for (const TDeep& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Condition.size() << " / " << StringToUtf8(c.Value));
        EXPECT_EQ(MatchFilterExpression(c.Condition, c.Value, true), c.Expected);
        EXPECT_EQ(TFilterExpression(c.Condition, false).Match(c.Value), c.Expected);
    }
}

// Each run of "*" hands the rest of the piece to the whole condition again;
// a piece of thousands of runs is worked out without nesting that deep.
TEST(FilterMatch, PiecesOfManyStars) {
    String pattern;
    for (int i = 0; i < 3000; ++i) pattern += u"*a";
    EXPECT_TRUE(MatchCondition(pattern, String(3000, u'a')));
    EXPECT_FALSE(MatchCondition(pattern, String(2999, u'a')));
    EXPECT_TRUE(MatchCondition(u"*>" + pattern, u"b"));          // "b" > "*a*a...": text
    EXPECT_FALSE(MatchCondition(u"!" + pattern, String(3000, u'a')));
    EXPECT_TRUE(MatchFilterExpression(u"x|" + pattern, String(5000, u'a'), false));
}

// The comparison as the filter documents it, each text read whole as a date,
// else as a number, else compared as text: the model of the evaluator, which
// reads a value only as far as its operand asks.
bool ModelNumber(const String& Text, double& Value) {
    const String s = NormalizeNumberText(Text);
    size_t i = 0, digits = 0;
    std::string plain;
    const auto digitsHere = [&] {
        size_t n = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++n) plain += char(s[i]);
        return n;
    };
    while (i < s.size() && s[i] == u' ') ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) plain += char(s[i++]);
    digits += digitsHere();
    if (i < s.size() && s[i] == u'.') {
        plain += '.';
        ++i;
        digits += digitsHere();
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) plain += char(s[i++]);
        if (digitsHere() == 0) return false;
    }
    return i == s.size() && ReadPlainFloat(plain, Value);
}

int ModelCompare(const String& V, const String& O) {
    TDateTime vd = 0, od = 0;
    const bool vDate = ParseDateByFormat(V, vd), oDate = ParseDateByFormat(O, od);
    double vn = 0, on = 0;
    const bool vNum = !vDate && ModelNumber(V, vn), oNum = !oDate && ModelNumber(O, on);
    if (vNum && oNum) return vn > on ? 1 : vn < on ? -1 : 0;
    if (vDate && oDate) return vd > od ? 1 : vd < od ? -1 : 0;
    const int r = V.substr(0, 255).compare(O.substr(0, 255));
    return r > 0 ? 1 : r < 0 ? -1 : 0;
}

// A comparison after a "*" is asked of every later part of the value: true
// when one of them compares so. Generated operands and values of dates,
// numbers with both separators, fields of nine and ten digits and blanks,
// and long values, with the desktop's separators of two countries.
TEST(FilterMatch, ComparisonsAfterAStarAskEveryLaterPartOfTheValue) {
    TFormatSettings comma = FormatSettings();
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    comma.DateSeparator = u'-';
    comma.ShortDateFormat = u"mm-dd-yyyy";
    std::mt19937 gen(11);
    for (const bool commaDecimals : {false, true}) {
        SCOPED_TRACE(commaDecimals ? "comma decimals" : "point decimals");
        TFormatSettings settings = commaDecimals ? comma : FormatSettings();
        TFormatSettingsGuard guard(settings);
        TDesktopNumbersGuard desktop({settings.DecimalSeparator, settings.ThousandSeparator});
        const String operandChars = u"0123456789/-.,:eE+a";
        const String valueChars = operandChars + u"  ";
        const auto draw = [&](const String& From, int Max) {
            String s;
            for (int n = int(gen() % unsigned(Max + 1)); n > 0; --n) s += From[gen() % From.size()];
            return s;
        };
        const String fields[] = {u"1", u"12", u"000000012", u"0000000012", u"123456789", u"2020", u" ", u""};
        const auto field = [&] { return String(fields[gen() % std::size(fields)]); };
        const auto dateLike = [&] {
            const Char sep = settings.DateSeparator;
            return field() + sep + field() + sep + field() + (gen() % 2 ? u" " + field() + u":" + field() : String());
        };
        for (int i = 0; i < 4000; ++i) {
            const String o = gen() % 3 == 0 ? dateLike() : draw(operandChars, 8);
            if (o.find(u' ') != String::npos) continue;  // a blank ends the operand
            String v = gen() % 3 == 0 ? dateLike() : draw(valueChars, 10);
            if (gen() % 4 == 0) v = String(size_t(gen() % 300), gen() % 2 ? u'0' : u' ') + v;
            bool later = false;
            for (size_t at = 0; at <= v.size() && !later; ++at) later = ModelCompare(v.substr(at), o) > 0;
            SCOPED_TRACE(StringToUtf8(o) + " / " + StringToUtf8(v.substr(0, 40)) + " (" + std::to_string(v.size()) + ")");
            ASSERT_EQ(MatchCondition(u">" + o, v), ModelCompare(v, o) > 0);
            ASSERT_EQ(MatchCondition(u"*>" + o, v), later);
        }
    }
    // Thousands of parts, none greater, then one that is.
    EXPECT_FALSE(MatchCondition(u"*>9", String(20000, u'0')));
    EXPECT_TRUE(MatchCondition(u"*>4", String(20000, u'0') + u"5"));
    EXPECT_TRUE(MatchCondition(u"*>1/1/2019", String(20000, u' ') + u"1/1/2020"));
    EXPECT_FALSE(MatchCondition(u"*>9/9/2021", String(20000, u'#') + u"1/1/2020"));  // "#" is below "9"
}

// A value's every later part reads as a number without being read whole:
// from its sign, the place of its first significant digit, its point, its
// exponent and its first significant digits, as many as tell two doubles
// apart. Generated numbers of hundreds of digits, zeros before and after,
// points, exponents up to far past a double's range, signs, leading blanks
// and the desktop's thousands separators, against the model's reading of
// each part whole, after a "*" and alone; and values of more significant
// digits than are read, that round to the operand or just past it.
TEST(FilterMatch, LongNumbersReadAsTheirWholeText) {
    TFormatSettings comma = FormatSettings();
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    std::mt19937 gen(2718);
    const auto digits = [&](int Max, const char16_t* From = u"0123456789") {
        String d;
        const String from = From;
        for (int n = int(gen() % unsigned(Max + 1)); n > 0; --n) d += from[gen() % from.size()];
        return d;
    };
    for (const bool commaDecimals : {false, true}) {
        SCOPED_TRACE(commaDecimals ? "comma decimals" : "point decimals");
        TFormatSettings settings = commaDecimals ? comma : FormatSettings();
        TFormatSettingsGuard guard(settings);
        TDesktopNumbersGuard desktop({settings.DecimalSeparator, settings.ThousandSeparator});
        const String point(1, settings.DecimalSeparator), thousands(1, settings.ThousandSeparator);
        const String operands[] = {u"9", u"0" + point + u"5", u"1", u"-3", u"1e300", u"0", u"123456789012345678"};
        for (int i = 0; i < 600; ++i) {
            String v = digits(3, u" ");
            if (gen() % 3 == 0) v += gen() % 2 ? u"-" : u"+";
            v += digits(gen() % 4 == 0 ? 200 : 5, u"0") + digits(gen() % 3 == 0 ? 250 : 20);
            if (gen() % 4 == 0) v.insert(std::min(v.size(), size_t(gen() % 40)), thousands);
            if (gen() % 2 == 0) v += point + digits(gen() % 3 == 0 ? 200 : 10);
            if (gen() % 3 == 0) v += (gen() % 2 ? u"e" : u"E") + digits(1, u"+-") + digits(gen() % 4 == 0 ? 25 : 3);
            if (gen() % 10 == 0) v += digits(2, u" x");
            const String& o = operands[gen() % std::size(operands)];
            bool later = false, laterOrEqual = false;
            for (size_t at = 0; at <= v.size() && !later; ++at) {
                const int cmp = ModelCompare(v.substr(at), o);
                later = later || cmp > 0;
                laterOrEqual = laterOrEqual || cmp >= 0;
            }
            SCOPED_TRACE(StringToUtf8(o) + " / " + StringToUtf8(v));
            ASSERT_EQ(MatchCondition(u">" + o, v), ModelCompare(v, o) > 0);
            ASSERT_EQ(MatchCondition(u">=" + o, v), ModelCompare(v, o) >= 0);
            ASSERT_EQ(MatchCondition(u"*>" + o, v), later);
            ASSERT_EQ(MatchCondition(u"*>=" + o, v), laterOrEqual);
        }
        // Past the significant digits read: nines that round up to 1, a
        // digit far down that does not, and digits past a point in a number
        // far past a double's range.
        struct Case {
            String Value, Operand;
            bool Above, AtLeast;
        } const cases[] = {
            {u"0" + point + String(900, u'9'), u"1", false, true},
            {u"1" + String(900, u'0') + u"e-900", u"1", false, true},
            {u"1" + point + String(900, u'0') + u"1", u"1", false, true},
            {u"9" + String(1000, u'9') + u"e-1000", u"9", true, true},
            {u"1e99999999999999999999", u"1e300", true, true},
            {u"-1e99999999999999999999", u"-3", false, false},
            {u"5e-99999999999999999999", u"0", false, true},
            {String(20000, u'0') + u"9", u"9", false, true},
            // 1 + 2^-53, halfway between 1 and the next double: even, 1; a
            // digit 1 past the halfway point's 55 digits and past the
            // digits read, the next double; a digit less, 1.
            {u"1" + point + u"00000000000000011102230246251565404236316680908203125", u"1", false, true},
            {u"1" + point + u"00000000000000011102230246251565404236316680908203125" + String(800, u'0') + u"1", u"1",
             true, true},
            {u"1" + point + u"00000000000000011102230246251565404236316680908203124" + String(900, u'9'), u"1", false,
             true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(StringToUtf8(c.Operand) + " / " + StringToUtf8(c.Value.substr(0, 30)));
            EXPECT_EQ(MatchCondition(u">" + c.Operand, c.Value), c.Above);
            EXPECT_EQ(MatchCondition(u">=" + c.Operand, c.Value), c.AtLeast);
        }
    }
    // Long values of numbers' characters, a "*" before the comparison: none of their parts is greater.
    EXPECT_FALSE(MatchCondition(u"*>9", String(40000, u'0')));
    EXPECT_FALSE(MatchCondition(u"*>=9", String(40000, u'0')));
    EXPECT_FALSE(MatchCondition(u"*>0.5", String(40000, u'0')));
    EXPECT_TRUE(MatchCondition(u"*>=9", String(40000, u'0') + u"9"));
    String ones;
    for (int i = 0; i < 32768; ++i) ones += u"1 ";
    EXPECT_FALSE(MatchCondition(u"*>9", ones));
    EXPECT_TRUE(MatchCondition(u"*>9", ones + u"10"));
}

// A prepared expression answers as the evaluator for every condition:
// random conditions of pattern characters, operators, quotes, groups and
// negations against random texts, with and without case.
TEST(FilterMatch, PreparedExpressionsAnswerAsTheEvaluator) {
    std::mt19937 gen(5);
    const String patternChars = u"aAb7*?*!\"<>=&|;^() .\u00e9\u00c9";
    const String valueChars = u"aAb7 .x\u00e9\u00c9*?";
    auto draw = [&](const String& From, int Max) {
        String s;
        for (int n = int(gen() % unsigned(Max + 1)); n > 0; --n) s += From[gen() % From.size()];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const String condition = draw(patternChars, 6);
        const bool caseSensitive = gen() % 2 == 0;
        const TFilterExpression prepared(condition, caseSensitive);
        for (int k = 0; k < 4; ++k) {
            const String value = draw(valueChars, 7);
            ASSERT_EQ(prepared.Match(value), MatchFilterExpression(condition, value, caseSensitive))
                << StringToUtf8(condition) << " / " << StringToUtf8(value) << " / " << caseSensitive;
        }
    }
}

}  // namespace
