/*
 * Checks, loads and saves the two Modbus request tables, read and write, and runs the form that
 * edits them. The free functions work out the editor's shape from the model: whether it is an SNMP
 * model, its map type, the client width, whether the Format column is shown and required, and how
 * many bytes of process image the requests must fit. The form builds two grids and wraps each in a
 * TTable_Rows for the file table the model selects. Each show resets the rows, recomputes layout
 * and sizes, and then loads the file. On OK, gaps are refused first, then every row, shown and
 * kept, is checked through Modbus_Refusal before Check_And_Save writes the document.
 */
#include "tables/Modbus_Request_Editor.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "tables/USNMP_Trap_Access.h"

#include <algorithm>
#include <optional>

namespace {

// Upper bounds checked for poll time, error count, address and port cell values; each range is
// inclusive.
constexpr int Most_Poll_Time = 100000000, Most_Max_Error = 100000000, Most_Address = 65535, Most_Port = 65535;
// The image holds a bit request's start bit in 16 bits.
constexpr int Most_Start_Bit = 0xFFFF;

// A number of the cell as it stands, -1 when it is none.
int Cell_Number(const IRowGrid& g, int col, int row) { return StrToIntDef(g.GetCellEx(col, row), -1); }

// Both bounds are inclusive, so In_Range(v, 0, 0) accepts only 0.
bool In_Range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A start bit the image holds for a bit request: a whole number of its
// 16-bit field, by the number rule the builder reads it with.
bool Bit_Held(const String& bit) {
    // A text that is not a whole number by Table_Number's rule gives nullopt and fails the check.
    const std::optional<int> n = Table_Number(bit);
    return n && In_Range(*n, 0, Most_Start_Bit);
}

// Returns the first refusal in row order and column order, or nullopt when every row passes.
TRow_Check Check_Table(const IRowGrid& g, const TRequest_Table& t, int leadText, int nbyte, bool formatRequired) {
    const TRequest_Rules& r = t.Rules;
    const TRequest_Cols& c = r.Col;
    const String& lead = Lang_Table[leadText];
    // Row 0 is skipped, and checking stops at the first end row, so rows after it are never judged
    // here.
    for (int row = 1; row < g.GetRowCount() && !Is_End_Row(g, t.All, row); ++row) {
        auto fail = [&](int col, int text, int limit = 0) -> TRow_Check {
            return Cell_Refusal(t.All, g, row, col, Row_Message(lead, row, Lang_Table[text], limit));
        };
        // IP and port are checked only in tables whose rules give an IP column.
        if (c.IP >= 0) {
            // Check_IP_Address answers true for an address it refuses.
            if (Check_IP_Address(g.GetCellEx(c.IP, row))) return fail(c.IP, r.IP_Text);
            if (!In_Range(Cell_Number(g, c.Port, row), 0, Most_Port)) return fail(c.Port, r.Port_Text);
        }
        if (!In_Range(Cell_Number(g, c.Slave, row), r.Slave_Min, r.Slave_Max)) return fail(c.Slave, r.Slave_Text);
        const String type = g.GetCellEx(c.Type, row);
        if (type.empty()) return fail(c.Type, r.Type_Text);
        // Any text but the bit choices, also one from a hand-edited file, is a register request.
        const String kind = UpperCase(Trim(type));
        // Input Status counts as a bit request only when the rules say so; the comparison ignores
        // case and surrounding spaces.
        const bool bits = kind == u"COIL STATUS" || (r.Input_Status_Is_Bit && kind == u"INPUT STATUS");
        if (!In_Range(Cell_Number(g, c.Address, row), 0, Most_Address)) return fail(c.Address, r.Address_Text);
        const int npoint = Cell_Number(g, c.NPoint, row);
        const int most = bits ? r.Bit_NPoint_Max : r.Register_NPoint_Max;
        // The bit or register limit is passed to the message, so the text can quote it.
        if (!In_Range(npoint, 1, most)) return fail(c.NPoint, r.NPoint_Text, most);
        if (!In_Range(Cell_Number(g, c.Poll, row), r.Poll_Min, Most_Poll_Time)) return fail(c.Poll, r.Poll_Text);
        if (!In_Range(Cell_Number(g, c.Max_Error, row), 0, Most_Max_Error)) return fail(c.Max_Error, r.Max_Error_Text);
        const int position = Cell_Number(g, c.Position, row);
        // The start byte must lie inside the image: 0 to nbyte - 1.
        if (!In_Range(position, 0, nbyte - 1)) return fail(c.Position, r.Position_Text, nbyte - 1);
        const String bit = g.GetCellEx(c.Bit, row);
        // The image builds any start bit of a register request.
        if (bits && !Bit_Held(bit)) return fail(c.Bit, r.Bit_Text, Most_Start_Bit);
        int last;
        if (bits) {
            // Bits are packed 8 to a byte starting at the start bit. For example, position 10, 16
            // points and start bit 3 give 10 + 18 / 8 = 12.
            last = position + (npoint + StrToIntDef(bit, 0) - 1) / 8;
        } else {
            // Each register takes two bytes. For example, position 10 and 4 points end at byte 17.
            last = position + 2 * npoint - 1;
        }
        // The refusal is placed on Position: with nbyte 16, a last byte of 17 is refused.
        if (last >= nbyte) return fail(c.Position, r.Last_Byte_Text);
        // Format is checked only when the layout requires it, and text made only of spaces counts
        // as empty.
        if (formatRequired && Trim(g.GetCellEx(c.Format, row)).empty()) return fail(c.Format, r.Format_Text);
    }
    return std::nullopt;
}

// A size read from the general parameters is limited to 0 through Largest_Process_Image.
int Clamped_Area(int v) { return std::clamp(v, 0, Largest_Process_Image); }

}  // namespace

