/*
 * Implements the CANopen address editors: per-row rules given as TCANopen_Rule data, the checks
 * over both tables, loading and writing their shared file, and the window with two tab sheets.
 * CANopen_Refusal checks the first table and then the second, each against its own address limit.
 * It then applies two rules across both tables: one size per object and sub-index, and no object
 * that mixes sub-index 0 with other sub-indices. FormShow reads the limits from "ParGen.xml" into
 * the form's fields before loading the file, and Controllo_dati passes those fields to the checks.
 * Refuse_Row and No_Gap bring the refused row's sheet to the front, and the row buttons act on the
 * grid of the active sheet.
 */
#include "tables/CANopen_Access.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/PDO_Objects.h"

#include <map>
#include <optional>
#include <utility>

namespace {

// Both bounds are inclusive.
bool In(int value, int lo, int hi) { return value >= lo && value <= hi; }

// The row's first failing rule: its detail text and the cell it judged.
struct TRule_Failure {
    // A zero Text means the row passes, which is why callers test f.Text.
    int Text = 0;  // 0: the row passes
    int Col = 0;
};

// The size cell counts the address cells only after its own rule has passed.
TRule_Failure Row_Failure(const IRowGrid& g, int row, const TCANopen_Table& t, int limit) {
    // An empty cell, or one that is no number, reads as -1.
    auto cell = [&](int col) { return StrToIntDef(g.GetCellEx(col, row), -1); };
    // The rules run in the table's order and the first one that fails wins. Example: with a size
    // of 4 and Addresses at column 5, cells 5 .. 8 are checked; if cell 7 holds 1440 with a limit
    // of 1440, the failure is Text + 2 on column 7.
    for (const TCANopen_Rule& r : t.Rules) {
        const int v = cell(r.Col);
        switch (r.Kind) {
        case TCANopen_Rule_Kind::Range:
            if (!In(v, r.Lo, r.Hi)) return {r.Text, r.Col};
            break;
        case TCANopen_Rule_Kind::Not_PDO_Data_Index:
            // The EDS file describes the PDOs' data there; an SDO object would clash with them.
            if (Is_PDO_Data_Object(v)) return {r.Text, r.Col};
            break;
        case TCANopen_Rule_Kind::One_Two_Or_Four:
            // The only sizes accepted are 1, 2 and 4 bytes.
            if (v != 1 && v != 2 && v != 4) return {r.Text, r.Col};
            break;
        case TCANopen_Rule_Kind::Addresses: {
            const int count = cell(t.Size_Col);
            // An unreadable size reads as -1, so the loop checks no address cell.
            for (int k = 0; k < count; ++k) {
                const int address = cell(r.Col + k);
                // An address equal to limit is already out: the last valid one is limit - 1.
                if (address < 0 || address >= limit) return {r.Text + k, r.Col + k};
            }
            break;
        }
        }
    }
    return {};
}

void Load_Table(const TXmlNode& root, const TCANopen_Table& t, ITable_Rows& rows) {
    Load_Rows(Table_Element(root, t.Table.Container), rows);
}

}  // namespace

// A missing file, element or number gives 1440. Crossed swaps the two, so First then takes
// PROFINET_NB_OUT.
TCANopen_Limits CANopen_Limits(const String& parGenPath, bool crossed) {
    TCANopen_Limits l;
    l.First = ParGen_Number(parGenPath, u"PROFINET_NB_IN", CANopen_Default_NByte);
    l.Second = ParGen_Number(parGenPath, u"PROFINET_NB_OUT", CANopen_Default_NByte);
    if (crossed) std::swap(l.First, l.Second);
    return l;
}

TRow_Check CANopen_Table_Refusal(const IRowGrid& grid, const TCANopen_Table& table, int lead, int limit) {
    // The capacity check uses this table's own capacity, with no rows counted from elsewhere.
    if (TRow_Check r = Capacity_Refusal({{grid, table.Table}}, table.Capacity, Lang_Table[lead])) return r;
    for (int r = 1; r < grid.GetRowCount() && !Is_End_Row(grid, table.Table, r); ++r)
        if (const TRule_Failure f = Row_Failure(grid, r, table, limit); f.Text)
            // A hand-edited size can be any number; the last address must not overflow.
            return Cell_Refusal(table.Table, grid, r, f.Col,
                                Row_Message(Lang_Table[lead], r, Lang_Table[f.Text], limit > 0 ? limit - 1 : -1));
    return std::nullopt;
}

