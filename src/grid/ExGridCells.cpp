// The grid control's cell access: typed views, real-row views, per-cell
// looks, headers, and the check boxes in cells.
#include "grid/ExGrid.h"

#include "grid/foundation/GridText.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <cmath>

namespace {

// Markup out of a cell text: <BR> and <HR> become line breaks, other tags vanish.
String StripTags(const String& S) {
    // Characters are copied one at a time; "a<br>b<i>c</i>" becomes "a\r\nbc".
    String out;
    for (int i = 0; i < int(S.size()); ++i) {
        if (S[i] != u'<') {
            out += S[i];
            continue;
        }
        int end = int(S.find(u'>', i));
        // A '<' with no '>' after it is kept, together with the rest of the text.
        if (end < 0) {
            out += S.substr(i);
            break;
        }
        // The tag is upper-cased before comparing, so "<Br/>" breaks the line, while "<br />"
        // (with a space) is dropped like any other tag.
        String tag = UpperCase(S.substr(i + 1, end - i - 1));
        if (tag == u"BR" || tag == u"HR" || tag == u"BR/" || tag == u"HR/") out += u"\r\n";
        // The loop's ++i then resumes just past the '>'.
        i = end;
    }
    return out;
}

}  // namespace

String TExStringGrid::StrippedCells(int ACol, int ARow) { return StripTags(GetCellEx(ACol, ARow)); }

// The real column is mapped to its displayed index before invalidating; the row is used as given.
void TExStringGrid::RepaintDisplCell(int ACol, int ARow) { InvalidateCell(DisplColIndex(ACol), ARow); }

// ---------------------------------------------------------------------------
// Typed views

namespace {

// The text is trimmed, and an empty text or a lone "-" reads as 0: " 42 " gives 42, while "4.2"
// throws EExGridError.
long long ParseInts(const String& Stripped) {
    String s = Trim(Stripped);
    if (s.empty() || s == u"-") return 0;
    Int64 v = 0;
    if (!TryStrToInt64(s, v)) throw EExGridError(u"Cell does not contain integer value");
    return v;
}

double ParseFloats(const String& Stripped) {
    // The displayed text is first converted by DisplayToFloatText, then parsed with one
    // default-constructed TFormatSettings kept in a function static.
    String s = DisplayToFloatText(Stripped);
    if (s.empty() || s == u"-") return 0;
    static const TFormatSettings dot;
    double v = 0;
    if (!TryStrToFloat(s, v, dot)) throw EExGridError(u"Cell does not contain a float value");
    return v;
}

}  // namespace

long long TExStringGrid::Ints(int ACol, int ARow) { return ParseInts(StrippedCells(ACol, ARow)); }

void TExStringGrid::SetInts(int ACol, int ARow, long long Value) {
    // The value is written as plain decimal text by IntToStr.
    SetCellEx(ACol, ARow, IntToStr(Value));
    if (FNumHidden > 0) RepaintDisplCell(ACol, ARow);
}

double TExStringGrid::Floats(int ACol, int ARow) { return ParseFloats(StrippedCells(ACol, ARow)); }

void TExStringGrid::SetFloats(int ACol, int ARow, double Value) {
    // Written as Floats reads it back: with the desktop's separators.
    SetCellEx(ACol, ARow, Format(GetFloatFormat(ACol, ARow), {Value}, DesktopFormatSettings()));
}

// The tags are stripped from the real-row view here, so a hidden row's text parses like a shown
// one's.
long long TExStringGrid::AllInts(int ACol, int ARow) { return ParseInts(StripTags(AllCells(ACol, ARow))); }

double TExStringGrid::AllFloats(int ACol, int ARow) { return ParseFloats(StripTags(AllCells(ACol, ARow))); }

// The cell is ignored: every cell uses the grid's FFloatFormat, both in SetFloats and in
// GetFormattedCell.
String TExStringGrid::GetFloatFormat(int, int) { return FFloatFormat; }

// ---------------------------------------------------------------------------
// Real-row views

