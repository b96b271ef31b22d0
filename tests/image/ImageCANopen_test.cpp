// The CANopen images (models 8, 24, 33): item entries byte by byte, the
// whole files of models 8 and 33, and the builds that are refused.
#include "TableFixture.h"
#include "image/ImageBuild.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each table entry in bank2.bin is 32 bytes, so entry n starts at byte 32 * n. For example,
// Client_Read (1024) starts at byte 32768.
std::string Item(const TProjectFixture& p, int table_entry) { return p.Read_Bin("bank2.bin").substr(32 * table_entry, 32); }

// The first entry of each table.
enum { Server_Read = 0, Server_Write = 512, Client_Read = 1024, Client_Write = 1280, Rx_PDO = 1536, Tx_PDO = 1664 };

// An entry that no row fills has its eight 16-bit words from byte 12 through byte 27 set to
// 0xFFFF. Every other byte is left as TExpectedEntry(32) starts it.
std::string Cleared() { return TExpectedEntry(32).U16s(12, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}).Str(); }

// Each string holds the attributes of one row, and rows keep their order: the first read string
// becomes entry Server_Read, the next Server_Read + 1, and so on.
void SDO_Server(const TProjectFixture& p, std::vector<std::string> read, std::vector<std::string> write) {
    Table_File(p, "SDO_Server_CANopen.xml", "SDO_Server", {{"SDO_Read", read}, {"SDO_Write", write}});
}
void SDO_Client(const TProjectFixture& p, std::vector<std::string> read, std::vector<std::string> write) {
    Table_File(p, "SDO_Client_CANopen.xml", "SDO_Client", {{"SDO_Read", read}, {"SDO_Write", write}});
}
// The receive rows go to the Rx_PDO entries and the transmit rows to the Tx_PDO entries, in the
// same order as given.
void PDO(const TProjectFixture& p, std::vector<std::string> receive, std::vector<std::string> transmit) {
    Table_File(p, "PDO_CANopen.xml", "PDO_CANopen", {{"Receive_PDO", receive}, {"Transmit_PDO", transmit}});
}

}  // namespace

