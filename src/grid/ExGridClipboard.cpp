// Copy, cut and paste of cells through the clipboard: tab-separated text,
// the grid's private cell format, rich text of one cell and an HTML copy;
// the smart paste that fills a selection from a small clip.

#include "grid/ExGrid.h"
#include "grid/ExGridTools_p.h"
#include "grid/ExgDD.h"
#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridText.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/DataTransfer.h"
#include "framework/DateUtils.h"
#include "framework/Encoding.h"
#include "framework/RichEdit.h"
#include "framework/Streams.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

const String CRLF = u"\r\n";

bool IsWide(const String& S) { return S.size() >= 2 && S[0] == u'|' && S[1] == u'\\'; }

CLIPFORMAT HTMLFormat() {
    static const CLIPFORMAT f = RegisterClipboardFormat(u"HTML Format");
    return f;
}

String RichToPlainText(const String& Rich) {
    return ReadRTF(StringToWindows1252(Rich)).PlainText();
}

// A pasted field that spans lines comes enclosed in quotes with character
// 11 for its line breaks.
void UnquoteField(String& F) {
    if (F.find(u'\n') == String::npos) return;
    if (!F.empty() && F[0] == u'"') F.erase(0, 1);
    const auto q = F.find(u'"');
    if (q != String::npos && q + 1 == F.size()) F.erase(q, 1);
    LTToCRLF(F);
}

// The lines of a pasted text one at a time, none kept: each ends at CR, a
// LF right after it skipped; a text that ends with a line end has no empty
// line after it.
class TClipLines {
public:
    explicit TClipLines(std::u16string_view Text) : T(Text) {}
    bool Next(std::u16string_view& Line) {
        if (p >= T.size()) return false;
        const std::size_t cr = T.find(u'\r', p);
        if (cr == std::u16string_view::npos) {
            Line = T.substr(p);
            p = T.size();
            return true;
        }
        Line = T.substr(p, cr - p);
        p = cr + 1;
        if (p < T.size() && T[p] == u'\n') ++p;
        return true;
    }

private:
    std::u16string_view T;
    std::size_t p = 0;
};

// The lines of a pasted text as TClipLines splits them, those not empty,
// the most fields (TABs + 1) of a line, the fields of all and of the last:
// counted without keeping a line, so that a text too large for the grid is
// refused before it costs anything. Each line's fields go to OnLine with
// its index and whether it is full (not empty).
struct TClipExtent {
    long long Lines = 0;
    long long FullLines = 0;
    long long Fields = 0;
    long long AllFields = 0;
    long long LastFields = 0;
};

template <class TOnLine>
TClipExtent MeasureClipText(std::u16string_view Text, TOnLine&& OnLine) {
    TClipExtent e;
    long long fields = 1;
    std::size_t start = 0;
    auto endLine = [&](std::size_t End) {
        OnLine(e.Lines, fields, End > start);
        ++e.Lines;
        if (End > start) ++e.FullLines;
        e.Fields = std::max(e.Fields, fields);
        e.AllFields += fields;
        e.LastFields = fields;
        fields = 1;
    };
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\t') {
            ++fields;
        } else if (Text[i] == u'\r') {
            endLine(i);
            if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < Text.size()) endLine(Text.size());
    return e;
}

TClipExtent MeasureClipText(std::u16string_view Text) {
    return MeasureClipText(Text, [](long long, long long, bool) {});
}

// The TAB-separated fields of a line in turn, the last one included.
template <class TField>
void EachField(std::u16string_view Line, TField&& Field) {
    for (std::size_t from = 0;;) {
        const std::size_t tab = Line.find(u'\t', from);
        const bool last = tab == std::u16string_view::npos;
        Field(Line.substr(from, last ? std::u16string_view::npos : tab - from), last);
        if (last) return;
        from = tab + 1;
    }
}

void SetClipboardObject(const std::shared_ptr<TDataObject>& Data) { OleSetClipboard(Data); }

}  // namespace

// ---------------------------------------------------------------------------
// The grid's own paste of one value

void TExStringGrid::PasteCell(int ACol, int ARow, const String& Value) {
    const int c = RealColIndex(ACol);
    // Logged by real column: the undo list writes back where it read. A box
    // takes the pasted text as its state, checked by its own check-true text
    // (a column grid's column has its own), and undo gives that state back.
    if (HasCheckBox(c, ARow)) {
        const TBoxUndo before = BoxUndoOf(c, ARow);
        SetCheckBoxStateEx(c, ARow, Value == DoGetCheckTrue(c, ARow));
        LogCheckChange(c, ARow, before);
    } else {
        if (UndoRedo()) UndoRedo()->RegisterChange(c, ARow, GetCellEx(c, ARow), Value);
        SetCellEx(c, ARow, Value);
    }
    if (c != ACol) RepaintCell(ACol, ARow);
}

// ---------------------------------------------------------------------------
// Copying

TPoint TExGridTools::ClipTopLeft() const { return FPaste->ClipTopLeft; }
TClipOperation TExGridTools::ClipLastOp() const { return FPaste->ClipLastOp; }

