// The protocol table files as the image builders read them, and the
// "ParGen.xml" rules that several families share.
#include "ImageFixture.h"
#include "image/ImageError.h"
#include "image/ParGenImage.h"
#include "image/TableFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pretty-printed as the editors write it, with the version comment after the root.
const char* Requests_File =
    "<EtherNetIP_to_Modbus>\r\n"
    "  <Modbus_Read>\r\n"
    "    <row Slave_ID=\"7\" Address=\" 12\" NPoint=\"$1F\" Swap=\"Y\" Swap_Word=\"y\" Type=\" coil status \"/>\r\n"
    "    <!-- a comment between rows is no row -->\r\n"
    "    <other Slave_ID=\"-3\" Address=\"x\" Swap=\" Y\"/>\r\n"
    "  </Modbus_Read>\r\n"
    "  <Modbus_Write/>\r\n"
    "</EtherNetIP_to_Modbus>\r\n"
    "<!--Version 1.000-->\r\n";

// Runs the action and returns the message of the EImageError it throws, converted to UTF-8, or
// "(no error)" when the action returns normally; any other exception passes through to the test.
std::string Error_Of(const std::function<void()>& action) {
    try {
        action();
    } catch (const EImageError& e) {
        return StringToUtf8(e.Message());
    }
    return "(no error)";
}

}  // namespace

// Rows are counted by position under their table whatever their element name, so the "other"
// element is row 2 while the XML comment between the rows is not counted at all.
TEST(TableFile, RowsAreTakenByPositionWithNumbersByTheFrameworkRuleAndFlagsByTheirFolding) {
    TempDir dir;
    // The file gets the requests file's name, and Load receives the path converted from UTF-8 to
    // String.
    dir.write("ModbusM_SetAccess.xml", Requests_File);
    std::optional<TTableFile> file = TTableFile::Load(Utf8ToString(dir.file("ModbusM_SetAccess.xml")));
    // Load returns an empty optional when nothing stands at the path (see the failure test), so
    // the file must be checked before it is dereferenced.
    ASSERT_TRUE(file);
    TTable reads = file->Table(u"Modbus_Read");
    ASSERT_EQ(reads.Count(), 2);
    // An element written self-closing is a table with zero rows, not a missing table.
    EXPECT_EQ(file->Table(u"Modbus_Write").Count(), 0);

    TTableRow first = reads.Row(0), second = reads.Row(1);
    EXPECT_EQ(first.Number(u"Slave_ID"), 7);
    EXPECT_EQ(first.Number(u"Address"), 12);  // leading blanks are skipped
    // "$1F" is hexadecimal: 1*16 + 15 = 31.
    EXPECT_EQ(first.Number(u"NPoint"), 31);   // "$" hexadecimal, as every form reads it
    EXPECT_EQ(second.Number(u"Slave_ID"), -3);
    EXPECT_EQ(second.Number(u"Address", 99), 99);  // optional: no number takes the default
    EXPECT_EQ(second.Number(u"Port", 502), 502);   // optional: missing takes the default
    // Text returns the attribute exactly as written, blanks kept, while Number skips the leading
    // blanks of the same kind of value.
    EXPECT_EQ(first.Text(u"Type"), String(u" coil status "));
    // Text of a missing attribute converts to false, unlike an empty string.
    EXPECT_FALSE(first.Text(u"Mnemonic"));

    // One Flag query: the row index, the attribute, the folding applied to its text before it is
    // compared, and the expected answer.
    struct TFlagCase {
        int Row;
        const char16_t* Attribute;
        TFlagFold Fold;
        bool Expected;
    };
    // Row 0's Swap "Y" is true even with Exact, its Swap_Word "y" only after Upper; row 1's Swap "
    // Y" needs Trim_Upper because of its leading blank; a missing attribute is false under any
    // folding.
    const TFlagCase flags[] = {
        {0, u"Swap", TFlagFold::Exact, true},       {0, u"Swap_Word", TFlagFold::Exact, false},
        {0, u"Swap_Word", TFlagFold::Upper, true},  {1, u"Swap", TFlagFold::Upper, false},
        {1, u"Swap", TFlagFold::Trim_Upper, true},  {1, u"OnChange", TFlagFold::Trim_Upper, false},
    };
    // The row, attribute and folding are streamed so a failing case can be told apart from the
    // others.
    for (const TFlagCase& c : flags)
        EXPECT_EQ(reads.Row(c.Row).Flag(c.Attribute, c.Fold), c.Expected)
            << c.Row << " " << StringToUtf8(c.Attribute) << " " << int(c.Fold);
}

