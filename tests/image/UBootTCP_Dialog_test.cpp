// The update dialog, shown modally and driven headless: the address page with
// its ping (scripted echoes, the loopback, a namespace where nothing answers),
// the option page, and the updater it starts (a stand-in built with the tests).
#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "framework/Icmp.h"
#include "framework/Simulate.h"
#include "framework/Threads.h"
#include "image/UBootTCP.h"
#include "shell/ShellState.h"
#include "shell/ULanguage.h"
#include "shell/UModel_Tables.h"
#include "support/NetNamespace.h"
#include "support/SimConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Finds the running test binary through the /proc/self/exe link, so it needs procfs, and returns
// the path of updater_stand_in in the same folder. Prepare copies that program under whichever
// updater name a model starts.
std::string StandIn() { return (fs::read_symlink("/proc/self/exe").parent_path() / "updater_stand_in").string(); }

// The arguments that the stand-in recorded.
std::vector<std::string> Arguments(const std::string& file) {
    // Splits the file on NUL bytes, one element per argument, so an argument holding spaces, such
    // as a quoted path, stays whole. A file that cannot be opened makes the first getline fail and
    // gives an empty vector.
    std::vector<std::string> args;
    std::ifstream in(file, std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

class UpdateDialog : public ::testing::Test {
protected:
    // Every test starts from model 35 and a newly built dialog. Tests that need other timing or
    // another model change the fields or call Use_Model afterwards, and the Updater fixture
    // rebuilds the dialog in Prepare.
    void SetUp() override {
        Load_Default_Texts();
        Use_Model(35);
        dlg.reset(new TFBootTCP(nullptr));
        dlg->AfterConstruction();
        // Ten rounds in the budget, as in the program, but short. An echo's
        // thread that a loaded machine starts late must still be in time.
        dlg->Echo_Timeout_Ms = 400;
        // With these values ScriptedEchoesDecideTheResult computes 4000 / 400 = 10 rounds. Tests
        // that set their own budget, such as the 60000 ms of ClosingTheDialogEndsThePing,
        // overwrite these after SetUp.
        dlg->Ping_Budget_Ms = 4000;
    }
    // Model_Code is global state shared with the dialog, so Set_Model_Strings follows every
    // change. The prompt check shows the address label follows the model in effect when Show runs,
    // not when the dialog was built.
    void Use_Model(int model) {
        Model_Code = model;
        Set_Model_Strings();
    }
    // Echoes answered as the pattern says, one letter per echo (the last
    // letter repeats): 'a' answered, 's' silent, 'r' raises.
    void Script_Echoes(std::string pattern) {
        // The lambda copies the pattern and counts echoes in an atomic, since an echo may run on a
        // thread of its own. echoed keeps only the last address asked for.
        dlg->Echo = [this, pattern](const String& address, int) {
            const std::size_t n = echoes++;
            echoed = address;
            // The index stops at the last letter: with "ssa", echoes 0, 1, 2 and 3 read s, s, a,
            // a. The pattern must hold at least one letter.
            const char c = pattern[std::min(n, pattern.size() - 1)];
            // A raised error ends the ping with Lang_Table[84] and a red label, even after an
            // earlier answer, as the "ar" case shows.
            if (c == 'r') throw EOSError(u"no such address");
            return c == 'a';
        };
    }
    // Shows the dialog; body runs while it is modal; closes it after.
    void Show(const std::function<void()>& body) {
        // The hook runs once ShowModal has made the dialog modal. body is captured by reference,
        // which holds because ShowModal returns before Show does. Closing afterwards is what makes
        // ShowModal return.
        dialogs.OnModalForm = [&](TCustomForm*) {
            body();
            dlg->Close();
        };
        dlg->ShowModal();
    }
    // Pings with answered echoes and goes on to the option page.
    void To_Options() {
        // Only an answered ping lets Next leave the address page, as
        // NextWithoutAPingShowsAnErrorAndStays shows. A failed ASSERT here ends only this helper,
        // so the caller goes on.
        Script_Echoes("a");
        dlg->Btn_Ping->Click();
        dlg->Btn_Next->Click();
        ASSERT_TRUE(dlg->Btn_Update->Visible());
    }
    TColor Label_Colour() const { return dlg->LPing->Font().Color(); }

    // Prepare places the updater and the MASTER firmware in exe.dir, and the files the started
    // program leaves (args.bin, ended, job_at_start.xml) are read from it.
    ExeFolder exe;
    TScriptedDialogService dialogs;
    std::unique_ptr<TFBootTCP> dlg;
    std::atomic<int> echoes{0};
    String echoed;
};

}  // namespace

// Each case builds a new dialog, so its four fields are filled only from Last_IP_Address at show
// time. Spaces around the octets are dropped, while an octet above 255, three parts, letters or an
// empty string each give four zeros.
TEST_F(UpdateDialog, ShowingFillsTheAddressFromTheLastOneAndNamesTheModel) {
    const struct {
        const char* last;
        const char* fields;
    } cases[] = {
        {"192.168.2.205", "192|168|2|205"},
        {" 10 . 1 .2. 3 ", "10|1|2|3"},
        {"192.168.2.256", "0|0|0|0"},
        {"1.2.3", "0|0|0|0"},
        {"a.b.c.d", "0|0|0|0"},
        {"", "0|0|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        dlg.reset(new TFBootTCP(nullptr));
        dlg->AfterConstruction();
        Last_IP_Address = S(c.last);
        Show([&] {
            const String got = dlg->E_IP1->Text() + u"|" + dlg->E_IP2->Text() + u"|" + dlg->E_IP3->Text() + u"|" +
                               dlg->E_IP4->Text();
            EXPECT_EQ(got, S(c.fields));
        });
    }
    // These run after the loop on the last case's dialog; caption and client size do not depend on
    // the address.
    EXPECT_EQ(dlg->Caption(), u"Update Firmware from Etherner (UDP)");
    EXPECT_EQ(dlg->ClientWidth(), 350);
    EXPECT_EQ(dlg->ClientHeight(), 233);
    for (auto [model, prompt] : {std::pair{35, "Insert the IP Address of GX52806"},
                                 {25, "Insert the IP Address of GX529-K311"},
                                 {1018, "Insert the IP Address of RVX-TRP Desktop"},
                                 {2004, "Insert the IP Address of ZK-RS485QWT-091144"}}) {
        Use_Model(model);
        // The init-capture copies prompt because a lambda cannot capture a structured binding
        // before C++20.
        Show([&, prompt = prompt] { EXPECT_EQ(dlg->L_IP_Address->Caption(), S(prompt)); });
    }
}

TEST_F(UpdateDialog, ADotTypedInAnOctetMovesToTheNextOneExceptInTheLast) {
    Show([&] {
        dlg->E_IP1->SetFocus();
        SimulateText(u"10.0.0.5");
        EXPECT_EQ(dlg->E_IP1->Text(), u"10");
        EXPECT_EQ(dlg->E_IP2->Text(), u"0");
        EXPECT_EQ(dlg->E_IP3->Text(), u"0");
        EXPECT_EQ(dlg->E_IP4->Text(), u"5");
        SimulateText(u".");
        EXPECT_EQ(dlg->E_IP4->Text(), u"5.");
        EXPECT_EQ(dlg->FocusedControl(), dlg->E_IP4);
    });
}

TEST_F(UpdateDialog, ScriptedEchoesDecideTheResult) {
    // Gives 10 with the SetUp values. The silent case accepts any count from rounds / 3 = 3 to
    // rounds + 1 = 11, since how many timeouts fit into the budget depends on timing.
    const int rounds = dlg->Ping_Budget_Ms / dlg->Echo_Timeout_Ms;
    const struct {
        const char* pattern;
        int minEchoes, maxEchoes;
        int entry;
        bool found;
    } cases[] = {
        {"a", 2, 2, 82, true},
        {"s", rounds / 3, rounds + 1, 83, false},
        {"as", 2, 2, 82, true},  // the first answer sticks
        {"ssa", 4, 4, 82, true},
        {"r", 1, 1, 84, false},
        {"ar", 2, 2, 84, false},
    };
    // An answer is followed by exactly one more echo: "a" and "as" send 2, and "ssa" sends 4 (s,
    // s, a, then one more). A raise stops at once ("r" sends 1) and outranks an earlier answer
    // ("ar").
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        echoes = 0;
        Script_Echoes(c.pattern);
        Show([&] {
            dlg->E_IP4->SetText(u"7");
            dlg->Btn_Ping->Click();
        });
        EXPECT_GE(echoes, c.minEchoes);
        EXPECT_LE(echoes, c.maxEchoes);
        EXPECT_EQ(echoed, u"0.0.0.7");
        EXPECT_EQ(dlg->LPing->Caption(), Lang_Table[c.entry]);
        EXPECT_EQ(Label_Colour(), c.found ? clGreen : clRed);
        // Esegui_Ping is true exactly in the cases whose label is green.
        EXPECT_EQ(dlg->Esegui_Ping, c.found);
    }
}

// Without a ping, Next shows one error message with only an OK button through the dialog service,
// and the address page stays.
TEST_F(UpdateDialog, NextWithoutAPingShowsAnErrorAndStays) {
    Show([&] {
        dlg->Btn_Next->Click();
        EXPECT_TRUE(dlg->E_IP1->Visible());
        EXPECT_FALSE(dlg->L_Options->Visible());
    });
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"Device not found in network");
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_EQ(dialogs.Shown[0].Buttons, std::vector<int>{IDOK});
}

