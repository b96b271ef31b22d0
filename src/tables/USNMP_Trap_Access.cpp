/*
 * Edits the SNMP trap read and write maps: two grids on tab sheets, read from and written to one
 * file under the elements SNMP_Trap_Read and SNMP_Trap_Write. Free functions hold the logic: the
 * column set-up by model and map type, reset, load, the checks, the document build, show and OK.
 * They take the row tables as parameters, and the form routes each button to the active grid's
 * rows. Show enables every row, reads the file and numbers the enabled rows. OK refuses gaps, then
 * checks capacity, the row rules, MIB name clashes and descriptions repeated across both maps.
 * Model 21 hides the write tab, neither reads nor writes that map, and asks before it writes that
 * map empty over rows the file holds.
 */
#include "tables/USNMP_Trap_Access.h"

#include "shell/Table_Key_Rows.h"
#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/MIB_Names.h"
#include "shell/ParGenFile.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <optional>

namespace {

const char16_t* const Community_Choices[] = {u"Tamrin", u"Velunor"};
const char16_t* const Type_Choices[] = {u"Int", u"String"};
const char16_t* const Bit_Choices[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"};
const char16_t* const Conversion_Choices[] = {u"None",       u"Float",      u"Float * 10", u"Float * 100",
                                              u"Float * 1000", u"Float / 10", u"Float / 100", u"Float / 1000",
                                              u"Int * 10",   u"Int * 100",  u"Int * 1000"};
// The Position choices are filled on show from the map's size.
constexpr std::span<const char16_t* const> No_Choices;

// A row's box as every door reads it (SNMP_Row_Enabled): "y" is ticked too.
String Enable_Reading(const String& text) { return SNMP_Row_Enabled(text) ? u"Y" : u"N"; }

using K = TColKind;
// Widths of Mnemonic are set by the column set-up.
const TColumnDesc Read_Columns[] = {
    {1, 1017, K::CheckBox, No_Choices, 0, 50, 0xFFD8B0, u"Enable", u"Y", Enable_Reading},
    {2, 1018, K::ComboEdit, Community_Choices, 15, 130, 0xE0FAFE, SNMP_Map_Key, u""},
    {3, 1019, K::ComboList, Type_Choices, 0, 60, 0xE0FAFE, u"Type", u""},
    {4, 1020, K::CheckBox, No_Choices, 0, 75, 0xA8FFA8, u"On_Change", u"N"},
    {5, 1021, K::CheckBox, No_Choices, 0, 50, 0xA8FFA8, u"On_Command", u"N"},
    {6, 1022, K::CheckBox, No_Choices, 0, 60, 0xA8FFA8, u"On_Timer", u"N"},
    {7, 1023, K::Normal, No_Choices, 0, 65, 0xA8FFA8, u"Time", u""},
    {8, 1024, K::ComboList, No_Choices, 0, 60, 0xFCD6F4, u"Position", u""},
    {9, 1025, K::ComboList, Bit_Choices, 0, 60, 0xFCD6F4, u"Bit", u""},
    {10, 1026, K::Normal, No_Choices, 0, 95, 0xFFFFA8, u"NumBits", u""},
    {11, 1027, K::Normal, No_Choices, 15, 130, 0xD5D5FF, u"Description", u""},
    {12, 1028, K::Normal, No_Choices, 0, 120, 0xC9E4E4, u"IP_Address", u""},
    {13, 1081, K::ComboList, Conversion_Choices, 0, 100, 0xFFD8B0, u"Conversion", u"None"},
    {14, 1029, K::Normal, No_Choices, 0, 230, 0xFFFFFF, u"Mnemonic", u""},
};
// The write map has no On Change, On Command, On Timer, Time or IP columns, so its Position ..
// Mnemonic columns sit at 4 .. 9, not at the read map's 8 .. 14.
const TColumnDesc Write_Columns[] = {
    {1, 1031, K::CheckBox, No_Choices, 0, 50, 0xFFD8B0, u"Enable", u"Y", Enable_Reading},
    {2, 1032, K::ComboEdit, Community_Choices, 15, 130, 0xE0FAFE, SNMP_Map_Key, u""},
    {3, 1033, K::ComboList, Type_Choices, 0, 60, 0xE0FAFE, u"Type", u""},
    {4, 1034, K::ComboList, No_Choices, 0, 60, 0xFCD6F4, u"Position", u""},
    {5, 1035, K::ComboList, Bit_Choices, 0, 60, 0xFCD6F4, u"Bit", u""},
    {6, 1036, K::Normal, No_Choices, 0, 95, 0xFFFFA8, u"NumBits", u""},
    {7, 1037, K::Normal, No_Choices, 15, 130, 0xD5D5FF, u"Description", u""},
    {8, 1082, K::ComboList, Conversion_Choices, 0, 100, 0xFFD8B0, u"Conversion", u"None"},
    {9, 1038, K::Normal, No_Choices, 0, 600, 0xFFFFFF, u"Mnemonic", u""},
};

// The column set-up by model.
enum class TShow { Hidden, Shown, By_Map_Type };
// One row of the per-model column set-up. On_CMD shows the read On Command column. Conversion is
// hidden, shown, or shown only for map type 1. Write_Tab shows the write sheet.
struct TModel_Setup {
    std::vector<int> Models;  // empty: every other SNMP model
    bool On_CMD;
    TShow Conversion;
    int Mnemonic_Width_Hidden;  // read Mnemonic width while Conversion is hidden
    bool Write_Tab;
};
// Setup_Of falls back to the last row, whose empty list matches no model. Model 18 takes the third
// row (On Command hidden, Conversion by map type), and an unlisted model such as 16 takes the last
// (On Command shown, Conversion hidden, read Mnemonic 230 wide).
const TModel_Setup Model_Setups[] = {
    {{20}, false, TShow::Hidden, 280, true},
    {{17}, true, TShow::By_Map_Type, 280, true},
    {{18, 19}, false, TShow::By_Map_Type, 280, true},
    {{21}, false, TShow::Shown, 280, false},
    {{30, 33, 35, 1018}, false, TShow::Shown, 280, true},
    {{}, true, TShow::Hidden, 230, true},
};
constexpr int Mnemonic_Width_Shown_Read = 180, Mnemonic_Width_Shown_Write = 500, Mnemonic_Width_Hidden_Write = 600;

// The message texts each map uses in Check_Map. The write map passes 0 for Time and IP, which are
// never looked up because its Has_Time_And_IP is false.
struct TMap_Texts {
    const IRowGrid& Grid;
    const TTableDesc& Table;
    int Community, Type, Time, Position, Bit, Bit_String, Bits_Int, Bytes_String, Description, IP, Conversion;
    int Col_Position, Col_Bit, Col_NumBits, Col_Description, Col_Conversion;
    bool Has_Time_And_IP;
    int Clash;  // the message of a description that cannot name its object in the MIB
};

// A description gathered for the uniqueness check, with the row that gives it.
struct TDescription_Row {
    const TMap_Texts* Map;
    int Row;
};

// Walks the rows from 1 and stops at the first row whose trimmed community is empty. Disabled rows
// are skipped without stopping the walk. It returns the first failing cell, and each passing
// description is appended to SL_Check_Desc with its row in owners, for the duplicate check across
// both maps.
TRow_Check Check_Map(const TMap_Texts& m, std::vector<String>& SL_Check_Desc, std::vector<TDescription_Row>& owners,
                     bool conversionShown) {
    using namespace snmp_col;
    const IRowGrid& g = m.Grid;
    const String& lead = Lang_Table[1060];
    for (int r = 1; r < g.GetRowCount(); ++r) {
        const String community = g.GetCellEx(Community, r);
        if (Trim(community).empty()) break;
        if (!SNMP_Row_Enabled(g.GetCellEx(Enable, r))) continue;
        auto fail_with = [&](int col, const String& detail) -> TRow_Check {
            return Cell_Refusal(m.Table, g, r, col, Row_Message(lead, r, detail));
        };
        auto fail = [&](int col, int text) { return fail_with(col, Lang_Table[text]); };
        if (Check_Name_Chars(community, 0) != 0) return fail(Community, m.Community);
        const String type = g.GetCellEx(Type, r);
        if (Trim(type).empty()) return fail(Type, m.Type);
        // Any type other than "Int" in any case is checked as a string.
        const bool is_int = UpperCase(type) == u"INT";
        if (m.Has_Time_And_IP && UpperCase(g.GetCellEx(R_On_Timer, r)) == u"Y") {
            // A time that is not a number becomes -1 and is refused with the too-low ones. The
            // check runs only when On Timer holds "Y" in either case.
            const int time = StrToIntDef(g.GetCellEx(R_Time, r), -1);
            if (time < 1 || time > 1000000000) return fail(R_Time, m.Time);
        }
        if (Trim(g.GetCellEx(m.Col_Position, r)).empty()) return fail(m.Col_Position, m.Position);
        const String bit = Trim(g.GetCellEx(m.Col_Bit, r));
        if (bit.empty()) return fail(m.Col_Bit, m.Bit);
        // A string row must start at bit 0: type String with bit "3" is refused with the
        // Bit_String message.
        if (!is_int && bit != u"0") return fail(m.Col_Bit, m.Bit_String);
        // NumBits must be 1 .. 64 for Int and 1 .. 16 for String: an Int row with 70, or a String
        // row with 20, is refused. A text that is no number gives -1 and fails both.
        const int bits = StrToIntDef(g.GetCellEx(m.Col_NumBits, r), -1);
        if (is_int && (bits < 1 || bits > 64)) return fail(m.Col_NumBits, m.Bits_Int);
        if (!is_int && (bits < 1 || bits > 16)) return fail(m.Col_NumBits, m.Bytes_String);
        const String description = g.GetCellEx(m.Col_Description, r);
        if (Check_Name_Chars(description, 1) != 0) return fail(m.Col_Description, m.Description);
        // Managers would bind a name the MIB module uses itself to the wrong object.
        const String why = MIB_Name_Clash(description);
        if (!why.empty()) return fail_with(m.Col_Description, Lang_Message(m.Clash, {description, why}));
        // Recorded before the IP and Conversion checks. A later failure in this row returns at
        // once, so the entry is never used.
        SL_Check_Desc.push_back(description);
        owners.push_back({&m, r});
        if (m.Has_Time_And_IP) {
            Byte b0, b1, b2, b3;
            if (IP_Str_To_Bytes(g.GetCellEx(R_IP, r), b0, b1, b2, b3)) return fail(R_IP, m.IP);
        }
        // Conversion is required only while its column is shown; a hidden column's value is not
        // checked.
        if (conversionShown && Trim(g.GetCellEx(m.Col_Conversion, r)).empty()) return fail(m.Col_Conversion, m.Conversion);
    }
    return std::nullopt;
}

}  // namespace

// Both maps key on the Community column, so a row with an empty community ends the map, and each
// map has its own element in the file.
const TTableDesc SNMP_Read_Table = {u"SNMP_Trap_Read", u"row", snmp_col::Community, true, SNMP_Map_Row_Count,
                                    Read_Columns};
const TTableDesc SNMP_Write_Table = {u"SNMP_Trap_Write", u"row", snmp_col::Community, true, SNMP_Map_Row_Count,
                                     Write_Columns};

// Gives 1 with no path or no file, and also when reading raises. It gives 0 when the file has no
// SNMP_MapType value, and for a value that is not a number: "2" gives 2, "x" gives 0.
int SNMP_Map_Type(const String& parGenPath) {
    if (parGenPath.empty() || !FileExists(parGenPath)) return 1;
    try {
        const std::optional<String> raw = TParGenFile::Load(parGenPath).Raw(u"SNMP_MapType");
        return raw ? StrToIntDef(*raw, 0) : 0;
    } catch (const Exception&) {
        // Deliberately silent: the set-up runs at creation too, where no box may show.
        return 1;
    }
}

namespace {

// Scans every row, so a model listed in two rows takes the later one. The fallback row's empty
// list never matches.
const TModel_Setup& Setup_Of(int model) {
    const TModel_Setup* row = &Model_Setups[std::size(Model_Setups) - 1];
    for (const TModel_Setup& s : Model_Setups)
        if (std::find(s.Models.begin(), s.Models.end(), model) != s.Models.end()) row = &s;
    return *row;
}

}  // namespace

// True only for the rows with By_Map_Type: models 17, 18 and 19.
bool SNMP_Reads_Map_Type(int model) { return Setup_Of(model).Conversion == TShow::By_Map_Type; }

// With By_Map_Type, Conversion is shown only for map type 1. The hint lists skip hidden columns
// because SNMP_Header_Hint indexes them by shown column, and Hidden_Read and Hidden_Write name the
// columns Show_Columns hides.
TSNMP_Column_Setup SNMP_Column_Setup(int model, int mapType) {
    const TModel_Setup* row = &Setup_Of(model);
    TSNMP_Column_Setup r;
    r.On_CMD_Shown = row->On_CMD;
    r.Conversion_Shown = row->Conversion == TShow::Shown || (row->Conversion == TShow::By_Map_Type && mapType == 1);
    r.Mnemonic_Width_Read = r.Conversion_Shown ? Mnemonic_Width_Shown_Read : row->Mnemonic_Width_Hidden;
    r.Mnemonic_Width_Write = r.Conversion_Shown ? Mnemonic_Width_Shown_Write : Mnemonic_Width_Hidden_Write;
    r.Write_Tab = row->Write_Tab;
    // Hints follow the shown columns after N: 1039 .. 1051 for read columns
    // 1 .. 12 and 14, 1083 for Conversion; 1052 .. 1059 and 1084 likewise.
    for (int c = 1; c <= 12; ++c)
        if (c != snmp_col::R_On_CMD || r.On_CMD_Shown) r.Hint_Read.push_back(1038 + c);
    if (r.Conversion_Shown) r.Hint_Read.push_back(1083);
    r.Hint_Read.push_back(1051);
    for (int t = 1052; t <= 1058; ++t) r.Hint_Write.push_back(t);
    if (r.Conversion_Shown) r.Hint_Write.push_back(1084);
    r.Hint_Write.push_back(1059);
    if (!r.On_CMD_Shown) r.Hidden_Read.push_back(snmp_col::R_On_CMD);
    if (!r.Conversion_Shown) {
        r.Hidden_Read.push_back(snmp_col::R_Conversion);
        r.Hidden_Write.push_back(snmp_col::W_Conversion);
    }
    return r;
}

// Model 16 matches no listed row, so these are the fallback's hints: On Command shown and no
// Conversion hint.
TSNMP_Column_Setup SNMP_Default_Hints() { return SNMP_Column_Setup(16, 1); }

// Only header cells get a hint, and column c takes hints[c - 1]: column 1 gets the first hint. Row
// 0 with column 0 or a column past the list gives an empty hint.
String SNMP_Header_Hint(const std::vector<int>& hints, int row, int col) {
    if (row != 0 || col < 1 || col > static_cast<int>(hints.size())) return String();
    return Lang_Table[hints[static_cast<std::size_t>(col - 1)]];
}

// After the reset every row of both maps is enabled, so a map with no file starts with all rows
// ticked.
void SNMP_Reset(ITable_Rows& read, ITable_Rows& write) {
    Reset_Rows(read, SNMP_Read_Table);
    Reset_Rows(write, SNMP_Write_Table);
    for (IRowGrid* g : {&read.Shown(), &write.Shown()})
        for (int r = 1; r < g->GetRowCount(); ++r) g->SetCellEx(snmp_col::Enable, r, u"Y");
}

namespace {

// An enabled row's box shows it ticked: the box ticks for "Y" alone, and
// every door reads "y" as enabled too.
void Show_Enables(IRowGrid& grid) {
    for (int r = 1; r < grid.GetRowCount(); ++r)
        if (SNMP_Row_Enabled(grid.GetCellEx(snmp_col::Enable, r))) grid.SetCellEx(snmp_col::Enable, r, u"Y");
}

}  // namespace

// Rows are read from each map's own element, and the root's other elements are returned so the
// guard can report what the window does not show.
std::vector<TUnshown_Element> SNMP_Load(const String& path, ITable_Rows& read, ITable_Rows& write, int model) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    Load_Rows(Table_Element(root, u"SNMP_Trap_Read"), read);
    Show_Enables(read.Shown());
    // The M-Bus master model has no write map: it writes the element empty, by design.
    if (model != 21) {
        Load_Rows(Table_Element(root, u"SNMP_Trap_Write"), write);
        Show_Enables(write.Shown());
    }
    return Unread_Elements(root, {u"SNMP_Trap_Read", u"SNMP_Trap_Write"});
}