// One model 24 project fills every table, then each entry is compared in hex. In the expected
// entries, the 16-bit index is at byte 4, the subindex at 6, a client's Device_ID at 7, the poll
// time, timeout or send time at 8, SDO addresses from byte 20, PDO addresses from byte 12, the
// byte count at 28 and a write flag at 29.
TEST(ImageCANopen, ItemEntriesByteForByte) {
    struct Case {
        const char* What;
        int Entry;
        std::string Expected;
    };
    // Model 24 writes only bank1.bin and bank2.bin, and those are the only files this test reads.
    TProjectFixture p(24);
    // The second read row's SubIndex 0 leaves byte 6 at zero. Its NByte 1 keeps only Address_B1,
    // even though four addresses are given.
    SDO_Server(p,
               {R"(Index="8192" SubIndex="1" NByte="2" Address_B1="10" Address_B2="11" Address_B3="12" Address_B4="13")",
                R"(Index="8193" SubIndex="0" NByte="1" Address_B1="5" Address_B2="6" Address_B3="7" Address_B4="8")",
                R"(Index="8194" SubIndex="3" NByte="4" Address_B1="5" Address_B2="6" Address_B3="7" Address_B4="8")"},
               {R"(Index="8195" SubIndex="4" NByte="1" Address_B1="9")"});
    // The three write rows differ only in On_Change: "Y" gives 3 at byte 29, while "N" and a
    // missing attribute both give 1. Read rows get no byte at 29.
    SDO_Client(p, {R"(Device_ID="7" Poll_Time="250" Index="4100" SubIndex="5" NByte="2" Address_B1="1" Address_B2="2")"},
               {R"(Device_ID="8" Poll_Time="10" Index="4101" SubIndex="6" NByte="1" Address_B1="3" On_Change="Y")",
                R"(Device_ID="8" Poll_Time="10" Index="4101" SubIndex="6" NByte="1" Address_B1="3" On_Change="N")",
                R"(Device_ID="8" Poll_Time="10" Index="4101" SubIndex="6" NByte="1" Address_B1="3")"});
    // The receive PDO names eight addresses but has Dimension 3, so only the first three reach the
    // entry. The transmit rows show Dimension 8 taking all eight and Dimension 1 taking one.
    PDO(p,
        {R"(COB-ID="513" TimeOut="100" Dimension="3" Address_B1="1" Address_B2="2" Address_B3="3" Address_B4="4" Address_B5="5" Address_B6="6" Address_B7="7" Address_B8="8")"},
        {R"(COB-ID="385" Send_Time="50" Dimension="8" Address_B1="1" Address_B2="2" Address_B3="3" Address_B4="4" Address_B5="5" Address_B6="6" Address_B7="7" Address_B8="8" On_Change="Y")",
         R"(COB-ID="386" Send_Time="50" Dimension="1" Address_B1="9" On_Change="N")"});
    Build_And_Write(p);

    // Tx_PDO + 2 lies just past the last transmit row, so it checks that an unused entry holds the
    // cleared pattern and not plain zeros.
    const Case cases[] = {
        {"the example server read row", Server_Read,
         TExpectedEntry(32).U16(4, 8192).U8(6, 1).U16s(20, {10, 11, 0, 0}).U8(28, 2).Str()},
        {"one data byte keeps the other addresses 0", Server_Read + 1, TExpectedEntry(32).U16(4, 8193).U16s(20, {5, 0, 0, 0}).U8(28, 1).Str()},
        {"four data bytes take all four", Server_Read + 2,
         TExpectedEntry(32).U16(4, 8194).U8(6, 3).U16s(20, {5, 6, 7, 8}).U8(28, 4).Str()},
        {"a server write row", Server_Write, TExpectedEntry(32).U16(4, 8195).U8(6, 4).U16s(20, {9, 0, 0, 0}).U8(28, 1).U8(29, 1).Str()},
        {"a client read row names its device and poll time", Client_Read,
         TExpectedEntry(32).U16(4, 4100).U8(6, 5).U8(7, 7).U32(8, 250).U16s(20, {1, 2, 0, 0}).U8(28, 2).Str()},
        {"a client write row sent on change", Client_Write,
         TExpectedEntry(32).U16(4, 4101).U8(6, 6).U8(7, 8).U32(8, 10).U16s(20, {3, 0, 0, 0}).U8(28, 1).U8(29, 3).Str()},
        {"a client write row not on change", Client_Write + 1,
         TExpectedEntry(32).U16(4, 4101).U8(6, 6).U8(7, 8).U32(8, 10).U16s(20, {3, 0, 0, 0}).U8(28, 1).U8(29, 1).Str()},
        {"a client write row without On_Change", Client_Write + 2,
         TExpectedEntry(32).U16(4, 4101).U8(6, 6).U8(7, 8).U32(8, 10).U16s(20, {3, 0, 0, 0}).U8(28, 1).U8(29, 1).Str()},
        {"a receive PDO of three bytes", Rx_PDO, TExpectedEntry(32).U32(0, 513).U32(8, 100).U16s(12, {1, 2, 3}).U8(28, 3).Str()},
        {"a transmit PDO sent on change", Tx_PDO,
         TExpectedEntry(32).U32(0, 385).U32(8, 50).U16s(12, {1, 2, 3, 4, 5, 6, 7, 8}).U8(28, 8).U8(29, 3).Str()},
        {"a transmit PDO not on change", Tx_PDO + 1, TExpectedEntry(32).U32(0, 386).U32(8, 50).U16s(12, {9}).U8(28, 1).U8(29, 1).Str()},
        {"an unfilled entry", Tx_PDO + 2, Cleared()},
    };
    // Hex prints both strings as spaced hex bytes so a failure shows the differing byte, and
    // c.What names the case.
    for (const Case& c : cases) EXPECT_EQ(Hex(Item(p, c.Entry)), Hex(c.Expected)) << c.What;

    // The main block in bank1.bin keeps a 32-bit row count per table at 172, 176 and so on up to
    // 192, read little-endian through TLeBytes.
    std::string main = p.Read_Bin("bank1.bin");
    TLeBytes m(reinterpret_cast<Byte*>(main.data()), main.size(), "main");
    // The counts follow the rows written above, in the order of the table enum: 3 server reads, 1
    // server write, 1 client read, 3 client writes, 1 receive and 2 transmit PDOs.
    const std::uint32_t counts[6] = {3, 1, 1, 3, 1, 2};
    for (int t = 0; t < 6; ++t) EXPECT_EQ(m.GetU32(172 + 4 * t), counts[t]) << "table " << t + 1;
}