TEST_F(UpdateDialog, PingAndNextDoNothingWhileThePingRuns) {
    bool wasPinging = false;
    int nestedEchoes = -1;
    // Every echo is silent, so the outer ping runs its whole budget. On the second echo a call is
    // queued that runs only when the ping loop lets messages through, so it sees the ping still
    // running.
    dlg->Echo = [&](const String&, int) {
        // Clicks that arrive while the loop lets messages run.
        if (++echoes == 2)
            TThread::Queue(nullptr, [&] {
                wasPinging = dlg->Pinging();
                const int before = echoes;
                dlg->Btn_Ping->Click();
                dlg->Btn_Next->Click();
                // Counts the echoes sent during the two clicks; zero means the second Ping click
                // started no ping of its own.
                nestedEchoes = echoes - before;
            });
        return false;
    };
    Show([&] { dlg->Btn_Ping->Click(); });
    EXPECT_TRUE(wasPinging);
    // A nested ping would have sent echoes of its own.
    EXPECT_EQ(nestedEchoes, 0);
    EXPECT_TRUE(dialogs.Shown.empty());  // and "Next" showed no error
    EXPECT_EQ(dlg->LPing->Caption(), u"Device Not Found!");
}

// A new ping shows no result until it has one: the converter found by the
// last ping may be gone.
TEST_F(UpdateDialog, ANewPingClearsTheLastResultUntilItEnds) {
    String during;
    bool found_first = false;
    // Echoes 1 and 2 answer, so the first ping finds the device with its two echoes. Echo 3 is the
    // second ping's first, and the caption read in its queued call must be empty. Later echoes are
    // silent, so the second ping ends not found.
    dlg->Echo = [&](const String&, int) {
        const int n = ++echoes;
        if (n == 3) TThread::Queue(nullptr, [&] { during = dlg->LPing->Caption(); });
        return n <= 2;
    };
    Show([&] {
        dlg->Btn_Ping->Click();
        found_first = dlg->Esegui_Ping;
        EXPECT_EQ(dlg->LPing->Caption(), u"Device Found!");
        dlg->Btn_Ping->Click();
    });
    EXPECT_TRUE(found_first);
    EXPECT_EQ(during, u"");
    EXPECT_EQ(dlg->LPing->Caption(), u"Device Not Found!");
}

