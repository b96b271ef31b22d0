#include "shell/UParGen.h"

#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ULanguage.h"
#include "support/FileChange.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include "shell/ParGenGolden.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UParGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_model_ = Model_Code;
        saved_path_ = Path_ParGen;
        Load_Default_Texts();
        Path_ParGen = Utf8ToString(dir_.file("ParGen.xml"));
    }
    void TearDown() override {
        Model_Code = saved_model_;
        Path_ParGen = saved_path_;
    }
    std::unique_ptr<TFParGen> Create(int model) {
        Model_Code = model;
        auto f = std::make_unique<TFParGen>(nullptr);
        f->AfterConstruction();  // FormCreate, as the application does
        return f;
    }
    static TRect B(TFParGen& f, const char16_t* name) { return f.Control(name)->BoundsRect(); }

    TempDir dir_;

private:
    int saved_model_ = 0;
    String saved_path_;
};

}  // namespace

TEST_F(UParGenTest, TheWindowTakesTheLayoutOfItsModel) {
    auto f = Create(0);
    f->FormShow(f.get());
    EXPECT_EQ(B(*f, u"GB_PROFINET"), Bounds(8, 70, 296, 480));
    EXPECT_EQ(B(*f, u"GB_CAN"), Bounds(8, 556, 296, 58));
    EXPECT_EQ(B(*f, u"Btn_OK"), Bounds(68, 627, 112, 28));
    EXPECT_EQ(B(*f, u"Btn_Cancel"), Bounds(192, 627, 112, 28));
    EXPECT_EQ(B(*f, u"CAN_Baud"), Bounds(82, 21, 192, 22));
    EXPECT_EQ(B(*f, u"E_IP3"), Bounds(148, 43, 60, 21));
    EXPECT_EQ(f->ClientWidth(), 312);
    EXPECT_EQ(f->ClientHeight(), 668);
    EXPECT_FALSE(f->Control(u"GB_Modbus_Master")->Visible());
    EXPECT_EQ(f->Control(u"CB_PROFINET_En_Modbus_Poll")->Caption(), u"En. CAN Polls");
    EXPECT_EQ(f->Caption(), u"Set Communication");

    // Collapsing the top box moves the CAN box up and shrinks the form.
    SimulateClick(f->Control(u"Btn_PROFINET_Collapse"), 5, 5);
    EXPECT_EQ(f->Control(u"GB_PROFINET")->Height(), 26);
    EXPECT_EQ(f->Control(u"GB_CAN")->Top(), 102);
    EXPECT_FALSE(f->Control(u"Btn_PROFINET_Collapse")->Visible());
    EXPECT_TRUE(f->Control(u"Btn_PROFINET_Expande")->Visible());
    EXPECT_EQ(f->ClientHeight(), 102 + 58 + 54);
    SimulateClick(f->Control(u"Btn_PROFINET_Expande"), 5, 5);
    EXPECT_EQ(f->ClientHeight(), 668);

    auto g = Create(35);
    g->FormShow(g.get());
    EXPECT_EQ(B(*g, u"GB_EtherNetIP"), Bounds(8, 491, 296, 292));
    EXPECT_EQ(g->ClientHeight(), 837);
    auto h = Create(20);
    h->FormShow(h.get());
    EXPECT_EQ(h->Control(u"GB_SNMP")->Top(), 422);
    EXPECT_EQ(h->Control(u"GB_SNMP")->Height(), 417);
    auto k = Create(13);
    k->FormShow(k.get());
    EXPECT_EQ(k->Control(u"GB_EtherNetIP")->Height(), 224);
}

