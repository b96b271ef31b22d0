/*
 * Checks when the SNMP buttons of the wizard are enabled, from the map setting in `ParGen.xml`.
 * Model 21 reads the setting through `Read_SNMP_Map` and the other models through
 * `Read_SNMP_Map_Type`, and `SNMP_Buttons_Enabled` turns the value into the button state. The test
 * also checks that a truncated file throws `EXmlError`, and that anything standing at the path
 * that is not a readable file throws with its reason. `Model_Code` and `Path_ParGen` are set for
 * each case and restored at the end.
 */
#include "app/Wizard_Actions.h"

#include "framework/System.h"
#include "shell/Globals.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `enabled` is the button state the case expects.
struct ParGenCase {
    int model;
    const char* content;  // nullptr: no file
    bool enabled;
};

// Any earlier file is removed first so a case with no content really has no file, and the reader
// is picked by model as the wizard does.
bool Enabled_For(const ParGenCase& c, const TempDir& dir) {
    Model_Code = c.model;
    Path_ParGen = Utf8ToString(dir.file("ParGen.xml"));
    std::remove(dir.file("ParGen.xml").c_str());
    if (c.content)
        dir.write("ParGen.xml", c.content);
    const int value = c.model == 21 ? Read_SNMP_Map() : Read_SNMP_Map_Type();
    return SNMP_Buttons_Enabled(value);
}

}  // namespace

TEST(WizardActions, SnmpButtonsFollowTheMapOfTheGeneralParameters) {
    const int savedModel = Model_Code;
    TempDir dir;
    // By this table, a missing file enables model 18 but not model 21. A value of 0 disables model
    // 18 but not model 30, and model 21 accepts "variable" in any case and with blanks around it.
    const ParGenCase cases[] = {
        {18, nullptr, true},
        {18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", false},
        {18, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", true},
        {19, "<Par_Gen><Other>1</Other></Par_Gen>", false},
        {19, "<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", false},
        {30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", true},
        {1018, "<Par_Gen/>", true},
        {21, nullptr, false},
        {21, "<Par_Gen><SNMP_MAP>  vaRiable </SNMP_MAP></Par_Gen>", true},
        {21, "<Par_Gen><SNMP_MAP>Fixed</SNMP_MAP></Par_Gen>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Enabled_For(c, dir), c.enabled) << c.model << " " << (c.content ? c.content : "no file");

    Model_Code = 18;
    // The root is left unclosed, so the parse must throw rather than fall back to a default.
    dir.write("ParGen.xml", "<Par_Gen><SNMP_MapType>");
    EXPECT_THROW(Read_SNMP_Map_Type(), EXmlError);

    // Only a name at which nothing stands is a project without the file:
    // what stands there and cannot be read is said, as a damaged file is.
    for (const TNotAFile& n : Not_A_File_Cases()) {
        for (int model : {18, 21}) {
            SCOPED_TRACE(std::string(n.Name) + ", model " + std::to_string(model));
            // Both names are cleared so each case starts with nothing at either path.
            Clear_Name(dir.file("ParGen.xml"));
            Clear_Name(dir.file("share"));
            ASSERT_TRUE(n.Make(dir.file("ParGen.xml")));
            Model_Code = model;
            // Only a path where nothing stands counts as a missing file, so the read must throw
            // and its message must name `n.Why()`.
            try {
                (void)(model == 21 ? Read_SNMP_Map() : Read_SNMP_Map_Type());
                ADD_FAILURE() << "read as no file";
            } catch (const Exception& e) {
                EXPECT_NE(StringToUtf8(e.Message()).find(n.Why()), std::string::npos) << StringToUtf8(e.Message());
            }
        }
    }
    Clear_Name(dir.file("ParGen.xml"));
    Model_Code = savedModel;
    Path_ParGen.clear();
}
