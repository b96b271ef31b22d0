// The scan window shown headless over a stepped scan thread and the simulated
// converter: its styles and buttons through a wired scan, the progress list
// (also rendered), saving the network with the questions and dialogs on the
// way, a failed set-up, closing during a scan, the layout of the parameter
// rows, and the wireless half with its grid, key entry and saving.
#include "ScanWindowFixture.h"

#include "controls/FlatButton.h"
#include "framework/ExtCtrls.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "grid/ExCGrid.h"
#include "mbus/MBusNetwork.h"
#include "mbus/UInsertKeyWireless.h"
#include "mbus/UModbusStartAdd_SD.h"
#include "mbus/UScanModbusStart.h"
#include "support/NotAFile.h"
#include "support/Wait.h"

#include <chrono>

namespace {

// Copies a byte array into a ByteString, the form the simulator's answers take.
ByteString Bytes(const TBytes& b) { return ByteString(b.begin(), b.end()); }

// The data the converter receives last when a scan ends, by stop, by a failed set-up or by
// closing; the tests compare the last received frame with it.
const ByteString Disable = "Korvia_Disable_Analyzer_Mode";

// The list box's items as strings, in their order.
std::vector<String> Lines(TListBox* list) {
    std::vector<String> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]);
    return out;
}

// Per node of a network file, the Modbus register of its first variable.
std::vector<int> First_Registers(const String& file) {
    TXmlDocument doc;
    doc.LoadFromFile(file);
    std::vector<int> out;
    for (const TXmlNode& n : doc.DocumentElement().Children())
        out.push_back(StrToIntDef(n.Child(0).AttributeOr(u"ModReg", u""), -1));
    return out;
}

}  // namespace

