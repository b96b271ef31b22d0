// One M-Bus network, one verdict at every door: the network editor (its
// show, its OK), the general-parameters form (its count with automatic
// counting) and "Update Device" read "M_Bus.xml" alike, take the count of
// the network when counting is on, and refuse alike what the converter
// cannot take.
#include "MBusImageFixture.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "mbus/MBusNetwork.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

// The open project as the editor finds it in the globals.
class TOpen {
public:
    explicit TOpen(const TProjectFixture& p)
        : model_(Model_Code), dir_(Project_Dir), mbus_(Path_M_Bus), pargen_(Path_ParGen) {
        const TImageSources s = p.Sources();
        Model_Code = s.Model_Code;
        Project_Dir = s.Project_Dir;
        Path_M_Bus = s.Path_M_Bus;
        Path_ParGen = s.Path_ParGen;
    }
    ~TOpen() {
        Model_Code = model_;
        Project_Dir = dir_;
        Path_M_Bus = mbus_;
        Path_ParGen = pargen_;
    }

private:
    int model_;
    String dir_, mbus_, pargen_;
};

// What the editor says at its show, and at OK when asked; whether OK closed it.
struct TEditor_Verdict {
    std::vector<std::string> Shown, At_OK;
    bool Closed = false;
};
TEditor_Verdict Editor(const TProjectFixture& p, bool ok) {
    TOpen open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    TEditor_Verdict v;
    for (const auto& d : dialogs.Shown) v.Shown.push_back(StringToUtf8(d.Text));
    dialogs.Shown.clear();
    if (ok) {
        ed.Btn_OK->Click();
        for (const auto& d : dialogs.Shown) v.At_OK.push_back(StringToUtf8(d.Text));
        v.Closed = ed.ModalResult() == mrOk;
    }
    return v;
}

std::string Build(const TProjectFixture& p) {
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        return StringToUtf8(e.Message());
    }
    return "(no error)";
}

// A value of Bytes bytes: variable-length (Dim 7) up to the editor's 191.
std::vector<std::string> Values_Of(int bytes) {
    std::vector<std::string> values;
    for (int left = bytes; left > 0; left -= 191)
        values.push_back("Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"7\" Length=\"" + std::to_string(std::min(left, 191)) + "\"");
    return values;
}
const std::string Fixed_Value = "Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\"";

// Model 10's general-parameters form of the project, made and shown; what
// it says goes to Said.
std::unique_ptr<TParGenLogic> Shown_Form(const TProjectFixture& p, std::vector<String>& Said, bool& Shown) {
    const TImageSources s = p.Sources();
    auto form = std::make_unique<TParGenLogic>();
    form->Project = TParGenProject{10, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                   s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form->Show_Error = [&Said](const String& m) { Said.push_back(m); };
    form->FormCreate();
    Shown = form->FormShow();
    return form;
}

}  // namespace

// With automatic counting on, the data area is the network's: one meter
// whose values end at byte 11 (node state 1, identification number 4, a
// 32-bit and a 16-bit value) builds a data area of 11 bytes and the form
// shows 11, whatever the stored count; with counting off the stored count
// stays the converter's.
TEST(MBusDoors, WithCountingOnTheDataAreaIsTheNetworksWhateverTheStoredCount) {
    Load_Default_Texts();
    const struct {
        const char* counting;
        const char* stored;  // nullptr: no count stored
        std::uint32_t area;
    } cases[] = {
        {"1", "2", 11},  {"1", "10", 11},  {"1", "11", 11},   {"1", "1439", 11}, {"1", "abc", 11},
        {"1", nullptr, 11}, {"1", "-5", 11}, {"1", "4294967307", 11}, {" 1", "10", 11},
        {"0", "10", 10}, {"0", "1439", 1439},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.counting) + " / " + (c.stored ? c.stored : "(none)"));
        TProjectFixture p(10);
        MBus_Network(p, {{"Node_State=\"1\" Ident_Num=\"1\"",
                          {"Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\"", "Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\""}}});
        TKeys keys = MBus_ParGen({{"PROFINET_AUTO_CALC_BYTE", c.counting}});
        if (c.stored) keys.push_back({"PROFINET_NB_OUT", c.stored});
        p.ParGen(keys);
        const std::string built = Build(p);
        ASSERT_EQ(built, "(no error)");
        EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), c.area);
        EXPECT_EQ(U32_At(p.Read_Bin("bank1.bin"), 364), c.area);
        if (c.area == 11) {
            std::vector<String> said;
            bool shown = false;
            const auto form = Shown_Form(p, said, shown);
            ASSERT_TRUE(shown);
            EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, u"11");
        }
    }
}

