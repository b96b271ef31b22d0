// The parameter-group images of the J1939 models (6, 14, 32) and the NMEA
// 2000 models (7, 28): entries byte by byte, the whole files, the cleared
// state between builds, and the builds that are refused.
#include "TableFixture.h"
#include "image/ImageBuild.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Receive entries are 0 to 511, and transmit entries start here, at byte 16384 of bank2.bin. 1024
// entries of 32 bytes make the 0x8000 bytes FileSetsAndSizes expects.
constexpr int Tx = 512;  // the first transmit entry

std::string Entry(const TProjectFixture& p, int i) { return p.Read_Bin("bank2.bin").substr(32 * i, 32); }

// A filled entry: identifier, period, cancel time-out, position, start, count, multi-frame flag, byte 30.
std::string PGN(std::uint32_t id, std::uint32_t period, std::uint32_t cancel, int position, int start, int count, int multi,
                int flags) {
    // Identifier at 0, period at 4, cancel time-out at 8, then position, start and count as 16-bit
    // values from 12, the multi-frame flag at 28 and the flag byte at 30; all other bytes stay 0.
    return TExpectedEntry(32).U32(0, id).U32(4, period).U32(8, cancel).U16s(12, {std::uint32_t(position), std::uint32_t(start),
                                                                                std::uint32_t(count)})
        .U16(28, multi).U8(30, flags).Str();
}
// An unused entry has its three 32-bit fields all ones and byte 30 set to 1 only on the transmit
// side, matching bit 0 of every filled transmit flag byte below.
std::string Cleared(bool transmit) { return TExpectedEntry(32).U32(0, ~0u).U32(4, ~0u).U32(8, ~0u).U8(30, transmit).Str(); }

// Both files of a family share the root "<family>_Frames", so one call writes the receive and
// transmit rows of J1939 or NMEA.
void Files(const TProjectFixture& p, const std::string& family, const std::vector<std::string>& receive,
           const std::vector<std::string>& transmit) {
    Row_File(p, family + "_Rec_Frames.xml", family + "_Frames", receive);
    Row_File(p, family + "_Send_Frames.xml", family + "_Frames", transmit);
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
    TLeBytes b(reinterpret_cast<Byte*>(const_cast<char*>(bytes.data())), bytes.size(), "bytes");
    return b.GetU32(at);
}

}  // namespace

