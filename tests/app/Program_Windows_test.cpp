// The whole program as it starts: every window created in order, then the
// wizard driven as a person would, with scripted answers.

#include "app/Program_Windows.h"
#include "app/UBridgeformeFirmWare.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UProfinetFileName.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Dialogs.h"
#include "image/UAdvanceFunctions.h"
#include "image/UBootTCP.h"
#include "mbus/UInsertKeyWireless.h"
#include "mbus/UMeter_Bus.h"
#include "mbus/UModbusStartAdd_SD.h"
#include "mbus/UNewIDNode.h"
#include "mbus/UScanDecode.h"
#include "mbus/UScanModbusStart.h"
#include "shell/Globals.h"
#include "shell/UAbout.h"
#include "shell/ULanguage.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"
#include "tables/Table_File_Rules.h"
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
#include "tables/USNMP_Trap_Access_MBus.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"
#include "tables/U_Rec_Info.h"
#include "tables/U_Sen_Info.h"
#include "support/LoopbackHttpServer.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

namespace {

// The windows are created once per test and freed at its end, as the
// program's start and end would.
class ProgramTest : public ::testing::Test {
protected:
    // Model_Code and Start_Folder are globals that window creation reads, so both must be set
    // before Create_Program_Windows; pointing Start_Folder at the test's own folder makes every
    // settings and project file the program reads or writes land there. w is taken only after
    // creation, from the main window's global.
    void Start(int model) {
        Model_Code = model;
        Start_Folder = Utf8ToString(dir.path());
        Create_Program_Windows();
        w = FBridgeformeFirmWare;
    }
    // w is set only by Start, so a case that never started (or failed before Start finished) frees
    // no windows that were never made.
    void TearDown() override {
        if (w) Free_Program_Windows();
        // A case that closes the main window ends the run; the next case starts a new one.
        Application->ClearTerminated();
    }
    TempDir dir;
    // Records each message box in Shown, answers the next one with the value given to AnswerBox,
    // and hands each modal window to OnModalForm instead of running it; each case's handler must
    // set a modal result or click a button that does.
    TScriptedDialogService dialogs;
    TFBridgeformeFirmWare* w = nullptr;
};

}  // namespace

// Three steps: a new project through the new-project window, then a scan refused and a scan
// accepted, both over an existing network file.
TEST_F(ProgramTest, NewProjectThenTheScanStepAsksBeforeReplacingTheMBusNetwork) {
    Start(10);
    // Program_Window makes the window on first use and returns it; the caption read here is the
    // model's software code.
    EXPECT_EQ(Program_Window(FNew_Project)->L_SW_Code->Caption(), u"CV52802");
    std::vector<TCustomForm*> modal;
    // Only the new-project window is filled in and confirmed; any other modal window is recorded
    // and cancelled, so the scan window opens but does nothing.
    dialogs.OnModalForm = [&](TCustomForm* form) {
        modal.push_back(form);
        if (form == FNew_Project) {
            FNew_Project->E_New_Proj->SetText(u"Meters");
            FNew_Project->Btn_OK->Click();
        } else {
            form->SetModalResult(mrCancel);
        }
    };
    w->Button(u"Btn_New")->Click();
    // The project name reaches the main window's second label, and the network path follows the
    // project folder under PROJECTS.
    EXPECT_EQ(w->L_Name_Conf->Caption(), u"Opened Configuration of the Converter : ");
    EXPECT_EQ(w->L_Name_Conf_L2->Caption(), u"Meters");
    EXPECT_EQ(Path_M_Bus, Utf8ToString(dir.file("PROJECTS/Meters/M_Bus.xml")));

    // A network file now exists, so the scan step must ask first; IDNO is scripted as that box's
    // answer.
    dir.write("PROJECTS/Meters/M_Bus.xml", "<M-Bus_Network/>");
    dialogs.AnswerBox(IDNO);
    w->Button(u"Btn_ScanDecode")->Click();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
    EXPECT_EQ(dialogs.Shown[0].Text,
              u"M-Bus network configuration already exists for this configuration. Do you want to continue?");
    // modal still holds only the new-project window from the first step.
    EXPECT_EQ(modal.size(), 1u);  // the scan window stayed closed

    // With a yes the scan window opens, given the network path and the values checked below for
    // this model.
    dialogs.AnswerBox(IDYES);
    w->Button(u"Btn_ScanDecode")->Click();
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_EQ(modal[1], FScanDecode);
    EXPECT_EQ(FScanDecode->XML_Code_Dev, 11);
    EXPECT_EQ(FScanDecode->FileName_MBus, Path_M_Bus);
    EXPECT_EQ(FScanDecode->Form_Type, 0);
}