TEST_F(UParGenTest, AGrowingFormStaysInsideTheWorkArea) {
    auto f = Create(20);
    f->Show();
    const TRect work = Screen->WorkAreaRect();
    // Placed low, as a person may have moved it.
    f->SetTop(work.Bottom - f->Height() + 40 > work.Top ? work.Bottom - f->Height() + 40 : work.Top + 40);
    const int before = f->Height();
    f->Logic.User_Select(u"CB_SNMP_Version", 2);
    f->Logic.User_Select(u"CB_SNMP_Secure_Lev", 2);
    f->Sync();
    EXPECT_GE(f->Top(), work.Top);
    EXPECT_LE(f->Top() + f->Height(), work.Bottom);
    auto* ok = f->Control(u"Btn_OK");
    if (f->Logic.ClientHeight <= f->ClientHeight()) {
        EXPECT_GT(f->Height(), before);
    } else {
        // Taller than the screen: the contents scroll, down to OK and Cancel.
        auto* bar = static_cast<TScrollBar*>(f->FindComponent(u"SB_Form"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->Visible());
        EXPECT_GT(ok->Top() + ok->Height(), f->ClientHeight());
        bar->SetPosition(bar->Max());
        const auto& c = f->Logic.C(u"Btn_OK");  // the same margin under OK as unscrolled
        EXPECT_EQ(f->ClientHeight() - (ok->Top() + ok->Height()), f->Logic.ClientHeight - (c.Top + c.Height));
        EXPECT_GT(ok->Top(), 0);
    }
    f->Hide();
}

TEST_F(UParGenTest, RenderedFormsOfThreeModels) {
    struct TShot {
        int model;
        const char* file;
    } shots[] = {{0, "ParGen_model0.png"}, {15, "ParGen_model15.png"}, {10, "ParGen_model10.png"}};
    for (const auto& s : shots) {
        auto f = Create(s.model);
        f->FormShow(f.get());
        if (s.model == 15) {
            // Version 3 with privacy, AES and the Hex box.
            f->Logic.User_Select(u"CB_PROFI_SNMP_Secure_Lev", 2);
            f->Logic.User_Select(u"CB_PROFI_SNMP_Priv_Mode", 1);
            f->Sync();
        }
        TBitmap bmp;
        RenderControlToBitmap(f.get(), bmp);
        EXPECT_EQ(bmp.Width(), f->ClientWidth());
        EXPECT_EQ(bmp.Height(), f->ClientHeight());
        // The form's own colour left of the boxes.
        EXPECT_EQ(ColorToRGB(bmp.Canvas().Pixels(3, 300)), RGB(248, 247, 237)) << s.model;
        // OK and Cancel look as the buttons of every other window: the
        // shell's face inside a plain grey line.
        for (const char16_t* name : {u"Btn_OK", u"Btn_Cancel"}) {
            const TRect b = B(*f, name);
            EXPECT_EQ(ColorToRGB(bmp.Canvas().Pixels(b.Left + 3, b.Top + 3)), TColor(0xEDF7F8)) << s.model;
            EXPECT_EQ(ColorToRGB(bmp.Canvas().Pixels(b.Left, b.Top + 5)), clGray) << s.model;
            EXPECT_EQ(ColorToRGB(bmp.Canvas().Pixels(b.Right - 1, b.Top + 5)), clGray) << s.model;
        }
        SaveControlToPng(f.get(), Utf8ToString(dir_.file(s.file)));
        EXPECT_TRUE(std::filesystem::exists(dir_.file(s.file)));
    }
}

TEST_F(UParGenTest, AFileThatCannotBeReadIsNamedAndTheDialogNotShown) {
    dir_.write("ParGen.xml", "<Par_Gen>");
    auto f = Create(4);
    TScriptedDialogService dialogs;
    EXPECT_THROW(f->ShowModal(), EAbort);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_NE(dialogs.Shown[0].Text.find(Path_ParGen), String::npos);
    EXPECT_FALSE(f->Visible());
}

// What the showing says OK will change for the converter refuses nothing:
// it comes in an information box, naming the field as the form labels it.
TEST_F(UParGenTest, WhatOKWillChangeIsSaidInAnInformationBoxNamingTheField) {
    std::string file = ParGen_Golden(4);
    const auto at = file.find("<PROFINET_PORT>");
    ASSERT_NE(at, std::string::npos);
    file.erase(at, file.find("</PROFINET_PORT>", at) + 16 - at);
    dir_.write("ParGen.xml", file);
    auto f = Create(4);
    TScriptedDialogService dialogs;
    dialogs.OnModalForm = [&](TCustomForm*) { SimulateClick(f->Control(u"Btn_Cancel"), 10, 10); };
    f->ShowModal();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diInformation);
    EXPECT_NE(dialogs.Shown[0].Caption, u"Error");
    EXPECT_EQ(dialogs.Shown[0].Text, u"OK will change what the converter gets from \"ParGen.xml\": \"Tunneling Port\" "
                                     u"(PROFINET_PORT) from \"10001\" to \"2000\". The form shows the values that OK "
                                     u"will write.");
}

