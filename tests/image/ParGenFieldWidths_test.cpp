// A number of "ParGen.xml" beyond the field the converter reads it into can
// never be built: the general-parameters form's OK refuses it in the words
// "Update Device" refuses it with, also where the model's own checks leave
// the field alone (model 2004 hides its byte counts and the master's timing,
// and checks none of them). And over every model and every number the form
// writes, a value the form's OK takes at the edges of the image's fields
// (0, 255, 65535, 4294967295 and one past each) builds.
#include "ImageFixture.h"
#include "framework/SysUtils.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <map>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The form's OK writes the file of the open model.
class TOpenModel {
public:
    explicit TOpenModel(int model) : saved_(Model_Code) { Model_Code = model; }
    ~TOpenModel() { Model_Code = saved_; }

private:
    int saved_;
};

std::unique_ptr<TParGenLogic> Form(const TProjectFixture& p, std::vector<String>& shown,
                                   std::vector<String>* notices = nullptr) {
    const TImageSources s = p.Sources();
    auto form = std::make_unique<TParGenLogic>();
    form->Project = TParGenProject{s.Model_Code, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                   s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form->Show_Error = [&shown](const String& m) { shown.push_back(m); };
    if (notices) form->Show_Info = [notices](const String& m) { notices->push_back(m); };
    form->FormCreate();
    EXPECT_TRUE(form->FormShow());
    return form;
}

std::string Update_Device(const TProjectFixture& p) {
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        return StringToUtf8(e.Message());
    }
    return "(no error)";
}

// The form's file of a new project (none stands in the project yet).
std::string New_Project_Xml(const TProjectFixture& p, int model) {
    const TImageSources s = p.Sources();
    TParGenLogic form;
    form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                  s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form.FormCreate();
    EXPECT_TRUE(form.FormShow());
    return form.To_File().SaveToUtf8();
}

// That file with the elements of set holding their texts, into the project.
void Write_With(const TProjectFixture& p, std::string xml, const TKeys& set) {
    for (const auto& [element, text] : set) {
        const std::string open = "<" + element + ">", close = "</" + element + ">";
        const std::size_t at = xml.find(open);
        ASSERT_NE(at, std::string::npos) << element;
        const std::size_t end = xml.find(close, at);
        xml.replace(at + open.size(), end - at - open.size(), text);
    }
    p.Raw_File("ParGen.xml", xml);
}

}  // namespace

