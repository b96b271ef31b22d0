/*
 * Drives the CANopen editor windows through their buttons and cells and compares what they save.
 * Each ShowModal hands the form to dialogs.OnModalForm, where a test types with Fill, clicks with
 * Press or buttons, and ends the modal loop with OK or Cancel. Message boxes are recorded in
 * dialogs.Shown and take the answers queued by AnswerBox. The fixture points the global file paths
 * into a temporary directory and afterwards restores Model_Code and clears those paths. Saves made
 * under each value in Models are compared byte for byte with a stored file whose name carries that
 * value.
 */
#include "tables/UNodeGuard.h"
#include "tables/UReStart_Devices.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"

#include "Editor_Windows.h"
#include "framework/Dialogs.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The saved file, byte for byte.
void Expect_Golden(const std::string& saved, const std::string& name) {
    // Golden(name) supplies the expected text; the name is streamed so a mismatch says which file
    // differs.
    EXPECT_EQ(saved, Golden(name)) << name;
}

// A press inside the cell, as the user toggles a check box.
void Press(TExColumnGrid* g, int col, int row) {
    // The click lands 4 pixels right of and below the cell's top-left corner, so it falls inside
    // that cell.
    const TRect R = g->CellRect(col, row);
    SimulateClick(g, R.Left + 4, R.Top + 4);
}

// "a|b|c" into columns 1.. of a grid row.
void Fill(TExColumnGrid* g, int row, const std::string& cells) {
    // Filling starts at column 1; column 0 holds the row numbers the tests read back as "1", "500"
    // and so on.
    int c = 1;
    std::string cur;
    // The appended '|' makes the last piece get written too. "a||c" writes "a", "" and "c" into
    // columns 1 to 3, so empty pieces clear cells.
    for (char ch : cells + "|") {
        if (ch != '|') {
            cur += ch;
            continue;
        }
        g->SetCellEx(c++, row, S(cur));
        cur.clear();
    }
}

std::string Row(TExColumnGrid* g, int row) {
    std::string s;
    // Hidden columns are counted as well, so the string lists every data column whether shown or
    // not; column 0 is left out.
    for (int c = 1; c < g->ColCount() + g->NumHiddenColumns(); ++c)
        s += (c > 1 ? "|" : "") + StringToUtf8(g->GetCellEx(c, row));
    return s;
}

// OK, which must close the window; a window kept open by a failed check is
// cancelled so that the test goes on.
void Press_OK(TTable_Editor_Form* w) {
    w->Btn_OK->Click();
    // A closed window has a modal result other than mrNone.
    if (w->ModalResult() != mrNone) return;
    ADD_FAILURE() << "OK kept the window open";
    // Cancel ends ShowModal so the test's remaining expectations still run after the failure is
    // recorded.
    w->Btn_Cancel->Click();
}

class CanopenWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected box texts and captions are the default language.
        Load_Default_Texts();
        // Every path global points into this test's directory, so the windows read and write only
        // files the test controls.
        Path_ParGen = S(dir.file("ParGen.xml"));
        Path_SDO_Server_CANopen = S(dir.file("SDO_Server_CANopen.xml"));
        Path_SDO_Client_CANopen = S(dir.file("SDO_Client_CANopen.xml"));
        Path_PDO_CANopen = S(dir.file("PDO_CANopen.xml"));
        Path_ReStart_CANopen = S(dir.file("ReStart_CANopen.xml"));
        Path_NodeGuard = S(dir.file("NodeGuard.xml"));
    }
    void TearDown() override {
        // model_ was set when the fixture was built, before the test changed Model_Code, so this
        // puts back the value the test began with.
        Model_Code = model_;
        // The paths are global and would otherwise keep pointing into a directory that TempDir
        // removes.
        for (String* p : {&Path_ParGen, &Path_SDO_Server_CANopen, &Path_SDO_Client_CANopen, &Path_PDO_CANopen,
                          &Path_ReStart_CANopen, &Path_NodeGuard})
            p->clear();
    }
    TempDir dir;
    // Stands in for every message box and modal form: it records shown boxes, answers them from
    // the AnswerBox queue and calls OnModalForm.
    TScriptedDialogService dialogs;
    int model_ = Model_Code;
};

