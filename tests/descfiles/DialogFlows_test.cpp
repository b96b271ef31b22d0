// The generators as the wizard runs them: file dialogs and questions
// answered by a script, files checked afterwards.

#include "DescFixture.h"
#include "controls/FlatButton.h"
#include "descfiles/UGSDML.h"
#include "descfiles/UProfibus_GSD.h"
#include "descfiles/UProfinetFileName.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/DateUtils.h"
#include "framework/Dialogs.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "shell/ULanguage.h"

namespace {

class Flows : public DescProject {
protected:
    void SetUp() override {
        DescProject::SetUp();
        Load_Default_Texts();
    }
    // Looks in the temporary project folder, so a test checks a written file by its bare name.
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
    // Answers are queued before the call that needs them: AnswerFile for a file dialog, where an
    // empty name leads to nothing being written, and AnswerBox for a message box. Shown records
    // each dialog, in order.
    TScriptedDialogService dialogs;
};

// ---------------------------------------------------------------------------
// PROFINET XML: the file-name dialog, then the generator
// ---------------------------------------------------------------------------

class GSDMLFlow : public Flows {
protected:
    // The model and software code set the name parts the form shows. gtest rebuilds the form for
    // each test, so text typed into it lasts only within one test.
    void SetUp() override {
        Flows::SetUp();
        Model_Code = 24;
        SW_Code = u"SW52817";
        form = std::make_unique<TFProfinetFileName>(nullptr);
        form->AfterConstruction();  // as the application's CreateForm does at start-up
    }
    // The main window's step: the dialog, and on OK the generator.
    TModalResult Step(const String& user, bool press_ok) {
        // Acts for the user while ShowModal runs: it types the user part, then clicks OK or Cancel
        // inside the button, and ShowModal returns that button's result.
        dialogs.OnModalForm = [&](TCustomForm*) {
            form->E_XML_User->SetText(user);
            SimulateClick(press_ok ? form->Btn_OK : form->Btn_Cancel, 20, 10);
        };
        const TModalResult result = form->ShowModal();
        // Only OK reaches the generator. It gets the name the form composed, and the save dialog
        // it opens decides only the folder.
        if (result == mrOk) Create_GSDML_File(form->Name_File_XML);
        return result;
    }
    std::unique_ptr<TFProfinetFileName> form;
    // The model's fixed part, an underscore and the user part, a dash and the clock's date digits,
    // then .xml.
    const std::string name = "GSDML-V2.31-Korvia-GX52817_plc-20130109.xml";
};

// The picked file name differs from the composed one, yet the composed name is what gets written.
// The first 8 bytes are the 3-byte UTF-8 byte-order mark followed by the 5 characters of <?xml.
TEST_F(GSDMLFlow, TheComposedNameIsWrittenIntoThePickedFolder) {
    TClockGuard clock(EncodeDateTime(2013, 1, 9, 10, 0, 0, 0));
    dialogs.AnswerFile(P("picked-name.xml"));
    EXPECT_EQ(mrOk, Step(u"plc", true));
    ASSERT_EQ(1u, dialogs.Shown.size());
    EXPECT_EQ(dkSaveFile, dialogs.Shown[0].Kind);
    EXPECT_TRUE(Exists(name));
    EXPECT_FALSE(Exists("picked-name.xml"));
    EXPECT_EQ("\xEF\xBB\xBF<?xml", dir.read(name).substr(0, 8));
}

// Neither Cancel nor the close box opens the save dialog, so Shown stays empty. OK followed by an
// empty save answer shows exactly that one dialog and leaves the folder empty.
TEST_F(GSDMLFlow, CancelWritesNothing) {
    TClockGuard clock(EncodeDateTime(2013, 1, 9, 10, 0, 0, 0));
    EXPECT_EQ(mrCancel, Step(u"plc", false));  // the file-name dialog
    dialogs.OnModalForm = [&](TCustomForm* f) { SimulateCloseBox(f); };
    EXPECT_EQ(mrCancel, form->ShowModal());  // its close box
    EXPECT_TRUE(dialogs.Shown.empty());
    dialogs.AnswerFile(u"");  // the save dialog
    EXPECT_EQ(mrOk, Step(u"plc", true));
    EXPECT_EQ(1u, dialogs.Shown.size());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// An existing file brings a Yes/No question as the second dialog shown. No keeps the old bytes;
// the second round, answered Yes, replaces them.
TEST_F(GSDMLFlow, OverwriteAnsweredNoKeepsTheOldBytes) {
    TClockGuard clock(EncodeDateTime(2013, 1, 9, 10, 0, 0, 0));
    dir.write(name, "old bytes");
    dialogs.AnswerFile(P(name));
    dialogs.AnswerBox(IDNO);
    Step(u"plc", true);
    ASSERT_EQ(2u, dialogs.Shown.size());
    EXPECT_EQ(u"File already exists! Do you want to overwrite the file?", dialogs.Shown[1].Text);
    EXPECT_EQ((std::vector<int>{IDYES, IDNO}), dialogs.Shown[1].Buttons);
    EXPECT_EQ("old bytes", dir.read(name));

    dialogs.AnswerFile(P(name));
    dialogs.AnswerBox(IDYES);
    Step(u"plc", true);
    EXPECT_NE("old bytes", dir.read(name));
}

// The second clock is two minutes later, past midnight, so the date digits move on by a day. The
// edit still holds plc, so OK alone is enough.
TEST_F(GSDMLFlow, TheDateIsTakenAtEachShowingAndTheUserPartIsKept) {
    {
        TClockGuard clock(EncodeDateTime(2013, 1, 9, 23, 59, 0, 0));
        dialogs.AnswerFile(u"");
        Step(u"plc", true);
        EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52817_plc-20130109.xml", form->Name_File_XML);
    }
    TClockGuard clock(EncodeDateTime(2013, 1, 10, 0, 1, 0, 0));
    dialogs.OnModalForm = [&](TCustomForm*) {
        EXPECT_EQ(u"plc", form->E_XML_User->Text());
        form->Btn_OK->Click();
    };
    dialogs.AnswerFile(u"");
    form->ShowModal();
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52817_plc-20130110.xml", form->Name_File_XML);
}

// A separator in the user part makes OK show an error box and leaves ModalResult at mrNone, so the
// form stays open. The box's text quotes the offending character.
TEST_F(GSDMLFlow, AUserPartWithASeparatorIsRefusedAndTheDialogStays) {
    dialogs.AnswerBox(IDOK);
    dialogs.OnModalForm = [&](TCustomForm*) {
        EXPECT_EQ(form->E_XML_User, form->ActiveControl());  // first in the tab order
        form->E_XML_User->SetText(u"../x");
        form->Btn_OK->Click();
        EXPECT_EQ(mrNone, form->ModalResult());
        form->E_XML_User->SetText(u"x");
        form->Btn_OK->Click();
    };
    EXPECT_EQ(mrOk, form->ShowModal());
    ASSERT_EQ(1u, dialogs.Shown.size());
    EXPECT_EQ(diError, dialogs.Shown[0].Icon);
    EXPECT_NE(String::npos, dialogs.Shown[0].Text.find(u"\"/\""));
}

// Changing text 194 and calling Set_Lang changes the OK caption but not the fixed name part. Model
// 25 builds a wider window with the controls moved.
TEST_F(GSDMLFlow, CaptionsComeFromTheTextTableAndTheWindowFitsTheModel) {
    EXPECT_EQ(u"PROFINET XML File Name", form->Caption());
    EXPECT_EQ(u"SW52817", form->L_SW_Code->Caption());
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52817", form->L_XML_Fix1->Caption());
    EXPECT_EQ(540, form->ClientWidth());
    Lang_Table.Set(194, u"Bene");
    form->Set_Lang();
    EXPECT_EQ(u"Bene", form->Btn_OK->Caption());
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52817", form->L_XML_Fix1->Caption());

    Model_Code = 25;
    TFProfinetFileName accessory(nullptr);
    accessory.AfterConstruction();
    EXPECT_EQ(550, accessory.ClientWidth());
    EXPECT_EQ(189, accessory.E_XML_User->Left());
    EXPECT_EQ(457, accessory.L_XML_Fix2->Left());
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX529K311", accessory.L_XML_Fix1->Caption());
}

// Shown before the folder is asked for: no choice there could mend it.
TEST_F(GSDMLFlow, AFailureIsShownAndWritesNothing) {
    // ParGen.xml is cut off inside its first element, so the generator fails and the error box is
    // the only dialog shown.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>");
    dialogs.AnswerBox(IDOK);
    Create_GSDML_File(u"GSDML-test.xml");
    ASSERT_EQ(1u, dialogs.Shown.size());
    EXPECT_EQ(dkMessageBox, dialogs.Shown[0].Kind);
    EXPECT_EQ(diError, dialogs.Shown[0].Icon);
    EXPECT_EQ(u"Error", dialogs.Shown[0].Caption);
    EXPECT_FALSE(Exists("GSDML-test.xml"));
}

// ---------------------------------------------------------------------------
// PROFIBUS GSD
// ---------------------------------------------------------------------------

TEST_F(Flows, GsdWithoutGeneralParametersShowsText336AndNoDialog) {
    // With no ParGen.xml in the folder, the GSD writer shows only its error box and never a file
    // dialog.
    Model_Code = 3;
    dialogs.AnswerBox(IDOK);
    Create_GSD_File();
    ASSERT_EQ(1u, dialogs.Shown.size());
    EXPECT_EQ(dkMessageBox, dialogs.Shown[0].Kind);
    EXPECT_EQ(u"Error! Please set the Set Communication Parameter before to create the GSD file", dialogs.Shown[0].Text);
    EXPECT_EQ(diError, dialogs.Shown[0].Icon);
    EXPECT_EQ(0, dialogs.Unanswered);
}

TEST_F(Flows, GsdCancelNoAndYes) {
    Model_Code = 23;
    // One ParGen element is enough for the writer to reach its save dialog.
    ParGen({{"PROFIBUS_SLAVE_NB_IN", "8"}});
    dialogs.AnswerFile(u"");
    Create_GSD_File();
    EXPECT_FALSE(Exists("station.gsd"));

    dialogs.AnswerFile(P("station"));  // ".gsd" is added
    Create_GSD_File();
    EXPECT_TRUE(Exists("station.gsd"));

    dir.write("station.gsd", "old bytes");
    dialogs.AnswerFile(P("station.gsd"));
    dialogs.AnswerBox(IDNO);
    Create_GSD_File();
    EXPECT_EQ(u"File already exists! Do you want to overwrite the file?", dialogs.Shown.back().Text);
    EXPECT_EQ("old bytes", dir.read("station.gsd"));

    dialogs.AnswerFile(P("station.gsd"));
    dialogs.AnswerBox(IDYES);
    Create_GSD_File();
    // The header of semicolon comment lines starts at offset 0, which shows the Yes round replaced
    // the old bytes.
    EXPECT_EQ(0u, dir.read("station.gsd").find(";\r\n;****"));
    EXPECT_EQ(0, dialogs.Unanswered);
}

// ---------------------------------------------------------------------------
// SNMP MIB
// ---------------------------------------------------------------------------

TEST_F(Flows, MibCancelNoAndYes) {
    // The MIB writer reaches its save dialog with no table files at all. Its overwrite question is
    // worded differently from the GSD one, and each wording is checked exactly.
    Model_Code = 15;
    dialogs.AnswerFile(u"");
    Create_MIB_File();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    dialogs.AnswerFile(P("agent"));  // the default extension is added
    Create_MIB_File();
    EXPECT_TRUE(Exists("agent.mib"));

    dir.write("agent.mib", "old bytes");
    dialogs.AnswerFile(P("agent.mib"));
    dialogs.AnswerBox(IDNO);
    Create_MIB_File();
    EXPECT_EQ(u"File already exists. Do you want to overwrite?", dialogs.Shown.back().Text);
    EXPECT_EQ("old bytes", dir.read("agent.mib"));

    dialogs.AnswerFile(P("agent.mib"));
    dialogs.AnswerBox(IDYES);
    Create_MIB_File();
    EXPECT_EQ(0u, dir.read("agent.mib").find("GATEWAY DEFINITIONS ::= BEGIN\r\n"));
}

TEST_F(Flows, MibFailureIsShownAndKeepsTheOldFile) {
    Model_Code = 15;
    dir.write("agent.mib", "old bytes");
    Table("SNMP_Trap.xml", "SNMP_Trap", "<SNMP_Trap_Read/>");  // no write table
    dialogs.AnswerFile(P("agent.mib"));
    dialogs.AnswerBox(IDYES);
    dialogs.AnswerBox(IDOK);
    // The queue answers the save dialog, then Yes to the question, then the error box, which names
    // the missing element. The old bytes stay, so the failure comes before the file is replaced.
    Create_MIB_File();
    ASSERT_EQ(3u, dialogs.Shown.size());
    EXPECT_EQ(diError, dialogs.Shown[2].Icon);
    EXPECT_EQ(u"Error", dialogs.Shown[2].Caption);
    EXPECT_NE(String::npos, dialogs.Shown[2].Text.find(u"SNMP_Trap_Write"));
    EXPECT_EQ("old bytes", dir.read("agent.mib"));
}

}  // namespace

namespace {

TEST_F(GSDMLFlow, TheWindowIsDrawnInItsColours) {
    TBitmap picture;
    // The bitmap covers the whole form. The samples 5 pixels in from the client area's right edge
    // fall in the top strip and in the bottom strip.
    picture.SetSize(form->Width(), form->Height());
    form->Show();
    form->PaintTo(picture.Canvas(), 0, 0);
    form->Hide();
    const TColor window = 15595512;  // red 248, green 247, blue 237
    EXPECT_EQ(window, picture.Canvas().Pixels(form->ClientWidth() - 5, 5));  // the title strip
    EXPECT_EQ(window, picture.Canvas().Pixels(form->ClientWidth() - 5, form->ClientHeight() - 5));  // the button strip
    // The OK button is drawn over the strip: its frame, glyph and caption.
    int drawn = 0;
    // Scans a 110 by 28 area of 3080 pixels, starting 16 pixels from the left and 34 above the
    // client bottom. More than 200 pixels that differ from the strip colour mean something is
    // painted over the strip there.
    for (int x = 0; x < 110; ++x)
        for (int y = 0; y < 28; ++y)
            if (picture.Canvas().Pixels(16 + x, form->ClientHeight() - 40 + 6 + y) != window) ++drawn;
    EXPECT_GT(drawn, 200);
}

}  // namespace
