// One M-Bus network, one verdict at every door: the network editor (its
// show, its OK), the general-parameters form (its count with automatic
// counting) and "Update Device" read "M_Bus.xml" alike, take the count of
// the network when counting is on, and refuse alike what the converter
// cannot take.
#include "MBusImageFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML.h"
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

// What the editor says at its show, and at OK when asked; whether OK closed
// it; and, when asked for a number of the first meter's first value, what
// its variable page shows of it.
struct TEditor_Verdict {
    std::vector<std::string> Shown, At_OK;
    bool Closed = false;
    std::string Page;
};
TEditor_Verdict Editor(const TProjectFixture& p, bool ok, const std::string& attribute = std::string()) {
    TOpen open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    TEditor_Verdict v;
    for (const auto& d : dialogs.Shown) v.Shown.push_back(StringToUtf8(d.Text));
    dialogs.Shown.clear();
    if (!attribute.empty()) {
        const bool address = attribute.rfind("ID", 0) == 0;
        ed.TW->SetSelected(address ? ed.NODE_ORIG->Item(0) : ed.NODE_ORIG->Item(0)->Item(0));
        const std::pair<const char*, TEdit*> fields[] = {
            {"StoNumber", ed.E_Sto_Num},         {"Tariff", ed.E_Tariff},
            {"Length", ed.E_Length},             {"Position", ed.E_Position},
            {"ID_Primary", ed.E_New_Node_ID_Pri}, {"ID_Secondary", ed.E_New_Node_ID_Sec}};
        for (const auto& [name, edit] : fields)
            if (attribute == name) v.Page = StringToUtf8(edit->Text());
    }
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
// its error boxes say goes to Said, its notices to Notices when given.
std::unique_ptr<TParGenLogic> Shown_Form(const TProjectFixture& p, std::vector<String>& Said, bool& Shown,
                                         std::vector<String>* Notices = nullptr) {
    const TImageSources s = p.Sources();
    auto form = std::make_unique<TParGenLogic>();
    form->Project = TParGenProject{10, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                   s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form->Show_Error = [&Said](const String& m) { Said.push_back(m); };
    if (Notices) form->Show_Info = [Notices](const String& m) { Notices->push_back(m); };
    form->FormCreate();
    Shown = form->FormShow();
    return form;
}

// The bank files of "Update Device", or its message.
std::string Banks(const TProjectFixture& p) {
    const std::string built = Build(p);
    if (built != "(no error)") return built;
    std::string all;
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) all += p.Read_Bin(name) + "|";
    return all;
}

// The description file's input length, or its refusal.
std::string Gsdml(const TProjectFixture& p) {
    TOpen open(p);
    try {
        Read_GSDML_Sizes_MBus();
    } catch (const EDescFileError& e) {
        return "refused: " + StringToUtf8(e.Message());
    }
    return std::to_string(GSDML_Input_Len);
}

std::vector<std::string> Utf8(const std::vector<String>& texts) {
    std::vector<std::string> v;
    for (const String& t : texts) v.push_back(StringToUtf8(t));
    return v;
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
        // The show says it at once, as OK and Update Device will.
        EXPECT_EQ(editor.Shown, c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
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
        {"Node_State=\"+1\"", "", true, true, false, 0, 0, 249},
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

// A number of a polled value that the variable page refuses (a storage
// number beyond 0..4294967295 or a tariff beyond 0..1048575 on a meter read
// by type, a position beyond 1..100 on a meter read by position, a variable
// length beyond 191 on any meter; a text that is no number the page counts
// as -1) gets one verdict, in Update Device's words, at every door: the
// editor says it at its show, shows the value as stored and its OK refuses
// it; the form says it when it counts and its OK refuses the count; Update
// Device and the description file refuse the project. A number the page
// takes, or one it hides, reaches the converter as its low 32 bits (a
// length as its byte), and the editor's OK writes it back as the file held
// it, leaving the banks as they were. A position hidden on a meter read by
// type goes to the converter's byte: one past it is refused in the field's
// words.
TEST(MBusDoors, AStoredNumberHasOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    const std::string sto = "Error!! Storage Number must be between 0x00000000 and 0xFFFFFFFF";
    const std::string tariff = "Error!! Tariff must be between 0x00000 and 0xFFFFF";
    const std::string length = "Error!! Length (Variable Len) must be between 0 and 191";
    const std::string position = "Error!! Variable position must be between 1 and 100";
    const std::string byte_field = "but the converter's field holds 0 to 255";
    // Where the converter finds each number in a variable entry of "bank2.bin".
    auto image_of = [](const std::string& bank2, const std::string& attribute) -> std::uint32_t {
        const std::size_t var = U32_At(bank2, U32_At(bank2, 1) + 7);
        if (attribute == "StoNumber") return U32_At(bank2, var + 9);
        if (attribute == "Tariff") return U32_At(bank2, var + 13);
        if (attribute == "Position") return U8_At(bank2, var + 25);
        return U8_At(bank2, var + 19);
    };
    const struct {
        const char* list;  // Var_List_Type: 0 by type, 1 by position
        const char* attribute;
        const char* text;
        const char* dim;
        std::string refusal;  // the page's message; empty: taken
        std::uint32_t image;  // what the converter gets of a number taken
        int bytes;            // the data area of a network taken
    } cases[] = {
        {"0", "StoNumber", "4294967295", "1", "", 0xFFFFFFFFu, 2},
        {"0", "StoNumber", "4294967296", "1", sto, 0, 0},
        {"0", "StoNumber", "-1", "1", sto, 0, 0},
        {"0", "Tariff", "1048575", "1", "", 0xFFFFFu, 2},
        {"0", "Tariff", "1048576", "1", tariff, 0, 0},
        {"0", "Tariff", "4294967296", "1", tariff, 0, 0},
        {"1", "StoNumber", "2147483648", "1", "", 0x80000000u, 2},
        {"1", "StoNumber", "-1", "1", "", 0xFFFFFFFFu, 2},
        {"1", "Tariff", "4294967297", "1", "", 1u, 2},
        {"0", "Length", "191", "7", "", 191u, 191},
        {"0", "Length", "255", "7", length, 0, 0},
        {"1", "Length", "261", "7", length, 0, 0},
        {"1", "Position", "100", "1", "", 100u, 2},
        {"1", "Position", "1", "1", "", 1u, 2},
        {"1", "Position", "101", "1", position, 0, 0},
        {"1", "Position", "0", "1", position, 0, 0},
        {"1", "Position", "-1", "1", position, 0, 0},
        {"1", "Position", "300", "1", position, 0, 0},
        {"1", "Position", "4294967297", "1", position, 0, 0},
        {"1", "Position", "seven", "1", position, 0, 0},
        // The number rule reads a hexadecimal "x7" as 7, at every door; OK writes it as it stands.
        {"1", "Position", "x7", "1", "", 7u, 2},
        {"1", "Position", "99999999999999999999", "1", position, 0, 0},
        // Hidden on a meter read by type: the converter's byte holds 0 to 255.
        {"0", "Position", "255", "1", "", 255u, 2},
        {"0", "Position", "300", "1", byte_field, 0, 0},
        {"0", "Position", "-1", "1", byte_field, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string stored = std::string(c.attribute) + "=\"" + c.text + "\"";
        SCOPED_TRACE(std::string("list type ") + c.list + ", " + stored);
        TProjectFixture p(10);
        MBus_Network(p, {{std::string("Var_List_Type=\"") + c.list + "\"",
                          {std::string("Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"") + c.dim + "\" " + stored}}});
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
        const std::string why = c.refusal == byte_field ? c.refusal : "which its editor refuses: " + c.refusal;
        const std::string said = c.refusal.empty() ? std::string()
                                                   : "\"M_Bus.xml\": variable 1 of node 1 has \"" + std::string(c.text) +
                                                         "\" in \"" + c.attribute + "\", " + why;
        const std::vector<std::string> says = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};

        const std::string before = Banks(p);
        if (said.empty()) {
            ASSERT_EQ(before.rfind("The image cannot be built", 0), std::string::npos) << before;
            EXPECT_EQ(image_of(p.Read_Bin("bank2.bin"), c.attribute), c.image);
            EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), static_cast<std::uint32_t>(c.bytes));
            EXPECT_EQ(Gsdml(p), std::to_string(c.bytes));
        } else {
            EXPECT_EQ(before, "The image cannot be built: " + said + ".");
            EXPECT_EQ(Gsdml(p), "refused: " + said);
        }

        std::vector<String> form_said;
        bool shown = false;
        const auto form = Shown_Form(p, form_said, shown);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Utf8(form_said), says);
        const std::optional<TParGenRefusal> at_ok = form->First_Refusal();
        EXPECT_EQ(at_ok ? StringToUtf8(at_ok->Message) : std::string(), said);

        const TEditor_Verdict editor = Editor(p, true, c.attribute);
        EXPECT_EQ(editor.Shown, says);
        EXPECT_EQ(editor.Page, c.text);
        EXPECT_EQ(editor.Closed, said.empty());
        EXPECT_EQ(editor.At_OK, says);
        EXPECT_NE(p.Dir().read("proj/M_Bus.xml").find(" " + stored), std::string::npos) << "OK turned the value";
        EXPECT_TRUE(Banks(p) == before) << "the editor's OK changed what Update Device builds";
    }
}

// With automatic counting on, the form and the description file count the
// network: they apply the converter's limits as the editor's OK and Update
// Device do, at the largest network taken and one byte or meter more. The
// form says the limit in the editor's words when it counts, and its OK
// and Update Device refuse it in the same words.
TEST(MBusDoors, EveryDoorThatCountsTheNetworkAppliesTheConvertersLimits) {
    Load_Default_Texts();
    const std::string over1440 = "Error!! Bytes Used for the configuration are more of 1440";
    const std::string meters = "\"M_Bus.xml\" holds more than 255 meters with enabled variables, the most the converter holds";
    // Meters of one 16-bit value each: 2 bytes a meter.
    auto many = [](int count) { return std::vector<TMBus_Node>(count, TMBus_Node{"", {Fixed_Value}}); };
    const struct {
        const char* what;
        std::vector<TMBus_Node> network;
        int bytes;
        std::string refusal;   // the editor's words; empty: taken
        std::string form_ok;   // what the form's OK says
        std::string update;    // what Update Device says
    } cases[] = {
        {"1439 bytes", {{"", Values_Of(1439)}}, 1439, "", "", "(no error)"},
        {"1440 bytes", {{"", Values_Of(1440)}}, 1440, over1440, over1440, "The image cannot be built: " + over1440 + "."},
        {"255 meters", many(255), 510, "", "", "(no error)"},
        {"256 meters", many(256), 512, meters, meters, "The image cannot be built: " + meters + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectFixture p(10);
        MBus_Network(p, c.network);
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
        const std::vector<std::string> says = c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal};

        EXPECT_EQ(Gsdml(p), c.refusal.empty() ? std::to_string(c.bytes) : "refused: " + c.refusal);
        EXPECT_EQ(Build(p), c.update);

        std::vector<String> form_said;
        bool shown = false;
        const auto form = Shown_Form(p, form_said, shown);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Utf8(form_said), says);
        EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, IntToStr(c.bytes));
        const std::optional<TParGenRefusal> at_ok = form->First_Refusal();
        EXPECT_EQ(at_ok ? StringToUtf8(at_ok->Message) : std::string(), c.form_ok);

        const TEditor_Verdict editor = Editor(p, true);
        EXPECT_EQ(editor.Closed, c.refusal.empty());
        EXPECT_EQ(editor.At_OK, says);
    }
}