TEST_F(ScanWindow, WiredScanRunsThroughItsStylesAndSavesTheNetwork) {
    // Only primary address 2 answers; addresses 0 and 1 get no reply and are listed as not found.
    sim.SetFrameAnswer(Build_REQ_UD2(2, 0, false, 0), Bytes(Example_Frame));
    const String file = win->FileName_MBus;
    Show([&] {
        // The converter's address from the project, style 1.
        EXPECT_EQ(win->E_IP1->Text() + u"." + win->E_IP2->Text() + u"." + win->E_IP3->Text() + u"." +
                      win->E_IP4->Text(),
                  u"127.0.0.2");
        // Style 1 is the idle form: only start is shown, no tree, and the hardware type is fixed
        // to Ethernet.
        EXPECT_EQ(win->Caption(), u"Scan & Decode");
        EXPECT_EQ(win->Style(), 1);
        EXPECT_TRUE(win->Btn_StartScan->Visible());
        EXPECT_FALSE(win->Btn_StopScan->Visible());
        EXPECT_FALSE(win->P_TreeView->Visible());
        EXPECT_FALSE(win->CB_HardwareType->Enabled());
        EXPECT_EQ(win->CB_HardwareType->Text(), u"Ethernet");

        // Starting switches to style 2 and turns on the poll timer; stop takes start's place and
        // abort stands 8 pixels to its right.
        win->Btn_StartScan->Click();
        EXPECT_EQ(win->Style(), 2);
        EXPECT_TRUE(win->T_InScan->Enabled());
        EXPECT_EQ(win->L_ScanProgress->Caption(), u"Scan in Progress...");
        EXPECT_TRUE(win->LB_AvailableDevice->Visible());
        EXPECT_FALSE(win->L_Num_Slave->Visible());
        EXPECT_EQ(win->Btn_StopScan->Left(), win->Btn_StartScan->Left());
        EXPECT_EQ(win->Btn_AbortScan->Left(), win->Btn_StopScan->Left() + win->Btn_StopScan->Width() + 8);
        EXPECT_TRUE(win->Btn_AbortScan->Visible());
        EXPECT_FALSE(win->Btn_StartScan->Visible());
        // A second start while this one runs.
        win->BtnClick(win->Btn_StartScan);
        EXPECT_EQ(Boxes(diError), std::vector<String>{u"Another Scan Operation in Progress. Try again when finish"});

        // Stepped until three lines appear, with a cap so a stuck scan fails the test instead of
        // looping: addresses 0 and 1 are not found, 2 answers.
        for (int i = 0; i < 20000 && win->LB_AvailableDevice->Items().Count() < 3; ++i) Step();
        EXPECT_EQ(Lines(win->LB_AvailableDevice),
                  (std::vector<String>{u"ID = 0\t[NOT FOUND]", u"ID = 1\t[NOT FOUND]", u"ID = 2\t"}));
        // The poll keeps waiting while the scan runs.
        win->T_InScanTimer(nullptr);
        EXPECT_TRUE(win->T_InScan->Enabled());
        EXPECT_EQ(win->Style(), 2);

        // Stop lets the thread end its scan; Run waits for it, and the converter's last frame is
        // the end-of-scan data.
        win->Btn_StopScan->Click();
        Run();
        EXPECT_EQ(sim.Received().back().Data, Disable);
        // Now the tick sees the scan over: it turns itself off and shows style 3 with the count of
        // meters found.
        win->T_InScanTimer(nullptr);
        EXPECT_FALSE(win->T_InScan->Enabled());
        EXPECT_EQ(win->Style(), 3);
        EXPECT_EQ(win->L_ScanProgress->Caption(), u"Number of Slaves");
        EXPECT_EQ(win->L_Num_Slave->Caption(), u"1");
        EXPECT_FALSE(win->LB_AvailableDevice->Visible());
        EXPECT_TRUE(win->Btn_NewScan->Visible());
        EXPECT_EQ(win->Btn_NewScan->Left(), win->Btn_StartScan->Left());
        EXPECT_EQ(win->Btn_SaveConf->Left(), win->Btn_AbortScan->Left());
        // The manual save stays hidden for this device code, as it does for codes 6, 15 and 20 in
        // the next test.
        EXPECT_FALSE(win->Btn_SaveConfManual->Visible()) << "code 11";

        // A new file, then each answer to the question about the existing one.
        win->CB_Opt_Check_BCD_to_Int->SetChecked(true);
        win->Btn_SaveConf->Click();
        EXPECT_EQ(dir.read("M_Bus.xml"), Example_Network_Xml);
        EXPECT_EQ(Boxes(diInformation).back().substr(0, 20), u"Configuration saved!");
        // Each answer is queued before the click; Yes adds to the existing file, so the network
        // holds two nodes.
        dialogs.AnswerBox(mrYes);
        win->Btn_SaveConf->Click();
        EXPECT_EQ(dialogs.Shown.back().Text.substr(0, 20), u"Configuration saved!");
        EXPECT_EQ(First_Registers(file).size(), 2u);
        // The question about the existing file comes just before the saved message.
        EXPECT_EQ(dialogs.Shown[dialogs.Shown.size() - 2].Text,
                  u"File XML already exists. Do you want to add to this file?");
        // No replaces the file, so only the new node remains.
        dialogs.AnswerBox(mrNo);
        win->Btn_SaveConf->Click();
        EXPECT_EQ(First_Registers(file).size(), 1u);
        const std::string before = dir.read("M_Bus.xml");
        const std::size_t shown = dialogs.Shown.size();
        // Cancel writes nothing and shows no box after the question.
        dialogs.AnswerBox(mrCancel);
        win->Btn_SaveConf->Click();
        EXPECT_EQ(dir.read("M_Bus.xml"), before);
        EXPECT_EQ(dialogs.Shown.size(), shown + 1) << "the question only";

        // A new scan empties the meter list and goes back to style 1.
        win->Btn_NewScan->Click();
        EXPECT_EQ(win->Style(), 1);
        EXPECT_TRUE(MBus_Slave_List.empty());
    });
}