String TExStringGrid::AllCells(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return {};
    const TGridItem* item = FGridItems.FirstCovering(ARow);
    // A covering item means the row is hidden, and then the displayed index is not needed, so -1
    // is passed.
    return RealRowCell(item, ACol, ARow, item ? -1 : DisplRowIndex(ARow));
}

// A hidden row's cell as its item saved it, a shown row's as it shows at
// its displayed row ADispl.
String TExStringGrid::RealRowCell(const TGridItem* Item, int ACol, int ARow, int ADispl) {
    // Both paths give displayed text: a hidden row's saved text is also passed through
    // DoGetDisplText.
    if (!Item) return GetCellEx(ACol, ADispl);
    String s = Item->Text(ACol);
    DoGetDisplText(ACol, ARow, s);
    return s;
}

void TExStringGrid::SetAllCells(int ACol, int ARow, const String& Value) {
    if (ACol < 0 || ARow < 0) return;
    if (TGridItem* item = OwnHiddenItem(ARow)) {
        item->Grow(ACol + 1);
        item->Items().SetStrings(ACol, Value);
        return;
    }
    int r = DisplRowIndex(ARow);
    SetCellEx(ACol, r, Value);
    // The displayed cell is repainted here only when hidden columns shift the column's displayed
    // index away from its real one.
    if (DisplColIndex(ACol) != ACol) RepaintDisplCell(ACol, r);
}

TObject* TExStringGrid::AllObjects(int ACol, int ARow) {
    // No check for negative indexes is made here, unlike the setters.
    if (const TGridItem* item = FGridItems.FirstCovering(ARow)) {
        TObject* o = item->Object(ACol);
        // A hidden row's slot may hold the cell's properties; the object stored inside them is
        // returned then, not the properties themselves.
        if (auto* props = dynamic_cast<TCellProperties*>(o)) return reinterpret_cast<TObject*>(props->CellObject());
        return o;
    }
    return GetObjectEx(ACol, DisplRowIndex(ARow));
}

void TExStringGrid::SetAllObjects(int ACol, int ARow, TObject* Value) {
    if (ACol < 0 || ARow < 0) return;
    if (TGridItem* item = OwnHiddenItem(ARow)) {
        item->Grow(ACol + 1);
        // The object is written into existing properties, so they are not replaced and the cell's
        // look survives.
        if (auto* props = dynamic_cast<TCellProperties*>(item->Object(ACol)))
            props->SetCellObject(reinterpret_cast<std::uintptr_t>(Value));
        else
            item->Items().SetObjects(ACol, Value);
        return;
    }
    SetObjectEx(ACol, DisplRowIndex(ARow), Value);
}

int TExStringGrid::AllColWidths(int ACol) {
    // A hidden column's width is kept by FHiddenCols, and a shown column's width is read at its
    // displayed index.
    if (IsHiddenColumn(ACol)) return FHiddenCols.Width(ACol);
    return ColWidths(DisplColIndex(ACol));
}

void TExStringGrid::SetAllColWidths(int ACol, int Value) {
    if (ACol < 0) return;
    if (IsHiddenColumn(ACol)) FHiddenCols.SetWidth(ACol, Value);
    else SetColWidths(DisplColIndex(ACol), Value);
}

// ---------------------------------------------------------------------------
// Per-cell looks

TColor TExStringGrid::Colors(int ACol, int ARow) {
    // A cell without properties reports clNone and gains no properties from being read.
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->BrushColor() : clNone;
}

void TExStringGrid::SetColors(int ACol, int ARow, TColor Value) {
    GetCellProperties(ACol, ARow)->SetBrushColor(Value);
    // While FUpdateCount is above zero the repaint is skipped.
    if (FUpdateCount == 0) RepaintDisplCell(ACol, ARow);
}

TColor TExStringGrid::FontColors(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->FontColor() : clNone;
}

void TExStringGrid::SetFontColors(int ACol, int ARow, TColor Value) {
    GetCellProperties(ACol, ARow)->SetFontColor(Value);
    RepaintDisplCell(ACol, ARow);
}

