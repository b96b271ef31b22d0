#include "descfiles/UGSDML.h"

#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML_Template.h"
#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/MBus_Layout.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenValues.h"
#include "shell/ProfinetName.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

int GSDML_Input_Len = 0;
int GSDML_Output_Len = 0;
String GSDML_Station_Name;
String GSDML_Input_Field;
String GSDML_Output_Field;

namespace {

// How a reader of the common scheme takes its values from "ParGen.xml".
struct TSize_Reader {
    const char16_t* Input_Key;
    const char16_t* Output_Key;
    int Default;
    const char16_t* Station_Default;  // null: the station name is not read
};

constexpr TSize_Reader CAN = {u"PROFINET_NB_OUT", u"PROFINET_NB_IN", 1438, u"SERIAL"};
constexpr TSize_Reader CANopen = {u"PROFINET_NB_OUT", u"PROFINET_NB_IN", 1440, u"SERIAL"};
constexpr TSize_Reader Serial = {u"PROFINET_NB_IN", u"PROFINET_NB_OUT", 500, u"SERIAL"};
constexpr TSize_Reader SNMP_Agent = {u"PROFINET_NB_IN", u"PROFINET_NB_OUT", 1024, u"SERIAL"};
constexpr TSize_Reader DeviceNet_Master = {u"PROFINET_NB_IN", u"PROFINET_NB_OUT", 1438, nullptr};
constexpr TSize_Reader DeviceNet_Slave = {u"DNETS_NB_OUT", u"DNETS_NB_IN", 455, nullptr};
constexpr TSize_Reader PROFIBUS_Slave = {u"PROFIBUS_SLAVE_NB_OUT", u"PROFIBUS_SLAVE_NB_IN", 0, nullptr};
constexpr TSize_Reader Modbus_Master = {u"MODBUS_MASTER_NB_OUT", u"MODBUS_MASTER_NB_IN", 512, u"SERIAL"};
constexpr TSize_Reader Modbus_Slave = {u"MODBUS_SLAVE_NB_OUT", u"MODBUS_SLAVE_NB_IN", 512, u"gx52826"};
constexpr TSize_Reader Modbus_TCP_Master = {u"MODBUS_TCP_MASTER_NB_OUT", u"MODBUS_TCP_MASTER_NB_IN", 512, nullptr};
constexpr TSize_Reader Modbus_TCP_Slave = {u"MODBUS_TCP_Slave_NB_OUT", u"MODBUS_TCP_Slave_NB_IN", 512, u"SERIAL"};
constexpr TSize_Reader EtherNetIP = {u"PROFINET_NB_OUT", u"PROFINET_NB_IN", 496, nullptr};
constexpr TSize_Reader Ethernet = {u"PROFINET_NB_OUT", u"PROFINET_NB_IN", 512, u"SERIAL"};

std::optional<TParGenFile> Load_ParGen() {
    if (!PathEntryExists(Path_ParGen)) return std::nullopt;  // a folder or a broken link is refused below
    return TParGenFile::Load(Path_ParGen);
}

// The name the image gives the device, read as the form and the image
// builder read it; a name they refuse (blanks and an empty name included)
// ends the generation naming the rule and quoting the file's text. A
// missing name is the one the image builds; without the file the writer's
// default.
void Read_Station_Name(const std::optional<TParGenFile>& par, const char16_t* Default) {
    GSDML_Station_Name = Default;
    if (!par) return;
    const std::optional<String> stored = par->Raw(u"PROFINET_NAME_STA");
    if (!stored) {
        GSDML_Station_Name = ParGen_Converter_Value(Model_Code, u"PROFINET_NAME_STA", stored);
        return;
    }
    const TStation_Name read = Read_Name_Of_Station(*stored, TStation_Side::PROFINET);
    if (read.Fault) throw EDescFileError(Lang_Message(1297, {*stored, Lang_Table[read.Fault]}));
    GSDML_Station_Name = read.Name;
}

// Where each length comes from, for the message that refuses it.
void Set_Fields(const String& input, const String& output) {
    GSDML_Input_Field = input;
    GSDML_Output_Field = output;
}

// A length as the model's image takes it: by the converter's own rule where
// one reads the element (model 20's fixed counts, a missing count's
// default), else the number the file holds; a text that is no number gives
// what a missing element gives, as in the image, else Default.
int Length_As_Image(const TParGenFile& par, const char16_t* key, int Default) {
    const std::optional<String> stored = par.Raw(key);
    if (const std::optional<TParGenValue> ruled = ParGen_Value_By_Rule(Model_Code, key, stored))
        return static_cast<int>(ruled->Number);
    const std::optional<TParGenValue> missing = ParGen_Value_By_Rule(Model_Code, key, std::nullopt);
    return Number_Or(stored, missing ? static_cast<int>(missing->Number) : Default);
}

void Read_Common(const TSize_Reader& r) {
    Set_Fields(r.Input_Key, r.Output_Key);
    GSDML_Input_Len = GSDML_Output_Len = r.Default;
    const std::optional<TParGenFile> par = Load_ParGen();
    if (par) {
        GSDML_Input_Len = Length_As_Image(*par, r.Input_Key, r.Default);
        GSDML_Output_Len = Length_As_Image(*par, r.Output_Key, r.Default);
    }
    if (r.Station_Default) Read_Station_Name(par, r.Station_Default);
}

int Clamp_Sum(Int64 sum) { return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum); }

