// The column grid: typed columns answering the per-cell queries.
#include "grid/ExCGrid.h"

#include "grid/ExGridEditLink.h"
#include "grid/ExGridEditors.h"
#include "grid/foundation/GridText.h"

#include "framework/DesktopNumbers.h"
#include "framework/IniFiles.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
constexpr int VersionColumnGrid = (3 << 24) | (1 << 16) | (3 << 8) | 1;
// What a column item takes with its fonts, pens and lists (1191 bytes
// measured on a 64-bit build, rounded up).
constexpr long long ColumnItemBytes = 1200;
}

// ---------------------------------------------------------------------------
// TGridColumnItem

TGridColumnItem::TGridColumnItem(TCollection* Collection) : TCollectionItem(Collection) {
    // Defaults are set first. When the item sits in a grid's column collection, its three fonts,
    // colour and width then start as the grid's, so a new column looks like the grid. An item made
    // with no collection, like the `saved(nullptr)` carriers in the column moves, keeps only these
    // defaults.
    FBorderPen.SetColor(clSilver);
    FPrintBorderPen.SetColor(clBlack);
    FPrintBorderPen.SetWidth(1);
    if (TExColumnGrid* g = Grid()) {
        FFont.Assign(&g->Font());
        FHeaderFont.Assign(&g->Font());
        FPrintFont.Assign(&g->Font());
        FColor = g->Color();
        FWidth = g->DefaultColWidth();
    }
}

// The free notification lets the grid's Notification clear FColumnPopup when the menu is
// destroyed. It is asked for only when the item already belongs to a grid.
void TGridColumnItem::SetColumnPopup(TPopupMenu* Value) {
    FColumnPopup = Value;
    if (Value && Grid()) Value->FreeNotification(Grid());
}

// Null when the item has no collection, or when its collection is not a column collection. Every
// setter that touches the grid checks this first.
TExColumnGrid* TGridColumnItem::Grid() const {
    auto* c = dynamic_cast<TGridColumnCollection*>(Collection());
    return c ? c->Grid() : nullptr;
}

// Changes made inside a BeginUpdate of the column collection are not reported item by item. An
// item outside a column collection reports nothing. A reported change reaches the collection's
// Update, which rebuilds headers and repaints.
void TGridColumnItem::Changed() {
    if (auto* c = dynamic_cast<TGridColumnCollection*>(Collection()); c && c->UpdateCount() == 0) TCollectionItem::Changed(false);
}

// The item at index 2 named "Qty" shows as "Col 2: Qty"; unnamed, it shows as "Column 2".
String TGridColumnItem::DisplayName() const {
    if (!FName.empty()) return u"Col " + IntToStr(Index()) + u": " + FName;
    return u"Column " + IntToStr(Index());
}

// Row 0 of the grid is written only when the grid has a fixed row and no column move is under way;
// ColumnMoved sets FColMoving meanwhile. The header list is rebuilt in every case, so
// ColumnHeaders follows FHeader.
void TGridColumnItem::SetHeader(const String& Value) {
    FHeader = Value;
    TExColumnGrid* g = Grid();
    if (!g) return;
    if (g->FixedRows() > 0 && !g->FColMoving) {
        g->SetCellEx(Index(), 0, Value);
        Changed();
    }
    g->RebuildHeaders();
}

// While the item's column exists in the grid, the grid's own width is the answer, so a width
// changed by dragging shows here. Otherwise the stored FWidth is returned, for example for an item
// past TotalColCount.
int TGridColumnItem::Width() const {
    TExColumnGrid* g = Grid();
    if (!g || Index() >= g->TotalColCount()) return FWidth;
    return g->AllColWidths(Index());
}

// FWidth is kept even when the column does not exist yet. Width reads it back until the grid has
// that column.
void TGridColumnItem::SetWidth(int Value) {
    FWidth = Value;
    TExColumnGrid* g = Grid();
    if (g && Index() < g->TotalColCount()) g->SetAllColWidths(Index(), Value);
}

// Alignment is read at paint time by DoGetAlignment and GetCellPropDefaults, so a repaint is all
// it needs; Changed is not called.
void TGridColumnItem::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    if (TExColumnGrid* g = Grid()) g->InvalidateGrid();
}

void TGridColumnItem::SetHeaderAlignment(TAlignment Value) {
    FHeaderAlignment = Value;
    if (TExColumnGrid* g = Grid()) g->InvalidateGrid();
}

// Only a switch into or out of edDataCheckBox repaints. GetCellType and GetCellGraphic draw a
// check box for that editor alone, while other editors show only while a cell is edited.
void TGridColumnItem::SetEditor(TEditorType Value) {
    bool repaint = (Value == edDataCheckBox) != (FEditor == edDataCheckBox);
    FEditor = Value;
    if (repaint)
        if (TExColumnGrid* g = Grid()) g->InvalidateGrid();
}

// Changed reaches the collection's Update, which rebuilds the headers and repaints the grid.
// Inside a BeginUpdate the change is held back.
void TGridColumnItem::SetFixed(bool Value) {
    FFixed = Value;
    Changed();
}

void TGridColumnItem::SetFont(const TFont& Value) {
    FFont.Assign(&Value);
    Changed();
}

void TGridColumnItem::SetHeaderFont(const TFont& Value) {
    FHeaderFont.Assign(&Value);
    if (TExColumnGrid* g = Grid()) g->InvalidateGrid();
}

void TGridColumnItem::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}

void TGridColumnItem::SetPassword(bool Value) {
    FPassword = Value;
    Changed();
}

void TGridColumnItem::SetShowBands(bool Value) {
    FShowBands = Value;
    Changed();
}

void TGridColumnItem::SetFloatFormat(const String& Value) {
    FFloatFormat = Value;
    if (TExColumnGrid* g = Grid()) g->InvalidateGrid();
}

// Empty for an item that belongs to no grid. Otherwise this is the cell of this column in row
// ARow.
String TGridColumnItem::Rows(int ARow) const {
    TExColumnGrid* g = Grid();
    return g ? g->GetCellEx(Index(), ARow) : String();
}

void TGridColumnItem::SetRows(int ARow, const String& Value) {
    if (TExColumnGrid* g = Grid()) g->SetCellEx(Index(), ARow, Value);
}

void TGridColumnItem::SetBorders(const TSet<int>& Value) {
    FBorders = Value;
    Changed();
}

void TGridColumnItem::SetBorderPen(const TPen& Value) {
    FBorderPen.Assign(&Value);
    Changed();
}

// Copies how a column looks and behaves, but not what names or fills it: header, name, tag, combo
// items, drop-down count, header font and own colour are left out. The new column made by the
// collection's Add takes this from its left neighbour.
void TGridColumnItem::AssignVisuals(const TGridColumnItem& S) {
    FBorders = S.FBorders;
    FBorderPen.Assign(&S.FBorderPen);
    FAlignment = S.FAlignment;
    FHeaderAlignment = S.FHeaderAlignment;
    FCheckFalse = S.FCheckFalse;
    FCheckTrue = S.FCheckTrue;
    FEditLength = S.FEditLength;
    FEditMask = S.FEditMask;
    FEditor = S.FEditor;
    FFixed = S.FFixed;
    FPassword = S.FPassword;
    FPrintColor = S.FPrintColor;
    FPrintFont.Assign(&S.FPrintFont);
    FPrintBorders = S.FPrintBorders;
    FPrintBorderPen.Assign(&S.FPrintBorderPen);
    // The setters are used here so that the free notification for the popup and for the edit link
    // is registered with this item's grid.
    SetColumnPopup(S.FColumnPopup);
    FReadOnly = S.FReadOnly;
    FSpinMax = S.FSpinMax;
    FSpinMin = S.FSpinMin;
    FSpinStep = S.FSpinStep;
    SetEditLink(S.FEditLink);
    // S.Width() gives the width the grid shows for the source column, which may differ from its
    // stored FWidth.
    FWidth = S.Width();
    FShowBands = S.FShowBands;
    FMinSize = S.FMinSize;
    FMaxSize = S.FMaxSize;
    FAutoMinSize = S.FAutoMinSize;
    FAutoMaxSize = S.FAutoMaxSize;
    FFilter.Assign(&S.FFilter);
    FFilterCaseSensitive = S.FFilterCaseSensitive;
    FSortStyle = S.FSortStyle;
    FSortPrefix = S.FSortPrefix;
    FSortSuffix = S.FSortSuffix;
    // The copied DefIdx names the same design place as the source. ResetOrganization handles such
    // duplicates separately.
    DefIdx = S.DefIdx;
    FFloatFormat = S.FFloatFormat;
    // Inside a grid, colour and font come from the grid and not from S. Assign then replaces them
    // with the source's own.
    if (TExColumnGrid* g = Grid()) {
        FColor = g->Color();
        FFont.Assign(&g->Font());
    }
}

