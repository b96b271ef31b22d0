// The column model and the header: positions and left edges of the columns,
// the width rules (limits, the fixed area's percentages, the auto-size
// column, springs, the equal-parts resize), the header's height limits and
// its main and sort column. Without columns every query answers as for the
// one main column -1, and the header band has height 0 while hidden.

#include "tree/LazyTrees_p.h"

#include "framework/Messages.h"
#include "framework/Windows.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The client area in window coordinates (the header band lies right above it).
TRect ClientInWindowRect(TWinControl* Control) {
    // Example: a window at screen x 100 whose client starts at x 102 gives a client left of 2 in
    // window coordinates.
    TRect Window;
    GetWindowRect(Control->Handle(), Window);
    const TPoint Origin = Control->ClientOrigin();
    const int Left = Origin.X - Window.Left, Top = Origin.Y - Window.Top;
    return TRect{Left, Top, Left + Control->ClientWidth(), Top + Control->ClientHeight()};
}

}  // namespace

// ---------------------------------------------------------------------------
// Column
// ---------------------------------------------------------------------------

// The base joins the collection only after the fields exist, so that the
// collection's change hook never reads an unbuilt column.
TLazyTreeColumn::TLazyTreeColumn(TCollection* Collection) : TCollectionItem(nullptr) {
    // The default width and the end position (the current count) are read before the column joins,
    // so the count does not yet include it.
    auto* Columns = dynamic_cast<TLazyTreeColumns*>(Collection);
    if (Columns) {
        FWidth = FLastWidth = Columns->FDefaultWidth;
        FPosition = Cardinal(Columns->Count());
    }
    SetCollection(Collection);
    if (Columns) {
        // Columns that follow their parent take the tree's bidi mode and colour once they are
        // attached.
        ParentBiDiModeChanged();
        ParentColorChanged();
    }
}

TLazyTreeColumn::~TLazyTreeColumn() {
    TLazyTreeColumns* Columns = Owner();
    // While the collection is cleared or destroyed, the per-column bookkeeping below is skipped.
    if (!Columns || Columns->FClearing) return;
    TBaseLazyTree* T = Tree();
    const TColumnIndex Own = Index();
    if (T && T->IsEditing() && T->FEditColumn == Own) T->CancelEditNode();
    auto& Positions = Columns->FPositionToIndex;
    // Column indices above this one drop by one after removal, so the position map is purged of
    // this index and renumbered. Example: map [2,0,1] after deleting column 1 becomes [2,0] and
    // then [1,0].
    Positions.erase(std::remove(Positions.begin(), Positions.end(), Own), Positions.end());
    for (TColumnIndex& I : Positions)
        if (I > Own) --I;
    // Any state index equal to this column becomes -1, and one above it drops by one.
    auto Adjust = [Own](TColumnIndex& I) {
        if (I == Own) I = -1;
        else if (I > Own) --I;
    };
    Adjust(Columns->FHoverIndex);
    Adjust(Columns->FDownIndex);
    Adjust(Columns->FTrackIndex);
    Adjust(Columns->FClickIndex);
    TLTHeader* H = Columns->FHeader;
    Adjust(H->FAutoSizeIndex);
    Adjust(H->SortColumn);
    // The main column falls back to column 0 while other columns remain.
    if (H->MainColumn == Own) H->MainColumn = Columns->Count() > 1 ? 0 : -1;
    else if (H->MainColumn > Own) --H->MainColumn;
    // While loading, a focused column equal to this one is left as it is.
    if (T && !T->IsLoading() && T->FFocusedColumn == Own) T->FFocusedColumn = -1;
    else if (T && T->FFocusedColumn > Own) --T->FFocusedColumn;
}

TLazyTreeColumns* TLazyTreeColumn::Owner() const { return static_cast<TLazyTreeColumns*>(Collection()); }

TBaseLazyTree* TLazyTreeColumn::Tree() const {
    TLazyTreeColumns* Columns = Owner();
    return Columns ? Columns->FHeader->Treeview() : nullptr;
}

void TLazyTreeColumn::SetText(const String& Value) {
    if (FText == Value) return;
    FText = Value;
    // FCaptionText is cleared so that it is rebuilt from the new text.
    FCaptionText.clear();
    ReportChange();
}

// FLeft is the offset along the canvas in position order. Visible fixed columns add the fixed
// origin, all others the scroll origin, which gives client x. Without a tree, FLeft is returned
// unchanged.
int TLazyTreeColumn::Left() const {
    TBaseLazyTree* T = Tree();
    if (!T) return FLeft;
    if (FOptions.Contains(coVisible) && FOptions.Contains(coFixed)) return PixelSum((long long)FLeft + T->FixedOriginX());
    return PixelSum((long long)FLeft + T->ScrollOriginX());
}

void TLazyTreeColumn::SetWidth(int Value) {
    TLazyTreeColumns* Columns = Owner();
    TLTHeader* H = Columns ? Columns->FHeader : nullptr;
    TBaseLazyTree* T = Tree();
    // While the header is scaling, no limit is applied, so scaling and ResizeColumns can set any
    // width.
    if (!H || !H->States.Contains(hsScaling)) {
        if (!(FOptions.Contains(coVisible) && FOptions.Contains(coFixed)) || !H || !T) {
            // A column that is hidden or not fixed, or has no header or tree, is held within its
            // own min and max widths.
            Value = std::min(std::max(Value, FMinWidth), FMaxWidth);
        } else {
            const TLTFixedAreaConstraints& C = H->FFixedAreaConstraints;
            const int CW = T->ClientWidth();
            // Others is the width of the other visible fixed columns; this column's share is the
            // area's limit minus Others.
            const long long Others = (long long)Columns->GetVisibleFixedWidth() - FWidth;
            long long SumMax = 0, SumMin = 0;
            for (int I = 0; I < Columns->Count(); ++I) {
                TLazyTreeColumn* Column = Columns->Items(I);
                if (Column->FOptions.Contains(coVisible) && Column->FOptions.Contains(coFixed)) {
                    SumMax += Column->FMaxWidth;
                    SumMin += Column->FMinWidth;
                }
            }
            const long long MinShare = (long long)CW * C.MinWidthPercent() / 100;
            const long long MaxShare = (long long)CW * C.MaxWidthPercent() / 100;
            // Upper and Lower bound the whole fixed area. The sums of the columns' limits are
            // widened so that a set percentage can still be met.
            const long long Upper = C.MinWidthPercent() ? std::max(SumMax, MinShare) : SumMax;
            const long long Lower = C.MaxWidthPercent() ? std::min(SumMin, MaxShare) : SumMin;
            const long long Hi = std::min<long long>(Upper - Others, FMaxWidth);
            const long long Lo = std::max<long long>(Lower - Others, FMinWidth);
            long long Wide = std::min(std::max<long long>(Lo, Value), Hi);
            // The percentages are applied last and win over the column's own limits. Example:
            // client 1000 and max 30% give 300; with 200 taken by others, a request of 150 ends at
            // 100.
            if (C.MinWidthPercent()) Wide = std::max(Wide, MinShare - Others);
            if (C.MaxWidthPercent()) Wide = std::min(Wide, MaxShare - Others);
            Value = PixelSum(Wide);
        }
    }
    if (Value == FWidth) return;
    FLastWidth = FWidth;
    // FBonusPixel survives only the SetWidth calls made by ResizeColumns, which sets hsResizing.
    if (H && !H->States.Contains(hsResizing)) FBonusPixel = false;
    const bool AutoSized = H && H->Options.Contains(hoAutoResize) && Index() == H->FAutoSizeIndex;
    // The auto-size column's width is not stored here; FitAutoSizeColumn computes it from the room
    // left over and writes it.
    if (!AutoSized) {
        FWidth = Value;
        if (Columns) Columns->RefreshPositions();
    }
    // Notifications wait until the tree has loaded and the column updates have ended.
    if (T && !T->IsLoading() && Columns && Columns->UpdateCount() == 0) {
        if (H->Options.Contains(hoAutoResize)) Columns->FitAutoSizeColumn();
        T->DoColumnResize(Index());
    }
}