// As the editor and the image builder read the flag.
bool Is_Y(const TXmlNode& row, const char16_t* attribute) { return Is_Ticked(row.Attribute(attribute)); }

// The row's TP_NByte; a value that does not read ends the generation when
// the row requires it, and counts as a full frame of 8 otherwise.
int Row_Bytes(const TXmlNode& row, bool required, const String& path, int n) {
    auto text = row.Attribute(u"TP_NByte");
    int value;
    if (text && Read_Number(*text, value)) return value;
    if (!required) return 8;
    throw EDescFileError(Lang_Message(1180, {IntToStr(n), path, text ? u"\"" + *text + u"\"" : Lang_Table[1174]}));
}

// The sentence that refuses a frame table with a gap.
constexpr int Gap_Sentence = 1375;

// Sum of the rows that a frame table holds, as its editor shows them and
// the image builder builds them: those before the first empty PGN. A filled
// row below it is refused as they refuse it. 0 without the file.
template <class Required>
Int64 Sum_Table(const String& path, const TKey_Table& table, TJudged_File file, Required required) {
    if (!PathEntryExists(path)) return 0;  // a folder or a broken link is refused below
    TXmlDocument doc;
    doc.LoadFromFile(path);
    const TXmlNode root = doc.DocumentElement();
    Refuse_Table_Gap(path, root, table, Gap_Sentence);
    Refuse_Judged_Rows(file, path, Gap_Sentence);
    Int64 sum = 0;
    int n = 0;
    for (const TXmlNode& row : Key_Rows(root, table)) {
        ++n;
        sum += Row_Bytes(row, required(row), path, n);
    }
    return sum;
}

int At_Least_One(Int64 sum) { return sum == 0 ? 1 : Clamp_Sum(sum); }

}  // namespace

void Read_GSDML_Sizes_CAN() { Read_Common(CAN); }
void Read_GSDML_Sizes_CANopen() { Read_Common(CANopen); }
void Read_GSDML_Sizes_Serial() { Read_Common(Serial); }
void Read_GSDML_Sizes_SNMP_Agent() { Read_Common(SNMP_Agent); }
void Read_GSDML_Sizes_DeviceNet_Master() { Read_Common(DeviceNet_Master); }
void Read_GSDML_Sizes_DeviceNet_Slave() { Read_Common(DeviceNet_Slave); }
void Read_GSDML_Sizes_PROFIBUS_Slave() { Read_Common(PROFIBUS_Slave); }
void Read_GSDML_Sizes_Modbus_Master() { Read_Common(Modbus_Master); }
void Read_GSDML_Sizes_Modbus_TCP_Master() { Read_Common(Modbus_TCP_Master); }
void Read_GSDML_Sizes_Modbus_TCP_Slave() { Read_Common(Modbus_TCP_Slave); }
void Read_GSDML_Sizes_EtherNetIP() { Read_Common(EtherNetIP); }
void Read_GSDML_Sizes_Ethernet() { Read_Common(Ethernet); }

void Read_GSDML_Sizes_Modbus_Slave() {
    Set_Fields(Modbus_Slave.Input_Key, Modbus_Slave.Output_Key);
    GSDML_Input_Len = GSDML_Output_Len = Modbus_Slave.Default;
    const std::optional<TParGenFile> par = Load_ParGen();
    if (par) {
        GSDML_Input_Len = Length_As_Image(*par, Modbus_Slave.Input_Key, Modbus_Slave.Default);
        GSDML_Output_Len = Length_As_Image(*par, Modbus_Slave.Output_Key, Modbus_Slave.Default);
    }
    Read_Station_Name(par, Modbus_Slave.Station_Default);
}