// Column 0 numbers the enabled rows one after another and blanks the rest: enables Y, N, Y show 1,
// empty, 2.
void Index_Row_Build(IRowGrid& grid) {
    int n = 1;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        grid.SetCellEx(0, r, SNMP_Row_Enabled(grid.GetCellEx(snmp_col::Enable, r)) ? IntToStr(n++) : String());
}

// Clears SL_Check_Desc first so an earlier check leaves nothing behind. Capacity counts enabled
// rows only, read map first. The duplicate scan compares every pair across both maps in order,
// read then write, and refuses the later cell: a description in read row 3 and again in write row
// 2 refuses write row 2.
TRow_Check SNMP_Refusal(const IRowGrid& read, const IRowGrid& write, bool conversionShown,
                        std::vector<String>& SL_Check_Desc) {
    using namespace snmp_col;
    SL_Check_Desc.clear();
    const TMap_Texts read_map{read, SNMP_Read_Table, 1076, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1077, 1068, 1085,
                              R_Position, R_Bit, R_NumBits, R_Description, R_Conversion, true, 1192};
    const TMap_Texts write_map{write, SNMP_Write_Table, 1078, 1069, 0, 1070, 1071, 1072, 1073, 1074, 1079, 0, 1086,
                               W_Position, W_Bit, W_NumBits, W_Description, W_Conversion, false, 1193};
    // The converter holds the enabled rows of each map only.
    const auto enabled = [](const IRowGrid& g, int r) { return SNMP_Row_Enabled(g.GetCellEx(Enable, r)); };
    const String& lead = Lang_Table[SNMP_Lead_Text];
    if (TRow_Check r = Capacity_Refusal({{read, SNMP_Read_Table, enabled}}, SNMP_Read_Capacity, lead)) return r;
    if (TRow_Check r = Capacity_Refusal({{write, SNMP_Write_Table, enabled}}, SNMP_Write_Capacity, lead)) return r;
    std::vector<TDescription_Row> owners;
    if (TRow_Check r = Check_Map(read_map, SL_Check_Desc, owners, conversionShown)) return r;
    if (TRow_Check r = Check_Map(write_map, SL_Check_Desc, owners, conversionShown)) return r;
    // The message names no row; the refusal names the later of the two.
    for (std::size_t i = 0; i < SL_Check_Desc.size(); ++i)
        for (std::size_t j = i + 1; j < SL_Check_Desc.size(); ++j)
            if (SL_Check_Desc[i] == SL_Check_Desc[j]) {
                const TDescription_Row& o = owners[j];
                return Cell_Refusal(o.Map->Table, o.Map->Grid, o.Row, o.Map->Col_Description, Lang_Table[1080]);
            }
    return std::nullopt;
}

