/*
 * Tests the general-parameters form logic without a window, against files in a temporary project
 * folder. The fixture points the global path variables and Model_Code into that folder for each
 * test and restores them afterwards, and it routes the form's error, information and yes/no
 * callbacks into vectors that the tests inspect. Each test opens a form with FormCreate and then
 * FormShow, changes controls through C(name) or the User_* handlers, and then calls Btn_OK_Click,
 * Btn_Cancel_Click or Controllo_Dati. It compares the written ParGen.xml with ParGen_Golden, error
 * texts with Lang_Table entries, and control positions with numbers worked out by hand. Project
 * files are written before Open, because the showing is what reads them.
 */
#include "framework/SysUtils.h"
#include "shell/ParGenLogic.h"

#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenSchema.h"
#include "shell/ULanguage.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "shell/ParGenGolden.h"

namespace {

// The expected file text of a new project of the given model.
std::string Golden(int model) { return ParGen_Golden(model); }

// What the showing says its OK will change for the converter; where that is
// a field the window does not show, also that only a hand edit changes it.
String Notice(const char* changes) {
    // For example, for a hidden port the changes text contains ", which this window does not
    // show,", so the hand-edit sentence is appended; for a shown field the notice ends after "OK
    // will write.".
    const String notice = u"OK will change what the converter gets from \"ParGen.xml\": " + Utf8ToString(changes) +
                          u". The form shows the values that OK will write.";
    if (std::string(changes).find(", which this window does not show,") == std::string::npos) return notice;
    return notice + u" A field this window does not show can be changed only by editing the file by hand.";
}

// A project folder with the form's file paths pointing into it.
class ParGenForm : public ::testing::Test {
protected:
    // Model_Code and the five paths are saved before they are changed, so that TearDown can put
    // back exactly what the test found.
    void SetUp() override {
        saved_model_ = Model_Code;
        Load_Default_Texts();
        saved_paths_ = {Path_ParGen, Path_M_Bus, Path_ModbusM_SetAccess, Path_CAN_Rec_Frames, Path_CAN_Send_Frames};
        Path_ParGen = P("ParGen.xml");
        Path_M_Bus = P("M_Bus.xml");
        Path_ModbusM_SetAccess = P("ModbusM_SetAccess.xml");
        Path_CAN_Rec_Frames = P("CAN_Rec_Frames.xml");
        Path_CAN_Send_Frames = P("CAN_Send_Frames.xml");
    }
    // saved_paths_ indices follow the order of SetUp: ParGen, M_Bus, ModbusM_SetAccess,
    // CAN_Rec_Frames, CAN_Send_Frames.
    void TearDown() override {
        Model_Code = saved_model_;
        Path_ParGen = saved_paths_[0];
        Path_M_Bus = saved_paths_[1];
        Path_ModbusM_SetAccess = saved_paths_[2];
        Path_CAN_Rec_Frames = saved_paths_[3];
        Path_CAN_Send_Frames = saved_paths_[4];
    }
    // The full path of a name inside the temporary folder, used both for the form's paths and to
    // look for the path inside error texts.
    String P(const std::string& name) const { return Utf8ToString(dir_.file(name)); }

    // The form created once for the model, then shown.
    std::unique_ptr<TParGenLogic> Open(int model, bool expectShown = true) {
        // Set before the form is created, so that FormCreate and FormShow build this model's
        // layout and defaults.
        Model_Code = model;
        auto f = std::make_unique<TParGenLogic>();
        // The callbacks capture this, so each form is used only within its test.
        f->Show_Error = [this](const String& s) { errors_.push_back(s); };
        f->Show_Info = [this](const String& s) { notices_.push_back(s); };
        // Records every question and returns answer_, so a test chooses the user's reply before
        // triggering the dialog.
        f->Ask_Yes_No = [this](const String& s) {
            questions_.push_back(s);
            return answer_;
        };
        f->FormCreate();
        // FormShow returns false when the form refuses to show, for example over an unparsable
        // file; tests of that case pass expectShown as false.
        EXPECT_EQ(f->FormShow(), expectShown);
        return f;
    }
    // Sets a control as the tests' tables write it: edits take the text,
    // check boxes "1"/"0", lists "#n".
    static void Set(TParGenLogic& f, const String& name, const String& value) {
        // For example, "#10" sets ItemIndex 10, and "#x" gives -1. A check box is checked only by
        // "1", and an edit takes the text as it is, blanks included.
        TPGControl& c = f.C(name);
        if (c.Kind == TPGKind::List) c.ItemIndex = StrToIntDef(value.substr(1), -1);
        else if (c.Kind == TPGKind::Check) c.Checked = value == u"1";
        else c.Text = value;
    }

    TempDir dir_;
    std::vector<String> errors_;
    std::vector<String> notices_;  // information boxes: they refuse nothing
    std::vector<String> questions_;
    // By default the user answers Yes.
    bool answer_ = true;

private:
    int saved_model_ = 0;
    std::vector<String> saved_paths_;
};

}  // namespace

// Removing ParGen.xml makes each Open a new project, and clearing errors_ makes the failure
// message show this model's first error.
TEST_F(ParGenForm, NewProjectConfirmedWithOKWritesTheGoldenFileOfEveryModel) {
    for (int model : ParGen_Model_Codes) {
        std::filesystem::remove(dir_.file("ParGen.xml"));
        errors_.clear();
        auto f = Open(model);
        EXPECT_TRUE(f->Btn_OK_Click()) << "model " << model << " " << (errors_.empty() ? "" : StringToUtf8(errors_[0]));
        // The comparison is byte for byte, so element order, spacing and defaults must all match
        // the golden text.
        EXPECT_EQ(dir_.read("ParGen.xml"), Golden(model)) << "model " << model;
    }
}

TEST_F(ParGenForm, AFileReadIntoTheFormAndWrittenAgainIsUnchanged) {
    for (int model : ParGen_Model_Codes) {
        dir_.write("ParGen.xml", Golden(model));
        auto f = Open(model);
        // To_File right after loading, with no OK in between, must reproduce the file that was
        // read.
        EXPECT_EQ(f->To_File().SaveToUtf8(), Golden(model)) << "model " << model;
    }
    // Values other than the defaults too, including texts kept exactly as typed.
    Model_Code = 4;
    std::string edited = Golden(4);
    // Replaces the first occurrence. An ASSERT inside the lambda returns only from the lambda, so
    // a missing text fails the test but the remaining swaps still run.
    auto swap = [&](const std::string& from, const std::string& to) {
        auto at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    };
    // The leading blank must survive the round trip, since texts are kept exactly as typed.
    swap("<PROFINET_IP4>5<", "<PROFINET_IP4> 12<");
    swap("<PROFINET_PORT>2000<", "<PROFINET_PORT>4711<");
    swap("<PROFINET_NAME_STA>devicename1<", "<PROFINET_NAME_STA>plant-7.line<");
    swap("<MODBUS_MASTER_SERIAL>0<", "<MODBUS_MASTER_SERIAL>1<");
    swap("<MODBUS_MASTER_BAUDRATE>7<", "<MODBUS_MASTER_BAUDRATE>10<");
    swap("<MODBUS_MASTER_ENABLE_POLL>0<", "<MODBUS_MASTER_ENABLE_POLL>1<");
    dir_.write("ParGen.xml", edited);
    auto f = Open(4);
    EXPECT_TRUE(f->Btn_OK_Click()) << (errors_.empty() ? "" : StringToUtf8(errors_[0]));
    // OK writes the edited values back exactly as they were read.
    EXPECT_EQ(dir_.read("ParGen.xml"), edited);
}

TEST_F(ParGenForm, LoadingTakesDefaultsForWhatCannotBeRead) {
    // The file holds an empty element, an element with a child, a non-number, an out-of-range
    // index and an unknown stop-bits value. The remaining elements are missing.
    dir_.write("ParGen.xml",
               "<Par_Gen><PROFINET_IP1/><PROFINET_IP2><a/></PROFINET_IP2><PROFINET_EN_GAT>yes</PROFINET_EN_GAT>"
               "<MODBUS_MASTER_BAUDRATE>fast</MODBUS_MASTER_BAUDRATE><MODBUS_MASTER_PARITY>-1</MODBUS_MASTER_PARITY>"
               "<MODBUS_MASTER_STOPBITS>2</MODBUS_MASTER_STOPBITS><MODBUS_MASTER_SERIAL>1</MODBUS_MASTER_SERIAL>"
               "</Par_Gen>");
    auto f = Open(4);
    // An empty element is shown empty rather than replaced.
    EXPECT_EQ(f->C(u"E_IP1").Text, u"");
    // The element with a child cannot be read and shows the default 168; the missing third octet
    // shows 0.
    EXPECT_EQ(f->C(u"E_IP2").Text, u"168");
    EXPECT_EQ(f->C(u"E_IP3").Text, u"0");
    EXPECT_FALSE(f->C(u"CB_EN_GAT").Checked);
    // "fast" is no number, so the default index 7 is taken.
    EXPECT_EQ(f->C(u"CB_Baud_Modbus_Master").ItemIndex, 7);
    EXPECT_EQ(f->C(u"CB_Par_Modbus_Master").ItemIndex, 0);   // outside the list: the default
    EXPECT_EQ(f->C(u"CB_Stop_Modbus_Master").ItemIndex, 0);
    EXPECT_EQ(f->C(u"CB_Serial_Modbus_Master").ItemIndex, 1);
    EXPECT_EQ(f->C(u"E_PORT").Text, u"2000");
    // Defaults taken while loading do not mark the form as changed.
    EXPECT_FALSE(f->Is_Change);
    // The converter has always got 10001 for the missing port, which the
    // form refuses, and other entries for the positions past the lists. The
    // empty first octet OK refuses (text 152): the showing says so first,
    // quoting the file.
    EXPECT_EQ(errors_, std::vector<String>{});
    // The refusal quoting the file comes first, then a single notice listing every value that OK
    // will change.
    EXPECT_EQ(notices_,
              (std::vector<String>{
                  u"OK and Update Device refuse what the file holds, which the form shows as it stands: the general "
                  u"parameters \"ParGen.xml\" have \"\" in \"PROFINET_IP1\", which the general-parameters form refuses: "
                  u"Error PROFINET!! IP Address 1 must be between 0 and 255.",
                  Notice("\"Tunneling Port\" (PROFINET_PORT) from \"10001\" to \"2000\"; \"Parity\" "
                         "(MODBUS_MASTER_PARITY) from \"-1\" to \"0\"; \"Stop Bits\" (MODBUS_MASTER_STOPBITS) from "
                         "\"2\" to \"0\"")}));

    // The port of a non-tunnelling model is always the PROFINET one.
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_PORT>4711</PROFINET_PORT></Par_Gen>");
    // Model 5 shows 34964 whatever port is stored.
    f = Open(5);
    EXPECT_EQ(f->C(u"E_PORT").Text, u"34964");
    // A missing read-input element reads as off; only a new project has it on.
    EXPECT_FALSE(f->C(u"CB_Read_IR").Checked);
    std::filesystem::remove(dir_.file("ParGen.xml"));
    // With no file the new-project default turns the read-input box on.
    f = Open(5);
    EXPECT_TRUE(f->C(u"CB_Read_IR").Checked);
}