TEST_F(ScanWindow, NodeAddressesAndStartRegisterComeFromTheirDialogs) {
    TFModbusStartAdd_SD addresses(nullptr);
    addresses.AfterConstruction();
    TFScanModbusStart start(nullptr);
    start.AfterConstruction();
    // The window finds both dialogs through these globals, cleared again at the end of the test.
    FModbusStartAdd_SD = &addresses;
    FScanModbusStart = &start;
    const String file = win->FileName_MBus;
    // Code 0 shows the manual save button.
    win->XML_Code_Dev = 0;
    Add_Example_Meter(2);
    // Three meters, at primary addresses 2, 3 and 4, each with its own secondary address.
    Add_Example_Meter(3, {0x79, 0x56, 0x34, 0x12});
    Add_Example_Meter(4, {0x80, 0x56, 0x34, 0x12});
    int rows = 0;
    std::vector<String> names;
    Show([&] {
        win->T_InScanTimer(nullptr);  // no scan running: the results as they are
        ASSERT_EQ(win->Style(), 3);
        ASSERT_TRUE(win->Btn_SaveConfManual->Visible()) << "code 0";
        // These device codes hide the manual save; style 3 is shown again for each so the code
        // takes effect.
        for (int code : {6, 11, 15, 20}) {
            win->XML_Code_Dev = code;
            win->Form_Style(3);
            EXPECT_FALSE(win->Btn_SaveConfManual->Visible()) << code;
        }
        win->XML_Code_Dev = 0;
        win->Form_Style(3);
        // The manual save stands 8 pixels to the right of the save button.
        EXPECT_EQ(win->Btn_SaveConfManual->Left(), win->Btn_SaveConf->Left() + win->Btn_SaveConf->Width() + 8);

        // Runs when the address dialog is shown modally: a header row and one row per meter, 4
        // rows in all, each start address 1; the second meter's is set to 40.
        onDialog = [&](TCustomForm* form) {
            ASSERT_EQ(form, &addresses);
            rows = addresses.sga->RowCount();
            for (int r = 1; r < rows; ++r) {
                names.push_back(addresses.sga->GetCellEx(0, r));
                EXPECT_EQ(addresses.sga->GetCellEx(1, r), u"1");
            }
            addresses.sga->SetCellEx(1, 2, u"40");
            addresses.Btn_OK->Click();
        };
        win->Btn_SaveConfManual->Click();
        EXPECT_EQ(rows, 4);
        EXPECT_EQ(names, (std::vector<String>{u"2 - 12345678", u"3 - 12345679", u"4 - 12345680"}));
        // Each node's first register is its start address: 1, 40, 1.
        EXPECT_EQ(First_Registers(file), (std::vector<int>{1, 40, 1}));
        // A code without the dialog: no start address of that earlier save is used.
        win->XML_Code_Dev = 10;
        win->Form_Style(3);
        ASSERT_TRUE(win->Btn_SaveConfManual->Visible());
        onDialog = [&](TCustomForm* form) { ADD_FAILURE() << StringToUtf8(form->Name()); };
        dialogs.AnswerBox(mrNo);
        win->Btn_SaveConfManual->Click();
        EXPECT_EQ(First_Registers(file), (std::vector<int>{1, 1, 1}));
        win->XML_Code_Dev = 0;

        // Appending asks for the first register; a cancelled dialog writes nothing.
        onDialog = [&](TCustomForm* form) {
            ASSERT_EQ(form, &start);
            start.SetModalResult(mrCancel);
        };
        const std::string before = dir.read("M_Bus.xml");
        dialogs.AnswerBox(mrYes);
        win->Btn_SaveConf->Click();
        EXPECT_EQ(dir.read("M_Bus.xml"), before);
        onDialog = [&](TCustomForm* form) {
            ASSERT_EQ(form, &start);
            start.E_StartModAdd->SetText(u"100");
            start.Btn_OK->Click();
        };
        // With 100 entered, the three appended nodes follow the three already there, and the first
        // of them, index 3, starts at 100.
        dialogs.AnswerBox(mrYes);
        win->Btn_SaveConf->Click();
        const std::vector<int> regs = First_Registers(file);
        ASSERT_EQ(regs.size(), 6u);
        EXPECT_EQ(regs[3], 100);
    });
    FModbusStartAdd_SD = nullptr;
    FScanModbusStart = nullptr;
}