String CANopen_Table_Failure(const IRowGrid& grid, const TCANopen_Table& table, int lead, int limit) {
    const TRow_Check refusal = CANopen_Table_Refusal(grid, table, lead, limit);
    // An empty String means every row passed.
    return refusal ? refusal->Message : String();
}

namespace {

constexpr int Size_Clash_Text = 1963;

// The first row, in table order, whose object and sub-index an earlier row
// of either table holds with another size; refused on its size, naming the
// earlier row.
TRow_Check Size_Clash_Refusal(const TCANopen_Editor& editor, const IRowGrid& first, const IRowGrid& second) {
    const auto& cols = editor.One_Size;
    // A zero Size_Col marks an editor without the one-size rule.
    if (!cols.Size_Col) return std::nullopt;
    struct TFirst_Row {
        int Size;
        String Size_Text;
        const TCANopen_Table* Table;
        int Row;
    };
    // The key is the object's (index, sub-index) as numbers; each maps to its first row, whose
    // size is the reference.
    std::map<std::pair<int, int>, TFirst_Row> objects;
    const std::pair<const IRowGrid*, const TCANopen_Table*> tables[] = {{&first, &editor.First}, {&second, &editor.Second}};
    for (const auto& [grid, table] : tables) {
        const IRowGrid& g = *grid;
        for (int r = 1; r < g.GetRowCount() && !Is_End_Row(g, table->Table, r); ++r) {
            const std::pair<int, int> object{StrToIntDef(g.GetCellEx(cols.Index_Col, r), -1),
                                             StrToIntDef(g.GetCellEx(cols.Sub_Col, r), -1)};
            const String size_text = g.GetCellEx(cols.Size_Col, r);
            const int size = StrToIntDef(size_text, -1);
            // try_emplace leaves an existing entry untouched, so the first row of an object stays
            // the reference for every later row.
            const auto [it, fresh] = objects.try_emplace(object, TFirst_Row{size, size_text, table, r});
            // Sizes are compared as numbers, and two unreadable sizes (both -1) agree. Example:
            // row 3 of the first table holds index 8192, sub 1, size 2, and row 1 of the second
            // table holds the same object with size 4. The second row is refused on its size cell,
            // and the message names row 3, the first table's container and "2".
            if (fresh || it->second.Size == size) continue;
            const TFirst_Row& earlier = it->second;
            const String detail = Lang_Message(Size_Clash_Text, {g.GetCellEx(cols.Index_Col, r), g.GetCellEx(cols.Sub_Col, r),
                                                                 IntToStr(earlier.Row), earlier.Table->Table.Container,
                                                                 earlier.Size_Text});
            return Cell_Refusal(table->Table, g, r, cols.Size_Col, Row_Message(Lang_Table[editor.Lead], r, detail));
        }
    }
    return std::nullopt;
}

constexpr int Sub_Zero_Text = 1991;

// The first row, in table order, that puts a sub-index 0 and another
// sub-index into one object; refused on its sub-index, naming the earlier
// row of the other kind. Sub-index 0 of an object of several entries is the
// UNSIGNED8 count of them, which no row may describe; an object of sub-index
// 0 alone is a plain variable.
TRow_Check Sub_Zero_Refusal(const TCANopen_Editor& editor, const IRowGrid& first, const IRowGrid& second) {
    const auto& cols = editor.One_Size;
    // A zero Sub_Col means the editor has no sub-index rule.
    if (!cols.Sub_Col) return std::nullopt;
    struct TEarlier {
        const TCANopen_Table* Table;
        int Row;
        String Sub_Text;
    };
    // Per object: its first row at sub-index 0 and its first at another.
    std::map<int, std::pair<std::optional<TEarlier>, std::optional<TEarlier>>> objects;
    const std::pair<const IRowGrid*, const TCANopen_Table*> tables[] = {{&first, &editor.First}, {&second, &editor.Second}};
    for (const auto& [grid, table] : tables) {
        const IRowGrid& g = *grid;
        for (int r = 1; r < g.GetRowCount() && !Is_End_Row(g, table->Table, r); ++r) {
            const String sub_text = g.GetCellEx(cols.Sub_Col, r);
            const bool zero = StrToIntDef(sub_text, -1) == 0;
            // operator[] makes an empty pair for an index seen for the first time.
            auto& [at_zero, at_other] = objects[StrToIntDef(g.GetCellEx(cols.Index_Col, r), -1)];
            // own is the slot for this row's kind (sub-index 0 or not), other the slot for the
            // opposite kind.
            std::optional<TEarlier>& own = zero ? at_zero : at_other;
            const std::optional<TEarlier>& other = zero ? at_other : at_zero;
            // Only the first row of each kind is kept. A row is refused only after a row of the
            // other kind for the same index. Example: rows with sub 0, sub 0, then sub 1 for one
            // index; the third row is refused and names the first.
            if (!other) {
                if (!own) own = TEarlier{table, r, sub_text};
                continue;
            }
            const String detail = Lang_Message(Sub_Zero_Text, {g.GetCellEx(cols.Index_Col, r), sub_text,
                                                               IntToStr(other->Row), other->Table->Table.Container,
                                                               other->Sub_Text});
            return Cell_Refusal(table->Table, g, r, cols.Sub_Col, Row_Message(Lang_Table[editor.Lead], r, detail));
        }
    }
    return std::nullopt;
}

}  // namespace

