// The images of the M-Bus models 10 and 21: the network image byte for byte,
// its two copies, the two blocks, the fixed and the variable SNMP map, and
// the projects the converter cannot take.
#include "MBusImageFixture.h"
#include "image/ImageBuild.h"
#include "shell/ParGenLogic.h"
#include "support/NotAFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace std::string_literals;

namespace {


// Runs the builder on the fixture's sources and returns the text of the EImageError it throws, or
// "(built)" when it throws none. Other exception types pass through to the test, so only this
// refusal type is compared as text.
std::string Refusal(const TProjectFixture& p) {
    try {
        Build_Device_Image(p.Sources());
    } catch (const EImageError& e) {
        return e.what();
    }
    return "(built)";
}

// Bytes expected in a file, appended in order.
struct TBytes {
    std::string s;
    // char(v) keeps only the low 8 bits, so U16 and U32 chain into little-endian bytes: U32(84)
    // appends 54 00 00 00, and U16(34964) appends 94 88.
    TBytes& U8(std::uint32_t v) { s += char(v); return *this; }
    TBytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    TBytes& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
    TBytes& Raw(const std::string& bytes) { s += bytes; return *this; }
};

// The positions a network image stores, found by walking it from its base.
std::set<std::size_t> Stored_Positions(const std::string& file, std::size_t base, std::size_t variableSize) {
    // The bytes at base and base + 4 are the two header positions: the first node and the end of
    // the network, where the stream starts (9 and 84 in the example image).
    std::set<std::size_t> at = {base, base + 4};
    std::size_t node = U32_At(file, base);
    // Nodes are 23 bytes each and lie end to end up to the first node's first variable. The loop
    // therefore stops there: with one node at 9, the variables start at 32.
    std::size_t firstVariable = U32_At(file, node + 7);
    for (; node < firstVariable; node += 23) {
        at.insert(node + 7);
        std::size_t variable = U32_At(file, node + 7);
        // Each of the node's variables, counted by the U16 at node + 5 and spaced variableSize
        // apart, holds a stored position at its offset 21. That position points to its VIF text.
        for (std::uint32_t i = 0; i < U16_At(file, node + 5); ++i) at.insert(variable + variableSize * i + 21);
    }
    return at;
}

// "bank.bin" from 2048 is the image of "bank2.bin", each stored position 2048 further on.
void Expect_Same_Network(const std::string& bank, const std::string& bank2, std::size_t variableSize) {
    // bank.bin is a 2048-byte head followed by a copy of bank2.bin. The copy's leading byte sits
    // at 2048, and its first node pointer is 9 + 2048.
    ASSERT_EQ(bank.size(), 2048 + bank2.size());
    EXPECT_EQ(U8_At(bank, 2048), 0xC0u);
    EXPECT_EQ(U32_At(bank, 2049), 2057u);
    std::string copy = bank.substr(2048);
    std::set<std::size_t> stored = Stored_Positions(bank2, 1, variableSize), inBank;
    // The positions stored in the copy already include the 2048 shift, so the walk works inside
    // bank directly. Subtracting 2048 lets its set be compared with the set walked in bank2.
    for (std::size_t at : Stored_Positions(bank, 2049, variableSize)) inBank.insert(at - 2048);
    EXPECT_EQ(stored, inBank);
    std::set<std::size_t> covered;
    for (std::size_t at : stored) {
        // Each stored 4-byte position is moved by exactly 2048. Its four bytes are recorded so the
        // loop below compares every other byte unchanged.
        EXPECT_EQ(U32_At(copy, at), U32_At(bank2, at) + 2048) << at;
        for (std::size_t k = 0; k < 4; ++k) covered.insert(at + k);
    }
    for (std::size_t i = 0; i < copy.size(); ++i)
        if (!covered.count(i)) { EXPECT_EQ(copy[i], bank2[i]) << i; }
}

// Expected head of bank.bin, its first 2048 bytes, for a project with default parameters. Tests
// overwrite the fields their keys change.
TExpectedBlock Head_Defaults(int model) {
    TExpectedBlock e;
    // Model 21 writes 224 where model 10 writes 192: as a U16 at 58 and as a single byte at 96.
    std::uint8_t kind = model == 21 ? 224 : 192;
    e.U32(0, 125000).U32(12, 9600).U16(16, 8).Bytes(40, {192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255});
    e.U16(52, 10000).U16(54, 10001).U16(56, 10001).U16(58, kind).U32(60, 2400).U16(64, 8).U16(66, 2);
    e.b[96] = kind;
    return e;
}

// Expected bank1.bin for default parameters. Its model byte sits at 59, and its data size, speed
// and parity sit at 364, 508 and 523.
TExpectedBlock Bank1_Defaults(int model) {
    TExpectedBlock e;
    e.U32(0, 250000).U32(4, 250000).U32(8, 9600).Bytes(40, {192, 168, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255});
    e.U16(52, 10000).U32(60, 9600).Bytes(72, {192, 168, 0, 10});
    e.b[59] = model == 21 ? 224 : 192;
    e.b[526] = e.b[529] = 1;
    e.b[532] = e.b[535] = 8;
    e.b[570] = 191;
    e.b[590] = 1;
    e.U32(596, 0x68800).U32(600, 120000);
    return e;
}

// One node with primary address 5 and two variables. Its bytes are traced in the first test:
// StoNumber 4294967295 becomes U32 0xFFFFFFFF, Tariff 7 a U32 and VIFE 9 a byte.
const TMBus_Node Example_Node = {
    R"(Enable_Node="1" Node_ID_Type="0" ID_Primary="5" ID_Secondary="77" Node_State="1" Cut_After="2")",
    {R"(Enable="1" Type="0" Fun_Field="0" Dim="2" Unit="3" StoNumber="4294967295" Tariff="7" VIFE="9" Position="2")",
     R"(Enable="1" Type="13" Fun_Field="1" Dim="0" Scale="1")"}};

const TKeys Example_Keys = MBus_ParGen({{"PROFINET_IP1", "10"}, {"PROFINET_IP2", "0"}, {"PROFINET_IP3", "0"},
                                        {"PROFINET_IP4", "7"}, {"PROFINET_GAT1", "10"}, {"PROFINET_GAT2", "0"},
                                        {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "1"}, {"PROFINET_EN_GAT", "2"},
                                        {"PROFINET_NB_OUT", "100"}, {"Meter_NS_Error_Code", "7"}, {"Working_mode", "0"}});

}  // namespace

