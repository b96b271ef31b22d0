/*
 * Builds the main window in code: the heading labels and project box, three square picture
 * buttons, the wizard's buttons and the scan button, a version-check timer and two save dialogs.
 * Every button's OnClick goes to Btn_SNMP_MIB_Click, which finds the sender in actions_ and runs
 * its action, refusing with an error box when the action needs a project and Project_Dir is empty.
 * FormCreate lays out the wizard for Model_Code, reads the settings, loads the language and
 * reopens the last project before Set_Lang captions everything from Lang_Table. Change_Language
 * repeats Set_Lang here and in each window already made. The timer checks for a newer version and
 * shows a download link when there is one.
 */
#include "app/UBridgeformeFirmWare.h"

#include "app/Program_Windows.h"
#include "app/Wizard_Actions.h"
#include "app/Wizard_Layout.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/UProfibus_GSD.h"
#include "descfiles/UProfinetFileName.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Files.h"
#include "image/ImageBuild.h"
#include "image/UAdvanceFunctions.h"
#include "image/UBootTCP.h"
#include "mbus/UMeter_Bus.h"
#include "mbus/UNewIDNode.h"
#include "mbus/UScanDecode.h"
#include "shell/Globals.h"
#include "shell/UAbout.h"
#include "shell/ULanguage.h"
#include "shell/UModel_Tables.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UComon.h"
#include "shell/UParGen.h"
#include "shell/UProject_Files.h"
#include "shell/USettings.h"
#include "shell/USoftOptions.h"
#include "shell/UStart_Program.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UDMXDefVal.h"
#include "tables/UDNet.h"
#include "tables/UDefOffset.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/UNodeGuard.h"
#include "tables/UReStart_Devices.h"
#include "tables/UReceiveJ1939.h"
#include "tables/UReceiveNMEA.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"
#include "tables/U_Rec_Info.h"
#include "tables/U_Sen_Info.h"

// Set by Application->CreateForm inside Program_Window and cleared by Free_Program_Windows; other
// windows' callbacks reach the main window through it.
TFBridgeformeFirmWare* FBridgeformeFirmWare = nullptr;

// A fixed text, not taken from Lang_Table, so it reads the same in every language.
const char16_t* const Project_Not_Valid_Message = u"Error! Project not Valid";

