// Row nodes: a node row heads a span of rows that contracting hides; the
// marks live in column 0's cell data, so they travel with their rows.
// Grouping builds its header and summary rows on them. The tools object is
// made and torn down here too.
#include "grid/ExGrid.h"
#include "grid/ExGridTools_p.h"

#include "grid/foundation/GridColors.h"
#include "grid/foundation/GridOptions.h"

#include "framework/BalloonTip.h"
#include "framework/Resources.h"

#include <algorithm>

// Marks a row as a node from column 0's cell properties. The inherited CellBoolean is true while
// the node is contracted: ContractNode sets it and ExpandNode clears it. NodeAt accepts the
// graphic only when its CellType is ctNode.
class TNodeGraphic : public TCellGraphic {
public:
    // The rows the node covers, counting the node row itself. RaiseLevels and GetParentRow count
    // from the node row. A span of zero or less makes SpanEnd run to the next node row on screen,
    // and RaiseLevels then touches the node row alone.
    int Span = 0;
    // Child header rows inside the span, kept by UpdateSubNodeCount (InsertChildRow adds one,
    // RemoveChildRow takes one). GroupCountText subtracts them: a span of 6 with 2 sub-nodes
    // counts 6 - 2 - 1 = 3 data rows.
    int SubNodes = 0;
    // The displayed row the node was made at, as AddNode records it.
    int DisplRow = 0;
    // Stays -1 except on a sub-group header, where SubGroup stores the column the header was made
    // for. SubUnGroup removes only the nodes whose value matches its column.
    int Value = -1;
};

// Rows hidden by contracting carry this level: no filter level releases them.
static constexpr int NodeHideLevel = -1;

// Each state object is owned by a unique_ptr. The footer panel is created raw with the grid passed
// in, and the destructor deletes it.
TExGridTools::TExGridTools(TExStringGrid& AGrid)
    : TGridDataTools(AGrid), FPrint(std::make_unique<TPrintState>()), FGroup(std::make_unique<TGroupState>()),
      FSort(std::make_unique<TSortState>()), FFilter(std::make_unique<TFilterState>()),
      FOleDrag(std::make_unique<TOleDragState>()), FPaste(std::make_unique<TPasteState>()) {
    CreateSearchFooter();
    FFooterPanel = new TFooterPanel(&FGrid);
}

// The panels, lists and windows call back into the tools: they go first.
TExGridTools::~TExGridTools() {
    delete FSearchPanel;
    delete FFooterPanel;
    delete FDropList;
    delete FDropCheckList;
    delete FFocusWindow;
    delete FBalloonTip;
    delete FLookMenu;
}

// Takes a displayed row. It returns null when the row is out of range, when column 0 has no
// properties, or when the graphic there is not a node. A summary row's plain TCellGraphic fails
// the cast, so summaries are never taken for nodes.
TNodeGraphic* TExGridTools::NodeAt(int ARow) {
    if (ARow < 0 || ARow >= FGrid.RowCount() || !FGrid.CellPropsAssigned(0, ARow)) return nullptr;
    auto* g = dynamic_cast<TNodeGraphic*>(FGrid.GetCellProperties(0, ARow)->GraphicObject());
    return g && g->CellType == ctNode ? g : nullptr;
}

// Takes a real row. A shown row is looked up through its display index. A hidden row has no
// display index, so its column 0 properties are fetched from the hidden rows' lists through
// LevelProps.
TNodeGraphic* TExGridTools::NodeAtReal(int ARow) {
    if (!FGrid.IsHiddenRow(ARow)) return NodeAt(FGrid.DisplRowIndex(ARow));
    TCellProperties* p = LevelProps(ARow);
    auto* g = p ? dynamic_cast<TNodeGraphic*>(p->GraphicObject()) : nullptr;
    return g && g->CellType == ctNode ? g : nullptr;
}

// Column 0 properties of a real row. For a shown row they come from the displayed grid. For a
// hidden row they come from the first grid item that covers it. The result is null when neither
// has them.
TCellProperties* TExGridTools::LevelProps(int ARow) {
    if (!FGrid.IsHiddenRow(ARow)) {
        int d = FGrid.DisplRowIndex(ARow);
        return d >= 0 && d < FGrid.RowCount() ? FGrid.GetCellProperties(0, d) : nullptr;
    }
    for (const TGridItem& i : FGrid.FGridItems)
        if (i.Covers(ARow)) return dynamic_cast<TCellProperties*>(i.Object(0));
    return nullptr;
}

// Adds Delta to the node level of Span real rows, starting at ARow and clamped to the total row
// count. Levels never drop below 0. AddNode with span 3 at row 5 raises rows 5, 6 and 7 by one,
// and RemoveNode lowers the same rows again.
void TExGridTools::RaiseLevels(int ARow, int Span, int Delta) {
    for (int r = ARow; r < ARow + Span && r < FGrid.TotalRowCount(); ++r)
        if (TCellProperties* p = LevelProps(r)) p->SetNodeLevel(std::max(0, p->NodeLevel() + Delta));
}

// Returns one past the last real row of a span. With a positive span this is simply ARow + Span.
// Otherwise the displayed rows after ARow are scanned for the next node. For example, a span-0
// node at real row 3 with the next node shown at display 7 (real 10) ends at 10. With no later
// node the end is the total row count.
int TExGridTools::SpanEnd(int ARow, int Span) {
    if (Span > 0) return ARow + Span;
    int d = FGrid.DisplRowIndex(ARow) + 1;
    while (d < FGrid.RowCount() && !NodeAt(d)) ++d;
    return d < FGrid.RowCount() ? FGrid.RealRowIndex(d) : FGrid.TotalRowCount();
}

// FHasNodeRows is the flag DisplTextView and DoGetDisplText test before they treat column 1 as
// carrying group counts.
void TExGridTools::NodesChanged() { FGrid.FHasNodeRows = FNumNodes > 0; }

// Takes a real row. Rows out of range and hidden rows are ignored, so a node is made only on a
// shown row.
void TExGridTools::AddNode(int ARow, int Span) {
    if (ARow < 0 || ARow >= FGrid.TotalRowCount() || FGrid.IsHiddenRow(ARow)) return;
    // Each spanned row keeps its level in properties of its own: a node
    // over the millions of rows a few bytes declare is refused first.
    TLoadRows levels;
    // The sum is taken in long long so that a huge Span cannot overflow int. A span of zero or
    // less still counts the node row as one row.
    const long long end = std::min<long long>((long long)ARow + std::max(Span, 1), FGrid.TotalRowCount());
    for (long long r = ARow; r < end; ++r) levels.Cell(0, r);
    CheckCellsMade(levels, TCellsMade::Properties(levels.RowCount()), u"making a node of ", false);
    int d = FGrid.DisplRowIndex(ARow);
    TCellProperties* p = FGrid.GetCellProperties(0, d);
    auto* g = new TNodeGraphic;
    g->CellType = ctNode;
    g->Span = Span;
    g->DisplRow = d;
    // An earlier graphic of the base graphic type in the cell is freed before the node graphic
    // replaces it.
    if (auto* old = dynamic_cast<TCellGraphicBase*>(p->GraphicObject())) delete old;
    p->SetGraphicObject(g);
    // The node row itself is raised too, so a top-level node has level 1 and the rows inside it
    // share that level.
    RaiseLevels(ARow, std::max(Span, 1), 1);
    // The first node repaints column 0, where the node glyphs appear.
    if (++FNumNodes == 1) FGrid.RepaintCol(0);
    NodesChanged();
    // When the current cell sits in column 0, it moves to column 1 if a second column exists.
    if (FGrid.Col() == 0 && FGrid.ColCount() > 1) FGrid.SetCol(1);
}