// The scan's result replaces whatever stands at the network's name: a
// folder, a link to an unmounted share, a link to itself or a pipe there is
// warned of as a network is; only a name at which nothing stands opens the
// scan at once.
TEST_F(ProgramTest, TheScanStepWarnsOfAnythingStandingAtTheNetworksName) {
    // A settings file naming the last project, with its bin folder in place, makes Start open that
    // project without the new-project window.
    std::filesystem::create_directories(dir.file("PROJECTS/Meters/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Meters</projectname></lastproj></Conf_Settings>");
    Start(10);
    const std::string path = dir.file("PROJECTS/Meters/M_Bus.xml");
    ASSERT_EQ(Path_M_Bus, Utf8ToString(path));
    int scans = 0;
    // Any modal window other than the scan fails the case; each scan is counted and cancelled.
    dialogs.OnModalForm = [&](TCustomForm* form) {
        EXPECT_EQ(form, FScanDecode);
        ++scans;
        form->SetModalResult(mrCancel);
    };
    // The expected text is read from the language table, so the check follows whatever texts are
    // loaded rather than a literal.
    const String warning = Lang_Table[973];
    for (const TNotAFile& c : Not_A_File_Cases()) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous case left at the name, so each case starts from nothing there.
        Clear_Name(path);
        ASSERT_TRUE(c.Make(path));
        // Both answers get the same warning; only yes opens the scan, so scans is 0 after IDNO and
        // 1 after IDYES.
        for (const int answer : {IDNO, IDYES}) {
            // Boxes and scans are reset per answer so the counts above cover a single click.
            dialogs.Shown.clear();
            scans = 0;
            dialogs.AnswerBox(answer);
            w->Button(u"Btn_ScanDecode")->Click();
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
            EXPECT_EQ(dialogs.Shown[0].Text, warning);
            EXPECT_EQ(scans, answer == IDYES ? 1 : 0);
        }
        EXPECT_FALSE(Plain_File_At(path)) << "the door itself writes nothing";
    }
    // With nothing at the name, the click shows no box and opens the scan once.
    Clear_Name(path);
    dialogs.Shown.clear();
    scans = 0;
    w->Button(u"Btn_ScanDecode")->Click();
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(scans, 1);
}

// The program's data sheets judge a table file by its editor's checks: an
// SNMP integer of 999 bits, which no writer's own reading looks at.
TEST_F(ProgramTest, TheProgramsDataSheetWritersJudgeATableByItsEditorsChecks) {
    Start(15);
    Load_Default_Texts();
    // Both paths are globals the checks read, pointed at files in the test folder.
    Path_ParGen = Utf8ToString(dir.file("ParGen.xml"));
    Path_SNMP_Trap = Utf8ToString(dir.file("SNMP_Trap.xml"));
    dir.write("SNMP_Trap.xml",
              R"(<SNMP_Trap><SNMP_Trap_Read><row Enable="Y" Community_Name="public" Description="a" Type="Int")"
              R"( On_Change="N" On_Command="N" On_Timer="Y" Time="100" NumBits="999" Position="1" Bit="0")"
              R"( IP_Address="1.2.3.4" Conversion="None" Mnemonic=""/></SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>)");
    // Asserting the refusal first ties the throw below to the editor's own check on the 999-bit
    // row, not to a file that cannot be read.
    ASSERT_TRUE(SNMP_Trap_Refusal(Path_SNMP_Trap, Model_Code, Path_ParGen));
    EXPECT_THROW(Read_SNMP_Trap_For_MIB(), EDescFileError);
}

