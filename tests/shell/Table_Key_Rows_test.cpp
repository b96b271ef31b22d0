#include "shell/Table_Key_Rows.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"

#include <gtest/gtest.h>

#include <string>

// A second table element, or another beside the tables: blanks, comments
// and instructions are no rows, so every door takes an element that holds
// only them as an empty table; one that holds a row, a text or an attribute
// is named.
TEST(TableKeyRows, AnElementOfBlanksCommentsOrInstructionsHoldsNoRow) {
    const struct {
        const char* what;
        const char* element;
        const char* unshown;  // the element named, "" when every door takes it
    } cases[] = {
        {"empty", "<Modbus_Write/>", ""},
        {"with its end tag", "<Modbus_Write></Modbus_Write>", ""},
        {"a line break and indentation, as the editors write an empty table", "<Modbus_Write>\r\n    </Modbus_Write>", ""},
        {"one blank", "<Modbus_Write> </Modbus_Write>", ""},
        {"a tab", "<Modbus_Write>\t</Modbus_Write>", ""},
        {"a comment", "<Modbus_Write><!-- spare --></Modbus_Write>", ""},
        {"blanks around a comment", "<Modbus_Write>\n  <!-- spare -->\n</Modbus_Write>", ""},
        {"an instruction", "<Modbus_Write><?pi x?></Modbus_Write>", ""},
        {"a note of blanks", "<Notes>\n</Notes>", ""},
        {"a row", R"(<Modbus_Write><row Slave_ID="1"/></Modbus_Write>)", "Modbus_Write"},
        {"a text", "<Modbus_Write> x </Modbus_Write>", "Modbus_Write"},
        {"a text beside a comment", "<Modbus_Write><!-- a -->x</Modbus_Write>", "Modbus_Write"},
        {"a CDATA section", "<Modbus_Write><![CDATA[x]]></Modbus_Write>", "Modbus_Write"},
        {"an attribute", R"(<Modbus_Write by="me"/>)", "Modbus_Write"},
        {"an empty element inside", "<Modbus_Write><x/></Modbus_Write>", "Modbus_Write"},
        {"a note with a text", "<Notes>pump 3</Notes>", "Notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXmlDocument doc;
        doc.LoadFromUtf8(std::string("<Root><Modbus_Read/><Modbus_Write/>") + c.element + "</Root>");
        const TXmlNode root = doc.DocumentElement();
        EXPECT_EQ(Holds_No_Row(root.Child(2)), *c.unshown == 0);
        const std::vector<TUnshown_Element> unshown = Unshown_Elements(root, {u"Modbus_Read", u"Modbus_Write"});
        if (*c.unshown == 0) {
            EXPECT_TRUE(unshown.empty());
            continue;
        }
        ASSERT_EQ(unshown.size(), 1u);
        EXPECT_EQ(StringToUtf8(unshown[0].Name), c.unshown);
    }
}