// The data area's limit and the converter's 255 meters, at the largest
// network each model takes and one byte or meter more: Update Device
// refuses what the editor's OK refuses, in the editor's words, on every
// M-Bus model and mode.
TEST(MBusDoors, UpdateDeviceAndTheEditorRefuseAlikeBeyondTheLimits) {
    Load_Default_Texts();
    const std::string over1440 = "Error!! Bytes Used for the configuration are more of 1440";
    const std::string over1024 = "Error!! Bytes Used for the configuration are more of 1024";
    const std::string meters = "\"M_Bus.xml\" holds more than 255 meters with enabled variables, the most the converter holds";
    // Meters of a fixed-map network (model 21): node state 3 bytes, identification 8, values 20.
    auto fixed = [](std::vector<std::pair<std::string, int>> shape) {
        std::vector<TMBus_Node> nodes;
        for (const auto& [flags, values] : shape) nodes.push_back({flags, std::vector<std::string>(values, Fixed_Value)});
        return nodes;
    };
    auto many = [](int count, int without) {
        std::vector<TMBus_Node> nodes(count, TMBus_Node{"", {Fixed_Value}});
        for (int i = 0; i < without; ++i) nodes[i].Variables = {"Enable=\"0\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\""};
        return nodes;
    };
    const TKeys normal = MBus_ParGen({{"PROFINET_NB_OUT", "1439"}, {"Working_mode", "0"}});
    const TKeys single = MBus_ParGen({{"PROFINET_NB_OUT", "1439"}, {"Working_mode", "1"}});
    const struct {
        const char* what;
        int model;
        TKeys keys;
        std::vector<TMBus_Node> network;
        std::string refusal;  // empty: taken
    } cases[] = {
        {"10 normal, 1439 bytes", 10, normal, {{"", Values_Of(1439)}}, ""},
        {"10 normal, 1440 bytes", 10, normal, {{"", Values_Of(1440)}}, over1440},
        {"10 single slave, 1439 bytes", 10, single, {{"", Values_Of(1435)}}, ""},
        {"10 single slave, 1440 bytes", 10, single, {{"", Values_Of(1436)}}, over1440},
        {"10, the hostile 65535 bytes", 10, normal, {{"", Values_Of(65535)}}, over1440},
        {"21 variable map, 1024 bytes", 21, MBus_ParGen({{"SNMP_MAP", "VARIABLE"}}), {{"Node_State=\"1\"", Values_Of(1023)}}, ""},
        {"21 variable map, 1025 bytes", 21, MBus_ParGen({{"SNMP_MAP", "VARIABLE"}}), {{"Node_State=\"1\"", Values_Of(1024)}}, over1024},
        {"21 fixed map, 1024 bytes", 21, MBus_ParGen({{"SNMP_MAP", "FIXED"}}),
         fixed({{"Ident_Num=\"1\"", 48}, {"Ident_Num=\"1\"", 1}, {"Ident_Num=\"1\"", 1}}), ""},
        {"21 fixed map, 1025 bytes", 21, MBus_ParGen({{"SNMP_MAP", "FIXED"}}),
         fixed({{"Node_State=\"1\" Ident_Num=\"1\"", 48}, {"Node_State=\"1\" Ident_Num=\"1\"", 1}, {"Node_State=\"1\"", 1}}), over1024},
        {"255 meters", 10, normal, many(255, 0), ""},
        {"256 meters", 10, normal, many(256, 0), meters},
        {"300 meters, 45 without an enabled value", 10, normal, many(300, 45), ""},
        {"300 meters", 21, MBus_ParGen({{"SNMP_MAP", "VARIABLE"}}), many(300, 0), meters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectFixture p(c.model);
        MBus_Network(p, c.network);
        p.ParGen(c.keys);
        const TEditor_Verdict editor = Editor(p, true);
        EXPECT_EQ(editor.Shown, std::vector<std::string>{});
        const std::string built = Build(p);
        if (c.refusal.empty()) {
            EXPECT_TRUE(editor.Closed);
            EXPECT_EQ(editor.At_OK, std::vector<std::string>{});
            EXPECT_EQ(built, "(no error)");
        } else {
            EXPECT_FALSE(editor.Closed);
            EXPECT_EQ(editor.At_OK, std::vector<std::string>{c.refusal});
            EXPECT_EQ(built, "The image cannot be built: " + c.refusal + ".");
        }
    }
}

// With automatic counting on, the form counts the network too: it shows
// 1439 and the image builds a data area of 1439 bytes; at 1440 the form
// refuses the count, the editor's OK refuses the network and Update Device
// refuses the project.
TEST(MBusDoors, WithCountingOnTheFormTheEditorAndTheImageStopAtTheSameByte) {
    Load_Default_Texts();
    for (const int bytes : {1439, 1440}) {
        SCOPED_TRACE(bytes);
        TProjectFixture p(10);
        MBus_Network(p, {{"", Values_Of(bytes)}});
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
        std::vector<String> said;
        bool shown = false;
        const auto form = Shown_Form(p, said, shown);
        ASSERT_TRUE(shown);
        EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, IntToStr(bytes));
        EXPECT_EQ(form->First_Refusal().has_value(), bytes > 1439);
        const std::string built = Build(p);
        if (bytes > 1439) {
            EXPECT_EQ(built.rfind("The image cannot be built: ", 0), 0u) << built;
        } else {
            EXPECT_EQ(built, "(no error)");
            EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), 1439u);
        }
        const TEditor_Verdict editor = Editor(p, true);
        EXPECT_EQ(editor.Closed, bytes <= 1439);
        EXPECT_EQ(editor.At_OK, bytes <= 1439 ? std::vector<std::string>{}
                                              : std::vector<std::string>{"Error!! Bytes Used for the configuration are more of 1440"});
    }
}