TEST_F(UParGenTest, TypingAnAddressAndConfirmingWritesTheFile) {
    auto f = Create(4);
    TScriptedDialogService dialogs;
    dialogs.OnModalForm = [&](TCustomForm*) {
        auto* ip1 = static_cast<TEdit*>(f->Control(u"E_IP1"));
        ip1->SetFocus();
        ip1->SelectAll();
        SimulateText(u"192.168.0.10");
        EXPECT_EQ(static_cast<TEdit*>(f->Control(u"E_IP4"))->Text(), u"10");
        EXPECT_TRUE(f->Is_Change);
        SimulateClick(f->Control(u"Btn_OK"), 10, 10);
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    TParGenFile saved = TParGenFile::Load(Path_ParGen);
    EXPECT_EQ(saved.Text(u"PROFINET_IP1"), u"192");
    EXPECT_EQ(saved.Text(u"PROFINET_IP2"), u"168");
    EXPECT_EQ(saved.Text(u"PROFINET_IP3"), u"0");
    EXPECT_EQ(saved.Text(u"PROFINET_IP4"), u"10");
    EXPECT_TRUE(dialogs.Shown.empty());
}

// Capitals typed into the station name arrive in lower case and are saved so.
TEST_F(UParGenTest, TheStationNameTakesTypedCapitalsInLowerCase) {
    auto f = Create(4);
    TScriptedDialogService dialogs;
    dialogs.OnModalForm = [&](TCustomForm*) {
        auto* name = static_cast<TEdit*>(f->Control(u"E_Profinet_Name_Station"));
        name->SetFocus();
        name->SelectAll();
        SimulateText(u"Line-2A");
        EXPECT_EQ(name->Text(), u"line-2a");
        SimulateClick(f->Control(u"Btn_OK"), 10, 10);
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(TParGenFile::Load(Path_ParGen).Text(u"PROFINET_NAME_STA"), u"line-2a");
}

TEST_F(UParGenTest, CancelAsksAfterAChangeAndNoKeepsTheDialog) {
    auto f = Create(4);
    TScriptedDialogService dialogs;
    dialogs.AnswerBox(IDNO);
    dialogs.AnswerBox(IDYES);
    dialogs.OnModalForm = [&](TCustomForm*) {
        static_cast<TEdit*>(f->Control(u"E_IP4"))->SetText(u"6");
        SimulateClick(f->Control(u"Btn_Cancel"), 10, 10);
        EXPECT_EQ(f->ModalResult(), mrNone);
        EXPECT_EQ(static_cast<TEdit*>(f->Control(u"E_IP4"))->Text(), u"6");
        SimulateClick(f->Control(u"Btn_Cancel"), 10, 10);
    };
    EXPECT_EQ(f->ShowModal(), mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"Do you want to exit without saving changes?");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("ParGen.xml")));
}

