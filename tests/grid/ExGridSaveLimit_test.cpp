// The save limit counts what each writer writes, texts and all: a save whose
// bytes take the limit to the byte is written, one byte less refuses it
// before the file (or stream, or text) takes any. The sizes are worked out
// here from each format's own layout, not read back from a writer.
#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"
#include "support/TestData.h"
#include "GridTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

struct TSaveLimit {
    TSaveLimit(TExStringGrid& Grid, long long Bytes) : G(Grid) { G.Tools().SetSaveSizeLimitForTest(Bytes); }
    ~TSaveLimit() { G.Tools().SetSaveSizeLimitForTest(0); }
    TExStringGrid& G;
};

String SaveMessage(const std::function<void()>& F) {
    try {
        F();
    } catch (const Exception& e) {
        return e.Message();
    }
    return u"saved";
}

// A copy for the clipboard is refused as a copy, not as a save.
String Refusal(int Cols, int Rows, long long Limit, bool Copy = false) {
    return u"Grid too large for operation: " + String(Copy ? u"copying " : u"saving ") + IntToStr(Cols) +
           u" columns by " + IntToStr(Rows) + u" rows takes more than the " + IntToStr(Limit) +
           (Copy ? u" bytes a copy may hold" : u" bytes a save may write");
}

// The sample: 3 columns by 4 rows without fixed cells, set sizes, short
// texts, empty cells, an empty row and a text of 500 characters (past the
// 255 that a short string of the binary cells holds).
constexpr int kCols = 3, kRows = 4;
const int kWidths[kCols] = {64, 130, 7};
const int kHeights[kRows] = {20, 200, 33, 21};

std::vector<std::vector<std::string>> SampleTexts() {
    return {{"a", "", "bc"}, {"", "", ""}, {std::string(500, 'x'), "d", ""}, {"", "efg", "h"}};
}

void FillSample(TExStringGrid& g) {
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(kCols);
    g.SetRowCount(kRows);
    for (int c = 0; c < kCols; ++c) g.SetColWidths(c, kWidths[c]);
    for (int r = 0; r < kRows; ++r) g.SetRowHeights(r, kHeights[r]);
    const auto texts = SampleTexts();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) g.SetCells(c, r, Utf8ToString(texts[r][c]));
}

long long Digits(long long V) { return (long long)std::to_string(V).size(); }

// ----- each format's size, from its layout

// CSV: fields joined by ",", an empty one as two quotes, CR LF after each record.
long long CsvBytes() {
    long long n = 0;
    for (const auto& row : SampleTexts()) {
        for (const auto& t : row) n += t.empty() ? 2 : (long long)t.size();
        n += (long long)row.size() - 1 + 2;
    }
    return n;
}

// The own text format's lines, in code units: the head, a width line per
// column and a line "col,row,text" per non-empty cell.
long long OwnTextUnits() {
    long long n = Digits(kCols) + 1 + Digits(kRows) + 2;
    for (int c = 0; c < kCols; ++c) n += 3 + Digits(c) + 1 + Digits(kWidths[c]) + 2;
    const auto texts = SampleTexts();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (!texts[r][c].empty()) n += Digits(c) + 1 + Digits(r) + 1 + (long long)texts[r][c].size() + 2;
    return n;
}

// XML: the declaration, the list's tags, a record's tags per row and a
// field element per cell ("<FIELDi>", the text, "</FIELDi>" CR LF); an empty
// cell, when written, holds the empty cell's mark "&quot;&quot;".
long long XmlBytes(bool EmptyCells) {
    long long n = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n").size() +
                  std::string("<L>\r\n</L>\r\n").size();
    const auto texts = SampleTexts();
    for (int r = 0; r < kRows; ++r) {
        n += std::string("<R>\r\n</R>\r\n").size();
        for (int c = 0; c < kCols; ++c) {
            const std::string& t = texts[r][c];
            if (t.empty() && !EmptyCells) continue;
            n += 2 * (5 + Digits(c)) + 5 + 2 + (t.empty() ? 12 : (long long)t.size());
        }
    }
    return n;
}