TAlignment TExStringGrid::Alignments(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->Alignment() : taLeftJustify;
}

void TExStringGrid::SetAlignments(int ACol, int ARow, TAlignment Value) {
    GetCellProperties(ACol, ARow)->SetAlignment(Value);
    RepaintDisplCell(ACol, ARow);
}

bool TExStringGrid::ReadOnly(int ACol, int ARow) {
    // A cell without properties is never read-only.
    return CellPropsAssigned(ACol, ARow) && GetCellProperties(ACol, ARow)->ReadOnly();
}

void TExStringGrid::SetReadOnly(int ACol, int ARow, bool Value) {
    GetCellProperties(ACol, ARow)->SetReadOnly(Value);
    RepaintDisplCell(ACol, ARow);
}

namespace {

// A look for every cell of a row gives each cell from the first unfixed
// column to the last (hidden ones too) properties of its own: a row as
// wide as the millions of columns a few bytes declare is refused before
// the first cell changes. Taking a colour away (clNone) makes nothing and
// touches only the cells that hold properties, from held cell to held cell.
template <class TSet>
void SetRowLook(TExStringGrid& G, int ARow, TColor Value, TSet Set) {
    // The range runs up to AllColCount, so hidden columns get the look too; a negative row, or a
    // row with no unfixed columns, leaves everything unchanged.
    const int first = std::max(G.FixedCols(), 0), end = G.AllColCount();
    if (ARow < 0 || end <= first) return;
    if (Value == clNone) {
        const TGridCells& store = G.Data();
        // Only the held columns are visited: with properties at columns 2 and 7 of a row of 100,
        // Set runs twice.
        for (int c = store.NextHeldColumn(ARow, first); c < end; c = store.NextHeldColumn(ARow, c + 1))
            if (G.CellPropsAssigned(c, ARow)) Set(*G.GetCellProperties(c, ARow));
        return;
    }
    TExGridTools::TLoadRows cells;
    // The check is given the row's last cell and the count of records to make, end - first: 10
    // columns with 2 fixed gives 8.
    cells.Cell(end - 1, ARow);
    G.Tools().CheckCellsMade(cells, TExGridTools::TCellsMade::Properties(end - first), u"colouring ", false);
    // Every cell in the range gets properties of its own through GetCellProperties, even one that
    // had none before.
    for (int c = first; c < end; ++c) Set(*G.GetCellProperties(c, ARow));
}

}  // namespace

// clNone takes away only the colour named: a cell keeps its properties
// while something else of its look still needs them.
void TExStringGrid::SetRowColor(int ARow, TColor Value) {
    SetRowLook(*this, ARow, Value, [&](TCellProperties& P) { P.SetBrushColor(Value); });
    // The whole row is invalidated once, after every cell has been changed.
    InvalidateRow(ARow);
}

void TExStringGrid::SetRowColorTo(int ARow, TColor Value) {
    SetRowLook(*this, ARow, Value, [&](TCellProperties& P) { P.SetBrushColorTo(Value); });
    InvalidateRow(ARow);
}

void TExStringGrid::SetRowFontColor(int ARow, TColor Value) {
    SetRowLook(*this, ARow, Value, [&](TCellProperties& P) { P.SetFontColor(Value); });
    InvalidateRow(ARow);
}

void TExStringGrid::GetCellPropDefaults(int ACol, int ARow, TFont& AFont, TBrush& ABrush, TColor& AColorTo,
                                        TColor& AMirrorColor, TColor& AMirrorColorTo, TAlignment& HA,
                                        TVAlignment& VA, bool& WW, TCellGradientDirection& GD) {
    TBaseGrid::GetCellPropDefaults(ACol, ARow, AFont, ABrush, AColorTo, AMirrorColor, AMirrorColorTo, HA, VA, WW,
                                   GD);
    // The base defaults are taken first, and then the grid's own default alignments replace
    // theirs.
    HA = FDefaultAlignment;
    VA = FVAlignment;
    // New properties keep the look the cell is painted with: a header its
    // fixed font and colour, a banded, gradient or selected cell the colour
    // it gets from the grid.
    const int d = DisplColIndex(ACol);
    const bool fixed = IsFixed(d, ARow);
    if (fixed) AFont.Assign(&FFixedFont);
    const TBackGroundDisplay bg = BackGround().Display();
    const TGridRect sel = Selection();
    // The selection test is inclusive: a selection of columns 1..3 and rows 2..4 contains (3, 4).
    const bool selected = d >= sel.Left && d <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom;
    if (fixed || FBands.Active() || bg == bdGradientHorz || bg == bdGradientVert || selected) {
        // These cells take their colour from the grid at paint time, so the new properties hold no
        // brush colour of their own.
        ABrush.SetColor(clNone);
        AColorTo = clNone;
    }
}