// The editor reads "M_Bus.xml" as the image does: a hand-written spelling
// shows what the converter gets, and OK writes it so.
TEST(MBusDoors, TheEditorReadsEveryAttributeAsTheImageDoes) {
    Load_Default_Texts();
    const struct {
        const char* node;   // attributes of the one meter
        const char* value;  // attributes of its one value
        bool enabled, nodeState, ident;
        int type, length, cutAfter;
    } cases[] = {
        {"Node_State=\" 1\"", "", true, true, false, 0, 0, 249},
        {"Ident_Num=\" 1\"", "", true, false, true, 0, 0, 249},
        {"Node_State=\"257\"", "", true, true, false, 0, 0, 249},
        {"Enable_Node=\"2\"", "", false, false, false, 0, 0, 249},
        {"Enable_Node=\"\"", "", false, false, false, 0, 0, 249},
        {"Enable_Node=\"Y\"", "", false, false, false, 0, 0, 249},
        {"Enable_Node=\" 1\"", "", true, false, false, 0, 0, 249},
        {"Enable_Node=\"1\" Cut_After=\" 3\"", "", true, false, false, 0, 0, 3},
        {"", "Type=\" 20\"", true, false, false, 20, 0, 249},
        {"", "Dim=\"7\" Length=\" 5\"", true, false, false, 0, 5, 249},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " / " + c.value);
        TempDir dir;
        dir.write("M_Bus.xml", std::string("<M-Bus_Network><Nodo Descrizione=\"m\" ") + c.node +
                                   "><Variabile Desc=\"v\" Enable=\"1\" Fun_Field=\"0\" " +
                                   (std::string(c.value).find("Type") == std::string::npos ? "Type=\"0\" " : "") +
                                   (std::string(c.value).find("Dim") == std::string::npos ? "Dim=\"1\" " : "") +
                                   c.value + "/></Nodo></M-Bus_Network>");
        TNodi_List list;
        ASSERT_EQ(Read_MBus_Network(Utf8ToString(dir.file("M_Bus.xml")), 10, list), u"");
        ASSERT_EQ(list.size(), 1u);
        const TNodo& n = *list[0];
        EXPECT_EQ(n.Enable, c.enabled);
        EXPECT_EQ(n.Node_State == 1, c.nodeState);
        EXPECT_EQ(n.Ident_Num == 1, c.ident);
        EXPECT_EQ(n.Cut_After, c.cutAfter);
        ASSERT_EQ(n.Var_List.size(), 1u);
        EXPECT_EQ(n.Var_List[0]->Type_Of_Data, c.type);
        EXPECT_EQ(n.Var_List[0]->Length, c.length);
    }
}

// A file every door judges alike: taken by all, or refused by all (the
// editor says so at its show, the form when it counts, Update Device).
TEST(MBusDoors, OneFileGetsOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    const struct {
        const char* what;
        std::vector<TMBus_Node> network;
        bool taken;
    } cases[] = {
        {"values enabled \"Y\" without their numbers", {{"", {"Enable=\"Y\"", "Enable=\"Y\""}}}, false},
        {"a disabled value without a type", {{"", {"Enable=\"0\" Fun_Field=\"0\" Dim=\"1\"", Fixed_Value}}}, false},
        {"a disabled meter's value without a size", {{"Enable_Node=\"0\"", {"Enable=\"1\" Type=\"0\" Fun_Field=\"0\""}}, {"", {Fixed_Value}}}, false},
        {"a type that is no number", {{"", {"Enable=\"1\" Type=\"x\" Fun_Field=\"0\" Dim=\"1\""}}}, false},
        {"a type and a size written \" 20\", \" 5\"", {{"", {"Enable=\"1\" Type=\" 20\" Fun_Field=\" 0\" Dim=\" 5\""}}}, true},
        {"values without a description", {{"", {"Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\""}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectFixture p(10);
        std::string xml = MBus_Network_Xml(c.network);
        // The fixture's values carry a description; these take theirs away where asked.
        if (std::string(c.what) == "values without a description")
            for (std::size_t at; (at = xml.find(" Desc=\"value\"")) != std::string::npos;) xml.erase(at, 13);
        p.Raw_File("M_Bus.xml", xml);
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "1439"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));

        const TEditor_Verdict editor = Editor(p, false);
        EXPECT_EQ(editor.Shown.empty(), c.taken);

        std::vector<String> said;
        bool shown = false;
        const auto form = Shown_Form(p, said, shown);
        EXPECT_EQ(said.empty(), c.taken);

        EXPECT_EQ(Build(p) == "(no error)", c.taken) << Build(p);
    }
}