// Model 8 takes the baud rate key, a sync time and delay scaled by 1000, and the restart flags.
// Model 24 takes the baud rate but neither restart rows nor node guards.
TEST(ImageCANopen, BaudRatesTimesAndRestartBits) {
    TProjectFixture p(8);
    // CANopen_BAUDRATE 3 gives 100000 at byte 0. Sync time 5 becomes 5000 at 360 and delay 2
    // becomes 2000 at 164.
    p.ParGen({{"CANopen_BAUDRATE", "3"}, {"CANopen_Sync_Time", "5"}, {"CANopen_Delay", "2"}});
    // There is one row per node, and only rows 1 and 10 hold "Y"; the lowercase "y" of row 4 and
    // the row without Enable_ReStart set nothing. Node n is bit (n - 1) % 8 of byte 540 + (n - 1)
    // / 8, so node 10 is bit 1 of byte 541, which gives "01 02".
    Row_File(p, "ReStart_CANopen.xml", "Enable_ReStart_CANopen",
             {R"(Enable_ReStart="Y" Mnemonic="")", R"(Enable_ReStart="N")", R"(Mnemonic="no flag")", R"(Enable_ReStart="y")",
              R"(Enable_ReStart="N")", R"(Enable_ReStart="N")", R"(Enable_ReStart="N")", R"(Enable_ReStart="N")",
              R"(Enable_ReStart="N")", R"(Enable_ReStart="Y")"});
    Build_And_Write(p);
    std::string main = p.Read_Bin("bank1.bin"), cpu2 = p.Read_Bin("bank3.bin");
    TLeBytes m(reinterpret_cast<Byte*>(main.data()), main.size(), "main");
    // Model 8 also writes a second processor's block to bank3.bin, which repeats the sync time at
    // 1708 and the restart bits at 1724.
    TLeBytes c(reinterpret_cast<Byte*>(cpu2.data()), cpu2.size(), "cpu2");
    EXPECT_EQ(m.GetU32(0), 100000u);
    EXPECT_EQ(m.GetU32(360), 5000u);
    EXPECT_EQ(c.GetU32(1708), 5000u);
    EXPECT_EQ(m.GetU32(164), 2000u);
    EXPECT_EQ(Hex(main.substr(540, 2)), "01 02");  // nodes 1 and 10
    EXPECT_EQ(Hex(cpu2.substr(1724, 2)), "01 02");

    // The restart row and the node guard row are written so the checks below can show that neither
    // reaches a model 24 image. Baud key 9 gives 250000.
    TProjectFixture q(24);
    q.ParGen({{"CANopen_BAUDRATE", "9"}});
    Row_File(q, "ReStart_CANopen.xml", "Enable_ReStart_CANopen", {R"(Enable_ReStart="Y")"});
    Row_File(q, "NodeGuard.xml", "NodeGuard", {R"(NodeID="3" GuardTime="100" LifeTimeFactor="2")"});
    Build_And_Write(q);
    main = q.Read_Bin("bank1.bin");
    TLeBytes m24(reinterpret_cast<Byte*>(main.data()), main.size(), "main");
    EXPECT_EQ(m24.GetU32(0), 250000u);
    EXPECT_EQ(m24.GetU32(360), 1000000u);  // the default second, in microseconds
    EXPECT_EQ(m24.GetU8(540), 0u);          // model 24 restarts no node
    // On models 8 and 33 one node-guard row puts 1 here, but model 24 leaves it 0. The file stays
    // 2048 bytes because no 512-byte node-guard section follows the block.
    EXPECT_EQ(m24.GetU32(556), 0u);
    EXPECT_EQ(main.size(), 2048u);
}