TEST_F(ProgramTest, AStartMakesTheMainWindowOnlyAndEachOtherOnItsFirstUse) {
    std::filesystem::create_directories(dir.file("PROJECTS/Meters/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Meters</projectname></lastproj></Conf_Settings>");
    Start(10);
    // Right after Start, only the main window exists.
    EXPECT_EQ(Screen->FormCount(), 1);
    EXPECT_EQ(FParGen, nullptr);
    dialogs.OnModalForm = [](TCustomForm* form) { form->SetModalResult(mrCancel); };
    // The network editor comes with the dialog it asks a node's address through.
    w->Button(u"Btn_MBus")->Click();
    EXPECT_NE(FMeter_Bus, nullptr);
    EXPECT_NE(FNewIDNode, nullptr);
    EXPECT_EQ(FScanDecode, nullptr);
    // The scan comes with its three dialogs.
    w->Button(u"Btn_ScanDecode")->Click();
    EXPECT_NE(FScanDecode, nullptr);
    EXPECT_NE(FInsertKeyWireless, nullptr);
    EXPECT_NE(FModbusStartAdd_SD, nullptr);
    EXPECT_NE(FScanModbusStart, nullptr);
    EXPECT_EQ(Screen->FormCount(), 7);
    EXPECT_EQ(FParGen, nullptr);
    // The network editor's SNMP map opens its window, made on that first use.
    ASSERT_TRUE(FMeter_Bus->Edit_SNMP_Map);
    EXPECT_EQ(FSNMP_Trap_Access_MBus, nullptr);
    std::vector<TSNMP_Row> rows;
    // The cancelled window makes the call return false, and the window now exists.
    EXPECT_FALSE(FMeter_Bus->Edit_SNMP_Map(rows));
    EXPECT_NE(FSNMP_Trap_Access_MBus, nullptr);
}

TEST_F(ProgramTest, ALanguagePickedInTheOptionsReachesTheMainWindowAtOnce) {
    // Only three texts are given; anything else keeps its default text, as the OK button's caption
    // shows below.
    dir.write("LANGUAGE/Deutsch.lng",
              "STR17 = Neue Konfiguration\nSTR9 = \xB6Keine Konfiguration \xB6\nSTR38 = Neues Projekt\n");
    Start(4);
    // The box answer is scripted before the click, since the options window runs inside Btn_Opz's
    // Click.
    dialogs.AnswerBox(IDYES);
    dialogs.OnModalForm = [&](TCustomForm* form) {
        ASSERT_EQ(form, FSoftOptions);
        // Picks the language entry at index 1 and confirms, all inside the modal call.
        FSoftOptions->L_L[1]->Click();
        FSoftOptions->Btn_OK->Click();
    };
    w->Btn_Opz->Click();
    // Captions already on screen change at once, from STR17 and STR9.
    EXPECT_EQ(w->Button(u"Btn_New")->Caption(), u"Neue Konfiguration");
    EXPECT_EQ(w->L_Name_Conf->Caption(), u"Keine Konfiguration ");
    // A window first made after the change takes the new language.
    ASSERT_EQ(FNew_Project, nullptr);
    EXPECT_EQ(Program_Window(FNew_Project)->Caption(), u"Neues Projekt");
    EXPECT_EQ(FNew_Project->Btn_OK->Caption(), u"OK");
    // Confirmed: the settings are written at once.
    EXPECT_NE(dir.read("Bridgeform.xml").find("<language>Deutsch</language>"), std::string::npos);
}

TEST_F(ProgramTest, TheOptionsOpenTheDiagnosticsWindowWhichListensWhileShown) {
    Start(4);
    // The window is made here so its port can be changed before the options open it.
    Program_Window(FAdvanceFunctions)->Functions.Local_Port = 0;  // the converter's port stays free on this machine
    std::vector<TCustomForm*> modal;
    bool listening = false;
    // The options open the diagnostics window from within their own modal call; Listening is
    // sampled while that window is shown, since it stops on exit.
    dialogs.OnModalForm = [&](TCustomForm* form) {
        modal.push_back(form);
        if (form == FSoftOptions) {
            FSoftOptions->Btn_Advance_Functions->Click();
            FSoftOptions->Btn_Cancel->Click();
        } else if (form == FAdvanceFunctions) {
            listening = FAdvanceFunctions->Functions.Listening();
            FAdvanceFunctions->Btn_Exit->Click();
        }
    };
    w->Btn_Opz->Click();
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_EQ(modal[1], FAdvanceFunctions);
    EXPECT_TRUE(listening);
    // Leaving through Btn_Exit stops listening.
    EXPECT_FALSE(FAdvanceFunctions->Functions.Listening());
    EXPECT_EQ(FAdvanceFunctions->L_SW_Code->Caption(), SW_Code);
    // The window's software-code label and the default address of its address field are checked
    // after it closes.
    EXPECT_EQ(FAdvanceFunctions->E_IP_Address->Text(), u"192.168.0.5");
}

TEST_F(ProgramTest, SnmpButtonsOfModel18FollowTheMapTypeWhenShown) {
    std::filesystem::create_directories(dir.file("PROJECTS/Agent/bin"));
    // Map type 0 in the project's general parameters disables both SNMP buttons once the main
    // window is shown.
    dir.write("PROJECTS/Agent/ParGen.xml", "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Agent</projectname></lastproj></Conf_Settings>");
    Start(18);
    w->FormShow(w);
    EXPECT_FALSE(w->Button(u"Btn_SNMP_Trap")->Enabled());
    EXPECT_FALSE(w->Button(u"Btn_SNMP_MIB")->Enabled());
    // The file is changed on disk; the buttons change only when closing the general-parameters
    // window makes the program read it again, even though that window was cancelled.
    dir.write("PROJECTS/Agent/ParGen.xml", "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>");
    dialogs.OnModalForm = [](TCustomForm* form) { form->SetModalResult(mrCancel); };
    w->Button(u"Btn_Prm_Gen")->Click();  // the general parameters close: read again
    EXPECT_TRUE(w->Button(u"Btn_SNMP_Trap")->Enabled());
    EXPECT_TRUE(w->Button(u"Btn_SNMP_MIB")->Enabled());
    // The form said which values its OK would change (the file names no SNMP version).
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_NE(dialogs.Shown[0].Text.find(u"SNMP_VERSION3"), String::npos);
    dialogs.Shown.clear();

    // An unterminated element: the next FormShow shows one error box, and the buttons keep the
    // state set by the last good read.
    dir.write("PROJECTS/Agent/ParGen.xml", "<Par_Gen><SNMP_MapType>");
    w->FormShow(w);  // a damaged file: the parser's message, the buttons keep their state
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_TRUE(w->Button(u"Btn_SNMP_Trap")->Enabled());
}

TEST_F(ProgramTest, UpdateDeviceBuildsTheImagesThenOpensTheUpdateDialog) {
    std::filesystem::create_directories(dir.file("PROJECTS/Gate/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Gate</projectname></lastproj></Conf_Settings>");
    // With no general-parameters file in the project, the build runs on what the program has in
    // place.
    Start(13);
    std::vector<TCustomForm*> modal;
    dialogs.OnModalForm = [&](TCustomForm* form) {
        modal.push_back(form);
        form->SetModalResult(mrCancel);
    };
    w->Button(u"Btn_CreateBin")->Click();
    // Any message box at all fails the case, with its text in the failure.
    for (const auto& shown : dialogs.Shown)
        ADD_FAILURE() << StringToUtf8(shown.Text);
    // After a build the update dialog is the only modal window, and the bank image exists in the
    // project's bin folder.
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0], FBootTCP);
    EXPECT_TRUE(std::filesystem::exists(dir.file("PROJECTS/Gate/bin/bank.bin")));
}