// ---------------------------------------------------------------------------
// Current cell and headers

String TExStringGrid::GetCurrentCell() {
    // Col() is a displayed column, so it is made real, and BaseCell then gives the cell whose raw
    // stored text is returned.
    TPoint b = BaseCell(RealColIndex(Col()), Row());
    return GetGridCell(b.X, b.Y);
}

String TExStringGrid::GetCurrentCellText() {
    TPoint b = BaseCell(RealColIndex(Col()), Row());
    return GetCellEx(b.X, b.Y);
}

void TExStringGrid::SetCurrentCell(const String& Value) {
    TPoint b = BaseCell(RealColIndex(Col()), Row());
    SetCellEx(b.X, b.Y, Value);
}

void TExStringGrid::SetCurrentCellText(const String& Value) {
    TPoint b = BaseCell(RealColIndex(Col()), Row());
    // Unlike SetCurrentCell, this goes through SetEditText, which takes the displayed column.
    SetEditText(DisplColIndex(b.X), b.Y, Value);
}

int TExStringGrid::ColumnByHeader(const String& Text) {
    // Row 0 is searched across TotalColCount, hidden columns included, for an exact match; the
    // first match wins, and -1 means none.
    for (int i = 0; i < TotalColCount(); ++i)
        if (AllCells(i, 0) == Text) return i;
    return -1;
}

namespace {
String HeaderText(const String& S) {
    String out;
    for (size_t i = 0; i < S.size(); ++i) {
        // The two characters backslash and n become a line break, so "A\nB" shows as two lines; a
        // trailing backslash is kept.
        if (S[i] == u'\\' && i + 1 < S.size() && S[i + 1] == u'n') {
            out += u"\r\n";
            ++i;
        } else
            out += S[i];
    }
    return out;
}
}  // namespace

void TExStringGrid::SetColumnHeaders(const TStringList& Value) {
    FColumnHeaders.BeginUpdate();
    FColumnHeaders.Assign(&Value);
    // Row 0 is only emptied here; ShowColumnHeaders is what writes the texts into it.
    if (FixedRows() > 0) ClearColumnHeaders();
    FColumnHeaders.EndUpdate();
}

void TExStringGrid::ShowColumnHeaders() {
    if (FixedRows() <= 0) return;
    // Texts beyond TotalColCount are ignored, and columns beyond the list keep their text.
    for (int i = 0; i < FColumnHeaders.Count() && i < TotalColCount(); ++i)
        SetCellEx(i, 0, HeaderText(FColumnHeaders[i]));
}

void TExStringGrid::ClearColumnHeaders() {
    // Only the first ColCount columns are cleared.
    for (int i = 0; i < ColCount(); ++i) SetCellEx(i, 0, u"");
}

// The list is only stored; ShowRowHeaders writes it into column 0.
void TExStringGrid::SetRowHeaders(const TStringList& Value) { FRowHeaders.Assign(&Value); }

void TExStringGrid::ShowRowHeaders() {
    if (FixedCols() <= 0) return;
    for (int i = 0; i < FRowHeaders.Count() && i < RowCount(); ++i) SetCellEx(0, i, HeaderText(FRowHeaders[i]));
}

// ---------------------------------------------------------------------------
// Cell graphics and check boxes

