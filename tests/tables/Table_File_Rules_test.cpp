// The editors' checks run over a table file as it stands, as the image
// builder runs them: the refusal carries the editor's own message and names
// the row, attribute and text; rows past the editor's grid and attributes the
// editor would have needed are judged too.
#include "tables/Table_File_Rules.h"

#include "framework/SysUtils.h"
#include "shell/ULanguage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Read_Row =
    R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="1" Position="0" Bit="0" Mnemonic="m")";

std::string Requests(const std::vector<std::string>& reads) {
    std::string xml = "<EtherNetIP_to_Modbus><Modbus_Read>";
    for (const std::string& r : reads) xml += "<row " + r + "/>";
    return xml + "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>";
}

TRow_Check Judge(const TempDir& dir, const std::string& xml) {
    dir.write("ModbusM_SetAccess.xml", xml);
    return ModbusM_SetAccess_Refusal(Utf8ToString(dir.file("ModbusM_SetAccess.xml")), 4, String());
}

}  // namespace

TEST(TableFileRules, ARefusalNamesRowAttributeAndTextWithTheEditorsMessage) {
    Load_Default_Texts();
    TempDir dir;
    struct TCase {
        const char* What;
        std::vector<std::string> Reads;
        int Row;
        std::string Attribute, Value, Message;
    };
    std::vector<std::string> many(600, Read_Row);
    many.back() = R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="126" PollTime="100" MaxError="1" Position="0" Bit="0" Mnemonic="m")";
    const TCase cases[] = {
        {"a register read of 126 points", {Read_Row, many.back()}, 2, "NPoint", "126",
         "Error row 2!! [Modbus Read] NPoint must be between 1 and 125"},
        {"a row past the 512 the window shows", many, 600, "NPoint", "126",
         "Error row 600!! [Modbus Read] NPoint must be between 1 and 125"},
        {"an attribute the editor needs, missing", {R"(Slave_ID="1" Type="Coil Status" Address="0" PollTime="1" MaxError="0" Position="0" Bit="0")"},
         1, "NPoint", "", "Error row 1!! [Modbus Read] NPoint must be between 1 and 2000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRow_Check r = Judge(dir, Requests(c.Reads));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(StringToUtf8(r->Root), "EtherNetIP_to_Modbus");
        EXPECT_EQ(StringToUtf8(r->Table), "Modbus_Read");
        EXPECT_EQ(r->Row, c.Row);
        EXPECT_EQ(StringToUtf8(r->Attribute), c.Attribute);
        EXPECT_EQ(StringToUtf8(r->Value), c.Value);
        EXPECT_EQ(StringToUtf8(r->Message), c.Message);
    }
}

TEST(TableFileRules, WhatTheBuilderReportsItselfIsNoRefusalHere) {
    TempDir dir;
    EXPECT_FALSE(Judge(dir, Requests({Read_Row})).has_value()) << "a row its editor takes";
    EXPECT_FALSE(Judge(dir, "<EtherNetIP_to_Modbus><Modbus_Read>").has_value()) << "a malformed file";
    EXPECT_FALSE(Judge(dir, "<EtherNetIP_to_Modbus/>").has_value()) << "a file without its tables";
    EXPECT_FALSE(ModbusM_SetAccess_Refusal(Utf8ToString(dir.file("none.xml")), 4, String()).has_value()) << "no file";
}