TEST_F(ParGenForm, ANewProjectShowsNothingOfTheProjectShownBefore) {
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_IP4>77</PROFINET_IP4><EtherNetIP_IP1>10</EtherNetIP_IP1>"
                             "<PROFINET_EN_GAT>1</PROFINET_EN_GAT></Par_Gen>");
    // The form is built here without Open, so none of the fixture's callbacks is attached.
    Model_Code = 13;
    TParGenLogic f;
    f.FormCreate();
    ASSERT_TRUE(f.FormShow());
    EXPECT_EQ(f.C(u"E_IP4").Text, u"77");
    EXPECT_EQ(f.C(u"E_EIP_IP4").Text, u"10");  // missing element: 10, as the image builds it
    // A typed value, to check that the next showing overwrites it.
    f.C(u"E_EIP_SM1").Text = u"1";
    std::filesystem::remove(dir_.file("ParGen.xml"));
    // A second showing on the same form, now with no file, must reset every control to new-project
    // values, including the typed E_EIP_SM1.
    ASSERT_TRUE(f.FormShow());
    EXPECT_EQ(f.C(u"E_IP4").Text, u"5");
    EXPECT_EQ(f.C(u"E_EIP_IP1").Text, u"192");
    EXPECT_EQ(f.C(u"E_EIP_IP4").Text, u"10");  // a new project's EtherNet/IP address ends in 10
    EXPECT_EQ(f.C(u"E_EIP_SM1").Text, u"255");
    EXPECT_FALSE(f.C(u"CB_EN_GAT").Checked);
}

TEST_F(ParGenForm, AFileThatCannotBeParsedIsNamedAndTheFormNotShown) {
    // An element closed by the wrong tag cannot be parsed. The single error names the file's full
    // path.
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_IP1>1</Par_Gen>");
    auto f = Open(4, false);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(P("ParGen.xml")), String::npos) << StringToUtf8(errors_[0]);

    // A broken table file is named too, and only that one.
    dir_.write("ParGen.xml", Golden(0));
    // The receive table is valid and the send table is not closed, so only the send table's path
    // may appear in the error.
    dir_.write("CAN_Rec_Frames.xml", "<Root><Receive_Frames/></Root>");
    dir_.write("CAN_Send_Frames.xml", "<Root><Send_Frames>");
    errors_.clear();
    Open(0, false);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(P("CAN_Send_Frames.xml")), String::npos) << StringToUtf8(errors_[0]);
    EXPECT_EQ(errors_[0].find(P("CAN_Rec_Frames.xml")), String::npos) << StringToUtf8(errors_[0]);
}

// The tables whose rows the form counts as it opens: what stands at such a
// name and cannot be read is named as a table the reader refuses is, and
// the form is not shown with a count of none.
TEST_F(ParGenForm, TableFilesThatCannotBeReadAreNamedAndTheFormNotShown) {
    // Each model together with a table file it counts when it opens.
    const struct {
        int Model;
        const char* File;
    } tables[] = {{4, "ModbusM_SetAccess.xml"}, {2004, "ModbusM_SetAccess.xml"},
                  {0, "CAN_Rec_Frames.xml"},    {0, "CAN_Send_Frames.xml"}};
    for (const auto& t : tables) {
        // Each case puts something unreadable at the name. Clear_Name first removes whatever an
        // earlier case left there, and c.Why() is the reason expected in the message.
        for (const TNotAFile& c : Not_A_File_Cases()) {
            SCOPED_TRACE(std::string(t.File) + ", " + c.Name);
            Clear_Name(dir_.file(t.File));
            ASSERT_TRUE(c.Make(dir_.file(t.File)));
            errors_.clear();
            Open(t.Model, false);
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_NE(errors_[0].find(P(t.File)), String::npos) << StringToUtf8(errors_[0]);
            EXPECT_NE(StringToUtf8(errors_[0]).find(c.Why()), std::string::npos) << StringToUtf8(errors_[0]);
        }
        // Cleared after its cases, so that the next table's model does not meet the broken file.
        Clear_Name(dir_.file(t.File));
    }
}

TEST_F(ParGenForm, TableFilesGiveTheBytesOfOneBitPerPoll) {
    // Builds n empty entries; only their count matters to the counts below.
    auto entries = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "<Poll/>";
        return s;
    };
    dir_.write("ModbusM_SetAccess.xml", "<Root><Modbus_Read>" + entries(9) + "</Modbus_Read><Modbus_Write>" +
                                            entries(8) + "</Modbus_Write></Root>");
    // 9 read plus 8 write entries make 17 polls; at one bit each that rounds up to 3 bytes. Models
    // 4 and 2004 count them, model 25 does not.
    EXPECT_EQ(Open(4)->Num_Modbus_Polls, 3);
    EXPECT_EQ(Open(2004)->Num_Modbus_Polls, 3);
    EXPECT_EQ(Open(25)->Num_Modbus_Polls, 0);
    dir_.write("ModbusM_SetAccess.xml", "<Root><Modbus_Read/></Root>");  // no write table: no entries
    EXPECT_EQ(Open(4)->Num_Modbus_Polls, 0);
    std::filesystem::remove(dir_.file("ModbusM_SetAccess.xml"));
    // No table file at all also counts 0 and raises no error.
    EXPECT_EQ(Open(4)->Num_Modbus_Polls, 0);

    dir_.write("CAN_Rec_Frames.xml", "<Root><Receive_Frames>" + entries(16) + "</Receive_Frames></Root>");
    // 16 receive frames make exactly 2 bytes; one send frame more makes 17 bits, so 3 bytes.
    EXPECT_EQ(Open(0)->Num_CAN_Polls, 2);
    dir_.write("CAN_Send_Frames.xml", "<Root><Send_Frames>" + entries(1) + "</Send_Frames></Root>");
    EXPECT_EQ(Open(0)->Num_CAN_Polls, 3);
    EXPECT_EQ(Open(27)->Num_CAN_Polls, 0);
    // None of the counting opens above may have reported anything.
    EXPECT_TRUE(errors_.empty());
}

namespace {

// Values are applied in order through Set. Text is a Lang_Table index, and Number is appended to
// that text to give the expected message.
struct TCheckCase {
    int Model;
    std::vector<std::pair<String, String>> Values;
    int Text;           // 0: passes
    String Number = {};  // appended to the text
    int Modbus_Polls = 0, CAN_Polls = 0;
};

}  // namespace