namespace {

// The labels of the project box stand this far inside its left border; they
// end as far inside its right one.
constexpr int Project_Box_Margin = 7;

// The wizard's buttons: name and the text of its caption (-1: a fixed caption).
struct TButton_Def {
    const char16_t* Name;
    // Index into Lang_Table that Set_Lang makes the caption; -1 makes Set_Lang skip the button.
    int Text;
    // Set only where Text is -1: Make_Buttons gives it once, and no language change touches it.
    const char16_t* Fixed_Caption;
};

// Make_Buttons, Lay_Out_Wizard and Set_Lang all walk this table; what each button does is set in
// Bind_Button_Actions, found by the same names.
const TButton_Def Wizard_Buttons[] = {
    {u"Btn_New", 17, nullptr},
    {u"Btn_Open", 18, nullptr},
    {u"Btn_Prm_Gen", 19, nullptr},
    {u"Btn_CreateBin", 20, nullptr},
    {u"Btn_PROFINET_XML", 21, nullptr},
    {u"Btn_CAN_Rec_Frame", 22, nullptr},
    {u"Btn_CAN_Send_Frame", 23, nullptr},
    {u"Btn_CAN_Rec_Info", 24, nullptr},
    {u"Btn_CAN_Send_Info", 25, nullptr},
    {u"Btn_DNet_Net", 26, nullptr},
    {u"Btn_DNet_Offset", 27, nullptr},
    {u"Btn_ModM_SetAccess", 28, nullptr},
    {u"Btn_J1939_Rec_Frame", 29, nullptr},
    {u"Btn_J1939_Send_Frame", 30, nullptr},
    {u"Btn_NMEA_Rec_Frame", 31, nullptr},
    {u"Btn_NMEA_Send_Frame", 32, nullptr},
    {u"Btn_SDO_Server_CANopen", 33, nullptr},
    {u"Btn_SDO_Client_CANopen", 34, nullptr},
    {u"Btn_PDO_CANopen", 35, nullptr},
    {u"Btn_MBus", 36, nullptr},
    {u"Btn_PROFIBUS_GSD", 37, nullptr},
    {u"Btn_CANopen_EDS", 899, nullptr},
    {u"Btn_DMX_Default", 940, nullptr},
    {u"Btn_SNMP_Trap", 961, nullptr},
    {u"Btn_SNMP_MIB", 962, nullptr},
    {u"Btn_ReStart_Devices_CANopen", -1, u"ReStart Devices"},
    {u"Btn_NodeGuard_CANopen", -1, u"Set Node Guarding"},
};

constexpr TColor Main_Back_Color = 0xEDF7F8;  // red 248, green 247, blue 237

// Shows the window of a global, made on its first use.
template <class T>
void Show_Modal(T*& form) {
    Program_Window(form)->ShowModal();
}

// The pictures of the three square buttons, drawn on a fuchsia ground that
// the button leaves out (its bottom-left pixel names the transparent colour).
enum class TGlyph { Info, Options, Close };

// The fuchsia fill comes first, and none of the drawing below reaches the bottom-left pixel (0,
// 31), so the transparent colour stays fuchsia in all three pictures.
void Set_Glyph(TShellButton* button, TGlyph kind) {
    TBitmap glyph;
    glyph.SetSize(32, 32);
    TCanvas& c = glyph.Canvas();
    c.Brush().SetColor(clFuchsia);
    c.FillRect(Rect(0, 0, 32, 32));
    switch (kind) {
    case TGlyph::Info:
        c.Pen().SetColor(0x804000);
        // Colours run blue, green, red from the high byte down, as in Main_Back_Color: 0xC07020 is
        // red 32, green 112, blue 192.
        c.Brush().SetColor(0xC07020);
        c.Ellipse(2, 2, 30, 30);
        c.Brush().SetColor(clWhite);
        // Two white bars over the disc, rows 13 to 25 and 7 to 11, leave a gap of two rows between
        // stem and dot.
        c.FillRect(Rect(14, 13, 18, 25));
        c.FillRect(Rect(14, 7, 18, 11));
        break;
    case TGlyph::Options:
        c.Pen().SetColor(0x505050);
        c.Pen().SetWidth(3);
        // Each knob below straddles one line: rows 4 to 13 cover y 8, 12 to 21 cover 16, and 20 to
        // 29 cover 24.
        for (int y : {8, 16, 24}) {
            c.MoveTo(4, y);
            c.LineTo(28, y);
        }
        // The pen is narrowed back so the knobs get thin borders rather than the lines' 3-pixel
        // ones.
        c.Pen().SetWidth(1);
        c.Brush().SetColor(0x2090E0);
        c.Rectangle(18, 4, 24, 13);
        c.Rectangle(7, 12, 13, 21);
        c.Rectangle(15, 20, 21, 29);
        break;
    case TGlyph::Close:
        c.Pen().SetColor(0x2020C0);
        c.Pen().SetWidth(5);
        // Two 5-pixel diagonals that cross at (16, 16).
        c.MoveTo(8, 8);
        c.LineTo(24, 24);
        c.MoveTo(24, 8);
        c.LineTo(8, 24);
        break;
    }
    button->SetGlyph(&glyph);
    // An empty caption leaves the picture alone on the button.
    button->SetCaption(String());
}

}  // namespace