// Model 2004's converter reads its byte counts and the master's timing into
// unsigned 32-bit fields, and its diagnostic and poll addresses (while their
// boxes are on) as signed 32-bit numbers: the largest and smallest values
// each holds are taken by the form's OK and built; one past them "Update
// Device" refuses, and the form, whose window does not show these fields,
// says on showing what its OK writes in their place (the reader's default).
TEST(ParGenFieldWidths, Model2004TakesWhatItsConverterHoldsAndRefusesOnePastIt) {
    Load_Default_Texts();
    const char* const unsigned_fields[] = {"MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "MODBUS_MASTER_TIMEOUT",
                                           "MODBUS_MASTER_CYCLICDELAY"};
    struct TCase {
        std::string element, text;
        TKeys gate;
        const char* refused_as;  // the value the refusal quotes; null: taken
        const char* low;
        const char* high;
    };
    // What the form writes in place of a refused value: the reader's default.
    const std::map<std::string, std::string> written = {
        {"MODBUS_MASTER_NB_IN", "512"},   {"MODBUS_MASTER_NB_OUT", "512"},        {"MODBUS_MASTER_TIMEOUT", "1000"},
        {"MODBUS_MASTER_CYCLICDELAY", "100"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "0"}, {"PROFINET_MODBUS_POLLS_ADDRESS", "0"},
    };
    std::vector<TCase> cases;
    for (const char* f : unsigned_fields) {
        cases.push_back({f, "4294967295", {}, nullptr, "0", "4294967295"});
        cases.push_back({f, "0", {}, nullptr, "0", "4294967295"});
        cases.push_back({f, "4294967296", {}, "4294967296", "0", "4294967295"});
        cases.push_back({f, "4294967297", {}, "4294967297", "0", "4294967295"});
        cases.push_back({f, "-1", {}, "-1", "0", "4294967295"});
        cases.push_back({f, " $100000000", {}, "$100000000", "0", "4294967295"});
    }
    const std::pair<const char*, const char*> addresses[] = {
        {"PROFINET_DIAGNOSTIC_ADDRESS", "PROFINET_ENABLE_DIAGNOSTIC"},
        {"PROFINET_MODBUS_POLLS_ADDRESS", "PROFINET_ENABLE_MODBUS_POLLS"},
    };
    for (const auto& [address, gate] : addresses) {
        cases.push_back({address, "2147483646", {{gate, "1"}}, nullptr, "-2147483648", "2147483647"});
        cases.push_back({address, "2147483648", {{gate, "1"}}, "2147483648", "-2147483648", "2147483647"});
        cases.push_back({address, "-2147483649", {{gate, "1"}}, "-2147483649", "-2147483648", "2147483647"});
        // Unused while the box is off: the converter does not read it.
        cases.push_back({address, "4294967296", {{gate, "0"}}, nullptr, "-2147483648", "2147483647"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.element + " = \"" + c.text + "\"");
        TProjectFixture p(2004);
        TOpenModel open(2004);
        TKeys set = c.gate;
        set.push_back({c.element, c.text});
        Write_With(p, New_Project_Xml(p, 2004), set);

        const std::string built = Update_Device(p);
        std::vector<String> shown, notices;
        auto form = Form(p, shown, &notices);
        const bool ok = form->Btn_OK_Click();
        EXPECT_TRUE(ok);
        EXPECT_EQ(shown, std::vector<String>{});
        if (!c.refused_as) {
            EXPECT_EQ(notices, std::vector<String>{});
            EXPECT_EQ(built, "(no error)");
            continue;
        }
        const std::string words = "the general parameters \"ParGen.xml\" have " + std::string(c.refused_as) +
                                  " in \"" + c.element + "\", but the converter's field holds " + c.low + " to " +
                                  c.high;
        EXPECT_EQ(built, "The image cannot be built: " + words + ".");
        ASSERT_EQ(notices.size(), 1u);
        const std::string said = StringToUtf8(notices[0]);
        EXPECT_NE(said.find("(" + c.element + "), which this window does not show, from \"" + c.text + "\" to \"" +
                            written.at(c.element) + "\""),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("can be changed only by editing the file by hand."), std::string::npos) << said;
        EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<" + c.element + ">" + written.at(c.element) + "</"),
                  std::string::npos);
    }
}

// Every number the form writes, at the edges of the fields the images hold,
// with the model's boxes as a new project has them and all of them on: what
// the form's checks take builds.
TEST(ParGenFieldWidths, WhatTheFormTakesAtTheEdgesOfTheFieldsBuilds) {
    Load_Default_Texts();
    const char* const edges[] = {"-1", "256", "65536", "2147483648", "4294967295", "4294967296"};
    std::size_t taken = 0;
    for (int model : ParGen_Model_Codes) {
        TProjectFixture p(model);
        TOpenModel open(model);
        const std::string fresh = New_Project_Xml(p, model);
        for (const TParGenItem& item : ParGen_Model_Items(model)) {
            if (item.Encoding != TParGenEncoding::Text) continue;
            if (StrToIntDef(item.NewProject, -7) != StrToIntDef(item.NewProject, -8)) continue;  // no number
            const std::string element = StringToUtf8(String(item.Element->Name));
            for (bool gates_on : {false, true}) {
                for (const char* edge : edges) {
                    SCOPED_TRACE("model " + std::to_string(model) + " " + element + " = " + edge +
                                 (gates_on ? " with the boxes on" : ""));
                    TKeys set{{element, edge}};
                    if (gates_on)
                        for (const TParGenItem& g : ParGen_Model_Items(model))
                            if (g.Encoding == TParGenEncoding::Flag && g.Reading == TParGenReading::Plain)
                                set.push_back({StringToUtf8(String(g.Element->Name)), "1"});
                    Write_With(p, fresh, set);
                    std::vector<String> shown;
                    auto form = Form(p, shown);
                    if (form->First_Refusal()) continue;
                    ++taken;
                    // What the form's OK would write.
                    p.Raw_File("ParGen.xml", form->To_File().SaveToUtf8());
                    std::string message = "(no error)";
                    try {
                        Build_Device_Image(p.Sources());
                    } catch (const Exception& e) {
                        message = StringToUtf8(e.Message());
                    }
                    EXPECT_EQ(message, "(no error)");
                }
            }
        }
    }
    EXPECT_GT(taken, 0u);
}