// Only a name at which nothing stands takes the result without a question.
// A folder, a link to an unmounted share, a link to itself or a pipe at the
// network's name is asked about as a network is: Yes adds to it, which it
// cannot, and says why, writing nothing; No replaces it where a file can
// take its place. A general-parameters file that cannot be read is said at
// the show, naming it, and the address stays for the user to type.
TEST_F(ScanWindow, WhatStandsAtTheFilesNamesIsJudgedAsAFile) {
    const std::string network = dir.file("M_Bus.xml"), par_gen = dir.file("ParGen.xml");
    const std::string par_gen_text = dir.read("ParGen.xml");
    Add_Example_Meter(2);
    // For each kind of name that is not a plain file, the general-parameters file is replaced by
    // it and the window shown once.
    for (const TNotAFile& n : Not_A_File_Cases()) {
        SCOPED_TRACE(n.Name);
        // Whatever stands at the name and at the link target is cleared before each case, so one
        // case leaves nothing for the next.
        Clear_Name(par_gen);
        Clear_Name(dir.file("share"));
        ASSERT_TRUE(n.Make(par_gen));
        dialogs.Shown.clear();
        Show([&] {
            const std::vector<String> said = Boxes(diError);
            // Exactly one error box, naming the path and the case's reason.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(StringToUtf8(said[0]).find(par_gen), std::string::npos) << StringToUtf8(said[0]);
            EXPECT_NE(StringToUtf8(said[0]).find(n.Why()), std::string::npos) << StringToUtf8(said[0]);
        });
    }
    // The general-parameters file is put back before the network cases.
    Clear_Name(par_gen);
    dir.write("ParGen.xml", par_gen_text);

    for (const TNotAFile& n : Not_A_File_Cases()) {
        SCOPED_TRACE(n.Name);
        Clear_Name(network);
        Clear_Name(dir.file("share"));
        // Now the network's name is the odd one; the results shown come from the fixture's meter.
        ASSERT_TRUE(n.Make(network));
        dialogs.Shown.clear();
        Show([&] {
            win->T_InScanTimer(nullptr);  // no scan running: the results as they are
            ASSERT_EQ(win->Style(), 3);
            // Cancel at the question: one box, and nothing turned into a plain file.
            dialogs.AnswerBox(mrCancel);
            win->Btn_SaveConf->Click();
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, u"File XML already exists. Do you want to add to this file?");
            EXPECT_FALSE(Plain_File_At(network));

            // Yes: the question again, then an error box with the case's reason as the third box;
            // nothing is written there or through a link.
            dialogs.AnswerBox(mrYes);
            win->Btn_SaveConf->Click();
            ASSERT_EQ(dialogs.Shown.size(), 3u);
            EXPECT_EQ(dialogs.Shown[2].Icon, diError);
            EXPECT_NE(StringToUtf8(dialogs.Shown[2].Text).find(n.Why()), std::string::npos)
                << StringToUtf8(dialogs.Shown[2].Text);
            EXPECT_FALSE(Plain_File_At(network)) << "nothing added to what cannot be read";
            EXPECT_FALSE(std::filesystem::exists(dir.file("share"))) << "nothing written through a link";

            // No replaces the name with a file only where the case allows it; the last box is then
            // the saved message, an error otherwise.
            dialogs.AnswerBox(mrNo);
            win->Btn_SaveConf->Click();
            EXPECT_EQ(Plain_File_At(network), n.Replaceable);
            EXPECT_EQ(dialogs.Shown.back().Icon, n.Replaceable ? diInformation : diError);
        });
    }
}

TEST_F(ScanWindow, FailedSetUpAndEmptyScanEndAsTheyShould) {
    // A silent simulator makes the set-up fail: an error box, and back to style 1.
    sim.SetSilent(true);
    Show([&] {
        win->Btn_StartScan->Click();
        Run();
        win->T_InScanTimer(nullptr);
        EXPECT_EQ(Boxes(diError), std::vector<String>{u"Error! Device Analyzer not found"});
        EXPECT_EQ(win->Style(), 1);
        EXPECT_TRUE(win->Btn_StartScan->Visible());

        // A secondary search that finds nobody.
        sim.SetSilent(false);
        // Index 1 chooses the search by secondary address; it finds nobody and still ends in style
        // 3 with a count of 0.
        win->CB_ScanBy->SetItemIndex(1);
        win->Btn_StartScan->Click();
        Run();
        win->T_InScanTimer(nullptr);
        EXPECT_EQ(win->Style(), 3);
        EXPECT_EQ(win->L_Num_Slave->Caption(), u"0");
        EXPECT_EQ(Lines(win->LB_AvailableDevice),
                  (std::vector<String>{u"Start Scan By Secondary Address", u"Finish Scan By Secondary Address"}));
    });
}

