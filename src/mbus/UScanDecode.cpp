/*
 * Scans an M-Bus network, wired or wireless, and saves the meters found as a network file. Every
 * control is built in code: a parameter panel whose rows come from a table of control
 * descriptions, a wired result panel (a progress list and a tree), a wireless result panel (a grid
 * above a tree), the foot buttons and two timers. A scan runs on the thread object the window
 * owns. The thread's progress lines and the wireless meters it hears reach the window as calls
 * queued under that thread, and a one-second timer polls until the scan ends. Form_Style moves the
 * window between its stages: 1 for parameters, 2 and 3 for a wired scan running and its result, 4
 * and 5 for the same on wireless. The wireless meter list is shared with the thread and is read
 * under WMBus_Slave_Lock.
 */
#include "mbus/UScanDecode.h"

#include "controls/FlatButton.h"
#include "framework/DateUtils.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Files.h"
#include "framework/StdCtrls.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "grid/ExCGrid.h"
#include "mbus/MBusSaveConf.h"
#include "mbus/UInsertKeyWireless.h"
#include "mbus/UModbusStartAdd_SD.h"
#include "mbus/UScanModbusStart.h"
#include "shell/Globals.h"
#include "shell/Shell_Controls.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"

#include <memory>
#include <new>

// The window's global instance; it starts null.
TFScanDecode* FScanDecode = nullptr;

