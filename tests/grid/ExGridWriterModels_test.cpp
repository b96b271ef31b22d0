// The writers that put their output together piece by piece, checked against
// the writers they replaced, as their models, over generated grids: the same
// bytes, whatever the texts, save options, hidden columns, merged cells and
// properties.
#include "grid/ExGrid.h"
#include "grid/foundation/CellCodecs.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Turns a file name into its full path inside the temporary folder as the grid's String, so that a
// writer and `t.read` meet the same file.
String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

// The text each cell saves, which the models write.
struct TGrid : TExStringGrid {
    // Passes a null owner, so each grid in a loop stands alone. The using declarations below make
    // the two protected members public, so the models can call them.
    TGrid() : TExStringGrid(nullptr) {}
    using TExStringGrid::DoGetAlignment;
    using TExStringGrid::SaveCell;
};

// Texts that take every branch of the writers: plain, the characters each
// format escapes, control characters, line breaks, letters past Latin-1, a
// pair of surrogates and a lone one, the empty cell's mark, the grid's own
// "$amp;", a text past 255 characters.
const std::vector<String>& TextPool() {
    // Built once, on first use. Three of its 29 entries are empty, so about one cell in ten is
    // empty. `String(1, Char(0))` is a text of one character.
    static const std::vector<String> pool = {
        u"", u"", u"", u"a", u"plain text", u"1234", u"x,y", u"a & b", u"<tag>", u"say \"hi\"", u"\"\"", u"$amp;",
        u"$", u"tab\there", u"two\r\nlines", u"cr\ronly", u"lf\nonly", String(1, Char(1)) + u"ctl", String(1, Char(0)),
        u"\u00E9t\u00E9", u"\u03A9mega", u"\U0001F600 face", String(1, Char(0xD800)) + u"lone", u"\uFFFE",
        u"\u00FF\u0100", u"&#13;", String(300, u'w'), u" leading", u"trail ",
    };
    return pool;
}

// A grid of random shape, texts, fixed cells, hidden columns, merged areas
// and cells with properties, and random save options.
void Generate(TGrid& g, std::mt19937& gen) {
    // Both bounds are included. Each call draws from `gen`, so a seed fixes the whole grid only as
    // long as the order of the calls below stays the same.
    auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(gen); };
    const int cols = pick(1, 9), rows = pick(1, 9);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    // A fixed count is at most `min(2, count - 1)`, so at least one column and one row stay free.
    // With one column, the pick is `pick(0, 0)`, which is 0.
    g.SetFixedCols(pick(0, std::min(2, cols - 1)));
    g.SetFixedRows(pick(0, std::min(2, rows - 1)));
    const auto& pool = TextPool();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            g.SetCells(c, r, pool[std::size_t(pick(0, int(pool.size()) - 1))]);
            // About one cell in ten gets an alignment, half right-justified and half centred.
            if (pick(0, 9) == 0) g.SetAlignments(c, r, pick(0, 1) ? taRightJustify : taCenter);
        }
    // About a quarter of the columns get width 40000; the others get 1 to 300.
    for (int c = 0; c < cols; ++c) g.SetColWidths(c, pick(0, 3) == 0 ? 40000 : pick(1, 300));
    // The base of the 2 by 2 area is at most `cols - 2`, so the area fits. With 3 columns, the
    // base is 0 or 1 and the area ends by column 2.
    if (cols > 2 && rows > 2 && pick(0, 2) == 0) g.MergeCells(pick(0, cols - 2), pick(0, rows - 2), 2, 2);
    if (cols > 1 && pick(0, 2) == 0) g.HideColumn(pick(0, cols - 1));
    TExGridTools& t = g.Tools();
    t.SaveFixedCells = pick(0, 1);
    t.SaveFixedRows = pick(0, 1);
    t.SaveFixedCols = pick(0, 1);
    t.SaveHiddenCells = pick(0, 1);
    t.QuoteEmptyCells = pick(0, 1);
    g.SetSaveVirtCells(pick(0, 1));
    // About one grid in five gets a handler that adds "!" to the text a cell saves.
    if (pick(0, 4) == 0) g.OnSaveCell = [](TObject*, int, int, String& S) { S += u"!"; };
}

// ----- the models: the writers as they were

bool XMLCanHold(const String& S, std::size_t I) {
    const Char c = S[I];
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
    if (c >= 0xD800 && c < 0xDC00) return I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000;
    if (c >= 0xDC00 && c < 0xE000) return I > 0 && S[I - 1] >= 0xD800 && S[I - 1] < 0xDC00;
    return c != 0xFFFE && c != 0xFFFF;
}

