// The other side of the builder's refusals of numbers its fields cannot
// hold: each refused value's neighbour at the top or bottom of the field is
// ordinary work, and the image builds with it. Where the general-parameters
// form takes less than the field holds, its own limit is that neighbour.
#include "ImageFixture.h"
#include "TableFixture.h"
#include "image/ImageBuild.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(ImageFieldLimits, TheLargestAndSmallestValuesAFieldHoldsBuild) {
    struct TCase {
        const char* What;
        int Model;
        std::function<void(const TProjectFixture&)> Write;
    };
    const TCase cases[] = {
        {"port 1, the smallest the form takes", 4, [](auto& p) { p.ParGen({{"PROFINET_PORT", "1"}}); }},
        {"Modbus TCP slave port 65535", 17, [](auto& p) { p.ParGen({{"Modbus_TCP_Slave_Port", "65535"}}); }},
        {"Ethernet UDP port 65535", 31, [](auto& p) { p.ParGen({{"Ethernet_UDP_Port", "65535"}}); }},
        {"slave 247, the most a Modbus write takes", 25,
         [](auto& p) {
             p.ModbusM_SetAccess({}, {R"(Slave_ID="247" Type="Holding Register" Address="0" NPoint="1" PollTime="0" MaxError="0" Position="0" Bit="0")"});
         }},
        {"TCP request port 65535", 11,
         [](auto& p) {
             p.ModbusTCPM_SetAccess(
                 {R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="2" PollTime="1" MaxError="0" Bit="0" IP_Address="1.2.3.4" Position="0" Port="65535")"},
                 {});
         }},
        {"channel default 255", 22,
         [](auto& p) {
             p.Raw_File("DMX_Default_Values.xml",
                        "<DMX_Default_Values><row Default_Value='0'/><row Default_Value='255'/></DMX_Default_Values>");
         }},
        {"Profibus address 125, the most the form takes", 3, [](auto& p) { p.ParGen({{"PROFIBUS_SLAVE_ID_DEV", "125"}}); }},
        {"J1939 receive start 0", 14,
         [](auto& p) {
             Row_File(p, "J1939_Rec_Frames.xml", "J1939_Frames",
                      {R"(DP="0" PGN="65265" SA="0" TP="N" TP_Start="0" TP_NByte="2")"});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TProjectFixture p(c.Model);
        c.Write(p);
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
    }
}

// An unsigned 32-bit field takes 0 to 4294967295; a field the converter keeps
// times 1000 takes up to 4294967. The CANopen sync time the form accepts
// (1 to 4000000 ms) is one of them, and is read only with sync on. Beyond
// what the form takes, the form's own check refuses first.
TEST(ImageFieldLimits, UnsignedFieldsTakeTheirWholeRange) {
    struct TCase {
        int Model;
        TKeys Keys;
        std::size_t Offset;     // in the main block
        const char* Expected;   // the u32 stored, or the refusal's words
    };
    const char* const form = "which the general-parameters form refuses";
    const TCase cases[] = {
        {8, {{"CANopen_Sync_Enable", "1"}, {"CANopen_Sync_Time", "4000000"}}, 360, "4000000000"},
        {24, {{"CANopen_Sync_Enable", "1"}, {"CANopen_Sync_Time", "2147484"}}, 360, "2147484000"},
        {33, {{"CANopen_Sync_Enable", "1"}, {"CANopen_Sync_Time", "4000001"}}, 360, form},
        // Sync off: the form leaves the time unchecked, and the build takes what it can.
        {8, {{"CANopen_Sync_Time", "9999999"}}, 360, "1000000"},
        {24, {{"CANopen_Sync_Time", "-5"}}, 360, "1000000"},
        {33, {{"CANopen_Sync_Time", "2000"}}, 360, "2000000"},
        {8, {{"CANopen_SDO_TimeOut", "100000"}}, 168, "100000"},
        {8, {{"CANopen_SDO_TimeOut", "4294967296"}}, 168, form},
        {8, {{"CANopen_SDO_TimeOut", "-1"}}, 168, form},
        {8, {{"CANopen_Network_Start", "1"}, {"CANopen_Delay", "255"}}, 164, "255000"},
        {8, {{"CANopen_Network_Start", "1"}, {"CANopen_Delay", "4294967"}}, 164, form},
        {8, {{"CANopen_Delay", "5000000"}}, 164, "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " " + c.Keys.back().first + " " + c.Keys.back().second);
        TProjectFixture p(c.Model);
        p.ParGen(c.Keys);
        std::unique_ptr<TDeviceImage> image;
        const std::string message = Message_Of([&] { image = Build_Device_Image(p.Sources()); });
        if (!image) {
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
            continue;
        }
        const Byte* d = image->Main_Param_Block.Data() + c.Offset;
        const Cardinal stored = Cardinal(d[0]) | Cardinal(d[1]) << 8 | Cardinal(d[2]) << 16 | Cardinal(d[3]) << 24;
        EXPECT_EQ(std::to_string(stored), c.Expected);
    }
}

}  // namespace