TEST_F(ParGenForm, ValidationReportsTheFirstFailingFieldAndSavesNothing) {
    // The cases show, for example, that a leading blank in an octet passes and a trailing one
    // fails with 152, and that a gateway octet of 300 fails only once CB_EN_GAT is checked. With
    // 100 output bytes a diagnostic address of 92 passes and 93 fails with "92" appended; with 5
    // bytes the appended limit is "-3". Where two fields fail, only the first in the numbered
    // order is reported.
    const TCheckCase cases[] = {
        // 1: the address of the top box
        {0, {{u"E_IP1", u" 12"}}, 0},
        {0, {{u"E_IP1", u"12 "}}, 152},
        {0, {{u"E_SM3", u"$FF"}}, 0},
        {0, {{u"E_SM3", u"$100"}}, 158},
        {0, {{u"E_GAT1", u"300"}}, 0},
        {0, {{u"E_GAT1", u"300"}, {u"CB_EN_GAT", u"1"}}, 160},
        {18, {{u"E_IP1", u"256"}}, 865},
        {0, {{u"E_IP2", u""}, {u"E_IP1", u"x"}}, 152},  // the first failing field only
        // 2: SNMP version 3
        {35, {{u"CB_PROFI_SNMP_Secure_Lev", u"#1"}, {u"E_PROFI_SNMP_Auth_Pass", u" 1234567 "}}, 1836},
        {35, {{u"CB_PROFI_SNMP_Secure_Lev", u"#1"}, {u"E_PROFI_SNMP_Auth_Pass", u"12345678"}}, 0},
        {35, {{u"CB_PROFI_SNMP_Secure_Lev", u"#2"}, {u"E_PROFI_SNMP_Auth_Pass", u"12345678"},
              {u"E_PROFI_SNMP_Priv_Pass", u"12345678901234567"}}, 1803},
        {35, {{u"CB_PROFI_SNMP_Secure_Lev", u"#2"}, {u"E_PROFI_SNMP_Auth_Pass", u"12345678"},
              {u"E_PROFI_SNMP_Priv_Pass", u"1234567890123456"}}, 0},
        {35, {{u"CB_PROFI_SNMP_Version", u"#1"}, {u"CB_PROFI_SNMP_Secure_Lev", u"#1"}}, 0},
        // 3: the port of the top box
        {15, {{u"E_PORT", u"34963"}}, 877},
        {15, {{u"E_PORT", u"2000"}}, 0},
        {25, {{u"E_PORT", u"10001"}}, 164},
        {0, {{u"E_PORT", u"0"}}, 164},
        {9, {{u"E_PORT", u"34965"}}, 165},
        {16, {{u"E_PORT", u"nonsense"}}, 0},
        {2004, {{u"E_PORT", u"0"}}, 164},  // checked although its layout hides it
        {2004, {{u"E_PORT", u"2000"}}, 0},
        // 4
        {0, {{u"E_NB_OUT_PROFINET", u"100"}, {u"CB_PROFINET_En_Diagnostic", u"1"}, {u"E_PROFINET_Diagnostic_Address", u"92"}}, 0},
        {0, {{u"E_NB_OUT_PROFINET", u"100"}, {u"CB_PROFINET_En_Diagnostic", u"1"}, {u"E_PROFINET_Diagnostic_Address", u"93"}}, 712, u"92"},
        {0, {{u"E_NB_OUT_PROFINET", u"5"}, {u"CB_PROFINET_En_Diagnostic", u"1"}, {u"E_PROFINET_Diagnostic_Address", u"0"}}, 712, u"-3"},
        {0, {{u"E_NB_OUT_PROFINET", u"100"}, {u"CB_PROFINET_En_Modbus_Poll", u"1"}, {u"E_PROFINET_ModPolls_Address", u"98"}}, 0, {}, 0, 2},
        {0, {{u"E_NB_OUT_PROFINET", u"100"}, {u"CB_PROFINET_En_Modbus_Poll", u"1"}, {u"E_PROFINET_ModPolls_Address", u"99"}}, 1839, u"98", 0, 2},
        {27, {{u"E_NB_IN_PROFINET", u"1440"}}, 166},
        // 5, 6, 7
        {1, {{u"E_ID_DNET_Master", u""}}, 168},
        {2, {{u"E_NB_IN_DNET_Slave", u"456"}}, 170},
        {3, {{u"E_ID_DEV_PROFI_Slave", u"0"}}, 172},
        {23, {{u"E_B_OUT_PROFI_Slave", u"245"}}, 174},
        // 8
        {4, {{u"E_NB_IN_PROFINET", u"100"}, {u"CB_PROFINET_En_Modbus_Poll", u"1"}, {u"E_PROFINET_ModPolls_Address", u"97"}}, 0, {}, 3},
        {4, {{u"E_NB_IN_PROFINET", u"100"}, {u"CB_PROFINET_En_Modbus_Poll", u"1"}, {u"E_PROFINET_ModPolls_Address", u"98"}}, 958, u"97", 3},
        {4, {{u"E_NB_OUT_PROFINET", u"100"}, {u"CB_PROFINET_En_Diagnostic", u"1"}, {u"E_PROFINET_Diagnostic_Address", u"99"}}, 0},
        {4, {{u"CB_Baud_Modbus_Master", u"#10"}}, 967},
        {4, {{u"CB_Baud_Modbus_Master", u"#10"}, {u"CB_Serial_Modbus_Master", u"#1"}}, 0},
        {4, {{u"CB_Stop_Modbus_Master", u"#1"}, {u"CB_Par_Modbus_Master", u"#2"}}, 960},
        {18, {{u"E_CD_Modbus_Master", u"10001"}}, 176},
        // 9
        {5, {{u"CB_Stop_Modbus_Slave", u"#1"}, {u"CB_Par_Modbus_Slave", u"#2"}, {u"E_ID_Modbus_Slave", u"0"}}, 1830},
        {5, {{u"CB_Stop_Modbus_Slave", u"#1"}, {u"CB_Par_Modbus_Slave", u"#0"}}, 0},
        {26, {{u"E_ID_Modbus_Slave", u"248"}}, 177},
        // 10, 11
        {6, {{u"CB_J1939_En_Not_Std_Cancel_Data", u"1"}, {u"E_J1939_En_Not_Std_Cancel_Data", u"256"}}, 999},
        {32, {{u"E_J1939_DeviceID", u"-1"}}, 998},
        {7, {{u"E_TO_NMEA2000", u"100001"}}, 179},
        // 12
        {8, {{u"CB_CANopen_En_TSDO", u"1"}, {u"E_NB_IN_PROFINET", u"9"}, {u"E_CANopen_TSDO_Add_In", u"99"}}, 993},
        {8, {{u"CB_CANopen_En_TSDO", u"1"}, {u"E_NB_IN_PROFINET", u"20"}, {u"E_CANopen_TSDO_Add_In", u"10"}}, 0},
        {8, {{u"CB_CANopen_En_TSDO", u"1"}, {u"E_NB_IN_PROFINET", u"20"}, {u"E_CANopen_TSDO_Add_In", u"11"}}, 994, u"10"},
        {8, {{u"CB_PROFINET_CANopen_CMD", u"1"}, {u"E_NB_OUT_PROFINET", u"20"}, {u"E_PROFINET_CANopen_CMD", u"7"}}, 976, u"6"},
        {33, {{u"E_CANopen_HeartBeatTime", u"9"}}, 1832},
        {24, {{u"CB_CANopen_En_Sync", u"1"}, {u"E_CANopen_Sync_Time", u"0"}}, 905},
        // 13, 14
        {9, {{u"CB_Ser_DataBits", u"#1"}}, 1834},
        {9, {{u"CB_Ser_DataBits", u"#1"}, {u"CB_Parity_Serial", u"#1"}}, 0},
        {10, {{u"E_CD_Mbus", u"864001"}}, 185},
        {21, {{u"E_NSE_MBus", u"256"}}, 186},
        // 15, 16
        {19, {{u"E_IP3_Modbus_TCP_Master", u"x"}}, 721},
        {11, {{u"CB_PROFINET_En_Diagnostic", u"1"}, {u"E_PROFINET_Diagnostic_Address", u"99999"}}, 0},
        {12, {{u"E_Port_Modbus_TCP_Slave", u"34964"}}, 653},
        {12, {{u"E_Port_Modbus_TCP_Slave", u"10000"}}, 653},
        {17, {{u"E_Port_Modbus_TCP_Slave", u"34964"}}, 0},
        {17, {{u"E_GAT4_Modbus_TCP_Slave", u"256"}, {u"CB_En_GAT_Modbus_TCP_Slave", u"1"}}, 742},
        // 17 to 21
        {13, {{u"E_NB_IN_PROFINET", u"497"}}, 885},
        {35, {{u"E_EIP_Byte_OUT", u"497"}}, 1843},
        {16, {{u"E_ID_Modbus_Slave", u"0"}}, 177},
        {20, {{u"E_NB_IN_PROFINET", u"1023"}, {u"E_NB_OUT_PROFINET", u"1023"}}, 0},
        {20, {{u"E_NB_IN_PROFINET", u"1"}, {u"E_NB_OUT_PROFINET", u"1"}, {u"E_SNMP_SM1", u"-1"}}, 928},
        {22, {{u"E_DMX_Num_Channel", u"0"}}, 939},
        {31, {{u"E_Ethernet_TCP_Port", u"36963"}}, 1823},
        {31, {{u"E_Ethernet_TCP_Port", u"34964"}, {u"E_Ethernet_UDP_Port", u"5000"}}, 1824},
        {31, {{u"E_Ethernet_TCP_Port", u"34964"}}, 0},
    };
    for (const auto& c : cases) {
        // Every case starts from a new project, so defaults fill every field it does not set.
        std::filesystem::remove(dir_.file("ParGen.xml"));
        auto f = Open(c.Model);
        // Model 20 first gets 1000 in both byte-count fields, which a case's own values may then
        // replace.
        if (c.Model == 20)
            for (auto n : {u"E_NB_IN_PROFINET", u"E_NB_OUT_PROFINET"}) f->C(n).Text = u"1000";
        for (const auto& [name, value] : c.Values) Set(*f, name, value);
        // The poll counts are set directly instead of being counted from table files.
        f->Num_Modbus_Polls = c.Modbus_Polls;
        f->Num_CAN_Polls = c.CAN_Polls;
        // Lays the boxes out again for the values just set, before OK checks them.
        f->Move_GroupBoxs();
        errors_.clear();
        const bool closed = f->Btn_OK_Click();
        std::string what = "model " + std::to_string(c.Model) + " " + StringToUtf8(c.Values.front().first) + "=" +
                           StringToUtf8(c.Values.front().second);
        if (c.Text == 0) {
            EXPECT_TRUE(closed) << what << ": " << (errors_.empty() ? "" : StringToUtf8(errors_[0]));
            EXPECT_TRUE(errors_.empty()) << what;
        } else {
            EXPECT_FALSE(closed) << what;
            ASSERT_EQ(errors_.size(), 1u) << what;
            // For example, text 712 with "92" appended is the diagnostic-address limit message.
            EXPECT_EQ(errors_[0], Lang_Table[c.Text] + c.Number) << what;
            // A refused OK writes nothing: the file removed at the start of the case must still be
            // absent.
            EXPECT_FALSE(std::filesystem::exists(dir_.file("ParGen.xml"))) << what;
        }
    }
}

TEST_F(ParGenForm, ValidationMessagesAreTheTextsOfTheTable) {
    auto f = Open(4);
    // 100 input bytes with 3 Modbus polls give the limit 97, which is appended to text 958.
    f->C(u"E_NB_IN_PROFINET").Text = u"100";
    f->C(u"CB_PROFINET_En_Modbus_Poll").Checked = true;
    f->C(u"E_PROFINET_ModPolls_Address").Text = u"98";
    f->Num_Modbus_Polls = 3;
    EXPECT_FALSE(f->Controllo_Dati());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"Error PROFINET!! Modbus Polls Address must be between 0 and 97");
    // The message is built from the table at check time, so a replaced entry shows in the next
    // refusal. SetUp calls Load_Default_Texts before every test.
    Lang_Table.Set(958, u"Fehler ");
    EXPECT_FALSE(f->Controllo_Dati());
    EXPECT_EQ(errors_[1], u"Fehler 97");
}

