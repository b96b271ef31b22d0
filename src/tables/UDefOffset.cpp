/*
 * Edits, for each DeviceNet slave, which image offset each of its input and output bytes maps to.
 * The slaves come from the network file. Each slave's offset and mnemonic lists are sized from its
 * byte counts, and the offsets file is then read into them by position. The top grid lists the
 * slaves; the two tab grids show the selected slave's byte lists. Edits are copied back into
 * List_Slaves_DN whenever the selection changes and on OK. Slave_Before_Select marks which slave
 * the tab grids belong to. Load_Slave_DN must run before Load_Offset_Slave_DN. OK runs three
 * checks in turn and then writes the Define_Offset document.
 */
#include "tables/UDefOffset.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/UDNet.h"

#include <algorithm>

namespace {

constexpr std::span<const char16_t* const> No_Choices;
// The Offset column is a combo list; FormShow fills its choices with the numbers and "None".
const TColumnDesc Byte_Columns[] = {
    {1, 577, TColKind::ComboList, No_Choices, 0, 90, Window_Colour, u"Offset", nullptr},
    {2, 578, TColKind::Normal, No_Choices, 0, 300, Window_Colour, u"Mnemonic", nullptr},
};
// The rows of one byte list under "ByteIN" or "ByteOUT": every byte written.
const TTableDesc Byte_Table = {nullptr, u"row", No_Key_Col, false, 0, Byte_Columns};

// An offset that maps nothing. The checks also treat any text that is not a number as unmapped,
// since StrToIntDef gives -1 for it.
const char16_t* const No_Offset = u"None";
// The question before OK drops what the network leaves of the offsets file.
constexpr int Offsets_Unread_Text = 1368;
// The sentence of a show that lists the slaves above a network's gap alone.
constexpr int Network_Gap_Text = 1370;
constexpr int Row_Height = 21, Byte_Col_Width = 60;

// The slave grid: no fixed column, every column read-only.
const struct {
    int Header_Text, Width;
    std::uint32_t Colour;
} Slave_Columns[] = {{572, 60, 0xCEFFCE}, {573, 90, 0xFFFFD5}, {574, 90, 0xFFFFD5}, {575, 220, Window_Colour}};

// One slave's byte list as rows 1.. of a grid (column 1 the offset, 2 the
// mnemonic), so that the frame's loader and writer serve the lists too.
class TByte_Rows : public TWindowless_Rows {
public:
    // Holds references to the slave's vectors, so the vectors must outlive this object; the
    // mnemonic vector must be at least as long as the offset vector.
    TByte_Rows(std::vector<String>& offsets, std::vector<String>& mnemonics) : off_(offsets), mn_(mnemonics) {}
    // One row more than there are bytes, for the header row 0.
    int GetRowCount() const override { return static_cast<int>(off_.size()) + 1; }
    int GetColCount() const override { return 3; }
    String GetCellEx(int col, int row) const override {
        // Rows outside 1..bytes read as empty, and writes to them are ignored.
        if (row < 1 || row >= GetRowCount()) return String();
        const std::size_t i = static_cast<std::size_t>(row - 1);
        // Column 0 gives the byte index: row 3 reads as "2".
        return col == 1 ? off_[i] : col == 2 ? mn_[i] : col == 0 ? IntToStr(row - 1) : String();
    }
    void SetCellEx(int col, int row, const String& text) override {
        if (row < 1 || row >= GetRowCount()) return;
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (col == 1) off_[i] = text;
        if (col == 2) mn_[i] = text;
    }

private:
    std::vector<String>& off_;
    std::vector<String>& mn_;
};

// Throws EConvertError with Missing_Attribute_Text only when the attribute is absent; an empty
// value is returned as it is.
String Required(const TXmlNode& row, const char16_t* name) {
    const std::optional<String> v = row.Attribute(name);
    if (!v) throw EConvertError(Missing_Attribute_Text);
    return *v;
}

// The byte grid of a list: one row per byte, column 0 its index from 0.
void Fill_Byte_Grid(TExColumnGrid* grid, const std::vector<String>& offsets, const std::vector<String>& mnemonics) {
    // BeginUpdate and EndUpdate batch the row-count change and the cell writes.
    grid->BeginUpdate();
    // The mnemonic vector must be at least as long as the offset vector.
    grid->SetRowCount(static_cast<int>(offsets.size()) + 1);
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        grid->SetCellEx(0, r, IntToStr(static_cast<int>(k)));
        grid->SetCellEx(1, r, offsets[k]);
        grid->SetCellEx(2, r, mnemonics[k]);
    }
    grid->EndUpdate();
}