// Root_Rows takes the root's child elements as rows (two Nodo_DNET here), and each of those rows
// opens its own nested table by name.
TEST(TableFile, RowsOfTheRootAndOfANestedTable) {
    TempDir dir;
    dir.write("DNETM_DefOff.xml",
              "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"4\"/><row Offset=\"\"/></ByteIN></Nodo_DNET>"
              "<Nodo_DNET><ByteIN/></Nodo_DNET></Define_Offset>\r\n<!--Version 1.000-->\r\n");
    std::optional<TTableFile> file = TTableFile::Load(Utf8ToString(dir.file("DNETM_DefOff.xml")));
    ASSERT_TRUE(file);
    TTable nodes = file->Root_Rows();
    ASSERT_EQ(nodes.Count(), 2);
    TTable bytesIn = nodes.Row(0).Table(u"ByteIN");
    ASSERT_EQ(bytesIn.Count(), 2);
    EXPECT_EQ(bytesIn.Row(0).Number(u"Offset", -1), 4);
    // An empty attribute is no number, so the form with a default returns -1.
    EXPECT_EQ(bytesIn.Row(1).Number(u"Offset", -1), -1);
    // Without a default the same empty value throws, and the message locates it by its chain of
    // rows and tables, counted from 1 and innermost first, ending with the quoted text.
    EXPECT_EQ(Error_Of([&] { bytesIn.Row(1).Number(u"Offset"); }),
              "The image cannot be built: \"DNETM_DefOff.xml\": row 2 of \"ByteIN\" of row 1 of \"Define_Offset\" "
              "has no number in \"Offset\" (\"\").");
    // Asking a row for a nested table it lacks throws, whereas the self-closing ByteIN of the same
    // row is a table with zero rows.
    EXPECT_EQ(Error_Of([&] { nodes.Row(1).Table(u"ByteOUT"); }),
              "The image cannot be built: \"DNETM_DefOff.xml\": row 2 of \"Define_Offset\" has no \"ByteOUT\" element.");
}

TEST(TableFile, EveryFailureNamesTheFileAndWhatIsWrong) {
    TempDir dir;
    // The first row has a PollTime that is no number and the second has none, so both error
    // messages of Number can be reached.
    dir.write("Good.xml", "<Root><Rows><row PollTime=\"1s\"/><row/></Rows></Root>");
    // Rows is still open when Root closes, so this file is not well-formed XML.
    dir.write("Broken.xml", "<Root><Rows></Root>");
    dir.write("Empty.xml", "");
    auto path = [&](const char* name) { return Utf8ToString(dir.file(name)); };

    // A path with nothing at it, and an empty path, give an empty optional instead of throwing.
    EXPECT_FALSE(TTableFile::Load(path("Missing.xml")));
    EXPECT_FALSE(TTableFile::Load(String()));

    // A malformed file throws; the message must start with the fixed prefix naming the file and
    // carry some detail after it, checked only by length because that wording comes from the
    // parser.
    std::string broken = Error_Of([&] { TTableFile::Load(path("Broken.xml")); });
    EXPECT_EQ(broken.rfind("The image cannot be built: \"Broken.xml\" cannot be read: ", 0), 0u) << broken;
    EXPECT_GT(broken.size(), std::string("The image cannot be built: \"Broken.xml\" cannot be read: ").size());
    // An empty file throws as well; only its quoted name is checked.
    EXPECT_NE(Error_Of([&] { TTableFile::Load(path("Empty.xml")); }).find("\"Empty.xml\""), std::string::npos);

    std::optional<TTableFile> good = TTableFile::Load(path("Good.xml"));
    ASSERT_TRUE(good);
    // Table of an element the file lacks throws, naming the file and the element.
    EXPECT_EQ(Error_Of([&] { good->Table(u"Modbus_Read"); }),
              "The image cannot be built: \"Good.xml\" has no \"Modbus_Read\" element.");
    TTable rows = good->Table(u"Rows");
    EXPECT_EQ(Error_Of([&] { rows.Row(0).Number(u"PollTime"); }),
              "The image cannot be built: \"Good.xml\": row 1 of \"Rows\" has no number in \"PollTime\" (\"1s\").");
    EXPECT_EQ(Error_Of([&] { rows.Row(1).Number(u"PollTime"); }),
              "The image cannot be built: \"Good.xml\": row 2 of \"Rows\" has no \"PollTime\".");

    // A first argument of 1023 against 1024 passes, while one equal to 1024 is already refused
    // with the message that the file holds more than 1024.
    EXPECT_EQ(Error_Of([&] { good->Check_Capacity(1023, 1024, S("requests")); }), "(no error)");
    EXPECT_EQ(Error_Of([&] { good->Check_Capacity(1024, 1024, S("requests")); }),
              "The image cannot be built: \"Good.xml\" holds more than 1024 requests, the most the converter holds.");
}

