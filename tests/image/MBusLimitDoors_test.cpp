// The converter's limits on an M-Bus network (1439 bytes of data area, 1024
// on model 21, 255 polled meters) have one verdict in one wording at every
// door, with automatic counting on or off: Update Device, the
// general-parameters form's show and OK, the PROFINET XML file (before the
// user is asked for a name), and the network editor's show, OK, import and
// Cancel. Each door takes the largest network the converter takes and
// refuses the next byte or meter.
#include "MBusImageFixture.h"
#include "descfiles/UGSDML.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const String& s) { return StringToUtf8(s); }

std::vector<std::string> Utf8(const std::vector<String>& texts) {
    std::vector<std::string> v;
    for (const String& t : texts) v.push_back(Utf8(t));
    return v;
}

// A new project's "ParGen.xml" of the model, as the form writes it, with
// the elements given set.
void Project_ParGen(const TProjectFixture& p, int model, const TKeys& texts) {
    const int saved = Model_Code;
    Model_Code = model;
    TParGenFile file = TParGenFile::New_Project();
    for (const auto& [element, text] : texts) file.Set(Utf8ToString(element), Utf8ToString(text));
    p.Raw_File("ParGen.xml", file.SaveToUtf8());
    Model_Code = saved;
}

// Values of Bytes bytes in all: variable-length ones (Dim 7) of at most the
// editor's 191 bytes each.
std::vector<std::string> Values_Of(int bytes) {
    std::vector<std::string> values;
    for (int left = bytes; left > 0; left -= 191)
        values.push_back("Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"7\" Length=\"" + std::to_string(std::min(left, 191)) + "\"");
    return values;
}
const std::string Two_Bytes = "Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\"";

std::vector<TMBus_Node> Meters(int count) { return std::vector<TMBus_Node>(count, TMBus_Node{"", {Two_Bytes}}); }

// Model 21's fixed map: node state 3 bytes, identification number 8, every value 20.
std::vector<TMBus_Node> Fixed_Slots(const std::vector<std::pair<std::string, int>>& meters) {
    std::vector<TMBus_Node> nodes;
    for (const auto& [flags, values] : meters) nodes.push_back({flags, std::vector<std::string>(values, Two_Bytes)});
    return nodes;
}

// The editor's words for each limit; the meters' names the file.
const std::string Over_1439 = "Error!! Bytes Used for the configuration are more of 1440";
const std::string Over_1024 = "Error!! Bytes Used for the configuration are more of 1024";
std::string Over_255_Meters(const std::string& file) {
    return "\"" + file + "\" holds more than 255 meters with enabled variables, the most the converter holds";
}

struct TLimit_Case {
    const char* What;
    int Model;
    TKeys ParGen;
    std::vector<TMBus_Node> Network;
    // Empty: taken. Otherwise the refusal of the network in the file named.
    std::string (*Refusal)(const std::string& file);
    int Data_Area;  // taken on model 10: the PROFINET XML file's input length
};

std::string Taken(const std::string&) { return std::string(); }
std::string Bytes_1439(const std::string&) { return Over_1439; }
std::string Bytes_1024(const std::string&) { return Over_1024; }

// Each door, with what it said.
struct TDoors {
    std::string Update_Device;
    std::vector<std::string> Form_Show;  // errors and notices of the showing, in order
    std::vector<std::string> Form_OK;    // what OK said; empty when it wrote the file
    std::vector<std::string> Editor_Show, Editor_OK;
    bool Editor_Closed = false;
};

std::string Build(const TProjectFixture& p) { return Message_Of([&] { Build_And_Write(p); }); }

void Form_Doors(const TProjectFixture& p, int model, TDoors& d) {
    const TImageSources s = p.Sources();
    TOpen open(p);
    TParGenLogic form;
    form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                  s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form.Show_Error = [&d](const String& m) { d.Form_Show.push_back(Utf8(m)); };
    form.Show_Info = [&d](const String& m) { d.Form_Show.push_back(Utf8(m)); };
    form.Ask_Default_No = [](const String&) { return false; };
    form.FormCreate();
    EXPECT_TRUE(form.FormShow());
    form.Show_Error = [&d](const String& m) { d.Form_OK.push_back(Utf8(m)); };
    form.Show_Info = form.Show_Error;
    if (!form.Btn_OK_Click()) EXPECT_FALSE(d.Form_OK.empty());
}

