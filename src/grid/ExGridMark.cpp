// Marking texts inside cells with markup tags ("hi" highlights, "e" marks
// errors) and taking the tags out again, checking cells with the grid's
// cell checker, and filling ranges.
#include "grid/ExGrid.h"

#include "grid/foundation/Markup.h"
#include "grid/foundation/MarkupText.h"

#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <random>

namespace {

const String HiTag = u"hi";
const String ErrorTag = u"e";

// Calls Mark(col, row, text) for each base cell of the rectangle whose text
// a mark may change, row by row. Read raw, a cell that holds nothing has no
// text to tag or untag and stays empty, so only the cells the store holds
// (a text or an object) are read: the walk goes from held row to held row
// and along a row to its last cell, and the rows and cells between keep
// their empty result at once, however many millions of rows the grid
// declares. A display-text hook may give any cell a text: then every cell
// is read.
template <class F>
void EachMarkedCell(TExStringGrid& G, int FromCol, int FromRow, int ToCol, int ToRow, F Mark) {
    if (G.OnGetDisplText) {
        for (int r = FromRow; r <= ToRow; ++r)
            for (int c = FromCol; c <= ToCol; ++c)
                if (G.IsBaseCell(c, r)) Mark(c, r, G.GetCellEx(c, r));
        return;
    }
    const TGridCells& store = G.Data();
    for (int r = store.NextHeldRow(std::max(0, FromRow)); r <= ToRow && r != INT_MAX; r = store.NextHeldRow(r + 1)) {
        const int last = std::min(ToCol, store.CellExtent(r) - 1);
        for (int c = store.NextHeldColumn(r, FromCol); c <= last; c = store.NextHeldColumn(r, c + 1))
            if (G.IsBaseCell(c, r)) Mark(c, r, G.GetGridCell(c, r));
    }
}

}  // namespace

String TExGridTools::HilightText(bool DoCase, const String& S, const String& Text) {
    return InsertHilightTags(S, Text, HiTag, DoCase);
}

String TExGridTools::MarkText(bool DoCase, const String& S, const String& Text) {
    return InsertHilightTags(S, Text, ErrorTag, DoCase);
}

String TExGridTools::UnHilightText(const String& S) { return RemoveHilightTags(S, HiTag); }

String TExGridTools::UnMarkText(const String& S) { return RemoveHilightTags(S, ErrorTag); }

// Texts are tagged in their entity-encoded form, so a tag never splits an entity.
void TExGridTools::HilightCellRange(const String& Text, const String& Tag, int FromCol, int FromRow, int ToCol,
                                    int ToRow, bool DoCase) {
    String find = EncodeHTMLEntities(Text, false);
    EachMarkedCell(FGrid, FromCol, FromRow, ToCol, ToRow, [&](int c, int r, const String& s) {
        FGrid.SetCellEx(c, r, InsertHilightTags(EncodeHTMLEntities(s, false), find, Tag, DoCase));
    });
}

void TExGridTools::UnHilightCellRange(const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow) {
    EachMarkedCell(FGrid, FromCol, FromRow, ToCol, ToRow, [&](int c, int r, const String& s) {
        FGrid.SetCellEx(c, r, RemoveHilightTags(DecodeHTMLEntities(s, false), Tag));
    });
}

void TExGridTools::NormalRange(bool DoFixed, int& FromCol, int& FromRow, int& ToCol, int& ToRow) {
    if (DoFixed) {
        FromCol = 0;
        FromRow = 0;
        ToCol = FGrid.ColCount() - 1;
        ToRow = FGrid.RowCount() - 1;
    } else {
        FromCol = FGrid.FixedCols();
        FromRow = FGrid.FixedRows();
        ToCol = FGrid.ColCount() - FGrid.FixedRightCols() - 1;
        ToRow = FGrid.RowCount() - FGrid.FixedFooters() - 1;
    }
}

void TExGridTools::HilightInCell(bool DoCase, int Col, int Row, const String& HiText) {
    HilightCellRange(HiText, HiTag, Col, Row, Col, Row, DoCase);
}

void TExGridTools::HilightInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    HilightCellRange(HiText, HiTag, Col, r0, Col, r1, DoCase);
}

void TExGridTools::HilightInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    HilightCellRange(HiText, HiTag, c0, Row, c1, Row, DoCase);
}

void TExGridTools::HilightInGrid(bool DoFixed, bool DoCase, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    if (!DoFixed) c1 += FGrid.NumHiddenColumns();
    HilightCellRange(HiText, HiTag, c0, r0, c1, r1, DoCase);
}

void TExGridTools::UnHilightInCell(int Col, int Row) { UnHilightCellRange(HiTag, Col, Row, Col, Row); }

void TExGridTools::UnHilightInCol(bool DoFixed, int Col) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(HiTag, Col, r0, Col, r1);
}

void TExGridTools::UnHilightInRow(bool DoFixed, int Row) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(HiTag, c0, Row, c1 + FGrid.NumHiddenColumns(), Row);
}

void TExGridTools::UnHilightInGrid(bool DoFixed) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(HiTag, c0, r0, c1 + FGrid.NumHiddenColumns(), r1);
}

void TExGridTools::MarkInCell(bool DoCase, int Col, int Row, const String& HiText) {
    HilightCellRange(HiText, ErrorTag, Col, Row, Col, Row, DoCase);
}