void Take_Byte_Grid(TExColumnGrid* grid, std::vector<String>& offsets, std::vector<String>& mnemonics) {
    // Copies only the rows both sides have: a grid of 5 rows (4 data rows) and 6 offsets copies
    // bytes 0 to 3.
    const int n = std::min(grid->RowCount() - 1, static_cast<int>(offsets.size()));
    for (int k = 0; k < n; ++k) {
        offsets[static_cast<std::size_t>(k)] = grid->GetCellEx(1, k + 1);
        mnemonics[static_cast<std::size_t>(k)] = grid->GetCellEx(2, k + 1);
    }
}

// A grid whose rows follow data: with none, only its header row.
void Prepare_Data_Grid(TExColumnGrid* grid) {
    grid->SetDefaultRowHeight(Row_Height);
    // Keeps the header row fixed even when SetRowCount(1) leaves no data rows.
    grid->SetFixedRowAlways(true);
    grid->SetRowCount(1);
    grid->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

}  // namespace

int DefOffset_Area_Size(const String& parGenPath, const String& element) {
    // Falls back to Default_Area_Size when the element is absent and is kept within 0 to
    // Max_Area_Size.
    return std::clamp(ParGen_Number(parGenPath, element, Default_Area_Size), 0, Max_Area_Size);
}

TRow_Check Load_Slave_DN(const String& path, TSlave_List& slaves, std::vector<TSlave_Texts>& texts) {
    // Without a network file there are no slaves and no refusal.
    if (!Table_File_Present(path)) return std::nullopt;
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    // The slaves the network editor shows and the image is built from: the
    // offsets of any other would belong to no slave the converter serves.
    const TKey_Rows_Read held = Read_Table_Rows(root, DNet_Table);
    for (const TXmlNode& row : held.Rows) {
        // Required throws on the first row missing an attribute; slaves already appended stay in
        // the list.
        TSlave_Texts t{Required(row, u"ID"), Required(row, u"NB_IN"), Required(row, u"NB_OUT"),
                       Required(row, u"Mnemonic")};
        auto s = std::make_unique<TSlave_DN>();
        // The fields are the converter's: an 8-bit MAC ID and 16-bit byte counts.
        s->ID = static_cast<std::uint8_t>(StrToInt(t.ID));
        s->ByteIN = static_cast<std::uint16_t>(StrToInt(t.NB_IN));
        s->ByteOUT = static_cast<std::uint16_t>(StrToInt(t.NB_OUT));
        // Every byte starts as "None" with an empty mnemonic, so a slave absent from the offsets
        // file maps nothing.
        s->SL_ByteIN.assign(s->ByteIN, No_Offset);
        s->SL_ByteIN_M.assign(s->ByteIN, String());
        s->SL_ByteOUT.assign(s->ByteOUT, No_Offset);
        s->SL_ByteOUT_M.assign(s->ByteOUT, String());
        slaves.push_back(std::move(s));
        texts.push_back(std::move(t));
    }
    // Thrown only after every held row has been appended, so the caller still has those slaves to
    // show.
    if (held.Missing) throw EMissing_Key(*held.Missing);
    // The gap is returned, not thrown; FormShow keeps it in network_gap_ and reports it after the
    // offsets are read.
    return File_Gap_Refusal(root, root, DNet_Table, Lang_Table[DNet_Lead_Text]);
}

