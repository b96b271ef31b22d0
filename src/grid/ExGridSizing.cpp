// The grid control's sizing of columns to their content.
#include "grid/ExGrid.h"
#include "grid/ExGridHeldColumns_p.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridText.h"

#include "framework/Windows.h"
#include "framework/GridExtent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Room kept beside a text: a drop-down button, a filter button, the sort indicator.
constexpr int DropDownButtonRoom = 16;
constexpr int FilterButtonRoom = 12;
constexpr int SortIndicatorRoom = 10;

// The widest of the text's lines, and the height of all of them.
TSize TextBlockSize(TCanvas& Canvas, const String& Text) {
    TSize size{0, 0};
    size_t start = 0;
    while (start <= Text.size()) {
        const size_t end = Text.find(u'\n', start);
        const String line = StripCR(Text.substr(start, end == String::npos ? String::npos : end - start));
        size.cx = std::max(size.cx, Canvas.TextWidth(line));
        size.cy += Canvas.TextHeight(line.empty() ? String(u"gh") : line);
        if (end == String::npos) break;
        start = end + 1;
    }
    return size;
}

// The columns of each width among First .. Last: how many, and the first.
struct TWidthRun {
    long long Count = 0;
    int First = 0;
};
std::map<int, TWidthRun> WidthRuns(const TCustomGrid& G, int First, int Last) {
    std::map<int, TWidthRun> runs;
    for (int c = First; c <= Last;) {
        const int w = G.ColWidths(c);
        int end = c + 1;
        while (end <= Last && G.ColWidths(end) == w) ++end;
        TWidthRun& run = runs[w];
        if (run.Count == 0) run.First = c;
        run.Count += end - c;
        c = end;
    }
    return runs;
}

// AutoFitColumns as one change: the widths of columns First .. Last scaled
// to Room (the grid's width less the scroll bar and the border) less the
// lines Lines, each width rounded as its own, what rounding left over
// shared out and the rest given to the first widest column.
void FitColumnsInOneStep(TCustomGrid& G, int First, int Last, int Room, int Lines) {
    const std::map<int, TWidthRun> runs = WidthRuns(G, First, Last);
    // The sum as the grid adds its widths: kept within int.
    const auto sumOf = [&](auto Width) {
        int sum = 0;
        for (const auto& [w, run] : runs) sum = GridAdvance(sum, Width(w) * run.Count);
        return sum;
    };
    const int sum = sumOf([](int w) { return 0LL + w; });
    if (sum == 0 || sum == Room) return;
    const double f = double(Room - Lines) / sum;
    long long total = 0;
    for (const auto& [w, run] : runs) total += std::llround(std::nearbyint(w * f)) * run.Count;
    const auto scaled = [&](int w) { return std::max(int(std::nearbyint(double(w) * double(total) / sum)), 0); };
    const long long n = 0LL + Last - First + 1;
    int rest = Room - sumOf([&](int w) { return 0LL + scaled(w); });
    int d = 0;
    if (n > 1 && rest > n) {
        d = rest / int(n);
        rest -= int(n) * d;
    }
    const auto fitted = [&](int w) { return std::max(scaled(w) + d, 0); };
    int widest = First, most = -1;
    for (const auto& [w, run] : runs)
        if (fitted(w) > most || (fitted(w) == most && run.First < widest)) {
            most = fitted(w);
            widest = run.First;
        }
    G.SetColWidthsFrom(First, Last + 1, [&](int c, int w) { return c == widest ? fitted(w) + rest : fitted(w); });
}

}  // namespace

std::vector<int> HeldColumnsOf(TGridCells& Cells, const std::vector<int>& Rows, int Total) {
    std::vector<int> holds;
    const auto keepEach = [&] {
        std::sort(holds.begin(), holds.end());
        holds.erase(std::unique(holds.begin(), holds.end()), holds.end());
    };
    // Each column once, also for a million rows of cells: told apart as they come.
    std::size_t kept = 0;
    for (int r : Rows) {
        for (int c = Cells.NextHeldColumn(r, 0); c < Total; c = Cells.NextHeldColumn(r, c + 1)) holds.push_back(c);
        if (holds.size() > 2 * kept + 4096) {
            keepEach();
            kept = holds.size();
        }
    }
    keepEach();
    return holds;
}