// The rules of each table run before the rules across tables, so a clash is reported only once
// both tables' own rows have passed.
TRow_Check CANopen_Refusal(const TCANopen_Editor& editor, const IRowGrid& first, const IRowGrid& second,
                           const TCANopen_Limits& limits) {
    if (TRow_Check r = CANopen_Table_Refusal(first, editor.First, editor.Lead, limits.First)) return r;
    if (TRow_Check r = CANopen_Table_Refusal(second, editor.Second, editor.Lead, limits.Second)) return r;
    if (TRow_Check r = Size_Clash_Refusal(editor, first, second)) return r;
    return Sub_Zero_Refusal(editor, first, second);
}

bool CANopen_Controllo_dati(const TCANopen_Editor& editor, const IRowGrid& first, const IRowGrid& second,
                            const TCANopen_Limits& limits) {
    return Show_Refusal(CANopen_Refusal(editor, first, second, limits));
}

void CANopen_Reset(const TCANopen_Editor& editor, ITable_Rows& first, ITable_Rows& second) {
    Reset_Rows(first, editor.First.Table);
    Reset_Rows(second, editor.Second.Table);
}

std::vector<TUnshown_Element> CANopen_Load(const TCANopen_Editor& editor, const String& path, ITable_Rows& first, ITable_Rows& second) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    // If the first table's load raises, the second table is not read.
    Load_Table(root, editor.First, first);
    Load_Table(root, editor.Second, second);
    return Unread_Elements(root, {editor.First.Table.Container, editor.Second.Table.Container});
}

void CANopen_Build_Document(TXmlDocument& doc, const TCANopen_Editor& editor, const ITable_Rows& first,
                            const ITable_Rows& second, int model) {
    // Both tables are written under one root, the first table first.
    Build_Table_Document(doc, editor.Root, Version_Comment(TTableEditor::CANopen, model), {{first}, {second}});
}

TCANopen_Access_Form::TCANopen_Access_Form(TComponent* AOwner, const TCANopen_Editor& editor)
    : TTable_Editor_Form(AOwner, editor.Form_Name, 798, 337), editor_(editor) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };

    PageControl1 = Make_Editor_Pages(this);
    // The sheets are made before the grids, since each grid is placed on its sheet.
    for (int i = 0; i < 2; ++i) sheets_[i] = Make_Tab_Sheet(this, PageControl1, editor.Sheet_Names[i]);
    sga = Make_Table_Grid(sheets_[0], u"sga", editor.First.Table, editor.First.Table.Rows);
    sgb = Make_Table_Grid(sheets_[1], u"sgb", editor.Second.Table, editor.Second.Table.Rows);
    first_rows_ = std::make_unique<TTable_Rows>(*sga, editor.First.Table);
    second_rows_ = std::make_unique<TTable_Rows>(*sgb, editor.Second.Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TCANopen_Access_Form::~TCANopen_Access_Form() = default;

void TCANopen_Access_Form::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    // Only the client width is set again here; the height comes from the constructor.
    SetClientWidth(798);
    Set_Lang();
}

