// Column and row figures over cells read as numbers, the values of the
// floating footer's row, and the footer panel that shows it.
#include "grid/ExGrid.h"

#include "grid/foundation/MarkupRender.h"

#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// When either bound is -1 both are replaced, so the range becomes every data row: from the first
// row below the fixed rows to the last row above the fixed footers. For example, 10 rows with 1
// fixed row and 1 fixed footer give rows 1..8.
void TExGridTools::CalcRange(int& FromRow, int& ToRow) {
    if (FromRow == -1 || ToRow == -1) {
        FromRow = FGrid.FixedRows();
        ToRow = FGrid.RowCount() - FGrid.FixedFooters() - 1;
    }
}

// A ToRow past the displayed row count can only be reached by counting hidden rows, so the figures
// then read by real index. With the floating footer shown the limit is one row lower. For example,
// with 10 rows and the footer visible, ToRow 10 is real. CalcFooter forces real reading through
// FForceReal.
bool TExGridTools::RangeIsReal(int ToRow) {
    if (FForceReal) return true;
    return FGrid.FloatingFooter().Visible() ? ToRow > FGrid.RowCount() - 1 : ToRow > FGrid.RowCount();
}

// Node and summary rows of a grouped grid carry headers and results, not data.
bool TExGridTools::CountedRow(int ARow, bool Real) {
    // In real mode a hidden row is counted at once, with no node or summary test; a shown row is
    // first mapped to its displayed index. Nodes and summaries are left out only when a group
    // column is set.
    int d = ARow;
    if (Real) {
        if (FGrid.IsHiddenRow(ARow)) return true;
        d = FGrid.DisplRowIndex(ARow);
    }
    if (GroupColumn != -1 && (IsNode(d) || IsSummary(d))) return false;
    return true;
}