void TLazyTreeColumn::SetMinWidth(int Value) {
    // The minimum stays between 0 and the maximum. SetWidth then pulls the current width into the
    // new limits.
    Value = std::min(std::max(Value, 0), FMaxWidth);
    if (Value == FMinWidth) return;
    FMinWidth = Value;
    SetWidth(FWidth);
    ReportChange();
}

void TLazyTreeColumn::SetMaxWidth(int Value) {
    // A maximum below the minimum is raised to it.
    Value = std::max(Value, FMinWidth);
    if (Value == FMaxWidth) return;
    FMaxWidth = Value;
    SetWidth(FWidth);
    ReportChange();
}

void TLazyTreeColumn::SetPosition(Cardinal Value) {
    TLazyTreeColumns* Columns = Owner();
    TBaseLazyTree* T = Tree();
    // While loading, the raw position is stored; RebuildPositions later builds the map from these
    // values.
    if (!Columns || (T && T->IsLoading())) {
        FPosition = Value;
        return;
    }
    // A position past the end means the last position.
    if (Value >= Cardinal(Columns->Count())) Value = Cardinal(Columns->Count() - 1);
    if (Value == FPosition) return;
    // The map must hold one entry per column before entries are erased and inserted.
    Columns->SyncPositionArray();
    if (T && T->IsEditing()) T->CancelEditNode();
    auto& Positions = Columns->FPositionToIndex;
    const TColumnIndex Own = Index();
    // The column is moved within the position map. Example: map [0,1,2] with column 0 moved to
    // position 2 becomes [1,2] and then [1,2,0].
    Positions.erase(Positions.begin() + FPosition);
    Positions.insert(Positions.begin() + Value, Own);
    FPosition = Value;
    ReportChange();
    if (Columns->UpdateCount() == 0 && T && T->HandleAllocated()) {
        Columns->FHeader->Invalidate(Own);
        T->InvalidateTree();
    }
    // A column dropped among the fixed ones becomes fixed, one dragged out loses the flag.
    TColumnIndex Neighbour = FOptions.Contains(coFixed) && FPosition > 0 ? Columns->ColumnFromPosition(int(FPosition) - 1)
                                                                         : Columns->ColumnFromPosition(int(FPosition) + 1);
    if (Neighbour >= 0) {
        TLTColumnOptions Options = FOptions;
        if (Columns->Items(Neighbour)->FOptions.Contains(coFixed)) Options.Include(coFixed);
        else Options.Exclude(coFixed);
        SetOptions(Options);
    }
}

void TLazyTreeColumn::SetOptions(TLTColumnOptions Value) {
    if (Value == FOptions) return;
    const TLTColumnOptions Old = FOptions;
    FOptions = Value;
    // Turning on a parent flag immediately pulls the tree's current colour or bidi mode.
    if (!Old.Contains(coParentColor) && Value.Contains(coParentColor)) ParentColorChanged();
    if (!Old.Contains(coParentBidiMode) && Value.Contains(coParentBidiMode)) ParentBiDiModeChanged();
    // Turning on auto-spring restarts the accumulated fraction of a pixel.
    if (!Old.Contains(coAutoSpring) && Value.Contains(coAutoSpring)) FSpringRest = 0;
    TLazyTreeColumns* Columns = Owner();
    // A visible column joining or leaving the fixed area changes that area's width, so its
    // constraints are applied again.
    if (Old.Contains(coFixed) != Value.Contains(coFixed) && Value.Contains(coVisible) && Columns)
        Columns->FHeader->ReapplyFixedAreaConstraints();
    ReportChange();
    TBaseLazyTree* T = Tree();
    // A repaint is needed only when visibility or parent colour changed, and the bars only when
    // visibility changed.
    if (T && !T->IsLoading() &&
        (Old.Contains(coVisible) != Value.Contains(coVisible) ||
         (!Old.Contains(coParentColor) && Value.Contains(coParentColor))) &&
        T->FUpdateCount == 0 && T->HandleAllocated()) {
        T->InvalidateTree();
        if (Old.Contains(coVisible) != Value.Contains(coVisible)) T->UpdateScrollBars(true);
    }
}

void TLazyTreeColumn::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    ReportChange();
    if (TBaseLazyTree* T = Tree()) T->InvalidateTree();
}

void TLazyTreeColumn::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    // An explicit colour stops the column from following the tree's colour.
    FOptions.Exclude(coParentColor);
    ReportChange();
    if (TBaseLazyTree* T = Tree()) T->InvalidateTree();
}

void TLazyTreeColumn::SetBiDiMode(TColumnBiDiMode Value) {
    // The parent flag is cleared even when the mode is unchanged, so the explicit value sticks.
    FOptions.Exclude(coParentBidiMode);
    if (Value == FBiDiMode) return;
    FBiDiMode = Value;
    ReportChange();
    if (TBaseLazyTree* T = Tree()) T->InvalidateTree();
}

void TLazyTreeColumn::ParentBiDiModeChanged() {
    TBaseLazyTree* T = Tree();
    // Acts only when the column follows its parent and the mode actually differs.
    if (!FOptions.Contains(coParentBidiMode) || !T || FBiDiMode == TColumnBiDiMode(T->BiDiMode())) return;
    FBiDiMode = TColumnBiDiMode(T->BiDiMode());
    ReportChange();
}

void TLazyTreeColumn::ParentColorChanged() {
    TBaseLazyTree* T = Tree();
    // Acts only when the column follows its parent and the colour actually differs.
    if (!FOptions.Contains(coParentColor) || !T || FColor == T->Color()) return;
    FColor = T->Color();
    ReportChange();
}

void TLazyTreeColumn::SetMargin(int Value) {
    // A negative margin means the default margin of 4.
    if (Value < 0) Value = 4;
    if (Value == FMargin) return;
    FMargin = Value;
    ReportChange();
}

void TLazyTreeColumn::SetSpacing(int Value) {
    if (Value == FSpacing) return;
    FSpacing = Value;
    ReportChange();
}

void TLazyTreeColumn::SetImageIndex(int Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    ReportChange();
}

