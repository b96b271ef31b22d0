/*
 * Tests the transmit side of the J1939 and NMEA 2000 PGN editors: the row checks field by field,
 * the byte budget summed over rows, the J1939 loader's reading of older rows, and that a row
 * beyond the grid gets the same verdict from the file refusal and from the grid check. A Table
 * holds one editor's 63-row grid and picks that protocol's descriptor, rules and budget.
 * Check_Case builds a fresh Table, applies one case's edit and hands PGN_Transmit_Check to
 * Expect_Check_Outcome with the expected message. Loaded runs XML rows through J1939_Transmit_Load
 * and returns row 1 as cells joined by "|".
 */
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/ULanguage.h"
#include "support/StandInRowGrid.h"
#include "support/TempDir.h"
#include "tables/Table_File_Rules.h"
#include "tables/Check_Outcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

enum class Proto { J1939, NMEA };

// The transmit grid of one editor: 62 data rows, columns 0..10.
struct Table {
    // The grid is reset for the chosen protocol's table before any case writes to it.
    explicit Table(Proto p) : proto(p) { Reset_Table(grid, Desc()); }
    const TTableDesc& Desc() const { return proto == Proto::J1939 ? J1939_Transmit_Table : NMEA_Transmit_Table; }
    const TPGN_Transmit_Rules& Rules() const {
        return proto == Proto::J1939 ? J1939_Transmit_Rules : NMEA_Transmit_Rules;
    }
    // The limit that Num Byte is summed against: the cases' messages show 1438 for J1939 and 512
    // for NMEA 2000.
    int Budget() const { return proto == Proto::J1939 ? J1939_Byte_Budget : NMEA_Byte_Budget; }
    // A row by Num Byte and its timer; J1939 has a Data Page of "0" after the
    // priority, NMEA 2000 an FP box after the source address.
    void Row(int r, const std::string& bytes, const std::string& timer = "N", const std::string& period = "") {
        // After the prefix come Num Byte, two boxes left at N, the timer box, its period and the
        // mnemonic m. For example, Row(1, "8") on J1939 writes 6|0|61444|0|8|N|N|N||m.
        const std::string tail = bytes + "|N|N|" + timer + "|" + period + "|m";
        grid.SetRow(r, proto == Proto::J1939 ? "6|0|61444|0|" + tail : "6|127250|0|N|" + tail);
    }
    Proto proto;
    // Row 0 and column 0 lie outside the data, which leaves 62 data rows and the 10 data columns
    // the loader test lists.
    StandInGrid grid{63, 11};
};

struct Case {
    const char* name;
    Proto proto;
    std::function<void(Table&)> edit;
    const char* message;  // nullptr: passes
};

// SCOPED_TRACE tags any failure with the case name, and each case gets a fresh Table so that no
// edit carries over to the next.
void Check_Case(const Case& c) {
    SCOPED_TRACE(c.name);
    Table t(c.proto);
    c.edit(t);
    // The check is passed as a callable so that Expect_Check_Outcome runs it itself and compares
    // the outcome with the case's message.
    Expect_Check_Outcome([&] { return PGN_Transmit_Check(t.grid, t.Desc(), t.Rules(), t.Budget()); }, c.message);
}

// The rows of a J1939 transmit file as the loader fills them.
std::string Loaded(const std::string& rows) {
    TXmlDocument doc;
    // The rows are wrapped in Receive_J1939, the root that J1939 transmit documents carry.
    doc.LoadFromUtf8("<Receive_J1939>" + rows + "</Receive_J1939>");
    // A keeping grid holds rows that do not fit its 62 data rows aside instead of losing them.
    TKeeping_Rows<StandInGrid> grid(J1939_Transmit_Table, 63, 11);
    Reset_Table(grid, J1939_Transmit_Table);
    J1939_Transmit_Load(doc.DocumentElement(), grid);
    // Only row 1 comes back, without column 0. For example, a row with only PGN and an empty
    // TP_NByte gives ||61444||8|N|N|N||.
    return grid.Row(1);
}

}  // namespace

