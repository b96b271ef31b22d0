// The grid's cells as an XML list of records, and any XML document read
// back into cells.

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/Markup.h"

#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Process.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"
#include "framework/XmlDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether XML 1.0 can hold the code unit at I of S at all, even as a
// character reference: most control characters, U+FFFE, U+FFFF and a
// surrogate without its partner cannot.
bool XMLCanHold(const String& S, std::size_t I) {
    const Char c = S[I];
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
    if (c >= 0xD800 && c < 0xDC00) return I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000;
    if (c >= 0xDC00 && c < 0xE000) return I > 0 && S[I - 1] >= 0xD800 && S[I - 1] < 0xDC00;
    return c != 0xFFFE && c != 0xFFFF;
}

// "$amp;" keeps the text free of bare ampersands; files and peers rely on it.
// The text the document then holds has no ampersand of its own, so one
// there starts a reference of the grid's ("&#" number ";") to a code unit
// that XML cannot hold, or to the "$" of a text "$amp;", which would
// otherwise read back as an ampersand. In the file such an ampersand is
// "&amp;": any XML reader reads the file, and ours turns it back. A CR is a
// character reference, which XML readers keep instead of making it a LF.
// The empty cell's mark in a field: two quotes, as every XML reader reads it.
const char16_t* const EmptyCellMark = u"&quot;&quot;";

String EscapeXMLText(const String& S) {
    // A text that is the empty cell's mark keeps its quotes as the grid's
    // own references, so that it does not read back as an empty cell.
    if (S == u"\"\"") return u"&amp;#34;&amp;#34;";
    String r;
    r.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        const Char c = S[i];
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

// The XML reader has turned the standard references back; what is left of
// the writer's escapes goes in one pass. The standard references once more
// are for documents whose writer escaped them twice.
String UnescapeXMLText(const String& S) {
    static const struct {
        const char16_t* From;
        Char To;
    } Named[] = {{u"$amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&quot;", u'"'}};
    String r;
    r.reserve(S.size());
    for (std::size_t i = 0; i < S.size();) {
        bool done = false;
        for (const auto& n : Named) {
            const std::size_t len = std::char_traits<char16_t>::length(n.From);
            if (S.compare(i, len, n.From) == 0) {
                r += n.To;
                i += len;
                done = true;
                break;
            }
        }
        if (done) continue;
        if (S[i] == u'&' && i + 2 < S.size() && S[i + 1] == u'#') {
            std::size_t j = i + 2;
            unsigned code = 0;
            while (j < S.size() && j < i + 8 && S[j] >= u'0' && S[j] <= u'9') code = code * 10 + unsigned(S[j++] - u'0');
            if (j > i + 2 && j < S.size() && S[j] == u';' && code <= 0xFFFF) {
                r += Char(code);
                i = j + 1;
                continue;
            }
        }
        r += S[i++];
    }
    return r;
}

// Characters above Latin-1 as character references, so the file holds what
// its declaration promises.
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

}  // namespace