// Single-slave mode is never on with automatic counting: a file that holds
// both (a hand edit) runs in normal mode, as the form opens it. Two meters
// with node state (1 byte), identification number (4) and one 16-bit value
// (2) take 7 bytes each: 14 in normal mode; in single-slave mode each starts
// at 4 and ends at 11. The form (which says so when it opens it), the
// editor, the description file and Update Device give one mode and one data
// area.
TEST(MBusDoors, SingleSlaveModeWithCountingRunsInNormalModeAtEveryDoor) {
    Load_Default_Texts();
    const std::string single_needs = "Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable";
    const struct {
        const char* counting;
        const char* mode;
        int run_mode;       // the converter's working mode
        int data_area;      // with counting the network's, else the stored 20
        int editor_count;   // the editor's count: where the last value ends
        std::string places; // each meter: node state, identification number, value
        bool said;          // the form says it at its show
    } cases[] = {
        {"1", "1", 0, 14, 14, "[0 1 5-7][7 8 12-14]", true},
        {"1", "0", 0, 14, 14, "[0 1 5-7][7 8 12-14]", false},
        {"0", "1", 1, 20, 11, "[4 5 9-11][4 5 9-11]", false},
        {"0", "0", 0, 20, 14, "[0 1 5-7][7 8 12-14]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("counting ") + c.counting + ", Working_mode " + c.mode);
        TProjectFixture p(10);
        const TMBus_Node meter{"Node_State=\"1\" Ident_Num=\"1\"", {Fixed_Value}};
        MBus_Network(p, {meter, meter});
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "20"}, {"PROFINET_AUTO_CALC_BYTE", c.counting}, {"Working_mode", c.mode}}));

        // Update Device: the mode in the parameter stream, the data area, the places.
        ASSERT_EQ(Build(p), "(no error)");
        const std::string bank2 = p.Read_Bin("bank2.bin");
        const std::size_t stream = U32_At(bank2, 5);
        constexpr std::size_t Stream_Data_Size = 15, Stream_Mode = 24;
        EXPECT_EQ(U8_At(bank2, stream + Stream_Mode), static_cast<std::uint32_t>(c.run_mode));
        EXPECT_EQ(U16_At(bank2, stream + Stream_Data_Size), static_cast<std::uint32_t>(c.data_area));
        EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), static_cast<std::uint32_t>(c.data_area));
        std::string places;
        const std::size_t first = U32_At(bank2, 1);
        for (std::size_t n = 0; n < 2; ++n) {
            const std::size_t at = first + 23 * n, var = U32_At(bank2, at + 7);
            places += "[" + std::to_string(U16_At(bank2, at + 14)) + " " + std::to_string(U16_At(bank2, at + 17)) + " " +
                      std::to_string(U16_At(bank2, var + 3)) + "-" + std::to_string(U16_At(bank2, var + 6)) + "]";
        }
        EXPECT_EQ(places, c.places);

        EXPECT_EQ(Gsdml(p), std::to_string(c.data_area));

        std::vector<String> form_said, notices;
        bool shown = false;
        const auto form = Shown_Form(p, form_said, shown, &notices);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Utf8(form_said), c.said ? std::vector<std::string>{single_needs} : std::vector<std::string>{});
        // The converter gets what OK writes already: nothing to announce.
        EXPECT_EQ(Utf8(notices), std::vector<std::string>{});
        const TParGenFile written = form->To_File();
        EXPECT_EQ(StringToUtf8(written.Raw(u"Working_mode").value_or(u"(none)")), std::to_string(c.run_mode));
        EXPECT_EQ(StringToUtf8(written.Raw(u"PROFINET_NB_OUT").value_or(u"(none)")), std::to_string(c.data_area));

        {
            TOpen open(p);
            TScriptedDialogService dialogs;
            TFMeter_Bus ed(nullptr);
            ed.AfterConstruction();
            ed.FormShow(nullptr);
            EXPECT_EQ(ed.Calcola_Byte_Usati(), c.editor_count);
        }
    }
}