// Builds the example and compares bank2.bin byte for byte, then the head and bank1 with the
// example's fields. Model 10 writes an empty bank3.bin.
TEST(ImageMBus, TheExampleNetworkByteForByte) {
    TProjectFixture p(10);
    p.ParGen(Example_Keys);
    MBus_Network(p, {Example_Node});
    Build_And_Write(p);

    TBytes b2;
    // The leading 0xC0, then the first node at 9 and the stream start at 84. There is no VIF text,
    // so 84 is also the end of the network.
    b2.U8(0xC0).U32(9).U32(84);
    // The node at B + 8: primary address 5, two variables from B + 31, node state at 0, 3 frames.
    b2.U8(0).Raw(std::string("\0\0\0\x05", 4)).U16(2).U32(32).U8(0).U8(0).U8(1).U16(0).U8(0).U16(1).U8(0).U8(0).U8(0).U8(3);
    // 4 bytes at 1..5, then 1 byte at 5 with its scale byte at 6.
    b2.U8(0).U8(0).U8(4).U16(1).U8(0).U16(5).U8(3).U32(0xFFFFFFFF).U32(7).U8(9).U8(0).U8(0).U8(0).U32(84).U8(2);
    // The second variable starts at 58, 26 bytes after the first. Its VIF position also points to
    // 84, because it has no text.
    b2.U8(13).U8(2).U8(1).U16(5).U8(1).U16(6).U8(0).U32(0).U32(0).U8(0).U8(0).U8(0).U8(0).U32(84).U8(1);
    // The stream at B + 83: the gateway as read, EN_GAT 2, the ports, 100 bytes, 9600 even, 300 ms.
    b2.Raw("\x0A\x00\x00\x07\xFF\xFF\xFF\x00\x0A\x00\x00\x01"s).U8(2).U16(34964).U16(100);
    // The last two bytes are the working mode 0 and the error code 7.
    // SingleSlaveModeStartsEveryNodeAt4 reads the mode at size - 2.
    b2.U8(5).U8(1).U32(300).U8(1).U8(0).U8(7);
    EXPECT_EQ(p.Read_Bin("bank2.bin"), b2.s);

    std::string bank = p.Read_Bin("bank.bin");
    TExpectedBlock head = Head_Defaults(10);
    // The keys' address, the port 34964 at 54 and 56, and the device name at 80 replace the
    // defaults. The speed goes at 12 and 60, the parity at 18 and 66, and the data size at 120.
    head.Bytes(40, {10, 0, 0, 7, 255, 255, 255, 0, 10, 0, 0, 1}).U16(54, 34964).U16(56, 34964).Text(80, "devicename1");
    head.U32(116, 4).U32(120, 100).U32(12, 9600).U32(60, 9600).U16(18, 2).U16(66, 2);
    EXPECT_EQ(bank.substr(0, 2048), head.Close());

    TExpectedBlock bank1 = Bank1_Defaults(10);
    // bank1 has port 502 at 54 and 56, the name at 344, the data size at 364, the speed at 508 and
    // the parity byte at 523.
    bank1.Bytes(40, {10, 0, 0, 7, 255, 255, 255, 0, 10, 0, 0, 1}).U16(54, 502).U16(56, 502).Text(344, "devicename1");
    bank1.U32(360, 4).U32(364, 100).U32(508, 9600);
    bank1.b[523] = 2;
    EXPECT_EQ(p.Read_Bin("bank1.bin"), bank1.Close());
    EXPECT_EQ(p.Read_Bin("bank3.bin"), "");

    // Model 10 variables are 26 bytes wide.
    Expect_Same_Network(bank, b2.s, 26);
}