// Already in escaped form, so it is written without going through `EscapeXMLText`.
const char16_t* const EmptyCellMark = u"&quot;&quot;";

String EscapeXMLText(const String& S) {
    // Only a text that is exactly two quotes takes this form. Quotes among other characters go one
    // by one to "&quot;".
    if (S == u"\"\"") return u"&amp;#34;&amp;#34;";
    String r;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const Char c = S[i];
        // N is the UTF-16 unit, so a lone D800 gives "&amp;#55296;". A '$' that starts "$amp;"
        // becomes "&amp;#36;", which keeps it apart from the "$amp;" that an '&' turns into. CR
        // passes `XMLCanHold` and falls to the "&#13;" branch; tab and LF go out raw.
        if (!XMLCanHold(S, i) || (c == u'$' && S.compare(i, 5, u"$amp;") == 0)) r += u"&amp;#" + IntToStr(int(c)) + u";";
        else if (c == u'&') r += u"$amp;";
        else if (c == u'>') r += u"&gt;";
        else if (c == u'<') r += u"&lt;";
        else if (c == u'"') r += u"&quot;";
        else if (c == u'\r') r += u"&#13;";
        else r += c;
    }
    return r;
}

// Units up to 0xFF are kept; each other unit becomes a decimal reference. A well-formed pair makes
// one reference: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 128512.
String Latin1Safe(const String& S) {
    String r;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const Char c = S[i];
        if (c <= 0xFF) {
            r += c;
            continue;
        }
        unsigned code = c;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000)
            code = 0x10000 + ((unsigned(c) - 0xD800) << 10) + (unsigned(S[++i]) - 0xDC00);
        r += u"&#" + IntToStr(code) + u";";
    }
    return r;
}

// When hidden cells are saved, the position is used as it is; otherwise it goes through
// `RealColIndex`.
int SaveColumn(TExStringGrid& g, int ACol) { return g.Tools().SaveHiddenCells ? ACol : g.RealColIndex(ACol); }

void ModelXML(TGrid& g, const String& FileName, const String& ListDescr, const String& RecordDescr,
              const TStringList* FieldDescr, bool ExportEmptyCells) {
    TExGridTools& t = g.Tools();
    const String CRLF = u"\r\n";
    // Compared without regard to case. Any other encoding is written as Latin-1, with `Latin1Safe`
    // turning wider units into references.
    const bool utf8 = SameText(t.XMLEncoding, u"UTF-8");
    // When hidden cells are saved, the end column moves right by their count, so the range takes
    // them in.
    const int h = t.SaveHiddenCells ? g.NumHiddenColumns() : 0;
    const int c0 = t.SaveStartCol(), c1 = t.SaveEndCol() + h, r0 = t.SaveStartRow(), r1 = t.SaveEndRow();
    TTextFileWriter out(FileName, utf8 ? TTextEncoding::Utf8 : TTextEncoding::Latin1);
    auto put = [&](const String& Piece) { out.Write(utf8 ? Piece : Latin1Safe(Piece)); };
    put(u"<?xml version=\"1.0\" encoding=\"" + t.XMLEncoding + u"\" ?>" + CRLF);
    put(u"<" + ListDescr + u">" + CRLF);
    for (int r = r0; r <= r1; ++r) {
        put(u"<" + RecordDescr + u">" + CRLF);
        for (int c = c0; c <= c1; ++c) {
            const int rc = SaveColumn(g, c);
            // Only the base cell of a merged area is written.
            if (g.IsMergedNonBaseCell(rc, r)) continue;
            String s = g.SaveCell(rc, r);
            if (s.empty() && !ExportEmptyCells) continue;
            // The index counts columns in the save range, skipped cells included, so a name stays
            // with its column. Past the list, the third column's tag is "FIELD2".
            const int i = c - c0;
            const String tag = FieldDescr && i < FieldDescr->Count() ? FieldDescr->Strings(i) : u"FIELD" + IntToStr(i);
            put(u"<" + tag + u">");
            // The empty mark appears only when empty cells are exported and `QuoteEmptyCells` is
            // set.
            put(s.empty() && t.QuoteEmptyCells ? String(EmptyCellMark) : EscapeXMLText(s));
            put(u"</" + tag + u">" + CRLF);
        }
        put(u"</" + RecordDescr + u">" + CRLF);
    }
    put(u"</" + ListDescr + u">" + CRLF);
    out.Commit();
}

