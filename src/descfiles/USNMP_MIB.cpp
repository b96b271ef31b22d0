#include "descfiles/USNMP_MIB.h"

#include "descfiles/DescFile_Text.h"
#include "descfiles/Maker_Identity.h"
#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/UComon.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <memory>

std::vector<bool> MIB_Read_Is_Int;
std::vector<bool> MIB_Write_Is_Int;

namespace {

// The flags are filled with the lists; a list filled elsewhere reads as text.
bool Is_Int(const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }
// Refusals name a map and a row as the SNMP map editor shows them: its tab's
// caption and the number in its column N, which counts enabled rows only
// (and so is also the row's position in the module).
String Map_Caption(bool write) { return Lang_Table[write ? 1009 : 1008]; }

TXmlNode Map_Element(const TXmlNode& root, const char16_t* name) {
    TXmlNode table = root.ChildNode(name);
    if (!table)
        throw EDescFileError(Lang_Message(1181, {Path_SNMP_Trap, name}));
    return table;
}

// The sentence that refuses a map with a gap.
constexpr int Gap_Sentence = 1377;

// The longest descriptor a MIB may hold.
constexpr size_t Max_Descriptor = 64;

// A description names its object: the rule the access editor keeps (a
// lower-case letter first, then letters and digits) and the length of a
// descriptor. A hand-edited file that breaks it is refused by its row, for
// strict MIB compilers reject the module. Rule_Text: the editor's text.
void Check_Object_Name(const String& description, int row, bool write, int rule_text) {
    if (description.empty()) return;  // the object takes a name of the module's own
    int rule = 0;
    if (Check_Name_Chars(description, 1) != 0) rule = rule_text;
    else if (description.size() > Max_Descriptor) rule = 1107;
    if (rule != 0)
        throw EDescFileError(Lang_Message(1106, {IntToStr(row), Map_Caption(write), description, Lang_Table[rule]}));
}

void Read_Map(const TXmlNode& table, bool write, int rule_text, std::vector<String>& list, std::vector<bool>& is_int) {
    // The rows the editor holds and the image is built from: an empty community ends the map.
    for (const TXmlNode& row : SNMP_Map_Rows(table)) {
        if (!SNMP_Row_Enabled(row.Attribute(u"Enable"))) continue;
        const String description = row.AttributeOr(u"Description", String());
        Check_Object_Name(description, int(list.size()) + 1, write, rule_text);
        list.push_back(description);
        is_int.push_back(UpperCase(row.AttributeOr(u"Type", String())) == u"INT");
    }
}

void Check_Description(const String& e, const String& map, const String& row) {
    for (Char c : e) {
        if (c == u'"' || c < 0x20 || c == 0x7F)
            throw EDescFileError(Lang_Message(1182, {row, map, Describe_Char(c)}));
    }
}

void Add_Objects(std::vector<String>& l, const std::vector<String>& list, const std::vector<bool>& is_int,
                 const String& parent, const String& access, bool write, std::vector<String>& taken) {
    const String map = Map_Caption(write);
    for (size_t i = 0; i < list.size(); ++i) {
        const String& e = list[i];
        const String p = IntToStr(i + 1);
        Check_Description(e, map, p);
        if (!e.empty()) {
            String why = MIB_Name_Clash(e);
            if (why.empty() && std::find(taken.begin(), taken.end(), UpperCase(e)) != taken.end())
                why = Lang_Table[1186];
            if (!why.empty())
                throw EDescFileError(Lang_Message(1183, {e, p, map, why}));
            taken.push_back(UpperCase(e));
        }
        const String name = e.empty() ? parent + p : e;
        const String syntax = Is_Int(is_int, i) ? u"INTEGER" : u"OCTET STRING";
        l.push_back(name + u" OBJECT-TYPE SYNTAX " + syntax + u" MAX-ACCESS " + access +
                    u" STATUS current DESCRIPTION \"" + e + u"\" ::= { " + parent + u" " + p + u" }");
    }
}

}  // namespace

void Read_SNMP_Trap_For_MIB() {
    SNMP_MIB_Read_List.clear();
    SNMP_MIB_Write_List.clear();
    MIB_Read_Is_Int.clear();
    MIB_Write_Is_Int.clear();
    if (!PathEntryExists(Path_SNMP_Trap)) return;  // a folder or a broken link is refused below
    TXmlDocument doc;
    doc.LoadFromFile(Path_SNMP_Trap);
    TXmlNode root = doc.DocumentElement();
    const TXmlNode read = Map_Element(root, SNMP_Read_Rows.Container);
    // The M-Bus master / SNMP agent has no write map.
    const bool withWrite = Model_Code != 21;
    const TXmlNode write = withWrite ? Map_Element(root, SNMP_Write_Rows.Container) : TXmlNode();
    Refuse_Unshown_Elements(Path_SNMP_Trap, root, {SNMP_Read_Rows.Container, SNMP_Write_Rows.Container}, Gap_Sentence);
    // A filled row below an empty community is refused as the map editor's
    // OK and the image builder refuse it, before either map is read.
    Refuse_Table_Gap(Path_SNMP_Trap, root, SNMP_Read_Rows, Gap_Sentence);
    if (withWrite) Refuse_Table_Gap(Path_SNMP_Trap, root, SNMP_Write_Rows, Gap_Sentence);
    // So is any row the editor refuses, as the builder refuses it.
    Refuse_Judged_Rows(TJudged_File::SNMP_Trap, Path_SNMP_Trap, Gap_Sentence);
    // The editor's texts of its description rule, for the read and the write map.
    Read_Map(read, false, 1077, SNMP_MIB_Read_List, MIB_Read_Is_Int);
    if (withWrite) Read_Map(write, true, 1079, SNMP_MIB_Write_List, MIB_Write_Is_Int);
}