// Four nodes in the XML, of which only the third and the fourth reach the image. Their fields are
// checked by offset in the table below.
TEST(ImageMBus, NodeAndVariableRules) {
    TProjectFixture p(10);
    MBus_Network(p, {
        {R"(Enable_Node="2" Node_State="1")", {R"(Enable="1" Type="0" Fun_Field="0" Dim="0")"}},
        {R"(Node_State="1" Ident_Num="1")", {R"(Enable="0" Type="0" Fun_Field="0" Dim="0")", R"(Enable="2" Type="0" Fun_Field="0" Dim="0")"}},
        {R"(Node_ID_Type="1" ID_Secondary="12345678" ID_Primary="3")",
         {R"(Enable="1" Type="0" Fun_Field="1" Dim="2")", R"(Enable="1" Type="0" Fun_Field="2" Dim="0")",
          R"(Enable="1" Type="0" Fun_Field="3" Dim="1")", R"(Enable="1" Type="21" Fun_Field="0" Dim="4" VIF_ASCII="abc")",
          R"(Enable="1" Type="5" Fun_Field="0" Dim="5" VIF_ASCII="abc")", R"(Enable="1" Type="0" Fun_Field="0" Dim="3" Length="12")",
          R"(Enable="1" Type="0" Fun_Field="0" Dim="7" Length="12")"}},
        {R"(ID="7" Node_ID_Type="1" ID_Secondary="99" Ident_Num="1" Var_List_Type="1")",
         {R"(Enable="1" Type="0" Fun_Field="0" Dim="9")", R"(Enable="1" Type="20" Fun_Field="0" Dim="0" TP_Mod_Regs="1")",
          R"(Enable="1" Type="0" Fun_Field="0" Dim="0" ForceInteger32="1" BCDtoINT="1" SWAP="1")",
          R"(Enable="1" Type="0" Fun_Field="0" Dim="0" Conv_Float="1" Scale="0")"}},
    });
    Build_And_Write(p);
    std::string b2 = p.Read_Bin("bank2.bin");

    // Two nodes go into the image: the first is left out by Enable_Node "2", the second has no enabled variable.
    const std::size_t n3 = 9, n4 = 32, vars = 55, texts = 55 + 26 * 11;
    // Node 3 has 7 stored variables and node 4 has 4, 26 bytes each from 55. Only the type 21
    // variable's VIF text follows them, 3 bytes long.
    ASSERT_EQ(b2.size(), texts + 3);  // no "ParGen.xml": no stream
    EXPECT_EQ(U32_At(b2, 5), texts + 3);
    // The ID is stored as 4 big-endian bytes after the ID-type byte: 12345678 is 0x00BC614E.
    EXPECT_EQ(b2.substr(n3, 5), std::string("\x01\x00\xBC\x61\x4E", 5));
    // Node 4 stores 7 from ID, not 99 from ID_Secondary.
    EXPECT_EQ(b2.substr(n4, 5), std::string("\x01\x00\x00\x00\x07", 5));
    // The VIF text "abc" is stored reversed.
    EXPECT_EQ(b2.substr(texts), "cba");

    struct TField {
        std::size_t At, Width;
        std::uint32_t Value;
        const char* What;
    };
    // Variables are numbered across both nodes, so node 4's first variable is var(7, 0).
    auto var = [&](int i, std::size_t offset) { return vars + 26 * i + offset; };
    // Values pack end to end in the data area. Dim 2 is 4 bytes (0..4), Dim 0 is 1 (4), Dim 1 is 2
    // (5) and Dim 4 is 3 (7). Dim 5 is 6 (10), Dim 3 is 8 (16), and Dim 7 with Length 12 runs
    // 24..36. Length is kept only with Dim 7; absent frame counts give 250.
    const TField fields[] = {
        {n3 + 5, 2, 7, "variables of node 3"}, {n3 + 7, 4, vars, "its first variable"}, {n3 + 22, 1, 250, "frames without Cut_After"},
        {n3 + 13, 1, 0, "no node state"}, {n3 + 14, 2, 0, "node-state offset"}, {n3 + 17, 2, 0, "ident offset"},
        {n4 + 5, 2, 4, "variables of node 4"}, {n4 + 7, 4, var(7, 0), "its first variable"}, {n4 + 22, 1, 250, "frames with a bad Cut_After"},
        {n4 + 21, 1, 1, "by position"}, {n4 + 16, 1, 1, "ident"}, {n4 + 14, 2, 36, "node-state offset"}, {n4 + 17, 2, 36, "ident offset"},
        {var(0, 1), 1, 2, "Fun_Field 1"}, {var(1, 1), 1, 1, "Fun_Field 2"}, {var(2, 1), 1, 3, "Fun_Field 3"},
        {var(0, 3), 2, 0, "Dim 2 at"}, {var(0, 6), 2, 4, "Dim 2 end"}, {var(1, 3), 2, 4, "Dim 0 at"}, {var(2, 3), 2, 5, "Dim 1 at"},
        {var(3, 3), 2, 7, "Dim 4 at"}, {var(3, 2), 1, 3, "Dim 4 code"}, {var(3, 20), 1, 3, "VIF length, type 21"},
        {var(3, 21), 4, texts, "VIF position"}, {var(4, 20), 1, 0, "VIF length, type 5"}, {var(4, 21), 4, texts + 3, "no VIF"},
        {var(4, 3), 2, 10, "Dim 5 at"}, {var(5, 3), 2, 16, "Dim 3 at"}, {var(5, 2), 1, 7, "Dim 3 code"}, {var(5, 19), 1, 0, "Length with Dim 3"},
        {var(6, 3), 2, 24, "Dim 7 at"}, {var(6, 2), 1, 13, "Dim 7 code"}, {var(6, 19), 1, 12, "Length with Dim 7"},
        {var(6, 6), 2, 36, "Dim 7 end"}, {var(6, 25), 1, 1, "Position missing"},
        {var(7, 3), 2, 40, "Dim 9 at"}, {var(7, 2), 1, 2, "Dim 9 code"}, {var(7, 6), 2, 42, "Dim 9 end"},
        {var(8, 3), 2, 42, "time point at"}, {var(8, 6), 2, 48, "time point end"}, {var(8, 18), 1, 4, "TP_Mod_Regs"},
        {var(9, 6), 2, 52, "forced integer end"}, {var(9, 18), 1, 0x0B, "options"},
        {var(10, 6), 2, 53, "Dim 0 end"}, {var(10, 18), 1, 0, "Conv_Float is model 21's"}, {var(10, 25), 1, 1, "Position no number"},
    };
    for (const TField& f : fields) {
        // Width picks the reader; every field here is 1, 2 or 4 bytes.
        std::uint32_t got = f.Width == 1 ? U8_At(b2, f.At) : f.Width == 2 ? U16_At(b2, f.At) : U32_At(b2, f.At);
        EXPECT_EQ(got, f.Value) << f.What;
    }
    Expect_Same_Network(p.Read_Bin("bank.bin"), b2, 26);
}

