/*
 * Checks the main wizard window model by model. It covers which step buttons show, where they sit
 * and what they say, the step labels and the window size. It also covers the drawn picture, how a
 * long project name is cut short, the folders made at first start and the settings written on
 * close, starting when the settings path is a pipe or the language file points at a device, and
 * the errors raised without a project. The fixture saves `Model_Code` and points `Start_Folder` at
 * a temporary folder. `Start` destroys any earlier window before it builds one for the next model.
 */
#include "app/UBridgeformeFirmWare.h"

#include "Wizard_Table.h"
#include "app/Program_Windows.h"
#include "app/Wizard_Layout.h"
#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "shell/UModel_Tables.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UProject_Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The English caption of each wizard button.
const std::map<std::string, std::string> Captions = {
    {"New", "New Configuration"},          {"Open", "Open Configuration"},
    {"Prm_Gen", "Set Communication"},      {"CreateBin", "Update Device"},
    {"PROFINET_XML", "PROFINET XML"},      {"CAN_Rec_Frame", "Receive Frames"},
    {"CAN_Send_Frame", "Send Frames"},     {"CAN_Rec_Info", "Info Receive"},
    {"CAN_Send_Info", "Info Send"},        {"DNet_Net", "DeviceNet Network"},
    {"DNet_Offset", "Define Offset"},      {"ModM_SetAccess", "Set Access"},
    {"J1939_Rec_Frame", "Receive Frames"}, {"J1939_Send_Frame", "Send Frames"},
    {"NMEA_Rec_Frame", "Receive NMEA"},    {"NMEA_Send_Frame", "Send NMEA"},
    {"SDO_Server_CANopen", "Set SDO Server"}, {"SDO_Client_CANopen", "Set SDO Client"},
    {"PDO_CANopen", "Set PDO Access"},     {"MBus", "M-Bus"},
    {"PROFIBUS_GSD", "PROFIBUS GSD"},      {"ReStart_Devices_CANopen", "ReStart Devices"},
    {"NodeGuard_CANopen", "Set Node Guarding"},
    {"CANopen_EDS", "EDS File"},           {"DMX_Default", "DMX Default Value"},
    {"SNMP_Trap", "Set SNMP Access"},      {"SNMP_MIB", "SNMP MIB"},
};

// Puts the program-wide state back and gives the window a folder of its own
// in place of the executable's.
class MainWindowTest : public ::testing::Test {
protected:
    // `Model_Code` is saved so `TearDown` can put it back, and `Start_Folder` is the temporary
    // folder, so the program's folders and settings file are made there.
    void SetUp() override {
        savedModel_ = Model_Code;
        Start_Folder = Utf8ToString(dir.path());
    }
    void TearDown() override {
        // The window is destroyed first, while the globals still hold the values it was built
        // with.
        window.reset();
        Start_Folder.clear();
        Model_Code = savedModel_;
        Project_Name.clear();
        Project_Dir.clear();
    }
    // The returned pointer stays owned by the fixture and is valid only until the next `Start` or
    // `TearDown`. The old window is destroyed before `Model_Code` changes, and `AfterConstruction`
    // runs after the constructor.
    TFBridgeformeFirmWare* Start(int model) {
        window.reset();
        Model_Code = model;
        window.reset(new TFBridgeformeFirmWare(nullptr));
        window->AfterConstruction();
        return window.get();
    }
    TempDir dir;
    std::unique_ptr<TFBridgeformeFirmWare> window;

private:
    // This is only a default; `SetUp` overwrites it before any test runs.
    int savedModel_ = 4;
};

}  // namespace