bool SNMP_Controllo_dati(const IRowGrid& read, const IRowGrid& write, bool conversionShown,
                         std::vector<String>& SL_Check_Desc) {
    return Show_Refusal(SNMP_Refusal(read, write, conversionShown, SL_Check_Desc));
}

// The write map is written only when model is not 21, which leaves model 21's write element empty.
void SNMP_Build_Document(TXmlDocument& doc, const ITable_Rows& read, const ITable_Rows& write, int model) {
    Build_Table_Document(doc, u"SNMP_Trap", Version_Comment(TTableEditor::SNMP, model), {{read}, {write, model != 21}});
}

namespace {

// The question before OK writes the M-Bus master's write map empty over rows the file holds.
constexpr int Unshown_Write_Rows_Text = 1940;

// The rows of the file's write map, which the M-Bus master's editor neither
// shows nor writes: those before the first empty community, as every reader
// of a map takes them.
int Write_Rows_Held(const String& path) {
    // Counts the write map's rows as SNMP_Map_Rows finds them, and gives 0 when the file has no
    // SNMP_Trap_Write element.
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode map = doc.DocumentElement().ChildNode(u"SNMP_Trap_Write");
    return map ? static_cast<int>(SNMP_Map_Rows(map).size()) : 0;
}

}  // namespace

