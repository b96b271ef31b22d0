// The SNMP trap section: how rows of "SNMP_Trap.xml" become entries, per
// model, and the files that refuse the build.
#include "ImageFixture.h"
#include "image/ImageBuild.h"
#include "image/SNMPTrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Holds everything one read fills: the two trap tables and both parameter blocks. Each case gets a
// fresh set, so no model's descriptor leaks into the next.
struct TRead {
    TSNMP_Trap_Tables Tables;
    TMain_Param_Block Main;
    TCPU2_Param_Block CPU2;
};

// Both blocks are initialised before the read, so a descriptor word the model does not set stays
// at its initial value. That is how the zeros in the descriptor cases arise. The CPU2 block goes
// by pointer, so the reader can fill it for models that keep their descriptor there.
std::unique_ptr<TRead> Read(const TProjectFixture& p, int model) {
    auto r = std::make_unique<TRead>();
    Init_Main_Param_Block(r->Main);
    Init_CPU2_Param_Block(r->CPU2);
    Read_SNMP_Trap_Maps(model, p.Sources().Path_SNMP_Trap, r->Tables, r->Main, &r->CPU2);
    return r;
}

}  // namespace

namespace {
// Every row with a community, as its editor writes it: a row without one ends its map.
std::string With_Community(std::string file) {
    // The search resumes right after "<row ", inside the inserted attribute, which holds no "<row
    // ". Each row is therefore stamped once. Without a community a row would end its map, and a
    // refusal case would stop before reaching the row it tests.
    for (std::size_t at = 0; (at = file.find("<row ", at)) != std::string::npos; at += 5)
        file.insert(at + 5, "Community_Name=\"c\" ");
    return file;
}
}  // namespace

TEST(SNMPTrap, RowsBecomeEntriesByTheRulesOfEachModel) {
    TProjectFixture p(0);
    // Four read rows, no write rows. Row 0 tests a non-numeric size, the conversion and
    // On_Command. Row 1 has an empty address after a filled one. Row 2 tests a "$" position, a
    // padded bit, a bad time and an octet above 255. Row 3 holds the largest 32-bit time.
    p.SNMP_Trap({R"(Enable="Y" Type="Int" On_Command="Y" NumBits="x" Conversion="Float * 100" IP_Address="10.20.30.40")",
                 R"(Enable="Y" Type="String" NumBits="4" IP_Address="")",
                 R"(Enable="Y" Type="string" Position="$10" Bit=" 7" Time="abc" IP_Address="300.1.2.3")",
                 R"(Enable="Y" Time="4294967295")"},
                {});
    struct TCase {
        int Model;
        // Flags0 differs between models only by 0x02, the bit On_Command sets where the model
        // reads it; 0x08 appears in every case.
        Byte Conversion, Flags0;
    } cases[] = {
        // Conversion read by 17, 18, 19, 21, 30, 33, 35, 1018; On_Command by all but 20, 21, 35.
        {15, 0, 0x0A}, {16, 0, 0x0A}, {17, 3, 0x0A}, {18, 3, 0x0A}, {19, 3, 0x0A}, {20, 0, 0x08}, {21, 3, 0x08},
        {30, 3, 0x0A}, {32, 0, 0x0A}, {33, 3, 0x0A}, {34, 0, 0x0A}, {35, 3, 0x08}, {1018, 3, 0x0A}};
    // Every model reads the same file, so only the model decides the differences.
    for (const TCase& c : cases) {
        auto r = Read(p, c.Model);
        const TSNMP_Trap_Entry& e0 = r->Tables.Read[0];
        EXPECT_EQ(e0.Conversion, c.Conversion) << c.Model;
        EXPECT_EQ(e0.Flags, c.Flags0) << c.Model;
        EXPECT_EQ(e0.Num_Bits, 1) << "a size that is no number counts 1 bit";
        EXPECT_EQ(e0.Trap_IP_Address, 0x0A141E28u);
        const TSNMP_Trap_Entry& e1 = r->Tables.Read[1];
        // A String row's NumBits "4" comes out as 32 bits, 4 × 8.
        EXPECT_EQ(e1.Num_Bits, 32);
        EXPECT_EQ(e1.Trap_IP_Address, 0u) << "an empty address is 0.0.0.0, not the previous row's";
        const TSNMP_Trap_Entry& e2 = r->Tables.Read[2];
        // "$10" reads as hexadecimal: 0x10 = 16.
        EXPECT_EQ(e2.Position, 16);
        EXPECT_EQ(e2.Bit, 7);
        EXPECT_EQ(e2.Time, 0u);
        EXPECT_EQ(r->Tables.Read[3].Time, 4294967295u) << "the largest time its 32 bits hold";
        EXPECT_EQ(e2.Num_Bits, 0) << "a missing size stays 0";
        EXPECT_EQ(e2.Trap_IP_Address, 0x00010203u) << "an octet outside 0..255 counts 0";
    }
}

