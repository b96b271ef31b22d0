// The grid's cells as an XML list of records, and any XML document read
// back into cells.

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"
#include "grid/ExGridXMLLayout_p.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/Markup.h"

#include "framework/Encoding.h"
#include "framework/System.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Process.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"
#include "framework/XmlDoc.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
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

// What an XML file of Cols x Rows empty cells takes: its head and end, the
// record tags of each row and, when empty cells are written, each field's
// element; and no less than a byte a cell, for looking at it. A text adds
// its own.
long long TExGridTools::XMLSaveBytes(long long Cols, long long Rows, bool Utf8, const String& ListDescr,
                                     const String& RecordDescr, const TStringList* FieldDescr, bool ExportEmptyCells) {
    const auto bytes = [&](const String& S) {
        return (long long)(Utf8 ? StringToUtf8(S).size() : Latin1Safe(S).size());
    };
    const long long head = bytes(u"<?xml version=\"1.0\" encoding=\"" + XMLEncoding + u"\" ?>\r\n") +
                           2 * bytes(ListDescr) + 9;
    long long row = 2 * bytes(RecordDescr) + 9;
    if (ExportEmptyCells) {
        // "<tag>", its text and "</tag>" CR LF.
        const long long mark = QuoteEmptyCells ? bytes(EmptyCellMark) : 0;
        const long long named = FieldDescr ? std::min<long long>(Cols, FieldDescr->Count()) : 0;
        for (long long i = 0; i < named; ++i) row += 2 * bytes(FieldDescr->Strings(int(i))) + 7 + mark;
        row += SumOfSteps(named, Cols - 1, [mark](long long i) {
            return 2 * (5 + (long long)IntToStr(i).size()) + 7 + mark;
        });
    }
    const long long rows = std::max(0LL, Rows), looked = std::max(0LL, Cols) * rows;
    return rows > 0 && row > (LLONG_MAX - head) / rows ? LLONG_MAX : std::max(head + rows * row, looked);
}

namespace {

// Whether EscapeXMLText (and, for a Latin-1 file, Latin1Safe) leaves T as it
// is: no character of the few that either changes. Most texts are such.
bool PlainXMLText(std::u16string_view T, bool Utf8) {
    const Char top = Utf8 ? Char(0xD7FF) : Char(0xFF);
    for (Char c : T)
        if (c < 0x20 || c > top || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'$') return false;
    return true;
}

}  // namespace