// A whole number beyond the 32-bit range is a value typed too large, refused
// like one beyond its field, also where a missing attribute or one that is
// no number takes a default.
TEST(TableFile, NumbersBeyondTheIntegerRangeAreRefused) {
    TempDir dir;
    // Each attribute probes one edge: A and C are the 32-bit extremes, B is one above the maximum,
    // D is 2147483648 in hexadecimal, E has a trailing blank, G is 2^32, and F lies far below any
    // field.
    dir.write("T.xml", "<R><T><row A=\"2147483647\" B=\"2147483648\" C=\"-2147483648\" D=\"$80000000\" E=\"7 \" G=\"4294967296\" "
                       "F=\"-99999999999999999999999\"/></T></R>");
    // The optional is dereferenced unchecked because the file was written just above.
    TTable t = TTableFile::Load(Utf8ToString(dir.file("T.xml")))->Table(u"T");
    TTableRow row = t.Row(0);
    EXPECT_EQ(row.Number(u"A"), 2147483647);
    // -2147483647 - 1 spells the minimum without the literal 2147483648, which does not fit an
    // int.
    EXPECT_EQ(row.Number(u"C"), -2147483647 - 1);
    EXPECT_EQ(row.Number(u"E", -5), -5);  // a trailing blank makes no number
    // U32_Field widens the accepted range, so $80000000 = 2147483648 is returned instead of
    // refused.
    EXPECT_EQ(row.Number(u"D", -5, U32_Field), 2147483648);  // an unsigned 32-bit field takes it
    // Each read below throws even where a default is given: a number out of range is refused, not
    // treated as no number; the message quotes the text as written ($80000000 stays hexadecimal)
    // and the field's range.
    const struct {
        std::function<void()> Read;
        const char* Message;
    } refused[] = {
        {[&] { row.Number(u"B", -5); }, "has 2147483648 in \"B\", but the converter's field holds -2147483648 to 2147483647."},
        {[&] { row.Number(u"B"); }, "has 2147483648 in \"B\", but the converter's field holds -2147483648 to 2147483647."},
        {[&] { row.Number(u"D", -5); }, "has $80000000 in \"D\", but the converter's field holds -2147483648 to 2147483647."},
        {[&] { row.Number(u"G", -5, U32_Field); }, "has 4294967296 in \"G\", but the converter's field holds 0 to 4294967295."},
        {[&] { row.Number(u"F", 0, U16_Field); },
         "has -99999999999999999999999 in \"F\", but the converter's field holds 0 to 65535."},
    };
    // ADD_FAILURE fires only when the read returns; otherwise the whole message is compared, taken
    // from what() here rather than Message().
    for (const auto& r : refused) {
        try {
            r.Read();
            ADD_FAILURE() << r.Message;
        } catch (const EImageError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("The image cannot be built: \"T.xml\": row 1 of \"T\" ") + r.Message);
        }
    }
}