TEST_F(ProgramTest, UpdateDeviceStopsWithTheBuildersMessage) {
    std::filesystem::create_directories(dir.file("PROJECTS/Gate/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Gate</projectname></lastproj></Conf_Settings>");
    // An unclosed element in the general parameters makes the build fail.
    dir.write("PROJECTS/Gate/ParGen.xml", "<Par_Gen><broken>");
    Start(13);
    int modal = 0;
    dialogs.OnModalForm = [&](TCustomForm* form) {
        ++modal;
        form->SetModalResult(mrCancel);
    };
    w->Button(u"Btn_CreateBin")->Click();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    // The build's error box is the only box, and no modal window follows it.
    EXPECT_EQ(modal, 0);  // no update dialog after a refused build
}

TEST_F(ProgramTest, TheTimerChecksTheVersionAndShowsTheLinkOnlyForANewerOne) {
    dir.write("Bridgeform.xml",
              "<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
              "</lastinternet></Conf_Settings>");
    // Version_Service_Host is a global that outlives the case, so it is saved here and restored at
    // the end.
    const String host = Version_Service_Host;
    Start(2004);
    EXPECT_TRUE(w->Timer_Update->Enabled());
    // The timer's first period is 60000 ms; after a check it finds a newer version, it is 7200000
    // ms.
    EXPECT_EQ(w->Timer_Update->Interval(), 60000u);
    EXPECT_FALSE(Program_Window(FSoftOptions)->TS_Con_Options->TabVisible());
    {
        // Each server lives only inside its braces, so it is gone before the checks below run.
        LoopbackHttpServer server("VER. 1.114");  // model 0's code, compared with 1.113
        Version_Service_Host = server.Host();
        w->Timer_UpdateTimer(w->Timer_Update);
        // The request carries the model's software name, followed by a space.
        EXPECT_NE(server.request.find("nomesw=CV52829 "), std::string::npos);
    }
    EXPECT_TRUE(w->LL_Update->Visible());
    EXPECT_NE(w->LL_Update->Text().find(u"New Version Available. Click Here for more Details"), String::npos);
    // The link text names the newer version's page.
    EXPECT_NE(w->LL_Update->Text().find(u"#GX52829"), String::npos);
    EXPECT_EQ(w->Timer_Update->Interval(), 7200000u);
    EXPECT_TRUE(w->Timer_Update->Enabled());
    {
        // An equal version hides the link the earlier check showed.
        LoopbackHttpServer server("VER. 1.113");
        Version_Service_Host = server.Host();
        w->Timer_UpdateTimer(w->Timer_Update);
    }
    EXPECT_FALSE(w->LL_Update->Visible());
    Version_Service_Host = host;
}

TEST_F(ProgramTest, TheManualCheckSaysWhetherAnUpdateIsAvailable) {
    const String host = Version_Service_Host;
    Start(4);
    LoopbackHttpServer server("VER. 1.900");
    Version_Service_Host = server.Host();
    // The handler ignores its argument and drives the options window through its global; the
    // manual check shows its link inside the window before OK.
    dialogs.OnModalForm = [&](TCustomForm*) {
        FSoftOptions->CB_En_Con->SetChecked(true);
        FSoftOptions->CB_Update->SetChecked(true);
        FSoftOptions->Btn_Check_Update->Click();
        EXPECT_TRUE(FSoftOptions->LL_Check_Update->Visible());
        EXPECT_NE(FSoftOptions->LL_Check_Update->Text().find(u"New Version Available"), String::npos);
        FSoftOptions->Btn_OK->Click();
    };
    // OK with both boxes checked starts the timer and writes the update flag to the settings.
    w->Btn_Opz->Click();
    // Confirmed with both flags on: the settings are written and the timer runs.
    EXPECT_TRUE(w->Timer_Update->Enabled());
    EXPECT_NE(dir.read("Bridgeform.xml").find("<enable_update>1</enable_update>"), std::string::npos);
    Version_Service_Host = host;
}

TEST_F(ProgramTest, TheWebLabelOpensTheProductPageAndCloseEndsWithTheSettings) {
    Start(8);
    // The link is recorded as a dkOpenLink entry rather than opened; its address holds the model's
    // code.
    w->L_Korvia->Click();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Kind, dkOpenLink);
    EXPECT_NE(dialogs.Shown[0].FileName.find(u"CV52830"), String::npos);
    // Closing the main window writes the settings file.
    w->Btn_Close->Click();
    EXPECT_NE(dir.read("Bridgeform.xml").find("<Conf_Settings>"), std::string::npos);
}