// Returns the cell in header-band coordinates without any scroll or fixed origin; Invalidate adds
// that origin. Top and bottom are the band's.
TRect TLazyTreeColumn::GetRect() const {
    TBaseLazyTree* T = Tree();
    TRect R = T ? T->FHeaderRect : TRect{};
    R.Left = PixelSum((long long)R.Left + FLeft);
    R.Right = PixelSum((long long)R.Left + FWidth);
    return R;
}

String TLazyTreeColumn::DisplayName() const {
    // A text with any character above 0xFF is shown as "Column" plus the index.
    for (Char C : FText)
        if (C > 0xFF) return S("Column ") + Utf8ToString(std::to_string(Index()));
    return FText;
}

void TLazyTreeColumn::Assign(const TPersistent* Source) {
    auto* Other = dynamic_cast<const TLazyTreeColumn*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The options are emptied while the setters run. The setters then react as for a plain column,
    // and SetWidth clamps only to the column's own limits.
    TLTColumnOptions Own = FOptions;
    FOptions = {};
    SetBiDiMode(Other->FBiDiMode);
    SetImageIndex(Other->FImageIndex);
    SetMargin(Other->FMargin);
    SetMaxWidth(Other->FMaxWidth);
    SetMinWidth(Other->FMinWidth);
    SetPosition(Other->FPosition);
    SetSpacing(Other->FSpacing);
    SetText(Other->GetText());
    SetHint(Other->FHint);
    SetWidth(Other->FWidth);
    SetAlignment(Other->FAlignment);
    SetColor(Other->FColor);
    SetTag(Other->FTag);
    // The column's own options come back first, so that SetOptions sees the real transitions to
    // the source's options.
    FOptions = Own;
    SetOptions(Other->FOptions);
    ReportChange();
}

bool TLazyTreeColumn::Equals(const TLazyTreeColumn& Other) const {
    // Derived values such as FLeft, FLastWidth and FSpringRest are not compared.
    return FImageIndex == Other.FImageIndex && FMargin == Other.FMargin && FMaxWidth == Other.FMaxWidth &&
           FMinWidth == Other.FMinWidth && FPosition == Other.FPosition && FSpacing == Other.FSpacing &&
           GetText() == Other.GetText() && FHint == Other.FHint && FWidth == Other.FWidth &&
           FAlignment == Other.FAlignment && FColor == Other.FColor && FTag == Other.FTag &&
           FOptions == Other.FOptions && FBiDiMode == Other.FBiDiMode;
}

// ---------------------------------------------------------------------------
// Collection
// ---------------------------------------------------------------------------

TLazyTreeColumns::TLazyTreeColumns(TLTHeader* AOwner)
    : TCollection([AOwner](TCollection* C) -> TCollectionItem* { return AOwner->Treeview()->ColumnItemClass(C); }),
      FHeader(AOwner) {}

TLazyTreeColumns::~TLazyTreeColumns() {
    // FClearing makes each column's destructor skip its bookkeeping. Columns are deleted from the
    // end.
    FClearing = true;
    BeginUpdate();
    while (Count() > 0) delete Items(Count() - 1);
}

void TLazyTreeColumns::Clear() {
    FClearing = true;
    // TFinally resets FClearing even if a step below throws.
    TFinally Done{[this] { FClearing = false; }};
    TBaseLazyTree* T = FHeader->Treeview();
    if (T->IsEditing()) T->CancelEditNode();
    FHoverIndex = FDownIndex = FTrackIndex = FClickIndex = -1;
    // While the header loads, the loaded auto-size, main and sort columns are kept.
    if (!FHeader->States.Contains(hsLoading)) {
        FHeader->FAutoSizeIndex = -1;
        FHeader->MainColumn = -1;
        FHeader->SortColumn = -1;
    }
    if (!T->IsLoading()) T->FFocusedColumn = -1;
    FPositionToIndex.clear();
    TCollection::Clear();
}

void TLazyTreeColumns::SyncPositionArray() {
    const int N = Count();
    // New columns are appended at the end positions with their own indices.
    if (int(FPositionToIndex.size()) < N) {
        for (int P = int(FPositionToIndex.size()); P < N; ++P) FPositionToIndex.push_back(P);
    } else if (int(FPositionToIndex.size()) > N) {
        // After truncating the map, each index at or past N is decremented until all of them fit.
        // Example: with N 2, [2,0,1] becomes [2,0] and then [1,0].
        FPositionToIndex.resize(std::size_t(N));
        while (std::any_of(FPositionToIndex.begin(), FPositionToIndex.end(), [N](TColumnIndex I) { return I >= N; }))
            for (TColumnIndex& I : FPositionToIndex)
                if (I >= N) --I;
    }
}

void TLazyTreeColumns::RefreshPositions(bool Force) {
    TBaseLazyTree* T = FHeader->Treeview();
    // Skipped during destruction, while a fix from loading is pending, and inside an update unless
    // forced.
    if (T->IsDestroying() || FNeedPositionsFix || (!Force && UpdateCount() > 0)) return;
    // Wide, and held within int: many wide columns would run past it.
    long long Sum = 0;
    // Each column's FPosition and FLeft are rewritten from the map. FLeft is the sum of the
    // visible widths before the column. Example: widths 100 (hidden), 50, 80 give lefts 0, 0, 50.
    for (std::size_t P = 0; P < FPositionToIndex.size(); ++P) {
        TLazyTreeColumn* Column = Items(FPositionToIndex[P]);
        Column->FPosition = Cardinal(P);
        Column->FLeft = PixelSum(Sum);
        if (Column->FOptions.Contains(coVisible)) Sum += Column->FWidth;
    }
    // The horizontal range may have changed, so the scroll bars are updated, without a repaint.
    T->UpdateScrollBars(false);
}

void TLazyTreeColumns::Update(TCollectionItem* Item) {
    TCollection::Update(Item);
    SyncPositionArray();
    TBaseLazyTree* T = FHeader->Treeview();
    if (T->IsDestroying()) return;
    // While the tree loads, positions are left for RebuildPositions, which clears
    // FNeedPositionsFix.
    if (T->IsLoading()) FNeedPositionsFix = true;
    else RefreshPositions();
    // Adding the first column makes it the main column.
    if (Count() > 0 && FHeader->MainColumn < 0) FHeader->MainColumn = 0;
    if (T->IsLoading() || FHeader->States.Contains(hsLoading)) return;
    if (FHeader->Options.Contains(hoAutoResize)) FitAutoSizeColumn();
    // A change to one column repaints only its header cell; a change to the whole collection
    // repaints everything.
    if (Item) {
        FHeader->Invalidate(static_cast<TLazyTreeColumn*>(Item)->Index());
    } else if (T->HandleAllocated()) {
        T->UpdateScrollBars(false);
        FHeader->Invalidate();
        T->InvalidateTree();
    }
}

void TLazyTreeColumns::RebuildPositions() {
    // Builds the map from each column's stored FPosition. A position outside the range is ignored
    // and leaves 0 in its slot; when two columns share a position, the one with the higher index
    // wins.
    FPositionToIndex.assign(std::size_t(Count()), 0);
    for (int I = 0; I < Count(); ++I) {
        Cardinal P = Items(I)->FPosition;
        if (P < FPositionToIndex.size()) FPositionToIndex[P] = I;
    }
    FNeedPositionsFix = false;
    RefreshPositions(true);
}

