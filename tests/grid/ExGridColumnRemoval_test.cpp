// Columns removed in steps of many end as the same columns removed one at a
// time: cells near and far, their colours and merged areas, widths, hidden
// columns and their parked widths, hidden rows' cells, the fixed columns,
// the current cell, the anchor and the first column in view.
#include "grid/ExGrid.h"

#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include "GridAreasText.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

// The model: RemoveCols takes the columns one at a time, the first of them
// each time, as it did before runs went at once. Every door that removes
// columns through RemoveCols (the chosen and the unchosen ones) takes it too.
class TOneColumnAtATimeGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    void RemoveCols(int ColIndex, int CCount) override {
        for (int i = 0; i < CCount; ++i) TExStringGrid::RemoveCols(ColIndex, 1);
    }
};

// A column past the grid's count, where a row of a few cells keeps them apart.
constexpr int FarColumn = 100000;

class TTwins {
public:
    TTwins(const std::string& Choices) : FChoices(Choices) {
        TForm* forms[2] = {&FFormA, &FFormB};
        for (int i = 0; i < 2; ++i) {
            forms[i]->SetBounds(0, 0, 600, 500);
            Grid(i).SetParent(forms[i]);
            Grid(i).SetBounds(0, 0, 400, 300);
            forms[i]->Show();
        }
    }
    ~TTwins() {
        A.SetParent(nullptr);
        B.SetParent(nullptr);
    }

    // Lays both grids out, runs the operations the choices pick and returns
    // the first difference with the steps that led to it, or an empty text.
    std::string Run() {
        SetUp();
        if (!Same("the set-up")) return FLog.str() + FFailure;
        while (FAt < FChoices.size()) {
            Step();
            if (!Same("after it")) return FLog.str() + FFailure;
        }
        return std::string();
    }

private:
    int Pick(int Count) {
        const int b = FAt < FChoices.size() ? std::uint8_t(FChoices[FAt++]) : 0;
        return Count <= 1 ? 0 : b % Count;
    }
    bool Flip() { return Pick(2) == 1; }
    TExStringGrid& Grid(int I) { return I == 0 ? static_cast<TExStringGrid&>(A) : B; }
    void Note(const std::string& What) { FLog << "  " << What << "\n"; }
    void Both(const std::function<void(TExStringGrid&)>& Act) {
        std::string raised[2];
        for (int i = 0; i < 2; ++i) {
            try {
                Act(Grid(i));
            } catch (const Exception& e) {
                raised[i] = StringToUtf8(e.Message());
            }
        }
        if (raised[0] != raised[1])
            FFailure = "  => raised \"" + raised[0] + "\" in steps, \"" + raised[1] + "\" one at a time\n";
    }