namespace {

using F = TFBridgeformeFirmWare;

// The heading: the model's code and description, the project box, the wizard's step labels under it, the rule,
// the web label and the update link.
void Make_Heading(F& Form) {
    Form.L_SW_Code = Make_Label(&Form, u"L_SW_Code", 16, 8);
    Form.L_SW_Code->Font().SetHeight(-32);
    Form.L_SW_Code->Font().SetColor(clGray);
    Form.L_SW_Desc = Make_Label(&Form, u"L_SW_Desc", 16, 42);
    Form.L_SW_Desc->Font().SetStyle(TFontStyles{fsBold});
    Form.L_Begin = Make_Label(&Form, u"L_Begin", 16, 84);
    Form.Shape2 = Make_Shape(&Form, u"Shape2", 80, 70, 348, 36);
    Form.L_Name_Conf = Make_Label(&Form, u"L_Name_Conf", 87, 75);
    Form.L_Name_Conf_L2 = Make_Label(&Form, u"L_Name_Conf_L2", 87, 88);
    // Steps are numbered from 1, so slot 0 stays null; every loop over L_Step in this file runs
    // from 1 to 10.
    Form.L_Step[0] = nullptr;
    for (int k = 1; k <= 10; ++k)
        Form.L_Step[k] = Make_Label(&Form, u"L_Step_" + IntToStr(k), 16, Wizard_Step_Label_Top(k));
    // The tops of the rule and of L_Korvia are placeholders: Lay_Out_Wizard moves both for the
    // model.
    Form.Shape1 = Make_Shape(&Form, u"Shape1", 10, 0, 674, 1);
    Form.L_Korvia = Make_Label(&Form, u"L_Korvia", 565, 0);
    Form.L_Korvia->SetCaption(u"bridgeform.example");
    Form.L_Korvia->Font().SetColor(clBlue);
    Form.L_Korvia->Font().SetStyle(TFontStyles{fsUnderline});
    Form.L_Korvia->SetCursor(crHandPoint);
    Form.L_Korvia->OnClick = [&Form](TObject* s) { Form.L_KorviaClick(s); };
    Form.LL_Update = new TLinkLabel(&Form);
    Form.LL_Update->SetName(u"LL_Update");
    Form.LL_Update->SetParent(&Form);
    Form.LL_Update->SetLeft(208);
    Form.LL_Update->SetTop(19);
    // Hidden until Timer_UpdateTimer finds a newer version.
    Form.LL_Update->SetVisible(false);
    Form.LL_Update->OnLinkClick = [&Form](TObject* s, const String& link, TSysLinkType) {
        Form.LL_UpdateLinkClick(s, link);
    };
}

// The square buttons at the top right.
const struct {
    const char16_t* Name;
    int Left;
    TShellButton* F::*Button;
    TGlyph Glyph;
} Square_Buttons[] = {
    {u"Btn_Info", 516, &F::Btn_Info, TGlyph::Info},
    {u"Btn_Opz", 574, &F::Btn_Opz, TGlyph::Options},
    {u"Btn_Close", 632, &F::Btn_Close, TGlyph::Close},
};
constexpr int Square_Top = 8, Square_Size = 50;

// The poll for a newer version, every minute while allowed, and the save dialogs of the data sheets.
void Make_Timer_And_Dialogs(F& Form) {
    Form.Timer_Update = new TTimer(&Form);
    Form.Timer_Update->SetEnabled(false);
    // The first check comes a minute after the timer is enabled; Timer_UpdateTimer then sets two
    // hours for each later one.
    Form.Timer_Update->SetInterval(60000);
    Form.Timer_Update->OnTimer = [&Form](TObject* s) { Form.Timer_UpdateTimer(s); };
    Form.SaveEDS = new TSaveDialog(&Form);
    Form.SaveEDS->Filter = u"Electronic Data Sheet (*.eds)|*.eds";
    Form.SaveEDS->DefaultExt = u"*.eds";
    Form.SaveMIB = new TSaveDialog(&Form);
    Form.SaveMIB->Filter = u"Management Information Base (*.mib)|*.mib";
    Form.SaveMIB->DefaultExt = u"*.mib";
}

}  // namespace

