#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"

#include "framework/Dialogs.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/StandInRowGrid.h"
#include "support/TempDir.h"
#include "tables/Table_Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

class CanFrameWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded before any window exists, so captions and messages match the literal texts the
        // tests expect.
        Load_Default_Texts();
        // These files do not exist until a test writes one, so a window opened first starts with
        // no file, as the empty-table test relies on.
        Path_CAN_Rec_Frames = S(dir.file("CAN_Rec_Frames.xml"));
        Path_CAN_Send_Frames = S(dir.file("CAN_Send_Frames.xml"));
    }
    void TearDown() override {
        // Puts back the value model_ captured when the fixture was built, since every test body
        // overwrites the global.
        Model_Code = model_;
        Path_CAN_Rec_Frames.clear();
        Path_CAN_Send_Frames.clear();
    }
    TempDir dir;
    // Tests queue answers with AnswerBox and read the boxes shown so far from Shown.
    TScriptedDialogService dialogs;
    // Initialised at fixture construction, before SetUp and before the test body changes
    // Model_Code.
    int model_ = Model_Code;
};

}  // namespace

TEST(CanFrames, ValidationOfBothTables) {
    Load_Default_Texts();
    // The cases pin the bounds. For 11 bits, 0x7FF passes while 0x800 and its decimal 2048 fail. A
    // "$" prefix is accepted, and so are case and surrounding spaces in the type. Send frames
    // allow Dimension 0 where receive frames need 1 to 8, and an empty receive TimeOut fails.
    const struct {
        bool send;
        const char* cells;  // receive: Cob-ID|Type|Dimension|TimeOut|Mnemonic; send: ...|Send Type|Timer|Mnemonic
        const char* message;  // nullptr: passes
    } cases[] = {
        {false, "0x7FF|2.0A (11 bits)|8|1000|m", nullptr},
        {false, "0x800|2.0A (11 bits)|8|1000|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF"},
        {false, "$7FF|2.0A (11 bits)|8|1000|m", nullptr},
        {false, "0x7ff| 2.0a (11 BITS) |8|1000|m", nullptr},
        {false, "2048| 2.0a (11 BITS) |8|1000|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF"},
        {false, "0x1FFFFFFF|2.0B (29 bits)|8|0|m", nullptr},
        {false, "0x20000000|2.0B (29 bits)|8|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF"},
        {false, "0x800|29 bits by hand|8|0|m", nullptr},
        {false, "-1|2.0A (11 bits)|8|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF"},
        {false, "-1|2.0B (29 bits)|8|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF"},
        {false, "abc|2.0B (29 bits)|8|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF"},
        {false, "0xFFFFFFFF|2.0B (29 bits)|8|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF"},
        {false, "abc|  |8|0|m", "Error row 1!! Cob-Id Type must be 2.0A (11 bits) or 2.0B (29 bits)"},
        {false, "1|2.0A (11 bits)|0|0|m", "Error row 1!! CAN Dimension must be between 1 and 8"},
        {false, "1|2.0A (11 bits)|9|0|m", "Error row 1!! CAN Dimension must be between 1 and 8"},
        {false, "1|2.0A (11 bits)|1|10000000|m", nullptr},
        {false, "1|2.0A (11 bits)|1|10000001|m", "Error row 1!! TimeOut must be between 0 and 10000000 ms"},
        {false, "1|2.0A (11 bits)|1||m", "Error row 1!! TimeOut must be between 0 and 10000000 ms"},
        {true, "1|2.0A (11 bits)|0|On Timer|0|m", nullptr},
        {true, "1|2.0A (11 bits)|-1|On Timer|0|m", "Error row 1!! CAN Dimension must be between 0 and 8"},
        {true, "0x800|2.0A (11 bits)|0|On Timer|0|m", "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF"},
        {true, "1||0|On Timer|0|m", "Error row 1!! Cob-Id Type must be 2.0A (11 bits) or 2.0B (29 bits)"},
        {true, "1|2.0B (29 bits)|8||-1|", "Error row 1!! TimeOut must be between 0 and 10000000 ms"},
        {true, "1|2.0B (29 bits)|8||x10|", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.send ? "send " : "receive ") + c.cells);
        const TCAN_Frame_Desc& d = c.send ? CAN_Send_Frames_Desc : CAN_Rec_Frames_Desc;
        // The column counts are one more than the fields in each case string, leaving column 0 for
        // the row number.
        StandInGrid g(501, c.send ? 7 : 6);
        g.SetRow(1, c.cells);
        // Below an empty Cob-ID nothing is checked, not even a blank one.
        g.SetRow(3, c.send ? " |||||" : " ||||");
        // A fresh service per case keeps boxes shown by earlier cases from counting here.
        TScriptedDialogService dialogs;
        // A null message means validation must pass with no box.
        Expect_Validation(dialogs, CAN_Frames_Controllo_dati(d, g), c.message);
    }
}