// With Working_mode 1 each node's state offset restarts at 4 instead of continuing, and each
// node's value follows its state at 5.
TEST(ImageMBus, SingleSlaveModeStartsEveryNodeAt4) {
    TProjectFixture p(10);
    p.ParGen(MBus_ParGen({{"Working_mode", "1"}}));
    const TMBus_Node node = {R"(Node_State="1")", {R"(Enable="1" Type="0" Fun_Field="0" Dim="1")"}};
    MBus_Network(p, {node, node});
    Build_And_Write(p);
    std::string b2 = p.Read_Bin("bank2.bin");
    // Nodes of model 10 are at 9 and 32, and their variables at 55 and 81.
    for (std::size_t n : {9u, 32u}) EXPECT_EQ(U16_At(b2, n + 14), 4u) << n;
    for (std::size_t v : {55u, 81u}) EXPECT_EQ(U16_At(b2, v + 3), 5u) << v;
    EXPECT_EQ(U8_At(b2, b2.size() - 2), 1u);  // the mode in the stream
}

TEST(ImageMBus, SpeedParityAndDataSize) {
    struct TCase {
        int Model;
        TKeys Keys;
        // Expected values: baud codes 5, 9, 0, 7 and 2 give 9600, 2400, 300, 38400 and 1200 baud,
        // and parity codes 0, 2 and 1 give 0, 3 and 2.
        std::uint32_t Speed, Parity, Data_Size;  // Data_Size 0: the form refuses the size, and the builder with it
    };
    // For model 10, NB_OUT 0 and 65537 build as 1 and a missing NB_OUT as 1439. Model 21 builds
    // 1024 whatever NB_OUT holds.
    const TCase cases[] = {
        {10, {{"Meter_Baud", "5"}, {"Meter_Par", "0"}, {"PROFINET_NB_OUT", "1439"}}, 9600, 0, 1439},
        // The converter's process image holds at most 1439 bytes and its
        // size field 16 bits: a stored project beyond them builds clamped.
        {10, {{"Meter_Baud", "5"}, {"Meter_Par", "0"}, {"PROFINET_NB_OUT", "1440"}}, 9600, 0, 1439},
        {10, {{"Meter_Baud", "9"}, {"Meter_Par", "2"}, {"PROFINET_NB_OUT", "1"}}, 2400, 3, 1},
        {10, {{"Meter_Baud", "9"}, {"Meter_Par", "2"}, {"PROFINET_NB_OUT", "0"}}, 2400, 3, 1},
        {10, {{"Meter_Baud", "0"}, {"Meter_Par", "1"}}, 300, 2, 1439},
        {10, {{"Meter_Baud", "7"}, {"Meter_Par", "0"}, {"PROFINET_NB_OUT", "65537"}}, 38400, 0, 1},
        {10, {{"Meter_Baud", "7"}, {"Meter_Par", "0"}, {"PROFINET_NB_OUT", "x"}}, 38400, 0, 0},
        // Without a speed or parity the converter takes what the form shows: 300 baud, ODD.
        {10, {{"Meter_Baud", "abc"}, {"PROFINET_NB_OUT", "12"}}, 300, 3, 12},
        {21, {{"Meter_Baud", "2"}, {"Meter_Par", "0"}, {"PROFINET_NB_OUT", "12"}}, 1200, 0, 1024},
    };
    for (const TCase& c : cases) {
        TProjectFixture p(c.Model);
        TKeys keys = c.Keys;
        // Every case gets the same delay appended after its own keys. The refused case's NB_OUT is
        // therefore still keys[2].
        keys.push_back({"Meter_Req_Delay", "50"});
        p.ParGen(keys);
        if (c.Data_Size == 0) {
            // rfind(x, 0) == 0 checks that the builder's message starts with the form's refusal of
            // that value.
            EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }).rfind(Form_Refusal(keys[2].second, "PROFINET_NB_OUT"), 0), 0u);
            continue;
        }
        Build_And_Write(p);
        std::string head = p.Read_Bin("bank.bin"), bank1 = p.Read_Bin("bank1.bin"), b2 = p.Read_Bin("bank2.bin");
        // Speed, parity and data size are each written to two head fields and one bank1 field, so
        // all three must agree.
        EXPECT_EQ(U32_At(head, 12), c.Speed) << c.Speed;
        EXPECT_EQ(U32_At(head, 60), c.Speed) << c.Speed;
        EXPECT_EQ(U32_At(bank1, 508), c.Speed) << c.Speed;
        EXPECT_EQ(U16_At(head, 18), c.Parity) << c.Speed;
        EXPECT_EQ(U16_At(head, 66), c.Parity) << c.Speed;
        EXPECT_EQ(U8_At(bank1, 523), c.Parity) << c.Speed;
        EXPECT_EQ(U32_At(head, 120), c.Data_Size) << c.Speed;
        EXPECT_EQ(U32_At(bank1, 364), c.Data_Size) << c.Speed;
        // With no nodes the stream starts at 9, and its data size sits at stream offset 15.
        EXPECT_EQ(U16_At(b2, 9 + 15), c.Data_Size) << c.Speed;  // the stream follows the empty network at once
    }
}