// The reset runs before any load, so nothing from an earlier show survives. Numbering runs last,
// so the index column matches the enables the file gave.
void SNMP_Show_Tables(TShow_Guard& guard, ITable_Rows& read, ITable_Rows& write, int model, const String& path) {
    guard.Read_As({&SNMP_Read_Table, &SNMP_Write_Table});
    guard.Run(path, [&] {
        SNMP_Reset(read, write);
        if (Table_File_Present(path)) guard.Unshown(SNMP_Load(path, read, write, model));
        // OK asks, naming how many rows would go, before it writes the map empty.
        if (model == 21 && Table_File_Present(path)) guard.Unread(Write_Rows_Held(path), Unshown_Write_Rows_Text);
        Index_Row_Build(read.Shown());
        Index_Row_Build(write.Shown());
    });
}

// The check runs over all rows, not only the shown ones. A refused cell switches to its map's
// sheet through show, true for read and false for write.
bool SNMP_OK(TShow_Guard& guard, ITable_Rows& read, ITable_Rows& write, int model, bool conversionShown,
             std::vector<String>& SL_Check_Desc, const String& path, const std::function<void(bool)>& show) {
    auto check = [&] {
        const TRow_Check refusal = SNMP_Refusal(TAll_Rows(read), TAll_Rows(write), conversionShown, SL_Check_Desc);
        return Refuse_Row(refusal, {{read, SNMP_Read_Table, [&] { show(true); }},
                                    {write, SNMP_Write_Table, [&] { show(false); }}});
    };
    return Check_And_Save(guard, check, [&](TXmlDocument& doc) { SNMP_Build_Document(doc, read, write, model); }, path);
}