void TCANopen_Access_Form::Set_Lang() {
    // The editor's texts sit in a row from t: caption, title, four buttons, two tabs, then the
    // first grid's headers.
    const int t = editor_.Texts;
    SetCaption(Lang_Table[t]);
    L_SW_Desc->SetCaption(Lang_Table[t + 1]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow};
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[t + 2 + i]);
    sheets_[0]->SetCaption(Lang_Table[t + 6]);
    sheets_[1]->SetCaption(Lang_Table[t + 7]);
    Set_Headers(sga, editor_.First.Table, t + 8);
    Set_Headers(sgb, editor_.Second.Table, editor_.Header0_Second);
}

void TCANopen_Access_Form::FormShow(TObject*) {
    // Sizes that cannot be read leave no limits of an earlier show behind.
    PROFINET_NByte_IN = PROFINET_NByte_OUT = CANopen_Default_NByte;
    show_.Read_As({&editor_.First.Table, &editor_.Second.Table});
    show_.Run(*editor_.Path, [&] {
        CANopen_Reset(editor_, *first_rows_, *second_rows_);
        Show_Kept_Rows(String());
        PageControl1->SetActivePage(sheets_[0]);
        // The limits are set before the file's rows are read. If reading "ParGen.xml" fails, the
        // defaults set just above remain.
        show_.Sizes([&] {
            // Crossed decides which of PROFINET_NB_IN and PROFINET_NB_OUT bounds sga and which
            // bounds sgb.
            const TCANopen_Limits limits = CANopen_Limits(Path_ParGen, editor_.Crossed);
            PROFINET_NByte_IN = limits.First;
            PROFINET_NByte_OUT = limits.Second;
        });
        if (Table_File_Present(*editor_.Path))
            show_.Unshown(CANopen_Load(editor_, *editor_.Path, *first_rows_, *second_rows_));
        Follow_Kept_Rows({first_rows_.get(), second_rows_.get()});
    });
}

bool TCANopen_Access_Form::Controllo_dati() {
    // The checks use the limits from the last show, held in the form's fields.
    const TRow_Check refusal = CANopen_Refusal(editor_, TAll_Rows(*first_rows_), TAll_Rows(*second_rows_),
                                               {PROFINET_NByte_IN, PROFINET_NByte_OUT});
    // Each lambda brings to the front the sheet of a refused row in its table.
    return Refuse_Row(refusal, {{*first_rows_, editor_.First.Table, [&] { PageControl1->SetActivePage(sheets_[0]); }},
                                {*second_rows_, editor_.Second.Table, [&] { PageControl1->SetActivePage(sheets_[1]); }}});
}

void TCANopen_Access_Form::Btn_OKClick(TObject*) {
    const bool no_gap = No_Gap({{*first_rows_, editor_.First.Table, [&] { PageControl1->SetActivePage(sheets_[0]); }},
                                {*second_rows_, editor_.Second.Table, [&] { PageControl1->SetActivePage(sheets_[1]); }}},
                               Lang_Table[editor_.Lead]);
    if (no_gap && Check_And_Save(
            show_, [&] { return Controllo_dati(); },
            [&](TXmlDocument& doc) { CANopen_Build_Document(doc, editor_, *first_rows_, *second_rows_, Model_Code); },
            *editor_.Path))
        SetModalResult(mrOk);
}

TExColumnGrid* TCANopen_Access_Form::Active_Grid() const {
    // Any page other than the first sheet counts as the second.
    return PageControl1->ActivePage() == sheets_[0] ? sga : sgb;
}

// Any grid other than sga maps to the second table's rows.
TTable_Rows& TCANopen_Access_Form::Rows(TExColumnGrid* grid) { return grid == sga ? *first_rows_ : *second_rows_; }

void TCANopen_Access_Form::Insert_Row(int Num_Row, TExColumnGrid* app_SGA) { Table_Insert_Row(Rows(app_SGA), Num_Row); }

void TCANopen_Access_Form::Delete_Row(int Num_Row, TExColumnGrid* app_SGA) { Table_Delete_Row(Rows(app_SGA), Num_Row); }

void TCANopen_Access_Form::Btn_InsRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    Insert_Row(g->Row(), g);
}

void TCANopen_Access_Form::Btn_DelRowClick(TObject*) {
    TExColumnGrid* g = Active_Grid();
    // Delete asks first, with the editor's delete text, and acts on the current row of the active
    // sheet's grid.
    Confirm_Delete_Row(Rows(g), g->Row(), Lang_Table[editor_.Delete_Text]);
}