namespace {

// The golden file of model 4 with its texts swapped as given.
std::string Golden_4_With(std::initializer_list<std::pair<std::string, std::string>> swaps) {
    std::string text = ParGen_Golden(4);
    for (const auto& [from, to] : swaps) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// Another configurator on the project, or a hand edit, writes "ParGen.xml"
// while the form is open: OK asks, naming the file and the values that would
// go, and only a Yes replaces it; the question left unanswered is a No that
// keeps the form open and the file as the other hand left it.
TEST_F(UParGenTest, AFileChangedOnDiskSinceShownIsReplacedOnlyWhenConfirmed) {
    const std::string path = dir_.file("ParGen.xml");
    const String name = Path_ParGen;
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> behind;
        String question;  // empty: none asked
    } cases[] = {
        {"values changed behind the form",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] {
             // The other hand set IP4 as the user types it: that value is not lost.
             dir_.write("ParGen.xml", Golden_4_With({{"<PROFINET_IP1>192<", "<PROFINET_IP1>10<"},
                                                     {"<PROFINET_IP4>5<", "<PROFINET_IP4>7<"},
                                                     {"<PROFINET_PORT>2000<", "<PROFINET_PORT>4711<"}}));
         },
         Lang_Message(1350, {name, u"2", u"PROFINET_IP1, PROFINET_PORT"})},
        {"the file rewritten to the same size within the same moment",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] { Rewrite_Unseen(path, Golden_4_With({{"<PROFINET_IP1>192<", "<PROFINET_IP1>193<"}})); },
         Lang_Message(1350, {name, u"1", u"PROFINET_IP1"})},
        {"a file with fewer values",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] { dir_.write("ParGen.xml", "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>"); },
         Lang_Message(1350, {name, u"1", u"PROFINET_IP1"})},
        {"a file with more values",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] {
             dir_.write("ParGen.xml", Golden_4_With({{"</Par_Gen>", "<CAN_BAUDRATE>3</CAN_BAUDRATE>"
                                                                    "<Extra><a/></Extra></Par_Gen>"}}));
         },
         Lang_Message(1350, {name, u"2", u"CAN_BAUDRATE, Extra"})},
        {"a file written where there was none",
         [] {},
         [&] { dir_.write("ParGen.xml", Golden_4_With({{"<PROFINET_IP1>192<", "<PROFINET_IP1>10<"}})); },
         Lang_Message(1350, {name, u"2", u"PROFINET_IP1, PROFINET_IP4"})},
        {"the file touched only",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] {
             const struct timespec times[2] = {{1000, 0}, {1000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         Lang_Message(1351, {name})},
        {"a file that cannot be read now",
         [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] { dir_.write("ParGen.xml", "<Par_Gen>"); },
         u"cannot be read now"},
        {"the file left alone", [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); }, [] {}, String()},
        {"the file deleted", [&] { dir_.write("ParGen.xml", ParGen_Golden(4)); },
         [&] { std::filesystem::remove(path); }, String()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        c.before();
        auto f = Create(4);
        TScriptedDialogService dialogs;
        std::string left_behind;
        dialogs.OnModalForm = [&](TCustomForm*) {
            static_cast<TEdit*>(f->Control(u"E_IP4"))->SetText(u"7");
            c.behind();
            left_behind = std::filesystem::exists(path) ? dir_.read("ParGen.xml") : std::string();
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
            if (c.question.empty()) return;
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Unanswered, 1) << "the default answer is No";
            EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
            EXPECT_EQ(dialogs.Shown[0].Icon, diQuestion);
            EXPECT_NE(dialogs.Shown[0].Text.find(c.question), String::npos) << StringToUtf8(dialogs.Shown[0].Text);
            EXPECT_NE(dialogs.Shown[0].Text.find(name), String::npos);
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_EQ(dir_.read("ParGen.xml"), left_behind);
            dialogs.AnswerBox(IDYES);
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
        };
        EXPECT_EQ(f->ShowModal(), mrOk);
        EXPECT_EQ(dialogs.Shown.size(), c.question.empty() ? 0u : 2u);
        EXPECT_EQ(dir_.read("ParGen.xml"), Golden_4_With({{"<PROFINET_IP4>5<", "<PROFINET_IP4>7<"}}));
    }
}

