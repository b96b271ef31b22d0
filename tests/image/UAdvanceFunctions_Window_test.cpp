// The diagnostics window shown modally and driven headless: its pages and
// grids as laid out, its Write Status list chosen by mouse and keys, its
// buttons against the simulated converter on the loopback (datagrams both
// ways through the window's grids), its pages rendered, and a listening port
// that is taken.
#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/Threads.h"
#include "framework/Udp.h"
#include "grid/ExCGrid.h"
#include "image/UAdvanceFunctions.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/SimConverter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Each int is narrowed to char, so values above 127, such as the command bytes 0xB0 and up, go in
// as their low byte.
ByteString Bytes(std::initializer_list<int> bytes) {
    ByteString s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

constexpr const char* Par_Gen_Xml =
    "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
    "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>2</PROFINET_IP4></Par_Gen>";

// Three read requests for slaves 1 to 3 followed by two writes, so grid rows 1 to 3 describe
// reads, rows 4 and 5 describe writes, and row 6 stays empty.
std::string Requests() {
    std::string xml = "<EtherNetIP_to_Modbus><Modbus_Read>";
    for (int i = 0; i < 3; ++i)
        xml += "<row Slave_ID=\"" + std::to_string(i + 1) +
               "\" Type=\"HOLDING REGISTER\" Address=\"0\" NPoint=\"10\" Mnemonic=\"Level\"/>";
    xml += "</Modbus_Read><Modbus_Write>";
    for (int i = 0; i < 2; ++i) xml += "<row Slave_ID=\"9\" Type=\"COIL STATUS\" Address=\"100\" NPoint=\"1\"/>";
    return xml + "</Modbus_Write></EtherNetIP_to_Modbus>\r\n";
}

class DiagnosticsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Load_Default_Texts();
        // The global paths are saved before they are pointed at the temporary files and restored
        // in TearDown, so later tests see the earlier values.
        saved_ = {Path_ParGen, Path_ModbusM_SetAccess};
        dir.write("ParGen.xml", Par_Gen_Xml);
        dir.write("ModbusM_SetAccess.xml", Requests());
        Path_ParGen = Utf8ToString(dir.file("ParGen.xml"));
        Path_ModbusM_SetAccess = Utf8ToString(dir.file("ModbusM_SetAccess.xml"));
        // The simulator is started first so its port is known when it is handed to the window's
        // Functions.
        sim.Start();
        win.reset(new TFAdvanceFunctions(nullptr));
        win->AfterConstruction();
        // A local port of 0 lets the system choose a free port, which is why the tests compare
        // against Listening_Port rather than a fixed number.
        win->Functions.Local_Port = 0;
        win->Functions.Converter_Port = sim.Port();
    }
    void TearDown() override {
        // The window is destroyed before the global paths are restored.
        win.reset();
        Path_ParGen = saved_.first;
        Path_ModbusM_SetAccess = saved_.second;
    }
    // Shows the window; body runs while it is modal; "Exit" closes it.
    TModalResult Show(const std::function<void()>& body) {
        // The scripted dialog service calls OnModalForm once the form is modal; the body runs
        // there and Exit's click ends ShowModal, which returns before Show does, so the
        // by-reference capture stays valid.
        dialogs.OnModalForm = [&](TCustomForm*) {
            body();
            win->Btn_Exit->Click();
        };
        return win->ShowModal();
    }
    // Clicks the button, then lets queued calls run until the window has
    // read one more datagram.
    bool Click_And_Await(TShellButton* button) {
        // Counting from the datagrams read before the click means a reply to an earlier command
        // cannot end the wait.
        const int before = win->Functions.Datagrams_Read();
        button->Click();
        const Cardinal t0 = GetTickCount();
        while (win->Functions.Datagrams_Read() <= before) {
            // The unsigned subtraction stays correct when the tick count wraps.
            if (GetTickCount() - t0 > 60000) return false;  // a hang
            // Runs calls queued for the main thread, waiting up to 10 ms, which is how a reply
            // reaches the window's grids.
            CheckSynchronize(10);
        }
        return true;
    }
    // The count-th datagram that the simulator received (from 1), checked to
    // come from the window's listening port.
    ByteString Received(std::size_t count) {
        if (!sim.WaitForReceived(count)) return "<none>";
        const TUdpDatagram d = sim.Received()[count - 1];
        EXPECT_EQ(d.Port, win->Functions.Listening_Port());
        return d.Data;
    }
    // The main grid's cell text, column first; row 0 is the header.
    String Acg(int col, int row) { return win->ACG->GetCellEx(col, row); }

    TempDir dir;
    TScriptedDialogService dialogs;
    TSimConverter sim;
    std::unique_ptr<TFAdvanceFunctions> win;