namespace {

// A plain whole number of up to 15 digits reads the same in every locale;
// false for anything else.
bool ReadPlainInteger(const String& S, double& Value) {
    // At most 15 digits keeps the value below 10^15, so it fits a long long and converts to double
    // exactly. An empty text, a lone "-", a leading "+" or any non-digit returns false.
    size_t i = 0, n = S.size();
    bool negative = n > 0 && S[0] == u'-';
    if (negative) ++i;
    if (i == n || n - i > 15) return false;
    long long v = 0;
    for (; i < n; ++i) {
        Char c = S[i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    Value = negative ? -double(v) : double(v);
    return true;
}

}  // namespace

// On displayed rows a plain integer is read from the cell text directly, and anything else goes to
// Floats. Real rows, hidden ones included, are read through AllFloats.
double TExGridTools::ReadValue(int ACol, int ARow, bool Real) {
    if (!Real) {
        double v;
        if (ReadPlainInteger(FGrid.GetCellEx(ACol, ARow), v)) return v;
        return FGrid.Floats(ACol, ARow);
    }
    return FGrid.AllFloats(ACol, ARow);
}

namespace {

// A cell that is covered by another cell's merge holds no value of its own.
bool CoveredCell(TExStringGrid& G, int ACol, int ARow, bool Real) {
    // A hidden row has no displayed index, so in real mode it counts as not covered.
    if (Real) {
        if (G.IsHiddenRow(ARow)) return false;
        ARow = G.DisplRowIndex(ARow);
    }
    return G.IsMergedNonBaseCell(ACol, ARow);
}

// One past the last row of FromRow..ToRow whose cell may hold a value:
// past the last row that may show a text (up to the footer's own) every
// cell reads 0, so a figure takes those rows at once (a grid may have
// millions of them). Real rows (hidden ones counted) are all read.
int ValueRowsEnd(TExStringGrid& G, int FromRow, int ToRow, bool Real) {
    // The whole range is read when rows are real, when the range is empty, or when ToRow reaches
    // past the grid. The result is never below FromRow, so the loop then runs zero times. For
    // example, with FromRow 1, ToRow 999999 and a text extent of 51, rows 1..50 are read.
    if (Real || ToRow < FromRow || ToRow >= G.RowCount()) return ToRow + 1;
    return std::max(FromRow, G.TextRowExtent(ToRow + 1));
}

}  // namespace

// Rows that are not counted and cells covered by a merge are skipped. A cell whose read throws an
// Exception adds nothing. The notifications bracket the loop and report each row that is read.
double TExGridTools::ColumnSum(int ACol, int FromRow, int ToRow) {
    CalcRange(FromRow, ToRow);
    bool real = RangeIsReal(ToRow);
    double sum = 0;
    FGrid.ExportNotification(0, FromRow);
    // The empty rows after them add nothing.
    const int end = ValueRowsEnd(FGrid, FromRow, ToRow, real);
    for (int r = FromRow; r < end; ++r) {
        if (!CountedRow(r, real) || CoveredCell(FGrid, ACol, r, real)) continue;
        FGrid.ExportNotification(5, r);
        try {
            sum += ReadValue(ACol, r, real);
        } catch (const Exception&) {
        }
    }
    FGrid.ExportNotification(2, -1);
    return sum;
}

// The divisor is every row in the range, skipped and unreadable rows included. For example, rows
// 1..4 summing to 10 give 2.5.
double TExGridTools::ColumnAvg(int ACol, int FromRow, int ToRow) {
    CalcRange(FromRow, ToRow);
    if (ToRow < FromRow) return 0;
    return ColumnSum(ACol, FromRow, ToRow) / (ToRow - FromRow + 1);
}

// The first row's value seeds the result, and each counted, uncovered cell after it can move it.
// Cells that fail to read are passed over.
double TExGridTools::ColumnExtreme(int ACol, int FromRow, int ToRow, bool Largest) {
    CalcRange(FromRow, ToRow);
    bool real = RangeIsReal(ToRow);
    FGrid.ExportNotification(0, FromRow);
    double m = ReadValue(ACol, FromRow, real);
    const auto take = [&](double v) { m = Largest ? std::max(m, v) : std::min(m, v); };
    const int end = ValueRowsEnd(FGrid, FromRow, ToRow, real);
    for (int r = FromRow; r < end; ++r) {
        if (!CountedRow(r, real) || CoveredCell(FGrid, ACol, r, real)) continue;
        FGrid.ExportNotification(5, r);
        try {
            take(ReadValue(ACol, r, real));
        } catch (const Exception&) {
        }
    }
    // The empty rows after them, each a 0.
    if (end <= ToRow) take(0);
    FGrid.ExportNotification(2, -1);
    return m;
}

double TExGridTools::ColumnMin(int ACol, int FromRow, int ToRow) { return ColumnExtreme(ACol, FromRow, ToRow, false); }

double TExGridTools::ColumnMax(int ACol, int FromRow, int ToRow) { return ColumnExtreme(ACol, FromRow, ToRow, true); }

// This is the population deviation: the squared differences are divided by the row count, not the
// count less one. Every row in the range is read here, with no group or merge test.
double TExGridTools::ColumnStdDev(int ACol, int FromRow, int ToRow) {
    CalcRange(FromRow, ToRow);
    if (ToRow < FromRow) return 0;
    bool real = RangeIsReal(ToRow);
    FGrid.ExportNotification(0, FromRow);
    double avg = ColumnAvg(ACol, FromRow, ToRow);
    double sq = 0;
    const int end = ValueRowsEnd(FGrid, FromRow, ToRow, real);
    for (int r = FromRow; r < end; ++r) {
        double d = ReadValue(ACol, r, real) - avg;
        sq += d * d;
    }
    // The empty rows after them, each a 0, added one by one as they were.
    const double empty = (0 - avg) * (0 - avg);
    for (int r = end; r <= ToRow; ++r) sq += empty;
    FGrid.ExportNotification(2, -1);
    return std::sqrt(sq / (ToRow - FromRow + 1));
}

// Texts are compared upper-cased, so "abc" and "ABC" count once. Real mode reads AllCells so that
// hidden rows are included. Every row in the range is taken, nodes and summaries too.
double TExGridTools::ColumnDistinct(int ACol, int FromRow, int ToRow) {
    CalcRange(FromRow, ToRow);
    bool real = RangeIsReal(ToRow);
    std::unordered_set<String> seen;
    FGrid.ExportNotification(0, FromRow);
    const int end = ValueRowsEnd(FGrid, FromRow, ToRow, real);
    for (int r = FromRow; r < end; ++r) {
        FGrid.ExportNotification(5, r);
        seen.insert(AnsiUpperCase(real ? FGrid.AllCells(ACol, r) : FGrid.GetCellEx(ACol, r)));
    }
    // The empty rows after them, one text.
    if (end <= ToRow) seen.insert(String());
    FGrid.ExportNotification(2, -1);
    return double(seen.size());
}

// The result stays 0 without a handler. The handler receives the bounds as given, -1 included,
// because CalcRange is not applied here.
double TExGridTools::ColumnCustomCalc(int ACol, int FromRow, int ToRow) {
    double res = 0;
    if (OnColumnCalc) OnColumnCalc(&FGrid, ACol, FromRow, ToRow, res);
    return res;
}

// Only base cells count, so a merged area adds its value once. A cell whose Floats throws adds
// nothing.
double TExGridTools::RowSum(int ARow, int FromCol, int ToCol) {
    double sum = 0;
    for (int c = FromCol; c <= ToCol; ++c) {
        if (!FGrid.IsBaseCell(c, ARow)) continue;
        try {
            sum += FGrid.Floats(c, ARow);
        } catch (const Exception&) {
        }
    }
    return sum;
}

// The divisor is every column in the range, skipped cells included.
double TExGridTools::RowAvg(int ARow, int FromCol, int ToCol) {
    if (ToCol < FromCol) return 0;
    return RowSum(ARow, FromCol, ToCol) / (ToCol - FromCol + 1);
}

// The seed is read from FromCol outside the try, and then every base cell in the range can lower
// it.
double TExGridTools::RowMin(int ARow, int FromCol, int ToCol) {
    double m = FGrid.Floats(FromCol, ARow);
    for (int c = FromCol; c <= ToCol; ++c) {
        if (!FGrid.IsBaseCell(c, ARow)) continue;
        try {
            m = std::min(m, FGrid.Floats(c, ARow));
        } catch (const Exception&) {
        }
    }
    return m;
}

double TExGridTools::RowMax(int ARow, int FromCol, int ToCol) {
    double m = FGrid.Floats(FromCol, ARow);
    for (int c = FromCol; c <= ToCol; ++c) {
        if (!FGrid.IsBaseCell(c, ARow)) continue;
        try {
            m = std::max(m, FGrid.Floats(c, ARow));
        } catch (const Exception&) {
        }
    }
    return m;
}

// With hidden rows counted, the data rows run to the real row before the
// footer; reading them by displayed index would take in the footer row
// itself and miss a hidden one whenever exactly one row is hidden.
void TExGridTools::CalcFooter(int ACol) {
    // This runs only for a visible footer in the fixed last-row style with calculation enabled.
    TFloatingFooter& ff = FGrid.FloatingFooter();
    if (!ff.Visible() || ff.FooterStyle() != fsFixedLastRow || !ff.EnableCalculation()) return;
    int last = FGrid.RowCount() - 1;
    // With hidden rows counted, "to" extends by their number into real indices. For example, 11
    // rows, 1 fixed row and 2 hidden rows give rows 1..11.
    int h = ff.CalculateHiddenRows() ? FGrid.NumHiddenRows() : 0;
    int from = FGrid.FixedRows(), to = last - 1 + h;
    // A negative ACol means every column, hidden ones included.
    int c0 = ACol < 0 ? 0 : ACol, c1 = ACol < 0 ? FGrid.TotalColCount() - 1 : ACol;
    for (int c = c0; c <= c1; ++c) {
        // Only footer cells with assigned properties carry a calculation type.
        if (!FGrid.CellPropsAssigned(c, last)) continue;
        // FForceReal makes RangeIsReal return true. It is reset on return and on a throw, so a
        // failing figure cannot leave later calls reading real rows.
        auto figure = [&](double (TExGridTools::*Calc)(int, int, int)) {
            FForceReal = h > 0;
            try {
                double v = (this->*Calc)(c, from, to);
                FForceReal = false;
                return v;
            } catch (...) {
                FForceReal = false;
                throw;
            }
        };
        switch (FGrid.GetCellProperties(c, last)->CalcType()) {
            case acSUM: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnSum)); break;
            case acAVG: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnAvg)); break;
            case acMIN: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnMin)); break;
            case acMAX: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnMax)); break;
            case acDISTINCT: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnDistinct)); break;
            case acSTDDEV: FGrid.SetFloats(c, last, figure(&TExGridTools::ColumnStdDev)); break;
            // This counts the data rows, hidden ones included and the footer excluded. For
            // example, 11 - 1 - 1 + 2 = 11.
            case acCOUNT: FGrid.SetInts(c, last, FGrid.RowCount() - FGrid.FixedRows() - 1 + h); break;
            case acCUSTOM: {
                String value;
                // The tools' handler takes precedence over the footer's own. The row passed is the
                // footer row's real index.
                if (OnFooterCalc) OnFooterCalc(&FGrid, c, last + h, value);
                else if (ff.OnCalcFooter) ff.OnCalcFooter(&FGrid, c, last + h, value);
                FGrid.SetCellEx(c, last, value);
                break;
            }
            default: break;
        }
    }
}

