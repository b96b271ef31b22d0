#include "descfiles/UEds.h"

#include "BuilderWords.h"
#include "CheckedEds.h"
#include "DescFixture.h"
#include "EdsRules.h"
#include "descfiles/DescFile_Text.h"
#include "framework/IniFiles.h"
#include "tables/Table_File_Rules.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {


class EDS : public DescProject {
protected:
    void SetUp() override {
        DescProject::SetUp();
        Model_Code = 24;
    }
    void PDO(const std::string& receive, const std::string& transmit) {
        Table("PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
              "<Receive_PDO>" + receive + "</Receive_PDO><Transmit_PDO>" + transmit + "</Transmit_PDO>");
    }
    void SDO(const std::string& read, const std::string& write) {
        Table("SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
              "<SDO_Read>" + read + "</SDO_Read><SDO_Write>" + write + "</SDO_Write>");
    }
    // The data area's positions of a PDO's eight bytes: whatever its Dimension, its editor takes them.
    static constexpr const char* Addresses = R"( Address_B1="0" Address_B2="1" Address_B3="2" Address_B4="3")"
                                             R"( Address_B5="4" Address_B6="5" Address_B7="6" Address_B8="7")";
    static std::string Rx(const std::string& cob, const std::string& dim) {
        return "<row COB-ID=\"" + cob + "\" Dimension=\"" + dim +
               "\"" + Addresses + " TimeOut=\"0\" Mnemonic=\"\"/>";
    }
    static std::string Tx(const std::string& cob, const std::string& dim) {
        return "<row COB-ID=\"" + cob + "\" Dimension=\"" + dim +
               "\"" + Addresses + " Send_Time=\"100\" On_Change=\"N\" Mnemonic=\"\"/>";
    }
    static std::string Sdo(const std::string& index, const std::string& sub, const std::string& nbyte) {
        return "<row Index=\"" + index + "\" SubIndex=\"" + sub + "\" NByte=\"" + nbyte +
               "\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\" Mnemonic=\"\"/>";
    }
    std::string Generate() {
        TClockGuard clock(EncodeDateTime(2026, 12, 9, 15, 7, 42, 0));
        Write_Checked_EDS(P("out.eds"));
        return dir.read("out.eds");
    }
    // The SDO editor, Update Device and the EDS writer refuse the tables in
    // one sentence, and no sheet is written.
    void Expect_Refused_At_Every_Door(const TRow_Check& editor, const std::string& refused) {
        ASSERT_TRUE(editor);
        EXPECT_EQ(refused, StringToUtf8(Row_Refusal_Words(Path_SDO_Server_CANopen, *editor)));
        EXPECT_EQ(refused, Builder_Words(24));
        try {
            Generate();
            ADD_FAILURE() << "described";
        } catch (const EDescFileError& e) {
            EXPECT_EQ(refused + ". The EDS file was not written.", StringToUtf8(e.Message()));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
    }
    // The section names in file order, as they stand in the file.
    static std::vector<std::string> Sections(const std::string& bytes) {
        std::vector<std::string> out;
        for (const auto& l : Crlf_Lines(bytes))
            if (!l.empty() && l[0] == '[') out.push_back(l.substr(1, l.size() - 2));
        return out;
    }
    void Expect_Unique_Sections(const std::string& bytes) {
        const auto sections = Sections(bytes);
        std::set<std::string> seen;
        for (const auto& s : sections) EXPECT_TRUE(seen.insert(s).second) << "section [" << s << "] twice";
    }
};

TEST_F(EDS, PdoWorkedExampleMatchesGoldenFile) {
    PDO(Rx("0x201", "2"), "");
    const std::string actual = Generate();
    Expect_Same_Lines(Golden("eds/PDO_Example.eds", actual), actual);
    Expect_Unique_Sections(actual);
    EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual));

    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"1", ini.ReadString(u"DeviceInfo", u"NrOfRXPDO", u""));
    EXPECT_EQ(u"11", ini.ReadString(u"OptionalObjects", u"SupportedObjects", u""));
    EXPECT_EQ(u"0x1400", ini.ReadString(u"OptionalObjects", u"9", u""));
    EXPECT_EQ(u"0x1600", ini.ReadString(u"OptionalObjects", u"10", u""));
    EXPECT_EQ(u"0x7000", ini.ReadString(u"OptionalObjects", u"11", u""));
    EXPECT_EQ(u"0x00000201", ini.ReadString(u"1400sub1", u"DefaultValue", u""));
    EXPECT_EQ(u"3", ini.ReadString(u"1600", u"SubNumber", u""));
    EXPECT_EQ(u"0x70000108", ini.ReadString(u"1600sub1", u"DefaultValue", u""));
    EXPECT_EQ(u"0x70000208", ini.ReadString(u"1600sub2", u"DefaultValue", u""));
    EXPECT_EQ(u"RPDO1", ini.ReadString(u"7000", u"ParameterName", u""));
    EXPECT_EQ(u"b1", ini.ReadString(u"7000sub1", u"ParameterName", u""));
    EXPECT_EQ(u"b2", ini.ReadString(u"7000sub2", u"ParameterName", u""));
    EXPECT_EQ(u"03:07PM", ini.ReadString(u"FileInfo", u"CreationTime", u""));
    EXPECT_EQ(u"12-09-2026", ini.ReadString(u"FileInfo", u"CreationDate", u""));
}