// The binary cells' values: an integer takes a tag and 1, 2 or 4 bytes; a
// text of ASCII a tag and a length of 1 byte, or of 4 past 255 characters.
long long IntBytes(long long V) { return V >= -128 && V <= 127 ? 2 : V >= -32768 && V <= 32767 ? 3 : 5; }
long long StrBytes(long long Length) { return Length < 256 ? 2 + Length : 5 + Length; }
// A property: its name as a short string, then its value.
long long Prop(const std::string& Name, long long Value) { return 1 + (long long)Name.size() + Value; }

// The head image and one image per cell: "TPF0", the class name as a short
// string, the empty name, the properties and two zero bytes.
long long BinaryBytes(TExStringGrid& g) {
    std::string widths, heights;
    for (int c = 0; c < kCols; ++c) widths += (c ? "," : "") + std::to_string(kWidths[c]);
    for (int r = 0; r < kRows; ++r) heights += (r ? "," : "") + std::to_string(kHeights[r]);
    const long long id = int(std::uint32_t(g.Handle()));
    long long n = 4 + 1 + 11 + 1 + Prop("ColCount", IntBytes(kCols)) + Prop("RowCount", IntBytes(kRows)) +
                  Prop("ColWidths", StrBytes((long long)widths.size())) +
                  Prop("RowHeights", StrBytes((long long)heights.size())) + Prop("FullGrid", 1) +
                  Prop("ID", IntBytes(id)) + 2;
    const auto texts = SampleTexts();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const std::string& t = texts[r][c];
            n += 4 + 1 + 11 + 1 + Prop("Col", IntBytes(c)) + Prop("Row", IntBytes(r)) +
                 (t.empty() ? 0 : Prop("Cell", StrBytes((long long)t.size()))) + Prop("HasProp", 1) + 2;
        }
    return n;
}

// Fixed width and aligned text: each column as wide as its longest text, and
// one more; every cell padded to it, CR LF after each row.
long long AlignedBytes() {
    const auto texts = SampleTexts();
    long long row = 2;
    for (int c = 0; c < kCols; ++c) {
        std::size_t w = 0;
        for (int r = 0; r < kRows; ++r) w = std::max(w, texts[r][c].size());
        row += (long long)w + 1;
    }
    return row * kRows;
}

// The clipboard's text: fields parted by a TAB, CR LF after each row; two
// bytes a code unit.
long long ClipboardTextBytes() {
    long long n = 0;
    for (const auto& row : SampleTexts()) {
        for (const auto& t : row) n += (long long)t.size();
        n += (long long)row.size() - 1 + 2;
    }
    return 2 * n;
}

// A writer: it saves the grid to the file File (or to a stream or a text,
// File nullptr) and gives the bytes written.
struct TDoor {
    const char* Name;
    const char* File;
    std::function<long long(TExStringGrid&)> Expected;
    std::function<long long(TExStringGrid&, const String&)> Save;
    bool Copy = false;  // a copy for the clipboard
};

