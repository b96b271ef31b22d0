/*
 * Checks a transmit table after its capacity check, row by row up to the first end row, and stops
 * at the first refusal. The order of checks is priority, data page where the protocol has one,
 * PGN, source address, byte count, running byte total, then send period. The form takes its budget
 * from the editor at each show and judges the grid's rows together with the kept ones.
 */
#include "tables/PGN_Transmit.h"

#include "framework/SysUtils.h"
#include "shell/Globals.h"

namespace {

// CAN priorities are three bits.
constexpr int Priority_Max = 7;
// Every transmit table is checked against this one PGN limit, whereas the receive rules carry
// their own.
constexpr int PGN_Max = 0x1FFFF;
// The send period in milliseconds is a 16-bit value of the converter.
constexpr int SendTimer_Max = 65535;

}  // namespace

TRow_Check PGN_Transmit_Refusal(const IRowGrid& grid, const TTableDesc& table, const TPGN_Transmit_Rules& k,
                                int budget) {
    const String& lead = Lang_Table[k.Lead];
    if (TRow_Check r = Capacity_Refusal({{grid, table}}, PGN_Transmit_Capacity, lead)) return r;
    long long total = 0;
    for (int r = 1; r < grid.GetRowCount() && !Is_End_Row(grid, table, r); ++r) {
        auto fail = [&](int col, const String& detail) -> TRow_Check {
            return Cell_Refusal(table, grid, r, col, Row_Message(lead, r, detail));
        };
        // Reads the cell through PGN_Number, so an empty or non-numeric cell (-1) falls outside
        // any range whose low bound is 0 or more.
        auto outside = [&](int col, int low, int high) {
            const int n = PGN_Number(grid, col, r);
            return n < low || n > high;
        };
        if (outside(k.Col_Priority, 0, Priority_Max)) return fail(k.Col_Priority, Lang_Table[k.Text_Priority]);
        // The builder needs the data page as a whole number of 32 bits.
        if (k.Col_DP != 0 && !Table_Number(grid.GetCellEx(k.Col_DP, r))) return fail(k.Col_DP, Lang_Table[k.Text_DP]);
        if (outside(k.Col_PGN, 0, PGN_Max)) return fail(k.Col_PGN, Lang_Table[k.Text_PGN]);
        if (outside(k.Col_SA, 0, 255)) return fail(k.Col_SA, Lang_Table[k.Text_SA]);
        // The limit follows the text as it stands, even where it ends without a blank.
        if (outside(k.Col_NByte, k.NByte_Min, budget))
            return fail(k.Col_NByte, Lang_Table[k.Text_NByte] + IntToStr(budget));
        // The row's own count is already within range here, and the total is a long long, so the
        // sum cannot wrap.
        total += PGN_Number(grid, k.Col_NByte, r);
        // With budget 512, two rows of 300 bytes each pass their own check, but the total reaches
        // 600 and the second row is refused at its Num Byte cell.
        if (total > budget) return Cell_Refusal(table, grid, r, k.Col_NByte, PGN_Budget_Message(k.Text_Budget, budget));
        // Only the exact text "Y" turns on the period check; with any other text the send period
        // is not checked at all.
        if (grid.GetCellEx(k.Col_On_Timer, r) == u"Y" && outside(k.Col_SendTimer, 1, SendTimer_Max))
            return fail(k.Col_SendTimer, Lang_Table[k.Text_SendTimer]);
    }
    return std::nullopt;
}

bool PGN_Transmit_Check(const IRowGrid& grid, const TTableDesc& table, const TPGN_Transmit_Rules& k, int budget) {
    // Returns true when nothing was refused; otherwise the message box has already been shown.
    return Show_Refusal(PGN_Transmit_Refusal(grid, table, k, budget));
}

TPGN_Transmit_Form::TPGN_Transmit_Form(TComponent* AOwner, const String& name, const TPGN_Editor& editor,
                                       const TPGN_Transmit_Rules& rules, const String& path)
    : TPGN_Frames_Form(AOwner, name, editor, path), NUM_BYTE_OUT(editor.Budget), rules_(rules) {}

void TPGN_Transmit_Form::FormShow(TObject* Sender) {
    // The budget is reset from the editor before the base show reads the file.
    NUM_BYTE_OUT = editor_.Budget;
    TPGN_Frames_Form::FormShow(Sender);
}

bool TPGN_Transmit_Form::Controllo_Dati() {
    // All_Rows adds the kept rows beyond the grid, so their bytes count against the same budget.
    return Refuse(PGN_Transmit_Refusal(All_Rows(), editor_.Table, rules_, NUM_BYTE_OUT));
}