// The own text format's cell lines, file and stream alike.
String ModelOwnCells(TGrid& g, bool Relative) {
    TExGridTools& t = g.Tools();
    const int h = t.SaveHiddenCells ? g.NumHiddenColumns() : 0;
    const int c0 = t.SaveStartCol(), c1 = t.SaveEndCol() + h, r0 = t.SaveStartRow(), r1 = t.SaveEndRow();
    String text;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const String s = g.SaveCell(SaveColumn(g, c), r);
            if (!s.empty())
                text += IntToStr(Relative ? c - c0 : c) + u"," + IntToStr(Relative ? r - r0 : r) + u"," +
                        EncodeCellLineBreaks(s) + u"\r\n";
        }
    return text;
}

void ModelOwnFile(TGrid& g, const String& FileName, bool Unicode) {
    TExGridTools& t = g.Tools();
    const int h = t.SaveHiddenCells ? g.NumHiddenColumns() : 0;
    const int c0 = t.SaveStartCol(), c1 = t.SaveEndCol() + h;
    // Both the column count and the width lines take the hidden columns in when they are saved.
    // Widths then come from `AllColWidths`, else from `ColWidths`.
    String text = IntToStr(t.SaveColCount() + h) + u"," + IntToStr(t.SaveRowCount()) + u"\r\n";
    for (int c = c0; c <= c1; ++c)
        text += u"cw " + IntToStr(c) + u"," + IntToStr(t.SaveHiddenCells ? g.AllColWidths(c) : g.ColWidths(c)) + u"\r\n";
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : TTextEncoding::Windows1252);
    out.Write(text + ModelOwnCells(g, false));
    out.Commit();
}

String ModelOwnStream(TGrid& g) {
    TExGridTools& t = g.Tools();
    // Unlike the file, this adds no hidden count. It writes a width line for every column from 0,
    // whatever the save range, and the cells come out relative.
    String text = IntToStr(t.SaveColCount()) + u"," + IntToStr(t.SaveRowCount()) + u"\r\n";
    for (int c = 0; c < g.ColCount(); ++c) text += u"cw " + IntToStr(c) + u"," + IntToStr(g.ColWidths(c)) + u"\r\n";
    return text + ModelOwnCells(g, true);
}

// Reads `GetGridCell` over every row, not only the save range. Each piece between CRs loses its
// LFs and is counted in UTF-16 units: "two\r\nlines" gives 3 and 5, so 5.
int ModelLongestLine(TGrid& g, int ACol) {
    int longest = 0;
    for (int r = 0; r < g.RowCount(); ++r) {
        const String s = g.GetGridCell(ACol, r);
        std::size_t from = 0;
        for (;;) {
            const auto e = s.find(u'\r', from);
            String part = s.substr(from, e == String::npos ? String::npos : e - from);
            std::erase(part, u'\n');
            longest = std::max(longest, int(part.size()));
            if (e == String::npos) break;
            from = e + 1;
        }
    }
    return longest;
}

// Compacts in place, putting one '?' for each well-formed pair. "\U0001F600 face" (7 units)
// becomes "? face" (6). A lone surrogate is kept.
String OneUnitPerCharacter(String S) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < S.size(); ++i, ++n) {
        if (S[i] >= 0xD800 && S[i] <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
            S[n] = u'?';
            ++i;
        } else {
            S[n] = S[i];
        }
    }
    S.resize(n);
    return S;
}

void ModelFixed(TGrid& g, const String& FileName, TIntList& Widths) {
    TExGridTools& t = g.Tools();
    const int h = t.SaveHiddenCells ? g.NumHiddenColumns() : 0;
    const int c0 = t.SaveStartCol(), c1 = t.SaveEndCol() + h, r0 = t.SaveStartRow(), r1 = t.SaveEndRow();
    for (int c = c0; c <= c1; ++c)
        if (c - c0 >= Widths.Count()) Widths.Add(ModelLongestLine(g, SaveColumn(g, c)) + 1);
    TTextFileWriter out(FileName, TTextEncoding::Windows1252);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            // A negative width counts as 0.
            const std::size_t w = std::size_t(std::max(0, Widths.GetInteger(c - c0)));
            String s = OneUnitPerCharacter(g.SaveCell(SaveColumn(g, c), r));
            // Each cell is cut or padded to exactly its width, with no separator between cells.
            if (s.size() > w) s.resize(w);
            else s.append(w - s.size(), u' ');
            out.Write(s);
        }
        out.Write(u"\r\n");
    }
    out.Commit();
}

