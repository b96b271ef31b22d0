#include "HiddenColumnsTwins.h"
#include "GridTestFiles.h"

#include "grid/foundation/GridUndoRedo.h"

#include "framework/Clipboard.h"
#include "framework/DataTransfer.h"
#include "framework/Files.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// The rows a run starts with: 4 to this many, the fixed one included.
constexpr int Most_Set_Up_Rows = 7;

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

// Texts that sort, find and replace can tell apart, with repeats and cases.
const char16_t* const Words[] = {u"ab", u"AB", u"x1", u"10", u"2", u"ab ab", u"", u"Y", u"N", u"b", u"Ab c", u"9"};
constexpr int WordCount = int(std::size(Words));

// A hidden cell's text names its column and the row it belongs to (the
// row's text in column 0, which every row operation moves with the row and
// no other operation here writes): a hidden cell that is written, lost or
// left behind by its row shows.
String HiddenText(int Id, const String& RowName) { return u"h" + IntToStr(Id) + u"|" + RowName; }

const String CheckOn = u"Y";

// Every occurrence of From in Text replaced by To, in any case, from left to
// right. A replacement joined to its neighbours may spell From anew ("100"
// with "10" replaced by "x1" is "x10"): that one stays, as it was not there.
// The words are ASCII, so that upper case keeps every place.
String ReplacedEverywhere(const String& Text, const String& From, const String& To) {
    const String upper = AnsiUpperCase(Text), what = AnsiUpperCase(From);
    String out;
    std::size_t at = 0;
    for (std::size_t found; (found = upper.find(what, at)) != String::npos; at = found + what.size())
        out += Text.substr(at, found - at) + To;
    return out + Text.substr(at);
}

std::string Utf8(const String& S) { return StringToUtf8(S); }

// A cell and a rectangle as the log names them.
std::string At(int Col, int Row) { return std::to_string(Col) + "," + std::to_string(Row); }
std::string Span(const TGridRect& R) { return At(R.Left, R.Top) + ".." + At(R.Right, R.Bottom); }

class TTwins {
public:
    TTwins(TExStringGrid& A, TExStringGrid& B, const String& Folder) : A(A), B(B), FFolder(Folder) {}
    ~TTwins() {
        A.SetUndoRedo(nullptr);
        B.SetUndoRedo(nullptr);
    }

    void SetUp(TChoices& C);
    // One operation; false when the grids disagree after it.
    bool Step(TChoices& C);
    std::string Failure() const { return FLog.str() + FFailure; }
    // Whole: the boxes' states of every cell, not only of those with a box.
    bool Agree(bool Whole = false);

private:
    // ----- the operations
    void PasteText(TChoices& C);
    void PasteCells(TChoices& C);
    void PasteWholeGrid(TChoices& C);
    void Cut(TChoices& C);
    void DropText(TChoices& C);
    void DropCells(TChoices& C);
    void Fill(TChoices& C);
    void Replace(TChoices& C);
    void Find(TChoices& C);
    void Sort(TChoices& C);
    void Filter(TChoices& C);
    void InsertRows(TChoices& C);
    void RemoveRows(TChoices& C);
    void MoveRow(TChoices& C);
    void InsertCol(TChoices& C);
    void InsertManyCols(TChoices& C);
    void RemoveCol(TChoices& C);
    void MoveCol(TChoices& C);
    void CutShownCols(TChoices& C);
    void Toggle(TChoices& C);
    void Undo(TChoices& C);
    void Redo(TChoices& C);
    void SaveAndLoad(TChoices& C);
    void LoadNarrower(TChoices& C);
    void InsertCSV(TChoices& C);

    // ----- helpers
    String Block(TChoices& C, int MaxCols, int MaxRows);
    int DataCol(TChoices& C) { return 1 + C.Pick(std::max(1, B.ColCount() - 1)); }
    int DataRow(TChoices& C) { return 1 + C.Pick(std::max(1, B.RowCount() - 1)); }
    TGridRect DataRect(TChoices& C);
    void Both(const std::function<void(TExStringGrid&, bool IsA)>& Act) {
        Act(A, true);
        Act(B, false);
    }
    int Real(int D) { return A.RealColIndex(D); }
    bool Fits(int Cols, int Rows) const;
    void Note(const std::string& What) { FLog << "  " << What << "\n"; }
    bool Disagree(const std::string& What);
    // Writes every hidden cell of A again as its row's: after an operation
    // documented to touch them, the next ones start from a known state.
    void RestampHidden();
    // The shown columns past the first Count went from A; its hidden ones stay.
    void CutShownInModel(int Count);
    // After a load: undo and redo find nothing of before it to write.
    void LoadedNow() { FLoaded = Snapshot(); }
    void CheckNothingUndoneIntoTheLoad(const char* What);

    struct TCellState {
        String Text;
        int Box;  // the box's state, -1 for none
    };
    struct TSnapshot {
        bool Valid = false;
        bool Boxes = true;  // the boxes' states are compared too
        std::vector<std::vector<TCellState>> Cells;
    };
    // B's cells as they are.
    TSnapshot Snapshot();

