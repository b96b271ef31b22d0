// An editor whose own closing runs a handler that changes the grid: the
// typed text goes once into the cell it was typed in, wherever the handler
// leaves that cell (a removed row or column takes it along), and nothing
// else is written; a door that closes the editor does its own change on
// the grid as the handler left it.
#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// What a handler does to the grid, as data: the grid runs it inside the
// handler, the model on its own rows and columns.

enum class TOp {
    InsertRows, RemoveRows, MoveRow, MoveColumn, InsertCols, RemoveCols, Sort, RowCount, ColCount,
    Merge, Clear, ClearAll, CloseEditor, MoveEditor, ReopenEditor
};

struct TStep {
    TOp Op;
    int A = 0, B = 0;
};

std::string Describe(const TStep& s) {
    static const char* names[] = {"InsertRows", "RemoveRows", "MoveRow",  "MoveColumn",  "InsertCols",
                                  "RemoveCols", "Sort",       "RowCount", "ColCount",    "Merge",
                                  "Clear",      "ClearAll",   "CloseEditor", "MoveEditor", "ReopenEditor"};
    return std::string(names[int(s.Op)]) + "(" + std::to_string(s.A) + "," + std::to_string(s.B) + ")";
}

void Run(TExStringGrid& g, const TStep& s) {
    switch (s.Op) {
    case TOp::InsertRows: g.InsertRows(s.A, s.B); break;
    case TOp::RemoveRows: g.RemoveRows(s.A, s.B); break;
    case TOp::MoveRow: g.MoveRow(s.A, s.B); break;
    case TOp::MoveColumn: g.MoveColumn(s.A, s.B); break;
    case TOp::InsertCols: g.InsertCols(s.A, s.B); break;
    case TOp::RemoveCols: g.RemoveCols(s.A, s.B); break;
    case TOp::Sort:
        g.SortSettings().SetColumn(s.A);
        g.QSort();
        break;
    case TOp::RowCount: g.SetRowCount(s.A); break;
    case TOp::ColCount: g.SetColCount(s.A); break;
    case TOp::Merge: g.MergeCells(s.A, s.B, 1, 2); break;
    case TOp::Clear: g.Clear(); break;
    case TOp::ClearAll: g.ClearAll(); break;
    case TOp::CloseEditor: g.HideInplaceEdit(); break;
    case TOp::MoveEditor: g.MoveColRow(s.A, s.B, true, false); break;
    case TOp::ReopenEditor:
        g.MoveColRow(s.A, s.B, true, false);
        g.ShowInplaceEdit();
        break;
    }
}

// The grid as the test sees it: rows and columns by the identity they had
// when laid out (new ones get new identities), and the texts by identity.
struct TModel {
    std::vector<int> Rows, Cols;
    std::map<std::pair<int, int>, String> Text;  // (row, column) identity -> text
    int Next = 1000;

    int RowAt(int Id) const { return int(std::find(Rows.begin(), Rows.end(), Id) - Rows.begin()); }
    int ColAt(int Id) const { return int(std::find(Cols.begin(), Cols.end(), Id) - Cols.begin()); }
    bool Has(int RowId, int ColId) const { return RowAt(RowId) < int(Rows.size()) && ColAt(ColId) < int(Cols.size()); }
    String Cell(int C, int R) const {
        const auto it = Text.find({Rows[size_t(R)], Cols[size_t(C)]});
        return it == Text.end() ? String() : it->second;
    }
    void Set(int C, int R, const String& V) { Text[{Rows[size_t(R)], Cols[size_t(C)]}] = V; }

    static void Move(std::vector<int>& V, int From, int To) {
        const int id = V[size_t(From)];
        V.erase(V.begin() + From);
        V.insert(V.begin() + To, id);
    }
    void Insert(std::vector<int>& V, int At, int Count) {
        At = std::clamp(At, 0, int(V.size()));
        for (int i = 0; i < Count; ++i) V.insert(V.begin() + At, Next++);
    }
    void Resize(std::vector<int>& V, int Count) {
        while (int(V.size()) > Count) V.pop_back();
        while (int(V.size()) < Count) V.push_back(Next++);
    }