int TExStringGrid::ClampColWidth(int Value) const { return ClampToSizeLimits(Value, FMinColWidth, FMaxColWidth); }

int TExStringGrid::ClampRowHeight(int Value) const { return ClampToSizeLimits(Value, FMinRowHeight, FMaxRowHeight); }

// The width the cells of column Index ask for, measured on Canvas. Held
// lists the rows that hold a cell (nil: the store is asked as the walk goes).
int TExStringGrid::ColumnContentsWidth(int Index, TCanvas& canvas, const std::vector<int>* Held) {
    const int rc = RealColIndex(Index);
    int widest = 0, rotatedWidest = 0;
    // The rows ColumnSize.Rows names, the last fixed row's next one included for arFixed.
    int first = 0, last = RowCount() - 1;
    if (FColumnSize.Rows() == arNormal) {
        first = FixedRows();
        last = RowCount() - FFixedFooters;
    } else if (FColumnSize.Rows() == arFixed) {
        last = FixedRows();
    }
    last = std::min(last, RowCount() - 1);
    // The rows past the last that may show a text are alike: the first of
    // them stands for all, unless a drop-down button may be asked for per
    // row. The sort indicator's and the filter button's rows are looked at.
    const bool perRowButton = FControlLook.DropDownAlwaysVisible || OnHasComboBox;
    if (!perRowButton) last = std::min(last, std::max({TextRowExtent(), FSortSettings.Row(), FFilterDropDownRow}));
    // So are the data rows before it whose cell holds no text and no
    // object: one cell far down would otherwise have millions measured.
    // (The display hooks may give any of them a text.)
    const bool hooked = perRowButton || OnGetDisplText || OnGetDisplWideText || FHasNodeRows;
    bool emptyMeasured = false;
    const auto alikeEmpty = [&](int r) {
        if (hooked || r < FixedRows() || r == FSortSettings.Row() || r == FFilterDropDownRow) return false;
        if (!Data().TextView(rc, r).empty() || Data().Object(rc, r)) return false;
        const bool measured = emptyMeasured;
        emptyMeasured = true;
        return measured;
    };
    const auto measure = [&](int r) {
        canvas.Font().Assign(r < FixedRows() ? &FFixedFont : &Font());
        const TCellType t = GetCellType(rc, r);
        const TPoint graphic = GetCellGraphicSize(rc, r);
        int w = graphic.X;
        String text = GetCellEx(rc, r);
        if (int angle = 0; t == ctRotated && IsRotated(rc, r, angle)) {
            // A turned text needs the width of its turned extent, margins included.
            const TSize ext = canvas.TextExtent(text);
            rotatedWidest = std::max(rotatedWidest, RotatedTextSize(ext.cx, ext.cy, angle).X);
            return;
        }
        w += TextBlockSize(canvas, text).cx;
        // Room for what is drawn beside the text: a drop-down button shown in
        // every combo cell, the filter row's button and the sort indicator.
        if (FControlLook.DropDownAlwaysVisible && DoHasComboBox(Index, r)) w += DropDownButtonRoom;
        if (FTools->FilterDropDownAuto && r == FFilterDropDownRow && DoGetColumnFilter(rc)) w += FilterButtonRoom;
        if (ShowsSortIndicator(Index, r) && rc == FSortSettings.Column()) w += SortIndicatorRoom;
        // A graphic over the whole width asks for its own width only.
        const TCellGraphic* g = GetCellGraphic(rc, r);
        if (g && g->CellHAlign == haFull) w = graphic.X - (2 * GridLineWidth() + 2 + FXYOffset.X);
        widest = std::max(widest, w);
    };
    // Once a row alike has been measured, the walk goes on to the next row
    // told apart: one that holds a cell, the sort row or the filter row.
    std::size_t heldAt = 0;
    const auto nextToldApart = [&](int r) {
        int next = INT_MAX;
        if (Held) {
            while (heldAt < Held->size() && (*Held)[heldAt] <= r) ++heldAt;
            if (heldAt < Held->size()) next = (*Held)[heldAt];
        } else {
            next = Data().NextHeldRow(r + 1);
        }
        for (int special : {FSortSettings.Row(), FFilterDropDownRow})
            if (special > r) next = std::min(next, special);
        return next;
    };
    for (int r = first; r <= last;) {
        if (!alikeEmpty(r) && !IsXMergedCell(rc, r)) measure(r);
        r = !hooked && emptyMeasured && r >= FixedRows() ? nextToldApart(r) : r + 1;
    }
    return std::max(widest + TotalXOffset() + 2 * GridLineWidth() + 2, rotatedWidest);
}