// J1939_TIMEOUT 5 becomes a 5000 cancel time-out only on the receive row marked Delete; the other
// rows keep 0.
TEST(ImageJ1939, J1939EntriesByteForByte) {
    TProjectFixture p(14);
    p.ParGen({{"J1939_TIMEOUT", "5"}});
    Files(p, "J1939",
          {R"(DP="0" PGN="65262" SA="0" TP="N" TP_Start="" TP_NByte="")",
           R"(DP="0" PGN="65265" SA="0" TP="N" TP_Start="2" TP_NByte="2")",
           R"(DP="1" PGN="61444" SA="17" TP="Y" TP_Start="0" TP_NByte="20" Delete="Y")"},
          {R"(Priority="6" DP="0" PGN="61444" SA="0" On_Timer="Y" SendTimer="100")",
           R"(Priority="3" DP="0" PGN="131071" SA="1" On_Request="y" On_Data_Change="Y" TP_NByte="20")",
           R"(Priority="3" DP="0" PGN="1" SA="1" T_Type="On Data Change" On_Timer="Y" SendTimer="7")",
           R"(Priority="3" DP="0" PGN="2" SA="1" T_Type="Cyclic" SendTimer="30" On_Request="Y")",
           R"(Priority="3" DP="0" PGN="3" SA="1" T_Type="Cyclic" SendTimer="soon" On_Request="Y")"});
    Build_And_Write(p);
    // 65262 is 0xFEEE, so the identifier 65262 * 256 is 0x00FEEE00, stored low byte first.
    EXPECT_EQ(Hex(Entry(p, 0).substr(0, 4)), "00 EE FE 00");
    struct Case {
        const char* What;
        int Entry;
        std::string Expected;
    };
    // Receive identifiers are DP * 0x1000000 + PGN * 256 + SA. Transmit identifiers use priority *
    // 0x4000000 instead, so priority 6, PGN 61444 (0xF004) and SA 0 give 0x18F00400. Transmit
    // counts 8, 20, 8, 8, 8 place the entries at 0, 8, 28, 36 and 44. In byte 30, 0x10 marks a
    // timer, 0x20 data change and 0x40 request. Where T_Type is given it decides: "On Data Change"
    // drops the timer of 7, while "Cyclic" drops On_Request unless its timer is no number.
    const Case cases[] = {
        {"a single frame without start and count takes 8 bytes", 0, PGN(65262 * 256, 0, 0, 0, 0, 8, 0, 0)},
        {"start and count given", 1, PGN(65265 * 256, 0, 0, 8, 2, 2, 0, 0)},
        {"transport protocol, deleted after the time-out", 2, PGN(0x1000000 + 61444 * 256 + 17, 0, 5000, 10, 0, 20, 1, 0)},
        {"the example transmit row", Tx, PGN(0x18F00400, 100, ~0u, 0, 0, 8, 0, 0x11)},
        {"a PGN above 16 bits reaches the data page", Tx + 1, PGN(3u * 0x4000000 + 131071 * 256 + 1, 0, ~0u, 8, 0, 20, 1, 0x61)},
        {"a send type on data change", Tx + 2, PGN(3u * 0x4000000 + 1 * 256 + 1, 0, ~0u, 28, 0, 8, 0, 0x21)},
        {"a cyclic send type", Tx + 3, PGN(3u * 0x4000000 + 2 * 256 + 1, 30, ~0u, 36, 0, 8, 0, 0x11)},
        {"an unreadable timer falls back to the event attributes", Tx + 4, PGN(3u * 0x4000000 + 3 * 256 + 1, 0, ~0u, 44, 0, 8, 0, 0x41)},
        {"an unfilled receive entry", 3, Cleared(false)},
        {"an unfilled transmit entry", Tx + 5, Cleared(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Entry(p, c.Entry)), Hex(c.Expected)) << c.What;
    const std::string main = p.Read_Bin("bank1.bin");
    // These are the byte totals of the tables: receive 8 + 2 + 20 = 30, and transmit 8 + 20 + 8 +
    // 8 + 8 = 52. Offsets 144 and 148 then hold the row counts, 3 and 5.
    EXPECT_EQ(U32(main, 116), 30u);
    EXPECT_EQ(U32(main, 120), 52u);
    EXPECT_EQ(U32(main, 144), 3u);
    EXPECT_EQ(U32(main, 148), 5u);
}

// With peer-to-peer on, the receive identifier loses its source address for SA 17 and SA 0 alike,
// while the transmit row keeps its own: 6 * 0x4000000 + 256 + 17 is 0x18000111.
TEST(ImageJ1939, PeerToPeerAddressingDropsTheSourceAddressOfReceiveRows) {
    for (const char* sa : {"17", "0"}) {
        TProjectFixture p(6);
        p.ParGen({{"J1939_PEER_TO_PEER", "1"}});
        Files(p, "J1939", {std::string(R"(DP="0" PGN="65262" SA=")") + sa + "\"", }, {R"(Priority="6" DP="0" PGN="1" SA="17")"});
        Build_And_Write(p);
        EXPECT_EQ(Hex(Entry(p, 0).substr(0, 4)), "00 EE FE 00") << sa;
        EXPECT_EQ(U32(Entry(p, Tx), 0), 0x18000111u);
    }
}

// NMEA identifiers have no data page. In byte 30, 0x04 marks fast packets and 0x02 the transport
// protocol. A 100-byte transmit row uses fast packets only, 240 bytes sets both, and 9 bytes
// without FP takes the transport protocol. Positions run on: 0, 100, 340, 349.
TEST(ImageJ1939, NMEA2000FastPacketsAndTransportProtocol) {
    TProjectFixture p(7);
    Files(p, "NMEA",
          {R"(PGN="130306" SA="2" FP="Y" TP_Start="0" TP_NByte="50")", R"(PGN="1" SA="2" TP="Y" TP_Start="0" TP_NByte="30")"},
          {R"(Priority="2" PGN="130306" SA="1" FP="Y" TP_NByte="100")", R"(Priority="2" PGN="130306" SA="1" FP="Y" TP_NByte="240")",
           R"(Priority="2" PGN="1" SA="1" TP_NByte="9")", R"(Priority="2" PGN="1" SA="1" TP_NByte="8" On_Timer="Y" SendTimer="5")"});
    Build_And_Write(p);
    struct Case {
        const char* What;
        int Entry;
        std::string Expected;
    };
    const std::uint32_t id = 2u * 0x4000000 + 130306 * 256 + 1;
    const Case cases[] = {
        {"a fast-packet receive row", 0, PGN(130306 * 256 + 2, 0, 0, 0, 0, 50, 1, 0x04)},
        {"a transport-protocol receive row", 1, PGN(256 + 2, 0, 0, 50, 0, 30, 1, 0x02)},
        {"100 bytes as fast packets", Tx, PGN(id, 0, ~0u, 0, 0, 100, 1, 0x05)},
        {"240 bytes also need the transport protocol", Tx + 1, PGN(id, 0, ~0u, 100, 0, 240, 1, 0x07)},
        {"9 bytes need the transport protocol", Tx + 2, PGN(2u * 0x4000000 + 257, 0, ~0u, 340, 0, 9, 1, 0x03)},
        {"a single frame on timer", Tx + 3, PGN(2u * 0x4000000 + 257, 5, ~0u, 349, 0, 8, 0, 0x11)},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Entry(p, c.Entry)), Hex(c.Expected)) << c.What;
}