// The square buttons, the wizard's buttons (Lay_Out_Wizard places them) and the scan's.
void TFBridgeformeFirmWare::Make_Buttons() {
    for (const auto& s : Square_Buttons) {
        // The pointer to member stores the new button in the field the table names, so
        // Bind_Button_Actions can use Btn_Info, Btn_Opz and Btn_Close directly.
        TShellButton* b = this->*s.Button = Add_Button(s.Name, Square_Size, Square_Size);
        b->SetBounds(s.Left, Square_Top, Square_Size, Square_Size);
        Set_Glyph(b, s.Glyph);
    }
    for (const TButton_Def& def : Wizard_Buttons) {
        // Made at 0, 0 with only their size; Lay_Out_Wizard, run from FormCreate, places and shows
        // them.
        TShellButton* b = Add_Button(def.Name, Wizard_Button_Width, Wizard_Button_Height);
        if (def.Fixed_Caption)
            b->SetCaption(def.Fixed_Caption);
    }
    // Left 516 lines it up under Btn_Info; top 70 and height 36 match the project box Shape2.
    Add_Button(u"Btn_ScanDecode", 166, 36)->SetBounds(516, 70, 166, 36);
}

// What each button does, and whether it needs an open project.
void TFBridgeformeFirmWare::Bind_Button_Actions() {
    // Each closure holds a reference to the global itself, so the window shown is the one made on
    // the first click, or the one made again after Free_Program_Windows.
    auto show = [](auto*& form) { return [&form] { Show_Modal(form); }; };
    // The bool is whether a project must be open; only New, Open, Close, Info and Options run
    // without one.
    actions_ = {
        {Button(u"Btn_New"), {false, [this] { Create_New_Project(); }}},
        {Button(u"Btn_Open"), {false, [this] { Open_Project(); }}},
        {Btn_Close, {false, [this] { Close(); }}},
        {Btn_Info, {false, [] { Show_Modal(FAbout); }}},
        {Btn_Opz, {false, [this] {
             // On OK the settings are saved and the timer follows both options at once, so turning
             // either off stops the version check.
             if (Program_Window(FSoftOptions)->ShowModal() == mrOk) {
                 Save_Setting();
                 Timer_Update->SetEnabled(Opt_Enable_Internet && Opt_Enable_Update);
             }
         }}},
        {Button(u"Btn_Prm_Gen"), {true, [this] {
             Show_Modal(FParGen);
             // The same models that FormShow checks read the SNMP map again after the general
             // parameters close, so the SNMP buttons follow what was saved.
             if (Model_Code == 18 || Model_Code == 19 || Model_Code == 30 || Model_Code == 1018)
                 Select_Type();
             else if (Model_Code == 21)
                 Select_Map_SNMP();
         }}},
        {Button(u"Btn_CAN_Rec_Frame"), {true, show(FCAN_Rec_Frames)}},
        {Button(u"Btn_CAN_Send_Frame"), {true, show(FCAN_Send_Frame)}},
        {Button(u"Btn_CAN_Rec_Info"), {true, show(F_Rec_Info)}},
        {Button(u"Btn_CAN_Send_Info"), {true, show(F_Sen_Info)}},
        {Button(u"Btn_DNet_Net"), {true, show(FDNet)}},
        {Button(u"Btn_DNet_Offset"), {true, show(FDefOffset)}},
        {Button(u"Btn_ModM_SetAccess"), {true, [] {
             if (Model_Code == 11 || Model_Code == 19)
                 Show_Modal(FModbus_TCP_Master_Set_Access);
             else
                 Show_Modal(FSetAccess);
         }}},
        {Button(u"Btn_J1939_Rec_Frame"), {true, show(FReceiveJ1939)}},
        {Button(u"Btn_J1939_Send_Frame"), {true, show(FTransmitJ1939)}},
        {Button(u"Btn_NMEA_Rec_Frame"), {true, show(FReceiveNMEA)}},
        {Button(u"Btn_NMEA_Send_Frame"), {true, show(FTransmitNMEA)}},
        {Button(u"Btn_SDO_Server_CANopen"), {true, show(FSet_SDO_Server_Access)}},
        {Button(u"Btn_SDO_Client_CANopen"), {true, show(FSet_SDO_Client_Access)}},
        {Button(u"Btn_PDO_CANopen"), {true, show(FSet_PDO_Access)}},
        {Button(u"Btn_ReStart_Devices_CANopen"), {true, show(FReStart_Devices)}},
        {Button(u"Btn_NodeGuard_CANopen"), {true, show(FNodeGuard)}},
        {Button(u"Btn_MBus"), {true, show(FMeter_Bus)}},
        {Button(u"Btn_DMX_Default"), {true, show(FDMXDefVal)}},
        {Button(u"Btn_SNMP_Trap"), {true, show(FSNMP_Trap_Access)}},
        {Button(u"Btn_SNMP_MIB"), {true, [] { Create_MIB_File(); }}},
        {Button(u"Btn_PROFIBUS_GSD"), {true, [] { Create_GSD_File(); }}},
        {Button(u"Btn_CANopen_EDS"), {true, [this] { Build_EDS_File(); }}},
        {Button(u"Btn_PROFINET_XML"), {true, [this] { PROFINET_XML(); }}},
        {Button(u"Btn_ScanDecode"), {true, [] {
             // The scan's result replaces whatever stands at the name: a
             // folder or a link to a share not mounted is a network too.
             if (PathEntryExists(Path_M_Bus) &&
                 MessageDlg(Lang_Table[973], mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrNo)
                 return;
             // Program_Window makes the scan window on its first use, so the lines below may use
             // FScanDecode directly; the fields are set at every click, from the project open now.
             Program_Window(FScanDecode)->XML_Code_Dev = Get_XML_Code_Dev();
             FScanDecode->FileName_MBus = Path_M_Bus;
             FScanDecode->Form_Type = Get_Scan_Form_Type();
             Show_Modal(FScanDecode);
         }}},
        {Button(u"Btn_CreateBin"), {true, [this] { Update_Device(); }}},
    };
}

TFBridgeformeFirmWare::TFBridgeformeFirmWare(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"FBridgeformeFirmWare");
    SetBorderStyle(bsSingle);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetScaled(false);
    SetColor(Main_Back_Color);
    Font().SetName(u"Verdana");
    Font().SetHeight(-11);

    // The controls must exist before Bind_Button_Actions, which looks the wizard buttons up by
    // name and keys actions_ by the pointers it finds.
    Make_Heading(*this);
    Make_Buttons();
    Make_Timer_And_Dialogs(*this);
    Bind_Button_Actions();

    // FormCreate, FormShow and FormClose run only through these events, not from the constructor.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TShellButton* TFBridgeformeFirmWare::Add_Button(const char16_t* name, int width, int height) {
    // The three square buttons and "Update Device" are the window's large buttons.
    const bool large = width == 50 || String(name) == u"Btn_CreateBin";
    TShellButton* b = Make_Button(this, name, 0, 0, width, height, large);
    // Every button gets the same handler, which picks the action by the sender through actions_.
    b->OnClick = [this](TObject* s) { Btn_SNMP_MIB_Click(s); };
    // A second button of the same name would replace the first in buttons_.
    buttons_[name] = b;
    return b;
}