// `Rows_From_3` maps each model to its rows after the `Prm_Gen` step, so each model is checked in
// turn under its own trace.
TEST_F(MainWindowTest, CaptionCodeAndWizardStepsPerModel) {
    for (const auto& [model, rows] : Rows_From_3) {
        SCOPED_TRACE(model);
        TFBridgeformeFirmWare* w = Start(model);
        EXPECT_EQ(w->Caption(), Model_Main_Caption(model));
        EXPECT_EQ(w->L_SW_Code->Caption(), Model_SW_Code(model));
        EXPECT_EQ(w->L_SW_Desc->Caption(), Model_Title(model));

        // Every button of the model's rows where the table puts it, with its caption.
        std::set<String> placed;
        // Rows are separated by ';' and the buttons of one row by '+'. Model 2004 has no New
        // button. For rows "CAN_Rec_Frame;CAN_Send_Frame" this gives
        // "New+Open;Prm_Gen;CAN_Rec_Frame;CAN_Send_Frame;CreateBin", which is five rows.
        const std::string all = (model == 2004 ? "Open;Prm_Gen" : "New+Open;Prm_Gen") +
                                (rows.empty() ? std::string() : ";" + rows) + ";CreateBin";
        int row = 1;
        for (const std::string& line : Split(all, ';')) {
            int column = 1;
            for (const std::string& name : Split(line, '+')) {
                TShellButton* b = w->Button(S("Btn_" + name));
                ASSERT_NE(b, nullptr) << name;
                EXPECT_TRUE(b->Visible()) << name;
                // The second column starts at 258, which is 80 plus the 170-pixel width plus an
                // 8-pixel gap.
                EXPECT_EQ(b->Left(), column == 1 ? 80 : 258) << name;
                // Each row is 44 pixels below the last: row 3 has its top at 112 + 88 = 200.
                EXPECT_EQ(b->Top(), 112 + 44 * (row - 1)) << name;
                EXPECT_EQ(b->Width(), 170);
                EXPECT_EQ(b->Height(), 36);
                // A name with no English caption in `Captions` has only its place and size
                // checked.
                if (Captions.count(name)) {
                    EXPECT_EQ(b->Caption(), S(Captions.at(name))) << name;
                }
                placed.insert(S("Btn_" + name));
                ++column;
            }
            ++row;
        }
        // `row` went one past the last row, so `n` is the row count: 5 in the example above.
        const int n = row - 1;
        // Any wizard button that the model's rows do not name must be hidden.
        for (const char* name : All_Wizard_Buttons)
            if (!placed.count(S(name))) {
                EXPECT_FALSE(w->Button(S(name))->Visible()) << name;
            }
        // Step labels 1 to `n` show and the rest are hidden. Each label sits 16 pixels below the
        // top of its button row.
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(w->L_Step[k]->Visible(), k <= n) << k;
            EXPECT_EQ(w->L_Step[k]->Top(), 128 + 44 * (k - 1));
        }
        EXPECT_EQ(w->L_Step[10]->Caption(), u"Step 10");
        EXPECT_EQ(w->ClientWidth(), 694);
        // The window ends 152 pixels below the last row's top: for five rows, 112 + 176 + 152 =
        // 440.
        EXPECT_EQ(w->ClientHeight(), 112 + 44 * (n - 1) + 152);
        // Models 1018 and 2004 hide `L_Korvia`, and it lines up with the last step label.
        EXPECT_EQ(w->L_Korvia->Visible(), model != 1018 && model != 2004);
        EXPECT_EQ(w->L_Korvia->Top(), 128 + 44 * (n - 1));
        EXPECT_EQ(w->Button(u"Btn_ScanDecode")->Visible(), model == 10 || model == 21);
        EXPECT_EQ(w->Button(u"Btn_ScanDecode")->Caption(), u"Scan && Decode");
        // These controls keep the same place for every model.
        const struct {
            TControl* control;
            int left, top;
        } fixed[] = {
            {w->L_SW_Code, 16, 8},   {w->L_SW_Desc, 16, 42},       {w->L_Begin, 16, 84},
            {w->Shape2, 80, 70},     {w->L_Name_Conf, 87, 75},     {w->L_Name_Conf_L2, 87, 88},
            {w->Btn_Info, 516, 8},   {w->Btn_Opz, 574, 8},         {w->Btn_Close, 632, 8},
            {w->LL_Update, 208, 19}, {w->Button(u"Btn_ScanDecode"), 516, 70},
        };
        for (const auto& f : fixed) {
            EXPECT_EQ(f.control->Left(), f.left) << StringToUtf8(f.control->Name());
            EXPECT_EQ(f.control->Top(), f.top) << StringToUtf8(f.control->Name());
        }
        EXPECT_EQ(w->Btn_Info->Hint(), u"Information");
        EXPECT_EQ(w->Btn_Opz->Hint(), u"Options");
        EXPECT_EQ(w->Btn_Close->Hint(), u"Close Configurator");
        // `Shape1` lies 51 pixels below the top of "Update Device", which is 15 below its 36-pixel
        // bottom.
        EXPECT_EQ(w->Shape1->Top(), w->Button(u"Btn_CreateBin")->Top() + 51);
        EXPECT_EQ(w->L_Korvia->Left(), 565);
        EXPECT_EQ(w->L_Name_Conf->Caption(), u"None Configuration Opened ");
        EXPECT_EQ(w->L_Name_Conf_L2->Caption(), u"Use Step1 to open or create new configuration");
    }
}