// Takes a real row; a row without a node is ignored.
void TExGridTools::RemoveNode(int ARow) {
    TNodeGraphic* g = NodeAtReal(ARow);
    if (!g) return;
    // The node is opened first so its span's rows are shown again before their levels are lowered.
    // The node is then fetched anew, because the expansion changes the rows' state.
    ExpandNode(ARow);
    g = NodeAtReal(ARow);
    // Lowers the same rows AddNode raised, as long as the span has not been changed in between.
    RaiseLevels(ARow, std::max(g->Span, 1), -1);
    TCellProperties* p = LevelProps(ARow);
    // The graphic is detached from the properties before it is freed, so the cell never points at
    // a deleted object.
    p->SetGraphicObject(nullptr);
    delete g;
    FNumNodes = std::max(0, FNumNodes - 1);
    NodesChanged();
    FGrid.InvalidateGrid();
}

// Removal expands each node before it goes, so the rows it reveals below are scanned later in the
// same loop. Nodes nested inside are removed as well.
void TExGridTools::RemoveAllNodes() {
    for (int d = 0; d < FGrid.RowCount(); ++d)
        if (NodeAt(d)) RemoveNode(FGrid.RealRowIndex(d));
    FGrid.InvalidateGrid();
}

bool TExGridTools::IsNode(int ARow) { return NodeAt(ARow) != nullptr; }

bool TExGridTools::IsSummary(int ARow) {
    if (ARow < 0 || ARow >= FGrid.RowCount() || !FGrid.CellPropsAssigned(0, ARow)) return false;
    auto* g = dynamic_cast<TCellGraphic*>(FGrid.GetCellProperties(0, ARow)->GraphicObject());
    return g && g->CellType == ctSummary;
}

// True means contracted, because CellBoolean is set by ContractNode. Rows that are not nodes
// report false.
bool TExGridTools::GetNodeState(int ARow) {
    TNodeGraphic* g = NodeAt(ARow);
    return g && g->CellBoolean;
}

// Takes a displayed row and acts on its real row. Value true contracts the node and false expands
// it. A row that is not a node, or one already in the asked state, is left alone.
void TExGridTools::SetNodeState(int ARow, bool Value) {
    if (!NodeAt(ARow) || GetNodeState(ARow) == Value) return;
    if (Value) ContractNode(FGrid.RealRowIndex(ARow));
    else ExpandNode(FGrid.RealRowIndex(ARow));
}

// Returns -1 for a row that is not a node. A node's level counts itself, so a top-level node
// reports 1.
int TExGridTools::GetNodeLevel(int ARow) {
    return NodeAt(ARow) ? FGrid.GetCellProperties(0, ARow)->NodeLevel() : -1;
}

int TExGridTools::GetNodeSpan(int ARow) {
    TNodeGraphic* g = NodeAt(ARow);
    return g ? g->Span : -1;
}

// Changes only the stored span. The levels and the hidden rows are left as they are.
void TExGridTools::SetNodeSpan(int ARow, int Span) {
    if (TNodeGraphic* g = NodeAt(ARow)) g->Span = Span;
}

void TExGridTools::UpdateNodeSpan(int ARow, int Delta) {
    if (TNodeGraphic* g = NodeAt(ARow)) g->Span += Delta;
}

int TExGridTools::GetSubNodeCount(int ARow) {
    TNodeGraphic* g = NodeAt(ARow);
    return g ? g->SubNodes : 0;
}

void TExGridTools::UpdateSubNodeCount(int ARow, int Delta) {
    if (TNodeGraphic* g = NodeAt(ARow)) g->SubNodes += Delta;
}

// Takes a real row. With ExpandOne set, every other open node on screen is contracted first,
// except the ancestors of this one.
void TExGridTools::ExpandNode(int ARow) {
    if (FCellNode.ExpandOne()) {
        // The node's own ancestors stay open, or it would vanish with them.
        std::vector<int> keep;
        // Ancestors are kept as real rows, because each contraction below shifts the display
        // indexes. The climb stops when GetParentRow finds nothing or returns the row itself,
        // which it does for a node with no parent.
        for (int p = FGrid.IsHiddenRow(ARow) ? -1 : GetParentRow(FGrid.DisplRowIndex(ARow)); p >= 0;) {
            keep.push_back(FGrid.RealRowIndex(p));
            const int up = GetParentRow(p);
            if (up < 0 || up == p) break;
            p = up;
        }
        // RowCount is read again on every pass, since each contraction removes displayed rows.
        for (int d = FGrid.FixedRows(); d < FGrid.RowCount(); ++d) {
            const int real = FGrid.RealRowIndex(d);
            if (real != ARow && IsNode(d) && !GetNodeState(d) && std::ranges::find(keep, real) == keep.end())
                ContractNode(real);
        }
    }
    TNodeGraphic* g = NodeAtReal(ARow);
    // Nothing happens for a row that is not a node, for an open node, or for a node whose own row
    // is hidden.
    if (!g || !g->CellBoolean || FGrid.IsHiddenRow(ARow)) return;
    g->CellBoolean = false;
    int d = FGrid.DisplRowIndex(ARow);
    // While contracted, the next displayed row is the first row after the hidden span, so its real
    // index ends the span. With no next row, the span ends at the total row count. A span of zero
    // or less is measured by SpanEnd instead.
    int end = d + 1 < FGrid.RowCount() ? FGrid.RealRowIndex(d + 1) : FGrid.TotalRowCount();
    if (g->Span <= 0) end = SpanEnd(ARow, g->Span);
    // Disjunct row selection is switched off while the rows come back. The saved setting is
    // restored on both the normal and the exception path.
    bool disjunct = FGrid.MouseActions().DisjunctRowSelect();
    FGrid.MouseActions().SetDisjunctRowSelect(false);
    FGrid.BeginUpdate();
    try {
        // Unhides real rows ARow+1 through end-1. A span of one row has nothing to unhide.
        if (end - 1 >= ARow + 1) FGrid.UnHideRows(ARow + 1, end - 1);
    } catch (...) {
        FGrid.EndUpdate();
        FGrid.MouseActions().SetDisjunctRowSelect(disjunct);
        throw;
    }
    FGrid.EndUpdate();
    FGrid.MouseActions().SetDisjunctRowSelect(disjunct);
    FGrid.CalcFooter(-1);
}

void TExGridTools::ContractNode(int ARow) {
    // The in-place editor is closed before anything is hidden.
    FGrid.HideInplaceEdit();
    TNodeGraphic* g = NodeAtReal(ARow);
    if (!g || g->CellBoolean || FGrid.IsHiddenRow(ARow)) return;
    g->CellBoolean = true;
    int end = SpanEnd(ARow, g->Span);
    // Nested nodes found contracted come back expanded with this one: their
    // rows are hidden already and return when this node expands.
    for (int r = ARow + 1; r < end; ++r)
        if (TNodeGraphic* inner = NodeAtReal(r); inner && inner->CellBoolean && !FGrid.IsHiddenRow(r))
            inner->CellBoolean = false;
    if (end - 1 >= ARow + 1) {
        // Marks the rows of the span that grid items already held hidden before this contraction,
        // indexed from ARow.
        std::vector<bool> was(size_t(end - ARow), false);
        for (const TGridItem& i : FGrid.FGridItems)
            for (int r = std::max(i.Idx(), ARow + 1); r < end && r - i.Idx() < i.Run(); ++r) was[size_t(r - ARow)] = true;
        FGrid.BeginUpdate();
        FGrid.HideRows(ARow + 1, end - 1);
        for (TGridItem& i : FGrid.FGridItems)
            if (i.Idx() > ARow && i.Idx() < end && !was[size_t(i.Idx() - ARow)]) i.SetLevel(NodeHideLevel);
        FGrid.EndUpdate();
    }
    FGrid.CalcFooter(-1);
}