void TExGridTools::MarkInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    HilightCellRange(HiText, ErrorTag, Col, r0, Col, r1, DoCase);
}

void TExGridTools::MarkInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    HilightCellRange(HiText, ErrorTag, c0, Row, c1, Row, DoCase);
}

void TExGridTools::MarkInGrid(bool DoFixed, bool DoCase, const String& HiText) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    HilightCellRange(HiText, ErrorTag, c0, r0, c1, r1, DoCase);
}

void TExGridTools::UnMarkInCell(int Col, int Row) { UnHilightCellRange(ErrorTag, Col, Row, Col, Row); }

void TExGridTools::UnMarkInCol(bool DoFixed, int Col) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(ErrorTag, Col, r0, Col, r1);
}

void TExGridTools::UnMarkInRow(bool DoFixed, int Row) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(ErrorTag, c0, Row, c1 + FGrid.NumHiddenColumns(), Row);
}

void TExGridTools::UnMarkInGrid(bool DoFixed) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    UnHilightCellRange(ErrorTag, c0, r0, c1 + FGrid.NumHiddenColumns(), r1);
}

// With both correcting and marking, the marks go onto the corrected text,
// so the correction is kept.
bool TExGridTools::CheckCell(int Col, int Row) {
    TExStringGridCheck* checker = FGrid.CellChecker();
    if (!checker) return true;
    String plain = RemoveHilightTags(FGrid.GetCellEx(Col, Row), ErrorTag);
    if (checker->GotoCell && Col < FGrid.ColCount() && Row < FGrid.RowCount()) {
        FGrid.SetCol(Col);
        FGrid.SetRow(Row);
    }
    String text = plain;
    if (checker->UseCorrect) text = checker->Correct(&FGrid, Col, Row, text);
    if (checker->UseMarkError) text = checker->MarkError(&FGrid, Col, Row, text);
    FGrid.SetCellEx(Col, Row, text);
    return text == plain;
}

bool TExGridTools::CheckCells(int FromCol, int FromRow, int ToCol, int ToRow) {
    TExStringGridCheck* checker = FGrid.CellChecker();
    if (!checker) return true;
    int col = FGrid.Col(), row = FGrid.Row();
    bool ok = true;
    checker->StartCheck();
    for (int r = FromRow; r <= ToRow; ++r)
        for (int c = FromCol; c <= ToCol; ++c)
            if (!CheckCell(c, r)) ok = false;
    checker->StopCheck();
    if (checker->GotoCell) {
        FGrid.SetCol(col);
        FGrid.SetRow(row);
    }
    return ok;
}

bool TExGridTools::CheckCol(bool DoFixed, int Col) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    return CheckCells(Col, r0, Col, r1);
}

bool TExGridTools::CheckRow(bool DoFixed, int Row) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    return CheckCells(c0, Row, c1, Row);
}

bool TExGridTools::CheckGrid(bool DoFixed) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    return CheckCells(c0, r0, c1, r1);
}

// The fills write the shown cells, each at the real column of its
// displayed one: a hidden column keeps its texts. A fill that numbers the
// columns numbers them as shown.
void TExGridTools::FillRange(bool DoFixed, const std::function<long long(int Col, int Row)>& Length,
                             const std::function<void(int RCol, int Col, int Row)>& Put) {
    int c0, r0, c1, r1;
    NormalRange(DoFixed, c0, r0, c1, r1);
    // A text in every cell of a grid that declares millions of rows takes
    // more than a load of the same cells may hold: refused before the first.
    if (c1 >= c0) {
        TLoadRows cells;
        for (int r = r0; r <= r1; ++r) cells.Cell(FGrid.RealColIndex(c1), r);
        const long long made = std::max(0LL, (long long)r1 - r0 + 1) * ((long long)c1 - c0 + 1);
        CheckCellsMade(cells, TCellsMade::Texts(made, Length(c1, r1)), u"filling ", true);
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) Put(FGrid.RealColIndex(c), c, r);
    FGrid.RecalcFooter(-1);
}

void TExGridTools::TextFill(bool DoFixed, const String& Txt) {
    FillRange(DoFixed, [&](int, int) { return (long long)Txt.size(); },
              [&](int RCol, int, int Row) { FGrid.SetCellEx(RCol, Row, Txt); });
}

void TExGridTools::FormatFill(bool DoFixed, const String& Fmt) {
    FillRange(DoFixed, [&](int Col, int Row) { return (long long)Format(Fmt, {Col, Row}).size(); },
              [&](int RCol, int Col, int Row) { FGrid.SetCellEx(RCol, Row, Format(Fmt, {Col, Row})); });
}

void TExGridTools::RandomFill(bool DoFixed, int Rnd) {
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, std::max(0, Rnd - 1));
    FillRange(DoFixed, [&](int, int) { return (long long)IntToStr(std::max(0, Rnd - 1)).size(); },
              [&](int RCol, int, int Row) { FGrid.SetInts(RCol, Row, pick(gen)); });
}

void TExGridTools::LinearFill(bool DoFixed) {
    const auto text = [](int Col, int Row) { return IntToStr(Col) + u":" + IntToStr(Row); };
    FillRange(DoFixed, [&](int Col, int Row) { return (long long)text(Col, Row).size(); },
              [&](int RCol, int Col, int Row) { FGrid.SetCellEx(RCol, Row, text(Col, Row)); });
}