void TExGridTools::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                             const TStringList* FieldDescr, bool ExportEmptyCells) {
    const String CRLF = u"\r\n";
    const bool utf8 = SameText(XMLEncoding, u"UTF-8");
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    CheckSaveBytes(c1 - c0 + 1, r1 - r0 + 1,
                   XMLSaveBytes(c1 - c0 + 1, r1 - r0 + 1, utf8, ListDescr, RecordDescr, FieldDescr, ExportEmptyCells));
    try {
        TTextFileWriter out(FileName, utf8 ? TTextEncoding::Utf8 : TTextEncoding::Latin1);
        LimitSave(out, c1 - c0 + 1, r1 - r0 + 1);
        // Each piece is whole (a tag, a cell's text), so no pair of surrogates is split.
        const auto safe = [&](const String& Piece) { return utf8 ? Piece : Latin1Safe(Piece); };
        const auto put = [&](const String& Piece) { out.Write(safe(Piece)); };
        // The tags of the named fields, as they go out; the others are
        // "FIELD" and the field's index, made in place.
        std::vector<std::pair<String, String>> named;
        if (FieldDescr)
            for (int i = 0; i < FieldDescr->Count() && i <= c1 - c0; ++i)
                named.emplace_back(safe(u"<" + FieldDescr->Strings(i) + u">"),
                                   safe(u"</" + FieldDescr->Strings(i) + u">" + CRLF));
        const String recordOpen = safe(u"<" + RecordDescr + u">" + CRLF);
        const String recordClose = safe(u"</" + RecordDescr + u">" + CRLF);
        const auto fieldTag = [](auto& Out, int I, bool Close) {
            Char tag[32];
            std::size_t n = 0;
            for (Char c : std::u16string_view(Close ? u"</FIELD" : u"<FIELD")) tag[n++] = c;
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, I).ptr;
            for (const char* d = digits; d < end; ++d) tag[n++] = Char(*d);
            tag[n++] = u'>';
            if (Close) tag[n++] = u'\r', tag[n++] = u'\n';
            Out.Write(std::u16string_view(tag, n));
        };
        // An empty field: its tags around the empty cells' mark.
        const auto emptyField = [&](auto& Out, int I) {
            if (std::size_t(I) < named.size()) Out.Write(named[std::size_t(I)].first);
            else fieldTag(Out, I, false);
            if (QuoteEmptyCells) Out.Write(std::u16string_view(EmptyCellMark));
            if (std::size_t(I) < named.size()) Out.Write(named[std::size_t(I)].second);
            else fieldTag(Out, I, true);
        };
        // The record of a row without cells, the same for every such row
        // (it has no merged cell either: each cell of an area has properties).
        const bool storedOnly = FGrid.EmptyCellsSaveNothing();
        String emptyRecord;
        if (storedOnly) {
            struct TText {
                String& S;
                void Write(std::u16string_view V) { S += V; }
            } text{emptyRecord};
            text.Write(recordOpen);
            if (ExportEmptyCells)
                for (int c = c0; c <= c1; ++c) emptyField(text, c - c0);
            text.Write(recordClose);
        }
        put(u"<?xml version=\"1.0\" encoding=\"" + XMLEncoding + u"\" ?>" + CRLF);
        put(u"<" + ListDescr + u">" + CRLF);
        FGrid.ExportNotification(0, r0);
        int last = -1;
        String kept;
        for (int r = r0; r <= r1; ++r) {
            if (const int upto = EmptyRowsEnd(r, r1, storedOnly); upto > r) {
                for (int e = r; e < upto; ++e) {
                    FGrid.ExportNotification(5, e);
                    if (OnFileProgress)
                        FileProgress(int(std::nearbyint(double(e) / std::max(1, r1 - r0) * 100.0)), last);
                }
                PutRepeated(out, emptyRecord, upto - r);
                r = upto - 1;
                continue;
            }
            FGrid.ExportNotification(5, r);
            out.Write(recordOpen);
            for (int c = c0; c <= c1; ++c) {
                const int rc = SaveColumn(c);
                if (FGrid.IsMergedNonBaseCell(rc, r)) continue;
                // Most cells save their stored text, which goes out without a copy.
                std::u16string_view s;
                if (!FGrid.SaveCellView(rc, r, s)) {
                    kept = FGrid.SaveCell(rc, r);
                    s = kept;
                }
                if (s.empty() && !ExportEmptyCells) continue;
                const int i = c - c0;
                if (s.empty()) {
                    emptyField(out, i);
                    continue;
                }
                if (std::size_t(i) < named.size()) out.Write(named[std::size_t(i)].first);
                else fieldTag(out, i, false);
                if (PlainXMLText(s, utf8)) out.Write(s);
                else put(EscapeXMLText(String(s)));
                if (std::size_t(i) < named.size()) out.Write(named[std::size_t(i)].second);
                else fieldTag(out, i, true);
            }
            out.Write(recordClose);
            if (OnFileProgress) FileProgress(int(std::nearbyint(double(r) / std::max(1, r1 - r0) * 100.0)), last);
        }
        put(u"</" + ListDescr + u">" + CRLF);
        FGrid.ExportNotification(2);
        out.Commit();
    } catch (const EFCreateError&) {
        throw EExGridError(u"Cannot Create file " + FileName);
    }
}

// The walk over a parsed document, placing its fields by the layout. A
// walk that only counts changes nothing and reads no text: it finds the
// counts the document needs before the grid changes. The columns are a
// file's: the shown ones, or every real one with SaveHiddenCells.
struct TXMLWalk {
    TExStringGrid& Grid;
    TExGridTools& Tools;
    bool LoadFieldDescr;
    bool Counting;
    TXMLLayout Layout;
    // Where the counting walk notes the places the fields will take.
    TExGridTools::TLoadRows* Places = nullptr;

    bool FixedNames() const { return Tools.SaveFixedCells || Tools.SaveFixedRows; }
    // The field's name goes to row 0 while that cell is empty.
    bool NameCellEmpty() const { return Grid.GetGridCell(Tools.LoadColumn(int(Layout.Col())), 0).empty(); }

    void Reach() {
        if (Counting) {
            Note();
            return;
        }
        const long long cols = Tools.LoadedColCount(Layout.Col() + 1);
        if (Grid.ColCount() < cols) Grid.SetColCount(int(cols));
        if (Grid.RowCount() < Layout.Row() + 1) Grid.SetRowCount(int(Layout.Row() + 1));
    }