TShellButton* TFBridgeformeFirmWare::Button(const String& name) const {
    auto it = buttons_.find(name);
    // nullptr for a name never made; the callers in this file use the result at once, so each name
    // they pass must come from Make_Buttons.
    return it == buttons_.end() ? nullptr : it->second;
}

void TFBridgeformeFirmWare::Lay_Out_Wizard() {
    // All wizard buttons are hidden first, so that only those the model's places list are shown.
    for (const TButton_Def& def : Wizard_Buttons)
        Button(def.Name)->SetVisible(false);
    for (const TWizard_Place& place : Wizard_Places(Model_Code)) {
        TShellButton* b = Button(place.Button);
        b->SetBounds(Wizard_Column_Left[place.Column], Wizard_Row_Top(place.Row), Wizard_Button_Width,
                     Wizard_Button_Height);
        b->SetVisible(true);
    }
    const int n = Wizard_Step_Count(Model_Code);
    for (int k = 1; k <= 10; ++k)
        L_Step[k]->SetVisible(k <= n);
    // L_Korvia takes the top of the last visible step label and sits level with it at the right.
    L_Korvia->SetTop(Wizard_Step_Label_Top(n));
    L_Korvia->SetVisible(Model_Code != 1018 && Model_Code != 2004);
    Button(u"Btn_ScanDecode")->SetVisible(Model_Code == 10 || Model_Code == 21);
    // Read after the placing loop, since the window's height follows Btn_CreateBin: with its top
    // at 400, the rule goes to 451 and the client height to 552.
    const int createBinTop = Button(u"Btn_CreateBin")->Top();
    Shape1->SetTop(createBinTop + 51);
    SetClientWidth(Main_Client_Width);
    SetClientHeight(createBinTop + 152);
}