TEST_F(UpdateDialog, ClosingTheDialogEndsThePing) {
    // A minute-long budget means only closing can end the ping within the test. The third echo
    // queues Close, and ShowModal returns mrCancel. One more echo may go out before the loop sees
    // the close, hence at most 4.
    dlg->Ping_Budget_Ms = 60000;
    dlg->Echo = [&](const String&, int) {
        if (++echoes == 3) TThread::Queue(nullptr, [&] { dlg->Close(); });
        return false;
    };
    dialogs.OnModalForm = [&](TCustomForm*) { dlg->Btn_Ping->Click(); };
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_LE(echoes, 4);  // the ping's minute of echoes ended with the dialog
}

TEST_F(UpdateDialog, TheLoopbackIsFoundAndNextLeadsToTheOptions) {
    dlg->Echo_Timeout_Ms = 400;
    dlg->Ping_Budget_Ms = 10000;
    try {
        // One real echo checks whether this machine allows sending echoes. If it throws, the test
        // is skipped rather than failed.
        Ping(kEchoAddress, 400);
    } catch (const Exception& e) {
        GTEST_SKIP() << "no echo can be sent here: " << StringToUtf8(e.Message());
    }
    TempDir out;
    Last_IP_Address = kEchoAddress;
    Show([&] {
        dlg->Btn_Ping->Click();
        EXPECT_EQ(dlg->LPing->Caption(), u"Device Found!");
        const String png = Utf8ToString(out.file("found.png"));
        // The dialog is rendered to a PNG and read back into a bitmap, so the count covers pixels
        // actually drawn. More than 20 pixels of clGreen inside the label's bounds shows the found
        // text is drawn in green.
        SaveControlToPng(dlg.get(), png);
        TPngImage picture;
        picture.LoadFromFile(png);
        TBitmap bmp;
        bmp.SetSize(picture.Width(), picture.Height());
        bmp.Canvas().Draw(0, 0, picture);
        const TRect r = dlg->LPing->BoundsRect();
        int green = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) green += bmp.Canvas().Pixels(x, y) == clGreen;
        EXPECT_GT(green, 20);

        // Next shows the option page: each option control at a fixed place, Update at left 16, and
        // the address-page controls hidden.
        dlg->Btn_Next->Click();
        SaveControlToPng(dlg.get(), Utf8ToString(out.file("options.png")));
        const struct {
            TControl* control;
            int left, top;
        } placed[] = {{dlg->L_Options, 16, 75}, {dlg->CB_Firmware, 36, 96}, {dlg->CB_Read_Firm, 56, 119},
                      {dlg->CB_Conf, 36, 142}, {dlg->CB_Read_Conf, 56, 165}};
        for (const auto& p : placed) {
            EXPECT_TRUE(p.control->Visible()) << StringToUtf8(p.control->Name());
            EXPECT_EQ(p.control->Left(), p.left) << StringToUtf8(p.control->Name());
            EXPECT_EQ(p.control->Top(), p.top) << StringToUtf8(p.control->Name());
        }
        EXPECT_TRUE(dlg->Btn_Update->Visible());
        EXPECT_EQ(dlg->Btn_Update->Left(), 16);
        for (TControl* gone : std::initializer_list<TControl*>{dlg->E_IP1, dlg->Btn_Ping, dlg->Btn_Next, dlg->Btn_Cancel})
            EXPECT_FALSE(gone->Visible()) << StringToUtf8(gone->Name());
    });
    EXPECT_EQ(Last_IP_Address, u"127.0.0.1");
}

