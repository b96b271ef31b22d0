#include "descfiles/UEds.h"

#include "descfiles/DescFile_Text.h"
#include "descfiles/Maker_Identity.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"
#include "tables/PDO_Objects.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <utility>

std::vector<SDO_Index> EDS_SDO_List;
std::vector<TEDS_PDO> EDS_RPDO_Table;
std::vector<TEDS_PDO> EDS_TPDO_Table;
int EDS_RPDO_Count = 0;
int EDS_TPDO_Count = 0;
String EDS_File_Name;
String EDS_Description;
String EDS_Product_Number;
String EDS_Order_Code;

namespace {

// Name prefixes of the data bytes of receive and transmit PDO i.
const char16_t* const EDS_RPDO_Var_Names[30] = {
    u"b",  u"c",  u"d",  u"e",  u"f",  u"g",  u"h",  u"j",  u"k",  u"i",  u"aa", u"ab", u"ac", u"ad", u"ae",
    u"af", u"ag", u"ah", u"ai", u"al", u"am", u"an", u"ao", u"ap", u"aq", u"ar", u"as", u"at", u"au", u"av"};
const char16_t* const EDS_TPDO_Var_Names[30] = {
    u"l",  u"m",  u"n",  u"o",  u"p",  u"q",  u"r",  u"s",  u"t",  u"u",  u"ca", u"cb", u"cc", u"cd", u"ce",
    u"cf", u"cg", u"ch", u"ci", u"cl", u"cm", u"cn", u"co", u"cp", u"cq", u"cr", u"cs", u"ct", u"cu", u"cv"};

// Rows past the editor's 30 get names of their own that cannot meet the
// table's ("rx31_1", "tx31_1").
String Var_Name(const char16_t* const (&names)[30], const char16_t* prefix, int i) {
    if (i < 30) return names[i];
    return prefix + IntToStr(i + 1) + u"_";
}

struct TEDS_Identity {
    int Model;  // -1: every other model
    const char16_t* File_Name;
    const char16_t* Description;
    const char16_t* Product_Number;
    const char16_t* Order_Code;
};

const TEDS_Identity EDS_Identities[] = {
    {24, u"PROFINET_CANopen.eds", u"Converter PROFINET / CANopen", u"817", u"GX52817"},
    {33, u"CANopen_SNMP_Agent.eds", u"Converter CANopen / SNMP Agent", u"805", u"GX52805"},
    {-1, u"PROFINET_CANopen.eds", u"Converter PROFINET / CANopen", u"830", u"GX52830"},
};

void Set_Identity() {
    for (const TEDS_Identity& id : EDS_Identities) {
        if (id.Model == Model_Code || id.Model == -1) {
            EDS_File_Name = id.File_Name;
            EDS_Description = id.Description;
            EDS_Product_Number = id.Product_Number;
            EDS_Order_Code = id.Order_Code;
            return;
        }
    }
}

String H2(int x) { return IntToHex(x, 2); }
String H4(int x) { return IntToHex(x, 4); }
String H8(int x) { return IntToHex(x, 8); }

// The table element of a table file; its absence ends the generation.
TXmlNode Table_Element(const TXmlNode& root, const char16_t* name, const String& path) {
    TXmlNode table = root.ChildNode(name);
    if (!table)
        throw EDescFileError(Lang_Message(1171, {path, name}));
    return table;
}

// The sentence that refuses a table with a gap.
constexpr int Gap_Sentence = 1376;

// A number the row's editor accepts, or the generation stops naming the row,
// the attribute and the text it holds: the data sheet describes only what
// Update Device builds. sentence: the file's own wording of the refusal.
int Required_Number(const TXmlNode& row, const char16_t* attribute, const char16_t* table, int n, int low, int high,
                    int sentence) {
    auto text = row.Attribute(attribute);
    int value;
    if (!text || !Read_Number(*text, value) || value < low || value > high) {
        const String what = text ? u"\"" + *text + u"\"" : Lang_Table[1174];
        throw EDescFileError(Lang_Message(sentence, {IntToStr(n), table, attribute, what, IntToStr(low), IntToStr(high)}));
    }
    return value;
}

// A PDO is one CAN frame: an 11-bit identifier and 1 to 8 data bytes, as its
// editor and the image builder take it.
constexpr int Max_COB_ID = 0x7FF, Most_PDO_Bytes = 8;
constexpr int PDO_Sentence = 1172, SDO_Sentence = 1173;

void Read_PDO_Table(const std::vector<TXmlNode>& table, const char16_t* name, std::vector<TEDS_PDO>& rows) {
    rows.clear();
    int n = 0;
    for (const TXmlNode& row : table) {
        ++n;
        TEDS_PDO pdo;
        pdo.COB_ID = Required_Number(row, u"COB-ID", name, n, 0, Max_COB_ID, PDO_Sentence);
        pdo.Dimension = Required_Number(row, u"Dimension", name, n, 1, Most_PDO_Bytes, PDO_Sentence);
        rows.push_back(pdo);
    }
}

void Read_SDO_Table(const std::vector<TXmlNode>& table, const char16_t* name, bool readonly) {
    int n = 0;
    for (const TXmlNode& row : table) {
        ++n;
        const int index = Required_Number(row, u"Index", name, n, 0, 0xFFFF, SDO_Sentence);
        const int sub = Required_Number(row, u"SubIndex", name, n, 0, 255, SDO_Sentence);
        const int nbyte = Required_Number(row, u"NByte", name, n, INT_MIN, INT_MAX, SDO_Sentence);
        SDO_Sub_Type entry;
        entry.Sub = Byte(sub);
        entry.Quantity = Byte(nbyte == 1 || nbyte == 2 ? nbyte : 4);
        entry.Readonly = readonly;
        const int at = Find_SDO_Index(index);
        if (at < 0) {
            EDS_SDO_List.push_back({Word(index), {entry}});
            continue;
        }
        // One entry per sub-index: the data sheet may not hold a section twice.
        bool merged = false;
        for (SDO_Sub_Type& s : EDS_SDO_List[at].Sub_Indexs) {
            if (s.Sub == entry.Sub) {
                s.Readonly = s.Readonly && readonly;
                merged = true;
                break;
            }
        }
        if (!merged) EDS_SDO_List[at].Sub_Indexs.push_back(entry);
    }
}

// Key lines of one variable or sub-entry.
void Var(std::vector<String>& l, const String& section, const String& name, const String& object_type,
         const String& data_type, const String& access, const String& default_value, const String& pdo_mapping = u"0") {
    l.push_back(u"[" + section + u"]");
    l.push_back(u"ParameterName=" + name);
    l.push_back(u"ObjectType=" + object_type);
    l.push_back(u"DataType=" + data_type);
    l.push_back(u"AccessType=" + access);
    if (!default_value.empty()) l.push_back(u"DefaultValue=" + default_value);
    l.push_back(u"PDOMapping=" + pdo_mapping);
    l.push_back(String());
}

void Header(std::vector<String>& l, const String& section, int sub_number, const String& name, const String& object_type) {
    l.push_back(u"[" + section + u"]");
    l.push_back(u"SubNumber=" + IntToStr(sub_number));
    l.push_back(u"ParameterName=" + name);
    l.push_back(u"ObjectType=" + object_type);
    l.push_back(String());
}

String Sub_Section(int object, int sub) { return H4(object) + u"sub" + IntToHex(sub, 1); }

// The communication objects the sheet always holds, in the order it lists them.
constexpr int EDS_Fixed_Object_Indexes[] = {0x1000, 0x1001, 0x1018, 0x1005, 0x1006, 0x1008,
                                            0x1014, 0x1016, 0x1017, 0x1029, 0x1280};

// Every object index the sheet will hold, so that a clash is refused before
// two sections of one name are written.
void Check_Unique_Objects() {
    std::set<int> seen;
    auto claim = [&seen](int object, const String& what) {
        if (!seen.insert(object).second)
            throw EDescFileError(Lang_Message(1175, {H4(object), what}));
    };
    for (int fixed : EDS_Fixed_Object_Indexes) claim(fixed, Lang_Table[1176]);
    auto claim_pdos = [&claim](TPDO_Direction direction, int count, int text) {
        for (int i = 0; i < count; ++i) {
            const TPDO_Objects o = PDO_Objects(direction, i);
            for (int object : {o.Communication, o.Mapping, o.Data}) claim(object, Lang_Message(text, {IntToStr(i + 1)}));
        }
    };
    claim_pdos(TPDO_Direction::Receive, EDS_RPDO_Count, 1177);
    claim_pdos(TPDO_Direction::Transmit, EDS_TPDO_Count, 1178);
    for (const SDO_Index& sdo : EDS_SDO_List) claim(sdo.Index, Lang_Table[1179]);
}

// The rows that the two tables of a CANopen file hold, as their editor shows
// them and the image builder builds them: those before the first empty key.
// Both tables are there, and a filled row below such a key, or a row before
// it without a key, is refused as they refuse it, before any row is read.
std::pair<std::vector<TXmlNode>, std::vector<TXmlNode>> CANopen_Rows(const String& path, const TXmlNode& root,
                                                                    const TKey_Table& first,
                                                                    const TKey_Table& second) {
    const TXmlNode a = Table_Element(root, first.Container, path);
    const TXmlNode b = Table_Element(root, second.Container, path);
    Refuse_Unshown_Elements(path, root, {first.Container, second.Container}, Gap_Sentence);
    Refuse_Table_Gap(path, root, first, Gap_Sentence);
    Refuse_Table_Gap(path, root, second, Gap_Sentence);
    return {Key_Rows(a, first), Key_Rows(b, second)};
}

}  // namespace

