#include "RowRemovalTwins.h"

#include "grid/foundation/GridUndoRedo.h"

#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

void TOneRowAtATimeGrid::RemoveRows(int RowIndex, int RCount) {
    if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0) return;
    // The rows that are there: the last row a grid keeps is emptied, not
    // removed, and removing it again would be another row's removal.
    const int n = std::min(RCount, RowCount() - RowIndex);
    for (int i = 0; i < n; ++i) TExStringGrid::RemoveRows(RowIndex, 1);
}

namespace {

// The choices, one byte each; past the end every choice is 0.
class TChoices {
public:
    explicit TChoices(std::string_view Bytes) : FBytes(Bytes) {}
    bool Empty() const { return FAt >= FBytes.size(); }
    // A number from 0 to Count - 1.
    int Pick(int Count) {
        const int b = Empty() ? 0 : std::uint8_t(FBytes[FAt++]);
        return Count <= 1 ? 0 : b % Count;
    }
    bool Flip() { return Pick(2) == 1; }

private:
    std::string_view FBytes;
    std::size_t FAt = 0;
};

// Texts with repeats, an empty one and cases, so that duplicates, filters
// and footers holding a data row's text come up.
const char16_t* const Words[] = {u"a", u"A", u"b", u"", u"Sum", u"ab", u"c", u""};
constexpr int WordCount = int(std::size(Words));

std::string Utf8(const String& S) { return StringToUtf8(S); }

class TTwins {
public:
    TTwins(TExStringGrid& A, TOneRowAtATimeGrid& B) : A(A), B(B) {}
    ~TTwins() {
        A.SetUndoRedo(nullptr);
        B.SetUndoRedo(nullptr);
    }

    void SetUp(TChoices& C);
    bool Step(TChoices& C);
    // Every filter and hidden row released: what they held comes back alike.
    bool Release();
    bool Same(const std::string& After);
    std::string Failure() const { return FLog.str() + FFailure; }

private:
    void RemoveRange(TChoices& C);
    void RemoveDuplicates(TChoices& C);
    void RemoveChecked(TChoices& C);
    void Hide(TChoices& C);
    void UnHide(TChoices& C);
    void Filter(TChoices& C);
    void Undo(TChoices& C);
    void Redo(TChoices& C);
    void Edit(TChoices& C);
    void Select(TChoices& C);
    void Insert(TChoices& C);
    void Footers(TChoices& C);
    void OpenEditor(TChoices& C);
    void CloseEditor(TChoices& C);
    void InsertColumns(TChoices& C);
    void RemoveColumns(TChoices& C);
    void MoveColumn(TChoices& C);
    void Counts(TChoices& C);
    void RemoveChosen(TChoices& C);
    // The column the boxes stand in, wherever columns went; -1 once it is gone.
    int BoxCol() const;
    // Where the text typed last stands, on each grid, against the model.
    bool Typed(const std::string& After);
    bool TypedIn(TExStringGrid& G, const char* Which, const std::string& After);

    // Every operation here is an ordinary step: neither grid raises.
    void Both(const std::function<void(TExStringGrid&)>& Act) {
        const std::string a = Raised(A, Act), b = Raised(B, Act);
        if (!a.empty() || !b.empty()) Differ("raised \"" + a + "\" in one step, \"" + b + "\" one at a time");
    }
    // Undo or redo on both, the same way.
    void BothUndo(bool Undoing) {
        std::string raised[2];
        int i = 0;
        for (TExGridUndoRedo* u : {&FUndoA, &FUndoB}) {
            try {
                Undoing ? u->Undo() : u->Redo();
            } catch (const Exception& e) {
                raised[i] = StringToUtf8(e.Message());
            }
            ++i;
        }
        if (!raised[0].empty() || !raised[1].empty())
            Differ("raised \"" + raised[0] + "\" in one step, \"" + raised[1] + "\" one at a time");
    }
    static std::string Raised(TExStringGrid& G, const std::function<void(TExStringGrid&)>& Act) {
        try {
            Act(G);
        } catch (const Exception& e) {
            return StringToUtf8(e.Message());
        }
        return std::string();
    }
    int DataRows() const { return std::max(0, B.RowCount() - B.FixedRows() - B.FixedFooters()); }
    void Note(const std::string& What) { FLog << "  " << What << "\n"; }
    bool Differ(const std::string& What);
    void Dump(std::ostream& S, TExStringGrid& G);

