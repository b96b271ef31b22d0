/*
 * Implements the CAN frame table editor that the receive and send descriptions share: counting the
 * frames of a file on disk, the row checks of OK, loading and writing the table's file, and the
 * window with its one grid. Everything is driven by the description's TTableDesc, so both
 * directions run the same code. At show, the rows are reset and the file is read inside the show
 * guard, which keeps the elements the table does not read. At OK, the gap check comes first, then
 * Check_And_Save with controllo_dati. controllo_dati counts the other direction's file on disk, so
 * the capacity check covers both tables together.
 */
#include "tables/CAN_Frame_Editor.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"

#include <algorithm>

namespace {

using namespace canframe_col;

// The largest COB-IDs: 0x7FF for an 11-bit standard identifier, 0x1FFFFFFF for a 29-bit extended
// one.
constexpr std::uint32_t Most_Cob_ID_11 = 0x7FF, Most_Cob_ID_29 = 0x1FFFFFFF;
// Most_Dimension is the eight data bytes of a frame; the lower bound of the dimension comes from
// each description.
constexpr int Most_Dimension = 8, Most_Time = 10000000;
constexpr int Frame_Client_Width = 759, Frame_Client_Height = 337, Number_Col_Width = 64;
// Beside its text a list editor shows its drop button, and it draws the text
// this far inside its other edges; the cell gives one more to the grid line.
constexpr int List_Field_Margins = 8, Grid_Line = 1;

// A list column is wide enough for its editor to show its longest item
// whole; the room comes from the last column, the mnemonic's, so the table
// keeps its width.
void Fit_List_Columns(TExColumnGrid* g, const TTableDesc& table) {
    // A canvas with the grid's font measures each choice as the list editor will draw it.
    TCanvas measure;
    measure.SetFont(g->Font());
    // Example: with a drop button 17 wide the chrome is 17 + 8 + 1 = 26, so a choice 90 wide needs
    // a column of 116.
    const int chrome = g->Combobox()->ButtonWidth() + List_Field_Margins + Grid_Line;
    int taken = 0;
    for (const TColumnDesc& c : table.Columns) {
        if (c.Kind != TColKind::ComboList) continue;
        int need = 0;
        for (const char16_t* choice : c.Choices) need = std::max(need, measure.TextWidth(choice) + chrome);
        TGridColumnItem* item = g->Columns().Items(c.Col);
        // A column that is already wide enough keeps its width, so taken sums only the growth.
        if (item->Width() >= need) continue;
        taken += need - item->Width();
        item->SetWidth(need);
    }
    // The last column gives up the whole sum; two list columns that grow by 10 and 6 take 16 from
    // it, and the table's total width stays the same.
    TGridColumnItem* last = g->Columns().Items(table.Columns.back().Col);
    last->SetWidth(last->Width() - taken);
}

}  // namespace

// An empty path, a missing file, a document without a root, or any Exception while reading all
// count as 0 frames. The capacity check of the other direction then treats this direction as
// empty.
int CAN_Frames_On_Disk(const TCAN_Frame_Desc& d, const String& path) {
    if (path.empty() || !FileExists(path)) return 0;
    try {
        TXmlDocument doc;
        doc.LoadFromFile(path);
        const TXmlNode root = doc.DocumentElement();
        if (!root) return 0;
        return Rows_To_End(File_Rows(Table_Element(root, d.Table.Container), d.Table), d.Table);
    } catch (const Exception&) {
        return 0;
    }
}

// The capacity check runs first, over this grid plus otherFrames. Then each row from 1 up to the
// first end row is checked for its type, COB-ID, dimension and time, in that order; the first
// failure is returned with its cell.
TRow_Check CAN_Frames_Refusal(const TCAN_Frame_Desc& d, const IRowGrid& g, int otherFrames) {
    const String& lead = Lang_Table[d.Lead_Text];
    if (TRow_Check r = Capacity_Refusal({{g, d.Table}}, CAN_Frames_Capacity, lead, otherFrames)) return r;
    for (int row = 1; row < g.GetRowCount() && !Is_End_Row(g, d.Table, row); ++row) {
        auto fail = [&](int col, int text) -> TRow_Check {
            return Cell_Refusal(d.Table, g, row, col, Row_Message(lead, row, Lang_Table[text]));
        };
        // Taken as unsigned, so a negative number is as far out as a text that is none.
        const auto cob_id = static_cast<std::uint32_t>(StrToIntDef(g.GetCellEx(Cob_ID, row), -1));
        const String type = UpperCase(Trim(g.GetCellEx(Type, row)));
        // An empty type is refused before the COB-ID, because the type chooses the COB-ID's range.
        if (type.empty()) return fail(Type, d.Type_Text);
        // Only this text, after trimming and upper-casing, selects the 11-bit limit; any other
        // non-empty type is judged against 29 bits. Example: "2.0a (11 bits)" with COB-ID 2048 is
        // refused on the COB-ID cell.
        if (type == u"2.0A (11 BITS)") {
            if (cob_id > Most_Cob_ID_11) return fail(Cob_ID, d.Cob_ID_11_Text);
        } else if (cob_id > Most_Cob_ID_29) {
            return fail(Cob_ID, d.Cob_ID_29_Text);
        }
        // A dimension that is empty or no number reads as -1.
        const int dim = StrToIntDef(g.GetCellEx(Dimension, row), -1);
        if (dim < d.Dimension_Min || dim > Most_Dimension) return fail(Dimension, d.Dimension_Text);
        const int time = StrToIntDef(g.GetCellEx(d.Time_Col, row), -1);
        // An unreadable time reads as -1 and fails time < 0; the allowed range is 0 .. 10000000.
        if (time < 0 || time > Most_Time) return fail(d.Time_Col, d.Time_Text);
    }
    return std::nullopt;
}