// A source that is not a column item goes to the base class. Otherwise the visuals are copied
// first, and then the identity and content fields, which also overwrite the grid colour and font
// AssignVisuals took.
void TGridColumnItem::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TGridColumnItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    AssignVisuals(*s);
    FColor = s->FColor;
    FFont.Assign(&s->FFont);
    FComboItems.Assign(&s->FComboItems);
    FDropDownCount = s->FDropDownCount;
    FHeaderFont.Assign(&s->FHeaderFont);
    FHeader = s->FHeader;
    FName = s->FName;
    FTag = s->FTag;
}

// Adds the popup type and the two print "custom" switches, which Assign leaves out. Grouping and
// the column stream use this so that no setting of the column is lost on the way back.
void TGridColumnItem::AssignWhole(const TGridColumnItem& Source) {
    Assign(&Source);
    FColumnPopupType = Source.FColumnPopupType;
    FPrintFontCustom = Source.FPrintFontCustom;
    FPrintBorderCustom = Source.FPrintBorderCustom;
}

// ---------------------------------------------------------------------------
// TGridColumnCollection

TGridColumnCollection::TGridColumnCollection(TExColumnGrid* AOwner)
    : TCollection([](TCollection* c) { return new TGridColumnItem(c); }, AOwner), FOwner(AOwner) {}

// A new item copies the look of the item before it, which after the add is at Count() - 2. For
// example, with three items the fourth copies index 2. The first item keeps the constructor's
// defaults.
TGridColumnItem* TGridColumnCollection::Add() {
    auto* item = static_cast<TGridColumnItem*>(TCollection::Add());
    if (Count() > 1) item->AssignVisuals(*Items(Count() - 2));
    return item;
}

// Unlike Add, an inserted item copies nothing from its neighbours.
TGridColumnItem* TGridColumnCollection::Insert(int Index) {
    return static_cast<TGridColumnItem*>(TCollection::Insert(Index));
}

// The size check comes before any item is made, so a refusal leaves the collection untouched.
// NoRecursiveUpdate keeps Update from resizing the grid for each item added. The items are then
// numbered 0 to Count()-1 as their design places, which ResetOrganization and SaveColumnPositions
// read.
void TGridColumnCollection::SetOrganization() {
    FOwner->CheckColumnItems((long long)FOwner->ColCount() + FOwner->NumHiddenColumns());
    bool was = NoRecursiveUpdate;
    NoRecursiveUpdate = true;
    FOwner->AlignItems();
    NoRecursiveUpdate = was;
    for (int i = 0; i < Count(); ++i) Items(i)->DefIdx = i;
}

// Passes that move the column at i to its DefIdx while one is below i end
// where the items name distinct places. Two items naming the same place,
// as every item added after the last SetOrganization does (it copies the
// one before it), would pass each other for ever: then each place is filled
// once instead, by the first of the items left that names the lowest.
void TGridColumnCollection::ResetOrganization() {
    // Collects the distinct places named. Their count equals Count() only when no two items name
    // the same place.
    std::set<int> named;
    for (int i = 0; i < Count(); ++i) named.insert(Items(i)->DefIdx);
    if (int(named.size()) == Count()) {
        // A worked case: DefIdx 2,0,1. The first pass moves index 1 to 0, giving 0,2,1, and then
        // index 2 to 1, giving 0,1,2. The second pass moves nothing and ends.
        for (bool moved = true; moved;) {
            moved = false;
            for (int i = 0; i < Count(); ++i)
                if (const int d = Items(i)->DefIdx; d < i) {
                    FOwner->MoveColumn(i, d);
                    moved = true;
                }
        }
        return;
    }
    // This is a selection: place j takes the lowest DefIdx among items j onward, and the strict
    // "<" keeps the first of equals. For DefIdx 1,1,0, index 2 moves to 0, giving 0,1,1, and
    // nothing else moves. It ends after Count() places.
    for (int j = 0; j < Count(); ++j) {
        int first = j;
        for (int i = j + 1; i < Count(); ++i)
            if (Items(i)->DefIdx < Items(first)->DefIdx) first = i;
        if (first != j) FOwner->MoveColumn(first, j);
    }
}

// A grid with columns past the items it had (a load leaves them plain)
// keeps them: an item added or inserted takes the first plain column and
// one removed leaves its column plain, so that no column and no cell goes.
// The grid grows where the items pass its columns, and follows the items
// down only while it had none past them.
void TGridColumnCollection::Update(TCollectionItem* Item) {
    // The base runs first. During BeginUpdate nothing more happens; the end of the update calls
    // this again.
    TCollection::Update(Item);
    if (UpdateCount() > 0) return;
    // FItemsSeen is recorded even while NoRecursiveUpdate or loading stops the rest. As a result,
    // "before" is the item count at the last update that got this far.
    const int before = FItemsSeen;
    FItemsSeen = Count();
    if (NoRecursiveUpdate || FOwner->IsLoading()) return;
    const int hidden = FOwner->NumHiddenColumns(), n = Count() - hidden;
    // True when the grid had columns past the items it had, such as plain columns a load left
    // behind.
    const bool plain = FOwner->ColCount() + hidden > before;
    // With 10 columns and 6 items from a load, removing an item gives n = 5. The grid had plain
    // columns, so its 10 columns stay. With 6 columns and 6 items, the same removal shrinks the
    // grid to 5. The grid is never set to FixedCols() or fewer columns.
    if (n != FOwner->ColCount() && FOwner->FixedCols() < n && (n > FOwner->ColCount() || !plain))
        FOwner->SetColCount(n);
    FOwner->RebuildHeaders();
    FOwner->InvalidateGrid();
}

// ---------------------------------------------------------------------------
// TExColumnGrid

TExColumnGrid::TExColumnGrid(TComponent* AOwner) : TExStringGrid(AOwner) {
    // Items for the initial columns are made with NoRecursiveUpdate set, so that Update does not
    // resize the grid while it is still being built.
    CreateColumns();
    FColumnCollection->NoRecursiveUpdate = true;
    AlignItems();
    FColumnCollection->NoRecursiveUpdate = false;
    // One graphic serves every data check box cell that GetCellGraphic answers for a column.
    FCellGraphic.CellType = ctVirtCheckBox;
}

// The pointer is cleared so that methods which test FColumnCollection, such as ColWidthsChanged,
// AlignItems and Notification, return early if they are called while the base is destroyed.
TExColumnGrid::~TExColumnGrid() {
    delete FColumnCollection;
    FColumnCollection = nullptr;
}

void TExColumnGrid::CreateColumns() { FColumnCollection = new TGridColumnCollection(this); }

int TExColumnGrid::GetVersionNr() { return VersionColumnGrid; }