// The width a sizing found, as the column takes it: grown only, when
// asked, and offered to the width event.
int TExStringGrid::ContentsWidthTaken(int Index, int Width, bool GrowOnly) {
    if (GrowOnly && ColWidths(Index) >= Width) return ColWidths(Index);
    DoUpdateColumnSizeAuto(Index, Width);
    return ClampColWidth(Width);
}

void TExStringGrid::SizeColToContents(int Index, bool GrowOnly) {
    if (Index < 0 || Index >= ColCount()) return;
    TBitmap measure;
    measure.SetWidth(1);
    measure.SetHeight(1);
    const int width = ColumnContentsWidth(Index, measure.Canvas(), nullptr);
    if (GrowOnly && ColWidths(Index) >= width) return;
    SetColWidths(Index, ContentsWidthTaken(Index, width, false));
}

void TExStringGrid::AutoSizeCol(int Index, int Padding) {
    SizeColToContents(Index, FSizeGrowOnly);
    if (Padding != 0 && Index >= 0 && Index < ColCount()) SetColWidths(Index, ClampColWidth(ColWidths(Index) + Padding));
}

// Which of the displayed columns First .. Last size alike: those of
// columns where no row holds a cell (a text or an object), which no fixed
// row, sort indicator or filter button tells apart, while no hook may
// give a cell a text or a button and no column of the grid's own looks
// differs. Empty where none may.
std::vector<char> TExStringGrid::AlikeColumns(int First, int Last, const std::vector<int>& Held) {
    std::vector<char> alike;
    const bool hooked = FControlLook.DropDownAlwaysVisible || OnHasComboBox || OnGetDisplText || OnGetDisplWideText ||
                        FHasNodeRows || FTools->FilterDropDownAuto || FColumnSize.Stretch();
    if (hooked || Last < First) return alike;
    const int total = TotalColCount();
    const std::vector<int> holds = HeldColumnsOf(Data(), Held, total);
    // The sort column shows its indicator.
    const int plain = PlainColumnsFrom();
    alike.assign(std::size_t(Last - First + 1), 0);
    for (int c = First; c <= Last; ++c) {
        const int rc = RealColIndex(c);
        alike[std::size_t(c - First)] = rc >= plain && rc < total && !std::binary_search(holds.begin(), holds.end(), rc) &&
                                        rc != FSortSettings.Column();
    }
    return alike;
}