    // The field's place, and the name's above it in row 0 (noted whether
    // or not that cell is empty then). Places past the grid's limit are
    // refused by the counts.
    void Note() {
        if (!Places || Layout.Col() >= GridExtentLimit || Layout.Row() >= GridExtentLimit) return;
        const int rc = Tools.LoadColumn(int(Layout.Col()));
        Places->Cell(rc, Layout.Row());
        if (FixedNames()) Places->Cell(rc, 0);
    }
    void Store(long long ACol, long long ARow, const String& Value);
    void Walk(const TXmlNode& Top);
    void Document(const std::vector<TXmlNode>& Top);

private:
    std::vector<TXmlNode> Visit(const TXmlNode& Node);
    void Attributes(const TXmlNode& Node, bool& StartedRow);
    void Leaf(const TXmlNode& Node);
};

// Loading goes through the grid's LoadCell, which the tools may call.
void TXMLWalk::Store(long long ACol, long long ARow, const String& Value) {
    if (!Counting) Tools.LoadXMLCell(int(ACol), int(ARow), Value);
}

void TExGridTools::LoadXMLCell(int ACol, int ARow, const String& Value) {
    // Cells outside the counts are not kept: nothing is written outside the store.
    if (ACol < 0 || ARow < 0) return;
    const int rc = LoadColumn(ACol);
    if (rc < FGrid.TotalColCount() && ARow < FGrid.RowCount()) FGrid.LoadCell(rc, ARow, Value);
}

// Each attribute is a field; with LevelToRow a node with attributes starts a row.
void TXMLWalk::Attributes(const TXmlNode& Node, bool& StartedRow) {
    const std::vector<TXmlAttribute> attrs = Node.Attributes();
    for (const TXmlAttribute& a : attrs) {
        Reach();
        if (!Counting) {
            if (NameCellEmpty() && FixedNames()) Store(Layout.Col(), 0, a.Name);
            Store(Layout.Col(), Layout.Row(), UnescapeXMLText(a.Value));
        }
        Layout.Field();
    }
    StartedRow = Layout.AttributesDone(attrs.size());
}

// A node of one child is a field holding its text.
void TXMLWalk::Leaf(const TXmlNode& Node) {
    Reach();
    if (!Counting) {
        if (NameCellEmpty() && FixedNames() && LoadFieldDescr) Store(Layout.Col(), 0, Node.NodeName());
        // The empty cell's mark is looked for before the writer's escapes
        // are undone: a text of two quotes is written with them escaped.
        // The mark escaped once more is one too, as it always read.
        const String text = Node.InnerText();
        const bool mark = Tools.QuoteEmptyCells && (text == u"\"\"" || text == EmptyCellMark);
        Store(Layout.Col(), Layout.Row(), mark ? String() : UnescapeXMLText(text));
    }
    Layout.Field();
}