// Each "<#n>" becomes the text in column n of the current row. For example, "Total: <#2>" with
// "15" in that cell gives "Total: 15". A tag whose number is unreadable or negative is dropped
// entirely.
String TExGridTools::FillTemplate(const String& Template) {
    String out;
    size_t i = 0;
    while (i < Template.size()) {
        size_t tag = Template.find(u"<#", i);
        if (tag == String::npos) {
            out += Template.substr(i);
            break;
        }
        out += Template.substr(i, tag - i);
        size_t end = Template.find(u'>', tag);
        if (end == String::npos) {
            // An unclosed tag stays as written.
            out += Template.substr(tag);
            break;
        }
        int col = 0;
        if (TryStrToInt(Template.substr(tag + 2, end - tag - 2), col) && col >= 0)
            out += FGrid.GetCellEx(col, FGrid.Row());
        i = end + 1;
    }
    return out;
}

void TExGridTools::FooterChanged() {
    TFloatingFooter& ff = FGrid.FloatingFooter();
    // In the fixed last-row style the grid keeps the footer as one fixed footer row and hides it,
    // because the panel draws it instead.
    bool lastRow = ff.Visible() && ff.FooterStyle() == fsFixedLastRow;
    FGrid.SetFixedFooters(lastRow ? 1 : 0);
    FGrid.FHideLastRow = lastRow;
    if (FFooterPanel) {
        FFooterPanel->SetHeight(ff.Visible() ? ff.Height() - 1 : 0);
        FFooterPanel->SetVisible(ff.Visible());
        // ReportCreated fires the created event at most once, whether it is reached here or from
        // CreateWnd.
        if (ff.Visible()) FFooterPanel->ReportCreated();
        FFooterPanel->SetShowHint(ff.ShowHint());
        FFooterPanel->Invalidate();
    }
    FGrid.InvalidateGrid();
}