TEST_F(EDS, SdoWorkedExampleMatchesGoldenFile) {
    SDO(Sdo("0x2000", "3", "2") + Sdo("0x2000", "1", "1"), Sdo("0x2001", "0", "4"));
    const std::string actual = Generate();
    Expect_Same_Lines(Golden("eds/SDO_Example.eds", actual), actual);
    Expect_Unique_Sections(actual);

    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"2", ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
    EXPECT_EQ(u"0x2000", ini.ReadString(u"ManufacturerObjects", u"1", u""));
    EXPECT_EQ(u"0x2001", ini.ReadString(u"ManufacturerObjects", u"2", u""));
    EXPECT_EQ(u"3", ini.ReadString(u"2000", u"SubNumber", u""));
    EXPECT_EQ(u"0x03", ini.ReadString(u"2000sub0", u"DefaultValue", u""));
    EXPECT_EQ(u"0x0005", ini.ReadString(u"2000sub1", u"DataType", u""));
    EXPECT_EQ(u"ro", ini.ReadString(u"2000sub1", u"AccessType", u""));
    EXPECT_EQ(u"0x0006", ini.ReadString(u"2000sub3", u"DataType", u""));
    // Sub-index 0 alone: a plain UNSIGNED32 variable, not a record.
    EXPECT_FALSE(ini.ValueExists(u"2001", u"SubNumber"));
    EXPECT_FALSE(ini.SectionExists(u"2001sub0"));
    EXPECT_EQ(u"0x7", ini.ReadString(u"2001", u"ObjectType", u""));
    EXPECT_EQ(u"0x0007", ini.ReadString(u"2001", u"DataType", u""));
    EXPECT_EQ(u"rw", ini.ReadString(u"2001", u"AccessType", u""));
    EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual));
    const auto sections = Sections(actual);
    const auto at = [&](const std::string& s) { return std::find(sections.begin(), sections.end(), s) - sections.begin(); };
    EXPECT_LT(at("2000sub0"), at("2000sub1"));
    EXPECT_LT(at("2000sub1"), at("2000sub3"));
}

TEST_F(EDS, RepeatedSubIndexMakesOneEntryReadWriteWhenEitherWrites) {
    SDO(Sdo("8192", "10", "1") + Sdo("0x2000", "10", "1") + Sdo("0x2000", "2", "2"), Sdo("0x2000", "0xA", "1"));
    const std::string actual = Generate();
    Expect_Unique_Sections(actual);
    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"1", ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
    EXPECT_EQ(u"3", ini.ReadString(u"2000", u"SubNumber", u""));  // generated sub 0, sub 2, sub 10
    EXPECT_EQ(u"0x0A", ini.ReadString(u"2000sub0", u"DefaultValue", u""));
    EXPECT_EQ(u"rw", ini.ReadString(u"2000subA", u"AccessType", u""));
    EXPECT_EQ(u"0x0005", ini.ReadString(u"2000subA", u"DataType", u""));
    EXPECT_EQ(u"ro", ini.ReadString(u"2000sub2", u"AccessType", u""));
}