// The station-name fields turn letters typed or loaded into lower case; a
// name with blanks or of more than 15 characters is refused with the message
// of its side: on the PROFINET side the rule it breaks, quoting the name.
TEST_F(ParGenForm, StationNamesAreLowerCaseWithoutBlanks) {
    struct {
        int model;
        const char16_t* control;
        const char16_t* typed;
        const char16_t* kept;
        int message;  // 0: accepted; 1113: the SNMP side's sentence; else the PROFINET rule
    } cases[] = {
        {4, u"E_Profinet_Name_Station", u"MyStation ABC 1", u"mystation abc 1", 1291},
        {4, u"E_Profinet_Name_Station", u"station abc", u"station abc", 1291},
        {4, u"E_Profinet_Name_Station", u"Station", u"station", 0},
        {4, u"E_Profinet_Name_Station", u"abcdefghijklmnop", u"abcdefghijklmnop", 1320},
        {4, u"E_Profinet_Name_Station", u"plant-7.line2", u"plant-7.line2", 0},
        {35, u"E_Profinet_Name_Station", u"Snmp Name", u"snmp name", 1113},
        {35, u"E_Profinet_Name_Station", u"snmp-name-16-chr", u"snmp-name-16-chr", 1113},
        {20, u"E_SNMP_Name_Of_Station", u"snmp name", u"snmp name", 1113},
        {20, u"E_Profinet_Name_Station", u"P N", u"p n", 1291},
        {20, u"E_SNMP_Name_Of_Station", u"SNMPname2", u"snmpname2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.typed));
        auto f = Open(c.model);
        // User_Edit lower-cases the text as if it were typed, so c.kept holds the text after that
        // change.
        f->User_Edit(c.control, c.typed);
        EXPECT_EQ(f->C(c.control).Text, c.kept);
        errors_.clear();
        EXPECT_EQ(f->Controllo_Dati(), c.message == 0);
        if (c.message) {
            ASSERT_EQ(errors_.size(), 1u);
            // Text 1113 stands alone; any other rule is prefixed with the PROFINET sentence
            // quoting the lower-cased name.
            EXPECT_EQ(errors_[0], c.message == 1113 ? Lang_Table[1113]
                                                    : u"Error PROFINET!! Name of Station \"" + String(c.kept) +
                                                          u"\": " + Lang_Table[c.message]);
        }
    }
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_NAME_STA>Line2</PROFINET_NAME_STA></Par_Gen>");
    // A name loaded from the file is lower-cased as well.
    EXPECT_EQ(Open(4)->C(u"E_Profinet_Name_Station").Text, u"line2");
}

// A name of station on the PROFINET side is the name a controller finds the
// device by: what its name rules forbid is refused with the rule broken. The
// SNMP agents' names keep only the length and blank rules.
TEST_F(ParGenForm, StationNamesAPROFINETControllerCannotFindAreRefused) {
    struct {
        int model;
        const char16_t* name;
        int rule;  // 0: accepted
    } cases[] = {
        {4, u"devicename1", 0},     {4, u"plant-7.line2", 0},  {4, u"a", 0},
        {4, u"a-b.c-d.e", 0},       {4, u"1.2.3", 0},          {4, u"1.2.3.4.5", 0},
        {4, u"1.2.3.a", 0},         {4, u"port-01", 0},        {4, u"port-abc", 0},
        {4, u"portal-001", 0},      {4, u"xport-001", 0},      {4, u"p.port-001", 0},
        {4, u"boiler_1", 1291},     {4, u"a/b", 1291},         {4, u"st\u00E4tion", 1291},
        {4, u"d\u00E9vice", 1291}, {4, u"a+b", 1291},         {4, u"", 1292},
        {4, u"a..b", 1292},         {4, u"x.", 1292},          {4, u".x", 1292},
        {4, u"-lead", 1293},        {4, u"trail-", 1293},      {4, u"a.-b", 1293},
        {4, u"a-.b", 1293},         {4, u"192.168.0.5", 1294}, {4, u"0.0.0.0", 1294},
        {4, u"999.1.22.333", 1294}, {4, u"port-001", 1295},    {4, u"port-123-45678", 1295},
        {4, u"port-0012", 0},       {4, u"port-1234", 0},      {4, u"port-123x", 0},
        {4, u"port-123-4567x", 0},  {4, u"port-123-456789", 0}, {4, u"port-001.a", 1295},
        {4, u"a.port-001", 0},      {8, u"boiler_1", 1291},    {20, u"-lead", 1293},
        {9, u"port-000", 1295},     {2004, u"a..b", 1292},
        {35, u"boiler_1", 0},       {35, u"port-001", 0},      {18, u"192.168.0.5", 0},
    };
    // From the cases: "port-001" and "port-123-45678" are refused with 1295, while "port-0012",
    // "port-abc" and "a.port-001" pass. Models 35 and 18 accept names that the PROFINET rules
    // refuse, because on those models the field keeps only the SNMP rules.
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.name) + " model " + std::to_string(c.model));
        auto f = Open(c.model);
        f->User_Edit(u"E_Profinet_Name_Station", c.name);
        errors_.clear();
        EXPECT_EQ(f->Controllo_Dati(), c.rule == 0);
        if (c.rule) {
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_EQ(errors_[0], u"Error PROFINET!! Name of Station \"" + String(c.name) + u"\": " + Lang_Table[c.rule]);
        }
    }
}

TEST_F(ParGenForm, HexPrivacyPassPhrasesOfTheSNMPAgents) {
    auto f = Open(35);
    // Security level 2 with privacy mode 1 makes the Hex box visible, and the click below checks
    // it.
    f->User_Select(u"CB_PROFI_SNMP_Secure_Lev", 2);
    f->User_Select(u"CB_PROFI_SNMP_Priv_Mode", 1);
    f->C(u"E_PROFI_SNMP_Auth_Pass").Text = u"authauth";
    f->User_Click(u"CB_PROFI_SNMP_Priv_Pass_Hex");
    ASSERT_TRUE(f->C(u"CB_PROFI_SNMP_Priv_Pass_Hex").Visible);
    struct { const char16_t* pass; int text; } cases[] = {
        {u"abc", 1801}, {u"0123456789abcdeG", 1802}, {u"0123456789abcDEF0123456789abcDEF0123", 0}};
    for (const auto& c : cases) {
        errors_.clear();
        f->C(u"E_PROFI_SNMP_Priv_Pass").Text = c.pass;
        EXPECT_EQ(f->Controllo_Dati(), c.text == 0) << StringToUtf8(c.pass);
        if (c.text) {
            EXPECT_EQ(errors_.at(0), Lang_Table[c.text]);
        }
    }
    // Model 20 never shows its Hex box: the 16-character limit applies.
    auto g = Open(20);
    for (auto n : {u"E_NB_IN_PROFINET", u"E_NB_OUT_PROFINET"}) g->C(n).Text = u"100";
    g->User_Select(u"CB_SNMP_Secure_Lev", 2);
    // Checking model 20's Hex box directly does not lift the limit: 16 characters pass and 17 fail
    // with 1803.
    g->C(u"CB_SNMP_Priv_Pass_Hex").Checked = true;
    g->C(u"E_SNMP_Auth_Pass").Text = u"abc";
    g->C(u"E_SNMP_Priv_Pass").Text = u"0123456789abcdef";
    errors_.clear();
    EXPECT_TRUE(g->Controllo_Dati());
    g->C(u"E_SNMP_Priv_Pass").Text = u"0123456789abcdef0";
    EXPECT_FALSE(g->Controllo_Dati());
    EXPECT_EQ(errors_.at(0), Lang_Table[1803]);
}

// --------------------------------------------------------------- editing rules

// The count is where the converter's image places the last value (the
// image's layout): a node without enabled values is not polled and takes no
// bytes; a time point read as registers takes 6 bytes whatever the node's
// list type, a value forced to 32 bits 4; the float conversion is model
// 21's; a node is left out unless "Enable_Node" is missing or the number 1.
TEST_F(ParGenForm, MBusByteCountFromTheNetworkFile) {
    // bytes is the expected count, or a negative number when the count must throw EConvertError.
    struct TCase {
        std::string xml;
        int bytes;
    } cases[] = {
        {"", 1},  // no file
        {"<M-Bus_Network/>", 1},
        {"<M-Bus_Network><M Enable_Node=\"1\" Node_State=\"1\" Ident_Num=\"0\" Var_List_Type=\"0\">"
         "<V Fun_Field=\"0\" Enable=\"1\" Dim=\"2\" Type=\"0\" Scale=\"1\"/><V Fun_Field=\"0\" Enable=\"1\" Dim=\"7\" Type=\"0\" Length=\"10\"/>"
         "</M></M-Bus_Network>",
         1 + (4 + 1) + 10},
        {"<M-Bus_Network><M Enable_Node=\"0\" Node_State=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"0\"/></M>"
         "<M Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"0\" Type=\"0\"/></M></M-Bus_Network>",
         4 + 1},
        {"<M-Bus_Network><M Var_List_Type=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"0\" TP_Mod_Regs=\"1\"/>"
         "<V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"20\" TP_Mod_Regs=\"1\"/></M></M-Bus_Network>",
         8 + 6},
        {"<M-Bus_Network><M Var_List_Type=\"0\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"20\" TP_Mod_Regs=\"1\"/>"
         "<V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"0\" TP_Mod_Regs=\"1\"/></M></M-Bus_Network>",
         6 + 8},
        {"<M-Bus_Network><M Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"5\" Type=\"20\" TP_Mod_Regs=\"1\"/>"
         "<V Fun_Field=\"0\" Enable=\"1\" Dim=\"1\" Type=\"0\" ForceInteger32=\"1\"/><V Fun_Field=\"0\" Enable=\"1\" Dim=\"0\" Type=\"0\" "
         "Conv_Float=\"1\"/></M></M-Bus_Network>",
         4 + 6 + 4 + 1},
        {"<M-Bus_Network><M><V Fun_Field=\"0\" Enable=\"1\" Dim=\"9\" Type=\"0\"/><V Fun_Field=\"0\" Enable=\"0\" Dim=\"3\" Type=\"0\"/>"
         "<V Fun_Field=\"0\" Dim=\"3\" Type=\"0\"/></M></M-Bus_Network>",
         2},
        {"<M-Bus_Network><M Node_State=\"1\" Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"0\" Dim=\"3\" Type=\"0\"/></M>"
         "<M Enable_Node=\"2\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"0\"/></M>"
         "<M Enable_Node=\" 1\" Node_State=\"01\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"1\" Type=\"0\"/></M></M-Bus_Network>",
         1 + 2},
        {"<M-Bus_Network><M><V Fun_Field=\"0\" Enable=\"1\" Dim=\"4\" Type=\"0\"/><V Fun_Field=\"0\" Enable=\"1\" Dim=\"5\" Type=\"0\"/>"
         "<V Fun_Field=\"0\" Enable=\"1\" Dim=\"6\" Type=\"x\"/></M></M-Bus_Network>",
         -1},  // a type that is no number stops the count
    };
    for (const auto& c : cases) {
        // Removed each time, so that the first case really has no file and no earlier network
        // leaks into a later case.
        std::filesystem::remove(dir_.file("M_Bus.xml"));
        if (!c.xml.empty()) dir_.write("M_Bus.xml", c.xml);
        auto f = Open(10);
        if (c.bytes < 0) {
            EXPECT_THROW(f->Calcolate_Byte_Used_in_MBus_Configuration(), EConvertError);
            continue;
        }
        EXPECT_EQ(f->Calcolate_Byte_Used_in_MBus_Configuration(), c.bytes) << c.xml;
    }
}

// Only a name at which nothing stands is a project without a network: what
// else stands at "M_Bus.xml" gives no count but the reader's words, when the
// box is checked and when loading checks it, and the stored count stays.
TEST_F(ParGenForm, TheByteCountOfANetworkThatCannotBeReadIsReported) {
    // The stored count of 300 lets the tests see that a failed count leaves the field as it was.
    const std::string path = dir_.file("M_Bus.xml");
    const std::string stored = "<Par_Gen><PROFINET_NB_OUT>300</PROFINET_NB_OUT>";
    for (const TNotAFile& c : Not_A_File_Cases()) {
        SCOPED_TRACE(c.Name);
        Clear_Name(path);
        ASSERT_TRUE(c.Make(path));
        dir_.write("ParGen.xml", stored + "</Par_Gen>");
        errors_.clear();
        auto f = Open(10);
        // Loading a file with automatic calculation off must not try to count, so nothing is
        // reported yet.
        ASSERT_TRUE(errors_.empty());
        String said;
        try {
            f->Calcolate_Byte_Used_in_MBus_Configuration();
            ADD_FAILURE() << "counted";
        } catch (const EReadError& e) {
            said = e.Message();
        }
        // The reason must start with the quoted file name and also carry the full path and the
        // case's reason text.
        EXPECT_EQ(said.rfind(u"\"M_Bus.xml\" cannot be read: ", 0), 0u) << StringToUtf8(said);
        EXPECT_NE(said.find(P("M_Bus.xml")), String::npos) << StringToUtf8(said);
        EXPECT_NE(StringToUtf8(said).find(c.Why()), std::string::npos) << StringToUtf8(said);

        // Clicking the box reports the same words once. The box stays checked and the field is
        // disabled, but it keeps 300.
        f->User_Click(u"CB_Auto_Calc_Bytes");
        EXPECT_EQ(errors_, std::vector<String>{said});
        EXPECT_TRUE(f->C(u"CB_Auto_Calc_Bytes").Checked);
        EXPECT_FALSE(f->C(u"E_NB_OUT_PROFINET").Enabled);
        EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"300");

        // Loading with automatic calculation on reports the same words during the showing and
        // leaves the form unchanged.
        dir_.write("ParGen.xml", stored + "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE></Par_Gen>");
        errors_.clear();
        f = Open(10);
        EXPECT_EQ(errors_, std::vector<String>{said});
        EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"300");
        EXPECT_FALSE(f->Is_Change);
    }
    // Nothing at the name: a network without meters.
    Clear_Name(path);
    errors_.clear();
    auto f = Open(10);
    // With nothing at the name, the count is 1 and nothing is reported.
    EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"1");
    EXPECT_EQ(errors_, std::vector<String>{});
    // The converter counts the network too: the stale 300 is no change.
    EXPECT_EQ(notices_, std::vector<String>{});
}