    TExStringGrid& A;
    TOneRowAtATimeGrid& B;
    TExGridUndoRedo FUndoA{nullptr};
    TExGridUndoRedo FUndoB{nullptr};
    int FBoxCol = 1;
    std::int64_t FBoxKey = 0;  // its column's key in B's store
    int FNames = 0;  // rows named so far
    bool FFiltered = false;
    std::ostringstream FLog;
    std::string FFailure;
    // The model of the merged areas: each cell merged at the set-up, by its
    // row's and its column's keys in the cell store (which go wherever the
    // row and the column go), names its area, a later merge over an earlier
    // one winning. One model for each grid, A first: each store keys its
    // rows and columns itself.
    std::map<std::pair<std::int64_t, std::int64_t>, int> FAreas[2];
    // The text typed last into an open editor, and on each grid the cell
    // the editor was opened on: it may stand there or elsewhere in its area.
    String FTyped;
    std::pair<std::int64_t, std::int64_t> FTypedCell[2];
    int FTypings = 0;
    int Of(TExStringGrid& G) const { return &G == &A ? 0 : 1; }
};

void TTwins::SetUp(TChoices& C) {
    const int cols = 3 + C.Pick(3);
    const int fixed = 1 + C.Pick(2);
    const int data = 2 + C.Pick(15);
    const int footers = C.Pick(3);
    const int rows = fixed + data + footers;
    const bool disjunct = C.Flip(), persistent = C.Flip();
    FBoxCol = 1 + C.Pick(cols - 1);
    FLog << "row removal twins: " << cols << " columns, " << fixed << " fixed rows, " << data << " data rows, "
         << footers << " footers" << (disjunct ? ", rows chosen one by one" : "")
         << (persistent ? ", the choice kept by real row" : "") << "\n";
    // The grids are shown: each write of the set-up would repaint its cell.
    Both([](TExStringGrid& g) { g.BeginUpdate(); });
    Both([&](TExStringGrid& g) {
        g.SetColCount(cols);
        g.SetRowCount(rows);
        g.SetFixedCols(1);
        g.SetFixedRows(fixed);
        g.SetFixedFooters(footers);
        g.ShowModified().SetEnabled(true);
        g.MouseActions().SetDisjunctRowSelect(disjunct);
        g.MouseActions().SetRowSelectPersistent(persistent);
    });
    // Column 0 names each row; the others hold words, the box column boxes.
    for (int r = 0; r < rows; ++r) {
        const String name = u"r" + IntToStr(FNames++);
        const int height = 18 + C.Pick(20);
        Both([&](TExStringGrid& g) {
            g.SetCells(0, r, name);
            g.SetRowHeights(r, height);
        });
        for (int c = 1; c < cols; ++c) {
            const String word = Words[C.Pick(WordCount)];
            Both([&](TExStringGrid& g) { g.SetCells(c, r, word); });
        }
        if (r >= fixed && r < fixed + data) {
            const bool on = C.Flip();
            Both([&](TExStringGrid& g) { g.AddCheckBox(FBoxCol, r, on); });
        }
    }
    for (int m = C.Pick(3); m > 0; --m) {
        const int c = 1 + C.Pick(cols - 1), r = fixed + C.Pick(data);
        const int sx = 1 + C.Pick(std::min(2, cols - c)), sy = 1 + C.Pick(std::min(3, fixed + data - r));
        if (c <= FBoxCol && FBoxCol < c + sx) continue;
        FLog << "  merge " << sx << "x" << sy << " at " << c << "," << r << "\n";
        Both([&](TExStringGrid& g) { g.MergeCells(c, r, sx, sy); });
        for (TExStringGrid* g : {static_cast<TExStringGrid*>(&A), static_cast<TExStringGrid*>(&B)})
            for (int i = c; i < c + sx; ++i)
                for (int j = r; j < r + sy; ++j) FAreas[Of(*g)][{g->Data().RowKey(j), g->Data().ColumnKey(i)}] = m;
    }
    for (int r = 0; r < rows; ++r) {
        if (C.Pick(3) == 0) Both([&](TExStringGrid& g) { g.SetRowModified(r, true); });
        if (disjunct && C.Pick(3) == 0) Both([&](TExStringGrid& g) { g.SetRowSelect(r, true); });
    }
    Both([](TExStringGrid& g) { g.SetOptions(g.Options() + TGridOptions{goEditing}); });
    Both([](TExStringGrid& g) { g.EndUpdate(); });
    FBoxKey = B.Data().ColumnKey(FBoxCol);
    FUndoA.Reset();
    FUndoB.Reset();
    A.SetUndoRedo(&FUndoA);
    B.SetUndoRedo(&FUndoB);
}

// ----- the operations: each names what it does in the log first

void TTwins::RemoveRange(TChoices& C) {
    // Anywhere, the fixed rows, the footers and past the end too.
    const int at = C.Pick(B.RowCount() + 1), n = 1 + C.Pick(B.RowCount() + 1);
    Note("remove " + std::to_string(n) + " rows at " + std::to_string(at));
    Both([&](TExStringGrid& g) { g.RemoveRows(at, n); });
}

void TTwins::RemoveDuplicates(TChoices& C) {
    const int col = C.Pick(B.ColCount());
    const bool matchCase = C.Flip();
    Note("remove duplicates of column " + std::to_string(col) + (matchCase ? ", case kept" : ""));
    Both([&](TExStringGrid& g) { g.RemoveDuplicates(col, matchCase); });
}

void TTwins::RemoveChecked(TChoices& C) {
    const bool checked = C.Flip();
    const int box = BoxCol();
    if (box < 0) return;
    Note(std::string("remove the ") + (checked ? "checked" : "unchecked") + " rows");
    Both([&](TExStringGrid& g) { g.RemoveCheckedRows(box, checked); });
}

int TTwins::BoxCol() const {
    for (int c = 0; c < B.TotalColCount(); ++c)
        if (B.Data().PeekColumnKey(c) == FBoxKey) return c;
    return -1;
}

void TTwins::Hide(TChoices& C) {
    if (DataRows() == 0) return;
    const int d = B.FixedRows() + C.Pick(DataRows()), n = 1 + C.Pick(2);
    const int real = B.RealRowIndex(d);
    Note("hide rows " + std::to_string(real) + ".." + std::to_string(real + n - 1) + " (shown at " +
         std::to_string(d) + ")");
    Both([&](TExStringGrid& g) { g.HideRows(real, std::min(real + n - 1, g.RealRowIndex(g.RowCount() - 1))); });
}

void TTwins::UnHide(TChoices& C) {
    if (C.Flip()) {
        Note("show every hidden row");
        Both([](TExStringGrid& g) { g.UnHideRowsAll(); });
        return;
    }
    const int real = C.Pick(B.TotalRowCount());
    Note("show row " + std::to_string(real));
    Both([&](TExStringGrid& g) { g.UnHideRow(real); });
}

void TTwins::Filter(TChoices& C) {
    if (FFiltered) {
        Note("filter off");
        Both([](TExStringGrid& g) {
            g.SetFilterActive(false);
            g.Filter().Clear();
        });
        FFiltered = false;
        return;
    }
    const int col = 1 + C.Pick(B.ColCount() - 1);
    const String word = Words[C.Pick(WordCount)];
    Note("filter column " + std::to_string(col) + " by \"" + Utf8(word) + "*\"");
    Both([&](TExStringGrid& g) {
        g.Filter().Clear();
        g.Filter().GetColFilter(col)->SetCondition(word + u"*");
        g.SetFilterActive(true);
    });
    FFiltered = true;
}

void TTwins::Undo(TChoices&) {
    Note("undo");
    BothUndo(true);
}

void TTwins::Redo(TChoices&) {
    Note("redo");
    BothUndo(false);
}

// A change of a cell that undo takes back, in a row that may go later.
void TTwins::Edit(TChoices& C) {
    const int col = C.Pick(B.ColCount()), row = C.Pick(B.RowCount());
    const String word = u"e" + IntToStr(C.Pick(100));
    Note("write \"" + Utf8(word) + "\" into " + std::to_string(col) + "," + std::to_string(row));
    Both([&](TExStringGrid& g) {
        const String old = g.GetCellEx(col, row);
        g.SetCellEx(col, row, word);
        (&g == &A ? FUndoA : FUndoB).RegisterChange(col, row, old, word);
    });
}

// The current cell and the anchor, apart.
void TTwins::Select(TChoices& C) {
    const int ac = C.Pick(B.ColCount()), ar = C.Pick(B.RowCount());
    const int cc = C.Pick(B.ColCount()), cr = C.Pick(B.RowCount());
    Note("anchor at " + std::to_string(ac) + "," + std::to_string(ar) + ", current cell " + std::to_string(cc) + "," +
         std::to_string(cr));
    Both([&](TExStringGrid& g) {
        g.MoveColRow(ac, ar, true, false);
        g.MoveColRow(cc, cr, false, false);
    });
}

void TTwins::Insert(TChoices& C) {
    const int at = C.Pick(B.RowCount() + 1), n = 1 + C.Pick(3);
    if (B.TotalRowCount() > 40) return;
    Note("insert " + std::to_string(n) + " rows at " + std::to_string(at));
    Both([&](TExStringGrid& g) { g.InsertRows(at, n); });
    // Named, so that the rows can be told apart wherever they go.
    for (int r = at; r < at + n && r < B.RowCount(); ++r) {
        const String name = u"r" + IntToStr(FNames++);
        Both([&](TExStringGrid& g) { g.SetCells(0, r, name); });
    }
}

// A user's edit: the editor opened on a cell and a text typed, left open
// while the operations after it run.
void TTwins::OpenEditor(TChoices& C) {
    if (DataRows() == 0 || B.ColCount() < 2) return;
    const int col = 1 + C.Pick(B.ColCount() - 1), row = B.FixedRows() + C.Pick(DataRows());
    if (col == BoxCol()) return;
    FTyped = u"T" + IntToStr(++FTypings);
    Note("type \"" + Utf8(FTyped) + "\" into the editor opened on " + std::to_string(col) + "," +
         std::to_string(row));
    Both([&](TExStringGrid& g) {
        g.HideInplaceEdit();
        g.MoveColRow(col, row, true, false);
        FTypedCell[Of(g)] = {g.Data().RowKey(row), g.Data().ColumnKey(col)};
        g.ShowInplaceEdit();
        if (TInplaceEdit* e = g.InplaceEditor(); e && g.EditorMode() && e->Visible()) {
            e->SelectAll();
            e->SetSelText(FTyped);
        }
    });
}

void TTwins::CloseEditor(TChoices&) {
    Note("close the editor");
    Both([](TExStringGrid& g) { g.HideInplaceEdit(); });
}

// Columns anywhere, the fixed one and past the end too, a few at most.
void TTwins::InsertColumns(TChoices& C) {
    const int at = C.Pick(B.ColCount() + 1), n = 1 + C.Pick(2);
    if (B.TotalColCount() > 8) return;
    Note("insert " + std::to_string(n) + " columns at " + std::to_string(at));
    Both([&](TExStringGrid& g) { g.InsertCols(at, n); });
}

void TTwins::RemoveColumns(TChoices& C) {
    const int at = C.Pick(B.ColCount() + 1), n = 1 + C.Pick(2);
    Note("remove " + std::to_string(n) + " columns at " + std::to_string(at));
    Both([&](TExStringGrid& g) { g.RemoveCols(at, n); });
}

void TTwins::MoveColumn(TChoices& C) {
    const int from = C.Pick(B.ColCount()), to = C.Pick(B.ColCount());
    Note("move column " + std::to_string(from) + " to " + std::to_string(to));
    Both([&](TExStringGrid& g) { g.MoveColumn(from, to); });
}

// A count set lower or higher: what a lower one cut off does not come back.
void TTwins::Counts(TChoices& C) {
    if (C.Flip()) {
        const int cols = 1 + C.Pick(7);
        Note("column count " + std::to_string(cols));
        Both([&](TExStringGrid& g) { g.SetColCount(cols); });
        return;
    }
    const int rows = 1 + C.Pick(B.RowCount() + 3);
    if (rows > 40) return;
    Note("row count " + std::to_string(rows));
    Both([&](TExStringGrid& g) { g.SetRowCount(rows); });
}

// Rows or columns chosen, then the chosen ones removed.
void TTwins::RemoveChosen(TChoices& C) {
    const bool rows = C.Flip();
    const int at = C.Pick(rows ? B.RowCount() : B.ColCount()), n = 1 + C.Pick(3);
    Note(std::string("choose ") + std::to_string(n) + (rows ? " rows" : " columns") + " at " + std::to_string(at) +
         " and remove the chosen ones");
    Both([&](TExStringGrid& g) {
        if (rows) {
            g.SelectRows(at, n);
            g.RemoveSelectedRows();
        } else {
            g.SelectCols(at, n);
            g.RemoveSelectedCols();
        }
    });
}

void TTwins::Footers(TChoices& C) {
    const int n = C.Pick(3);
    Note(std::to_string(n) + " footer rows");
    Both([&](TExStringGrid& g) { g.SetFixedFooters(n); });
}

// ----- checks

void TTwins::Dump(std::ostream& S, TExStringGrid& G) {
    for (int r = 0; r < G.RowCount(); ++r) {
        S << "   " << G.RealRowIndex(r) << ":";
        for (int c = 0; c < G.ColCount(); ++c) S << " [" << Utf8(G.Cells(c, r)) << "]";
        S << " h" << G.RowHeights(r) << "\n";
    }
    for (int q = 0; q < G.TotalRowCount() + 2; ++q)
        if (TStringList* cells = G.GetHiddenRowCells(q)) S << "   hidden " << q << ": [" << (cells->Count() ? Utf8((*cells)[0]) : "") << "]\n";
    S << "   current " << G.Col() << "," << G.Row() << ", anchor " << G.Anchor().X << "," << G.Anchor().Y << "\n";
}

bool TTwins::Differ(const std::string& What) {
    if (!FFailure.empty()) return false;
    std::ostringstream s;
    s << "  => " << What << "\n  one step:\n";
    Dump(s, A);
    s << "  one row at a time:\n";
    Dump(s, B);
    FFailure = s.str();
    return false;
}

bool TTwins::Same(const std::string& After) {
    if (!FFailure.empty()) return false;
    // What differs is named only once it does: the names of every row and
    // cell, built at each step, took as long as the comparison.
    const auto number = [&](const auto& What, int a, int b) {
        if (a == b) return true;
        return Differ(After + ": " + std::string(What) + " " + std::to_string(a) + " in one step, " +
                      std::to_string(b) + " one at a time");
    };
    if (!number("rows", A.RowCount(), B.RowCount()) || !number("columns", A.ColCount(), B.ColCount()) ||
        !number("hidden rows", A.NumHiddenRows(), B.NumHiddenRows()) ||
        !number("fixed rows", A.FixedRows(), B.FixedRows()) ||
        !number("footer rows", A.FixedFooters(), B.FixedFooters()) || !number("current row", A.Row(), B.Row()) ||
        !number("current column", A.Col(), B.Col()) || !number("anchor row", A.Anchor().Y, B.Anchor().Y) ||
        !number("anchor column", A.Anchor().X, B.Anchor().X) ||
        !number("filter", A.FilterActive(), B.FilterActive()) || !number("undo level", FUndoA.Level(), FUndoB.Level()) ||
        !number("undo items", FUndoA.Items().Count(), FUndoB.Items().Count()))
        return false;
    const std::string at = After + ": ";
    const auto rowName = [](const char* Kind, int R, const char* What) {
        return std::string(Kind) + std::to_string(R) + What;
    };
    for (int r = 0; r < B.RowCount(); ++r) {
        if (A.RowHeights(r) != B.RowHeights(r)) return number(rowName("row ", r, " height"), A.RowHeights(r), B.RowHeights(r));
        if (A.RealRowIndex(r) != B.RealRowIndex(r))
            return number(rowName("row ", r, " real index"), A.RealRowIndex(r), B.RealRowIndex(r));
        for (int c = 0; c < B.ColCount(); ++c) {
            const auto cell = [&] { return "cell " + std::to_string(c) + "," + std::to_string(r); };
            if (A.Cells(c, r) != B.Cells(c, r))
                return Differ(at + cell() + " \"" + Utf8(A.Cells(c, r)) + "\" in one step, \"" + Utf8(B.Cells(c, r)) +
                              "\" one at a time");
            const TPoint ba = A.BaseCell(c, r), bb = B.BaseCell(c, r);
            const TPoint sa = A.CellSpan(c, r), sb = B.CellSpan(c, r);
            if (ba != bb || sa != sb) return Differ(at + cell() + " is merged otherwise");
            if (A.HasCheckBox(c, r) != B.HasCheckBox(c, r) ||
                A.IsChecked(c, A.RealRowIndex(r)) != B.IsChecked(c, B.RealRowIndex(r)))
                return Differ(at + cell() + ": its box differs");
        }
    }
    for (int q = 0; q < B.TotalRowCount() + 2; ++q) {
        if (A.IsHiddenRow(q) != B.IsHiddenRow(q))
            return number(rowName("real row ", q, " hidden"), A.IsHiddenRow(q), B.IsHiddenRow(q));
        if (A.RowModified(q) != B.RowModified(q))
            return number(rowName("real row ", q, " modified"), A.RowModified(q), B.RowModified(q));
        if (q < B.TotalRowCount() && A.GetRowSelect(q) != B.GetRowSelect(q))
            return number(rowName("real row ", q, " chosen"), A.GetRowSelect(q), B.GetRowSelect(q));
        const TStringList *ha = A.GetHiddenRowCells(q), *hb = B.GetHiddenRowCells(q);
        if (!ha || !hb) continue;
        for (int c = 0; c < std::max(ha->Count(), hb->Count()); ++c) {
            const String a = c < ha->Count() ? (*ha)[c] : String(), b = c < hb->Count() ? (*hb)[c] : String();
            if (a != b)
                return Differ(at + "the hidden " + rowName("real row ", q, "") + " holds \"" + Utf8(a) +
                              "\" in one step, \"" + Utf8(b) + "\" one at a time, column " + std::to_string(c));
        }
    }
    return true;
}

// The typed text stands in one cell at most, shown or hidden: the one the
// editor was opened on or another of its merged area; operations after the
// typing may have removed or overwritten it, never copied it.
bool TTwins::TypedIn(TExStringGrid& G, const char* Which, const std::string& After) {
    // Named apart: older compilers let no lambda take a structured binding.
    const std::int64_t key = FTypedCell[Of(G)].first, colKey = FTypedCell[Of(G)].second;
    const auto& areas = FAreas[Of(G)];
    const auto area = areas.find({key, colKey});
    const auto allowed = [&](std::int64_t Key, std::int64_t ColKey) {
        if (Key == key && ColKey == colKey) return true;
        const auto a = areas.find({Key, ColKey});
        return area != areas.end() && a != areas.end() && a->second == area->second;
    };
    int found = 0;
    std::string where;
    const auto look = [&](const String& Text, std::int64_t Key, int Col, const std::string& Place) {
        if (Text != FTyped) return;
        ++found;
        if (!allowed(Key, G.Data().PeekColumnKey(Col))) where = Place;
    };
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.TotalColCount(); ++c)
            look(G.Cells(c, r), G.Data().PeekRowKey(r), c, "cell " + std::to_string(c) + "," + std::to_string(r));
    for (const TGridItem& item : G.GridItems())
        for (int c = 0; c < item.Items().Count(); ++c)
            look(item.Items()[c], item.RowKey, c, "the hidden row " + std::to_string(item.Idx()) + ", column " +
                                                       std::to_string(c));
    if (!where.empty())
        return Differ(After + ": " + Which + " \"" + Utf8(FTyped) + "\" stands in " + where +
                      ", outside the cell it was typed into and its area");
    if (found > 1)
        return Differ(After + ": " + Which + " \"" + Utf8(FTyped) + "\" stands in " + std::to_string(found) +
                      " cells");
    return true;
}