// A single key set serves models 6, 32 and 28 and carries both J1939 and NMEA 2000 keys. Only the
// model's own family takes effect; for example, J1939_ID 42 lands at 28 for models 6 and 32 but
// not for model 28.
const TKeys J1939_ParGen = {
    {"PROFINET_IP1", "10"}, {"PROFINET_IP2", "1"}, {"PROFINET_IP3", "2"}, {"PROFINET_IP4", "3"},
    {"PROFINET_SM1", "255"}, {"PROFINET_SM2", "255"}, {"PROFINET_SM3", "0"}, {"PROFINET_SM4", "0"},
    {"PROFINET_GAT1", "10"}, {"PROFINET_GAT2", "1"}, {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "254"},
    {"PROFINET_EN_GAT", "1"}, {"PROFINET_NAME_STA", "j1939-a"},
    {"J1939_BAUDRATE", "2"}, {"J1939_TIMEOUT", "3"}, {"J1939_PEER_TO_PEER", "1"}, {"J1939_ID", "42"},
    {"J1939_EN_NOT_STANDARD_CANCEL_DATA", "1"}, {"J1939_NOT_STANDARD_CANCEL_DATA_VALUE", "7"},
    {"SNMP_VERSION1", "1"}, {"SNMP_Contact", "me"}, {"SNMP_Location", "there"},
    {"NMEA2000_BAUDRATE", "4"}, {"NMEA2000_TIMEOUT", "2"}, {"NMEA2000_PEER_TO_PEER", "1"},
};

void Full_J1939_Project(const TProjectFixture& p) {
    p.ParGen(J1939_ParGen);
    Files(p, "J1939", {R"(DP="0" PGN="65262" SA="5" Delete="Y")"}, {R"(Priority="6" DP="0" PGN="61444" SA="0" On_Timer="Y" SendTimer="100")"});
}

// This is the whole of bank2.bin: 512 receive entries, then 512 transmit entries, all cleared
// except the first of each.
std::string Expected_Tables(const std::string& rx0, const std::string& tx0) {
    std::string t;
    for (int i = 0; i < 512; ++i) t += i == 0 ? rx0 : Cleared(false);
    for (int i = 0; i < 512; ++i) t += i == 0 ? tx0 : Cleared(true);
    return t;
}

TEST(ImageJ1939, Model6WritesMainBlockTablesAndSecondProcessorBlock) {
    TProjectFixture p(6);
    Full_J1939_Project(p);
    Build_And_Write(p);

    TExpectedBlock main = Main_Defaults();
    // Baud-rate code 2 gives 50000 at 0, and the cancel value 7 lands at 131. One 8-byte row in
    // each table gives 8 at 116 and 120 and 1 at 144 and 148.
    main.U32(0, 50000).U32(28, 42).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254}).U16(52, 5000);
    main.Text(80, "j1939-a").Bytes(96, {2, 0, 0, 0x10}).U32(116, 8).U32(120, 8).U32(144, 1).U32(148, 1).U32(152, 1);
    main.b[131] = 7;
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank1.bin"), main.Close()));

    TExpectedBlock cpu2 = CPU2_Defaults();
    // The second-processor block repeats the main settings, adds the speed at 4, and holds the
    // cancel value at 1789, leaving 131 at 0.
    cpu2.U32(0, 50000).U32(4, 50000).U32(28, 42).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254}).U16(52, 5000);
    cpu2.Text(80, "j1939-a").Bytes(96, {2, 0, 0, 0x10}).U32(116, 8).U32(120, 8).U32(144, 1).U32(148, 1).U32(152, 1);
    cpu2.U32(204, 0x80000).U32(208, 0x84000).b[1789] = 7;
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank3.bin"), cpu2.Close()));

    // J1939_TIMEOUT 3 gives the Delete row its 3000 cancel time-out.
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables(PGN(65262 * 256, 0, 3000, 0, 0, 8, 0, 0),
                                                                    PGN(0x18F00400, 100, ~0u, 0, 0, 8, 0, 0x11))));
}