// Each save comparison runs under both model codes; Suffix(8) gives "_8.xml", so the stored file
// differs per code.
const int Models[] = {8, 33};
std::string Suffix(int model) { return "_" + std::to_string(model) + ".xml"; }

}  // namespace

TEST_F(CanopenWindows, SdoServerEditsAreSavedAsTheGoldenFile) {
    // The server window uses the sizes directly: read addresses must be below 10 and write
    // addresses below 20.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT></Par_Gen>");
    for (int model : Models) {
        Model_Code = model;
        // One window is shown twice, so the second show tests that reopening reloads what was
        // saved.
        auto w = Make_Window<TFSet_SDO_Server_Access>();
        EXPECT_EQ(w->ClientWidth(), 798);
        EXPECT_EQ(w->ClientHeight(), 337);
        dialogs.OnModalForm = [&](TCustomForm*) {
            EXPECT_EQ(w->PROFINET_NByte_IN, 10);
            EXPECT_EQ(w->PROFINET_NByte_OUT, 20);
            EXPECT_EQ(w->PageControl1->ActivePage(), w->TS_SDO_Read);
            Fill(w->sga, 1, "0x2000|0|4|0|1|2|3|speed");
            // With N Byte 1 only address byte 1 is checked, and 9 is below the read limit of 10.
            Fill(w->sga, 2, "8193|1|1|9|abc|||");  // N Byte 1: the other address cells stay as typed
            // An empty row inserted before row 1, filled, then row 2 deleted.
            w->sga->SetRow(1);
            // Inserting at row 1 pushes the two typed rows down to rows 2 and 3.
            w->Btn_InsRow->Click();
            Fill(w->sga, 1, "0x3000|0x10|2|8|9|||first");
            w->sga->SetRow(2);
            // The answer is queued before the click because Btn_DelRow asks for confirmation; the
            // node guard test shows that IDNO keeps the row.
            dialogs.AnswerBox(IDYES);
            // Row 2 now holds the "0x2000" row, so deleting it leaves "0x3000" in row 1 and "8193"
            // in row 2.
            w->Btn_DelRow->Click();
            w->PageControl1->SetActivePage(w->TS_SDO_Write);
            // On the write sheet the limit is 20: with N Byte 2, byte 1 = 19 and byte 2 = 0 both
            // pass.
            Fill(w->sgb, 1, "x7FFF|255|2|19|0|||out");
            Press_OK(w.get());
        };
        EXPECT_EQ(w->ShowModal(), mrOk);
        // The delete confirmation is the only box, so OK raised none.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text, u"Are you sure to delete the Row number 2");
        Expect_Golden(dir.read("SDO_Server_CANopen.xml"), "SDO_Server_CANopen" + Suffix(model));
        dialogs.Shown.clear();

        // The next show reads the file back and starts on the read sheet.
        dialogs.OnModalForm = [&](TCustomForm*) {
            EXPECT_EQ(w->PageControl1->ActivePage(), w->TS_SDO_Read);
            EXPECT_EQ(Row(w->sga, 2), "8193|1|1|9|abc|||");
            EXPECT_EQ(Row(w->sgb, 1), "x7FFF|255|2|19|0|||out");
            // Rows past the last one filled load back empty.
            EXPECT_EQ(Row(w->sgb, 3), "|||||||");
            w->Btn_Cancel->Click();
        };
        EXPECT_EQ(w->ShowModal(), mrCancel);
    }
}