void TExGridTools::ExpandSelectionToMerged() {
    TGridRect s = FGrid.Selection();
    TGridRect n = s;
    const TPoint tl = FGrid.BaseCell(s.Left, s.Top);
    n.Left = tl.X;
    n.Top = tl.Y;
    const TPoint br = FGrid.BaseCell(s.Right, s.Bottom);
    const TPoint span = FGrid.CellSpan(br.X, br.Y);
    n.Right = std::max(n.Right, br.X + std::max(0, span.X));
    n.Bottom = std::max(n.Bottom, br.Y + std::max(0, span.Y));
    if (n.Left != s.Left || n.Top != s.Top || n.Right != s.Right || n.Bottom != s.Bottom) FGrid.SetSelection(n);
}

TExGridTools::TRectText TExGridTools::RectText(const TGridRect& R, bool Disjunct, long long MaxLength) {
    const TCopying copying(*this);
    const long long cols = (long long)R.Right - R.Left + 1, rows = (long long)R.Bottom - R.Top + 1;
    // A cell takes a TAB, or the line end, at least.
    CheckSaveSize(cols, rows, int(sizeof(Char)));
    const bool skipRows = Disjunct && FGrid.MouseActions().DisjunctRowSelect() && !FGrid.MouseActions().DisjunctColSelect();
    const bool skipCols = Disjunct && FGrid.MouseActions().DisjunctColSelect();
    TRectText t;
    // A row without cells copies as every other such row: its fields
    // empty, TABs between them (see RowSavesEmpty). Every row's line is
    // that long at least.
    int fields = 0;
    for (int c = R.Left; c <= R.Right; ++c)
        if (!skipCols || FGrid.ColSelect(c)) ++fields;
    t.EmptyLine.assign(std::size_t(std::max(fields - 1, 0)), u'\t');
    if (R.Bottom > R.Top) t.EmptyLine += CRLF;
    const bool storedOnly = FGrid.EmptyCellsSaveNothing();
    if (!storedOnly) {
        // Each cell is looked at: lines too long by themselves are refused
        // before the first.
        long long lines = rows;
        if (skipRows) {
            lines = 0;
            for (int r = R.Top; r <= R.Bottom; ++r) lines += FGrid.RowSelect(r) ? 1 : 0;
        }
        if (lines * (long long)t.EmptyLine.size() > MaxLength) {
            t.Length = lines * (long long)t.EmptyLine.size();
            t.Counted = t.Least = true;
            return t;
        }
    }
    FPaste->ClipTopLeft = TPoint{R.Left, R.Top};
    FGrid.ExportNotification(0);
    const auto counted = [&](long long Chars) {
        t.Length += Chars;
        CheckSaveBytes(cols, rows, t.Length * (long long)sizeof(Char));
        if (t.Length > MaxLength && !t.Counted) {
            t.Counted = true;
            String().swap(t.Held);
            std::vector<TRectText::TRun>().swap(t.Runs);
        }
    };
    String line;
    for (int r = R.Top; r <= R.Bottom; ++r) {
        if (skipRows && !FGrid.RowSelect(r)) continue;
        if (!RowSavesEmpty(r, storedOnly)) {
            FGrid.ExportNotification(1, r);
            String& into = t.Counted ? line : t.Held;
            const std::size_t was = into.size();
            CopyRowText(R, r, skipCols, into);
            counted((long long)(into.size() - was));
            line.clear();
            continue;
        }
        // The run of such rows is counted at once, made when the whole is.
        const int upto = skipRows ? r + 1 : EmptyRowsEnd(r, R.Bottom, true);
        for (int e = r; e < upto; ++e) FGrid.ExportNotification(1, e);
        counted((long long)(upto - r) * (long long)t.EmptyLine.size());
        if (!t.Counted) {
            if (!t.Runs.empty() && t.Runs.back().At == t.Held.size())
                t.Runs.back().Rows += upto - r;
            else
                t.Runs.push_back({t.Held.size(), upto - r});
        }
        r = upto - 1;
    }
    FGrid.ExportNotification(2);
    return t;
}

String TExGridTools::WholeText(TRectText&& Text) {
    String text = std::move(Text.Held);
    const String& line = Text.EmptyLine;
    // The held lines move back to their places, the last first, and each
    // run fills the gap before them: the text is made in its own block.
    std::size_t from = text.size(), to = from;
    for (const TRectText::TRun& run : Text.Runs) to += std::size_t(run.Rows) * line.size();
    text.resize(to);
    for (auto run = Text.Runs.rbegin(); run != Text.Runs.rend(); ++run) {
        std::copy_backward(text.begin() + std::ptrdiff_t(run->At), text.begin() + std::ptrdiff_t(from),
                           text.begin() + std::ptrdiff_t(to));
        to -= from - run->At;
        from = run->At;
        const std::size_t n = std::size_t(run->Rows) * line.size();
        if (n == 0) continue;
        to -= n;
        // The row's line, then what is there doubled until the run is full.
        std::copy(line.begin(), line.end(), text.begin() + std::ptrdiff_t(to));
        for (std::size_t done = line.size(); done < n;) {
            const std::size_t more = std::min(done, n - done);
            std::copy_n(text.begin() + std::ptrdiff_t(to), more, text.begin() + std::ptrdiff_t(to + done));
            done += more;
        }
    }
    return text;
}