TFSNMP_Trap_Access* FSNMP_Trap_Access = nullptr;

// Both grids share the same handlers, and Rows maps the sender grid to its own row table.
TFSNMP_Trap_Access::TFSNMP_Trap_Access(TComponent* AOwner)
    : TTable_Editor_Form(AOwner, u"FSNMP_Trap_Access", 1256, 337) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_CopyRow = Make_Editor_Button(P_Button, u"Btn_CopyRow", 488);
    Btn_PasteRow = Make_Editor_Button(P_Button, u"Btn_PasteRow", 606);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };
    Btn_CopyRow->OnClick = [this](TObject* s) { Btn_CopyRowClick(s); };
    Btn_PasteRow->OnClick = [this](TObject* s) { Btn_PasteRowClick(s); };

    PageControl1 = Make_Editor_Pages(this);
    TS_SNMP_Read = Make_Tab_Sheet(this, PageControl1, u"TS_SNMP_Read");
    TS_SNMP_Write = Make_Tab_Sheet(this, PageControl1, u"TS_SNMP_Write");
    ACG_SNMP_Read = Make_Table_Grid(TS_SNMP_Read, u"ACG_SNMP_Read", SNMP_Read_Table, SNMP_Map_Row_Count);
    ACG_SNMP_Write = Make_Table_Grid(TS_SNMP_Write, u"ACG_SNMP_Write", SNMP_Write_Table, SNMP_Map_Row_Count);
    read_rows_ = std::make_unique<TTable_Rows>(*ACG_SNMP_Read, SNMP_Read_Table);
    write_rows_ = std::make_unique<TTable_Rows>(*ACG_SNMP_Write, SNMP_Write_Table);
    for (TExColumnGrid* g : {ACG_SNMP_Read, ACG_SNMP_Write}) {
        g->OnCheckBoxClick = [this](TObject* s, int c, int r, bool st) { ACG_SNMP_ReadCheckBoxClick(s, c, r, st); };
        g->OnKeyPress = [this](TObject* s, Char& k) { SGA_KeyPress(s, k); };
        g->OnDblClickCell = [this](TObject* s, int r, int c) { Grid_DblClickCell(s, r, c); };
        Show_Grid_Hints(g, [this](TObject* s, int r, int c, String& h) { SGA_GridHint(s, r, c, h); });
    }
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFSNMP_Trap_Access::~TFSNMP_Trap_Access() = default;