std::vector<TDoor> Doors() {
    return {
        {"CSV", "g.csv", [](TExStringGrid&) { return CsvBytes(); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToCSV(f);
             return 0LL;
         }},
        {"own text file", "g.txt", [](TExStringGrid&) { return OwnTextUnits(); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToFile(f);
             return 0LL;
         }},
        {"own text file, UTF-16", "g.txt", [](TExStringGrid&) { return 2 + 2 * OwnTextUnits(); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToFile(f, true);
             return 0LL;
         }},
        {"own text stream", nullptr, [](TExStringGrid&) { return 2 * OwnTextUnits(); },
         [](TExStringGrid& g, const String&) {
             TMemoryStream s;
             g.Tools().SaveToStream(s);
             return (long long)s.Size();
         }},
        {"XML", "g.xml", [](TExStringGrid&) { return XmlBytes(false); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToXML(f, u"L", u"R", nullptr, false);
             return 0LL;
         }},
        {"XML with empty cells", "g.xml", [](TExStringGrid&) { return XmlBytes(true); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToXML(f, u"L", u"R", nullptr, true);
             return 0LL;
         }},
        {"binary cells", "g.bin", BinaryBytes,
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToBinFile(f);
             return 0LL;
         }},
        {"binary cell stream", nullptr, BinaryBytes,
         [](TExStringGrid& g, const String&) {
             TMemoryStream s;
             g.Tools().SaveToBinStream(s);
             return (long long)s.Size();
         }},
        {"fixed width", "g.txt", [](TExStringGrid&) { return AlignedBytes(); },
         [](TExStringGrid& g, const String& f) {
             TIntList widths(0, 0);
             g.Tools().SaveToFixed(f, widths);
             return 0LL;
         }},
        {"aligned text", "g.txt", [](TExStringGrid&) { return AlignedBytes(); },
         [](TExStringGrid& g, const String& f) {
             g.Tools().SaveToASCII(f);
             return 0LL;
         }},
        {"clipboard text", nullptr, [](TExStringGrid&) { return ClipboardTextBytes(); },
         [](TExStringGrid& g, const String&) {
             return 2 * (long long)g.Tools().GetRectAsText(TGridRect{0, 0, kCols - 1, kRows - 1}, false).size();
         },
         true},
    };
}

}  // namespace

// A save whose bytes, its texts among them, take the limit to the byte is
// written whole; with the limit a byte less it is refused and the file (the
// stream, the text) takes nothing. Writers used to count only what their
// empty cells take, so a text of 500 characters went past the limit unseen.
TEST(ExGridSaveLimit, EveryWriterIsHeldToItsBytesTextsIncludedToTheByte) {
    TempDir t;
    for (const TDoor& d : Doors()) {
        SCOPED_TRACE(d.Name);
        TExStringGrid g(nullptr);
        FillSample(g);
        const long long expected = d.Expected(g);
        {
            const TSaveLimit limit(g, expected);
            if (d.File) t.write(d.File, "old");
            long long written = 0;
            EXPECT_EQ(SaveMessage([&] { written = d.Save(g, d.File ? P(t, d.File) : String()); }), u"saved");
            if (d.File) written = (long long)t.read(d.File).size();
            EXPECT_EQ(written, expected);
        }
        {
            const TSaveLimit limit(g, expected - 1);
            if (d.File) t.write(d.File, "old");
            EXPECT_EQ(SaveMessage([&] { d.Save(g, d.File ? P(t, d.File) : String()); }),
                      Refusal(kCols, kRows, expected - 1, d.Copy));
            if (d.File) {
                EXPECT_EQ(t.read(d.File), "old");
            }
        }
    }
}

// A stream that a save is refused for takes none of its bytes: what the
// caller wrote before and after its position stays as it was, and so does
// the position, whether the save is refused on its empty cells' count or
// only once its texts pass the limit, the images already going in.
TEST(ExGridSaveLimit, ARefusedStreamSaveLeavesTheStreamAsItWas) {
    const std::function<void(TExStringGrid&, TStream&)> saves[] = {
        [](TExStringGrid& g, TStream& s) { g.Tools().SaveToStream(s); },
        [](TExStringGrid& g, TStream& s) { g.Tools().SaveToBinStream(s); },
        [](TExStringGrid& g, TStream& s) { g.Tools().SaveRectToBinStream(TGridRect{0, 0, kCols - 1, kRows - 1}, s); },
    };
    struct TCase {
        const char* Name;
        long long (*Limit)(TExStringGrid&);
        Int64 Position;
    };
    const TCase cases[] = {
        {"refused on its count, at the end", [](TExStringGrid&) { return 400LL; }, 6},
        {"refused on its count, amid the bytes", [](TExStringGrid&) { return 400LL; }, 3},
        {"refused on its texts, at the end", [](TExStringGrid& g) { return BinaryBytes(g) - 1; }, 6},
        {"refused on its texts, amid the bytes", [](TExStringGrid& g) { return BinaryBytes(g) - 1; }, 3},
        {"refused on its texts, past the end", [](TExStringGrid& g) { return BinaryBytes(g) - 1; }, 9},
    };
    for (const TCase& c : cases)
        for (size_t i = 0; i < std::size(saves); ++i) {
            SCOPED_TRACE(std::string(c.Name) + ", save " + std::to_string(i));
            TExStringGrid g(nullptr);
            FillSample(g);
            TMemoryStream s;
            s.WriteBytes("before");
            s.SetPosition(c.Position);
            const TSaveLimit limit(g, c.Limit(g));
            EXPECT_TRUE(SaveMessage([&] { saves[i](g, s); }).starts_with(u"Grid too large for operation"));
            EXPECT_EQ(std::string(s.Bytes()), "before");
            EXPECT_EQ(s.Position(), c.Position);
        }
}