// ExpandOne is switched off during the loop, or each expansion would contract the others. Rows
// revealed by an expansion are scanned later in the same loop, so nested closed nodes open too.
void TExGridTools::ExpandAll() {
    if (FNumNodes <= 0) return;
    FGrid.BeginUpdate();
    const bool one = FCellNode.ExpandOne();
    FCellNode.SetExpandOne(false);
    for (int d = FGrid.FixedRows(); d < FGrid.RowCount(); ++d)
        if (TNodeGraphic* g = NodeAt(d); g && g->CellBoolean) ExpandNode(FGrid.RealRowIndex(d));
    FCellNode.SetExpandOne(one);
    FGrid.EndUpdate();
    FGrid.CalcFooter(-1);
}

// Everything is expanded first, so each span maps onto consecutive displayed rows. Each outermost
// node is then marked closed and its rows are collected, and all of them are hidden in one
// HideRowList call.
void TExGridTools::ContractAll() {
    FGrid.BeginUpdate();
    ExpandAll();
    std::vector<int> rows;
    for (int d = FGrid.FixedRows(); d < FGrid.RowCount();) {
        TNodeGraphic* g = NodeAt(d);
        if (!g) {
            ++d;
            continue;
        }
        g->CellBoolean = true;
        // A positive span is counted in displayed rows. Otherwise the real end from SpanEnd is
        // turned back into a display index.
        int end = g->Span > 0 ? d + g->Span : FGrid.DisplRowIndex(SpanEnd(FGrid.RealRowIndex(d), g->Span));
        for (int r = d + 1; r < end && r < FGrid.RowCount(); ++r) rows.push_back(r);
        // The scan jumps past the whole span. A node at display 2 with span 4 hides rows 3, 4 and
        // 5, and the scan goes on at 6. Nested nodes inside stay marked open.
        d = std::max(end, d + 1);
    }
    FGrid.HideRowList(rows);
    FGrid.EndUpdate();
    FGrid.CalcFooter(-1);
}

// Takes a displayed row. It returns the nearest node above whose level is lower and whose span,
// less the rows hidden inside it, still reaches ARow. If none is found, a node row returns itself
// and any other row returns -1. Starting at level 65535 lets any node count as a parent of a plain
// row.
int TExGridTools::GetParentRow(int ARow) {
    if (FNumNodes <= 0) return -1;
    int level = 65535, result = -1;
    if (NodeAt(ARow)) {
        level = GetNodeLevel(ARow);
        result = ARow;
    }
    // A node's rows on screen are its span less the rows its contracted
    // nodes (itself included) hide between it and ARow.
    int hidden = 0;
    for (int r = ARow - 1; r >= FGrid.FixedRows(); --r) {
        TNodeGraphic* g = NodeAt(r);
        if (!g) continue;
        // Worked example: node at row 2, level 1, span 10, with a contracted node at row 4 of span
        // 5 hiding 4 rows. For displayed row 7 the node at 4 gives 4 + 5 - 4 = 5, which is not
        // past 7. The node at 2 gives 2 + 10 - 4 = 8, which is past 7, so row 2 is the parent.
        if (g->CellBoolean) hidden += g->Span - 1;
        if (GetNodeLevel(r) < level && r + g->Span - hidden > ARow) return r;
    }
    return result;
}

// Tells PaintNodeColumn how to draw a row's branch line. A node row gets 0. A row whose next row
// is at the same or a deeper level gets 2, and the line runs on. Any other row gets 1, and the
// line ends at its middle.
int TExGridTools::GetNodeSpanType(int ARow) {
    if (NodeAt(ARow)) return 0;
    int next = ARow + 1;
    // Footer rows and the final row are excluded, so the next row must lie strictly before them.
    int last = FGrid.RowCount() - 1 - FGrid.FixedFooters();
    if (next < last && FGrid.CellPropsAssigned(0, next) && FGrid.CellPropsAssigned(0, ARow) &&
        FGrid.GetCellProperties(0, next)->NodeLevel() >= FGrid.GetCellProperties(0, ARow)->NodeLevel())
        return 2;
    return 1;
}

// Takes a real row, which must be shown. The new row joins the span of the row's parent. The
// parent and every enclosing node of lower level gain one span row and one sub-node, and each is
// expanded so the new row is shown.
void TExGridTools::InsertChildRow(int ARow, int InsertAt) {
    if (FGrid.IsHiddenRow(ARow)) return;
    int r = FGrid.DisplRowIndex(ARow);
    int p = GetParentRow(r);
    int level = 1;
    int parentReal = -1;
    if (p >= 0) {
        parentReal = FGrid.RealRowIndex(p);
        UpdateNodeSpan(p, 1);
        UpdateSubNodeCount(p, 1);
        ExpandNode(parentReal);
        level = FGrid.GetCellProperties(0, p)->NodeLevel();
        // Every enclosing node grows with it.
        int q = p;
        int cur = level;
        // Climbs while the current level is above 1. Only an ancestor whose level is lower than
        // the current one is grown, so the climb adds one row per enclosing level.
        while (cur > 1) {
            int up = GetParentRow(q);
            if (up < 0 || up == q) break;
            int upLevel = FGrid.GetCellProperties(0, up)->NodeLevel();
            if (upLevel < cur) {
                UpdateNodeSpan(up, 1);
                UpdateSubNodeCount(up, 1);
                ExpandNode(FGrid.RealRowIndex(up));
                cur = upLevel;
            }
            q = up;
        }
        // Expansions shift the display indexes, so both rows are looked up again from their real
        // indexes.
        r = FGrid.DisplRowIndex(ARow);
        p = FGrid.DisplRowIndex(parentReal);
    }
    int at;
    // On a node row with InsertAt 0, the new row goes right below it and takes over the node row's
    // texts, its objects from column 1 on, and its row key. The node row keeps only its column 0
    // properties, where its node mark lives.
    if (NodeAt(r) && InsertAt == 0) {
        at = r + 1;
        FGrid.DoInsertRows(at, 1);
        for (int c = 0; c < FGrid.TotalColCount(); ++c) {
            FGrid.SetGridCell(c, at, FGrid.GetGridCell(c, r));
            FGrid.SetGridCell(c, r, u"");
            if (c >= 1) {
                FGrid.SetGridObject(c, at, FGrid.GetGridObject(c, r));
                FGrid.SetGridObject(c, r, nullptr);
            }
        }
        FGrid.Data().MoveRowKey(r, at);
    } else {
        at = r + InsertAt;
        FGrid.DoInsertRows(at, 1);
    }
    // The hidden rows below the new row moved down with it (DoInsertRows);
    // those between the parent and it stay above it.
    if (p >= 0) FGrid.GetCellProperties(0, at)->SetNodeLevel(level);
    FGrid.InvalidateGrid();
}

// Takes a real row, which must be shown. Each enclosing node loses one span row and one sub-node,
// but only while its span is above 1. The climb stops at level 1 or at an ancestor whose level is
// not below the first parent's level. Every node on the way is expanded.
void TExGridTools::RemoveChildRow(int ARow) {
    if (FGrid.IsHiddenRow(ARow)) return;
    int r = FGrid.DisplRowIndex(ARow);
    int p = GetParentRow(r);
    if (p >= 0 && p != r) {
        int l = GetNodeLevel(p);
        if (GetNodeSpan(p) > 1) {
            UpdateNodeSpan(p, -1);
            UpdateSubNodeCount(p, -1);
        }
        for (;;) {
            ExpandNode(FGrid.RealRowIndex(p));
            if (GetNodeLevel(p) <= 1) break;
            int up = GetParentRow(p);
            if (up < 0 || up == p || GetNodeLevel(up) >= l) break;
            p = up;
            if (GetNodeSpan(p) > 1) {
                UpdateNodeSpan(p, -1);
                UpdateSubNodeCount(p, -1);
            }
        }
        r = FGrid.DisplRowIndex(ARow);
    }
    FGrid.RemoveRowsInternal(r, 1);
    // The maximum row count drops with the removed row and never goes below zero.
    FGrid.FMaxRowCount = std::max(0, FGrid.FMaxRowCount - 1);
}

