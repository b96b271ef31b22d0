// The other side of the builder's refusals of numbers its fields cannot
// hold: each refused value's neighbour at the top or bottom of the field is
// ordinary work, and the image builds with it.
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
        {"port 0", 4, [](auto& p) { p.ParGen({{"PROFINET_PORT", "0"}}); }},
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
        {"Profibus address 255", 3, [](auto& p) { p.ParGen({{"PROFIBUS_SLAVE_ID_DEV", "255"}}); }},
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

}  // namespace