// Sub-index 0 of an object of several sub-indexes is the UNSIGNED8 count of
// its entries: a row there beside rows at other sub-indexes of its object,
// in one table or both, is refused at every door, naming both rows. An
// object of sub-index 0 alone stays a plain variable.
TEST_F(EDS, ARowAtSubIndexZeroBesideOthersIsRefusedAtEveryDoorNamingBoth) {
    const std::string file = "\"SDO_Server_CANopen.xml\": ";
    const std::string count = ": sub-index 0 of an object of several sub-indexes is the count of its entries";
    const struct {
        std::string Read, Write;
        std::string Refused;  // empty: taken
    } cases[] = {
        {Sdo("0x2003", "0", "4") + Sdo("0x2003", "1", "4"), "",
         file + R"(row 2 of "SDO_Read" has "1" in "SubIndex", which its editor refuses: Error row 2!! Index 0x2003, sub-index 1 stands beside row 1 of "SDO_Read", sub-index 0)" + count},
        {Sdo("0x2003", "1", "2"), Sdo("0x2003", "0", "2"),
         file + R"(row 1 of "SDO_Write" has "0" in "SubIndex", which its editor refuses: Error row 1!! Index 0x2003, sub-index 0 stands beside row 1 of "SDO_Read", sub-index 1)" + count},
        {Sdo("0x2000", "1", "1") + Sdo("0x2003", "5", "4"), Sdo("0x2003", "0", "4") + Sdo("0x2003", "0", "4"),
         file + R"(row 1 of "SDO_Write" has "0" in "SubIndex", which its editor refuses: Error row 1!! Index 0x2003, sub-index 0 stands beside row 2 of "SDO_Read", sub-index 5)" + count},
        {Sdo("0x2003", "0x1", "4") + Sdo("0x2003", "2", "4"), Sdo("8195", "00", "4"),
         file + R"(row 1 of "SDO_Write" has "00" in "SubIndex", which its editor refuses: Error row 1!! Index 8195, sub-index 00 stands beside row 1 of "SDO_Read", sub-index 0x1)" + count},
        // Sub-index 0 alone, in one table or both, or beside rows of other objects.
        {Sdo("0x2003", "0", "4"), Sdo("0x2003", "00", "4"), ""},
        {Sdo("0x2003", "0", "4") + Sdo("0x2004", "1", "4"), Sdo("0x2002", "1", "1"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read + c.Write);
        std::filesystem::remove(dir.file("out.eds"));
        SDO(c.Read, c.Write);
        const TRow_Check editor = SDO_Server_Refusal(Path_SDO_Server_CANopen, Path_ParGen);
        if (c.Refused.empty()) {
            EXPECT_FALSE(editor) << StringToUtf8(editor->Message);
            EXPECT_EQ("(built)", Builder_Words(24));
            ASSERT_NO_THROW(Generate());
            TIniFile ini(P("out.eds"));
            EXPECT_EQ(u"0x7", ini.ReadString(u"2003", u"ObjectType", u""));
            EXPECT_FALSE(ini.SectionExists(u"2003sub0"));
            continue;
        }
        Expect_Refused_At_Every_Door(editor, c.Refused);
    }
}

// Two rows of one object and sub-index with different sizes are refused
// at every door, naming both rows: the sheet would describe one size of
// the two. Rows of one size, in one table or both, are one entry.
TEST_F(EDS, TwoRowsOfOneSubIndexWithDifferentSizesAreRefusedAtEveryDoorNamingBoth) {
    const std::string file = "\"SDO_Server_CANopen.xml\": ";
    const struct {
        std::string Read, Write;
        std::string Refused;  // empty: taken
    } cases[] = {
        {Sdo("0x2000", "1", "1") + Sdo("0x2000", "1", "2"), "",
         file + R"(row 2 of "SDO_Read" has "2" in "NByte", which its editor refuses: Error row 2!! Index 0x2000, sub-index 1 is also row 1 of "SDO_Read", with NByte 1: an object has one size)"},
        {Sdo("0x2001", "1", "4") + Sdo("0x2000", "1", "1"), Sdo("8192", "0x1", "4"),
         file + R"(row 1 of "SDO_Write" has "4" in "NByte", which its editor refuses: Error row 1!! Index 8192, sub-index 0x1 is also row 2 of "SDO_Read", with NByte 1: an object has one size)"},
        {Sdo("0x2000", "0", "2"), Sdo("0x2000", "0", "2") + Sdo("0x2000", "1", "1") + Sdo("0x2000", "00", "1"),
         file + R"(row 3 of "SDO_Write" has "1" in "NByte", which its editor refuses: Error row 3!! Index 0x2000, sub-index 00 is also row 1 of "SDO_Read", with NByte 2: an object has one size)"},
        {Sdo("0x2000", "1", "2") + Sdo("0x2000", "2", "1"), Sdo("8192", "1", "2") + Sdo("0x2001", "1", "4"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read + c.Write);
        std::filesystem::remove(dir.file("out.eds"));
        SDO(c.Read, c.Write);
        const TRow_Check editor = SDO_Server_Refusal(Path_SDO_Server_CANopen, Path_ParGen);
        if (c.Refused.empty()) {
            EXPECT_FALSE(editor) << StringToUtf8(editor->Message);
            EXPECT_EQ("(built)", Builder_Words(24));
            EXPECT_NO_THROW(Generate());
            continue;
        }
        Expect_Refused_At_Every_Door(editor, c.Refused);
    }
}

// The data sheet of every model that writes one lists each object where the
// CANopen rules for data sheets keep it: the SDO objects of the
// manufacturer's area among the manufacturer's, those of the device profile
// area among the optional ones with the PDOs' data objects, each once, with
// its section.
TEST_F(EDS, EveryModelsSheetListsEachObjectWhereTheRulesKeepIt) {
    std::string rx, tx;
    for (int i = 0; i < 40; ++i) {
        rx += Rx(std::to_string(0x200 + i), "1");
        tx += Tx(std::to_string(0x300 + i), "2");
    }
    PDO(rx, tx);
    SDO(Sdo("0x2000", "1", "1") + Sdo("0x5FFF", "0", "2") + Sdo("0x6000", "1", "4") + Sdo("0x6000", "2", "4"),
        Sdo("0x7FFF", "0", "1") + Sdo("0x3000", "3", "2") + Sdo("0x6FFF", "1", "1"));
    for (int model : {8, 24, 33}) {
        SCOPED_TRACE(model);
        Model_Code = model;
        const std::string actual = Generate();
        EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual));
        TIniFile ini(P("out.eds"));
        // The objects themselves stay as they were: a record, or a variable for sub-index 0 alone.
        for (const char16_t* object : {u"2000", u"6000", u"3000", u"6FFF"})
            EXPECT_EQ(u"0x9", ini.ReadString(object, u"ObjectType", u"")) << StringToUtf8(object);
        for (const char16_t* object : {u"5FFF", u"7FFF"})
            EXPECT_EQ(u"0x7", ini.ReadString(object, u"ObjectType", u"")) << StringToUtf8(object);
        EXPECT_EQ(u"3", ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
        EXPECT_EQ(IntToStr(8 + 6 * 40 + 3), ini.ReadString(u"OptionalObjects", u"SupportedObjects", u""));
    }
}

// Every model that writes a data sheet, with full PDO tables and SDO objects
// of every shape: the sheet keeps the format's rules.
TEST_F(EDS, EveryModelsSheetWithFullTablesKeepsTheFormatsRules) {
    std::string rx, tx;
    for (int i = 0; i < 30; ++i) {
        rx += Rx(std::to_string(0x200 + i), std::to_string(i % 8 + 1));
        tx += Tx(std::to_string(0x180 + i), std::to_string(8 - i % 8));
    }
    PDO(rx, tx);
    std::string read, write;
    for (int i = 0; i < 40; ++i) {
        const std::string index = std::to_string(0x2000 + i);
        const std::string size = std::to_string(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4);
        switch (i % 4) {
        case 0: read += Sdo(index, "0", size); break;                               // a variable alone
        case 1: read += Sdo(index, "1", size) + Sdo(index, "3", size); break;       // entries from 1
        case 2: write += Sdo(index, "1", size) + Sdo(index, "254", "4"); break;     // a wide gap
        default: read += Sdo(index, "5", size); write += Sdo(index, "7", size) + Sdo(index, "5", size); break;
        }
    }
    SDO(read, write);
    for (int model : {8, 24, 33}) {
        Model_Code = model;
        const std::string actual = Generate();
        EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual)) << "model " << model;
        TIniFile ini(P("out.eds"));
        EXPECT_EQ(u"30", ini.ReadString(u"DeviceInfo", u"NrOfTXPDO", u""));
        EXPECT_EQ(u"40", ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
    }
}