std::vector<String> Build_MIB_Lines() {
    const String B;
    const String blanks4 = u"    ";
    std::vector<String> l = {
        u"GATEWAY DEFINITIONS ::= BEGIN",
        u"IMPORTS",
        u"       MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, enterprises",
        u"         FROM SNMPv2-SMI;",
        B,
        u"identity MODULE-IDENTITY",
        u"    LAST-UPDATED \"201701310000Z\"",
        u"    ORGANIZATION \"" + String(Maker.Organization) + u"\"",
        u"    CONTACT-INFO",
        u"\t \"" + String(Maker.Contact_Street),
        blanks4 + Maker.Contact_Town,
        blanks4 + Maker.Contact_Country,
        u"    email:    " + String(Maker.Contact_Mail) + u"\"",
        u"    DESCRIPTION",
        u"\t\"MIB objects for agent module \"",
        u"    REVISION     \"201701310000Z\"",
        u"    DESCRIPTION",
        u"\t\"Corrected notification \"",
        u"    REVISION     \"200202060000Z\"",
        u"    DESCRIPTION",
        u"\t\"First draft\"",
        u"    ::= { korvia 2 }",
        u"korvia          OBJECT IDENTIFIER ::= { enterprises " + IntToStr(Maker.Enterprise_Number) + u" }",
        u"gateway OBJECT IDENTIFIER::= { korvia 1 }",
        u"application OBJECT IDENTIFIER::= { gateway 1 }",
        u"data OBJECT IDENTIFIER::= { application 1 }",
        u"hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 1}",
        u"countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 2}",
        u"countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  DESCRIPTION \"\" ::= { data 3}",
        u"bufferin OBJECT IDENTIFIER::= { data 4 }",
    };
    for (int b = 1; b <= 8; ++b)
        l.push_back(u"bufferinblk" + IntToStr(b) + u" OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n." +
                    IntToStr(b) + u"\" ::= { bufferin " + IntToStr(b) + u" }");
    l.push_back(u" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }");
    std::vector<String> taken;  // the descriptions named so far, upper-cased
    Add_Objects(l, SNMP_MIB_Read_List, MIB_Read_Is_Int, u"bufferinval", u"read-only", false, taken);
    l.push_back(u"bufferout OBJECT IDENTIFIER::= { data 5 }");
    for (int b = 1; b <= 8; ++b)
        l.push_back(u"bufferoutblk" + IntToStr(b) + u" OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n." +
                    IntToStr(b) + u"\" ::= { bufferout " + IntToStr(b) + u" }");
    l.push_back(u" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
    Add_Objects(l, SNMP_MIB_Write_List, MIB_Write_Is_Int, u"bufferoutval", u"read-write", true, taken);
    l.push_back(u"traps OBJECT IDENTIFIER::= { application 2 }");
    l.push_back(u" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // Each notification carries the read object of its row.
    for (size_t i = 0; i < SNMP_MIB_Read_List.size(); ++i) {
        const String p = IntToStr(i + 1);
        const String& e = SNMP_MIB_Read_List[i];
        l.push_back(u"trapval" + p + u" NOTIFICATION-TYPE OBJECTS { " + (e.empty() ? u"bufferinval" + p : e) +
                    u" } STATUS current DESCRIPTION \"" + e + u"\" ::= { trapsval " + p + u" }");
    }
    l.push_back(u"END");
    return l;
}

void Write_MIB_File(const String& FileName) { Save_Desc_Lines(FileName, Build_MIB_Lines(), TDescEncoding::Ansi); }

void Create_MIB_File() {
    try {
        std::unique_ptr<TSaveDialog> save(new TSaveDialog(nullptr));
        save->InitialDir = Project_Dir;
        save->Filter = u"Management Information Base (*.mib)|*.mib";
        save->DefaultExt = u"*.mib";
        if (!save->Execute()) return;
        const String path = save->FileName;
        if (FileExists(path) && MessageDlg(Lang_Table[1103], mtConfirmation, {mbYes, mbNo}) != mrYes) return;
        Read_SNMP_Trap_For_MIB();
        Write_MIB_File(path);
    } catch (const Exception& e) {
        Show_Desc_Error(e);
    }
}
