/*
 * Checks that saving a PGN table whose row 1 key is empty writes only the protocol root and a
 * version comment, even with row 2 filled. Each case resets a keeping grid for one editor's table,
 * fills rows 1 and 2 in every column, blanks row 1's key, and compares PGN_Build_Document's UTF-8
 * text with the expected document.
 */
#include "tables/UReceiveJ1939.h"
#include "tables/UReceiveNMEA.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "support/StandInRowGrid.h"

#include <gtest/gtest.h>

TEST(PgnFrames, AnEmptyPgnInRow1SavesTheRootAndVersionOnly) {
    // Both directions of a protocol share the root; the model picks the version.
    const struct {
        const TPGN_Editor& editor;
        int model;
        const char* document;
    } cases[] = {
        {J1939_Receive_Editor, 6, "<Receive_J1939/>\r\n<!--SW_VERSION = 1.206-->\r\n"},
        {J1939_Receive_Editor, 14, "<Receive_J1939/>\r\n<!--SW_VERSION = 1.100-->\r\n"},
        {J1939_Transmit_Editor, 32, "<Receive_J1939/>\r\n<!--SW_VERSION = 1.000-->\r\n"},
        {NMEA_Receive_Editor, 7, "<Receive_NMEA_2000/>\r\n<!--SW_VERSION = 1.003-->\r\n"},
        {NMEA_Transmit_Editor, 28, "<Receive_NMEA_2000/>\r\n<!--SW_VERSION = 1.000-->\r\n"},
    };
    for (const auto& c : cases) {
        TKeeping_Rows<StandInGrid> grid(c.editor.Table, 63, static_cast<int>(c.editor.Table.Columns.size()) + 1);
        Reset_Table(grid, c.editor.Table);
        // Every cell of row 2 filled, the key of row 1 empty.
        for (const TColumnDesc& col : c.editor.Table.Columns) {
            grid.SetCellEx(col.Col, 1, u"1");
            grid.SetCellEx(col.Col, 2, u"1");
        }
        // An empty key in row 1 ends the table there, so the filled row 2 never reaches the
        // document.
        grid.SetCellEx(c.editor.Table.Key_Col, 1, u"");
        TXmlDocument doc;
        PGN_Build_Document(doc, grid, c.editor, c.model);
        EXPECT_EQ(doc.SaveToUtf8(), c.document) << c.model;
    }
}