TOffsets_Unread Load_Offset_Slave_DN(const String& path, TSlave_List& slaves) {
    if (!Table_File_Present(path)) return {};
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    // The file's nodes pair with slaves by position, not by ID: node i goes to slave i.
    const int n = std::min(root.ChildCount(), static_cast<int>(slaves.size()));
    // The offsets follow the network: the nodes of slaves it no longer has,
    // and the bytes beyond a slave's counts, are not read, and OK writes the
    // file without them; so is a second byte list of a node.
    TOffsets_Unread unread;
    // Nodes past the last slave count as unread: 5 nodes and 3 slaves give 2 before the extra
    // bytes are added.
    unread.Beyond = root.ChildCount() - n;
    for (int i = 0; i < n; ++i) {
        const TXmlNode node = root.Child(i);
        TSlave_DN& s = *slaves[static_cast<std::size_t>(i)];
        // Load_Rows writes straight into the slave's vectors through TByte_Rows; file rows beyond
        // a vector's length are kept aside and counted below.
        TKeeping_Rows<TByte_Rows> in(Byte_Table, s.SL_ByteIN, s.SL_ByteIN_M), out(Byte_Table, s.SL_ByteOUT, s.SL_ByteOUT_M);
        Load_Rows(Table_Element(node, u"ByteIN"), in);
        Load_Rows(Table_Element(node, u"ByteOUT"), out);
        unread.Beyond += in.Kept().Count() + out.Kept().Count();
        const std::vector<TUnshown_Element> elements = Unread_Elements(node, {u"ByteIN", u"ByteOUT"});
        // Only the first node with an unread element is named.
        if (!elements.empty() && unread.Element.empty())
            unread.Element = Unshown_Element_Words(path, root.NodeName(), i + 1, elements.front());
    }
    return unread;
}

namespace {

// Parent_Row and Row are 1-based: slave 0, byte 2 gives Parent_Row 1 and Row 3.
TRow_Refusal Byte_Refusal(const char16_t* table, std::size_t slave, std::size_t byte, const String& offset,
                          const String& message) {
    TRow_Refusal r;
    r.Table = table;
    r.Parent_Row = static_cast<int>(slave) + 1;
    r.Row = static_cast<int>(byte) + 1;
    r.Attribute = u"Offset";
    r.Value = offset;
    r.Message = message;
    return r;
}

}  // namespace

TRow_Check Duplicate_Offset_Refusal(const TSlave_List& slaves, std::map<int, TOffsetOwner>& Check_Byte_Offset) {
    // The map is cleared first, so it holds only this call's offsets; only the output lists are
    // checked for duplicates.
    Check_Byte_Offset.clear();
    for (std::size_t k = 0; k < slaves.size(); ++k) {
        const TSlave_DN& s = *slaves[k];
        for (std::size_t i = 0; i < s.SL_ByteOUT.size(); ++i) {
            const int offset = StrToIntDef(s.SL_ByteOUT[i], -1);
            if (offset < 0) continue;  // "None"
            // try_emplace keeps the first owner. If slave 5's byte 0 and slave 7's byte 3 both use
            // offset 10, the message names First ID = 5 Byte = 0 and Second ID = 7 Byte = 3.
            const auto [it, fresh] = Check_Byte_Offset.try_emplace(offset, TOffsetOwner{s.ID, static_cast<int>(i)});
            if (fresh) continue;
            return Byte_Refusal(u"ByteOUT", k, i, s.SL_ByteOUT[i],
                                Lang_Table[582] + u"\n\r(First ID = " + IntToStr(it->second.ID) + u" Byte = " +
                                    IntToStr(it->second.Byte) + u", Second ID = " + IntToStr(s.ID) + u" Byte = " +
                                    IntToStr(static_cast<int>(i)) + u")");
        }
    }
    return std::nullopt;
}

bool Check_Data(const TSlave_List& slaves, std::map<int, TOffsetOwner>& Check_Byte_Offset) {
    return Show_Refusal(Duplicate_Offset_Refusal(slaves, Check_Byte_Offset));
}

TRow_Check DefOffset_Refusal(const TSlave_List& slaves, int maxIn, int maxOut,
                             std::map<int, TOffsetOwner>& Check_Byte_Offset) {
    // The checks run in the order shown, and the first refusal found is returned.
    if (TRow_Check r = Mapped_Bytes_Refusal(slaves)) return r;
    if (TRow_Check r = Offset_Choice_Refusal(slaves, maxIn, maxOut)) return r;
    return Duplicate_Offset_Refusal(slaves, Check_Byte_Offset);
}