bool Check_IP_Address(const String& IP_Address) {
    // Returns true to refuse; an empty address is refused.
    if (IP_Address.empty()) return true;
    String rest = IP_Address;
    // Exactly four fields are read. With "10.0.0", the fourth field is empty, converts to -1, and
    // is refused.
    for (int i = 0; i < 4; ++i) {
        String field;
        const std::size_t dot = rest.find(u'.');
        // The fourth field is all that follows the third point, further points included.
        if (i == 3 || dot == String::npos) {
            field = rest;
            rest.clear();
        } else {
            field = rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
        // Any field outside 0 to 255, or not a number, refuses the whole address.
        if (!In_Range(StrToIntDef(field, -1), 0, 255)) return true;
    }
    return false;
}

// Keeps the order of columns and drops every column whose Col matches.
std::vector<TColumnDesc> Without_Column(std::span<const TColumnDesc> columns, int col) {
    std::vector<TColumnDesc> r;
    for (const TColumnDesc& c : columns)
        if (c.Col != col) r.push_back(c);
    return r;
}

bool Is_SNMP_Model(const TModbus_Editor_Desc& d, int model) {
    return std::find(d.SNMP_Models.begin(), d.SNMP_Models.end(), model) != d.SNMP_Models.end();
}

bool Modbus_Reads_Map_Type(const TModbus_Editor_Desc& d, int model) {
    // The map type is read only for the single model named by Map_Type_Model, and only when it is
    // an SNMP model.
    return Is_SNMP_Model(d, model) && model == d.Map_Type_Model;
}

int Modbus_Map_Type(const TModbus_Editor_Desc& d, int model, const String& parGenPath) {
    if (!Is_SNMP_Model(d, model)) return 0;
    // Non-SNMP models answer 0; SNMP models other than Map_Type_Model answer 1 without reading the
    // file.
    return Modbus_Reads_Map_Type(d, model) ? SNMP_Map_Type(parGenPath) : 1;
}

TModbus_Layout Modbus_Layout(const TModbus_Editor_Desc& d, int model, int mapType) {
    // Non-SNMP models and map type 1 hide Format and do not require it; any other map type on an
    // SNMP model shows and requires it.
    if (!Is_SNMP_Model(d, model)) return {d.Width_Plain, false, false};
    if (mapType == 1) return {d.Width_Map_1, false, false};
    return {d.Width_Map_0, true, true};
}

TModbus_Sizes Modbus_Sizes(const TModbus_Editor_Desc& d, int model, const String& parGenPath) {
    // SNMP models use a fixed area on both sides; other models read both sizes from the general
    // parameters, falling back to the default area.
    if (Is_SNMP_Model(d, model)) return {Modbus_SNMP_Area, Modbus_SNMP_Area};
    return {Clamped_Area(ParGen_Number(parGenPath, d.NB_OUT_Key, Modbus_Default_Area)),
            Clamped_Area(ParGen_Number(parGenPath, d.NB_IN_Key, Modbus_Default_Area))};
}

TRow_Check Modbus_Refusal(const TModbus_Editor_Desc& d, const IRowGrid& read, const IRowGrid& write,
                          const TModbus_Sizes& sizes, bool formatRequired) {
    // Capacity is judged across both tables together first, then the read table, then the write
    // table; the first refusal wins.
    if (TRow_Check r = Capacity_Refusal({{read, d.Read.All}, {write, d.Write.All}}, d.Capacity, Lang_Table[d.Lead_Text]))
        return r;
    // Read requests are measured against the input image size, write requests against the output
    // image size.
    if (TRow_Check r = Check_Table(read, d.Read, d.Lead_Text, sizes.NByte_IN, formatRequired)) return r;
    return Check_Table(write, d.Write, d.Lead_Text, sizes.NByte_OUT, formatRequired);
}

bool Modbus_Controllo_dati(const TModbus_Editor_Desc& d, const IRowGrid& read, const IRowGrid& write,
                           const TModbus_Sizes& sizes, bool formatRequired) {
    return Show_Refusal(Modbus_Refusal(d, read, write, sizes, formatRequired));
}

namespace {
const TTableDesc& File_Table(const TModbus_Editor_Desc& d, const TRequest_Table& t, int model) {
    // SNMP models write every column; the others use the table without Format.
    return Is_SNMP_Model(d, model) ? t.All : t.No_Format;
}
}  // namespace

const TTableDesc& Modbus_File_Table(const TModbus_Editor_Desc& d, const TRequest_Table& t, int model) {
    return File_Table(d, t, model);
}

std::vector<TUnshown_Element> Modbus_Load(const TModbus_Editor_Desc& d, const String& path, ITable_Rows& read, ITable_Rows& write) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    // Each container fills its own rows, and the root's other elements are returned so the show
    // can report them.
    Load_Rows(Table_Element(root, d.Read.All.Container), read);
    Load_Rows(Table_Element(root, d.Write.All.Container), write);
    return Unread_Elements(root, {d.Read.All.Container, d.Write.All.Container});
}