// Model 21 with the fixed SNMP map: two nodes, head and bank1 values, 27-byte variables and a
// five-entry trap table in bank3.bin.
TEST(ImageMBus, Model21FixedMapBlocksAndTrapTable) {
    TProjectFixture p(21);
    p.ParGen(MBus_ParGen({{"PROFINET_EN_GAT", "0"}, {"PROFINET_NAME_STA", "mbus-21"}, {"SNMP_AUX_INT_DIM", "2"},
                          {"SNMP_VERSION1", "1"}, {"SNMP_VERSION3", "1"}, {"SNMP_VER3_USER", "admin"},
                          {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"}, {"SNMP_VER3_AUTHORITY", "authpass1"},
                          {"SNMP_VER3_PRIVACY", "never-read"}, {"SNMP_Contact", "ops@example.net"},
                          {"SNMP_Location", "Hall 7 / Rack 12X"}, {"Working_mode", "1"}}));
    MBus_Network(p, {
        {R"(Node_State="1" Ident_Num="1" NS_Community_Name="public" NS_OnTimer="1" NS_Timer="5000" NS_Desc="state of the first meter" NS_IP_Add="192.168.0.5" IN_Community_Name="ident" IN_OnTimer="0" IN_Desc="id" IN_IP_Add="10.1.2.3")",
         {R"(Enable="1" Type="0" Fun_Field="0" Dim="0" Scale="1" BCDtoINT="1" Conv_Float="1" Post_Operation="8" Var_Community_Name="energy" Var_OnTimer="1" Var_Timer="60000" Var_Desc="kWh" Var_IP_Add="1.2.3.4")"}},
        {R"(Node_State="1")", {R"(Enable="1" Type="0" Fun_Field="0" Dim="3")", R"(Enable="0" Type="0" Fun_Field="0" Dim="3")"}},
    });
    Build_And_Write(p);

    TExpectedBlock head = Head_Defaults(21);
    head.Bytes(40, {192, 168, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255}).U16(54, 34964).U16(56, 34964).Text(80, "mbus-21");
    // Model 21's head also holds 8 at 324, and its data size is 1024 as in the speed cases.
    head.U32(116, 4).U32(120, 1024).U32(12, 9600).U32(60, 9600).U16(18, 2).U16(66, 2).U32(324, 8);
    EXPECT_EQ(p.Read_Bin("bank.bin").substr(0, 2048), head.Close());

    TExpectedBlock bank1 = Bank1_Defaults(21);
    bank1.Bytes(40, {192, 168, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255}).U16(54, 502).U16(56, 502).Text(344, "mbus-21");
    bank1.U32(360, 4).U32(364, 1024).U32(508, 9600);
    bank1.b[523] = 2;
    // 760 holds the number of trap entries: 5 here, for node state, ident and variable of node 1
    // plus node state and variable of node 2.
    bank1.U32(760, 5).U32(764, 0).U32(768, 0x80000).U32(772, 0x80000);
    // The privacy text is not among the expected bytes, with the security level Auth NoPriv.
    bank1.U32(776, 0x55).Text(780, "admin").Text(800, "authpass1");  // versions 1 and 3, authentication, MD5
    // Contact and location each get 16 bytes (832 to 848 and on), so the 17-character location
    // loses its last character.
    bank1.Text(832, "ops@example.net").Text(848, "Hall 7 / Rack 12");
    EXPECT_EQ(p.Read_Bin("bank1.bin"), bank1.Close());

    // Every value takes its fixed slot: 3, 8 and 20 bytes from 0 (the mode is 0 for this model).
    std::string b2 = p.Read_Bin("bank2.bin");
    // Node 1 uses 0..3 for its state, 3..11 for its ident and 11..31 for its value. Node 2
    // continues with 31..34 and 34..54; its disabled second variable takes no slot.
    const std::size_t n1 = 9, n2 = 32, v1 = 55, v2 = 55 + 27;
    EXPECT_EQ(U16_At(b2, n1 + 14), 0u);
    EXPECT_EQ(U16_At(b2, n1 + 17), 3u);
    EXPECT_EQ(U16_At(b2, v1 + 3), 11u);
    EXPECT_EQ(U16_At(b2, v1 + 6), 31u);
    EXPECT_EQ(U8_At(b2, v1 + 5), 0u);   // no scale byte for this model
    EXPECT_EQ(U8_At(b2, v1 + 18), 0u);  // no options with the fixed map
    EXPECT_EQ(U8_At(b2, v1 + 26), 8u);  // the post-operation
    EXPECT_EQ(U16_At(b2, n2 + 14), 31u);
    EXPECT_EQ(U16_At(b2, v2 + 3), 34u);
    EXPECT_EQ(U16_At(b2, v2 + 6), 54u);
    EXPECT_EQ(U8_At(b2, b2.size() - 2), 0u);  // Working_mode is not this model's
    // Model 21 variables are 27 bytes wide; byte 26 holds the post-operation.
    Expect_Same_Network(p.Read_Bin("bank.bin"), b2, 27);

    // The second node carries no SNMP attributes: empty texts and 0.0.0.0, never the first node's.
    std::string expected = Trap_Entry(0, 0, 24, 0, 0x04, 5000, "public", "state of the fi", {0x05, 0x00, 0xA8, 0xC0}) +
                           Trap_Entry(3, 0, 64, 0, 0x00, 0, "ident", "id", {0x03, 0x02, 0x01, 0x0A}) +
                           Trap_Entry(11, 0, 160, 0, 0x04, 60000, "energy", "kWh", {0x04, 0x03, 0x02, 0x01}) +
                           Trap_Entry(31, 0, 24, 0, 0x00, 0, "", "", {}) + Trap_Entry(34, 0, 160, 0, 0x00, 0, "", "", {});
    // Five entries of 48 bytes each, with nothing after them for the fixed map.
    EXPECT_EQ(p.Read_Bin("bank3.bin"), expected);
}

TEST(ImageMBus, Model21VariableMapTakesTheTrapSection) {
    TProjectFixture p(21);
    // The map name is accepted with spaces around it here and in capitals in
    // EveryBuildStartsClean.
    p.ParGen(MBus_ParGen({{"SNMP_MAP", " variable "}}));
    p.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="10" Bit="0" NumBits="16" On_Timer="Y" Time="100" IP_Address="10.0.0.1" Conversion="Float")",
                 R"(Enable="Y" Community_Name="second" Type="Int" Position="12" Bit="0" NumBits="16" Description="second" IP_Address="0.0.0.0")"},
                {}, false);
    MBus_Network(p, {{R"(Node_State="1")", {R"(Enable="1" Type="0" Fun_Field="0" Dim="1" Conv_Float="1" SWAP="1")"}}});
    Build_And_Write(p);

    std::string bank1 = p.Read_Bin("bank1.bin");
    // Two entries come from the trap list, and the node's own SNMP attributes are not used. 876
    // set to 1 marks the variable map.
    EXPECT_EQ(U32_At(bank1, 760), 2u);
    EXPECT_EQ(U32_At(bank1, 764), 0u);
    EXPECT_EQ(U32_At(bank1, 768), 0x80000u);
    EXPECT_EQ(U32_At(bank1, 772), 0x80000u);
    EXPECT_EQ(U8_At(bank1, 876), 1u);
    // The variable map's bank3.bin is always 0x6000 bytes: its entries at the start, zeros after
    // them.
    std::string section(0x6000, '\0');
    section.replace(0, 96, Trap_Entry(10, 0, 16, 1, 0x0C, 100, "public", "", {0x01, 0x00, 0x00, 0x0A}) +
                               Trap_Entry(12, 0, 16, 0, 0x08, 0, "second", "second", {}));
    EXPECT_EQ(p.Read_Bin("bank3.bin"), section);

    // The variable map sizes values as model 10 does, and reads Conv_Float.
    std::string b2 = p.Read_Bin("bank2.bin");
    // The value takes 1..5. Options 0x12 come from Conv_Float and SWAP, which model 10 ignores for
    // Conv_Float (0 in NodeAndVariableRules).
    EXPECT_EQ(U16_At(b2, 32 + 3), 1u);
    EXPECT_EQ(U16_At(b2, 32 + 6), 5u);
    EXPECT_EQ(U8_At(b2, 32 + 18), 0x12u);
}

