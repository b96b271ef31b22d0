#include "tables/UTransmitJ1939.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"

#include <algorithm>

namespace {

constexpr std::span<const char16_t* const> No_Choices;

using K = TColKind;
constexpr std::uint32_t W = Window_Colour;
const TColumnDesc Columns[] = {
    {1, 613, K::Normal, No_Choices, 0, 50, W, u"Priority", u""},
    {2, 614, K::ComboList, Data_Page_Choices, 0, 65, W, u"DP", u""},
    {3, 615, K::Normal, No_Choices, 0, 85, W, u"PGN", u""},
    {4, 616, K::Normal, No_Choices, 0, 95, W, u"SA", u""},
    {5, 618, K::Normal, No_Choices, 0, 60, W, u"TP_NByte", u""},
    {6, 619, K::CheckBox, No_Choices, 0, 55, W, u"On_Request", u"N"},
    {7, 617, K::CheckBox, No_Choices, 0, 80, W, u"On_Data_Change", u"N"},
    {8, 632, K::CheckBox, No_Choices, 0, 60, W, u"On_Timer", u"N"},
    {9, 620, K::Normal, No_Choices, 0, 70, W, u"SendTimer", u""},
    {10, 621, K::Normal, No_Choices, 0, 115, W, u"Mnemonic", u""},
};

// A group without a length is one whole frame.
constexpr const char16_t* Frame_Length = u"8";

}  // namespace

namespace {
// The older form's one condition per row, which the show reads into the boxes.
constexpr const char16_t* Older_Form[] = {u"T_Type"};
}  // namespace

const TTableDesc J1939_Transmit_Table = {nullptr, u"row", j1939_send_col::PGN, false, PGN_Row_Count, Columns,
                                         Older_Form};

const TPGN_Transmit_Rules J1939_Transmit_Rules = {
    j1939_send_col::Priority, j1939_send_col::DP, j1939_send_col::PGN, j1939_send_col::SA, j1939_send_col::NByte,
    j1939_send_col::On_Timer, j1939_send_col::SendTimer,
    1,  // a J1939 group carries at least one byte
    622, 623, 624, 625, 626, 627, 628, 630,
};

const TPGN_Editor J1939_Transmit_Editor = {
    J1939_Transmit_Table, TTableEditor::J1939, u"Receive_J1939", J1939_Byte_Budget, 800, 606, 612, 631,
    J1939_Transmit_Load,
};

namespace {

// The cells of a row of the file in the current form, as the grid shows them.
template <class Get, class Set>
void Current_Form(const TXmlNode& row, Get&& get, Set&& set) {
    using namespace j1939_send_col;
    if (get(NByte).empty()) set(NByte, Frame_Length);
    const std::optional<String> type = row.Attribute(u"T_Type");
    if (!type) return;
    // The older form had one condition per row; it wins over the boxes.
    const String upper = UpperCase(*type);
    set(Request, u"N");
    set(Data_Change, upper == u"ON DATA CHANGE" ? u"Y" : u"N");
    set(On_Timer, upper == u"ON TIMER" ? u"Y" : u"N");
}

}  // namespace

void J1939_Transmit_Load(const TXmlNode& root, ITable_Rows& rows) {
    // Every attribute has a default, so this never stops halfway.
    Load_Rows(root, rows);
    IRowGrid& grid = rows.Shown();
    const int shown = std::min(root.ChildCount(), grid.GetRowCount() - 1);
    for (int i = 0; i < shown; ++i)
        Current_Form(
            root.Child(i), [&](int col) { return grid.GetCellEx(col, i + 1); },
            [&](int col, const String& v) { grid.SetCellEx(col, i + 1, v); });
    // The rows kept beyond the grid take the same form, so that OK judges
    // and writes them as it does the rows shown.
    TKept_Rows& kept = rows.Kept();
    for (int k = 0; k < kept.Count(); ++k)
        Current_Form(
            root.Child(shown + k), [&](int col) { return kept.Cell(J1939_Transmit_Table, k, col); },
            [&](int col, const String& v) { kept.Set(J1939_Transmit_Table, k, col, v); });
}

TFTransmitJ1939* FTransmitJ1939 = nullptr;

TFTransmitJ1939::TFTransmitJ1939(TComponent* AOwner)
    : TPGN_Transmit_Form(AOwner, u"FTransmitJ1939", J1939_Transmit_Editor, J1939_Transmit_Rules,
                         Path_J1939_Send_Frames) {}