// A memory stream takes the binary cells in place from its position, the
// same bytes a file's stream takes (built whole and copied in), over the
// caller's bytes from there on; the bytes before stay, the position ends
// past the cells.
TEST(ExGridSaveLimit, AMemoryStreamTakesTheBinaryCellsInPlaceAsAFileStreamTakesThem) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillSample(g);
    const TGridRect rects[] = {{0, 0, kCols - 1, kRows - 1}, {1, 1, 2, 3}};
    for (const TGridRect& r : rects) {
        SCOPED_TRACE(r.Left);
        {
            TFileStream f(P(t, "model.bin"), fmCreate);
            g.Tools().SaveRectToBinStream(r, f);
        }
        const std::string model = t.read("model.bin");
        ASSERT_GT(model.size(), 100u);
        for (Int64 at : {0, 3, 6}) {
            SCOPED_TRACE(at);
            TMemoryStream s;
            s.WriteBytes("before");
            s.SetPosition(at);
            // Within a limit of its own bytes to the byte.
            const TSaveLimit limit(g, (long long)model.size());
            g.Tools().SaveRectToBinStream(r, s);
            EXPECT_EQ(std::string(s.Bytes()), std::string("before").substr(0, std::size_t(at)) + model);
            EXPECT_EQ(s.Position(), at + Int64(model.size()));
        }
    }
}