TEST_F(ScanWindow, ClosingDuringAScanEndsItThroughTheConverter) {
    Show([&] {
        win->Btn_StartScan->Click();
        // Stepped until four frames have reached the converter, the last of them the request to
        // address 0.
        for (int i = 0; i < 1000 && sim.Received().size() < 4; ++i) Step();
        ASSERT_EQ(sim.Received().back().Data, Build_REQ_UD2(0, 0, false, 0));
    });
    // Closed: the poll is off, the thread runs on until the scan has left.
    EXPECT_FALSE(win->T_InScan->Enabled());
    // Closing turned the poll off and the closing timer on, while the thread is still let run.
    EXPECT_TRUE(win->T_Closing->Enabled());
    EXPECT_EQ(scan->Event_Run.WaitFor(0), wrSignaled);
    // The first closing tick finds the scan still running and leaves everything as it is.
    win->T_ClosingTimer(nullptr);
    EXPECT_EQ(scan->Event_Run.WaitFor(0), wrSignaled) << "still scanning";
    // Once the scan ends, the last frame is the end data and the result is 1; the next tick turns
    // the timer off and stops the thread from running.
    Run();
    EXPECT_EQ(sim.Received().back().Data, Disable);
    EXPECT_EQ(scan->Result(), 1);
    win->T_ClosingTimer(nullptr);
    EXPECT_FALSE(win->T_Closing->Enabled());
    EXPECT_EQ(scan->Event_Run.WaitFor(0), wrTimeout);
    // Reopened, it shows style 1 and lets the thread run.
    Show([&] {
        // Shown again, the window starts in style 1 with the thread let run, and stops it once
        // closed.
        EXPECT_EQ(win->Style(), 1);
        EXPECT_EQ(scan->Event_Run.WaitFor(0), wrSignaled);
    });
    EXPECT_EQ(scan->Event_Run.WaitFor(0), wrTimeout);
}