TEST_F(CanFrameWindows, ScriptedEditsOfModel0AreSavedAsTheGoldenFiles) {
    Model_Code = 0;
    auto rec = Make_Window<TFCAN_Rec_Frames>();
    EXPECT_EQ(rec->ClientWidth(), 759);
    EXPECT_EQ(rec->ClientHeight(), 337);
    EXPECT_EQ(rec->Caption(), u"Receive CAN Frames");
    EXPECT_EQ(rec->sga->Columns().Items(0)->Header(), u"N\u00B0");
    EXPECT_EQ(rec->sga->Columns().Items(0)->Width(), 64);
    // Runs inside the modal loop of ShowModal, so every edit and click happens while the window is
    // shown.
    dialogs.OnModalForm = [&](TCustomForm*) {
        const char16_t* rows[3][5] = {{u"0x181", u"2.0A (11 bits)", u"8", u"1000", u"status"},
                                      {u"0x18FF50E5", u"2.0B (29 bits)", u"4", u"0", u""},
                                      {u"$7FF", u"2.0A (11 bits)", u"1", u"250", u"last"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c <= 5; ++c) rec->sga->SetCellEx(c, r + 1, rows[r][c - 1]);
        // Delete row 2 after a No, then after a Yes.
        rec->sga->SetRow(2);
        // The queued answer is given to the next confirmation box. After No, row 2 still holds the
        // second frame; after Yes, the "$7FF" row moves up into it.
        dialogs.AnswerBox(IDNO);
        rec->Btn_DelRow->Click();
        EXPECT_EQ(rec->sga->GetCellEx(1, 2), u"0x18FF50E5");
        dialogs.AnswerBox(IDYES);
        rec->Btn_DelRow->Click();
        EXPECT_EQ(rec->sga->GetCellEx(1, 2), u"$7FF");
        rec->Btn_OK->Click();
    };
    EXPECT_EQ(rec->ShowModal(), mrOk);
    // One confirmation per delete click, and none from OK, since the two remaining rows pass
    // validation.
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"Are you sure to delete the Row number 2");
    // The saved file holds only the 0x181 and "$7FF" frames, in grid order.
    EXPECT_EQ(dir.read("CAN_Rec_Frames.xml"), Golden("CAN_Rec_Frames_0.xml"));

    auto send = Make_Window<TFCAN_Send_Frame>();
    EXPECT_EQ(send->Caption(), u"Send CAN Frames");
    dialogs.OnModalForm = [&](TCustomForm*) {
        const char16_t* rows[2][6] = {{u"0x201", u"2.0A (11 bits)", u"0", u"On Data Change", u"0", u"empty"},
                                      {u"0x1FFFFFFF", u"2.0B (29 bits)", u"8", u"On Timer", u"100", u"cyclic"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 1; c <= 6; ++c) send->sga->SetCellEx(c, r + 1, rows[r][c - 1]);
        // A row inserted before the second, then filled.
        send->sga->SetRow(2);
        // Inserting at the current row 2 shifts the old second row down to row 3, which its
        // mnemonic in column 6 confirms.
        send->Btn_InsRow->Click();
        EXPECT_EQ(send->sga->GetCellEx(6, 3), u"cyclic");
        const char16_t* inserted[] = {u"0x7FF", u"2.0A (11 bits)", u"3", u"On Timer", u"x3E8", u""};
        for (int c = 1; c <= 6; ++c) send->sga->SetCellEx(c, 2, inserted[c - 1]);
        send->Btn_OK->Click();
    };
    EXPECT_EQ(send->ShowModal(), mrOk);
    EXPECT_EQ(dir.read("CAN_Send_Frames.xml"), Golden("CAN_Send_Frames_0.xml"));
}

TEST_F(CanFrameWindows, A501RowFileShows500AndSavesAllOfThem) {
    // The source rows use single-quoted attributes, while the saved rows are searched with double
    // quotes, so the file is rewritten, not copied.
    Model_Code = 27;
    std::string file = "<PROFINET_to_Receive_CAN><Receive_Frames>";
    for (int r = 1; r <= 501; ++r)
        file += "<row Cob_Id='" + std::to_string(r) + "' Type='2.0A (11 bits)' Dimension='8' TimeOut='0' Mnemonic=''/>";
    file += "</Receive_Frames></PROFINET_to_Receive_CAN>";
    dir.write("CAN_Rec_Frames.xml", file);
    auto w = Make_Window<TFCAN_Rec_Frames>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The grid holds 500 frames, so row 500 shows Cob_Id 500 and frame 501 is not shown.
        EXPECT_EQ(w->sga->GetCellEx(1, 500), u"500");
        // Insert with every row in use pushes the frame of row 500 out of the grid.
        w->sga->SetRow(1);
        // Inserting at row 1 shifts every frame down one row. Frame 500 no longer fits the grid,
        // and no box is shown for it.
        w->Btn_InsRow->Click();
        // Cob-ID, Type, Dimension and TimeOut are filled with values inside the validation ranges,
        // so OK saves without a message.
        w->sga->SetCellEx(1, 1, u"0");
        w->sga->SetCellEx(2, 1, u"2.0A (11 bits)");
        w->sga->SetCellEx(3, 1, u"1");
        w->sga->SetCellEx(4, 1, u"0");
        w->Btn_OK->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrOk);
    // Neither the full-grid insert nor the save showed any box.
    EXPECT_TRUE(dialogs.Shown.empty());
    const std::string saved = dir.read("CAN_Rec_Frames.xml");
    std::size_t rows = 0;
    for (std::size_t p = saved.find("<row "); p != std::string::npos; p = saved.find("<row ", p + 1)) ++rows;
    // The frame pushed out of row 500 is kept after the grid, before row 501,
    // which was never shown and is written back as it was.
    EXPECT_EQ(rows, 502u);
    EXPECT_NE(saved.find("Cob_Id=\"499\""), std::string::npos);
    EXPECT_NE(saved.find("Cob_Id=\"500\""), std::string::npos);
    EXPECT_LT(saved.find("Cob_Id=\"500\""), saved.find("Cob_Id=\"501\""));
    // Row 501 is written last, attribute for attribute as read, directly before the closing table
    // element.
    EXPECT_NE(saved.find("<row Cob_Id=\"501\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
                         "</Receive_Frames>"),
              std::string::npos);
    // Model 27 writes this version comment; model 15 writes a different one below.
    EXPECT_NE(saved.find("<!--SW_VERSION = 1.000-->"), std::string::npos);
}