// Twenty cells of 500 characters, 10,000 characters, under a limit of
// 8,000 bytes: every writer refuses them, whatever its format, where the
// same grid without its texts is written.
TEST(ExGridSaveLimit, TwentyCellsOf500CharactersPassALimitOf8000BytesInEveryFormat) {
    struct TAny {
        const char* Name;
        const char* File;
        std::function<void(TExStringGrid&, const String&)> Save;
    };
    const TAny doors[] = {
        {"CSV", "g.csv", [](TExStringGrid& g, const String& f) { g.Tools().SaveToCSV(f); }},
        {"CSV appended", "g.csv", [](TExStringGrid& g, const String& f) { g.Tools().AppendToCSV(f); }},
        {"fixed width", "g.txt",
         [](TExStringGrid& g, const String& f) {
             TIntList widths(0, 0);
             g.Tools().SaveToFixed(f, widths);
         }},
        {"own text file", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().SaveToFile(f); }},
        {"own text stream", nullptr,
         [](TExStringGrid& g, const String&) {
             TMemoryStream s;
             g.Tools().SaveToStream(s);
         }},
        {"XML", "g.xml", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXML(f, u"L", u"R", nullptr, false); }},
        {"HTML", "g.html", [](TExStringGrid& g, const String& f) { g.Tools().SaveToHTML(f, false, false); }},
        {"HTML appended", "g.html", [](TExStringGrid& g, const String& f) { g.Tools().AppendToHTML(f, false, true); }},
        {"HTML text", nullptr, [](TExStringGrid& g, const String&) { g.Tools().SaveToHTMLString(String()); }},
        {"aligned text", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().SaveToASCII(f, false); }},
        {"aligned text appended", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().AppendToASCII(f, false); }},
        {"workbook", "g.xlsx", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXLS(f); }},
        {"document", "g.docx", [](TExStringGrid& g, const String& f) { g.Tools().SaveToDOC(f); }},
        {"binary cells", "g.bin", [](TExStringGrid& g, const String& f) { g.Tools().SaveToBinFile(f); }},
        {"clipboard text", nullptr,
         [](TExStringGrid& g, const String&) {
             g.Tools().GetRectAsText(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false);
         }},
        {"clipboard copy", nullptr, [](TExStringGrid& g, const String&) { g.Tools().CopyToClipBoard(); }},
        {"clipboard copy of the grid's cells", nullptr,
         [](TExStringGrid& g, const String&) {
             g.Navigation().SetAllowFmtClipboard(true);
             g.Tools().CopyToClipBoard();
         }},
        {"clipboard copy as HTML", nullptr, [](TExStringGrid& g, const String&) { g.Tools().CopyToClipBoardAsHTML(); }},
    };
    TempDir t;
    for (const TAny& d : doors) {
        SCOPED_TRACE(d.Name);
        TExStringGrid g(nullptr);
        const TSaveLimit limit(g, 8000);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(4);
        g.SetRowCount(5);
        if (d.File) t.write(d.File, "old");
        EXPECT_EQ(SaveMessage([&] { d.Save(g, d.File ? P(t, d.File) : String()); }), u"saved");
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c) g.SetCells(c, r, String(500, Char(u'a' + c + r)));
        if (d.File) t.write(d.File, "old");
        const bool copy = std::string(d.Name).starts_with("clipboard");
        EXPECT_EQ(SaveMessage([&] { d.Save(g, d.File ? P(t, d.File) : String()); }).substr(0, copy ? 68 : 67),
                  String(copy ? u"Grid too large for operation: copying 4 columns by 5 rows takes more"
                              : u"Grid too large for operation: saving 4 columns by 5 rows takes more"));
        if (d.File) {
            EXPECT_EQ(t.read(d.File), "old");
        }
    }
}

namespace {

struct TEmptyDoor {
    std::string Name;
    const char* File;
    std::function<long long(TExStringGrid&)> Expected;
    std::function<void(TExStringGrid&, const String&)> Save;
};

// XML of empty cells written: the declaration, the list's tags, a record's
// per row and an element per field, named "first", "été" and "Ω" (a
// character reference "&#937;" in Latin-1) or "FIELD" and its index; with
// the empty cell's mark "&quot;&quot;" in it or nothing.
TEmptyDoor XmlEmptyDoor(const char* Name, bool Utf8, bool Mark, bool Named) {
    const auto expected = [=](TExStringGrid& g) {
        const std::string encoding = Utf8 ? "UTF-8" : "ISO-8859-1";
        const long long head =
            (long long)std::string("<?xml version=\"1.0\" encoding=\"" + encoding + "\" ?>\r\n<L>\r\n</L>\r\n").size();
        const long long names[] = {5, Utf8 ? 5 : 3, Utf8 ? 2 : 6};
        long long row = 11;
        for (int c = 0; c < g.ColCount(); ++c)
            row += 2 * (Named && c < 3 ? names[c] : 5 + Digits(c)) + 5 + 2 + (Mark ? 12 : 0);
        return head + (long long)g.RowCount() * row;
    };
    const auto save = [=](TExStringGrid& g, const String& f) {
        g.Tools().XMLEncoding = Utf8 ? u"UTF-8" : u"ISO-8859-1";
        g.Tools().QuoteEmptyCells = Mark;
        TStringList names;
        names.Add(u"first");
        names.Add(u"\u00E9t\u00E9");
        names.Add(u"\u03A9");
        g.Tools().SaveToXML(f, u"L", u"R", Named ? &names : nullptr, true);
    };
    return {Name, "g.xml", expected, save};
}

}  // namespace

