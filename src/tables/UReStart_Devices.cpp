/*
 * Edits which CANopen nodes the converter may restart: 127 fixed rows, one per node ID, each with
 * an Enable box and a mnemonic. The table has no key column, so every row is a node and is
 * written. The reset sets every box to "N" before the file is read. OK runs only the capacity
 * check against the converter's 128 rows, then writes the whole table.
 */
#include "tables/UReStart_Devices.h"

#include "framework/XmlDoc.h"
#include "shell/Globals.h"

namespace {

constexpr std::span<const char16_t* const> No_Choices;
constexpr int Enable_Col = 1;
// The width of column 0, the grid's fixed column in front of the table's columns.
constexpr int Node_ID_Width = 80;

const TColumnDesc Columns[] = {
    {Enable_Col, 1607, TColKind::CheckBox, No_Choices, 0, 90, 0xE0FAFE, u"Enable_ReStart", u"N"},
    {2, 1608, TColKind::Normal, No_Choices, 0, 440, 0xFFFFFF, u"Mnemonic", u""},
};

}  // namespace

// Every row is a node and is written.
const TTableDesc ReStart_Table = {nullptr, u"row", No_Key_Col, false, ReStart_Node_Count, Columns};

// Row 0 is the header, so the loop starts at 1. After Reset_Rows every row's box is set to "N",
// which leaves a node the file does not name disabled.
void ReStart_Reset(ITable_Rows& rows) {
    Reset_Rows(rows, ReStart_Table);
    IRowGrid& grid = rows.Shown();
    for (int r = 1; r < grid.GetRowCount(); ++r) grid.SetCellEx(Enable_Col, r, u"N");
}

void ReStart_Load(const String& path, ITable_Rows& rows) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    Load_Rows(doc.DocumentElement(), rows);
}

// Counts the rows against ReStart_Capacity (128). Only rows that a loaded file keeps beyond the
// grid's 127 can exceed it.
TRow_Check ReStart_Refusal(const IRowGrid& grid) {
    return Capacity_Refusal({{grid, ReStart_Table}}, ReStart_Capacity, Lang_Table[ReStart_Lead_Text]);
}

void ReStart_Build_Document(TXmlDocument& doc, const ITable_Rows& rows, int model) {
    Build_Table_Document(doc, u"Enable_ReStart_CANopen", Version_Comment(TTableEditor::CANopen, model), {{rows}});
}

TFReStart_Devices* FReStart_Devices = nullptr;

// Select all and Clear all share one handler, which tells them apart by Sender.
TFReStart_Devices::TFReStart_Devices(TComponent* AOwner) : TTable_Editor_Form(AOwner, u"FReStart_Devices", 798, 336) {
    Btn_SelectAll = Make_Editor_Button(P_Button, u"Btn_SelectAll", 252);
    Btn_ClearAll = Make_Editor_Button(P_Button, u"Btn_ClearAll", 370);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_SelectAll->OnClick = [this](TObject* s) { Select_Clear_All_Click(s); };
    Btn_ClearAll->OnClick = [this](TObject* s) { Select_Clear_All_Click(s); };
    sga = Make_Table_Grid(this, u"sga", ReStart_Table, ReStart_Node_Count);
    sga->Columns().Items(0)->SetWidth(Node_ID_Width);
    rows_ = std::make_unique<TTable_Rows>(*sga, ReStart_Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFReStart_Devices::~TFReStart_Devices() = default;

void TFReStart_Devices::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(798);
    Set_Lang();
}

void TFReStart_Devices::Set_Lang() {
    SetCaption(Lang_Table[1600]);
    L_SW_Desc->SetCaption(Lang_Table[1601]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_SelectAll, Btn_ClearAll};
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[1602 + i]);
    Set_Headers(sga, ReStart_Table, 1606);
}

// Resets before reading, and reads only when the file exists, so without a file every node shows
// "N".
void TFReStart_Devices::FormShow(TObject*) {
    show_.Read_As({&ReStart_Table});
    show_.Run(Path_ReStart_CANopen, [&] {
        ReStart_Reset(*rows_);
        Show_Kept_Rows(String());
        if (Table_File_Present(Path_ReStart_CANopen)) ReStart_Load(Path_ReStart_CANopen, *rows_);
        Follow_Kept_Rows({rows_.get()});
    });
}

// Any sender other than Btn_SelectAll clears the boxes. It writes the grid cells directly, row 1
// to the last, and leaves mnemonics untouched.
void TFReStart_Devices::Select_Clear_All_Click(TObject* Sender) {
    const String value = Sender == Btn_SelectAll ? u"Y" : u"N";
    for (int r = 1; r < sga->RowCount(); ++r) sga->SetCellEx(Enable_Col, r, value);
}

// Unlike the keyed tables there is no gap check: with no key column, an empty row is still a node
// that is written.
void TFReStart_Devices::Btn_OKClick(TObject*) {
    if (Check_And_Save(
            show_, [&] { return Refuse_Row(ReStart_Refusal(TAll_Rows(*rows_)), {{*rows_, ReStart_Table}}); },
            [&](TXmlDocument& doc) { ReStart_Build_Document(doc, *rows_, Model_Code); }, Path_ReStart_CANopen))
        SetModalResult(mrOk);
}