// Reuses any graphic already in the cell and changes its type. A node's graphic made a summary is
// then no longer found by NodeAt.
void TExGridTools::SetSummaryRow(int ARow) {
    if (ARow < 0 || ARow >= FGrid.TotalRowCount() || FGrid.IsHiddenRow(ARow)) return;
    TCellProperties* p = FGrid.GetCellProperties(0, FGrid.DisplRowIndex(ARow));
    auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject());
    if (!g) {
        g = new TCellGraphic;
        p->SetGraphicObject(g);
    }
    g->CellType = ctSummary;
}

// ---------------------------------------------------------------------------
// Grouping: a header row (a node) before each run of equal values of one
// column, that column taken out, and optionally a summary row per group.

namespace {

// Only the colours that are not clNone are applied, so the row keeps the rest of its look.
void HeaderLook(TExStringGrid& G, int ARow) {
    TGrouping& gr = G.Grouping();
    if (gr.HeaderColor() != clNone) G.SetRowColor(ARow, gr.HeaderColor());
    if (gr.HeaderColorTo() != clNone) G.SetRowColorTo(ARow, gr.HeaderColorTo());
    if (gr.HeaderTextColor() != clNone) G.SetRowFontColor(ARow, gr.HeaderTextColor());
}

void SummaryLook(TExStringGrid& G, int ARow) {
    TGrouping& gr = G.Grouping();
    if (gr.SummaryColor() != clNone) G.SetRowColor(ARow, gr.SummaryColor());
    if (gr.SummaryColorTo() != clNone) G.SetRowColorTo(ARow, gr.SummaryColorTo());
    if (gr.SummaryTextColor() != clNone) G.SetRowFontColor(ARow, gr.SummaryTextColor());
}

void PlainLook(TExStringGrid& G, int ARow) {
    G.SetRowColor(ARow, clNone);
    G.SetRowColorTo(ARow, clNone);
    G.SetRowFontColor(ARow, clNone);
}

// Cells from column From to the last as one cell in the given colours.
void MergeRow(TExStringGrid& G, int ARow, TColor Color, TColor ColorTo, TColor TextColor, int From = 1) {
    // At least two columns from From onward are needed. With 5 columns and From 1, columns 1 to 4
    // become one cell.
    if (From >= G.ColCount() - 1) return;
    G.MergeCells(From, ARow, G.ColCount() - From, 1);
    TCellProperties* p = G.GetCellProperties(From, ARow);
    if (Color != clNone) p->SetBrushColor(Color);
    if (ColorTo != clNone) p->SetBrushColorTo(ColorTo);
    if (TextColor != clNone) p->SetFontColor(TextColor);
}

}  // namespace

bool TExGridTools::IsGrouping() const { return FGroup->Active; }

// Column 0 holds the node marks: grouping by it could not be undone. The
// column is a real one: hidden columns count, so the last may be grouped.
void TExGridTools::Group(int Colindex) {
    // Fixed columns and column 0 are refused. So is an index at or past the total count, which
    // includes hidden columns.
    if (Colindex < FGrid.FixedCols() || Colindex <= 0 || Colindex >= FGrid.TotalColCount()) return;
    // Room is checked before anything changes, including the ungrouping of an earlier grouping.
    if (FGrid.RowCount() > FGrid.FixedRows()) CheckGroupRoom();
    if (GroupColumn != -1) UnGroup();
    if (FGrid.RowCount() <= FGrid.FixedRows()) return;
    TGrouping& gr = FGrid.Grouping();
    bool summary = gr.Summary();
    FGrid.BeginUpdate();
    // Grouping reads as active only while the rows are built. It is cleared on both the normal and
    // the exception path.
    FGroup->Active = true;
    try {
        int c = Colindex;
        GroupColumn = c;
        // A real column: a hidden one before it shifts its shown place.
        FGroup->Width = FGrid.AllColWidths(c);
        FGroup->Caption = FGrid.FixedRows() > 0 ? FGrid.GetGridCell(c, 0) : String();
        FGroup->Footer = FGrid.FixedFooters() > 0 ? FGrid.GetGridCell(c, FGrid.RowCount() - 1) : String();
        if (FGrid.SortSettings().AutoSortForGrouping()) {
            FGrid.SortSettings().SetColumn(c);
            QSort();
        }
        // The header text goes into column 1. When grouping by column 1 it goes into column 2
        // instead, which becomes column 1 once the grouped column is removed. UnGroup reads the
        // text back the same way after it reinserts the column.
        int valueCol = c == 1 ? 2 : 1;
        int header = -1;
        // Closes the group of header H whose data end at Last; the summary of
        // the group before goes directly above H.
        auto close = [&](int& H, int& Last) {
            if (summary && H > FGrid.FixedRows()) {
                FGrid.InsertRows(H, 1);
                SetSummaryRow(FGrid.RealRowIndex(H));
                if (!gr.MergeSummary()) SummaryLook(FGrid, H);
                ++H;
                ++Last;
            }
            AddNode(FGrid.RealRowIndex(H), Last - H + 1);
        };
        String prev;
        int r = FGrid.FixedRows();
        // The bound is read again on every pass, because every inserted row moves the last data
        // row.
        while (r <= FGrid.RowCount() - FGrid.FixedFooters() - 1) {
            String v = FGrid.GetGridCell(c, r);
            if (header >= 0 && v == prev) {
                ++r;
                continue;
            }
            if (header >= 0) {
                int last = r - 1;
                int before = header;
                close(header, last);
                // The scan moves down by the summary row the close inserted.
                r += header - before;
            }
            // The header is inserted above the first row of the new value. Stepping 2 skips the
            // header and that row. Example: with data A, A, B below one fixed row, headers land at
            // rows 1 and 4, with spans 3 and 2.
            FGrid.InsertRows(r, 1);
            FGrid.SetCellEx(valueCol, r, v);
            if (!gr.MergeHeader()) HeaderLook(FGrid, r);
            header = r;
            prev = v;
            r += 2;
        }
        if (header >= 0) {
            int last = FGrid.RowCount() - FGrid.FixedFooters() - 1;
            close(header, last);
            if (!gr.MergeHeader()) HeaderLook(FGrid, header);
            // close only inserts a summary above the next header, so the last group's summary is
            // appended here.
            if (summary) {
                int at = last + 1;
                FGrid.InsertRows(at, 1);
                SetSummaryRow(FGrid.RealRowIndex(at));
                if (!gr.MergeSummary()) SummaryLook(FGrid, at);
            }
        }
        // The grouped column is removed only after every row has been built, so the loop could
        // read it throughout.
        FGrid.RemoveCols(c, 1);
        if (gr.MergeHeader() || (gr.MergeSummary() && summary))
            for (int row = FGrid.FixedRows(); row < FGrid.RowCount(); ++row) {
                if (gr.MergeHeader() && IsNode(row))
                    MergeRow(FGrid, row, gr.HeaderColor(), gr.HeaderColorTo(), gr.HeaderTextColor());
                else if (gr.MergeSummary() && summary && IsSummary(row))
                    MergeRow(FGrid, row, gr.SummaryColor(), gr.SummaryColorTo(), gr.SummaryTextColor());
            }
        // Expanding the first node with ExpandOne set contracts every other group, leaving only
        // the first one open.
        if (FCellNode.ExpandOne())
            for (int row = FGrid.FixedRows(); row < FGrid.RowCount(); ++row)
                if (IsNode(row)) {
                    ExpandNode(FGrid.RealRowIndex(row));
                    break;
                }
        // Removing a column can leave the current column past the end, so it is moved back to the
        // first non-fixed column.
        if (FGrid.Col() >= FGrid.ColCount()) FGrid.SetCol(FGrid.FixedCols());
        if (FGrid.RowCount() > FGrid.FixedRows()) FGrid.SetRow(FGrid.FixedRows());
    } catch (...) {
        FGroup->Active = false;
        FGrid.EndUpdate();
        throw;
    }
    FGroup->Active = false;
    FGrid.EndUpdate();
}