TEST(SNMPTrap, DescriptorLandsWhereTheModelKeepsIt) {
    TProjectFixture p(0);
    // The read map has three rows with one disabled, so two count. The write map has one. These
    // counts are expected at offsets 416 and 420 for every model.
    p.SNMP_Trap({R"(Enable="Y")", R"(Enable="N")", R"(Enable="Y")"}, {R"(Enable="Y")"});
    struct TCase {
        int Model;
        // In every case the write table's address is 0x3000 above the read table's, in both
        // blocks. That matches the two 0x3000-byte tables of the 0x6000 section. Model 35 keeps
        // its addresses only in CPU2, models 18 and 1018 in both, the rest only in the main block.
        Cardinal Main_Read, Main_Write, CPU2_Count, CPU2_Read, CPU2_Write;
    } cases[] = {{20, 0x68800, 0x6B800, 0, 0, 0},       {35, 0, 0, 2, 0x80000, 0x83000},
                 {18, 0x62000, 0x65000, 2, 0x80000, 0x83000}, {19, 0x62000, 0x65000, 0, 0, 0},
                 {33, 0x68A00, 0x6BA00, 0, 0, 0},       {1018, 0x62000, 0x65000, 2, 0x80000, 0x83000},
                 {30, 0x62000, 0x65000, 0, 0, 0},       {15, 0x68800, 0x6B800, 0, 0, 0},
                 {16, 0x68800, 0x6B800, 0, 0, 0},       {17, 0x68800, 0x6B800, 0, 0, 0},
                 {32, 0x68800, 0x6B800, 0, 0, 0},       {34, 0x68800, 0x6B800, 0, 0, 0}};
    for (const TCase& c : cases) {
        auto r = Read(p, c.Model);
        TLeBytes m = r->Main.Bytes(), c2 = r->CPU2.Bytes();
        EXPECT_EQ(m.GetU32(416), 2u) << c.Model;
        EXPECT_EQ(m.GetU32(420), 1u) << c.Model;
        EXPECT_EQ(m.GetU32(424), c.Main_Read) << c.Model;
        EXPECT_EQ(m.GetU32(428), c.Main_Write) << c.Model;
        EXPECT_EQ(c2.GetU32(1436), c.CPU2_Count) << c.Model;
        EXPECT_EQ(c2.GetU32(1444), c.CPU2_Read) << c.Model;
        EXPECT_EQ(c2.GetU32(1448), c.CPU2_Write) << c.Model;
    }
}

// The false argument leaves the write map out. Model 21 still reads one row, counts zero write
// rows and leaves the read address at offset 424 at 0.
TEST(SNMPTrap, Model21ReadsNoWriteMapAndNeedsNone) {
    TProjectFixture p(21);
    p.SNMP_Trap({R"(Enable="Y" Position="1")"}, {}, false);
    auto r = Read(p, 21);
    EXPECT_EQ(r->Tables.Read_Count, 1u);
    EXPECT_EQ(r->Tables.Write_Count, 0u);
    EXPECT_EQ(r->Main.Bytes().GetU32(424), 0u);
}

TEST(SNMPTrap, TheSectionIsAlwaysTheWholeTwoTables) {
    TSNMP_Trap_Tables tables;
    std::vector<Byte> buffer(0x6000 + 10, 0xEE);
    // Writing at offset 5 returns the end offset, 5 + 0x6000. Empty tables still fill every byte
    // of the section with 0, while the 0xEE bytes just before and just after stay untouched.
    EXPECT_EQ(Save_SNMP_Trap_Tables(tables, 5, TLeBytes(buffer.data(), buffer.size(), "t")), 0x6005u);
    EXPECT_EQ(buffer[4], 0xEE);
    EXPECT_EQ(buffer[0x6005], 0xEE);
    EXPECT_EQ(std::count(buffer.begin() + 5, buffer.begin() + 0x6005, 0), 0x6000);
}