// One node; returns its children when they are to be walked in turn.
std::vector<TXmlNode> TXMLWalk::Visit(const TXmlNode& Node) {
    bool startedRow = false;
    if (Node.Kind() == TXmlNodeKind::Element) Attributes(Node, startedRow);
    std::vector<TXmlNode> children = Node.ChildNodes();
    if (children.size() > 1) {
        Layout.Branch(startedRow);
        return children;
    }
    if (children.size() == 1) {
        Leaf(Node);
    } else {
        if (Layout.Col() >= 0 && Layout.Row() >= 0) Store(Layout.Col(), Layout.Row(), String());
        Layout.Empty();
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
    for (std::size_t i = 0; i < Top.size(); ++i) {
        Layout.BeginRecord(i == 0, i == 0 && !Top[i].Attributes().empty());
        Walk(Top[i]);
        Layout.EndRecord();
    }
}

void TExGridTools::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
    if (!FileExists(FileName)) throw Exception(u"XML file not found");
    const long long c0 = SaveStartCol();
    const long long r0 = (SaveFixedCells || SaveFixedRows) && !LoadFieldDescr ? 0 : FGrid.FixedRows();
    const TXMLLayout start{LevelToRow, c0, r0, c0, r0};
    // A document too large for the grid is refused from its text, before
    // the parser spends seconds and gigabytes on it; what the scan cannot
    // tell is left to the count over the parsed document. The file's
    // columns are the grid's, and with SaveHiddenCells the hidden ones
    // besides (LoadedColCount).
    const long long fileCols = GridExtentLimit + (SaveHiddenCells ? (long long)FGrid.NumHiddenColumns() : 0);
    ByteString bytes = ReadFileBytes(FileName);
    TXMLLayout scan = start;
    if (ScanXMLLayout(bytes, scan, fileCols, GridExtentLimit))
        CheckGridExtent(LoadedColCount(scan.ColCount()), scan.RowCount());
    // The parser's reading ends at a character 0: what follows it is not
    // given to the parser, which would copy all of it first.
    bytes.resize(XMLDocumentBytes(bytes));
    TXmlDocument doc;
    // Any XML is imported: a reference to an entity of its document type shows as it stands.
    doc.KeepEntityReferences(true);
    try {
        doc.LoadFromFileBytes(std::move(bytes), FileName);
    } catch (const EXmlError& e) {
        throw Exception(u"XMLDOM Parsing error " + IntToStr(e.Code()) + u" on line " + IntToStr(e.Line()));
    }
    const std::vector<TXmlNode> top = doc.DocumentElement().ChildNodes();
    // The counts first: a document too large for the grid leaves it as it was,
    // and the grid takes its size at once instead of a cell at a time.
    TLoadRows places;
    TXMLWalk count{FGrid, *this, LoadFieldDescr, true, start, &places};
    count.Document(top);
    // The footers and right fixed columns a save left out follow the records' counts.
    const int footers = LeftOutFooters(), right = LeftOutRightCols();
    CheckGridExtent(LoadedColCount(count.Layout.ColCount()) + right, count.Layout.RowCount() + footers);
    CheckLoadSize(places, true);
    ReleaseHiddenRows();
    KeepFixedEnds();
    ClearReplacedTexts(int(c0), int(r0));
    TXMLWalk w{FGrid, *this, LoadFieldDescr, false, start};
    try {
        const long long cols = LoadedColCount(count.Layout.ColCount()), rows = count.Layout.RowCount();
        if (FGrid.ColCount() < cols) FGrid.SetColCount(int(cols));
        if (FGrid.RowCount() < rows) FGrid.SetRowCount(int(rows));
        w.Document(top);
        FGrid.SetColCount(int(LoadedColCount(w.Layout.ColCount()) + right));
        FGrid.SetRowCount(int(w.Layout.RowCount() + footers));
    } catch (...) {
        PutBackFixedEnds();
        RowsReplaced(int(r0), FGrid.RowCount());
        FGrid.RecalcFooter(-1);
        throw;
    }
    PutBackFixedEnds();
    RowsReplaced(int(r0), FGrid.RowCount());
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


// The look of a cell as the declarations of its style class. A colour goes
// in only where the settings save colours and the cell resolves one.
String CSSOfLook(TColor Back, const TFont& Font, TAlignment HAlign, TVAlignment VAlign, bool SaveColor) {
    std::vector<String> parts;
    if (Back != kUnresolved && Back != clNone && SaveColor) parts.push_back(u"background-color: #" + HexRGB(Back));
    if (Font.Color() != kUnresolved && Font.Color() != clNone && SaveColor)
        parts.push_back(u"color: #" + HexRGB(Font.Color()));
    parts.push_back(u"font-size:" + IntToStr(Font.Size()) + u"pt");
    if (Font.Style().Contains(fsItalic)) parts.push_back(u"font-style: italic");
    if (Font.Style().Contains(fsBold)) parts.push_back(u"font-weight: bold");
    parts.push_back(u"font-family: " + Font.Name());
    if (HAlign == taRightJustify) parts.push_back(u"text-align: right");
    if (HAlign == taCenter) parts.push_back(u"text-align: center");
    parts.push_back(VAlign == vtaTop      ? u"vertical-align: top"
                    : VAlign == vtaCenter ? u"vertical-align: middle"
                                          : u"vertical-align: bottom");
    String style;
    for (std::size_t i = 0; i < parts.size(); ++i) style += (i ? u";" : u"") + parts[i];
    return style;
}

// A merged area's extent, as attributes of its base cell.
String SpanAttributes(TPoint Span) {
    String s;
    if (Span.X > 0) s += u" COLSPAN=\"" + IntToStr(Span.X + 1) + u"\"";
    if (Span.Y > 0) s += u" ROWSPAN=\"" + IntToStr(Span.Y + 1) + u"\"";
    return s;
}

// The width the settings give column Index, as the attribute Name; nothing
// past the widths they list.
String WidthAttribute(const THTMLSettings& Settings, const char16_t* Name, int Index) {
    if (Index >= Settings.ColWidths.Count()) return String();
    return u" " + String(Name) + u"=" + IntToStr(Settings.ColWidths.GetInteger(Index));
}

// One cell of the table. A browser wraps any cell that does not say nowrap.
String HTMLCell(int Style, TPoint Span, bool Wrap, const String& Width, const String& Text) {
    String line = u"<TD class=\"c" + IntToStr(Style) + u"\"" + SpanAttributes(Span);
    if (!Wrap) line += u" nowrap";
    return line + Width + u">" + Text + u"</td>\r\n";
}

using THTMLPut = std::function<void(std::u16string_view)>;

// What makes the document XHTML: the XML declaration, the strict document
// type and the root element, a line each.
const char16_t* const XHTMLProlog[] = {
    u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n",
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n",
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n",
    u"<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n",
};

// The style classes the cells name, .c0 first.
void PutStyleSheet(const THTMLPut& Put, const std::vector<String>& Styles) {
    Put(u"<style>\r\n");
    for (std::size_t i = 0; i < Styles.size(); ++i) Put(u".c" + IntToStr(int(i)) + u" {" + Styles[i] + u"}\r\n");
    Put(u"</style>\r\n");
}

// The table's opening tag: border, spacing, padding, summary, the user's
// own attributes and the width in percent of the page.
void PutTableTag(const THTMLPut& Put, const THTMLSettings& Settings) {
    Put(u"<TABLE BORDER=\"" + IntToStr(Settings.BorderSize) + u"\" ");
    Put(u"CELLSPACING=\"" + IntToStr(Settings.CellSpacing) + u"\" ");
    Put(u"CELLPADDING=\"" + IntToStr(Settings.CellPadding) + u"\" ");
    if (!Settings.Summary.empty()) Put(u"SUMMARY=\"" + Settings.Summary + u"\" ");
    if (!Settings.TableStyle.empty()) Put(u" " + Settings.TableStyle + u" ");
    Put(u" WIDTH=\"" + IntToStr(Settings.Width) + u"%\">\r\n");
}

// The document before the table's rows: the style sheet goes first, so
// the styles the rows name are all found before a row goes out.
void PutHTMLHead(const THTMLPut& Put, const THTMLSettings& Settings, const std::vector<String>& Styles) {
    if (Settings.XHTML)
        for (const char16_t* line : XHTMLProlog) Put(line);
    Put(Settings.PrefixTag);
    PutStyleSheet(Put, Styles);
    PutTableTag(Put, Settings);
}

// The document after the table's rows.
void PutHTMLTail(const THTMLPut& Put, const THTMLSettings& Settings) {
    Put(u"</TABLE>\r\n");
    if (!Settings.SuffixTag.empty()) Put(Settings.SuffixTag + u"\r\n");
    if (Settings.XHTML) Put(u"</HTML>\r\n");
}

}  // namespace