// Grouping adds a header row (and with summaries a summary row) at the
// least, and puts every data row and header in a node, whose level each
// keeps in properties of its own: a grid that cannot take the rows, or
// whose levels would pass what a load may hold, is refused before its
// rows are sorted or anything else changes, naming the counts.
void TExGridTools::CheckGroupRoom() {
    const int added = FGrid.Grouping().Summary() ? 2 : 1;
    CheckGridGrowth(FGrid.ColCount(), (long long)FGrid.RowCount() + added);
    TLoadRows levels;
    // The last row the levels will cover once the new rows exist. Ten rows with one fixed row, no
    // footers and summaries give 10 + 2 - 1 = 11, so rows 1 to 11 are checked.
    const long long last = (long long)FGrid.RowCount() - FGrid.FixedFooters() + added - 1;
    for (long long r = FGrid.FixedRows(); r <= last; ++r) levels.Cell(0, r);
    CheckCellsMade(levels, TCellsMade::Properties(levels.RowCount()), u"grouping ", false);
}

// Does nothing when no column above 0 is grouped.
void TExGridTools::UnGroup() {
    if (GroupColumn <= 0) return;
    TGrouping& gr = FGrid.Grouping();
    FGrid.BeginUpdate();
    const bool one = FCellNode.ExpandOne();
    FCellNode.SetExpandOne(false);
    // Expanding everything makes every span a run of consecutive displayed rows, so the header,
    // its span and its summary can be found by display index.
    ExpandAll();
    int c = GroupColumn;
    // The grouped column returns at its old index with its saved width, caption and footer text.
    FGrid.InsertCols(c, 1);
    FGrid.SetAllColWidths(c, FGroup->Width);
    if (FGrid.FixedRows() > 0) FGrid.SetCellEx(c, 0, FGroup->Caption);
    if (FGrid.FixedFooters() > 0) FGrid.SetCellEx(c, FGrid.RowCount() - 1, FGroup->Footer);
    int valueCol = c == 1 ? 2 : 1;
    FGroup->Active = true;
    String value;
    int r = FGrid.FixedRows();
    // Each header hands its value to the data rows that follow it. Summary and header rows are
    // removed without advancing, so the next row slides into r.
    while (r <= FGrid.RowCount() - FGrid.FixedFooters() - 1) {
        if (IsSummary(r)) {
            // A summary without its header (the last one): it goes too.
            if (FGrid.IsMergedCell(1, r)) FGrid.SplitCells(1, r);
            PlainLook(FGrid, r);
            FGrid.RemoveRows(r, 1);
            continue;
        }
        if (!IsNode(r)) {
            FGrid.SetCellEx(c, r, value);
            ++r;
            continue;
        }
        int span = GetNodeSpan(r);
        // The group's summary row sits right after its span, because Group inserts it above the
        // next header.
        if (gr.Summary() && IsSummary(r + span)) {
            if (FGrid.IsMergedCell(1, r + span)) FGrid.SplitCells(1, r + span);
            PlainLook(FGrid, r + span);
            FGrid.RemoveRows(r + span, 1);
        }
        // The value is read before the header row is removed.
        value = FGrid.GetGridCell(valueCol, r);
        if (FGrid.IsMergedCell(1, r)) FGrid.SplitCells(1, r);
        RemoveNode(FGrid.RealRowIndex(r));
        PlainLook(FGrid, r);
        FGrid.RemoveRows(r, 1);
    }
    FGroup->Active = false;
    GroupColumn = -1;
    FCellNode.SetExpandOne(one);
    FGrid.EndUpdate();
    FGrid.InvalidateGrid();
}

// -1 ungroups and a positive column groups. Zero and other negative values are ignored.
void TExGridTools::SetGroupColumn(int Value) {
    if (Value == -1) UnGroup();
    else if (Value > 0) Group(Value);
}

// Methods 1 to 8 pick the calculation; any other method does nothing. Contracted nodes are
// skipped. The data rows run from r+1 to r+span-1, and the result goes into the summary row at
// r+span when summaries are on, or into the header otherwise. Span 4 at row 2 sums rows 3 to 5
// into row 6.
void TExGridTools::GroupCalc(int Colindex, int Method) {
    if (Method < 1 || Method > 8) return;
    bool summary = FGrid.Grouping().Summary();
    for (int r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r) {
        if (!IsNode(r) || GetNodeState(r)) continue;
        int span = GetNodeSpan(r);
        int from = r + 1, to = r + span - 1;
        int target = summary ? r + span : r;
        if (target >= FGrid.RowCount()) continue;
        double v = 0;
        switch (Method) {
            case 1: v = ColumnSum(Colindex, from, to); break;
            case 2: v = ColumnAvg(Colindex, from, to); break;
            case 3: v = ColumnMin(Colindex, from, to); break;
            case 4: v = ColumnMax(Colindex, from, to); break;
            // A count writes the number of data rows as an integer and skips the floating-point
            // write below.
            case 5: FGrid.SetInts(Colindex, target, span - 1); continue;
            case 6:
                // Without a handler, the value written stays 0.
                if (OnGroupCalc) OnGroupCalc(&FGrid, Colindex, from, to, v);
                break;
            case 7: v = ColumnDistinct(Colindex, from, to); break;
            case 8: v = ColumnStdDev(Colindex, from, to); break;
        }
        FGrid.SetFloats(Colindex, target, v);
    }
}

namespace {

void FooterCalc(TExStringGrid& G, int ACol, TColumnCalcType Type) {
    // The footer calculation is set only while the floating footer is visible.
    if (G.FloatingFooter().Visible()) G.FloatingFooter().SetColumnCalc(ACol, Type);
}

}  // namespace

// GroupSum, GroupAvg, GroupMin, GroupMax and GroupCount each fill the group rows and then give the
// floating footer the matching calculation.
void TExGridTools::GroupSum(int Colindex) {
    GroupCalc(Colindex, 1);
    FooterCalc(FGrid, Colindex, acSUM);
}

void TExGridTools::GroupAvg(int Colindex) {
    GroupCalc(Colindex, 2);
    FooterCalc(FGrid, Colindex, acAVG);
}

void TExGridTools::GroupMin(int Colindex) {
    GroupCalc(Colindex, 3);
    FooterCalc(FGrid, Colindex, acMIN);
}

void TExGridTools::GroupMax(int Colindex) {
    GroupCalc(Colindex, 4);
    FooterCalc(FGrid, Colindex, acMAX);
}

void TExGridTools::GroupCount(int Colindex) {
    GroupCalc(Colindex, 5);
    FooterCalc(FGrid, Colindex, acCOUNT);
}

// ---------------------------------------------------------------------------
// Second-level groups: a header row (a child row of the enclosing group,
// made a node whose value names the column) before each run of equal texts.