void TFSNMP_Trap_Access::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientHeight(337);
    SetClientWidth(1256);
    PageControl1->SetActivePage(TS_SNMP_Read);
    Hide_Columns();
    Set_Lang();
}

// The Position choices come from SNMP_Positions for both maps. The columns are set up again here
// because the map type may have changed since creation. The copy flags are cleared only when the
// show completed; otherwise they keep their values.
void TFSNMP_Trap_Access::FormShow(TObject*) {
    NByte_IN = SNMP_Positions;
    NByte_OUT = SNMP_Positions;
    Hide_Columns();
    // The map type read above takes its default without a word; a file that
    // could not be read is said here, as the builder refuses it.
    if (SNMP_Reads_Map_Type(Model_Code)) show_.Sizes([] { ParGen_Readable(Path_ParGen); });
    Set_Number_Choices(ACG_SNMP_Read, snmp_col::R_Position, NByte_IN);
    Set_Number_Choices(ACG_SNMP_Write, snmp_col::W_Position, NByte_OUT);
    Show_Kept_Rows(String());
    SNMP_Show_Tables(show_, *read_rows_, *write_rows_, Model_Code, Path_SNMP_Trap);
    Follow_Kept_Rows({read_rows_.get(), write_rows_.get()});
    if (!show_.Incomplete()) {
        Do_Copy_In_Read = false;
        Do_Copy_In_Write = false;
    }
}