    // The key column's texts ascending, the empty ones last (the grid sorts
    // with blanks last); rows with equal keys are alike whole (rows added
    // empty), so their order among them does not show.
    void Sort(int C) {
        const int col = Cols[size_t(C)];
        auto key = [&](int Row) {
            const auto it = Text.find({Row, col});
            return it == Text.end() ? String() : it->second;
        };
        std::stable_sort(Rows.begin() + 1, Rows.end(), [&](int a, int b) {
            const String ka = key(a), kb = key(b);
            if (ka.empty() != kb.empty()) return kb.empty();
            return ka < kb;
        });
    }

    void Apply(const TStep& s) {
        switch (s.Op) {
        case TOp::InsertRows: Insert(Rows, s.A, s.B); break;
        case TOp::RemoveRows:
            if (s.A < 0 || s.A >= int(Rows.size()) || s.B <= 0) break;
            Rows.erase(Rows.begin() + s.A, Rows.begin() + std::min(int(Rows.size()), s.A + s.B));
            break;
        case TOp::MoveRow: Move(Rows, s.A, s.B); break;
        case TOp::MoveColumn: Move(Cols, s.A, s.B); break;
        case TOp::InsertCols: Insert(Cols, s.A, s.B); break;
        case TOp::RemoveCols:
            Cols.erase(Cols.begin() + s.A, Cols.begin() + std::min(int(Cols.size()), s.A + s.B));
            break;
        case TOp::Sort: Sort(s.A); break;
        case TOp::RowCount: Resize(Rows, s.A); break;
        case TOp::ColCount: Resize(Cols, s.A); break;
        case TOp::Clear:
        case TOp::ClearAll: Text.clear(); break;
        // A merge joins cells for show: every cell keeps its own text.
        case TOp::Merge:
        case TOp::CloseEditor:
        case TOp::MoveEditor:
        case TOp::ReopenEditor: break;
        }
    }
};

// Rows r1 .. r10 below a header ". A B K C": columns A, B and C hold
// "a<n>", "b<n>" and "c<n>", K the keys of a sort.
constexpr int KeyColumn = 3;

void Lay(TModel& m, const std::vector<char>& Keys) {
    m = TModel();
    m.Cols.clear();
    for (int r = 0; r <= 10; ++r) m.Rows.push_back(r);
    for (int c = 0; c < 5; ++c) m.Cols.push_back(100 + c);
    const char16_t* head[] = {u"", u"A", u"B", u"K", u"C"};
    for (int c = 0; c < 5; ++c) m.Set(c, 0, head[c]);
    for (int r = 1; r <= 10; ++r) {
        const String n = IntToStr(r);
        m.Set(0, r, u"r" + n);
        m.Set(1, r, u"a" + n);
        m.Set(2, r, u"b" + n);
        m.Set(3, r, String(1, Char(Keys[size_t(r - 1)])));
        m.Set(4, r, u"c" + n);
    }
}

template <class Grid>
void Lay(Grid& g, TModel& m, const std::vector<char>& Keys) {
    g.SetColCount(5);
    g.SetRowCount(11);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    g.SortSettings().SetIgnoreBlanks(true);
    g.SortSettings().SetBlankPos(blLast);
    Lay(m, Keys);
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c < 5; ++c) g.SetCells(c, r, m.Cell(c, r));
}

template <class Grid>
void TypeInto(GridOnForm<Grid>& f, int ACol, int ARow, const String& Text) {
    f.g->SetFocus();
    const TRect R = f.g->CellRect(ACol, ARow);
    SimulateClick(f.g, R.Left + 4, R.Top + 4);
    SimulateText(Text);
}

// The grid's every cell against the model's, as one text for a readable failure.
std::string Whole(TExStringGrid& g) {
    std::string s;
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            const std::string cell = StringToUtf8(g.Cells(c, r));
            s += (c ? " " : "") + (cell.empty() ? std::string(".") : cell);
        }
        s += "\n";
    }
    return s;
}

std::string Whole(const TModel& m) {
    std::string s;
    for (int r = 0; r < int(m.Rows.size()); ++r) {
        for (int c = 0; c < int(m.Cols.size()); ++c) {
            const std::string cell = StringToUtf8(m.Cell(c, r));
            s += (c ? " " : "") + (cell.empty() ? std::string(".") : cell);
        }
        s += "\n";
    }
    return s;
}

