#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// FNV-1a over every entry's UTF-16 code units (low byte first), each entry
// closed by 0xFF 0xFF: one number that changes with any blank or quote.
std::uint64_t Texts_Hash() {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto feed = [&h](unsigned byte) {
        h ^= byte;
        h *= 0x100000001b3ULL;
    };
    for (const char16_t* text : Default_Texts) {
        for (const char16_t* p = text; *p; ++p) {
            feed(*p & 0xFF);
            feed(*p >> 8);
        }
        feed(0xFF);
        feed(0xFF);
    }
    return h;
}

void Apply(std::initializer_list<const char*> lines) {
    std::vector<String> v;
    for (const char* l : lines)
        v.push_back(S(l));
    Apply_Lang_Lines(v);
}

}  // namespace

TEST(DefaultTexts, AllTwoThousandEntriesAreTheListedTexts) {
    Load_Default_Texts();
    ASSERT_EQ(Lang_Table.Count(), 2000);
    EXPECT_EQ(Lang_Table_Size, 2000);
    int listed = 0;
    for (int i = 0; i < 2000; ++i)
        if (Lang_Table[i] != u" ")
            ++listed;
    EXPECT_EQ(listed, 1448);
    EXPECT_EQ(Texts_Hash(), 0xf493ffc1b8c8b2f3ULL);

    const struct {
        int index;
        const char* text;
    } spots[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {10, "Use Step1 to open or create new configuration"},
        {11, "Opened Configuration of the Converter : "},
        {20, "Update Device"},
        {41, "OK"},
        {55, "Selected Language : "},
        {57, " / "},
        {68, " to "},
        {69, "?"},
        {88, " PROFINET "},
        {203, "N\u00B0"},
        {244, "!! Transmition Type must be \"On Data Change\" or \"On Timer\""},
        // The write table's exclusion names the write table.
        {538, "!! [SDO in Write] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {642, " "},
        {973, "M-Bus network configuration already exists for this configuration. Do you want to continue?"},
        {1100, "Row Already used. Do you want to overwrite the values?"},
        {1101, "Error in the Copy values!!! Copy a valid row before Paste it"},
        {1102, "Error!!! Copy a valid row before Paste it"},
        // The description-file writers' refusals.
        {1104, "Error! %1 is %2 bytes, but the bus carries %3 to %4 bytes. The file was not written."},
        {1107, "!! Description must not be longer than 64 characters"},
        // The program's own messages: partly read files, files and programs that
        // cannot be made or started, the station names, the image builder, the
        // description-file writers and the diagnostics port.
        {1108, "The file could not be read completely. Do you want to replace it with the rows shown?"},
        {1113, "Error SNMP!! Name of Station must have at most 15 characters and no blanks"},
        {1114, "The image cannot be built: %1."},
        {1170, "The update job cannot be written: %1"},
        {1171, "The file \"%1\" has no element \"%2\"; the EDS file was not written."},
        {1195, "The diagnostics port %1 is not open."},
        {1198, "The table element \"%1\" is missing."},
        {1199, "The user part of the file name must not contain \"/\", \"\\\" or control characters (found %1)."},
        {1088, "has %2 in \"%1\", but the converter's field holds %3 to %4"},
        {1184, " "},
        // The data sheet's sub-index 0 refusal and the M-Bus value a meter
        // marks as not valid, past the scan window's texts.
        {1261, " "},
        {1262, "The SDO server object 0x%1 has a row at sub-index 0 and rows at other sub-indexes; in such an object "
               "sub-index 0 holds the number of entries. Move that row to a free sub-index. The EDS file was not "
               "written."},
        {1263, "Value not valid"},
        {1264, " "},
        // The names of station a PROFINET controller cannot find a device by.
        {1289, " "},
        {1290, "Error PROFINET!! Name of Station \"%1\": %2"},
        {1295, "its first part between dots must not have the form \"port-xyz\" or \"port-xyz-abcde\" with digits "
               "for the letters, the names of a device's ports"},
        {1298, " "},
        {1320, "it must have at most 15 characters, all that the device holds"},
        // The questions before a save replaces a file changed on disk since it was shown.
        {1350, "The file \"%1\" was changed on disk since it was opened here: saving would replace %2 of the "
               "values changed there meanwhile (%3). Do you want to replace it?"},
        {1353, "The file \"%1\" was changed on disk since the network was opened here: replacing it with the "
               "network shown would drop or change %2 of the %3 nodes it holds now. Do you want to replace it?"},
        {1354, " "},
        // The question before a save replaces what stood at a file's name and could not be read.
        {1365, "The file \"%1\" could not be read when it was opened here (%2): the values shown are not its own. "
               "Replacing it would lose whatever it holds. Do you want to replace it?"},
        // The question before a table editor replaces a file changed on disk since it was shown.
        {1366, "The file \"%1\" was changed on disk since it was opened here: replacing it with the rows shown "
               "would drop or change %2 of the %3 rows it holds now. Do you want to replace it?"},
        // The sentences in which each description writer refuses a table with a gap, in the builder's words.
        {1375, "%1. The PROFINET XML file was not written."},
        {1376, "%1. The EDS file was not written."},
        {1377, "%1. The MIB file was not written."},
        {1378, " "},
        // The builder's refusal of a byte count that the form works out from the network, where the file has none.
        {1380, "the general parameters \"%1\" have no \"%2\", and the general-parameters form works out \"%3\" "
               "from \"%4\" there and refuses it: %5"},
        // What the offset editor refuses of the offsets the converter cannot map.
        {1385, "Byte %1 of the slave with ID %2 has the offset %3, but the converter maps only bytes 0 to %4 of each "
               "slave: set \"None\" there"},
        {1386, "Byte %1 of the slave with ID %2 has the offset %3, but the converter holds at most %4 %5: set "
               "\"None\" there or on another byte"},
        // What the M-Bus network editor says of general parameters it cannot read.
        {1387, "The general parameters could not be read (%1). The network is shown all the same, with the default "
               "settings: the bytes it uses could not be checked against the project's own."},
        // A table row past the rows the converter holds, in the builder's words;
        // the SNMP maps' words for what they hold, and the restart editor's lead.
        {1388, "!! With this row the file %1"},
        {1389, "enabled rows in its SNMP read map"},
        {1390, "enabled rows in its SNMP write map"},
        {1391, "Error row "},
        // What the general-parameters form says it will change for the converter.
        {1392, "OK will change what the converter gets from \"%1\": %2. The form shows the values that OK will write."},
        {1393, "%1 from \"%2\" to \"%3\""},
        // Why a number of "M_Bus.xml" is refused, after "node 1 " or "variable 1 of node 1 ".
        {1476, "has \"%2\" in \"%1\", which is no number"},
        {1477, "has \"%2\" in \"%1\", but the converter's field holds %3 to %4"},
        {1478, "has \"%2\" in \"%1\", a number of more than the 64 bits it is read in"},
        // The showing's notices of a stored value OK refuses and of values
        // Update Device refuses.
        {1953, "OK and Update Device refuse what the file holds, which the form shows as it stands: %1."},
        {1954, "Update Device refuses what \"%1\" holds, so that the converter gets none of it now, and OK will "
               "write the form's values in its place: %2."},
        // What the form's question names of what a save drops.
        {1394, "elements that this form does not show (%1)"},
        {1395, "a second %1 holding %2 (the form shows the first)"},
        {1396, "the text %1 between its elements"},
        {1397, " "},
        // The questions before the byte maps and the offsets drop what the
        // frames or the network do not show of their files.
        {1367, "The file \"%1\" holds byte maps that the frames shown do not have: rows of frames that the frames "
               "file does not list, or positions of bytes beyond a frame's Dimension. Replacing it with the frames "
               "shown would drop or change %2 of the %3 rows it holds. Do you want to replace it?"},
        {1368, "The file \"%1\" holds offsets that the slaves shown do not have: those of slaves that the "
               "DeviceNet network no longer lists, or of bytes beyond a slave's byte counts. Replacing it with the "
               "slaves shown would drop or change %2 of the %3 rows it holds. Do you want to replace it?"},
        // What the byte maps and the offsets say at a show that lists the
        // frames or the slaves above a gap of the file they follow alone.
        {1369, "%1. Only the frames above that row are listed."},
        {1370, "%1. Only the slaves above that row are listed."},
        {1371, " "},
        {1934, "!! Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {1938, "Error!! The Descriptions must be all differents"},
        // The questions before an OK drops what its window does not show:
        // elements of the general parameters, the M-Bus master's write map.
        {1939, "The file \"%1\" holds what this form does not write: %2. Replacing it with the values shown would "
               "drop it. Do you want to replace it?"},
        {1940, "The file \"%1\" holds rows in its SNMP write map, which this converter does not have: replacing it "
               "with the rows shown would drop or change %2 of the %3 rows it holds. Do you want to replace it?"},
        {1941, " "},
        // The refusals of an SDO row at sub-index 0 beside others and of an
        // address that is no number (a value from a document type's entity
        // is refused by the XML reader in its own words); the words of the
        // notice for a field the window hides.
        {1991, "!! Index %1, sub-index %2 stands beside row %3 of \"%4\", sub-index %5: sub-index 0 of an object of "
               "several sub-indexes is the count of its entries"},
        {1992, "the attribute \"%1\" of a row"},
        {1994, "the general parameters \"%1\" have \"%3\" in \"%2\", which is no number"},
        {1995, "%1 (%2), which this window does not show,"},
        {1988, "A field this window does not show can be changed only by editing the file by hand."},
        {1999, " "},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(Lang_Table[spot.index], S(spot.text)) << spot.index;
}

// Messages with values: a language file may move the marks; a value that
// holds a mark stays as it is, and a mark left out only loses its value.
TEST(DefaultTexts, MessagesTakeTheirValuesWhereTheTextPutsThem) {
    Load_Default_Texts();
    EXPECT_EQ(Lang_Message(1116, {u"a.xml", u"3", u"\"Rows\"", u"has %2"}), u"\"a.xml\": row 3 of \"Rows\" has %2");
    Apply_Lang_Lines({u"STR1116 = %4 (Zeile %2 von %3 in %1)", u"STR1110 = Nicht zu schreiben"});
    EXPECT_EQ(Lang_Message(1116, {u"a.xml", u"3", u"T", u"fehlt"}), u"fehlt (Zeile 3 von T in a.xml)");
    EXPECT_EQ(Lang_Message(1110, {u"x"}), u"Nicht zu schreiben");
    Load_Default_Texts();
}

TEST(LanguageFile, LinesSetEntriesByTheIndexAndSeparatorRule) {
    const struct {
        const char* line;
        int index;  // -1: the line is ignored
        const char* text;
    } cases[] = {
        {"STR20 = Update Device", 20, "Update Device"},
        {"STR20 = Update Device /#/ wizard button", 20, "Update Device"},
        {"STR12=abc", 1, "abc"},  // the character before "=" never belongs to the index
        {"STR5=abc", -1, ""},
        {"STR5 =abc", 5, "abc"},
        {"STR1999 = last", 1999, "last"},
        {"STR2000 = beyond", -1, ""},
        {"STR-1 = negative", -1, ""},
        {"str5 = lower case", -1, ""},
        {" \t STR5 = leading blanks", 5, "leading blanks"},
        {"STR5 = Text /#/ note", 5, "Text"},
        {"STR5 = /#/ note", -1, ""},
        {"STR5 = ", -1, ""},
        {"STRx5 = letters", -1, ""},
        {"STR5 no equals sign", -1, ""},
        {"STR11 = \u00B6Opened Configuration of the Converter : \u00B6", 11, "Opened Configuration of the Converter : "},
        {"STR57 = \u00B6 / \u00B6", 57, " / "},
        {"STR5 = \u00B6\u00B6", 5, ""},
        {"STR5 = \u00B6", 5, ""},
        {"STR5 = a \u00B6 b", 5, "a "},
        {"STR5 = a = b", 5, "a = b"},
        {"Title of the file", -1, ""},
    };
    for (const auto& c : cases) {
        int index = -1;
        String text;
        const bool taken = Parse_Lang_Line(S(c.line), 2000, index, text);
        EXPECT_EQ(taken, c.index >= 0) << c.line;
        if (taken && c.index >= 0) {
            EXPECT_EQ(index, c.index) << c.line;
            EXPECT_EQ(text, S(c.text)) << c.line;
        }
    }
}

TEST(LanguageFile, LaterLinesWinAndUnnamedIndicesKeepTheDefaults) {
    Load_Default_Texts();
    Apply({"STR17 = Neue Konfiguration", "STR18 = first", "STR18 = second", "STR5 = /#/ only a note", "STR2000 = x"});
    EXPECT_EQ(Lang_Table[17], u"Neue Konfiguration");
    EXPECT_EQ(Lang_Table[18], u"second");
    EXPECT_EQ(Lang_Table[5], u"Step 5");
    EXPECT_EQ(Lang_Table[19], u"Set Communication");
    EXPECT_EQ(Lang_Table.Count(), 2000);
}

#include "ShellState.h"

TEST(LanguageFile, FilesAreDecodedByTheirMarkOrAsWindows1252) {
    ExeFolder exe;
    // Windows-1252: 0xB6 is the pilcrow, 0xE9 an e with acute accent; CR, LF and CR LF line ends.
    exe.dir.write("LANGUAGE/Francais.lng", "Titre\r\nSTR9 = \xB6" "Aucune configuration \xB6\rSTR17 = Nouvelle cr\xE9" "ation\nSTR18 = x");
    exe.dir.write("LANGUAGE/Utf8.lng", "\xEF\xBB\xBFSTR17 = Neue Konfiguration \xC2\xB6 /#/ c\r\n");
    std::string utf16le = "\xFF\xFE";
    for (char16_t c : std::u16string(u"STR17 = \u043A\r\n")) {
        utf16le += char(c & 0xFF);
        utf16le += char(c >> 8);
    }
    exe.dir.write("LANGUAGE/Utf16.lng", utf16le);
    Language_Name = u"Francais";
    Load_Language();
    EXPECT_EQ(Lang_Table[9], u"Aucune configuration ");
    EXPECT_EQ(Lang_Table[17], u"Nouvelle cr\u00E9ation");
    EXPECT_EQ(Lang_Table[18], u"x");
    EXPECT_EQ(Lang_Table[10], u"Use Step1 to open or create new configuration");

    Language_Name = u"Utf8";
    Load_Language();
    EXPECT_EQ(Lang_Table[17], u"Neue Konfiguration ");
    EXPECT_EQ(Lang_Table[9], u"None Configuration Opened ");  // defaults first

    Language_Name = u"Utf16";
    Load_Language();
    EXPECT_EQ(Lang_Table[17], u"\u043A");
}

TEST(LanguageFile, AMissingLanguageFallsBackToEnglishThenToTheBuiltInTexts) {
    ExeFolder exe;
    Language_Name = u"Deleted";
    Load_Language();
    EXPECT_EQ(Language_Name, u"English");
    EXPECT_EQ(Lang_Table[17], u"New Configuration");

    exe.dir.write("LANGUAGE/English.lng", "STR17 = New Project\n");
    Language_Name = u"";
    Load_Language();
    EXPECT_EQ(Language_Name, u"English");
    EXPECT_EQ(Lang_Table[17], u"New Project");
    EXPECT_EQ(Lang_Table.Count(), 2000);
}

TEST(LanguageFile, TheEnglishFileBringsEveryDefaultTextBack) {
    ExeFolder exe;
    String english;
    for (const String& line : Default_Lang_Lines()) english += line + u"\r\n";
    exe.dir.write("LANGUAGE/English.lng", "\xEF\xBB\xBF" + StringToUtf8(english));
    exe.dir.write("LANGUAGE/Other.lng", "STR9 = Nichts\nSTR11 = x\nSTR17 = Neu\n");
    Language_Name = u"Other";
    Load_Language();
    ASSERT_EQ(Lang_Table[17], u"Neu");
    Load_Lang_File(Utf8ToString(exe.dir.file("LANGUAGE/English.lng")));
    for (int i = 0; i < Default_Texts_Count; ++i)
        EXPECT_EQ(Lang_Table[i], String(Default_Texts[i])) << i;
    EXPECT_EQ(Lang_Table[9], u"None Configuration Opened ");  // the trailing blank kept
}

// The language name comes from the settings file, which may have been edited
// by hand: like the project name there, only a plain name is taken, so no
// language file is read from outside the language folder.
TEST(LanguageFile, ALanguageNameThatLeavesTheLanguageFolderLoadsEnglish) {
    ExeFolder exe;
    exe.dir.write("outside/x.lng", "STR17 = Planted\n");
    exe.dir.write("LANGUAGE/English.lng", "STR17 = New Project\n");
    exe.dir.write("LANGUAGE/sub/Deutsch.lng", "STR17 = Neu\n");
    for (const char* name : {"../outside/x", "../../outside/x", "sub/Deutsch", "..", ".", "a\\..\\..\\outside\\x"}) {
        SCOPED_TRACE(name);
        Language_Name = S(name);
        Load_Language();
        EXPECT_EQ(Language_Name, u"English");
        EXPECT_EQ(Lang_Table[17], u"New Project");
    }
}