    TExStringGrid& A;
    TExStringGrid& B;
    String FFolder;
    // B before the last operation, when that was one undo step.
    TSnapshot FStepBefore;
    // B as the last operation, a load, left it.
    TSnapshot FLoaded;
    TExGridUndoRedo FUndoA{nullptr};
    TExGridUndoRedo FUndoB{nullptr};
    // Per real column of A: the id of a hidden column, -1 for a shown one.
    std::vector<int> FHidden;
    bool FFiltered = false;
    bool FHiddenMayBeCleared = false;  // a whole-file load clears every cell first
    std::ostringstream FLog;
    std::string FFailure;
};

void TTwins::SetUp(TChoices& C) {
    const int shown = 3 + C.Pick(3);  // data columns besides the fixed one
    const int hidden = 1 + C.Pick(3);
    const int rows = 4 + C.Pick(Most_Set_Up_Rows - 3);
    FHidden.assign(std::size_t(1 + shown), -1);
    for (int h = 0; h < hidden; ++h) {
        // Never column 0, which names the rows.
        const int at = 1 + C.Pick(int(FHidden.size()));
        FHidden.insert(FHidden.begin() + at, h);
    }
    FLog << "twins: " << shown << " shown data columns, real columns";
    for (int id : FHidden) FLog << ' ' << (id < 0 ? "s" : "h" + std::to_string(id));
    FLog << ", " << rows << " rows\n";
    Both([&](TExStringGrid& g, bool isA) {
        g.SetFilterActive(false);
        g.Filter().Clear();
        g.UnHideRowsAll();
        g.UnHideColumnsAll();
        g.SetUndoRedo(nullptr);
        // The counts first: a load of a one-row file leaves one row, and no fixed one.
        g.SetColCount(isA ? int(FHidden.size()) : 1 + shown);
        g.SetRowCount(rows);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.ClearAll();
        g.ClearModifiedRows();
        g.SetOptions(g.Options() + TGridOptions{goEditing});
        g.ShowModified().SetEnabled(true);
        g.Tools().SaveHiddenCells = false;
        g.Tools().Delimiter = u',';  // a hidden cell's "|" would take part in the guess
    });
    int d = 0;
    for (int c = 0; c < int(FHidden.size()); ++c) {
        for (int r = 0; r < rows; ++r) {
            const String name = u"r" + IntToStr(r);
            if (FHidden[std::size_t(c)] >= 0) {
                A.SetCellEx(c, r, HiddenText(FHidden[std::size_t(c)], name));
                continue;
            }
            const String text = c == 0 ? name : r == 0 ? u"c" + IntToStr(d) : String(Words[(d * 7 + r * 5) % WordCount]);
            A.SetCellEx(c, r, text);
            B.SetCellEx(d, r, text);
        }
        if (FHidden[std::size_t(c)] < 0) ++d;
    }
    for (int c = int(FHidden.size()) - 1; c >= 0; --c)
        if (FHidden[std::size_t(c)] >= 0) A.HideColumn(c);
    // A plain box, a data box and a three-state box in shown cells.
    const int box = 1 + C.Pick(shown), boxRow = 1 + C.Pick(rows - 1);
    const bool on = C.Flip();
    A.AddCheckBox(Real(box), boxRow, on);
    B.AddCheckBox(box, boxRow, on);
    const int data = 1 + C.Pick(shown);
    for (int r = 1; r < rows; ++r)
        if (!(data == box && r == boxRow)) {
            A.AddCheckBox(Real(data), r, r % 2 == 0, true);
            B.AddCheckBox(data, r, r % 2 == 0, true);
        }
    const int tri = 1 + C.Pick(shown), triRow = 1 + C.Pick(rows - 1);
    if (!(tri == box && triRow == boxRow) && tri != data) {
        A.AddCheckBox(Real(tri), triRow, cbGrayed);
        B.AddCheckBox(tri, triRow, cbGrayed);
    }
    FUndoA.Reset();
    FUndoB.Reset();
    A.SetUndoRedo(&FUndoA);
    B.SetUndoRedo(&FUndoB);
}

String TTwins::Block(TChoices& C, int MaxCols, int MaxRows) {
    const int cols = 1 + C.Pick(MaxCols), rows = 1 + C.Pick(MaxRows);
    String text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0) text += u'\t';
            text += C.Flip() ? CheckOn : String(Words[C.Pick(WordCount)]);
        }
        if (rows > 1) text += u"\r\n";
    }
    return text;
}

TGridRect TTwins::DataRect(TChoices& C) {
    TGridRect r;
    r.Left = DataCol(C);
    r.Top = DataRow(C);
    r.Right = std::min(B.ColCount() - 1, r.Left + C.Pick(3));
    r.Bottom = std::min(B.RowCount() - 1, r.Top + C.Pick(3));
    return r;
}

// ----- the operations: each names what it does in the log first

void TTwins::PasteText(TChoices& C) {
    const String text = Block(C, 3, 3);
    const int col = DataCol(C), row = DataRow(C);
    if (!Fits(col + 3, row + 3)) return;
    Note("paste text \"" + Utf8(text) + "\" at " + At(col, row));
    Both([&](TExStringGrid& g, bool) {
        g.Navigation().SetAllowFmtClipboard(false);
        Clipboard().SetAsText(text);
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(col, row, rows, cols);
    });
}