void Read_PDO_CANopen() {
    EDS_RPDO_Count = EDS_TPDO_Count = 0;
    EDS_RPDO_Table.clear();
    EDS_TPDO_Table.clear();
    if (!PathEntryExists(Path_PDO_CANopen)) return;  // a folder or a broken link is refused below
    TXmlDocument doc;
    doc.LoadFromFile(Path_PDO_CANopen);
    const auto [receive, transmit] =
        CANopen_Rows(Path_PDO_CANopen, doc.DocumentElement(), PDO_Receive_Rows, PDO_Transmit_Rows);
    Refuse_Judged_Rows(TJudged_File::PDO_CANopen, Path_PDO_CANopen, Gap_Sentence);
    Read_PDO_Table(receive, PDO_Receive_Rows.Container, EDS_RPDO_Table);
    Read_PDO_Table(transmit, PDO_Transmit_Rows.Container, EDS_TPDO_Table);
    EDS_RPDO_Count = int(EDS_RPDO_Table.size());
    EDS_TPDO_Count = int(EDS_TPDO_Table.size());
}

void Read_SDO_Server_CANopen() {
    if (!PathEntryExists(Path_SDO_Server_CANopen)) return;  // a folder or a broken link is refused below
    TXmlDocument doc;
    doc.LoadFromFile(Path_SDO_Server_CANopen);
    const auto [read, write] =
        CANopen_Rows(Path_SDO_Server_CANopen, doc.DocumentElement(), SDO_Server_Read_Rows, SDO_Server_Write_Rows);
    Refuse_Judged_Rows(TJudged_File::SDO_Server_CANopen, Path_SDO_Server_CANopen, Gap_Sentence);
    Read_SDO_Table(read, SDO_Server_Read_Rows.Container, true);
    Read_SDO_Table(write, SDO_Server_Write_Rows.Container, false);
}