void Editor_Doors(const TProjectFixture& p, TDoors& d) {
    TOpen open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    for (const auto& r : dialogs.Shown) d.Editor_Show.push_back(Utf8(r.Text));
    dialogs.Shown.clear();
    ed.Btn_OK->Click();
    for (const auto& r : dialogs.Shown) d.Editor_OK.push_back(Utf8(r.Text));
    d.Editor_Closed = ed.ModalResult() == mrOk;
    // Cancel after the show leaves at once: the show has said what the file
    // keeps, and Cancel keeps it.
    TFMeter_Bus again(nullptr);
    again.AfterConstruction();
    again.FormShow(nullptr);
    dialogs.Shown.clear();
    again.Btn_Cancel->Click();
    EXPECT_EQ(again.ModalResult(), mrCancel);
    EXPECT_TRUE(dialogs.Shown.empty()) << "Cancel asked: " << Utf8(dialogs.Shown.front().Text);
}

TDoors Through_The_Doors(const TProjectFixture& p, int model) {
    TDoors d;
    d.Update_Device = Build(p);
    const std::string pargen = p.Dir().read("proj/ParGen.xml");
    Form_Doors(p, model, d);
    // A refused OK leaves the file as it was; the editor then sees what Update Device saw.
    if (!d.Form_OK.empty()) EXPECT_EQ(p.Dir().read("proj/ParGen.xml"), pargen);
    p.Raw_File("ParGen.xml", pargen);
    Editor_Doors(p, d);
    return d;
}

const std::string Shown_Refused = "OK and Update Device refuse what the file holds, which the form shows as it stands: ";

void Expect_Doors(const TLimit_Case& c, const TDoors& d) {
    const std::string refusal = c.Refusal("M_Bus.xml");
    if (refusal.empty()) {
        EXPECT_EQ(d.Update_Device, "(no error)");
        EXPECT_EQ(d.Form_Show, std::vector<std::string>{});
        EXPECT_EQ(d.Form_OK, std::vector<std::string>{});
        EXPECT_EQ(d.Editor_Show, std::vector<std::string>{});
        EXPECT_EQ(d.Editor_OK, std::vector<std::string>{});
        EXPECT_TRUE(d.Editor_Closed);
        return;
    }
    EXPECT_EQ(d.Update_Device, "The image cannot be built: " + refusal + ".");
    // Once at the showing, in the same words: as the form counts the network
    // with counting on, else as a stored value OK refuses. OK refuses the
    // file in them.
    const bool counting = std::find(c.ParGen.begin(), c.ParGen.end(),
                                    std::pair<std::string, std::string>{"PROFINET_AUTO_CALC_BYTE", "1"}) != c.ParGen.end();
    EXPECT_EQ(d.Form_Show, std::vector<std::string>{counting ? refusal : Shown_Refused + refusal + "."});
    EXPECT_EQ(d.Form_OK, std::vector<std::string>{refusal});
    EXPECT_EQ(d.Editor_Show, std::vector<std::string>{refusal});
    EXPECT_EQ(d.Editor_OK, std::vector<std::string>{refusal});
    EXPECT_FALSE(d.Editor_Closed);
}