void TFBridgeformeFirmWare::FormCreate(TObject*) {
    // The table is emptied here and filled by Load_Language below; Set_Lang, which reads it, runs
    // after both.
    Lang_Table.Clear();
    Lay_Out_Wizard();
    Set_Program_Folders(Start_Folder.empty() ? ExeDir() : Start_Folder);
    // The settings are read only once the program's folders are set, from Start_Folder or else
    // from the executable's folder.
    Read_Settings();
    Timer_Update->SetEnabled(Opt_Enable_Internet && Opt_Enable_Update);
    // The model strings are set before the caption and the two heading labels that show them.
    Set_Model_Strings();
    SetCaption(Main_Caption);
    L_SW_Code->SetCaption(SW_Code);
    L_SW_Desc->SetCaption(SW_Title);
    Load_Language();
    // The last project is reopened before Set_Lang, whose Set_Project_Labels reads Project_Dir and
    // Project_Name.
    Reopen_Last_Project();
    // These lists are emptied at each creation, so a program started again in one process begins
    // without the last run's lists.
    MBus_Slave_List.clear();
    WMBus_Slave_List.clear();
    Set_Lang();
    Set_Files();
    Row_Clipboard.clear();
    SNMP_MIB_Read_List.clear();
    SNMP_MIB_Write_List.clear();
}

void TFBridgeformeFirmWare::FormShow(TObject*) {
    if (Model_Code == 18 || Model_Code == 19 || Model_Code == 30 || Model_Code == 1018)
        Select_Type();
    else if (Model_Code == 21)
        Select_Map_SNMP();
}

void TFBridgeformeFirmWare::FormClose(TObject*, TCloseAction&) {
    try {
        Save_Setting();
    } catch (const Exception& e) {
        // The program still ends; the person learns that the settings were not kept.
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
    }
}

void TFBridgeformeFirmWare::Set_Lang() {
    L_Begin->SetCaption(Lang_Table[0]);
    for (int k = 1; k <= 8; ++k)
        L_Step[k]->SetCaption(Lang_Table[k]);
    // Steps 9 and 10 keep their captions in every language.
    L_Step[9]->SetCaption(u"Step 9");
    L_Step[10]->SetCaption(u"Step 10");
    Btn_Info->SetHint(Lang_Table[12]);
    Btn_Opz->SetHint(Lang_Table[13]);
    Btn_Close->SetHint(Lang_Table[14]);
    for (TShellButton* b : {Btn_Info, Btn_Opz, Btn_Close})
        b->SetShowHint(true);
    for (const TButton_Def& def : Wizard_Buttons)
        if (def.Text >= 0)
            Button(def.Name)->SetCaption(Lang_Table[def.Text]);
    Button(u"Btn_ScanDecode")->SetCaption(Lang_Table[972]);
    Set_Project_Labels();
}