String TExGridTools::SaveToHTMLString(const String& Dir,
                                       const std::function<void(long long Units, bool Least)>& Made) {
    String out;
    PutHTML(Dir, [&out](std::u16string_view Piece) { out += Piece; }, int(sizeof(Char)), Made);
    CheckSaveBytes(FGrid.ColCount(), FGrid.RowCount(), (long long)(out.size() * sizeof(Char)));
    return out;
}

// PutHTML's table: the style classes its cells name, each look once in the
// order the cells first show it, found in a walk of their own; then its
// rows, given out as they are made.
struct TExGridTools::THTMLTable {
    THTMLTable(TExGridTools& Tools, const String& Dir, int UnitBytes);
    // Row 0 as the header row, where the fixed rows are saved.
    void TakeHeaderRow();
    void CollectStyles();
    void PutHeaderRow(const THTMLPut& Put);
    void PutBodyRows(const THTMLPut& Put);
    // The code units the rows take at the least: a row that holds no cell
    // has a cell for each column (no merged area covers it), every row its
    // two tags.
    long long LeastUnits() const;
    std::function<void(long long)> RowsMade;  // told the rows' length as they grow

    TExGridTools& tools;
    TExStringGrid& g;
    const THTMLSettings& hs;
    const String dir;       // the pictures go into its folder "images"
    const int unitBytes;    // what a code unit of the rows takes where they go
    const int firstCol;     // the fixed columns stay out unless they are saved
    int firstRow;
    bool header = false;    // row 0 goes first as the header row: it has the widths
    int pictures = 1;       // the number of the next picture file
    std::vector<String> styles;
    long long units = 0;    // the code units of the rows given out so far

private:
    String HeaderCell(int c);
    String BodyCell(int c, int r);
    void BodyRow(int r, String& Row);
    void PutRow(const THTMLPut& Put, const String& Row);
    bool EmptyRowsAlike() const;
    int AlikeRowsEnd(int r, bool Alike) const;
    int StyleClass(int c, int r, bool Fixed, bool& Wrap);
    String WithGraphic(int RealCol, int r, const String& Text);
    String Picture(int Index);
};