bool TTwins::Typed(const std::string& After) {
    if (FTyped.empty()) return true;
    return TypedIn(A, "in one step", After) && TypedIn(B, "one at a time", After);
}

bool TTwins::Step(TChoices& C) {
    using TOperation = void (TTwins::*)(TChoices&);
    static const TOperation operations[] = {
        &TTwins::RemoveRange, &TTwins::RemoveRange, &TTwins::RemoveRange, &TTwins::RemoveDuplicates,
        &TTwins::RemoveChecked, &TTwins::Hide,      &TTwins::Hide,        &TTwins::UnHide,
        &TTwins::Filter,      &TTwins::Undo,        &TTwins::Redo,        &TTwins::Edit,
        &TTwins::Select,      &TTwins::Insert,      &TTwins::Footers,     &TTwins::OpenEditor,
        &TTwins::CloseEditor, &TTwins::InsertColumns, &TTwins::RemoveColumns, &TTwins::MoveColumn,
        &TTwins::Counts,      &TTwins::RemoveChosen, &TTwins::OpenEditor,
    };
    (this->*operations[std::size_t(C.Pick(int(std::size(operations))))])(C);
    return Same("after it") && Typed("after it");
}

bool TTwins::Release() {
    Note("the editor closed, filter off and every hidden row shown");
    Both([](TExStringGrid& g) {
        g.HideInplaceEdit();
        g.SetFilterActive(false);
        g.Filter().Clear();
        g.UnHideRowsAll();
    });
    FFiltered = false;
    if (!Same("after it") || !Typed("after it")) return false;
    // Undone back to the start, each change finds its cell where its row went.
    Note("undo everything");
    for (int i = 0; i < 64 && FFailure.empty() && (FUndoA.CanUndo() || FUndoB.CanUndo()); ++i) BothUndo(true);
    return Same("after it");
}