TRow_Check Mapped_Bytes_Refusal(const TSlave_List& slaves) {
    // These totals run over all slaves, one per direction.
    int mapped_in = 0, mapped_out = 0;
    for (std::size_t k = 0; k < slaves.size(); ++k) {
        const TSlave_DN& s = *slaves[k];
        const struct {
            const char16_t* Table;
            const std::vector<String>& Offsets;
            int& Mapped;
            int What_Text;  // "mapped input bytes", "mapped output bytes"
        } lists[] = {{u"ByteIN", s.SL_ByteIN, mapped_in, 1134}, {u"ByteOUT", s.SL_ByteOUT, mapped_out, 1135}};
        for (const auto& l : lists)
            for (std::size_t i = 0; i < l.Offsets.size(); ++i) {
                if (StrToIntDef(l.Offsets[i], -1) < 0) continue;  // maps nothing
                const String byte = IntToStr(static_cast<int>(i)), id = IntToStr(s.ID);
                // Only mapped bytes are limited by position; an unmapped byte at any index passes.
                if (i >= static_cast<std::size_t>(Mapped_Bytes_Per_Slave))
                    return Byte_Refusal(l.Table, k, i, l.Offsets[i],
                                        Lang_Message(1385, {byte, id, l.Offsets[i], IntToStr(Mapped_Bytes_Per_Slave - 1)}));
                // Refuses the mapped byte that takes the direction's total past Most_Mapped_Bytes.
                if (++l.Mapped > Most_Mapped_Bytes)
                    return Byte_Refusal(l.Table, k, i, l.Offsets[i],
                                        Lang_Message(1386, {byte, id, l.Offsets[i], IntToStr(Most_Mapped_Bytes),
                                                            Lang_Table[l.What_Text]}));
            }
    }
    return std::nullopt;
}

TRow_Check Offset_Choice_Refusal(const TSlave_List& slaves, int maxIn, int maxOut) {
    for (std::size_t k = 0; k < slaves.size(); ++k) {
        const TSlave_DN& s = *slaves[k];
        const struct {
            const char16_t* Table;
            const std::vector<String>& Offsets;
            int Size;
        } lists[] = {{u"ByteIN", s.SL_ByteIN, maxIn}, {u"ByteOUT", s.SL_ByteOUT, maxOut}};
        for (const auto& l : lists)
            for (std::size_t i = 0; i < l.Offsets.size(); ++i) {
                // A text that is no number counts as "None", as in the duplicate check.
                const int offset = StrToIntDef(l.Offsets[i], -1);
                // "None" gives -1 and passes. With Size 64, offset 64 is refused and the message
                // gives 63 as the largest allowed.
                if (offset < l.Size) continue;
                return Byte_Refusal(l.Table, k, i, l.Offsets[i],
                                    Lang_Message(1090, {IntToStr(static_cast<int>(i)), IntToStr(s.ID), l.Offsets[i],
                                                        IntToStr(l.Size - 1)}));
            }
    }
    return std::nullopt;
}

void Build_Offset_Document(TXmlDocument& doc, const TSlave_List& slaves) {
    // Writes one Nodo_DNET per slave in list order, the same order Load_Offset_Slave_DN pairs
    // nodes with slaves.
    TXmlNode root = doc.CreateRoot(u"Define_Offset");
    doc.AddComment(Version_Comment(TTableEditor::DeviceNet, Model_Code));
    for (const auto& s : slaves) {
        TXmlNode node = root.AddChild(u"Nodo_DNET");
        TKeeping_Rows<TByte_Rows> in(Byte_Table, s->SL_ByteIN, s->SL_ByteIN_M),
            out(Byte_Table, s->SL_ByteOUT, s->SL_ByteOUT_M);
        // Written from the vectors, so any grid edits must be copied into them first; bitbtn1Click
        // does this.
        Save_Rows(node.AddChild(u"ByteIN"), in);
        Save_Rows(node.AddChild(u"ByteOUT"), out);
    }
}

TFDefOffset* FDefOffset = nullptr;