// The PROFINET XML step of model 10 says why the project cannot be described
// before it asks for the file's name: a network of 1440 bytes (seven values
// of 191 bytes and one of 103), one byte beyond the converter's data area,
// with automatic counting off. One of 1439 bytes goes on to the name.
TEST_F(ProgramTest, ThePROFINETXMLStepRefusesANetworkTheConverterRefusesBeforeItAsksForTheName) {
    std::filesystem::create_directories(dir.file("PROJECTS/Any/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Any</projectname></lastproj></Conf_Settings>");
    Start(10);
    std::vector<TCustomForm*> modal;
    dialogs.OnModalForm = [&](TCustomForm* form) {
        modal.push_back(form);
        form->SetModalResult(mrCancel);
    };
    // With last = 103 the eight values total 7 × 191 + 103 = 1440 bytes; with 102 the total is
    // 1439.
    for (const int last : {103, 102}) {
        SCOPED_TRACE(last);
        std::string network = "<M-Bus_Network><Nodo Descrizione=\"m\">";
        for (int i = 0; i < 8; ++i)
            network += "<Variabile Desc=\"v\" Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"7\" Length=\"" +
                       std::to_string(i < 7 ? 191 : last) + "\"/>";
        // The network file is rewritten each pass, so the click reads the size of that pass.
        dir.write("PROJECTS/Any/M_Bus.xml", network + "</Nodo></M-Bus_Network>");
        modal.clear();
        dialogs.Shown.clear();
        w->Button(u"Btn_PROFINET_XML")->Click();
        // At 1440 bytes only the refusal box shows and no window opens; at 1439 the name window
        // opens and no box shows.
        if (last == 103) {
            EXPECT_TRUE(modal.empty());
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, u"Error!! Bytes Used for the configuration are more of 1440.");
        } else {
            ASSERT_EQ(modal.size(), 1u);
            EXPECT_TRUE(typeid(*modal[0]) == typeid(TFProfinetFileName));
            EXPECT_TRUE(dialogs.Shown.empty());
        }
    }
}