void TExGridTools::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                             const TStringList* FieldDescr, bool ExportEmptyCells) {
    const String CRLF = u"\r\n";
    const bool utf8 = SameText(XMLEncoding, u"UTF-8");
    try {
        TTextFileWriter out(FileName, utf8 ? TTextEncoding::Utf8 : TTextEncoding::Latin1);
        // Each piece is whole (a tag, a cell's text), so no pair of surrogates is split.
        auto put = [&](const String& Piece) { out.Write(utf8 ? Piece : Latin1Safe(Piece)); };
        put(u"<?xml version=\"1.0\" encoding=\"" + XMLEncoding + u"\" ?>" + CRLF);
        put(u"<" + ListDescr + u">" + CRLF);
        const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
        const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
        FGrid.ExportNotification(0, r0);
        int last = -1;
        for (int r = r0; r <= r1; ++r) {
            FGrid.ExportNotification(5, r);
            put(u"<" + RecordDescr + u">" + CRLF);
            for (int c = c0; c <= c1; ++c) {
                const int rc = SaveColumn(c);
                if (FGrid.IsMergedNonBaseCell(rc, r)) continue;
                String s = FGrid.SaveCell(rc, r);
                if (s.empty() && !ExportEmptyCells) continue;
                const int i = c - c0;
                const String tag =
                    FieldDescr && i < FieldDescr->Count() ? FieldDescr->Strings(i) : u"FIELD" + IntToStr(i);
                put(u"<" + tag + u">");
                put(s.empty() && QuoteEmptyCells ? String(EmptyCellMark) : EscapeXMLText(s));
                put(u"</" + tag + u">" + CRLF);
            }
            put(u"</" + RecordDescr + u">" + CRLF);
            if (OnFileProgress) FileProgress(int(std::nearbyint(double(r) / std::max(1, r1 - r0) * 100.0)), last);
        }
        put(u"</" + ListDescr + u">" + CRLF);
        FGrid.ExportNotification(2);
        out.Commit();
    } catch (const EFCreateError&) {
        throw EExGridError(u"Cannot Create file " + FileName);
    }
}

// The walk over a document: offsets into the grid and the largest cell
// reached. A walk that only counts changes nothing and reads no text: it
// finds the counts the document needs before the grid changes.
struct TXMLWalk {
    TExStringGrid& Grid;
    TExGridTools& Tools;
    bool LevelToRow;
    bool LoadFieldDescr;
    bool Counting;
    int C0, R0;
    int M, N;
    int c = 0, r = 0, L = 1;

    bool FixedNames() const { return Tools.SaveFixedCells || Tools.SaveFixedRows; }

    void Reach(int ACol, int ARow) {
        if (Counting) return;
        if (Grid.ColCount() < ACol + 1) Grid.SetColCount(ACol + 1);
        if (Grid.RowCount() < ARow + 1) Grid.SetRowCount(ARow + 1);
    }

    void Store(int ACol, int ARow, const String& Value);
    void Walk(const TXmlNode& Top);
    void Document(const std::vector<TXmlNode>& Top);

private:
    std::vector<TXmlNode> Visit(const TXmlNode& Node);
    void Attributes(const TXmlNode& Node, bool& StartedRow);
    void Leaf(const TXmlNode& Node);
};

// Loading goes through the grid's LoadCell, which the tools may call.
void TXMLWalk::Store(int ACol, int ARow, const String& Value) {
    if (!Counting) Tools.LoadXMLCell(ACol, ARow, Value);
}

void TExGridTools::LoadXMLCell(int ACol, int ARow, const String& Value) {
    // Cells outside the counts are not kept: nothing is written outside the store.
    if (ACol < FGrid.TotalColCount() && ARow < FGrid.RowCount()) FGrid.LoadCell(ACol, ARow, Value);
}

// Each attribute is a field; with LevelToRow a node with attributes starts a row.
void TXMLWalk::Attributes(const TXmlNode& Node, bool& StartedRow) {
    const std::vector<TXmlAttribute> attrs = Node.Attributes();
    for (const TXmlAttribute& a : attrs) {
        Reach(C0 + c, R0 + r);
        if (!Counting) {
            if (Grid.GetGridCell(C0 + c, 0).empty() && FixedNames()) Store(C0 + c, 0, a.Name);
            Store(C0 + c, R0 + r, UnescapeXMLText(a.Value));
        }
        M = std::max(M, C0 + c);
        N = std::max(N, R0 + r);
        ++c;
    }
    if (LevelToRow && !attrs.empty()) {
        ++r;
        c = L;
        StartedRow = true;
    }
}