String TExGridTools::GetRectAsText(TGridRect R, bool Disjunct) { return WholeText(RectText(R, Disjunct, LLONG_MAX)); }

namespace {

// What a copy the clipboard cannot carry is refused with: the rectangle,
// what of it passes the limit, and what the limit is of.
EExGridError ClipboardRefusal(const TGridRect& R, bool Least, long long Bytes, const char16_t* What, long long Limit,
                              const char16_t* Holder) {
    return EExGridError(u"Grid too large for operation: copying " + IntToStr((long long)R.Right - R.Left + 1) +
                        u" columns by " + IntToStr((long long)R.Bottom - R.Top + 1) + u" rows takes " +
                        String(Least ? u"at least " : u"") + IntToStr(Bytes) + u" bytes of " + What +
                        u", more than the " + IntToStr(Limit) + u" bytes " + Holder + u" may hold");
}

}  // namespace

String TExGridTools::ClipboardText(const TGridRect& R, bool Disjunct) {
    const long long limit = FClipboardTextLimit;
    TRectText t = RectText(R, Disjunct, limit);
    if (t.Length <= limit) return WholeText(std::move(t));
    constexpr long long unit = sizeof(Char);
    throw ClipboardRefusal(R, t.Least, t.Length * unit, u"text", limit * unit, u"the clipboard's text");
}

void TExGridTools::CopyRowText(const TGridRect& R, int r, bool SkipCols, String& Text) {
    bool first = true;
    for (int c = R.Left; c <= R.Right; ++c) {
        if (SkipCols && !FGrid.ColSelect(c)) continue;
        // Fields are separated, not ended, by a TAB: a TAB left behind by
        // an unselected last column would paste as one more, empty, field.
        if (!first) Text += u'\t';
        first = false;
        String s = FGrid.SaveCell(FGrid.RealColIndex(c), r);
        if (IsWide(s)) s = DecodeWideCellText(s);
        if (s.find(u'\r') != String::npos) s = u"\"" + CRToLF(s) + u"\"";
        if (!FGrid.Navigation().CopyHTMLTagsToClipboard() && s.find(u"</") != String::npos)
            s = FGrid.StrippedCells(FGrid.RealColIndex(c), r);
        else if (s.find(u"{\\") != String::npos)
            s = RichToPlainText(s);
        if (FGrid.ExcelClipboardFormat() && CountTextLines(s, Multilinecells) > 1) QuoteMultiLine(s);
        Text += s;
    }
    if (R.Bottom > R.Top) Text += CRLF;
}

// A block the clipboard cannot hold would leave its slot empty without a
// word: refused, naming it, before the clipboard changes. The wide text's
// block is the largest, so the text's limit gives the blocks' own.
void TExGridTools::CheckClipboardBlock(const TGridRect& R, const char16_t* What, long long Bytes, bool Least) const {
    const long long limit = (FClipboardTextLimit + 1) * (long long)sizeof(Char);
    if (Bytes <= limit) return;
    throw ClipboardRefusal(R, Least, Bytes, What, limit, u"a block of the clipboard");
}

void TExGridTools::CopyRectToClipboard(TGridRect R, bool Disjunct) {
    const TCopying copying(*this);
    // The grid's own cells are refused, when they pass the limit, before
    // the text is made.
    if (FGrid.AllowFmtClipboard()) {
        const long long own = BinSaveBytes(R);
        CheckSaveBytes((long long)R.Right - R.Left + 1, (long long)R.Bottom - R.Top + 1, own);
        // What the cells hold comes on top: the stream is measured again once made.
        CheckClipboardBlock(R, u"the grid's own cells", own, true);
    }
    auto data = std::make_shared<TDataObject>();
    data->SetText(ClipboardText(R, Disjunct));
    if (FGrid.Navigation().AllowRTFClipboard()) {
        const String rich = FGrid.GetCellEx(FGrid.RealColIndex(R.Left), R.Top);
        // 8-bit, as every reader of the format expects it.
        if (rich.find(u"{\\") != String::npos) {
            CheckClipboardBlock(R, u"rich text", (long long)rich.size() + 1);
            data->SetBytes(CF_RTF(), StringToWindows1252(rich) + '\0');
        }
    }
    if (FGrid.AllowFmtClipboard()) {
        TMemoryStream s;
        SaveRectToBinStream(R, s);
        CheckClipboardBlock(R, u"the grid's own cells", (long long)s.Bytes().size());
        data->SetBytes(GridCellsClipboardFormat(), s.Bytes());
    }
    SetClipboardObject(data);
}

TGridRect TExGridTools::SaveRange() {
    TGridRect r;
    r.Left = SaveStartCol();
    r.Top = SaveStartRow();
    r.Right = SaveEndCol();
    r.Bottom = SaveEndRow();
    return r;
}