// The window of each of the three models is drawn into a bitmap of its client size.
TEST_F(MainWindowTest, RendersTheWizardOfThreeModels) {
    for (int model : {4, 33, 2004}) {
        TFBridgeformeFirmWare* w = Start(model);
        TBitmap bitmap;
        bitmap.SetSize(w->ClientWidth(), w->ClientHeight());
        w->PaintTo(bitmap.Canvas(), 0, 0);
        // A person looks at these; the test probes a few pixels.
        bitmap.SaveToPngFile(S(dir.file("main_window_" + std::to_string(model) + ".png")));
        // The bottom-left corner must show the window's background colour, as the test takes it.
        EXPECT_EQ(bitmap.Canvas().Pixels(4, w->ClientHeight() - 4), TColor(0xEDF7F8)) << model;
        // The rule under "Update Device" spans the window.
        const int ruleY = w->Button(u"Btn_CreateBin")->Top() + 51;
        // At x 340 the rule row must differ from the background.
        EXPECT_NE(bitmap.Canvas().Pixels(340, ruleY), TColor(0xEDF7F8)) << model;
    }
}

// A long project name ends within the Begin box with "...", whole in its
// hint; between the box and the scan button only the window shows. A short
// name stays as it is.
TEST_F(MainWindowTest, ALongProjectNameEndsWithinTheBeginBox) {
    // The same window is checked with a 120-character name and with a 6-character one.
    TFBridgeformeFirmWare* w = Start(4);
    Project_Dir = S(dir.file("PROJECTS/long"));
    for (const String& name : {String(120, u'W'), String(u"Layout")}) {
        SCOPED_TRACE(StringToUtf8(name));
        Project_Name = name;
        // `Set_Lang` rebuilds the captions from `Project_Name`, so the new name takes effect here.
        w->Set_Lang();
        TLabel* l = w->L_Name_Conf_L2;
        const int boxRight = w->Shape2->Left() + w->Shape2->Width();
        EXPECT_LE(l->Left() + l->Width(), boxRight);
        // Names under 10 characters, such as "Layout", must show unchanged.
        if (name.size() < 10) {
            EXPECT_EQ(l->Caption(), name);
            continue;
        }
        const String caption = l->Caption();
        ASSERT_GT(caption.size(), 3u);
        EXPECT_EQ(caption.substr(caption.size() - 3), u"...");
        // The cut caption ends in "...", while the hint keeps the whole name.
        EXPECT_EQ(l->Hint(), name);
        EXPECT_TRUE(l->ShowHint());
        TBitmap bitmap;
        bitmap.SetSize(w->ClientWidth(), w->ClientHeight());
        w->PaintTo(bitmap.Canvas(), 0, 0);
        const int scanLeft = w->Button(u"Btn_ScanDecode")->Left();
        int marked = 0;
        // Every pixel right of the box up to the scan button, over the label's rows, is counted if
        // it is not the background colour.
        for (int x = boxRight + 1; x < scanLeft; ++x)
            for (int y = l->Top(); y < l->Top() + l->Height(); ++y)
                marked += bitmap.Canvas().Pixels(x, y) != TColor(0xEDF7F8);
        EXPECT_EQ(marked, 0);
    }
}

