/*
 * Tests the writer of the PROFINET GSDML device description. For each model code the tests set up
 * the parameter and frame tables a project would hold and run Write_GSDML_For_Model into out.xml.
 * They then check the lengths and station name the writer leaves in GSDML_Input_Len,
 * GSDML_Output_Len and GSDML_Station_Name, and the document itself. The GSDML fixture writes the
 * tables through DescProject, generates, and reads the result back as raw CRLF lines or through
 * the project's XML reader. Every refusal must throw, EDescFileError or EXmlError for unreadable
 * XML, and leave no out.xml behind; several tests also hold the writer's refusals to the editor's
 * row check and the image builder's words.
 */
#include "descfiles/UGSDML.h"

#include "BuilderWords.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML_Template.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "tables/Table_File_Rules.h"

#include <optional>

namespace {

using TElements = std::vector<std::pair<std::string, std::string>>;

// Shared helpers that set the inputs and inspect out.xml; every path goes through DescProject's P
// and dir, so each test works in its own folder.
class GSDML : public DescProject {
protected:
    // The writer takes its model from the global Model_Code, so it is set first. The raw bytes are
    // returned rather than parsed so that callers can check the encoding, the byte order mark and
    // the CRLF line ends.
    std::string Generate(int model) {
        Model_Code = model;
        EXPECT_TRUE(Write_GSDML_For_Model(P("out.xml")));
        return dir.read("out.xml");
    }
    // The document read back with the project's XML reader.
    TXmlNode Parse(TXmlDocument& doc) {
        // The caller owns doc so that the node returned from it stays usable after this returns.
        doc.LoadFromFile(P("out.xml"));
        return doc.DocumentElement();
    }
    // Takes the first child of each name in turn, e.g. {u"ProfileBody", u"ApplicationProcess"}
    // goes root, then ProfileBody, then its ApplicationProcess; what a missing child gives is
    // ChildNode's behaviour.
    static TXmlNode Path(TXmlNode node, std::initializer_list<const char16_t*> names) {
        for (const char16_t* n : names) node = node.ChildNode(n);
        return node;
    }
    // Each CRLF line holding part is kept with its leading spaces cut, so expected lines can be
    // written without the document's indentation.
    static std::vector<std::string> Containing(const std::string& bytes, const std::string& part) {
        std::vector<std::string> out;
        for (const auto& l : Crlf_Lines(bytes))
            if (l.find(part) != std::string::npos) out.push_back(l.substr(l.find_first_not_of(' ')));
        return out;
    }
    // The writer judges the rows by the editor's checks before it sums them.
    void J1939_Rec(const std::string& rows) {
        // The rows pass through With_Cells with the listed cells for the columns a case leaves
        // out. For example, a row naming only PGN and TP_NByte still gets TP="N" and the other
        // defaults, so each case spells out only what it tests.
        Table("J1939_Rec_Frames.xml", "Receive_J1939",
              With_Cells(rows, "PGN", {{"DP", "0"}, {"SA", "0"}, {"TP", "N"}, {"TP_Start", "0"}, {"TP_NByte", "8"},
                                {"Delete", "N"}, {"Mnemonic", ""}}));
    }
    void J1939_Send(const std::string& rows) {
        // The send table is written under the same root as the receive table, "Receive_J1939"; its
        // defaults tick On_Timer and leave On_Request and On_Data_Change off.
        Table("J1939_Send_Frames.xml", "Receive_J1939",
              With_Cells(rows, "PGN", {{"Priority", "6"}, {"DP", "0"}, {"SA", "0"}, {"TP_NByte", "8"}, {"On_Request", "N"},
                                {"On_Data_Change", "N"}, {"On_Timer", "Y"}, {"SendTimer", "100"}, {"Mnemonic", ""}}));
    }
    void NMEA_Rec(const std::string& rows) {
        // NMEA 2000 receive rows get an FP column next to TP, both off unless a case sets them.
        Table("NMEA_Rec_Frames.xml", "Receive_NMEA_2000",
              With_Cells(rows, "PGN", {{"SA", "1"}, {"TP", "N"}, {"FP", "N"}, {"TP_Start", "0"}, {"TP_NByte", "8"},
                                {"Delete", "N"}, {"Mnemonic", ""}}));
    }
    void NMEA_Send(const std::string& rows) {
        // NMEA 2000 send rows default to data-change sending with no timer, so SendTimer is empty.
        Table("NMEA_Send_Frames.xml", "Receive_NMEA_2000",
              With_Cells(rows, "PGN", {{"Priority", "3"}, {"SA", "1"}, {"FP", "N"}, {"TP_NByte", "8"}, {"On_Request", "N"},
                                {"On_Data_Change", "Y"}, {"On_Timer", "N"}, {"SendTimer", ""}, {"Mnemonic", ""}}));
    }
};

// ---------------------------------------------------------------------------
// Size readers
// ---------------------------------------------------------------------------

struct SizeCase {
    const char* what;
    int model;
    // An engaged but empty TElements still writes a ParGen.xml with no keys, which the "default"
    // cases use to tell a missing key from a missing file.
    std::optional<TElements> pargen;  // nullopt: no "ParGen.xml"
    std::string j1939_rec, j1939_send, nmea_rec, nmea_send;  // row elements; "-": no file
    // Expected GSDML_Input_Len and GSDML_Output_Len, and also the Length of the first module's
    // Input and Output data items.
    int in, out;
    const char16_t* station;  // null: not checked
};

// Each case clears the five input files, writes only the ones it names, generates, and checks both
// the globals and the written data items.
TEST_F(GSDML, SizeReaders) {
    // "-" means the table file is absent, which differs from "": an empty string writes a table
    // with no rows, as "NMEA empty tables" does (in 1, out 1).
    const std::string none = "-";
    // The frame cases sum bytes per row. In "J1939 sums", the ticked row gives 100, the unticked
    // row with no bytes counts as a single frame of 8, and the row with TP="n" counts its 4, so
    // 100+8+4=112. In "NMEA sums" the input is 20+30+8=58, the third row taking its default 8, and
    // the output is 5+6=11.
    const SizeCase cases[] = {
        {"CANopen without ParGen", 24, std::nullopt, none, none, none, none, 1440, 1440, u"SERIAL"},
        {"CANopen non-numeric and zero", 24, TElements{{"PROFINET_NB_OUT", "abc"}, {"PROFINET_NB_IN", "0"}}, none, none, none, none, 1440, 0, u"devicename1"},
        {"CANopen reverse keys", 8, TElements{{"PROFINET_NB_OUT", "100"}, {"PROFINET_NB_IN", "0x20"}}, none, none, none, none, 100, 32, nullptr},
        // Lengths as the image takes them: a missing count's default, and
        // model 20's counts fixed at 1024 whatever the file holds.
        // A missing name is the one the image builds, a count that is no number the missing count's.
        {"CAN default", 0, TElements{}, none, none, none, none, 1440, 1440, u"devicename1"},
        {"CAN count that is no number", 0, TElements{{"PROFINET_NB_OUT", "abc"}}, none, none, none, none, 1440, 1440, u"devicename1"},
        {"CAN counts", 27, TElements{{"PROFINET_NB_OUT", "700"}, {"PROFINET_NB_IN", "1439"}}, none, none, none, none, 700, 1439, nullptr},
        {"SNMP agent of the new project's counts", 20, TElements{{"PROFINET_NB_IN", "1439"}, {"PROFINET_NB_OUT", "1439"}}, none, none, none, none, 1024, 1024, nullptr},
        {"SNMP agent with other counts", 20, TElements{{"PROFINET_NB_IN", "200"}, {"PROFINET_NB_OUT", "x"}}, none, none, none, none, 1024, 1024, nullptr},
        {"Ethernet without the keys", 31, TElements{}, none, none, none, none, 1438, 1438, nullptr},
        {"Serial straight keys", 9, TElements{{"PROFINET_NB_IN", "7"}, {"PROFINET_NB_OUT", "9"}}, none, none, none, none, 7, 9, u"devicename1"},
        {"Serial default", 9, std::nullopt, none, none, none, none, 500, 500, u"SERIAL"},
        {"SNMP agent default", 20, std::nullopt, none, none, none, none, 1024, 1024, u"SERIAL"},
        {"DeviceNet master", 1, TElements{{"PROFINET_NB_IN", "11"}}, none, none, none, none, 11, 1438, nullptr},
        {"DeviceNet slave", 2, TElements{{"DNETS_NB_OUT", "3"}, {"DNETS_NB_IN", "4"}}, none, none, none, none, 3, 4, nullptr},
        {"DeviceNet slave default", 2, std::nullopt, none, none, none, none, 455, 455, nullptr},
        {"PROFIBUS slave without ParGen", 3, std::nullopt, none, none, none, none, 0, 0, nullptr},
        {"PROFIBUS slave", 3, TElements{{"PROFIBUS_SLAVE_NB_OUT", "10"}, {"PROFIBUS_SLAVE_NB_IN", "x"}}, none, none, none, none, 10, 0, nullptr},
        {"Modbus master", 4, TElements{{"MODBUS_MASTER_NB_OUT", "20"}, {"MODBUS_MASTER_NB_IN", "30"}}, none, none, none, none, 20, 30, u"devicename1"},
        {"Modbus slave default name", 5, std::nullopt, none, none, none, none, 512, 512, u"gx52826"},
        {"Modbus slave keeps its name", 26, TElements{{"PROFINET_NAME_STA", "plc-2"}}, none, none, none, none, 512, 512, u"plc-2"},
        {"Modbus TCP master", 11, TElements{{"MODBUS_TCP_MASTER_NB_OUT", "1025"}, {"MODBUS_TCP_MASTER_NB_IN", "10"}}, none, none, none, none, 1025, 10, nullptr},
        {"Modbus TCP slave", 12, TElements{{"MODBUS_TCP_Slave_NB_OUT", "5"}, {"MODBUS_TCP_Slave_NB_IN", "6"}}, none, none, none, none, 5, 6, u"devicename1"},
        {"EtherNet/IP default", 13, std::nullopt, none, none, none, none, 496, 496, nullptr},
        {"Ethernet default", 31, std::nullopt, none, none, none, none, 512, 512, u"SERIAL"},
        {"M-Bus without ParGen", 10, std::nullopt, none, none, none, none, 1, 4, u"devicefl"},
        {"M-Bus without the key", 10, TElements{}, none, none, none, none, 1439, 4, u"devicename1"},
        // Model 10's image takes the low 16 bits of the length, at most 1439.
        {"M-Bus beyond the image", 10, TElements{{"PROFINET_NB_OUT", "2000"}}, none, none, none, none, 1439, 4, nullptr},
        {"M-Bus negative", 10, TElements{{"PROFINET_NB_OUT", "-5"}}, none, none, none, none, 1439, 4, nullptr},
        {"M-Bus 65536 is 0", 10, TElements{{"PROFINET_NB_OUT", "65536"}}, none, none, none, none, 1, 4, nullptr},
        {"M-Bus zero becomes one", 10, TElements{{"PROFINET_NB_OUT", "0"}, {"PROFINET_NB_IN", "99"}}, none, none, none, none, 1, 4, u"devicename1"},
        {"DMX without ParGen", 22, std::nullopt, none, none, none, none, 1, 512, nullptr},
        {"DMX out", 22, TElements{{"DMX_TYPE", "1"}, {"PROFINET_NB_IN", "300"}}, none, none, none, none, 1, 300, nullptr},
        {"DMX in", 29, TElements{{"DMX_TYPE", "0"}, {"PROFINET_NB_OUT", "200"}}, none, none, none, none, 200, 1, nullptr},
        // The direction by the number rule; a missing count as the image builds it (IN: 1).
        {"DMX direction 0 with a blank", 22, TElements{{"DMX_TYPE", " 0"}}, none, none, none, none, 1, 1, nullptr},
        {"DMX direction +0", 29, TElements{{"DMX_TYPE", "+0"}, {"PROFINET_NB_OUT", "24"}}, none, none, none, none, 24, 1, nullptr},
        {"DMX direction that is no number", 22, TElements{{"DMX_TYPE", "in"}, {"PROFINET_NB_IN", "30"}}, none, none, none, none, 1, 30, nullptr},
        {"station name read as the form reads it", 24, TElements{{"PROFINET_NAME_STA", "PLC-1"}}, none, none, none, none, 1440, 1440, u"plc-1"},
        {"station name as typed", 24, TElements{{"PROFINET_NAME_STA", "plc-1.line2"}}, none, none, none, none, 1440, 1440, u"plc-1.line2"},
        {"J1939 sums", 6, std::nullopt,
         R"(<row PGN="1" TP="Y" TP_NByte="100"/><row PGN="2" TP="N" TP_Start="" TP_NByte=""/><row PGN="3" TP="n" TP_NByte="4"/>)", none, none, none, 112, 1, u"SERIAL"},
        {"J1939 send rows", 14, TElements{{"PROFINET_NAME_STA", "st"}}, "",
         R"(<row PGN="1" TP_NByte="3"/><row PGN="2"/><row PGN="3" TP_NByte="8"/>)", none, none, 1, 19, u"st"},
        {"J1939 TP trimmed", 6, std::nullopt, R"(<row PGN="1" TP=" y " TP_NByte="5"/>)", none, none, none, 5, 1, nullptr},
        {"NMEA sums", 7, std::nullopt, none, none,
         R"(<row PGN="1" TP="N" FP="Y" TP_NByte="20"/><row PGN="2" TP="Y" FP="N" TP_NByte="30"/><row PGN="3" TP="N" FP="N"/>)",
         R"(<row PGN="1" TP_NByte="5"/><row PGN="2" TP_NByte="6"/>)", 58, 11, u"SERIAL"},
        {"NMEA empty tables", 28, std::nullopt, none, none, "", "", 1, 1, u"SERIAL"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are removed first so that a table written for one case is not read by the next
        // case, which may expect no file at all.
        for (const char* f : {"ParGen.xml", "J1939_Rec_Frames.xml", "J1939_Send_Frames.xml", "NMEA_Rec_Frames.xml",
                              "NMEA_Send_Frames.xml"})
            std::filesystem::remove(dir.file(f));
        if (c.pargen) ParGen(*c.pargen);
        if (c.j1939_rec != none) J1939_Rec(c.j1939_rec);
        if (c.j1939_send != none) J1939_Send(c.j1939_send);
        if (c.nmea_rec != none) NMEA_Rec(c.nmea_rec);
        if (c.nmea_send != none) NMEA_Send(c.nmea_send);
        // Values no case expects are set first, so a reader that leaves a global untouched fails
        // the check instead of passing on the previous case's value.
        GSDML_Input_Len = GSDML_Output_Len = -99;
        GSDML_Station_Name = u"stale";
        Generate(c.model);
        EXPECT_EQ(c.in, GSDML_Input_Len);
        EXPECT_EQ(c.out, GSDML_Output_Len);
        // A null station is not compared, because some models' names are checked elsewhere or do
        // not matter to the case.
        if (c.station) {
            EXPECT_EQ(String(c.station), GSDML_Station_Name);
        }
        // The lengths are what the module's data items carry.
        TXmlDocument doc;
        // Walks to the IOData of the first ModuleItem, where the lengths appear as the Length
        // attributes of the data items.
        TXmlNode io = Path(Parse(doc), {u"ProfileBody", u"ApplicationProcess", u"ModuleList", u"ModuleItem",
                                        u"VirtualSubmoduleList", u"VirtualSubmoduleItem", u"IOData"});
        // Model 11 splits lengths over 1024 across two modules, so its first module does not carry
        // the whole length; a 1025-byte input shows 1024 there.
        if (c.model != 11) {
            EXPECT_EQ(IntToStr(c.in), io.ChildNode(u"Input").ChildNode(u"DataItem").AttributeOr(u"Length", u"?"));
            EXPECT_EQ(IntToStr(c.out), io.ChildNode(u"Output").ChildNode(u"DataItem").AttributeOr(u"Length", u"?"));
        }
    }
}

// Frame bytes a required row cannot be read from must stop the writer before out.xml exists, and a
// ParGen.xml that is not well-formed XML stops it with the reader's own error.
TEST_F(GSDML, RequiredFrameBytesThatDoNotReadStopTheGeneration) {
    const std::vector<std::tuple<int, std::string, std::string>> bad = {
        {6, "J1939_Rec_Frames.xml", R"(<row PGN="1" TP="Y" TP_NByte="many"/>)"},
        {7, "NMEA_Rec_Frames.xml", R"(<row PGN="1" TP="N" FP="Y"/>)"},
        {28, "NMEA_Send_Frames.xml", R"(<row PGN="1" TP_NByte=""/>)"},
    };
    for (const auto& [model, file, rows] : bad) {
        // Table is called directly rather than through the fixture's helpers, so no default cells
        // are added and the broken cells stay as written.
        Table(file, "Receive_J1939", rows);
        Model_Code = model;
        EXPECT_THROW(Write_GSDML_For_Model(P("out.xml")), EDescFileError) << file;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
        // Removed so that the next model's generation does not meet this model's bad table.
        std::filesystem::remove(dir.file(file));
    }
    // The XML is cut short, so the failure comes from the XML reader as EXmlError rather than from
    // the description checks.
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>");
    Model_Code = 24;
    EXPECT_THROW(Write_GSDML_For_Model(P("out.xml")), EXmlError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
}

// A J1939 receive row's TP flag reads alike at every door: ticked only as
// "Y", the text the editor's check box writes and the image builder has
// always built. A row that asks for the transport protocol without naming
// its bytes is refused by the editor's OK, by Update Device and by the
// writer alike; read unticked, it is a single frame of 8 bytes at all three.
TEST_F(GSDML, AJ1939TransportFlagReadsAlikeAtTheEditorTheBuilderAndTheWriter) {
    // Only the exact text "Y" counts as ticked: lower case, padding, "yes" and "1" all read as
    // unticked at the editor, the builder and the writer.
    const struct {
        const char* tp;
        bool ticked;
    } cases[] = {{"Y", true}, {"N", false}, {" y ", false}, {"y", false}, {"", false}, {"yes", false}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("TP \"") + c.tp + "\"");
        // Its bytes named: every door takes it, as a part of 6 bytes either way.
        J1939_Rec(std::string(R"(<row PGN="1" TP=")") + c.tp + R"(" TP_Start="0" TP_NByte="6"/>)");
        // J1939_Rec_Frames_Refusal gives a TRow_Check that is true when the editor's OK would
        // refuse the table; a row with its bytes named is never refused, ticked or not.
        EXPECT_FALSE(J1939_Rec_Frames_Refusal(Path_J1939_Rec_Frames));
        // The image is built from the same globals the writer uses, with model 6 set only in this
        // copy of the sources.
        TImageSources sources = TImageSources::From_Globals();
        sources.Model_Code = 6;
        std::unique_ptr<TDeviceImage> image;
        ASSERT_NO_THROW(image = Build_Device_Image(sources));
        TLeBytes entry = image->Bank_Image_B.Bytes();
        EXPECT_EQ(c.ticked ? 1u : 0u, entry.GetU16(28));  // sent with the transport protocol
        EXPECT_EQ(6u, entry.GetU16(16));
        // With TP_NByte="6" the input length is 6 whether TP is ticked or not.
        Generate(6);
        EXPECT_EQ(6, GSDML_Input_Len);

        // Its bytes not named.
        std::filesystem::remove(dir.file("out.xml"));
        J1939_Rec(std::string(R"(<row PGN="1" TP=")") + c.tp + R"(" TP_Start="" TP_NByte=""/>)");
        const TRow_Check editor = J1939_Rec_Frames_Refusal(Path_J1939_Rec_Frames);
        EXPECT_EQ(c.ticked, bool(editor));
        // Builder_Words gives the builder's verdict for the model, "(built)" when the image builds
        // and the refusal text otherwise.
        const std::string words = Builder_Words(6);
        Model_Code = 6;
        // When ticked, the editor's refusal text must equal the builder's text word for word, and
        // the writer must refuse as well.
        if (c.ticked) {
            ASSERT_TRUE(editor);
            EXPECT_EQ(StringToUtf8(Row_Refusal_Words(Path_J1939_Rec_Frames, *editor)), words);
            EXPECT_THROW(Write_GSDML_For_Model(P("out.xml")), EDescFileError);
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
        } else {
            // When unticked, the row with no bytes is a single frame, so the input length is 8.
            EXPECT_EQ("(built)", words);
            EXPECT_TRUE(Write_GSDML_For_Model(P("out.xml")));
            EXPECT_EQ(8, GSDML_Input_Len);
        }
    }
}

// A frame table ends at its first empty PGN, as its editor shows it and the
// image builder builds it: the rows from there on count no bytes, and a
// filled row below that PGN is refused in the builder's words before
// anything is written.
TEST_F(GSDML, AFrameTableEndsAtItsFirstEmptyPGNAndAFilledRowBelowItIsRefusedAsTheBuilderRefusesIt) {
    const struct {
        const char* what;
        int model;
        std::string file, root;
        std::string row, end_row;           // a row of the table, then the row whose empty PGN ends it
        std::string fills_nothing, filled;  // below the end row
        // For example, in "J1939 receive" only the first row counts: unticked with no bytes it
        // gives 8 input bytes, and with no send table the output is 1. The end row's 100 bytes are
        // not counted.
        int in, out;                        // the lengths with the end row and a row that fills nothing
    } cases[] = {
        {"J1939 receive", 6, "J1939_Rec_Frames.xml", "Receive_J1939",
         R"(<row DP="0" PGN="65262" SA="0" TP="N" TP_Start="" TP_NByte="" Delete="N" Mnemonic=""/>)",
         R"(<row DP="0" PGN="" SA="0" TP="Y" TP_Start="0" TP_NByte="100" Delete="N" Mnemonic="end"/>)",
         R"(<row TP="Y" Delete="Y"/>)",
         R"(<row DP="0" PGN="65265" SA="0" TP="N" TP_Start="2" TP_NByte="2" Delete="N" Mnemonic=""/>)", 8, 1},
        // A row below without a length is filled: the editor shows its length as 8.
        {"J1939 transmit", 14, "J1939_Send_Frames.xml", "Receive_J1939",
         R"(<row Priority="6" DP="0" PGN="61444" SA="0" TP_NByte="4" On_Request="N" On_Data_Change="N" On_Timer="Y" SendTimer="100" Mnemonic=""/>)",
         R"(<row Priority="6" DP="0" PGN="" SA="0" TP_NByte="100" On_Request="N" On_Data_Change="N" On_Timer="Y" SendTimer="100" Mnemonic=""/>)",
         R"(<row TP_NByte=" " On_Timer="Y"/>)", R"(<row On_Timer="Y"/>)", 1, 4},
        {"NMEA 2000 receive", 7, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000",
         R"(<row PGN="130306" SA="1" TP="N" FP="Y" TP_Start="0" TP_NByte="8" Delete="N" Mnemonic=""/>)",
         R"(<row PGN="" SA="1" TP="N" FP="Y" TP_Start="0" TP_NByte="50" Delete="N" Mnemonic=""/>)",
         R"(<row FP="Y"/>)", R"(<row Mnemonic="wind"/>)", 8, 1},
        {"NMEA 2000 transmit", 28, "NMEA_Send_Frames.xml", "Receive_NMEA_2000",
         R"(<row Priority="3" PGN="130306" SA="1" FP="N" TP_NByte="8" On_Request="N" On_Data_Change="Y" On_Timer="N" SendTimer="" Mnemonic=""/>)",
         R"(<row Priority="3" PGN="" SA="1" FP="Y" TP_NByte="" On_Request="N" On_Data_Change="Y" On_Timer="N" SendTimer="" Mnemonic=""/>)",
         R"(<row PGN="" FP="Y" On_Timer="Y"/>)", R"(<row Priority="3"/>)", 1, 8},
    };
    // Each case first generates with a row below the end that fills nothing, then with a filled
    // row, which must be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four frame tables are cleared so that only this case's table is read.
        for (const char* f : {"J1939_Rec_Frames.xml", "J1939_Send_Frames.xml", "NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"})
            std::filesystem::remove(dir.file(f));
        // The filled-nothing rows still set some cells, such as TP="Y" or Delete="Y", yet none of
        // them adds bytes or makes the builder refuse.
        Table(c.file, c.root, c.row + c.end_row + c.fills_nothing);
        Generate(c.model);
        EXPECT_EQ(c.in, GSDML_Input_Len);
        EXPECT_EQ(c.out, GSDML_Output_Len);
        EXPECT_EQ("(built)", Builder_Words(c.model));

        std::filesystem::remove(dir.file("out.xml"));
        // The same table with a filled row below the empty PGN; the builder names the end row as
        // row 2, counting from 1.
        Table(c.file, c.root, c.row + c.end_row + c.filled);
        const std::string words = Builder_Words(c.model);
        EXPECT_NE(words.find("row 2 of \"" + c.root + "\" has \"\" in \"PGN\""), std::string::npos) << words;
        EXPECT_NE(words.find("is empty, but rows below it are filled"), std::string::npos) << words;
        Model_Code = c.model;
        try {
            Write_GSDML_For_Model(P("out.xml"));
            ADD_FAILURE() << "written";
        } catch (const EDescFileError& e) {
            // The writer's message is exactly the builder's words followed by its own sentence
            // saying the file was not written.
            EXPECT_EQ(words + ". The PROFINET XML file was not written.", StringToUtf8(e.Message()));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
    }
}

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

struct GoldenCase {
    int model;
    TElements pargen;
    const char* file;
};

// Each model's whole document is compared line by line with its golden file, and then it must
// parse with ISO15745Profile as the root.
TEST_F(GSDML, DocumentsMatchGoldenFiles) {
    const GoldenCase cases[] = {
        {0, {{"PROFINET_NB_IN", "64"}, {"PROFINET_NB_OUT", "32"}, {"PROFINET_NAME_STA", "can-gw"}}, "gsdml/Model_0.xml"},
        {3, {{"PROFIBUS_SLAVE_NB_IN", "244"}, {"PROFIBUS_SLAVE_NB_OUT", "100"}}, "gsdml/Model_3.xml"},
        {5, {{"MODBUS_SLAVE_NB_IN", "16"}, {"MODBUS_SLAVE_NB_OUT", "8"}}, "gsdml/Model_5.xml"},
        {10, {{"PROFINET_NB_OUT", "200"}, {"PROFINET_NAME_STA", "meters"}}, "gsdml/Model_10.xml"},
        {11, {{"MODBUS_TCP_MASTER_NB_OUT", "1025"}, {"MODBUS_TCP_MASTER_NB_IN", "10"}}, "gsdml/Model_11_Split.xml"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.file);
        // ParGen is rewritten for each case, so keys from earlier cases do not carry over.
        ParGen(c.pargen);
        const std::string actual = Generate(c.model);
        Expect_Same_Lines(Golden(c.file, actual), actual);
        TXmlDocument doc;
        TXmlNode root = Parse(doc);
        EXPECT_EQ(u"ISO15745Profile", root.NodeName());
    }
}

// Every model code from 0 to 35 either writes a well-formed document or returns false and writes
// no file; the test expects 24 of them to write.
TEST_F(GSDML, EveryTemplateWritesAWellFormedDocument) {
    // xmllint is optional: without it the independent check is skipped and only the project's own
    // reader is used.
    const std::string xmllint = Shell_Output("command -v xmllint");
    if (xmllint.empty()) std::printf("xmllint is not installed (Debian package libxml2-utils): its check skipped\n");
    ParGen({{"PROFINET_NAME_STA", "st"}});
    int templates = 0;
    for (int model = 0; model <= 35; ++model) {
        SCOPED_TRACE(model);
        Model_Code = model;
        std::filesystem::remove(dir.file("out.xml"));
        // A model with no template returns false, and that must leave no partial file behind.
        if (!Write_GSDML_For_Model(P("out.xml"))) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
            continue;
        }
        ++templates;
        const std::string bytes = dir.read("out.xml");
        // The five Latin-1 models carry no UTF-8 byte order mark and declare iso-8859-1 on the
        // first line; every other model starts with EF BB BF and declares UTF-8.
        const bool latin1 = model == 0 || model == 27 || model == 5 || model == 26 || model == 28;
        EXPECT_EQ(!latin1, bytes.rfind("\xEF\xBB\xBF", 0) == 0);
        EXPECT_NE(std::string::npos,
                  Crlf_Lines(bytes)[0].find(latin1 ? "encoding=\"iso-8859-1\"" : "encoding=\"UTF-8\""));
        // The last CRLF sits at size-2, so the file ends with a line break.
        EXPECT_EQ(bytes.size() - 2, bytes.rfind("\r\n"));
        TXmlDocument doc;
        TXmlNode body = Path(Parse(doc), {u"ProfileBody"});
        EXPECT_FALSE(Path(body, {u"DeviceIdentity"}).AttributeOr(u"DeviceID", u"").empty());
        const TXmlNode dap = Path(body, {u"ApplicationProcess", u"DeviceAccessPointList", u"DeviceAccessPointItem"});
        EXPECT_FALSE(dap.AttributeOr(u"ImplementationType", u"").empty());
        const String dns = dap.AttributeOr(u"DNS_CompatibleName", u"");
        // The DNS-compatible name must already be lower case, which is checked by comparing it
        // with its own LowerCase.
        EXPECT_EQ(LowerCase(dns), dns);
        // What an independent XML reader makes of it.
        if (!xmllint.empty()) {
            // xmllint --noout prints nothing for a well-formed file, so any output fails the
            // check.
            EXPECT_EQ("", Shell_Output("xmllint --noout " + dir.file("out.xml")));
        }
    }
    EXPECT_EQ(24, templates);
}

// The name is the only text of the project in the document; what the file
// cannot carry as it is, it escapes.
TEST_F(GSDML, ProjectTextIsEscapedAndReadsBack) {
    // The name holds all five XML special characters, a tab and a non-ASCII letter.
    const std::string name = "a&b <\"c\"> 'd'\tè";
    for (int model : {24, 0}) {  // UTF-8 and ISO-8859-1
        SCOPED_TRACE(model);
        Model_Code = model;
        GSDML_Station_Name = Utf8ToString(name);
        // The station name is set directly and the lines are saved without Write_GSDML_For_Model,
        // which would refuse this name by the station-name rules.
        Save_Desc_Lines(P("out.xml"), Build_GSDML_Lines(), GSDML_Encoding());
        TXmlDocument doc;
        TXmlNode dap = Path(Parse(doc), {u"ProfileBody", u"ApplicationProcess", u"DeviceAccessPointList",
                                         u"DeviceAccessPointItem"});
        EXPECT_EQ(Utf8ToString(name), dap.AttributeOr(u"ImplementationType", u""));
    }
    // This reads the last file written, model 0 in ISO-8859-1. The tab becomes &#9;, and è is the
    // single byte E8 rather than a character reference.
    EXPECT_NE(std::string::npos, dir.read("out.xml").find("a&amp;b &lt;&quot;c&quot;&gt; &apos;d&apos;&#9;\xE8\""));
}

// The document names the device as the image does: a name a PROFINET
// controller cannot find a device by is refused, and no file is written.
TEST_F(GSDML, NamesOfStationNoPROFINETDeviceCanCarryAreRefused) {
    // Each refused name must be reported with the rule it breaks, and a name with a null rule must
    // be written.
    const struct {
        const char* name;
        const char16_t* rule;  // null: written
    } cases[] = {
        {"boiler_1", u"only the letters a to z"}, {"-lead", u"begin or end with \"-\""},
        {"trail-", u"begin or end with \"-\""}, {"port-001", u"\"port-xyz\""},
        {"192.168.0.5", u"n.n.n.n"},           {"a..b", u"may be empty"},
        {"x.", u"may be empty"},                {"a/b", u"only the letters a to z"},
        {" plc 1 ", u"only the letters a to z"}, {"a&b", u"only the letters a to z"},
        {"plc-1.line2", nullptr},               {"PLC-Boiler-1", nullptr},
        {"   ", u"only the letters a to z"},      {"", u"may be empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("out.xml"));
        ParGen({{"PROFINET_NAME_STA", c.name}});
        Model_Code = 26;  // a model whose own default took only an empty name
        if (!c.rule) {
            EXPECT_TRUE(Write_GSDML_For_Model(P("out.xml")));
            continue;
        }
        try {
            Write_GSDML_For_Model(P("out.xml"));
            ADD_FAILURE() << "written";
        } catch (const EDescFileError& e) {
            // Every refusal carries both its own rule and the shared phrase about naming a
            // PROFINET device.
            EXPECT_NE(String::npos, e.Message().find(c.rule)) << StringToUtf8(e.Message());
            EXPECT_NE(String::npos, e.Message().find(u"cannot name a PROFINET device")) << StringToUtf8(e.Message());
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
    }
}

TEST_F(GSDML, CharactersTheFileCannotHoldAreRefusedByName) {
    // A stored name with a character outside the name rules is refused by
    // them before the file's encoding is asked, quoting the name whole (a
    // character beyond U+FFFF included).
    Model_Code = 0;  // written in ISO-8859-1
    // A character outside the name rules is refused by those rules, so a Latin-1 model never gets
    // to report it as a character the encoding cannot hold.
    for (const char* name : {"plc\xE2\x82\xAC", "plc\xF0\x9F\x98\x80"}) {  // the euro sign, a face
        ParGen({{"PROFINET_NAME_STA", name}});
        try {
            Write_GSDML_For_Model(P("out.xml"));
            ADD_FAILURE() << "no refusal";
        } catch (const EDescFileError& e) {
            EXPECT_NE(String::npos, e.Message().find(u"\"" + Utf8ToString(name) + u"\"")) << StringToUtf8(e.Message());
            EXPECT_NE(String::npos, e.Message().find(u"only the letters a to z")) << StringToUtf8(e.Message());
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
    }
    // Setting the global directly skips the name rules, which shows that a UTF-8 model writes the
    // euro sign as its three UTF-8 bytes.
    GSDML_Station_Name = Utf8ToString("plc\xE2\x82\xAC");
    Model_Code = 24;  // UTF-8 holds it
    Save_Desc_Lines(P("out.xml"), Build_GSDML_Lines(), GSDML_Encoding());
    EXPECT_NE(std::string::npos, dir.read("out.xml").find("plc\xE2\x82\xAC"));

    // A control character is refused by Build_GSDML_Lines itself, even with the name rules
    // skipped.
    GSDML_Station_Name = String(u"bell") + Char(7);
    Model_Code = 24;
    EXPECT_THROW(Build_GSDML_Lines(), EDescFileError);
    EXPECT_EQ(u"x&#10;y&#13;", GSDML_Escape(u"x\ny\r"));
}

// MODBUS_TCP_MASTER_NB_OUT gives the input length. A length over 1024 is split into a first module
// of 1024 and a second holding the rest, e.g. 1025 in gives Input 1024 then 1, and 1440 gives 1024
// then 416.
TEST_F(GSDML, ModbusTcpMasterSplitsAt1024) {
    struct Case {
        std::string out_key, in_key;  // input length, output length
        std::vector<std::string> io_lines;
        bool second;
    };
    const Case cases[] = {
        {"1024", "1024",
         {"<Input><DataItem DataType=\"OctetString\" Length=\"1024\" TextId=\"IDT_Input_1\"/></Input>",
          "<Output><DataItem DataType=\"OctetString\" Length=\"1024\" TextId=\"IDT_Output_1\"/></Output>"},
         false},
        {"1025", "10",
         {"<Input><DataItem DataType=\"OctetString\" Length=\"1024\" TextId=\"IDT_Input_1\"/></Input>",
          "<Output><DataItem DataType=\"OctetString\" Length=\"10\" TextId=\"IDT_Output_1\"/></Output>",
          "<Input><DataItem DataType=\"OctetString\" Length=\"1\" TextId=\"IDT_Input_1\"/></Input>"},
         true},
        {"1440", "1440",
         {"<Input><DataItem DataType=\"OctetString\" Length=\"1024\" TextId=\"IDT_Input_1\"/></Input>",
          "<Output><DataItem DataType=\"OctetString\" Length=\"1024\" TextId=\"IDT_Output_1\"/></Output>",
          "<Input><DataItem DataType=\"OctetString\" Length=\"416\" TextId=\"IDT_Input_1\"/></Input>",
          "<Output><DataItem DataType=\"OctetString\" Length=\"416\" TextId=\"IDT_Output_1\"/></Output>"},
         true},
        {"0", "0", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out_key + "/" + c.in_key);
        // The first key of each case feeds the input length and the second the output length.
        ParGen({{"MODBUS_TCP_MASTER_NB_OUT", c.out_key}, {"MODBUS_TCP_MASTER_NB_IN", c.in_key}});
        const std::string actual = Generate(11);
        auto io = Containing(actual, "<DataItem");
        EXPECT_EQ(c.io_lines, io);
        // The second module is found by its ID IDM_2 and by M2, and it appears only when a length
        // is over 1024.
        EXPECT_EQ(c.second, actual.find("IDM_2") != std::string::npos);
        EXPECT_EQ(c.second, actual.find("M2") != std::string::npos);
        if (c.io_lines.empty()) {  // the access point's submodule and the module: both without items
            EXPECT_EQ(2u, Containing(actual, "<IOData IOPS_Length=\"1\" IOCS_Length=\"1\"/>").size());
        }
    }
}

// A length outside what the bus carries is refused with the field name, the value and the allowed
// range, e.g. PROFIBUS_SLAVE_NB_IN of 245 against 0 to 244.
TEST_F(GSDML, LengthsTheBusCannotCarryAreRefusedByTheirField) {
    struct Case {
        int model;
        TElements pargen;
        std::string j1939_rec;
        std::string field, length, most;
    } cases[] = {
        {31, {{"PROFINET_NB_OUT", "-5"}}, "", "PROFINET_NB_OUT", "-5", "1440"},
        {24, {{"PROFINET_NB_IN", "1441"}}, "", "PROFINET_NB_IN", "1441", "1440"},
        {11, {{"MODBUS_TCP_MASTER_NB_OUT", "3000"}}, "", "MODBUS_TCP_MASTER_NB_OUT", "3000", "1440"},
        {22, {{"DMX_TYPE", "1"}, {"PROFINET_NB_IN", "2000"}}, "", "PROFINET_NB_IN", "2000", "1440"},
        {3, {{"PROFIBUS_SLAVE_NB_IN", "245"}}, "", "PROFIBUS_SLAVE_NB_IN", "245", "244"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ParGen(c.pargen);
        // The receive table is removed so that only the ParGen length decides each case.
        std::filesystem::remove(dir.file("J1939_Rec_Frames.xml"));
        if (!c.j1939_rec.empty()) J1939_Rec(c.j1939_rec);
        Model_Code = c.model;
        try {
            Write_GSDML_For_Model(P("out.xml"));
            ADD_FAILURE() << "written";
        } catch (const EDescFileError& e) {
            EXPECT_EQ("Error! " + c.field + " is " + c.length + " bytes, but the bus carries 0 to " + c.most +
                          " bytes. The file was not written.",
                      StringToUtf8(e.Message()));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
    }
    // Frames of more bytes than the bus carries are more than their editor takes: refused in its words.
    ParGen({});
    J1939_Rec(R"(<row PGN="1" TP="Y" TP_NByte="1000"/><row PGN="2" TP="Y" TP_NByte="500"/>)");
    Model_Code = 6;
    const TRow_Check editor = J1939_Rec_Frames_Refusal(Path_J1939_Rec_Frames);
    ASSERT_TRUE(editor);
    try {
        Write_GSDML_For_Model(P("out.xml"));
        ADD_FAILURE() << "written";
    } catch (const EDescFileError& e) {
        // The writer wraps the editor's own refusal text in that language message rather than
        // reporting a length field.
        EXPECT_EQ(Lang_Message(1375, {Row_Refusal_Words(Path_J1939_Rec_Frames, *editor)}), e.Message());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
    std::filesystem::remove(dir.file("J1939_Rec_Frames.xml"));
    // The largest lengths each bus carries are written.
    ParGen({{"PROFINET_NB_OUT", "1440"}, {"PROFINET_NB_IN", "1440"}});
    EXPECT_EQ(2u, Containing(Generate(24), "OctetString\" Length=\"1440\"").size());
    ParGen({{"PROFIBUS_SLAVE_NB_OUT", "244"}, {"PROFIBUS_SLAVE_NB_IN", "244"}});
    EXPECT_EQ(2u, Containing(Generate(3), "OctetString\" Length=\"244\"").size());
}

// The project's name is read as the form reads it, so both attributes carry
// the name the device gets; only the fixed text keeps its capitals.
TEST_F(GSDML, TheNameOfStationIsLowerCase) {
    ParGen({{"PROFINET_NAME_STA", "PLC-Boiler-1"}});
    // Model 8 writes a fixed text in capitals, and only its DNS-compatible name is lowered; model
    // 24 writes the project's name lowered in both attributes.
    for (int model : {8, 24}) {  // the fixed text and the project's name
        SCOPED_TRACE(model);
        Generate(model);
        TXmlDocument doc;
        TXmlNode dap = Path(Parse(doc), {u"ProfileBody", u"ApplicationProcess", u"DeviceAccessPointList",
                                         u"DeviceAccessPointItem"});
        EXPECT_EQ(model == 8 ? u"SERIAL" : u"plc-boiler-1", dap.AttributeOr(u"ImplementationType", u""));
        EXPECT_EQ(model == 8 ? u"serial" : u"plc-boiler-1", dap.AttributeOr(u"DNS_CompatibleName", u""));
    }
}

// In each pair the documents have the same number of lines, and exactly the DeviceIdentity, Family
// and OrderNumber lines differ.
TEST_F(GSDML, ModelPairsDifferOnlyInTheirIdentity) {
    const std::vector<std::pair<int, int>> pairs = {{5, 26}, {0, 27}, {4, 25}, {22, 29}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(second);
        const auto a = Crlf_Lines(Generate(first));
        const auto b = Crlf_Lines(Generate(second));
        ASSERT_EQ(a.size(), b.size());
        std::vector<std::string> differing;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) differing.push_back(b[i].substr(b[i].find_first_not_of(' ')));
        ASSERT_EQ(3u, differing.size());
        EXPECT_EQ(0u, differing[0].find("<DeviceIdentity "));
        EXPECT_EQ(0u, differing[1].find("<Family "));
        EXPECT_EQ(0u, differing[2].find("<OrderNumber "));
    }
}

TEST_F(GSDML, VariantsAndFamilies) {
    // Model 3 writes fixed maximum lengths of 250 and two application relations.
    const std::string m3 = Generate(3);
    EXPECT_EQ((std::vector<std::string>{"<IOConfigData MaxInputLength=\"250\" MaxOutputLength=\"250\"/>"}),
              Containing(m3, "<IOConfigData"));
    EXPECT_EQ(1u, Containing(m3, "<ApplicationRelations NumberOfAR=\"2\">").size());
    // Model 5 writes a single module in slot 1, the listed reduction ratios, no NumberOfAR
    // attribute and no IDT_Input_1 text.
    const std::string m5 = Generate(5);  // family B, Modbus RTU
    EXPECT_EQ(1u, Containing(m5, "<ModuleItemRef ModuleItemTarget=\"IDM_1\" AllowedInSlots=\"1\"/>").size());
    EXPECT_EQ(1u, Containing(m5, "ReductionRatio=\"1 2 4 8 16 32\"").size());
    EXPECT_EQ(1u, Containing(m5, "<ApplicationRelations>").size());
    EXPECT_EQ(1u, Containing(m5, "<SubslotItem SubslotNumber=\"0\" TextId=\"IDT_SUBSLOT_1\"/>").size());
    EXPECT_EQ(1u, Containing(m5, "<ModuleItem ID=\"IDM_1\" ModuleIdentNumber=\"0x00000001\">").size());
    EXPECT_EQ(1u, Containing(m5, "<Text TextId=\"IDT_NAME_S2\" Value=\"Submodule 2\"/>").size());
    EXPECT_EQ(0u, Containing(m5, "IDT_Input_1").size());
    // The text table's last three rows give Value first.
    EXPECT_EQ(1u, Containing(m5, "<Text Value=\"Continue operation\" TextId=\"IDT_ASSIGN_do_continue_counting\"/>").size());
    const std::string m10 = Generate(10);
    // Model 10's output item is 4 bytes, the same fixed output the M-Bus size cases expect.
    EXPECT_EQ(1u, Containing(m10, "Length=\"4\" TextId=\"IDT_Output_1\"").size());
}

// With automatic counting on, the data length is the network's, as the
// image's data area is: one meter whose values end at byte 11 (node state,
// identification number, a 32-bit and a 16-bit value), whatever the stored
// count; with counting off the stored count holds.
TEST_F(GSDML, MBusCountingGivesTheNetworksLength) {
    // Read_GSDML_Sizes_MBus is called directly with the network file at Path_M_Bus, so no document
    // is written.
    Model_Code = 10;
    Path_M_Bus = P("M_Bus.xml");
    dir.write("M_Bus.xml",
              "<M-Bus_Network><Nodo Descrizione=\"m\" Node_State=\"1\" Ident_Num=\" 1\">"
              "<Variabile Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\"/>"
              "<Variabile Enable=\"1\" Type=\" 0\" Fun_Field=\"0\" Dim=\"1\"/></Nodo></M-Bus_Network>");
    const struct {
        const char *counting, *stored;
        int length;
    } cases[] = {{"1", "2", 11}, {"1", "abc", 11}, {"1", "1439", 11}, {" 1", "10", 11}, {"0", "10", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.counting) + " / " + c.stored);
        ParGen({{"PROFINET_AUTO_CALC_BYTE", c.counting}, {"PROFINET_NB_OUT", c.stored}});
        Read_GSDML_Sizes_MBus();
        EXPECT_EQ(GSDML_Input_Len, c.length);
    }
    // A network that cannot be counted is said, not taken for a count.
    dir.write("M_Bus.xml", "<M-Bus_Network><Nodo><Variabile Enable=\"1\" Type=\"x\" Fun_Field=\"0\" Dim=\"1\"/></Nodo></M-Bus_Network>");
    ParGen({{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "7"}});
    EXPECT_THROW(Read_GSDML_Sizes_MBus(), EDescFileError);
}

// The picked path only gives the folder: its file name is replaced by the composed name, and a
// picked file at the root gives "/n.xml".
TEST(GSDML_Path, TheComposedNameGoesIntoThePickedFolder) {
    EXPECT_EQ(u"/p/q/GSDML-V2.31-Korvia-GX52817-20130109.xml",
              GSDML_Target_Path(u"/p/q/other.xml", u"GSDML-V2.31-Korvia-GX52817-20130109.xml"));
    EXPECT_EQ(u"/n.xml", GSDML_Target_Path(u"/x.xml", u"n.xml"));
}

}  // namespace