// A node of one child is a field holding its text.
void TXMLWalk::Leaf(const TXmlNode& Node) {
    Reach(C0 + c, R0 + r);
    if (!Counting) {
        if (Grid.GetGridCell(C0 + c, 0).empty() && FixedNames() && LoadFieldDescr) Store(C0 + c, 0, Node.NodeName());
        // The empty cell's mark is looked for before the writer's escapes
        // are undone: a text of two quotes is written with them escaped.
        // The mark escaped once more is one too, as it always read.
        const String text = Node.InnerText();
        const bool mark = Tools.QuoteEmptyCells && (text == u"\"\"" || text == EmptyCellMark);
        Store(C0 + c, R0 + r, mark ? String() : UnescapeXMLText(text));
    }
    M = std::max(M, C0 + c);
    N = std::max(N, R0 + r);
    ++c;
}

// One node; returns its children when they are to be walked in turn.
std::vector<TXmlNode> TXMLWalk::Visit(const TXmlNode& Node) {
    bool startedRow = false;
    if (Node.Kind() == TXmlNodeKind::Element) Attributes(Node, startedRow);
    std::vector<TXmlNode> children = Node.ChildNodes();
    if (children.size() > 1) {
        if (LevelToRow && !startedRow) {
            ++r;
            c = 0;
        }
        ++L;
        return children;
    }
    if (children.size() == 1) {
        Leaf(Node);
    } else {
        if (C0 + c >= 0 && R0 + r >= 0) Store(C0 + c, R0 + r, String());
        ++c;
    }
    return {};
}