// With an empty temporary folder, the first start makes the three subfolders and opens no project.
// `Path_ParGen` is then built from an empty `Project_Dir`.
TEST_F(MainWindowTest, FirstStartMakesTheFoldersAndCloseWritesTheSettings) {
    TFBridgeformeFirmWare* w = Start(4);
    for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(sub))) << sub;
    EXPECT_EQ(Project_Dir, u"");
    EXPECT_EQ(Path_ParGen, u"/ParGen.xml");

    // The project folder with its bin subfolder must exist before `Open_Project_Named` is called.
    std::filesystem::create_directories(dir.file("PROJECTS/Plant A/bin"));
    Open_Project_Named(u"Plant A");
    TCloseAction action = caHide;
    // Closing writes `Bridgeform.xml` with the open project and the default values of every other
    // setting. The file ends in CRLF.
    w->FormClose(w, action);
    EXPECT_EQ(dir.read("Bridgeform.xml"),
              "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj><lastipadd><ipaddress>"
              "192.168.2.205</ipaddress></lastipadd><lastlang><language>English</language></lastlang>"
              "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0"
              "</Double_Click_Auto_Size></lastinternet></Conf_Settings>\r\n");

    // The next start reopens it.
    Project_Name.clear();
    // Both globals are cleared so the reopened project can only come from the settings file.
    Project_Dir.clear();
    w = Start(4);
    EXPECT_EQ(Project_Dir, Utf8ToString(dir.file("PROJECTS/Plant A")));
    EXPECT_EQ(w->L_Name_Conf->Caption(), u"Opened Configuration of the Converter : ");
    EXPECT_EQ(w->L_Name_Conf_L2->Caption(), u"Plant A");
    // Table paths are built from the reopened project's folder.
    EXPECT_EQ(Path_ModbusM_SetAccess, Utf8ToString(dir.file("PROJECTS/Plant A/ModbusM_SetAccess.xml")));
}

// A settings file that is a named pipe, and a language file that is a link
// to a device that answers without end, neither hold the start: the program
// starts with the defaults and the next save puts a file in the pipe's place.
TEST_F(MainWindowTest, AStartOverAPipeAndADeviceTakesTheDefaults) {
    // Opening a named pipe for reading blocks until a writer comes, so a start that reads it
    // plainly would hang.
    ASSERT_EQ(::mkfifo(dir.file("Bridgeform.xml").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.file("LANGUAGE"));
    // `/dev/zero` yields zero bytes without end, so a read to end of file would never finish.
    std::filesystem::create_symlink("/dev/zero", dir.file("LANGUAGE/English.lng"));
    // Should the start wait on the pipe, a writer is let in after a while,
    // so that the fault shows as a failure and not as a hang of the run.
    std::promise<void> started;
    // The guard waits up to 30 seconds for the start to finish. Otherwise it records a failure and
    // opens the pipe for writing without blocking, which releases a blocked reader. That open
    // fails when no reader is waiting, hence the check on `fd`.
    std::thread guard([&, done = started.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return;
        ADD_FAILURE() << "the start waits on the pipe";
        const int fd = ::open(dir.file("Bridgeform.xml").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    TFBridgeformeFirmWare* w = Start(4);
    // Setting the promise lets the guard return at once.
    started.set_value();
    guard.join();
    EXPECT_EQ(Last_IP_Address, u"192.168.2.205");
    EXPECT_EQ(Language_Name, u"English");
    EXPECT_EQ(Lang_Table[17], u"New Configuration");
    TCloseAction action = caHide;
    w->FormClose(w, action);
    // Checking that `rfind` at position 0 returns 0 means the file now begins with the settings
    // root: a saved file stands where the pipe was.
    EXPECT_EQ(dir.read("Bridgeform.xml").rfind("<Conf_Settings>", 0), 0u);
}

// `TScriptedDialogService` records each message shown. Each click without an open project must add
// exactly one error, so four clicks give four.
TEST_F(MainWindowTest, ProjectButtonsNeedAnOpenProject) {
    TFBridgeformeFirmWare* w = Start(4);
    TScriptedDialogService dialogs;
    for (const char* name : {"Btn_PROFINET_XML", "Btn_Prm_Gen", "Btn_ModM_SetAccess", "Btn_CreateBin"}) {
        w->Button(S(name))->Click();
        ASSERT_FALSE(dialogs.Shown.empty()) << name;
        EXPECT_EQ(dialogs.Shown.back().Text, u"Error! Project not Valid") << name;
        EXPECT_EQ(dialogs.Shown.back().Icon, diError);
    }
    EXPECT_EQ(dialogs.Shown.size(), 4u);
}