TCellGraphic* TExStringGrid::OwnGraphic(int ACol, int ARow) {
    if (!CellPropsAssigned(ACol, ARow)) return nullptr;
    // Null when the cell has no properties or when their graphic is not a TCellGraphic.
    return dynamic_cast<TCellGraphic*>(GetCellProperties(ACol, ARow)->GraphicObject());
}

TCellGraphic* TExStringGrid::GetCellGraphic(int ACol, int ARow) {
    TCellGraphic* own = OwnGraphic(ACol, ARow);
    // Column 0 with HotmailRowSelect returns the one shared FRowCheckGraphic, refilled on every
    // call, so its contents hold only until the next call for another row.
    if (ACol != 0 || !FMouseActions.HotmailRowSelect()) return own;
    TCellGraphic& g = FRowCheckGraphic;
    g.CellType = ctRowCheckBox;
    g.CellTransparent = FControlLook.ControlStyle == csFlat;
    const int dataRows = RowCount() - FixedRows();
    if (ARow == 0) {
        // The header's box: checked when every row is, grey when only some are.
        const int selected = SelectedRowCount();
        // With 10 data rows and 3 selected, the box is grey (CellAngle 1) and unchecked; with 10
        // selected it is checked; with none it is clear.
        g.CellAngle = selected > 0 && selected < dataRows ? 1 : 0;
        g.CellBoolean = selected >= dataRows;
    } else {
        g.CellAngle = 0;
        const int real = RealRowIndex(ARow);
        // The bounds count hidden rows, so a row's box reads the selection of any real row.
        g.CellBoolean = real >= 0 && real < RowCount() + NumHiddenRows() && RowSelect(real);
    }
    return &g;
}

TCellType TExStringGrid::GetCellType(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return ctEmpty;
    // This rule comes first, so any graphic of a cell's own in column 0 is not reported.
    if (ACol == 0 && FMouseActions.HotmailRowSelect()) return ctRowCheckBox;
    TCellGraphic* g = OwnGraphic(ACol, ARow);
    return g ? g->CellType : ctEmpty;
}