void Modbus_Build_Document(const TModbus_Editor_Desc& d, TXmlDocument& doc, const ITable_Rows& read,
                           const ITable_Rows& write, int model) {
    // Read rows are written before write rows, under a version comment that names the model.
    Build_Table_Document(doc, d.Root, Version_Comment(d.Version, model), {{read}, {write}});
}

TModbus_Request_Form::TModbus_Request_Form(TComponent* AOwner, const TModbus_Editor_Desc& desc)
    : TTable_Editor_Form(AOwner, desc.Form_Name, desc.Width_Plain, 337), desc_(desc) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };

    PageControl1 = Make_Editor_Pages(this);
    TS_Modbus_Read = Make_Tab_Sheet(this, PageControl1, u"TS_Modbus_Read");
    TS_Modbus_Write = Make_Tab_Sheet(this, PageControl1, u"TS_Modbus_Write");
    ACG_Modbus_Read = Make_Table_Grid(TS_Modbus_Read, u"ACG_Modbus_Read", desc.Read.All, desc.Rows);
    ACG_Modbus_Write = Make_Table_Grid(TS_Modbus_Write, u"ACG_Modbus_Write", desc.Write.All, desc.Rows);
    // The models without SNMP write no Format SNMP; Model_Code never changes while the program runs.
    read_rows_ = std::make_unique<TTable_Rows>(*ACG_Modbus_Read, File_Table(desc, desc.Read, Model_Code));
    write_rows_ = std::make_unique<TTable_Rows>(*ACG_Modbus_Write, File_Table(desc, desc.Write, Model_Code));
    for (TExColumnGrid* g : {ACG_Modbus_Read, ACG_Modbus_Write}) {
        // Enter in each grid moves within that grid's own rows.
        g->OnKeyPress = [this, g](TObject*, Char& k) { Grid_Enter_Next_Cell(Rows(g), k); };
    }
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TModbus_Request_Form::~TModbus_Request_Form() = default;