TEST(EDS_Rules, TheCheckFindsTheFaultsToolsRejectSheetsFor) {
    const std::string base =
        "[FileInfo]\r\nFileName=x.eds\r\n[DeviceInfo]\r\nNrOfRXPDO=0\r\nNrOfTXPDO=0\r\n"
        "[MandatoryObjects]\r\nSupportedObjects=3\r\n1=0x1000\r\n2=0x1001\r\n3=0x1018\r\n"
        "[1000]\r\nParameterName=Device Type\r\nObjectType=0x07\r\nDataType=0x0007\r\nAccessType=const\r\n"
        "[1001]\r\nParameterName=Error Register\r\nObjectType=0x07\r\nDataType=0x0005\r\nAccessType=ro\r\n"
        "[1018]\r\nSubNumber=2\r\nParameterName=Identity Object\r\nObjectType=0x09\r\n"
        "[1018sub0]\r\nParameterName=n\r\nObjectType=0x7\r\nDataType=0x0005\r\nAccessType=ro\r\nDefaultValue=1\r\n"
        "[1018sub1]\r\nParameterName=Vendor\r\nObjectType=0x7\r\nDataType=0x0007\r\nAccessType=ro\r\n";
    EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(base));
    // The object of a single row at sub-index 0 as the old sheet wrote it.
    const std::string old_record =
        base +
        "[ManufacturerObjects]\r\nSupportedObjects=1\r\n1=0x2001\r\n"
        "[2001]\r\nSubNumber=1\r\nParameterName=App Vars\r\nObjectType=0x9\r\n"
        "[2001sub0]\r\nParameterName=Application Variable\r\nObjectType=0x7\r\nDataType=0x0007\r\n"
        "AccessType=rw\r\nDefaultValue=0x00000000\r\n";
    const std::vector<std::string> old_faults = {"[2001sub0] is not the UNSIGNED8 count of the entries"};
    EXPECT_EQ(old_faults, eds_rules::Violations(old_record));
    const std::pair<std::string, std::string> faults[] = {
        {base + "[1018sub2]\r\nParameterName=x\r\nObjectType=0x7\r\nDataType=0x0007\r\nAccessType=ro\r\n",
         "[1018] SubNumber=2 but 3 sub-sections"},
        {base + "[1000]\r\n", "section [1000] twice"},
        {base + "[OptionalObjects]\r\nSupportedObjects=2\r\n1=0x1005\r\n",
         "[OptionalObjects] lists 1 objects, SupportedObjects says 2"},
        {base + "[1005]\r\nParameterName=x\r\nObjectType=0x7\r\nDataType=0x0007\r\nAccessType=rw\r\n",
         "object section [1005] is in no object list"},
        // The lists by index: the device profile area is optional, the communication area not the maker's.
        {base + "[ManufacturerObjects]\r\nSupportedObjects=1\r\n1=0x6000\r\n",
         "object 6000 is in the wrong list [ManufacturerObjects]"},
        {base + "[OptionalObjects]\r\nSupportedObjects=1\r\n1=0x2000\r\n",
         "object 2000 is in the wrong list [OptionalObjects]"},
        {base + "[ManufacturerObjects]\r\nSupportedObjects=1\r\n1=0x1005\r\n",
         "object 1005 is in the wrong list [ManufacturerObjects]"},
        {base + "[OptionalObjects]\r\nSupportedObjects=1\r\n1=0x1018\r\n",
         "object 1018 is in the wrong list [OptionalObjects]"},
        {base + "[OptionalObjects]\r\nSupportedObjects=1\r\n1=0xA000\r\n",
         "object A000 is in the wrong list [OptionalObjects]"},
    };
    for (const auto& [text, first] : faults) {
        const auto found = eds_rules::Violations(text);
        ASSERT_FALSE(found.empty()) << first;
        EXPECT_EQ(first, found.front());
    }
    std::string bad_type = base;
    bad_type.replace(bad_type.find("AccessType=const"), 16, "AccessType=read");
    EXPECT_EQ(std::vector<std::string>{"[1000] has no valid AccessType"}, eds_rules::Violations(bad_type));
}