// Each column is sized as AutoSizeCol sizes it, in order; the columns
// alike take the width the first of them asks for, and all of them take
// their widths in one step, where each column's change would otherwise be
// told on its own (millions of columns a few bytes declare).
void TExStringGrid::AutoSizeColumns(bool DoFixedCols, int Padding) {
    const int first = DoFixedCols ? 0 : FixedCols();
    const int last = DoFixedCols ? ColCount() - 1 : ColCount() - 1 - FFixedRightCols;
    if (last < first) return;
    std::vector<int> held;
    for (int r = Data().NextHeldRow(0); r != INT_MAX; r = Data().NextHeldRow(r + 1)) held.push_back(r);
    const std::vector<char> alike = AlikeColumns(first, last, held);
    if (alike.empty()) {
        for (int c = first; c <= last; ++c) AutoSizeCol(c, Padding);
        return;
    }
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& canvas = measure.Canvas();
    int alikeWidth = -1;
    // The widths as runs of one width, each from its first column: the
    // columns alike mostly take one.
    std::vector<std::pair<int, int>> widths;
    for (int c = first; c <= last; ++c) {
        int w = 0;
        if (!alike[std::size_t(c - first)]) {
            w = ContentsWidthTaken(c, ColumnContentsWidth(c, canvas, &held), FSizeGrowOnly);
        } else {
            if (alikeWidth < 0) alikeWidth = ColumnContentsWidth(c, canvas, &held);
            w = ContentsWidthTaken(c, alikeWidth, FSizeGrowOnly);
        }
        if (Padding != 0) w = ClampColWidth(w + Padding);
        if (widths.empty() || widths.back().second != w) widths.emplace_back(c, w);
    }
    SetColWidthsFrom(first, last + 1, [&](int c, int) {
        const auto run = std::upper_bound(widths.begin(), widths.end(), std::pair{c, INT_MAX});
        return std::prev(run)->second;
    });
}

TExStringGrid::TAlikeRows TExStringGrid::AlikeRows(int First) {
    const int to = std::max(First, RowCount() - FFixedFooters);
    // A colour hook may give any row another font, a display hook (or a
    // node row's count) any row a text: the hooks are named once, with the
    // other walks'.
    if (!RowsWithoutCellsAlike(rlTexts | rlSizes)) return {to, to, -1, &Data()};
    TAlikeRows alike{to, to, Row(), &Data()};
    for (int r = std::max(First, FixedRows()); r < to; ++r)
        if (r != alike.Current && RowWithoutCells(Data(), r)) {
            alike.From = r;
            break;
        }
    return alike;
}

// Each row the walk measures is looked at once; the rows between that
// follow the first alike are passed by.
int TExStringGrid::TAlikeRows::Next(int ARow) const {
    ++ARow;
    // The rows without cells up to the next held one, the current row or
    // the end are passed by in one step.
    while (Follows(ARow)) {
        int next = std::min(Cells->NextHeldRow(ARow), To);
        if (Current > ARow) next = std::min(next, Current);
        ARow = std::max(next, ARow + 1);
    }
    return ARow;
}