TEST_F(CanopenWindows, AFailedCheckShowsOneBoxAndKeepsTheFileAndTheWindow) {
    // Only IN is given, so the read limit is 10 and address byte 1 must be 9 or less.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN></Par_Gen>");
    // The file is written first so its exact content can be compared after the failed OK.
    dir.write("SDO_Server_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write/></EtherNetIP_to_SDO_CANopen>");
    auto w = Make_Window<TFSet_SDO_Server_Access>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        Fill(w->sga, 1, "0x2000|0|1|10||||");
        w->Btn_OK->Click();
        // The failed check keeps the window open and the cell as typed.
        EXPECT_EQ(w->ModalResult(), mrNone);
        EXPECT_EQ(Row(w->sga, 1), "0x2000|0|1|10||||");
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 9");
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    // The file is not rewritten when a check fails.
    EXPECT_EQ(dir.read("SDO_Server_CANopen.xml"),
              "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write/></EtherNetIP_to_SDO_CANopen>");
}

TEST_F(CanopenWindows, InsertOnTheLastRowOnlyEmptiesIt) {
    auto w = Make_Window<TFSet_SDO_Server_Access>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        // 501 rows: the header plus the 500 data rows named in the server failure test.
        EXPECT_EQ(w->sga->RowCount(), 501);
        Fill(w->sga, 499, "0x2000|0|1|0||||a");
        Fill(w->sga, 500, "0x2001|0|1|0||||b");
        w->sga->SetRow(500);
        // Inserting on the last row pushes nothing down. Row 499 keeps its values, row 500 is
        // emptied and its number stays "500".
        w->Btn_InsRow->Click();
        EXPECT_EQ(Row(w->sga, 499), "0x2000|0|1|0||||a");
        EXPECT_EQ(Row(w->sga, 500), "|||||||");
        EXPECT_EQ(w->sga->GetCellEx(0, 500), u"500");
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
}

TEST_F(CanopenWindows, SdoClientReadsTheSizesCrossedAndSavesTheOnChangeBox) {
    // The client window reads these crossed, so it shows IN 8 and OUT 20.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>20</PROFINET_NB_IN><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>");
    for (int model : Models) {
        Model_Code = model;
        auto w = Make_Window<TFSet_SDO_Client_Access>();
        dialogs.OnModalForm = [&](TCustomForm*) {
            EXPECT_EQ(w->PROFINET_NByte_IN, 8);
            EXPECT_EQ(w->PROFINET_NByte_OUT, 20);
            // Read address bytes 4 to 7 are below the read limit of 8.
            Fill(w->sga, 1, "5|0x1000|0|4|100|4|5|6|7|temp");
            Fill(w->sga, 2, "127|0xFFFF|255|1|1|7||||");
            // A click on the box of a never-set cell ticks it; a row never clicked saves it empty.
            Fill(w->sgb, 1, "1|0x2000|1|2|0||18|19|||set");
            w->PageControl1->SetActivePage(w->TS_SDO_Write);
            Press(w->sgb, sdo_client_col::W_On_Change, 1);
            EXPECT_EQ(w->sgb->GetCellEx(sdo_client_col::W_On_Change, 1), u"Y");
            Fill(w->sgb, 2, "2|0x2000|2|1|500||0||||");
            Press_OK(w.get());
        };
        EXPECT_EQ(w->ShowModal(), mrOk);
        // Every row passed, so no box appeared.
        EXPECT_TRUE(dialogs.Shown.empty());
        Expect_Golden(dir.read("SDO_Client_CANopen.xml"), "SDO_Client_CANopen" + Suffix(model));
    }
}