TEST_F(ParGenForm, SingleSlaveModeAndAutomaticByteCountNeverTogether) {
    // A network whose count the form gives as 9 bytes.
    dir_.write("M_Bus.xml", "<M-Bus_Network><M Node_State=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"3\" Type=\"0\"/></M></M-Bus_Network>");
    auto f = Open(10);
    f->User_Click(u"CB_Auto_Calc_Bytes");
    EXPECT_TRUE(f->C(u"CB_Auto_Calc_Bytes").Checked);
    EXPECT_FALSE(f->C(u"E_NB_OUT_PROFINET").Enabled);
    EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"9");
    // Single-slave mode is refused while the count is automatic, and the radio buttons fall back
    // to normal mode.
    f->User_Radio(u"RB_WM_Single_Slave_Mbus");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable");
    EXPECT_TRUE(f->C(u"RB_WM_Normal_Mbus").Checked);
    EXPECT_FALSE(f->C(u"RB_WM_Single_Slave_Mbus").Checked);
    // Turning the count off enables the field but keeps the computed 9.
    f->User_Click(u"CB_Auto_Calc_Bytes");
    EXPECT_TRUE(f->C(u"E_NB_OUT_PROFINET").Enabled);
    EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"9");  // the computed count stays

    // With the count off, single-slave mode is accepted without any message.
    f->User_Radio(u"RB_WM_Single_Slave_Mbus");
    EXPECT_EQ(errors_.size(), 1u);
    // Turning the count on in single-slave mode is refused and the box is unchecked again.
    f->User_Click(u"CB_Auto_Calc_Bytes");
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[1], u"Error!! The Auto Calculation of Bytes Used can be used only in Normal Mode");
    EXPECT_FALSE(f->C(u"CB_Auto_Calc_Bytes").Checked);
    EXPECT_TRUE(f->C(u"E_NB_OUT_PROFINET").Enabled);
    EXPECT_TRUE(f->C(u"RB_WM_Single_Slave_Mbus").Checked);

    // A network the count cannot read: reported, the box stays checked.
    dir_.write("M_Bus.xml", "<M-Bus_Network><M><V Fun_Field=\"0\" Enable=\"1\" Type=\"0\"/></M></M-Bus_Network>");
    // Normal mode first, so that the click below is not refused by the single-slave rule.
    f->User_Radio(u"RB_WM_Normal_Mbus");
    f->User_Click(u"CB_Auto_Calc_Bytes");
    ASSERT_EQ(errors_.size(), 3u);
    // The missing Dim attribute is named by file, element and meter; the box stays checked and the
    // old count 9 stays.
    EXPECT_EQ(errors_[2], u"\"" + P("M_Bus.xml") + u"\", element V 1 of meter 1, attribute Dim: "
                          u"'' is not a valid integer value");
    EXPECT_TRUE(f->C(u"CB_Auto_Calc_Bytes").Checked);
    EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, u"9");
}

// Loading sets the controls as the user would: automatic calculation turned
// on shows the byte count of "M_Bus.xml" in place of the stored one, and a
// file with single-slave mode on as well is corrected to normal mode with
// the handler's message, which changes nothing the converter gets. The form
// still counts as unchanged.
TEST_F(ParGenForm, LoadingRunsTheHandlersOfTheBytesAndTheWorkingMode) {
    // A network whose count the form gives as 9, the same as in the test before.
    dir_.write("M_Bus.xml", "<M-Bus_Network><M Node_State=\"1\" Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"1\" Dim=\"2\" Type=\"0\"/>"
                            "</M></M-Bus_Network>");
    const struct {
        const char* file;
        const char* out;
        bool enabled, automatic, single;
        std::vector<int> messages;
        const char* changes;  // what the showing says OK will change; null: nothing
    } cases[] = {
        {"<PROFINET_NB_OUT>300</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
         "<Working_mode>1</Working_mode>",
         // The converter never runs single-slave mode while it counts: it
         // builds normal mode and its count already, so OK changes nothing
         // it gets.
         "9", false, true, false, {858}, nullptr},
        // The converter gets the network's count already: the stale 300 is no change.
        {"<PROFINET_NB_OUT>300</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
         "<Working_mode>0</Working_mode>",
         "9", false, true, false, {}, nullptr},
        {"<PROFINET_NB_OUT>300</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE>0</PROFINET_AUTO_CALC_BYTE>"
         "<Working_mode>1</Working_mode>",
         "300", true, false, true, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dir_.write("ParGen.xml", std::string("<Par_Gen>") + c.file + "</Par_Gen>");
        errors_.clear();
        notices_.clear();
        auto f = Open(10);
        std::vector<String> want;
        // Expected messages are Lang_Table texts looked up by index, so the check follows whatever
        // the table holds.
        for (int m : c.messages) want.push_back(Lang_Table[m]);
        EXPECT_EQ(errors_, want);
        EXPECT_EQ(notices_, c.changes ? std::vector<String>{Notice(c.changes)} : std::vector<String>{});
        EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Text, S(c.out));
        EXPECT_EQ(f->C(u"E_NB_OUT_PROFINET").Enabled, c.enabled);
        EXPECT_EQ(f->C(u"CB_Auto_Calc_Bytes").Checked, c.automatic);
        EXPECT_EQ(f->C(u"RB_WM_Single_Slave_Mbus").Checked, c.single);
        EXPECT_NE(f->C(u"RB_WM_Normal_Mbus").Checked, c.single);
        // The corrections made while loading do not count as user changes.
        EXPECT_FALSE(f->Is_Change);
    }
}

TEST_F(ParGenForm, DotMovesToTheNextOctetOfTheModelsAddressBlocks) {
    auto f = Open(0);
    const char16_t* chain[] = {u"E_IP1", u"E_IP2", u"E_IP3", u"E_IP4", u"E_SM1", u"E_SM2",
                               u"E_SM3", u"E_SM4", u"E_GAT1", u"E_GAT2", u"E_GAT3", u"E_GAT4"};
    // A dot in each of the first eleven octets is consumed and moves to the next octet, from IP1
    // to GAT4.
    for (int i = 0; i < 11; ++i) {
        auto move = f->KeyPress_Dot(chain[i]);
        EXPECT_TRUE(move.Consumed);
        EXPECT_EQ(move.Next, chain[i + 1]);
    }
    // A dot in the last octet of a block is consumed, but there is no next field.
    for (auto n : {u"E_GAT4", u"E_CANopen_TSDO_Add_In", u"E_IP1_Modbus_TCP_Master"}) {
        auto move = f->KeyPress_Dot(n);
        EXPECT_TRUE(move.Consumed) << StringToUtf8(n);
        EXPECT_TRUE(move.Next.empty()) << StringToUtf8(n);
    }
    // A field outside the address blocks lets the dot through.
    EXPECT_FALSE(f->KeyPress_Dot(u"E_NB_IN_PROFINET").Consumed);
    auto g = Open(11);
    // Models 11 and 31 chain their own address blocks.
    EXPECT_EQ(g->KeyPress_Dot(u"E_SM4_Modbus_TCP_Master").Next, u"E_GAT1_Modbus_TCP_Master");
    EXPECT_EQ(Open(31)->KeyPress_Dot(u"E_Ethernet_IP2").Next, u"E_Ethernet_IP3");
}

TEST_F(ParGenForm, CancelAsksOnlyAfterAChange) {
    auto f = Open(4);
    // With nothing changed, Cancel closes without asking.
    EXPECT_TRUE(f->Btn_Cancel_Click());
    EXPECT_TRUE(questions_.empty());
    f->User_Edit(u"E_IP4", u"6");
    answer_ = false;
    // Answering No keeps the form open with the edited value.
    EXPECT_FALSE(f->Btn_Cancel_Click());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], u"Do you want to exit without saving changes?");
    EXPECT_EQ(f->C(u"E_IP4").Text, u"6");
    answer_ = true;
    // Answering Yes closes it without writing ParGen.xml.
    EXPECT_TRUE(f->Btn_Cancel_Click());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("ParGen.xml")));
    // Collapsing is no change of a value.
    ASSERT_TRUE(f->FormShow());
    // Collapsing a box is layout only and does not set Is_Change.
    f->Btn_GB_Collapse(u"Btn_PROFINET_Collapse");
    EXPECT_FALSE(f->Is_Change);
}

// --------------------------------------------------------------- layout

TEST_F(ParGenForm, LayoutOfModel0) {
    // Model 0 follows the layout rules: GB_CAN at 70+480+6=556, OK at 556+58+13=627, and
    // ClientHeight 556+58+54=668.
    auto f = Open(0);
    const TPGControl& top = f->C(u"GB_PROFINET");
    EXPECT_EQ(top.Left, 8);
    EXPECT_EQ(top.Top, 70);
    EXPECT_EQ(top.Width, 296);
    EXPECT_EQ(top.Height, 480);
    EXPECT_EQ(f->C(u"GB_CAN").Top, 556);
    EXPECT_EQ(f->C(u"GB_CAN").Height, 58);
    EXPECT_TRUE(f->C(u"GB_CAN").Visible);
    EXPECT_FALSE(f->C(u"GB_Modbus_Master").Visible);
    EXPECT_EQ(f->C(u"Btn_OK").Top, 627);
    EXPECT_EQ(f->C(u"Btn_Cancel").Top, 627);
    EXPECT_EQ(f->ClientHeight, 668);
    EXPECT_EQ(f->ClientWidth, 312);
    const TPGControl& polls = f->C(u"CB_PROFINET_En_Modbus_Poll");
    EXPECT_EQ(polls.Caption, u"En. CAN Polls");
    EXPECT_EQ(std::pair(polls.Left, polls.Top), std::pair(16, 447));
    EXPECT_EQ(std::pair(f->C(u"E_PROFINET_ModPolls_Address").Left, f->C(u"E_PROFINET_ModPolls_Address").Top),
              std::pair(147, 444));
    EXPECT_EQ(f->C(u"L_PROFINET_Port").Caption, u"Tunneling Port");
    EXPECT_TRUE(f->C(u"E_PORT").Enabled);
    EXPECT_EQ(f->C(u"E_PORT").Left, 148);
    EXPECT_EQ(f->C(u"E_PORT").Width, 128);
    EXPECT_FALSE(f->C(u"GB_Working_Mode_MBus").Visible);
}