// The grid's own format: a copy of a rectangle, pasted at a point of the same grid.
void TTwins::PasteCells(TChoices& C) {
    const TGridRect from = DataRect(C);
    const int col = DataCol(C), row = DataRow(C);
    if (!Fits(col + 3, row + 3)) return;
    Note("copy cells " + Span(from) + " and paste them at " + At(col, row));
    Both([&](TExStringGrid& g, bool) {
        g.Navigation().SetAllowFmtClipboard(true);
        g.SetSelection(from);
        g.Tools().CopySelectionToClipboard();
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(col, row, rows, cols);
        g.Navigation().SetAllowFmtClipboard(false);
    });
}

// A copy of the whole grid's data, pasted at a point: a paste, not a load.
void TTwins::PasteWholeGrid(TChoices& C) {
    const int col = DataCol(C), row = DataRow(C);
    if (!Fits(col + B.ColCount() - B.FixedCols(), row + B.RowCount() - B.FixedRows())) return;
    Note("copy the whole grid and paste it at " + At(col, row));
    Both([&](TExStringGrid& g, bool) {
        g.Navigation().SetAllowFmtClipboard(true);
        g.Tools().SaveFixedCells = false;
        g.Tools().CopyToClipBoard();
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(col, row, rows, cols);
        g.Tools().SaveFixedCells = true;
        g.Navigation().SetAllowFmtClipboard(false);
    });
}

void TTwins::Cut(TChoices& C) {
    const TGridRect sel = DataRect(C);
    const bool fmt = C.Flip();
    Note(std::string("cut ") + (fmt ? "with the cells' format " : "") + Span(sel));
    Both([&](TExStringGrid& g, bool) {
        g.Navigation().SetAllowFmtClipboard(fmt);
        g.SetSelection(sel);
        g.Tools().CutSelectionToClipboard();
        g.Navigation().SetAllowFmtClipboard(false);
    });
}

// What a drop of text does at its cell (the drop target pastes the text there).
void TTwins::DropText(TChoices& C) {
    const String text = Block(C, 3, 2);
    const int col = DataCol(C), row = DataRow(C);
    if (!Fits(col + 3, row + 2)) return;
    Note("drop text \"" + Utf8(text) + "\" at " + At(col, row));
    Both([&](TExStringGrid& g, bool) {
        int rows = 0, cols = 0;
        g.Tools().PasteText(col, row, rows, cols, text);
    });
}

// What a drop of cells dragged from the grid does at its cell.
void TTwins::DropCells(TChoices& C) {
    const TGridRect from = DataRect(C);
    const int col = DataCol(C), row = DataRow(C);
    if (!Fits(col + 3, row + 3)) return;
    Note("drag cells " + Span(from) + " and drop them at " + At(col, row));
    Both([&](TExStringGrid& g, bool) {
        TMemoryStream s;
        g.Tools().SaveRectToBinStream(from, s);
        s.SetPosition(0);
        g.Tools().LoadAtPointFromBinStream(TPoint{col, row}, s);
    });
}

void TTwins::Fill(TChoices& C) {
    const int kind = C.Pick(3);
    const String word = Words[C.Pick(WordCount)];
    static const char* const names[] = {"text fill", "format fill", "linear fill"};
    Note(names[kind]);
    Both([&](TExStringGrid& g, bool) {
        switch (kind) {
        case 0: g.Tools().TextFill(false, word); break;
        case 1: g.Tools().FormatFill(false, u"%d-%d"); break;
        default: g.Tools().LinearFill(false); break;
        }
    });
}

void TTwins::Replace(TChoices& C) {
    const String from = Words[C.Pick(WordCount)], to = Words[C.Pick(WordCount)];
    TFindParams p;
    if (C.Flip()) p.Include(fnMatchCase);
    if (C.Flip()) p.Include(fnDirectionLeftRight);
    if (from.empty()) return;
    Note("replace \"" + Utf8(from) + "\" by \"" + Utf8(to) + "\"" + (p.Contains(fnMatchCase) ? " matching case" : ""));
    const TSnapshot before = Snapshot();
    const int a = A.Replace(from, to, p), b = B.Replace(from, to, p);
    if (a != b) Disagree("replaced " + std::to_string(a) + " cells in A, " + std::to_string(b) + " in B");
    // Each changed cell has every occurrence replaced, in any case, and its row is marked.
    for (int r = 0; r < B.RowCount(); ++r)
        for (int c = 0; c < B.ColCount(); ++c) {
            const String now = B.GetCellEx(c, r), was = before.Cells[std::size_t(r)][std::size_t(c)].Text;
            if (now == was) continue;
            if (now != ReplacedEverywhere(was, from, to))
                Disagree("the replaced cell " + At(c, r) + " holds \"" + Utf8(now) + "\", not \"" +
                         Utf8(ReplacedEverywhere(was, from, to)) + "\"");
            if (!B.RowModified(B.RealRowIndex(r))) Disagree("row " + std::to_string(r) + " changed by Replace is not marked");
        }
}

void TTwins::Find(TChoices& C) {
    const String what = Words[C.Pick(WordCount)];
    TFindParams p{fnAutoGoto};
    if (C.Flip()) p.Include(fnMatchCase);
    if (C.Flip()) p.Include(fnDirectionLeftRight);
    if (C.Flip()) p.Include(fnMatchFull);
    if (what.empty()) return;
    Note("find \"" + Utf8(what) + "\"");
    TPoint a = A.FindFirst(what, p), b = B.FindFirst(what, p);
    for (int i = 0; i < 4 && a == b && a.X >= 0; ++i) {
        if (A.Col() != B.Col() || A.Row() != B.Row()) break;
        a = A.FindNext();
        b = B.FindNext();
    }
    if (a != b || A.Col() != B.Col() || A.Row() != B.Row())
        Disagree("found " + std::to_string(a.X) + "," + std::to_string(a.Y) + " in A, " + std::to_string(b.X) + "," +
                 std::to_string(b.Y) + " in B");
}

