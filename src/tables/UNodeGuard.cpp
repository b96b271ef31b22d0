/*
 * Edits the node-guarding table, one grid of up to 32 rows of node ID, guard time, life time
 * factor and mnemonic, read from and written to its XML file. Free functions load the rows, check
 * them and build the document, and the form wires its buttons to them. Show resets every row
 * before it reads the file, so rows the file lacks come up empty. OK first refuses a gap, then
 * runs the range rules over all rows, and writes only when both pass.
 */
#include "tables/UNodeGuard.h"

#include "framework/XmlDoc.h"
#include "shell/Globals.h"

namespace {

constexpr std::span<const char16_t* const> No_Choices;
using K = TColKind;
using R = TCANopen_Rule_Kind;
using namespace nodeguard_col;

const TColumnDesc Columns[] = {
    {NodeID, 1707, K::Normal, No_Choices, 0, 120, 0xE0FAFE, u"NodeID", u""},
    {GuardTime, 1708, K::Normal, No_Choices, 0, 120, 0xFFFFA8, u"GuardTime", u""},
    {LifeTimeFactor, 1709, K::Normal, No_Choices, 0, 120, 0xFFFFA8, u"LifeTimeFactor", u""},
    {Mnemonic, 1710, K::Normal, No_Choices, 0, 275, 0xFFFFFF, u"Mnemonic", u""},
};

// Each rule refuses a value outside its range with its own message: a node ID of 0 or 128 gets
// text 1712, and a guard time of 70000 gets text 1713.
const TCANopen_Rule Rules[] = {
    {R::Range, NodeID, 1, 127, 1712},
    {R::Range, GuardTime, 1, 65535, 1713},
    {R::Range, LifeTimeFactor, 1, 255, 1714},
};

constexpr int Lead = NodeGuard_Lead_Text;

}  // namespace

// Rows sit directly under the root (no table element), keyed by NodeID, with at most
// NodeGuard_Row_Count rows.
const TTableDesc NodeGuard_Table = {nullptr, u"row", NodeID, true, NodeGuard_Row_Count, Columns};
const TCANopen_Table NodeGuard_Checks = {NodeGuard_Table, 0, Rules, NodeGuard_Capacity};

// Hands the document element straight to Load_Rows, since the table has no element of its own.
void NodeGuard_Load(const String& path, ITable_Rows& rows) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    Load_Rows(doc.DocumentElement(), rows);
}

// Writes one table under a "Node_Guarding" root, headed by the version comment for the model.
void NodeGuard_Build_Document(TXmlDocument& doc, const ITable_Rows& rows, int model) {
    Build_Table_Document(doc, u"Node_Guarding", Version_Comment(TTableEditor::CANopen, model), {{rows}});
}

TFNodeGuard* FNodeGuard = nullptr;

// rows_ wraps the grid, so it must be made after EXG; the handlers capture this and call the
// member methods.
TFNodeGuard::TFNodeGuard(TComponent* AOwner) : TTable_Editor_Form(AOwner, u"FNodeGuard", 700, 337) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };
    EXG = Make_Table_Grid(this, u"EXG", NodeGuard_Table, NodeGuard_Row_Count);
    rows_ = std::make_unique<TTable_Rows>(*EXG, NodeGuard_Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFNodeGuard::~TFNodeGuard() = default;

void TFNodeGuard::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(700);
    SetClientHeight(337);
    Set_Lang();
}

// Captions come from texts 1702 .. 1705 in the order OK, Cancel, Delete row, Insert row.
void TFNodeGuard::Set_Lang() {
    SetCaption(Lang_Table[1700]);
    L_SW_Desc->SetCaption(Lang_Table[1701]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow};
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[1702 + i]);
    Set_Headers(EXG, NodeGuard_Table, 1706);
}

// Resets before loading so nothing from an earlier show survives, and loads only when the file
// exists; a missing file leaves the empty table.
void TFNodeGuard::FormShow(TObject*) {
    show_.Read_As({&NodeGuard_Table});
    show_.Run(Path_NodeGuard, [&] {
        Reset_Rows(*rows_, NodeGuard_Table);
        Show_Kept_Rows(String());
        if (Table_File_Present(Path_NodeGuard)) NodeGuard_Load(Path_NodeGuard, *rows_);
        Follow_Kept_Rows({rows_.get()});
    });
}

TRow_Check NodeGuard_Refusal(const IRowGrid& grid) { return CANopen_Table_Refusal(grid, NodeGuard_Checks, Lead, 0); }

// Checks every row through TAll_Rows, not only the ones the grid shows, and Refuse_Row reports the
// first refused row.
bool TFNodeGuard::Controllo_dati() {
    return Refuse_Row(NodeGuard_Refusal(TAll_Rows(*rows_)), {{*rows_, NodeGuard_Table}});
}

// The && stops at a gap, so the rules and the save run only on a gapless table. The window closes
// with mrOk only after the save succeeds.
void TFNodeGuard::Btn_OKClick(TObject*) {
    if (No_Gap({{*rows_, NodeGuard_Table}}, Lang_Table[Lead]) && Check_And_Save(
            show_, [&] { return Controllo_dati(); },
            [&](TXmlDocument& doc) { NodeGuard_Build_Document(doc, *rows_, Model_Code); }, Path_NodeGuard))
        SetModalResult(mrOk);
}

void TFNodeGuard::Btn_InsRowClick(TObject*) { Table_Insert_Row(*rows_, EXG->Row()); }

// Deletes the current row only after the confirmation with text 1715.
void TFNodeGuard::Btn_DelRowClick(TObject*) { Confirm_Delete_Row(*rows_, EXG->Row(), Lang_Table[1715]); }