TEST_F(ScanWindow, ParameterRowsFollowFormTypeAndMethod) {
    // Per case: the form type and scan method chosen, the device code, the expected client height,
    // controls that must be shown or hidden, and the port text and whether it can be edited.
    const struct {
        int formType;
        int method;
        int code;
        int clientHeight;
        std::vector<TControl*> shown, hidden;
        String port;
        bool portEnabled;
    } cases[] = {
        {0, 0, 11, 523, {win->CB_ScanBy, win->CB_MBus_Baud, win->E_Opt_Cut_After, win->CB_Opt_Use_Fix_C_Field_Value},
         {win->CB_ScanMethod, win->E_Port, win->CB_wMBus_Mode, win->CB_ComPort}, u"502", true},
        {1, 0, 11, 571, {win->CB_ScanMethod, win->CB_ScanBy, win->CB_Opt_App_Reset},
         {win->E_Port, win->CB_wMBus_Radio_Channel}, u"502", true},
        {1, 1, 11, 571, {win->CB_ScanMethod, win->E_Port, win->CB_wMBus_Mode, win->CB_wMBus_Radio_Channel,
                         win->CB_Opt_Check_BCD_to_Int},
         {win->CB_ScanBy, win->CB_MBus_Baud, win->CB_MBus_Parity, win->CB_Opt_SND_NKE, win->E_Opt_Cut_After}, u"502",
         true},
        {1, 1, 12, 571, {win->E_Port}, {}, u"10001", false},
        {1, 1, 18, 571, {win->E_Port}, {}, u"10001", true},
        {1, 1, 15, 571, {win->E_Port}, {}, u"10001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.formType) + "/" + std::to_string(c.method) + "/" + std::to_string(c.code));
        win->Form_Type = c.formType;
        win->XML_Code_Dev = c.code;
        // Each case starts from port 502, so the table shows which codes overwrite it with 10001;
        // 12 and 15 also lock it, 18 leaves it editable.
        win->E_Port->SetText(u"502");
        Show([&] {
            win->CB_ScanMethod->SetItemIndex(c.method);
            // The change handler is called directly with the method box as sender.
            win->CB_HardwareTypeChange(win->CB_ScanMethod);
            EXPECT_EQ(win->ClientHeight(), c.clientHeight);
            for (TControl* s : c.shown) EXPECT_TRUE(s->Visible()) << StringToUtf8(s->Name());
            for (TControl* h : c.hidden) EXPECT_FALSE(h->Visible()) << StringToUtf8(h->Name());
            EXPECT_EQ(win->E_Port->Text(), c.port);
            EXPECT_EQ(win->E_Port->Enabled(), c.portEnabled);
            // Rows stand 24 pixels apart, 32 before a section title; fields at 176.
            const int first = c.formType == 1 ? win->CB_ScanMethod->Top() : win->CB_ScanBy->Top();
            EXPECT_EQ(first, 12);
            EXPECT_EQ(win->CB_HardwareType->Top(), first + (c.formType == 1 && c.method == 0 ? 48 : 24));
            EXPECT_EQ(win->L_MBus_ParGen->Left(), 16);
            EXPECT_EQ(win->L_HardwareType->Left(), 32);
            EXPECT_EQ(win->CB_HardwareType->Left(), 176);
            EXPECT_EQ(win->E_IP2->Left() - win->E_IP1->Left(), 66);
            // The general-parameters title stands 35 pixels below the first address edit, or 59
            // with method 1, which adds one 24-pixel row.
            EXPECT_EQ(win->L_MBus_ParGen->Top() - 3, win->E_IP1->Top() + (c.method == 1 ? 56 : 32));
        });
    }
    // A dot typed into an address edit moves on and is never entered.
    win->Form_Type = 0;
    Show([&] {
        // In the first edit "10." leaves 10 and moves focus on; in the last there is nowhere to
        // move, so the dot is dropped and the project's 2 stays.
        win->E_IP1->SetText(u"");
        win->E_IP1->SetFocus();
        SimulateText(u"10.");
        EXPECT_EQ(win->E_IP1->Text(), u"10");
        EXPECT_TRUE(win->E_IP2->Focused());
        win->E_IP4->SetFocus();
        SimulateText(u".");
        EXPECT_EQ(win->E_IP4->Text(), u"2");
        EXPECT_TRUE(win->E_IP4->Focused());
    });
}

TEST_F(ScanWindow, ProgressListDrawsFoundLinesBlueAndMissingOnesRedInTwoColumns) {
    Show([&] {
        // Style 2 shows the list; the progress calls go straight to the window.
        win->Form_Style(2);
        win->Update_Scan_Progress(1, 0, 0, 1);  // phase 1 of a primary search adds nothing
        // Found, then not found, then, with 2 as the last argument, an id written in hex with no
        // tab.
        win->Update_Scan_Progress(2, 7, 1, 1);
        win->Update_Scan_Progress(2, 8, 0, 1);
        win->Update_Scan_Progress(2, 0x12345678, 1, 2);
        ASSERT_EQ(Lines(win->LB_AvailableDevice),
                  (std::vector<String>{u"ID = 7\t", u"ID = 8\t[NOT FOUND]", u"ID = 12345678"}));
        TBitmap bmp;
        RenderControlToBitmap(win->LB_AvailableDevice, bmp);
        // Client coordinates inside the list's border.
        const int edge = (win->LB_AvailableDevice->Width() - win->LB_AvailableDevice->ClientWidth()) / 2;
        const int h = win->LB_AvailableDevice->ItemHeight();
        // Colour counts per line and, for the red line, the columns.
        auto count = [&](int line, TColor colour, int x0, int x1) {
            int n = 0;
            for (int y = line * h; y < (line + 1) * h; ++y)
                for (int x = x0; x < x1; ++x) n += bmp.Canvas().Pixels(x + edge, y + edge) == colour;
            return n;
        };
        const int w = win->LB_AvailableDevice->ClientWidth();
        EXPECT_GT(count(0, clBlue, 0, w), 10);
        EXPECT_EQ(count(0, clRed, 0, w), 0);
        // The red line is split at 70: its id lies left of 60, a gap runs from 55, and the
        // not-found text starts at 70.
        EXPECT_GT(count(1, clRed, 0, 60), 10) << "ID = 8";
        EXPECT_EQ(count(1, clRed, 55, 70), 0) << "the first column ends at 70";
        EXPECT_GT(count(1, clRed, 70, 78), 0) << "[NOT FOUND] starts at 70";
        EXPECT_EQ(count(1, clBlue, 0, w), 0);
        EXPECT_GT(count(2, clBlue, 0, w), 10);
    });
}

namespace {

// Steps the wireless machine until done() holds, running the queued reports
// meanwhile; false after the hang limit. Step_Ms moves the test's clock per step.
template <class TDone>
bool Step_Wireless_Until(TMBusScanDecode& scan, TDone done, std::atomic<Cardinal>* now = nullptr) {
    // A wall-clock limit, so a machine that never reaches done() fails instead of hanging.
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // One step of the wireless machine, then the queued main-thread calls, which fill the grid
        // and tree.
        scan.Scan_Decode_Wireless();
        CheckSynchronize(1);
        // The test's clock moves 40 per step, so 100 steps move it by 4000 and the machine's timed
        // waits can run out without real waiting.
        if (now) *now += 40;
    }
    return true;
}

}  // namespace