void TTwins::Sort(TChoices& C) {
    const int col = DataCol(C);
    const TSortDirection dir = C.Flip() ? sdDescending : sdAscending;
    Note("sort by column " + std::to_string(col));
    // Rows that tie go on to the next columns, A's hidden ones too, which B
    // does not hold: the twins sort by the key column alone.
    const bool fullA = A.SortSettings().Full(), fullB = B.SortSettings().Full();
    Both([](TExStringGrid& g, bool) { g.SortSettings().SetFull(false); });
    A.Tools().Sort(Real(col), dir);
    B.Tools().Sort(col, dir);
    A.SortSettings().SetFull(fullA);
    B.SortSettings().SetFull(fullB);
}

void TTwins::Filter(TChoices& C) {
    if (FFiltered) {
        Note("filter off");
        Both([](TExStringGrid& g, bool) {
            g.SetFilterActive(false);
            g.Filter().Clear();
        });
        FFiltered = false;
        return;
    }
    const int col = DataCol(C);
    const String word = Words[C.Pick(WordCount)];
    if (word.empty()) return;
    Note("filter column " + std::to_string(col) + " by \"" + Utf8(word) + "*\"");
    Both([&](TExStringGrid& g, bool isA) {
        g.Filter().Clear();
        TFilterData* f = g.Filter().GetColFilter(isA ? Real(col) : col);
        f->SetCondition(word + u"*");
        g.SetFilterActive(true);
    });
    FFiltered = true;
}

void TTwins::InsertRows(TChoices& C) {
    const int at = 1 + C.Pick(B.RowCount()), n = 1 + C.Pick(2);
    // Rows stay within the runner's size: a grid made wide past 512 columns takes none.
    if (FFiltered || B.RowCount() > 12 || !Fits(B.ColCount(), B.RowCount() + n)) return;
    Note("insert " + std::to_string(n) + " rows at " + std::to_string(at));
    Both([&](TExStringGrid& g, bool) { g.InsertRows(at, n); });
}

void TTwins::RemoveRows(TChoices& C) {
    const int at = DataRow(C);
    if (FFiltered || B.RowCount() <= 3) return;
    Note("remove row " + std::to_string(at));
    Both([&](TExStringGrid& g, bool) { g.RemoveRows(at, 1); });
}

void TTwins::MoveRow(TChoices& C) {
    const int from = DataRow(C), to = DataRow(C);
    if (FFiltered) return;
    Note("move row " + std::to_string(from) + " to " + std::to_string(to));
    Both([&](TExStringGrid& g, bool) { g.MoveRow(from, to); });
}

// Columns are inserted and removed by real index: A's is the real column of
// B's. Rows a filter holds out take the change too, as the check after the
// filter is taken off sees; the row operations still wait for it.
void TTwins::InsertCol(TChoices& C) {
    const int at = 1 + C.Pick(B.ColCount());
    if (B.ColCount() > 8) return;
    const int real = at == A.ColCount() ? A.TotalColCount() : Real(at);
    Note("insert a column at " + std::to_string(at));
    A.InsertCols(real, 1);
    B.InsertCols(at, 1);
    FHidden.insert(FHidden.begin() + real, -1);
}

// Past the first 512 columns: the hidden ones after the place go far right,
// where the next operations insert, remove and move columns about them.
void TTwins::InsertManyCols(TChoices& C) {
    const int at = 1 + C.Pick(B.ColCount()), n = 512 + C.Pick(16);
    // Once, and on a grid of no more rows than the runner sets up, none held
    // out by a filter: pastes may have grown it to a hundred rows within the
    // runner's size, which 512 more columns would make fifty thousand cells
    // to compare at each step.
    if (FFiltered || B.ColCount() > 12 || B.RowCount() > Most_Set_Up_Rows) return;
    const int real = at == A.ColCount() ? A.TotalColCount() : Real(at);
    Note("insert " + std::to_string(n) + " columns at " + std::to_string(at));
    A.InsertCols(real, n);
    B.InsertCols(at, n);
    FHidden.insert(FHidden.begin() + real, std::size_t(n), -1);
}

void TTwins::RemoveCol(TChoices& C) {
    const int at = DataCol(C);
    if (B.ColCount() <= 3) return;
    const int real = Real(at);
    Note("remove column " + std::to_string(at));
    A.RemoveCols(real, 1);
    B.RemoveCols(at, 1);
    FHidden.erase(FHidden.begin() + real);
}

// A moved column goes to the real place of the displayed one it is dropped
// on: the hidden columns between them move one place the other way.
void TTwins::MoveCol(TChoices& C) {
    const int from = DataCol(C), to = DataCol(C);
    const int rf = Real(from), rt = Real(to);
    Note("move column " + std::to_string(from) + " to " + std::to_string(to));
    A.MoveColumn(from, to);
    B.MoveColumn(from, to);
    const int id = FHidden[std::size_t(rf)];
    FHidden.erase(FHidden.begin() + rf);
    FHidden.insert(FHidden.begin() + rt, id);
}