String TExColumnGrid::GetVersionString() { return Version() + u" Aug, 2012"; }

// A column grid keeps an item for each column, made as the columns come;
// a load leaves the columns past the items it had plain. A grid sized
// far past its cells (2^24 columns from a few bytes) would make millions
// of items, gigabytes and minutes: the change that would make them is
// refused first, naming the counts. Fewer items than before always pass.
void TExColumnGrid::CheckColumnItems(long long Items) {
    // Asking for no more items than exist returns at once. Shrinking and unchanged counts are
    // therefore never refused.
    if (!FColumnCollection || Items <= FColumnCollection->Count()) return;
    const long long limit = Tools().FLoadSizeLimit;
    // For example, 2^24 columns at 1200 bytes each come to about 20 GB. With a limit of 100 MB, up
    // to 87,381 items would pass. The count is a long long, so an int count plus hidden columns
    // cannot overflow when multiplied.
    if (Items * ColumnItemBytes <= limit) return;
    throw EExGridError(u"Grid too large for operation: making column items for " + IntToStr(Items) + u" columns (" +
                       IntToStr(ColumnItemBytes) + u" bytes each) takes more than the " + IntToStr(limit) +
                       u" bytes a load may hold");
}

// Makes the item count equal to the visible plus hidden columns. Items are added through the
// collection's Add, so each copies its neighbour's look, and are deleted from the end. The callers
// shown here set NoRecursiveUpdate around it.
void TExColumnGrid::AlignItems() {
    if (!FColumnCollection) return;
    int want = ColCount() + NumHiddenColumns();
    CheckColumnItems(want);
    while (FColumnCollection->Count() < want) FColumnCollection->Add();
    while (FColumnCollection->Count() > want) FColumnCollection->Delete(FColumnCollection->Count() - 1);
}

void TExColumnGrid::SetColCount(int Value) {
    // A count past the grid's own limit is the string grid's to refuse.
    if (Value >= 0 && Value <= GridExtentLimit) CheckColumnItems((long long)Value + NumHiddenColumns());
    // The check is made before the string grid changes, so a refused count leaves both the columns
    // and the items as they were. After that, the items follow the new count.
    TExStringGrid::SetColCount(Value);
    if (!FColumnCollection) return;
    FColumnCollection->NoRecursiveUpdate = true;
    AlignItems();
    FColumnCollection->NoRecursiveUpdate = false;
}

// Null for a negative index or one past the items. Most per-cell answers then fall back to the
// string grid. The index is the item's own index; some callers first map a display index through
// RealColIndex.
TGridColumnItem* TExColumnGrid::Item(int ACol) const {
    if (!FColumnCollection || ACol < 0 || ACol >= FColumnCollection->Count()) return nullptr;
    return FColumnCollection->Items(ACol);
}

// Returns the first item with this exact name, or null when none has it.
TGridColumnItem* TExColumnGrid::GetColumnByName(const String& Name) {
    for (int i = 0; i < FColumnCollection->Count(); ++i)
        if (FColumnCollection->Items(i)->Name() == Name) return FColumnCollection->Items(i);
    return nullptr;
}

// The list's change handler is detached while it is cleared and refilled, so it does not run once
// for each line. It is restored afterwards.
void TExColumnGrid::RebuildHeaders() {
    if (FixedRows() <= 0 || !FColumnCollection) return;
    TStringList& h = ColumnHeaders();
    auto saved = h.OnChange;
    h.OnChange = nullptr;
    h.Clear();
    for (int i = 0; i < FColumnCollection->Count(); ++i) {
        TGridColumnItem* it = FColumnCollection->Items(i);
        // An item without a header takes the text of its row-0 cell, so headers typed into the
        // grid are not replaced by empty lines.
        if (it->FHeader.empty() && !GetGridCell(i, 0).empty()) it->FHeader = GetGridCell(i, 0);
        h.Add(it->FHeader);
    }
    h.OnChange = saved;
}

// Writes FHeader directly instead of calling SetHeader, so no cell is written and the list is not
// rebuilt from here. Surplus lines or surplus items are ignored.
void TExColumnGrid::ColumnHeadersChanged() {
    if (!FColumnCollection) return;
    TStringList& h = ColumnHeaders();
    for (int i = 0; i < FColumnCollection->Count() && i < h.Count(); ++i) FColumnCollection->Items(i)->FHeader = h[i];
}

// The base loads the cells and counts first. Only then are the items aligned, their design places
// numbered and the headers rebuilt.
void TExColumnGrid::Loaded() {
    TExStringGrid::Loaded();
    FColumnCollection->SetOrganization();
    RebuildHeaders();
}

// Fixed right columns and footers still count as data cells here; IsInsideCell excludes them.
bool TExColumnGrid::IsDataCell(int ACol, int ARow) { return ACol >= FixedCols() && ARow >= FixedRows(); }

// For example, 5 columns, no hidden ones and 1 fixed right column make columns FixedCols() to 3
// inside.
bool TExColumnGrid::IsInsideCell(int ACol, int ARow) {
    return IsDataCell(ACol, ARow) && ACol < ColCount() + NumHiddenColumns() - FixedRightCols() &&
           ARow < RowCount() - FixedFooters();
}

// ---------------------------------------------------------------------------
// Per-cell answers from the column

void TExColumnGrid::CellEditable(int ACol, int ARow, bool& CanEdit) {
    // Starts from false. Outside loading, a data cell is editable unless its column is read-only
    // or fixed. A cell's own ReadOnly can then only take editing away, and the event gets the last
    // word at the base cell's coordinates.
    CanEdit = false;
    TGridColumnItem* it = Item(ACol);
    if (!IsLoading() && IsDataCell(ACol, ARow)) CanEdit = !(it && (it->ReadOnly() || it->Fixed()));
    TPoint b = BaseCell(ACol, ARow);
    if (CanEdit && CellPropsAssigned(b.X, b.Y)) CanEdit = !GetCellProperties(b.X, b.Y)->ReadOnly();
    DoCanEditCell(b.X, b.Y, CanEdit);
}

// The column sets the answer only for data cells. The string grid may still change it afterwards.
void TExColumnGrid::IsFixedCell(int ACol, int ARow, bool& IsFixed) {
    if (TGridColumnItem* it = Item(ACol); it && IsDataCell(ACol, ARow)) IsFixed = it->Fixed();
    TExStringGrid::IsFixedCell(ACol, ARow, IsFixed);
}

// The shared spin editor is given the column's limits before the string grid prepares it. A
// column's own edit link replaces the grid-wide one only when the column has one.
void TExColumnGrid::GetCellEditor(int ACol, int ARow, TEditorType& AEditor) {
    if (TGridColumnItem* it = Item(ACol)) {
        if (IsDataCell(ACol, ARow)) {
            AEditor = it->Editor();
            if (AEditor == edSpinEdit || AEditor == edFloatSpinEdit || AEditor == edTimeSpinEdit ||
                AEditor == edDateSpinEdit) {
                SpinEdit()->SetMinValue(it->SpinMin());
                SpinEdit()->SetMaxValue(it->SpinMax());
                SpinEdit()->SetIncrement(it->SpinStep());
            }
            // A grid-wide link stays for columns without one of their own.
            if (it->EditLink()) SetEditLink(it->EditLink());
        }
        // A float format is applied for any cell of the column, fixed or not.
        if (!it->FloatFormat().empty()) SetFloatFormat(it->FloatFormat());
    }
    TExStringGrid::GetCellEditor(ACol, ARow, AEditor);
}

// The column's format wins when it is not empty.
String TExColumnGrid::GetFloatFormat(int ACol, int ARow) {
    TGridColumnItem* it = Item(ACol);
    if (it && !it->FloatFormat().empty()) return it->FloatFormat();
    return TExStringGrid::GetFloatFormat(ACol, ARow);
}