// The nodes in document order. A stack of those still to visit stands in
// for recursion, which a document nested deep enough would overflow.
void TXMLWalk::Walk(const TXmlNode& Top) {
    std::vector<TXmlNode> pending{Top};
    while (!pending.empty()) {
        const TXmlNode node = pending.back();
        pending.pop_back();
        const std::vector<TXmlNode> children = Visit(node);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The document element's children, each a record (or, with LevelToRow, rows of its own).
void TXMLWalk::Document(const std::vector<TXmlNode>& Top) {
    r = 0;
    for (std::size_t i = 0; i < Top.size(); ++i) {
        c = 0;
        L = 1;
        if (LevelToRow && i == 0 && Top[i].Attributes().empty()) r = -1;
        Walk(Top[i]);
        if (!LevelToRow) ++r;
    }
}

void TExGridTools::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
    if (!FileExists(FileName)) throw Exception(u"XML file not found");
    TXmlDocument doc;
    try {
        doc.LoadFromFile(FileName);
    } catch (const EXmlError& e) {
        throw Exception(u"XMLDOM Parsing error " + IntToStr(e.Code()) + u" on line " + IntToStr(e.Line()));
    }
    const int c0 = SaveStartCol();
    const int r0 = (SaveFixedCells || SaveFixedRows) && !LoadFieldDescr ? 0 : FGrid.FixedRows();
    const std::vector<TXmlNode> top = doc.DocumentElement().ChildNodes();
    // The counts first: a document too large for the grid leaves it as it was,
    // and the grid takes its size at once instead of a cell at a time.
    TXMLWalk count{FGrid, *this, LevelToRow, LoadFieldDescr, true, c0, r0, c0, r0};
    count.Document(top);
    CheckGridExtent((long long)count.M + 1, (long long)count.N + 1);
    TXMLWalk w{FGrid, *this, LevelToRow, LoadFieldDescr, false, c0, r0, c0, r0};
    try {
        if (FGrid.ColCount() < count.M + 1) FGrid.SetColCount(count.M + 1);
        if (FGrid.RowCount() < count.N + 1) FGrid.SetRowCount(count.N + 1);
        w.Document(top);
        FGrid.SetColCount(w.M + 1);
        FGrid.SetRowCount(w.N + 1);
    } catch (...) {
        FGrid.RecalcFooter(-1);
        throw;
    }
    FGrid.RecalcFooter(-1);
}

// ---------------------------------------------------------------------------
// HTML table

void THTMLSettings::Assign(const TPersistent* Source) {
    const auto* s = dynamic_cast<const THTMLSettings*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    AutoPreview = s->AutoPreview;
    BorderSize = s->BorderSize;
    CellSpacing = s->CellSpacing;
    CellPadding = s->CellPadding;
    ConvertSpecialChars = s->ConvertSpecialChars;
    FooterFile = s->FooterFile;
    HeaderFile = s->HeaderFile;
    NonBreakingText = s->NonBreakingText;
    PrefixTag = s->PrefixTag;
    SaveColor = s->SaveColor;
    SaveFonts = s->SaveFonts;
    SuffixTag = s->SuffixTag;
    Summary = s->Summary;
    TableStyle = s->TableStyle;
    Width = s->Width;
    XHTML = s->XHTML;
}

namespace {

// A colour value that no cell resolves to: the marker of "no background".
constexpr TColor kUnresolved = TColor(0x1FFFFFFF);

String HexRGB(TColor C) {
    const unsigned v = unsigned(ColorToRGB(C));
    const unsigned rgb = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    String s = IntToHex(int(rgb), 6);
    return s;
}

// Characters outside 7-bit ASCII as character references.
String AsciiSafe(const String& S) {
    String r;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const Char c = S[i];
        if (c < 0x80) {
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

String Trimmed(const String& S) {
    std::size_t a = 0, b = S.size();
    while (a < b && S[a] == u' ') ++a;
    while (b > a && S[b - 1] == u' ') --b;
    return S.substr(a, b - a);
}

}  // namespace

String TExGridTools::SaveToHTMLString(const String& Dir) {
    String out;
    PutHTML(Dir, [&out](std::u16string_view Piece) { out += Piece; });
    return out;
}

void TExGridTools::PutHTML(const String& Dir, const std::function<void(std::u16string_view)>& Put) {
    const String CRLF = u"\r\n";
    const String Q = u"\"";
    const THTMLSettings& hs = FHTMLSettings;
    const int S = SaveFixedCells || SaveFixedCols ? 0 : FGrid.FixedCols();
    int F = SaveFixedCells || SaveFixedRows ? 0 : FGrid.FixedRows();
    int pictures = 1;
    std::vector<String> styles;
    auto styleIndex = [&styles](const String& Style) {
        const auto it = std::find(styles.begin(), styles.end(), Style);
        if (it != styles.end()) return int(it - styles.begin());
        styles.push_back(Style);
        return int(styles.size() - 1);
    };
    // The cell's look as the painter resolves it, as a style class.
    auto cellStyle = [&](int c, int r, bool Fixed, bool& Wrap) {
        TGridDrawState state;
        TBrush brush;
        brush.SetColor(kUnresolved);
        TFont font;
        font.Assign(&FGrid.Font());
        font.SetColor(kUnresolved);
        TColor to = clNone, mirror = clNone, mirrorTo = clNone;
        TAlignment ha = taLeftJustify;
        TVAlignment va = vtaTop;
        bool ww = false;
        TCellGradientDirection gd = GradientVertical;
        FGrid.GetVisualProperties(c, r, state, false, false, true, brush, to, mirror, mirrorTo, font, ha, va, ww, gd);
        Wrap = ww;
        std::vector<String> parts;
        const TColor bg = Fixed ? FGrid.FixedColor() : brush.Color();
        if (bg != kUnresolved && bg != clNone && hs.SaveColor) parts.push_back(u"background-color: #" + HexRGB(bg));
        if (font.Color() != kUnresolved && font.Color() != clNone && hs.SaveColor)
            parts.push_back(u"color: #" + HexRGB(font.Color()));
        parts.push_back(u"font-size:" + IntToStr(font.Size()) + u"pt");
        if (font.Style().Contains(fsItalic)) parts.push_back(u"font-style: italic");
        if (font.Style().Contains(fsBold)) parts.push_back(u"font-weight: bold");
        parts.push_back(u"font-family: " + font.Name());
        if (ha == taRightJustify) parts.push_back(u"text-align: right");
        if (ha == taCenter) parts.push_back(u"text-align: center");
        parts.push_back(va == vtaTop ? u"vertical-align: top"
                                     : va == vtaCenter ? u"vertical-align: middle" : u"vertical-align: bottom");
        String style;
        for (std::size_t i = 0; i < parts.size(); ++i) style += (i ? u";" : u"") + parts[i];
        return styleIndex(style);
    };
    auto spans = [&](int c, int r) {
        String s;
        const TPoint span = FGrid.CellSpan(c, r);
        if (span.X > 0) s += u" COLSPAN=" + Q + IntToStr(span.X + 1) + Q;
        if (span.Y > 0) s += u" ROWSPAN=" + Q + IntToStr(span.Y + 1) + Q;
        return s;
    };
    // The picture of an image of the grid's list, saved as the next JPEG file.
    auto picture = [&](int Index) {
        const String folder = Dir + u"images";
        if (!DirectoryExists(folder) && !ForceDirectories(folder)) throw Exception(u"Cannot create " + folder);
        const String file = folder + u"/img" + IntToStr(pictures++) + u".jpg";
        TBitmap bmp;
        FGrid.GridImages()->GetBitmap(Index, bmp);
        TJPEGImage jpeg;
        jpeg.Assign(&bmp);
        jpeg.SaveToFile(file);
        return u"<img src= " + Q + u"file://" + file + Q + u">";
    };
    auto content = [&](int rc, int r, String text) {
        if (!hs.ExportImages) return text;
        const TCellGraphic* g = FGrid.GetCellGraphic(rc, r);
        if (!g) return text;
        TImageList* images = FGrid.GridImages();
        switch (g->CellType) {
        case ctNode: return u"+" + text;
        case ctImageList:
            if (images && g->CellIndex >= 0 && g->CellIndex < images->Count()) return picture(g->CellIndex) + text;
            return text;
        case ctDataImage: {
            int idx = -1;
            if (images && TryStrToInt(FGrid.GetGridCell(rc, r), idx) && idx >= 0 && idx < images->Count())
                return picture(idx);
            return String();
        }
        default: return text;
        }
    };

    String table;
    bool header = false;
    if (FGrid.FixedRows() > 0 && (SaveFixedCells || SaveFixedRows)) {
        header = true;
        table += u"<TR>" + CRLF;
        for (int c = S; c < FGrid.ColCount(); ++c) {
            int bc = 0, br = 0;
            FGrid.ResolveBaseCell(c, 0, bc, br);
            if (bc != c || br != 0) continue;
            const int rc = FGrid.RealColIndex(c);
            String text = CRToHTMLBreak(FGrid.SaveCell(rc, 0));
            if (text.empty()) text = u"&nbsp;";
            bool wrap = false;
            const int style = cellStyle(c, 0, true, wrap);
            String line = u"<TD class=" + Q + u"c" + IntToStr(style) + Q + spans(c, 0);
            if (!wrap) line += u" nowrap";
            if (c < hs.ColWidths.Count()) line += u" WIDTH=" + IntToStr(hs.ColWidths.GetInteger(c));
            table += line + u">" + text + u"</td>" + CRLF;
        }
        table += u"</TR>" + CRLF;
        F = 1;
    }
    FGrid.ExportNotification(0, F);
    for (int r = F; r < FGrid.RowCount(); ++r) {
        FGrid.ExportNotification(5, r);
        table += u"<TR>" + CRLF;
        for (int c = S; c < FGrid.ColCount(); ++c) {
            int bc = 0, br = 0;
            FGrid.ResolveBaseCell(c, r, bc, br);
            if (bc != c || br != r) continue;
            const int rc = FGrid.RealColIndex(c);
            String text = FGrid.SaveCell(rc, r);
            if (hs.ConvertSpecialChars) text = EncodeHTMLEntities(text, true);
            if (hs.NonBreakingText) text = SpacesToNbsp(text);
            text = CRToHTMLBreak(text);
            const bool fixed = c < FGrid.FixedCols() || r < FGrid.FixedRows();
            bool wrap = false;
            const int style = cellStyle(c, r, fixed, wrap);
            text = content(rc, r, text);
            if (Trimmed(text).empty()) text = u"&nbsp;";
            String line = u"<TD class=" + Q + u"c" + IntToStr(style) + Q + spans(c, r);
            if (!wrap) line += u" nowrap";
            if (!header && c - S < hs.ColWidths.Count())
                line += u" width=" + IntToStr(hs.ColWidths.GetInteger(c - S));
            table += line + u">" + text + u"</td>" + CRLF;
        }
        table += u"</TR>" + CRLF;
    }
    FGrid.ExportNotification(2);

    if (hs.XHTML) {
        Put(u"<?xml version=" + Q + u"1.0" + Q + u" encoding=" + Q + u"utf-8" + Q + u"?>" + CRLF);
        Put(u"<!DOCTYPE html PUBLIC " + Q + u"-//W3C//DTD XHTML 1.0 Strict//EN" + Q + CRLF);
        Put(Q + u"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd" + Q + u">" + CRLF);
        Put(u"<HTML xmlns=" + Q + u"http://www.w3.org/1999/xhtml" + Q + u" xml:lang=" + Q + u"en" + Q + u" lang=" + Q +
            u"en" + Q + u">" + CRLF);
    }
    Put(hs.PrefixTag);
    Put(u"<style>" + CRLF);
    for (std::size_t i = 0; i < styles.size(); ++i) Put(u".c" + IntToStr(int(i)) + u" {" + styles[i] + u"}" + CRLF);
    Put(u"</style>" + CRLF);
    Put(u"<TABLE BORDER=" + Q + IntToStr(hs.BorderSize) + Q + u" ");
    Put(u"CELLSPACING=" + Q + IntToStr(hs.CellSpacing) + Q + u" ");
    Put(u"CELLPADDING=" + Q + IntToStr(hs.CellPadding) + Q + u" ");
    if (!hs.Summary.empty()) Put(u"SUMMARY=" + Q + hs.Summary + Q + u" ");
    if (!hs.TableStyle.empty()) Put(u" " + hs.TableStyle + u" ");
    Put(u" WIDTH=" + Q + IntToStr(hs.Width) + u"%" + Q + u">" + CRLF);
    Put(table);
    Put(u"</TABLE>" + CRLF);
    if (!hs.SuffixTag.empty()) Put(hs.SuffixTag + CRLF);
    if (hs.XHTML) Put(u"</HTML>" + CRLF);
}

void TExGridTools::WriteHTML(const String& FileName, bool Show, bool Unicode, bool Append) {
    String old;
    if (Append && FileExists(FileName)) {
        // An existing file that cannot be read leaves the new content alone.
        try {
            old = DecodeText(ReadFileBytes(FileName));
            if (!old.empty() && old.back() != u'\n' && old.back() != u'\r') old += u"\r\n";
        } catch (const Exception&) {
            old.clear();
        }
    }
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : TTextEncoding::Latin1);
    // Every piece ends in plain ASCII, so no pair of surrogates is split.
    auto put = [&](std::u16string_view Piece) {
        if (Unicode) out.Write(Piece);
        else out.Write(AsciiSafe(String(Piece)));
    };
    put(old);
    String().swap(old);
    auto addFile = [&](const String& Name) {
        for (const String& l : ReadTextLines(Name)) put(l + u"\r\n");
    };
    if (!FHTMLSettings.HeaderFile.empty()) addFile(FHTMLSettings.HeaderFile);
    PutHTML(StringReplace(ExtractFilePath(FileName), u"\\", u"/", rfReplaceAll), put);
    put(u"\r\n");
    if (!FHTMLSettings.FooterFile.empty()) addFile(FHTMLSettings.FooterFile);
    out.Commit();
    if (Show || FHTMLSettings.AutoPreview) OpenInDefaultProgram(FileName);
}

void TExGridTools::SaveToHTML(const String& FileName, bool Show, bool Unicode) {
    WriteHTML(FileName, Show, Unicode, false);
}

void TExGridTools::AppendToHTML(const String& FileName, bool Show, bool Unicode) {
    WriteHTML(FileName, Show, Unicode, true);
}