// Fewer shown columns: those past go, the hidden ones among and after them
// stay with their cells, behind the shown ones left.
void TTwins::CutShownCols(TChoices& C) {
    if (B.ColCount() <= 3) return;
    const int count = 3 + C.Pick(std::min(B.ColCount() - 3, 8));
    Note("cut the shown columns to " + std::to_string(count));
    Both([&](TExStringGrid& g, bool) { g.SetColCount(count); });
    CutShownInModel(count);
}

void TTwins::CutShownInModel(int Count) {
    std::vector<int> kept;
    int shown = 0;
    for (int id : FHidden)
        if (id >= 0 || shown++ < Count) kept.push_back(id);
    FHidden = kept;
}

void TTwins::Toggle(TChoices& C) {
    // The first box found from a chosen cell on, row by row.
    const int start = C.Pick(B.ColCount() * B.RowCount());
    for (int i = 0; i < B.ColCount() * B.RowCount(); ++i) {
        const int at = (start + i) % (B.ColCount() * B.RowCount());
        const int col = at % B.ColCount(), row = at / B.ColCount();
        if (!B.HasCheckBox(col, row)) continue;
        Note("toggle the box at " + At(col, row));
        A.ToggleCheckBox(Real(col), row);
        B.ToggleCheckBox(col, row);
        return;
    }
}

// Undo right after an operation that is one undo step gives B back as it
// was before it: its texts, and its boxes' states where the operation
// changed no box's graphic (a paste of the grid's own format brings its
// own), with a filter on as well.
void TTwins::Undo(TChoices&) {
    Note("undo");
    const bool check = FStepBefore.Valid && FUndoB.CanUndo();
    FUndoA.Undo();
    FUndoB.Undo();
    CheckNothingUndoneIntoTheLoad("undo");
    if (!check) return;
    const TSnapshot now = Snapshot();
    for (std::size_t r = 0; r < FStepBefore.Cells.size() && r < now.Cells.size(); ++r)
        for (std::size_t c = 0; c < FStepBefore.Cells[r].size() && c < now.Cells[r].size(); ++c) {
            const TCellState &was = FStepBefore.Cells[r][c], &is = now.Cells[r][c];
            if (is.Text != was.Text || (FStepBefore.Boxes && is.Box != was.Box))
                Disagree("undo left cell " + At(int(c), int(r)) + " \"" + Utf8(is.Text) + "\" (box " +
                         std::to_string(is.Box) + "), it was \"" + Utf8(was.Text) + "\" (box " +
                         std::to_string(was.Box) + ")");
        }
}

TTwins::TSnapshot TTwins::Snapshot() {
    TSnapshot s;
    s.Valid = true;
    for (int r = 0; r < B.RowCount(); ++r) {
        s.Cells.emplace_back();
        for (int c = 0; c < B.ColCount(); ++c) {
            TCheckBoxState box = cbUnchecked;
            const bool has = B.GetCheckBoxState(c, B.RealRowIndex(r), box);
            s.Cells.back().push_back({B.GetCellEx(c, r), has ? int(box) : -1});
        }
    }
    return s;
}

void TTwins::Redo(TChoices&) {
    Note("redo");
    FUndoA.Redo();
    FUndoB.Redo();
    CheckNothingUndoneIntoTheLoad("redo");
}

// A load replaced every row it read into: what undo and redo knew of them
// before is over, so right after it they write nothing.
void TTwins::CheckNothingUndoneIntoTheLoad(const char* What) {
    if (!FLoaded.Valid) return;
    const TSnapshot now = Snapshot();
    for (std::size_t r = 0; r < FLoaded.Cells.size() && r < now.Cells.size(); ++r)
        for (std::size_t c = 0; c < FLoaded.Cells[r].size() && c < now.Cells[r].size(); ++c)
            if (now.Cells[r][c].Text != FLoaded.Cells[r][c].Text)
                Disagree(std::string(What) + " after a load wrote \"" + Utf8(now.Cells[r][c].Text) + "\" into cell " +
                         At(int(c), int(r)) + ", loaded as \"" + Utf8(FLoaded.Cells[r][c].Text) + "\"");
}