// A meter's address likewise: the kind in use (the low byte of its number)
// and the address of that kind (or the "ID" that names it) have one reading
// at every door. One the node page refuses (0..255 primary, 0..99999999
// secondary; a text that is no number counts as -1) is said at the editor's
// show, which shows it as stored, and by the form and the description file
// when they count; Update Device refuses the project and so does the
// editor's OK. A taken address reaches the node entry, most significant
// byte first, and OK writes it back (an "ID" as the address of its kind, as
// the editor always writes it).
TEST(MBusDoors, AMetersAddressHasOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    const std::string pri = "Error!! Primary ID Node M-Bus must be between 0 and 255";
    const std::string sec = "Error!! Secondary ID Node M-Bus must be between 0 and 99999999";
    const struct {
        const char* node;       // the meter's attributes
        const char* attribute;  // the address in use, as the file names it
        const char* text;       // and as it holds it
        std::string refusal;    // the page's message; empty: taken
        std::uint32_t image;    // the address the converter gets
        const char* written;    // the attribute and number the editor's OK writes
        const char* page;       // what the node page shows
    } cases[] = {
        {"ID_Primary=\"255\"", "ID_Primary", "255", "", 255u, "ID_Primary=\"255\"", "255"},
        {"ID_Primary=\"256\"", "ID_Primary", "256", pri, 0, "ID_Primary=\"256\"", "256"},
        {"ID_Primary=\"-1\"", "ID_Primary", "-1", pri, 0, "ID_Primary=\"-1\"", "-1"},
        {"ID_Primary=\"4294967297\"", "ID_Primary", "4294967297", pri, 0, "ID_Primary=\"4294967297\"", "4294967297"},
        {"ID_Primary=\"x\"", "ID_Primary", "x", pri, 0, "ID_Primary=\"x\"", "x"},
        {"ID_Primary=\"99999999999999999999\"", "ID_Primary", "99999999999999999999", pri, 0,
         "ID_Primary=\"99999999999999999999\"", "99999999999999999999"},
        {"Node_ID_Type=\"1\" ID_Secondary=\"99999999\"", "ID_Secondary", "99999999", "", 99999999u,
         "ID_Secondary=\"99999999\"", "99999999"},
        {"Node_ID_Type=\"1\" ID_Secondary=\"100000000\"", "ID_Secondary", "100000000", sec, 0,
         "ID_Secondary=\"100000000\"", "100000000"},
        // A kind beyond 32 bits keeps its low byte too, 1: the secondary one.
        {"Node_ID_Type=\"4294967297\" ID_Primary=\"300\" ID_Secondary=\"5\"", "ID_Secondary", "5", "", 5u,
         "ID_Secondary=\"5\"", "5"},
        // 257's low byte, 1: the secondary one.
        {"Node_ID_Type=\"257\" ID_Primary=\"300\" ID_Secondary=\"5\"", "ID_Secondary", "5", "", 5u,
         "ID_Secondary=\"5\"", "5"},
        {"ID=\"255\" ID_Primary=\"7\"", "ID", "255", "", 255u, "ID_Primary=\"255\"", "255"},
        {"ID=\"5000000000\" ID_Primary=\"7\"", "ID", "5000000000", pri, 0, "ID_Primary=\"5000000000\"", "5000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        TProjectFixture p(10);
        MBus_Network(p, {{c.node, {Fixed_Value}}});
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
        const std::string said = c.refusal.empty() ? std::string()
                                                   : "\"M_Bus.xml\": node 1 has \"" + std::string(c.text) + "\" in \"" +
                                                         c.attribute + "\", which its editor refuses: " + c.refusal;
        const std::vector<std::string> says = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};

        const std::string before = Banks(p);
        if (said.empty()) {
            ASSERT_EQ(before.rfind("The image cannot be built", 0), std::string::npos) << before;
            const std::string bank2 = p.Read_Bin("bank2.bin");
            const std::size_t entry = U32_At(bank2, 1);
            const std::uint32_t address = U8_At(bank2, entry + 1) << 24 | U8_At(bank2, entry + 2) << 16 |
                                          U8_At(bank2, entry + 3) << 8 | U8_At(bank2, entry + 4);
            EXPECT_EQ(address, c.image);
            EXPECT_EQ(Gsdml(p), "2");
        } else {
            EXPECT_EQ(before, "The image cannot be built: " + said + ".");
            EXPECT_EQ(Gsdml(p), "refused: " + said);
        }

        std::vector<String> form_said;
        bool shown = false;
        const auto form = Shown_Form(p, form_said, shown);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Utf8(form_said), says);

        const std::string page_field = std::string(c.written).substr(0, std::string(c.written).find('='));
        const TEditor_Verdict editor = Editor(p, true, page_field);
        EXPECT_EQ(editor.Shown, says);
        EXPECT_EQ(editor.Page, c.page);
        EXPECT_EQ(editor.Closed, said.empty());
        if (said.empty())
            EXPECT_NE(p.Dir().read("proj/M_Bus.xml").find(std::string(" ") + c.written), std::string::npos)
                << "OK turned the address";
        else
            EXPECT_EQ(p.Dir().read("proj/M_Bus.xml"), MBus_Network_Xml({{c.node, {Fixed_Value}}})) << "OK wrote it";
        EXPECT_TRUE(Banks(p) == before) << "the editor's OK changed what Update Device builds";
    }
}