// ---------------------------------------------------------------------------
// The footer panel

TFooterPanel::TFooterPanel(TExStringGrid* AGrid) : TPanel(AGrid), FGrid(AGrid) {
    // The panel starts hidden and zero-high until FooterChanged sizes it.
    SetBevelOuter(bvNone);
    SetParent(AGrid);
    SetAlign(alBottom);
    SetHeight(0);
    SetVisible(false);
}

// The width covers the fixed columns plus the columns from LeftCol onward, so columns scrolled out
// to the left are left out, as in the grid.
int TFooterPanel::FooterWidth() {
    int w = 0;
    for (int c = 0; c < FGrid->FixedCols(); ++c) w += FGrid->ColWidths(c);
    for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) w += FGrid->ColWidths(c);
    return w;
}

// The columns are walked in the same order as FooterWidth, and the first column whose right edge
// reaches X is returned. For example, one fixed column 20 wide and LeftCol 3 at 30 wide map X=25
// to 3 and X=20 to 0. The result is -1 past the last column.
int TFooterPanel::ColumnAt(int X) {
    int sum = 0;
    for (int c = 0; c < FGrid->FixedCols(); ++c) {
        sum += FGrid->ColWidths(c);
        if (sum >= X) return c;
    }
    for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) {
        sum += FGrid->ColWidths(c);
        if (sum >= X) return c;
    }
    return -1;
}