TEST_F(CanopenWindows, AFailureInTheFirstTableLeavesTheSecondEmptyAndOkAsksFirst) {
    // The second read row lacks its Mnemonic.
    const std::string file =
        "<EtherNetIP_to_SDO_CANopen><SDO_Read><row Device_ID='1' Index='0x1000' SubIndex='0' NByte='1' "
        "Poll_Time='10' Address_B1='0' Address_B2='' Address_B3='' Address_B4='' Mnemonic='a'/><row Device_ID='2' "
        "Index='0x1000' SubIndex='0' NByte='1' Poll_Time='10' Address_B1='1' Address_B2='' Address_B3='' "
        "Address_B4=''/></SDO_Read><SDO_Write><row Device_ID='3' Index='0x1000' SubIndex='0' NByte='1' Poll_Time='0' "
        "On_Change='Y' Address_B1='0' Address_B2='' Address_B3='' Address_B4='' Mnemonic=''/></SDO_Write>"
        "</EtherNetIP_to_SDO_CANopen>";
    dir.write("SDO_Client_CANopen.xml", file);
    auto w = Make_Window<TFSet_SDO_Client_Access>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The box about the missing attribute was shown while the window loaded, before
        // OnModalForm ran.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text,
                  u"\"SDO_Client_CANopen.xml\": row 2 of \"SDO_Read\" has no \"Mnemonic\". The window shows the rows read before it.");
        EXPECT_EQ(Row(w->sga, 2), "2|0x1000|0|1|10|1||||");
        // The write table stays empty in all its cells, as in the CANopen_Load test.
        EXPECT_EQ(Row(w->sgb, 1), "||||||||||");
        // Answering IDNO to the replace question keeps the window open and leaves the file as it
        // was.
        dialogs.AnswerBox(IDNO);
        w->Btn_OK->Click();
        EXPECT_EQ(w->ModalResult(), mrNone);
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        // The question names the full path and counts the rows the save would drop or change out
        // of the 3 the file holds.
        EXPECT_EQ(dialogs.Shown[1].Text,
                  u"The file \"" + Path_SDO_Client_CANopen +
                      u"\" could not be read completely. Replacing it with the rows shown would drop or change 2 of "
                      u"the 3 rows it holds. Do you want to replace it?");
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    EXPECT_EQ(dir.read("SDO_Client_CANopen.xml"), file);
}

TEST_F(CanopenWindows, UnreadableGeneralParametersAreToldAndTheFileIsStillRead) {
    const std::string file =
        "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID='0x181' Dimension='1' Address_B1='7' Address_B2='' "
        "Address_B3='' Address_B4='' Address_B5='' Address_B6='' Address_B7='' Address_B8='' TimeOut='0' "
        "Mnemonic='kept'/></Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>";
    dir.write("PDO_CANopen.xml", file);
    // The window is made before ParGen.xml is written, yet it shows the file's sizes, so they are
    // read when the window is shown.
    auto w = Make_Window<TFSet_PDO_Access>();
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>8</PROFINET_NB_IN><PROFINET_NB_OUT>4</PROFINET_NB_OUT></Par_Gen>");
    dialogs.OnModalForm = [&](TCustomForm*) {
        // IN 8 and OUT 4 in the file give IN 4 in the PDO window: these sizes are crossed.
        EXPECT_EQ(w->PROFINET_NByte_IN, 4);
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    // A file cut off inside an element cannot be parsed.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>");
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The sizes fall back to their defaults, with a word; the rows are there all the same.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
        // Only the start of the warning is pinned, through rfind at position 0; the parser's own
        // text that follows is not.
        EXPECT_EQ(dialogs.Shown[0].Text.rfind(u"The general parameters could not be read (Error in XML document", 0), 0u);
        EXPECT_EQ(w->PROFINET_NByte_IN, 1440);
        EXPECT_EQ(w->PROFINET_NByte_OUT, 1440);
        EXPECT_EQ(Row(w->sga, 1), "0x181|1|7||||||||0|kept");
        // Address 1439 is the highest below the default limit of 1440, so OK saves without a box.
        Fill(w->sga, 2, "0x182|1|1439||||||||0|");
        Press_OK(w.get());
    };
    EXPECT_EQ(w->ShowModal(), mrOk);
    // Still only the warning box, so the save asked nothing.
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    const std::string saved = dir.read("PDO_CANopen.xml");
    // The row loaded from the old file and the row typed in are both saved.
    EXPECT_NE(saved.find("Mnemonic=\"kept\""), std::string::npos);
    EXPECT_NE(saved.find("Address_B1=\"1439\""), std::string::npos);
}