TEST(ImageJ1939, Model32KeepsEmptyAreasAndAddsTheTrapSection) {
    TProjectFixture p(32);
    p.ParGen(J1939_ParGen);
    p.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4")"}, {});
    Build_And_Write(p);

    TExpectedBlock main = Main_Defaults();
    // Model 32 keeps 10000 at 52 as in Main_Defaults and writes nothing at 80 or 96..99. Its name
    // goes to 440, followed by the SNMP contact and location.
    main.U32(0, 50000).U32(28, 42).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254}).U16(52, 10000);
    main.U32(152, 1).U32(204, 0x58000).U32(208, 0x5C000).U32(356, 2);  // no rows: both areas stay 0
    main.U32(416, 1).U32(424, 0x68800).U32(428, 0x6B800).U32(432, 1).Text(440, "j1939-a").Text(456, "me").Text(472, "there");
    main.b[131] = 7;
    const std::string bank1 = p.Read_Bin("bank1.bin");
    // Only the first 2048 bytes, the parameter block with its byte sum, are compared here.
    ASSERT_EQ(bank1.size(), 0x6800u);
    EXPECT_TRUE(Same_Bytes(bank1.substr(0, 2048), main.Close()));
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables(Cleared(false), Cleared(true))));
}

TEST(ImageJ1939, NMEA2000WritesTheBlockAndBothTables) {
    TProjectFixture p(28);
    p.ParGen(J1939_ParGen);
    Files(p, "NMEA", {R"(PGN="127250" SA="5" Delete="Y")"}, {});
    Build_And_Write(p);

    TExpectedBlock main = Main_Defaults();
    // For NMEA 2000, code 4 gives 125000, byte 99 is 0x30, and 28 and 131 keep their defaults.
    // NMEA2000_TIMEOUT 2 gives a 2000 cancel time-out, and with no transmit rows 120 holds 1.
    main.U32(0, 125000).Bytes(40, {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254}).U16(52, 5000);
    main.Text(80, "j1939-a").Bytes(96, {2, 0, 0, 0x30}).U32(116, 8).U32(120, 1).U32(144, 1).U32(152, 1);
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank1.bin"), main.Close()));
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables(PGN(127250 * 256, 0, 2000, 0, 0, 8, 0, 0), Cleared(true))));
}

// Each model is built from an empty and a full project. Only model 6 writes bank3.bin, and only
// model 32 writes a 0x6800-byte bank1.bin. An empty model 32 keeps 0 at 116 and 120, where the
// others put 1.
TEST(ImageJ1939, FileSetsAndSizes) {
    struct Case {
        int Model;
        std::vector<std::pair<std::string, std::size_t>> Files;
        std::uint32_t Empty_Area;
    };
    const Case cases[] = {
        {6, {{"bank1.bin", 2048}, {"bank2.bin", 0x8000}, {"bank3.bin", 2048}}, 1},
        {14, {{"bank1.bin", 2048}, {"bank2.bin", 0x8000}}, 1},
        {32, {{"bank1.bin", 0x6800}, {"bank2.bin", 0x8000}}, 0},
        {7, {{"bank1.bin", 2048}, {"bank2.bin", 0x8000}}, 1},
        {28, {{"bank1.bin", 2048}, {"bank2.bin", 0x8000}}, 1},
    };
    for (const Case& c : cases) {
        for (bool full : {false, true}) {
            TProjectFixture p(c.Model);
            if (full) Full_J1939_Project(p);
            Build_And_Write(p);
            std::size_t files = 0;
            for (const auto& e : std::filesystem::directory_iterator(p.Project() + "/bin")) files += e.path().filename() != ".keep";
            EXPECT_EQ(files, c.Files.size()) << c.Model;
            for (const auto& [name, size] : c.Files) EXPECT_EQ(p.Read_Bin(name).size(), size) << c.Model << " " << name;
            if (full) continue;
            const std::string main = p.Read_Bin("bank1.bin");
            EXPECT_EQ(U32(main, 116), c.Empty_Area) << c.Model;
            EXPECT_EQ(U32(main, 120), c.Empty_Area) << c.Model;
            EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin"), Expected_Tables(Cleared(false), Cleared(true)))) << c.Model;
        }
    }
}

