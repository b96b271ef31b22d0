// A value stored in "ParGen.xml" goes through several doors: the
// general-parameters form (loaded from the file, then OK), "Update Device"
// (the image builder and its bank files), the PROFINET XML file and the
// diagnostics window. Each door must give it the same verdict and the same
// value: every element of every model, spelled in odd ways, builds the same
// bank files before and after the form's OK unless the form said so when it
// was shown; and a name of station of the table gets the same rule in the
// refusal and, when taken, the same name in the field, in the image's bytes
// and in the description file.
#include "ImageFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "image/ImageBuild.h"
#include "image/UAdvanceFunctions.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// What one door made of the name: its refusal, or the name it took.
struct TVerdict {
    std::optional<String> Refusal;
    String Name;
    String Implementation;  // the description file's other attribute that names the station
};

TVerdict Refused(const String& message) { return {message, String(), String()}; }
TVerdict Taken(const String& name, const String& implementation = String()) {
    return {std::nullopt, name, implementation};
}

std::string Utf8(const String& s) { return StringToUtf8(s); }

class ParGenDoors : public ::testing::Test {
protected:
    void SetUp() override {
        Load_Default_Texts();
        saved_model_ = Model_Code;
        saved_path_ = Path_ParGen;
    }
    void TearDown() override {
        Model_Code = saved_model_;
        Path_ParGen = saved_path_;
    }

    // The form shown on the project, then OK: its message, or the field's text.
    static TVerdict Form(const TProjectFixture& p, int model, const String& field = u"E_Profinet_Name_Station") {
        const TImageSources s = p.Sources();
        TParGenLogic form;
        form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> shown;
        form.Show_Error = [&shown](const String& m) { shown.push_back(m); };
        form.FormCreate();
        EXPECT_TRUE(form.FormShow());
        shown.clear();
        if (form.Btn_OK_Click()) return Taken(form.C(field).Text);
        EXPECT_EQ(shown.size(), 1u);
        return Refused(shown.empty() ? String() : shown.front());
    }

    // "Update Device": the image built and its bank files written; the name
    // is what the main block in the first bank file holds at +80.
    static TVerdict Image(const TProjectFixture& p, const std::string& bank) {
        try {
            Build_And_Write(p);
        } catch (const EImageError& e) {
            return Refused(Utf8ToString(e.what()));
        }
        const std::string bytes = p.Read_Bin(bank);
        EXPECT_GE(bytes.size(), 96u);
        const std::string field = bytes.substr(80, 16);
        EXPECT_EQ(field.back(), '\0') << "the field's last byte stays zero";
        return Taken(Utf8ToString(field.substr(0, field.find('\0'))));
    }

    // The PROFINET XML file: the name the access point carries.
    TVerdict Description(const TProjectFixture& p, int model) {
        Model_Code = model;
        Path_ParGen = p.Sources().Path_ParGen;
        const std::string out = p.Dir().file("out.xml");
        std::filesystem::remove(out);
        try {
            EXPECT_TRUE(Write_GSDML_For_Model(Utf8ToString(out)));
        } catch (const EDescFileError& e) {
            EXPECT_FALSE(std::filesystem::exists(out)) << "a refused name writes no file";
            return Refused(e.Message());
        }
        TXmlDocument doc;
        doc.LoadFromFile(Utf8ToString(out));
        TXmlNode dap = doc.DocumentElement();
        for (const char16_t* n : {u"ProfileBody", u"ApplicationProcess", u"DeviceAccessPointList", u"DeviceAccessPointItem"})
            dap = dap.ChildNode(n);
        return Taken(dap.AttributeOr(u"DNS_CompatibleName", u"?"), dap.AttributeOr(u"ImplementationType", u"?"));
    }

private:
    int saved_model_ = 0;
    String saved_path_;
};

// Dotted labels of the given lengths, of letters.
String Labels(std::initializer_list<std::size_t> lengths) {
    String name;
    for (std::size_t n : lengths) name += (name.empty() ? String() : String(u".")) + String(n, u'a');
    return name;
}