// ---------------------------------------------------------------------------
// The doors that close the editor: keys, a click, the focus leaving, a call,
// and every change of the grid that closes it first.

enum class TDoor { Enter, Tab, Escape, Hide, Click, FocusAway, Change };
// OnCellsChanged first fires for the validated value, before it is written.
enum class TEvent { CellValidate, EditingDone, CellsChanged };

struct TCase {
    TEvent On;
    bool Replace = false;     // the handler makes "TYPED" "TYPED!"
    std::vector<TStep> Handler;
    TDoor Door;
    TStep Change{TOp::Clear};  // the door's own change (TDoor::Change)
    int EditCol = 1, EditRow = 6;
    int ClickCol = 1, ClickRow = 1;
    std::vector<char> Keys;

    std::string Describe() const {
        static const char* doors[] = {"Enter", "Tab", "Escape", "HideInplaceEdit", "click", "focus away", "change"};
        std::ostringstream o;
        o << "typed into (" << EditCol << "," << EditRow << "), "
          << (On == TEvent::CellValidate ? "OnCellValidate" : On == TEvent::EditingDone ? "OnEditingDone" : "OnCellsChanged")
          << (Replace ? " replacing" : "")
          << " runs:";
        for (const TStep& s : Handler) o << " " << ::Describe(s);
        o << "; door: " << doors[int(Door)];
        if (Door == TDoor::Change) o << " " << ::Describe(Change);
        if (Door == TDoor::Click) o << " on (" << ClickCol << "," << ClickRow << ")";
        return o.str();
    }
};

// Runs the case on a grid and on the model; the grid with its editor
// closed and the model must hold the same cells.
template <class Grid>
void Take(const TCase& c) {
    SCOPED_TRACE(c.Describe());
    GridOnForm<Grid> f;
    Grid& g = *f.g;
    auto* other = new TEdit(&f.form);
    other->SetParent(&f.form);
    other->SetBounds(0, 300, 100, 24);
    TModel m;
    Lay(g, m, c.Keys);
    const String original = m.Cell(c.EditCol, c.EditRow);
    TypeInto(f, c.EditCol, c.EditRow, u"TYPED");
    ASSERT_TRUE(g.EditorMode());
    ASSERT_EQ(g.Cells(c.EditCol, c.EditRow), u"TYPED");

    const int editedRow = m.Rows[size_t(c.EditRow)], editedCol = m.Cols[size_t(c.EditCol)];
    bool fired = false;
    auto handler = [&] {
        if (fired) return;
        fired = true;
        for (const TStep& s : c.Handler) Run(g, s);
    };
    if (c.On == TEvent::CellValidate)
        g.OnCellValidate = [&, replace = c.Replace](TObject*, int, int, String& Value, bool&) {
            handler();
            if (replace) Value = u"TYPED!";
        };
    else if (c.On == TEvent::EditingDone) g.OnEditingDone = [&](TObject*) { handler(); };
    else g.OnCellsChanged = [&](TObject*, TRect) { handler(); };

    const TRect click = g.CellRect(c.ClickCol, c.ClickRow);
    switch (c.Door) {
    case TDoor::Enter: SimulateKey(VK_RETURN); break;
    case TDoor::Tab: SimulateKey(VK_TAB); break;
    case TDoor::Escape: SimulateKey(VK_ESCAPE); break;
    case TDoor::Hide: g.HideInplaceEdit(); break;
    case TDoor::Click: SimulateClick(&g, click.Left + 4, click.Top + 4); break;
    case TDoor::FocusAway: other->SetFocus(); break;
    case TDoor::Change: Run(g, c.Change); break;
    }
    g.OnCellValidate = nullptr;
    g.OnEditingDone = nullptr;
    g.OnCellsChanged = nullptr;
    g.HideInplaceEdit();

    // Escape gives the cell its text back and validates nothing. The keys
    // and the focus leaving write the text before the editor hides, and
    // OnEditingDone comes with the hiding; a call, a click and a change
    // hide the editor first and validate after.
    const bool validates = c.Door != TDoor::Escape;
    const bool writtenFirst = c.Door == TDoor::Enter || c.Door == TDoor::Tab || c.Door == TDoor::FocusAway ||
                              c.Door == TDoor::Escape;
    const bool runs = c.On == TEvent::EditingDone || validates;
    const bool handlerFirst = runs && !(c.On == TEvent::EditingDone && writtenFirst);
    if (handlerFirst)
        for (const TStep& s : c.Handler) m.Apply(s);
    if (m.Has(editedRow, editedCol))
        m.Text[{editedRow, editedCol}] = !validates ? original : c.Replace ? u"TYPED!" : u"TYPED";
    if (runs && !handlerFirst)
        for (const TStep& s : c.Handler) m.Apply(s);
    if (c.Door == TDoor::Change) m.Apply(c.Change);
    // Grown by a row and a column, the grid shows nothing that a change
    // left behind its counts.
    const TStep grow[] = {{TOp::RowCount, g.RowCount() + 1}, {TOp::ColCount, g.ColCount() + 1}};
    for (const TStep& s : grow) {
        Run(g, s);
        m.Apply(s);
    }
    EXPECT_EQ(Whole(g), Whole(m));
}