void Read_GSDML_Sizes_MBus() {
    Set_Fields(u"PROFINET_NB_OUT", String());
    GSDML_Input_Len = 0;
    GSDML_Output_Len = 4;  // the M-Bus master's four status bytes
    const std::optional<TParGenFile> par = Load_ParGen();
    // As the image takes the value (the M-Bus converter's reading of its
    // byte count): its low 16 bits, at most the 1439 bytes that the
    // converter's process image holds.
    constexpr int MBus_Max_Data_Size = 1439;
    if (par) GSDML_Input_Len = Length_As_Image(*par, u"PROFINET_NB_OUT", MBus_Max_Data_Size);
    // A network the converter refuses is no device to describe, whatever
    // the count: the image builder refuses it with counting on or off.
    const TParGen_Stored_Text stored = [&](const char16_t* e) { return par ? par->Raw(e) : std::nullopt; };
    TMBus_File_Verdict network;
    try {
        network = MBus_File_Verdict(Path_M_Bus, MBus_Stored_Rules(Model_Code, stored));
    } catch (const Exception& e) {
        throw EDescFileError(e.Message());
    }
    if (!network.Refusal.empty()) throw EDescFileError(network.Refusal);
    // With automatic counting on the image's data area is the network's, a
    // stored count gone stale or not (a copied network, a hand edit).
    if (MBus_Counting(Model_Code, stored)) GSDML_Input_Len = network.Bytes;
    if (GSDML_Input_Len == 0) GSDML_Input_Len = 1;
    Read_Station_Name(par, u"devicefl");
}

void Read_GSDML_Sizes_DMX() {
    Set_Fields(u"PROFINET_NB_OUT", u"PROFINET_NB_IN");
    GSDML_Input_Len = 1;
    GSDML_Output_Len = 512;
    const std::optional<TParGenFile> par = Load_ParGen();
    if (!par) return;
    // 0 is the IN direction: the converter sends the DMX data to the controller.
    if (ParGen_Choice(Model_Code, u"DMX_TYPE", par->Raw(u"DMX_TYPE")) == 0) {
        GSDML_Input_Len = Length_As_Image(*par, u"PROFINET_NB_OUT", 512);
        GSDML_Output_Len = 1;
    } else {
        GSDML_Output_Len = Length_As_Image(*par, u"PROFINET_NB_IN", 512);
        GSDML_Input_Len = 1;
    }
}

void Read_GSDML_Sizes_J1939() {
    const Int64 in = Sum_Table(Path_J1939_Rec_Frames, J1939_Rec_Frames_Rows, TJudged_File::J1939_Rec_Frames,
                               [](const TXmlNode& row) { return Is_Y(row, u"TP"); });
    const Int64 out = Sum_Table(Path_J1939_Send_Frames, J1939_Send_Frames_Rows, TJudged_File::J1939_Send_Frames,
                                [](const TXmlNode&) { return false; });
    Set_Fields(u"TP_NByte of \"J1939_Rec_Frames.xml\"", u"TP_NByte of \"J1939_Send_Frames.xml\"");
    GSDML_Input_Len = At_Least_One(in);
    GSDML_Output_Len = At_Least_One(out);
    Read_Station_Name(Load_ParGen(), u"SERIAL");
}

void Read_GSDML_Sizes_NMEA2000() {
    Read_Station_Name(Load_ParGen(), u"SERIAL");
    const Int64 in = Sum_Table(Path_NMEA_Rec_Frames, NMEA_Rec_Frames_Rows, TJudged_File::NMEA_Rec_Frames,
                               [](const TXmlNode& row) { return Is_Y(row, u"TP") || Is_Y(row, u"FP"); });
    const Int64 out = Sum_Table(Path_NMEA_Send_Frames, NMEA_Send_Frames_Rows, TJudged_File::NMEA_Send_Frames,
                                [](const TXmlNode&) { return true; });
    Set_Fields(u"TP_NByte of \"NMEA_Rec_Frames.xml\"", u"TP_NByte of \"NMEA_Send_Frames.xml\"");
    GSDML_Input_Len = At_Least_One(in);
    GSDML_Output_Len = At_Least_One(out);
}

String GSDML_Target_Path(const String& picked, const String& FileName) {
    return PathJoin(ExtractFileDir(picked), FileName);
}