TEST_F(CanopenWindows, PdoEditsAreSavedAsTheGoldenFile) {
    for (int model : Models) {
        Model_Code = model;
        auto w = Make_Window<TFSet_PDO_Access>();
        dialogs.OnModalForm = [&](TCustomForm*) {
            // 30 data rows plus the header row.
            EXPECT_EQ(w->sga->RowCount(), 31);
            EXPECT_EQ(w->sgb->ColCount(), 14);
            EXPECT_EQ(w->PageControl1->ActivePage(), w->TS_Receive_PDO);
            // With Dimension 2 only bytes 1 and 2 are checked, so "x" in byte 3 is saved as typed.
            Fill(w->sga, 1, "0x181|2|0|1|x||||||1000|drive");
            // No ParGen.xml is written here, so the default limit of 1440 applies and 1439 passes.
            Fill(w->sgb, 1, "0x201|1|1439||||||||0||out");
            w->PageControl1->SetActivePage(w->TS_Transmit_PDO);
            // Two presses on the same box; the stored file holds the state they leave.
            Press(w->sgb, pdo_col::T_On_Change, 1);
            Press(w->sgb, pdo_col::T_On_Change, 1);
            Press_OK(w.get());
        };
        EXPECT_EQ(w->ShowModal(), mrOk);
        EXPECT_TRUE(dialogs.Shown.empty());
        Expect_Golden(dir.read("PDO_CANopen.xml"), "PDO_CANopen" + Suffix(model));
    }
}