// ---------------------------------------------------------------------------
// The table: rows r1 .. r6 below a header ". A K", "TYPED" typed into
// column A of r4; the handler of the closing changes the grid once, and
// the door closes the editor (and makes its own change after the handler).

using TAct = std::function<void(TExStringGrid&)>;

// The grid as rows of its cells joined by blanks, "." for an empty cell.
std::vector<std::string> Rows(TExStringGrid& g) {
    std::vector<std::string> rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        std::string row;
        for (int c = 0; c < g.ColCount(); ++c) {
            const std::string cell = StringToUtf8(g.Cells(c, r));
            row += (c ? " " : "") + (cell.empty() ? std::string(".") : cell);
        }
        rows.push_back(row);
    }
    return rows;
}

struct TDoorAct {
    const char* Name;
    std::function<void(TExStringGrid&, TEdit&)> Close;
    // The text is validated and written before the editor hides, and
    // OnEditingDone comes with the hiding, after it.
    bool WritesFirst = false;
};

template <class Grid>
void CloseThrough(const TDoorAct& Door, TEvent On, const TAct& Handler, const std::vector<std::string>& Want,
                  bool Closes = true) {
    GridOnForm<Grid> f;
    Grid& g = *f.g;
    auto* other = new TEdit(&f.form);
    other->SetParent(&f.form);
    other->SetBounds(0, 300, 100, 24);
    g.SetColCount(3);
    g.SetRowCount(7);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    g.SetCells(1, 0, u"A");
    g.SetCells(2, 0, u"K");
    const char16_t* keys[] = {u"f", u"e", u"d", u"c", u"b", u"a"};
    for (int r = 1; r <= 6; ++r) {
        g.SetCells(0, r, u"r" + IntToStr(r));
        g.SetCells(1, r, u"a" + IntToStr(r));
        g.SetCells(2, r, keys[r - 1]);
    }
    TypeInto(f, 1, 4, u"TYPED");
    ASSERT_TRUE(g.EditorMode());

    bool fired = false;
    auto once = [&] {
        if (!fired) Handler(g);
        fired = true;
    };
    if (On == TEvent::CellValidate) g.OnCellValidate = [&](TObject*, int, int, String&, bool&) { once(); };
    else g.OnEditingDone = [&](TObject*) { once(); };
    Door.Close(g, *other);
    EXPECT_TRUE(fired);
    if (Closes) {
        EXPECT_FALSE(g.EditorMode());
    }
    g.OnCellValidate = nullptr;
    g.OnEditingDone = nullptr;
    g.HideInplaceEdit();
    EXPECT_EQ(Rows(g), Want);
}