// The column is a real one, as in Group; the next real column takes the
// header texts.
void TExGridTools::SubGroup(int Colindex) {
    // A column must leave a next real column, which receives the header texts.
    int c = Colindex;
    if (c < FGrid.FixedCols() || c + 1 >= FGrid.TotalColCount()) return;
    TGrouping& gr = FGrid.Grouping();
    FGrid.BeginUpdate();
    GroupColumn = c;
    FGroup->Width = FGrid.AllColWidths(c);
    FGroup->Caption = FGrid.FixedRows() > 0 ? FGrid.GetCellEx(c, 0) : String();
    FGroup->Footer = FGrid.FixedFooters() > 0 ? FGrid.GetCellEx(c, FGrid.RowCount() - 1) : String();
    // A merged header starts at its text, in the column after c.
    auto headerLook = [&](int r) {
        if (gr.MergeHeader()) MergeRow(FGrid, r, gr.HeaderColor(), gr.HeaderColorTo(), gr.HeaderTextColor(), c + 1);
        else HeaderLook(FGrid, r);
    };
    // The sub-group header at Header gets its node over the rows before End.
    auto close = [&](int Header, int End) {
        // Nothing is closed when there is no open header, or when the row is already a node or a
        // summary. The node spans from the header to End, and Value records the column for
        // SubUnGroup.
        if (Header < 0 || IsNode(Header) || IsSummary(Header)) return;
        AddNode(FGrid.RealRowIndex(Header), End - Header);
        NodeAt(Header)->Value = c;
    };
    int header = -1;
    bool havePrev = false;
    String prev;
    // The scan starts one row below the first row after the fixed rows.
    int r = FGrid.FixedRows() + 1;
    while (r <= FGrid.RowCount() - FGrid.FixedFooters() - 1) {
        // Node and summary rows close the current sub-group and reset the comparison, so a run
        // never crosses a group boundary.
        bool special = IsNode(r) || IsSummary(r);
        String v = FGrid.GetCellEx(c, r);
        if (special || !havePrev || v != prev) {
            close(header, r);
            header = -1;
            if (!special) {
                // Inserting at offset 0 above a data row puts the new header at r inside the
                // enclosing group, and the data row moves to r+1.
                InsertChildRow(FGrid.RealRowIndex(r), 0);
                FGrid.SetCellEx(c + 1, r, v);
                headerLook(r);
                header = r;
                ++r;  // the data row moved below its header
            }
        }
        if (special) {
            havePrev = false;
        } else {
            prev = v;
            havePrev = true;
            // The data row's text in the column is cleared, since the header now carries it.
            // SubUnGroup writes it back.
            FGrid.SetCellEx(c, r, u"");
        }
        ++r;
    }
    // The last open sub-group ends at the first footer row.
    close(header, FGrid.RowCount() - FGrid.FixedFooters());
    if (gr.Summary()) {
        int at = FGrid.RowCount() - FGrid.FixedFooters();
        FGrid.InsertRows(at, 1);
        SetSummaryRow(FGrid.RealRowIndex(at));
        if (gr.MergeSummary()) MergeRow(FGrid, at, gr.SummaryColor(), gr.SummaryColorTo(), gr.SummaryTextColor());
        else SummaryLook(FGrid, at);
    }
    if (FGrid.RowCount() > FGrid.FixedRows()) FGrid.SetRow(FGrid.FixedRows());
    FGrid.EndUpdate();
}

// Everything is expanded first. Each sub-group header of column c gives up its text, loses its
// node and is removed through RemoveChildRow, which shrinks the enclosing spans. Without
// advancing, the next row slides into r. Plain rows below receive the last text read.
void TExGridTools::SubUnGroup(int Colindex) {
    int c = Colindex;
    FGrid.BeginUpdate();
    ExpandAll();
    String text;
    int r = FGrid.FixedRows();
    while (r <= FGrid.RowCount() - FGrid.FixedFooters() - 1) {
        TNodeGraphic* g = NodeAt(r);
        if (g && g->Value == c) {
            text = FGrid.GetCellEx(c + 1, r);
            if (FGrid.IsMergedCell(c + 1, r)) FGrid.SplitCells(c + 1, r);
            RemoveNode(FGrid.RealRowIndex(r));
            PlainLook(FGrid, r);
            RemoveChildRow(FGrid.RealRowIndex(r));
            continue;
        }
        if (!g) FGrid.SetCellEx(c, r, text);
        ++r;
    }
    FGrid.EndUpdate();
}

// ---------------------------------------------------------------------------
// Node look, node presses and the group rules of display and input

void TGridLookObject::Changed() {
    // Without an owner, a change repaints nothing.
    if (FOwner) FOwner->InvalidateGrid();
}

// A source that is not a TCellNode is ignored. Otherwise every setting and both glyphs are copied,
// followed by a single Changed.
void TCellNode::Assign(const TPersistent* Source) {
    const auto* n = dynamic_cast<const TCellNode*>(Source);
    if (!n) return;
    FColor = n->FColor;
    FNodeColor = n->FNodeColor;
    FNodeType = n->FNodeType;
    FNodeIndent = n->FNodeIndent;
    FShowTree = n->FShowTree;
    FShowTreeFull = n->FShowTreeFull;
    FTreeColor = n->FTreeColor;
    FExpandOne = n->FExpandOne;
    FExpandGlyph.Assign(&n->FExpandGlyph);
    FContractGlyph.Assign(&n->FContractGlyph);
    Changed();
}

// With precise node clicks off, any X counts. Otherwise X must lie strictly between offset +
// (level-1) × indent and reach + level × indent. A flat node at level 1 with indent 12 takes 4 < X
// < 16; a 3D node at level 2 takes 12 < X < 30.
bool TExGridTools::InNodeClickArea(int ARow, int X) {
    if (!FGrid.MouseActions().PreciseNodeClick()) return true;
    const int level = GetNodeLevel(ARow), indent = FCellNode.NodeIndent();
    const bool glyph = !FCellNode.ExpandGlyph().Empty();
    int reach = 4, offset = 4;
    switch (FCellNode.NodeType()) {
    case cnFlat:
    case cnXP: break;
    case cn3D: reach = 6, offset = 0; break;
    // Without an expand glyph, both reach and offset are 0, leaving the open range from (level-1)
    // × indent to level × indent.
    case cnGlyph: reach = glyph ? FCellNode.ExpandGlyph().Width() / 2 : 0, offset = glyph ? 2 : 0; break;
    case cnLeaf: reach = 8, offset = 2; break;
    }
    return offset + (level - 1) * indent < X && X < reach + level * indent;
}

// Takes a displayed row. It returns true when the press toggled a node and is consumed, and false
// to let the press go on.
bool TExGridTools::NodePress(int ARow, int X, int Y, TShiftState Shift) {
    if (ARow < 0 || !FGrid.IsNode(ARow) || !InNodeClickArea(ARow, X)) return false;
    if (ARow < FGrid.FixedRows()) {
        // A node in the header opens or closes every node; the press goes on.
        if (!FGrid.MouseActions().NodeAllExpandContract()) return false;
        TNodeGraphic* g = NodeAt(ARow);
        // The header node's CellBoolean tells which way all nodes go. ExpandAll and ContractAll
        // start below the fixed rows, so the header node's own flag is flipped here.
        if (g->CellBoolean) ExpandAll();
        else ContractAll();
        g->CellBoolean = !g->CellBoolean;
        FGrid.RepaintCell(0, ARow);
        return false;
    }
    // OnMouseDown and OnClickCell, reported for column 0, fire before the node changes. The before
    // handlers can still veto through allow.
    if (FGrid.OnMouseDown) FGrid.OnMouseDown(&FGrid, mbLeft, Shift, X, Y);
    if (FGrid.OnClickCell) FGrid.OnClickCell(&FGrid, ARow, 0);
    const int real = FGrid.RealRowIndex(ARow);
    bool allow = true;
    if (GetNodeState(ARow)) {
        if (FGrid.OnBeforeExpandNode) FGrid.OnBeforeExpandNode(&FGrid, ARow, real, allow);
        if (allow) {
            ExpandNode(real);
            if (FGrid.OnExpandNode) FGrid.OnExpandNode(&FGrid, ARow, real);
        }
    } else {
        if (FGrid.OnBeforeContractNode) FGrid.OnBeforeContractNode(&FGrid, ARow, real, allow);
        if (allow) {
            ContractNode(real);
            if (FGrid.OnContractNode) FGrid.OnContractNode(&FGrid, ARow, real);
        }
    }
    if (FGrid.MouseActions().MoveRowOnNodeClick()) FGrid.SetRow(ARow);
    return true;
}