TEST(ParGenSharedRules, ProfinetPortAndEnabledAddresses) {
    struct TPortCase {
        const char* Text;  // nullptr: the key is missing
        Word Expected;
    };
    // With a second argument of 4, a missing or non-numeric port, 34962 to 34964, and 10000 all
    // give 10001, while 34961, 502 and 0 are kept.
    const TPortCase ports[] = {
        {nullptr, 10001}, {"x", 10001}, {"34962", 10001}, {"34963", 10001}, {"34964", 10001},
        {"10000", 10001}, {"34961", 34961}, {"502", 502}, {"0", 0},
    };
    for (const TPortCase& c : ports) {
        // Each case starts from a fresh TParGenFile, so a null text really leaves the key missing.
        TParGenFile file;
        if (c.Text) file.Set(u"PROFINET_PORT", Utf8ToString(c.Text));
        EXPECT_EQ(Read_Profinet_Port(TParGenImage(file), 4), c.Expected) << (c.Text ? c.Text : "(missing)");
    }
    // With a second argument of 0, the same 34962 gives 2000 instead of 10001, so the replacement
    // depends on that argument.
    TParGenFile can;
    can.Set(u"PROFINET_PORT", u"34962");
    EXPECT_EQ(Read_Profinet_Port(TParGenImage(can), 0), 2000);

    struct TEnableCase {
        const char* Enable;
        const char* Address;
        std::optional<Cardinal> Expected;
    };
    // When the enable reads as 1, even with a leading blank or a plus sign, the result is the
    // stored address plus one (0 gives 1, 41 gives 42), and a missing address gives 0; an enable
    // of 0, of 2, or a missing one gives nullopt.
    const TEnableCase enables[] = {
        {"1", "0", 1u},        {"1", "41", 42u},       {"1", nullptr, 0u},
        {"0", "41", std::nullopt}, {nullptr, "41", std::nullopt}, {" 1", "41", 42u}, {"+1", "41", 42u}, {"2", "41", std::nullopt},
    };
    for (const TEnableCase& c : enables) {
        TParGenFile file;
        if (c.Enable) file.Set(u"PROFINET_ENABLE_DIAGNOSTIC", Utf8ToString(c.Enable));
        if (c.Address) file.Set(u"PROFINET_DIAGNOSTIC_ADDRESS", Utf8ToString(c.Address));
        EXPECT_EQ(Read_Enabled_Address(TParGenImage(file), u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS"),
                  c.Expected)
            << (c.Enable ? c.Enable : "-") << " " << (c.Address ? c.Address : "-");
    }
    // An enabled address that is no number has no image: refused, quoting it.
    TParGenFile no_number;
    no_number.Set(u"PROFINET_ENABLE_DIAGNOSTIC", u"1");
    no_number.Set(u"PROFINET_DIAGNOSTIC_ADDRESS", u"x");
    // The test fails if the call returns; otherwise the message must contain the fragment that
    // quotes the bad text and its key.
    try {
        Read_Enabled_Address(TParGenImage(no_number), u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS");
        ADD_FAILURE() << "taken";
    } catch (const EImageError& e) {
        EXPECT_NE(e.Message().find(u"have \"x\" in \"PROFINET_DIAGNOSTIC_ADDRESS\", which is no number"),
                  String::npos);
    }
}

TEST(ParGenSharedRules, AddressSetTakesItsDefaultsAndTheGatewayOnlyWhenEnabled) {
    TParGenFile file;
    file.Set(u"X_IP1", u"10");
    file.Set(u"X_IP2", u"no");
    file.Set(u"X_SM4", u"128");
    file.Set(u"X_GAT4", u"254");
    // The given defaults {1, 2, 3, 4} fill missing address octets, but X_IP2's "no" is no number
    // and gives 168; X_SM4 sets the mask's last octet while the others stay 255; without X_EN_GAT
    // the gateway stays all 255 and X_GAT4 is ignored.
    TAddressSet off = Read_Address_Set(TParGenImage(file), u"X_", {1, 2, 3, 4});
    EXPECT_EQ(off.Address, (std::array<Byte, 4>{10, 168, 3, 4}));  // no number: 168; missing: the given default
    EXPECT_EQ(off.Mask, (std::array<Byte, 4>{255, 255, 255, 128}));
    EXPECT_EQ(off.Gateway, (std::array<Byte, 4>{255, 255, 255, 255}));
    file.Set(u"X_EN_GAT", u"1");
    // Once X_EN_GAT is 1, the gateway's fourth octet comes from X_GAT4 and the other three octets
    // read 192, 168 and 0.
    EXPECT_EQ(Read_Address_Set(TParGenImage(file), u"X_").Gateway, (std::array<Byte, 4>{192, 168, 0, 254}));

    // Zero-initialized, so any byte Put_Address_Set leaves untouched shows as 0.
    std::array<Byte, 16> bytes{};
    // As the expected bytes show, the address goes at offset 0, the mask at 8 and the gateway at
    // 4, each four bytes long, and bytes 12 to 15 stay zero.
    Put_Address_Set(TLeBytes(bytes.data(), bytes.size(), "t"), 0, 8, 4, off);
    EXPECT_EQ(bytes, (std::array<Byte, 16>{10, 168, 3, 4, 255, 255, 255, 255, 255, 255, 255, 128}));
}