void TExGridTools::CopySelectionToClipboard() {
    ExpandSelectionToMerged();
    const bool fmt = FGrid.AllowFmtClipboard();
    if (FGrid.MouseActions().DisjunctRowSelect() && !fmt) {
        TGridRect r;
        r.Left = FGrid.FixedCols();
        r.Top = SaveStartRow();
        r.Right = FGrid.ColCount() - FGrid.FixedRightCols() - 1;
        r.Bottom = SaveEndRow();
        CopyRectToClipboard(r, true);
    } else if (FGrid.MouseActions().DisjunctColSelect() && !fmt) {
        CopyRectToClipboard(SaveRange(), true);
    } else {
        CopyRectToClipboard(FGrid.Selection(), false);
    }
    FPaste->ClipLastOp = coCopy;
}

void TExGridTools::CopyToClipBoard() {
    CopyRectToClipboard(SaveRange(), false);
    FPaste->ClipLastOp = coCopy;
}

bool TExGridTools::ClipboardWritable(int ACol, int ARow) {
    return FGrid.Navigation().AllowClipboardAlways() || FGrid.IsEditable(FGrid.RealColIndex(ACol), ARow);
}

// A cut changes the rows it empties: with ShowModified on they are marked as
// an edit would mark them.
void TExGridTools::MarkCutRows(int FromRow, int ToRow) {
    if (!FGrid.ShowModified().Enabled()) return;
    for (int r = std::max(FromRow, 0); r <= std::min(ToRow, FGrid.RowCount() - 1); ++r)
        FGrid.SetRowModified(FGrid.RealRowIndex(r), true);
}

// The range is in displayed columns, the cells are kept by real column: a
// hidden column lies between them and keeps its texts.
void TExGridTools::CutToClipboard() {
    const TGridRect r = SaveRange();
    CopyRectToClipboard(r, false);
    for (int row = r.Top; row <= r.Bottom; ++row)
        for (int c = r.Left; c <= r.Right; ++c)
            if (ClipboardWritable(c, row)) FGrid.SetCellEx(FGrid.RealColIndex(c), row, String());
    MarkCutRows(r.Top, r.Bottom);
    FPaste->ClipLastOp = coCut;
}

void TExGridTools::CutSelectionToClipboard() {
    const TGridRect sel = FGrid.Selection();
    CopySelectionToClipboard();
    if (FGrid.MouseActions().DisjunctRowSelect()) {
        for (int r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r)
            if (FGrid.RowSelect(r)) {
                FGrid.ClearRows(r, 1);
                MarkCutRows(r, r);
            }
    } else if (FGrid.MouseActions().DisjunctColSelect()) {
        // Selection flags are kept by displayed column, cells by real column.
        for (int c = FGrid.FixedCols(); c < FGrid.ColCount(); ++c)
            if (FGrid.ColSelect(c)) FGrid.ClearCols(FGrid.RealColIndex(c), 1);
    } else {
        const TGridRect s = FGrid.Selection();
        TExGridUndoRedo* undo = FGrid.UndoRedo();
        if (undo) undo->StartSequence();
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c) {
                if (!ClipboardWritable(c, r)) continue;
                // Logged by real column too: the undo list writes back where it read.
                const int rc = FGrid.RealColIndex(c);
                if (undo) undo->RegisterChange(rc, r, FGrid.GetCellEx(rc, r), String());
                FGrid.SetCellEx(rc, r, String());
            }
        if (undo) undo->StopSequence();
        MarkCutRows(s.Top, s.Bottom);
        if (FGrid.AllowFmtClipboard())
            for (int c = s.Left; c <= s.Right; ++c) {
                const int rc = FGrid.RealColIndex(c);
                FGrid.FreeCellPropsRect(rc, s.Top, rc, s.Bottom);
            }
    }
    FPaste->ClipLastOp = coCut;
    FGrid.DoCellsChanged(Rect(sel.Left, sel.Top, sel.Right, sel.Bottom));
    if (FGrid.NumHiddenColumns() > 0) FGrid.Invalidate();
}

// The HTML goes on the clipboard one byte a character: a table whose
// least passes the clipboard's block is refused before a row of it is
// made, one whose rows pass it as soon as they do.
void TExGridTools::CopyToClipBoardAsHTML() {
    const TCopying copying(*this);
    String html = SaveToHTMLString(String(), [&](long long Units, bool Least) {
        CheckClipboardBlock(SaveRange(), u"HTML", Units, Least);
    });
    MakeCFHTML(html);
    CheckClipboardBlock(SaveRange(), u"HTML", (long long)html.size());
    auto data = std::make_shared<TDataObject>();
    data->SetBytes(HTMLFormat(), StringToWindows1252(html));
    data->SetText(ClipboardText(SaveRange(), false));
    SetClipboardObject(data);
}

String TExGridTools::GetSelectionAsText() {
    ExpandSelectionToMerged();
    return GetRectAsText(FGrid.Selection(), false);
}

// ---------------------------------------------------------------------------
// Pasting

TPoint TExGridTools::PasteOrigin() const { return FPaste->Origin; }

