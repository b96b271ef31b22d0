#include "descfiles/USNMP_MIB.h"

#include "BuilderWords.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "tables/Table_File_Rules.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

class MIB : public DescProject {
protected:
    static std::string Row(const std::string& enable, const std::string& description, const std::string& type) {
        return "<row Enable=\"" + enable + "\" Community_Name=\"public\" Type=\"" + type +
               "\" Position=\"0\" Bit=\"0\" NumBits=\"8\" Description=\"" + description +
               "\" Conversion=\"None\" Mnemonic=\"\"/>";
    }
    // The maps' rows with the cells they do not give as the map editor takes them.
    static std::string Full(const std::string& rows) {
        return With_Cells(rows, "Community_Name", {{"Community_Name", "public"}, {"Type", "Int"}, {"On_Change", "N"}, {"On_Command", "N"},
                                 {"On_Timer", "N"}, {"Time", "100"}, {"Position", "0"}, {"Bit", "0"}, {"NumBits", "8"},
                                 {"IP_Address", "1.2.3.4"}, {"Conversion", "None"}, {"Mnemonic", ""}});
    }
    void Maps(const std::string& read, const std::string& write) {
        Table("SNMP_Trap.xml", "SNMP_Trap",
              "<SNMP_Trap_Read>" + Full(read) + "</SNMP_Trap_Read><SNMP_Trap_Write>" + Full(write) +
                  "</SNMP_Trap_Write>");
    }
    // The Part's example: two enabled read rows around a disabled one, one enabled write row.
    void Example() {
        Maps(Row("Y", "temp", "Int") + Row("N", "off", "Int") + Row("Y", "label", "String"), Row("Y", "setpoint", "Int"));
    }
    std::string Generate() {
        Read_SNMP_Trap_For_MIB();
        Write_MIB_File(P("out.mib"));
        return dir.read("out.mib");
    }
    static std::vector<std::string> Containing(const std::string& bytes, const std::string& part) {
        std::vector<std::string> out;
        for (const auto& l : Crlf_Lines(bytes))
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    // The maps' refusal as the map editor's OK and Update Device word it, in the writer's sentence.
    static std::string Editor_Refusal() {
        const TRow_Check editor = SNMP_Trap_Refusal(Path_SNMP_Trap, Model_Code, Path_ParGen);
        return editor ? StringToUtf8(Lang_Message(1377, {Row_Refusal_Words(Path_SNMP_Trap, *editor)})) : "(taken)";
    }
    // Generate's refusal, or "(written)".
    std::string Refusal() {
        try {
            Generate();
        } catch (const EDescFileError& e) {
            return StringToUtf8(e.Message());
        }
        return "(written)";
    }
};

TEST_F(MIB, WorkedExampleMatchesGoldenFile) {
    Model_Code = 15;
    Example();
    const std::string actual = Generate();
    Expect_Same_Lines(Golden("mib/Example.mib", actual), actual);
    EXPECT_EQ((std::vector<std::string>{
                  "temp OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"temp\" ::= { bufferinval 1 }",
                  "label OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"label\" ::= { bufferinval 2 }"}),
              Containing(actual, "::= { bufferinval "));
    EXPECT_EQ((std::vector<std::string>{
                  "setpoint OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current DESCRIPTION \"setpoint\" ::= { bufferoutval 1 }"}),
              Containing(actual, "::= { bufferoutval "));
    EXPECT_EQ((std::vector<std::string>{
                  "trapval1 NOTIFICATION-TYPE OBJECTS { temp } STATUS current DESCRIPTION \"temp\" ::= { trapsval 1 }",
                  "trapval2 NOTIFICATION-TYPE OBJECTS { label } STATUS current DESCRIPTION \"label\" ::= { trapsval 2 }"}),
              Containing(actual, " NOTIFICATION-TYPE "));
}

TEST_F(MIB, Model21ListsNoWriteObjectsAndMatchesGoldenFile) {
    Model_Code = 21;
    Example();
    const std::string actual = Generate();
    Expect_Same_Lines(Golden("mib/Model_21.mib", actual), actual);
    EXPECT_TRUE(Containing(actual, "bufferoutval ").size() == 1);  // only the node itself
    // Its map file has no write table at all.
    Table("SNMP_Trap.xml", "SNMP_Trap", "<SNMP_Trap_Read>" + Full(Row("Y", "temp", "Int")) + "</SNMP_Trap_Read>");
    EXPECT_NO_THROW(Generate());
}

TEST_F(MIB, RowReadingRules) {
    Model_Code = 15;
    // A row without Enable is enabled, as the map editor loads it.
    std::string without_enable = Row("", "d", "Int");
    without_enable.erase(without_enable.find(" Enable=\"\""), 10);
    Maps(Row("y", "a", "int") + without_enable + Row("Y", "", "String") + Row("N", "b", "Int") + Row("Y", "c", "Float"),
         "");
    Read_SNMP_Trap_For_MIB();
    EXPECT_EQ((std::vector<String>{u"a", u"d", u"", u"c"}), SNMP_MIB_Read_List);
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), MIB_Read_Is_Int);
    const std::string actual = Generate();
    EXPECT_EQ((std::vector<std::string>{
                  "bufferinval3 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"\" ::= { bufferinval 3 }"}),
              Containing(actual, "{ bufferinval 3 }"));
    EXPECT_EQ(1u, Containing(actual, "trapval3 NOTIFICATION-TYPE").size());
}