void TExGridTools::GroupCountText(int ARow, String& Value) {
    TGrouping& gr = FGrid.Grouping();
    if (!gr.ShowGroupCount() || !FGrid.IsNode(ARow)) return;
    // Counts only the data rows: the span, less sub-group headers, less the header. Span 6 with 2
    // sub-nodes appends " (3)" when no format is set; a set format receives n as its argument.
    const int n = GetNodeSpan(ARow) - GetSubNodeCount(ARow) - 1;
    Value += gr.GroupCountFormat().empty() ? u" (" + IntToStr(n) + u")" : Format(gr.GroupCountFormat(), {n});
}

// Acts only on open node headers below the fixed rows, clicked outside column 0. With disjunct row
// selection, each row after the header inside the span is marked. Otherwise a selection from the
// header to the span's last row, clamped to the grid, is made.
void TExGridTools::AutoSelectGroupRelease(int ACol, int ARow) {
    if (!FGrid.Grouping().AutoSelectGroup() || ACol <= 0 || ARow < FGrid.FixedRows() || !FGrid.IsNode(ARow) ||
        GetNodeState(ARow))
        return;
    const int span = GetNodeSpan(ARow);
    if (FGrid.MouseActions().DisjunctRowSelect()) {
        for (int e = 1; e < span && ARow + e < FGrid.RowCount(); ++e)
            FGrid.SetRowSelect(FGrid.RowSelectIndex(ARow + e), true);
        return;
    }
    const int last = std::min(ARow + span - 1, FGrid.RowCount() - 1);
    FGrid.SetSelection({FGrid.FixedCols(), ARow, FGrid.ColCount() - 1, last});
}

void TExGridTools::AutoCheckGroupToggle(int ACol, int ARow, bool State) {
    if (!FGrid.Grouping().AutoCheckGroup() || FNumNodes <= 0) return;
    // Rows are counted from the header's real row, so the rows a closed
    // group or sub-group keeps hidden take part as well.
    if (FGrid.IsNode(ARow)) {
        const int span = GetNodeSpan(ARow);
        const int first = FGrid.RealRowIndex(ARow);
        for (int e = 1; e < span; ++e)
            if (!FGrid.SetCheckBoxState(ACol, first + e, State))
                FGrid.SetCheckBoxState(ACol, first + e, TExStringGrid::BoolToCheckBoxState(State));
    }
    // Each header up the line takes the state its rows now have together.
    for (int parent = GetParentRow(ARow), below = ARow; parent >= 0 && parent != below;
         below = parent, parent = GetParentRow(parent)) {
        const int span = GetNodeSpan(parent);
        const int first = FGrid.RealRowIndex(parent);
        int checked = 0, unchecked = 0, grayed = 0;
        for (int e = 1; e < span; ++e) {
            TCheckBoxState s = cbUnchecked;
            if (!FGrid.GetCheckBoxState(ACol, first + e, s)) continue;
            ++(s == cbChecked ? checked : s == cbGrayed ? grayed : unchecked);
        }
        // No check boxes among the rows stops the whole climb, not just this header.
        if (checked + unchecked + grayed == 0) return;
        // Any grayed row, or both checked and unchecked rows, makes the header grayed. Two checked
        // rows and one unchecked one give cbGrayed.
        const bool mixed = grayed > 0 || (checked > 0 && unchecked > 0);
        if (FGrid.SetCheckBoxState(ACol, first, mixed ? cbGrayed : TExStringGrid::BoolToCheckBoxState(checked > 0)))
            continue;
        // A plain box on the header only says something when its rows agree.
        if (!mixed) FGrid.SetCheckBoxState(ACol, first, checked > 0);
    }
}

// A fast path that hands out the stored text directly. It returns false whenever a display hook
// may change the text: events, URL linking, or the group count appended to column 1 when nodes
// exist. The caller then takes the full display path.
bool TExStringGrid::DisplTextView(int ACol, int ARow, std::u16string_view& Text) {
    if (GetGridObject(ACol, ARow)) return false;  // properties may map it to a merged area's base cell
    if (ARow < FNormalRowCount &&
        (OnGetDisplText || OnGetDisplWideText || FURLShowInText || (ACol == 1 && FHasNodeRows)))
        return false;
    Text = GridCellView(ACol, ARow);
    return true;
}

int TExStringGrid::TextRowExtent() { return TextRowExtent(RowCount()); }

// With the row rule not met, Upto is returned as clamped. Otherwise trailing rows that hold no
// cells are trimmed from the store's extent. With Upto 100 and a store of 40 rows whose last three
// are empty, the result is 37.
int TExStringGrid::TextRowExtent(int Upto) {
    Upto = std::min(Upto, RowCount());
    if (!RowsWithoutCellsAlike(rlTexts)) return Upto;
    int end = std::min(Upto, Data().RowExtent());
    while (end > 0 && Data().CellExtent(end - 1) == 0) --end;
    return end;
}

void TExStringGrid::DoGetDisplText(int ACol, int ARow, String& Value) {
    // The base text comes first, then URL linking, then the group count, so the count follows any
    // link markup.
    TBaseGrid::DoGetDisplText(ACol, ARow, Value);
    LinkURLInText(Value);
    if (ACol == 1 && FHasNodeRows) FTools->GroupCountText(ARow, Value);
}

// ---------------------------------------------------------------------------
// Painting of node glyphs and tree lines

namespace {

// The XP box's frame and face colours and the leaf's fill, as PaintXPNode and PaintLeaf use them.
constexpr TColor XPNodeFrame = 0xBD9E7B;
constexpr TColor XPNodeFace = 0xF7F7F7;
constexpr TColor LeafColor = 0x3C9A3C;

// The sign of a node box: a minus, and the plus bar when it is closed.
void NodeSign(TCanvas& C, int X, int Y, int Size, bool Closed) {
    // m is the box's centre. The bars stop 2 pixels short of each edge: in a 9-pixel box the minus
    // runs from X+2 to X+7 at Y+4.
    const int m = Size / 2;
    C.MoveTo(X + 2, Y + m);
    C.LineTo(X + Size - 2, Y + m);
    if (!Closed) return;
    C.MoveTo(X + m, Y + 2);
    C.LineTo(X + m, Y + Size - 2);
}

void PaintXPNode(TBitmap& B, bool Closed) {
    TCanvas& c = GlyphCanvas(B, 9, 9);
    c.Pen().SetColor(XPNodeFrame);
    c.Brush().SetColor(XPNodeFace);
    c.Rectangle(0, 0, 9, 9);
    // Rounded corners; the top-left one also tells the see-through colour.
    for (TPoint p : {TPoint{0, 0}, TPoint{8, 0}, TPoint{0, 8}, TPoint{8, 8}}) c.SetPixels(p.X, p.Y, GlyphSeeThrough);
    c.Pen().SetColor(clBlack);
    NodeSign(c, 0, 0, 9, Closed);
}

// A leaf: closed, a bud pointing right; open, spread downwards.
void PaintLeaf(TBitmap& B, bool Closed) {
    TCanvas& c = GlyphCanvas(B, 16, 16);
    c.Pen().SetColor(LeafColor);
    c.Brush().SetColor(LeafColor);
    if (Closed) c.Polygon({TPoint{4, 3}, TPoint{12, 8}, TPoint{4, 13}});
    else c.Polygon({TPoint{3, 5}, TPoint{13, 5}, TPoint{8, 12}});
}

// Registers the four glyphs under the names PaintNodeColumn draws them by. Each one is painted by
// the code above rather than loaded.
const TResourceRegistrar NodeGlyphs([] {
    RegisterBitmapResource(u"XPNODEC", [](TBitmap& B) { PaintXPNode(B, true); });
    RegisterBitmapResource(u"XPNODEO", [](TBitmap& B) { PaintXPNode(B, false); });
    RegisterBitmapResource(u"EXGLEAFCLOSE", [](TBitmap& B) { PaintLeaf(B, true); });
    RegisterBitmapResource(u"EXGLEAFOPEN", [](TBitmap& B) { PaintLeaf(B, false); });
});

}  // namespace