// Each format written and read back into the same grid, or A reading B's
// file (the same as its own without SaveHiddenCells). A load keeps A's
// hidden cells, but a whole-file load of the binary format starts from an
// empty grid, so it clears them too (the loader's documented Clear), and
// they are written again after the check. With SaveHiddenCells A writes its
// hidden columns as well, each in its real place: a grid without hidden
// columns reads all of A's cells from that file, and A reads each back
// into its place.
void TTwins::SaveAndLoad(TChoices& C) {
    struct TFormat {
        const char* Name;
        std::function<void(TExStringGrid&, const String&)> Save, Load;
        bool HiddenCells;  // SaveHiddenCells writes the hidden columns too
        bool Clears;       // the load empties the grid first
    };
    const std::vector<TFormat> formats = {
        // The cell stream holds the shown cells only.
        {"binary file", [](TExStringGrid& g, const String& f) { g.SaveToBinFile(f); },
         [](TExStringGrid& g, const String& f) { g.LoadFromBinFile(f); }, false, true},
        {"own text file", [](TExStringGrid& g, const String& f) { g.Tools().SaveToFile(f); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromFile(f); }, true, false},
        {"own text stream", SaveStreamFile, LoadStreamFile, true, false},
        {"CSV", [](TExStringGrid& g, const String& f) { g.Tools().SaveToCSV(f); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromCSV(f); }, true, false},
        {"XML", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXML(f, u"LIST", u"REC", nullptr, true); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXML(f, false, false); }, true, false},
    };
    const TFormat& format = formats[std::size_t(C.Pick(int(formats.size())))];
    const bool hidden = C.Flip() && format.HiddenCells;
    const bool others = !hidden && C.Flip();
    Note(std::string("save and load ") + format.Name +
         (hidden ? ", and save with the hidden cells" : others ? ", A reading B's file" : "") +
         (FFiltered ? ", filtered" : ""));
    const String fa = PathJoin(FFolder, u"twin-a"), fb = PathJoin(FFolder, u"twin-b");
    format.Save(B, fb);
    if (hidden) {
        A.Tools().SaveHiddenCells = true;
        format.Save(A, fa);
        A.Tools().SaveHiddenCells = false;
        TExStringGrid all(nullptr);
        all.SetFixedCols(A.FixedCols());
        all.SetFixedRows(A.FixedRows());
        all.Tools().Delimiter = A.Tools().Delimiter;
        format.Load(all, fa);
        for (int r = 0; r < A.RowCount(); ++r)
            for (int c = 0; c < A.TotalColCount(); ++c)
                // An empty box's cell is written as its state's text.
                if (all.GetCellEx(c, r) != A.GetCellEx(c, r) && !(A.HasCheckBox(c, r) && A.GetCellEx(c, r).empty()))
                    Disagree("A written with its hidden cells reads back \"" + Utf8(all.GetCellEx(c, r)) +
                             "\" at real column " + std::to_string(c) + ", row " + std::to_string(r) + ", not \"" +
                             Utf8(A.GetCellEx(c, r)) + "\"");
        A.Tools().SaveHiddenCells = true;
        format.Load(A, fa);
        A.Tools().SaveHiddenCells = false;
    } else {
        format.Save(A, fa);
        format.Load(A, others ? fb : fa);
    }
    format.Load(B, fb);
    // The load released the filter: its rows came back to be replaced with
    // the others, beside the hidden cells of the rows they came back among.
    if (FFiltered) {
        FFiltered = false;
        for (TExStringGrid* g : {&A, &B})
            if (g->FilterActive() || g->NumHiddenRows() != 0) {
                Disagree(std::string(g == &A ? "A" : "B") + " kept rows hidden across the load");
                return;
            }
        RestampHidden();
    }
    FHiddenMayBeCleared = format.Clears;
    const bool agreed = Agree();
    FHiddenMayBeCleared = false;
    if (agreed && format.Clears) RestampHidden();
    LoadedNow();
}

// A file of B's first columns only, read into both: A's shown columns past
// the file's go, its hidden ones stay with their cells. Each reader that
// sets the grid's columns to the file's.
void TTwins::LoadNarrower(TChoices& C) {
    struct TFormat {
        const char* Name;
        std::function<void(TExStringGrid&, const String&)> Save, Load;
        bool FixedCells;  // the save range and the load take the fixed cells
    };
    // Fixed-width files of Width characters a column.
    static constexpr int Width = 12;
    int cols = 0;  // the file's, the fixed one among them
    const std::vector<TFormat> formats = {
        {"own text file", [](TExStringGrid& g, const String& f) { g.Tools().SaveToFile(f); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromFile(f); }, true},
        {"own text stream", SaveStreamFile, LoadStreamFile, true},
        {"fixed width",
         [](TExStringGrid& g, const String& f) {
             TIntList widths(0, 0);
             for (int c = g.FixedCols(); c < g.ColCount(); ++c) widths.Add(Width);
             g.Tools().SaveToFixed(f, widths);
         },
         [&cols](TExStringGrid& g, const String& f) {
             TIntList positions(0, 0);
             for (int i = 0; i <= cols - g.FixedCols(); ++i) positions.Add(1 + Width * i);
             g.Tools().LoadFromFixed(f, positions);
         },
         false},
        {"XML", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXML(f, u"LIST", u"REC", nullptr, true); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXML(f, false, false); }, true},
        {"workbook", [](TExStringGrid& g, const String& f) { g.Tools().SaveToXLS(f); },
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXLS(f); }, true},
    };
    const TFormat& format = formats[std::size_t(C.Pick(int(formats.size())))];
    if (FFiltered || B.ColCount() <= 3) return;
    cols = 2 + C.Pick(B.ColCount() - 2);
    Note(std::string("load a file of the first ") + std::to_string(cols) + " columns as " + format.Name);
    TExStringGrid narrow(nullptr);
    narrow.SetColCount(cols);
    narrow.SetRowCount(B.RowCount());
    narrow.SetFixedCols(B.FixedCols());
    narrow.SetFixedRows(B.FixedRows());
    for (int r = 0; r < B.RowCount(); ++r)
        for (int c = 0; c < cols; ++c) narrow.SetCellEx(c, r, B.GetCellEx(c, r));
    const String file = PathJoin(FFolder, u"twin-narrow");
    for (TExStringGrid* g : {&narrow, &A, &B}) g->Tools().SaveFixedCells = format.FixedCells;
    format.Save(narrow, file);
    format.Load(A, file);
    format.Load(B, file);
    for (TExStringGrid* g : {&A, &B}) g->Tools().SaveFixedCells = true;
    CutShownInModel(B.ColCount());
    if (Agree()) LoadedNow();
}