// As many enabled rows as the converter holds are all written; one more is
// refused as the map editor refuses it.
TEST_F(MIB, TheRowsTheConverterHoldsAreAllWrittenAndOneMoreIsRefused) {
    Model_Code = 15;
    std::string read, write;
    for (int i = 0; i < 256; ++i) {
        read += Row("Y", "v" + std::to_string(i), i % 2 ? "Int" : "String");
        write += Row("Y", "w" + std::to_string(i), i % 2 ? "Int" : "String");
    }
    Maps(read, write);
    const std::string actual = Generate();
    EXPECT_EQ(256u, Containing(actual, "::= { bufferinval ").size());
    EXPECT_EQ(1u, Containing(actual, "w255 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write").size());
    for (bool more_written : {false, true}) {
        SCOPED_TRACE(more_written ? "write map" : "read map");
        std::filesystem::remove(dir.file("out.mib"));
        const std::string one = Row("Y", "z", "Int");
        Maps(more_written ? read : read + one, more_written ? write + one : write);
        EXPECT_EQ(Editor_Refusal(), Refusal());
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
    }
}

TEST_F(MIB, BadMapFilesStopTheGeneration) {
    Model_Code = 15;
    Table("SNMP_Trap.xml", "SNMP_Trap", "<SNMP_Trap_Read/>");
    EXPECT_THROW(Generate(), EDescFileError);
    Table("SNMP_Trap.xml", "SNMP_Trap", "<SNMP_Trap_Write/>");
    EXPECT_THROW(Generate(), EDescFileError);
    dir.write("SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>");
    EXPECT_THROW(Generate(), EXmlError);
    // A quote or a line break would end the MIB's quoted text early.
    Maps(Row("Y", "a&quot;b", "Int"), "");
    EXPECT_THROW(Generate(), EDescFileError);
    Maps("", Row("Y", "a&#10;b", "Int"));
    EXPECT_THROW(Generate(), EDescFileError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
}

TEST_F(MIB, DescriptionsThatAreNoObjectNamesAreRefusedByRowAndRule) {
    Model_Code = 15;
    const std::string chars_read =
        "!! [SNMP Read] Description is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and "
        "\"0\"..\"9\"). First character must be a letter and must be lowercase";
    const std::string chars_write =
        "!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and "
        "\"0\"..\"9\"). First character must be a letter and must be lowercase";
    const std::string longer = "!! Description must not be longer than 64 characters";
    const std::string ok = Row("Y", "ok", "Int");
    const std::string off = Row("N", "Not checked", "Int");
    struct Case {
        std::string read, write, row, table, description, rule;
    } cases[] = {
        {ok + Row("Y", "Boiler temp", "Int"), "", "2", "SNMP_Trap_Read", "Boiler temp", chars_read},
        {off + Row("Y", "Flow_Rate", "Int"), "", "2", "SNMP_Trap_Read", "Flow_Rate", chars_read},
        {"", ok + Row("Y", "2nd", "Int"), "2", "SNMP_Trap_Write", "2nd", chars_write},
        {Row("Y", "temp\xE2\x84\x83", "Int"), "", "1", "SNMP_Trap_Read", "temp\xE2\x84\x83", chars_read},
        {Row("Y", "a-b", "Int"), "", "1", "SNMP_Trap_Read", "a-b", chars_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Maps(c.read, c.write);
        std::filesystem::remove(dir.file("out.mib"));
        // The map editor refuses the row first, naming it as its grid shows it, with the rule.
        const std::string refusal = Refusal();
        EXPECT_EQ(Editor_Refusal(), refusal);
        EXPECT_NE(std::string::npos, refusal.find("row " + c.row + " of \"" + c.table + "\" has \"" + c.description +
                                                  "\" in \"Description\""))
            << refusal;
        EXPECT_NE(std::string::npos, refusal.find(c.rule)) << refusal;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
    }
    // A descriptor longer than a MIB takes, which the editor does not judge, is the module's own refusal.
    const std::string too_long = "a" + std::string(64, 'b');
    Maps(off + Row("Y", too_long, "Int"), "");
    EXPECT_EQ("(taken)", Editor_Refusal());
    EXPECT_EQ("Error row 1 of the SNMP Read map, description \"" + too_long + "\": " + longer +
                  ". The MIB file was not written.",
              Refusal());
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
    // Disabled rows, empty descriptions and the longest descriptor pass.
    Maps(off + Row("Y", "", "Int") + Row("Y", "a" + std::string(63, 'B'), "Int"), "");
    EXPECT_NO_THROW(Generate());
}

// Every refusal of a row the map editor refuses is the editor's, naming the
// row as its grid shows it and the map's table.
TEST_F(MIB, EveryRefusalNamesTheRowAndMapTheEditorShows) {
    Model_Code = 15;
    const std::string off = Row("N", "skipped", "Int");
    const std::string ok = Row("Y", "ok", "Int");
    const std::string taken = "the module uses the name \"data\" itself";
    struct {
        std::string read, write, message;
    } cases[] = {
        {off + off + Row("Y", "bad name", "Int"), "", "row 3 of \"SNMP_Trap_Read\" has \"bad name\""},
        {off + ok + Row("Y", "data", "Int"), "",
         "row 3 of \"SNMP_Trap_Read\" has \"data\" in \"Description\", which its editor refuses: Error row 3!! [SNMP "
         "Read] Description \"data\" cannot name its object in the MIB: " + taken},
        {ok, off + off + off + Row("Y", "ok", "Int"), "row 4 of \"SNMP_Trap_Write\" has \"ok\""},
        {off + Row("Y", "", "Int") + off + Row("Y", "a&quot;b", "Int"), "", "row 4 of \"SNMP_Trap_Read\" has \"a\"b\""},
        {"", off + Row("Y", "x&#10;y", "Int"), "row 2 of \"SNMP_Trap_Write\" has \"x\ny\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Maps(c.read, c.write);
        const std::string m = Refusal();
        EXPECT_EQ(Editor_Refusal(), m);
        EXPECT_NE(std::string::npos, m.find(c.message)) << m;
    }
}

TEST_F(MIB, DescriptionsThatAreTheModulesOwnNamesAreRefused) {
    Model_Code = 15;
    struct {
        const char* read;
        const char* write;
        bool refused;
    } cases[] = {
        {"data", "x", true},          {"countin", "x", true},      {"countOut", "x", true},
        {"bufferinval2", "x", true},  {"x", "bufferoutval9", true}, {"trapval7", "x", true},
        {"bufferinblk3", "x", true},  {"x", "enterprises", true},  {"x", "identity", true},
        {"temp", "tEMP", true},       {"counting", "x", false},    {"trapval", "x", false},
        {"bufferinvalue", "x", false}, {"trapval7a", "datalog", false},
    };
    for (const auto& c : cases) {
        Maps(Row("Y", c.read, "Int"), Row("Y", c.write, "Int"));
        std::filesystem::remove(dir.file("out.mib"));
        if (!c.refused) {
            EXPECT_NO_THROW(Generate()) << c.read << " " << c.write;
            continue;
        }
        try {
            Generate();
            ADD_FAILURE() << "no refusal of " << c.read << " " << c.write;
        } catch (const EDescFileError& e) {
            const std::string m = StringToUtf8(e.Message());
            EXPECT_NE(std::string::npos, m.find("cannot name its object")) << m;
            EXPECT_NE(std::string::npos, m.find("MIB file was not written")) << m;
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
    }
    EXPECT_EQ(u"", MIB_Name_Clash(u"temperature"));
    EXPECT_NE(u"", MIB_Name_Clash(u"Hellostring"));
}

TEST_F(MIB, NoMapFileGivesTheFixedTree) {
    Model_Code = 15;
    SNMP_MIB_Read_List = {u"stale"};
    const std::string actual = Generate();
    EXPECT_TRUE(SNMP_MIB_Read_List.empty());
    EXPECT_EQ(0u, Containing(actual, " NOTIFICATION-TYPE ").size());
    EXPECT_EQ("END", Crlf_Lines(actual).back());
}

// The models with an SNMP agent, each writing its module.
const int SNMP_Models[] = {15, 16, 17, 18, 19, 20, 21, 30, 32, 33, 34, 35, 1018};

// The lines of a smilint report whose severity is an error (levels 0 to 3;
// 4 and above are warnings and notes).
std::vector<std::string> Smilint_Errors(const std::string& report) {
    std::vector<std::string> errors;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(": [");
        if (at == std::string::npos || at + 3 >= line.size() || line[at + 3] > '3') continue;
        errors.push_back(line);
    }
    return errors;
}

// A check whose tool is missing is skipped on a developer's machine; CI
// installs the tools (scripts/deps), where a missing one is a fault, not a
// reason to look green.
#define CHECK_NEEDS_TOOL(Tool, Package)                                                                   \
    if (Shell_Output("command -v " Tool).empty()) {                                                       \
        const char* ci = std::getenv("CI");                                                               \
        if (ci && std::strcmp(ci, "true") == 0) FAIL() << Tool " is not installed (Debian package " Package ")"; \
        GTEST_SKIP() << Tool " is not installed (Debian package " Package "): check skipped";             \
    }

TEST_F(MIB, EveryModelsModuleLoadsInSnmptranslate) {
    CHECK_NEEDS_TOOL("snmptranslate", "snmp");
    Example();
    for (int model : SNMP_Models) {
        SCOPED_TRACE(model);
        Model_Code = model;
        Generate();
        // snmptranslate finds a module by its file name; the standard modules it
        // imports come from small stand-ins, not from the machine's MIB folders.
        std::filesystem::rename(dir.file("out.mib"), dir.file("GATEWAY.txt"));
        const std::string mibs = "snmptranslate -M " + Data_Dir() + "/mib/smi:" + dir.path() + " -m GATEWAY ";
        EXPECT_EQ("", Shell_Output(mibs + "-PW -Tp 2>&1 >/dev/null")) << "the parser complains";
        std::vector<std::pair<std::string, std::string>> oids = {
            {"identity", ".1.3.6.1.4.1.32473.2"},
            {"hellostring", ".1.3.6.1.4.1.32473.1.1.1.1"},
            {"bufferinblk8", ".1.3.6.1.4.1.32473.1.1.1.4.8"},
            {"temp", ".1.3.6.1.4.1.32473.1.1.1.4.9.1"},
            {"label", ".1.3.6.1.4.1.32473.1.1.1.4.9.2"},
            {"bufferoutblk1", ".1.3.6.1.4.1.32473.1.1.1.5.1"},
            {"trapval2", ".1.3.6.1.4.1.32473.1.1.2.1.2"},
        };
        if (model != 21) oids.push_back({"setpoint", ".1.3.6.1.4.1.32473.1.1.1.5.9.1"});
        for (const auto& [name, oid] : oids)
            EXPECT_EQ(oid + "\n", Shell_Output(mibs + "-On GATEWAY::" + name)) << name;
        if (model != 21) {
            EXPECT_NE(std::string::npos, Shell_Output(mibs + "-Td GATEWAY::setpoint").find("MAX-ACCESS\tread-write"));
        }
        std::filesystem::remove(dir.file("GATEWAY.txt"));
    }
}

TEST_F(MIB, EveryModelsLargestModuleIsStrictSMIv2) {
    CHECK_NEEDS_TOOL("smilint", "smitools");
    // Full read and write maps; one description left empty (the editor
    // takes no two alike), so that a generated name appears too.
    std::string read, write;
    for (int i = 0; i < 256; ++i) {
        read += Row("Y", i == 3 ? "" : "in" + std::to_string(i), i % 2 ? "Int" : "String");
        write += Row("Y", "out" + std::to_string(i), i % 3 ? "Int" : "String");
    }
    Maps(read, write);
    for (int model : SNMP_Models) {
        SCOPED_TRACE(model);
        Model_Code = model;
        Generate();
        std::filesystem::rename(dir.file("out.mib"), dir.file("GATEWAY"));
        // The base module comes from the test's own copy, not from the machine.
        const std::string report = Shell_Output("SMIPATH=" + Data_Dir() + "/mib/smi smilint -c /dev/null -s -l 6 " +
                                                dir.file("GATEWAY"));
        EXPECT_NE(std::string::npos, report.find(": [")) << "no report at level 6: " << report;
        EXPECT_EQ(std::vector<std::string>{}, Smilint_Errors(report));
    }
    // What the check finds in a module with a name strict compilers refuse.
    std::string bytes = dir.read("GATEWAY");
    bytes.replace(bytes.find("in0 OBJECT-TYPE"), 3, "In_0");
    dir.write("GATEWAY", bytes);
    EXPECT_FALSE(Smilint_Errors(Shell_Output("SMIPATH=" + Data_Dir() + "/mib/smi smilint -c /dev/null -s -l 6 " +
                                             dir.file("GATEWAY")))
                     .empty());
}

}  // namespace

TEST_F(MIB, AnEmptyCommunityEndsTheMapAsInTheEditorAndTheImage) {
    Model_Code = 15;
    // The row with a community of blanks ends the read map: it is not described, nor
    // the row below it, which fills nothing but its check box.
    Maps(Row("Y", "a", "Int") + "<row Enable=\"Y\" Community_Name=\"  \" Description=\"gone\"/>" +
             "<row Enable=\"Y\" Community_Name=\"\" Conversion=\"\"/>",
         Row("Y", "w", "Int"));
    Read_SNMP_Trap_For_MIB();
    EXPECT_EQ((std::vector<String>{u"a"}), SNMP_MIB_Read_List);
    EXPECT_EQ((std::vector<String>{u"w"}), SNMP_MIB_Write_List);
}

// Each map ends at its first empty community, as the map editor shows it and
// the image builder builds it: the rows from there on are not described, and
// a filled row below that community is refused in the builder's words
// before anything is written.
TEST_F(MIB, EachMapEndsAtItsFirstEmptyCommunityAndAFilledRowBelowItIsRefusedAsTheBuilderRefusesIt) {
    Model_Code = 18;
    // A read row as the editor writes it for this model, with its time and address.
    auto read_row = [](const std::string& description) {
        return R"(<row Enable="Y" Community_Name="public" Type="Int" On_Change="N" On_Command="N" On_Timer="Y" )"
               R"(Time="100" Position="1" Bit="0" NumBits="8" Description=")" +
               description + R"(" IP_Address="1.2.3.4" Conversion="None" Mnemonic=""/>)";
    };
    const std::string end_row = R"(<row Enable="Y" Community_Name=" " Type="Int" Description="gone"/>)";
    const struct {
        const char* what;
        bool write;
        std::string table, fills_nothing, filled;
    } cases[] = {
        {"read map", false, "SNMP_Trap_Read", R"(<row Enable="N" Community_Name="" Conversion=""/>)", read_row("b")},
        // A row without a conversion is filled: the editor shows it as None.
        {"write map", true, "SNMP_Trap_Write", R"(<row Enable="Y" Conversion=" "/>)", R"(<row Enable="Y"/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto write = [&](const std::string& below) {
            const std::string ended = end_row + below;
            Maps(read_row("a") + (c.write ? "" : ended), Row("Y", "w", "Int") + (c.write ? ended : ""));
        };
        write(c.fills_nothing);
        Generate();
        EXPECT_EQ((std::vector<String>{u"a"}), SNMP_MIB_Read_List);
        EXPECT_EQ((std::vector<String>{u"w"}), SNMP_MIB_Write_List);
        EXPECT_EQ("(built)", Builder_Words(Model_Code));

        std::filesystem::remove(dir.file("out.mib"));
        write(c.filled);
        const std::string words = Builder_Words(Model_Code);
        EXPECT_NE(words.find("row 2 of \"" + c.table + "\" has \" \" in \"Community_Name\""), std::string::npos) << words;
        EXPECT_NE(words.find("is empty, but rows below it are filled"), std::string::npos) << words;
        try {
            Generate();
            ADD_FAILURE() << "written";
        } catch (const EDescFileError& e) {
            EXPECT_EQ(words + ". The MIB file was not written.", StringToUtf8(e.Message()));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mib")));
    }
}