TEST_F(EDS, AnIndexInBothTablesMixesReadOnlyAndReadWrite) {
    SDO(Sdo("0x3000", "1", "4"), Sdo("0x3000", "2", "4"));
    Generate();
    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"ro", ini.ReadString(u"3000sub1", u"AccessType", u""));
    EXPECT_EQ(u"rw", ini.ReadString(u"3000sub2", u"AccessType", u""));
}

TEST_F(EDS, MoreThanThirtyPdosAreWrittenWithNamesOfTheirOwn) {
    std::string rows;
    for (int i = 0; i < 40; ++i) rows += Rx(std::to_string(0x200 + i), "1");
    std::string transmit;
    for (int i = 0; i < 40; ++i) transmit += Tx(std::to_string(0x200 + i), "1");
    PDO(rows, transmit);
    const std::string actual = Generate();
    Expect_Unique_Sections(actual);
    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"40", ini.ReadString(u"DeviceInfo", u"NrOfRXPDO", u""));
    EXPECT_EQ(u"av1", ini.ReadString(u"701Dsub1", u"ParameterName", u""));
    // The further PDOs' data objects stand past the SDO objects' range, at 0x8000 + i and 0x8080 + i.
    EXPECT_EQ(u"rx31_1", ini.ReadString(u"801Esub1", u"ParameterName", u""));
    EXPECT_EQ(u"tx40_1", ini.ReadString(u"80A7sub1", u"ParameterName", u""));
    EXPECT_EQ(u"248", ini.ReadString(u"OptionalObjects", u"SupportedObjects", u""));
}

// The 31st PDO's data object leaves the SDO object at 0x701E, which the SDO
// editor takes, where it stands.
TEST_F(EDS, TheThirtyFirstPdoLeavesAnSdoObjectBesideTheThirtiethWhereItIs) {
    std::string rows;
    for (int i = 0; i < 31; ++i) rows += Rx("0x181", "1");
    PDO(rows, "");
    SDO(Sdo("0x701E", "0", "1"), "");
    const std::string actual = Generate();
    Expect_Unique_Sections(actual);
    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"Application Variable", ini.ReadString(u"701E", u"ParameterName", u""));
    EXPECT_EQ(u"RPDO31", ini.ReadString(u"801E", u"ParameterName", u""));
    EXPECT_EQ(u"0x801E0108", ini.ReadString(u"161Esub1", u"DefaultValue", u""));
}

// Full tables of 30 PDOs a direction and SDO objects beside their data
// objects: the sheet stored projects were described with, byte for byte.
TEST_F(EDS, FullTablesOfThirtyPdosKeepTheirSheet) {
    std::string rx, tx;
    for (int i = 0; i < 30; ++i) {
        rx += Rx(std::to_string(0x200 + i), std::to_string(i % 8 + 1));
        tx += Tx(std::to_string(0x180 + i), std::to_string(8 - i % 8));
    }
    PDO(rx, tx);
    SDO(Sdo("0x6FFF", "0", "1") + Sdo("0x701E", "1", "2") + Sdo("0x704F", "2", "4"),
        Sdo("0x706E", "0", "4") + Sdo("0x7FFF", "3", "1"));
    const std::string actual = Generate();
    Expect_Same_Lines(Golden("eds/Full_Tables.eds", actual), actual);
}