// B's data cells, or A's with its hidden ones, as CSV records appended to
// both grids. The fixed column is not written, so the new rows have no
// name: the hidden cells A's file brings into them are checked and then
// emptied, as a row without a name holds none.
void TTwins::InsertCSV(TChoices& C) {
    const bool hidden = C.Flip();
    // The records double the data rows: within the runner's size only.
    if (FFiltered || B.RowCount() > 12 || !Fits(B.ColCount(), 2 * B.RowCount() - B.FixedRows())) return;
    Note(std::string("insert CSV records") + (hidden ? " written with A's hidden cells" : ""));
    const String fa = PathJoin(FFolder, u"twin-a.csv"), fb = PathJoin(FFolder, u"twin-b.csv");
    const int first = A.RowCount();
    Both([&](TExStringGrid& g, bool isA) {
        g.Tools().SaveFixedCells = false;
        g.Tools().SaveHiddenCells = hidden && isA;
        g.Tools().SaveToCSV(isA ? fa : fb);
    });
    Both([&](TExStringGrid& g, bool isA) {
        g.Tools().InsertFromCSV(hidden && isA ? fa : fb);
        g.Tools().SaveFixedCells = true;
        g.Tools().SaveHiddenCells = false;
    });
    if (!hidden) return;
    for (int r = first; r < A.RowCount(); ++r)
        for (int c = A.FixedCols(); c < A.TotalColCount(); ++c) {
            if (!A.IsHiddenColumn(c)) continue;
            const int from = r - first + A.FixedRows();
            if (A.GetCellEx(c, r) != A.GetCellEx(c, from))
                Disagree("hidden cell " + At(c, r) + " appended from row " + std::to_string(from) + ": \"" +
                         Utf8(A.GetCellEx(c, r)) + "\"");
            A.SetCellEx(c, r, String());
        }
}

// ----- checks

// Whether a step that may reach Cols x Rows keeps the grids within the
// runner's size. One that stays inside them always does, however large
// other steps made them.
bool TTwins::Fits(int Cols, int Rows) const {
    if (Cols <= B.ColCount() && Rows <= B.RowCount()) return true;
    return Int64(std::max(Cols, B.ColCount())) * std::max(Rows, B.RowCount()) <= HiddenColumnsTwinsMaxCells;
}

// What went wrong, and both grids as they are then (A by real column, a
// hidden column's cells marked with *).
bool TTwins::Disagree(const std::string& What) {
    if (!FFailure.empty()) return false;
    std::ostringstream s;
    s << "  => " << What << "\n";
    for (TExStringGrid* g : {&A, &B}) {
        s << (g == &A ? "  A:\n" : "  B:\n");
        for (int r = 0; r < g->RowCount(); ++r) {
            s << "   ";
            for (int c = 0; c < g->TotalColCount(); ++c)
                s << " [" << Utf8(g->GetCellEx(c, r)) << (g->IsHiddenColumn(c) ? "*" : "") << "]";
            s << "\n";
        }
    }
    FFailure = s.str();
    return false;
}

void TTwins::RestampHidden() {
    for (int c = 0; c < A.TotalColCount() && c < int(FHidden.size()); ++c)
        if (FHidden[std::size_t(c)] >= 0)
            for (int r = 0; r < A.RowCount(); ++r)
                A.SetCellEx(c, r, A.GetCellEx(0, r).empty() ? String() : HiddenText(FHidden[std::size_t(c)], A.GetCellEx(0, r)));
}