void ModelASCII(TGrid& g, const String& FileName, bool Unicode) {
    TExGridTools& t = g.Tools();
    const String CRLF = u"\r\n";
    const int h = t.SaveHiddenCells ? g.NumHiddenColumns() : 0;
    // Starts at 0 when fixed cells or fixed columns are saved, else after the fixed columns.
    // `SaveStartCol` plays no part here.
    const int s0 = t.SaveFixedCells || t.SaveFixedCols ? 0 : g.FixedCols();
    const int f0 = t.SaveFixedCells || t.SaveFixedRows ? 0 : g.FixedRows();
    const int c1 = g.ColCount() - 1 + h;
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : TTextEncoding::Windows1252);
    std::vector<int> widths;
    // These widths have no added 1; the gap of one space is added when the first line is padded.
    for (int c = s0; c <= c1; ++c) widths.push_back(ModelLongestLine(g, SaveColumn(g, c)));
    for (int r = f0; r < g.RowCount(); ++r) {
        String first;
        std::vector<String> more;
        for (int c = s0; c <= c1; ++c) {
            const int rc = SaveColumn(g, c);
            const std::size_t w = std::size_t(widths[std::size_t(c - s0)]);
            const TAlignment a = g.DoGetAlignment(rc, r);
            // Right alignment pads on the left up to `w`. Centring adds a space on each side until
            // the text reaches `w`, so it can go one past: "ab" at `w` = 5 becomes 6 units.
            auto align = [&](String t) {
                if (a == taRightJustify) {
                    if (t.size() < w) t.insert(0, w - t.size(), u' ');
                } else if (a == taCenter) {
                    while (t.size() < w) t = u" " + t + u" ";
                }
                return t;
            };
            std::vector<String> parts;
            String cell = g.SaveCell(rc, r);
            // Splits only at CRLF; a lone CR or LF stays inside its piece.
            for (std::size_t p; (p = cell.find(CRLF)) != String::npos;) {
                parts.push_back(cell.substr(0, p));
                cell.erase(0, p + 2);
            }
            parts.push_back(cell);
            // Without `Multilinecells`, only the first line of a cell is written.
            if (!t.Multilinecells) parts.resize(1);
            // Where this column begins in the first line. Continuation lines are padded up to it,
            // so each extra line sits under its own column.
            const std::size_t at = first.size();
            String s = align(parts[0]);
            // Only the first line is padded to `w + 1`. A continuation line grows only when a
            // later column pads it to that column's start.
            if (s.size() < w + 1) s.append(w + 1 - s.size(), u' ');
            first += s;
            for (std::size_t i = 1; i < parts.size(); ++i) {
                if (more.size() < i) more.resize(i);
                String& line = more[i - 1];
                if (line.size() < at) line.append(at - line.size(), u' ');
                line += align(parts[i]);
            }
        }
        out.Write(first);
        out.Write(CRLF);
        for (const String& l : more) {
            out.Write(l);
            out.Write(CRLF);
        }
    }
    out.Commit();
}

// The plain HTML file: the document's text with every character outside
// ASCII (a pair of surrogates one) as its character reference.
std::string ModelPlainHTML(const String& Html) {
    std::string r;
    for (std::size_t i = 0; i < Html.size(); ++i) {
        const Char c = Html[i];
        if (c < 0x80) {
            r += char(c);
            continue;
        }
        unsigned code = c;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Html.size() && Html[i + 1] >= 0xDC00 && Html[i + 1] < 0xE000)
            code = 0x10000 + ((unsigned(c) - 0xD800) << 10) + (unsigned(Html[++i]) - 0xDC00);
        r += "&#" + std::to_string(code) + ";";
    }
    return r;
}

}  // namespace

TEST(ExGridWriterModels, PlainHTMLGivesTheBytesOfItsModelOverGeneratedGrids) {
    TempDir t;
    // A fixed seed makes each run meet the same grids, and `SCOPED_TRACE` names the iteration that
    // fails.
    std::mt19937 gen(95);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        TGrid g;
        Generate(g, gen);
        g.Tools().SaveToHTML(P(t, "g.html"), false, false);
        // The file is compared with the string the grid renders, plus CRLF, sent through the
        // model.
        ASSERT_EQ(t.read("g.html"), ModelPlainHTML(g.Tools().SaveToHTMLString(String()) + u"\r\n"));
    }
}