// Each refused row comes second, after a valid one, so the message names row 2. Each case gets its
// own project so one case's file cannot reach the next.
TEST(ImageCANopen, NodeGuardingRowsTheirEditorRefusesAreRefused) {
    // A node "x" and a guard time past 16 bits once took defaults and the low bits; the editor refuses both.
    const struct {
        std::string Row, Refusal;
    } refused[] = {
        {R"(NodeID="x" GuardTime="500" LifeTimeFactor="1")", R"(row 2 of "NodeGuard" has "x" in "NodeID", which its editor refuses)"},
        {R"(NodeID="4" GuardTime="70000" LifeTimeFactor="1")", R"(row 2 of "NodeGuard" has "70000" in "GuardTime", which its editor refuses)"},
    };
    const std::string good = R"(NodeID="3" GuardTime="1000" LifeTimeFactor="2")";
    for (const auto& r : refused) {
        TProjectFixture q(33);
        Row_File(q, "NodeGuard.xml", "NodeGuard", {good, r.Row});
        // The test needs only that the build's message contains the refusal text, not that it
        // matches in full.
        EXPECT_NE(Message_Of([&] { Build_And_Write(q); }).find(r.Refusal), std::string::npos) << r.Row;
    }
    TProjectFixture p(33);
    Row_File(p, "NodeGuard.xml", "NodeGuard", {good});
    Build_And_Write(p);
    const std::string bank1 = p.Read_Bin("bank1.bin");
    // The node-guard section starts at 2048, right after the main block. It holds GuardTime 1000
    // as E8 03, then NodeID 3 and LifeTimeFactor 2, with the rest zero.
    EXPECT_EQ(Hex(bank1.substr(2048, 8)), "E8 03 03 02 00 00 00 00");
    // TLeBytes takes a non-const Byte pointer, but this test only reads through it.
    TLeBytes m(reinterpret_cast<Byte*>(const_cast<char*>(bank1.data())), bank1.size(), "main");
    EXPECT_EQ(m.GetU32(556), 1u);
    EXPECT_EQ(m.GetU32(560), 0x68800u);
}