void TExGridTools::MarkPastedRows(TPoint FromPoint, TGridRect R, TClipOperation Operation) {
    FPaste->Origin = FromPoint;
    FPaste->Operation = Operation;
    FGrid.MarkPastedRows(FromPoint, R, Operation);
}

void TExGridTools::GetClipTextSize(const String& Text, int& Cols, int& Rows) {
    const TClipExtent e = MeasureClipText(Text);
    Cols = int(std::min<long long>(e.Fields, INT_MAX));
    Rows = int(std::min<long long>(e.FullLines, INT_MAX)) - 1;
}

// Every paste grows the grid, and inserts rows, by these counts alone.
TExGridTools::TPasteCounts TExGridTools::PasteRoom(int ACol, int ARow, const TPasteNeeds& Needs) {
    TPasteCounts n{FGrid.ColCount(), (long long)FGrid.RowCount() + Needs.InsertedFirst};
    if (Needs.GrowCols) n.Cols = std::max(n.Cols, ACol + Needs.Fields);
    if (Needs.GrowRows) n.Rows = std::max(n.Rows, ARow + Needs.Lines);
    n.Rows += Needs.InsertedAfter;
    CheckGridExtent(n.Cols, n.Rows);
    return n;
}

// A text grows the columns to its widest line, the rows by a row inserted
// per full line with paInsert and to its last line. Its cells are a load's
// too: the store's rows as wide as their last cells after it, counted as
// every load counts them, stay within what a load may hold.
TExGridTools::TPasteCounts TExGridTools::TextPasteRoom(int ACol, int ARow, std::u16string_view Text,
                                                       long long InsertedRows, bool ByOptions) {
    const TNavigation& nav = FGrid.Navigation();
    const bool insert = ByOptions && nav.ClipboardPasteAction() == paInsert;
    const TClipExtent e = MeasureClipText(Text);
    TPasteNeeds needs;
    needs.Fields = e.Fields;
    needs.Lines = e.Lines;
    needs.GrowCols = !ByOptions || nav.AllowClipboardColGrow();
    needs.GrowRows = !ByOptions || nav.AllowClipboardRowGrow();
    needs.InsertedFirst = InsertedRows + (insert ? e.FullLines : 0);
    const TPasteCounts counts = PasteRoom(ACol, ARow, needs);
    const TGridCells& store = FGrid.Data();
    TLoadCount n{0, 0, 0, 0, 0, 0};
    for (int r = 0; r < store.RowExtent(); ++r) ChargeKeptRow(n, KeptRow(r), 1);
    // A line's cells go in its row up to the last column the grid has; an
    // inserted row holds nothing before. A row the store keeps by its far
    // cells keeps the line's besides them.
    MeasureClipText(Text, [&](long long Index, long long Fields, bool Full) {
        const long long r = ARow + Index;
        if (r >= counts.Rows || ACol >= counts.Cols) return;
        const long long extent = FGrid.RealColIndex(int(std::min(ACol + Fields, counts.Cols) - 1)) + 1;
        const TKeptRow kept = insert && Full ? TKeptRow{0, -1} : KeptRow(int(r));
        ++n.Rows;
        n.Widest = std::max(n.Widest, std::max(extent, kept.Extent));
        if (kept.FarCells >= 0) {
            n.FarCells += std::min(ACol + Fields, counts.Cols) - ACol;
            return;
        }
        n.Held += kept.Extent == 0;
        n.Slots += std::max(0LL, extent - kept.Extent);
    });
    CheckLoadSlots(n.Rows, n.Held, n.Slots, n.Widest, {0, 0}, n.FarRows, n.FarCells);
    return counts;
}

void TExGridTools::CheckPasteRoom(int ACol, int ARow, const String& Text, int InsertedRows) {
    TextPasteRoom(ACol, ARow, Text, InsertedRows, true);
}