TEST_F(CanFrameWindows, EmptyTableAndBrokenFiles) {
    Model_Code = 15;
    auto w = Make_Window<TFCAN_Send_Frame>();
    // No file: an empty table, and OK writes the root, the comment and an empty table element.
    dialogs.OnModalForm = [&](TCustomForm*) { w->Btn_OK->Click(); };
    EXPECT_EQ(w->ShowModal(), mrOk);
    // Lines end with CRLF, and the comment follows the root element.
    EXPECT_EQ(dir.read("CAN_Send_Frames.xml"),
              "<PROFINET_to_Send_CAN><Send_Frames/></PROFINET_to_Send_CAN>\r\n<!--SW_VERSION = 1.202-->\r\n");
    // A row without its Send_Type: the rows before it stay, the rest is reset,
    // and OK asks before replacing the file.
    const std::string broken =
        "<PROFINET_to_Send_CAN><Send_Frames><row Cob_Id='1' Type='2.0A (11 bits)' Dimension='1' Send_Type='On Timer' "
        "Timer_Send='5' Mnemonic='a'/><row Cob_Id='2' Type='2.0A (11 bits)' Dimension='1' Timer_Send='5' "
        "Mnemonic='b'/></Send_Frames></PROFINET_to_Send_CAN>";
    dir.write("CAN_Send_Frames.xml", broken);
    dialogs.OnModalForm = [&](TCustomForm*) {
        // The message is shown while the file is loaded, before this callback runs, so it is
        // already in Shown on entry.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text,
                  u"\"CAN_Send_Frames.xml\": row 2 of \"Send_Frames\" has no \"Send_Type\". The window shows the rows read before it.");
        EXPECT_EQ(w->sga->GetCellEx(6, 1), u"a");
        // Row 2 keeps its Cob_Id, but its Send Type cell in column 4 is blank.
        EXPECT_EQ(w->sga->GetCellEx(1, 2), u"2");
        EXPECT_EQ(w->sga->GetCellEx(4, 2), u"");
        // Answering No to the replace question leaves ModalResult at mrNone, so the window stays
        // open until Cancel closes it.
        dialogs.AnswerBox(IDNO);
        w->Btn_OK->Click();
        EXPECT_EQ(w->ModalResult(), mrNone);
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    // Cancel left the broken file untouched.
    EXPECT_EQ(dir.read("CAN_Send_Frames.xml"), broken);
    // Without the table element.
    dir.write("CAN_Send_Frames.xml", "<PROFINET_to_Send_CAN><Receive_Frames/></PROFINET_to_Send_CAN>");
    // Cleared so the count below sees only the box from this load.
    dialogs.Shown.clear();
    dialogs.OnModalForm = [&](TCustomForm*) {
        EXPECT_EQ(w->sga->GetCellEx(1, 1), u"");
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    // A missing table element is reported with the error icon, and the grid starts empty.
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
}

// The list editors of both tables (the frame type, and the send type) show
// their longest item whole beside their drop button: "2.0A (11 bits" was
// all a person saw. The table keeps its width.
TEST_F(CanFrameWindows, TheListEditorsShowTheirLongestItemWhole) {
    Model_Code = 0;
    // Sums the column widths before the window is shown, to compare after the editors have been
    // opened.
    auto check = [&](TForm* form, TExColumnGrid* g, std::vector<int> listCols) {
        int total = 0;
        for (int c = 0; c < g->Columns().Count(); ++c) total += g->Columns().Items(c)->Width();
        dialogs.OnModalForm = [&](TCustomForm*) {
            for (int col : listCols) {
                SCOPED_TRACE("column " + std::to_string(col));
                // DisplColIndex maps the logical column to where it is displayed, and the point
                // clicked is 3 pixels inside the cell.
                const TRect r = g->CellRect(g->DisplColIndex(col), 1);
                // The first click makes the cell current, the second opens its editor.
                SimulateClick(g, r.Left + 3, r.Top + 3);
                SimulateClick(g, r.Left + 3, r.Top + 3);
                TGridCombo* combo = g->Combobox();
                ASSERT_TRUE(combo->Visible());
                TCanvas measure;
                measure.SetFont(combo->Font());
                // The space left for text is the client width minus the drop button and an 8-pixel
                // margin.
                const int room = combo->ClientWidth() - combo->ButtonWidth() - 8;
                for (int i = 0; i < combo->Items().Count(); ++i)
                    EXPECT_LE(measure.TextWidth(combo->Items()[i]), room) << StringToUtf8(combo->Items()[i]);
                // Escape closes the editor before the next column is opened.
                SimulateKey(VK_ESCAPE);
            }
            // Ends the modal loop; without it ShowModal would not return.
            form->SetModalResult(mrCancel);
        };
        form->ShowModal();
        int after = 0;
        for (int c = 0; c < g->Columns().Count(); ++c) after += g->Columns().Items(c)->Width();
        // Opening the editors must not widen any column, and the whole table must still fit the
        // grid's client area.
        EXPECT_EQ(after, total);
        EXPECT_LE(total, g->ClientWidth());
    };
    auto rec = Make_Window<TFCAN_Rec_Frames>();
    check(rec.get(), rec->sga, {canframe_col::Type});
    auto send = Make_Window<TFCAN_Send_Frame>();
    // The receive window has one list column, and the send window has two.
    check(send.get(), send->sga, {canframe_col::Type, cansend_col::Send_Type});
}