TEST_F(ParGenForm, CollapsedBoxesStayCollapsedAcrossShowings) {
    auto f = Open(0);
    f->Btn_GB_Collapse(u"Btn_PROFINET_Collapse");
    // The collapsed box is 26 high, so GB_CAN moves up to 70+26+6=102.
    EXPECT_EQ(f->C(u"GB_PROFINET").Height, 26);
    EXPECT_FALSE(f->C(u"L_PROFINET_IP_Add").Visible);
    EXPECT_FALSE(f->C(u"Btn_PROFINET_Collapse").Visible);
    EXPECT_TRUE(f->C(u"Btn_PROFINET_Expande").Visible);
    EXPECT_EQ(f->C(u"GB_CAN").Top, 102);
    EXPECT_EQ(f->C(u"Btn_OK").Top, 102 + 58 + 13);
    EXPECT_EQ(f->ClientHeight, 102 + 58 + 54);
    f->Btn_GB_Collapse(u"Btn_CAN_Collapse");
    EXPECT_EQ(f->C(u"GB_CAN").Height, 26);
    EXPECT_FALSE(f->C(u"CAN_Baud").Visible);
    // A new showing keeps both boxes collapsed, so ClientHeight is 102+26+54.
    ASSERT_TRUE(f->FormShow());
    EXPECT_EQ(f->C(u"GB_PROFINET").Height, 26);
    EXPECT_EQ(f->ClientHeight, 102 + 26 + 54);
    f->Btn_GB_Expande(u"Btn_PROFINET_Expande");
    f->Btn_GB_Expande(u"Btn_CAN_Expande");
    EXPECT_EQ(f->C(u"GB_PROFINET").Height, 480);
    EXPECT_TRUE(f->C(u"CAN_Baud").Visible);
    // Expanding both boxes restores the full heights and the height of 668.
    EXPECT_EQ(f->ClientHeight, 668);
}

TEST_F(ParGenForm, LayoutOfModel13And35) {
    auto f = Open(13);
    EXPECT_EQ(f->C(u"GB_PROFINET").Height, 346);
    // 422 is 70+346+6, one box's gap under the PROFINET box.
    EXPECT_EQ(f->C(u"GB_EtherNetIP").Top, 422);
    EXPECT_EQ(f->C(u"GB_EtherNetIP").Height, 224);
    EXPECT_FALSE(f->C(u"E_EIP_Byte_IN").Visible);
    EXPECT_EQ(f->C(u"L_PROFINET_Port").Caption, u"Port");
    EXPECT_FALSE(f->C(u"E_PORT").Enabled);

    auto g = Open(35);
    EXPECT_FALSE(g->C(u"CB_SNMP_PROFINET_Map_Type").Visible);
    EXPECT_EQ(g->C(u"L_PROFI_SNMP_Version").Top, 313);
    EXPECT_EQ(g->C(u"CB_PROFI_SNMP_Version").Top, 312);
    EXPECT_EQ(g->C(u"CB_PROFI_SNMP_Secure_Lev").Top, 378);
    EXPECT_EQ(g->C(u"CB_PROFI_SNMP_Secure_Lev").Left, 148);
    EXPECT_EQ(g->C(u"GB_PROFINET").Height, 415);
    // For model 35, 491 is 70+415+6, OK is at 491+292+13=796 and ClientHeight is 491+292+54=837.
    EXPECT_EQ(g->C(u"GB_EtherNetIP").Top, 491);
    EXPECT_EQ(g->C(u"GB_EtherNetIP").Height, 292);
    EXPECT_TRUE(g->C(u"E_EIP_Byte_OUT").Visible);
    EXPECT_EQ(g->C(u"Btn_OK").Top, 796);
    EXPECT_EQ(g->ClientHeight, 837);
    EXPECT_EQ(g->C(u"GB_PROFINET").Caption, u" SNMP ");
    // Version "1" takes the user and security rows away at once.
    g->User_Select(u"CB_PROFI_SNMP_Version", 0);
    EXPECT_FALSE(g->C(u"E_PROFI_SNMP_User").Visible);
    // Only the version list at 312 stays, so the box ends 22 below it plus the 15 margin. Unlike
    // collapsing, this selection marks the form as changed.
    EXPECT_EQ(g->C(u"GB_PROFINET").Height, 312 + 22 + 15);
    EXPECT_TRUE(g->Is_Change);
}

TEST_F(ParGenForm, LayoutOfModel20) {
    auto f = Open(20);
    EXPECT_EQ(f->C(u"GB_PROFINET").Height, 346);
    const TPGControl& box = f->C(u"GB_SNMP");
    EXPECT_EQ(box.Top, 422);
    // The last row sits at 380; with a 22-high row and the 15 margin the box is 417.
    EXPECT_EQ(box.Height, 380 + 22 + 15);  // version "3", "NoAuth NoPriv"
    EXPECT_FALSE(f->C(u"E_SNMP_Auth_Pass").Visible);
    f->User_Select(u"CB_SNMP_Secure_Lev", 2);
    EXPECT_EQ(f->C(u"GB_SNMP").Height, 516 + 22 + 15);
    EXPECT_TRUE(f->C(u"E_SNMP_Priv_Pass").Visible);
    EXPECT_EQ(f->C(u"E_SNMP_Priv_Pass").Left, 82);
    f->User_Select(u"CB_SNMP_Secure_Lev", 1);
    EXPECT_EQ(f->C(u"GB_SNMP").Height, 448 + 22 + 15);
    EXPECT_FALSE(f->C(u"E_SNMP_Priv_Pass").Visible);
    f->User_Select(u"CB_SNMP_Version", 1);
    EXPECT_EQ(f->C(u"GB_SNMP").Height, 312 + 22 + 15);
    EXPECT_FALSE(f->C(u"CB_SNMP_Priv_Pass_Hex").Visible);
    // With version 1 the box height is 312+22+15=349, so OK sits at 422+349+13.
    EXPECT_EQ(f->C(u"Btn_OK").Top, 422 + 349 + 13);
}

TEST_F(ParGenForm, HexBoxAndPrivacyLengths) {
    // Each tuple gives a model, its pass-phrase length with Hex checked, and its length without.
    for (auto [model, hexLength, plainLength] : {std::tuple{15, 30, 15}, std::tuple{30, 32, 16}}) {
        auto f = Open(model);
        f->User_Select(u"CB_PROFI_SNMP_Secure_Lev", 2);
        f->User_Select(u"CB_PROFI_SNMP_Priv_Mode", 1);
        const TPGControl& hex = f->C(u"CB_PROFI_SNMP_Priv_Pass_Hex");
        const TPGControl& pass = f->C(u"E_PROFI_SNMP_Priv_Pass");
        EXPECT_TRUE(hex.Visible);
        EXPECT_EQ(hex.Top, f->C(u"L_PROFI_SNMP_Priv_Pass").Top - 1);
        EXPECT_EQ(hex.Left, 64);
        EXPECT_EQ(pass.Left, 110);
        EXPECT_EQ(pass.Width, 164);
        EXPECT_EQ(pass.MaxLength, plainLength);
        f->User_Click(u"CB_PROFI_SNMP_Priv_Pass_Hex");
        // The click switches MaxLength to the hex length, and the next click switches it back.
        EXPECT_EQ(pass.MaxLength, hexLength) << model;
        f->User_Click(u"CB_PROFI_SNMP_Priv_Pass_Hex");
        EXPECT_EQ(pass.MaxLength, plainLength);
        f->User_Select(u"CB_PROFI_SNMP_Priv_Mode", 0);
        EXPECT_FALSE(hex.Visible);
        // Privacy mode 0 hides the Hex box, and the pass field widens to take its place.
        EXPECT_EQ(pass.Left, 82);
        EXPECT_EQ(pass.Width, 192);
    }
}

TEST_F(ParGenForm, LayoutOfTheModbusBoxesAnd2004) {
    auto f = Open(4);
    EXPECT_TRUE(f->C(u"CB_Stop_Modbus_Master").Visible);
    EXPECT_TRUE(f->C(u"CB_En_Poll_PROFI_OK_Modbus_Master").Visible);
    EXPECT_EQ(f->C(u"E_TO_Modbus_Master").Top, 157);
    // Each box height is its last control's bottom plus 15; model 18 hides the stop-bits list, so
    // its box is shorter.
    EXPECT_EQ(f->C(u"GB_Modbus_Master").Height, 262 + 17 + 15);
    auto g = Open(18);
    EXPECT_FALSE(g->C(u"CB_Stop_Modbus_Master").Visible);
    EXPECT_EQ(g->C(u"E_TO_Modbus_Master").Top, 123);
    EXPECT_EQ(g->C(u"GB_Modbus_Master").Height, 157 + 21 + 15);
    auto h = Open(16);
    EXPECT_FALSE(h->C(u"CB_Read_IR").Visible);
    EXPECT_EQ(h->C(u"CB_ModSlave_SwapBytes").Top, 194);
    auto p = Open(2004);
    EXPECT_FALSE(p->C(u"E_PORT").Visible);
    EXPECT_EQ(p->C(u"E_Profinet_Name_Station").Top, 210);
    EXPECT_EQ(p->C(u"GB_PROFINET").Height, 246);
    // Model 2004 hides the port, so its PROFINET box is 246 high and OK sits at 70+246+13.
    EXPECT_EQ(p->C(u"Btn_OK").Top, 70 + 246 + 13);
    EXPECT_EQ(p->C(u"L_SW_Code").FontSize, 18);
}