TExGridTools::THTMLTable::THTMLTable(TExGridTools& Tools, const String& Dir, int UnitBytes)
    : tools(Tools), g(Tools.FGrid), hs(Tools.FHTMLSettings), dir(Dir), unitBytes(UnitBytes),
      firstCol(Tools.SaveFixedCells || Tools.SaveFixedCols ? 0 : g.FixedCols()),
      firstRow(Tools.SaveFixedCells || Tools.SaveFixedRows ? 0 : g.FixedRows()) {}

// Saved fixed rows give the table a header row: the first fixed row, its
// texts as they are, with the settings' widths.
void TExGridTools::THTMLTable::TakeHeaderRow() {
    if (g.FixedRows() == 0 || firstRow != 0) return;  // firstRow is 0 where fixed rows are saved
    header = true;
    firstRow = 1;
}

// Each row without cells in a run of such rows looks as the run's first
// does, unless something answers by row: a hook of the looks or of the
// texts, the bands, rows disabled. The current row's header has a look of
// its own, and so have fixed rows and footers: runs stop there.
bool TExGridTools::THTMLTable::EmptyRowsAlike() const {
    return g.EmptyCellsSaveNothing() && !g.OnGetCellColor && !g.OnGetCellGradient && !g.OnGetAlignment &&
           !g.OnIsFixedCell && !g.Bands().Active() && !(g.UseDisabledFont() && (g.UseEnabledRows() || !g.Enabled()));
}

// One past the run of rows alike from r on, r + 1 where r starts none.
int TExGridTools::THTMLTable::AlikeRowsEnd(int r, bool Alike) const {
    const int bodyEnd = g.RowCount() - g.FixedFooters();
    if (!Alike || r < g.FixedRows() || r >= bodyEnd || g.Data().NextHeldRow(r) == r) return r + 1;
    // The current row is a run of its own.
    if (g.Row() == r) return r + 1;
    int end = std::min(g.Data().NextHeldRow(r), bodyEnd);
    if (g.Row() > r) end = std::min(end, g.Row());
    return std::max(end, r + 1);
}

void TExGridTools::THTMLTable::CollectStyles() {
    bool wrap = false;
    const auto cellsOf = [&](int r, bool Header) {
        for (int c = firstCol; c < g.ColCount(); ++c) {
            int bc = 0, br = 0;
            g.ResolveBaseCell(c, r, bc, br);
            if (bc == c && br == r) StyleClass(c, r, Header || c < g.FixedCols() || r < g.FixedRows(), wrap);
        }
    };
    if (header) cellsOf(0, true);
    const bool alike = EmptyRowsAlike();
    for (int r = firstRow; r < g.RowCount(); r = AlikeRowsEnd(r, alike)) cellsOf(r, false);
}

void TExGridTools::THTMLTable::PutRow(const THTMLPut& Put, const String& Row) {
    units += (long long)Row.size();
    // The rows count as they go out, before the place they go takes them.
    tools.CheckSaveBytes(g.ColCount() - firstCol, g.RowCount() - firstRow, units * unitBytes);
    if (RowsMade) RowsMade(units);
    Put(Row);
}

void TExGridTools::THTMLTable::PutHeaderRow(const THTMLPut& Put) {
    if (!header) return;
    String row = u"<TR>\r\n";
    for (int c = firstCol; c < g.ColCount(); ++c) {
        int bc = 0, br = 0;
        g.ResolveBaseCell(c, 0, bc, br);
        if (bc == c && br == 0) row += HeaderCell(c);
    }
    row += u"</TR>\r\n";
    units += (long long)row.size();
    Put(row);
}