TEST(ExGridEditClose, TheTypedTextGoesOnceIntoItsCellWhereverTheHandlerOfTheClosingLeavesIt) {
    const std::string head = ". A K", r1 = "r1 a1 f", r2 = "r2 a2 e", r3 = "r3 a3 d", r4 = "r4 TYPED c",
                      r5 = "r5 a5 b", r6 = "r6 a6 a", empty = ". . .";
    struct TChange {
        const char* Name;
        TAct Handler;
        std::vector<std::string> Want;
        // When the handler runs after the text was written (OnEditingDone
        // behind a door that writes first), if that differs.
        std::vector<std::string> WantAfter = {};
        bool Reopens = false;  // the handler opens the editor again
    };
    const std::vector<std::string> allEmpty(7, empty);
    const TChange changes[] = {
        {"a row inserted above", [](TExStringGrid& g) { g.InsertRows(1, 1); }, {head, empty, r1, r2, r3, r4, r5, r6}},
        {"rows inserted below", [](TExStringGrid& g) { g.InsertRows(5, 2); }, {head, r1, r2, r3, r4, empty, empty, r5, r6}},
        {"a row above removed", [](TExStringGrid& g) { g.RemoveRows(2, 1); }, {head, r1, r3, r4, r5, r6}},
        {"the edited row removed", [](TExStringGrid& g) { g.RemoveRows(4, 1); }, {head, r1, r2, r3, r5, r6}},
        {"the edited row moved to the end", [](TExStringGrid& g) { g.MoveRow(4, 6); }, {head, r1, r2, r3, r5, r6, r4}},
        {"a row moved from above to below", [](TExStringGrid& g) { g.MoveRow(1, 5); }, {head, r2, r3, r4, r5, r1, r6}},
        {"the edited column moved",
         [](TExStringGrid& g) { g.MoveColumn(1, 2); },
         {". K A", "r1 f a1", "r2 e a2", "r3 d a3", "r4 c TYPED", "r5 b a5", "r6 a a6"}},
        {"a column inserted before the edited one",
         [](TExStringGrid& g) { g.InsertCols(1, 1); },
         {". . A K", "r1 . a1 f", "r2 . a2 e", "r3 . a3 d", "r4 . TYPED c", "r5 . a5 b", "r6 . a6 a"}},
        {"the edited column removed",
         [](TExStringGrid& g) { g.RemoveCols(1, 1); },
         {". K", "r1 f", "r2 e", "r3 d", "r4 c", "r5 b", "r6 a"}},
        {"sorted",
         [](TExStringGrid& g) {
             g.SortSettings().SetColumn(2);
             g.QSort();
         },
         {head, r6, r5, r4, r3, r2, r1}},
        {"the edited row cut off", [](TExStringGrid& g) { g.SetRowCount(4); }, {head, r1, r2, r3}},
        {"rows added", [](TExStringGrid& g) { g.SetRowCount(8); }, {head, r1, r2, r3, r4, r5, r6, empty}},
        {"the edited cell merged below its area's base", [](TExStringGrid& g) { g.MergeCells(1, 3, 1, 2); },
         {head, r1, r2, r3, r4, r5, r6}},
        {"cleared", [](TExStringGrid& g) { g.Clear(); }, {". . .", empty, empty, empty, ". TYPED .", empty, empty},
         allEmpty},
        {"cleared with the hidden rows", [](TExStringGrid& g) { g.ClearAll(); },
         {". . .", empty, empty, empty, ". TYPED .", empty, empty}, allEmpty},
        {"the editor closed and the cursor moved, a row inserted above",
         [](TExStringGrid& g) {
             g.HideInplaceEdit();
             g.MoveColRow(1, 5, true, false);
             g.InsertRows(1, 1);
         },
         {head, empty, r1, r2, r3, r4, r5, r6}},
        {"the editor opened on another cell",
         [](TExStringGrid& g) {
             g.MoveColRow(1, 2, true, false);
             g.ShowInplaceEdit();
         },
         {head, r1, r2, r3, r4, r5, r6}, {}, true},
    };
    const TDoorAct doors[] = {
        {"Enter", [](TExStringGrid&, TEdit&) { SimulateKey(VK_RETURN); }, true},
        {"Tab", [](TExStringGrid&, TEdit&) { SimulateKey(VK_TAB); }, true},
        {"HideInplaceEdit", [](TExStringGrid& g, TEdit&) { g.HideInplaceEdit(); }},
        {"a click on another cell",
         [](TExStringGrid& g, TEdit&) {
             const TRect R = g.CellRect(1, 2);
             SimulateClick(&g, R.Left + 4, R.Top + 4);
         }},
        {"the focus on another control", [](TExStringGrid&, TEdit& Other) { Other.SetFocus(); }, true},
    };
    for (const TChange& c : changes)
        for (const TDoorAct& d : doors)
            for (TEvent on : {TEvent::CellValidate, TEvent::EditingDone}) {
                const auto& want = on == TEvent::EditingDone && d.WritesFirst && !c.WantAfter.empty() ? c.WantAfter : c.Want;
                const std::string name = std::string(c.Name) + " by " +
                                         (on == TEvent::CellValidate ? "OnCellValidate" : "OnEditingDone") +
                                         ", closed by " + d.Name;
                {
                    SCOPED_TRACE("string grid: " + name);
                    CloseThrough<TExStringGrid>(d, on, c.Handler, want, !c.Reopens);
                }
                SCOPED_TRACE("column grid: " + name);
                CloseThrough<TExColumnGrid>(d, on, c.Handler, want, !c.Reopens);
            }
}