// Empty grids wide and long enough that field names take two and three
// digits in XML and positions two and four bytes in the binary cells: each
// file at its size to the byte is written, and refused a byte under it. The
// least the empty cells take, counted before a save begins, is never more
// than what the save writes.
TEST(ExGridSaveLimit, EmptyGridsAreWrittenAtTheirSizeToTheByte) {
    struct TShape {
        int Cols, Rows;
    };
    const TShape shapes[] = {{3, 5}, {120, 140}, {12, 33000}};
    const TEmptyDoor doors[] = {
        {"CSV", "g.csv",
         [](TExStringGrid& g) { return (long long)g.RowCount() * (3LL * g.ColCount() - 1 + 2); },
         [](TExStringGrid& g, const String& f) { g.Tools().SaveToCSV(f); }},
        XmlEmptyDoor("XML with empty cells", false, false, false),
        XmlEmptyDoor("XML with empty cells, UTF-8", true, false, false),
        XmlEmptyDoor("XML with empty cells marked", true, true, false),
        XmlEmptyDoor("XML with empty cells marked, Latin-1", false, true, false),
        XmlEmptyDoor("XML with named fields", false, false, true),
        XmlEmptyDoor("XML with named fields, UTF-8", true, false, true),
        {"binary cells", "g.bin",
         [](TExStringGrid& g) {
             std::string widths, heights;
             for (int c = 0; c < g.ColCount(); ++c) widths += (c ? "," : "") + std::to_string(g.ColWidths(c));
             for (int r = 0; r < g.RowCount(); ++r) heights += (r ? "," : "") + std::to_string(g.RowHeights(r));
             long long n = 4 + 1 + 11 + 1 + Prop("ColCount", IntBytes(g.ColCount())) +
                           Prop("RowCount", IntBytes(g.RowCount())) + Prop("ColWidths", StrBytes((long long)widths.size())) +
                           Prop("RowHeights", StrBytes((long long)heights.size())) + Prop("FullGrid", 1) +
                           Prop("ID", IntBytes(int(std::uint32_t(g.Handle())))) + 2;
             for (int r = 0; r < g.RowCount(); ++r)
                 for (int c = 0; c < g.ColCount(); ++c)
                     n += 4 + 1 + 11 + 1 + Prop("Col", IntBytes(c)) + Prop("Row", IntBytes(r)) + Prop("HasProp", 1) + 2;
             return n;
         },
         [](TExStringGrid& g, const String& f) { g.Tools().SaveToBinFile(f); }},
    };
    TempDir t;
    for (const TEmptyDoor& d : doors)
        for (const TShape& s : shapes) {
            SCOPED_TRACE(d.Name + " " + std::to_string(s.Cols) + " x " + std::to_string(s.Rows));
            TExStringGrid g(nullptr);
            g.SetFixedCols(0);
            g.SetFixedRows(0);
            g.SetColCount(s.Cols);
            g.SetRowCount(s.Rows);
            g.SetColWidths(1, 130);
            const long long expected = d.Expected(g);
            {
                const TSaveLimit limit(g, expected);
                t.write(d.File, "old");
                EXPECT_EQ(SaveMessage([&] { d.Save(g, P(t, d.File)); }), u"saved");
                EXPECT_EQ((long long)t.read(d.File).size(), expected);
            }
            const TSaveLimit limit(g, expected - 1);
            t.write(d.File, "old");
            EXPECT_EQ(SaveMessage([&] { d.Save(g, P(t, d.File)); }), Refusal(s.Cols, s.Rows, expected - 1));
            EXPECT_EQ(t.read(d.File), "old");
        }
}