// Each grid on a form of its own, shown, so that its editor opens as a
// user's does; the grids leave the forms before these go. Forms given are
// shown for the run and hidden after it, as new ones would be made and go.
class TOnForms {
public:
    TOnForms(TExStringGrid& A, TExStringGrid& B, TForm* FormA, TForm* FormB) : FGrids{&A, &B} {
        if (!FormA || !FormB) {
            FOwned[0] = std::make_unique<TForm>(nullptr);
            FOwned[1] = std::make_unique<TForm>(nullptr);
            FormA = FOwned[0].get();
            FormB = FOwned[1].get();
        }
        FForms[0] = FormA;
        FForms[1] = FormB;
        for (int i = 0; i < 2; ++i) {
            FForms[i]->SetBounds(0, 0, 600, 500);
            FGrids[i]->SetParent(FForms[i]);
            FGrids[i]->SetBounds(0, 0, 500, 400);
            FForms[i]->Show();
            FGrids[i]->SetFocus();
        }
    }
    ~TOnForms() {
        for (TExStringGrid* g : FGrids) g->SetParent(nullptr);
        if (!FOwned[0])
            for (TForm* f : FForms) f->Hide();
    }

private:
    TExStringGrid* FGrids[2];
    TForm* FForms[2];
    std::unique_ptr<TForm> FOwned[2];
};

}  // namespace

std::string RunRowRemovalTwins(TExStringGrid& A, TOneRowAtATimeGrid& B, std::string_view Choices, TForm* FormA,
                               TForm* FormB) {
    TChoices choices(Choices);
    TOnForms forms(A, B, FormA, FormB);
    TTwins twins(A, B);
    try {
        twins.SetUp(choices);
        if (!twins.Same("the set-up")) return twins.Failure();
        while (!choices.Empty())
            if (!twins.Step(choices)) return twins.Failure();
        if (!twins.Release()) return twins.Failure();
    } catch (const Exception& e) {
        return twins.Failure() + "  => raised " + StringToUtf8(e.Message()) + "\n";
    }
    return std::string();
}