// Returns 0 when there are no nodes, when the row is out of range, or when column 0 has no
// properties. Otherwise the row's level times the indent.
int TExGridTools::NodeIndentOf(int ARow) {
    if (FNumNodes <= 0 || ARow < 0 || ARow >= FGrid.RowCount() || !FGrid.CellPropsAssigned(0, ARow)) return 0;
    return FGrid.GetCellProperties(0, ARow)->NodeLevel() * FCellNode.NodeIndent();
}

// Paints column 0 of a displayed row: tree lines for rows inside nodes, and the glyph or box for
// node rows. The brush colour it started with is used as the see-through colour and is restored at
// the end.
void TExGridTools::PaintNodeColumn(TCanvas& C, int ARow, TRect R, bool Fixed) {
    if (FNumNodes <= 0) return;
    const TColor back = C.Brush().Color();
    const int n = FCellNode.NodeIndent(), indent = NodeIndentOf(ARow);
    const int mid = (R.Top + R.Bottom) / 2, h = R.Bottom - R.Top;
    const bool normal = ARow >= FGrid.FixedRows() && ARow < FGrid.RowCount() - FGrid.FixedFooters();
    // The x of this level's tree line, at R.Left + (level-1) × n + n/2 + 2. At level 2 with an
    // indent of 12 this is R.Left + 20.
    const int x = R.Left + indent - n + n / 2 + 2;
    C.Pen().SetStyle(psSolid);
    C.Pen().SetWidth(1);
    C.Pen().SetColor(FCellNode.TreeColor());
    TNodeGraphic* g = NodeAt(ARow);
    if (!g) {
        // A row inside nodes: its branch, and the lines of the levels around it.
        const int level = indent / std::max(n, 1);
        if (!FCellNode.ShowTree() || !normal || level <= 0) return;
        C.MoveTo(x, mid);
        // With ShowTreeFull set, the branch runs to the cell's right edge; otherwise it is a
        // 4-pixel stub.
        C.LineTo(FCellNode.ShowTreeFull() ? R.Right : x + 4, mid);
        const int type = GetNodeSpanType(ARow);
        C.MoveTo(x, R.Top);
        // A row followed by its own level or deeper (type 2) continues the line to its bottom;
        // otherwise the line stops at the middle.
        C.LineTo(x, type == 2 ? R.Bottom : mid);
        const bool more = NodeIndentOf(ARow + 1) > 0;
        // The lines of the outer levels continue down when the next row is still indented.
        for (int i = 1; i < level; ++i) {
            C.MoveTo(x - i * n, R.Top);
            C.LineTo(x - i * n, more ? R.Bottom : mid);
        }
        return;
    }
    const bool closed = g->CellBoolean;
    if (FCellNode.ShowTree() && normal) {
        const int next = NodeIndentOf(ARow + 1);
        // The line under the glyph goes down when the next row is indented. It is left out only
        // when the node is closed and the next row is less indented.
        if (next > 0 && !(closed && next < indent)) {
            C.MoveTo(x, mid);
            C.LineTo(x, R.Bottom);
        }
        // A short stub rises from the glyph when the row above is at the same indent or deeper.
        if (ARow - 1 >= FGrid.FixedRows() && NodeIndentOf(ARow - 1) >= indent) {
            C.MoveTo(x, R.Top);
            C.LineTo(x, R.Top + 6);
        }
    }
    // The glyph's left edge, at R.Left + indent - n/2 - 4: level 1 with an indent of 12 gives
    // R.Left + 2. Fixed cells in the soft, GPK, XP and list-view looks shift one pixel right when
    // not flat.
    int left = R.Left + indent - n / 2 - 4;
    const TGridLook look = FGrid.Look();
    if (Fixed && !FGrid.Flat() && (look == glSoft || look == glGPK || look == glXP || look == glListView)) ++left;
    TBitmap& own = closed ? FCellNode.ContractGlyph() : FCellNode.ExpandGlyph();
    switch (FCellNode.NodeType()) {
    case cnLeaf:
        DrawResourceBitmapTransparent(C, back, Rect(left, R.Top + (h - 12) / 2, left + 16, R.Bottom),
                                      closed ? u"EXGLEAFCLOSE" : u"EXGLEAFOPEN");
        return;
    case cnXP:
        DrawResourceBitmapTransparent(C, back, Rect(left + 4, R.Top + (h - 10) / 2, left + 13, R.Bottom),
                                      closed ? u"XPNODEC" : u"XPNODEO");
        return;
    case cnGlyph:
        // When either glyph is empty, the drawing falls through to the plain box below.
        if (!FCellNode.ExpandGlyph().Empty() && !FCellNode.ContractGlyph().Empty()) {
            const int top = R.Top + (h - own.Height()) / 2;
            DrawBitmapTransparent(C, own, back, Rect(left, top, left + own.Width(), top + own.Height()));
            return;
        }
        break;
    case cn3D:
        // The 3D type fills the whole cell with a raised edge, then draws the box on top of it.
        C.Brush().SetColor(FCellNode.Color());
        C.FillRect(R);
        C.Pen().SetColor(clWhite);
        C.MoveTo(R.Left, R.Bottom - 1);
        C.LineTo(R.Left, R.Top);
        C.LineTo(R.Right - 1, R.Top);
        C.Pen().SetColor(clGray);
        C.LineTo(R.Right - 1, R.Bottom - 1);
        C.LineTo(R.Left, R.Bottom - 1);
        break;
    case cnFlat: break;
    }
    // A 9-pixel box starts 4 pixels right of the glyph edge, centred vertically as if it were 8
    // pixels tall.
    const int bx = left + 4, by = R.Top + (h - 8) / 2;
    C.Brush().SetColor(FCellNode.Color());
    if (FCellNode.NodeType() == cnFlat) {
        C.Pen().SetColor(FCellNode.NodeColor());
        C.Rectangle(bx, by, bx + 9, by + 9);
        NodeSign(C, bx, by, 9, closed);
    } else {
        // A soft raised edge while closed, sunken while open.
        C.FillRect(Rect(bx, by, bx + 9, by + 9));
        C.Pen().SetColor(closed ? clWhite : clGray);
        C.MoveTo(bx, by + 8);
        C.LineTo(bx, by);
        C.LineTo(bx + 8, by);
        C.Pen().SetColor(closed ? clGray : clWhite);
        C.LineTo(bx + 8, by + 8);
        C.LineTo(bx, by + 8);
        C.Pen().SetColor(clBlack);
        NodeSign(C, bx, by, 9, closed);
    }
    C.Brush().SetColor(back);
}