bool CAN_Frames_Controllo_dati(const TCAN_Frame_Desc& d, const IRowGrid& g, int otherFrames) {
    return Show_Refusal(CAN_Frames_Refusal(d, g, otherFrames));
}

// Reads only the table element; Unread_Elements gives the root's other children, which FormShow
// hands to show_.Unshown.
std::vector<TUnshown_Element> CAN_Frames_Load(const TCAN_Frame_Desc& d, const String& path, ITable_Rows& rows, int) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    Load_Rows(Table_Element(root, d.Table.Container), rows);
    return Unread_Elements(root, {d.Table.Container});
}

void CAN_Frames_Build_Document(const TCAN_Frame_Desc& d, TXmlDocument& doc, const ITable_Rows& rows, int model) {
    // One table, written under d.Root with the version comment of the CAN frames editor for the
    // model.
    Build_Table_Document(doc, d.Root, Version_Comment(TTableEditor::CAN_Frames, model), {{rows}});
}

TCAN_Frame_Form::TCAN_Frame_Form(TComponent* AOwner, const TCAN_Frame_Desc& desc)
    : TTable_Editor_Form(AOwner, desc.Form_Name, Frame_Client_Width, Frame_Client_Height), desc_(desc) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { bitbtn1Click(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };
    // The grid has CAN_Frame_Row_Count data rows. Column 0 gets its width before Fit_List_Columns
    // runs, so the room the list columns take comes only from the last column.
    sga = Make_Table_Grid(this, u"sga", desc.Table, CAN_Frame_Row_Count);
    sga->Columns().Items(0)->SetWidth(Number_Col_Width);
    Fit_List_Columns(sga, desc.Table);
    // Every row operation, load and check goes through rows_, so it is created before the handlers
    // that use it are hooked up.
    rows_ = std::make_unique<TTable_Rows>(*sga, desc.Table);
    sga->OnKeyPress = [this](TObject*, Char& k) { Grid_Enter_Next_Cell(*rows_, k); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TCAN_Frame_Form::~TCAN_Frame_Form() = default;

void TCAN_Frame_Form::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(Frame_Client_Width);
    SetClientHeight(Frame_Client_Height);
    Set_Lang();
}

void TCAN_Frame_Form::Set_Lang() {
    SetCaption(Lang_Table[desc_.Caption_Text]);
    L_SW_Desc->SetCaption(Lang_Table[desc_.Desc_Text]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow};
    // The buttons are in the order of Button_Texts: OK, Cancel, Delete Row, Insert Row.
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[desc_.Button_Texts[i]]);
    Set_Headers(sga, desc_.Table, desc_.Header0_Text);
}

void TCAN_Frame_Form::FormShow(TObject*) {
    show_.Read_As({&desc_.Table});
    show_.Run(*desc_.Path, [&] {
        Reset_Rows(*rows_, desc_.Table);
        Show_Kept_Rows(String());
        // When no file is present, the table stays as Reset_Rows left it.
        if (Table_File_Present(*desc_.Path)) show_.Unshown(CAN_Frames_Load(desc_, *desc_.Path, *rows_, Model_Code));
        Follow_Kept_Rows({rows_.get()});
    });
}

void TCAN_Frame_Form::Insert_Row(int Num_Row, TExColumnGrid*) { Table_Insert_Row(*rows_, Num_Row); }

void TCAN_Frame_Form::Delete_Row(int Num_Row, TExColumnGrid*) { Table_Delete_Row(*rows_, Num_Row); }

void TCAN_Frame_Form::Btn_InsRowClick(TObject*) { Insert_Row(sga->Row(), sga); }

void TCAN_Frame_Form::Btn_DelRowClick(TObject*) {
    Confirm_Delete_Row(*rows_, sga->Row(), Lang_Table[desc_.Delete_Text]);
}

bool TCAN_Frame_Form::controllo_dati() {
    // The other direction's frames as they stand on disk, as Update Device will count them.
    const int other = CAN_Frames_On_Disk(*desc_.Other, *desc_.Other->Path);
    return Refuse_Row(CAN_Frames_Refusal(desc_, TAll_Rows(*rows_), other), {{*rows_, desc_.Table}});
}

void TCAN_Frame_Form::bitbtn1Click(TObject*) {
    // The && short-circuits: a gap stops OK before any row check or save. The form closes with
    // mrOk only when Check_And_Save also succeeds.
    if (No_Gap({{*rows_, desc_.Table}}, Lang_Table[desc_.Lead_Text]) && Check_And_Save(
            show_, [&] { return controllo_dati(); },
            [&](TXmlDocument& doc) { CAN_Frames_Build_Document(desc_, doc, *rows_, Model_Code); }, *desc_.Path))
        SetModalResult(mrOk);
}