private:
    std::pair<String, String> saved_;
};

}  // namespace

TEST_F(DiagnosticsWindow, LaysOutItsPagesAndGridsInTheLanguage) {
    EXPECT_EQ(win->ClientWidth(), 635);
    EXPECT_EQ(win->ClientHeight(), 465);
    EXPECT_EQ(win->Caption(), u"Advance Functions");
    EXPECT_EQ(win->PageControl1->ActivePage(), win->TS_B0B1);
    const struct {
        TTabSheet* page;
        const char16_t* caption;
    } pages[] = {{win->TS_B0B1, u"Enable/Disable Modbus Polls (B0/B1)"},
                 {win->TS_B2, u"Errors Poll Number (B2)"},
                 {win->TS_B3B4, u"Transparent Mode (B3/B4)"},
                 {win->TS_B5B6, u"Other Commands (B5/B6)"}};
    for (const auto& p : pages) EXPECT_EQ(p.page->Caption(), p.caption);

    const struct {
        TExColumnGrid* grid;
        int col;
        const char16_t* header;
        int width;
        bool editable;
    } columns[] = {
        {win->ACG, 0, u"N", 40, false},           {win->ACG, 1, u"Read Status", 85, false},
        {win->ACG, 2, u"Write Status", 85, true}, {win->ACG, 3, u"Description", 390, false},
        {win->ACG2, 0, u"N", 40, false},          {win->ACG2, 1, u"Read Errors", 85, false},
        {win->ACG2, 2, u"Description", 475, false},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(StringToUtf8(c.header));
        EXPECT_EQ(c.grid->GetCellEx(c.col, 0), c.header);
        EXPECT_EQ(c.grid->ColWidths(c.col), c.width);
        // Row 1024 is probed: only the Write Status column is editable.
        EXPECT_EQ(c.grid->IsCellEditable(c.col, 1024), c.editable);
    }
    for (TExColumnGrid* grid : {win->ACG, win->ACG2}) {
        // One header row plus 1024 poll rows, numbered in column N from 0 to 1023.
        EXPECT_EQ(grid->RowCount(), 1025);
        // Each row shows its poll's number as the converter counts it, from 0.
        EXPECT_EQ(grid->GetCellEx(0, 1), u"0");
        EXPECT_EQ(grid->GetCellEx(0, 1024), u"1023");
    }
    EXPECT_EQ(win->ACG->ColCount(), 4);
    EXPECT_EQ(win->ACG2->ColCount(), 3);
    // Column 2 edits through a combo list of two items, the second being "Disable".
    TGridColumnItem* list = win->ACG->Columns().Items(2);
    EXPECT_EQ(list->Editor(), edComboList);
    ASSERT_EQ(list->ComboItems().Count(), 2);
    EXPECT_EQ(list->ComboItems()[1], u"Disable");

    // Each of the three command combos starts on its first item, "Enable".
    for (TComboBox* box : {win->CB_WS_TransparentMode, win->CB_B5_EnableDisable, win->CB_B6_EnableDisable}) {
        ASSERT_EQ(box->Items().Count(), 2);
        EXPECT_EQ(box->Items()[0], u"Enable");
        EXPECT_EQ(box->ItemIndex(), 0);
    }
    EXPECT_EQ(win->L_Status_TransparenMode->Caption(), u"--");
    EXPECT_EQ(win->Btn_B6_Write->Caption(), u"Write Status");
    EXPECT_EQ(win->L_Title_B5->Caption(), u"Command B5 - Enable/Disable the Polls of a Modbus Slave");
}