TEST_F(CanopenWindows, RestartWritesEveryNode) {
    for (int model : Models) {
        Model_Code = model;
        // From the second model on, the file saved by the previous model would otherwise be read
        // back, so it is removed first.
        std::remove(dir.file("ReStart_CANopen.xml").c_str());
        auto w = Make_Window<TFReStart_Devices>();
        EXPECT_EQ(w->ClientWidth(), 798);
        EXPECT_EQ(w->ClientHeight(), 336);
        // No file: 127 rows "N".
        dialogs.OnModalForm = [&](TCustomForm*) { Press_OK(w.get()); };
        EXPECT_EQ(w->ShowModal(), mrOk);
        std::string expected = "<Enable_ReStart_CANopen>";
        for (int i = 0; i < 127; ++i) expected += "<row Enable_ReStart=\"N\" Mnemonic=\"\"/>";
        // Rows and the trailing comment end with CRLF, and the comment's text depends on
        // Model_Code.
        expected += "</Enable_ReStart_CANopen>\r\n<!--SW_VERSION = " + std::string(model == 33 ? "1.001" : "1.508") + "-->\r\n";
        EXPECT_EQ(dir.read("ReStart_CANopen.xml"), expected);

        // Select All, one node cleared again by its box, a mnemonic.
        dialogs.OnModalForm = [&](TCustomForm*) {
            w->Btn_SelectAll->Click();
            // After Select All, pressing the box of node 2 clears it again.
            Press(w->sga, 1, 2);
            // Column 2 holds the mnemonic, here set on node 127, the last row.
            w->sga->SetCellEx(2, 127, u"last node");
            Press_OK(w.get());
        };
        EXPECT_EQ(w->ShowModal(), mrOk);
        Expect_Golden(dir.read("ReStart_CANopen.xml"), "ReStart_CANopen" + Suffix(model));

        // Clear All: every node "N" again.
        dialogs.OnModalForm = [&](TCustomForm*) {
            // This show reloads the file saved just before: node 1 ticked, node 2 cleared.
            EXPECT_EQ(w->sga->GetCellEx(1, 1), u"Y");
            EXPECT_EQ(w->sga->GetCellEx(1, 2), u"N");
            w->Btn_ClearAll->Click();
            for (int r = 1; r <= 127; ++r) ASSERT_EQ(w->sga->GetCellEx(1, r), u"N") << r;
            // Cancel leaves the saved file as the stored comparison file.
            w->Btn_Cancel->Click();
        };
        EXPECT_EQ(w->ShowModal(), mrCancel);
    }
    // No box appeared in the whole test.
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(CanopenWindows, RestartFillsTheNodesOfAShortFileAndDefaultsMissingAttributes) {
    dir.write("ReStart_CANopen.xml",
              "<Any><row Enable_ReStart='Y' Mnemonic='one'/><x Mnemonic='two'/><row Enable_ReStart=''/></Any>");
    auto w = Make_Window<TFReStart_Devices>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        EXPECT_EQ(w->sga->GetCellEx(0, 3), u"3");
        EXPECT_EQ(Row(w->sga, 1), "Y|one");
        EXPECT_EQ(Row(w->sga, 2), "N|two");
        // An empty Enable_ReStart stays empty instead of becoming "N".
        EXPECT_EQ(Row(w->sga, 3), "|");
        // Nodes past the end of the file get "N" and an empty mnemonic.
        EXPECT_EQ(Row(w->sga, 4), "N|");
        Press_OK(w.get());
    };
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    const std::string saved = dir.read("ReStart_CANopen.xml");
    // rfind at position 0 checks that the saved file starts with these four rows, the empty flag
    // of node 3 included.
    EXPECT_EQ(saved.rfind("<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"one\"/><row Enable_ReStart=\"N\" "
                          "Mnemonic=\"two\"/><row Enable_ReStart=\"\" Mnemonic=\"\"/><row Enable_ReStart=\"N\"",
                          0),
              0u);
    std::size_t rows = 0;
    // Counting "<row " shows the short file was padded to all 127 nodes.
    for (std::size_t p = saved.find("<row "); p != std::string::npos; p = saved.find("<row ", p + 1)) ++rows;
    EXPECT_EQ(rows, 127u);

    // A file that is not well-formed: reported, every node "N".
    dir.write("ReStart_CANopen.xml", "<Enable_ReStart_CANopen><row");
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The parse failure is reported in one box while the window loads, and every node starts
        // at "N".
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(Row(w->sga, 1), "N|");
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
}

TEST_F(CanopenWindows, NodeGuardEditsAreSavedAsTheGoldenFile) {
    for (int model : Models) {
        Model_Code = model;
        auto w = Make_Window<TFNodeGuard>();
        EXPECT_EQ(w->ClientWidth(), 700);
        EXPECT_EQ(w->ClientHeight(), 337);
        dialogs.OnModalForm = [&](TCustomForm*) {
            Fill(w->EXG, 1, "0x7F|65535|255|pump");
            Fill(w->EXG, 2, "0x7F|1|1|");  // the same node twice passes
            // A key of one blank ends the table, so the zeros after it are never checked and OK
            // passes; the stored file holds what is saved.
            Fill(w->EXG, 3, " |0|0|below the end");
            Press_OK(w.get());
        };
        EXPECT_EQ(w->ShowModal(), mrOk);
        EXPECT_TRUE(dialogs.Shown.empty());
        Expect_Golden(dir.read("NodeGuard.xml"), "NodeGuard" + Suffix(model));
    }
}