void TExStringGrid::AutoSizeCells(bool DoFixedCells, int PaddingX, int PaddingY) {
    BeginUpdate();
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& canvas = measure.Canvas();
    const int firstCol = DoFixedCells ? 0 : FixedCols(), firstRow = DoFixedCells ? 0 : FixedRows();
    const TAlikeRows alike = AlikeRows(firstRow);
    // What each column, in turn, asks of the rows alike.
    std::vector<int> alikeHeights;
    // The data columns where no row holds a cell ask every row what the
    // first of them asks (AlikeColumns): it alone is measured, and the
    // widths it asked for are kept to give the others theirs in one step
    // (millions of columns a few bytes declare). Hidden columns leave a
    // displayed column's graphic apart from its real one's: not then.
    std::vector<char> alikeCols;
    if (NumHiddenColumns() == 0 && ColCount() > firstCol) {
        std::vector<int> held;
        for (int r = Data().NextHeldRow(0); r != INT_MAX; r = Data().NextHeldRow(r + 1)) held.push_back(r);
        alikeCols = AlikeColumns(firstCol, ColCount() - 1, held);
    }
    const auto isAlikeCol = [&](int c) { return !alikeCols.empty() && c >= FixedCols() && alikeCols[std::size_t(c - firstCol)]; };
    int firstAlikeCol = -1;
    std::vector<int> alikeWidths;
    for (int c = firstCol; c < ColCount(); ++c) {
        const int rc = RealColIndex(c);
        if (isAlikeCol(c)) {
            if (firstAlikeCol >= 0) continue;
            firstAlikeCol = c;
        }
        int best = FSizeGrowOnly ? ColWidths(c) : 0;
        for (int r = firstRow; r < RowCount(); r = alike.Next(r)) {
            const bool fixed = r < FixedRows() || c < FixedCols();
            canvas.Font().Assign(fixed ? &FFixedFont : &Font());
            const TSize text = TextBlockSize(canvas, GetCellEx(rc, r));
            const TPoint graphic = GetCellGraphicSize(c, r);
            const int w = text.cx + graphic.X + PaddingX + FXYOffset.X;
            const int h = text.cy + graphic.Y + PaddingY + FXYOffset.Y;
            if (r == alike.From && alike.Many()) alikeHeights.push_back(h);
            if (c == firstAlikeCol) alikeWidths.push_back(w);
            // Columns take their widest cell; rows only grow.
            if (!IsXMergedCell(rc, r) && w > best) {
                const int v = ClampColWidth(w);
                if (v > best) {
                    SetColWidths(c, v);
                    best = v;
                }
            }
            if (!IsYMergedCell(rc, r) && h > RowHeights(r)) {
                const int v = ClampRowHeight(h);
                if (v > RowHeights(r)) SetRowHeights(r, v);
            }
        }
    }
    if (alike.Many())
        SetRowHeightsFrom(alike.From + 1, alike.To, [&](int r, int height) {
            if (!alike.Follows(r)) return height;
            for (int h : alikeHeights)
                if (h > height) height = std::max(height, ClampRowHeight(h));
            return height;
        });
    // The other columns alike take what the walk above gives the first,
    // each from its own width.
    if (firstAlikeCol >= 0)
        SetColWidthsFrom(firstAlikeCol + 1, ColCount(), [&](int c, int width) {
            if (!isAlikeCol(c)) return width;
            int best = FSizeGrowOnly ? width : 0;
            bool set = false;
            for (int w : alikeWidths)
                if (w > best && ClampColWidth(w) > best) {
                    best = ClampColWidth(w);
                    set = true;
                }
            return set ? best : width;
        });
    EndUpdate();
}

int TExStringGrid::ContentsRowHeight(int Index, int Padding) {
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& canvas = measure.Canvas();
    int highest = 0;
    // A cell that holds nothing, in a column of no looks of its own, is as
    // high as any other such cell of the row, where no hook may give it a
    // text or a font: the first of them is measured for all.
    const bool alike = RowsWithoutCellsAlike(rlTexts | rlSizes);
    const int plain = PlainColumnsFrom();
    int emptyHeight = -1;
    const auto measureCell = [&](int c) {
        const int rc = RealColIndex(c);
        const bool empty = alike && c >= FixedCols() && rc >= plain && Data().TextView(rc, Index).empty() &&
                           !Data().Object(rc, Index);
        if (empty && emptyHeight >= 0) return;
        if (IsYMergedCell(rc, Index) || IsIgnoredColumn(rc)) return;
        const int h = CellContentsHeight(canvas, c, rc, Index, Padding);
        if (empty) emptyHeight = h;
        highest = std::max(highest, h);
    };
    // Once an empty cell is measured, the walk goes from held cell to held
    // cell of the row, where each column shows its own (none hidden).
    const bool byHeld = alike && NumHiddenColumns() == 0;
    for (int c = 0; c < ColCount();) {
        measureCell(c);
        c = byHeld && emptyHeight >= 0 ? std::min(Data().NextHeldColumn(Index, c + 1), ColCount()) : c + 1;
    }
    return highest + TotalYOffset() + 2 * GridLineWidth() + (FXYOffsetTopLeftOnly ? 2 : 0);
}