// Builds with the variable map, then rebuilds the same project without ParGen.xml. All four files
// must match a project that never had one, so nothing of the first build carries over.
TEST(ImageMBus, EveryBuildStartsClean) {
    TProjectFixture p(21);
    p.ParGen(MBus_ParGen({{"SNMP_MAP", "VARIABLE"}}));
    p.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4")"}, {}, false);
    const TMBus_Node node = {R"(Node_State="1" NS_Community_Name="ns")", {R"(Enable="1" Type="0" Fun_Field="0" Dim="1")"}};
    MBus_Network(p, {node});
    Build_And_Write(p);
    EXPECT_EQ(p.Read_Bin("bank3.bin").size(), 0x6000u);

    std::filesystem::remove(p.Project() + "/ParGen.xml");
    Build_And_Write(p);
    TProjectFixture fresh(21);
    fresh.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4")"}, {}, false);
    MBus_Network(fresh, {node});
    Build_And_Write(fresh);
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) EXPECT_EQ(p.Read_Bin(name), fresh.Read_Bin(name)) << name;
    // Without ParGen.xml the map falls back to fixed.
    EXPECT_EQ(U8_At(p.Read_Bin("bank1.bin"), 876), 0u);
    EXPECT_EQ(p.Read_Bin("bank3.bin").size(), 96u);  // the fixed map: node state and variable
    // The leading byte, two header positions, one 23-byte node and one 27-byte variable.
    EXPECT_EQ(p.Read_Bin("bank2.bin").size(), 1u + 8 + 23 + 27);  // no stream
}