TFDefOffset::TFDefOffset(TComponent* AOwner) : TTable_Editor_Form(AOwner, u"FDefOffset", 482, 610) {
    Btn_OK->OnClick = [this](TObject* s) { bitbtn1Click(s); };

    Panel1 = Make_Editor_Panel(this, u"Panel1", alTop, 162);
    Label1 = Make_Label(Panel1, u"Label1", 8, 4);
    ACG_DN_Slaves = new TExColumnGrid(Panel1);
    ACG_DN_Slaves->SetName(u"ACG_DN_Slaves");
    ACG_DN_Slaves->SetParent(Panel1);
    Set_Window_Grid_Look(ACG_DN_Slaves);
    ACG_DN_Slaves->SetBounds(8, 22, 466, 136);
    ACG_DN_Slaves->SetColCount(4);
    ACG_DN_Slaves->SetFixedCols(0);
    Prepare_Data_Grid(ACG_DN_Slaves);
    // Editing is removed from the grid as well as marking each column read-only.
    ACG_DN_Slaves->SetOptions(ACG_DN_Slaves->Options() - TGridOptions{goEditing});
    for (int c = 0; c < 4; ++c) {
        TGridColumnItem* item = ACG_DN_Slaves->Columns().Items(c);
        item->SetWidth(Slave_Columns[c].Width);
        item->SetColor(Column_Colour(Slave_Columns[c].Colour));
        item->SetReadOnly(true);
        item->HeaderFont().SetStyle(TFontStyles{fsBold});
    }
    ACG_DN_Slaves->OnClick = [this](TObject* s) { ACG_DN_SlavesClick(s); };

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(u"Splitter1");
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alTop);
    // Placed just below Panel1, so the top alignment keeps it between the two panels.
    Splitter1->SetTop(Panel1->Top() + Panel1->Height());
    Splitter1->SetHeight(3);

    Panel3 = Make_Editor_Panel(this, u"Panel3", alClient, 0);
    Label2 = Make_Label(Panel3, u"Label2", 8, 6);
    Label3 = Make_Label(Panel3, u"Label3", 8, 24);
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(u"PageControl1");
    PageControl1->SetParent(Panel3);
    // The page control fills Panel3 below the labels and grows with it through its anchors.
    PageControl1->SetBounds(8, 44, 466, Panel3->Height() - 48);
    PageControl1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    TabSheet1 = Make_Tab_Sheet(this, PageControl1, u"TabSheet1");
    TabSheet2 = Make_Tab_Sheet(this, PageControl1, u"TabSheet2");
    // Made with one data row, so that the header row can be fixed; rows follow the slave from here on.
    ACG_ByteIN = Make_Table_Grid(TabSheet1, u"ACG_ByteIN", Byte_Table, 1);
    ACG_ByteOUT = Make_Table_Grid(TabSheet2, u"ACG_ByteOUT", Byte_Table, 1);
    for (TExColumnGrid* g : {ACG_ByteIN, ACG_ByteOUT}) {
        g->Columns().Items(0)->SetWidth(Byte_Col_Width);
        Prepare_Data_Grid(g);
    }

    // These panels paint their own colour, the window's, rather than their parent's background.
    for (TPanel* p : {P_Button, Panel1, Panel3}) {
        p->SetControlStyle(p->ControlStyle() - TControlStyle{csParentBackground});
        p->SetColor(Color());
    }
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFDefOffset::~TFDefOffset() = default;

void TFDefOffset::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientHeight(610);
    SetClientWidth(482);
    PageControl1->SetActivePage(TabSheet1);
    Set_Lang();
}