    void SetUp() {
        // Now and then a wide grid, so that long runs go in one step.
        const bool wide = Pick(4) == 0;
        const int cols = wide ? 40 + Pick(200) : 3 + Pick(8), rows = 3 + Pick(4);
        const int fixed = Pick(3);
        FLog << "column removal twins: " << cols << " columns, " << rows << " rows, " << fixed << " fixed columns\n";
        Both([&](TExStringGrid& g) {
            g.BeginUpdate();
            g.SetColCount(cols);
            g.SetRowCount(rows);
            g.SetFixedRows(1);
            g.SetFixedCols(std::min(fixed, cols - 1));
        });
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; c += wide ? 1 + Pick(40) : 1) {
                const String text = u"c" + IntToStr(c) + u"r" + IntToStr(r);
                Both([&](TExStringGrid& g) { g.Data().SetText(c, r, text); });
            }
        // Cells far past the count, in a row of a few cells and in a full one.
        for (int k = Pick(3); k > 0; --k) {
            const int c = FarColumn + Pick(50), r = Pick(rows);
            Both([&](TExStringGrid& g) { g.Data().SetText(c, r, u"far" + IntToStr(c)); });
        }
        for (int k = Pick(5); k > 0; --k) {
            const int c = Pick(cols), r = Pick(rows);
            const TColor colour = TColor(0x100 + Pick(200));
            Both([&](TExStringGrid& g) { g.SetColors(c, r, colour); });
        }
        for (int d = 0; d < cols; ++d) {
            if (Pick(3) != 0) continue;
            const int w = 20 + Pick(80);
            Both([&](TExStringGrid& g) { g.SetColWidths(d, w); });
        }
        if (Flip()) {
            const int c = Pick(cols - 1), r = 1 + Pick(rows - 1);
            const int sx = 1 + Pick(std::min(3, cols - c)), sy = 1 + Pick(std::min(2, rows - r));
            Note("merge " + std::to_string(sx) + "x" + std::to_string(sy) + " at " + std::to_string(c) + "," +
                 std::to_string(r));
            Both([&](TExStringGrid& g) { g.MergeCells(c, r, sx, sy); });
        }
        // Each column's key, named by its first place, follows the column.
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < cols; ++c) FKeys[i][Grid(i).Data().ColumnKey(c)] = c;
        Both([](TExStringGrid& g) { g.EndUpdate(); });
        for (int k = Pick(4); k > 0; --k) Hide();
        if (Flip()) {
            const int r = 1 + Pick(rows - 1);
            Note("hide row " + std::to_string(r));
            Both([&](TExStringGrid& g) { g.HideRow(r); });
        }
        Select();
    }

    void Hide() {
        const int c = Pick(B.TotalColCount());
        Note("hide column " + std::to_string(c));
        Both([&](TExStringGrid& g) { g.HideColumn(c); });
    }

    // The current cell and the anchor, apart.
    void Select() {
        const int ac = Pick(B.ColCount()), cc = Pick(B.ColCount()), r = 1 + Pick(B.RowCount() - 1);
        Note("anchor at column " + std::to_string(ac) + ", current column " + std::to_string(cc));
        Both([&](TExStringGrid& g) {
            g.MoveColRow(ac, r, true, false);
            g.MoveColRow(cc, r, false, false);
        });
    }

    void Step() {
        switch (Pick(10)) {
        case 0:
        case 1:
        case 2: {
            // Anywhere: the fixed columns, the hidden ones, past the end, all of them.
            const int at = Pick(B.TotalColCount() + 1), n = 1 + Pick(B.TotalColCount() + 1);
            Note("remove " + std::to_string(n) + " columns at " + std::to_string(at));
            Both([&](TExStringGrid& g) { g.RemoveCols(at, n); });
            break;
        }
        case 3:
            Select();
            Note("remove the unchosen columns");
            Both([](TExStringGrid& g) { g.RemoveUnSelectedCols(); });
            break;
        case 4:
            Select();
            Note("remove the chosen columns");
            Both([](TExStringGrid& g) { g.RemoveSelectedCols(); });
            break;
        case 5:
            if (Flip()) {
                Hide();
            } else {
                Note("show every hidden column");
                Both([](TExStringGrid& g) { g.UnHideColumnsAll(); });
            }
            break;
        case 6: {
            const int at = Pick(B.ColCount() + 1), n = 1 + Pick(40);
            if (B.TotalColCount() + n > 300) break;
            Note("insert " + std::to_string(n) + " columns at " + std::to_string(at));
            Both([&](TExStringGrid& g) { g.InsertCols(at, n); });
            break;
        }
        case 7: {
            const int fixed = Pick(B.ColCount());
            Note(std::to_string(fixed) + " fixed columns");
            Both([&](TExStringGrid& g) { g.SetFixedCols(fixed); });
            break;
        }
        case 8: {
            const int d = Pick(B.ColCount()), w = 10 + Pick(150);
            Note("column " + std::to_string(d) + " " + std::to_string(w) + " wide");
            Both([&](TExStringGrid& g) { g.SetColWidths(d, w); });
            break;
        }
        default: {
            // A stretched column: each step one at a time stretches it anew.
            const bool on = Flip();
            const int column = Pick(B.ColCount() + 1) - 1;
            Note(on ? "stretch column " + std::to_string(column) : "no stretched column");
            Both([&](TExStringGrid& g) {
                g.ColumnSize().SetStretchColumn(column);
                g.ColumnSize().SetStretch(on);
            });
            break;
        }
        }
    }

    std::string State(int I) {
        TExStringGrid& g = Grid(I);
        std::ostringstream s;
        s << "columns " << g.ColCount() << " (" << g.NumHiddenColumns() << " hidden), rows " << g.RowCount()
          << ", fixed " << g.FixedCols() << ", current " << g.Col() << "," << g.Row() << ", anchor " << g.Anchor().X
          << "," << g.Anchor().Y << ", first in view " << g.LeftCol() << "\n shown:";
        for (int d = 0; d < g.ColCount(); ++d)
            s << " " << g.RealColIndex(d) << "/" << g.ColWidths(d) << (g.TabStops(d) ? "" : "-");
        s << "\n keys:";
        for (int c = 0; c < g.TotalColCount(); ++c) {
            const auto key = FKeys[I].find(g.Data().PeekColumnKey(c));
            s << " " << (key == FKeys[I].end() ? std::string("new") : std::to_string(key->second))
              << (g.IsHiddenColumn(c) ? "h" : "");
        }
        s << "\n";
        for (int r = g.Data().NextHeldRow(0); r < g.Data().RowExtent(); r = g.Data().NextHeldRow(r + 1)) {
            s << " row " << r << ":";
            for (int c = g.Data().NextHeldColumn(r, 0); c != INT_MAX; c = g.Data().NextHeldColumn(r, c + 1)) {
                s << " " << c << "[" << StringToUtf8(String(g.Data().TextView(c, r))) << "]";
                if (g.Colors(c, r) != clNone) s << "#" << int(g.Colors(c, r));
            }
            s << "\n";
        }
        WriteAreasAndHiddenRows(s, g);
        return s.str();
    }

    bool Same(const std::string& After) {
        if (!FFailure.empty()) return false;
        const std::string a = State(0), b = State(1);
        if (a == b) return true;
        FFailure = "  => " + After + ", in steps:\n" + a + "  one at a time:\n" + b;
        return false;
    }

    TExStringGrid A{nullptr};
    TOneColumnAtATimeGrid B{nullptr};
    TForm FFormA{nullptr};
    TForm FFormB{nullptr};
    std::string FChoices;
    std::size_t FAt = 0;
    std::map<std::int64_t, int> FKeys[2];
    std::ostringstream FLog;
    std::string FFailure;
};

// Generated layouts, each with its own operations; a removal in steps must
// leave the grid as removing the columns one at a time does.
TEST(ExGridColumnRemoval, StepsOfManyAreTheSameAsOneColumnAtATime) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        std::string choices(120, '\0');
        for (char& c : choices) c = char(random() & 0xFF);
        ASSERT_EQ(TTwins(choices).Run(), "") << "seed " << seed;
    }
}

}  // namespace