// The HTML writer is held to the bytes it writes: 1 a character in an
// 8-bit file, 2 in a UTF-16 one (after its 2-byte mark), 2 a code unit in
// the HTML text. Each is written with the limit at its own size and refused
// a byte under it. The writer counted each character of its rows as 2
// bytes in an 8-bit file (and an empty cell as 56), and refused such a
// save at its exact size.
TEST(ExGridSaveLimit, HTMLIsWrittenAtItsOwnSize) {
    struct THtml {
        const char* Name;
        std::function<long long(TExStringGrid&, const TempDir&)> Save;  // the bytes written
    };
    const THtml doors[] = {
        {"8-bit file",
         [](TExStringGrid& g, const TempDir& t) {
             g.Tools().SaveToHTML(P(t, "g.html"), false, false);
             return (long long)t.read("g.html").size();
         }},
        {"UTF-16 file",
         [](TExStringGrid& g, const TempDir& t) {
             g.Tools().SaveToHTML(P(t, "g.html"), false, true);
             return (long long)t.read("g.html").size();
         }},
        {"text", [](TExStringGrid& g, const TempDir&) { return 2 * (long long)g.Tools().SaveToHTMLString(String()).size(); }},
    };
    for (const THtml& d : doors) {
        SCOPED_TRACE(d.Name);
        TempDir t;
        TExStringGrid g(nullptr);
        FillSample(g);
        g.SetCells(1, 1, u"\u00e9t\u00e9");  // one byte each in the 8-bit file ("?"), as an ASCII letter
        const long long size = d.Save(g, t);
        {
            const TSaveLimit limit(g, size);
            t.write("g.html", "old");
            long long written = 0;
            EXPECT_EQ(SaveMessage([&] { written = d.Save(g, t); }), u"saved");
            EXPECT_EQ(written, size);
        }
        const TSaveLimit limit(g, size - 1);
        t.write("g.html", "old");
        EXPECT_EQ(SaveMessage([&] { d.Save(g, t); }), Refusal(kCols, kRows, size - 1));
        EXPECT_EQ(t.read("g.html"), "old");
    }
}

// The seams a test sets are its grid's: a second grid beside it keeps the
// product's own limits and helpers, so tests that run side by side never
// reach each other's. The save limit, the query's time limit and the old
// workbooks' helper used to be one for the whole program.
TEST(ExGridSaveLimit, ALimitATestSetsIsItsGridsAlone) {
    struct TSeam {
        const char* Name;
        std::function<void(TExStringGrid&)> Set;
        std::function<void(TExStringGrid&, const TempDir&)> Act;
        const char16_t* Refused;  // how the set grid's refusal begins
    };
    TempDir t;
    // A finite query of many rows: far more than a millisecond's work.
    ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"many.db",
                             "CREATE VIEW many AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"
                             " WHERE x < 200000) SELECT x FROM c;"));
    const TSeam seams[] = {
        {"save size", [](TExStringGrid& g) { g.Tools().SetSaveSizeLimitForTest(10); },
         [](TExStringGrid& g, const TempDir&) {
             TMemoryStream s;
             g.Tools().SaveToStream(s);
         },
         u"Grid too large for operation: saving "},
        {"query time", [](TExStringGrid& g) { g.Tools().SetQueryTimeLimitForTest(1); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromMDBTable(P(t, "many.db"), u"many"); },
         u"The query was stopped: it took longer than "},
        // A stand-in for the helper that crashes: the other grid reads the workbook with the helper itself.
        {"old workbook's helper",
         [](TExStringGrid& g) {
             g.Tools().SetLegacyBookRunForTest([](const std::vector<String>&, int, std::size_t) {
                 TProgramOutput crashed;
                 crashed.ExitCode = 128 + 11;
                 return crashed;
             });
         },
         [](TExStringGrid& g, const TempDir&) { g.Tools().LoadFromXLS(Utf8ToString(TestDataDir() + "/legacy.xls")); },
         u"Incorrect XLS file"},
    };
    for (const TSeam& s : seams) {
        SCOPED_TRACE(s.Name);
        TExStringGrid set(nullptr), other(nullptr);
        FillSample(set);
        FillSample(other);
        s.Set(set);
        EXPECT_TRUE(SaveMessage([&] { s.Act(set, t); }).starts_with(s.Refused));
        EXPECT_EQ(SaveMessage([&] { s.Act(other, t); }), u"saved");
    }
}