// Every PDO table the PDO editor's OK and Update Device take, with SDO
// objects at the edges of the SDO server editor's free area, has a data
// sheet whose objects each stand once and whose mappings name their PDO's
// data object; one past the largest of each is refused at all three doors
// in the editor's words, naming the row past the limit.
TEST_F(EDS, EveryTableTheEditorsTakeHasASheetAndOnePastIsRefusedAtEveryDoor) {
    const std::vector<std::string> edges = {"0x2000", "0x6FFF", "0x701E", "0x704F", "0x706E", "0x7FFF"};
    struct TCase {
        const char* What;
        int Receive, Transmit;
        std::vector<std::string> Read_Objects, Write_Objects;
        bool Taken;
    } const cases[] = {
        {"40 receive PDOs beside an SDO object at 0x7020", 40, 0, {"0x7020"}, {}, true},
        {"81 receive PDOs and one transmit PDO", 81, 1, {}, {}, true},
        {"128 PDOs a direction and SDO objects at the free area's edges", 128, 128, edges, edges, true},
        {"129 receive PDOs", 129, 0, {}, {}, false},
        {"129 transmit PDOs", 0, 129, {}, {}, false},
        {"an SDO object below the free area", 0, 0, {"0x1FFF"}, {}, false},
        {"an SDO object above the free area", 0, 0, {}, {"0x8000"}, false},
        {"an SDO object at the first receive PDO's data", 0, 0, {"0x7000"}, {}, false},
        {"an SDO object at the 30th receive PDO's data", 0, 0, {"0x701D"}, {}, false},
        {"an SDO object at the first transmit PDO's data", 0, 0, {}, {"0x7050"}, false},
        {"an SDO object at the 30th transmit PDO's data", 0, 0, {"0x706D"}, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(dir.file("out.eds"));
        std::string rx, tx, read, write;
        for (int i = 0; i < c.Receive; ++i) rx += Rx(std::to_string(i), std::to_string(i % 8 + 1));
        for (int i = 0; i < c.Transmit; ++i) tx += Tx(std::to_string(0x7FF - i), std::to_string(8 - i % 8));
        for (const std::string& index : c.Read_Objects) read += Sdo(index, "1", "2");
        for (const std::string& index : c.Write_Objects) write += Sdo(index, "2", "4");
        PDO(rx, tx);
        SDO(read, write);

        TRow_Check editor = PDO_Refusal(Path_PDO_CANopen, Path_ParGen);
        String path = Path_PDO_CANopen;
        if (!editor) {
            editor = SDO_Server_Refusal(Path_SDO_Server_CANopen, Path_ParGen);
            path = Path_SDO_Server_CANopen;
        }
        const std::string words = Builder_Words(24);
        if (!c.Taken) {
            ASSERT_TRUE(editor);
            const std::string editor_words = StringToUtf8(Row_Refusal_Words(path, *editor));
            EXPECT_EQ(editor_words, words);
            try {
                Generate();
                ADD_FAILURE() << "described";
            } catch (const EDescFileError& e) {
                EXPECT_EQ(editor_words + ". The EDS file was not written.", StringToUtf8(e.Message()));
            }
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
            continue;
        }
        EXPECT_FALSE(editor) << StringToUtf8(editor->Message);
        EXPECT_EQ("(built)", words);
        std::string actual;
        ASSERT_NO_THROW(actual = Generate());
        Expect_Unique_Sections(actual);
        // The SDO objects from 0x6000 on are listed among the optional ones, as the rules keep them.
        EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual));
        TIniFile ini(P("out.eds"));
        EXPECT_EQ(IntToStr(c.Receive), ini.ReadString(u"DeviceInfo", u"NrOfRXPDO", u""));
        EXPECT_EQ(IntToStr(c.Transmit), ini.ReadString(u"DeviceInfo", u"NrOfTXPDO", u""));
        // Each mapping's first entry names its own PDO's data object.
        auto expect_mapped = [&](int mapping, int n, const char16_t* name) {
            const String entry = ini.ReadString(IntToHex(mapping, 4) + u"sub1", u"DefaultValue", u"");
            ASSERT_EQ(10u, entry.size()) << n;
            EXPECT_EQ(name + IntToStr(n), ini.ReadString(entry.substr(2, 4), u"ParameterName", u"")) << n;
        };
        for (int i = 0; i < c.Receive; ++i) expect_mapped(0x1600 + i, i + 1, u"RPDO");
        for (int i = 0; i < c.Transmit; ++i) expect_mapped(0x1A00 + i, i + 1, u"TPDO");
        const std::set<std::string> objects(c.Read_Objects.begin(), c.Read_Objects.end());
        std::set<std::string> all = objects;
        all.insert(c.Write_Objects.begin(), c.Write_Objects.end());
        // The manufacturer's list holds those of the manufacturer's area, below 0x6000.
        const auto makers = std::count_if(all.begin(), all.end(), [](const std::string& index) { return index < "0x6000"; });
        EXPECT_EQ(IntToStr(int(makers)), ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
        for (const std::string& index : all)
            EXPECT_EQ(u"App Vars", ini.ReadString(Utf8ToString(index.substr(2)), u"ParameterName", u"")) << index;
    }
}