// Every key of the family with a value other than its default.
const TKeys CANopen_ParGen = {
    {"PROFINET_IP1", "10"}, {"PROFINET_IP2", "1"}, {"PROFINET_IP3", "2"}, {"PROFINET_IP4", "3"},
    {"PROFINET_SM1", "255"}, {"PROFINET_SM2", "255"}, {"PROFINET_SM3", "0"}, {"PROFINET_SM4", "0"},
    {"PROFINET_GAT1", "10"}, {"PROFINET_GAT2", "1"}, {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "254"},
    {"PROFINET_EN_GAT", "0"}, {"PROFINET_PORT", "10002"}, {"PROFINET_NAME_STA", "canopen-1"},
    {"PROFINET_NB_IN", "100"}, {"PROFINET_NB_OUT", "120"},
    {"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "7"},
    {"PROFINET_ENABLE_CANOPEN_CMD", "1"}, {"PROFINET_CANOPEN_CMD_INDEX", "9"},
    {"CANopen_IDDev", "5"}, {"CANopen_BAUDRATE", "8"}, {"CANopen_Set_Operational", "1"}, {"CANopen_Network_Start", "1"},
    {"CANopen_Delay", "3"}, {"CANopen_SDO_TimeOut", "2000"}, {"CANopen_Sync_Enable", "1"}, {"CANopen_Sync_Time", "20"},
    {"CANopen_Enable_Restart", "1"}, {"CANopen_Enable_Reset_Data", "1"}, {"CANopen_Triggered_SDO_Enable", "1"},
    {"CANopen_Triggered_SDO_Address_Input", "30"}, {"CANopen_Triggered_SDO_Address_Output", "40"},
    {"CANopen_HeartBeat_Time", "500"},
    {"SNMP_VERSION1", "1"}, {"SNMP_VERSION2", "0"}, {"SNMP_VERSION3", "0"}, {"SNMP_Contact", "me"}, {"SNMP_Location", "here"},
};

// This fills every CANopen source file with one or two rows, so the full-image tests and the
// file-size test share one project. SDO_Client gets two empty tables, which still builds.
void Full_CANopen_Project(const TProjectFixture& p) {
    p.ParGen(CANopen_ParGen);
    SDO_Server(p, {R"(Index="8192" SubIndex="1" NByte="2" Address_B1="10" Address_B2="11")"}, {});
    SDO_Client(p, {}, {});
    PDO(p, {}, {R"(COB-ID="385" Send_Time="50" Dimension="1" Address_B1="9" On_Change="Y")"});
    Row_File(p, "NodeGuard.xml", "NodeGuard", {R"(NodeID="3" GuardTime="1000" LifeTimeFactor="2")"});
    Row_File(p, "ReStart_CANopen.xml", "Enable_ReStart_CANopen", {R"(Enable_ReStart="N")", R"(Enable_ReStart="Y")"});
}

// The six tables as the expected files hold them: the two rows above, the rest cleared.
std::string Expected_Tables() {
    // 1792 entries make up the 0xE000 bytes of bank2.bin. They are the gaps between the enum's
    // first entries: 512 server read, 512 server write, 256 client read, 256 client write, 128
    // receive and 128 transmit.
    std::string items;
    for (int i = 0; i < 1792; ++i) items += Cleared();
    // replace keeps the length, so each filled row sits in the first slot of its table, as
    // Full_CANopen_Project writes it.
    items.replace(32 * Server_Read, 32, TExpectedEntry(32).U16(4, 8192).U8(6, 1).U16s(20, {10, 11, 0, 0}).U8(28, 2).Str());
    items.replace(32 * Tx_PDO, 32, TExpectedEntry(32).U32(0, 385).U32(8, 50).U16s(12, {9}).U8(28, 1).U8(29, 3).Str());
    return items;
}

// This is the 512-byte node-guard section for the single row NodeID 3, GuardTime 1000,
// LifeTimeFactor 2.
std::string Expected_Node_Guard() { return TExpectedEntry(512).U16(0, 1000).U8(2, 3).U8(3, 2).Str(); }

// Model 8 writes four banks: the main block with node guard, the second processor's block, the
// tables, and the tables again followed by the node guard, which makes 0xE000 + 512 = 0xE200
// bytes.
TEST(ImageCANopen, Model8WritesFourFiles) {
    TProjectFixture p(8);
    Full_CANopen_Project(p);
    Build_And_Write(p);

    TExpectedBlock main = Main_Defaults();
    // The gateway keys do not reach bytes 48 to 51, which keep 255 each because PROFINET_EN_GAT is
    // 0.
    main.U32(0, 1000000).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 255, 255, 255, 255}).Text(80, "canopen-1");
    main.Bytes(96, {2, 0, 0, 2}).U16(104, 10002).U32(116, 100).U32(120, 120).U32(0x9C, 5).U32(160, 0x3F);
    // Delay 3 and sync time 20 appear scaled by 1000, as 3000 at 164 and 20000 at 360, and the SDO
    // timeout of 2000 appears at 168.
    main.U32(164, 3000).U32(168, 2000).U32(172, 1).U32(192, 1).U32(300, 8).U32(360, 20000).U32(436, 10);
    // Only restart row 2 holds "Y", so byte 540 is 0x02. The triggered SDO addresses 30 and 40
    // land at 580 and 584, and the heartbeat time 500 at 668.
    main.Bytes(540, {0x02}).U32(556, 1).U32(560, 0x68800).U32(580, 30).U32(584, 40).U16(668, 500);
    const std::string bank1 = p.Read_Bin("bank1.bin");
    // Same_Bytes compares the whole file, so the node-guard section must follow the closed main
    // block with nothing between them.
    EXPECT_TRUE(Same_Bytes(bank1, main.Close() + Expected_Node_Guard()));

    TExpectedBlock cpu2 = CPU2_Defaults();
    // The second processor's block takes the same network settings at the same offsets up to 192,
    // then its own layout from 224 on.
    cpu2.U32(0, 1000000).U32(4, 1000000).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 255, 255, 255, 255}).Text(80, "canopen-1");
    cpu2.Bytes(96, {2, 0, 0, 2}).U16(104, 10002).U32(116, 100).U32(120, 120).U32(0x9C, 5).U32(160, 0x3F);
    cpu2.U32(164, 3000).U32(168, 2000).U32(172, 1).U32(192, 1);
    cpu2.U32(224, 0x80000).U32(228, 0x84000).U32(232, 0x88000).U32(236, 0x8A000).U32(240, 0x8C000).U32(244, 0x8D000);
    cpu2.U32(384, 8).U32(1696, 10).U32(1708, 20000).U32(1712, 30).U32(1716, 40).Bytes(1724, {0x02});
    cpu2.U32(1740, 1).U32(1744, 0x8E000).U16(1790, 500);
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank3.bin"), cpu2.Close()));

    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables()));
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank4.bin"), Expected_Tables() + Expected_Node_Guard()));
}