// The write tab is made visible before the set-up and then set to the model's choice.
// conversion_shown_ is what OK's Conversion check follows.
void TFSNMP_Trap_Access::Hide_Columns() {
    TS_SNMP_Write->SetTabVisible(true);
    const TSNMP_Column_Setup s = SNMP_Column_Setup(Model_Code, SNMP_Map_Type(Path_ParGen));
    Show_Columns(ACG_SNMP_Read, s.Hidden_Read);
    Show_Columns(ACG_SNMP_Write, s.Hidden_Write);
    ACG_SNMP_Read->Columns().Items(snmp_col::R_Mnemonic)->SetWidth(s.Mnemonic_Width_Read);
    ACG_SNMP_Write->Columns().Items(snmp_col::W_Mnemonic)->SetWidth(s.Mnemonic_Width_Write);
    TS_SNMP_Write->SetTabVisible(s.Write_Tab);
    Hint_SNMP_Read = s.Hint_Read;
    Hint_SNMP_Write = s.Hint_Write;
    conversion_shown_ = s.Conversion_Shown;
}

// Button n takes caption 1002 + n and hint 1010 + n. The header hints are reset to the defaults,
// and Hide_Columns in FormShow replaces them with the model's.
void TFSNMP_Trap_Access::Set_Lang() {
    SetCaption(Lang_Table[1000]);
    L_SW_Desc->SetCaption(Lang_Table[1001]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->SetCaption(Lang_Table[1002 + i]);
        buttons[i]->SetHint(Lang_Table[1010 + i]);
    }
    TS_SNMP_Read->SetCaption(Lang_Table[1008]);
    TS_SNMP_Write->SetCaption(Lang_Table[1009]);
    Set_Headers(ACG_SNMP_Read, SNMP_Read_Table, 1016);
    Set_Headers(ACG_SNMP_Write, SNMP_Write_Table, 1030);
    const TSNMP_Column_Setup d = SNMP_Default_Hints();
    Hint_SNMP_Read = d.Hint_Read;
    Hint_SNMP_Write = d.Hint_Write;
}