int Find_SDO_Index(int Index) {
    for (size_t i = 0; i < EDS_SDO_List.size(); ++i)
        if (EDS_SDO_List[i].Index == Index) return int(i);
    return -1;
}

void Sort_SDO_Sub_Indexs() {
    // Exchange passes until none is needed: equal sub-indexes keep their order.
    for (SDO_Index& element : EDS_SDO_List) {
        auto& subs = element.Sub_Indexs;
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (size_t i = 1; i < subs.size(); ++i) {
                if (subs[i - 1].Sub > subs[i].Sub) {
                    std::swap(subs[i - 1], subs[i]);
                    exchanged = true;
                }
            }
        }
    }
}

TEDS_Object_List EDS_Object_List_Of(int index) {
    if (index == 0x1000 || index == 0x1001 || index == 0x1018) return TEDS_Object_List::Mandatory;
    if (index >= 0x2000 && index <= 0x5FFF) return TEDS_Object_List::Manufacturer;
    // The rest of the communication area and the device profile area (0x6000 to 0x9FFF).
    return TEDS_Object_List::Optional;
}

String EDS_Object_List_Section(TEDS_Object_List list) {
    switch (list) {
    case TEDS_Object_List::Mandatory: return u"[MandatoryObjects]";
    case TEDS_Object_List::Optional: return u"[OptionalObjects]";
    case TEDS_Object_List::Manufacturer: break;
    }
    return u"[ManufacturerObjects]";
}

