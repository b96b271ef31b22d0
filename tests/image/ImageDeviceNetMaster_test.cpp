// The DeviceNet master image of model 1: node records, the two byte maps
// and the main block in one 16384-byte bank.
#include "ImageFixture.h"
#include "image/ImageBuild.h"

#include <gtest/gtest.h>

namespace {

// Node records and maps expected by offset in the 14336 bytes before the main block.
struct TExpectedTables {
    // Node records fill the first 2048 bytes at 16 bytes each. The input map starts at 2048 and
    // the output map at 8192, both with 4-byte entries, and unused map bytes are 0xFF.
    std::vector<std::uint8_t> b = std::vector<std::uint8_t>(14336, 0);
    TExpectedTables() { std::fill(b.begin() + 2048, b.end(), 0xFF); }
    // The low byte is written first, as in the image.
    void U16(std::size_t off, std::uint16_t v) {
        b[off] = std::uint8_t(v);
        b[off + 1] = std::uint8_t(v >> 8);
    }
    // In a node record, the ID is at byte 0, the input and output sizes at 4 and 6, the reset
    // flags at 10, and the node's first input and output positions at 12 and 14. Bytes 1 to 3 and
    // 8 to 9 stay 0.
    void Node(int i, std::uint8_t id, std::uint16_t in, std::uint16_t out, std::uint16_t reset, std::uint16_t inStart,
              std::uint16_t outStart) {
        std::size_t o = std::size_t(i) * 16;
        b[o] = id;
        U16(o + 4, in);
        U16(o + 6, out);
        U16(o + 10, reset);
        U16(o + 12, inStart);
        U16(o + 14, outStart);
    }
    // Each map entry is a 16-bit key followed by a 16-bit offset. In these tests the key is the
    // node ID times 1024 plus the byte's place in the node, so node 5 byte 2 is 5122.
    void In(int i, std::uint16_t key, std::uint16_t offset) { U16(2048 + 4 * i, key), U16(2048 + 4 * i + 2, offset); }
    void Out(int i, std::uint16_t key, std::uint16_t offset) { U16(8192 + 4 * i, key), U16(8192 + 4 * i + 2, offset); }
    std::string Bytes() const { return std::string(b.begin(), b.end()); }
};

// These are the main defaults plus the words model 1 sets even in an empty project.
TExpectedBlock Model1_Main_Preset() {
    TExpectedBlock main = Main_Defaults();
    main.U16(52, 5000).U32(212, 0x65000).U32(216, 0x66800).U32(220, 0x64800);
    return main;
}

}  // namespace