TEST_F(ParGenDoors, EveryDoorTakesAndRefusesTheSameNames) {
    const struct {
        String Stored;
        int Rule;     // the text of the rule broken; 0: taken
        String Name;  // the name taken
    } cases[] = {
        {u"PLANT-4", 0, u"plant-4"},
        {u"devicename1", 0, u"devicename1"},
        {u"Plc-1.Line2", 0, u"plc-1.line2"},
        {u"abcdefghijklmno", 0, u"abcdefghijklmno"},  // 15 characters, the whole field
        {u"abcdefghijklmnop", 1320, {}},              // 16
        {u"profibus-slave-station", 1320, {}},        // 22, whose first 15 end with "-"
        {Labels({63, 63, 63, 49}), 1320, {}},         // 241, labels of 63
        {Labels({63}), 1320, {}},
        {Labels({64}), 1320, {}},
        {u"port-123", 1295, {}},
        {u"PORT-123", 1295, {}},
        {u"port-123.line", 1295, {}},
        {u"port-123-45678", 1295, {}},
        {u"port-1234", 0, u"port-1234"},
        {u"port-123x", 0, u"port-123x"},
        {u"port-123-4567x", 0, u"port-123-4567x"},
        {u"line.port-123", 0, u"line.port-123"},
        {u"192.168.0.5", 1294, {}},
        {u"999.0.0.1", 1294, {}},
        {u"1.2.3", 0, u"1.2.3"},
        {u"-lead", 1293, {}},
        {u"trail-", 1293, {}},
        {u"a.-b", 1293, {}},
        {u"", 1292, {}},
        {u"a..b", 1292, {}},
        {u"   ", 1291, {}},
        {u" plc-1", 1291, {}},
        {u"St\u00C4tion", 1291, {}},
        {u"plc\u20AC", 1291, {}},
        {u"boiler_1", 1291, {}},
    };
    // A model of each description file's encoding and family; the first bank
    // file holds the main block first.
    const struct {
        int Model;
        const char* Bank;
    } models[] = {{4, "bank.bin"}, {0, "bank1.bin"}, {26, "bank.bin"}};
    for (const auto& m : models) {
        for (const auto& c : cases) {
            SCOPED_TRACE("model " + std::to_string(m.Model) + " name \"" + Utf8(c.Stored) + "\"");
            TProjectFixture p(m.Model);
            p.ParGen({{"PROFINET_NAME_STA", Utf8(c.Stored)}});
            // The form last: its OK writes the file again.
            const TVerdict image = Image(p, m.Bank);
            const TVerdict description = Description(p, m.Model);
            const TVerdict form = Form(p, m.Model);
            if (!c.Rule) {
                EXPECT_FALSE(form.Refusal) << Utf8(form.Refusal.value_or(String()));
                EXPECT_FALSE(image.Refusal) << Utf8(image.Refusal.value_or(String()));
                EXPECT_FALSE(description.Refusal) << Utf8(description.Refusal.value_or(String()));
                EXPECT_EQ(Utf8(form.Name), Utf8(c.Name));
                EXPECT_EQ(Utf8(image.Name), Utf8(c.Name));
                EXPECT_EQ(Utf8(description.Name), Utf8(c.Name));
                EXPECT_EQ(Utf8(description.Implementation), Utf8(c.Name));
                continue;
            }
            // The form quotes its field, which shows the name as it reads it;
            // the builder and the description file quote the file's text.
            const String rule = Lang_Table[c.Rule];
            EXPECT_EQ(Utf8(form.Refusal.value_or(u"(taken)")),
                      Utf8(u"Error PROFINET!! Name of Station \"" + AnsiLowerCase(c.Stored) + u"\": " + rule));
            EXPECT_EQ(Utf8(image.Refusal.value_or(u"(taken)")),
                      Station_Refusal(Utf8(c.Stored)) + Utf8(rule) + ".");
            EXPECT_EQ(Utf8(description.Refusal.value_or(u"(taken)")),
                      Utf8(u"The Name of Station \"" + c.Stored + u"\" cannot name a PROFINET device: " + rule +
                           u". The PROFINET XML file was not written."));
        }
    }
}