TEST_F(ProgramTest, EachWizardButtonShowsItsOwnWindow) {
    std::filesystem::create_directories(dir.file("PROJECTS/Any/bin"));
    dir.write("Bridgeform.xml", "<Conf_Settings><lastproj><projectname>Any</projectname></lastproj></Conf_Settings>");
    Start(4);
    std::vector<TCustomForm*> modal;
    dialogs.OnModalForm = [&](TCustomForm* form) {
        modal.push_back(form);
        form->SetModalResult(mrCancel);
    };
    // One row per button and model; the same button gives a different window class for some
    // models.
    const struct {
        const char16_t* button;
        int model;
        const std::type_info& window;  // the window's class: the windows are made on first use
    } cases[] = {
        {u"Btn_Prm_Gen", 4, typeid(TFParGen)},
        {u"Btn_CAN_Rec_Frame", 4, typeid(TFCAN_Rec_Frames)},
        {u"Btn_CAN_Send_Frame", 4, typeid(TFCAN_Send_Frame)},
        {u"Btn_CAN_Rec_Info", 4, typeid(TF_Rec_Info)},
        {u"Btn_CAN_Send_Info", 4, typeid(TF_Sen_Info)},
        {u"Btn_DNet_Net", 4, typeid(TFDNet)},
        {u"Btn_DNet_Offset", 4, typeid(TFDefOffset)},
        {u"Btn_ModM_SetAccess", 4, typeid(TFSetAccess)},
        {u"Btn_ModM_SetAccess", 18, typeid(TFSetAccess)},
        {u"Btn_ModM_SetAccess", 11, typeid(TFModbus_TCP_Master_Set_Access)},
        {u"Btn_ModM_SetAccess", 19, typeid(TFModbus_TCP_Master_Set_Access)},
        {u"Btn_J1939_Rec_Frame", 4, typeid(TFReceiveJ1939)},
        {u"Btn_J1939_Send_Frame", 4, typeid(TFTransmitJ1939)},
        {u"Btn_NMEA_Rec_Frame", 4, typeid(TFReceiveNMEA)},
        {u"Btn_NMEA_Send_Frame", 4, typeid(TFTransmitNMEA)},
        {u"Btn_SDO_Server_CANopen", 4, typeid(TFSet_SDO_Server_Access)},
        {u"Btn_SDO_Client_CANopen", 4, typeid(TFSet_SDO_Client_Access)},
        {u"Btn_PDO_CANopen", 4, typeid(TFSet_PDO_Access)},
        {u"Btn_ReStart_Devices_CANopen", 4, typeid(TFReStart_Devices)},
        {u"Btn_NodeGuard_CANopen", 4, typeid(TFNodeGuard)},
        {u"Btn_MBus", 4, typeid(TFMeter_Bus)},
        {u"Btn_DMX_Default", 4, typeid(TFDMXDefVal)},
        {u"Btn_SNMP_Trap", 4, typeid(TFSNMP_Trap_Access)},
        {u"Btn_PROFINET_XML", 4, typeid(TFProfinetFileName)},
        {u"Btn_Open", 4, typeid(TFOpenConf)},
        {u"Btn_New", 4, typeid(TFNew_Project)},
    };
    for (const auto& c : cases) {
        modal.clear();
        // The click reads the global model, so it is set before each click.
        Model_Code = c.model;
        // The dispatch goes by the button; model 4 hides most of them.
        w->Button(c.button)->SetVisible(true);
        w->Button(c.button)->Click();
        // Each click must open exactly one modal window, whose class is compared because its
        // pointer exists only after the click.
        ASSERT_EQ(modal.size(), 1u) << StringToUtf8(c.button) << " " << c.model;
        EXPECT_TRUE(typeid(*modal[0]) == c.window) << StringToUtf8(c.button) << " " << c.model;
    }
    // The model is reset to the one Start used before the last two buttons.
    Model_Code = 4;
    modal.clear();
    w->Btn_Info->Click();
    w->Btn_Opz->Click();
    // The information and options buttons open their windows in click order, and the whole case
    // shows no message box.
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_EQ(modal[0], FAbout);
    EXPECT_EQ(modal[1], FSoftOptions);
    EXPECT_TRUE(dialogs.Shown.empty());
}