namespace {

// text as it fits width pixels in font: cut and ended with "..." when wider.
String Fit_Width(const String& text, const TFont& font, int width) {
    TCanvas measure;
    measure.SetFont(font);
    // A text that fits comes back unchanged, without dots.
    if (measure.TextWidth(text) <= width) return text;
    const String dots = u"...";
    // Widths grow with the prefix, so halving finds the longest that fits.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        // mid rounds up so that lo = mid always moves: with lo 0 and hi 1, mid is 1. If "ABC..."
        // fits and "ABCD..." does not, lo ends at 3. When even the dots alone are too wide, lo
        // ends at 0 and the result is the dots alone.
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (measure.TextWidth(text.substr(0, mid) + dots) <= width) lo = mid;
        else hi = mid - 1;
    }
    // A character beyond U+FFFF is kept whole or dropped whole.
    if (lo > 0 && text[lo - 1] >= 0xD800 && text[lo - 1] <= 0xDBFF) --lo;
    // Dropping a lone high surrogate only makes the prefix narrower, so the result still fits the
    // width.
    return text.substr(0, lo) + dots;
}

}  // namespace

void TFBridgeformeFirmWare::Set_Project_Labels() {
    const bool open = !Project_Dir.empty();
    // Both lines end within the project box; a long project name shows whole in the hint.
    const int room = Shape2->Left() + Shape2->Width() - L_Name_Conf->Left() - Project_Box_Margin;
    // Entry 11 heads the box when a project is open and entry 9 when none is; the second line is
    // the project's name or entry 10.
    L_Name_Conf->SetCaption(Fit_Width(Lang_Table[open ? 11 : 9], L_Name_Conf->Font(), room));
    const String second = open ? Project_Name : Lang_Table[10];
    L_Name_Conf_L2->SetCaption(Fit_Width(second, L_Name_Conf_L2->Font(), room));
    L_Name_Conf_L2->SetHint(second);
    // The hint is shown only when Fit_Width cut the text.
    L_Name_Conf_L2->SetShowHint(L_Name_Conf_L2->Caption() != second);
}

void TFBridgeformeFirmWare::Change_Language() {
    // The main window's own captions come first, then those of each window already made.
    Set_Lang();
    // A window not made yet takes the language when it is.
    auto set_lang = [](auto* form) {
        if (form) form->Set_Lang();
    };
    set_lang(FProfinetFileName);
    set_lang(FBootTCP);
    set_lang(FNew_Project);
    set_lang(FOpenConf);
    set_lang(FParGen);
    set_lang(FSoftOptions);
    set_lang(FReceiveNMEA);
    set_lang(FTransmitNMEA);
    set_lang(FSetAccess);
    set_lang(FCAN_Rec_Frames);
    set_lang(FCAN_Send_Frame);
    set_lang(F_Rec_Info);
    set_lang(F_Sen_Info);
    set_lang(FSet_PDO_Access);
    set_lang(FSet_SDO_Client_Access);
    set_lang(FSet_SDO_Server_Access);
    set_lang(FReStart_Devices);
    set_lang(FNodeGuard);
    set_lang(FDefOffset);
    set_lang(FDNet);
    set_lang(FReceiveJ1939);
    set_lang(FTransmitJ1939);
    set_lang(FMeter_Bus);
    set_lang(FNewIDNode);
    set_lang(FAdvanceFunctions);
    set_lang(FModbus_TCP_Master_Set_Access);
    set_lang(FSNMP_Trap_Access);
}

// Every button's OnClick lands here (see Add_Button); a sender with no entry in actions_ does
// nothing.
void TFBridgeformeFirmWare::Btn_SNMP_MIB_Click(TObject* Sender) {
    auto it = actions_.find(Sender);
    if (it == actions_.end())
        return;
    if (it->second.Needs_Project && Project_Dir.empty()) {
        MessageDlg(Project_Not_Valid_Message, mtError, TMsgDlgButtons{mbOK});
        return;
    }
    it->second.Run();
}

void TFBridgeformeFirmWare::Create_New_Project() {
    // The project labels change only when the new-project dialog ends with OK.
    if (Program_Window(FNew_Project)->ShowModal() == mrOk)
        Set_Project_Labels();
}