// The event fires only once the tools exist; otherwise FooterChanged reports it later.
void TFooterPanel::CreateWnd() {
    TPanel::CreateWnd();
    if (FGrid->ToolsReady()) ReportCreated();
}

void TFooterPanel::ReportCreated() {
    if (FCreatedReported) return;
    FCreatedReported = true;
    if (FGrid->Tools().OnCreatedFloatingFooter) FGrid->Tools().OnCreatedFloatingFooter(FGrid);
}

void TFooterPanel::Paint() {
    TCanvas& cv = Canvas();
    TFloatingFooter& ff = FGrid->FloatingFooter();
    TExGridTools& tools = FGrid->Tools();
    TRect client = ClientRect();
    // The painted part is clipped to the panel; the area right of the columns keeps the grid
    // colour.
    int width = std::min(FooterWidth(), int(client.Right));
    cv.Brush().SetStyle(bsSolid);
    cv.Brush().SetColor(FGrid->Color());
    cv.FillRect(client);
    TRect part = Rect(0, 0, width, client.Bottom);
    int last = FGrid->RowCount() - 1;
    switch (ff.FooterStyle()) {
        case fsFixedLastRow: {
            cv.Brush().SetColor(ff.Color());
            cv.FillRect(part);
            int x = 0;
            // Starting one pixel lower leaves the fixed horizontal line visible.
            int top = FGrid->Options().Contains(goFixedHorzLine) ? 1 : 0;
            // Cells are laid out by displayed column, while colours and properties use the real
            // column. An OnGetCellColor brush is painted first, and the cell's own colour, when
            // set, paints over it.
            auto cell = [&](int c) {
                TRect r = Rect(x, top, x + FGrid->ColWidths(c), client.Bottom);
                x = r.Right;
                int real = FGrid->RealColIndex(c);
                if (FGrid->OnGetCellColor) {
                    TBrush brush;
                    brush.SetColor(clNone);
                    TFont font;
                    font.Assign(&FGrid->Font());
                    FGrid->OnGetCellColor(FGrid, last, real, TGridDrawState{gdFixed}, brush, font);
                    if (brush.Color() != clNone) {
                        cv.Brush().SetColor(brush.Color());
                        cv.FillRect(r);
                    }
                }
                TColor own = FGrid->CellPropsAssigned(real, last) ? FGrid->Colors(real, last) : clNone;
                if (own != clNone) {
                    cv.Brush().SetColor(own);
                    cv.FillRect(r);
                }
                // A cell covered by a merge gets only its background.
                if (FGrid->IsBaseCell(real, last)) {
                    if (tools.OnFooterPaint) tools.OnFooterPaint(this, c, cv, r);
                    else static_cast<TBaseGrid*>(FGrid)->DrawGridCell(cv, c, last, r, TGridDrawState{gdFixed});
                }
                if (FGrid->Options().Contains(goFixedVertLine)) {
                    // Fixed columns, and every column of the Vista look, close with the fixed-line colour.
                    bool fixedLine = c < FGrid->FixedCols() || FGrid->Look() == glVista;
                    cv.Pen().SetColor(fixedLine ? FGrid->GridFixedLineColor() : TColor(0x808080));
                    cv.MoveTo(r.Right - 1, r.Top);
                    cv.LineTo(r.Right - 1, r.Bottom);
                }
            };
            for (int c = 0; c < FGrid->FixedCols(); ++c) cell(c);
            for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) cell(c);
            break;
        }
        case fsColumnPreview:
        case fsCustomPreview: {
            cv.Brush().SetColor(ff.Color());
            cv.FillRect(part);
            // This draws a raised bevel: white along the top and left, grey along the bottom and
            // right.
            cv.Pen().SetColor(TColor(0xFFFFFF));
            cv.MoveTo(part.Left, part.Bottom - 1);
            cv.LineTo(part.Left, part.Top);
            cv.LineTo(part.Right - 1, part.Top);
            cv.Pen().SetColor(TColor(0x808080));
            cv.LineTo(part.Right - 1, part.Bottom - 1);
            cv.LineTo(part.Left, part.Bottom - 1);
            TRect box = Rect(part.Left + 1, part.Top + 1, part.Right - 1, part.Bottom - 1);
            if (ff.FooterStyle() == fsColumnPreview) {
                // The preview shows the chosen column's cell in the current row.
                if (tools.OnFooterPaint) tools.OnFooterPaint(this, ff.Column(), cv, box);
                else static_cast<TBaseGrid*>(FGrid)->DrawGridCell(cv, FGrid->DisplColIndex(ff.Column()), FGrid->Row(), box, TGridDrawState{});
            } else if (FGrid->ComponentState().Contains(csDesigning)) {
                cv.Brush().SetStyle(bsClear);
                cv.TextOut(box.Left + 2, box.Top + 2, ff.CustomTemplate());
            } else {
                cv.Font().Assign(&FGrid->Font());
                cv.Brush().SetStyle(bsClear);
                TMarkupDrawArgs in;
                in.LinkColor = clBlue;
                in.PictureCache = &FGrid->ImageCache();
                TMarkupDrawResult out;
                DrawHTMLText(cv, tools.FillTemplate(ff.CustomTemplate()),
                             Rect(box.Left + 2, box.Top + 2, box.Right, box.Bottom), in, out);
            }
            break;
        }
        case fsCustomPaint:
            if (tools.OnFooterPaint) tools.OnFooterPaint(this, ff.Column(), cv, client);
            break;
    }
    if (ff.BorderColor() != clNone) {
        cv.Pen().SetColor(ff.BorderColor());
        cv.MoveTo(0, 0);
        cv.LineTo(width, 0);
    }
}