TEST(ImageMBus, ProjectsTheConverterCannotTakeAreRefused) {
    // Builds network XML of identical nodes, each with identical variables.
    auto many = [](int nodes, const std::string& nodeAttributes, int variables, const std::string& variable) {
        std::vector<TMBus_Node> network(nodes, TMBus_Node{nodeAttributes, std::vector<std::string>(variables, variable)});
        return MBus_Network_Xml(network);
    };
    const std::string vif(255, 'v');
    struct TCase {
        int Model;
        TKeys Keys;
        std::string Network;
        std::string Message;
    };
    // 720 type 21 variables with 255-byte VIF texts need 1 + 8 + 23 + 720 * 26 + 720 * 255 =
    // 202352 bytes, beyond the 197955 limit. 344 Dim 7 values of length 191 overflow model 10's
    // 1440 bytes. 205 nodes of 10 variables overflow model 21's 1024.
    const TCase cases[] = {
        {10, MBus_ParGen(), "<M-Bus_Network><Nodo>", "\"M_Bus.xml\" cannot be read"},
        {10, MBus_ParGen(), MBus_Network_Xml({{"", {R"(Enable="1" Type="0" Fun_Field="0")"}}}), "variable 1 of node 1 has no \"Dim\""},
        {10, MBus_ParGen(), MBus_Network_Xml({{"", {R"(Enable="0" Type="0" Fun_Field="0" Dim="0")", R"(Enable="1" Type="0" Fun_Field="one" Dim="0")"}}}),
         "variable 2 of node 1 has no whole number in \"Fun_Field\" (\"one\")"},
        {10, {{"Meter_Baud", "0"}, {"Meter_Par", "0"}, {"Meter_Req_Delay", "99999999999"}}, "",
         "have \"99999999999\" in \"Meter_Req_Delay\", which the general-parameters form refuses"},
        {10, {{"Meter_Baud", "0"}, {"Meter_Par", "0"}, {"Meter_Req_Delay", "1.5"}}, "",
         "have \"1.5\" in \"Meter_Req_Delay\", which the general-parameters form refuses"},
        {10, MBus_ParGen(), many(1, "", 720, R"(Enable="1" Type="21" Fun_Field="0" Dim="0" VIF_ASCII=")" + vif + "\""),
         "more than the 197955 bytes"},
        // Beyond the data area before the SNMP map entries or the offsets run out.
        {21, MBus_ParGen(), many(205, "", 10, R"(Enable="1" Type="0" Fun_Field="0" Dim="0")"),
         "Error!! Bytes Used for the configuration are more of 1024"},
        {10, MBus_ParGen(), many(1, "", 344, R"(Enable="1" Type="0" Fun_Field="0" Dim="7" Length="191")"),
         "Error!! Bytes Used for the configuration are more of 1440"},
        {10, MBus_ParGen(), many(256, "", 1, R"(Enable="1" Type="0" Fun_Field="0" Dim="0")"), "more than 255 meters"},
    };
    for (const TCase& c : cases) {
        TProjectFixture p(c.Model);
        // A good build first, so the check below can show that a refused build leaves all four
        // earlier files as they were.
        Build_And_Write(p);
        std::vector<std::string> before;
        for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) before.push_back(p.Read_Bin(name));
        p.ParGen(c.Keys);
        // An empty Network keeps the M_Bus.xml the fixture wrote, so only the keys make that case
        // fail.
        if (!c.Network.empty()) p.Raw_File("M_Bus.xml", c.Network);
        std::string message = Refusal(p);
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        int i = 0;
        for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) EXPECT_EQ(p.Read_Bin(name), before[i++]) << name;
    }
}