TEST_F(CanopenWindows, NodeGuardLoadsMissingAttributesEmptyAndDeletesRowOne) {
    std::string file = "<Node_Guarding>";
    // 32 rows, with Mnemonic left out of row 5 only.
    for (int i = 1; i <= 32; ++i)
        file += "<row NodeID='" + std::to_string(i) + "' GuardTime='100' LifeTimeFactor='3'" +
                (i == 5 ? "" : " Mnemonic='m" + std::to_string(i) + "'") + "/>";
    dir.write("NodeGuard.xml", file + "</Node_Guarding>");
    auto w = Make_Window<TFNodeGuard>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The missing mnemonic loads empty without a box; the only boxes in this test are the two
        // delete confirmations.
        EXPECT_EQ(Row(w->EXG, 5), "5|100|3|");
        EXPECT_EQ(Row(w->EXG, 32), "32|100|3|m32");
        w->EXG->SetRow(1);
        // IDNO keeps row 1 as it is.
        dialogs.AnswerBox(IDNO);
        w->Btn_DelRow->Click();
        EXPECT_EQ(Row(w->EXG, 1), "1|100|3|m1");
        dialogs.AnswerBox(IDYES);
        w->Btn_DelRow->Click();
        // After the delete every row moves up one, so row r holds node r+1, with row 4 showing
        // node 5 without a mnemonic.
        for (int r = 1; r <= 31; ++r) {
            const std::string id = std::to_string(r + 1);
            ASSERT_EQ(Row(w->EXG, r), id + "|100|3|" + (r + 1 == 5 ? "" : "m" + id)) << r;
        }
        // The last row is emptied, not removed.
        EXPECT_EQ(Row(w->EXG, 32), "|||");
        // Column 0 still numbers the rows 1 to 32 after the shift.
        for (int r = 1; r <= 32; ++r) ASSERT_EQ(w->EXG->GetCellEx(0, r), IntToStr(r));
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Text, u"Are you sure to delete the Row number 1");
}

TEST_F(CanopenWindows, TextsFollowTheLanguageTable) {
    // The texts are set when each window is made, so none of them needs to be shown.
    auto pdo = Make_Window<TFSet_PDO_Access>();
    auto client = Make_Window<TFSet_SDO_Client_Access>();
    auto restart = Make_Window<TFReStart_Devices>();
    auto guard = Make_Window<TFNodeGuard>();
    const struct {
        String actual;
        const char16_t* expected;
    } texts[] = {
        {pdo->Caption(), u"Set PDO Access"},
        {pdo->TS_Transmit_PDO->Caption(), u"Transmit PDO"},
        {pdo->Btn_InsRow->Caption(), u"Insert Row"},
        {pdo->sga->Columns().Items(0)->Header(), u"N\u00B0"},
        {pdo->sga->Columns().Items(12)->Header(), u"Mnemonic"},
        {pdo->sgb->Columns().Items(11)->Header(), u"Send Time"},
        {client->sgb->Columns().Items(6)->Header(), u"On Change"},
        {client->TS_SDO_Write->Caption(), u"SDO Write"},
        {client->L_SW_Desc->Caption(), u"Set SDO Client Access"},
        {restart->Btn_ClearAll->Caption(), u"Clear All"},
        {restart->sga->Columns().Items(0)->Header(), u"CANopen ID"},
        {guard->L_SW_Desc->Caption(), u"Node Guarding Access Definition"},
        {guard->EXG->Columns().Items(3)->Header(), u"Life Time Factor"},
    };
    for (const auto& t : texts) EXPECT_EQ(t.actual, t.expected);
    // A new language reaches every text at the next Set_Lang.
    Apply_Lang_Lines({u"STR425 = Bei \u00C4nderung", u"STR1701 = Knoten\u00FCberwachung"});
    // Only the two windows given the new lines are refreshed; the texts change at Set_Lang, not
    // when Apply_Lang_Lines runs.
    pdo->Set_Lang();
    guard->Set_Lang();
    EXPECT_EQ(pdo->sgb->Columns().Items(12)->Header(), u"Bei \u00C4nderung");
    EXPECT_EQ(guard->L_SW_Desc->Caption(), u"Knoten\u00FCberwachung");
    // Restores the default texts so later tests see the expected wording.
    Load_Default_Texts();
}