TEST_F(DiagnosticsWindow, ItsButtonsTalkToTheConverterThroughTheGrids) {
    // Counter index 4 is set before showing, so the Read Errors reply carries it into grid row 5.
    sim.SetErrorCounter(4, 70000);
    const TModalResult result = Show([&] {
        ASSERT_TRUE(win->Functions.Listening());
        EXPECT_EQ(win->Functions.Last_CMD, -1);
        EXPECT_EQ(win->E_IP_Address->Text(), u"127.0.0.2");
        EXPECT_EQ(Acg(3, 1), u"Read; Slave ID = 1; Type = HOLDING REGISTER; Address = 0; NPoint = 10; Mnemonic = Level; ");
        EXPECT_EQ(Acg(3, 4).substr(0, 6), u"Write;");
        EXPECT_EQ(win->ACG2->GetCellEx(2, 5).substr(0, 6), u"Write;");
        // Row 6 is empty because the requests file holds only five requests.
        EXPECT_EQ(Acg(3, 6), u"");
        EXPECT_EQ(Acg(2, 1024), u"Enable");

        // Write Status sends the grid's bitmap; Read Status brings it back.
        win->ACG->SetCellEx(2, 1, u"Disable");
        win->ACG->SetCellEx(2, 10, u"Disable");
        win->Btn_Write_Status->Click();
        ByteString bitmap(130, '\0');
        bitmap[0] = char(0xB1);
        bitmap[1] = 0x01;
        bitmap[2] = 0x02;
        EXPECT_EQ(Received(1), bitmap);
        // Read Status must wait for the reply; the simulator returns the state just written, so
        // the Read Status column shows Disable at rows 1 and 10.
        ASSERT_TRUE(Click_And_Await(win->Btn_Read_Status));
        EXPECT_EQ(Received(2), Bytes({0xB0}));
        EXPECT_EQ(Acg(1, 1), u"Disable");
        EXPECT_EQ(Acg(1, 2), u"Enable");
        EXPECT_EQ(Acg(1, 10), u"Disable");
        // Copy overwrites the Write Status column with the Read Status column, so the Enable just
        // set on row 1 is replaced by Disable.
        win->ACG->SetCellEx(2, 1, u"Enable");
        win->Btn_Copy->Click();
        EXPECT_EQ(Acg(2, 1), u"Disable");

        ASSERT_TRUE(Click_And_Await(win->Btn_Read_Errors));
        EXPECT_EQ(win->ACG2->GetCellEx(1, 5), u"70000");
        // Counters the simulator was not given read 0.
        EXPECT_EQ(win->ACG2->GetCellEx(1, 1), u"0");

        // Item 1 is Disable, sent as 0x00; it is datagram 4 because the B0 and B2 reads came in
        // between.
        win->CB_WS_TransparentMode->SetItemIndex(1);
        win->Btn_Write_Status_Transparent_Mode->Click();
        EXPECT_EQ(Received(4), Bytes({0xB3, 0x00}));
        ASSERT_TRUE(Click_And_Await(win->Btn_Read_Status_Transparent_Mode));
        EXPECT_EQ(win->L_Status_TransparenMode->Caption(), u"Transparent Mode Disable");

        // Slave 12 goes out as 0x0C and item 1 as 0x01.
        win->E_B5_IDSlave->SetText(u"12");
        win->CB_B5_EnableDisable->SetItemIndex(1);
        win->Btn_B5_Write->Click();
        EXPECT_EQ(Received(6), Bytes({0xB5, 0x0C, 0x01}));
        // Poll 256 is refused with text 854 and nothing is sent, so Last_CMD keeps the 5 that B5
        // set.
        win->E_B6_NumPoll->SetText(u"256");
        win->Btn_B6_Write->Click();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text, Lang_Table[854]);
        EXPECT_EQ(win->Functions.Last_CMD, 5);
    });
    // Exit gives mrOk, closing stops listening, and six datagrams in all show that the refused B6
    // sent nothing.
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(win->Functions.Listening());
    EXPECT_EQ(sim.Received().size(), 6u);
}

// The number in column N is the one command B6 takes: the poll disabled by
// B6 with the number copied from a row reads back as disabled in that row.
TEST_F(DiagnosticsWindow, ColumnNGivesThePollNumberThatB6Takes) {
    // Column N shows row - 1, which B6 sends as its second byte; Read Status then shows Disable
    // only at that row, and the enabling B6 is awaited (sent + 3 counts B6, B0 and the enabling
    // B6) so the next row starts with every poll enabled.
    Show([&] {
        for (int row : {1, 7, 200}) {
            SCOPED_TRACE(row);
            win->E_B6_NumPoll->SetText(Acg(0, row));
            win->CB_B6_EnableDisable->SetItemIndex(1);
            const std::size_t sent = sim.Received().size();
            win->Btn_B6_Write->Click();
            ASSERT_EQ(Received(sent + 1), Bytes({0xB6, row - 1, 0x01}));
            ASSERT_TRUE(Click_And_Await(win->Btn_Read_Status));
            EXPECT_EQ(Acg(1, row), u"Disable");
            EXPECT_EQ(Acg(1, row + 1), u"Enable");
            if (row > 1) { EXPECT_EQ(Acg(1, row - 1), u"Enable"); }
            win->CB_B6_EnableDisable->SetItemIndex(0);
            win->Btn_B6_Write->Click();
            ASSERT_TRUE(sim.WaitForReceived(sent + 3));
        }
    });
    EXPECT_TRUE(dialogs.Shown.empty());
}