// The grid grows once, to the counts the text needs, before its lines are
// read; the lines past its last row, where nothing is written, are
// counted and not read.
int TExGridTools::PasteText(int ACol, int ARow, int& Rows, int& Cols, const String& Text) {
    if (ACol < 0 || ARow < 0) return 0;
    if (!FGrid.Options().Contains(goEditing) && !FGrid.Navigation().AllowClipboardAlways() &&
        !FGrid.MouseActions().RangeSelectAndEdit())
        return 0;
    const TPasteCounts room = TextPasteRoom(ACol, ARow, Text, 0, true);
    const TClipExtent e = MeasureClipText(Text);
    const bool insert = FGrid.Navigation().ClipboardPasteAction() == paInsert;
    if (room.Cols > FGrid.ColCount()) FGrid.SetColCount(int(room.Cols));
    // With paInsert the full lines make their rows themselves.
    const long long grown = room.Rows - (insert ? e.FullLines : 0);
    if (grown > FGrid.RowCount()) FGrid.SetRowCount(int(grown));
    TExGridUndoRedo* undo = FGrid.UndoRedo();
    if (undo) undo->StartSequence();
    int processed = 0, r = ARow, maxC = ACol, maxR = ARow;
    long long read = 0, fieldsRead = 0;
    int insertedUpto = -1;  // the rows made for the run of full lines being pasted end here
    Rows = 0;
    TClipLines lines(Text);
    std::u16string_view line;
    while ((insert || r < FGrid.RowCount()) && lines.Next(line)) {
        const bool more = ++read < e.Lines;
        ++Rows;
        FGrid.ImportNotification(FPaste->All ? 1 : 3, r);
        // A row per full line, inserted at once for a run of them.
        if (insert && !line.empty() && r >= insertedUpto) {
            int run = 1;
            TClipLines ahead = lines;
            for (std::u16string_view next; ahead.Next(next) && !next.empty();) ++run;
            FGrid.InsertRows(r, run, true);
            insertedUpto = r + run;
        }
        Cols = 1;
        int c = ACol;
        EachField(line, [&](std::u16string_view Field, bool Last) {
            if (!Last) ++Cols;
            String field(Field);
            UnquoteField(field);
            bool pasted = false;
            const bool emptyTail = Last && field.empty() && !more;
            if (c < FGrid.ColCount() && r < FGrid.RowCount() && !emptyTail && ClipboardWritable(c, r)) {
                bool allow = true;
                const bool wide = IsWide(field);
                if (wide) {
                    String w = DecodeWideCellText(field);
                    if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(&FGrid, c, r, w, allow);
                    field = EncodeWideCellText(w);
                } else if (OnClipboardBeforePasteCell) {
                    OnClipboardBeforePasteCell(&FGrid, c, r, field, allow);
                }
                if (allow) {
                    FGrid.PasteCell(c, r, field);
                    maxC = std::max(maxC, c);
                    maxR = std::max(maxR, r);
                    pasted = true;
                    if (wide && OnClipboardAfterPasteWideCell)
                        OnClipboardAfterPasteWideCell(&FGrid, c, r, DecodeWideCellText(field));
                    else if (!wide && OnClipboardAfterPasteCell)
                        OnClipboardAfterPasteCell(&FGrid, c, r, field);
                }
            }
            ++processed;
            ++fieldsRead;
            if (!Last || pasted) ++c;
        });
        if (more) ++r;
    }
    // The lines below the grid: counted as pasted lines are, nothing written.
    if (read < e.Lines) {
        processed += int(e.AllFields - fieldsRead);
        Cols = int(e.LastFields);
        for (; read < e.Lines; ++read, ++r) {
            ++Rows;
            FGrid.ImportNotification(FPaste->All ? 1 : 3, r);
        }
    }
    if (undo) undo->StopSequence();
    TGridRect pastedRect;
    pastedRect.Left = ACol;
    pastedRect.Top = ARow;
    pastedRect.Right = maxC;
    pastedRect.Bottom = maxR;
    MarkPastedRows(FPaste->ClipTopLeft, pastedRect, FPaste->ClipLastOp);
    FGrid.DoCellsChanged(Rect(FGrid.RealColIndex(ACol), ARow, FGrid.RealColIndex(maxC), maxR));
    return processed;
}

int TExGridTools::PasteFromClipboardAt(int ACol, int ARow, int& Rows, int& Cols) {
    std::shared_ptr<IDataObject> data;
    if (OleGetClipboard(data) != S_OK || !data) return 0;
    ByteString bytes;
    if (FGrid.AllowFmtClipboard() && GetFormatBytes(*data, GridCellsClipboardFormat(), bytes)) {
        TMemoryStream s;
        s.WriteBytes(bytes);
        s.SetPosition(0);
        // The header is read before anything changes: a damaged clip leaves the grid as it was.
        int hCols = 0, hRows = 0, id = 0;
        ReadBinHeader(s, hCols, hRows, id);
        const bool insert = FGrid.Navigation().ClipboardPasteAction() == paInsert;
        const TNavigation& nav = FGrid.Navigation();
        // The grid's size after the paste and the cells it takes, counted
        // before it grows: a clip too large for the grid, or past what a
        // load may hold, leaves it as it was.
        BinPasteRoom(ACol, ARow, s, true);
        FGrid.BeforePaste(ACol, ARow);
        if (nav.AllowClipboardColGrow() || nav.AllowClipboardRowGrow() || insert) {
            if (hCols + ACol >= FGrid.ColCount() && nav.AllowClipboardColGrow()) FGrid.SetColCount(hCols + ACol);
            if (hRows + ARow >= FGrid.RowCount() && nav.AllowClipboardRowGrow()) FGrid.SetRowCount(hRows + ARow);
            Cols = FGrid.ColCount();
            Rows = FGrid.RowCount();
            if (insert) FGrid.InsertRows(ARow, hRows);
        }
        s.SetPosition(0);
        // It logs the paste for undo and marks the pasted rows, as a drop of the cells does.
        PlaceAtPointFromBinStream(TPoint{ACol, ARow}, s);
        FGrid.AfterPaste(ACol, ARow);
        return hCols * hRows;
    }
    if (FGrid.Navigation().AllowRTFClipboard() && GetFormatBytes(*data, CF_RTF(), bytes)) {
        const auto z = bytes.find('\0');
        const String text = Windows1252ToString(std::string_view(bytes).substr(0, z));
        if (FGrid.IsEditable(FGrid.RealColIndex(ACol), ARow)) FGrid.PasteCell(ACol, ARow, text);
        Rows = 1;
        Cols = 1;
        return 0;
    }
    String text;
    if (GetTextData(*data, text) && !text.empty()) return PasteText(ACol, ARow, Rows, Cols, text);
    return 0;
}

