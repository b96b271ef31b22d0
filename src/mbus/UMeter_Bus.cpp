/*
 * Edits an M-Bus meter network: a tree on the left mirrors Nodi_List (nodes, each with its
 * variables), and two tabbed pages on the right edit the selected node or variable. The
 * constructor builds every control from tables of row descriptions. FormShow reads the general
 * parameters and the network file, fills the tree and warns about values the rules refuse. A tree
 * selection sets IND_NODO and IND_VAR; Aggiorna_Label uses them to fill the pages and to switch
 * each add button between adding and modifying, and the buttons then validate the page and update
 * Nodi_List and the tree together. OK checks the refusal rules and whether the file changed since
 * it was read, writes the network before the byte count, and closes; Cancel can warn about an
 * imported network that the rules refuse.
 */
#include "mbus/UMeter_Bus.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"
#include "framework/XmlDoc.h"
#include "shell/MBusFieldRules.h"
#include "mbus/UNewIDNode.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <span>
#include <utility>

TFMeter_Bus* FMeter_Bus = nullptr;

namespace {

// FormCreate applies this client size. The tree and pages end at 96 + 500 = 596, and the foot
// buttons at 610 + 30 = 640, so both fit inside the 650-pixel height.
constexpr int Client_Width = 780, Client_Height = 650;
// These are indexes into Lang_Table. The add buttons' click handlers compare the button's current
// caption with Text_Add_Node or Text_Add_Var to choose between adding and modifying, so these
// captions carry state as well as text.
constexpr int Text_Add_Node = 763, Text_Modify_Node = 764, Text_Add_Var = 781, Text_Modify_Var = 782;
// The page's label column and control column, and the distance between rows.
// Both columns end 17 pixels inside the page, which the tab strip leaves
// 387 pixels wide.
constexpr int Label_Left = 10, Control_Left = 170, Control_Width = 200, Row_Step = 24;
// With the values above this is 170 + 200 - 10 = 360, so a check box spans from the label column
// to the end of the control column.
constexpr int Row_Width = Control_Left + Control_Width - Label_Left;
// The page control's strip, tabs and pages take the window's colour.
constexpr TColor Page_Colour = TColor(0xEDF7F8);
// The single top-level tree item; every node item is its child, and it is added again after each
// Clear_Network.
const char16_t* const Root_Caption = u"M-Bus Network";

// A check box fills a whole row and carries its own caption, so it has no separate label.
TCheckBox* Make_Check(TWinControl* parent, const char16_t* name, int top) {
    auto* c = new TCheckBox(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(Label_Left, top, Row_Width, 20);
    return c;
}

TEdit* Make_Edit(TWinControl* parent, const char16_t* name, int top, int left = Control_Left,
                 int width = Control_Width) {
    auto* e = new TEdit(parent);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left, top, width, 21);
    return e;
}

// A drop-down list lets the user pick only from the items. It starts on the first item, or on none
// (-1) when the list is empty, as CB_Cut_After is until FormShow fills it.
TComboBox* Make_Combo(TWinControl* parent, const char16_t* name, int top, const std::vector<String>& items,
                      int left = Control_Left, int width = Control_Width) {
    auto* c = new TComboBox(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetStyle(csDropDownList);
    c->SetBounds(left, top, width, 21);
    for (const String& s : items) c->Items().Add(s);
    c->SetItemIndex(items.empty() ? -1 : 0);
    return c;
}

TRadioButton* Make_Radio(TWinControl* parent, const char16_t* name, int top) {
    auto* r = new TRadioButton(parent);
    r->SetName(name);
    r->SetParent(parent);
    r->SetBounds(Label_Left, top, 155, 20);
    return r;
}

TMenuItem* Make_Item(TPopupMenu* menu, const char16_t* caption, TNotifyEvent onClick) {
    auto* m = new TMenuItem(menu);
    m->SetCaption(caption);
    m->OnClick = std::move(onClick);
    menu->Items().Add(m);
    return m;
}

// Both ends are included: Numbers(1, 250) gives the 250 strings "1" to "250". It returns an empty
// vector when From is greater than To.
std::vector<String> Numbers(int from, int to) {
    std::vector<String> v;
    for (int i = from; i <= to; ++i) v.push_back(IntToStr(i));
    return v;
}

// True only when the user answers Yes; closing the box counts as No.
bool Ask(const String& text) {
    return MessageDlg(text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

// A question whose answer may lose stored data: No unless the user says Yes himself.
bool Ask_Default_No(const String& text) {
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter does not confirm.
    return MessageBox(0, text, u"Confirm", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Error_Box(const String& text) { MessageDlg(text, mtError, TMsgDlgButtons{mbOK}); }

// A whole number in 0..Max, or Fallback.
Int64 In_Range_Or(const String& text, int max, Int64 fallback) {
    // A missing or non-numeric text gives -1 and so falls back, as does a negative number. With
    // Max 250, "300" and "abc" both return Fallback, while "0" returns 0.
    const Int64 v = StrToInt64Def(text, -1);
    return v >= 0 && v <= max ? v : fallback;
}

// Every variable's tree item uses this caption, whether it is loaded, added, modified or pasted,
// so all of them read alike.
String Var_Caption(const String& desc) { return u"VAR - " + desc; }

}  // namespace

namespace {

using F = TFMeter_Bus;

// A control of an edit page; the form keeps it in its field. A list offers Items (its first chosen); Text is an
// edit's first text or a label's or check box's caption where the text table gives none.
enum class TMeter_Kind { Label, Edit, List, Check, Radio };

// Each row describes one control. Only the member pointer that matches Kind is set;
// Make_Page_Controls creates the control and stores it in that field of the form.
struct TMeter_Control {
    TMeter_Kind Kind;
    const char16_t* Name;
    int Top;
    // Pointers to members of the form, so one static table can fill the fields of whichever form
    // instance builds the page.
    TLabel* F::*Label = nullptr;
    TEdit* F::*Edit = nullptr;
    TComboBox* F::*List = nullptr;
    TCheckBox* F::*Check = nullptr;
    TRadioButton* F::*Radio = nullptr;
    // Points to one of the namespace-scope vectors, which live as long as the program; Make_Combo
    // copies the strings into the combo box.
    const std::vector<String>* Items = nullptr;
    const char16_t* Text = nullptr;
    bool Checked = false;
    // A form member function. When set, Make_Page_Controls wires it to the combo box's OnChange.
    void (F::*OnChange)(TObject* Sender) = nullptr;
    // 0: the column's own.
    int Left = 0, Width = 0;
};

// The left edge defaults to the label column. A caption given here is only the initial text, which
// Set_Lang may replace.
constexpr TMeter_Control Label(const char16_t* name, int top, TLabel* F::*label, int left = Label_Left,
                               const char16_t* caption = nullptr) {
    return {TMeter_Kind::Label, name, top, label, nullptr, nullptr, nullptr, nullptr, nullptr, caption, false,
            nullptr, left};
}
constexpr TMeter_Control Edit(const char16_t* name, int top, TEdit* F::*edit, const char16_t* text = nullptr) {
    return {TMeter_Kind::Edit, name, top, nullptr, edit, nullptr, nullptr, nullptr, nullptr, text};
}
// A list always sits at Control_Left. Only its width varies; CB_Cut_After uses 70 so the frames
// label fits after it.
constexpr TMeter_Control List(const char16_t* name, int top, TComboBox* F::*list, const std::vector<String>* items,
                              void (F::*onChange)(TObject*) = nullptr, int width = Control_Width) {
    return {TMeter_Kind::List, name,    top,      nullptr,      nullptr, list, nullptr, nullptr, items,
            nullptr,          false,   onChange, Control_Left, width};
}
// A caption given here is one the text table does not supply; CB_Float is the one row in the
// tables that uses it.
constexpr TMeter_Control Check(const char16_t* name, int top, TCheckBox* F::*check, bool checked = false,
                               const char16_t* caption = nullptr) {
    return {TMeter_Kind::Check, name, top, nullptr, nullptr, nullptr, check, nullptr, nullptr, caption, checked};
}
constexpr TMeter_Control Radio(const char16_t* name, int top, TRadioButton* F::*radio, bool checked = false) {
    return {TMeter_Kind::Radio, name, top, nullptr, nullptr, nullptr, nullptr, radio, nullptr, nullptr, checked};
}

// The order matters: a node's stored code is used directly as the item index, so Swap_Ident 0
// shows "None".
const std::vector<String> Swap_Texts = {u"None", u"Type 1"};
// Index 0 is by type and 1 is by position. Sposta_Oggetti_Var lays the rows out by type only when
// the node's Var_List_Type is 0.
const std::vector<String> Var_Type_Texts = {u"By Type", u"By Position"};
// CB_Cut_After starts empty; FormShow fills it with "1" to "250" on each show.
const std::vector<String> No_Texts;
// Eleven items, "0" to "10", so item index i shows the number i.
const std::vector<String> Unit_Texts = Numbers(0, 10);

// The node page, row by row.
const TMeter_Control Node_Controls[] = {
    Check(u"CB_Enable_Node", 8, &F::CB_Enable_Node, true),
    Label(u"L_Node_Desc", 34, &F::L_Node_Desc),
    Edit(u"E_New_Node_Desc", 32, &F::E_New_Node_Desc),
    Radio(u"RB_ID_Primary", 58, &F::RB_ID_Primary, true),
    Edit(u"E_New_Node_ID_Pri", 58, &F::E_New_Node_ID_Pri, u"1"),
    Radio(u"RB_ID_Secondary", 84, &F::RB_ID_Secondary),
    Edit(u"E_New_Node_ID_Sec", 84, &F::E_New_Node_ID_Sec, u"1"),
    Check(u"CB_Node_State", 112, &F::CB_Node_State),
    Check(u"CB_Ident_Num", 136, &F::CB_Ident_Num),
    Label(u"L_Swap_IN", 162, &F::L_Swap_IN),
    List(u"CB_Swap_IN", 160, &F::CB_Swap_IN, &Swap_Texts),
    Check(u"CB_BCDtoINT_IN", 186, &F::CB_BCDtoINT_IN),
    Check(u"CB_SND_NKE", 210, &F::CB_SND_NKE),
    Check(u"CB_Reset_App", 234, &F::CB_Reset_App),
    Label(u"L_Var_Type", 262, &F::L_Var_Type),
    List(u"CB_Var_Type", 260, &F::CB_Var_Type, &Var_Type_Texts),
    Label(u"L_Cut_After", 290, &F::L_Cut_After),
    // The number of frames stands after the short list.
    List(u"CB_Cut_After", 288, &F::CB_Cut_After, &No_Texts, nullptr, 70),
    Label(u"L_Frames", 290, &F::L_Frames, Control_Left + 78),
};

// The variable page; Sposta_Oggetti_Var places its rows.
const TMeter_Control Variable_Controls[] = {
    Check(u"CB_Var_En", 8, &F::CB_Var_En, true),
    Label(u"L_Var_Desc", 34, &F::L_Var_Desc),
    Edit(u"E_New_Var_Desc", 32, &F::E_New_Var_Desc),
    Label(u"L_Var_ToD", 0, &F::L_Var_ToD),
    List(u"CB_Var_ToD", 0, &F::CB_Var_ToD, &Type_Of_Data_Texts, &F::CB_Var_ToDChange),
    Label(u"L_VIF_ASCII", 0, &F::L_VIF_ASCII),
    Edit(u"E_VIF_ASCII", 0, &F::E_VIF_ASCII),
    Label(u"L_Var_FF", 0, &F::L_Var_FF),
    List(u"CB_Var_FF", 0, &F::CB_Var_FF, &Function_Field_Texts),
    Label(u"L_Var_Dim", 0, &F::L_Var_Dim),
    List(u"CB_Var_Dim", 0, &F::CB_Var_Dim, &Dimension_Texts, &F::CB_Var_DimChange),
    Label(u"L_Length", 0, &F::L_Length),
    Edit(u"E_Length", 0, &F::E_Length),
    Label(u"L_Var_Unit", 0, &F::L_Var_Unit),
    List(u"CB_Var_Unit", 0, &F::CB_Var_Unit, &Unit_Texts),
    Check(u"CB_Scale", 0, &F::CB_Scale),
    Label(u"L_Sto_Num", 0, &F::L_Sto_Num),
    Edit(u"E_Sto_Num", 0, &F::E_Sto_Num),
    Label(u"L_Tariff", 0, &F::L_Tariff),
    Edit(u"E_Tariff", 0, &F::E_Tariff),
    Label(u"L_VIFE", 0, &F::L_VIFE),
    List(u"CB_VIFE", 0, &F::CB_VIFE, &VIFE_Texts),
    Check(u"CB_BCDtoINT", 0, &F::CB_BCDtoINT),
    Check(u"CB_SWAP", 0, &F::CB_SWAP),
    Check(u"CB_TP_MR", 0, &F::CB_TP_MR),
    Check(u"CB_ForceInt32", 0, &F::CB_ForceInt32),
    Check(u"CB_Float", 0, &F::CB_Float, false, u"Convert in Float"),
    Label(u"L_PostOpe", 0, &F::L_PostOpe, Label_Left, u"Post Operation"),
    List(u"CB_PostOpe", 0, &F::CB_PostOpe, &Post_Operation_Texts),
    Label(u"L_Position", 0, &F::L_Position),
    Edit(u"E_Position", 0, &F::E_Position),
};

// The buttons under the tree and the pages; a caption where the text table gives none.
const struct {
    // Foot buttons are placed at Left with the given Width, in a row at top 610.
    const char16_t* Name;
    int Left, Width;
    TFlatButton* F::*Button;
    void (F::*OnClick)(TObject* Sender);
    const char16_t* Caption;
} Foot_Buttons[] = {
    {u"Btn_ImportNet", 8, 130, &F::Btn_ImportNet, &F::Btn_ImportNetClick, nullptr},
    {u"Btn_Export_Map", 146, 130, &F::Btn_Export_Map, &F::Btn_Export_MapClick, nullptr},
    {u"Btn_SNMP", 284, 130, &F::Btn_SNMP, &F::Btn_SNMPClick, u"SNMP Access"},
    {u"Btn_OK", 596, 84, &F::Btn_OK, &F::LbButton2Click, nullptr},
    {u"Btn_Cancel", 688, 84, &F::Btn_Cancel, &F::LbButton4Click, nullptr},
};

// Creates the controls in table order, parents them to P and stores each one in its form field.
// The OnChange lambdas hold a reference to Form; they stay valid because the form owns the
// controls.
void Make_Page_Controls(F& Form, TWinControl* p, std::span<const TMeter_Control> Controls) {
    for (const TMeter_Control& c : Controls) {
        switch (c.Kind) {
        case TMeter_Kind::Label:
            Form.*c.Label = Make_Label(p, c.Name, c.Left, c.Top);
            if (c.Text) (Form.*c.Label)->SetCaption(c.Text);
            break;
        case TMeter_Kind::Edit:
            Form.*c.Edit = Make_Edit(p, c.Name, c.Top);
            if (c.Text) (Form.*c.Edit)->SetText(c.Text);
            break;
        case TMeter_Kind::List:
            Form.*c.List = Make_Combo(p, c.Name, c.Top, *c.Items, c.Left, c.Width);
            // The handler pointer is captured by value, so the lambda does not depend on the table
            // row once the loop moves on.
            if (c.OnChange) (Form.*c.List)->OnChange = [&Form, h = c.OnChange](TObject* s) { (Form.*h)(s); };
            break;
        case TMeter_Kind::Check:
            Form.*c.Check = Make_Check(p, c.Name, c.Top);
            if (c.Checked) (Form.*c.Check)->SetChecked(true);
            if (c.Text) (Form.*c.Check)->SetCaption(c.Text);
            break;
        case TMeter_Kind::Radio:
            Form.*c.Radio = Make_Radio(p, c.Name, c.Top);
            if (c.Checked) (Form.*c.Radio)->SetChecked(true);
            break;
        }
    }
}

// The network's tree, with its menu of copying, pasting and deleting.
void Make_Tree_View(F& Form) {
    // The tree fills x 8 to 348 and y 96 to 596, beside the page control that starts at x 356.
    Form.TW = new TTreeView(&Form);
    Form.TW->SetName(u"TW");
    Form.TW->SetParent(&Form);
    Form.TW->SetBounds(8, 96, 340, 500);
    // The user cannot rename items in place; captions change only through the add or modify
    // buttons on the pages.
    Form.TW->ReadOnly = true;
    Form.TW->SetRowSelect(true);
    Form.TW->SetHideSelection(false);
    // Clicks and selection changes, including keyboard moves, both go to TWClick, so the pages
    // always follow the selection.
    Form.TW->OnClick = [&Form](TObject* s) { Form.TWClick(s); };
    Form.TW->OnChange = [&Form](TObject* s, TTreeNode*) { Form.TWClick(s); };
    Form.PM_Tree = new TPopupMenu(&Form);
    Form.CopyVariable1 = Make_Item(Form.PM_Tree, u"Copy Variable", [&Form](TObject* s) { Form.CopyVariable1Click(s); });
    Form.PasteVariable1 = Make_Item(Form.PM_Tree, u"Paste Variable", [&Form](TObject* s) { Form.PasteVariable1Click(s); });
    // The caption "-" makes the item a menu separator.
    Make_Item(Form.PM_Tree, u"-", nullptr);
    Form.CopyNode1 = Make_Item(Form.PM_Tree, u"Copy Node", [&Form](TObject* s) { Form.CopyNode1Click(s); });
    Form.PasteNode1 = Make_Item(Form.PM_Tree, u"Paste Node", [&Form](TObject* s) { Form.PasteNode1Click(s); });
    Make_Item(Form.PM_Tree, u"-", nullptr);
    Form.DeleteItems1 = Make_Item(Form.PM_Tree, u"Delete Items", [&Form](TObject* s) { Form.btn_Delete_ItemClick(s); });
    // Paste stays disabled until something has been copied. FormShow enables it again from
    // Copy_Var and Copy_Node on every show.
    Form.PasteVariable1->Enabled = false;
    Form.PasteNode1->Enabled = false;
    Form.TW->SetPopupMenu(Form.PM_Tree);
}

// The page control with the node's and the variable's page, tabs on the left.
void Make_Edit_Pages(F& Form) {
    // The page control spans x 356 to 772, ending 8 pixels inside the 780-pixel client width, the
    // same margin the Cancel button keeps (688 + 84).
    Form.PC_Edit = new TExPageControl(&Form);
    Form.PC_Edit->SetName(u"PC_Edit");
    Form.PC_Edit->SetParent(&Form);
    Form.PC_Edit->SetBounds(356, 96, 416, 500);
    Form.PC_Edit->SetTabStyle(tsDotNet);
    Form.PC_Edit->SetTabPosition(tpLeft);
    Form.PC_Edit->SetMultiLine(true);
    Form.PC_Edit->SetActiveColor(clSkyBlue);
    Form.PC_Edit->TabMargin().SetTopMargin(10);
    Form.PC_Edit->TabMargin().SetRightMargin(20);
    Form.PC_Edit->SetTabOverlap(0);
    Form.PC_Edit->SetDefaultTabColor(Page_Colour);
    Form.PC_Edit->SetTabBackGroundColor(Page_Colour);
    TFont tabs;
    tabs.SetName(u"Verdana");
    // A negative font height sets the character height in pixels, here 13, rather than the cell
    // height.
    tabs.SetHeight(-13);
    Form.PC_Edit->Font().Assign(&tabs);
    Form.PC_Edit->SetActiveFont(tabs);
    // The sheets are owned by the form and attached to PC_Edit. They are created nodes first,
    // which gives the tab order.
    auto page = [&Form](const char16_t* name) {
        auto* s = new TExTabSheet(&Form);
        s->SetName(name);
        s->SetExPageControl(Form.PC_Edit);
        s->SetColor(Page_Colour);
        s->SetColorTo(clNone);
        s->SetTabColor(Page_Colour);
        s->SetTabColorTo(clNone);
        s->SetImageIndex(-1);
        // The controls on the page keep the window's face.
        s->Font().Assign(&Form.Font());
        return s;
    };
    Form.TS_Nodes = page(u"TS_Nodes");
    Form.TS_Variables = page(u"TS_Variables");
}

}  // namespace

// The order of steps matters. The tree and the page control must exist before Make_Page_Controls
// can parent the rows to TS_Nodes and TS_Variables, and the handlers are hooked last, once every
// field they touch has been set.
TFMeter_Bus::TFMeter_Bus(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"FMeter_Bus");
    Set_Shell_Form_Look(this);
    Make_Title_Panel(this, Client_Width, &L_SW_Code, &L_SW_Desc);
    L_MBus_NumByte = Make_Label(this, u"L_MBus_NumByte", 560, 74);
    Make_Tree_View(*this);
    Make_Edit_Pages(*this);

    Make_Page_Controls(*this, TS_Nodes, Node_Controls);
    // The node page's add button sits below the last row, which starts at 288 for the Cut After
    // list.
    btn_Add_Node = Make_Button(TS_Nodes, u"btn_Add_Node", Control_Left, 324, Control_Width, 28);
    btn_Add_Node->OnClick = [this](TObject* s) { btn_Add_NodeClick(s); };
    Make_Page_Controls(*this, TS_Variables, Variable_Controls);
    // The top is 0 here because Sposta_Oggetti_Var moves this button under the last visible
    // variable row.
    btn_Add_Var = Make_Button(TS_Variables, u"btn_Add_Var", Control_Left, 0, Control_Width, 28);
    btn_Add_Var->OnClick = [this](TObject* s) { btn_Add_VarClick(s); };

    for (const auto& b : Foot_Buttons) {
        // Stores the new button both in the form field named by the table and in a local variable,
        // so the caption and handler can be set without going back through the member pointer.
        TFlatButton* button = this->*b.Button = Make_Button(this, b.Name, b.Left, 610, b.Width, 30);
        if (b.Caption) button->SetCaption(b.Caption);
        button->OnClick = [this, h = b.OnClick](TObject* s) { (this->*h)(s); };
    }

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFMeter_Bus::~TFMeter_Bus() = default;

// Runs once, when the form is created. It empties the copy and paste clipboard, widens two
// drop-downs, and lays out the variable page in its by-type form before Set_Lang applies the
// captions.
void TFMeter_Bus::FormCreate(TObject*) {
    Copy_Var.reset();
    Copy_Node.reset();
    Widen_Drop_Down(CB_Var_ToD, 30);
    Widen_Drop_Down(CB_VIFE, 65);
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(Client_Width);
    SetClientHeight(Client_Height);
    // An initial setting read from the parameter file. For model 21, FormShow sets the visibility
    // again from the Map_Type_808 it reads.
    Btn_SNMP->SetVisible(Model_Code == 21 && Read_Map_Type(Path_ParGen) == 0);
    PC_Edit->SetActivePage(TS_Nodes);
    Sposta_Oggetti_Var(0);
    Set_Lang();
}

// The list is as wide as its widest item, with room for the combo's own
// decoration and a scroll bar when it scrolls; it opens right-aligned.
void TFMeter_Bus::Widen_Drop_Down(TComboBox* Combo, int Extra) {
    // Each item is measured in the form's font, plus 12. For example, a widest text of 150 px
    // gives 162; with Extra 30 that is 192, and with 12 items and a DropDownCount of 8 a scroll
    // bar width of 17 makes 209. On a 200-px combo, 209 > 200 - 17, so the list opens 209 px wide.
    // A shorter list keeps the combo's own width.
    TBitmap measure;
    measure.Canvas().SetFont(Font());
    int widest = 0;
    for (int i = 0; i < Combo->Items().Count(); ++i)
        widest = std::max(widest, measure.Canvas().TextWidth(Combo->Items()[i]) + 12);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    int width = widest + Extra;
    if (Combo->Items().Count() > Combo->DropDownCount())
        width += scroll;
    if (width > Combo->Width() - scroll)
        Combo->SetDroppedWidth(width);
    Combo->SetDropDownAlignRight(true);
}

// Sets every translated caption from Lang_Table. Btn_SNMP, CB_Float and L_PostOpe keep the
// captions given at construction. The add buttons start in their "add" state, the state their
// click handlers test for.
void TFMeter_Bus::Set_Lang() {
    SetCaption(Lang_Table[743]);
    L_SW_Desc->SetCaption(Lang_Table[744]);
    Btn_OK->SetCaption(Lang_Table[745]);
    Btn_Cancel->SetCaption(Lang_Table[746]);
    Btn_ImportNet->SetCaption(Lang_Table[747]);
    Btn_Export_Map->SetCaption(Lang_Table[906]);
    TS_Nodes->SetCaption(Lang_Table[748]);
    TS_Variables->SetCaption(Lang_Table[749]);
    CB_Enable_Node->SetCaption(Lang_Table[750]);
    L_Node_Desc->SetCaption(Lang_Table[751]);
    RB_ID_Primary->SetCaption(Lang_Table[752]);
    RB_ID_Secondary->SetCaption(Lang_Table[753]);
    CB_Node_State->SetCaption(Lang_Table[754]);
    CB_Ident_Num->SetCaption(Lang_Table[755]);
    L_Swap_IN->SetCaption(Lang_Table[756]);
    CB_BCDtoINT_IN->SetCaption(Lang_Table[757]);
    CB_SND_NKE->SetCaption(Lang_Table[758]);
    CB_Reset_App->SetCaption(Lang_Table[759]);
    L_Var_Type->SetCaption(Lang_Table[760]);
    L_Cut_After->SetCaption(Lang_Table[761]);
    L_Frames->SetCaption(Lang_Table[762]);
    btn_Add_Node->SetCaption(Lang_Table[Text_Add_Node]);
    CB_Var_En->SetCaption(Lang_Table[765]);
    L_Var_Desc->SetCaption(Lang_Table[766]);
    L_Var_ToD->SetCaption(Lang_Table[767]);
    L_VIF_ASCII->SetCaption(Lang_Table[768]);
    L_Var_FF->SetCaption(Lang_Table[769]);
    L_Var_Dim->SetCaption(Lang_Table[770]);
    L_Length->SetCaption(Lang_Table[771]);
    L_Var_Unit->SetCaption(Lang_Table[772]);
    CB_Scale->SetCaption(Lang_Table[773]);
    L_Sto_Num->SetCaption(Lang_Table[774]);
    L_Tariff->SetCaption(Lang_Table[775]);
    L_VIFE->SetCaption(Lang_Table[776]);
    CB_BCDtoINT->SetCaption(Lang_Table[777]);
    CB_SWAP->SetCaption(Lang_Table[778]);
    CB_TP_MR->SetCaption(Lang_Table[779]);
    L_Position->SetCaption(Lang_Table[780]);
    btn_Add_Var->SetCaption(Lang_Table[Text_Add_Var]);
    CB_ForceInt32->SetCaption(Lang_Table[971]);
}

// OnChange is detached while the items are cleared so that TWClick does not run against a tree
// that is only half emptied. After the call the tree has no root (NODE_ORIG is null), and the
// caller must add one before adding nodes.
void TFMeter_Bus::Clear_Network() {
    TW->OnChange = nullptr;
    TW->Items().Clear();
    TW->OnChange = [this](TObject* s, TTreeNode*) { TWClick(s); };
    Nodi_List.clear();
    NODE_ORIG = NODE_ID = SELECT_NODE = nullptr;
    IND_NODO = IND_VAR = -1;
}

// Every show rebuilds the window from the files: the parameter file first, because Layout_Rules
// and the SNMP button depend on it, then the network itself.
void TFMeter_Bus::FormShow(TObject*) {
    CB_Cut_After->Items().Clear();
    // Cut_After is stored as an item index, so a stored 0 shows as "1" and a stored 249 as "250".
    for (const String& s : Numbers(1, 250)) CB_Cut_After->Items().Add(s);
    CB_Cut_After->SetItemIndex(0);
    Is_Change = false;
    Network_Imported = false;
    Clear_Network();
    // The root is added before Load_Network, which hangs each node under NODE_ORIG.
    NODE_ORIG = TW->Items().AddChild(nullptr, Root_Caption);
    const TMBus_ParGen pg = Read_MBus_ParGen(Path_ParGen, Model_Code);
    Auto_Calc_Byte_Used = pg.Auto_Calc_Byte_Used;
    Working_Mode = pg.Working_Mode;
    Num_Byte_Par_Gen = pg.Num_Byte_Par_Gen;
    Map_Type_808 = pg.Map_Type_808;
    // The values above are then the defaults, which the image builder does not take.
    if (const String why = MBus_ParGen_Unreadable(Path_ParGen); !why.empty())
        MessageDlg(Lang_Message(1387, {why}), mtWarning, TMsgDlgButtons{mbOK});
    if (Model_Code == 21)
        Btn_SNMP->SetVisible(Map_Type_808 == 0);
    Load_Network();
    NODE_ORIG->Expand(false);
    // Loading leaves nothing selected, so Aggiorna_Label shows the pages in their "add a new node"
    // state.
    NODE_ID = SELECT_NODE = nullptr;
    IND_NODO = IND_VAR = -1;
    Aggiorna_Label();
    Sposta_Oggetti_Var(0);
    // The clipboard survives between shows, because only FormCreate empties it, so a node or
    // variable copied during an earlier show can still be pasted.
    PasteVariable1->Enabled = Copy_Var != nullptr;
    PasteNode1->Enabled = Copy_Node != nullptr;
    // Cleared again after loading so the window opens unchanged, whatever the calls above did.
    Is_Change = false;
    Aggiorna_Label_Num_Byte();
}

// Reads the network and mirrors it in the tree. A reading that stopped is
// shown, and the nodes read until then stay.
void TFMeter_Bus::Load_Network() {
    // Taken before the file is read: a change while it is read is then a
    // change at OK too, never one that slips by.
    Shown_File = FileIdentityOf(Path_M_Bus);
    // An empty string means the whole file was read. Otherwise Nodi_List keeps the nodes read
    // before the stop.
    const String error = Read_MBus_Network(Path_M_Bus, Model_Code, Nodi_List);
    Load_Incomplete = !error.empty();
    Load_Error = error;
    // Records the keys of the nodes as read. Changed_Question later compares them with the file
    // and with the edited list to count the nodes a save would replace.
    Shown_Nodes = MBus_Node_Keys(Nodi_List, Model_Code);
    for (const auto& n : Nodi_List) {
        // Node and tree item are appended in the same order, so a tree item's Index() is its
        // node's position in Nodi_List. TWClick relies on this.
        TTreeNode* item = TW->Items().AddChild(NODE_ORIG, u"ID " + IntToStr(Active_ID(*n)) + u" - " + n->Description);
        for (const auto& v : n->Var_List) TW->Items().AddChild(item, Var_Caption(v->Description));
    }
    // Refusals are reported only after a complete read. After a partial read, only the read error
    // is shown.
    if (Load_Incomplete)
        Error_Box(error);
    else
        Say_Stored_Refusals();
}

// A value the pages refuse is shown and kept as the file holds it, and a
// network beyond the converter's limits is shown as it stands; the user is
// told at once, in the words Update Device will refuse the project in.
void TFMeter_Bus::Say_Stored_Refusals() {
    // If Refusals_Told was set, this one telling is skipped and the flag is cleared, so the next
    // load reports again.
    if (std::exchange(Refusals_Told, false))
        return;
    if (const String said = Network_Refusals(Path_M_Bus, Nodi_List); !said.empty())
        MessageDlg(said, mtWarning, TMsgDlgButtons{mbOK});
}

String TFMeter_Bus::Network_Refusals(const String& Path, const TNodi_List& List) const {
    String said;
    // Joins the non-empty lines with newlines. "A" then "B" gives "A\nB", and empty lines add
    // nothing.
    auto add = [&said](const String& line) {
        if (!line.empty()) said += (said.empty() ? String() : String(u"\n")) + line;
    };
    const String fileName = ExtractFileName(Path);
    if (PathEntryExists(Path)) {
        TXmlDocument doc;
        try {
            doc.LoadFromFile(Path);
            // The stored-value checks read the file's XML directly, so they see the text the file
            // holds rather than the numbers parsed into List.
            for (const TMBus_Stored_Refusal& r : MBus_Stored_Refusals(doc.DocumentElement(), Layout_Rules()))
                add(MBus_Stored_Refusal_Text(r, fileName));
        } catch (const Exception&) {
            // Read whole into List a moment ago; a change since then is OK's to find.
        }
    }
    // Then the checks on the network as a whole (how many nodes, what they take up), computed from
    // List.
    add(MBus_Network_Refusal(MBus_Network_Shapes(List), Layout_Rules(), fileName));
    return said;
}

// Built from the fields FormShow read from the parameter file, so the checks follow the model, map
// type and working mode currently loaded.
TMBus_Layout_Rules TFMeter_Bus::Layout_Rules() const {
    TMBus_Layout_Rules rules;
    rules.Model = Model_Code;
    rules.Map_Type = Map_Type_808;
    rules.Working_Mode = Working_Mode;
    return rules;
}

// The :: prefix calls the free function of the same name rather than this member.
int TFMeter_Bus::Calcola_Byte_Usati() const { return ::Calcola_Byte_Usati(Nodi_List, Layout_Rules()); }

void TFMeter_Bus::Aggiorna_Label_Num_Byte() { L_MBus_NumByte->SetCaption(Lang_Table[810] + IntToStr(Calcola_Byte_Usati())); }

// No selection, or the root selected, leaves both indexes at -1. A node item (a child of the root)
// sets IND_NODO. A variable item (a grandchild) sets both indexes, with NODE_ID pointing at its
// parent node item.
void TFMeter_Bus::TWClick(TObject*) {
    TTreeNode* sel = TW->Selected();
    IND_NODO = IND_VAR = -1;
    NODE_ID = SELECT_NODE = nullptr;
    if (sel && NODE_ORIG && sel->Parent() == NODE_ORIG) {
        IND_NODO = sel->Index();
        NODE_ID = SELECT_NODE = sel;
    } else if (sel && NODE_ORIG && sel->Parent() && sel->Parent()->Parent() == NODE_ORIG) {
        IND_NODO = sel->Parent()->Index();
        IND_VAR = sel->Index();
        NODE_ID = sel->Parent();
        SELECT_NODE = sel;
    }
    // The tree mirrors the lists; an item without its node or variable selects nothing.
    if (IND_NODO >= int(Nodi_List.size()) ||
        (IND_VAR >= 0 && IND_VAR >= int(Nodi_List[IND_NODO]->Var_List.size()))) {
        IND_NODO = IND_VAR = -1;
        NODE_ID = SELECT_NODE = nullptr;
    }
    Aggiorna_Label();
}

// Codes are used directly as item indexes. A radio button is always checked: a nonzero
// Node_ID_Type selects secondary, and zero selects primary.
void TFMeter_Bus::Show_Node(const TNodo& n) {
    CB_Enable_Node->SetChecked(n.Enable);
    E_New_Node_Desc->SetText(n.Description);
    // The addresses and numbers as the file holds them, what no page takes too.
    E_New_Node_ID_Pri->SetText(n.Stored.Text(u"ID_Primary", n.Node_ID_Primary));
    E_New_Node_ID_Sec->SetText(n.Stored.Text(u"ID_Secondary", n.Node_ID_Secondary));
    CB_SND_NKE->SetChecked(n.Send_SNK == 1);
    CB_Reset_App->SetChecked(n.Reset_App == 1);
    CB_Node_State->SetChecked(n.Node_State == 1);
    CB_Ident_Num->SetChecked(n.Ident_Num == 1);
    CB_BCDtoINT_IN->SetChecked(n.BCDtoINT_IN == 1);
    CB_Swap_IN->SetItemIndex(n.Swap_Ident);
    CB_Var_Type->SetItemIndex(n.Var_List_Type);
    CB_Cut_After->SetItemIndex(n.Cut_After);
    (n.Node_ID_Type != 0 ? RB_ID_Secondary : RB_ID_Primary)->SetChecked(true);
}

// The defaults for a new node: enabled, both addresses "1", primary address, every option off, and
// the first item of each list.
void TFMeter_Bus::Reset_Node_Page() {
    CB_Enable_Node->SetChecked(true);
    E_New_Node_Desc->SetText(String());
    E_New_Node_ID_Pri->SetText(u"1");
    E_New_Node_ID_Sec->SetText(u"1");
    RB_ID_Primary->SetChecked(true);
    for (TCheckBox* c : {CB_SND_NKE, CB_Reset_App, CB_Node_State, CB_Ident_Num, CB_BCDtoINT_IN}) c->SetChecked(false);
    for (TComboBox* c : {CB_Swap_IN, CB_Var_Type, CB_Cut_After}) c->SetItemIndex(0);
}

// A new variable's defaults: enabled, first items, zero numbers and Position 1. Aggiorna_Label
// applies them when a node is selected, so the variable page is ready to add to that node.
void TFMeter_Bus::Reset_Var_Page() {
    CB_Var_En->SetChecked(true);
    E_New_Var_Desc->SetText(String());
    for (TComboBox* c : {CB_Var_ToD, CB_Var_FF, CB_Var_Dim, CB_Var_Unit, CB_VIFE, CB_PostOpe}) c->SetItemIndex(0);
    E_Sto_Num->SetText(u"0");
    E_Tariff->SetText(u"0");
    E_Length->SetText(u"0");
    E_Position->SetText(u"1");
    E_VIF_ASCII->SetText(String());
    for (TCheckBox* c : {CB_Scale, CB_BCDtoINT, CB_SWAP, CB_ForceInt32, CB_TP_MR}) c->SetChecked(false);
}

// A stored code without an item leaves its combo box without a selection.
void TFMeter_Bus::Show_Var(const TVariabile& v) {
    CB_Var_En->SetChecked(v.Enable);
    E_New_Var_Desc->SetText(v.Description);
    CB_Var_ToD->SetItemIndex(v.Type_Of_Data);
    CB_Var_FF->SetItemIndex(v.Function_Field);
    CB_Var_Dim->SetItemIndex(v.Dimension);
    CB_Var_Unit->SetItemIndex(v.Unita);
    CB_VIFE->SetItemIndex(v.VIFE);
    CB_PostOpe->SetItemIndex(v.Post_Operation);
    CB_Scale->SetChecked(v.Scale);
    E_Sto_Num->SetText(v.Stored.Text(u"StoNumber", v.Storage_Number));
    E_Tariff->SetText(v.Stored.Text(u"Tariff", v.Tariff));
    CB_BCDtoINT->SetChecked(v.BCDtoINT);
    CB_SWAP->SetChecked(v.SWAP == 1);
    E_Length->SetText(v.Stored.Text(u"Length", v.Length));
    E_VIF_ASCII->SetText(v.VIF_ASCII);
    CB_TP_MR->SetChecked(v.TP_Mod_Regs);
    CB_ForceInt32->SetChecked(v.ForceInteger32);
    CB_Float->SetChecked(v.Conv_Float);
    E_Position->SetText(v.Stored.Text(u"Position", v.Position));
}

// Chooses one of three states from the selection: nothing selected (add a node), a node selected
// (modify the node, add a variable), or a variable selected (add a node, modify the variable). The
// button captions set here are what the click handlers test.
void TFMeter_Bus::Aggiorna_Label() {
    if (IND_NODO < 0) {
        // Nothing selected: the pages offer a new node; the fields typed or
        // shown before stay, to start the new node from.
        btn_Add_Node->SetCaption(Lang_Table[Text_Add_Node]);
        btn_Add_Var->SetCaption(Lang_Table[Text_Add_Var]);
        for (TCheckBox* c : {CB_SND_NKE, CB_Reset_App, CB_Node_State, CB_Ident_Num, CB_BCDtoINT_IN})
            c->SetChecked(false);
        CB_Enable_Node->SetChecked(true);
    } else {
        const TNodo& n = *Nodi_List[IND_NODO];
        Show_Node(n);
        if (IND_VAR < 0) {
            btn_Add_Node->SetCaption(Lang_Table[Text_Modify_Node]);
            btn_Add_Var->SetCaption(Lang_Table[Text_Add_Var]);
            Reset_Var_Page();
        } else {
            btn_Add_Node->SetCaption(Lang_Table[Text_Add_Node]);
            btn_Add_Var->SetCaption(Lang_Table[Text_Modify_Var]);
            Show_Var(*n.Var_List[IND_VAR]);
        }
        // The variable rows follow the list type of the selected node. With nothing selected, the
        // last layout stays.
        Sposta_Oggetti_Var(n.Var_List_Type);
    }
    // Setting ItemIndex in code does not raise OnChange, so the enabled state of the dependent
    // edits is updated by hand here.
    CB_Var_ToDChange(nullptr);
    CB_Var_DimChange(nullptr);
    if (IND_VAR >= 0)
        PC_Edit->SetActivePage(TS_Variables);
    else if (IND_NODO >= 0)
        PC_Edit->SetActivePage(TS_Nodes);
}

// The ASCII edit is enabled only while the data type list is on the Type_VIF_ASCII item.
void TFMeter_Bus::CB_Var_ToDChange(TObject*) { E_VIF_ASCII->SetEnabled(CB_Var_ToD->ItemIndex() == Type_VIF_ASCII); }

void TFMeter_Bus::CB_Var_DimChange(TObject*) { E_Length->SetEnabled(CB_Var_Dim->ItemIndex() == Dim_Variable_Length); }

// Stacks the visible rows from top 58, 24 pixels apart. A hidden row takes the current top but
// does not advance it. Labels sit 2 pixels below their control's top, and the button 6 below. For
// example, by type with model 21 and map type 0: ToD 58, VIF 82, FF 106, Dim 130, Length 154, Unit
// 178, Sto 202, Tariff 226, VIFE 250, PostOpe 274, and the button at 304.
void TFMeter_Bus::Sposta_Oggetti_Var(int List_Type) {
    struct TRow {
        TControl* Label;  // nullptr: a check box or the button, a full row
        TControl* Control;
        bool Shown;
    };
    // Var_List_Type 0 means by type; any other value lays the page out as by position.
    const bool by_type = List_Type == 0;
    const bool optional = Map_Type_808 != 0;
    const TRow rows[] = {
        {L_Var_ToD, CB_Var_ToD, by_type},
        {L_VIF_ASCII, E_VIF_ASCII, by_type},
        {L_Var_FF, CB_Var_FF, by_type},
        {L_Var_Dim, CB_Var_Dim, true},
        {L_Length, E_Length, true},
        {L_Var_Unit, CB_Var_Unit, by_type},
        {nullptr, CB_Scale, by_type ? Model_Code != 21 : optional},
        {L_Sto_Num, E_Sto_Num, by_type},
        {L_Tariff, E_Tariff, by_type},
        {L_VIFE, CB_VIFE, by_type},
        {nullptr, CB_BCDtoINT, optional},
        {nullptr, CB_SWAP, optional},
        {nullptr, CB_TP_MR, optional},
        {nullptr, CB_ForceInt32, optional},
        {nullptr, CB_Float, by_type && Model_Code == 21 && Map_Type_808 == 1},
        {L_PostOpe, CB_PostOpe, true},
        {L_Position, E_Position, !by_type},
        {nullptr, btn_Add_Var, true},
    };
    int top = 58;
    for (const TRow& r : rows) {
        if (r.Label) {
            r.Label->SetVisible(r.Shown);
            r.Label->SetTop(top + 2);
        }
        r.Control->SetVisible(r.Shown);
        r.Control->SetTop(r.Control == btn_Add_Var ? top + 6 : top);
        if (r.Shown)
            top += Row_Step;
    }
}

// --- Nodes -------------------------------------------------------------------

bool TFMeter_Bus::Controllo_Dati_New_Nodo() {
    // Reads the address from the field of the chosen kind. A non-number becomes -1, which
    // Node_ID_Fault judges first; only then is the address checked for uniqueness.
    const bool secondary = RB_ID_Secondary->Checked();
    const Int64 id = StrToInt64Def((secondary ? E_New_Node_ID_Sec : E_New_Node_ID_Pri)->Text(), -1);
    if (const auto fault = Node_ID_Fault(id, secondary)) {
        Error_Box(Lang_Table[fault->Text]);
        return false;
    }
    if (!Check_Node_ID(id)) {
        Error_Box(Lang_Table[789]);
        return false;
    }
    return true;
}

// The node page's check compares with every node's address in use, whatever
// its kind, leaving out the node being modified.
bool TFMeter_Bus::Check_Node_ID(Int64 Number) const {
    // The node's own address is skipped only when the page modifies it, that is, a node with no
    // variable selected. For example, with active IDs 5 and 7, changing node 0 to 5 passes and to
    // 7 fails, while adding a node with 5 fails.
    const int self = IND_VAR < 0 ? IND_NODO : -1;
    for (int i = 0; i < int(Nodi_List.size()); ++i)
        if (i != self && Active_ID(*Nodi_List[i]) == Number)
            return false;
    return true;
}

// Uses the edit's text as typed, not the parsed number, with the address of the kind chosen on the
// radio buttons.
String TFMeter_Bus::Node_Caption() const {
    const TEdit* id = RB_ID_Primary->Checked() ? E_New_Node_ID_Pri : E_New_Node_ID_Sec;
    return u"ID " + id->Text() + u" - " + E_New_Node_Desc->Text();
}

// An address field left as the show filled it keeps the address and the
// file's text; the address of the kind not chosen is kept too when the
// field does not hold one. A combo box without a selection (a code the file
// holds that its list does not) keeps the stored code, as the variable page
// does. A check box or list applied keeps the file's text only where it
// gives the value shown and every door takes it.
void TFMeter_Bus::Fill_Node(TNodo& n) const {
    // An index of -1 (no item selected) keeps the stored code.
    auto pick = [](const TComboBox* c, int stored) { return c->ItemIndex() >= 0 ? c->ItemIndex() : stored; };
    // For example, suppose the file holds "007" for address 7. Leaving "007" changes nothing.
    // Typing "8" sets 8 and drops the stored text. Typing "7" parses to the same value, so the
    // stored text stays. Typing "abc" or a number above the maximum keeps 7.
    auto address = [&n](const TEdit* edit, const char16_t* attribute, Int64& field, bool secondary) {
        if (edit->Text() == n.Stored.Text(attribute, field)) return;
        const Int64 typed = In_Range_Or(edit->Text(), Max_Node_ID(secondary), field);
        if (typed == field) return;
        field = typed;
        n.Stored.Drop(attribute);
    };
    n.Enable = CB_Enable_Node->Checked();
    n.Description = E_New_Node_Desc->Text();
    address(E_New_Node_ID_Pri, u"ID_Primary", n.Node_ID_Primary, false);
    address(E_New_Node_ID_Sec, u"ID_Secondary", n.Node_ID_Secondary, true);
    n.Send_SNK = CB_SND_NKE->Checked() ? 1 : 0;
    n.Reset_App = CB_Reset_App->Checked() ? 1 : 0;
    n.Node_State = CB_Node_State->Checked() ? 1 : 0;
    n.Ident_Num = CB_Ident_Num->Checked() ? 1 : 0;
    n.BCDtoINT_IN = CB_BCDtoINT_IN->Checked() ? 1 : 0;
    n.Swap_Ident = pick(CB_Swap_IN, n.Swap_Ident);
    n.Var_List_Type = static_cast<Byte>(pick(CB_Var_Type, n.Var_List_Type));
    n.Cut_After = static_cast<Byte>(pick(CB_Cut_After, n.Cut_After));
    // Only the radio buttons decide the kind. Both addresses are kept whichever kind is active.
    n.Node_ID_Type = RB_ID_Primary->Checked() ? 0 : 1;
    const std::pair<const char16_t*, Int64> applied[] = {
        {u"Enable_Node", n.Enable},       {u"Send_SND_NKE", n.Send_SNK},       {u"Reset_App", n.Reset_App},
        {u"Node_State", n.Node_State},    {u"Ident_Num", n.Ident_Num},         {u"BCDtoINT_IN", n.BCDtoINT_IN},
        {u"Swap_IN", n.Swap_Ident},       {u"Var_List_Type", n.Var_List_Type}, {u"Cut_After", n.Cut_After},
        {u"Node_ID_Type", n.Node_ID_Type},
    };
    for (const auto& [attribute, value] : applied) n.Stored.Applied(attribute, value);
}

// Adding appends to Nodi_List and to the tree together, so the indexes stay matched. Its addresses
// start at 1, which is what an unparseable or out-of-range field falls back to. Modifying needs a
// node selected without a variable. A failed check leaves everything as it was.
void TFMeter_Bus::btn_Add_NodeClick(TObject*) {
    if (btn_Add_Node->Caption() == Lang_Table[Text_Add_Node]) {
        if (Controllo_Dati_New_Nodo()) {
            auto n = std::make_unique<TNodo>();
            n->Node_ID_Primary = n->Node_ID_Secondary = 1;
            Fill_Node(*n);
            TW->Items().AddChild(NODE_ORIG, Node_Caption());
            Nodi_List.push_back(std::move(n));
            Is_Change = true;
        }
    } else if (IND_NODO >= 0 && IND_VAR < 0 && Controllo_Dati_New_Nodo()) {
        NODE_ID->SetText(Node_Caption());
        Fill_Node(*Nodi_List[IND_NODO]);
        Is_Change = true;
    }
    // The caption is never "Add" while only a variable is selected, because Aggiorna_Label then
    // shows "Add" on the node button, so adding a node also works with a variable selected.
    NODE_ORIG->Expand(false);
    Aggiorna_Label_Num_Byte();
}

// --- Variables ---------------------------------------------------------------

bool TFMeter_Bus::Controllo_Dati_New_Var() {
    // Needs IND_NODO >= 0, which both callers ensure. A field that is not a number becomes -1, and
    // Var_Fault refuses it.
    TMBus_Var_Fields v;
    v.By_Type = Nodi_List[IND_NODO]->Var_List_Type == 0;
    v.Storage_Number = StrToInt64Def(E_Sto_Num->Text(), -1);
    v.Tariff = StrToInt64Def(E_Tariff->Text(), -1);
    v.Dimension = CB_Var_Dim->ItemIndex();
    v.Length = StrToInt64Def(E_Length->Text(), -1);
    v.Position = StrToInt64Def(E_Position->Text(), -1);
    if (const auto fault = Var_Fault(v)) {
        Error_Box(Lang_Table[fault->Text]);
        return false;
    }
    return true;
}

// A combo box without a selection (a code from a scan that its list does not
// hold) keeps the stored code. A number field left as the show filled it
// keeps the number and the file's text, shown or hidden by the list type.
void TFMeter_Bus::Fill_Var(TVariabile& v) const {
    auto pick = [](const TComboBox* c, int stored) { return c->ItemIndex() >= 0 ? c->ItemIndex() : stored; };
    // Unlike node addresses, there is no range check: a changed text that is not a number becomes
    // the fallback (0, or 1 for Position), and the stored text is dropped.
    auto number = [&v](const TEdit* edit, const char16_t* attribute, Int64& field, Int64 fallback) {
        if (edit->Text() == v.Stored.Text(attribute, field)) return;
        field = StrToInt64Def(edit->Text(), fallback);
        v.Stored.Drop(attribute);
    };
    v.Enable = CB_Var_En->Checked();
    v.Description = E_New_Var_Desc->Text();
    v.Type_Of_Data = pick(CB_Var_ToD, v.Type_Of_Data);
    v.Function_Field = pick(CB_Var_FF, v.Function_Field);
    v.Dimension = pick(CB_Var_Dim, v.Dimension);
    v.Unita = pick(CB_Var_Unit, v.Unita);
    v.VIFE = static_cast<Byte>(pick(CB_VIFE, v.VIFE));
    v.Post_Operation = static_cast<Byte>(pick(CB_PostOpe, v.Post_Operation));
    v.Scale = CB_Scale->Checked();
    v.BCDtoINT = CB_BCDtoINT->Checked();
    v.TP_Mod_Regs = CB_TP_MR->Checked();
    v.ForceInteger32 = CB_ForceInt32->Checked();
    v.Conv_Float = CB_Float->Checked();
    v.SWAP = CB_SWAP->Checked() ? 1 : 0;
    number(E_Sto_Num, u"StoNumber", v.Storage_Number, 0);
    number(E_Tariff, u"Tariff", v.Tariff, 0);
    v.VIF_ASCII = E_VIF_ASCII->Text();
    number(E_Length, u"Length", v.Length, 0);
    number(E_Position, u"Position", v.Position, 1);
    const std::pair<const char16_t*, Int64> applied[] = {
        {u"Enable", v.Enable},           {u"Type", v.Type_Of_Data},             {u"Fun_Field", v.Function_Field},
        {u"Dim", v.Dimension},           {u"Unit", v.Unita},                    {u"VIFE", v.VIFE},
        {u"Post_Operation", v.Post_Operation}, {u"Scale", v.Scale},             {u"BCDtoINT", v.BCDtoINT},
        {u"TP_Mod_Regs", v.TP_Mod_Regs}, {u"ForceInteger32", v.ForceInteger32}, {u"Conv_Float", v.Conv_Float},
        {u"SWAP", v.SWAP},
    };
    for (const auto& [attribute, value] : applied) v.Stored.Applied(attribute, value);
}

// Adding needs a selected node and appends the variable at the end of that node's list and tree
// item. NODE_ID is the node item even when a variable is selected. Modifying changes the list
// entry first, then renames its tree item from the new description.
void TFMeter_Bus::btn_Add_VarClick(TObject*) {
    if (btn_Add_Var->Caption() == Lang_Table[Text_Add_Var]) {
        if (NODE_ID && IND_NODO >= 0 && Controllo_Dati_New_Var()) {
            auto v = std::make_unique<TVariabile>();
            Fill_Var(*v);
            TW->Items().AddChild(NODE_ID, Var_Caption(v->Description));
            Nodi_List[IND_NODO]->Var_List.push_back(std::move(v));
            Is_Change = true;
        }
    } else if (IND_VAR >= 0 && Controllo_Dati_New_Var()) {
        TVariabile& v = *Nodi_List[IND_NODO]->Var_List[IND_VAR];
        Fill_Var(v);
        SELECT_NODE->SetText(Var_Caption(v.Description));
        Is_Change = true;
    }
    if (NODE_ORIG)
        NODE_ORIG->Expand(false);
    Aggiorna_Label_Num_Byte();
}

// --- Delete and clipboard -------------------------------------------------------

void TFMeter_Bus::btn_Delete_ItemClick(TObject*) {
    // With nothing selected, the whole network is cleared after confirmation. That counts as a
    // change only if there were nodes. With a node or variable selected, only that item is
    // removed.
    if (IND_NODO < 0) {
        if (Ask(Lang_Table[790])) {
            const bool had = !Nodi_List.empty();
            Clear_Network();
            NODE_ORIG = TW->Items().AddChild(nullptr, Root_Caption);
            Is_Change = Is_Change || had;
            Aggiorna_Label();
        }
    } else if (IND_VAR < 0) {
        if (Ask(Lang_Table[791])) {
            TTreeNode* item = NODE_ID;
            // The list entry is removed first. The tree item is then deleted with OnChange
            // detached, because its handler would read indexes that no longer match.
            // TWClick(nullptr) then rebuilds the selection from whatever the tree now selects, and
            // its bounds check covers the shorter list.
            Nodi_List.erase(Nodi_List.begin() + IND_NODO);
            TW->OnChange = nullptr;
            item->Delete();
            TW->OnChange = [this](TObject* s, TTreeNode*) { TWClick(s); };
            Is_Change = true;
            TWClick(nullptr);
        }
    } else if (Ask(Lang_Table[792])) {
        auto& vars = Nodi_List[IND_NODO]->Var_List;
        TTreeNode* item = SELECT_NODE;
        vars.erase(vars.begin() + IND_VAR);
        TW->OnChange = nullptr;
        item->Delete();
        TW->OnChange = [this](TObject* s, TTreeNode*) { TWClick(s); };
        Is_Change = true;
        TWClick(nullptr);
    }
    TW->Invalidate();
    Aggiorna_Label_Num_Byte();
}

// Copy_Var keeps what Copy_Of_Var returns until the next copy, across shows, and enables Paste.
void TFMeter_Bus::CopyVariable1Click(TObject*) {
    if (IND_NODO < 0 || IND_NODO >= int(Nodi_List.size())) {
        Error_Box(Lang_Table[794]);
        return;
    }
    const auto& vars = Nodi_List[IND_NODO]->Var_List;
    if (IND_VAR < 0 || IND_VAR >= int(vars.size())) {
        Error_Box(Lang_Table[793]);
        return;
    }
    Copy_Var = Copy_Of_Var(*vars[IND_VAR]);
    PasteVariable1->Enabled = true;
}

// Appends to the selected node, or to the parent node when a variable is selected. Each paste
// calls Copy_Of_Var again and stores its result, so Copy_Var remains for further pastes.
void TFMeter_Bus::PasteVariable1Click(TObject*) {
    if (!Copy_Var)
        Error_Box(Lang_Table[796]);
    else if (IND_NODO < 0)
        Error_Box(Lang_Table[797]);
    else {
        TW->Items().AddChild(NODE_ID, Var_Caption(Copy_Var->Description));
        Nodi_List[IND_NODO]->Var_List.push_back(Copy_Of_Var(*Copy_Var));
        Is_Change = true;
    }
    Aggiorna_Label_Num_Byte();
}

void TFMeter_Bus::CopyNode1Click(TObject*) {
    if (IND_NODO < 0 || IND_NODO >= int(Nodi_List.size())) {
        Error_Box(Lang_Table[795]);
        return;
    }
    Copy_Node = Copy_Of_Node(*Nodi_List[IND_NODO]);
    PasteNode1->Enabled = true;
}

// Returns silently when nothing is copied or the dialog does not exist. The dialog is given the
// list and starts from the copied node's kind and addresses.
void TFMeter_Bus::PasteNode1Click(TObject*) {
    if (!Copy_Node || !FNewIDNode)
        return;
    FNewIDNode->Nodi_List = &Nodi_List;
    (Copy_Node->Node_ID_Type == 1 ? FNewIDNode->RB_ID_Secondary : FNewIDNode->RB_ID_Primary)->SetChecked(true);
    FNewIDNode->E_New_Node_ID_Pri->SetText(IntToStr(Copy_Node->Node_ID_Primary));
    FNewIDNode->E_New_Node_ID_Sec->SetText(IntToStr(Copy_Node->Node_ID_Secondary));
    if (FNewIDNode->ShowModal() == mrOk) {
        const bool secondary = FNewIDNode->RB_ID_Secondary->Checked();
        const String pri = FNewIDNode->E_New_Node_ID_Pri->Text(), sec = FNewIDNode->E_New_Node_ID_Sec->Text();
        auto n = Copy_Of_Node(*Copy_Node);
        // An address from the dialog outside 0..maximum, or not a number, keeps the copied node's
        // address.
        n->Node_ID_Primary = In_Range_Or(pri, Max_Node_ID(false), n->Node_ID_Primary);
        n->Node_ID_Secondary = In_Range_Or(sec, Max_Node_ID(true), n->Node_ID_Secondary);
        n->Node_ID_Type = secondary ? 1 : 0;
        // The dialog gives the pasted meter its own address.
        for (const char16_t* a : {u"ID_Primary", u"ID_Secondary", u"Node_ID_Type"}) n->Stored.Drop(a);
        // The tree caption uses the dialog's text for the chosen kind, and the copied variables go
        // under the new item in list order.
        TTreeNode* item = TW->Items().AddChild(NODE_ORIG, u"ID " + (secondary ? sec : pri) + u" - " + n->Description);
        for (const auto& v : n->Var_List) TW->Items().AddChild(item, Var_Caption(v->Description));
        Nodi_List.push_back(std::move(n));
        Is_Change = true;
    }
    Aggiorna_Label_Num_Byte();
}

// --- OK and Cancel ---------------------------------------------------------------

void TFMeter_Bus::LbButton2Click(TObject*) {
    // A number the show named and the user left is refused, as Update
    // Device would refuse the file OK writes.
    if (const String stored = Stored_Refusal(); !stored.empty()) {
        // Only the first stored refusal is shown, and nothing is written.
        Error_Box(stored);
        return;
    }
    // Counted before any write, so the count written to the parameter file is the one for the
    // network written just before it.
    const int count = Calcola_Byte_Usati();
    // What Update Device refuses, in every mode: more meters than the
    // converter polls, values beyond its data area.
    const String refusal =
        MBus_Network_Refusal(MBus_Network_Shapes(Nodi_List), Layout_Rules(), ExtractFileName(Path_M_Bus));
    if (!refusal.empty()) {
        Error_Box(refusal);
        return;
    }
    // Only a warning: saving continues. For example, Num_Byte_Par_Gen 100 and a count of 120 shows
    // the message with "(100)".
    if (Model_Code != 21 && Working_Mode == 0 && !Auto_Calc_Byte_Used && count > Num_Byte_Par_Gen) {
        MessageDlg(Lang_Table[860] + u" (" + IntToStr(Num_Byte_Par_Gen) + u")", mtWarning, TMsgDlgButtons{mbOK});
    }
    if (!Confirm_Replace())
        return;
    // The network first: the count it uses goes to "ParGen.xml" only once
    // the network that uses it is written, so a failed save changes nothing.
    try {
        Write_MBus_Network(Path_M_Bus, Model_Code, Nodi_List);
    } catch (const Exception& e) {
        Error_Box(e.Message());
        return;
    }
    // What is written now is what this window shows: OK again after a
    // failure below asks nothing of it.
    Shown_File = FileIdentityOf(Path_M_Bus);
    Shown_Nodes = MBus_Node_Keys(Nodi_List, Model_Code);
    Load_Incomplete = false;
    try {
        // The count is written only when the parameters ask for automatic calculation and the
        // parameter file exists.
        if (Auto_Calc_Byte_Used && PathEntryExists(Path_ParGen))
            Write_NB_OUT(Path_ParGen, count);
    } catch (const Exception& e) {
        Error_Box(e.Message());
        return;
    }
    // The tree and list are emptied before the window closes; the next show reloads everything
    // from the file.
    Clear_Network();
    SetModalResult(mrOk);
}

// Serialises the edited list to XML in memory and runs the same stored-value rules the load used,
// so a refused stored number that the user left in place blocks OK.
String TFMeter_Bus::Stored_Refusal() const {
    TXmlDocument doc;
    doc.LoadFromUtf8(MBus_Network_Xml(Nodi_List, Model_Code));
    const std::vector<TMBus_Stored_Refusal> refusals = MBus_Stored_Refusals(doc.DocumentElement(), Layout_Rules());
    return refusals.empty() ? String() : MBus_Stored_Refusal_Text(refusals.front(), ExtractFileName(Path_M_Bus));
}

// Writing now would drop what the user has not seen: the nodes written to
// the file since the show (by another configurator on the project, by hand),
// or those the show could not read. He is told which file and what of it
// would go, and must say Yes himself. Nothing standing at the name now holds
// nothing to lose.
bool TFMeter_Bus::Confirm_Replace() const {
    const TFileIdentity now = FileIdentityOf(Path_M_Bus);
    if (now.Standing == TFileIdentity::Nothing)
        return true;
    // A file that changed since it was read is asked about first. Only a file that is unchanged
    // but was read incompletely gets the second question.
    if (now != Shown_File)
        return Ask_Default_No(Changed_Question());
    if (Load_Incomplete)
        return Ask_Default_No(Lang_Message(1109, {Path_M_Bus, Load_Error}));
    return true;
}

// Reads the file again. If it cannot be read, the question names the error. Otherwise it counts
// the nodes the save would replace from three key sets: as shown, on disk and as edited. For
// example, 2 of 4 nodes on disk gives the message with "2" and "4", while 0 gives the plain "file
// changed" question.
String TFMeter_Bus::Changed_Question() const {
    TNodi_List on_disk;
    const String error = Read_MBus_Network(Path_M_Bus, Model_Code, on_disk);
    if (!error.empty())
        return Lang_Message(1352, {Path_M_Bus, error});
    const std::vector<std::string> disk = MBus_Node_Keys(on_disk, Model_Code);
    const int replaced = MBus_Nodes_Replaced(Shown_Nodes, disk, MBus_Node_Keys(Nodi_List, Model_Code));
    if (replaced == 0)
        return Lang_Message(1351, {Path_M_Bus});
    return Lang_Message(1353, {Path_M_Bus, IntToStr(replaced), IntToStr(int(disk.size()))});
}

void TFMeter_Bus::LbButton4Click(TObject*) {
    // Unsaved changes need a Yes before the window closes; No keeps it open.
    if (Is_Change && !Ask(Lang_Table[798]))
        return;
    // Cancel keeps the network the file holds. One an import put there that
    // Update Device refuses is said before the window goes; what the show
    // found (a file it could not read, a network beyond the limits) the
    // show has said already.
    if (!Network_Imported) {
        SetModalResult(mrCancel);
        return;
    }
    constexpr int Kept_Refused_Text = 1581;
    TNodi_List kept;
    // A read error itself becomes the text reported. Only a complete read is checked against the
    // refusal rules.
    String refused = Read_MBus_Network(Path_M_Bus, Model_Code, kept);
    if (refused.empty())
        refused = Network_Refusals(Path_M_Bus, kept);
    // The user can still answer No and stay in the window.
    if (!refused.empty() && !Ask(Lang_Message(Kept_Refused_Text, {ExtractFileName(Path_M_Bus), refused})))
        return;
    SetModalResult(mrCancel);
}