String TExGridTools::THTMLTable::HeaderCell(int c) {
    String text = CRToHTMLBreak(g.SaveCell(g.RealColIndex(c), 0));
    if (text.empty()) text = u"&nbsp;";
    bool wrap = false;
    const int style = StyleClass(c, 0, true, wrap);
    return HTMLCell(style, g.CellSpan(c, 0), wrap, WidthAttribute(hs, u"WIDTH", c), text);
}

void TExGridTools::THTMLTable::BodyRow(int r, String& Row) {
    Row = u"<TR>\r\n";
    for (int c = firstCol; c < g.ColCount(); ++c) {
        int bc = 0, br = 0;
        g.ResolveBaseCell(c, r, bc, br);
        if (bc == c && br == r) Row += BodyCell(c, r);
    }
    Row += u"</TR>\r\n";
}

// The rows after the header, each cell once (a merged area at its base
// cell), reported to the grid row by row; a run of rows alike is made
// once and given out as often as it runs.
void TExGridTools::THTMLTable::PutBodyRows(const THTMLPut& Put) {
    g.ExportNotification(0, firstRow);
    const bool alike = EmptyRowsAlike();
    String row;
    for (int r = firstRow; r < g.RowCount();) {
        const int end = AlikeRowsEnd(r, alike);
        g.ExportNotification(5, r);
        BodyRow(r, row);
        PutRow(Put, row);
        for (int e = r + 1; e < end; ++e) {
            g.ExportNotification(5, e);
            PutRow(Put, row);
        }
        r = end;
    }
    g.ExportNotification(2);
}

long long TExGridTools::THTMLTable::LeastUnits() const {
    constexpr long long rowTags = 13, emptyCell = 28;  // "<TR>" and "</TR>"; "<TD class="c0">&nbsp;</td>"
    const long long rowCount = std::max(0, g.RowCount() - firstRow), cols = std::max(0, g.ColCount() - firstCol);
    long long held = 0;
    for (int r = g.Data().NextHeldRow(firstRow); r < g.RowCount(); r = g.Data().NextHeldRow(r + 1)) ++held;
    return rowCount * rowTags + (rowCount - held) * cols * emptyCell;
}

// A cell's text as the settings convert it, with its graphic; a blank cell
// holds a space the browser keeps, so that its borders show.
String TExGridTools::THTMLTable::BodyCell(int c, int r) {
    const int rc = g.RealColIndex(c);
    String text = g.SaveCell(rc, r);
    if (hs.ConvertSpecialChars) text = EncodeHTMLEntities(text, true);
    if (hs.NonBreakingText) text = SpacesToNbsp(text);
    text = CRToHTMLBreak(text);
    const bool fixed = c < g.FixedCols() || r < g.FixedRows();
    bool wrap = false;
    const int style = StyleClass(c, r, fixed, wrap);
    text = WithGraphic(rc, r, text);
    if (Trimmed(text).empty()) text = u"&nbsp;";
    const String width = header ? String() : WidthAttribute(hs, u"width", c - firstCol);
    return HTMLCell(style, g.CellSpan(c, r), wrap, width, text);
}

// The cell's look as the painter resolves it, as a style class.
int TExGridTools::THTMLTable::StyleClass(int c, int r, bool Fixed, bool& Wrap) {
    TGridDrawState state;
    TBrush brush;
    brush.SetColor(kUnresolved);
    TFont font;
    font.Assign(&g.Font());
    font.SetColor(kUnresolved);
    TColor to = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    TCellGradientDirection gd = GradientVertical;
    Wrap = false;
    g.GetVisualProperties(c, r, state, false, false, true, brush, to, mirror, mirrorTo, font, ha, va, Wrap, gd);
    const String style = CSSOfLook(Fixed ? g.FixedColor() : brush.Color(), font, ha, va, hs.SaveColor);
    const auto it = std::find(styles.begin(), styles.end(), style);
    if (it != styles.end()) return int(it - styles.begin());
    styles.push_back(style);
    return int(styles.size() - 1);
}