TEST(ExGridWriterModels, FixedWidthAndAlignedTextGiveTheBytesOfTheirModelsOverGeneratedGrids) {
    TempDir t;
    std::mt19937 gen(96);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TGrid g;
        Generate(g, gen);
        // Drawn after `Generate`; of the two models, only `ModelASCII` reads it.
        g.Tools().Multilinecells = gen() % 2;
        TIntList modelWidths(0, 0), widths(0, 0);
        // In about one run in three, both lists start with width 3 for the first column, so the
        // given width and the computed widths are both exercised.
        if (gen() % 3 == 0) {
            modelWidths.Add(3);
            widths.Add(3);
        }
        ModelFixed(g, P(t, "model.txt"), modelWidths);
        g.Tools().SaveToFixed(P(t, "g.txt"), widths);
        ASSERT_EQ(t.read("g.txt"), t.read("model.txt"));
        // Both writers fill their list, so the widths must agree as well as the bytes.
        ASSERT_EQ(widths.Count(), modelWidths.Count());
        for (int k = 0; k < widths.Count(); ++k) ASSERT_EQ(widths.GetInteger(k), modelWidths.GetInteger(k));
        const bool unicode = gen() % 2;
        ModelASCII(g, P(t, "model.txt"), unicode);
        g.Tools().SaveToASCII(P(t, "g.txt"), unicode);
        ASSERT_EQ(t.read("g.txt"), t.read("model.txt"));
    }
}

TEST(ExGridWriterModels, XMLGivesTheBytesOfItsModelOverGeneratedGrids) {
    TempDir t;
    std::mt19937 gen(97);
    TStringList names;
    // Of the three tags, "été" stays within Latin-1 and "Ω" becomes a reference in a Latin-1 file.
    // Grids reach 9 columns, so later fields fall back to FIELDn.
    names.Add(u"first");
    names.Add(u"\u00E9t\u00E9");
    names.Add(u"\u03A9");
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TGrid g;
        Generate(g, gen);
        const bool utf8 = gen() % 2, empty = gen() % 2, named = gen() % 2;
        g.Tools().XMLEncoding = utf8 ? u"UTF-8" : u"ISO-8859-1";
        // About one run in four takes a list name with a character outside Latin-1.
        const String list = gen() % 4 ? String(u"L") : String(u"\u0141ist");
        ModelXML(g, P(t, "model.xml"), list, u"R", named ? &names : nullptr, empty);
        g.Tools().SaveToXML(P(t, "g.xml"), list, u"R", named ? &names : nullptr, empty);
        ASSERT_EQ(t.read("g.xml"), t.read("model.xml"));
    }
}

TEST(ExGridWriterModels, TheOwnTextFormatGivesTheBytesOfItsModelOverGeneratedGrids) {
    TempDir t;
    std::mt19937 gen(98);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TGrid g;
        Generate(g, gen);
        const bool unicode = gen() % 2;
        ModelOwnFile(g, P(t, "model.txt"), unicode);
        g.Tools().SaveToFile(P(t, "g.txt"), unicode);
        ASSERT_EQ(t.read("g.txt"), t.read("model.txt"));
        TMemoryStream s;
        g.Tools().SaveToStream(s);
        // The stream is compared with the model's text as UTF-16LE bytes.
        ASSERT_EQ(std::string(s.Bytes()), StringToUtf16LE(ModelOwnStream(g)));
    }
}

// The images of cells without properties are put together as the class
// table writes them; every image through the table is the model.
TEST(ExGridWriterModels, TheBinaryCellsGiveTheBytesOfTheirClassTablesOverGeneratedGrids) {
    std::mt19937 gen(99);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TGrid g;
        Generate(g, gen);
        // Positions past 127 and 32767 take more bytes: a rectangle far down
        // and to the right, or the save range.
        TExGridTools& t = g.Tools();
        // By default the rectangle is the save range.
        TGridRect r{t.SaveStartCol(), t.SaveStartRow(), t.SaveEndCol(), t.SaveEndRow()};
        if (gen() % 3 == 0) {
            // The grid grows to `far + 4`, and four cells along a diagonal get texts. The
            // rectangle starts one column and two rows before them, so empty positions lead in.
            const int far = gen() % 2 ? 200 : 40000;
            g.SetColCount(far + 4);
            g.SetRowCount(far + 4);
            for (int k = 0; k < 4; ++k) g.SetCells(far + k, far + 3 - k, TextPool()[gen() % TextPool().size()]);
            g.SetAlignments(far + 1, far + 1, taCenter);
            r = TGridRect{far - 1, far - 2, far + 3, far + 3};
        }
        TMemoryStream model;
        // The same rectangle is written once through the class table, which serves as the model,
        // then once the other way; both streams must match byte for byte.
        g.Tools().SetCellImagesByTableForTest(true);
        g.Tools().SaveRectToBinStream(r, model);
        g.Tools().SetCellImagesByTableForTest(false);
        TMemoryStream s;
        g.Tools().SaveRectToBinStream(r, s);
        ASSERT_EQ(std::string(s.Bytes()), std::string(model.Bytes()));
    }
}