// A rebuild gives the same bytes. Once ParGen.xml is removed, the earlier time-out must not
// linger, and every file must match a fresh project with the same rows.
TEST(ImageJ1939, NothingOfAnEarlierBuildReachesTheNext) {
    TProjectFixture p(6);
    p.ParGen({{"J1939_TIMEOUT", "5"}});
    Files(p, "J1939", {R"(DP="0" PGN="1" SA="0" Delete="Y")"}, {});
    Build_And_Write(p);
    EXPECT_EQ(U32(Entry(p, 0), 8), 5000u);
    const std::string first = p.Read_Bin("bank2.bin");
    Build_And_Write(p);
    EXPECT_EQ(p.Read_Bin("bank2.bin"), first);

    std::filesystem::remove(p.Project() + "/ParGen.xml");
    Build_And_Write(p);
    EXPECT_EQ(U32(Entry(p, 0), 8), 0u);  // no time-out of the build before
    TProjectFixture fresh(6);
    Files(fresh, "J1939", {R"(DP="0" PGN="1" SA="0" Delete="Y")"}, {});
    Build_And_Write(fresh);
    for (const char* file : {"bank1.bin", "bank2.bin", "bank3.bin"}) EXPECT_EQ(p.Read_Bin(file), fresh.Read_Bin(file)) << file;
}

// Each case first builds an empty project so that bank2.bin exists, then writes the broken files;
// the unchanged bank2.bin shows that a refused build writes nothing. Model 7 reads the NMEA files
// and the rest the J1939 ones, and 513 rows exceed the 512 entries of a table.
TEST(ImageJ1939, BrokenOrOverfullFilesRefuseTheBuild) {
    struct Case {
        const char* What;
        int Model;
        std::vector<std::string> Receive, Transmit;
        std::string Message;
    };
    const Case cases[] = {
        {"a transmit row without its priority", 6, {}, {R"(DP="0" PGN="1" SA="0")"}, "row 1 of \"J1939_Frames\" has no \"Priority\""},
        {"a transmit source address that is no number", 6, {}, {R"(Priority="1" DP="0" PGN="1" SA="x")"},
         "has no number in \"SA\" (\"x\")"},
        {"a fast-packet row without its length", 7, {}, {R"(Priority="1" PGN="1" SA="0" FP="Y")"},
         "\"NMEA_Send_Frames.xml\": row 1 of \"NMEA_Frames\" has no \"TP_NByte\""},
        {"513 receive rows", 14, std::vector<std::string>(513, R"(PGN="1")"), {}, "holds more than 512 receive parameter groups"},
        {"513 transmit rows", 7, {}, std::vector<std::string>(513, R"(Priority="1" PGN="1" SA="0")"),
         "holds more than 512 transmit parameter groups"},
    };
    for (const Case& c : cases) {
        TProjectFixture p(c.Model);
        Build_And_Write(p);
        const std::string before = p.Read_Bin("bank2.bin");
        Files(p, c.Model == 7 ? "NMEA" : "J1939", c.Receive, c.Transmit);
        const std::string message = Refusal(p);
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
        EXPECT_EQ(p.Read_Bin("bank2.bin"), before) << c.What;
    }
    // A receive row of texts that are no numbers took defaults; its editor refuses it, and so does the build.
    TProjectFixture p(6);
    // Texts that are no numbers refuse the build, and the quoted refusal names the PGN text.
    Files(p, "J1939", {R"(DP="a" PGN="b" SA="c" TP="Y" TP_Start="d" TP_NByte="e")"}, {});
    EXPECT_NE(Refusal(p).find(R"(row 1 of "J1939_Frames" has "b" in "PGN", which its editor refuses)"), std::string::npos);
}