// The cell's graphic before its text, when the settings export images: a
// node as "+", an image of the grid's list as a picture; a data image
// stands alone, and is nothing when its index is not in the list.
String TExGridTools::THTMLTable::WithGraphic(int RealCol, int r, const String& Text) {
    if (!hs.ExportImages) return Text;
    const TCellGraphic* graphic = g.GetCellGraphic(RealCol, r);
    if (!graphic) return Text;
    TImageList* images = g.GridImages();
    switch (graphic->CellType) {
    case ctNode: return u"+" + Text;
    case ctImageList:
        if (images && graphic->CellIndex >= 0 && graphic->CellIndex < images->Count())
            return Picture(graphic->CellIndex) + Text;
        return Text;
    case ctDataImage: {
        int idx = -1;
        if (images && TryStrToInt(g.GetGridCell(RealCol, r), idx) && idx >= 0 && idx < images->Count())
            return Picture(idx);
        return String();
    }
    default: return Text;
    }
}

// The picture of an image of the grid's list, saved as the next JPEG file.
String TExGridTools::THTMLTable::Picture(int Index) {
    const String folder = dir + u"images";
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) throw Exception(u"Cannot create " + folder);
    const String file = folder + u"/img" + IntToStr(pictures++) + u".jpg";
    TBitmap bmp;
    g.GridImages()->GetBitmap(Index, bmp);
    TJPEGImage jpeg;
    jpeg.Assign(&bmp);
    jpeg.SaveToFile(file);
    return u"<img src= \"file://" + file + u"\">";
}

void TExGridTools::PutHTML(const String& Dir, const std::function<void(std::u16string_view)>& Put, int UnitBytes,
                           const std::function<void(long long Units, bool Least)>& Made) {
    THTMLTable table(*this, Dir, UnitBytes);
    // An empty cell takes "<TD class="c0">&nbsp;</td>" and a line end in that text.
    const long long cols = FGrid.ColCount() - table.firstCol, rows = FGrid.RowCount() - table.firstRow;
    CheckSaveSize(cols, rows, 28 * UnitBytes);
    const long long least = table.LeastUnits();
    if (Made) {
        Made(least, true);
        table.RowsMade = [&](long long Units) { Made(Units, true); };
    }
    // Each row's tags besides: a table past the limit at its least is refused before its styles are sought.
    CheckSaveBytes(cols, rows, least > LLONG_MAX / UnitBytes ? LLONG_MAX : least * UnitBytes);
    table.TakeHeaderRow();
    table.CollectStyles();
    PutHTMLHead(Put, FHTMLSettings, table.styles);
    table.PutHeaderRow(Put);
    table.PutBodyRows(Put);
    PutHTMLTail(Put, FHTMLSettings);
}

void TExGridTools::WriteHTML(const String& FileName, bool Show, bool Unicode, bool Append) {
    // What the file holds goes first when appending, read piece by piece;
    // an existing file that cannot be opened leaves the new content alone.
    std::unique_ptr<TTextFileReader> old;
    if (Append && FileExists(FileName)) {
        try {
            old = std::make_unique<TTextFileReader>(FileName);
        } catch (const Exception&) {
            old.reset();
        }
    }
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : TTextEncoding::Latin1);
    LimitSave(out, FGrid.ColCount(), FGrid.RowCount());
    // Every piece ends in plain ASCII, so no pair of surrogates is split.
    // Runs of ASCII, most of a piece, go out as they are; each other
    // character (a pair of surrogates one) as AsciiSafe makes it.
    auto put = [&](std::u16string_view Piece) {
        if (Unicode) {
            out.Write(Piece);
            return;
        }
        std::size_t from = 0;
        for (std::size_t i = 0; i < Piece.size(); ++i) {
            if (Piece[i] < 0x80) continue;
            out.Write(Piece.substr(from, i - from));
            const bool pair = Piece[i] >= 0xD800 && Piece[i] < 0xDC00 && i + 1 < Piece.size() &&
                              Piece[i + 1] >= 0xDC00 && Piece[i + 1] < 0xE000;
            out.Write(AsciiSafe(String(Piece.substr(i, pair ? 2 : 1))));
            if (pair) ++i;
            from = i + 1;
        }
        out.Write(Piece.substr(from));
    };
    if (old) {
        old->ReadLinesInto(put);
        old.reset();
    }
    auto addFile = [&](const String& Name) {
        for (const String& l : ReadTextLines(Name)) put(l + u"\r\n");
    };
    if (!FHTMLSettings.HeaderFile.empty()) addFile(FHTMLSettings.HeaderFile);
    PutHTML(StringReplace(ExtractFilePath(FileName), u"\\", u"/", rfReplaceAll), put, Unicode ? int(sizeof(Char)) : 1);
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