// One cell's height as ContentsRowHeight measures it.
int TExStringGrid::CellContentsHeight(TCanvas& canvas, int c, int rc, int Index, int Padding) {
    canvas.Font().Assign(Index < FixedRows() || c < FixedCols() ? &FFixedFont : &Font());
    canvas.Font().SetSize(canvas.Font().Size() + FZoomFactor);
    const String text = GetCellEx(rc, Index);
    int t = 0;
    if (!text.empty()) {
        TRect r = Rect(0, 0, std::max(1, ColWidths(c) - TotalXOffset()), 0);
        t = canvas.DrawText(text, r, DT_CALCRECT | DT_NOPREFIX | (WordWrap() ? DT_WORDBREAK : 0u));
    }
    const TCellType type = GetCellType(rc, Index);
    int g = CalcCellGraphicSize(rc, Index, Padding).Y;
    if (const TCellGraphic* graphic = GetCellGraphic(rc, Index)) {
        // A graphic over the whole height keeps the default height when alone, else follows the text.
        if (graphic->CellVAlign == vaFull) g = t == 0 ? DefaultRowHeight() : 0;
        if ((type == ctDataCheckBox || type == ctVirtCheckBox) && g > 0) t = 0;
    }
    int h = t + g;
    if (type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRadioButton)
        h = DefaultRowHeight();
    return h;
}

void TExStringGrid::SizeRowToContents(int Index, bool GrowOnly, int Padding) {
    if (Index < 0 || Index >= RowCount()) return;
    const int height = ContentsRowHeight(Index, Padding);
    const bool allVisible = VisibleRowCount() == RowCount();
    const bool typing = FEditMode && FSizeWhileTyping.Height();
    if (GrowOnly && RowHeights(Index) >= height) return;
    SetRowHeights(Index, ClampRowHeight(height));
    // A row grown past the bottom scrolls the edited cell back into view.
    if (allVisible && typing && VisibleRowCount() != RowCount()) {
        ShowInplaceEdit();
        if (InplaceEditor()) InplaceEditor()->SetSelStart(int(InplaceEditor()->Text().size()));
    }
}

void TExStringGrid::SizeRowToLines(int Index, int Lines, int Padding) {
    if (Index < 0 || Index >= RowCount()) return;
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& canvas = measure.Canvas();
    canvas.Font().Assign(Index < FixedRows() ? &FFixedFont : &Font());
    canvas.Font().SetSize(canvas.Font().Size() + FZoomFactor);
    TBrush brush;
    DoGetCellColor(FixedCols(), Index, {}, brush, canvas.Font());
    const int h = canvas.TextHeight(u"gh");
    SetRowHeights(Index, ClampRowHeight(Padding + Lines * (h + h / 8)));
}

void TExStringGrid::AutoSizeRow(int Index, int Padding) {
    SizeRowToContents(Index, FSizeGrowOnly, Padding);
    if (Padding != 0 && Index >= 0 && Index < RowCount())
        SetRowHeights(Index, ClampRowHeight(RowHeights(Index) + Padding));
}

void TExStringGrid::AutoSizeRows(bool DoFixedRows, int Padding) {
    if (RowCount() == 0) return;
    const int first = DoFixedRows ? 0 : FixedRows();
    const TAlikeRows alike = AlikeRows(first);
    ExportNotification(0, first);
    for (int r = first; r < RowCount(); r = alike.Next(r)) {
        ExportNotification(5, r);
        if (WordWrap()) {
            AutoSizeRow(r, 0);
            if (Padding != 0) SetRowHeights(r, ClampRowHeight(RowHeights(r) + Padding));
        } else {
            SizeRowToLines(r, MaxRowLines(r), Padding);
        }
    }
    if (alike.Many()) SizeAlikeRows(alike, Padding);
    ApplyScrollBarAlways(false);
    ExportNotification(2, -1);
}

// The rows after the first of the rows alike take in one step what
// AutoSizeRows gave it: by lines a height of their own, by content as the
// first one measured, grown only with SizeGrowOnly, Padding added after.
void TExStringGrid::SizeAlikeRows(const TAlikeRows& Alike, int Padding) {
    if (!WordWrap()) {
        const int lines = RowHeights(Alike.From);
        SetRowHeightsFrom(Alike.From + 1, Alike.To,
                          [&](int r, int height) { return Alike.Follows(r) ? lines : height; });
        return;
    }
    const int measured = ContentsRowHeight(Alike.From, 0);
    SetRowHeightsFrom(Alike.From + 1, Alike.To, [&](int r, int height) {
        if (!Alike.Follows(r)) return height;
        if (!FSizeGrowOnly || height < measured) height = std::max(ClampRowHeight(measured), 0);
        return Padding != 0 ? ClampRowHeight(height + Padding) : height;
    });
}