TEST_F(ScanWindow, WirelessPortMustBeANumberUpTo65535) {
    win->Form_Type = 1;
    win->Wireless_Local_Address = u"127.0.0.1";
    Show([&] {
        win->CB_ScanMethod->SetItemIndex(1);
        win->CB_HardwareTypeChange(win->CB_ScanMethod);
        // Too large, not a number, negative: each is refused with an error box and the style stays
        // 1.
        for (const char16_t* port : {u"70000", u"abc", u"-1"}) {
            win->E_Port->SetText(port);
            win->Btn_StartScan->Click();
            EXPECT_EQ(win->Style(), 1) << StringToUtf8(port);
        }
        EXPECT_EQ(Boxes(diError), std::vector<String>(3, u"Port must be between 0 and 65535"));
        // Both ends of the range are taken: style 4, then aborted and stepped to the end by the
        // test's clock, with style 1 restored for the next port.
        for (const char16_t* port : {u"0", u"65535"}) {
            win->E_Port->SetText(port);
            win->Btn_StartScan->Click();
            EXPECT_EQ(win->Style(), 4) << StringToUtf8(port);
            win->Btn_AbortScan->Click();
            // Nobody answers there: the waits end by the test's clock.
            EXPECT_TRUE(Step_Wireless_Until(*scan, [&] { return !scan->InScan(); }, &now));
            win->Form_Style(1);
        }
        // The accepted ports added no error box.
        EXPECT_EQ(Boxes(diError).size(), 3u);
    });
}

TEST_F(ScanWindow, WirelessScanFillsTheGridTakesAKeyAndSaves) {
    TFInsertKeyWireless keyDialog(nullptr);
    keyDialog.AfterConstruction();
    // The window finds the key dialog through this global, cleared at the end.
    FInsertKeyWireless = &keyDialog;
    win->Form_Type = 1;
    win->Wireless_Local_Address = u"127.0.0.1";
    const String file = win->FileName_MBus;
    int keyDialogs = 0;
    Show([&] {
        win->CB_ScanMethod->SetItemIndex(1);
        win->CB_HardwareTypeChange(win->CB_ScanMethod);
        // The simulator's port, so the wireless scan talks to it.
        win->E_Port->SetText(IntToStr(sim.Port()));
        win->Btn_StartScan->Click();
        ASSERT_EQ(win->Style(), 4);
        EXPECT_TRUE(win->P_View_Wireless->Visible());
        EXPECT_FALSE(win->P_TreeView->Visible());
        // The grid's panel, 200 pixels high, the splitter under it, the tree below.
        EXPECT_EQ(win->P_Grid_Wireless->Height(), 200);
        EXPECT_EQ(win->Splitter_Wireless->Top(), 200);
        EXPECT_EQ(win->Splitter_Wireless->Height(), 4);
        // Stepped until step 134, the step the test waits at before pushing telegrams.
        ASSERT_TRUE(Step_Wireless_Until(*scan, [&] { return scan->Step() == 134; }));

        TExColumnGrid* g = win->EXG_Wireless;
        // Waits up to 2000 passes of queued calls for a cell to show the given text.
        auto wait_cell = [&](int col, int row, const String& text) {
            for (int i = 0; i < 2000 && g->GetCellEx(col, row) != text; ++i) CheckSynchronize(1);
            return g->GetCellEx(col, row) == text;
        };
        ASSERT_TRUE(sim.Push(Bytes(Telegram5_At)));
        // The pushed telegram fills row 1; the meter, still encrypted, gets image 0 and this
        // colour in columns 5 and 12.
        ASSERT_TRUE(wait_cell(0, 1, u"1"));
        EXPECT_EQ(g->GetCellEx(2, 1), u"0x44");
        EXPECT_EQ(g->GetCellEx(4, 1), u"12345678");
        EXPECT_EQ(g->GetCellEx(5, 1), u"51 (33)");
        EXPECT_EQ(g->GetCellEx(6, 1), u"3 (03)");
        EXPECT_EQ(g->GetCellEx(11, 1), u"-92");
        EXPECT_EQ(g->GetImageIdx(12, 1), 0);
        EXPECT_EQ(g->GetCellProperties(5, 1)->BrushColor(), TColor(12172287));
        EXPECT_EQ(g->GetCellProperties(12, 1)->BrushColor(), TColor(12172287));

        // A click shows the meter in the tree; a double click asks for its key.
        const TRect cell = g->CellRect(3, 1);
        // A click on column 3 of row 1 chooses meter 0 for the tree.
        SimulateClick(g, cell.Left + 5, cell.Top + 5);
        EXPECT_EQ(win->Wireless_Tree_Slave(), 0);
        // Types a key and confirms it, counting how often the key dialog appears.
        onDialog = [&](TCustomForm* form) {
            ASSERT_EQ(form, &keyDialog);
            ++keyDialogs;
            keyDialog.E_Key->SetText(u"0102030405060708090A0B0C0D0E0F11");
            keyDialog.Btn_OK->Click();
        };
        // Frames sent before the double click, to count what the key loading adds.
        const std::size_t before = sim.Received().size();
        SimulateDblClick(g, cell.Left + 5, cell.Top + 5);
        EXPECT_EQ(keyDialogs, 1);
        // Placed inside the window's client area.
        const TPoint client_end = win->ClientToScreen(TPoint{win->ClientWidth(), win->ClientHeight()});
        EXPECT_LE(keyDialog.Left() + keyDialog.Width(), client_end.X);
        EXPECT_LE(keyDialog.Top() + keyDialog.Height(), client_end.Y);
        // The key goes to the module (the AT-command key loading ends with "ATO\r").
        ASSERT_TRUE(Step_Wireless_Until(
            *scan, [&] { return scan->Step() == 134 && sim.Received().size() >= before + 27; }));
        ASSERT_TRUE(sim.Push(Bytes(Telegram5_At)));
        // Heard again with the key, the meter turns to image 1 and another colour, and stays the
        // one row under the header.
        for (int i = 0; i < 2000 && g->GetImageIdx(12, 1) != 1; ++i) CheckSynchronize(1);
        ASSERT_EQ(g->GetImageIdx(12, 1), 1);
        EXPECT_EQ(g->GetCellProperties(5, 1)->BrushColor(), TColor(11075496));
        EXPECT_EQ(g->RowCount(), 2);
        // A meter that is not encrypted asks for no key.
        SimulateDblClick(g, cell.Left + 5, cell.Top + 5);
        EXPECT_EQ(keyDialogs, 1);

        win->Btn_StopScan->Click();
        // Stopped and stepped to the end; a tick then shows the wireless results as style 5.
        ASSERT_TRUE(Step_Wireless_Until(*scan, [&] { return !scan->InScan(); }));
        win->T_InScanTimer(nullptr);
        EXPECT_EQ(win->Style(), 5);
        EXPECT_TRUE(win->Btn_SaveConfManual->Visible());
        win->Btn_SaveConf->Click();
        TNodi_List net;
        // An empty string from the reader means the file was read without error.
        EXPECT_EQ(Read_MBus_Network(file, 10, net), u"");
        ASSERT_EQ(net.size(), 1u);
        // Of the eighteen records, fifteen are fillers, leaving three.
        EXPECT_EQ(net[0]->Var_List.size(), 3u) << "the idle fillers are left out";
        // One information box, the saved message.
        EXPECT_EQ(Boxes(diInformation).size(), 1u);
    });
    FInsertKeyWireless = nullptr;
}