namespace {

struct TGSDML_Dispatch {
    int Model;
    void (*Writer)(const String& Path);
    void (*Reader)();  // the size reader the writer runs
};

// Model code -> template writer and the size reader it runs.
const TGSDML_Dispatch GSDML_Dispatch[] = {
    {0, Write_GSDML_CAN, Read_GSDML_Sizes_CAN},
    {27, Write_GSDML_CAN, Read_GSDML_Sizes_CAN},
    {1, Write_GSDML_DeviceNet_Master, Read_GSDML_Sizes_DeviceNet_Master},
    {2, Write_GSDML_DeviceNet_Slave, Read_GSDML_Sizes_DeviceNet_Slave},
    {3, Write_GSDML_PROFIBUS_Slave, Read_GSDML_Sizes_PROFIBUS_Slave},
    {4, Write_GSDML_Modbus_Master, Read_GSDML_Sizes_Modbus_Master},
    {25, Write_GSDML_Modbus_Master, Read_GSDML_Sizes_Modbus_Master},
    {5, Write_GSDML_Modbus_Slave, Read_GSDML_Sizes_Modbus_Slave},
    {26, Write_GSDML_Modbus_Slave, Read_GSDML_Sizes_Modbus_Slave},
    {6, Write_GSDML_J1939_6, Read_GSDML_Sizes_J1939},
    {7, Write_GSDML_NMEA2000_7, Read_GSDML_Sizes_NMEA2000},
    {8, Write_GSDML_CANopen_8, Read_GSDML_Sizes_CANopen},
    {9, Write_GSDML_Serial, Read_GSDML_Sizes_Serial},
    {10, Write_GSDML_MBus, Read_GSDML_Sizes_MBus},
    {11, Write_GSDML_Modbus_TCP_Master, Read_GSDML_Sizes_Modbus_TCP_Master},
    {12, Write_GSDML_Modbus_TCP_Slave, Read_GSDML_Sizes_Modbus_TCP_Slave},
    {13, Write_GSDML_EtherNetIP, Read_GSDML_Sizes_EtherNetIP},
    {14, Write_GSDML_J1939_14, Read_GSDML_Sizes_J1939},
    {20, Write_GSDML_SNMP_Agent, Read_GSDML_Sizes_SNMP_Agent},
    {22, Write_GSDML_DMX, Read_GSDML_Sizes_DMX},
    {29, Write_GSDML_DMX, Read_GSDML_Sizes_DMX},
    {24, Write_GSDML_CANopen_24, Read_GSDML_Sizes_CANopen},
    {28, Write_GSDML_NMEA2000_28, Read_GSDML_Sizes_NMEA2000},
    {31, Write_GSDML_Ethernet, Read_GSDML_Sizes_Ethernet},
};

const TGSDML_Dispatch* Dispatch_Of(int model) {
    for (const TGSDML_Dispatch& d : GSDML_Dispatch)
        if (d.Model == model) return &d;
    return nullptr;
}

}  // namespace

bool Write_GSDML_For_Model(const String& Path) {
    const TGSDML_Dispatch* d = Dispatch_Of(Model_Code);
    if (!d) return false;
    d->Writer(Path);
    return true;
}

void Check_GSDML_Project() {
    const TGSDML_Dispatch* d = Dispatch_Of(Model_Code);
    if (!d) return;
    d->Reader();
    Check_GSDML_Values();
    Build_GSDML_Lines();
}

bool GSDML_Project_Describable() {
    try {
        Check_GSDML_Project();
    } catch (const Exception& e) {
        Show_Desc_Error(e);
        return false;
    }
    return true;
}

void Create_GSDML_File(const String& FileName) {
    try {
        // Refused before the user picks a folder: nothing he chooses there
        // could make the project one the description may be written of.
        Check_GSDML_Project();
        std::unique_ptr<TSaveDialog> save(new TSaveDialog(nullptr));
        save->InitialDir = Project_Dir;
        // One filter entry whose pattern is the composed name itself.
        save->Filter = u"PROFINET XML (*.xml)|" + FileName;
        save->FileName = FileName;
        if (!save->Execute()) return;
        const String path = GSDML_Target_Path(save->FileName, FileName);
        if (FileExists(path) && MessageDlg(Lang_Table[196], mtConfirmation, {mbYes, mbNo}) != mrYes) return;
        Write_GSDML_For_Model(path);
    } catch (const Exception& e) {
        Show_Desc_Error(e);
    }
}