void TModbus_Request_Form::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    // Set_Up_At_Create reads the map type now; otherwise the layout for map type 0 applies until a
    // show recomputes it.
    if (desc_.Set_Up_At_Create)
        Hide_Columns();
    else
        Apply_Layout(Modbus_Layout(desc_, Model_Code, 0));
    SetClientHeight(337);
    PageControl1->SetActivePage(TS_Modbus_Read);
    Set_Lang();
}

void TModbus_Request_Form::Apply_Layout(const TModbus_Layout& l) {
    SetClientWidth(l.Client_Width);
    const int hidden_read[] = {desc_.Read.Rules.Col.Format};
    const int hidden_write[] = {desc_.Write.Rules.Col.Format};
    // An empty span hides no column; otherwise only the Format column is hidden.
    Show_Columns(ACG_Modbus_Read, l.Format_Shown ? std::span<const int>() : hidden_read);
    Show_Columns(ACG_Modbus_Write, l.Format_Shown ? std::span<const int>() : hidden_write);
    // Stored for Controllo_dati, which passes it to the row checks.
    format_required_ = l.Format_Required;
}

void TModbus_Request_Form::Hide_Columns() {
    // The map type is kept in Select_Type_Map as well as used for the layout.
    Select_Type_Map = Modbus_Map_Type(desc_, Model_Code, Path_ParGen);
    Apply_Layout(Modbus_Layout(desc_, Model_Code, Select_Type_Map));
}

void TModbus_Request_Form::Set_Lang() {
    SetCaption(Lang_Table[desc_.Caption_Text]);
    L_SW_Desc->SetCaption(Lang_Table[desc_.Desc_Text]);
    // At most six buttons get captions, and a text id of 0 leaves a button's caption as it is.
    for (int i = 0; i < P_Button->ControlCount() && i < 6; ++i)
        if (desc_.Button_Texts[i]) P_Button->Controls(i)->SetCaption(Lang_Table[desc_.Button_Texts[i]]);
    TS_Modbus_Read->SetCaption(Lang_Table[desc_.Read.Tab_Text]);
    TS_Modbus_Write->SetCaption(Lang_Table[desc_.Write.Tab_Text]);
    Set_Headers(ACG_Modbus_Read, desc_.Read.All, desc_.Read.Header0_Text);
    Set_Headers(ACG_Modbus_Write, desc_.Write.All, desc_.Write.Header0_Text);
}