void TLazyTreeColumns::ResetPositionOrder(bool RightToLeft) {
    const int N = Count();
    FPositionToIndex.resize(std::size_t(N));
    // Example: three columns right to left give [2,1,0].
    for (int P = 0; P < N; ++P) FPositionToIndex[std::size_t(P)] = RightToLeft ? N - 1 - P : P;
    RefreshPositions(true);
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(int PositionIndex) const {
    // Positions outside the map give -1.
    if (PositionIndex < 0 || PositionIndex >= int(FPositionToIndex.size())) return -1;
    return FPositionToIndex[std::size_t(PositionIndex)];
}

TColumnIndex TLazyTreeColumns::ColumnAtWithBounds(TPoint P, int& Left, int& Right, bool Relative) const {
    TBaseLazyTree* T = FHeader->Treeview();
    // Relative: client coordinates, where the fixed columns stand apart from the scrolled ones.
    long long Edge = 0;
    if (Relative) {
        const int FixedLeft = T->FixedOriginX();
        Edge = P.X >= FixedLeft && P.X < (long long)FixedLeft + GetVisibleFixedWidth() ? FixedLeft : T->ScrollOriginX();
    }
    // Right to left a narrow canvas leaves room at the left where no column stands.
    if (P.X < Edge) {
        Left = Right = PixelSum(Edge);
        return InvalidColumn;
    }
    // Walks the visible columns in position order and sums their widths. Example: widths 100 and
    // 50 with edge 0 and x 120 return the second column, with Left 100 and Right 150.
    for (TColumnIndex Index : FPositionToIndex) {
        TLazyTreeColumn* Column = Items(Index);
        if (!Column->FOptions.Contains(coVisible)) continue;
        Left = PixelSum(Edge);
        Edge += Column->FWidth;
        Right = PixelSum(Edge);
        if (P.X < Edge) return Index;
    }
    // Past the last column, Left marks the end of the columns.
    Left = PixelSum(Edge);
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(TPoint P, bool Relative) const {
    // Negative coordinates, and y below the control's height, match no column.
    if (P.X < 0 || P.Y < 0 || P.Y > FHeader->Treeview()->Height()) return InvalidColumn;
    int Left = 0, Right = 0;
    return ColumnAtWithBounds(P, Left, Right, Relative);
}

void TLazyTreeColumns::GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const {
    // A negative column stands for the whole client width.
    if (Column < 0) {
        Left = 0;
        Right = FHeader->Treeview()->ClientWidth();
        return;
    }
    Left = Items(Column)->Left();
    Right = PixelSum((long long)Left + Items(Column)->FWidth);
}

TColumnIndex TLazyTreeColumns::GetFirstColumn() const {
    return FPositionToIndex.empty() ? InvalidColumn : FPositionToIndex.front();
}

TColumnIndex TLazyTreeColumns::GetNextColumn(TColumnIndex Column) const {
    if (Column < 0 || !IsValidColumn(Column)) return InvalidColumn;
    // Neighbours are found through FPosition and the map, so the order is display order, not index
    // order.
    Cardinal P = Items(Column)->FPosition + 1;
    return P < FPositionToIndex.size() ? FPositionToIndex[P] : InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetPreviousColumn(TColumnIndex Column) const {
    if (Column < 0 || !IsValidColumn(Column)) return InvalidColumn;
    Cardinal P = Items(Column)->FPosition;
    return P > 0 ? FPositionToIndex[P - 1] : InvalidColumn;
}

namespace {
bool Qualifies(const TLazyTreeColumn* Column, bool ConsiderAllowFocus) {
    // ConsiderAllowFocus additionally requires coAllowFocus.
    return Column->Options().Contains(coVisible) && (!ConsiderAllowFocus || Column->Options().Contains(coAllowFocus));
}
}  // namespace

TColumnIndex TLazyTreeColumns::GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
    for (Column = GetNextColumn(Column); Column >= 0; Column = GetNextColumn(Column))
        if (Qualifies(Items(Column), ConsiderAllowFocus)) return Column;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
    for (Column = GetPreviousColumn(Column); Column >= 0; Column = GetPreviousColumn(Column))
        if (Qualifies(Items(Column), ConsiderAllowFocus)) return Column;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetFirstVisibleColumn(bool ConsiderAllowFocus) const {
    for (TColumnIndex Index : FPositionToIndex)
        if (Qualifies(Items(Index), ConsiderAllowFocus)) return Index;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetLastVisibleColumn(bool ConsiderAllowFocus) const {
    for (auto It = FPositionToIndex.rbegin(); It != FPositionToIndex.rend(); ++It)
        if (Qualifies(Items(*It), ConsiderAllowFocus)) return *It;
    return InvalidColumn;
}

TColumnsArray TLazyTreeColumns::GetVisibleColumns() const {
    TColumnsArray Result;
    for (TColumnIndex Index : FPositionToIndex)
        if (Items(Index)->FOptions.Contains(coVisible)) Result.push_back(Items(Index));
    return Result;
}

int TLazyTreeColumns::GetVisibleFixedWidth() const {
    // Columns are summed in index order. Only visible fixed columns count.
    long long Sum = 0;
    for (int I = 0; I < Count(); ++I) {
        const TLazyTreeColumn* Column = Items(I);
        if (Column->FOptions.Contains(coVisible) && Column->FOptions.Contains(coFixed)) Sum += Column->FWidth;
    }
    return PixelSum(Sum);
}

int TLazyTreeColumns::GetScrollWidth() const {
    long long Sum = 0;
    int N = 0;
    for (int I = 0; I < Count(); ++I) {
        const TLazyTreeColumn* Column = Items(I);
        if (Column->FOptions.Contains(coVisible) && !Column->FOptions.Contains(coFixed)) {
            Sum += Column->FWidth;
            ++N;
        }
    }
    // With no visible scrolling column, the tree's indent is returned.
    if (N == 0) return int(FHeader->Treeview()->Indent());
    // The average width of the visible scrolling columns, with halves rounded to even. Example:
    // widths 100 and 49 give 74.5, which becomes 74.
    return PixelSum((long long)std::nearbyint(double(Sum) / N));  // halves to even
}

int TLazyTreeColumns::TotalWidth() const {
    TColumnIndex Last = GetLastVisibleColumn();
    if (Last < 0) return 0;
    // This relies on FLeft being current, so RefreshPositions must have run after the last width
    // or order change.
    return PixelSum((long long)Items(Last)->FLeft + Items(Last)->FWidth);
}

void TLazyTreeColumns::FitAutoSizeColumn(bool Force) {
    if (Count() == 0) return;
    // Without a valid auto-size index, the last column by index, not by position, takes the rest.
    TColumnIndex Index = IsValidColumn(FHeader->FAutoSizeIndex) ? FHeader->FAutoSizeIndex : Count() - 1;
    TBaseLazyTree* T = FHeader->Treeview();
    // Before the window exists, the control's outer width stands in for the client width.
    long long Available = T->HandleAllocated() ? T->ClientWidth() : T->Width();
    for (int I = 0; I < Count(); ++I)
        if (I != Index && Items(I)->FOptions.Contains(coVisible)) Available -= Items(I)->FWidth;
    TLazyTreeColumn* Column = Items(Index);
    // Example: client 500 with other visible columns of 120 and 80 gives 300, held within the
    // column's own min and max.
    const int NewWidth = PixelSum(std::max<long long>(std::min<long long>(Available, Column->FMaxWidth), Column->FMinWidth));
    if (!Force && NewWidth == Column->FWidth) return;
    // Written directly because SetWidth does not store the auto-size column's width.
    Column->FWidth = NewWidth;
    RefreshPositions();
    T->DoColumnResize(Index);
}

void TLazyTreeColumns::Assign(const TPersistent* Source) {
    TCollection::Assign(Source);
    if (auto* Other = dynamic_cast<const TLazyTreeColumns*>(Source)) {
        // The base copies the items; the display order is copied here.
        FPositionToIndex = Other->FPositionToIndex;
        FNeedPositionsFix = false;
        RefreshPositions();
    }
}

bool TLazyTreeColumns::Equals(const TLazyTreeColumns& Other) const {
    if (Count() != Other.Count() || FPositionToIndex != Other.FPositionToIndex) return false;
    for (int I = 0; I < Count(); ++I)
        if (!Items(I)->Equals(*Other.Items(I))) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Fixed-area constraints
// ---------------------------------------------------------------------------

void TLTFixedAreaConstraints::SetMaxHeightPercent(Byte Value) {
    // Capped at 100; 0 means no limit. A nonzero max below the min pulls the min down to it.
    Value = std::min<Byte>(Value, 100);
    if (Value == FMaxHeightPercent) return;
    FMaxHeightPercent = Value;
    if (Value > 0 && Value < FMinHeightPercent) FMinHeightPercent = Value;
    Change();
}

void TLTFixedAreaConstraints::SetMaxWidthPercent(Byte Value) {
    Value = std::min<Byte>(Value, 100);
    if (Value == FMaxWidthPercent) return;
    FMaxWidthPercent = Value;
    if (Value > 0 && Value < FMinWidthPercent) FMinWidthPercent = Value;
    Change();
}

void TLTFixedAreaConstraints::SetMinHeightPercent(Byte Value) {
    Value = std::min<Byte>(Value, 100);
    if (Value == FMinHeightPercent) return;
    FMinHeightPercent = Value;
    // Raising the min above a nonzero max pushes the max up to it. Example: max 20 and a new min
    // 30 give max 30.
    if (FMaxHeightPercent > 0 && Value > FMaxHeightPercent) FMaxHeightPercent = Value;
    Change();
}

void TLTFixedAreaConstraints::SetMinWidthPercent(Byte Value) {
    Value = std::min<Byte>(Value, 100);
    if (Value == FMinWidthPercent) return;
    FMinWidthPercent = Value;
    if (FMaxWidthPercent > 0 && Value > FMaxWidthPercent) FMaxWidthPercent = Value;
    Change();
}

void TLTFixedAreaConstraints::Assign(const TLTFixedAreaConstraints& Source) {
    FMaxHeightPercent = Source.FMaxHeightPercent;
    FMaxWidthPercent = Source.FMaxWidthPercent;
    FMinHeightPercent = Source.FMinHeightPercent;
    FMinWidthPercent = Source.FMinWidthPercent;
    // All four values are copied before Change runs once.
    Change();
}

void TLTFixedAreaConstraints::Change() {
    // Without a window, the work waits for hsNeedScaling, which CreateWnd or AfterLoading act on.
    if (FHeader->Treeview()->HandleAllocated()) FHeader->ReapplyFixedAreaConstraints();
    else FHeader->States.Include(hsNeedScaling);
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

TLTHeader::TLTHeader(TBaseLazyTree* Owner) : FOwner(Owner) {
    // The concrete collection comes from ColumnsClass.
    FColumns.reset(ColumnsClass());
    // Any change to the header font goes through FontChanged.
    FFont.OnChange = [this](TObject*) { FontChanged(); };
}

// The columns go without change reports: the tree is on its way out.
TLTHeader::~TLTHeader() { FFont.OnChange = nullptr; }

bool TLTHeader::AllowFocus(TColumnIndex Column) const {
    // Without columns, every column may take focus.
    if (!UseColumns()) return true;
    return FColumns->IsValidColumn(Column) && FColumns->Items(Column)->Options().Contains(coAllowFocus);
}

void TLTHeader::SetMainColumn(TColumnIndex Value) {
    // While loading, the raw value is stored; AfterLoading clamps it later.
    if (FOwner->IsLoading()) {
        MainColumn = Value;
        return;
    }
    // The main column is clamped into the columns, or set to -1 when columns are off.
    Value = UseColumns() ? std::clamp(Value, 0, ColumnCount() - 1) : -1;
    if (Value == MainColumn) return;
    MainColumn = Value;
    FOwner->MainColumnSwitched();
    // Without toExtendedFocus the focused column follows the main column.
    if (!FOwner->TreeOptions().SelectionOptions().Contains(toExtendedFocus)) FOwner->FFocusedColumn = Value;
    FOwner->InvalidateTree();
}

void TLTHeader::SetSortColumn(TColumnIndex Value) {
    if (FOwner->IsLoading()) SortColumn = Value;
    else ApplySortColumn(Value);
}

void TLTHeader::ApplySortColumn(TColumnIndex Value) {
    // -1 means no sort column; any other value is clamped to the last column.
    Value = std::clamp(Value, -1, ColumnCount() - 1);
    if (Value == SortColumn) return;
    // Both the old and the new sort column's cells repaint, since each shows the sort mark.
    if (SortColumn >= 0) Invalidate(SortColumn);
    SortColumn = Value;
    if (SortColumn >= 0) Invalidate(SortColumn);
    AutoSortAfterChange();
}

void TLTHeader::SetSortDirection(TSortDirection Value) {
    if (Value == SortDirection) return;
    SortDirection = Value;
    Invalidate();
    AutoSortAfterChange();
}

void TLTHeader::AutoSortAfterChange() {
    // Sorts only outside BeginUpdate/EndUpdate, and only when automatic sorting or header-click
    // sorting is on.
    if ((FOwner->TreeOptions().AutoOptions().Contains(toAutoSort) || Options.Contains(hoHeaderClickAutoSort)) &&
        FOwner->UpdateCount() == 0)
        FOwner->SortTree(SortColumn, SortDirection, true);
}

void TLTHeader::SetOptions(THeaderOptions Value) {
    const THeaderOptions Old = Options;
    Options = Value;
    // Toggling hoAutoResize refits the auto-size column at once.
    if (Old.Contains(hoAutoResize) != Value.Contains(hoAutoResize) && UseColumns()) {
        FColumns->FitAutoSizeColumn();
        if (FOwner->HandleAllocated()) {
            FOwner->UpdateScrollBars(false);
            if (Value.Contains(hoAutoResize)) FOwner->InvalidateTree();
        }
    }
    if (FOwner->IsLoading() || !FOwner->HandleAllocated()) return;
    // The header band lies in the non-client area, so showing or hiding it needs a frame
    // recalculation.
    if (Old.Contains(hoVisible) != Value.Contains(hoVisible)) RefreshHeaderFrame();
    Invalidate();
    FOwner->InvalidateTree();
}

void TLTHeader::SetAutoSizeIndex(TColumnIndex Value) {
    if (Value == FAutoSizeIndex) return;
    FAutoSizeIndex = Value;
    if (Options.Contains(hoAutoResize)) FColumns->FitAutoSizeColumn();
}

void TLTHeader::SetHeight(int Value) {
    // Before the window exists, the value is stored without limits, and hsNeedScaling asks for
    // them later.
    if (!FOwner->HandleAllocated()) {
        FHeight = Value;
        States.Include(hsNeedScaling);
        return;
    }
    const TLTFixedAreaConstraints& C = FFixedAreaConstraints;
    // Total is the height that header and client share.
    const int Total = FOwner->ClientHeight() + FHeight;
    const int HiP = Total * C.MaxHeightPercent() / 100;
    const int LoP = Total * C.MinHeightPercent() / 100;
    // A percentage can move the pixel limits past each other, and the percentages are applied
    // last. Example: client 180 and header 20 give Total 200; a max of 10% gives 20, so a request
    // of 40 ends at 20.
    const int Lo = C.MaxHeightPercent() ? std::min(HiP, FMinHeight) : FMinHeight;
    const int Hi = C.MinHeightPercent() ? std::max(LoP, FMaxHeight) : FMaxHeight;
    Value = std::min(std::max(Lo, Value), Hi);
    if (C.MinHeightPercent()) Value = std::max(Value, LoP);
    if (C.MaxHeightPercent()) Value = std::min(Value, HiP);
    if (Value == FHeight) return;
    FHeight = Value;
    // During scaling the frame is left alone, because ReapplyFixedAreaConstraints refreshes it
    // itself.
    if (!FOwner->IsLoading() && !States.Contains(hsScaling)) RefreshHeaderFrame();
    FOwner->InvalidateTree();
    // UpdateWindow paints the change at once instead of waiting for the next paint message.
    UpdateWindow(FOwner->Handle());
}

void TLTHeader::SetMinHeight(int Value) {
    // The height is re-set so that it meets the new limits.
    FMinHeight = std::min(std::max(Value, 0), FMaxHeight);
    SetHeight(FHeight);
}

void TLTHeader::SetMaxHeight(int Value) {
    FMaxHeight = std::max(Value, FMinHeight);
    SetHeight(FHeight);
}

void TLTHeader::SetDefaultHeight(int Value) {
    Value = std::clamp(Value, FMinHeight, FMaxHeight);
    // A header still at the old default follows the new default.
    if (FHeight == FDefaultHeight) SetHeight(Value);
    FDefaultHeight = Value;
}

void TLTHeader::SetBackground(TColor Value) {
    if (Value == FBackground) return;
    FBackground = Value;
    Invalidate();
}

void TLTHeader::SetStyle(TLTHeaderStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    if (!FOwner->IsLoading()) Invalidate();
}

void TLTHeader::SetFont(const TFont& Value) {
    FFont.Assign(&Value);
    // Setting an explicit font stops the header from following the tree's font.
    FParentFont = false;
}

void TLTHeader::SetParentFont(bool Value) {
    if (Value == FParentFont) return;
    FParentFont = Value;
    // Turning the parent font back on copies the tree's current font.
    if (Value) FFont.Assign(&FOwner->Font());
}

// With automatic scaling the band grows to hold a line of the header font.
void TLTHeader::FontChanged() {
    // The band only grows, to the height of "Q" plus 1.5 times the largest column spacing.
    // Example: text 15 and spacing 4 give 15 + 4 + 2 = 21.
    if (FOwner->TreeOptions().AutoOptions().Contains(toAutoChangeScale)) {
        int Spacing = 0;
        for (int I = 0; I < ColumnCount(); ++I) Spacing = std::max(Spacing, FColumns->Items(I)->Spacing());
        TBitmap Scratch;
        Scratch.SetSize(1, 1);
        Scratch.Canvas().SetFont(FFont);
        int TextHeight = Scratch.Canvas().TextHeight(u"Q");
        SetHeight(std::max(FHeight, PixelSum((long long)TextHeight + Spacing + Spacing / 2)));
    }
    Invalidate();
}

void TLTHeader::Assign(const TLTHeader& Source) {
    SetAutoSizeIndex(Source.FAutoSizeIndex);
    SetBackground(Source.FBackground);
    FColumns->Assign(Source.FColumns.get());
    SetFont(Source.FFont);
    // The constraints are copied before the height, so that SetHeight clamps against the new
    // limits.
    FFixedAreaConstraints.Assign(Source.FFixedAreaConstraints);
    SetHeight(Source.FHeight);
    SetImages(Source.FImages);
    SetMainColumn(Source.GetMainColumn());
    SetOptions(Source.Options);
    SetParentFont(Source.FParentFont);
    SetSortColumn(Source.SortColumn);
    SetSortDirection(Source.SortDirection);
    SetStyle(Source.FStyle);
    // The final pass applies the copied constraints to the copied widths and height.
    ReapplyFixedAreaConstraints();
}

bool TLTHeader::InHeader(TPoint P) const {
    if (!FOwner->HandleAllocated()) return false;
    // P is in client coordinates and the band is in window coordinates, so the band is shifted by
    // the client's place in the window. Example: client top 22 and band 2..22 give -20..0.
    TRect R = FOwner->FHeaderRect;
    const TRect Client = ClientInWindowRect(FOwner);
    OffsetRect(R, -Client.Left, -Client.Top);
    return PtInRect(R, P);
}

bool TLTHeader::InHeaderSplitterArea(TPoint P) const {
    // The splitter is the strip within 2 pixels of the client's top edge.
    if (!Options.Contains(hoVisible) || P.Y < -2 || P.Y > 2 || !FOwner->HandleAllocated()) return false;
    TRect R = FOwner->FHeaderRect;
    R.Bottom += 2;
    const TRect Client = ClientInWindowRect(FOwner);
    OffsetRect(R, -Client.Left, -Client.Top);
    return PtInRect(R, P);
}

void TLTHeader::Invalidate(TColumnIndex Column, bool ExpandToBorder) {
    // The band is in the non-client area, so RDW_FRAME is needed to repaint it.
    if (!Options.Contains(hoVisible) || !FOwner->HandleAllocated()) return;
    TRect R = FOwner->FHeaderRect;
    if (FColumns->IsValidColumn(Column)) {
        const TLazyTreeColumn* C = FColumns->Items(Column);
        TRect Cell = C->GetRect();
        // Only the band shows: a cell far beyond it is cut to it.
        const long long Origin = FOwner->HeaderOriginX(C->Options().Contains(coFixed));
        Cell.Left = int(std::clamp<long long>(Cell.Left + Origin, R.Left, R.Right));
        Cell.Right = int(std::clamp<long long>(Cell.Right + Origin, R.Left, R.Right));
        if (ExpandToBorder) {
            // Columns to the right move with a width change, so the area reaches the band's end.
            // hoFullRepaintOnResize also reaches back to the band's start.
            if (Options.Contains(hoFullRepaintOnResize)) Cell.Left = R.Left;
            Cell.Right = R.Right;
        }
        R = Cell;
    }
    RedrawWindow(FOwner->Handle(), &R, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
}

int TLTHeader::ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                             TLTColumnOptions Options) {
    // Shares ChangeBy among the columns in the index range that have every option in Options. Each
    // round gives every column that can move an equal share, within its limit. The pixels left
    // over go one at a time to columns whose FBonusPixel does not yet match the direction.
    // Example: 10 over 3 columns gives 3 each, plus 1 to one column.
    if (ChangeBy == 0 || !UseColumns()) return 0;
    RangeStartCol = std::max(RangeStartCol, 0);
    RangeEndCol = std::min(RangeEndCol, ColumnCount() - 1);
    if (RangeStartCol > RangeEndCol) return 0;
    const bool Grow = ChangeBy > 0;
    const int Step = Grow ? 1 : -1;
    int Remaining = std::abs(ChangeBy);
    const int N0 = RangeEndCol - RangeStartCol + 1;
    std::vector<int> Width(static_cast<std::size_t>(N0)), Limit(static_cast<std::size_t>(N0));
    std::vector<bool> Eligible(static_cast<std::size_t>(N0));
    for (int I = 0; I < N0; ++I) {
        TLazyTreeColumn* C = FColumns->Items(RangeStartCol + I);
        Width[I] = C->Width();
        Limit[I] = Grow ? C->MaxWidth() : C->MinWidth();
        // A column qualifies only if it has all of the requested options.
        Eligible[I] = (C->Options() * Options) == Options;
    }
    auto CanMove = [&](int I) { return Eligible[I] && (Grow ? Width[I] < Limit[I] : Width[I] > Limit[I]); };
    auto Room = [&](int I) { return Grow ? (long long)Limit[I] - Width[I] : (long long)Width[I] - Limit[I]; };
    while (Remaining > 0) {
        long long Capacity = 0;
        int N = 0;
        for (;;) {
            Capacity = N = 0;
            // Capacity is the total room left before the movable columns reach their limits.
            for (int I = 0; I < N0; ++I)
                if (CanMove(I)) {
                    Capacity += Room(I);
                    ++N;
                }
            // While rescaling a shrink that does not fit lowers the widest column's limit by a tenth.
            if (!(Remaining > Capacity && States.Contains(hsScaling) && !Grow)) break;
            // The lowered limit is local to this call. SetWidth skips limits while hsScaling is
            // set, so the smaller width holds.
            int Widest = -1;
            for (int I = 0; I < N0; ++I)
                if (Eligible[I] && (Widest < 0 || Width[I] > Width[Widest])) Widest = I;
            if (Widest < 0 || Limit[Widest] <= 10) break;
            Limit[Widest] -= Limit[Widest] / 10;
        }
        // Once no column can move, the rest of ChangeBy is dropped.
        if (N == 0) break;
        // The request is cut to what the columns can take.
        Remaining = int(std::min<long long>(Remaining, Capacity));
        const int Each = Remaining / N;
        int Rest = Remaining % N;
        if (Each > 0)
            for (int I = 0; I < N0; ++I)
                if (CanMove(I)) {
                    const int Move = int(std::min<long long>(Each, Room(I)));
                    Width[I] += Move * Step;
                    Remaining -= Move;
                }
        // The odd pixels go one by one to columns that did not have one last time.
        int I = Grow ? 0 : N0 - 1;
        // Guard bounds the search for a column to take an odd pixel.
        int Guard = 0;
        while (Rest > 0 && Guard++ < 4 * N0 + 4) {
            TLazyTreeColumn* C = FColumns->Items(RangeStartCol + I);
            if (CanMove(I) && C->FBonusPixel != Grow) {
                Width[I] += Step;
                --Rest;
                --Remaining;
                C->FBonusPixel = Grow;
            }
            I += Grow ? 1 : -1;
            if (I < 0 || I >= N0) {
                // At the end of a sweep every eligible column's mark flips, so the next sweep
                // finds takers again.
                for (int J = 0; J < N0; ++J)
                    if (Eligible[J]) {
                        TLazyTreeColumn* E = FColumns->Items(RangeStartCol + J);
                        E->FBonusPixel = !E->FBonusPixel;
                    }
                I = Grow ? 0 : N0 - 1;
            }
        }
    }
    int Result = 0;
    // hsResizing keeps SetWidth from clearing FBonusPixel and from firing OnColumnResize.
    States.Include(hsResizing);
    TFinally Done{[this] { States.Exclude(hsResizing); }};
    for (int I = 0; I < N0; ++I) {
        if (!Eligible[I]) continue;
        TLazyTreeColumn* C = FColumns->Items(RangeStartCol + I);
        // Result counts the widths handed to SetWidth, before SetWidth applies its own limits.
        Result += Width[I] - C->Width();
        C->SetWidth(Width[I]);
    }
    return Result;
}

void TLTHeader::ShareWidthWithSpringColumns() {
    const int HeaderWidth = FOwner->FHeaderRect.Right - FOwner->FHeaderRect.Left;
    // Delta is the change in band width since the last call. The first call, with FLastWidth 0,
    // only records the width.
    float Delta = float(HeaderWidth - FLastWidth);
    if (Options.Contains(hoAutoSpring) && FLastWidth != 0 && Delta != 0) {
        const int Sign = Delta >= 0 ? 1 : -1;
        Delta = std::abs(Delta);
        int N = 0;
        for (int I = 0; I < ColumnCount(); ++I) {
            TLTColumnOptions O = FColumns->Items(I)->Options();
            if (O.Contains(coVisible) && O.Contains(coAutoSpring)) ++N;
        }
        if (N > 0) {
            // Each visible spring column gets an equal part, and fractions build up in
            // FSpringRest. Example: a band 5 pixels wider with 2 springs gives 2.5 each; a rest of
            // 0 becomes +2 with 0.5 kept.
            const float Part = Delta / float(N);
            for (int I = 0; I < ColumnCount(); ++I) {
                TLazyTreeColumn* C = FColumns->Items(I);
                if (!(C->Options().Contains(coVisible) && C->Options().Contains(coAutoSpring))) continue;
                float Rest = C->FSpringRest + Part;
                // Only whole pixels are applied, in the direction of the change.
                if (Rest >= 1) C->SetWidth(PixelSum(C->Width() + (long long)Sign * (long long)Rest));
                C->FSpringRest = Rest - std::trunc(Rest);
                Delta -= Part;
                if (Delta < 0) break;
            }
        }
    }
    FLastWidth = HeaderWidth;
}

void TLTHeader::ApplyScale(int M, int D) {
    // Equal factors, or a zero divisor, leave everything unchanged.
    if (M == D || D == 0) return;
    SetHeight(MulDiv(FHeight, M, D));
    // A header that follows the tree's font is not scaled here.
    if (!FParentFont) FFont.SetSize(MulDiv(FFont.Size(), M, D));
    for (int I = 0; I < ColumnCount(); ++I) {
        TLazyTreeColumn* C = FColumns->Items(I);
        C->SetWidth(MulDiv(C->Width(), M, D));
    }
}

void TLTHeader::ReapplyFixedAreaConstraints() {
    // Needs a live window and no loading or destruction; otherwise hsNeedScaling stays set for
    // later.
    if (FOwner->IsLoading() || FOwner->IsDestroying() || States.Contains(hsLoading) || !FOwner->HandleAllocated())
        return;
    // hsScaling lets SetWidth skip its limits and SetHeight skip its own frame refresh; TFinally
    // clears both flags.
    States.Include(hsScaling);
    TFinally Done{[this] { States.Exclude(hsScaling); States.Exclude(hsNeedScaling); }};
    SetHeight(FHeight);
    RefreshHeaderFrame();
    const TLTFixedAreaConstraints& C = FFixedAreaConstraints;
    if (C.MinHeightPercent() == 0 && C.MaxHeightPercent() == 0) return;
    for (int I = 0; I < ColumnCount(); ++I) {
        TLazyTreeColumn* Column = FColumns->Items(I);
        // A visible fixed column below its min width is raised directly, without notifications.
        if (Column->Options().Contains(coVisible) && Column->Options().Contains(coFixed) &&
            Column->FWidth < Column->FMinWidth)
            Column->FWidth = Column->FMinWidth;
    }
    const long long FixedW = FColumns->GetVisibleFixedWidth();
    const long long MinW = (long long)FOwner->ClientWidth() * C.MinWidthPercent() / 100;
    const long long MaxW = (long long)FOwner->ClientWidth() * C.MaxWidthPercent() / 100;
    // The total fixed width is pushed into its percentage range through ResizeColumns. Example:
    // client 1000 and a max of 25% with 300 of fixed width shrink the fixed columns by 50.
    if (C.MaxWidthPercent() && FixedW > MaxW)
        ResizeColumns(PixelSum(MaxW - FixedW), 0, ColumnCount() - 1, {coVisible, coFixed});
    else if (C.MinWidthPercent() && FixedW < MinW)
        ResizeColumns(PixelSum(MinW - FixedW), 0, ColumnCount() - 1, {coVisible, coFixed});
    FColumns->RefreshPositions();
}

void TLTHeader::AfterLoading() {
    // Values stored raw during loading are clamped now.
    MainColumn = UseColumns() ? std::clamp(MainColumn, 0, ColumnCount() - 1) : -1;
    SortColumn = std::clamp(SortColumn, -1, ColumnCount() - 1);
    FColumns->RebuildPositions();
    if (States.Contains(hsNeedScaling)) ReapplyFixedAreaConstraints();
    else RefreshHeaderFrame();
    // Force runs DoColumnResize even when the width came out unchanged.
    if (Options.Contains(hoAutoResize)) FColumns->FitAutoSizeColumn(true);
}

void TLTHeader::RefreshHeaderFrame() {
    if (!FOwner->HandleAllocated()) return;
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE, which reserves the band's height above the client.
    SetWindowPos(FOwner->Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    FOwner->RecomputeHeaderBand();
}

// ---------------------------------------------------------------------------
// The tree's side: the band in the frame, column resizes
// ---------------------------------------------------------------------------

// The band spans the window inside the border, bevel and border band: over the vertical scroll
// bar too, which starts below it.
void TBaseLazyTree::RecomputeHeaderBand() {
    // Without a window there is no band.
    if (!HandleAllocated()) {
        FHeaderRect = TRect{};
        return;
    }
    TRect R{0, 0, Width(), Height()};
    TPoint Inset;
    GetBorderInset(Inset);
    // The rectangle starts as the whole window and is shrunk by the border inset, then by
    // BorderWidth and any bevel.
    InflateRect(R, Inset.X, Inset.Y);
    int H = BorderWidth(), V = BorderWidth();
    if (BevelKind() != bkNone) {
        // A bevel side counts its width only when it is lowered or raised.
        auto Cut = [this](TBevelCut C) { return C == bvLowered || C == bvRaised ? BevelWidth() : 0; };
        const int E = Cut(BevelInner()) + Cut(BevelOuter());
        // Only the left and top edges move the band's start.
        if (BevelEdges().Contains(beLeft)) H += E;
        if (BevelEdges().Contains(beTop)) V += E;
    }
    InflateRect(R, -H, -V);
    // A rectangle turned inside out by the insets leaves no band. A hidden header gives height 0.
    if (R.Left > R.Right || R.Top > R.Bottom) R = TRect{};
    else R.Bottom = R.Top + (FHeader && FHeader->Options.Contains(hoVisible) ? FHeader->Height() : 0);
    FHeaderRect = R;
}

// The header band sits above the client area, inside the border.
void TBaseLazyTree::WMNCCalcSize(TMessage& Message) {
    TCustomControl::WMNCCalcSize(Message);
    if (!FHeader || !FHeader->Options.Contains(hoVisible) || !Message.LParam) return;
    TRect& R = *reinterpret_cast<TRect*>(Message.LParam);
    // The client's top moves down by the header's height, never past its bottom.
    R.Top = std::min(R.Bottom, R.Top + FHeader->Height());
}

void TBaseLazyTree::WMNCPaint(TMessage& Message) {
    TCustomControl::WMNCPaint(Message);
    if (Message.LParam) PaintBevelBorder(*reinterpret_cast<TCanvas*>(Message.LParam));
    // The band is recomputed on each frame paint, so the window's current size and border are
    // used.
    RecomputeHeaderBand();
    if (!FHeader || !FHeader->Options.Contains(hoVisible) || !Message.LParam) return;
    TCanvas& Frame = *reinterpret_cast<TCanvas*>(Message.LParam);
    // The scroll and fixed origins are passed separately, so that the fixed cells stay put while
    // the others scroll.
    FHeader->Columns().PaintHeader(Frame, FHeaderRect, HeaderOriginX(false), HeaderOriginX(true));
}

void TBaseLazyTree::DoColumnResize(TColumnIndex Column) {
    if (IsLoading() || !HandleAllocated()) return;
    // Multiline rows wrap to the column width, so their heights must be measured again.
    for (PLazyNode Run = GetFirstInitialized(); Run; Run = GetNextInitialized(Run))
        if (Run->States.Contains(vsMultiline)) Run->States.Exclude(vsHeightMeasured);
    UpdateScrollBars(true);
    if (Column >= 0) {
        TRect R = ClientRect();
        // Right to left a width change moves what lies left of the column's right edge.
        if (!FOptions->AutoOptions().Contains(toAutoSpanColumns) && FHeader->Columns().IsValidColumn(Column)) {
            const TLazyTreeColumn* C = FHeader->Columns()[Column];
            if (UseRightToLeftAlignment()) R.Right = PixelSum((long long)C->Left() + C->Width());
            else R.Left = C->Left();
        }
        InvalidateRect(Handle(), &R, false);
        FHeader->Invalidate(Column, true);
    }
    // While the user drags a column edge, the repaint happens at once.
    if (FHeader->States.Contains(hsColumnWidthTracking) && !FHeader->States.Contains(hsResizing))
        UpdateWindow(Handle());
    // OnColumnResize is held back during ResizeColumns.
    if (!FHeader->States.Contains(hsResizing) && OnColumnResize) OnColumnResize(FHeader.get(), Column);
    PlaceEditor();
}