TEST_F(ParGenForm, ValuesThatLiveElsewhereOrAreFixed) {
    // DMX: the channel count is the byte count of the chosen direction.
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>9</PROFINET_NB_IN><PROFINET_NB_OUT>77</PROFINET_NB_OUT>"
                             "<DMX_TYPE>0</DMX_TYPE></Par_Gen>");
    // With DMX type 0 the channel count shows the stored output bytes, 77.
    auto f = Open(22);
    EXPECT_EQ(f->C(u"CB_DMX_DMX").ItemIndex, 0);
    EXPECT_EQ(f->C(u"E_DMX_Num_Channel").Text, u"77");
    ASSERT_TRUE(f->Btn_OK_Click());
    TParGenFile saved = TParGenFile::Load(Path_ParGen);
    EXPECT_EQ(saved.Text(u"PROFINET_NB_IN"), u"1");
    // On OK the chosen direction gets the channel count and the other direction 1. Choosing type 1
    // swaps them.
    EXPECT_EQ(saved.Text(u"PROFINET_NB_OUT"), u"77");
    f->User_Select(u"CB_DMX_DMX", 1);
    ASSERT_TRUE(f->Btn_OK_Click());
    saved = TParGenFile::Load(Path_ParGen);
    EXPECT_EQ(saved.Text(u"PROFINET_NB_IN"), u"77");
    EXPECT_EQ(saved.Text(u"PROFINET_NB_OUT"), u"1");
    EXPECT_EQ(saved.Text(u"DMX_TYPE"), u"1");

    // Model 21 writes its fixed byte count and no automatic calculation.
    std::filesystem::remove(dir_.file("ParGen.xml"));
    // Model 21 ignores both values typed here and writes 1024 with automatic calculation off.
    f = Open(21);
    f->C(u"E_NB_OUT_PROFINET").Text = u"5";
    f->C(u"CB_Auto_Calc_Bytes").Checked = true;
    ASSERT_TRUE(f->Btn_OK_Click());
    saved = TParGenFile::Load(Path_ParGen);
    EXPECT_EQ(saved.Text(u"PROFINET_NB_OUT"), u"1024");
    EXPECT_EQ(saved.Text(u"PROFINET_AUTO_CALC_BYTE"), u"0");

    // Model 5's port is always the PROFINET port.
    dir_.write("ParGen.xml", "<Par_Gen><PROFINET_PORT>4711</PROFINET_PORT></Par_Gen>");
    // A stored 4711 is saved back as 34964.
    f = Open(5);
    ASSERT_TRUE(f->Btn_OK_Click());
    EXPECT_EQ(TParGenFile::Load(Path_ParGen).Text(u"PROFINET_PORT"), u"34964");

    // The SNMP version: a later "1" wins; none leaves version "3".
    dir_.write("ParGen.xml", "<Par_Gen><SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>1</SNMP_VERSION3></Par_Gen>");
    // Versions 1 and 3 both set give index 2; version 2 alone gives index 1; no version gives
    // index 2.
    EXPECT_EQ(Open(19)->C(u"CB_PROFI_SNMP_Version").ItemIndex, 2);
    dir_.write("ParGen.xml", "<Par_Gen><SNMP_VERSION2>1</SNMP_VERSION2></Par_Gen>");
    EXPECT_EQ(Open(19)->C(u"CB_PROFI_SNMP_Version").ItemIndex, 1);
    EXPECT_EQ(Open(20)->C(u"CB_SNMP_Version").ItemIndex, 1);
    dir_.write("ParGen.xml", "<Par_Gen/>");
    EXPECT_EQ(Open(20)->C(u"CB_SNMP_Version").ItemIndex, 2);
    // List texts are matched trimmed and in any case.
    dir_.write("ParGen.xml", "<Par_Gen><SNMP_VER3_SECURITY_LEVEL> auth nopriv</SNMP_VER3_SECURITY_LEVEL>"
                             "<SNMP_MAP>VARIABLE</SNMP_MAP></Par_Gen>");
    // " auth nopriv" and "VARIABLE" both match their lists at index 1.
    f = Open(21);
    EXPECT_EQ(f->C(u"CB_PROFI_SNMP_Secure_Lev").ItemIndex, 1);
    EXPECT_EQ(f->C(u"CB_PROFI_SNMP_Map").ItemIndex, 1);
    // Two versions, or none at all, are what the form cannot show: it says so.
    // Version 3 with authentication and no authority OK refuses (text 1836):
    // the showing says that first.
    EXPECT_EQ(errors_, std::vector<String>{});
    // The first file of model 19 gives the VERSION1 notice, and the empty file of model 20 gives a
    // VERSION3 notice. Model 21 gives the refusal first and then its own VERSION3 notice. The
    // version-2 file adds nothing.
    EXPECT_EQ(notices_, (std::vector<String>{Notice("\"Version\" (SNMP_VERSION1) from \"1\" to \"0\""),
                                             Notice("\"Version\" (SNMP_VERSION3) from \"0\" to \"1\""),
                                             u"OK and Update Device refuse what the file holds, which the form shows as "
                                             u"it stands: the general parameters \"ParGen.xml\" have no "
                                             u"\"SNMP_VER3_AUTHORITY\", and the general-parameters form refuses \"\", "
                                             u"which it takes in its place: Authority must have at least 8 characters.",
                                             Notice("\"Version\" (SNMP_VERSION3) from \"0\" to \"1\"")}));
}

TEST_F(ParGenForm, AFailedWriteIsReportedAndTheFormStaysOpen) {
    auto f = Open(4);
    // The path points into a folder that does not exist, so the write must fail.
    Path_ParGen = P("missing-folder/ParGen.xml");
    EXPECT_FALSE(f->Btn_OK_Click());
    // The failure is reported once, OK returns false so the form stays open, and no file appears.
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("missing-folder/ParGen.xml")));
}

// Positions worked out by hand from the layout rules: rows 34 apart, edits
// 21 and lists 22 high, boxes 15 under their last control, the second box 6
// under the first, OK 13 and the form's bottom 54 under the last box.
TEST_F(ParGenForm, LayoutArithmeticOfFurtherModels) {
    // Left and Top are always checked, and Height only when it is not -1.
    struct TPlace {
        const char16_t* Control;
        int Left, Top, Height;  // -1: not checked
    };
    struct TCase {
        int Model;
        std::vector<std::pair<const char16_t*, int>> Selections;  // list, position (in this order)
        std::vector<TPlace> Places;
        int Ok_Top, Client_Height;
    };
    // The cases follow the rules above: for model 4, GB_Modbus_Master starts at 70+414+6=490, OK
    // at 490+294+13=797 and the height is 490+294+54=838. For model 10, GB_MBus starts at
    // 70+437+6=513 and OK at 513+178+13=704.
    const TCase cases[] = {
        {4, {}, {{u"E_PORT", 148, 188, -1}, {u"CB_PROFINET_En_Diagnostic", 16, 347, -1},
                 {u"E_PROFINET_Diagnostic_Address", 147, 344, -1}, {u"CB_PROFINET_En_Modbus_Poll", 16, 381, -1},
                 {u"E_PROFINET_ModPolls_Address", 147, 378, -1}, {u"GB_PROFINET", 8, 70, 414},
                 {u"GB_Modbus_Master", 8, 490, 294}},
         797, 838},
        {10, {}, {{u"CB_Auto_Calc_Bytes", 8, 370, -1}, {u"E_NB_OUT_PROFINET", 145, 401, -1},
                  {u"GB_Working_Mode_MBus", 8, 272, 90}, {u"GB_PROFINET", 8, 70, 437}, {u"GB_MBus", 8, 513, 178}},
         704, 745},
        {15, {{u"CB_PROFI_SNMP_Secure_Lev", 2}, {u"CB_PROFI_SNMP_Priv_Mode", 1}},
         {{u"E_Profinet_Name_Station", 16, 308, -1}, {u"E_SNMP_PROFINET_Contact", 82, 342, -1},
          {u"E_SNMP_PROFINET_Location", 82, 376, -1}, {u"CB_PROFI_SNMP_Version", 82, 412, -1},
          {u"CB_PROFI_SNMP_Secure_Lev", 148, 478, -1}, {u"E_PROFI_SNMP_Auth_Pass", 82, 512, -1},
          {u"E_PROFI_SNMP_Priv_Pass", 110, 580, -1}, {u"CB_PROFI_SNMP_Priv_Pass_Hex", 64, 582, -1},
          {u"CB_PROFI_SNMP_Priv_Mode", 148, 614, -1}, {u"GB_PROFINET", 8, 70, 651}, {u"GB_CAN", 8, 727, 58}},
         798, 839},
        {16, {}, {{u"CB_SNMP_PROFINET_Map_Type", 82, 310, -1}, {u"GB_PROFINET", 8, 70, 347},
                  {u"GB_Modbus_Slave", 8, 423, 226}},
         662, 703},
        {16, {{u"CB_SNMP_PROFINET_Map_Type", 1}},
         {{u"CB_PROFI_SNMP_Version", 82, 346, -1}, {u"CB_PROFI_SNMP_Secure_Lev", 148, 412, -1},
          {u"GB_PROFINET", 8, 70, 449}, {u"GB_Modbus_Slave", 8, 525, 226}},
         764, 805},
        {21, {}, {{u"E_Profinet_Name_Station", 16, 208, -1}, {u"CB_Aux_Int_Dim", 184, 242, -1},
                  {u"CB_PROFI_SNMP_Version", 82, 346, -1}, {u"CB_PROFI_SNMP_Map", 148, 446, -1},
                  {u"GB_PROFINET", 8, 70, 483}, {u"GB_MBus", 8, 559, 178}},
         750, 791},
        {23, {}, {{u"E_Profinet_Name_Station", 16, 208, -1}, {u"GB_PROFINET", 8, 70, 244},
                  {u"GB_PROFIBUS_Slave", 8, 320, 192}},
         525, 566},
    };
    for (const TCase& t : cases) {
        auto f = Open(t.Model);
        // Selections are applied in the listed order before anything is measured, because each one
        // can change the rows below it.
        for (auto [name, index] : t.Selections) f->User_Select(name, index);
        for (const TPlace& p : t.Places) {
            const TPGControl& c = f->C(p.Control);
            EXPECT_TRUE(c.Visible) << t.Model << " " << StringToUtf8(p.Control);
            EXPECT_EQ(std::pair(c.Left, c.Top), std::pair(p.Left, p.Top)) << t.Model << " " << StringToUtf8(p.Control);
            if (p.Height >= 0) {
                EXPECT_EQ(c.Height, p.Height) << t.Model << " " << StringToUtf8(p.Control);
            }
        }
        EXPECT_EQ(f->C(u"Btn_OK").Top, t.Ok_Top) << t.Model;
        EXPECT_EQ(f->ClientHeight, t.Client_Height) << t.Model;
    }
}