// The PROFINET XML file of model 10: refused before the save dialog asks for
// a folder and name, or written with the data area the image builds. (The
// wizard's step asks before its own name dialog too: Program_Windows.)
void Expect_Description(const TProjectFixture& p, const TLimit_Case& c) {
    TOpen open(p);
    TScriptedDialogService dialogs;
    const std::string refusal = c.Refusal("M_Bus.xml");
    const std::string target = p.Dir().file("described.xml");
    if (refusal.empty()) dialogs.AnswerFile(Utf8ToString(target));
    Create_GSDML_File(u"described.xml");
    std::vector<std::string> boxes;
    int file_dialogs = 0;
    for (const auto& r : dialogs.Shown) {
        if (r.Kind == dkMessageBox) boxes.push_back(Utf8(r.Text));
        else ++file_dialogs;
    }
    if (refusal.empty()) {
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_EQ(file_dialogs, 1);
        const std::string written = p.Dir().read("described.xml");
        EXPECT_NE(written.find("DataType=\"OctetString\" Length=\"" + std::to_string(c.Data_Area) + "\""), std::string::npos);
        return;
    }
    EXPECT_EQ(boxes, std::vector<std::string>{refusal + "."});
    EXPECT_EQ(file_dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// "Import Network" of the network from a file beside the project, then
// Cancel: a network the converter refuses is imported only on a Yes to a
// question that names why (No keeps the project as it was), the show after
// it does not say it again, and Cancel asks before it leaves the network in
// the project. One it takes is imported and left without a word.
void Expect_Import_And_Cancel(const TProjectFixture& p, const TLimit_Case& c) {
    p.Dir().write("net.xml", p.Dir().read("proj/M_Bus.xml"));
    std::filesystem::remove(p.Project() + "/M_Bus.xml");
    const std::string refusal_there = c.Refusal("net.xml"), refusal_kept = c.Refusal("M_Bus.xml");
    TOpen open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    ASSERT_TRUE(dialogs.Shown.empty());
    const String source = Utf8ToString(p.Dir().file("net.xml"));
    if (!refusal_there.empty()) {
        dialogs.AnswerFile(source);
        dialogs.AnswerBox(IDNO);
        ed.Btn_ImportNet->Click();
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(Utf8(dialogs.Shown[1].Text),
                  "Update Device refuses the network of \"net.xml\": " + refusal_there + ". Import it all the same?");
        EXPECT_FALSE(std::filesystem::exists(p.Project() + "/M_Bus.xml"));
        dialogs.Shown.clear();
        dialogs.AnswerBox(IDYES);
    }
    dialogs.AnswerFile(source);
    ed.Btn_ImportNet->Click();
    EXPECT_EQ(p.Dir().read("proj/M_Bus.xml"), p.Dir().read("net.xml"));
    EXPECT_EQ(dialogs.Shown.size(), refusal_there.empty() ? 1u : 2u) << "the file dialog and the question only";
    dialogs.Shown.clear();
    if (!refusal_kept.empty()) {
        dialogs.AnswerBox(IDNO);
        ed.Btn_Cancel->Click();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(Utf8(dialogs.Shown[0].Text), "Update Device refuses the network that \"M_Bus.xml\" keeps: " +
                                                   refusal_kept + ". Close the window all the same?");
        EXPECT_NE(ed.ModalResult(), mrCancel);
        dialogs.Shown.clear();
        dialogs.AnswerBox(IDYES);
    }
    ed.Btn_Cancel->Click();
    EXPECT_EQ(ed.ModalResult(), mrCancel);
    EXPECT_EQ(dialogs.Shown.size(), refusal_kept.empty() ? 0u : 1u);
}

void Judge_At_Every_Door(const TLimit_Case& c) {
    SCOPED_TRACE(c.What);
    TProjectFixture p(c.Model);
    MBus_Network(p, c.Network);
    Project_ParGen(p, c.Model, c.ParGen);
    Expect_Doors(c, Through_The_Doors(p, c.Model));
    if (c.Model == 10) Expect_Description(p, c);
    Expect_Import_And_Cancel(p, c);
}

}  // namespace

// Model 10 counts its data area from the network with automatic counting on;
// with it off the stored count is the data area, but the converter still
// places every value of the network and refuses one beyond 1439 bytes. In
// single-slave mode every meter's values start at byte 4.
TEST(MBusLimitDoors, Model10HasOneVerdictAtEveryDoorCountingOnOrOff) {
    Load_Default_Texts();
    const TKeys on = {{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "7"}};
    const TKeys off = {{"PROFINET_AUTO_CALC_BYTE", "0"}, {"PROFINET_NB_OUT", "1439"}};
    const TKeys off_single = {{"PROFINET_AUTO_CALC_BYTE", "0"}, {"PROFINET_NB_OUT", "1439"}, {"Working_mode", "1"}};
    const TLimit_Case cases[] = {
        {"counting on, 1439 bytes", 10, on, {{"", Values_Of(1439)}}, Taken, 1439},
        {"counting on, 1440 bytes", 10, on, {{"", Values_Of(1440)}}, Bytes_1439, 0},
        {"counting off, 1439 bytes", 10, off, {{"", Values_Of(1439)}}, Taken, 1439},
        {"counting off, 1440 bytes", 10, off, {{"", Values_Of(1440)}}, Bytes_1439, 0},
        // 4 + 1435 and 4 + 1436 bytes.
        {"counting off, single slave, 1439 bytes", 10, off_single, {{"", Values_Of(1435)}}, Taken, 1439},
        {"counting off, single slave, 1440 bytes", 10, off_single, {{"", Values_Of(1436)}}, Bytes_1439, 0},
        // 255 meters of 2 bytes: 510.
        {"counting on, 255 meters", 10, on, Meters(255), Taken, 510},
        {"counting on, 256 meters", 10, on, Meters(256), Over_255_Meters, 0},
        {"counting off, 255 meters", 10, off, Meters(255), Taken, 1439},
        {"counting off, 256 meters", 10, off, Meters(256), Over_255_Meters, 0},
    };
    for (const TLimit_Case& c : cases) Judge_At_Every_Door(c);
}

// Model 21's data area is 1024 bytes in either SNMP map; counting does not
// apply to it.
TEST(MBusLimitDoors, Model21HasOneVerdictAtEveryDoorInEitherMap) {
    Load_Default_Texts();
    const TKeys variable = {{"SNMP_MAP", "Variable"}}, fixed = {{"SNMP_MAP", "Fixed"}};
    const TLimit_Case cases[] = {
        // The variable map: a node state of 1 byte and the values' own bytes.
        {"variable map, 1024 bytes", 21, variable, {{"Node_State=\"1\"", Values_Of(1023)}}, Taken, 0},
        {"variable map, 1025 bytes", 21, variable, {{"Node_State=\"1\"", Values_Of(1024)}}, Bytes_1024, 0},
        {"variable map, 1100 bytes", 21, variable, {{"Node_State=\"1\"", Values_Of(1099)}}, Bytes_1024, 0},
        // The fixed map: 8 + 48 x 20 + 2 x (8 + 20) = 1024; 11 + 48 x 20 + 31 + 23 = 1025.
        {"fixed map, 1024 bytes", 21, fixed,
         Fixed_Slots({{"Ident_Num=\"1\"", 48}, {"Ident_Num=\"1\"", 1}, {"Ident_Num=\"1\"", 1}}), Taken, 0},
        {"fixed map, 1025 bytes", 21, fixed,
         Fixed_Slots({{"Node_State=\"1\" Ident_Num=\"1\"", 48}, {"Node_State=\"1\" Ident_Num=\"1\"", 1}, {"Node_State=\"1\"", 1}}),
         Bytes_1024, 0},
        // The variable map: 255 meters of 2 bytes.
        {"255 meters", 21, variable, Meters(255), Taken, 0},
        {"256 meters", 21, variable, Meters(256), Over_255_Meters, 0},
    };
    for (const TLimit_Case& c : cases) Judge_At_Every_Door(c);
}

// The form counts the network at its OK, not from the count its showing
// made: a network mended meanwhile (another configurator on the project, a
// hand edit) is taken and its count written, as Update Device builds it;
// one that has outgrown the limit since is refused.
TEST(MBusLimitDoors, TheFormsOKCountsTheNetworkAsItStandsThen) {
    Load_Default_Texts();
    const struct {
        int At_Show, At_OK;
        bool Taken;
    } cases[] = {{1440, 1439, true}, {1439, 1440, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.At_Show) + " bytes at the showing, " + std::to_string(c.At_OK) + " at OK");
        TProjectFixture p(10);
        MBus_Network(p, {{"", Values_Of(c.At_Show)}});
        Project_ParGen(p, 10, {{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "7"}});
        const TImageSources s = p.Sources();
        TOpen open(p);
        TParGenLogic form;
        form.Project = TParGenProject{10, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> said;
        form.Show_Info = [](const String&) {};
        form.Show_Error = [&said](const String& m) { said.push_back(m); };
        form.FormCreate();
        ASSERT_TRUE(form.FormShow());
        EXPECT_EQ(form.C(u"E_NB_OUT_PROFINET").Text, IntToStr(c.At_Show));
        MBus_Network(p, {{"", Values_Of(c.At_OK)}});
        said.clear();
        EXPECT_EQ(form.Btn_OK_Click(), c.Taken);
        const TParGenFile written = TParGenFile::Load(s.Path_ParGen);
        if (c.Taken) {
            EXPECT_EQ(Utf8(said), std::vector<std::string>{});
            EXPECT_EQ(written.Raw(u"PROFINET_NB_OUT").value_or(u"(none)"), IntToStr(c.At_OK));
            EXPECT_EQ(Build(p), "(no error)");
            EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), static_cast<std::uint32_t>(c.At_OK));
        } else {
            EXPECT_EQ(Utf8(said), std::vector<std::string>{Over_1439});
            EXPECT_EQ(written.Raw(u"PROFINET_NB_OUT").value_or(u"(none)"), u"7");
            EXPECT_EQ(Build(p), "The image cannot be built: " + Over_1439 + ".");
        }
    }
}