TEST(ImageDeviceNetMaster, Model1LaysNodesMapsAndMainBlock) {
    TProjectFixture p(1);
    p.ParGen({{"PROFINET_IP1", "10"}, {"PROFINET_IP2", "0"}, {"PROFINET_IP3", "0"}, {"PROFINET_IP4", "7"},
              {"PROFINET_SM1", "255"}, {"PROFINET_SM2", "255"}, {"PROFINET_SM3", "0"}, {"PROFINET_SM4", "0"},
              {"PROFINET_GAT1", "10"}, {"PROFINET_GAT2", "0"}, {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "1"},
              {"PROFINET_EN_GAT", "1"}, {"PROFINET_NAME_STA", "dnet-master"}, {"PROFINET_NB_IN", "200"},
              {"PROFINET_NB_OUT", "100"}, {"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "5"},
              {"DNETM_ID_DEV", "62"}, {"DNETM_BAUDRATE", "0"}});
    // Reset_DeviceNet " y ", with spaces and lowercase, still sets 0x01, and Reset_PROFINET "Y"
    // sets 0x02.
    p.DNETM_Net({R"(ID="5" NB_IN="3" NB_OUT="2" Reset_DeviceNet=" y " Reset_PROFINET="N" Mnemonic="first")",
                 R"(ID="9" NB_IN="2" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="Y" Mnemonic="second")"});
    // The second slave's extra input row lies beyond its size; the third child belongs to no slave.
    p.DNETM_DefOff({{{"0", "", "7"}, {"x", "-1"}}, {{"20", "21", "22"}, {"30"}}, {{"40"}, {"41"}}});
    // Slave 5's inputs map "0" to byte 0 and "7" to byte 2, the empty second row maps nothing, and
    // its outputs "x" and "-1" map nothing. Slave 9's "22" is dropped because its NB_IN is 2, and
    // the third child is ignored.
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    Write_Device_Image(*image, p.Sources().Project_Dir);

    TExpectedTables t;
    t.Node(0, 5, 3, 2, 0x01, 0, 0);
    // Node 9 starts at input 3 and output 2, the sizes of node 5 before it.
    t.Node(1, 9, 2, 1, 0x02, 3, 2);
    t.In(0, 5120, 0);
    t.In(1, 5122, 7);
    t.In(2, 9216, 20);
    t.In(3, 9217, 21);
    t.Out(0, 9216, 30);
    TExpectedBlock main = Model1_Main_Preset();
    main.Bytes(40, {10, 0, 0, 7, 255, 255, 0, 0, 10, 0, 0, 1}).Text(80, "dnet-master").U32(116, 200).U32(120, 100);
    // Baud key 0 gives 125000 at byte 0. The values 2, 4 and 1 at 124, 136 and 140 match the two
    // nodes, four input entries and one output entry.
    main.U32(300, 6).Bytes(128, {62}).U32(0, 125000).U32(124, 2).U32(136, 4).U32(140, 1);
    // bank.bin is the 14336 bytes of tables followed by the 2048-byte main block, 16384 bytes in
    // all.
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank.bin"), t.Bytes() + main.Close()));
}

TEST(ImageDeviceNetMaster, WithoutProjectTablesTheNodesAreZeroAndTheMapsUnused) {
    TProjectFixture p(1);
    p.DNETM_DefOff({{{"1"}, {"2"}}});  // no slave list: nothing is mapped
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    Write_Device_Image(*image, p.Sources().Project_Dir);
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank.bin"), TExpectedTables().Bytes() + Model1_Main_Preset().Close()));
}

TEST(ImageDeviceNetMaster, InputStartsAndBaudRates) {
    TProjectFixture p(1);
    p.DNETM_Net({R"(ID="1" NB_IN="10" NB_OUT="0")", R"(ID="2" NB_IN="20" NB_OUT="4")"});
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    // The image is read without writing files. Bytes 12 and 13 of each 16-byte record hold the
    // input start, so the second node starts at 10, the first node's NB_IN.
    const Byte* a = image->Bank_Image_A.Data();
    EXPECT_EQ(a[12] | a[13] << 8, 0);
    EXPECT_EQ(a[16 + 12] | a[16 + 13] << 8, 10);

    struct TBaud {
        const char* Text;
        Cardinal Rate;
    };
    // Keys 1 and 2 give 250000 and 500000, and 5 and "x" both give 500000 as well.
    for (const TBaud& c : {TBaud{"1", 250000}, TBaud{"2", 500000}, TBaud{"5", 500000}, TBaud{"x", 500000}}) {
        TProjectFixture q(1);
        q.ParGen({{"DNETM_BAUDRATE", c.Text}});
        std::unique_ptr<TDeviceImage> built = Build_Device_Image(q.Sources());
        const Byte* mb = built->Main_Param_Block.Data();
        // Only the low three bytes are compared, which is enough for these rates.
        EXPECT_EQ(Cardinal(mb[0] | mb[1] << 8 | mb[2] << 16), c.Rate) << c.Text;
    }
}

// A slave's node with a byte list its offset editor cannot show (a second
// "ByteIN", which the editor asks before dropping) is not built; an empty
// one is.
TEST(ImageDeviceNetMaster, ANodeWithAByteListItsEditorCannotShowIsRefused) {
    const struct {
        const char* what;
        std::string extra;  // after the node's two lists
        std::string refused;
    } cases[] = {
        {"nothing more", "", ""},
        {"a second input list", R"(<ByteIN><row Offset="5" Mnemonic=""/></ByteIN>)",
         R"(The image cannot be built: "DNETM_DefOff.xml": row 1 of "Define_Offset" has a second "ByteIN" element, whose rows its editor does not show.)"},
        {"a list of another name", R"(<Bytes><row Offset="5" Mnemonic=""/></Bytes>)",
         R"(The image cannot be built: "DNETM_DefOff.xml": row 1 of "Define_Offset" has a "Bytes" element, which its editor does not show.)"},
        // An element that holds nothing holds nothing the editor could miss.
        {"an empty list of another name", "<Bytes/>", ""},
        {"an empty second output list", "<ByteOUT/>", ""},
    };
    // Each case writes the raw offset file, one node with one input row and one output row plus
    // the extra element, and then either builds or refuses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectFixture p(1);
        p.DNETM_Net({R"(ID="5" NB_IN="1" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="")"});
        p.Raw_File("DNETM_DefOff.xml", R"(<Define_Offset><Nodo_DNET><ByteIN><row Offset="0" Mnemonic=""/></ByteIN>)"
                                       R"(<ByteOUT><row Offset="0" Mnemonic=""/></ByteOUT>)" +
                                           c.extra + "</Nodo_DNET></Define_Offset>");
        try {
            Build_Device_Image(p.Sources());
            // This line is reached only when the build succeeds, so the case must expect no
            // refusal.
            EXPECT_EQ(c.refused, "");
        } catch (const EImageError& e) {
            // The whole message must match, not just contain the text.
            EXPECT_EQ(StringToUtf8(e.Message()), c.refused);
        }
    }
}