// The column's texts win over the grid's and over the event's answer.
String TExColumnGrid::DoGetCheckTrue(int ACol, int ARow) {
    // The string grid, and through it any event, answers first. Inside a column's cells, the
    // column's text then replaces that answer, even when the column's text is empty.
    String s = TExStringGrid::DoGetCheckTrue(ACol, ARow);
    if (TGridColumnItem* it = Item(ACol); it && IsInsideCell(ACol, ARow)) s = it->CheckTrue();
    return s;
}

String TExColumnGrid::DoGetCheckFalse(int ACol, int ARow) {
    String s = TExStringGrid::DoGetCheckFalse(ACol, ARow);
    if (TGridColumnItem* it = Item(ACol); it && IsInsideCell(ACol, ARow)) s = it->CheckFalse();
    return s;
}

// A graphic from the string grid wins. Otherwise, inside cells of a data check box column all
// share FCellGraphic, whose type the constructor sets.
TCellGraphic* TExColumnGrid::GetCellGraphic(int ACol, int ARow) {
    if (TCellGraphic* g = TExStringGrid::GetCellGraphic(ACol, ARow)) return g;
    TGridColumnItem* it = Item(ACol);
    if (it && it->Editor() == edDataCheckBox && IsInsideCell(ACol, ARow)) return &FCellGraphic;
    return nullptr;
}

// The column's sort settings are set first, so the string grid and its event can still change
// them.
void TExColumnGrid::DoGetFormat(int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix) {
    if (TGridColumnItem* it = Item(ACol)) {
        AStyle = it->SortStyle();
        APrefix = it->SortPrefix();
        ASuffix = it->SortSuffix();
    }
    TExStringGrid::DoGetFormat(ACol, AStyle, APrefix, ASuffix);
}

// The list is unsorted so that entries keep the column's order. The string grid fills it first.
// Only when the column has filter entries is it replaced, by the part of each entry before "=":
// "Over 100=>100" lists as "Over 100".
bool TExColumnGrid::DoGetColumnFilter(int Col) {
    FilterList().SetSorted(false);
    TExStringGrid::DoGetColumnFilter(Col);
    if (Col < 0 || Col >= FColumnCollection->Count() || FColumnCollection->Items(Col)->Filter().Count() == 0)
        return false;
    const TStringList& values = FColumnCollection->Items(Col)->Filter();
    FilterList().Clear();
    for (int i = 0; i < values.Count(); ++i) {
        const String& v = values[i];
        FilterList().Add(v.substr(0, v.find(u'=')));
    }
    return true;
}

// Columns without filter entries are left to the string grid. An index outside the entries only
// removes focus from the filter.
void TExColumnGrid::DoFilterSelect(int ItemIndex) {
    const int col = FilterCol();
    TGridColumnItem* it = Item(col);
    if (!it || it->Filter().Count() == 0) {
        TExStringGrid::DoFilterSelect(ItemIndex);
        return;
    }
    if (CanFocus()) SetFocus();
    ForgetFilterCol();
    if (ItemIndex < 0 || ItemIndex >= it->Filter().Count()) return;
    const String entry = it->Filter()[ItemIndex];
    // "Over 100=>100" gives the shown text "Over 100" and the condition ">100". "Smith", with no
    // "=", gives "Smith" for both.
    const size_t eq = entry.find(u'=');
    const String friendly = entry.substr(0, eq);
    String condition = eq == String::npos ? entry : entry.substr(eq + 1);
    TExGridTools& t = Tools();
    if (FAutoFilterDisplay) it->SetHeader(friendly);
    // With AutoFilterUpdate set, the filter is turned off before its condition changes and back on
    // afterwards, so that the new condition is applied.
    if (t.AutoFilterUpdate) SetFilterActive(false);
    if (t.OnFilterSelect) t.OnFilterSelect(this, col, ItemIndex, friendly, condition);
    TFilterData* f = Filter().GetColFilter(col);
    f->SetCondition(condition);
    f->SetCaseSensitive(it->FilterCaseSensitive());
    if (t.AutoFilterUpdate) {
        SetFilterActive(true);
        // Moves to the first data row only if one exists. A single row under FixedRowAlways is the
        // fixed row alone.
        const bool dataRows = RowCount() > TCustomGrid::FixedRows() && !(FixedRowAlways() && RowCount() == 1);
        if (dataRows) SetRow(TCustomGrid::FixedRows());
        DoFilterDone();
    }
}

// Columns without an item are left to the string grid. A text is formatted only when the column
// has a float format and ClassifyNumberText gives kind 0 or 1 for it. Any other text is returned
// as stored.
String TExColumnGrid::GetFormattedCell(int ACol, int ARow) {
    TGridColumnItem* it = Item(ACol);
    if (!it) return TExStringGrid::GetFormattedCell(ACol, ARow);
    String text = GetCellEx(ACol, ARow);
    int kind = ClassifyNumberText(text);
    bool isNumber = kind == 0 || kind == 1;
    if (it->FloatFormat().empty() || !isNumber) return text;
    return Format(it->FloatFormat(), {Floats(ACol, ARow)}, DesktopFormatSettings());
}

// Any column with an item declines a saved view while virtual cells are saved.
bool TExColumnGrid::SaveCellView(int ACol, int ARow, std::u16string_view& Text) {
    // A column's float format may show the text otherwise.
    if (SaveVirtCells() && Item(ACol)) return false;
    return TExStringGrid::SaveCellView(ACol, ARow, Text);
}

// Starts from the string grid's answer. A single column with a float format turns it to false
// while virtual cells are saved.
bool TExColumnGrid::EmptyCellsSaveNothing() {
    if (!TExStringGrid::EmptyCellsSaveNothing()) return false;
    // A column's float format may show an empty cell as a number.
    if (!SaveVirtCells() || !FColumnCollection) return true;
    for (int i = 0; i < FColumnCollection->Count(); ++i)
        if (!FColumnCollection->Items(i)->FloatFormat().empty()) return false;
    return true;
}

// The string grid's type wins unless it is ctEmpty. Only then can a data check box column make an
// inside cell ctDataCheckBox.
TCellType TExColumnGrid::GetCellType(int ACol, int ARow) {
    TCellType t = TExStringGrid::GetCellType(ACol, ARow);
    if (t != ctEmpty) return t;
    TGridColumnItem* it = Item(ACol);
    if (it && it->Editor() == edDataCheckBox && IsInsideCell(ACol, ARow)) return ctDataCheckBox;
    return t;
}

// Header rows take the column's header font and header alignment, and data rows its font and
// alignment. Gradient and mirror colours are cleared. A fixed cell, tested by its displayed
// column, gets no brush colour.
void TExColumnGrid::GetCellPropDefaults(int ACol, int ARow, TFont& AFont, TBrush& ABrush, TColor& AColorTo,
                                        TColor& AMirrorColor, TColor& AMirrorColorTo, TAlignment& HA,
                                        TVAlignment& VA, bool& WW, TCellGradientDirection& GD) {
    TGridColumnItem* it = Item(ACol);
    if (!it) {
        TExStringGrid::GetCellPropDefaults(ACol, ARow, AFont, ABrush, AColorTo, AMirrorColor, AMirrorColorTo, HA, VA,
                                           WW, GD);
        return;
    }
    // A header keeps the column's header font, which painting gives it.
    AFont.Assign(ARow < FixedRows() ? &it->HeaderFont() : &it->Font());
    ABrush.SetColor(it->Color());
    AColorTo = clNone;
    AMirrorColor = clNone;
    AMirrorColorTo = clNone;
    HA = ARow < FixedRows() ? it->HeaderAlignment() : it->Alignment();
    VA = VAlignment();
    WW = WordWrap();
    GD = GradientVertical;
    if (IsFixed(DisplColIndex(ACol), ARow)) {
        ABrush.SetColor(clNone);
        AColorTo = clNone;
    }
}