void TFBridgeformeFirmWare::Open_Project() {
    if (Program_Window(FOpenConf)->ShowModal() != mrOk)
        return;
    // The project is opened by the name the dialog read, and the labels then show it.
    Open_Project_Named(FOpenConf->Name_Conf);
    Set_Project_Labels();
}

void TFBridgeformeFirmWare::Update_Device() {
    try {
        // Write_Device_Image runs only when Build_Device_Image returned; if either one raises, the
        // update window is not shown.
        Build_Device_Image();
        Write_Device_Image();
    } catch (const Exception& e) {
        // A project the builder refuses: its message, and no update dialog.
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
        return;
    }
    Show_Modal(FBootTCP);
}

void TFBridgeformeFirmWare::PROFINET_XML() {
    // A project the description cannot be written of is said before the
    // user composes a name for it.
    if (!GSDML_Project_Describable()) return;
    if (Program_Window(FProfinetFileName)->ShowModal() == mrOk)
        Create_GSDML_File(FProfinetFileName->Name_File_XML);
}

void TFBridgeformeFirmWare::Build_EDS_File() {
    // The save dialog starts in the open project's folder.
    SaveEDS->InitialDir = Project_Dir;
    if (SaveEDS->Execute())
        Write_EDS_File(SaveEDS->FileName);
}

void TFBridgeformeFirmWare::Set_SNMP_Buttons(bool enabled) {
    Button(u"Btn_SNMP_Trap")->SetEnabled(enabled);
    Button(u"Btn_SNMP_MIB")->SetEnabled(enabled);
}

int TFBridgeformeFirmWare::Select_Type() {
    try {
        const int r = Read_SNMP_Map_Type();
        // The type read decides the state of both SNMP buttons at once.
        Set_SNMP_Buttons(SNMP_Buttons_Enabled(r));
        return r;
    } catch (const Exception& e) {
        // A damaged general-parameters file: the buttons keep their state.
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
        // The callers in this file ignore the result, so returning 0 after an error only ends the
        // call.
        return 0;
    }
}

int TFBridgeformeFirmWare::Select_Map_SNMP() {
    try {
        Set_SNMP_Buttons(SNMP_Buttons_Enabled(Read_SNMP_Map()));
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
    }
    // Returns 0 whether the read succeeded or not.
    return 0;
}

// The :: names the free function of the same name; without it the call would recurse into this
// member. The same holds for the next two.
void TFBridgeformeFirmWare::Save_Setting() { ::Save_Setting(); }

void TFBridgeformeFirmWare::Set_Files() { ::Set_Files(); }

bool TFBridgeformeFirmWare::Start_Program(const String& NomeSW, const String& Parameter, bool tipo) {
    return ::Start_Program(NomeSW, Parameter, tipo);
}

void TFBridgeformeFirmWare::Timer_UpdateTimer(TObject*) {
    // The timer is stopped while checking and restarted afterwards with two hours, so each later
    // check starts two hours after the last one ended.
    Timer_Update->SetEnabled(false);
    if (Check_Version()) {
        const String link = Model_Download_Page(Model_Code);
        // The anchor's href, the model's download page, is what the link label passes to
        // LL_UpdateLinkClick as Link.
        LL_Update->SetCaption(u"<a href=\"" + link + u"\">" + Lang_Table[16] + u"</a>");
        LL_Update->SetVisible(true);
    } else {
        LL_Update->SetVisible(false);
    }
    Timer_Update->SetInterval(7200000);  // two hours
    Timer_Update->SetEnabled(true);
}

void TFBridgeformeFirmWare::LL_UpdateLinkClick(TObject*, const String& Link) { OpenLink(Link); }

void TFBridgeformeFirmWare::L_KorviaClick(TObject*) {
    // A model with no product page gives an empty text, and nothing opens.
    const String page = Model_Product_Page(Model_Code);
    if (!page.empty())
        OpenLink(page);
}