// The notice names each field by words that tell it apart from the model's
// other fields (a check box and the field it switches, two fields of one
// caption in different boxes), and says of a field the window does not show
// that it is one.
TEST_F(ParGenForm, TheNoticeNamesEachFieldApartAndSaysWhichTheWindowHides) {
    const struct {
        int Model;
        const char16_t* Element;
        const char* Named;
    } cases[] = {
        {12, u"PROFINET_PORT", "\"Port\" in \"PROFINET\" (PROFINET_PORT)"},
        {12, u"Modbus_TCP_Slave_Port", "\"Port\" in \"Modbus TCP Slave\" (Modbus_TCP_Slave_Port)"},
        {13, u"PROFINET_PORT", "\"Port\" in \"PROFINET\" (PROFINET_PORT)"},
        {13, u"EtherNetIP_PORT", "\"Port\" in \"EtherNet/IP\" (EtherNetIP_PORT)"},
        {4, u"PROFINET_ENABLE_DIAGNOSTIC", "the check box \"Diagnostic\" (PROFINET_ENABLE_DIAGNOSTIC)"},
        {4, u"PROFINET_DIAGNOSTIC_ADDRESS", "the field of the check box \"Diagnostic\" (PROFINET_DIAGNOSTIC_ADDRESS)"},
        {4, u"PROFINET_PORT", "\"Tunneling Port\" (PROFINET_PORT)"},
        {4, u"MODBUS_MASTER_TIMEOUT", "\"TimeOut (ms)\" (MODBUS_MASTER_TIMEOUT)"},
        {2004, u"PROFINET_PORT", "\"Tunnelling Port\" (PROFINET_PORT), which this window does not show,"},
        {2004, u"MODBUS_MASTER_TIMEOUT", "\"TimeOut (ms)\" (MODBUS_MASTER_TIMEOUT), which this window does not show,"},
        {2004, u"PROFINET_ENABLE_DIAGNOSTIC",
         "the check box \"Diagnostic\" (PROFINET_ENABLE_DIAGNOSTIC), which this window does not show,"},
        {2004, u"PROFINET_IP1", "field 1 of \"IP ADDRESS\" (PROFINET_IP1)"},
        {2004, u"PROFINET_GAT3", "field 3 of the check box \"GATEWAY\" (PROFINET_GAT3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Element) + " model " + std::to_string(c.Model));
        auto f = Open(c.Model);
        // The model's item for the element; null means that the model has no such element.
        const TParGenItem* item = ParGen_Model_Item(c.Model, c.Element);
        ASSERT_NE(item, nullptr);
        // The expected name is the exact text used inside a notice, ", which this window does not
        // show," included for hidden fields.
        EXPECT_EQ(StringToUtf8(f->Field_Name(*item)), c.Named);
    }
}

// Model 2004's layout hides the port but OK checks it: a stored port that OK
// would refuse takes its default on loading, and the form counts as changed
// so that the mended file is saved (Cancel asks first).
TEST_F(ParGenForm, AnInvalidHiddenPortTakesItsDefaultAndIsSaved) {
    // changed says whether loading must mark the form changed; shown is the port displayed.
    const struct {
        int model;
        const char* stored;
        const char16_t* shown;
        bool changed;
    } cases[] = {
        {2004, "-70000", u"2000", true}, {2004, "abc", u"2000", true},
        {2004, "5000", u"2000", true},   {2004, "4711", u"4711", false},
        // A port the converter replaces by its own (10001) builds; the form keeps it as stored.
        {2004, "34964", u"34964", false}, {2004, "10000", u"10000", false},
        // A port the user sees that the converter replaces by 10001, which
        // the form refuses too: the form shows its default, and says so.
        {4, "34964", u"2000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " model " + std::to_string(c.model));
        std::string file = Golden(c.model);
        const std::string port = "<PROFINET_PORT>2000<";
        const auto at = file.find(port);
        ASSERT_NE(at, std::string::npos);
        // Only the first PROFINET_PORT of the golden file gets the stored value.
        file.replace(at, port.size(), std::string("<PROFINET_PORT>") + c.stored + "<");
        dir_.write("ParGen.xml", file);
        errors_.clear();
        questions_.clear();
        // Answering No makes Cancel on a changed form return false after asking once.
        answer_ = false;
        auto f = Open(c.model);
        EXPECT_EQ(f->C(u"E_PORT").Text, c.shown);
        EXPECT_EQ(f->Is_Change, c.changed);
        EXPECT_EQ(f->Btn_Cancel_Click(), !c.changed);
        EXPECT_EQ(questions_.size(), c.changed ? 1u : 0u);
        // Model 4 needs only the showing and Cancel checks; the saving checks below apply to 2004.
        if (c.model != 2004) continue;
        EXPECT_TRUE(f->Btn_OK_Click()) << (errors_.empty() ? "" : StringToUtf8(errors_[0]));
        // A mended file is saved as the golden one; an unmended file is saved back exactly as it
        // was stored.
        EXPECT_EQ(dir_.read("ParGen.xml"), c.changed ? Golden(2004) : file);
        // Shown again, the saved file is valid and nothing is changed.
        EXPECT_FALSE(Open(2004)->Is_Change);
    }
}

// The form shows a stored value as the converter takes it: a choice spelled
// with a blank, a sign or a leading zero is that number, and a missing
// element shows what stored projects have always built. Where the form
// cannot show that (two versions, none, a size or port its checks refuse),
// the showing names the values its OK will change, in one message.
TEST_F(ParGenForm, ItShowsWhatTheConverterGetsAndNamesWhatOKWillChange) {
    const struct {
        int Model;
        const char* Set;      // elements put into the new project's file ("" keeps it)
        const char* Removed;  // an element taken out of it (null: none)
        const char16_t* Control;
        const char16_t* Shown;  // edits: the text; lists "#n"; check boxes and buttons "1"/"0"
        const char* Changes;    // what the showing says OK will change; null: nothing
    } cases[] = {
        {19, "<SNMP_VERSION3> 1</SNMP_VERSION3>", nullptr, u"CB_PROFI_SNMP_Version", u"#2", nullptr},
        {19, "<SNMP_VERSION3>0</SNMP_VERSION3>", nullptr, u"CB_PROFI_SNMP_Version", u"#2",
         "\"Version\" (SNMP_VERSION3) from \"0\" to \"1\""},
        {35, "", "SNMP_VERSION3", u"CB_PROFI_SNMP_Version", u"#2", "\"Version\" (SNMP_VERSION3) from \"0\" to \"1\""},
        {18, "<SNMP_VERSION1>1</SNMP_VERSION1>", nullptr, u"CB_PROFI_SNMP_Version", u"#2",
         "\"Version\" (SNMP_VERSION1) from \"1\" to \"0\""},
        {4, "", "MODBUS_MASTER_SERIAL", u"CB_Serial_Modbus_Master", u"#1", nullptr},
        {4, "<MODBUS_MASTER_SERIAL> 0</MODBUS_MASTER_SERIAL>", nullptr, u"CB_Serial_Modbus_Master", u"#0", nullptr},
        {26, "", "MODBUS_SLAVE_SERIAL", u"CB_Serial_Modbus_Slave", u"#1", nullptr},
        {16, "<MODBUS_SLAVE_SERIAL>00</MODBUS_SLAVE_SERIAL>", nullptr, u"CB_Serial_Modbus_Slave", u"#0", nullptr},
        {9, "", "SERIAL_SERIAL", u"CB_Serial_Serial", u"#1", nullptr},
        {10, "<Working_mode> 1</Working_mode>", nullptr, u"RB_WM_Single_Slave_Mbus", u"1", nullptr},
        {10, "<Working_mode>2</Working_mode>", nullptr, u"RB_WM_Single_Slave_Mbus", u"0",
         "\"Single Slave Mode\" (Working_mode) from \"2\" to \"0\""},
        {22, "<DMX_TYPE> 0</DMX_TYPE>", nullptr, u"CB_DMX_DMX", u"#0", nullptr},
        {29, "<DMX_TYPE>+0</DMX_TYPE>", "PROFINET_NB_OUT", u"E_DMX_Num_Channel", u"1", nullptr},
        {10, "<PROFINET_EN_GAT> 1</PROFINET_EN_GAT>", nullptr, u"CB_EN_GAT", u"1", nullptr},
        {21, "<PROFINET_EN_GAT>01</PROFINET_EN_GAT>", nullptr, u"CB_EN_GAT", u"1", nullptr},
        {0, "<PROFINET_EN_GAT>+1</PROFINET_EN_GAT>", nullptr, u"CB_EN_GAT", u"1", nullptr},
        {8, "", "PROFINET_PORT", u"E_PORT", u"10002", nullptr},
        {4, "", "PROFINET_PORT", u"E_PORT", u"2000", "\"Tunneling Port\" (PROFINET_PORT) from \"10001\" to \"2000\""},
        {2004, "", "PROFINET_PORT", u"E_PORT", u"2000",
         "\"Tunnelling Port\" (PROFINET_PORT), which this window does not show, from \"10001\" to \"2000\""},
        {31, "", "PROFINET_NB_IN", u"E_NB_IN_PROFINET", u"1438", nullptr},
        {0, "", "PROFINET_NB_IN", u"E_NB_IN_PROFINET", u"1439",
         "\"Number Byte IN\" (PROFINET_NB_IN) from \"1440\" to \"1439\""},
        {10, "<PROFINET_NB_OUT>2000</PROFINET_NB_OUT>", nullptr, u"E_NB_OUT_PROFINET", u"1439", nullptr},
        {35, "", "EtherNetIP_Num_Byte_In", u"E_EIP_Byte_IN", u"496", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " " + c.Set + " " + (c.Removed ? c.Removed : ""));
        std::string file = Golden(c.Model);
        if (c.Removed) {
            // Removes the element from its opening tag through the first closing tag after it.
            const std::string open = std::string("<") + c.Removed + ">", close = std::string("</") + c.Removed + ">";
            const auto at = file.find(open);
            ASSERT_NE(at, std::string::npos);
            file.erase(at, file.find(close, at) + close.size() - at);
        }
        // Inserted before PROFINET_IP1; an empty Set leaves the golden file as it is.
        file.insert(file.find("<PROFINET_IP1>"), c.Set);  // the first element of a name is the one read
        dir_.write("ParGen.xml", file);
        errors_.clear();
        notices_.clear();
        auto f = Open(c.Model);
        const TPGControl& control = f->C(c.Control);
        // Brings any control's state into one text: "#n" for lists, the text for edits, and "1" or
        // "0" otherwise.
        const String shown = control.Kind == TPGKind::List    ? u"#" + IntToStr(control.ItemIndex)
                             : control.Kind == TPGKind::Edit  ? control.Text
                             : control.Checked                ? String(u"1")
                                                              : String(u"0");
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(errors_, std::vector<String>{});
        // No case may raise an error; the notice appears only where the form cannot show the
        // stored value.
        EXPECT_EQ(notices_, c.Changes ? std::vector<String>{Notice(c.Changes)} : std::vector<String>{});
        // OK takes what it shows; the second copy of an element goes only on the user's Yes.
        errors_.clear();
        // Every Yes/No question asked by default is answered Yes here, so OK goes through.
        f->Ask_Default_No = [](const String&) { return true; };
        EXPECT_TRUE(f->Btn_OK_Click()) << (errors_.empty() ? "" : StringToUtf8(errors_[0]));
    }
}