// A user's choice in the Write Status list, by mouse on row 1 and by keys on
// row 10 below the grid's first page, reaches the converter.
TEST_F(DiagnosticsWindow, WriteStatusCellsArePickedInTheirComboAndSent) {
    Show([&] {
        TExColumnGrid* g = win->ACG;
        TGridCombo* c = g->Combobox();
        const TRect r = g->CellRect(2, 1);
        // The first click only makes the cell current and leaves the combo closed.
        SimulateClick(g, r.Left + 5, r.Top + 5);
        EXPECT_FALSE(c->Visible());
        // A click on the current cell opens its list on the cell's item; the
        // wheel steps to the next one.
        SimulateClick(g, r.Left + 5, r.Top + 5);
        ASSERT_TRUE(c->Visible());
        EXPECT_EQ(c->Text(), u"Enable");
        // A wheel delta of -120 is one notch down and steps to the next item; Return commits it to
        // the cell.
        SimulateWheel(c, 5, 5, -120);
        SimulateKey(VK_RETURN);
        EXPECT_FALSE(c->Visible());
        EXPECT_EQ(Acg(2, 1), u"Disable");

        // Nine Down keys move the current cell from row 1 to row 10.
        for (int i = 0; i < 9; ++i) SimulateKey(VK_DOWN);
        ASSERT_EQ(g->Row(), 10);
        // F2 opens the cell's combo, Alt+Down drops its list, Down picks Disable and Return
        // commits it.
        SimulateKey(VK_F2);
        ASSERT_TRUE(c->Visible());
        SimulateKey(VK_DOWN, TShiftState{ssAlt});
        ASSERT_TRUE(c->DroppedDown());
        SimulateKey(VK_DOWN);
        SimulateKey(VK_RETURN);
        EXPECT_FALSE(c->Visible());
        EXPECT_EQ(Acg(2, 10), u"Disable");
        // Row 2 was never touched and keeps Enable.
        EXPECT_EQ(Acg(2, 2), u"Enable");

        // The same bitmap as in the button test: rows 1 and 10 give 0x01 and 0x02.
        SimulateClick(win->Btn_Write_Status, 5, 5);
        ByteString bitmap(130, '\0');
        bitmap[0] = char(0xB1);
        bitmap[1] = 0x01;
        bitmap[2] = 0x02;
        EXPECT_EQ(Received(1), bitmap);
    });
    EXPECT_EQ(sim.Received().size(), 1u);
}

TEST_F(DiagnosticsWindow, EachPageIsRendered) {
    TempDir out;
    std::array<TBitmap, 4> shots;
    Show([&] {
        for (int page = 0; page < 4; ++page) {
            win->PageControl1->SetActivePageIndex(page);
            const String png = Utf8ToString(out.file("page" + std::to_string(page) + ".png"));
            // The window is saved, read back, checked against the client size and drawn into a
            // bitmap, so its pixels can still be compared after the window closes.
            SaveControlToPng(win.get(), png);
            TPngImage picture;
            picture.LoadFromFile(png);
            EXPECT_EQ(picture.Width(), 635);
            EXPECT_EQ(picture.Height(), 465);
            shots[page].SetSize(picture.Width(), picture.Height());
            shots[page].Canvas().Draw(0, 0, picture);
        }
    });
    // Each page shows something of its own inside the page control.
    const TRect r = win->PageControl1->BoundsRect();
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            int differing = 0;
            for (int y = r.Top + 30; y < r.Bottom; y += 2)
                for (int x = r.Left; x < r.Right; x += 2)
                    differing += shots[a].Canvas().Pixels(x, y) != shots[b].Canvas().Pixels(x, y);
            EXPECT_GT(differing, 200) << "pages " << a << " and " << b;
        }
}

TEST_F(DiagnosticsWindow, ATakenPortIsToldAndTheWindowStillWorks) {
    // Binding to port 0 takes a free port, which then becomes the window's Local_Port, so
    // listening on it fails.
    TUdpSocket taken;
    taken.Bind(u"", 0);
    win->Functions.Local_Port = taken.LocalPort();
    bool shown = false;
    const TModalResult result = Show([&] {
        // Visibility is recorded while the window is modal, after the error has been shown.
        shown = win->Visible();
        // Exactly one error dialog names the taken port, yet the address and the descriptions are
        // still filled.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Icon, diError);
        EXPECT_NE(dialogs.Shown[0].Text.find(IntToStr(taken.LocalPort())), String::npos);
        EXPECT_EQ(win->E_IP_Address->Text(), u"127.0.0.2");
        EXPECT_EQ(Acg(3, 5).substr(0, 6), u"Write;");
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, mrOk);
}