// The window as the program makes it: its own running thread, gated by the
// window being shown, and its real poll timer.
TEST_F(ScanWindow, OwnThreadRunsWhileShownAndItsTimerReportsTheFailedSetUp) {
    // A window with its own scan thread, not the fixture's, talking to the simulator.
    TFScanDecode own(nullptr);
    own.AfterConstruction();
    own.TR_ScanDecode->Converter_Port = sim.Port();
    own.XML_Code_Dev = 11;  // the converter's address from the project
    // Not shown yet, so its thread is not let run.
    EXPECT_EQ(own.TR_ScanDecode->Event_Run.WaitFor(0), wrTimeout);
    // The next answer is not what the set-up expects, so the set-up fails.
    sim.AnswerNextWith("\n\rDone!");  // not the analyzer's reply
    // Runs while the window is modal: its thread runs, start gives style 2, and the real poll
    // timer, pumped, moves the style on once the set-up fails.
    dialogs.OnModalForm = [&](TCustomForm* form) {
        ASSERT_EQ(form, &own);
        EXPECT_EQ(own.TR_ScanDecode->Event_Run.WaitFor(0), wrSignaled);
        own.Btn_StartScan->Click();
        EXPECT_EQ(own.Style(), 2);
        EXPECT_TRUE(PumpUntil([&] { return own.Style() != 2; }));
        own.Close();
    };
    own.ShowModal();
    // Closed in style 1 with one error box; the thread no longer runs, and the converter last got
    // the end data.
    EXPECT_EQ(own.Style(), 1);
    EXPECT_EQ(Boxes(diError), std::vector<String>{u"Error! Device Analyzer not found"});
    EXPECT_EQ(own.TR_ScanDecode->Event_Run.WaitFor(0), wrTimeout);
    ASSERT_FALSE(sim.Received().empty());
    EXPECT_EQ(sim.Received().back().Data, Disable);
}