// The form writes its model's elements only. OK over a file that holds
// others (of another model, a second copy of one, a hand-added element
// however large, text between them) asks first, No by default, naming them
// and what a second copy holds; No keeps the form open and the file as it
// was, Yes writes the form's values. A note (a comment or a processing
// instruction, also one that begins like the writer's version comment) is no
// value: the save keeps it where it stood, within an element included,
// without a question. A document type the writer does not write is named.
TEST_F(UParGenTest, OkAsksBeforeItDropsElementsTheFormDoesNotShow) {
    const String name = Path_ParGen;
    const std::string big = "<Note>" + std::string(2 * 1024 * 1024, 'x') + "<a/></Note>";
    const std::string ip4 = "<PROFINET_IP4>7<";
    auto asks = [&](const char* what) {
        return u"The file \"" + name + u"\" holds what this form does not write: " + Utf8ToString(what) +
               u". Replacing it with the values shown would drop it. Do you want to replace it?";
    };
    const struct {
        const char* name;
        std::string stored;
        String dropped;  // empty: no question
        std::string written;
    } cases[] = {
        {"an element of another model", Golden_4_With({{"</Par_Gen>", "<CAN_BAUDRATE>3</CAN_BAUDRATE></Par_Gen>"}}),
         asks("elements that this form does not show (CAN_BAUDRATE)"), Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"a second copy of an element", Golden_4_With({{"</Par_Gen>", "<PROFINET_IP1>10</PROFINET_IP1></Par_Gen>"}}),
         asks("a second PROFINET_IP1 holding \"10\" (the form shows the first)"),
         Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"a large element and more", Golden_4_With({{"<Par_Gen>", "<Par_Gen>" + big + "<A/><B/><C/><D/><E/>"}}),
         asks("elements that this form does not show (Note, A, B, C, D, ...)"),
         Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"all kinds at once",
         Golden_4_With({{"<PROFINET_SM1>", "<X>1</X><PROFINET_IP2>1\n2  3</PROFINET_IP2>stray<PROFINET_SM1>"}}),
         asks("elements that this form does not show (X); a second PROFINET_IP2 holding \"1 2  3\" (the form shows "
              "the first); the text \"stray\" between its elements"),
         Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"notes inside, before and after the root",
         "<!--plant 3-->\r\n" +
             Golden_4_With({{"<PROFINET_IP2>", "<!-- before IP2 --><PROFINET_IP2>"},
                            {"</Par_Gen>", "<!--last--></Par_Gen><!--after-->"}}),
         String(),
         "<!--plant 3-->\r\n" + Golden_4_With({{"<PROFINET_IP2>", "<!-- before IP2 --><PROFINET_IP2>"},
                                                {"<PROFINET_IP4>5<", ip4},
                                                {"</Par_Gen>", "<!--last--></Par_Gen>"}}) +
             "<!--after-->\r\n"},
        {"a note before an element the form drops",
         Golden_4_With({{"</Par_Gen>", "<!--old--><CAN_BAUDRATE>3</CAN_BAUDRATE></Par_Gen>"}}),
         asks("elements that this form does not show (CAN_BAUDRATE)"),
         Golden_4_With({{"<PROFINET_IP4>5<", ip4}, {"</Par_Gen>", "<!--old--></Par_Gen>"}})},
        {"notes within value elements, after and before their text",
         Golden_4_With({{"<PROFINET_PORT>2000<", "<PROFINET_PORT>2000<!--site port--><"},
                        {"<PROFINET_IP1>192<", "<PROFINET_IP1><?tool first?>192<"}}),
         String(),
         Golden_4_With({{"<PROFINET_PORT>2000<", "<PROFINET_PORT>2000<!--site port--><"},
                        {"<PROFINET_IP1>192<", "<PROFINET_IP1><?tool first?>192<"},
                        {"<PROFINET_IP4>5<", ip4}})},
        {"processing instructions before, inside and after the root",
         "<?style sheet?>\r\n" + Golden_4_With({{"<PROFINET_IP2>", "<?tool keep?><PROFINET_IP2>"},
                                                 {"</Par_Gen>", "<?end here?></Par_Gen><?after root?>"}}),
         String(),
         "<?style sheet?>\r\n" + Golden_4_With({{"<PROFINET_IP2>", "<?tool keep?><PROFINET_IP2>"},
                                                 {"<PROFINET_IP4>5<", ip4},
                                                 {"</Par_Gen>", "<?end here?></Par_Gen>"}}) +
             "<?after root?>\r\n"},
        {"a note before the root that begins like the version comment",
         "<!--SW_VERSION = 0.1 by hand-->\r\n" + ParGen_Golden(4), String(),
         "<!--SW_VERSION = 0.1 by hand-->\r\n" + Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"a document type", "<!DOCTYPE Par_Gen>\r\n" + ParGen_Golden(4), asks("the document type \"Par_Gen\""),
         Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"a document type whose entity no value uses",
         "<!DOCTYPE Par_Gen [<!ENTITY site \"3\">]>\r\n" + ParGen_Golden(4),
         asks("the document type \"Par_Gen [<!ENTITY site \"3\">]\""), Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
        {"the model's elements only", ParGen_Golden(4), String(), Golden_4_With({{"<PROFINET_IP4>5<", ip4}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write("ParGen.xml", c.stored);
        auto f = Create(4);
        TScriptedDialogService dialogs;
        dialogs.OnModalForm = [&](TCustomForm*) {
            static_cast<TEdit*>(f->Control(u"E_IP4"))->SetText(u"7");
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
            if (c.dropped.empty()) return;
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Answer, IDNO) << "the default answer is No";
            EXPECT_EQ(dialogs.Shown[0].Icon, diQuestion);
            EXPECT_EQ(dialogs.Shown[0].Text, c.dropped);
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_EQ(dir_.read("ParGen.xml"), c.stored);
            dialogs.AnswerBox(IDYES);
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
        };
        EXPECT_EQ(f->ShowModal(), mrOk);
        EXPECT_EQ(dialogs.Shown.size(), c.dropped.empty() ? 0u : 2u);
        EXPECT_EQ(dir_.read("ParGen.xml"), c.written);
    }
}

// Only a name at which nothing stands is a new project. A folder, a link to
// an unmounted share, a link to itself or a pipe at "ParGen.xml" is said on
// show in the reader's words, the form shows a new project's values, and OK
// asks before it replaces it, No keeping the form open and the name as it
// was; a link is replaced by the new file, never written through.
TEST_F(UParGenTest, WhatStandsAtTheParametersNameIsReportedAndReplacedOnlyWhenConfirmed) {
    const std::string path = dir_.file("ParGen.xml");
    const std::string written = Golden_4_With({{"<PROFINET_IP4>5<", "<PROFINET_IP4>7<"}});
    for (const TNotAFile& c : Not_A_File_Cases()) {
        SCOPED_TRACE(c.Name);
        Clear_Name(path);
        Clear_Name(dir_.file("share"));
        ASSERT_TRUE(c.Make(path));
        auto f = Create(4);
        TScriptedDialogService dialogs;
        const auto answer = [&] {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Icon, diError);
            const String said = dialogs.Shown[0].Text;
            EXPECT_EQ(said.rfind(u"\"ParGen.xml\" cannot be read: ", 0), 0u) << StringToUtf8(said);
            EXPECT_NE(said.find(Path_ParGen), String::npos) << StringToUtf8(said);
            EXPECT_NE(StringToUtf8(said).find(c.Why()), std::string::npos) << StringToUtf8(said);
            EXPECT_EQ(static_cast<TEdit*>(f->Control(u"E_Profinet_Name_Station"))->Text(), u"devicename1");
            EXPECT_FALSE(f->Is_Change);

            static_cast<TEdit*>(f->Control(u"E_IP4"))->SetText(u"7");
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
            ASSERT_EQ(dialogs.Shown.size(), 2u);
            EXPECT_EQ(dialogs.Shown[1].Text, Lang_Message(1365, {Path_ParGen, said}));
            EXPECT_EQ(dialogs.Shown[1].Icon, diQuestion);
            EXPECT_EQ(dialogs.Shown[1].Answer, IDNO) << "the default answer is No";
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_FALSE(Plain_File_At(path));

            dialogs.AnswerBox(IDYES);
            SimulateClick(f->Control(u"Btn_OK"), 10, 10);
            if (c.Replaceable) return;
            // A folder is not replaced by a file: the save says why, the form stays.
            ASSERT_EQ(dialogs.Shown.size(), 4u);
            EXPECT_EQ(dialogs.Shown[3].Icon, diError);
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_TRUE(std::filesystem::is_directory(path));
            dialogs.AnswerBox(IDYES);
            SimulateClick(f->Control(u"Btn_Cancel"), 10, 10);
        };
        dialogs.OnModalForm = [&](TCustomForm*) {
            answer();
            // A step that went otherwise must not leave the dialog waiting.
            if (f->ModalResult() == mrNone) f->SetModalResult(mrAbort);
        };
        EXPECT_EQ(f->ShowModal(), c.Replaceable ? mrOk : mrCancel);
        if (!c.Replaceable) continue;
        if (!Plain_File_At(path)) {
            // Not read: a pipe would wait for a writer.
            ADD_FAILURE() << "no file written in its place";
            continue;
        }
        EXPECT_EQ(dir_.read("ParGen.xml"), written);
        EXPECT_FALSE(std::filesystem::exists(dir_.file("share"))) << "nothing written through the link";
        // What the form wrote it reads again, and replaces without a question.
        auto again = Create(4);
        TScriptedDialogService next;
        next.OnModalForm = [&](TCustomForm*) {
            SimulateClick(again->Control(u"Btn_OK"), 10, 10);
            if (again->ModalResult() == mrNone) again->SetModalResult(mrAbort);
        };
        EXPECT_EQ(again->ShowModal(), mrOk);
        EXPECT_TRUE(next.Shown.empty());
    }
    // Nothing at the name: a new project, shown without a word and written
    // at OK without a question.
    Clear_Name(path);
    auto f = Create(4);
    TScriptedDialogService dialogs;
    dialogs.OnModalForm = [&](TCustomForm*) {
        static_cast<TEdit*>(f->Control(u"E_IP4"))->SetText(u"7");
        SimulateClick(f->Control(u"Btn_OK"), 10, 10);
        if (f->ModalResult() == mrNone) f->SetModalResult(mrAbort);
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(dir_.read("ParGen.xml"), written);
}