void TFDefOffset::Set_Lang() {
    SetCaption(Lang_Table[562]);
    L_SW_Desc->SetCaption(Lang_Table[563]);
    Btn_OK->SetCaption(Lang_Table[564]);
    Btn_Cancel->SetCaption(Lang_Table[565]);
    Label1->SetCaption(Lang_Table[566]);
    Label2->SetCaption(Lang_Table[567]);
    Label3->SetCaption(Lang_Table[568] + u" \"None\" " + Lang_Table[569]);
    TabSheet1->SetCaption(Lang_Table[570]);
    TabSheet2->SetCaption(Lang_Table[571]);
    for (int c = 0; c < 4; ++c) ACG_DN_Slaves->Columns().Items(c)->SetHeader(Lang_Table[Slave_Columns[c].Header_Text]);
    ACG_ByteIN->Columns().Items(0)->SetHeader(Lang_Table[576]);
    ACG_ByteIN->Columns().Items(1)->SetHeader(Lang_Table[577]);
    ACG_ByteIN->Columns().Items(2)->SetHeader(Lang_Table[578]);
    ACG_ByteOUT->Columns().Items(0)->SetHeader(Lang_Table[579]);
    ACG_ByteOUT->Columns().Items(1)->SetHeader(Lang_Table[580]);
    ACG_ByteOUT->Columns().Items(2)->SetHeader(Lang_Table[581]);
}

void TFDefOffset::FormShow(TObject*) {
    show_.Writes_Elements({{u"Nodo_DNET", {}}, {u"ByteIN", {}}, {u"ByteOUT", {}}, {u"row", {u"Offset", u"Mnemonic"}}});
    show_.Run(Path_DNETM_DefOff, [&] {
        // Nothing of an earlier showing may stay: a failure below skips the
        // rest, and the byte grids must never show a freed slave.
        List_Slaves_DN.clear();
        Slave_Before_Select = -1;
        for (TExColumnGrid* g : {ACG_DN_Slaves, ACG_ByteIN, ACG_ByteOUT}) g->SetRowCount(1);
        // The defaults stand if the sizes step does not assign the two sizes.
        MAX_BYTE_IN = MAX_BYTE_OUT = Default_Area_Size;
        show_.Sizes([&] {
            MAX_BYTE_IN = DefOffset_Area_Size(Path_ParGen, u"PROFINET_NB_IN");
            MAX_BYTE_OUT = DefOffset_Area_Size(Path_ParGen, u"PROFINET_NB_OUT");
        });
        const struct {
            TExColumnGrid* grid;
            int count;
        } choices[] = {{ACG_ByteIN, MAX_BYTE_IN}, {ACG_ByteOUT, MAX_BYTE_OUT}};
        for (const auto& c : choices) {
            Set_Number_Choices(c.grid, 1, c.count);
            // "None" goes first in the offset choices, above the numbers.
            c.grid->Columns().Items(1)->ComboItems().Insert(0, No_Offset);
        }
        network_gap_.reset();
        // Must run before the offsets are read, because the offset lists are sized from the
        // slaves' byte counts.
        Load_Slave_DN();
        Load_Offset_Slave_DN();
        // The offsets of the slaves above the gap are read first: OK then
        // asks before it drops only what belongs to the slaves below it.
        if (network_gap_) Refuse_Followed_Gap(Path_DNETM_Net, *network_gap_, Network_Gap_Text);
        Select_First();
    });
}

void TFDefOffset::Load_Slave_DN() {
    std::vector<TSlave_Texts> texts;
    // The grid shows exactly the slaves made, also when a row stops the loading.
    auto fill = [&] {
        ACG_DN_Slaves->SetRowCount(static_cast<int>(texts.size()) + 1);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            const TSlave_Texts& t = texts[i];
            const String* cells[] = {&t.ID, &t.NB_IN, &t.NB_OUT, &t.Mnemonic};
            for (int c = 0; c < 4; ++c) ACG_DN_Slaves->SetCellEx(c, r, *cells[c]);
        }
    };
    try {
        // Either way the grid is filled, and a failure is rethrown after the slaves made so far
        // are shown.
        network_gap_ = ::Load_Slave_DN(Path_DNETM_Net, List_Slaves_DN, texts);
    } catch (const Exception&) {
        fill();
        throw;
    }
    fill();
}

void TFDefOffset::Load_Offset_Slave_DN() {
    const TOffsets_Unread unread = ::Load_Offset_Slave_DN(Path_DNETM_DefOff, List_Slaves_DN);
    show_.Unread(unread.Beyond, Offsets_Unread_Text);
    if (!unread.Element.empty()) show_.Unshown(unread.Element);
}