// Model 33 gets the same project plus one SNMP trap row. Its bank1.bin grows to 0x6A00 bytes,
// which is 2560 bytes of block and node guard followed by a 0x6000-byte trap section, and it
// writes no bank3 or bank4.
TEST(ImageCANopen, Model33ReadsItsAgentSettingsAndAddsTheTrapSection) {
    TProjectFixture p(33);
    Full_CANopen_Project(p);
    p.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4")"}, {});
    Build_And_Write(p);

    TExpectedBlock main = Main_Defaults();
    main.U32(0, 1000000).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 255, 255, 255, 255}).Text(80, "canopen-1");
    // Byte 160 holds 0x27 here for the same keys that give 0x3F on model 8.
    main.Bytes(96, {2, 0, 0, 2}).U16(104, 10002).U32(116, 100).U32(120, 120).U32(0x9C, 5).U32(160, 0x27);
    main.U32(164, 3000).U32(168, 2000).U32(172, 1).U32(192, 1).U32(360, 20000);
    main.U32(224, 0x56000).U32(228, 0x5A000).U32(232, 0x5E000).U32(236, 0x60000).U32(240, 0x62000).U32(244, 0x63000);
    // The SNMP contact "me" and location "here" land at 456 and 472.
    main.U32(416, 1).U32(424, 0x68A00).U32(428, 0x6BA00).U32(432, 0x001).Text(456, "me").Text(472, "here");
    main.Bytes(540, {0x02}).U32(556, 1).U32(560, 0x68800).U32(580, 30).U32(584, 40);
    const std::string bank1 = p.Read_Bin("bank1.bin");
    ASSERT_EQ(bank1.size(), 0x6A00u);
    EXPECT_TRUE(Same_Bytes(bank1.substr(0, 2560), main.Close() + Expected_Node_Guard()));
    // The single read trap entry starts the section at 2560, and its community name sits 12 bytes
    // into that entry.
    EXPECT_EQ(bank1.substr(2560 + 12, 6), "public");
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables()));
}