TEST_F(UpdateDialog, AnAddressThatNeverAnswersIsNotFound) {
    // RunInNetNamespace with an empty body checks whether a namespace can be made here. A
    // non-empty result is the reason it cannot, and the test is then skipped.
    RUN_WHERE_NAMESPACES_CAN_BE_MADE();
    const std::string why = RunInNetNamespace([] {});
    if (!why.empty()) GTEST_SKIP() << why;
    dlg->Echo_Timeout_Ms = 400;
    dlg->Ping_Budget_Ms = 1000;
    // Each echo goes out from inside a namespace where the address is routed
    // into nothing.
    dlg->Echo = [](const String& address, int timeoutMs) {
        // answered starts true, so only a Ping that reports no answer inside the namespace counts
        // as silent.
        bool answered = true;
        RunInNetNamespace([&] { answered = Ping(address, timeoutMs).Answered; });
        return answered;
    };
    Last_IP_Address = S(kSilentAddress);
    const Cardinal t0 = GetTickCount();
    Show([&] { dlg->Btn_Ping->Click(); });
    // Silent echoes keep the ping going until the 1000 ms budget is spent, so at least that much
    // time passes before the not-found result.
    EXPECT_GE(GetTickCount() - t0, 1000u);
    EXPECT_EQ(dlg->LPing->Caption(), u"Device Not Found!");
    EXPECT_EQ(Label_Colour(), clRed);
}