void TModbus_Request_Form::FormShow(TObject*) {
    // The file tables must be given before Run, which reads the rows with them.
    show_.Read_As({&read_rows_->File_Table(), &write_rows_->File_Table()});
    show_.Run(*desc_.Path, [&] {
        Reset_Rows(*read_rows_, desc_.Read.All);
        Reset_Rows(*write_rows_, desc_.Write.All);
        Show_Kept_Rows(String());
        PageControl1->SetActivePage(TS_Modbus_Read);
        // The map type may have changed in the general parameters since the last show.
        if (Is_SNMP_Model(desc_, Model_Code)) Hide_Columns();
        // Both sizes hold the default until Modbus_Sizes' values are stored inside Sizes.
        NByte_IN = NByte_OUT = Modbus_Default_Area;
        show_.Sizes([&] {
            // The map type read above takes its default without a word; a
            // file that could not be read is said here, as the builder refuses it.
            if (Modbus_Reads_Map_Type(desc_, Model_Code)) ParGen_Readable(Path_ParGen);
            const TModbus_Sizes s = Modbus_Sizes(desc_, Model_Code, Path_ParGen);
            NByte_IN = s.NByte_IN;
            NByte_OUT = s.NByte_OUT;
        });
        // Position choices follow the sizes just computed, so they are set after Sizes.
        Set_Number_Choices(ACG_Modbus_Read, desc_.Read.Rules.Col.Position, NByte_IN);
        Set_Number_Choices(ACG_Modbus_Write, desc_.Write.Rules.Col.Position, NByte_OUT);
        // Rows were already reset, so a missing file leaves both tables empty.
        if (Table_File_Present(*desc_.Path)) show_.Unshown(Modbus_Load(desc_, *desc_.Path, *read_rows_, *write_rows_));
        Follow_Kept_Rows({read_rows_.get(), write_rows_.get()});
        Show_Done();
    });
}

TExColumnGrid* TModbus_Request_Form::Active_Grid() const {
    // Any page other than the read page selects the write grid.
    return PageControl1->ActivePage() == TS_Modbus_Read ? ACG_Modbus_Read : ACG_Modbus_Write;
}

TTable_Rows& TModbus_Request_Form::Rows(TExColumnGrid* grid) {
    return grid == ACG_Modbus_Read ? *read_rows_ : *write_rows_;
}

void TModbus_Request_Form::Insert_Row(int Num_Row, TExColumnGrid* app_SGA) { Table_Insert_Row(Rows(app_SGA), Num_Row); }

void TModbus_Request_Form::Delete_Row(int Num_Row, TExColumnGrid* SGA) { Table_Delete_Row(Rows(SGA), Num_Row); }

void TModbus_Request_Form::Btn_InsRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    // Table_Insert_Row ignores the header row and rows past the last.
    Insert_Row(g->Row(), g);
}

void TModbus_Request_Form::Btn_DelRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    // The delete happens only after the user confirms.
    Confirm_Delete_Row(Rows(g), g->Row(), Lang_Table[desc_.Delete_Text]);
}

bool TModbus_Request_Form::Controllo_dati() {
    // TAll_Rows puts kept rows after the shown rows, so they are checked and numbered as the file
    // writes them.
    const TRow_Check refusal =
        Modbus_Refusal(desc_, TAll_Rows(*read_rows_), TAll_Rows(*write_rows_), {NByte_IN, NByte_OUT}, format_required_);
    // The page switchers bring the refused table's page forward before its cell is selected.
    return Refuse_Row(refusal, {{*read_rows_, desc_.Read.All, [&] { PageControl1->SetActivePage(TS_Modbus_Read); }},
                                {*write_rows_, desc_.Write.All, [&] { PageControl1->SetActivePage(TS_Modbus_Write); }}});
}

bool TModbus_Request_Form::No_Gaps() {
    return No_Gap({{*read_rows_, desc_.Read.All, [&] { PageControl1->SetActivePage(TS_Modbus_Read); }},
                   {*write_rows_, desc_.Write.All, [&] { PageControl1->SetActivePage(TS_Modbus_Write); }}},
                  Lang_Table[desc_.Lead_Text]);
}

void TModbus_Request_Form::Btn_OKClick(TObject*) {
    // Gaps are refused before checking and saving; the dialog closes with OK only when both
    // succeed.
    if (No_Gaps() && Check_And_Save(
            show_, [&] { return Controllo_dati(); },
            [&](TXmlDocument& doc) { Modbus_Build_Document(desc_, doc, *read_rows_, *write_rows_, Model_Code); },
            *desc_.Path))
        SetModalResult(mrOk);
}