// An empty project and a full one must give the same file set and sizes for each model.
TEST(ImageCANopen, FileSetsAndSizes) {
    struct Case {
        int Model;
        std::vector<std::pair<std::string, std::size_t>> Files;
    };
    const Case cases[] = {
        {8, {{"bank1.bin", 2560}, {"bank2.bin", 0xE000}, {"bank3.bin", 2048}, {"bank4.bin", 0xE200}}},
        {24, {{"bank1.bin", 2048}, {"bank2.bin", 0xE000}}},
        {33, {{"bank1.bin", 0x6A00}, {"bank2.bin", 0xE000}}},
    };
    for (const Case& c : cases) {
        for (bool full : {false, true}) {
            TProjectFixture p(c.Model);
            if (full) Full_CANopen_Project(p);
            Build_And_Write(p);
            std::size_t files = 0;
            // Each name other than .keep adds 1, so an extra file written for another layout would
            // change the count.
            for (const auto& e : std::filesystem::directory_iterator(p.Project() + "/bin")) files += e.path().filename() != ".keep";
            EXPECT_EQ(files, c.Files.size()) << c.Model;
            for (const auto& [name, size] : c.Files) EXPECT_EQ(p.Read_Bin(name).size(), size) << c.Model << " " << name;
            // Without project files every entry must be the cleared pattern. ASSERT stops at the
            // first bad entry instead of reporting all 1792.
            if (!full) {
                const std::string tables = p.Read_Bin("bank2.bin");
                for (std::size_t at = 0; at < tables.size(); at += 32)
                    ASSERT_EQ(tables.substr(at, 32), Cleared()) << c.Model << " entry " << at / 32;
            }
        }
    }
}

// Each case starts from a built model 8 project, then writes one broken or overfull file. The
// refused build must leave the earlier bank4.bin unchanged.
TEST(ImageCANopen, BrokenOrOverfullFilesRefuseTheBuild) {
    // This valid one-byte SDO row is repeated below to overfill the server read table.
    const std::string sdo = R"(Index="1" SubIndex="0" NByte="1" Address_B1="1")";
    struct Case {
        const char* What;
        std::function<void(const TProjectFixture&)> Write;
        std::string Message;
    };
    const Case cases[] = {
        {"an SDO file without its write table",
         [](const TProjectFixture& p) { Table_File(p, "SDO_Server_CANopen.xml", "S", {{"SDO_Read", {}}}); },
         "\"SDO_Server_CANopen.xml\" has no \"SDO_Write\" element"},
        {"513 server read rows", [&](const TProjectFixture& p) { SDO_Server(p, std::vector<std::string>(513, sdo), {}); },
         "holds more than 512 SDO server read objects"},
        {"a missing second address of a two-byte object",
         [](const TProjectFixture& p) { SDO_Server(p, {R"(Index="1" SubIndex="0" NByte="2" Address_B1="1")"}, {}); },
         "row 1 of \"SDO_Read\" has no \"Address_B2\""},
        {"a client row without its poll time",
         [&](const TProjectFixture& p) { SDO_Client(p, {}, {R"(Device_ID="1" Index="1" SubIndex="0" NByte="1" Address_B1="1")"}); },
         "\"SDO_Client_CANopen.xml\": row 1 of \"SDO_Write\" has no \"Poll_Time\""},
        {"a PDO dimension that is no number",
         [](const TProjectFixture& p) { PDO(p, {R"(COB-ID="1" TimeOut="0" Dimension="three" Address_B1="1")"}, {}); },
         "has no number in \"Dimension\" (\"three\")"},
        {"129 restart rows",
         [](const TProjectFixture& p) {
             // 129 rows is one past the 128 restart rows the build accepts.
             Row_File(p, "ReStart_CANopen.xml", "R", std::vector<std::string>(129, R"(Enable_ReStart="N")"));
         },
         "holds more than 128 restart rows"},
    };
    for (const Case& c : cases) {
        TProjectFixture p(8);
        Build_And_Write(p);
        const std::string before = p.Read_Bin("bank4.bin");
        c.Write(p);
        // The full refusal message is printed with the case name when the expected text is not
        // found.
        const std::string message = Refusal(p);
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
        // A refused build writes nothing, so bank4.bin still holds the bytes of the earlier good
        // build.
        EXPECT_EQ(p.Read_Bin("bank4.bin"), before) << c.What;
    }
}