// The doors that change the grid themselves close the editor first: the
// handler of that closing inserts a row above, and the door's own change
// then takes the grid as the handler left it.
TEST(ExGridEditClose, ADoorThatClosesTheEditorChangesTheGridAsItsHandlerLeftIt) {
    const std::string head = ". A K", r1 = "r1 a1 f", r2 = "r2 a2 e", r3 = "r3 a3 d", r4 = "r4 TYPED c",
                      r5 = "r5 a5 b", r6 = "r6 a6 a", empty = ". . .";
    struct TCase {
        TDoorAct Door;
        std::vector<std::string> Want;
    };
    const TCase cases[] = {
        {{"RemoveRows", [](TExStringGrid& g, TEdit&) { g.RemoveRows(2, 1); }}, {head, empty, r2, r3, r4, r5, r6}},
        {{"InsertRows", [](TExStringGrid& g, TEdit&) { g.InsertRows(7, 1); }}, {head, empty, r1, r2, r3, r4, r5, empty, r6}},
        {{"MoveRow", [](TExStringGrid& g, TEdit&) { g.MoveRow(5, 1); }}, {head, r4, empty, r1, r2, r3, r5, r6}},
        {{"MoveColumn", [](TExStringGrid& g, TEdit&) { g.MoveColumn(1, 2); }},
         {". K A", ". . .", "r1 f a1", "r2 e a2", "r3 d a3", "r4 c TYPED", "r5 b a5", "r6 a a6"}},
        {{"InsertCols", [](TExStringGrid& g, TEdit&) { g.InsertCols(2, 1); }},
         {". A . K", ". . . .", "r1 a1 . f", "r2 a2 . e", "r3 a3 . d", "r4 TYPED . c", "r5 a5 . b", "r6 a6 . a"}},
        {{"RemoveCols", [](TExStringGrid& g, TEdit&) { g.RemoveCols(2, 1); }},
         {". A", ". .", "r1 a1", "r2 a2", "r3 a3", "r4 TYPED", "r5 a5", "r6 a6"}},
        // The row inserted has no key: blanks sort last.
        {{"QSort",
          [](TExStringGrid& g, TEdit&) {
              g.SortSettings().SetIgnoreBlanks(true);
              g.SortSettings().SetBlankPos(blLast);
              g.SortSettings().SetColumn(2);
              g.QSort();
          }},
         {head, r6, r5, r4, r3, r2, r1, empty}},
        {{"SetRowCount", [](TExStringGrid& g, TEdit&) { g.SetRowCount(6); }}, {head, empty, r1, r2, r3, r4}},
        {{"SetColCount", [](TExStringGrid& g, TEdit&) { g.SetColCount(2); }},
         {". A", ". .", "r1 a1", "r2 a2", "r3 a3", "r4 TYPED", "r5 a5", "r6 a6"}},
        {{"MergeCells over the edited cell", [](TExStringGrid& g, TEdit&) { g.MergeCells(1, 4, 1, 2); }},
         {head, empty, r1, r2, r3, r4, r5, r6}},
        {{"Clear", [](TExStringGrid& g, TEdit&) { g.Clear(); }}, {empty, empty, empty, empty, empty, empty, empty, empty}},
        {{"ClearAll", [](TExStringGrid& g, TEdit&) { g.ClearAll(); }}, {empty, empty, empty, empty, empty, empty, empty, empty}},
    };
    const TAct insertAbove = [](TExStringGrid& g) { g.InsertRows(1, 1); };
    for (const TCase& c : cases)
        for (TEvent on : {TEvent::CellValidate, TEvent::EditingDone}) {
            const std::string name = std::string(c.Door.Name) + (on == TEvent::CellValidate ? ", OnCellValidate" : ", OnEditingDone");
            {
                SCOPED_TRACE("string grid: " + name);
                CloseThrough<TExStringGrid>(c.Door, on, insertAbove, c.Want);
            }
            SCOPED_TRACE("column grid: " + name);
            CloseThrough<TExColumnGrid>(c.Door, on, insertAbove, c.Want);
        }
}