// The general-parameters form counts the bytes of the network the builder
// places: what stands at "M_Bus.xml" and cannot be read, the form reports as
// it opens with the box checked, in the words the builder refuses it with.
TEST(ImageMBus, TheFormAndTheBuilderSayTheSameOfANetworkThatCannotBeRead) {
    // Each case puts at M_Bus.xml something that is not a readable file.
    for (const TNotAFile& c : Not_A_File_Cases()) {
        SCOPED_TRACE(c.Name);
        TProjectFixture p(10);
        // With automatic byte counting on, the form must read the network as it shows.
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "300"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
        ASSERT_TRUE(c.Make(p.Project() + "/M_Bus.xml"));
        const TImageSources s = p.Sources();
        TParGenLogic form;
        form.Project = TParGenProject{10, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        std::vector<String> said;
        form.Show_Error = [&said](const String& message) { said.push_back(message); };
        form.FormCreate();
        // FormShow still returns true, and the network error reaches Show_Error exactly once.
        ASSERT_TRUE(form.FormShow());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(StringToUtf8(said[0]).find(c.Why()), std::string::npos) << StringToUtf8(said[0]);
        // The builder's refusal is the form's message wrapped in the prefix and a closing period,
        // so both report the same cause.
        EXPECT_EQ(Refusal(p), "The image cannot be built: " + StringToUtf8(said[0]) + ".");
    }
}