// The frame count a meter is read to: the converter gets the stored index
// plus 1 in a byte, for a number of any length (250, every frame, for a
// missing index), and the editor's OK without a change gives it the same,
// for an index its list holds or not. A text that is no number is refused
// (MBusNumbers).
TEST(MBusDoors, TheFrameCountHasOneReadingAtEveryDoor) {
    Load_Default_Texts();
    const struct {
        const char* node;
        std::uint32_t frames;
    } cases[] = {
        {"Cut_After=\"0\"", 1},           {"Cut_After=\"249\"", 250},
        {"Cut_After=\"250\"", 251},       {"Cut_After=\"255\"", 256 % 256},
        {"Cut_After=\"-1\"", 0},          {"Cut_After=\"2147483647\"", 2147483648u % 256},
        {"Cut_After=\"x7\"", 8},          {"", 250},
        {"Cut_After=\"4294967297\"", 2},  {"Cut_After=\"99999999999999999999\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        TProjectFixture p(10);
        MBus_Network(p, {{c.node, {Fixed_Value}}});
        p.ParGen(MBus_ParGen());
        const std::string before = Banks(p);
        ASSERT_EQ(before.rfind("The image cannot be built", 0), std::string::npos) << before;
        const std::string bank2 = p.Read_Bin("bank2.bin");
        EXPECT_EQ(U8_At(bank2, U32_At(bank2, 1) + 22), c.frames);
        const TEditor_Verdict editor = Editor(p, true);
        EXPECT_TRUE(editor.Closed);
        EXPECT_TRUE(Banks(p) == before) << "the editor's OK changed what Update Device builds";
    }
}