// ---------------------------------------------------------------------------
// Generated cases: a handler of one to three changes drawn on the model as
// it stands at each, through a door drawn on the grid before it closes.

int Pick(std::mt19937& Rnd, int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rnd); }

// A change the grid can take as the model stands; false when none of the
// kind drawn fits.
bool Draw(std::mt19937& Rnd, const TModel& m, int EditedRow, int EditedCol, bool Cleared, TStep& S) {
    const int rows = int(m.Rows.size()), cols = int(m.Cols.size());
    const bool edited = m.Has(EditedRow, EditedCol);
    const int er = m.RowAt(EditedRow), ec = m.ColAt(EditedCol);
    const int keyAt = m.ColAt(100 + KeyColumn);
    switch (Pick(Rnd, 0, 14)) {
    case 0: S = {TOp::InsertRows, Pick(Rnd, 1, rows), Pick(Rnd, 1, 2)}; return true;
    case 1: {
        const int n = Pick(Rnd, 1, 2);
        if (rows - n < 7) return false;
        S = {TOp::RemoveRows, edited && Pick(Rnd, 0, 1) ? er : Pick(Rnd, 1, rows - 1), n};
        return true;
    }
    case 2: {
        const int from = edited && Pick(Rnd, 0, 1) ? er : Pick(Rnd, 1, rows - 1);
        int to = Pick(Rnd, 1, rows - 2);
        if (to >= from) ++to;
        S = {TOp::MoveRow, from, to};
        return true;
    }
    case 3: {
        const int from = edited && Pick(Rnd, 0, 1) ? ec : Pick(Rnd, 1, cols - 1);
        int to = Pick(Rnd, 1, cols - 2);
        if (to >= from) ++to;
        S = {TOp::MoveColumn, from, to};
        return true;
    }
    case 4: S = {TOp::InsertCols, Pick(Rnd, 1, cols), 1}; return true;
    case 5:
        if (cols < 6) return false;
        S = {TOp::RemoveCols, edited && Pick(Rnd, 0, 1) ? ec : Pick(Rnd, 1, cols - 1), 1};
        return true;
    case 6:
        // Rows alike whole tie: a grid cleared would sort by what was typed.
        if (Cleared || keyAt >= cols) return false;
        S = {TOp::Sort, keyAt, 0};
        return true;
    case 7: {
        int n = Pick(Rnd, 0, 1) ? rows + 2 : rows - 2;
        if (edited && er >= 7 && Pick(Rnd, 0, 1)) n = er;
        if (n < 7) return false;
        S = {TOp::RowCount, n, 0};
        return true;
    }
    case 8:
        if (cols < 6 && !Pick(Rnd, 0, 1)) return false;
        S = {TOp::ColCount, cols < 6 ? cols + 1 : cols - 1, 0};
        return true;
    case 9:
        // The edited cell below its area's base.
        if (!edited || er < 2) return false;
        S = {TOp::Merge, ec, er - 1};
        return true;
    case 10: S = {TOp::Clear}; return true;
    case 11: S = {TOp::ClearAll}; return true;
    case 12: S = {TOp::CloseEditor}; return true;
    case 13: S = {TOp::MoveEditor, Pick(Rnd, 1, cols - 1), Pick(Rnd, 1, rows - 1)}; return true;
    default: S = {TOp::ReopenEditor, Pick(Rnd, 1, cols - 1), Pick(Rnd, 1, rows - 1)}; return true;
    }
}