void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TPanel::MouseMove(Shift, X, Y);
    if (!FGrid->FloatingFooter().ShowHint()) return;
    int c = ColumnAt(X);
    // The shown hint is cancelled when the mouse enters another column, so the new column's hint
    // can appear. Past the last column the hint and FLastHintX are left unchanged.
    if (FLastHintX != -1 && c != FLastHintX) Application->CancelHint();
    if (c >= 0) {
        String hint;
        // The hint is asked for the footer row, which is the grid's last row.
        FGrid->DoGridHint(FGrid->RowCount() - 1, c, hint);
        SetHint(hint);
        FLastHintX = c;
    }
}

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseUp(Button, Shift, X, Y);
    if (FGrid->OnClick) FGrid->OnClick(FGrid);
    // The click is reported as a click on the footer row's cell. The column is -1 past the last
    // column.
    if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(X));
}

// ---------------------------------------------------------------------------
// The grid's footer slots

void TExStringGrid::CalcFooterColumn(int ACol) {
    // CalcFooter also checks the footer style.
    if (FFloatingFooter.Visible() && FFloatingFooter.EnableCalculation()) FDataTools->CalcFooter(ACol);
}

void TExStringGrid::UpdateFooter() {
    // This does nothing until the tools and the panel exist.
    if (ToolsReady() && FTools->FooterPanel()) FTools->FooterPanel()->Invalidate();
}

TCanvas& TExStringGrid::GetFooterCanvas() { return FTools->FooterPanel()->Canvas(); }

void TExStringGrid::HiddenLastRowChanged() {
    TBaseGrid::HiddenLastRowChanged();
    // The panel repaints after the grid has handled the change.
    UpdateFooter();
}