bool TTwins::Agree(bool Whole) {
    if (!FFailure.empty()) return false;
    if (A.ColCount() != B.ColCount() || A.RowCount() != B.RowCount())
        return Disagree("A shows " + std::to_string(A.ColCount()) + "x" + std::to_string(A.RowCount()) + ", B has " +
                        std::to_string(B.ColCount()) + "x" + std::to_string(B.RowCount()));
    if (A.TotalColCount() != int(FHidden.size()))
        return Disagree("A has " + std::to_string(A.TotalColCount()) + " real columns, " +
                        std::to_string(FHidden.size()) + " expected");
    for (int c = 0; c < A.TotalColCount(); ++c)
        if (A.IsHiddenColumn(c) != (FHidden[std::size_t(c)] >= 0))
            return Disagree("real column " + std::to_string(c) + (A.IsHiddenColumn(c) ? " is" : " is not") +
                            " hidden");
    // Looked up once: the same for every row.
    std::vector<int> real(std::size_t(B.ColCount()));
    for (int d = 0; d < B.ColCount(); ++d) real[std::size_t(d)] = Real(d);
    for (int r = 0; r < B.RowCount(); ++r) {
        for (int d = 0; d < B.ColCount(); ++d) {
            const int c = real[std::size_t(d)];
            const String a = A.GetCellEx(c, r), b = B.GetCellEx(d, r);
            if (a != b)
                return Disagree("cell " + At(d, r) + ": A \"" + Utf8(a) +
                                "\" (real column " + std::to_string(c) + "), B \"" + Utf8(b) + "\"");
            // A box is a property of its cell (or of its merged area's, which
            // gives each of the area's cells properties too): where neither
            // grid holds any, neither has a box, and the kind, three look-ups
            // a grid, is not looked for. Most cells hold none, and this took
            // two fifths of the compare. Column 0 may show the rows' own boxes.
            const bool props = d == 0 || A.CellPropsAssigned(c, r) || B.CellPropsAssigned(d, r);
            const bool box = props && A.HasCheckBox(c, r);
            if (props && box != B.HasCheckBox(d, r))
                return Disagree("cell " + At(d, r) + " has a box in one grid only");
            // A state where neither grid shows a box is looked for once the
            // run ends: at each step, with every cell's graphic looked up
            // three times over, it took a fifth of the run.
            if (!box && !Whole) continue;
            // The boxes' state is read by real row.
            TCheckBoxState sa = cbUnchecked, sb = cbUnchecked;
            const int ra = A.RealRowIndex(r), rb = B.RealRowIndex(r);
            const bool ta = A.GetCheckBoxState(c, ra, sa), tb = B.GetCheckBoxState(d, rb, sb);
            const bool ca = A.IsChecked(c, ra), cb = B.IsChecked(d, rb);
            if (ta != tb || sa != sb || ca != cb) {
                // A state read where A has no graphic at all names no kind.
                const TCellGraphic* g = A.GetCellGraphic(c, r);
                return Disagree("the box at " + At(d, r) + " differs: A " +
                                std::to_string(int(sa)) + (ca ? " checked" : "") + ", B " + std::to_string(int(sb)) +
                                (cb ? " checked" : "") +
                                (g ? " (kind " + std::to_string(int(g->CellType)) + ")" : " (no graphic in A)"));
            }
        }
        if (A.RowModified(A.RealRowIndex(r)) != B.RowModified(B.RealRowIndex(r)))
            return Disagree("row " + std::to_string(r) + " is marked modified in one grid only");
        // A row that a paste grew or an insert made has no name, nor hidden texts.
        const String name = A.GetCellEx(0, r);
        for (int c = 0; c < A.TotalColCount(); ++c) {
            const int id = FHidden[std::size_t(c)];
            if (id < 0) continue;
            const String want = name.empty() ? String() : HiddenText(id, name), got = A.GetCellEx(c, r);
            if (got != want && !(FHiddenMayBeCleared && got.empty()))
                return Disagree("hidden cell " + At(c, r) + ": \"" + Utf8(got) +
                                "\", not \"" + Utf8(want) + "\"");
        }
    }
    return true;
}

bool TTwins::Step(TChoices& C) {
    using TOperation = void (TTwins::*)(TChoices&);
    static const TOperation operations[] = {
        &TTwins::PasteText, &TTwins::PasteCells, &TTwins::PasteWholeGrid, &TTwins::Cut,        &TTwins::DropText,
        &TTwins::DropCells, &TTwins::Fill,       &TTwins::Replace,        &TTwins::Find,       &TTwins::Sort,
        &TTwins::Filter,    &TTwins::InsertRows, &TTwins::RemoveRows,     &TTwins::MoveRow,    &TTwins::InsertCol,
        &TTwins::RemoveCol, &TTwins::MoveCol,    &TTwins::Toggle,         &TTwins::Undo,       &TTwins::Redo,
        &TTwins::SaveAndLoad, &TTwins::InsertCSV, &TTwins::InsertManyCols, &TTwins::CutShownCols,
        &TTwins::LoadNarrower,
    };
    const TOperation op = operations[std::size_t(C.Pick(int(std::size(operations))))];
    // The operations that are one undo step each, and whether they leave the boxes' graphics.
    static const std::pair<TOperation, bool> steps[] = {
        {&TTwins::PasteText, true}, {&TTwins::DropText, true},    {&TTwins::Toggle, true},
        {&TTwins::PasteCells, false}, {&TTwins::DropCells, false}, {&TTwins::PasteWholeGrid, false}};
    TSnapshot before;
    for (const auto& [step, boxes] : steps)
        if (op == step) {
            before = Snapshot();
            before.Boxes = boxes;
        }
    const int level = FUndoB.Level();
    // Undo and redo right after a load are checked against what it loaded.
    if (op != &TTwins::Undo && op != &TTwins::Redo) FLoaded.Valid = false;
    (this->*op)(C);
    // An operation that found nothing to do (a filter can hold out every
    // box, say) recorded nothing: undo then takes back an earlier step.
    if (FUndoB.Level() == level) before.Valid = false;
    FStepBefore = before;
    // A paste or a drop that reaches past the last column grows the grid by
    // shown columns at its end.
    while (int(FHidden.size()) < A.TotalColCount() && A.ColCount() <= B.ColCount()) FHidden.push_back(-1);
    return Agree();
}

}  // namespace

std::string RunHiddenColumnsTwins(TExStringGrid& A, TExStringGrid& B, std::string_view Choices, const String& Folder) {
    TChoices choices(Choices);
    TTwins twins(A, B, Folder);
    try {
        twins.SetUp(choices);
        if (!twins.Agree(true)) return twins.Failure();
        while (!choices.Empty())
            if (!twins.Step(choices)) return twins.Failure();
        if (!twins.Agree(true)) return twins.Failure();
    } catch (const Exception& e) {
        return twins.Failure() + "  => raised " + StringToUtf8(e.Message()) + "\n";
    }
    return std::string();
}