// The inside test uses at least the first data row, so a header cell of an inside column passes
// too: with one fixed row, row 0 is tested as row 1. A fixed column paints every such row in
// FixedColor; otherwise only data rows take the column colour.
void TExColumnGrid::DoGetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush& ABrush, TFont& AFont) {
    TGridColumnItem* it = Item(ACol);
    if (it && ACol >= FixedCols() && IsInsideCell(ACol, std::max(ARow, FixedRows()))) {
        if (it->Fixed()) ABrush.SetColor(FixedColor());
        else if (ARow >= FixedRows()) ABrush.SetColor(it->Color());
        AFont.Assign(ARow < FixedRows() ? &it->HeaderFont() : &it->Font());
        // The cell's own colours win, whatever it shows.
        if (CellPropsAssigned(ACol, ARow)) {
            const TCellProperties& p = *GetCellProperties(ACol, ARow);
            if (p.BrushColor() != clNone) ABrush.SetColor(p.BrushColor());
            if (p.FontColor() != clNone) AFont.SetColor(p.FontColor());
        }
    }
    TExStringGrid::DoGetCellColor(ACol, ARow, AState, ABrush, AFont);
}

// Data cells take their column's borders and pen, then the grid's event.
void TExColumnGrid::DoGetCellBorder(int ACol, int ARow, TPen& APen, TSet<int>& Borders) {
    // Only columns with at least one border set replace the borders and pen. The event may still
    // change them.
    TGridColumnItem* it = Item(ACol);
    if (it && ACol >= FixedCols() && ARow >= FixedRows() && !it->Borders().Empty()) {
        Borders = it->Borders();
        APen.Assign(&it->BorderPen());
    }
    TExStringGrid::DoGetCellBorder(ACol, ARow, APen, Borders);
}

// Here the cell's own properties come before the column, and the column before the string grid.
TAlignment TExColumnGrid::DoGetAlignment(int ACol, int ARow) {
    if (CellPropsAssigned(ACol, ARow)) return GetCellProperties(ACol, ARow)->Alignment();
    if (TGridColumnItem* it = Item(ACol)) return ARow < FixedRows() ? it->HeaderAlignment() : it->Alignment();
    return TExStringGrid::DoGetAlignment(ACol, ARow);
}

// A width is kept within the column's limits, each only when above 0.
void TExColumnGrid::DoUpdateColumnSize(int ACol, int& AWidth) {
    // With MinSize 40 and MaxSize 200, a width of 30 becomes 40 and 250 becomes 200. If MinSize is
    // above MaxSize, MaxSize is applied last and wins.
    if (TGridColumnItem* it = Item(ACol)) {
        if (it->MinSize() > 0) AWidth = std::max(AWidth, it->MinSize());
        if (it->MaxSize() > 0) AWidth = std::min(AWidth, it->MaxSize());
    }
    TExStringGrid::DoUpdateColumnSize(ACol, AWidth);
}

// The same rule for automatic sizing, with the column's own Auto limits.
void TExColumnGrid::DoUpdateColumnSizeAuto(int ACol, int& AWidth) {
    if (TGridColumnItem* it = Item(ACol)) {
        if (it->AutoMinSize() > 0) AWidth = std::max(AWidth, it->AutoMinSize());
        if (it->AutoMaxSize() > 0) AWidth = std::min(AWidth, it->AutoMaxSize());
    }
    TExStringGrid::DoUpdateColumnSizeAuto(ACol, AWidth);
}

// The column's answer, which the event may change.
bool TExColumnGrid::DoIsPasswordCell(int ACol, int ARow) {
    // The event is passed the row before the column, and may change the column's answer.
    TGridColumnItem* it = Item(ACol);
    if (!it) return TExStringGrid::DoIsPasswordCell(ACol, ARow);
    bool password = it->Password();
    if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, password);
    return password;
}

// A combo column's data cells show the button; the grid's default rule is not asked.
bool TExColumnGrid::DoHasComboBox(int ACol, int ARow) {
    // Fixed cells of a combo column get no button. The event can change the answer.
    TGridColumnItem* it = Item(ACol);
    if (!it) return TExStringGrid::DoHasComboBox(ACol, ARow);
    bool has = IsDataCell(ACol, ARow) && (it->Editor() == edComboEdit || it->Editor() == edComboList);
    if (OnHasComboBox) OnHasComboBox(this, ACol, ARow, has);
    return has;
}

// Cells outside the inside area print in the fixed font. Inside, a cell's own brush colour comes
// first, then a fixed column's FixedColor, then the column's print colour, unless printed bands
// apply to this column. The font is the column's custom print font with the cell's settings over
// it, or else the print settings' font.
void TExColumnGrid::DoGetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush& ABrush, TFont& AFont) {
    if (TGridColumnItem* it = Item(ACol)) {
        if (!IsInsideCell(ACol, ARow)) {
            AFont.Assign(&PrintSettings().FixedFont());
        } else {
            const TColor own = CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->BrushColor() : clNone;
            if (own != clNone) ABrush.SetColor(own);
            else if (it->Fixed()) ABrush.SetColor(FixedColor());
            else if (!(it->ShowBands() && Bands().Active() && Bands().Print())) ABrush.SetColor(it->PrintColor());
            if (it->PrintFontCustom()) {
                AFont.Assign(&it->PrintFont());
                // What the cell sets of its own font wins.
                if (CellPropsAssigned(ACol, ARow)) {
                    const TCellProperties& p = *GetCellProperties(ACol, ARow);
                    if (p.FontColor() != clNone) AFont.SetColor(p.FontColor());
                    if (!p.FontStyle().Empty()) AFont.SetStyle(p.FontStyle());
                    if (p.FontSize() != 0) AFont.SetSize(p.FontSize());
                    if (!p.FontName().empty()) AFont.SetName(p.FontName());
                }
            } else {
                AFont.Assign(&PrintSettings().Font());
            }
        }
    }
    TExStringGrid::DoGetCellPrintColor(ACol, ARow, AState, ABrush, AFont);
}

void TExColumnGrid::DoGetCellPrintBorder(int ACol, int ARow, TPen& APen, TSet<int>& Borders) {
    // Only data cells of a column with PrintBorderCustom take its print borders and pen.
    if (TGridColumnItem* it = Item(ACol); it && IsDataCell(ACol, ARow) && it->PrintBorderCustom()) {
        Borders = it->PrintBorders();
        APen.Assign(&it->PrintBorderPen());
    }
    TExStringGrid::DoGetCellPrintBorder(ACol, ARow, APen, Borders);
}

// The string grid handles the press first. A popup appears only for a cell over a column with a
// popup menu, and only when the popup type matches the button and the row kind. For example,
// cpAllCellsRClick pops on a right click in header and data rows alike.
void TExColumnGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TExStringGrid::MouseDown(Button, Shift, X, Y);
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    TGridColumnItem* it = c >= 0 && r >= 0 ? Item(c) : nullptr;
    if (!it || !it->ColumnPopup()) return;
    const TColumnPopupType t = it->ColumnPopupType();
    const bool fixedRow = r < FixedRows();
    bool pops = false;
    if (Button == mbLeft)
        pops = (fixedRow && (t == cpFixedCellsLClick || t == cpAllCellsLClick)) ||
               (!fixedRow && (t == cpNormalCellsLClick || t == cpAllCellsLClick));
    else if (Button == mbRight)
        pops = (fixedRow && (t == cpFixedCellsRClick || t == cpAllCellsRClick)) ||
               (!fixedRow && (t == cpNormalCellsRClick || t == cpAllCellsRClick));
    if (!pops) return;
    TPopupMenu* menu = it->ColumnPopup();
    if (OnColumnPopup) OnColumnPopup(this, c, r, menu);
    // Under the cell, at its left.
    const TRect R = CellRect(c, r);
    const TPoint at = ClientToScreen({R.Left, R.Bottom});
    menu->PopupComponent = this;
    menu->Popup(at.X, at.Y);
}

