/*
 * Edits the DeviceNet slave table: one keyed row per slave with its MAC ID, byte counts, two reset
 * checkboxes and a mnemonic. DNet_Show_Table resets the grid and then loads the file into it.
 * DNet_Refusal checks capacity and then the range of each numeric cell. DNet_OK chains the gap
 * test, the checks and the write. The TFDNet form wires these functions to its grid through a
 * TTable_Rows wrapper, and adds buttons that insert and delete a row at the grid's current row.
 */
#include "tables/UDNet.h"

#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"

namespace {

constexpr std::span<const char16_t* const> No_Choices;
using K = TColKind;
// The two reset columns are checkboxes whose default is "N"; the ID column is the table's key.
const TColumnDesc DNet_Columns[] = {
    {dnet_col::ID, 553, K::Normal, No_Choices, 0, 85, 0xCEFFCE, u"ID", nullptr},
    {dnet_col::NB_IN, 554, K::Normal, No_Choices, 0, 85, 0xFFFFD5, u"NB_IN", nullptr},
    {dnet_col::NB_OUT, 555, K::Normal, No_Choices, 0, 85, 0xFFFFD5, u"NB_OUT", nullptr},
    {dnet_col::Reset_DeviceNet, 955, K::CheckBox, No_Choices, 0, 134, 0xFCD6F4, u"Reset_DeviceNet", u"N"},
    {dnet_col::Reset_PROFINET, 956, K::CheckBox, No_Choices, 0, 134, 0xFCD6F4, u"Reset_PROFINET", u"N"},
    {dnet_col::Mnemonic, 556, K::Normal, No_Choices, 0, 191, Window_Colour, u"Mnemonic", nullptr},
};

constexpr int Number_Col_Width = 45, Row_Height = 21;
// DeviceNet MAC IDs; byte counts are 16-bit fields of the image.
constexpr int Max_MAC_ID = 63, Max_Byte_Count = 65535;

}  // namespace

// Keyed by the ID column, with DNet_Row_Count data rows.
const TTableDesc DNet_Table = {nullptr, u"row", dnet_col::ID, false, DNet_Row_Count, DNet_Columns};

void DNet_Show_Table(TShow_Guard& guard, ITable_Rows& grid, const String& path) {
    guard.Read_As({&DNet_Table});
    guard.Run(path, [&] {
        Reset_Rows(grid, DNet_Table);
        // Without a file, the grid stays in its reset state.
        if (!Table_File_Present(path)) return;
        TXmlDocument doc;
        doc.LoadFromFile(path);
        // Loading runs only after the reset, so no row from an earlier show survives.
        Load_Rows(doc.DocumentElement(), grid);
    });
}

TRow_Check DNet_Refusal(const IRowGrid& grid) {
    using namespace dnet_col;
    // The capacity check runs first; only a table within capacity gets the per-cell range checks.
    if (TRow_Check r = Capacity_Refusal({{grid, DNet_Table}}, DNet_Capacity, Lang_Table[DNet_Lead_Text])) return r;
    const struct {
        int Col, Max, Text;
    } checks[] = {{ID, Max_MAC_ID, 558}, {NB_IN, Max_Byte_Count, 559}, {NB_OUT, Max_Byte_Count, 560}};
    // Stops at the first end row, so rows below it are not range-checked.
    for (int r = 1; r < grid.GetRowCount() && !Is_End_Row(grid, DNet_Table, r); ++r)
        for (const auto& c : checks) {
            // The default of -1 refuses empty and non-numeric cells: an ID of 64 is refused, and
            // so is an NB_IN of 70000.
            const int v = StrToIntDef(grid.GetCellEx(c.Col, r), -1);
            if (v < 0 || v > c.Max)
                return Cell_Refusal(DNet_Table, grid, r, c.Col, Row_Message(Lang_Table[DNet_Lead_Text], r, Lang_Table[c.Text]));
        }
    return std::nullopt;
}

bool DNet_controllo_dati(const IRowGrid& grid) { return Show_Refusal(DNet_Refusal(grid)); }

void DNet_Build_Document(TXmlDocument& doc, const ITable_Rows& rows) {
    Build_Table_Document(doc, u"DNET_Net", Version_Comment(TTableEditor::DeviceNet, Model_Code), {{rows}});
}

bool DNet_OK(TShow_Guard& guard, ITable_Rows& rows, const String& path) {
    // && short-circuits, so a gap stops OK before the checks and before any file is written.
    return No_Gap({{rows, DNet_Table}}, Lang_Table[DNet_Lead_Text]) &&
           Check_And_Save(
               guard, [&] { return Refuse_Row(DNet_Refusal(TAll_Rows(rows)), {{rows, DNet_Table}}); },
               [&](TXmlDocument& doc) { DNet_Build_Document(doc, rows); }, path);
}

TFDNet* FDNet = nullptr;

TFDNet::TFDNet(TComponent* AOwner) : TTable_Editor_Form(AOwner, u"FDNet", 784, 337) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { bitbtn1Click(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };
    // The grid has DNet_Row_Count data rows below its header.
    EXG = Make_Table_Grid(this, u"EXG", DNet_Table, DNet_Row_Count);
    EXG->SetDefaultRowHeight(Row_Height);
    EXG->Columns().Items(0)->SetWidth(Number_Col_Width);
    rows_ = std::make_unique<TTable_Rows>(*EXG, DNet_Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFDNet::~TFDNet() = default;

void TFDNet::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientHeight(337);
    SetClientWidth(784);
    Set_Lang();
}

void TFDNet::FormShow(TObject*) {
    // Kept rows are shown empty before the table loads and followed after it, around the same
    // rows_.
    Show_Kept_Rows(String());
    DNet_Show_Table(show_, *rows_, Path_DNETM_Net);
    Follow_Kept_Rows({rows_.get()});
}

void TFDNet::Set_Lang() {
    SetCaption(Lang_Table[546]);
    L_SW_Desc->SetCaption(Lang_Table[547]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow};
    // Btn_OK, Btn_Cancel, Btn_DelRow and Btn_InsRow take Lang_Table entries 548 to 551 in that
    // order.
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[548 + i]);
    // Column headers start at Lang_Table entry 552.
    Set_Headers(EXG, DNet_Table, 552);
}

void TFDNet::Insert_Row(int Num_Row, TExColumnGrid*) { Table_Insert_Row(*rows_, Num_Row); }

void TFDNet::Delete_Row(int Num_Row, TExColumnGrid*) { Confirm_Delete_Row(*rows_, Num_Row, Lang_Table[561]); }

// Both buttons act on the grid's current row.
void TFDNet::Btn_InsRowClick(TObject*) { Insert_Row(EXG->Row(), EXG); }

void TFDNet::Btn_DelRowClick(TObject*) { Delete_Row(EXG->Row(), EXG); }

bool TFDNet::controllo_dati() { return DNet_controllo_dati(*rows_); }

void TFDNet::bitbtn1Click(TObject*) {
    // The window closes only when DNet_OK reports that it may.
    if (DNet_OK(show_, *rows_, Path_DNETM_Net)) SetModalResult(mrOk);
}