void TExStringGrid::AddCheckBox(int ACol, int ARow, bool State, bool Data) {
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = Data ? ctDataCheckBox : ctCheckBox;
    g->CellBoolean = State;
    // For a data box, the text is written only when the cell holds neither check text: a cell
    // already reading the check-true text keeps it even when State is false.
    SetBoxPlacement(*g);
    if (Data) {
        // The cell's own check texts: its column's in a column grid, or what OnGetCheckTrue says.
        const String text = GetCellEx(ACol, ARow), on = DoGetCheckTrue(ACol, ARow), off = DoGetCheckFalse(ACol, ARow);
        if (text != on && text != off) SetCellEx(ACol, ARow, State ? on : off);
    }
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveCheckBox(int ACol, int ARow) {
    // Only plain and three-state boxes are removed; data, virtual and row boxes stay.
    RemoveCellGraphicOfType(ACol, ARow, ctCheckBox);
    RemoveCellGraphicOfType(ACol, ARow, ctTriStateCheckBox);
}

bool TExStringGrid::HasCheckBox(int ACol, int ARow) {
    return HasGraphicOfKinds(ACol, ARow,
                             {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}

bool TExStringGrid::GetCheckBoxState(int ACol, int ARow, bool& State) {
    // ARow is a real row here, as RealRowGraphic and AllCells take it; a three-state box falls to
    // the default branch and reports false.
    TCellGraphic* g = RealRowGraphic(ACol, ARow);
    if (!g) return false;
    switch (g->CellType) {
    case ctCheckBox: State = g->CellBoolean; return true;
    case ctDataCheckBox:
    // A data or virtual box has no stored state: it is checked exactly when the cell's text equals
    // the check-true text.
    case ctVirtCheckBox: State = AllCells(ACol, ARow) == DoGetCheckTrue(ACol, DisplRowIndex(ARow)); return true;
    case ctRowCheckBox:
        if (ACol != 0) return false;
        State = RowSelect(ARow);
        return true;
    default: return false;
    }
}

bool TExStringGrid::IsChecked(int ACol, int ARow) {
    bool state = false;
    // False both for an unchecked box and for a cell with no box whose state can be read.
    return GetCheckBoxState(ACol, ARow, state) && state;
}

bool TExStringGrid::SetCheckBoxState(int ACol, int ARow, bool State) {
    TCellGraphic* g = RealRowGraphic(ACol, ARow);
    if (!g) return false;
    const int r = DisplRowIndex(ARow);
    switch (g->CellType) {
    case ctCheckBox:
        g->CellBoolean = State;
        // A hidden row has nothing on screen to repaint.
        if (!IsHiddenRow(ARow)) RepaintDisplCell(ACol, r);
        return true;
    case ctDataCheckBox:
    // Writing through SetAllCells lets a hidden row's box change the text saved in its item.
    case ctVirtCheckBox: SetAllCells(ACol, ARow, State ? DoGetCheckTrue(ACol, r) : DoGetCheckFalse(ACol, r)); return true;
    case ctRowCheckBox:
        if (ACol != 0) return false;
        SetRowSelect(ARow, State);
        return true;
    default: return false;
    }
}

bool TExStringGrid::SetCheckBoxStateEx(int ACol, int ARow, bool State) {
    bool old = false;
    // ARow is a displayed row here and is made real for both calls; the event is raised only when
    // an earlier state was readable and differs, and it is given the displayed row.
    bool had = GetCheckBoxState(ACol, RealRowIndex(ARow), old);
    if (!SetCheckBoxState(ACol, RealRowIndex(ARow), State)) return false;
    if (had && old != State) DoCheckBoxChange(ACol, ARow, State);
    return true;
}

namespace {

// A box's state as the undo list keeps it.
constexpr int BoxUnchecked = 0, BoxChecked = 1, BoxGrey = 2;

// A three-state box is logged by its check texts, its grey state, which has
// none, by an empty text; its state goes with them, so that grey and an
// empty check-false text never meet.
String TriStateUndoText(TCheckBoxState State, const String& On, const String& Off) {
    return State == cbChecked ? On : State == cbUnchecked ? Off : String();
}

}  // namespace

// The box of a cell as the undo list keeps it: the check text that stands
// for it and its state. A row's box is the row's selection flag.
TExStringGrid::TBoxUndo TExStringGrid::BoxUndoOf(int ACol, int ARow) {
    // A cell with no box kind gives the default TBoxUndo.
    TBoxUndo b;
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || !IsCheckBoxKind(g->CellType)) return b;
    const String on = DoGetCheckTrue(ACol, ARow), off = DoGetCheckFalse(ACol, ARow);
    switch (g->CellType) {
    case ctCheckBox:
        b.State = g->CellBoolean ? BoxChecked : BoxUnchecked;
        b.Text = g->CellBoolean ? on : off;
        break;
    case ctTriStateCheckBox:
        // Grey is logged as BoxGrey with an empty text.
        b.State = g->CellCheckBoxState == cbChecked ? BoxChecked : g->CellCheckBoxState == cbGrayed ? BoxGrey : BoxUnchecked;
        b.Text = TriStateUndoText(g->CellCheckBoxState, on, off);
        break;
    case ctRowCheckBox: {
        const int real = RealRowIndex(ARow);
        const bool inside = real >= 0 && real < RowCount() + NumHiddenRows();
        b.State = inside && RowSelect(real) ? BoxChecked : BoxUnchecked;
        // The cell's own text is kept, so undo can restore it beside the selection flag.
        b.Text = GetCellEx(ACol, ARow);
        break;
    }
    default:
        // Data and virtual boxes are logged by their text: they are checked only when it equals
        // the check-true text.
        b.Text = GetCellEx(ACol, ARow);
        b.State = b.Text == on ? BoxChecked : BoxUnchecked;
        break;
    }
    return b;
}

void TExStringGrid::LogCheckChange(int ACol, int ARow, const TBoxUndo& Before) {
    if (!UndoRedo()) return;
    // Before must be taken before the change; the state after is read now.
    const TBoxUndo after = BoxUndoOf(ACol, ARow);
    UndoRedo()->RegisterCheckChange(ACol, ARow, Before.Text, after.Text, Before.State, after.State);
}

bool TExStringGrid::ToggleCellCheck(int ACol, int ARow, bool User) {
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || !IsCheckBoxKind(g->CellType)) return false;
    // The editability check applies only to user clicks, and only while CheckAlwaysActive is off.
    if (User && !FControlLook.CheckAlwaysActive) {
        bool canEdit = true;
        CellEditable(ACol, ARow, canEdit);
        if (!canEdit) return false;
    }
    // The snapshot is taken before anything changes, so the logged change spans the whole toggle.
    const TBoxUndo before = BoxUndoOf(ACol, ARow);
    bool state = false;
    if (g->CellType == ctCheckBox) {
        g->CellBoolean = !g->CellBoolean;
        state = g->CellBoolean;
    } else if (g->CellType == ctTriStateCheckBox) {
        state = ToggleTriState(*g, ARow);
    } else {
        const String on = DoGetCheckTrue(ACol, ARow), off = DoGetCheckFalse(ACol, ARow);
        // Any text other than the check-true text turns into the check-true text, so an empty cell
        // becomes checked.
        state = GetCellEx(ACol, ARow) != on;
        SetCellEx(ACol, ARow, state ? on : off);
    }
    RepaintDisplCell(ACol, ARow);
    // The event, the group toggle and the undo entry follow the change, in that order.
    DoCheckBoxChange(ACol, ARow, state);
    FTools->AutoCheckGroupToggle(ACol, ARow, state);
    LogCheckChange(ACol, ARow, before);
    return true;
}

// A box takes its logged state back; its cell's text is written back only
// where the text is the box's state (a data box) or stands beside it (a
// row's box, whose state is the row's selection flag).
void TExStringGrid::UndoWriteCheck(int ACol, int ARow, const String& Value, int State) {
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // A cell without a box gets its plain text written back.
    if (!g || !IsCheckBoxKind(g->CellType)) {
        TBaseGrid::UndoWriteCell(ACol, ARow, Value);
        return;
    }
    switch (g->CellType) {
    case ctCheckBox: g->CellBoolean = State == BoxChecked; break;
    case ctTriStateCheckBox:
        g->CellCheckBoxState = State == BoxChecked ? cbChecked : State == BoxGrey ? cbGrayed : cbUnchecked;
        break;
    case ctRowCheckBox:
        TBaseGrid::UndoWriteCell(ACol, ARow, Value);
        SetRowSelect(RealRowIndex(ARow), State == BoxChecked);
        break;
    default: TBaseGrid::UndoWriteCell(ACol, ARow, Value); break;
    }
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::HiddenRowKeys(std::vector<std::int64_t>& Keys) {
    // Keys are appended to what the caller passes in, and items with a zero key are skipped.
    for (const TGridItem& item : FGridItems)
        if (item.RowKey) Keys.push_back(item.RowKey);
}

String TExStringGrid::DoGetCheckTrue(int ACol, int ARow) {
    // The grid's FCheckTrue is the default; the event may replace it for each cell.
    String s = FCheckTrue;
    if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, s);
    return s;
}

String TExStringGrid::DoGetCheckFalse(int ACol, int ARow) {
    String s = FCheckFalse;
    if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, s);
    return s;
}

void TExStringGrid::DoCheckBoxChange(int ACol, int ARow, bool State) {
    if (OnCheckBoxChange) OnCheckBoxChange(this, ACol, ARow, State);
}

void TExStringGrid::DoCellsChanged(TRect R) {
    if (OnCellsChanged) OnCellsChanged(this, R);
    // A copy: a notifier may unregister itself when told.
    const std::vector<TGridChangeNotifier*> notifiers = FNotifierList;
    for (TGridChangeNotifier* n : notifiers) n->CellsChanged(R);
    // The footer is recalculated after every notifier has been told.
    CalcFooter(-1);
}