namespace {

constexpr int Client_Width = 640;
// The wireless layout is 48 pixels taller (571 against 523). All three body panels are sized from
// the wired height: 523 − 64 − 48 = 411.
constexpr int Client_Height_Wired = 523, Client_Height_Wireless = 571;
constexpr int Title_Height = 64, Buttons_Height = 48;
// The parameter rows: section titles at x 16, other labels at 32, fields at
// 176; rows 24 pixels apart, 32 before a section title.
constexpr int Title_Left = 16, Label_Left = 32, Field_Left = 176, First_Row = 12, Row_Step = 24, Title_Step = 32;
// Each part of the address starts 66 pixels right of the one before. A dot stands 6 pixels after a
// 50-pixel field, so the first dot is at 176 + 50 + 6 = 232.
constexpr int IP_Step = 66, IP_Width = 50;
// Form_Style sets the lefts from these values: 16, then 16 + 150 + 8 = 174, then 332.
constexpr int Button_Left = 16, Button_Top = 10, Button_Width = 150, Button_Height = 28, Button_Gap = 8;
// The two columns of a "[NOT FOUND]" line of the progress list.
constexpr int Not_Found_Column = 70;
// Background colours of the wireless grid's rows, one for encrypted meters and one for plain ones.
constexpr TColor Encrypted_Colour = TColor(12172287), Plain_Colour = TColor(11075496);

// Update_Scan_Progress appends this marker to a line. LB_AvailableDeviceDrawItem looks for it to
// paint the line red in two columns.
const char16_t* const Not_Found = u"[NOT FOUND]";

// Only the first three columns are named; 3 to 12 are used by number. The last column, 12, holds
// the padlock picture and no text.
enum { Col_N, Col_DateTime, Col_Type, Col_Grid_Count = 13 };
// One width per grid column, in header order; Colomns_Width_Init applies them.
constexpr int Grid_Widths[Col_Grid_Count] = {40, 65, 90, 120, 90, 85, 110, 120, 90, 85, 110, 50, 70};
const char16_t* const Grid_Headers[Col_Grid_Count] = {u"N",
                                                      u"Date Time",
                                                      u"Message Type",
                                                      u"Manufacturer (LLA)",
                                                      u"Address (LLA)",
                                                      u"Version (LLA)",
                                                      u"Device Type (LLA)",
                                                      u"Manufacturer (ALA)",
                                                      u"Address (ALA)",
                                                      u"Version (ALA)",
                                                      u"Device Type (ALA)",
                                                      u"RSSI",
                                                      u"Cripted"};

// The mode codes in the order of the mode list "S", "T", "N1", "N2", "C".
constexpr int Mode_Codes[] = {WMBus_Mode_S, WMBus_Mode_T, WMBus_Mode_N1, WMBus_Mode_N2, WMBus_Mode_C};

// Makes a control with its parent also as owner, names it, puts it inside the parent and places it
// in one step.
template <class T>
T* Make(TWinControl* parent, const char16_t* name, int left, int top, int width, int height) {
    T* c = new T(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Top 0 is a placeholder: Move_Object_Type_Form sets each row's top later. The drop-down list
// style lets the user only pick an item, never type one.
TComboBox* Make_Combo(TWinControl* parent, const char16_t* name, int width = 150) {
    auto* c = Make<TComboBox>(parent, name, Field_Left, 0, width, 21);
    c->SetStyle(csDropDownList);
    return c;
}

// Replaces every item and selects one. With no index given, the first item is chosen.
void Fill(TComboBox* combo, std::initializer_list<String> items, int selected = 0) {
    combo->Items().Clear();
    for (const String& s : items) combo->Items().Add(s);
    combo->SetItemIndex(selected);
}

void Error_Box(const String& text) { MessageDlg(text, mtError, TMsgDlgButtons{mbOK}); }

// Keeps only the low byte, as two hex digits: 0x1A3 gives "A3".
String Hex2(int v) { return IntToHex(v & 0xFF, 2); }

// 26 gives "26 (1A)"; the hex part is the low byte only.
String Number_And_Hex(int v) { return IntToStr(v) + u" (" + Hex2(v) + u")"; }

// The pictures of the lists: a meter, a record and a detail line for the
// trees' levels; a closed and an open padlock for the grid.
// Adds a picture drawn on a fuchsia ground, which stays transparent.
void Add_Picture(TImageList& list, const std::function<void(TCanvas&)>& draw) {
    // A 16 by 16 bitmap fully painted fuchsia before drawing, so anything the drawing leaves
    // untouched becomes transparent.
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas().Brush().SetColor(clFuchsia);
    b.Canvas().FillRect(TRect{0, 0, 16, 16});
    draw(b.Canvas());
    // Every fuchsia pixel is masked out, so a picture must not use fuchsia for a visible part.
    list.AddMasked(b, clFuchsia);
}

// The pictures are added in this order, so they take indices 0, 1 and 2 of the list.
void Fill_Tree_Pictures(TImageList& list) {
    Add_Picture(list, [](TCanvas& c) {
        c.Pen().SetColor(clNavy);
        c.Brush().SetColor(clSilver);
        c.Rectangle(1, 1, 15, 15);
        c.Brush().SetColor(clWhite);
        c.Rectangle(3, 3, 13, 8);
    });
    Add_Picture(list, [](TCanvas& c) {
        c.Pen().SetColor(clNavy);
        c.Brush().SetColor(clSkyBlue);
        c.Rectangle(3, 3, 13, 13);
    });
    Add_Picture(list, [](TCanvas& c) {
        c.Pen().SetColor(clTeal);
        c.Brush().SetColor(clTeal);
        c.Ellipse(5, 5, 11, 11);
    });
}

// The closed padlock is added first (index 0) and the open one second (index 1).
// Update_Wireless_Slave_Row picks 0 for encrypted meters and 1 for plain ones.
void Fill_Grid_Pictures(TImageList& list) {
    auto padlock = [&list](bool open) {
        Add_Picture(list, [open](TCanvas& c) {
            c.Pen().SetColor(clBlack);
            c.Pen().SetWidth(2);
            c.Brush().SetStyle(bsClear);
            // The shackle's arc and its left leg; only the closed padlock also draws the right
            // leg.
            c.Arc(4, 1, 12, 10, 12, 5, 4, 5);
            c.MoveTo(4, 5);
            c.LineTo(4, 8);
            if (!open) {
                c.MoveTo(11, 5);
                c.LineTo(11, 8);
            }
            c.Pen().SetWidth(1);
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(open ? clGreen : clMaroon);
            c.Rectangle(2, 7, 14, 15);
        });
    };
    padlock(false);
    padlock(true);
}

}  // namespace

namespace {

using F = TFScanDecode;

// The parameter panel's controls in the order they are made, which is their tab order; Move_Object_Type_Form
// places their rows. A list row is a label "L_" + Name and a drop-down list "CB_" + Name; the IP fields and the
// COM list button are made by steps of their own.
enum class TScan_Kind { List_Row, Label, Bold_Label, List, Edit, Check, IP_Fields, COM_List_Button };

// Describes one control of the parameter panel. Only the member pointer that matches Kind is set;
// the others stay null.
struct TScan_Control {
    TScan_Kind Kind;
    const char16_t* Name = nullptr;
    TLabel* F::*Label = nullptr;
    TComboBox* F::*List = nullptr;
    TEdit* F::*Edit = nullptr;
    TCheckBox* F::*Check = nullptr;
    int Width = 0;  // 0: the kind's own
    const char16_t* Text = nullptr;  // an edit's first text
};

// Default width of a check box; most check rows use the panel's width past the label column.
constexpr int Check_Width = 400;

// A row made of a label and a list, with both fields given as pointers to members of the window.
constexpr TScan_Control List_Row(const char16_t* name, TLabel* F::*label, TComboBox* F::*list) {
    return {TScan_Kind::List_Row, name, label, list};
}
// A label that stands alone; bold ones are section titles.
constexpr TScan_Control Label(const char16_t* name, TLabel* F::*label, bool bold = false) {
    return {bold ? TScan_Kind::Bold_Label : TScan_Kind::Label, name, label};
}
// A list with no label of its own, at the field column.
constexpr TScan_Control List(const char16_t* name, TComboBox* F::*list, int width) {
    return {TScan_Kind::List, name, nullptr, list, nullptr, nullptr, width};
}
// An edit at the field column, with the text it starts with.
constexpr TScan_Control Edit(const char16_t* name, TEdit* F::*edit, int width, const char16_t* text) {
    return {TScan_Kind::Edit, name, nullptr, nullptr, edit, nullptr, width, text};
}
// A check box sits in the label column because its caption serves as the label.
constexpr TScan_Control Check(const char16_t* name, TCheckBox* F::*check, int width = Check_Width) {
    return {TScan_Kind::Check, name, nullptr, nullptr, nullptr, check, width};
}

// Make_Parameter_Panel walks this table in order, so a new entry's position sets its tab order.
// Move_Object_Type_Form still needs its own row call to place or show it.
const TScan_Control Parameter_Controls[] = {
    List_Row(u"ScanMethod", &F::L_ScanMethod, &F::CB_ScanMethod),
    List_Row(u"ScanBy", &F::L_ScanBy, &F::CB_ScanBy),
    List_Row(u"HardwareType", &F::L_HardwareType, &F::CB_HardwareType),
    Label(u"L_IP", &F::L_IP),
    {TScan_Kind::IP_Fields},
    Label(u"L_ComPort", &F::L_ComPort),
    List(u"CB_ComPort", &F::CB_ComPort, 100),
    {TScan_Kind::COM_List_Button},
    Label(u"L_Port", &F::L_Port),
    Edit(u"E_Port", &F::E_Port, 80, u"502"),
    Label(u"L_MBus_ParGen", &F::L_MBus_ParGen, true),
    List_Row(u"MBus_Baud", &F::L_MBus_Baud, &F::CB_MBus_Baud),
    List_Row(u"MBus_Parity", &F::L_MBus_Parity, &F::CB_MBus_Parity),
    List_Row(u"wMBus_Mode", &F::L_wMBus_Mode, &F::CB_wMBus_Mode),
    List_Row(u"wMBus_Radio_Channel", &F::L_wMBus_Radio_Channel, &F::CB_wMBus_Radio_Channel),
    Label(u"L_Option_Scan", &F::L_Option_Scan, true),
    Check(u"CB_Opt_App_Reset", &F::CB_Opt_App_Reset),
    Check(u"CB_Opt_SND_NKE", &F::CB_Opt_SND_NKE),
    Label(u"L_Opt_Cut_After", &F::L_Opt_Cut_After),
    Edit(u"E_Opt_Cut_After", &F::E_Opt_Cut_After, 50, u"3"),
    // Its list stands beside it on the same row.
    Check(u"CB_Opt_Use_Fix_C_Field", &F::CB_Opt_Use_Fix_C_Field, Field_Left - Label_Left - 4),
    List(u"CB_Opt_Use_Fix_C_Field_Value", &F::CB_Opt_Use_Fix_C_Field_Value, 80),
    Check(u"CB_Opt_Check_BCD_to_Int", &F::CB_Opt_Check_BCD_to_Int),
    Check(u"CB_Opt_Enable_Remote_Scan", &F::CB_Opt_Enable_Remote_Scan),
};

// The buttons at the foot, in their tab order; Set_Style shows those of the scan's stage.
TFlatButton* F::* const Foot_Buttons[] = {&F::Btn_StartScan, &F::Btn_StopScan, &F::Btn_AbortScan,
                                          &F::Btn_NewScan,   &F::Btn_SaveConf, &F::Btn_SaveConfManual};
// Parallel to Foot_Buttons: same order and count, because Make_Foot_Buttons reads both lists with
// one index.
const char16_t* const Foot_Button_Names[] = {u"Btn_StartScan", u"Btn_StopScan", u"Btn_AbortScan",
                                             u"Btn_NewScan",   u"Btn_SaveConf", u"Btn_SaveConfManual"};

}  // namespace

// The panel is aligned to the bottom. Every button starts at the same left and is hidden or moved
// by Form_Style. Each click goes through BtnClick, which tells the buttons apart by sender.
void TFScanDecode::Make_Foot_Buttons() {
    P_Buttons = Make<TPanel>(this, u"P_Buttons", 0, Client_Height_Wired - Buttons_Height, Client_Width, Buttons_Height);
    P_Buttons->SetAlign(alBottom);
    P_Buttons->SetBevelOuter(bvNone);
    for (size_t i = 0; i < std::size(Foot_Buttons); ++i) {
        TFlatButton* b = Make_Button(P_Buttons, Foot_Button_Names[i], Button_Left, Button_Top, Button_Width, Button_Height);
        b->OnClick = [this](TObject* s) { BtnClick(s); };
        // Stores the new button in the window field this member pointer names.
        this->*Foot_Buttons[i] = b;
    }
}

// The four parts of the converter's address, with the dots between them.
void TFScanDecode::Make_IP_Fields(TWinControl* p) {
    // These three lists must stay parallel: name, the field that receives the edit, and its
    // default part of the address.
    const char16_t* ip_names[] = {u"E_IP1", u"E_IP2", u"E_IP3", u"E_IP4"};
    TEdit** ips[] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    const char16_t* ip_defaults[] = {u"192", u"168", u"2", u"205"};
    for (int i = 0; i < 4; ++i) {
        *ips[i] = Make<TEdit>(p, ip_names[i], Field_Left + i * IP_Step, 0, IP_Width, 21);
        (*ips[i])->SetText(ip_defaults[i]);
        (*ips[i])->OnKeyPress = [this](TObject* s, Char& k) { KeyPress(s, k); };
    }
    // Three dots for four parts. Dot i stands at 176 + 66·i + 56.
    for (int i = 0; i < 3; ++i) {
        L_Dot[i] = Make_Label(p, u"L_Dot" + IntToStr(i + 1), Field_Left + i * IP_Step + IP_Width + 6, 0);
        L_Dot[i]->SetCaption(u".");
    }
}

void TFScanDecode::Make_COM_List_Button(TWinControl* p) {
    // At 176 + 100 + 6 = 282, just right of the 100-pixel COM list. Move_Object_Select_Hardware
    // places it again from the list's real width.
    Btn_COM_List = Make_Button(p, u"Btn_COM_List", Field_Left + 100 + 6, 0, 24, 21);
    Btn_COM_List->SetCaption(u"...");
    Btn_COM_List->SetHint(u"Update COM Ports List");
    Btn_COM_List->SetShowHint(true);
    Btn_COM_List->OnClick = [this](TObject* s) { Btn_COM_ListClick(s); };
}

// The parameter panel; Move_Object_Type_Form places its rows.
void TFScanDecode::Make_Parameter_Panel(int body_height) {
    // Starts at y 64, below the title panel.
    P_Main = Make<TPanel>(this, u"P_Main", 0, Title_Height, Client_Width, body_height);
    P_Main->SetBevelOuter(bvNone);
    TWinControl* p = P_Main;
    for (const TScan_Control& c : Parameter_Controls) {
        switch (c.Kind) {
        case TScan_Kind::List_Row:
            // Names are built from the row's name: "ScanMethod" gives L_ScanMethod and
            // CB_ScanMethod.
            this->*c.Label = Make_Label(p, String(u"L_") + c.Name, Label_Left, 0);
            this->*c.List = Make_Combo(p, (String(u"CB_") + c.Name).c_str());
            break;
        case TScan_Kind::Label:
        case TScan_Kind::Bold_Label:
            this->*c.Label = Make_Label(p, c.Name, Label_Left, 0);
            if (c.Kind == TScan_Kind::Bold_Label) (this->*c.Label)->Font().SetStyle(TFontStyles{fsBold});
            break;
        case TScan_Kind::List: this->*c.List = Make_Combo(p, c.Name, c.Width); break;
        case TScan_Kind::Edit:
            this->*c.Edit = Make<TEdit>(p, c.Name, Field_Left, 0, c.Width, 21);
            (this->*c.Edit)->SetText(c.Text);
            break;
        // Height 17 against 21 for the fields; Move_Object_Type_Form sets the vertical position.
        case TScan_Kind::Check: this->*c.Check = Make<TCheckBox>(p, c.Name, Label_Left, 0, c.Width, 17); break;
        case TScan_Kind::IP_Fields: Make_IP_Fields(p); break;
        case TScan_Kind::COM_List_Button: Make_COM_List_Button(p); break;
        }
    }
    // Start_Scan receives the chosen index (0 or 1) as a byte.
    Fill(CB_Opt_Use_Fix_C_Field_Value, {u"0x5X", u"0x7X"});
    // A change in any of these five lists lays the panel out again. CB_HardwareTypeChange only
    // calls Move_Object_Type_Form.
    for (TComboBox* c : {CB_HardwareType, CB_MBus_Baud, CB_MBus_Parity, CB_ScanBy, CB_ScanMethod})
        c->OnChange = [this](TObject* s) { CB_HardwareTypeChange(s); };
}

// The wired result panel: the progress list while scanning, the tree after.
void TFScanDecode::Make_Wired_Result_Panel(int body_height) {
    P_TreeView = Make<TPanel>(this, u"P_TreeView", 0, Title_Height, Client_Width, body_height);
    P_TreeView->SetBevelOuter(bvNone);
    L_ScanProgress = Make_Label(P_TreeView, u"L_ScanProgress", 16, 8);
    L_ScanProgress->Font().SetStyle(TFontStyles{fsBold});
    L_Num_Slave = Make_Label(P_TreeView, u"L_Num_Slave", Field_Left, 8);
    L_Num_Slave->Font().SetStyle(TFontStyles{fsBold});
    L_AvailableDevice = Make_Label(P_TreeView, u"L_AvailableDevice", 16, 32);
    const TAnchors all{akLeft, akTop, akRight, akBottom};
    // The list stays anchored on all four sides and fills the panel below the labels, 8 pixels
    // short of its foot.
    LB_AvailableDevice = Make<TListBox>(P_TreeView, u"LB_AvailableDevice", 16, 52, Client_Width - 32, body_height - 60);
    LB_AvailableDevice->SetStyle(lbOwnerDrawFixed);
    LB_AvailableDevice->SetItemHeight(16);
    LB_AvailableDevice->SetAnchors(all);
    // Drawn by the window so that "[NOT FOUND]" lines can be coloured and split into columns.
    LB_AvailableDevice->OnDrawItem = [this](TWinControl*, int i, TRect r, TOwnerDrawState) {
        LB_AvailableDeviceDrawItem(i, r);
    };
    // Both image lists are owned by the window. IL_Grid must exist before
    // Make_Wireless_Result_Panel hands it to the grid.
    IL_Tree = new TImageList(this);
    IL_Tree->SetSize(16, 16);
    Fill_Tree_Pictures(*IL_Tree);
    IL_Grid = new TImageList(this);
    IL_Grid->SetSize(16, 16);
    Fill_Grid_Pictures(*IL_Grid);

    // The tree covers the same area as the progress list; Show_Tree decides which of the two
    // shows.
    LST = Make_Tree(P_TreeView, u"LST", false);
    Place_Tree(LST, TRect{16, 32, Client_Width - 16, body_height - 8}, all, alNone);
}

// The wireless result panel: the grid of the meters heard over the tree of the one chosen.
void TFScanDecode::Make_Wireless_Result_Panel(int body_height) {
    P_View_Wireless = Make<TPanel>(this, u"P_View_Wireless", 0, Title_Height, Client_Width, body_height);
    P_View_Wireless->SetBevelOuter(bvNone);
    P_Grid_Wireless = Make<TPanel>(P_View_Wireless, u"P_Grid_Wireless", 0, 0, Client_Width, 200);
    P_Grid_Wireless->SetAlign(alTop);
    P_Grid_Wireless->SetBevelOuter(bvNone);
    // Fills the 200-pixel top panel; the splitter below lets the user resize it.
    EXG_Wireless = Make<TExColumnGrid>(P_Grid_Wireless, u"EXG_Wireless", 0, 0, Client_Width, 200);
    Set_Window_Grid_Look(EXG_Wireless);
    EXG_Wireless->SetAlign(alClient);
    EXG_Wireless->SetColCount(Col_Grid_Count);
    EXG_Wireless->SetRowCount(2);
    EXG_Wireless->SetFixedRows(1);
    EXG_Wireless->SetFixedCols(0);
    // Whole rows are selected and no cell can be edited.
    EXG_Wireless->SetOptions(EXG_Wireless->Options() + TGridOptions{goRowSelect} - TGridOptions{goEditing});
    EXG_Wireless->SetGridImages(IL_Grid);
    for (int c = 0; c < Col_Grid_Count; ++c) EXG_Wireless->Columns().Items(c)->SetHeader(Grid_Headers[c]);
    EXG_Wireless->OnClickCell = [this](TObject* s, int r, int c) { EXG_WirelessClickCell(s, r, c); };
    EXG_Wireless->OnDblClickCell = [this](TObject* s, int r, int c) { EXG_WirelessDblClickCell(s, r, c); };
    // Aligned before it has a parent: a new splitter stands at the left.
    Splitter_Wireless = new TSplitter(this);
    Splitter_Wireless->SetAlign(alTop);
    Splitter_Wireless->SetParent(P_View_Wireless);
    Splitter_Wireless->SetBounds(0, 200, Client_Width, 4);
    // The tree fills what is left below the splitter, from y 204.
    LST_Wireless = Make_Tree(P_View_Wireless, u"LST_Wireless", true);
    Place_Tree(LST_Wireless, TRect{0, 204, Client_Width, body_height}, TAnchors{akLeft, akTop}, alClient);
}

// The poll of a running scan, every second, and the wait for the thread before the window closes.
void TFScanDecode::Make_Timers() {
    // Both timers start disabled. The scan timer ticks once a second; the closing timer checks
    // every 100 ms.
    T_InScan = new TTimer(this);
    T_InScan->SetEnabled(false);
    T_InScan->SetInterval(1000);
    T_InScan->OnTimer = [this](TObject* s) { T_InScanTimer(s); };
    T_Closing = new TTimer(this);
    T_Closing->SetEnabled(false);
    T_Closing->SetInterval(100);
    T_Closing->OnTimer = [this](TObject* s) { T_ClosingTimer(s); };
}

// The thread may be passed in. If it is null, FormCreate makes one, so the window always has a
// thread after creation.
TFScanDecode::TFScanDecode(TComponent* AOwner, std::unique_ptr<TMBusScanDecode> Thread)
    : TForm(AOwner), TR_ScanDecode(std::move(Thread)) {
    SetName(u"FScanDecode");
    Set_Shell_Form_Look(this);
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetClientWidth(Client_Width);
    SetClientHeight(Client_Height_Wired);

    // Order matters: the title takes the top before the foot panel takes the bottom. The wired
    // panel must come before the wireless one, because it makes IL_Grid, which the grid uses.
    P_Title = Make_Title_Panel(this, Client_Width, &L_SW_Code, &L_SW_Desc);
    P_Title->SetAlign(alTop);
    Make_Foot_Buttons();
    // 523 − 64 − 48 = 411 pixels for each body panel.
    const int body_height = Client_Height_Wired - Title_Height - Buttons_Height;
    Make_Parameter_Panel(body_height);
    Make_Wired_Result_Panel(body_height);
    Make_Wireless_Result_Panel(body_height);
    Make_Timers();

    // Handlers are set last, once every control they touch exists.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TFScanDecode::~TFScanDecode() {
    // The thread ends first (it may queue a last report), then its queued
    // reports go unrun: the window is going.
    TMBusScanDecode* tag = TR_ScanDecode.get();
    TR_ScanDecode.reset();
    TThread::RemoveQueuedEvents(tag);
    // The trees are emptied only after the thread is gone and its queued reports are dropped, so
    // no report can fill them again.
    Clear_Trees();
}

void TFScanDecode::FormCreate(TObject*) {
    // Made here only when the constructor received none.
    if (!TR_ScanDecode) TR_ScanDecode = std::make_unique<TMBusScanDecode>(false);
    // With Form_Type 0, Wireless_Method is false and the scan method row stays hidden.
    Form_Type = 0;
    Colomns_Width_Init();
    Set_Lang();
    CB_ScanMethod->SetItemIndex(0);
}

void TFScanDecode::Set_Lang() {
    SetCaption(Lang_Table[1200]);
    L_SW_Code->SetCaption(Lang_Table[1201]);
    L_SW_Desc->SetCaption(Lang_Table[1202]);
    L_ScanMethod->SetCaption(Lang_Table[1231]);
    Fill(CB_ScanMethod, {Lang_Table[1232], Lang_Table[1233]});
    L_ScanBy->SetCaption(Lang_Table[1203]);
    Fill(CB_ScanBy, {Lang_Table[1204], Lang_Table[1205]});
    L_HardwareType->SetCaption(Lang_Table[1206]);
    Fill(CB_HardwareType, {Lang_Table[1207], Lang_Table[1208]});
    L_IP->SetCaption(Lang_Table[1209]);
    L_ComPort->SetCaption(Lang_Table[1210]);
    L_Port->SetCaption(Lang_Table[1236]);
    L_MBus_ParGen->SetCaption(Lang_Table[1211]);
    L_MBus_Baud->SetCaption(Lang_Table[1212]);
    // Index 3 is 2400 baud, the same value StartScan falls back to. Parity starts at index 1,
    // EVEN.
    Fill(CB_MBus_Baud, {u"300", u"600", u"1200", u"2400", u"4800", u"9600", u"19200", u"38400"}, 3);
    L_MBus_Parity->SetCaption(Lang_Table[1213]);
    Fill(CB_MBus_Parity, {u"NONE", u"EVEN", u"ODD"}, 1);
    L_wMBus_Mode->SetCaption(Lang_Table[1234]);
    // This order must match Mode_Codes, which StarScanWireless indexes by the chosen item.
    Fill(CB_wMBus_Mode, {u"S", u"T", u"N1", u"N2", u"C"});
    L_wMBus_Radio_Channel->SetCaption(Lang_Table[1235]);
    Fill(CB_wMBus_Radio_Channel,
         {u"1a @ 4800 bps", u"1b @ 4800 bps", u"2a @ 2400 bps", u"2b @ 2400 bps", u"3a @ 4800 bps", u"3b @ 4800 bps",
          u"0 @ 19200 bps", u"2a @ 4800 bps", u"2b @ 4800 bps"});
    L_Option_Scan->SetCaption(Lang_Table[1214]);
    CB_Opt_App_Reset->SetCaption(Lang_Table[1215]);
    CB_Opt_SND_NKE->SetCaption(Lang_Table[1216]);
    L_Opt_Cut_After->SetCaption(Lang_Table[1217]);
    CB_Opt_Use_Fix_C_Field->SetCaption(Lang_Table[1240]);
    CB_Opt_Check_BCD_to_Int->SetCaption(Lang_Table[1241]);
    CB_Opt_Enable_Remote_Scan->SetCaption(Lang_Table[1242]);
    L_ScanProgress->SetCaption(Lang_Table[1218]);
    L_AvailableDevice->SetCaption(Lang_Table[1220]);
    Btn_StartScan->SetCaption(Lang_Table[1221]);
    Btn_StopScan->SetCaption(Lang_Table[1222]);
    Btn_AbortScan->SetCaption(Lang_Table[1223]);
    Btn_NewScan->SetCaption(Lang_Table[1224]);
    Btn_SaveConf->SetCaption(Lang_Table[1225]);
    Btn_SaveConfManual->SetCaption(Lang_Table[1239]);
}

void TFScanDecode::Colomns_Width_Init() {
    for (int c = 0; c < Col_Grid_Count; ++c) EXG_Wireless->SetColWidths(c, Grid_Widths[c]);
}

// Lays out the rows and fills the COM list, then stops any pending close wait and lets the thread
// run again. Then it reads the address from the project and shows the parameter stage.
void TFScanDecode::FormShow(TObject*) {
    Move_Object_Type_Form();
    Update_List_of_COM_Port();
    // An abort left running by the last close finishes while shown again.
    T_Closing->SetEnabled(false);
    // Event_Run lets the thread run. FormClose, or the closing timer, resets it once no scan is
    // left.
    TR_ScanDecode->Event_Run.SetEvent();
    Read_ParGen_Address();
    Form_Style(1);
}

// The element prefix depends on the device code, and parts are numbered 1 to 4: code 6 reads
// BACnet_IP1 to BACnet_IP4. Unknown codes use "IP_".
void TFScanDecode::Read_ParGen_Address() {
    // Only a name at which nothing stands is a project without the file: a
    // folder or a link to a share not mounted is said, not passed over.
    if (!PathEntryExists(Path_ParGen)) return;
    const char16_t* prefix;
    switch (XML_Code_Dev) {
        case 15: prefix = u"Modbus_TCP_Slave_IP"; break;
        case 11:
        case 17:
        case 20: prefix = u"PROFINET_IP"; break;
        case 6: prefix = u"BACnet_IP"; break;
        case 10:
        case 16:
        case 19: prefix = u"Eth_IP"; break;
        case 18: prefix = u"Ethernet_IP"; break;
        default: prefix = u"IP_"; break;
    }
    TXmlDocument doc;
    try {
        doc.LoadFromFile(Path_ParGen);
    } catch (const Exception& e) {
        // The address stays as it is, for the user to type over.
        Error_Box(Lang_Message(1117, {ExtractFileName(Path_ParGen), e.Message()}));
        return;
    }
    TEdit* edits[] = {E_IP1, E_IP2, E_IP3, E_IP4};
    for (int i = 0; i < 4; ++i) {
        // A part whose element is missing keeps the text the field already had.
        const TXmlNode n = doc.DocumentElement().ChildNode(String(prefix) + IntToStr(i + 1));
        if (n) edits[i]->SetText(n.Text());
    }
}

// The poll stops first. A running scan is asked to abort, and T_Closing waits for it to end; an
// idle thread is paused at once.
void TFScanDecode::FormClose(TObject*, TCloseAction&) {
    T_InScan->SetEnabled(false);
    if (TR_ScanDecode->InScan()) {
        // The scan ends through its end states (the converter leaves its
        // mode); the thread runs until then.
        TR_ScanDecode->Abort_Scan();
        T_Closing->SetEnabled(true);
    } else {
        TR_ScanDecode->Event_Run.ResetEvent();
    }
}

// Checks every 100 ms until the scan ends. The thread is paused only if the window did not become
// visible again in the meantime.
void TFScanDecode::T_ClosingTimer(TObject*) {
    if (TR_ScanDecode->InScan()) return;
    T_Closing->SetEnabled(false);
    if (!Visible()) TR_ScanDecode->Event_Run.ResetEvent();
}

// True only when Form_Type is 1 and the second scan method is chosen.
bool TFScanDecode::Wireless_Method() const { return Form_Type == 1 && CB_ScanMethod->ItemIndex() == 1; }

// ---------------------------------------------------------------------------
// Styles and layout

void TFScanDecode::Form_Style(int Style) {
    // Stage 1 is parameters, 2 and 3 a wired scan running and finished, 4 and 5 the same for
    // wireless.
    FStyle = Style;
    // Every stage forces index 0 and locks the list. Move_Object_Type_Form then treats the
    // hardware as not serial, so the IP row shows and the COM row hides.
    CB_HardwareType->SetItemIndex(0);
    CB_HardwareType->SetEnabled(false);
    const bool wired_result = Style == 2 || Style == 3;
    const bool wireless_result = Style == 4 || Style == 5;
    // In stage 1 the parameter panel fills the body; a result panel brought to front covers it
    // otherwise.
    P_Main->SetAlign(Style == 1 ? alClient : alNone);
    P_TreeView->SetVisible(wired_result);
    P_View_Wireless->SetVisible(wireless_result);
    if (wired_result) {
        P_TreeView->SetAlign(alClient);
        P_TreeView->BringToFront();
    }
    if (wireless_result) {
        P_View_Wireless->SetAlign(alClient);
        P_View_Wireless->BringToFront();
    }
    const bool running = Style == 2 || Style == 4;
    const bool result = Style == 3 || Style == 5;
    // The tree replaces the progress list only for the wired result. The progress list and its
    // label show only while a wired scan runs.
    Show_Tree(Style == 3);
    L_ScanProgress->SetCaption(Lang_Table[Style == 3 ? 1219 : 1218]);
    L_Num_Slave->SetVisible(Style == 3);
    LB_AvailableDevice->SetVisible(Style == 2);
    L_AvailableDevice->SetVisible(Style == 2);

    // Running stages show Stop and Abort; result stages show New, Save and the manual save in the
    // three places.
    const int place0 = Button_Left, place1 = place0 + Button_Width + Button_Gap,
              place2 = place1 + Button_Width + Button_Gap;
    Btn_StartScan->SetVisible(Style == 1);
    Btn_StartScan->SetLeft(place0);
    Btn_StopScan->SetVisible(running);
    Btn_StopScan->SetLeft(place0);
    Btn_AbortScan->SetVisible(running);
    Btn_AbortScan->SetLeft(place1);
    Btn_NewScan->SetVisible(result);
    Btn_NewScan->SetLeft(place0);
    Btn_SaveConf->SetVisible(result);
    Btn_SaveConf->SetLeft(place1);
    // The manual save is hidden for device codes 6, 11, 15 and 20 after a wired scan, and for code
    // 15 otherwise.
    const bool manual_hidden =
        Style == 3 ? (XML_Code_Dev == 6 || XML_Code_Dev == 11 || XML_Code_Dev == 15 || XML_Code_Dev == 20)
                   : XML_Code_Dev == 15;
    Btn_SaveConfManual->SetVisible(result && !manual_hidden);
    Btn_SaveConfManual->SetLeft(place2);
}

// Sets the height for the form type, then places each shown row from the top down, in table order.
void TFScanDecode::Move_Object_Type_Form() {
    const bool wireless = Wireless_Method();
    SetClientHeight(Form_Type == 1 ? Client_Height_Wireless : Client_Height_Wired);
    int top = First_Row;
    bool first = true;
    // Places one row (or hides it); a title stands further from the row above.
    auto row = [&](TControl* lbl, std::initializer_list<TControl*> fields, bool shown, bool title = false) {
        lbl->SetVisible(shown);
        for (TControl* f : fields) f->SetVisible(shown);
        if (!shown) return;
        if (!first) top += title ? Title_Step : Row_Step;
        first = false;
        lbl->SetLeft(title ? Title_Left : Label_Left);
        lbl->SetTop(top + 3);
        for (TControl* f : fields) f->SetTop(top);
    };
    const bool serial = CB_HardwareType->ItemIndex() == 1;
    row(L_ScanMethod, {CB_ScanMethod}, Form_Type == 1);
    row(L_ScanBy, {CB_ScanBy}, !wireless);
    row(L_HardwareType, {CB_HardwareType}, true);
    row(L_IP, {E_IP1, E_IP2, E_IP3, E_IP4, L_Dot[0], L_Dot[1], L_Dot[2]}, !serial);
    // The dots go 3 pixels lower, like labels, so they line up with the text of the address
    // fields.
    for (TLabel* dot : L_Dot) dot->SetTop(top + 3);
    row(L_ComPort, {CB_ComPort, Btn_COM_List}, serial);
    row(L_Port, {E_Port}, wireless);
    row(L_MBus_ParGen, {}, true, true);
    row(L_MBus_Baud, {CB_MBus_Baud}, !wireless);
    row(L_MBus_Parity, {CB_MBus_Parity}, !wireless);
    row(L_wMBus_Mode, {CB_wMBus_Mode}, wireless);
    row(L_wMBus_Radio_Channel, {CB_wMBus_Radio_Channel}, wireless);
    row(L_Option_Scan, {}, true, true);
    row(CB_Opt_App_Reset, {}, !wireless);
    row(CB_Opt_SND_NKE, {}, !wireless);
    row(L_Opt_Cut_After, {E_Opt_Cut_After}, !wireless);
    row(CB_Opt_Use_Fix_C_Field, {CB_Opt_Use_Fix_C_Field_Value}, !wireless);
    row(CB_Opt_Check_BCD_to_Int, {}, true);
    row(CB_Opt_Enable_Remote_Scan, {}, true);
    // Check boxes stand on the row's top like the fields.
    for (TControl* c : std::initializer_list<TControl*>{CB_Opt_App_Reset, CB_Opt_SND_NKE, CB_Opt_Use_Fix_C_Field,
                                                        CB_Opt_Check_BCD_to_Int, CB_Opt_Enable_Remote_Scan})
        c->SetTop(c->Top() - 1);
    // Wireless sets port 10001 for codes 12, 15 and 18, and locks the field for 12 and 15.
    if (wireless) {
        if (XML_Code_Dev == 12 || XML_Code_Dev == 15 || XML_Code_Dev == 18) E_Port->SetText(u"10001");
        E_Port->SetEnabled(XML_Code_Dev != 12 && XML_Code_Dev != 15);
    }
    Move_Object_Select_Hardware();
}

// Keeps the refresh button 6 pixels right of the COM list and on its row, whatever width the list
// has.
void TFScanDecode::Move_Object_Select_Hardware() {
    // The COM port row takes the place of the address row.
    CB_ComPort->SetLeft(Field_Left);
    Btn_COM_List->SetLeft(CB_ComPort->Left() + CB_ComPort->Width() + 6);
    Btn_COM_List->SetTop(CB_ComPort->Top());
}

void TFScanDecode::CB_HardwareTypeChange(TObject*) { Move_Object_Type_Form(); }

// A dot is swallowed and moves the focus to the next part. In the last part it is only swallowed.
void TFScanDecode::KeyPress(TObject* Sender, Char& Key) {
    if (Key != u'.') return;
    Key = 0;
    TEdit* next = Sender == E_IP1 ? E_IP2 : Sender == E_IP2 ? E_IP3 : Sender == E_IP3 ? E_IP4 : nullptr;
    if (next && next->CanFocus()) next->SetFocus();
}

void TFScanDecode::Btn_COM_ListClick(TObject*) { Update_List_of_COM_Port(); }

// Rebuilt from the ports the system reports, as "COMn". The first is selected, or none when the
// list is empty.
void TFScanDecode::Update_List_of_COM_Port() {
    CB_ComPort->Items().Clear();
    for (const String& n : Get_COM_Port_List()) CB_ComPort->Items().Add(u"COM" + n);
    CB_ComPort->SetItemIndex(CB_ComPort->Items().Count() > 0 ? 0 : -1);
}

// ---------------------------------------------------------------------------
// Buttons

void TFScanDecode::BtnClick(TObject* Sender) {
    // One handler for all six foot buttons, chosen by sender. The two save buttons differ only in
    // the kind passed, 0 or 1.
    if (Sender == Btn_StartScan)
        Select_Scan();
    else if (Sender == Btn_StopScan)
        StopScan();
    else if (Sender == Btn_AbortScan)
        AbortScan();
    else if (Sender == Btn_NewScan)
        NewScan();
    else if (Sender == Btn_SaveConf)
        Select_SaveXML(0);
    else if (Sender == Btn_SaveConfManual)
        Select_SaveXML(1);
}

// The wireless scan is chosen only when Wireless_Method is true; otherwise the wired one runs.
void TFScanDecode::Select_Scan() {
    if (Wireless_Method())
        StarScanWireless();
    else
        StartScan();
}

// A scan already running is refused with a message before anything is cleared.
void TFScanDecode::StartScan() {
    if (TR_ScanDecode->InScan()) {
        Error_Box(Lang_Table[1226]);
        return;
    }
    Cancel_Device_List();
    // The second Scan By item scans by secondary address; anything else scans by primary address.
    const TScanType type = CB_ScanBy->ItemIndex() == 1 ? saSecondaryAddress : saPrimaryAddress;
    const TSelectHard hardware = CB_HardwareType->ItemIndex() == 1 ? shSerial : shEthernet;
    // A serial port is opened by its device path: COM3 gives "\\.\COM3". Ethernet joins the four
    // parts with dots.
    const String address = hardware == shSerial
                               ? u"\\\\.\\" + CB_ComPort->Text()
                               : E_IP1->Text() + u"." + E_IP2->Text() + u"." + E_IP3->Text() + u"." + E_IP4->Text();
    // A baud text that does not parse gives 2400; a cut-after text that does not parse gives 3.
    const int baud = StrToIntDef(CB_MBus_Baud->Text(), 2400);
    const int cut_after = StrToIntDef(E_Opt_Cut_After->Text(), 3);
    LB_AvailableDevice->Clear();
    LB_AvailableDevice->SetVisible(true);
    TR_ScanDecode->SaveXMLFile.clear();
    TMBusScanDecode* thread = TR_ScanDecode.get();
    // Runs on the scan thread. It queues the update to the main thread under the thread's tag, so
    // the destructor can drop updates still waiting.
    auto progress = [this, thread](int phase, int address, int found, int kind) {
        TThread::Queue(thread,
                       [this, phase, address, found, kind] { Update_Scan_Progress(phase, address, found, kind); });
    };
    // The lambda captures by reference. That is safe only because Begin_Scan calls it before
    // returning.
    Begin_Scan(false, [&] {
        return TR_ScanDecode->Start_Scan(type, hardware, address, baud, CB_MBus_Parity->ItemIndex(),
                                         CB_Opt_App_Reset->Checked(), CB_Opt_SND_NKE->Checked(), cut_after,
                                         CB_Opt_Use_Fix_C_Field->Checked(),
                                         Byte(std::max(CB_Opt_Use_Fix_C_Field_Value->ItemIndex(), 0)),
                                         CB_Opt_Enable_Remote_Scan->Checked(), progress);
    });
}

void TFScanDecode::StarScanWireless() {
    if (TR_ScanDecode->InScan()) {
        Error_Box(Lang_Table[1226]);
        return;
    }
    // The port must parse after trimming and lie between 0 and 65535; a text that does not parse
    // gives −1 and is refused.
    const int port = StrToIntDef(Trim(E_Port->Text()), -1);
    if (port < 0 || port > 65535) {
        Error_Box(Lang_Table[1238]);
        return;
    }
    {
        // Both lists are emptied under the lock, because the thread adds meters to them.
        std::lock_guard hold(WMBus_Slave_Lock());
        Cancel_Device_List_Wireless();
        Cancel_WMBus_Slave_List();
    }
    Cancel_Grid_Wireless();
    const String address = E_IP1->Text() + u"." + E_IP2->Text() + u"." + E_IP3->Text() + u"." + E_IP4->Text();
    const int mode_index = CB_wMBus_Mode->ItemIndex();
    // A missing selection falls back to mode S.
    const int mode = mode_index >= 0 && mode_index < 5 ? Mode_Codes[mode_index] : WMBus_Mode_S;
    TMBusScanDecode* thread = TR_ScanDecode.get();
    // Called from the thread for each meter heard; only its position goes to the main thread, and
    // the row reads the meter again under the lock.
    auto row = [this, thread](int position, TSlave_wMBus*) {
        TThread::Queue(thread, [this, position] { Update_Wireless_Slave_Row(position); });
    };
    Begin_Scan(true, [&] {
        return TR_ScanDecode->Start_Scan_Wireless(address, Word(port), mode,
                                                  std::max(CB_wMBus_Radio_Channel->ItemIndex(), 0),
                                                  CB_Opt_Enable_Remote_Scan->Checked(), Wireless_Local_Address, row);
    });
}

// An exception from Start is shown and the stage stays. A false result gets the same message as a
// scan already running. Only success moves to the running stage and starts the poll.
void TFScanDecode::Begin_Scan(bool Wireless, const std::function<bool()>& Start) {
    bool started;
    try {
        started = Start();
    } catch (const Exception& e) {
        Error_Box(e.Message());  // the port or the endpoint cannot be had here
        return;
    }
    if (!started) {
        Error_Box(Lang_Table[1226]);
        return;
    }
    FScan_Wireless = Wireless;
    Form_Style(Wireless ? 4 : 2);
    T_InScan->SetEnabled(true);
}

void TFScanDecode::StopScan() {
    if (TR_ScanDecode->InScan()) TR_ScanDecode->Stop_Scan();
}

void TFScanDecode::AbortScan() {
    if (TR_ScanDecode->InScan()) TR_ScanDecode->Abort_Scan();
}

void TFScanDecode::NewScan() {
    Cancel_Device_List();
    Form_Style(1);
}

// The timer is stopped first and restarted only while the scan runs, so a message box shown here
// cannot let it tick again. A result of 2 is reported as a failed scan and goes back to the
// parameters.
void TFScanDecode::T_InScanTimer(TObject*) {
    T_InScan->SetEnabled(false);
    if (TR_ScanDecode->InScan()) {
        T_InScan->SetEnabled(true);
        return;
    }
    if (TR_ScanDecode->Result() == 2) {
        Error_Box(Lang_Table[1229]);
        Form_Style(1);
        return;
    }
    if (FScan_Wireless) {
        Form_Style(5);
    } else {
        Form_Style(3);
        // The wired result shows how many meters the scan list holds, then fills the tree.
        L_Num_Slave->SetCaption(IntToStr(int(MBus_Slave_List.size())));
        Show_Slave_in_Tree();
    }
}

// ---------------------------------------------------------------------------
// Progress

void TFScanDecode::Update_Scan_Progress(int Phase, int Address, int Found, int Kind) {
    // Kind 2 is a secondary-address scan. Its phases 1 and 3 add the start and end texts, and
    // phase 2 adds the address in 8 hex digits. A primary scan's phase 2 adds "ID = n", a tab and
    // the marker when nothing answered.
    const bool secondary = Kind == 2;
    TStringList& lines = LB_AvailableDevice->Items();
    if (Phase == 1 && secondary)
        lines.Add(Lang_Table[1227]);
    else if (Phase == 2 && !secondary)
        lines.Add(u"ID = " + IntToStr(Address) + u"\t" + (Found ? u"" : Not_Found));
    else if (Phase == 2)
        lines.Add(u"ID = " + IntToHex(Address, 8));
    else if (Phase == 3 && secondary)
        lines.Add(Lang_Table[1228]);
    // Scrolls so the last line is visible. With a 160-pixel client and 16-pixel items, 10 lines
    // show, so 25 lines give a top index of 15.
    const int shown = std::max(1, LB_AvailableDevice->ClientHeight() / std::max(1, LB_AvailableDevice->ItemHeight()));
    LB_AvailableDevice->SetTopIndex(std::max(0, lines.Count() - shown));
}

// A line without the marker is drawn blue, trimmed. A line with it is drawn red: the text before
// "[" in the first 70 pixels, then the marker in the rest less one pixel.
void TFScanDecode::LB_AvailableDeviceDrawItem(int Index, TRect Rect) {
    TCanvas& c = LB_AvailableDevice->Canvas();
    const String text = LB_AvailableDevice->Items()[Index];
    c.FillRect(Rect);
    const std::size_t mark = text.find(Not_Found);
    if (mark == String::npos) {
        c.Font().SetColor(clBlue);
        c.TextRect(Rect, Rect.Left, Rect.Top, TrimRight(text));
        return;
    }
    c.Font().SetColor(clRed);
    TRect first = Rect;
    first.Right = Rect.Left + Not_Found_Column;
    c.TextRect(first, first.Left, first.Top, Trim(text.substr(0, text.find(u'['))));
    TRect second = Rect;
    second.Left = Rect.Left + Not_Found_Column;
    second.Right = second.Left + (Rect.Right - Rect.Left) - (Not_Found_Column + 1);
    c.TextRect(second, second.Left, second.Top, Not_Found);
}

// ---------------------------------------------------------------------------
// The wireless grid

void TFScanDecode::Cancel_Grid_Wireless() {
    // One empty data row stays under the header. Its padlock, text and colour are cleared in every
    // column.
    EXG_Wireless->SetRowCount(2);
    for (int c = 0; c < Col_Grid_Count; ++c) {
        EXG_Wireless->RemoveImageIdx(c, 1);
        EXG_Wireless->SetCellEx(c, 1, u"");
        EXG_Wireless->GetCellProperties(c, 1)->SetBrushColor(clWhite);
    }
}

// A negative position does nothing. The cells are copied under the lock and written to the grid
// after it is released. Meter 0 goes on row 1, and the grid grows to position + 2 rows when
// needed.
void TFScanDecode::Update_Wireless_Slave_Row(int Position) {
    if (Position < 0) return;
    String cells[Col_Grid_Count];
    bool encrypted;
    {
        std::lock_guard hold(WMBus_Slave_Lock());
        const TSlave_wMBus* s = Wireless_Slave_At(Position);
        if (!s) return;  // the list was emptied since
        encrypted = s->Cripted;
        cells[Col_N] = IntToStr(Position + 1);
        cells[Col_DateTime] = DateTimeToStr(s->DateTime);
        cells[Col_Type] = u"0x" + Hex2(s->Message_Type);
        cells[3] = s->LLA_Manu_str + u"(" + IntToHex(s->LLA_Manufacturer, 4) + u")";
        cells[4] = IntToHex(s->LLA_Address, 8);
        cells[5] = Number_And_Hex(s->LLA_Version);
        cells[6] = Number_And_Hex(s->LLA_DeviceType);
        cells[7] = s->ALA_Manu_str + u"(" + IntToHex(s->ALA_Manufacturer, 4) + u")";
        cells[8] = IntToHex(s->ALA_Address, 8);
        cells[9] = Number_And_Hex(s->ALA_Version);
        cells[10] = Number_And_Hex(s->ALA_DeviceType);
        cells[11] = IntToStr(s->RSSI);
    }
    if (EXG_Wireless->RowCount() < Position + 2) EXG_Wireless->SetRowCount(Position + 2);
    const int r = Position + 1;
    const TColor colour = encrypted ? Encrypted_Colour : Plain_Colour;
    // Text goes in columns 0 to 11 and the padlock in column 12. The row colour covers columns 1
    // to 12, so the number column keeps its own.
    for (int c = 0; c < Col_Grid_Count - 1; ++c) EXG_Wireless->SetCellEx(c, r, cells[c]);
    EXG_Wireless->AddImageIdx(Col_Grid_Count - 1, r, encrypted ? 0 : 1, haCenter, vaCenter);
    for (int c = 1; c < Col_Grid_Count; ++c) EXG_Wireless->GetCellProperties(c, r)->SetBrushColor(colour);
}

// Row 0 is the header; row r shows the meter at position r − 1.
void TFScanDecode::EXG_WirelessClickCell(TObject*, int ARow, int) {
    if (ARow < 1 || !Wireless_Slave_At(ARow - 1)) return;
    Show_Slave_in_Tree_Wireless(ARow - 1);
}

// Only an encrypted meter asks for a key; the lock is released before the dialog opens.
void TFScanDecode::EXG_WirelessDblClickCell(TObject*, int ARow, int) {
    const int position = ARow - 1;
    {
        std::lock_guard hold(WMBus_Slave_Lock());
        const TSlave_wMBus* s = Wireless_Slave_At(position);
        if (!s || !s->Cripted) return;
    }
    if (!FInsertKeyWireless) return;
    // At the pointer, moved back inside the window's client area.
    TPoint at = GetCursorPos();
    const TPoint client_right_bottom = ClientToScreen(TPoint{ClientWidth(), ClientHeight()});
    // The dialog is shifted back by however far it would pass the client's right or bottom edge.
    // With the pointer at x 900, a 300-pixel dialog and the edge at 1000, it moves 200 left to
    // 700.
    at.X -= std::max(0, at.X + FInsertKeyWireless->Width() - client_right_bottom.X);
    at.Y -= std::max(0, at.Y + FInsertKeyWireless->Height() - client_right_bottom.Y);
    FInsertKeyWireless->SetPosition(poDesigned);
    FInsertKeyWireless->SetLeft(at.X);
    FInsertKeyWireless->SetTop(at.Y);
    if (FInsertKeyWireless->ShowModal() != mrOk) return;
    const String text = FInsertKeyWireless->E_Key->Text();
    // The key is read as hex pairs, "0A1B…" giving 0x0A and 0x1B. A short text leaves the
    // remaining bytes at zero, and a pair that does not parse gives zero.
    std::array<Byte, 16> key{};
    for (std::size_t i = 0; i < key.size() && 2 * i + 1 < text.size(); ++i)
        key[i] = Byte(StrToIntDef(u"0x" + text.substr(2 * i, 2), 0));
    TR_ScanDecode->Insert_Wireless_Key(position, key);
}

// ---------------------------------------------------------------------------
// Saving

void TFScanDecode::Select_SaveXML(int Kind) {
    // An existing file asks whether to add to it: Yes adds, No replaces, Cancel stops. With no
    // file there, nothing is asked and the file is written new.
    int start_register = 1;
    bool append = false;
    // Whatever stands at the name is a network the result would replace:
    // adding to what cannot be read is refused below, naming why.
    if (PathEntryExists(FileName_MBus)) {
        const int answer = MessageDlg(Lang_Table[1237], mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel});
        if (answer == mrCancel) return;
        append = answer == mrYes;
    }
    const bool start_codes =
        XML_Code_Dev == 0 || XML_Code_Dev == 1 || XML_Code_Dev == 9 || XML_Code_Dev == 13 || XML_Code_Dev == 14;
    // The start addresses are the ones given for this result only: without
    // the dialog, rows left from an earlier save would go to other meters.
    FStart_Addresses_Asked = Kind == 1 && start_codes;
    // The manual save asks for a start address per meter. The plain save asks for one start
    // register, and only when adding to an existing file.
    if (FStart_Addresses_Asked) {
        if (!FModbusStartAdd_SD) return;
        Carica_Dati_Modbus_Start_Add();
        if (FModbusStartAdd_SD->ShowModal() != mrOk) return;
    } else if (Kind == 0 && append && start_codes) {
        if (!FScanModbusStart || FScanModbusStart->ShowModal() != mrOk) return;
        start_register = FScanModbusStart->StartModAdd;
    }
    // Whether the wired or the wireless save runs depends on the scan method chosen now.
    try {
        if (Wireless_Method())
            SaveXMLWireless(append, start_register, Kind);
        else
            SaveXML(append, start_register, Kind);
    } catch (const Exception& e) {
        Error_Box(e.Message());  // the file could not be read or written: nothing saved
    }
}

namespace {

// Settings both saves share. Start addresses come from column 1 of the dialog's rows, with 1 for
// any text that does not parse, and only when the dialog was asked this time.
TSaveConfXML Common_Save_Params(int Code, const String& File, bool Append, int Start_Register, int Kind,
                                bool Start_Addresses) {
    TSaveConfXML d;
    d.Append = Append ? 1 : 0;
    d.XML_Code_Dev = Code;
    d.Mod_Start = Start_Register;
    d.StartModnode = Kind;
    d.File_Name = File;
    if (FModbusStartAdd_SD) {
        TExColumnGrid* g = FModbusStartAdd_SD->sga;
        if (Start_Addresses)
            for (int r = 1; r < g->RowCount(); ++r) d.SMN_Array.push_back(StrToIntDef(g->GetCellEx(1, r), 1));
        d.En_NodeState = FModbusStartAdd_SD->CB_En_NodeState->Checked();
        d.En_IdeNum = FModbusStartAdd_SD->CB_En_IndNum->Checked();
    }
    return d;
}

}  // namespace

void TFScanDecode::SaveXML(bool Append, int Start_Register, int Kind) {
    TSaveConfXML d =
        Common_Save_Params(XML_Code_Dev, FileName_MBus, Append, Start_Register, Kind, FStart_Addresses_Asked);
    // The wired save also passes the serial settings, the address type and the scan options as
    // chosen in the window.
    d.Index_Baud = CB_MBus_Baud->ItemIndex();
    d.Index_Par = CB_MBus_Parity->ItemIndex();
    d.Node_ID_Type = CB_ScanBy->ItemIndex();
    d.SND_NKE = CB_Opt_SND_NKE->Checked() ? 1 : 0;
    d.Reset_App = CB_Opt_App_Reset->Checked() ? 1 : 0;
    d.Cut_After = StrToIntDef(E_Opt_Cut_After->Text(), 3);
    if (Save_XML_Conf_Wired(d, CB_Opt_Check_BCD_to_Int->Checked()))
        MessageDlg(Lang_Table[1230], mtInformation, TMsgDlgButtons{mbOK});
}

void TFScanDecode::SaveXMLWireless(bool Append, int Start_Register, int Kind) {
    TSaveConfXML d =
        Common_Save_Params(XML_Code_Dev, FileName_MBus, Append, Start_Register, Kind, FStart_Addresses_Asked);
    d.Node_ID_Type = CB_ScanBy->ItemIndex();
    // The wireless save always writes a cut-after of 3.
    d.Cut_After = 3;
    bool saved;
    {
        // The save reads the wireless meter list, so it runs under the same lock the thread uses.
        std::lock_guard hold(WMBus_Slave_Lock());
        saved = Save_XML_Conf_Wireless(d, CB_Opt_Check_BCD_to_Int->Checked());
    }
    if (saved) MessageDlg(Lang_Table[1230], mtInformation, TMsgDlgButtons{mbOK});
}

// Column 0 names each meter found, one per row from row 1: the ALA address for wireless, and
// primary and secondary address for wired. Column 1 starts at 1 for every meter.
void TFScanDecode::Carica_Dati_Modbus_Start_Add() {
    TExColumnGrid* g = FModbusStartAdd_SD->sga;
    const bool wireless = Wireless_Method();
    std::vector<String> names;
    if (wireless) {
        std::lock_guard hold(WMBus_Slave_Lock());
        for (TObject* o : WMBus_Slave_List) names.push_back(IntToStr(static_cast<TSlave_wMBus*>(o)->ALA_Address));
    } else {
        for (TObject* o : MBus_Slave_List) {
            const auto* s = static_cast<TSlave_MBus*>(o);
            names.push_back(IntToStr(s->Primary_Addresss) + u" - " + s->Secondary_Addresss);
        }
    }
    g->SetRowCount(int(names.size()) + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        g->SetCellEx(0, int(i) + 1, names[i]);
        g->SetCellEx(1, int(i) + 1, u"1");
    }
}
