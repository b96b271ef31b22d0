// A name of station stored in "ParGen.xml" goes through three doors: the
// general-parameters form (loaded from the file, then OK), "Update Device"
// (the image builder and its bank files) and the PROFINET XML file. Each
// name of the table must get the same verdict from all three, the same rule
// in the refusal, and, when taken, the same name in the field, in the
// image's bytes and in the description file.
#include "ImageFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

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

class StationNameDoors : public ::testing::Test {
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

TEST_F(StationNameDoors, EveryDoorTakesAndRefusesTheSameNames) {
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
TEST_F(StationNameDoors, SNMPNamesAreTakenAsTheFormShowsThem) {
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

}  // namespace