TEST_F(EDS, ModelIdentity) {
    for (auto [model, file, product] : std::vector<std::tuple<int, const char16_t*, const char16_t*>>{
             {24, u"PROFINET_CANopen.eds", u"817"}, {33, u"CANopen_SNMP_Agent.eds", u"805"}, {8, u"PROFINET_CANopen.eds", u"830"}}) {
        Model_Code = model;
        Generate();
        TIniFile ini(P("out.eds"));
        EXPECT_EQ(file, ini.ReadString(u"FileInfo", u"FileName", u"")) << model;
        EXPECT_EQ(product, ini.ReadString(u"DeviceInfo", u"ProductNumber", u"")) << model;
    }
}

TEST_F(EDS, NoTablesGiveTheFixedObjectsOnly) {
    const std::string actual = Generate();
    Expect_Unique_Sections(actual);
    EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(actual));
    TIniFile ini(P("out.eds"));
    EXPECT_EQ(u"0", ini.ReadString(u"DeviceInfo", u"NrOfRXPDO", u""));
    EXPECT_EQ(u"0", ini.ReadString(u"ManufacturerObjects", u"SupportedObjects", u""));
    EXPECT_EQ(u"8", ini.ReadString(u"OptionalObjects", u"SupportedObjects", u""));
}

// The data sheet takes a PDO row as its editor and Update Device take it: a
// COB-ID or a Dimension they refuse (missing, no number, out of range) stops
// the generation in the editor's words, naming the row, the attribute and
// the text, and writes no file; what they accept is described.
TEST_F(EDS, APdoRowIsTakenOrRefusedAsItsEditorTakesIt) {
    const std::string addresses = R"( Address_B1="0" Address_B2="1" Address_B3="2" Address_B4="3" Address_B5="4")"
                                  R"( Address_B6="5" Address_B7="6" Address_B8="7" Send_Time="100" On_Change="N" Mnemonic=""/>)";
    struct TCase {
        const char* Cob_Id;    // nullptr: no attribute
        const char* Dimension; // nullptr: no attribute
        const char* Refusal;   // the text and attribute the refusal names; nullptr: described
    } const cases[] = {
        {"0x181", "1", nullptr},
        {"0x7FF", "8", nullptr},
        {"0", "2", nullptr},
        {"385", "4", nullptr},
        {"0x181", nullptr, "\" in \"Dimension\""},
        {"0x181", "", "\" in \"Dimension\""},
        {"0x181", "abc", "abc\" in \"Dimension\""},
        {"0x181", "0", "0\" in \"Dimension\""},
        {"0x181", "9", "9\" in \"Dimension\""},
        {"0x181", "-1", "-1\" in \"Dimension\""},
        {"abc", "8", "abc\" in \"COB-ID\""},
        {"0x800", "8", "0x800\" in \"COB-ID\""},
        {"-1", "8", "-1\" in \"COB-ID\""},
    };
    for (const TCase& c : cases) {
        std::string row = "<row";
        if (c.Cob_Id) row += std::string(" COB-ID=\"") + c.Cob_Id + "\"";
        if (c.Dimension) row += std::string(" Dimension=\"") + c.Dimension + "\"";
        const std::string what = std::string(c.Cob_Id ? c.Cob_Id : "-") + " / " + (c.Dimension ? c.Dimension : "-");
        std::filesystem::remove(dir.file("out.eds"));
        PDO("", row + addresses);
        const TRow_Check editor = PDO_Refusal(Path_PDO_CANopen, Path_ParGen);
        EXPECT_EQ(bool(editor), c.Refusal != nullptr) << what;
        if (!c.Refusal) {
            Generate();
            ASSERT_EQ(1u, EDS_TPDO_Table.size()) << what;
            EXPECT_EQ(std::stoi(c.Dimension), EDS_TPDO_Table[0].Dimension) << what;
            continue;
        }
        try {
            Generate();
            ADD_FAILURE() << what << ": described";
        } catch (const EDescFileError& e) {
            ASSERT_TRUE(editor) << what;
            EXPECT_EQ(e.Message(), Lang_Message(1376, {Row_Refusal_Words(Path_PDO_CANopen, *editor)})) << what;
            EXPECT_NE(StringToUtf8(e.Message()).find(std::string("row 1 of \"Transmit_PDO\" has \"") + c.Refusal),
                      std::string::npos)
                << what;
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds"))) << what;
    }
}

TEST_F(EDS, BadSdoTablesStopTheGeneration) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"<SDO_Read>" + Sdo("x", "1", "1") + "</SDO_Read><SDO_Write/>", "non-numeric Index"},
        {"<SDO_Read><row Index=\"0x2000\" NByte=\"1\"/></SDO_Read><SDO_Write/>", "missing SubIndex"},
        {"<SDO_Read>" + Sdo("0x2000", "256", "1") + "</SDO_Read><SDO_Write/>", "SubIndex out of range"},
        {"<SDO_Read>" + Sdo("0x12000", "1", "1") + "</SDO_Read><SDO_Write/>", "Index out of range"},
        {"<SDO_Read/>", "no SDO_Write element"},
    };
    for (const auto& [body, what] : bad) {
        Table("SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen", body);
        EXPECT_THROW(Generate(), EDescFileError) << what;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds"))) << what;
    }
    dir.write("SDO_Server_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><SDO_Read>");
    EXPECT_THROW(Generate(), EXmlError);
}