void TExStringGrid::AutoFitColumns(bool DoFixedCells) {
    const bool vertBar = FScrollBarAlways == saVert ||
                         (ScrollBars() != ssNone && VisibleRowCount() + FixedRows() < RowCount());
    const int sb = vertBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int bw = BorderStyle() != bsSingle ? 0 : Ctl3D() ? 4 : 2;
    const int first = DoFixedCells ? 0 : FixedCols();
    const int last = DoFixedCells ? ColCount() - 1 : ColCount() - 1 - FFixedRightCols;
    int room = Width();
    if (!DoFixedCells) {
        for (int c = 0; c < std::min(first, ColCount()); ++c) room -= ColWidths(c);
        for (int c = std::max(last + 1, 0); c < ColCount(); ++c) room -= ColWidths(c);
    }
    int lw = Options().Contains(goVertLine) ? GridLineWidth() * (ColCount() - FixedCols() - FFixedRightCols) : 0;
    if (Options().Contains(goFixedVertLine) && DoFixedCells) lw += FixedCols() + FFixedRightCols;
    auto rangeSum = [&] {
        int sum = 0;
        for (int c = first; c <= last; ++c) sum = GridAdvance(sum, ColWidths(c));
        return sum;
    };
    if (last < first) return;
    // Each step below would lay out the grid again, over millions of
    // columns a few bytes declare: where no step in between can move the
    // view or stretch a column, the widths are worked out from the columns
    // of each width and taken in one step.
    const bool between = (FColchgFlg && FColumnSize.Stretch()) || ColSized || TCustomGrid::LeftCol() != TCustomGrid::FixedCols() ||
                         TCustomGrid::TopRow() != TCustomGrid::FixedRows();
    if (ColCount() >= 2 && !between) {
        FitColumnsInOneStep(*this, first, last, room - sb - bw, lw);
        return;
    }
    if (ColCount() < 2) {
        SetColWidths(0, Width() - sb - 5);
    } else {
        const int sum = rangeSum();
        if (sum == 0 || sum == room - sb - bw) return;
        const double f = double(room - sb - bw - lw) / sum;
        long long total = 0;
        for (int c = first; c <= last; ++c) total += std::llround(std::nearbyint(ColWidths(c) * f));
        // The columns take their widths in one step: a grid may have millions.
        SetColWidthsFrom(first, last + 1,
                         [&](int, int w) { return int(std::nearbyint(double(w) * double(total) / sum)); });
    }
    // What rounding left over is shared out, the rest going to the widest column.
    const int n = last - first + 1;
    int rest = room - (rangeSum() + sb + bw);
    if (n > 1 && rest > n) {
        const int d = rest / n;
        SetColWidthsFrom(first, last + 1, [&](int, int w) { return w + d; });
        rest -= n * d;
    }
    int widest = first;
    for (int c = first; c <= last; ++c)
        if (ColWidths(c) > ColWidths(widest)) widest = c;
    SetColWidths(widest, ColWidths(widest) + rest);
}

void TExStringGrid::SizeToCols() {
    int sum = 0;
    for (int c = 0; c < ColCount(); ++c) sum = GridAdvance(sum, ColWidths(c));
    SetClientWidth(sum);
}

void TExStringGrid::SizeToRows() {
    int sum = 0;
    for (int r = 0; r < RowCount(); ++r) sum = GridAdvance(sum, RowHeights(r));
    SetClientHeight(sum);
}

void TExStringGrid::SizeToCells() {
    const TScrollStyle bars = ScrollBars();
    SetScrollBars(ssNone);
    SizeToCols();
    SizeToRows();
    SetScrollBars(bars);
}