// An SNMP agent's name keeps the form's rule (at most 15 characters, no
// blanks) and none of the controller's: the form and the builder agree on it,
// and the image holds it as the form shows it, in lower case.
TEST_F(ParGenDoors, SNMPNamesAreTakenAsTheFormShowsThem) {
    const struct {
        int Model;
        const char* Element;
        const char16_t* Control;
        bool Cpu2;  // the name's field is in the second processor's block
        std::size_t Offset;
    } fields[] = {
        {35, "PROFINET_NAME_STA", u"E_Profinet_Name_Station", true, 1396},
        {18, "PROFINET_NAME_STA", u"E_Profinet_Name_Station", false, 440},
        {20, "SNMP_Name_of_Station", u"E_SNMP_Name_Of_Station", false, 440},
    };
    const struct {
        const char* Stored;
        const char* Name;  // null: refused
    } cases[] = {
        {"SnmpName", "snmpname"},
        {"Agent_1.PORT-001", nullptr},  // 16 characters
        {"Agent_1.PORT-01", "agent_1.port-01"},
        {"Snmp Name", nullptr},
    };
    for (const auto& f : fields) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Stored) + " model " + std::to_string(f.Model));
            TProjectFixture p(f.Model);
            TKeys keys = {{f.Element, c.Stored}};
            if (f.Model == 20) keys.insert(keys.end(), {{"PROFINET_NB_IN", "1023"}, {"PROFINET_NB_OUT", "1023"}});
            p.ParGen(keys);
            std::string refusal = "(taken)";
            std::string field;
            try {
                const std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
                const Byte* block = f.Cpu2 ? image->CPU2_Param_Block.Data() : image->Main_Param_Block.Data();
                field.assign(reinterpret_cast<const char*>(block) + f.Offset, 16);
            } catch (const EImageError& e) {
                refusal = e.what();
            }
            const TVerdict form = Form(p, f.Model, f.Control);
            if (c.Name) {
                EXPECT_EQ(refusal, "(taken)");
                EXPECT_EQ(field, std::string(c.Name) + std::string(16 - std::strlen(c.Name), '\0'));
                EXPECT_EQ(Utf8(form.Refusal.value_or(u"")), "");
                EXPECT_EQ(Utf8(form.Name), c.Name);
                continue;
            }
            EXPECT_EQ(Utf8(form.Refusal.value_or(u"(taken)")), Utf8(Lang_Table[1113]));
            EXPECT_NE(refusal.find(Utf8(Lang_Table[1113])), std::string::npos) << refusal;
        }
    }
}

// ---------------------------------------------------------------------------
// Every element of every model, spelled in odd ways
// ---------------------------------------------------------------------------

// A stored text of one element: missing, or a text, or two elements of that
// name (the first one counts wherever the file is read). Typed values take
// the cases marked Typed; choices (flags, list positions) take them all.
struct TOdd {
    const char* Name;
    std::optional<std::string> Text;
    std::optional<std::string> Second;
    bool Typed = true;
};

const TOdd Odd_Texts[] = {
    {"missing", std::nullopt, std::nullopt},
    {"\" 1\"", " 1", std::nullopt},
    {"\"+1\"", "+1", std::nullopt, false},
    {"\"01\"", "01", std::nullopt, false},
    {"\"0\"", "0", std::nullopt},
    {"\" 0\"", " 0", std::nullopt, false},
    {"\"2\"", "2", std::nullopt, false},
    {"\"abc\"", "abc", std::nullopt},
    {"two elements", "0", "1"},
};

// The file with the element's text replaced (or added before the root's
// end, or removed).
std::string With_Odd(std::string file, const std::string& element, const TOdd& odd) {
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    std::string text;
    if (odd.Text) text = open + *odd.Text + close;
    if (odd.Second) text += open + *odd.Second + close;
    // An empty element is written as <Name/>.
    const std::string empty = "<" + element + "/>";
    if (const std::size_t at = file.find(empty); at != std::string::npos) return file.replace(at, empty.size(), text);
    const std::size_t at = file.find(open);
    if (at == std::string::npos) return file.insert(file.find("</Par_Gen>"), text);
    const std::size_t end = file.find(close, at) + close.size();
    return file.replace(at, end - at, text);
}

