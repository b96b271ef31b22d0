// The CSV reader's fields, given as views of the record, against the
// splitter the reader had before, which made a String of every field and
// copied the rest of the record for every quoted one: kept here as the
// model, unchanged.
#include "grid/ExGridCSVFields_p.h"
#include "grid/foundation/CellCodecs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool ModelStripLeadingBlanks(std::u16string_view& S) {
    std::size_t n = 0;
    while (S.size() - n >= 2 && S[n] == u' ') ++n;
    S.remove_prefix(n);
    return n > 0;
}

template <class TField>
void ModelSplitCSVRecord(std::u16string_view Line, Char D, TField&& Field) {
    std::size_t p;
    String field;
    while (D && (p = Line.find(D)) != String::npos) {
        if (ModelStripLeadingBlanks(Line)) p = Line.find(D);
        field.clear();
        if (!Line.empty() && Line[0] == u'"') {
            Line.remove_prefix(1);
            int q = 0;
            const String rest(Line);
            if (FindQuoteEnd(u'"', rest, q) > 0) {
                field = CollapseDoubledChar(u'"', rest.substr(0, size_t(q - 1)));
                Line.remove_prefix(size_t(q));
            }
            p = Line.find(D);
        } else {
            field.assign(Line.substr(0, p));
        }
        Field(field);
        Line.remove_prefix(p == String::npos ? 0 : p + 1);
    }
    if (Line.empty()) return;
    ModelStripLeadingBlanks(Line);
    if (Line[0] == u'"') {
        Line.remove_prefix(1);
        if (!Line.empty() && Line.back() == u'"') Line.remove_suffix(1);
        field = CollapseDoubledChar(u'"', String(Line));
    } else {
        field.assign(Line);
    }
    Field(field);
}

std::vector<String> ModelFields(std::u16string_view Line, Char D) {
    std::vector<String> fields;
    ModelSplitCSVRecord(Line, D, [&](String& F) { fields.push_back(F); });
    return fields;
}

std::vector<String> Fields(std::u16string_view Line, Char D) {
    std::vector<String> fields;
    String buffer;
    CSVFields::Split(Line, D, buffer, [&](std::u16string_view F) { fields.emplace_back(F); });
    return fields;
}

// The delimiters a reader is given or guesses, and the odd ones a caller
// may set: a blank (which the reader also strips), the quote itself, none.
const Char kDelimiters[] = {u',', u';', u'\t', u' ', u'"', u'|', Char(0)};

// Quotes in odd places and runs, blanks, delimiters, line breaks of every
// kind (a joined record keeps them), the vertical tab that stands for a
// break, letters beyond the code page, half a surrogate pair, a NUL.
const std::vector<String> kPieces = {
    u"a",   u"cell 12", u" ",       u"  ",   u"\"",     u"\"\"",   u"\"\"\"", u",",      u";",
    u"\t",  u"|",       u"\r\n",    u"\n",   u"\r",     u"\v",     u"x y",    u"\u00e9", u"\u20ac",
    u"\u4e2d", u"\U0001F600", String(1, Char(0xD800)), String(1, Char(0)), u"\",\"", u"\" ,", u", \"",
};

String RandomLine(std::mt19937& Gen, int MaxPieces) {
    String s;
    for (int n = int(Gen() % unsigned(MaxPieces + 1)); n > 0; --n) s += kPieces[Gen() % kPieces.size()];
    return s;
}

}  // namespace

// Hand-picked records whose fields each rule decides.
TEST(ExGridCSVFields, RecordsGiveTheModelsFields) {
    const String cases[] = {
        u"",
        u"a",
        u"a,b,c",
        u"a,b,",
        u",,",
        u"  a,  b ,   ",
        u"\"a,b\",c",
        u"\"say \"\"hi\"\"\",x",
        u"\"a\"junk,b",
        u"\"a,b\"xyz",
        u"\"unclosed,b,c",
        u"\"\",\"\"",
        u"\"\"\"\",\"\"\"",
        u"a,\"b\"\"",
        u"\"",
        u"\" \",  \"",
        u"a\"b,c\"d",
        u"\"line\r\nbreak\",\"lone\rCR\"",
        u"   ",
        u" , ",
        u"\"a\"\"\"b\",c",
    };
    for (const String& line : cases)
        for (Char d : kDelimiters) {
            SCOPED_TRACE(::testing::Message() << "delimiter " << int(d) << ", line #" << &line - cases);
            EXPECT_EQ(Fields(line, d), ModelFields(line, d));
        }
}

// Generated records, short and long, over every delimiter; long fields and
// records of thousands of fields too.
TEST(ExGridCSVFields, GeneratedRecordsGiveTheModelsFields) {
    std::mt19937 gen(102);
    for (int round = 0; round < 20000; ++round) {
        const String line = RandomLine(gen, round % 100 == 0 ? 3000 : 40);
        const Char d = kDelimiters[gen() % std::size(kDelimiters)];
        ASSERT_EQ(Fields(line, d), ModelFields(line, d)) << "round " << round;
    }
    // A field far longer than a row's first block, quoted and not.
    const String longText(200000, u'x');
    for (const String& line : {longText + u",b", u"\"" + longText + u"\"\"" + longText + u"\",b",
                               u"a,\"" + longText, u"a, " + longText})
        EXPECT_EQ(Fields(line, u','), ModelFields(line, u','));
}