// ---------------------------------------------------------------------------
// The updater
// ---------------------------------------------------------------------------

namespace {

// The executable folder with the stand-in under the updater's name, a
// firmware folder and an open project.
class Updater : public UpdateDialog {
protected:
    void Prepare(int model, const std::string& program) {
        Use_Model(model);
        dlg.reset(new TFBootTCP(nullptr));
        dlg->AfterConstruction();
        Project_Dir = Exe_Dir + u"/PROJECTS/Plant A";
        Path_ParGen = Project_Dir + u"/ParGen.xml";
        fs::create_directories(StringToUtf8(Project_Dir) + "/bin");
        exe.dir.write("MASTER/Sim52806_K64.sim", "firmware");
        if (!program.empty()) {
            fs::copy_file(StandIn(), exe.dir.file(program));
            fs::permissions(exe.dir.file(program), fs::perms::owner_all);
        }
        Last_IP_Address = u"192.168.2.205";
    }
    // Runs the update with the boxes given (firmware, read firmware, project,
    // read project).
    void Update(std::array<bool, 4> boxes = {true, true, true, true}) {
        Show([&] {
            To_Options();
            dlg->CB_Firmware->SetChecked(boxes[0]);
            dlg->CB_Read_Firm->SetChecked(boxes[1]);
            dlg->CB_Conf->SetChecked(boxes[2]);
            dlg->CB_Read_Conf->SetChecked(boxes[3]);
            // Update runs inside the modal dialog and returns to it once the updater was started
            // and waited for.
            dlg->Btn_Update->Click();
            EXPECT_TRUE(dlg->Btn_Update->Visible());  // the dialog stays on the option page
        });
    }
    // The started program leaves its arguments, NUL-separated, in args.bin in the executable
    // folder.
    std::vector<std::string> Args() const { return Arguments(exe.dir.file("args.bin")); }
    std::string Master() const { return exe.dir.file("MASTER"); }
    std::string Bin() const { return StringToUtf8(Project_Dir) + "/bin"; }
};

}  // namespace

// Model 35 passes no arguments. job_at_start.xml, left by the started program, equals the job
// built from the globals, so the job was written before the launch, and it names the MASTER
// firmware file.
TEST_F(Updater, Model35WritesItsJobBeforeTheUpdaterStartsWithoutArguments) {
    Prepare(35, "Ethernet_Update.exe");
    Update();
    EXPECT_TRUE(dialogs.Shown.empty());
    ASSERT_TRUE(fs::exists(exe.dir.file("ended")));
    EXPECT_TRUE(Args().empty());
    const TUpdate_Context ctx = TUpdate_Context::From_Globals(u"192.168.2.205", {});
    EXPECT_EQ(exe.dir.read("job_at_start.xml"), Update_Job_Text(ctx));
    EXPECT_NE(exe.dir.read("job_at_start.xml").find("Sim52806_K64.sim"), std::string::npos);
}