void TExGridTools::PasteFromClipboard() {
    FGrid.ImportNotification(0);
    FPaste->All = true;
    int rows = 0, cols = 0;
    try {
        PasteFromClipboardAt(SaveStartCol(), SaveStartRow(), rows, cols);
    } catch (...) {
        FPaste->All = false;
        throw;
    }
    FPaste->All = false;
    FGrid.ImportNotification(2);
    FGrid.RecalcFooter(-1);
}

// One value of a smart fill, with the paste events of every cell but the first.
bool TExGridTools::SmartPut(int ACol, int ARow, String Value, bool First) {
    if (!ClipboardWritable(ACol, ARow)) return false;
    bool allow = true;
    if (!First && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(&FGrid, ACol, ARow, Value, allow);
    if (!allow) return false;
    FGrid.PasteCell(ACol, ARow, Value);
    if (!First && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(&FGrid, ACol, ARow, Value);
    TGridRect r;
    r.Left = r.Right = ACol;
    r.Top = r.Bottom = ARow;
    MarkPastedRows(FPaste->ClipTopLeft, r, coCopy);
    return true;
}

void TExGridTools::SmartSeries(const TGridRect& S, int N) {
    const bool column = S.Left == S.Right;
    const int count = column ? S.Bottom - S.Top + 1 : S.Right - S.Left + 1;
    auto cellAt = [&](int i) { return column ? TPoint{S.Left, S.Top + i} : TPoint{S.Left + i, S.Top}; };
    const String P = FGrid.GetCellEx(FGrid.RealColIndex(S.Left), S.Top);
    const TPoint q = cellAt(1);
    const String Q = FGrid.GetCellEx(FGrid.RealColIndex(q.X), q.Y);
    const TFormatSettings& fs = FormatSettings();
    auto fill = [&](auto Next) {
        for (int i = 0; i < count; ++i) {
            String v;
            if (!Next(i, v)) return;
            const TPoint c = cellAt(i);
            SmartPut(c.X, c.Y, v, i == 0);
        }
    };
    const bool dates = (LooksLikeDate(P) && LooksLikeDate(Q)) ||
                       (P.find(fs.TimeSeparator) != String::npos && Q.find(fs.TimeSeparator) != String::npos);
    if (dates) {
        TDateTime d1 = 0, d2 = 0;
        if (!TryStrToDateTime(P, d1) || !TryStrToDateTime(Q, d2)) return;
        const bool asDate = P.find(fs.DateSeparator) != String::npos;
        Word y1, m1, dd1, y2, m2, dd2;
        DecodeDate(d1, y1, m1, dd1);
        DecodeDate(d2, y2, m2, dd2);
        const int dY = int(y2) - int(y1), dM = int(m2) - int(m1), dD = int(dd2) - int(dd1);
        const double delta = double(d2) - double(d1);
        TDateTime cur = d1;
        const double timeOfDay = double(d1) - std::floor(double(d1));
        fill([&](int i, String& v) {
            if (i > 0) {
                Word y, m, d;
                DecodeDate(cur, y, m, d);
                if (dY == 0 && dM != 0 && dD == 0) {
                    // Month by month with the same day: a month without it ends the fill.
                    int months = int(y) * 12 + int(m) - 1 + dM;
                    TDateTime next = 0;
                    if (!TryEncodeDate(Word(months / 12), Word(months % 12 + 1), dd1, next)) return false;
                    cur = TDateTime(double(next) + timeOfDay);
                } else if (dY != 0 && dM == 0 && dD == 0) {
                    TDateTime next = 0;
                    if (!TryEncodeDate(Word(int(y) + dY), m1, dd1, next)) return false;
                    cur = TDateTime(double(next) + timeOfDay);
                } else {
                    cur = IncDateParts(0, 0, SmallInt(dY == 0 && dM == 0 ? dD : 0), cur, delta);
                }
            }
            v = asDate ? DateToStr(cur) : TimeToStr(cur);
            return true;
        });
    } else if (const TFormatSettings desktop = DesktopFormatSettings();
               P.find(desktop.DecimalSeparator) != String::npos || Q.find(desktop.DecimalSeparator) != String::npos) {
        // Numbers in cells are the desktop's, as the float columns write them.
        double f1 = 0, f2 = 0;
        if (!TryStrToFloat(P, f1, desktop) || !TryStrToFloat(Q, f2, desktop)) return;
        fill([&](int i, String& v) {
            v = Format(FGrid.FloatFormat(), {f1 + i * (f2 - f1)}, desktop);
            return true;
        });
    } else {
        int i1 = 0, i2 = 0;
        if (TryStrToInt(P, i1) && TryStrToInt(Q, i2)) {
            fill([&](int i, String& v) {
                v = IntToStr(i1 + i * (i2 - i1));
                return true;
            });
        } else {
            // Text: the pasted block of N values repeats after itself (each
            // cell takes the one N before it, so the block is not overwritten).
            for (int i = N; i < count; ++i) {
                const TPoint src = cellAt(i - N), dst = cellAt(i);
                SmartPut(dst.X, dst.Y, FGrid.GetCellEx(FGrid.RealColIndex(src.X), src.Y), false);
            }
        }
    }
}

void TExGridTools::PasteSelectionFromClipboard() {
    FGrid.ImportNotification(0);
    FPaste->All = false;
    ExpandSelectionToMerged();
    const TGridRect sel = FGrid.Selection();
    int rows = 0, cols = 0;
    const int n = FGrid.Options().Contains(goRowSelect)
                      ? PasteFromClipboardAt(FGrid.FixedCols(), sel.Top, rows, cols)
                      : PasteFromClipboardAt(sel.Left, sel.Top, rows, cols);
    // Every paste that announced its start also announces its end.
    const int cells = (sel.Right - sel.Left + 1) * (sel.Bottom - sel.Top + 1);
    if (!FGrid.Navigation().AllowSmartClipboard() || n == cells + 1) {
        FGrid.ImportNotification(2);
        return;
    }
    FGrid.BeforePaste(sel.Left, sel.Top);
    if (n == 1 && cells > 1) {
        const int rc = FGrid.RealColIndex(sel.Left);
        const String v = FGrid.GetCellEx(rc, sel.Top);
        // A box's state goes on as the check text of each cell it fills:
        // the columns of a column grid may say it each in their own way.
        const bool box = FGrid.HasCheckBox(rc, sel.Top), on = box && FGrid.IsChecked(rc, sel.Top);
        auto valueFor = [&](int ACol, int ARow) {
            if (!box) return v;
            const int real = FGrid.RealColIndex(ACol);
            return on ? FGrid.DoGetCheckTrue(real, ARow) : FGrid.DoGetCheckFalse(real, ARow);
        };
        for (int c = sel.Left; c <= sel.Right; ++c)
            for (int r = sel.Top; r <= sel.Bottom; ++r) SmartPut(c, r, valueFor(c, r), c == sel.Left && r == sel.Top);
        FGrid.AfterPaste(sel.Left, sel.Top);
    } else if (n > 1 && (sel.Left == sel.Right || sel.Top == sel.Bottom) && cells > 1) {
        SmartSeries(sel, n);
        FGrid.AfterPaste(sel.Left, sel.Top);
        FGrid.DoCellsChanged(Rect(sel.Left, sel.Top, sel.Right, sel.Bottom));
        return;
    } else if (sel.Bottom > sel.Top && sel.Right > sel.Left && (rows == 1 || cols == 1)) {
        // A one-row clip repeats on every row of the selection, a one-column clip on every column.
        if (rows == 1)
            for (int r = sel.Top + 1; r <= sel.Bottom; ++r) PasteFromClipboardAt(sel.Left, r, rows, cols);
        else
            for (int c = sel.Left + 1; c <= sel.Right; ++c) PasteFromClipboardAt(c, sel.Top, rows, cols);
        FGrid.SetSelection(sel);
        FGrid.AfterPaste(sel.Left, sel.Top);
    }
    FGrid.ImportNotification(2);
    FGrid.DoCellsChanged(Rect(sel.Left, sel.Top, sel.Right, sel.Bottom));
    FGrid.RecalcFooter(-1);
}

void TExGridTools::SetSelectionAsText(const String& Value) {
    const TGridRect sel = FGrid.Selection();
    // The grid grows to the text's widest line and its last line: counted
    // first, so that a text too large for the grid leaves it as it was, and
    // grown once.
    const TPasteCounts room = TextPasteRoom(sel.Left, sel.Top, Value, 0, false);
    if (room.Cols > FGrid.ColCount()) FGrid.SetColCount(int(room.Cols));
    if (room.Rows > FGrid.RowCount()) FGrid.SetRowCount(int(room.Rows));
    int r = sel.Top, maxC = sel.Left, maxR = sel.Top;
    TClipLines lines(Value);
    std::u16string_view line;
    for (bool more = lines.Next(line); more;) {
        int c = sel.Left;
        EachField(line, [&](std::u16string_view Field, bool) {
            String field(Field);
            UnquoteField(field);
            if (IsWide(field)) field = EncodeWideCellText(DecodeWideCellText(field));
            if (r < FGrid.RowCount()) {
                FGrid.SetGridCell(FGrid.RealColIndex(c), r, field);
                maxC = std::max(maxC, c);
                maxR = std::max(maxR, r);
            }
            ++c;
        });
        if ((more = lines.Next(line))) ++r;
    }
    FGrid.DoCellsChanged(Rect(FGrid.RealColIndex(sel.Left), sel.Top, FGrid.RealColIndex(maxC), maxR));
}