TEST(SNMPTrap, FilesTheConverterCannotTakeRefuseTheBuildAndChangeNothing) {
    // Rows the map's editor takes, so that the converter's limits decide.
    const std::string valid = R"(Community_Name="public" Type="Int" On_Change="N" On_Command="N" On_Timer="Y" Time="100" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4" Conversion="None" Mnemonic="")";
    std::vector<std::string> tooMany;
    for (int i = 0; i < 256; ++i) tooMany.push_back(R"(Enable="Y" Description="d)" + std::to_string(i) + "\" " + valid);
    // The disabled row inserted among the 256 enabled ones shows that only enabled rows count
    // toward the limit. Appending one more enabled row below turns the file into 257 enabled rows.
    tooMany.insert(tooMany.begin() + 3, R"(Enable="N" Description="off" )" + valid);  // disabled rows do not count
    std::vector<std::string> exactly = tooMany;
    tooMany.push_back(R"(Enable="Y")");
    struct TCase {
        std::string File;
        std::string Message;
    } cases[] = {
        {"<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\"></SNMP_Trap_Read></SNMP_Trap>", "SNMP maps \"SNMP_Trap.xml\" cannot be read"},
        {"<SNMP_Trap><SNMP_Trap_Write/></SNMP_Trap>", "no \"SNMP_Trap_Read\" element"},
        {"<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>", "no \"SNMP_Trap_Write\" element"},
        {"", "more than 256 enabled rows"},
        {"<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write><row Enable=\"Y\"/><row Enable=\"Y\" Position=\"70000\"/>"
         "</SNMP_Trap_Write></SNMP_Trap>",
         "row 2 of its SNMP write map has Position \"70000\", but the converter takes a value from 0 to 65535"},
        {"<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"String\" NumBits=\"8192\"/></SNMP_Trap_Read>"
         "<SNMP_Trap_Write/></SNMP_Trap>",
         "has NumBits \"8192\", but the converter takes a size of 0 to 65535 bits"},
        {"<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Time=\"-5\"/></SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>",
         "has Time \"-5\""},
        // Numbers too large for 32 bits are out of range too, not "no number" (which would give 0 or 1).
        {"<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Position=\"99999999999\"/></SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>",
         "has Position \"99999999999\", but the converter takes a value from 0 to 65535"},
        {"<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Time=\"4294967296\"/></SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>",
         "has Time \"4294967296\", but the converter takes a value from 0 to 4294967295"},
        {"<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write><row Enable=\"Y\" Type=\"String\" NumBits=\"9999999999\"/>"
         "</SNMP_Trap_Write></SNMP_Trap>",
         "has NumBits \"9999999999\""},
    };
    // Model 35 keeps its descriptor in the CPU2 block and model 20 in the main block, so the
    // refusals are checked on both layouts.
    for (int model : {35, 20}) {
        TProjectFixture p(model);
        p.SNMP_Trap(exactly, {});
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        EXPECT_EQ(image->SNMP_Trap.Read_Count, 256u);
        Write_Device_Image(*image, p.Sources().Project_Dir);
        // The banks from the accepted 256-row file are the reference every refused case must leave
        // byte for byte.
        std::string before = p.Read_Bin("bank.bin") + p.Read_Bin("bank1.bin") + p.Read_Bin("bank2.bin");

        for (const TCase& c : cases) {
            // An empty File marks the 257-row case, built through the fixture rather than as raw
            // text.
            if (c.File.empty())
                p.SNMP_Trap(tooMany, {});
            else
                p.Raw_File("SNMP_Trap.xml", With_Community(c.File));
            // Build and write run together, so a refusal from either step is caught. The bank
            // comparison that follows then shows that nothing was written.
            std::string message = Message_Of([&] { Write_Device_Image(*Build_Device_Image(p.Sources()), p.Sources().Project_Dir); });
            EXPECT_NE(message.find(c.Message), std::string::npos) << model << ": " << message;
            EXPECT_EQ(p.Read_Bin("bank.bin") + p.Read_Bin("bank1.bin") + p.Read_Bin("bank2.bin"), before);
        }
    }
}

TEST(SNMPTrap, ConversionCodes) {
    // Only these exact spellings map to a code. "FLOAT*10", without the spaces, gets 0, the same
    // as "NONE" or an empty text.
    const std::pair<const char16_t*, int> cases[] = {
        {u"FLOAT", 1},      {u"FLOAT * 10", 2},  {u"FLOAT * 100", 3}, {u"FLOAT / 10", 4}, {u"FLOAT / 100", 5},
        {u"FLOAT * 1000", 6}, {u"FLOAT / 1000", 7}, {u"INT * 1000", 8},  {u"INT * 100", 9},  {u"INT * 10", 10},
        {u"NONE", 0},       {u"FLOAT*10", 0},    {u"", 0}};
    for (const auto& [text, code] : cases) EXPECT_EQ(SNMP_Conversion_Code(text), code) << StringToUtf8(text);
}