// Models 1 and 7 get everything on the command line: the address, 2007, one word per box (FW FR PW
// PR when checked, NO when not), then the firmware path and the project path. The project path is
// bin/bank.bin for model 1 and the bin folder alone for model 7.
TEST_F(Updater, CommandLineModelsGetTheAddressTheBoxesAndThePaths) {
    Prepare(1, "TCP_52831_Update.exe");
    exe.dir.write("MASTER/sim52831.sim", "firmware");
    Update();
    EXPECT_EQ(Args(), (std::vector<std::string>{"192.168.2.205", "2007", "FW", "FR", "PW", "PR",
                                                Master() + "/sim52831.sim", Bin() + "/bank.bin"}));
    EXPECT_FALSE(fs::exists(exe.dir.file("Ethernet_Update.xml")));  // no job for these models

    // args.bin is removed so the second check can only read what the model 7 run wrote.
    fs::remove(exe.dir.file("args.bin"));
    Prepare(7, "TCP_52823_Update.exe");
    Update({false, false, false, false});
    EXPECT_EQ(Args(), (std::vector<std::string>{"192.168.2.205", "2007", "NO", "NO", "NO", "NO",
                                                Master() + "/sim52823.sim", Bin()}));
}

TEST_F(Updater, PartnerVariantsStartTheirOwnUpdaters) {
    for (auto [model, program] : {std::pair{1018, "Ethernet_Update_PA.exe"}, {2004, "Ethernet_Update_PBX.exe"}}) {
        SCOPED_TRACE(model);
        // Removing ended first makes the check below prove that this model's own updater ran to
        // its end.
        fs::remove(exe.dir.file("ended"));
        Prepare(model, program);
        Update();
        EXPECT_TRUE(fs::exists(exe.dir.file("ended")));
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

// In the first run no updater is in the folder, and the error names its full expected path. In the
// second the job's path is taken by a folder: the error says the job cannot be written, and
// args.bin never appears, so no updater starts after a failed write.
TEST_F(Updater, AMissingUpdaterOrAJobThatCannotBeWrittenIsShown) {
    Prepare(35, "");
    Update();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_NE(dialogs.Shown[0].Text.find(Exe_Dir + u"/Ethernet_Update.exe"), String::npos);

    dialogs.Shown.clear();
    Prepare(35, "Ethernet_Update.exe");
    fs::remove(exe.dir.file("Ethernet_Update.xml"));
    fs::create_directory(exe.dir.file("Ethernet_Update.xml"));  // its place is taken
    Update();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_NE(dialogs.Shown[0].Text.find(u"The update job cannot be written"), String::npos);
    EXPECT_FALSE(fs::exists(exe.dir.file("args.bin")));  // no updater started
}

// sleep_ms keeps the started program running for 1200 ms while the dialog waits only 200 ms.
// Update returns after at least the wait, with no message, while ended is still absent.
TEST_F(Updater, AnUpdaterStillRunningAfterTheWaitIsLeftRunning) {
    Prepare(35, "Ethernet_Update.exe");
    exe.dir.write("sleep_ms", "1200");
    dlg->Updater_Wait_Ms = 200;
    const Cardinal t0 = GetTickCount();
    Update();
    EXPECT_GE(GetTickCount() - t0, 200u);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_FALSE(fs::exists(exe.dir.file("ended")));  // returned while it still runs
    // Wait for the stand-in, so that it does not outlive its folder.
    const Cardinal t1 = GetTickCount();
    while (!fs::exists(exe.dir.file("ended")) && GetTickCount() - t1 < 10000) Sleep(20);
    EXPECT_TRUE(fs::exists(exe.dir.file("ended")));
}