// Whether a door's change drawn on the grid before still fits it after the handler.
bool Fits(const TStep& S, const TModel& m) {
    const int rows = int(m.Rows.size()), cols = int(m.Cols.size());
    switch (S.Op) {
    case TOp::MoveRow: return S.A < rows && S.B < rows;
    case TOp::MoveColumn: return S.A < cols && S.B < cols;
    case TOp::RemoveCols: return S.A < cols && cols - S.B >= 2;
    case TOp::RemoveRows: return rows - S.B >= 3;
    case TOp::Merge: return S.A < cols && S.B + 1 < rows;
    default: return true;
    }
}

TCase Generate(std::mt19937& Rnd) {
    for (;;) {
        TCase c;
        c.Keys = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
        std::shuffle(c.Keys.begin(), c.Keys.end(), Rnd);
        c.On = TEvent(Pick(Rnd, 0, 2));
        c.Replace = c.On == TEvent::CellValidate && Pick(Rnd, 0, 2) == 0;
        const int editCols[] = {1, 2, 4};
        c.EditCol = editCols[Pick(Rnd, 0, 2)];
        c.EditRow = Pick(Rnd, 2, 9);
        TModel m;
        Lay(m, c.Keys);
        const int editedRow = m.Rows[size_t(c.EditRow)], editedCol = m.Cols[size_t(c.EditCol)];

        c.Door = TDoor(Pick(Rnd, 0, 6));
        if (c.Door == TDoor::Click) {
            c.ClickCol = Pick(Rnd, 1, 4);
            c.ClickRow = Pick(Rnd, 1, 9);
            if (c.ClickRow >= c.EditRow) ++c.ClickRow;
        }
        bool sortingDoor = false;
        if (c.Door == TDoor::Change) {
            const TStep doors[] = {
                {TOp::InsertRows, Pick(Rnd, 1, 10), 1}, {TOp::RemoveRows, Pick(Rnd, 1, 10), Pick(Rnd, 1, 2)},
                {TOp::MoveRow, Pick(Rnd, 1, 5), Pick(Rnd, 6, 10)}, {TOp::MoveColumn, Pick(Rnd, 1, 2), Pick(Rnd, 3, 4)},
                {TOp::InsertCols, Pick(Rnd, 1, 5), 1},     {TOp::RemoveCols, Pick(Rnd, 1, 4), 1},
                {TOp::Sort, KeyColumn, 0},                {TOp::RowCount, Pick(Rnd, 0, 1) ? 13 : 8, 0},
                {TOp::ColCount, Pick(Rnd, 0, 1) ? 6 : 4, 0}, {TOp::Merge, c.EditCol, c.EditRow - 1},
                {TOp::Clear},                             {TOp::ClearAll}};
            c.Change = doors[Pick(Rnd, 0, int(std::size(doors)) - 1)];
            sortingDoor = c.Change.Op == TOp::Sort;
        }

        bool cleared = false, columns = false;
        const int steps = Pick(Rnd, 1, 3);
        while (int(c.Handler.size()) < steps) {
            TStep s;
            if (!Draw(Rnd, m, editedRow, editedCol, cleared, s)) continue;
            // Moving the cursor validates an edit still pending (OnEditingDone
            // before the validation): the text is written there. As the last
            // change that is where the closing writes it anyway.
            if ((s.Op == TOp::MoveEditor || s.Op == TOp::ReopenEditor) && int(c.Handler.size()) + 1 < steps) continue;
            c.Handler.push_back(s);
            m.Apply(s);
            cleared = cleared || s.Op == TOp::Clear || s.Op == TOp::ClearAll;
            columns = columns || s.Op == TOp::MoveColumn || s.Op == TOp::InsertCols || s.Op == TOp::RemoveCols ||
                      s.Op == TOp::ColCount;
        }
        // The door's sort column is set before the handler runs: it sorts the
        // key column only while the handler leaves the columns be.
        if (sortingDoor && (cleared || columns)) continue;
        if (c.Door == TDoor::Change && !Fits(c.Change, m)) continue;
        return c;
    }
}

template <class Grid>
void TakeGenerated(unsigned Seed, int Count) {
    std::mt19937 rnd(Seed);
    for (int i = 0; i < Count; ++i) {
        const TCase c = Generate(rnd);
        Take<Grid>(c);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(ExGridEditClose, GeneratedHandlersOfTheClosingAgainstTheModel) {
    TakeGenerated<TExStringGrid>(113, 300);
    TakeGenerated<TExColumnGrid>(211, 300);
}

}  // namespace
