// Every writer of the grid's files against its reader: the texts a cell may
// hold come back as they were, or as the format says it carries them.

#include "GridTestFiles.h"

#include "grid/ExGrid.h"

#include "framework/Classes.h"
#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

String Units(std::initializer_list<Char> C) { return String(C); }

// Texts that meet the formats' escapes and placeholders: quotes and the
// empty cell's mark, delimiters, blanks a reader strips, every kind of line
// break and the characters that stand for them, markup and references, the
// spreadsheet's hex form, letters beyond Latin-1.
const std::vector<String>& Texts() {
    static const std::vector<String> texts = {
        u"plain",
        u"\"\"",
        u"\"",
        u"\"quoted\"",
        u"a\"b",
        u"a\"\"b",
        u",",
        u"a,b",
        u"a;b",
        u" lead",
        u"trail ",
        u" ",
        u"\r\n",
        u"a\r\nb",
        u"a\rb",
        u"a\nb",
        u"\r",
        u"\n",
        u"two\r\n\r\nbreaks\r\n",
        u"a\tb",
        u"\t",
        Units({u'a', 8, u'b'}),
        Units({8, u'x'}),
        Units({u'a', 9, 8, u'b'}),
        Units({u'a', 1, u'b'}),
        Units({u'a', 11, u'b'}),
        u"&",
        u"$amp;",
        u"&amp;",
        u"<a>&lt;</a>",
        u"&#13;",
        u"&#34;&#34;",
        u"_x000D_",
        u"1,2,x",
        u"cw 3,4",
        u"\u03A9mega",
        u"\U0001F600",
        u"~^",
    };
    return texts;
}

// The grid of one column of the texts and a second column that ends each row.
void Fill(TExStringGrid& g) {
    const int n = int(Texts().size());
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(2);
    g.SetRowCount(n);
    for (int r = 0; r < n; ++r) {
        g.SetCells(0, r, Texts()[size_t(r)]);
        g.SetCells(1, r, u"end");
    }
}

void Prepare(TExStringGrid& g) {
    g.SetFixedRows(0);
    g.SetFixedCols(0);
}

String AsIs(const String& T) { return T; }

// A CSV file's line break in a cell is the grid's, CR LF: a LF alone inside
// quotes and the vertical tab that stands for a line break read back as one.
// A text with a quote but no delimiter is quoted whole, its CR LF written as a LF.
String CSVReadBack(const String& T) {
    String r;
    for (std::size_t i = 0; i < T.size(); ++i) {
        const bool lf = T[i] == u'\n' && (i == 0 || T[i - 1] != u'\r');
        if (T[i] == Char(11) || lf) r += u"\r\n";
        else r += T[i];
    }
    return r;
}

// Fixed-width lines hold the texts as they are, so only one-line texts; the
// reader trims the blanks that pad them, and the file is in the code page.
bool OneLine(const String& T) { return T.find_first_of(u"\r\n") == String::npos; }
String FixedReadBack(const String& T) { return Trim(Windows1252ToString(StringToWindows1252(T))); }

struct TFormat {
    const char* Name;
    std::function<void(TExStringGrid&, const String&)> Write, Read;
    String (*Expected)(const String&);
    bool (*Carries)(const String&) = nullptr;
};

TIntList& FixedWidths() {
    static TIntList widths(0, 0);
    return widths;
}

const TFormat Formats[] = {
    {"own text file", [](TExStringGrid& g, const String& f) { g.Tools().SaveToFile(f, true); },
     [](TExStringGrid& g, const String& f) { g.Tools().LoadFromFile(f); }, AsIs},
    {"own text stream", SaveStreamFile, LoadStreamFile, AsIs},
    {"CSV", [](TExStringGrid& g, const String& f) { g.Tools().SaveToCSV(f, true); },
     [](TExStringGrid& g, const String& f) { g.Tools().LoadFromCSV(f, 0); }, CSVReadBack},
    {"CSV with semicolons",
     [](TExStringGrid& g, const String& f) {
         g.Tools().Delimiter = u';';
         g.Tools().SaveToCSV(f, true);
     },
     [](TExStringGrid& g, const String& f) {
         g.Tools().Delimiter = u';';
         g.Tools().LoadFromCSV(f, 0);
     },
     CSVReadBack},
    {"XML", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXML(f, u"list", u"rec", nullptr, true); },
     [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXML(f, false, false); }, AsIs},
    {"XML in UTF-8",
     [](TExStringGrid& g, const String& f) {
         g.Tools().XMLEncoding = u"UTF-8";
         g.Tools().SaveToXML(f, u"list", u"rec", nullptr, false);
     },
     [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXML(f, false, false); }, AsIs},
    {"binary cells", [](TExStringGrid& g, const String& f) { g.SaveToBinFile(f); },
     [](TExStringGrid& g, const String& f) { g.LoadFromBinFile(f); }, AsIs},
    {"workbook", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXLS(f, true); },
     [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXLS(f); }, AsIs},
    {"fixed width",
     [](TExStringGrid& g, const String& f) {
         FixedWidths().Clear();
         g.Tools().SaveToFixed(f, FixedWidths());
     },
     [](TExStringGrid& g, const String& f) {
         TIntList positions(0, 0);
         positions.Add(1);
         for (int i = 0; i < FixedWidths().Count(); ++i)
             positions.Add(positions.GetInteger(i) + FixedWidths().GetInteger(i));
         g.Tools().LoadFromFixed(f, positions, -1, true);
     },
     FixedReadBack, OneLine},
};

}  // namespace

TEST(ExGridRoundTrip, EveryTextComesBackFromEveryFormat) {
    TempDir t;
    for (const TFormat& format : Formats) {
        SCOPED_TRACE(format.Name);
        TExStringGrid g(nullptr);
        Fill(g);
        // Texts the format cannot hold at all are left out, their rows empty.
        std::vector<String> wrote;
        for (int r = 0; r < g.RowCount(); ++r) {
            if (format.Carries && !format.Carries(g.Cells(0, r))) g.SetCells(0, r, u"");
            wrote.push_back(g.Cells(0, r));
        }
        const String file = P(t, std::string("cells.") + format.Name);
        format.Write(g, file);
        TExStringGrid h(nullptr);
        Prepare(h);
        format.Read(h, file);
        ASSERT_GE(h.RowCount(), g.RowCount());
        for (int r = 0; r < g.RowCount(); ++r) {
            const String expected = format.Expected(wrote[size_t(r)]);
            EXPECT_EQ(StringToUtf8(h.Cells(0, r)), StringToUtf8(expected)) << "row " << r;
            EXPECT_EQ(h.Cells(1, r), u"end") << "row " << r;
        }
    }
}