// Each table of the PDO and SDO files ends at its first empty key (COB-ID,
// Index), as its editor shows it and the image builder builds it: the rows
// from there on are not described, and a filled row below that key is
// refused in the builder's words before anything is written.
TEST_F(EDS, EachTableEndsAtItsFirstEmptyKeyAndAFilledRowBelowItIsRefusedAsTheBuilderRefusesIt) {
    const struct {
        const char* what;
        bool pdo;
        std::string table, key;
        std::string first, second;  // the two tables; "{end}" stands for the end row and what is below it
        std::string end_row, fills_nothing, filled;
        std::string line;  // in the sheet with the end row and a row that fills nothing
    } cases[] = {
        {"receive PDOs", true, "Receive_PDO", "COB-ID", Rx("0x181", "2") + "{end}", "",
         Rx(" ", "9"), R"(<row COB-ID="" Mnemonic=" "/>)", Rx("0x182", "1"), "NrOfRXPDO=1"},
        {"transmit PDOs", true, "Transmit_PDO", "COB-ID", "", Tx("0x281", "1") + "{end}",
         Tx("", "1"), R"(<row COB-ID="" On_Change="Y"/>)", R"(<row Send_Time="100"/>)", "NrOfTXPDO=1"},
        {"SDO read objects", false, "SDO_Read", "Index", Sdo("0x2000", "1", "1") + "{end}", "",
         Sdo("", "1", "3"), R"(<row Index="  "/>)", Sdo("0x2001", "0", "1"), "SupportedObjects=1"},
        {"SDO write objects", false, "SDO_Write", "Index", "", Sdo("0x2000", "1", "1") + "{end}",
         Sdo(" ", "x", "1"), "", R"(<row Mnemonic="later"/>)", "SupportedObjects=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("PDO_CANopen.xml"));
        std::filesystem::remove(dir.file("SDO_Server_CANopen.xml"));
        auto write = [&](const std::string& below) {
            auto with = [&](std::string t) {
                const std::size_t at = t.find("{end}");
                return at == std::string::npos ? t : t.replace(at, 5, c.end_row + below);
            };
            if (c.pdo) PDO(with(c.first), with(c.second));
            else SDO(with(c.first), with(c.second));
        };
        write(c.fills_nothing);
        const std::string sheet = Generate();
        EXPECT_NE(sheet.find("\r\n" + c.line + "\r\n"), std::string::npos) << sheet.substr(0, 1200);
        EXPECT_EQ("(built)", Builder_Words(24));

        std::filesystem::remove(dir.file("out.eds"));
        write(c.filled);
        const std::string words = Builder_Words(24);
        EXPECT_NE(words.find("row 2 of \"" + c.table + "\" has"), std::string::npos) << words;
        EXPECT_NE(words.find("is empty, but rows below it are filled"), std::string::npos) << words;
        try {
            Generate();
            ADD_FAILURE() << "written";
        } catch (const EDescFileError& e) {
            EXPECT_EQ(words + ". The EDS file was not written.", StringToUtf8(e.Message()));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
    }
}

TEST(EDS_Clock, TimeTextsUseTheTwelveHourClock) {
    struct Case {
        int hour, minute;
        const char16_t* text;
    };
    for (const Case& c : {Case{15, 7, u"03:07PM"}, Case{12, 0, u"12:00PM"}, Case{12, 30, u"12:30PM"},
                          Case{0, 5, u"12:05AM"}, Case{0, 0, u"12:00AM"}, Case{9, 41, u"09:41AM"},
                          Case{11, 59, u"11:59AM"}, Case{23, 59, u"11:59PM"}, Case{13, 0, u"01:00PM"}})
        EXPECT_EQ(c.text, EDS_Time_Text(EncodeTime(c.hour, c.minute, 59, 999))) << c.hour << ":" << c.minute;
    EXPECT_EQ(u"12-09-2026", EDS_Date_Text(EncodeDate(2026, 12, 9)));
    EXPECT_EQ(u"01-31-2027", EDS_Date_Text(EncodeDateTime(2027, 1, 31, 23, 59, 0, 0)));
}

}  // namespace