String TExColumnGrid::GetEditMask(int ACol, int ARow) {
    // ACol is a display index. The item is found through its real index, while the fixed-column
    // test uses the display index. The string grid's mask wins whenever it is not empty.
    int rc = RealColIndex(ACol);
    String v;
    if (TGridColumnItem* it = Item(rc); it && ACol >= FixedCols()) v = it->EditMask();
    String fw = TExStringGrid::GetEditMask(ACol, ARow);
    return fw.empty() ? v : fw;
}

void TExColumnGrid::DoGetEditorProp(int ACol, int ARow, TEditLink* AEditLink) {
    TGridColumnItem* it = Item(ACol);
    // The shared combo box takes this column's items and drop-down count before the string grid
    // prepares the editor.
    if (it && (it->Editor() == edComboList || it->Editor() == edComboEdit)) {
        Combobox()->Items().Assign(&it->ComboItems());
        Combobox()->SetDropDownCount(it->DropDownCount());
    }
    TExStringGrid::DoGetEditorProp(ACol, ARow, AEditLink);
}

int TExColumnGrid::GetEditLimit() {
    // The limit is that of the item under the current column, found through its real index. Fixed
    // columns are left to the string grid.
    if (TGridColumnItem* it = Item(RealColIndex(Col())); it && Col() >= FixedCols()) return it->EditLength();
    return TExStringGrid::GetEditLimit();
}

// ---------------------------------------------------------------------------
// Structure

void TExColumnGrid::InsertCols(int ColIndex, int CCount) {
    // A negative count is taken as 0. Totals beyond GridExtentLimit are left for the string grid
    // to refuse, as in SetColCount.
    if (const long long total = (long long)TotalColCount() + std::max(CCount, 0); total <= GridExtentLimit)
        CheckColumnItems(total);
    TExStringGrid::InsertCols(ColIndex, CCount);
    FColumnCollection->NoRecursiveUpdate = true;
    // The index is clamped to the item count. For example, with 5 items, inserting 2 at 3 puts
    // both new items at 3, which gives 7 items. AlignItems then settles any difference from the
    // columns.
    for (int i = 0; i < CCount; ++i) FColumnCollection->Insert(std::min(ColIndex, FColumnCollection->Count()));
    AlignItems();
    FColumnCollection->NoRecursiveUpdate = false;
}

void TExColumnGrid::RemoveCols(int ColIndex, int CCount) {
    // The columns left, each with its item after the removal aligns them.
    if (CCount > 0 && ColIndex >= 0)
        CheckColumnItems(TotalColCount() - std::clamp<long long>(TotalColCount() - (long long)ColIndex, 0, CCount));
    TExStringGrid::RemoveCols(ColIndex, CCount);
    FColumnCollection->NoRecursiveUpdate = true;
    // The items of the removed columns are deleted, clamped to the items that exist. AlignItems
    // then matches the item count to the columns left.
    if (CCount > 0 && ColIndex < FColumnCollection->Count())
        FColumnCollection->Delete(ColIndex, int(std::min<long long>(CCount, (long long)FColumnCollection->Count() - ColIndex)));
    AlignItems();
    FColumnCollection->NoRecursiveUpdate = false;
}

void TExColumnGrid::Group(int Col) {
    // Any earlier grouping is undone first, so that FSaveCol goes back to its own column before it
    // is reused.
    if (GroupColumn() != -1) UnGroup();
    // The column's whole settings are saved before grouping changes it. UnGroup puts them back.
    if (TGridColumnItem* it = Item(Col)) FSaveCol.AssignWhole(*it);
    TExStringGrid::Group(Col);
}

void TExColumnGrid::UnGroup() {
    // The grouped column is read before the string grid's UnGroup clears it.
    const int col = GroupColumn();
    TExStringGrid::UnGroup();
    if (col == -1) return;
    if (TGridColumnItem* it = Item(col)) {
        it->AssignWhole(FSaveCol);
        InvalidateGrid();
    }
}

void TExColumnGrid::RealColumnMoved(int From, int To) {
    // Moves are ignored when either index is past the items.
    if (!FColumnCollection || From >= FColumnCollection->Count() || To >= FColumnCollection->Count()) return;
    const bool was = FColumnCollection->NoRecursiveUpdate;
    FColumnCollection->NoRecursiveUpdate = true;
    TGridColumnItem saved(nullptr);
    saved.Assign(FColumnCollection->Items(From));
    // After the delete, To indexes the shortened list. For example, from 1 to 3 among 5 items, the
    // item ends at index 3.
    FColumnCollection->Delete(From);
    // Assign copies everything except the popup type and the print custom switches, which the
    // reinserted item takes from its defaults.
    FColumnCollection->Insert(To)->Assign(&saved);
    FColumnCollection->NoRecursiveUpdate = was;
}

// The framework moved sizes and cells; the column item follows with its settings.
void TExColumnGrid::ColumnMoved(int FromIndex, int ToIndex) {
    // The real indices are taken before the string grid moves the columns.
    FColumnCollection->NoRecursiveUpdate = true;
    int top = TopRow();
    int rf = RealColIndex(FromIndex), rt = RealColIndex(ToIndex);
    TExStringGrid::ColumnMoved(FromIndex, ToIndex);
    FColMoving = true;
    // The top row is saved and restored around the item move, and FColMoving keeps SetHeader from
    // writing cells meanwhile.
    BeginUpdate();
    TGridColumnItem saved(nullptr);
    saved.Assign(FColumnCollection->Items(rf));
    FColumnCollection->Delete(rf);
    FColumnCollection->Insert(rt)->Assign(&saved);
    SetTopRow(top);
    FColMoving = false;
    EndUpdate();
    FColumnCollection->NoRecursiveUpdate = false;
    if (OnAfterColumnMoved) OnAfterColumnMoved(this, rf, rt);
}

// Nothing is scaled at design time, at an identity ratio, or with a zero divisor. A factor of
// 144/96 turns an 8-point font into 12. Only items up to ColCount() are scaled.
void TExColumnGrid::ChangeScale(int M, int D) {
    TExStringGrid::ChangeScale(M, D);
    if (ComponentState().Contains(csDesigning) || M == D || D == 0) return;
    for (int i = 0; i < ColCount() && i < FColumnCollection->Count(); ++i) {
        TGridColumnItem* it = FColumnCollection->Items(i);
        it->FFont.SetSize(int(std::lround(double(it->FFont.Size()) * M / D)));
        it->FHeaderFont.SetSize(int(std::lround(double(it->FHeaderFont.Size()) * M / D)));
    }
}

// After the string grid, each displayed column's width is copied into the FWidth of its real item.
// This is skipped while loading or destroying.
void TExColumnGrid::ColWidthsChanged() {
    TExStringGrid::ColWidthsChanged();
    if (IsLoading() || IsDestroying() || !FColumnCollection) return;
    for (int d = 0; d < ColCount(); ++d)
        if (TGridColumnItem* it = Item(RealColIndex(d))) it->FWidth = ColWidths(d);
}

// ---------------------------------------------------------------------------
// Column positions and the column stream

void TExColumnGrid::SaveColumnPositions(const String& Key, const String& Section) {
    // Each item i is written as CP<i> with its DefIdx, the design place it came from.
    TIniFile ini(Key);
    for (int i = 0; i < FColumnCollection->Count(); ++i)
        ini.WriteInteger(Section, u"CP" + IntToStr(i), FColumnCollection->Items(i)->DefIdx);
    ini.UpdateFile();
}