void TFSNMP_Trap_Access::Index_Row_Build(TExColumnGrid* app_SGA) { ::Index_Row_Build(Rows(app_SGA)); }

// Only a click in the Enable column renumbers, and only the grid that was clicked.
void TFSNMP_Trap_Access::ACG_SNMP_ReadCheckBoxClick(TObject* Sender, int ACol, int, bool) {
    if (ACol == snmp_col::Enable) Index_Row_Build(static_cast<TExColumnGrid*>(Sender));
}

TExColumnGrid* TFSNMP_Trap_Access::Active_Grid() const {
    return PageControl1->ActivePage() == TS_SNMP_Read ? ACG_SNMP_Read : ACG_SNMP_Write;
}

// Any grid other than the read grid maps to the write rows.
TTable_Rows& TFSNMP_Trap_Access::Rows(TExColumnGrid* grid) { return grid == ACG_SNMP_Read ? *read_rows_ : *write_rows_; }

void TFSNMP_Trap_Access::Btn_InsRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    Table_Insert_Row(Rows(g), g->Row());
}

void TFSNMP_Trap_Access::Btn_DelRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    Confirm_Delete_Row(Rows(g), g->Row(), Lang_Table[1075]);
}

// The flags record which map the copied row came from. Paste passes the target grid's own flag, so
// a row copied from the read map and pasted into the write map passes false.
void TFSNMP_Trap_Access::Btn_CopyRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    Grid_Copy_Row(Rows(g), g->Row());
    Do_Copy_In_Read = g == ACG_SNMP_Read;
    Do_Copy_In_Write = !Do_Copy_In_Read;
}

void TFSNMP_Trap_Access::Btn_PasteRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    Grid_Paste_Row(Rows(g), g->Row(), g == ACG_SNMP_Read ? Do_Copy_In_Read : Do_Copy_In_Write);
}

bool TFSNMP_Trap_Access::Controllo_dati() {
    return SNMP_Controllo_dati(TAll_Rows(*read_rows_), TAll_Rows(*write_rows_), conversion_shown_, SL_Check_Desc);
}

// The read gap is checked first, and && stops at the first gap. Model 21 skips the write gap check
// because its write map is never written.
void TFSNMP_Trap_Access::Btn_OKClick(TObject*) {
    const String& lead = Lang_Table[SNMP_Lead_Text];
    // Model 21 has no write map: it is neither shown nor written.
    const bool no_gap =
        No_Gap({{*read_rows_, SNMP_Read_Table, [&] { PageControl1->SetActivePage(TS_SNMP_Read); }}}, lead) &&
        (Model_Code == 21 ||
         No_Gap({{*write_rows_, SNMP_Write_Table, [&] { PageControl1->SetActivePage(TS_SNMP_Write); }}}, lead));
    auto show = [&](bool read) { PageControl1->SetActivePage(read ? TS_SNMP_Read : TS_SNMP_Write); };
    if (no_gap &&
        SNMP_OK(show_, *read_rows_, *write_rows_, Model_Code, conversion_shown_, SL_Check_Desc, Path_SNMP_Trap, show))
        SetModalResult(mrOk);
}

void TFSNMP_Trap_Access::Grid_DblClickCell(TObject* Sender, int ARow, int ACol) {
    Grid_DblClick_Auto_Size(Rows(static_cast<TExColumnGrid*>(Sender)), ARow, ACol);
}

void TFSNMP_Trap_Access::SGA_GridHint(TObject* Sender, int ARow, int ACol, String& hintstr) {
    hintstr = SNMP_Header_Hint(Sender == ACG_SNMP_Read ? Hint_SNMP_Read : Hint_SNMP_Write, ARow, ACol);
}

// Key presses go to the active grid's rows whichever control sent them.
void TFSNMP_Trap_Access::SGA_KeyPress(TObject*, Char& Key) {
    // The sender is the grid or its open list box; either is on the shown page.
    Grid_Enter_Next_Cell(Rows(Active_Grid()), Key);
}