// A text as an element of the file holds it.
std::string Xml_Text(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

// The first element's text of that name in a file's bytes, as its reader takes it.
std::optional<String> Read_Raw(const std::string& file, const std::string& element) {
    TXmlDocument doc;
    doc.LoadFromUtf8(file);
    String text;
    const TXmlNode node = doc.DocumentElement().ChildNode(Utf8ToString(element));
    if (!node || !node.TryText(text)) return std::nullopt;
    return text;
}

// What the doors that take the file make of it; Refusal empty when built.
struct TBuilt {
    std::string Refusal;
    std::vector<std::string> Banks;            // the bytes of each bank
    std::string Description;                   // lengths and station of the PROFINET XML file, or its refusal
    String Diagnostics;                        // the converter's address the diagnostics window shows
};

class ParGenElementDoors : public ParGenDoors, public ::testing::WithParamInterface<int> {
protected:
    TBuilt Build(const TProjectFixture& p, int model) {
        TBuilt b;
        std::unique_ptr<TDeviceImage> image;
        b.Refusal = Message_Of([&] { image = Build_Device_Image(p.Sources()); });
        if (b.Refusal != "(no error)") return b;
        b.Refusal.clear();
        for (const TBankBuffer* bank : {&image->Bank_Image_A, &image->Bank_Image_B, &image->Bank_Image_C,
                                        &image->Bank_Image_D, &image->Profibus_Block_Image, &image->MBus_Image_Bank,
                                        &image->MBus_Image_Bank1, &image->MBus_Image_Bank2, &image->MBus_Image_Bank3})
            b.Banks.emplace_back(reinterpret_cast<const char*>(bank->Data()), bank->Len);
        Model_Code = model;
        Path_ParGen = p.Sources().Path_ParGen;
        try {
            if (Write_GSDML_For_Model(Utf8ToString(p.Dir().file("out.xml"))))
                b.Description = std::to_string(GSDML_Input_Len) + " " + std::to_string(GSDML_Output_Len) + " " +
                                Utf8(GSDML_Station_Name);
        } catch (const Exception& e) {
            b.Description = Utf8(e.Message());
        }
        b.Diagnostics = Diag_Converter_Address(p.Sources().Path_ParGen);
        return b;
    }
    // The elements whose text OK changed from Before to what the project's
    // file now holds, which gave the converter Written, that the notice does
    // not name although their change alone reaches the converter: with its
    // text put back as it stood, the converter would get something else.
    std::vector<std::string> Unnamed_Changes(const TProjectFixture& p, int model, const std::string& before,
                                             const TBuilt& written, const String& notice) {
        const std::string written_file = p.Dir().read("proj/ParGen.xml");
        std::vector<std::string> unnamed;
        for (const TParGenItem& item : ParGen_Model_Items(model)) {
            const std::string name = Utf8(String(item.Element->Name));
            const std::optional<String> was = Read_Raw(before, name);
            if (was == Read_Raw(written_file, name) || notice.find(u"(" + Utf8ToString(name) + u")") != String::npos)
                continue;
            std::optional<std::string> text;
            if (was) text = Xml_Text(Utf8(*was));
            p.Raw_File("ParGen.xml", With_Odd(written_file, name, TOdd{"", text, std::nullopt}));
            const TBuilt put_back = Build(p, model);
            if (put_back.Refusal != written.Refusal || put_back.Banks != written.Banks ||
                put_back.Description != written.Description || put_back.Diagnostics != written.Diagnostics)
                unnamed.push_back(name);
        }
        p.Raw_File("ParGen.xml", written_file);
        return unnamed;
    }
};

// The file a new project of the model starts with.
std::string New_Project_File(int model) {
    const int saved = Model_Code;
    Model_Code = model;
    std::string file = TParGenFile::New_Project().SaveToUtf8();
    Model_Code = saved;
    return file;
}

TEST_P(ParGenElementDoors, EveryDoorReadsEveryElementAlike) {
    {
        const int model = GetParam();
        const std::string base = New_Project_File(model);
        for (const TParGenItem& item : ParGen_Model_Items(model)) {
            const std::string element = Utf8(String(item.Element->Name));
            for (const TOdd& odd : Odd_Texts) {
                if (item.Encoding == TParGenEncoding::Text && !odd.Typed) continue;
                SCOPED_TRACE("model " + std::to_string(model) + " " + element + " " + odd.Name);
                TProjectFixture p(model);
                p.Raw_File("ParGen.xml", With_Odd(base, element, odd));
                const TBuilt stored = Build(p, model);
                // The form last: its OK writes the file again.
                const TImageSources s = p.Sources();
                const std::string before = p.Dir().read("proj/ParGen.xml");
                TParGenLogic form;
                form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                              s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
                std::vector<String> shown, notices, questions;
                form.Show_Error = [&shown](const String& m) { shown.push_back(m); };
                form.Show_Info = [&notices](const String& m) { notices.push_back(m); };
                // Only a second copy of an element is a reason to ask: it goes on the
                // user's Yes. Any other question is answered No, and is a fault.
                form.Ask_Default_No = [&](const String& q) {
                    questions.push_back(q);
                    return odd.Second.has_value();
                };
                form.FormCreate();
                ASSERT_TRUE(form.FormShow());
                const String notice = notices.empty() ? String() : notices.front();
                shown.clear();
                const bool taken = form.Btn_OK_Click();
                // The form's checks come first: a refused value asks nothing.
                if (odd.Second && taken) {
                    ASSERT_EQ(questions.size(), 1u);
                    EXPECT_NE(questions[0].find(u"a second " + String(item.Element->Name) + u" holding \"" +
                                                Utf8ToString(*odd.Second) + u"\""),
                              String::npos)
                        << Utf8(questions[0]);
                } else {
                    EXPECT_EQ(questions, std::vector<String>{});
                }
                // The form's OK refuses what Update Device refuses, in the same words, and nothing else;
                // a field the window does not show the showing puts right instead, and says so.
                const bool put_right =
                    notice.find(u"(" + String(item.Element->Name) + u"), which this window does not show, from \"") !=
                        String::npos &&
                    notice.starts_with(u"Update Device refuses what");
                EXPECT_EQ(!taken && !put_right, !stored.Refusal.empty() && !put_right)
                    << "form: " << (shown.empty() ? std::string("(taken)") : Utf8(shown.front()))
                    << "\nimage: " << stored.Refusal;
                if (put_right) EXPECT_TRUE(taken && !stored.Refusal.empty()) << stored.Refusal;
                // What OK refuses the showing said already, in Update Device's words
                // (a name of station each door names its own way).
                if (!taken && stored.Refusal.starts_with("The image cannot be built: the general parameters")) {
                    const std::string words = stored.Refusal.substr(std::string("The image cannot be built: ").size());
                    EXPECT_NE(Utf8(notice).find(words), std::string::npos)
                        << "notice: " << Utf8(notice) << "\nimage: " << stored.Refusal;
                }
                if (!taken && !shown.empty() && !stored.Refusal.empty()) {
                    // The rule's words; a name of station is named by each door its own way.
                    String why = Trim(shown.front());
                    if (const std::size_t rule = why.rfind(u"\": "); rule != String::npos) why = why.substr(rule + 3);
                    if (!why.empty() && why.back() == u'.') why.pop_back();
                    EXPECT_NE(stored.Refusal.find(Utf8(why)), std::string::npos)
                        << "form: " << Utf8(shown.front()) << "\nimage: " << stored.Refusal;
                }
                if (!taken || !stored.Refusal.empty() || p.Dir().read("proj/ParGen.xml") == before) continue;
                // What OK wrote gives the converter what the stored file gave it,
                // unless the showing said so of this very element.
                const TBuilt written = Build(p, model);
                ASSERT_EQ(written.Refusal, "");
                const bool same = stored.Banks == written.Banks && stored.Description == written.Description &&
                                  stored.Diagnostics == written.Diagnostics;
                if (same) continue;
                // The notice names an element whose text OK changes (the one
                // changed by hand, or one the form works out from it).
                const TParGenFile stored_file = TParGenFile::Load(s.Path_ParGen);
                std::vector<std::string> named;
                for (const TParGenItem& other : ParGen_Model_Items(model)) {
                    const String name(other.Element->Name);
                    if (notice.find(u"(" + name + u")") != String::npos &&
                        Read_Raw(before, Utf8(name)) != stored_file.Raw(name))
                        named.push_back(Utf8(name));
                }
                EXPECT_FALSE(named.empty())
                    << "OK changed what the converter gets without naming what it changes (" << element << ")\n"
                    << "description: " << stored.Description << " / " << written.Description
                    << "\ndiagnostics: " << Utf8(stored.Diagnostics) << " / " << Utf8(written.Diagnostics)
                    << "\nnotice: " << Utf8(notice);
                EXPECT_EQ(Unnamed_Changes(p, model, before, written, notice), std::vector<std::string>{})
                    << "OK changes what the converter gets through these without naming them (" << element
                    << ")\nnotice: " << Utf8(notice);
            }
        }
    }
}

// Several elements changed by hand at once, each to the same odd text: OK's
// notice names each element whose change reaches the converter, not one of
// them for all.
TEST_P(ParGenElementDoors, OKNamesEachElementWhoseChangeReachesTheConverter) {
    const int model = GetParam();
    const std::string base = New_Project_File(model);
    for (const TOdd& odd : Odd_Texts) {
        if (odd.Second) continue;  // each second copy is a question of its own
        SCOPED_TRACE("model " + std::to_string(model) + " every element " + odd.Name);
        std::string file = base;
        for (const TParGenItem& item : ParGen_Model_Items(model))
            if (item.Encoding != TParGenEncoding::Text || odd.Typed)
                file = With_Odd(file, Utf8(String(item.Element->Name)), odd);
        TProjectFixture p(model);
        p.Raw_File("ParGen.xml", file);
        const TBuilt stored = Build(p, model);
        const TImageSources s = p.Sources();
        TParGenLogic form;
        form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> notices;
        form.Show_Error = [](const String&) {};
        form.Show_Info = [&notices](const String& m) { notices.push_back(m); };
        form.Ask_Default_No = [](const String&) { return false; };
        form.FormCreate();
        if (!form.FormShow() || !form.Btn_OK_Click() || !stored.Refusal.empty()) continue;
        const TBuilt written = Build(p, model);
        ASSERT_EQ(written.Refusal, "");
        const String notice = notices.empty() ? String() : notices.front();
        EXPECT_EQ(Unnamed_Changes(p, model, file, written, notice), std::vector<std::string>{})
            << "notice: " << Utf8(notice);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ParGenElementDoors, ::testing::ValuesIn(ParGen_Model_Codes),
                         [](const ::testing::TestParamInfo<int>& info) { return "Model_" + std::to_string(info.param); });

// The model's new-project file with the elements' texts set.
std::string With_Texts(int model, std::initializer_list<std::pair<std::string, std::string>> texts) {
    std::string file = New_Project_File(model);
    for (const auto& [element, text] : texts) file = With_Odd(file, element, TOdd{"", text, std::nullopt});
    return file;
}

// A value that refers to an entity of the file's document type would reach
// the converter as the reference itself: the form's showing, Update Device
// and the PROFINET XML file refuse the file in the XML reader's words,
// naming the entity, as every door of every project file does.
TEST_F(ParGenDoors, AValueFromADocumentTypesEntityIsRefusedAtEveryDoor) {
    const struct {
        std::string Element, Text, Entity;
    } cases[] = {
        {"PROFINET_IP4", "&ip4;", "ip4"},
        {"PROFINET_NAME_STA", "plant&n;", "n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TProjectFixture p(4);
        const std::string doctype = "<!DOCTYPE Par_Gen [<!ENTITY other \"9\"><!ENTITY " + c.Entity + " \"5\">]>\r\n";
        p.Raw_File("ParGen.xml", doctype + With_Texts(4, {{c.Element, c.Text}}));
        const std::string words =
            "a value comes from the entity \"" + c.Entity + "\" of the document type, which is not read, declared at line 1";
        const TImageSources s = p.Sources();
        TParGenLogic form;
        form.Project = TParGenProject{4, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> shown;
        form.Show_Error = [&shown](const String& m) { shown.push_back(m); };
        form.FormCreate();
        EXPECT_FALSE(form.FormShow());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(Utf8(shown[0]).find(words), std::string::npos) << Utf8(shown[0]);
        EXPECT_NE(Utf8(shown[0]).find("ParGen.xml"), std::string::npos) << Utf8(shown[0]);
        const std::string image = Message_Of([&] { Build_Device_Image(s); });
        EXPECT_NE(image.find(words), std::string::npos) << image;
        Model_Code = 4;
        Path_ParGen = s.Path_ParGen;
        std::string description = "(written)";
        try {
            Write_GSDML_For_Model(Utf8ToString(p.Dir().file("out.xml")));
        } catch (const Exception& e) {
            description = Utf8(e.Message());
        }
        EXPECT_NE(description.find(words), std::string::npos) << description;
        EXPECT_FALSE(std::filesystem::exists(p.Dir().file("out.xml")));
    }
}

// An enabled diagnostic or poll address that is no number has no image (the
// converter would get 1 for it): the form's OK and Update Device refuse it,
// Update Device quoting it. Model 2004 hides the field: its showing names it
// as a field the window does not show, with what OK writes in its place and
// that only a hand edit of the file changes it; Update Device refuses the
// stored text all the same.
TEST_F(ParGenDoors, AnEnabledAddressThatIsNoNumberIsRefusedQuotingIt) {
    const struct {
        int Model;
        std::string Gate, Element, Text;
        const char* Hidden_Field;  // model 2004: how the notice names the field; null: shown
    } cases[] = {
        {4, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS", "abc", nullptr},
        {4, "PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS", "abc", nullptr},
        {11, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS", "abc", nullptr},
        {0, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS", "", nullptr},
        {8, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS", "1.5", nullptr},
        {2004, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS", "abc",
         "the field of the check box \"Diagnostic\" (PROFINET_DIAGNOSTIC_ADDRESS)"},
        {2004, "PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS", "x",
         "the field of the check box \"En. Modbus Polls\" (PROFINET_MODBUS_POLLS_ADDRESS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Model) + " " + c.Element + " \"" + c.Text + "\"");
        TProjectFixture p(c.Model);
        const std::string stored = With_Texts(c.Model, {{c.Gate, "1"}, {c.Element, c.Text}});
        p.Raw_File("ParGen.xml", stored);
        const std::string image = Message_Of([&] { Build_Device_Image(p.Sources()); });
        EXPECT_NE(image.find("have \"" + c.Text + "\" in \"" + c.Element + "\""), std::string::npos) << image;

        const TImageSources s = p.Sources();
        TParGenLogic form;
        form.Project = TParGenProject{c.Model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> shown, notices;
        form.Show_Error = [&shown](const String& m) { shown.push_back(m); };
        form.Show_Info = [&notices](const String& m) { notices.push_back(m); };
        form.FormCreate();
        ASSERT_TRUE(form.FormShow());
        EXPECT_EQ(shown, std::vector<String>{});
        if (!c.Hidden_Field) {
            // The showing says it first, in Update Device's words.
            const std::string words = image.substr(std::string("The image cannot be built: ").size());
            EXPECT_EQ(notices, std::vector<String>{Utf8ToString(
                                   "OK and Update Device refuse what the file holds, which the form shows as it stands: " +
                                   words)});
            EXPECT_FALSE(form.Btn_OK_Click());
            ASSERT_EQ(shown.size(), 1u);
            // The form's rule, in the words Update Device gives it.
            String why = Trim(shown[0]);
            if (const std::size_t rule = why.rfind(u"\": "); rule != String::npos) why = why.substr(rule + 3);
            EXPECT_NE(image.find(Utf8(why)), std::string::npos) << Utf8(shown[0]) << "\n" << image;
            EXPECT_EQ(p.Dir().read("proj/ParGen.xml"), stored);
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        const std::string said = Utf8(notices[0]);
        EXPECT_NE(said.find(std::string(c.Hidden_Field) + ", which this window does not show, from \"" + c.Text +
                            "\" to \"0\""),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("A field this window does not show can be changed only by editing the file by hand."),
                  std::string::npos)
            << said;
        EXPECT_TRUE(form.Is_Change);
        EXPECT_TRUE(form.Btn_OK_Click());
        EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<" + c.Element + ">0</" + c.Element + ">"), std::string::npos);
    }
}

}  // namespace