// Each cell case fills rows 1 and 2 with valid eight-byte rows and then changes one cell of row 2.
// The message then shows which check fires and that it names the right row.
TEST(PgnTransmit, FieldChecksInOrder) {
    // The expected messages are compared against the default texts, so those are loaded first.
    Load_Default_Texts();
    const auto J = Proto::J1939;
    const auto N = Proto::NMEA;
    // The returned edit captures the column and text by value, because the lambda outlives this
    // call inside the cases array.
    auto cell = [](int col, const char* text) {
        return [=](Table& t) {
            t.Row(1, "8");
            t.Row(2, "8");
            t.grid.SetCellEx(col, 2, S(text));
        };
    };
    using namespace j1939_send_col;
    // The outcomes show that the limits differ by protocol. J1939 Num Byte runs from 1 to 1438 and
    // NMEA 2000 from 0 to 512, and an empty NMEA priority fails like one out of range.
    const Case cases[] = {
        {"two rows of 8, no sending box ticked", J, cell(Mnemonic, ""), nullptr},
        {"priority 7", J, cell(Priority, "7"), nullptr},
        {"priority 8", J, cell(Priority, "8"), "Error in row 2!! Priority must be between 0 and 7"},
        {"NMEA priority empty", N, cell(nmea_send_col::Priority, ""), "Error in row 2!! Priority must be between 0 and 7"},
        {"data page empty", J, cell(DP, ""), "Error in row 2!! Data Page must be 0 or 1"},
        {"J1939 PGN 0x1FFFF", J, cell(PGN, "0x1FFFF"), nullptr},
        {"J1939 PGN 0x20000", J, cell(PGN, "0x20000"), "Error in row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        {"NMEA PGN 1.5", N, cell(nmea_send_col::PGN, "1.5"), "Error in row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        {"SA -1", J, cell(SA, "-1"), "Error in row 2!! Source Address must be between 0 and 255"},
        {"NMEA SA 256", N, cell(nmea_send_col::SA, "256"), "Error in row 2!! Source Address must be between 0 and 255"},
        // The J1939 text has no blank before the limit.
        {"J1939 Num Byte 0", J, cell(NByte, "0"), "Error in row 2!! Num Byte must be between 1 and1438"},
        {"NMEA Num Byte 0", N, cell(nmea_send_col::NByte, "0"), nullptr},
        {"NMEA Num Byte empty", N, cell(nmea_send_col::NByte, ""), "Error in row 2!! Num Byte must be between 0 and 512"},
        // Alone over the budget: the range check, not the budget text.
        {"J1939 Num Byte 1439", J, [](Table& t) { t.Row(1, "1439"); }, "Error in row 1!! Num Byte must be between 1 and1438"},
        {"NMEA Num Byte 513", N, [](Table& t) { t.Row(1, "513"); }, "Error in row 1!! Num Byte must be between 0 and 512"},
        {"on timer without a period", J, cell(On_Timer, "Y"), "Error in row 2!! Send Timer must be between 1 and 65535 ms"},
        {"on timer 65535", J, [](Table& t) { t.Row(1, "8", "Y", "65535"); }, nullptr},
        {"on timer 65536", N, [](Table& t) { t.Row(1, "8", "Y", "65536"); },
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer 0", J, [](Table& t) { t.Row(1, "8", "Y", "0"); }, "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"timer off: any period", N, [](Table& t) { t.Row(1, "8", "N", "abc"); }, nullptr},
        {"lower-case y is not ticked", J, [](Table& t) { t.Row(1, "8", "y", ""); }, nullptr},
        // A priority without a PGN ends the table: it and the rows below are not checked.
        {"row without PGN ends the table", J, [](Table& t) { t.Row(1, "8"); t.grid.SetRow(2, "9||||||||");
                                                             t.Row(3, "0"); }, nullptr},
        {"empty PGN in row 1", N, [](Table& t) { t.Row(2, "abc"); t.grid.SetCellEx(nmea_send_col::PGN, 1, u""); }, nullptr},
    };
    for (const Case& c : cases) Check_Case(c);
}

// The budget is a sum over rows. For J1939, 719 + 719 fills 1438 exactly and one byte more fails.
// For NMEA 2000, 512 + 0 fits and 512 + 1 does not. The budget message names no row.
TEST(PgnTransmit, ByteBudget) {
    Load_Default_Texts();
    const auto J = Proto::J1939;
    const auto N = Proto::NMEA;
    const Case cases[] = {
        {"J1939 two rows of 719", J, [](Table& t) { t.Row(1, "719"); t.Row(2, "719"); }, nullptr},
        {"J1939 a third row of 1", J, [](Table& t) { t.Row(1, "719"); t.Row(2, "719"); t.Row(3, "1"); },
         "Error!! Too many bytes of data, the max number is 1438"},
        {"NMEA one row of 512 and one of 0", N, [](Table& t) { t.Row(1, "512"); t.Row(2, "0"); }, nullptr},
        {"NMEA one row of 512 and one of 1", N, [](Table& t) { t.Row(1, "512"); t.Row(2, "1"); },
         "Error!! Too many bytes of data, the max number is 512"},
        // The budget fails before the bad timer of the same row.
        {"NMEA budget before timer", N, [](Table& t) { t.Row(1, "500"); t.Row(2, "13", "Y", ""); },
         "Error!! Too many bytes of data, the max number is 512"},
    };
    for (const Case& c : cases) Check_Case(c);
}

// The loader writes 8 for a missing or empty TP_NByte and N for a missing box. Any T_Type
// attribute, even an empty one or On Request, replaces the three boxes; of the tested values only
// On Timer and ON DATA CHANGE tick one.
TEST(PgnTransmit, J1939LoaderFillsLengthAndReadsTheOlderSendType) {
    // Columns: Priority|DP|PGN|SA|Num Byte|Request|Data Change|On Timer|Send Timer|Mnemonic.
    const struct {
        const char* row;
        const char* cells;
    } cases[] = {
        {"<row Priority='6' DP='0' PGN='61444' SA='0'/>", "6|0|61444|0|8|N|N|N||"},
        {"<row PGN='61444' TP_NByte=''/>", "||61444||8|N|N|N||"},
        {"<row PGN='61444' TP_NByte='12' On_Request='Y' On_Timer='Y' SendTimer='100' Mnemonic='m'/>",
         "||61444||12|Y|N|Y|100|m"},
        {"<row PGN='1' T_Type='On Timer' SendTimer='50'/>", "||1||8|N|N|Y|50|"},
        {"<row PGN='1' T_Type='ON DATA CHANGE'/>", "||1||8|N|Y|N||"},
        // T_Type wins over the boxes of the same row.
        {"<row PGN='1' T_Type='On Timer' On_Request='Y' On_Data_Change='Y'/>", "||1||8|N|N|Y||"},
        {"<row PGN='1' T_Type='On Request' On_Request='Y'/>", "||1||8|N|N|N||"},
        {"<row PGN='1' T_Type='' On_Timer='Y'/>", "||1||8|N|N|N||"},
        // Present but empty boxes stay empty: only a missing one is "N".
        {"<row PGN='1' On_Request=''/>", "||1||8||N|N||"},
    };
    for (const auto& c : cases) EXPECT_EQ(Loaded(c.row), c.cells) << c.row;
}

// Loading and then saving with model 14 rewrites an older T_Type row in the current form. Every
// attribute is written, the boxes follow T_Type, TP_NByte is filled with 8, and the version
// comment is 1.100.
TEST(PgnTransmit, OlderJ1939RowIsSavedInTheCurrentForm) {
    TXmlDocument in;
    in.LoadFromUtf8("<Receive_J1939><row Priority='3' DP='1' PGN='65226' SA='7' T_Type='On Timer' SendTimer='1000' "
                    "Mnemonic='dm1'/><row PGN='61444'/></Receive_J1939>");
    TKeeping_Rows<StandInGrid> grid(J1939_Transmit_Table, 63, 11);
    Reset_Table(grid, J1939_Transmit_Table);
    J1939_Transmit_Load(in.DocumentElement(), grid);
    TXmlDocument out;
    PGN_Build_Document(out, grid, J1939_Transmit_Editor, 14);
    // The second row keeps its PGN but gets empty texts and N boxes, because the loader filled
    // only the length and the boxes.
    EXPECT_EQ(out.SaveToUtf8(), "<Receive_J1939><row Priority=\"3\" DP=\"1\" PGN=\"65226\" SA=\"7\" TP_NByte=\"8\" "
                                    "On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"Y\" SendTimer=\"1000\" "
                                    "Mnemonic=\"dm1\"/><row Priority=\"\" DP=\"\" PGN=\"61444\" SA=\"\" TP_NByte=\"8\" "
                                    "On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"N\" SendTimer=\"\" "
                                    "Mnemonic=\"\"/></Receive_J1939>\r\n<!--SW_VERSION = 1.100-->\r\n");
}

// A row in the older form beyond the grid is judged as the builder judges
// it: its "On Timer" condition asks for a send timer there too.
TEST(PgnTransmit, AnOlderRowBeyondTheGridIsJudgedInTheCurrentForm) {
    Load_Default_Texts();
    TempDir dir;
    const std::string good = "<row Priority='3' DP='0' PGN='1' SA='0' TP_NByte='8' On_Request='N' On_Data_Change='Y' "
                             "On_Timer='N' SendTimer='' Mnemonic=''/>";
    std::string file = "<Receive_J1939>";
    // PGN_Row_Count good rows fill the grid, so the older row that follows lies one row past it.
    for (int i = 0; i < PGN_Row_Count; ++i) file += good;
    file += "<row Priority='3' DP='0' PGN='2' SA='0' T_Type='On Timer' SendTimer='0' Mnemonic='old'/></Receive_J1939>";
    dir.write("J1939_Send_Frames.xml", file);
    // The file check has to refuse that extra row, because its On Timer condition comes with
    // SendTimer 0, which is outside 1..65535.
    const TRow_Check built = J1939_Send_Frames_Refusal(S(dir.file("J1939_Send_Frames.xml")));
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->Row, PGN_Row_Count + 1);

    TXmlDocument doc;
    doc.LoadFromUtf8(file);
    // Header plus PGN_Row_Count data rows, so the older row goes to the kept rows, as
    // Kept().Count() of 1 confirms.
    TKeeping_Rows<StandInGrid> grid(J1939_Transmit_Table, PGN_Row_Count + 1, 11);
    Reset_Rows(grid, J1939_Transmit_Table);
    J1939_Transmit_Load(doc.DocumentElement(), grid);
    ASSERT_EQ(grid.Kept().Count(), 1);
    // TAll_Rows lets the grid check reach the kept row too. It must then report the same row
    // number and message as the file check.
    const TRow_Check judged = PGN_Transmit_Refusal(TAll_Rows(grid), J1939_Transmit_Table, J1939_Transmit_Rules,
                                                   J1939_Transmit_Editor.Budget);
    ASSERT_TRUE(judged.has_value());
    EXPECT_EQ(judged->Row, built->Row);
    EXPECT_EQ(judged->Message, built->Message);
}