void TFDefOffset::Select_First() {
    if (List_Slaves_DN.empty()) {
        ACG_ByteIN->SetRowCount(1);
        ACG_ByteOUT->SetRowCount(1);
        return;
    }
    ACG_DN_Slaves->SetRow(1);
    // The first slave is selected through the click handler, so the byte grids are filled.
    ACG_DN_SlavesClick(ACG_DN_Slaves);
}

void TFDefOffset::ACG_DN_SlavesClick(TObject*) {
    // Saves the grids into the slave they showed before the selection moves on.
    if (Slave_Before_Select != -1) Save_Data_ByteIN_ByteOUT();
    const int row = ACG_DN_Slaves->Row();
    // A click on the header or below the list leaves no slave selected and the byte grids empty.
    const bool has_slave = row >= 1 && row <= static_cast<int>(List_Slaves_DN.size());
    if (has_slave) ACG_DN_Slaves->SelectRows(row, 1);
    Slave_Before_Select = has_slave ? row - 1 : -1;
    Update_Slave_DN();
}

void TFDefOffset::Update_Slave_DN() {
    if (Slave_Before_Select < 0) {
        ACG_ByteIN->SetRowCount(1);
        ACG_ByteOUT->SetRowCount(1);
        return;
    }
    // Slave_Before_Select is always a valid index here, since only ACG_DN_SlavesClick and FormShow
    // set it.
    const TSlave_DN& s = *List_Slaves_DN[static_cast<std::size_t>(Slave_Before_Select)];
    Fill_Byte_Grid(ACG_ByteIN, s.SL_ByteIN, s.SL_ByteIN_M);
    Fill_Byte_Grid(ACG_ByteOUT, s.SL_ByteOUT, s.SL_ByteOUT_M);
}

bool TFDefOffset::Save_Data_ByteIN_ByteOUT() {
    // Always returns true.
    if (Slave_Before_Select < 0) return true;
    TSlave_DN& s = *List_Slaves_DN[static_cast<std::size_t>(Slave_Before_Select)];
    Take_Byte_Grid(ACG_ByteIN, s.SL_ByteIN, s.SL_ByteIN_M);
    Take_Byte_Grid(ACG_ByteOUT, s.SL_ByteOUT, s.SL_ByteOUT_M);
    return true;
}

void TFDefOffset::Reset_Array_Check() { Check_Byte_Offset.clear(); }

bool TFDefOffset::Check_Data() {
    // Check_Byte_Offset is refilled by the duplicate check on each run.
    const TRow_Check refusal = DefOffset_Refusal(List_Slaves_DN, MAX_BYTE_IN, MAX_BYTE_OUT, Check_Byte_Offset);
    // The refused cell is selected before the message appears, so the user sees the refused cell
    // with it.
    if (refusal) Select_Refused(*refusal);
    return Show_Refusal(refusal);
}

void TFDefOffset::Select_Refused(const TRow_Refusal& r) {
    // The slave of the byte, its list's sheet, the byte's offset cell.
    const bool in = r.Table == u"ByteIN";
    ACG_DN_Slaves->SetRow(r.Parent_Row);
    // Going through the click handler first saves the shown slave's edits and then loads the
    // refused slave's lists.
    ACG_DN_SlavesClick(ACG_DN_Slaves);
    PageControl1->SetActivePage(in ? TabSheet1 : TabSheet2);
    TExColumnGrid* grid = in ? ACG_ByteIN : ACG_ByteOUT;
    TColumnGridRows rows(*grid);
    rows.SetRowEx(r.Row);
    rows.SetCol(1);
    if (grid->CanFocus()) grid->SetFocus();
}

bool TFDefOffset::Save_Offset_Slave_DN() {
    TXmlDocument doc;
    Build_Offset_Document(doc, List_Slaves_DN);
    return Write_Table_File(show_, doc, Path_DNETM_DefOff);
}

void TFDefOffset::bitbtn1Click(TObject*) {
    // Copies the visible grids into the selected slave, so the checks and the file see the latest
    // edits.
    if (Slave_Before_Select != -1) Save_Data_ByteIN_ByteOUT();
    if (Check_Data() && Save_Offset_Slave_DN()) SetModalResult(mrOk);
}