// Every key must be present and within 0 to n-1. Otherwise nothing is changed.
void TExColumnGrid::LoadColumnPositions(const String& Key, const String& Section) {
    TIniFile ini(Key);
    int n = FColumnCollection->Count();
    std::vector<int> design(n);
    for (int j = 0; j < n; ++j) {
        design[j] = ini.ReadInteger(Section, u"CP" + IntToStr(j), -1);
        if (design[j] < 0 || design[j] >= n) return;
    }
    // Item design[j] is marked for place j, and ResetOrganization moves it there. With saved
    // values 2,0,1 on items in design order, DefIdx becomes 1,2,0 and one move puts the former
    // item 2 first.
    for (int j = 0; j < n; ++j) FColumnCollection->Items(design[j])->DefIdx = j;
    FColumnCollection->ResetOrganization();
    // The design places are restored, so the order shown and the saved CP values agree again.
    for (int j = 0; j < n; ++j) FColumnCollection->Items(j)->DefIdx = design[j];
}

namespace {

// One stored setting of a column: its name and how it reads and writes as text.
struct TColumnField {
    // The key written before "=" in the column stream. When reading, it is matched exactly.
    const char16_t* Name;
    String (*Get)(TGridColumnItem&);
    void (*Set)(TGridColumnItem&, const String&);
};

// Name, size, colour and style bits joined by "|", with bold 1, italic 2, underline 4 and
// strikeout 8. A bold, underlined, 10-point font named Sans gives Sans|10|<colour>|5.
String FontText(TFont& F) {
    return F.Name() + u"|" + IntToStr(F.Size()) + u"|" + IntToStr(int(F.Color())) + u"|" +
           IntToStr(int(F.Style().Contains(fsBold)) | int(F.Style().Contains(fsItalic)) << 1 |
                    int(F.Style().Contains(fsUnderline)) << 2 | int(F.Style().Contains(fsStrikeOut)) << 3);
}

// Borders as their TCellBorder numbers joined by ","; a pen as colour|width|style.
String BordersText(const TSet<int>& B) {
    // Borders are written in ascending order from cbLeft to cbBottom. An empty set gives an empty
    // text.
    String out;
    for (int b = cbLeft; b <= cbBottom; ++b)
        if (B.Contains(b)) out += (out.empty() ? u"" : u",") + IntToStr(b);
    return out;
}

// Empty pieces are skipped, so "" gives no borders. Any number outside cbLeft to cbBottom is
// refused. A piece StrToInt cannot read fails there.
TSet<int> TextBorders(const String& S) {
    TSet<int> out;
    String cur;
    for (size_t i = 0; i <= S.size(); ++i) {
        if (i == S.size() || S[i] == u',') {
            if (!cur.empty()) {
                const int b = StrToInt(cur);
                if (b < cbLeft || b > cbBottom) throw EReadError(u"Invalid column borders");
                out.Include(b);
            }
            cur.clear();
        } else
            cur += S[i];
    }
    return out;
}

// Colour, width and style, joined by "|".
String PenText(const TPen& P) {
    return IntToStr(int(P.Color())) + u"|" + IntToStr(P.Width()) + u"|" + IntToStr(int(P.Style()));
}

// A stream that holds what no writer wrote.
[[noreturn]] void InvalidColumnStream() { throw EReadError(u"Invalid column stream"); }

// An enumeration is stored by its ordinal; one beyond the last would be a
// value the type cannot hold, and painting and editing switch on it.
template <class E>
E StreamOrdinal(const String& S, E Last) {
    // Only ordinals from 0 up to that of Last are accepted. Anything else fails as an invalid
    // stream.
    const int Ordinal = StrToInt(S);
    if (Ordinal < 0 || Ordinal > int(Last)) InvalidColumnStream();
    return E(Ordinal);
}

void SetPenText(TPen& P, const String& S) {
    // Needs two bars. Everything after the second bar is read as the style, so "1|2" is refused.
    const size_t a = S.find(u'|'), b = a == String::npos ? a : S.find(u'|', a + 1);
    if (b == String::npos) throw EReadError(u"Invalid column pen");
    P.SetColor(TColor(StrToInt(S.substr(0, a))));
    P.SetWidth(StrToInt(S.substr(a + 1, b - a - 1)));
    P.SetStyle(StreamOrdinal(S.substr(b + 1), psInsideFrame));
}

// Exactly four "|"-separated parts are needed. Style bits above 8 are ignored.
void SetFontText(TFont& F, const String& S) {
    std::vector<String> parts;
    String cur;
    for (Char c : S) {
        if (c == u'|') {
            parts.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    parts.push_back(cur);
    if (parts.size() != 4) throw EReadError(u"Invalid column font");
    F.SetName(parts[0]);
    F.SetSize(StrToInt(parts[1]));
    F.SetColor(TColor(StrToInt(parts[2])));
    int bits = StrToInt(parts[3]);
    TFontStyles st;
    if (bits & 1) st.Include(fsBold);
    if (bits & 2) st.Include(fsItalic);
    if (bits & 4) st.Include(fsUnderline);
    if (bits & 8) st.Include(fsStrikeOut);
    F.SetStyle(st);
}

// Writes the getter's value as an integer. On reading, the number is cast to Type, so any value
// other than 0 sets a bool.
#define COLUMN_INT(Prop, Type)                                                        \
    {u## #Prop, [](TGridColumnItem& i) { return IntToStr(int(i.Prop())); },         \
     [](TGridColumnItem& i, const String& v) { i.Set##Prop(Type(StrToInt(v))); }}
// An enumeration is written by its ordinal and read back through StreamOrdinal, which keeps it
// within the type.
#define COLUMN_ENUM(Prop, Last)                                                        \
    {u## #Prop, [](TGridColumnItem& i) { return IntToStr(int(i.Prop())); },         \
     [](TGridColumnItem& i, const String& v) { i.Set##Prop(StreamOrdinal(v, Last)); }}
// Texts are written and read as they stand. EscapeValue makes line breaks safe.
#define COLUMN_TEXT(Prop)                                    \
    {u## #Prop, [](TGridColumnItem& i) { return i.Prop(); }, \
     [](TGridColumnItem& i, const String& v) { i.Set##Prop(v); }}

// The table's order is the order written. Reading accepts the settings in any order and any
// subset; for a repeated name the last value wins, and a missing one keeps the new item's
// defaults.
const TColumnField ColumnFields[] = {
    COLUMN_TEXT(Header),
    COLUMN_INT(Width, int),
    COLUMN_ENUM(Alignment, taCenter),
    COLUMN_ENUM(HeaderAlignment, taCenter),
    COLUMN_ENUM(Editor, edMaskEditBtn),
    {u"ComboItems", [](TGridColumnItem& i) { return i.ComboItems().CommaText(); },
     [](TGridColumnItem& i, const String& v) { i.ComboItems().SetCommaText(v); }},
    COLUMN_INT(DropDownCount, int),
    COLUMN_INT(ReadOnly, bool),
    COLUMN_INT(Fixed, bool),
    COLUMN_INT(EditLength, int),
    COLUMN_TEXT(EditMask),
    COLUMN_INT(SpinMin, int),
    COLUMN_INT(SpinMax, int),
    COLUMN_INT(SpinStep, int),
    {u"Font", [](TGridColumnItem& i) { return FontText(i.Font()); },
     [](TGridColumnItem& i, const String& v) { SetFontText(i.Font(), v); }},
    {u"HeaderFont", [](TGridColumnItem& i) { return FontText(i.HeaderFont()); },
     [](TGridColumnItem& i, const String& v) { SetFontText(i.HeaderFont(), v); }},
    COLUMN_INT(Color, TColor),
    COLUMN_TEXT(CheckTrue),
    COLUMN_TEXT(CheckFalse),
    COLUMN_INT(Password, bool),
    COLUMN_INT(ShowBands, bool),
    {u"Filter", [](TGridColumnItem& i) { return i.Filter().CommaText(); },
     [](TGridColumnItem& i, const String& v) { i.Filter().SetCommaText(v); }},
    COLUMN_INT(FilterCaseSensitive, bool),
    COLUMN_ENUM(SortStyle, ssAlphaNumericNoCase),
    COLUMN_TEXT(SortPrefix),
    COLUMN_TEXT(SortSuffix),
    COLUMN_TEXT(FloatFormat),
    COLUMN_INT(MinSize, int),
    COLUMN_INT(MaxSize, int),
    COLUMN_INT(AutoMinSize, int),
    COLUMN_INT(AutoMaxSize, int),
    COLUMN_INT(PrintColor, TColor),
    {u"PrintFont", [](TGridColumnItem& i) { return FontText(i.PrintFont()); },
     [](TGridColumnItem& i, const String& v) { SetFontText(i.PrintFont(), v); }},
    COLUMN_INT(PrintFontCustom, bool),
    {u"PrintBorders", [](TGridColumnItem& i) { return BordersText(i.PrintBorders()); },
     [](TGridColumnItem& i, const String& v) { i.SetPrintBorders(TextBorders(v)); }},
    {u"PrintBorderPen", [](TGridColumnItem& i) { return PenText(i.PrintBorderPen()); },
     [](TGridColumnItem& i, const String& v) { SetPenText(i.PrintBorderPen(), v); }},
    COLUMN_INT(PrintBorderCustom, bool),
    {u"Borders", [](TGridColumnItem& i) { return BordersText(i.Borders()); },
     [](TGridColumnItem& i, const String& v) { i.SetBorders(TextBorders(v)); }},
    {u"BorderPen", [](TGridColumnItem& i) { return PenText(i.BorderPen()); },
     [](TGridColumnItem& i, const String& v) { SetPenText(i.BorderPen(), v); }},
    COLUMN_ENUM(ColumnPopupType, cpAllCellsLClick),
    COLUMN_TEXT(Name),
    COLUMN_INT(Tag, int),
};

// The first line of every stream. Loading refuses a stream that does not begin with it.
constexpr char16_t StreamSignature[] = u"TExColumnGridIO";

// Line breaks and the escape itself inside a value.
String EscapeValue(const String& S) {
    // A backslash is doubled, and CR and LF become \r and \n, so a value never spans lines. For
    // example, a\b is written as a\\b.
    String out;
    for (Char c : S) {
        if (c == u'\\') out += u"\\\\";
        else if (c == u'\n') out += u"\\n";
        else if (c == u'\r') out += u"\\r";
        else out += c;
    }
    return out;
}

// A backslash followed by any character other than n or r gives that character. A lone backslash
// at the end is kept.
String UnescapeValue(const String& S) {
    String out;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'\\' && i + 1 < S.size()) {
            Char n = S[++i];
            out += n == u'n' ? u'\n' : n == u'r' ? u'\r' : n;
        } else
            out += S[i];
    }
    return out;
}

}  // namespace

// The layout is the signature line, then for each item an "item" line, one Name=value line per
// table field, and "end". Each line ends in LF, so the last one is split off on reading. The whole
// text is written as UTF-8.
void TExColumnGrid::SaveColumnsToStream(TStream& Stream) {
    String text = String(StreamSignature) + u"\n";
    for (int i = 0; i < FColumnCollection->Count(); ++i) {
        text += u"item\n";
        for (const TColumnField& f : ColumnFields)
            text += String(f.Name) + u"=" + EscapeValue(f.Get(*FColumnCollection->Items(i))) + u"\n";
        text += u"end\n";
    }
    std::string utf8 = StringToUtf8(text);
    Stream.WriteBuffer(utf8.data(), int(utf8.size()));
}

// The stream is read until Read returns 0 or less.
void TExColumnGrid::LoadColumnsFromStream(TStream& Stream) {
    std::string utf8;
    char buf[4096];
    for (int n; (n = Stream.Read(buf, sizeof buf)) > 0;) utf8.append(buf, size_t(n));
    String text = Utf8ToString(utf8);
    std::vector<String> lines;
    String cur;
    // Lines are split at LF alone. Text after the last LF is not taken, and a stream with CR LF
    // line ends fails the signature check.
    for (Char c : text) {
        if (c == u'\n') {
            lines.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    if (lines.empty() || lines[0] != StreamSignature) throw EReadError(u"Invalid column stream");
    // Read into a carrier first so that a broken stream changes nothing.
    TGridColumnCollection carrier(this);
    // The carrier's grid is this grid, so NoRecursiveUpdate keeps the carrier's Update from
    // resizing the grid's columns.
    carrier.NoRecursiveUpdate = true;
    TGridColumnItem* item = nullptr;
    for (size_t l = 1; l < lines.size(); ++l) {
        const String& line = lines[l];
        // Uses TCollection::Add instead of the column Add, so a new item does not copy the
        // previous item's look before its settings are read.
        if (line == u"item") item = static_cast<TGridColumnItem*>(carrier.TCollection::Add());
        else if (line == u"end") item = nullptr;
        else {
            size_t eq = line.find(u'=');
            // A setting outside an item/end pair, or a line without "=", is refused.
            if (!item || eq == String::npos) throw EReadError(u"Invalid column stream");
            String name = line.substr(0, eq);
            auto f = std::find_if(std::begin(ColumnFields), std::end(ColumnFields),
                                  [&](const TColumnField& x) { return name == x.Name; });
            // An unknown setting name is refused.
            if (f == std::end(ColumnFields)) throw EReadError(u"Invalid column stream");
            // Conversion and format failures inside a setter become the single "Invalid column
            // stream" error.
            try {
                f->Set(*item, UnescapeValue(line.substr(eq + 1)));
            } catch (const EConvertError&) {
                InvalidColumnStream();
            } catch (const EReadError&) {
                InvalidColumnStream();
            }
        }
    }
    // With NoRecursiveUpdate set, Update only records the new item count. The grid therefore keeps
    // its column count even when the stream held more or fewer items than columns.
    FColumnCollection->NoRecursiveUpdate = true;
    FColumnCollection->BeginUpdate();
    FColumnCollection->Clear();
    for (int i = 0; i < carrier.Count(); ++i) {
        auto* it = static_cast<TGridColumnItem*>(FColumnCollection->TCollection::Add());
        // Items are added with TCollection::Add and filled by AssignWhole, so each takes all of
        // its carrier's settings and none from its neighbour.
        it->AssignWhole(*carrier.Items(i));
    }
    FColumnCollection->EndUpdate();
    FColumnCollection->NoRecursiveUpdate = false;
    InvalidateGrid();
}

// As with the popup, the free notification lets the grid's Notification drop the link when it is
// destroyed.
void TGridColumnItem::SetEditLink(TEditLink* Value) {
    FEditLink = Value;
    if (Value && Grid()) Value->FreeNotification(Grid());
}

// Every item pointing at the removed component loses that reference before the string grid handles
// the removal. The popup field is cleared directly, without SetColumnPopup.
void TExColumnGrid::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && FColumnCollection) {
        for (int i = 0; i < FColumnCollection->Count(); ++i) {
            TGridColumnItem* it = FColumnCollection->Items(i);
            if (it->EditLink() == AComponent) it->SetEditLink(nullptr);
            if (it->ColumnPopup() == AComponent) it->FColumnPopup = nullptr;
        }
    }
    TExStringGrid::Notification(AComponent, Operation);
}