String EDS_Date_Text(TDateTime t) { return FormatDateTime(u"mm\"-\"dd\"-\"yyyy", t); }

String EDS_Time_Text(TDateTime t) {
    Word hour, minute, second, msec;
    DecodeTime(t, hour, minute, second, msec);
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return Format(u"%.2d:%.2d", {h12, int(minute)}) + (hour < 12 ? u"AM" : u"PM");
}

namespace {

void Add_Lines(std::vector<String>& l, std::initializer_list<String> lines) { l.insert(l.end(), lines); }

// The sheet's description of itself and of the device, up to its mandatory objects.
void Add_Info_Sections(std::vector<String>& l, TDateTime now, int RN, int TN) {
    const String date = EDS_Date_Text(now);
    const String time = EDS_Time_Text(now);
    const String vendor = Maker.Vendor_Name;
    const String B;
    Add_Lines(l, {u"[FileInfo]", u"FileName=" + EDS_File_Name, u"FileVersion=1", u"FileRevision=0", u"EDSVersion=4.0",
                  u"Description=" + EDS_Description, u"CreationTime=" + time, u"CreationDate=" + date,
                  u"CreatedBy=" + vendor, u"ModificationTime=" + time, u"ModificationDate=" + date,
                  u"ModifiedBy=" + vendor, B});
    Add_Lines(l, {u"[DeviceInfo]", u"VendorName=" + vendor, u"VendorNumber=0x00", u"ProductName=" + EDS_Description,
                  u"ProductNumber=" + EDS_Product_Number, u"RevisionNumber=0x0", u"OrderCode=" + EDS_Order_Code,
                  u"BaudRate_10=1", u"BaudRate_20=1", u"BaudRate_50=1", u"BaudRate_125=1", u"BaudRate_250=1",
                  u"BaudRate_500=1", u"BaudRate_800=0", u"BaudRate_1000=1", u"DynamicChannelsSupported=0",
                  u"GroupMessaging=0", u"LSS_Supported=0", u"Granularity=0", u"SimpleBootUpSlave=1",
                  u"SimpleBootUpMaster=0", u"NrOfRXPDO=" + IntToStr(RN), u"NrOfTXPDO=" + IntToStr(TN), B});
    Add_Lines(l, {u"[Comments]", u"Lines=0", B});
    l.push_back(u"[DummyUsage]");
    for (int d = 1; d <= 7; ++d) l.push_back(u"Dummy000" + IntToStr(d) + u"=0");
    l.push_back(B);
}

// Every object of the sheet in the order its lists name them: the fixed
// ones, each PDO's three, then the SDO server's objects.
std::vector<int> EDS_Objects(int RN, int TN) {
    std::vector<int> objects(std::begin(EDS_Fixed_Object_Indexes), std::end(EDS_Fixed_Object_Indexes));
    auto list = [&](TPDO_Direction direction, int count, int TPDO_Objects::*object) {
        for (int i = 0; i < count; ++i) objects.push_back(PDO_Objects(direction, i).*object);
    };
    list(TPDO_Direction::Receive, RN, &TPDO_Objects::Communication);
    list(TPDO_Direction::Receive, RN, &TPDO_Objects::Mapping);
    list(TPDO_Direction::Transmit, TN, &TPDO_Objects::Communication);
    list(TPDO_Direction::Transmit, TN, &TPDO_Objects::Mapping);
    list(TPDO_Direction::Receive, RN, &TPDO_Objects::Data);
    list(TPDO_Direction::Transmit, TN, &TPDO_Objects::Data);
    for (const SDO_Index& sdo : EDS_SDO_List) objects.push_back(sdo.Index);
    return objects;
}

// The three lists of the objects, each object in the one the CANopen rules
// for data sheets keep for its index (EDS_Object_List_Of).
void Add_Object_Lists(std::vector<String>& l, int RN, int TN) {
    const std::vector<int> objects = EDS_Objects(RN, TN);
    for (TEDS_Object_List list : {TEDS_Object_List::Mandatory, TEDS_Object_List::Optional,
                                  TEDS_Object_List::Manufacturer}) {
        std::vector<int> listed;
        for (int object : objects)
            if (EDS_Object_List_Of(object) == list) listed.push_back(object);
        l.push_back(EDS_Object_List_Section(list));
        l.push_back(u"SupportedObjects=" + IntToStr(static_cast<int>(listed.size())));
        for (std::size_t k = 0; k < listed.size(); ++k) l.push_back(IntToStr(static_cast<int>(k + 1)) + u"=0x" + H4(listed[k]));
        l.push_back(String());
    }
}

// One fixed communication object's section: a record's head (Sub_Number above 0) or a variable.
// A record's head has no data type, access or default value of its own.
struct TEDS_Fixed_Section {
    const char16_t* Section;
    int Sub_Number;
    const char16_t* Name;
    const char16_t* Object_Type;
    const char16_t* Data_Type = nullptr;
    const char16_t* Access = nullptr;
    const char16_t* Default_Value = nullptr;
};

const TEDS_Fixed_Section EDS_Fixed_Objects[] = {
    {u"1000", 0, u"Device Type", u"0x07", u"0x0007", u"const", u"0x000101A4"},
    {u"1001", 0, u"Error Register", u"0x07", u"0x0005", u"ro", u"0x00"},
    {u"1005", 0, u"COB-ID SYNC", u"0x07", u"0x0007", u"rw", u"0x80000080"},
    {u"1006", 0, u"Communication Cycle Period", u"0x07", u"0x0007", u"rw", u"0x00000000"},
    {u"1008", 0, u"Manufacturer Device Name", u"0x07", u"0x0009", u"const", u"s1"},
    {u"1014", 0, u"COB-ID EMCY", u"0x07", u"0x0007", u"ro", u"$NODEID+0x80"},
    {u"1016", 3, u"Heartbeat Consumer Entries", u"0x08", nullptr, nullptr, nullptr},
    {u"1016sub0", 0, u"Number of Entries", u"0x07", u"0x0005", u"ro", u"0x02"},
    {u"1016sub1", 0, u"Consumer Heartbeat Time 1", u"0x07", u"0x0007", u"rw", u"0x00000000"},
    {u"1016sub2", 0, u"Consumer Heartbeat Time 2", u"0x07", u"0x0007", u"rw", u"0x00000000"},
    {u"1017", 0, u"Producer Heartbeat Time", u"0x07", u"0x0006", u"rw", u"0x000003E8"},
    {u"1018", 5, u"Identity Object", u"0x09", nullptr, nullptr, nullptr},
    {u"1018sub0", 0, u"number of entries", u"0x07", u"0x0005", u"ro", u"0x4"},
    {u"1018sub1", 0, u"Vendor Id", u"0x07", u"0x0007", u"ro", u""},
    {u"1018sub2", 0, u"Product Code", u"0x07", u"0x0007", u"ro", u""},
    {u"1018sub3", 0, u"Revision number", u"0x07", u"0x0007", u"ro", u""},
    {u"1018sub4", 0, u"Serial number", u"0x07", u"0x0007", u"ro", u""},
    {u"1029", 2, u"Error Behaviour", u"0x08", nullptr, nullptr, nullptr},
    {u"1029sub0", 0, u"Number of Entries", u"0x07", u"0x0005", u"ro", u"1"},
    {u"1029sub1", 0, u"Communication Error", u"0x07", u"0x0005", u"rw", u"0x0"},
    {u"1280", 4, u"Client SDO Parameter 1", u"0x09", nullptr, nullptr, nullptr},
    {u"1280sub0", 0, u"Number of Entries", u"0x07", u"0x0005", u"ro", u"0x03"},
    {u"1280sub1", 0, u"COB-ID Client -> Server", u"0x07", u"0x0007", u"rw", u""},
    {u"1280sub2", 0, u"COB-ID Server -> Client", u"0x07", u"0x0007", u"rw", u""},
    {u"1280sub3", 0, u"Node ID of the SDO Server", u"0x07", u"0x0005", u"rw", u""},
};

void Add_Fixed_Objects(std::vector<String>& l) {
    for (const TEDS_Fixed_Section& f : EDS_Fixed_Objects) {
        if (f.Sub_Number > 0) Header(l, f.Section, f.Sub_Number, f.Name, f.Object_Type);
        else Var(l, f.Section, f.Name, f.Object_Type, f.Data_Type, f.Access, f.Default_Value);
    }
}

// A PDO's communication parameters: its COB-ID, sent on change of state, no inhibit time.
void Add_PDO_Communication(std::vector<String>& l, int object, const String& name, const TEDS_PDO& pdo) {
    Header(l, H4(object), 4, name, u"0x09");
    Var(l, Sub_Section(object, 0), u"Number of Entries", u"0x07", u"0x0005", u"ro", u"0x03");
    Var(l, Sub_Section(object, 1), u"COB-ID", u"0x07", u"0x0007", u"rw", u"0x" + H8(pdo.COB_ID));
    Var(l, Sub_Section(object, 2), u"Transmission Type", u"0x07", u"0x0005", u"rw", u"0xFE");
    Var(l, Sub_Section(object, 3), u"Inhibit Time", u"0x07", u"0x0006", u"rw", u"0x0");
}

// A PDO's mapping: one byte of its data object per entry.
void Add_PDO_Mapping(std::vector<String>& l, int object, const String& name, int data_object, int d) {
    Header(l, H4(object), d + 1, name, u"0x09");
    Var(l, Sub_Section(object, 0), u"Number of Entries", u"0x07", u"0x0005", u"ro", u"0x" + H2(d));
    for (int j = 1; j <= d; ++j)
        Var(l, Sub_Section(object, j), u"Mapping Entry " + IntToStr(j), u"0x07", u"0x0007", u"ro",
            u"0x" + H4(data_object) + H2(j) + u"08");
}

// A PDO's data object: its bytes as mappable variables.
void Add_PDO_Data(std::vector<String>& l, int object, const String& name, int d, const String& sub0_access,
                  const String& var, const String& access) {
    Header(l, H4(object), d + 1, name, u"0x08");
    Var(l, Sub_Section(object, 0), u"Number of Entries", u"0x07", u"0x0005", sub0_access, u"0x" + H2(d));
    for (int j = 1; j <= d; ++j)
        Var(l, Sub_Section(object, j), var + IntToStr(j), u"0x07", u"0x0005", access, u"0x00", u"1");
}

void Add_PDO_Objects(std::vector<String>& l, int RN, int TN) {
    constexpr TPDO_Direction R = TPDO_Direction::Receive, T = TPDO_Direction::Transmit;
    for (int i = 0; i < RN; ++i)
        Add_PDO_Communication(l, PDO_Objects(R, i).Communication,
                              u"Receive PDO Communication Parameter " + IntToStr(i + 1), EDS_RPDO_Table[i]);
    for (int i = 0; i < RN; ++i)
        Add_PDO_Mapping(l, PDO_Objects(R, i).Mapping, u"Receive PDO Mapping Parameter", PDO_Objects(R, i).Data,
                        EDS_RPDO_Table[i].Dimension);
    for (int i = 0; i < TN; ++i)
        Add_PDO_Communication(l, PDO_Objects(T, i).Communication,
                              u"Transmit PDO Communication Parameter " + IntToStr(i + 1), EDS_TPDO_Table[i]);
    for (int i = 0; i < TN; ++i)
        Add_PDO_Mapping(l, PDO_Objects(T, i).Mapping, u"Transmit PDO Mapping Parameter " + IntToStr(i + 1),
                        PDO_Objects(T, i).Data, EDS_TPDO_Table[i].Dimension);
    for (int i = 0; i < RN; ++i)
        Add_PDO_Data(l, PDO_Objects(R, i).Data, u"RPDO" + IntToStr(i + 1), EDS_RPDO_Table[i].Dimension, u"ro",
                     Var_Name(EDS_RPDO_Var_Names, u"rx", i), u"rww");
    for (int i = 0; i < TN; ++i)
        Add_PDO_Data(l, PDO_Objects(T, i).Data, u"TPDO" + IntToStr(i + 1), EDS_TPDO_Table[i].Dimension, u"rw",
                     Var_Name(EDS_TPDO_Var_Names, u"tx", i), u"rwr");
}

// The keys of one application variable, after its section and name: an unsigned integer of its size.
void Add_Application_Variable(std::vector<String>& l, const SDO_Sub_Type& s) {
    l.push_back(u"ObjectType=0x7");
    if (s.Quantity == 1)
        Add_Lines(l, {u"DataType=0x0005", u"LowLimit=0x00", u"HighLimit=0xFF", u"DefaultValue=0x00"});
    else if (s.Quantity == 2)
        Add_Lines(l, {u"DataType=0x0006", u"LowLimit=0x0000", u"HighLimit=0xFFFF", u"DefaultValue=0x0000"});
    else
        Add_Lines(l,
                  {u"DataType=0x0007", u"LowLimit=0x00000000", u"HighLimit=0xFFFFFFFF", u"DefaultValue=0x00000000"});
    Add_Lines(l, {s.Readonly ? u"AccessType=ro" : u"AccessType=rw", u"PDOMapping=0", String()});
}

void Add_Application_Object(std::vector<String>& l, const SDO_Index& sdo) {
    const auto& subs = sdo.Sub_Indexs;
    // An object with sub-index 0 alone is a plain variable: a record's
    // sub-index 0 can only be the UNSIGNED8 count of its entries.
    if (subs.size() == 1 && subs.front().Sub == 0) {
        Add_Lines(l, {u"[" + H4(sdo.Index) + u"]", u"ParameterName=Application Variable"});
        Add_Application_Variable(l, subs.front());
        return;
    }
    // Otherwise a record: its sub-index 0 is the count a CANopen master
    // reads, which no row may be (the tables' checks refuse such a row).
    const String B;
    l.push_back(u"[" + H4(sdo.Index) + u"]");
    l.push_back(u"SubNumber=" + IntToStr(subs.size() + 1));
    Add_Lines(l, {u"ParameterName=App Vars", u"ObjectType=0x9", B});
    Add_Lines(l, {u"[" + Sub_Section(sdo.Index, 0) + u"]", u"ParameterName=Largest Sub-Index supported",
                  u"ObjectType=0x7", u"DataType=0x0005", u"AccessType=ro",
                  u"DefaultValue=0x" + H2(subs.back().Sub), u"PDOMapping=0", B});
    for (const SDO_Sub_Type& s : subs) {
        Add_Lines(l, {u"[" + Sub_Section(sdo.Index, s.Sub) + u"]", u"ParameterName=Application Variable"});
        Add_Application_Variable(l, s);
    }
}

}  // namespace

std::vector<String> Build_EDS_Lines(TDateTime now) {
    Set_Identity();
    EDS_SDO_List.clear();
    Read_PDO_CANopen();
    Read_SDO_Server_CANopen();
    Sort_SDO_Sub_Indexs();
    Check_Unique_Objects();

    std::vector<String> l;
    Add_Info_Sections(l, now, EDS_RPDO_Count, EDS_TPDO_Count);
    Add_Object_Lists(l, EDS_RPDO_Count, EDS_TPDO_Count);
    Add_Fixed_Objects(l);
    Add_PDO_Objects(l, EDS_RPDO_Count, EDS_TPDO_Count);
    for (const SDO_Index& sdo : EDS_SDO_List) Add_Application_Object(l, sdo);
    l.push_back(String());
    return l;
}

void Write_EDS_File(const String& FileName) {
    Save_Desc_Lines(FileName, Build_EDS_Lines(Now()), TDescEncoding::Ansi);
}