TEST_F(CanopenWindows, RenderedGridsShowTheColumnColours) {
    auto server = Make_Window<TFSet_SDO_Server_Access>();
    auto restart = Make_Window<TFReStart_Devices>();
    const struct {
        TExColumnGrid* grid;
        int col;
        std::uint32_t rgb;  // #RRGGBB
    } cells[] = {
        {server->sga, 1, 0xE0FAFE}, {server->sga, 3, 0xE0FAFE}, {server->sga, 4, 0xFCD6F4},
        {server->sga, 7, 0xFCD6F4}, {server->sga, 8, 0xFFFFFF}, {restart->sga, 1, 0xE0FAFE},
        {restart->sga, 2, 0xFFFFFF},
    };
    TBitmap server_bmp, restart_bmp;
    // Each grid is rendered while its window is shown, and the form's modal result is set directly
    // to end ShowModal.
    dialogs.OnModalForm = [&](TCustomForm* f) {
        if (f == server.get()) RenderControlToBitmap(server->sga, server_bmp);
        else RenderControlToBitmap(restart->sga, restart_bmp);
        static_cast<TForm*>(f)->SetModalResult(mrCancel);
    };
    EXPECT_EQ(server->ShowModal(), mrCancel);
    EXPECT_EQ(restart->ShowModal(), mrCancel);
    for (const auto& c : cells) {
        TBitmap& bmp = c.grid == server->sga ? server_bmp : restart_bmp;
        int left = 0;
        // The left edge of column c is the sum of the widths before it. For restart column 1 that
        // is the width of column 0, 80, so the sample is at x 86.
        for (int i = 0; i < c.col; ++i) left += c.grid->Columns().Items(i)->Width();
        // The #RRGGBB value is split into bytes: 0xE0FAFE gives red 0xE0, green 0xFA and blue
        // 0xFE. With rows 22 pixels high, y = 2*22+6 = 50 falls 6 pixels into row 2.
        const TColor want = RGB((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
        // Row 2, clear of the current cell in row 1 and of the check boxes in the middle.
        EXPECT_EQ(ColorToRGB(bmp.Canvas().Pixels(left + 6, 2 * 22 + 6)), want) << c.col;
    }
    EXPECT_EQ(restart->sga->Columns().Items(0)->Width(), 80);
    // The header of column 5 of the server write grid is drawn bold.
    EXPECT_TRUE(server->sgb->Columns().Items(5)->HeaderFont().Style().Contains(fsBold));
}

// Typing after a click on the other tab goes into no cell of the table
// left behind: its editor is closed with the value it had.
TEST_F(CanopenWindows, TypingAfterATabClickLeavesTheHiddenTableAlone) {
    auto w = Make_Window<TFSet_PDO_Access>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        TPageControl* p = w->PageControl1;
        // x 150 on the tab strip hits the transmit tab and x 50 the receive tab, as the asserts
        // confirm.
        SimulateClick(p, 150, 10);
        ASSERT_EQ(p->ActivePage(), w->TS_Transmit_PDO);
        // A press in cell 1,2 of the transmit grid opens its editor, where "1" is typed.
        Press(w->sgb, 1, 2);
        SimulateText(u"1");
        SimulateClick(p, 50, 10);
        ASSERT_EQ(p->ActivePage(), w->TS_Receive_PDO);
        SimulateText(u"5");
        // The "1" typed before the tab change is kept, and the "5" typed after it reached no cell
        // of this grid.
        EXPECT_EQ(w->sgb->GetCellEx(1, 2), u"1");
        EXPECT_FALSE(w->sgb->EditorMode() && w->sgb->InplaceEditor() && w->sgb->InplaceEditor()->Visible());
        w->Btn_Cancel->Click();
    };
    // Only the expectations inside the callback matter here, so the result of ShowModal is not
    // checked.
    w->ShowModal();
}
