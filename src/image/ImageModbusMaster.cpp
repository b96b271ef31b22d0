/*
 * Builds the bank images of the Modbus master models from "ParGen.xml" and the request table file.
 * Build_Image_Modbus_Master resets the main and second-processor blocks and writes the fixed and
 * general settings into both. It then turns every read and write row of the table into a
 * TModbus_Request and, for the SNMP models, reads the trap settings. The image's SNMP map type is
 * shared state: the build sets it to 0, the general settings may change it, and both the row
 * reader and the trap reader depend on it, so this order must hold. Bank A then holds the trap
 * tables (SNMP models only), the main block and the request table; models with a second processor
 * also get their block alone in bank B and a second copy of the request table in bank C.
 */
#include "image/ImageModbusMaster.h"

#include "framework/SysUtils.h"
#include "image/SNMPAgentSettings.h"
#include "shell/ParGenValues.h"
#include "image/SNMPTrap.h"
#include "shell/Globals.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"
#include "tables/Table_File_Rules.h"
#include "tables/USetAccess.h"

#include <initializer_list>

namespace {

// A linear search of the list; an empty list gives false.
bool In(int model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}
// Model 30 is an SNMP model with no second processor, so it gets bank A only; models 4 and 2004
// have a second processor but are not SNMP models.
bool Is_SNMP_Model(int model) { return In(model, {18, 30, 1018}); }
bool Has_CPU2(int model) { return In(model, {4, 2004, 18, 1018}); }

// "MODBUS_MASTER_BAUDRATE": the form's list, by position.
constexpr Cardinal Master_Baud_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 500000, 625000};
constexpr int Default_Baud_Index = 7;     // 115200, for a missing key or a text that is no number
constexpr Cardinal Other_Baud_Rate = 9600;  // a number outside the list

// Where the second processor finds its copy of the requests (bank2.bin at
// 0x80000, behind the trap section for the SNMP models).
constexpr Cardinal CPU2_Requests_Address = 0x80000;
constexpr Cardinal CPU2_Requests_Address_SNMP = 0x86000;

// The second processor keeps the serial settings per port; the master's
// line is ports 0, 3 and 4.
constexpr int Master_Ports[] = {0, 3, 4};

}  // namespace

// The coil and discrete-input functions, read and write. They decide whether a row's "Bit" is read
// and how Modbus_Byte_Count counts.
bool Is_Bit_Function(Byte functionCode) {
    return functionCode == Modbus_Read_Coils || functionCode == Modbus_Read_Inputs || functionCode == Modbus_Write_Coil ||
           functionCode == Modbus_Write_Coils;
}

// Bit functions take one byte per 8 points, rounded up, so 10 coils give (10 + 7) / 8 = 2 bytes;
// register functions take two bytes per point from the low byte of the count only, so 3 registers
// give 6 bytes.
Byte Modbus_Byte_Count(Byte functionCode, Word pointCount) {
    return static_cast<Byte>(Is_Bit_Function(functionCode) ? (pointCount + 7) / 8 : 2 * (pointCount & 0xFF));
}

// The span is zero-filled first, so bytes 20 to 23 and byte 29 of each entry, which no Put writes,
// stay zero. An empty vector writes nothing and returns pos unchanged.
std::size_t Save_Modbus_Master_Table(const std::vector<TModbus_Request>& requests, std::size_t pos, TLeBytes dst) {
    dst.Fill(pos, requests.size() * Modbus_Request_Size, 0);  // refuses before anything changes when there is no room
    for (const TModbus_Request& r : requests) {
        dst.PutU16(pos + 0, r.Position);
        dst.PutU16(pos + 2, r.Start_Bit);
        dst.PutU32(pos + 4, r.Poll_Time);
        dst.PutU8(pos + 8, r.Slave_Address);
        dst.PutU8(pos + 9, r.Function_Code);
        dst.PutU16(pos + 10, r.Start_Address);
        dst.PutU16(pos + 12, r.Point_Count);
        dst.PutU16(pos + 14, r.TCP_Port);
        dst.PutU32(pos + 16, r.IP_Address);
        dst.PutU32(pos + 24, r.Error_Limit);
        dst.PutU8(pos + 28, r.SNMP_Data_Type);
        dst.PutU8(pos + 30, r.Byte_Count);
        dst.PutU8(pos + 31, r.Flags);
        pos += Modbus_Request_Size;
    }
    return pos;
}

// Only the variable map (type 1) reads the trap file; with any other map type the main block's
// trap counts are zeroed and the second block is left as it is. cpu2 is nullptr for models without
// a second processor.
void Read_Modbus_SNMP_Trap(TDeviceImage& image, const TImageSources& sources, TCPU2_Param_Block* cpu2) {
    if (image.SNMP_Map_Type == 1) {
        Read_SNMP_Trap(image.Model_Code, sources.Path_SNMP_Trap, sources.Path_ParGen, image.SNMP_Trap, image.Main_Param_Block,
                       cpu2);
    } else {
        TLeBytes mb = image.Main_Param_Block.Bytes();
        mb.PutU32(MB::Trap_Read_Count, 0);
        mb.PutU32(MB::Trap_Write_Count, 0);
    }
}

namespace {

// Fixed before the file is read: they hold even without "ParGen.xml".
void Put_Fixed_Settings(TLeBytes mb, TLeBytes cb, bool snmp) {
    // The SNMP models get 0, 0 and port 10000, the others 2, 0x10 and port 5000, with the same
    // values in both blocks.
    const Byte variant = snmp ? 0 : 2;
    const Byte serialMode = snmp ? 0 : 0x10;
    const Word applicationPort = snmp ? 10000 : 5000;
    // The starting value that Put_PROFINET_Data_Areas ORs its poll and clear bits into.
    mb.PutU16(MB::Function_Flags, 0);
    mb.PutU8(MB::Device_Variant, variant);
    // With "ParGen.xml" present, Put_Serial_Line overwrites this byte in the main block with 0 or
    // 1, so 0x10 remains there only without the file; the second block keeps its own
    // C2_Serial_Mode.
    mb.PutU8(MB::Serial_Mode, serialMode);
    mb.PutU8(MB::Reserved_98, 0);
    mb.PutU8(MB::Option_Flags, 0);
    mb.PutU16(MB::Application_Port, applicationPort);
    cb.PutU8(C2_Device_Variant, variant);
    cb.PutU8(C2_Serial_Mode, serialMode);
    cb.PutU8(C2_Option_Flags, 0);
    cb.PutU16(C2_Application_Port, applicationPort);
}

// The PROFINET side's address, the user's port (none for the SNMP models),
// and the station name, which the SNMP models keep with their agent settings.
void Put_Address_And_Station(TDeviceImage& image, const TParGenImage& pg, bool snmp) {
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    // Both blocks get the same PROFINET_ address set.
    TAddressSet profinet = Read_Address_Set(pg, u"PROFINET_");
    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, profinet);
    Put_Address_Set(cb, C2_IP_Address, C2_Subnet_Mask, C2_Gateway, profinet);
    // The SNMP models store port 0 in both blocks instead of reading the user's port.
    const Word userPort = snmp ? 0 : Read_Profinet_Port(pg, image.Model_Code);
    mb.PutU16(MB::User_Port, userPort);
    cb.PutU16(C2_User_Port, userPort);
    if (snmp) {
        Put_Station_Name(pg, mb, MB::SNMP_Station_Name);
        Put_Station_Name(pg, cb, C2_SNMP_Station_Name);
        Read_SNMP_Agent_Settings(pg, image.Main_Param_Block, &image.CPU2_Param_Block);
    } else {
        Put_Station_Name(pg, mb, MB::Station_Name);
        Put_Station_Name(pg, cb, C2_Station_Name);
    }
}

// The master's serial line: RS232 or RS485, speed, parity and (not on the
// SNMP models) stop bits, in the main block and for each of its ports in the
// second processor's block.
void Put_Serial_Line(const TParGenImage& pg, int model, TLeBytes mb, TLeBytes cb, bool snmp) {
    // RS232 is 0; anything else, a missing key included, is RS485.
    const Cardinal rs232 = ParGen_Choice(model, u"MODBUS_MASTER_SERIAL", pg.Raw(u"MODBUS_MASTER_SERIAL")) == 0 ? 1 : 0;
    mb.PutU8(MB::Serial_Mode, rs232);
    // The second block keeps the choice as a u32 option word, and Put_PROFINET_Data_Areas later
    // ORs its clear bit into it, so this must be written first.
    cb.PutU32(C2_Serial_Options, rs232);

    // Picks by list position: a value of 3 gives Master_Baud_Rates[3] = 9600.
    const Cardinal baud =
        Read_List_Choice(pg, u"MODBUS_MASTER_BAUDRATE", Master_Baud_Rates, Default_Baud_Index, Other_Baud_Rate);
    mb.PutU32(MB::Serial_Baud_Rate, baud);
    mb.PutU32(MB::Serial2_Baud_Rate, baud);
    // Defaults to 0 when the key is missing. The main block stores it as a u16 for both of its
    // lines, the second block as one byte per port.
    const int parity = pg.Number(u"MODBUS_MASTER_PARITY", 0);
    mb.PutU16(MB::Serial_Parity, parity);
    mb.PutU16(MB::Serial2_Parity, parity);
    // Per-port fields have a stride of 4 bytes for the speed and 1 byte for the parity, so port
    // 3's speed lies at C2_Port_Baud_Rates + 12 and its parity at C2_Port_Parities + 3.
    for (int port : Master_Ports) {
        cb.PutU32(C2_Port_Baud_Rates + 4 * port, baud);
        cb.PutU8(C2_Port_Parities + port, parity);
    }
    // The SNMP models keep the stop bits that the block initialisation left.
    if (snmp) return;
    const int stopBits = Read_Stop_Bits(pg, u"MODBUS_MASTER_STOPBITS");
    mb.PutU32(MB::Serial_Stop_Bits, stopBits);
    mb.PutU32(MB::Serial2_Stop_Bits, stopBits);
    for (int port : Master_Ports) cb.PutU8(C2_Port_Stop_Bits + port, stopBits);
}

void Put_Timing(const TParGenImage& pg, TLeBytes mb, TLeBytes cb) {
    // Defaults are 1000 and 100 when the keys are missing; each value goes to both blocks.
    const Cardinal timeout = static_cast<Cardinal>(pg.Number(u"MODBUS_MASTER_TIMEOUT", 1000, U32_Field));
    const Cardinal cyclicDelay = static_cast<Cardinal>(pg.Number(u"MODBUS_MASTER_CYCLICDELAY", 100, U32_Field));
    mb.PutU32(MB::Timeout, timeout);
    cb.PutU32(C2_Timeout, timeout);
    mb.PutU32(MB::Cyclic_Delay, cyclicDelay);
    cb.PutU32(C2_Cyclic_Delay, cyclicDelay);
}

// The SNMP models' data areas are fixed; they add contact, location and the map type.
void Put_SNMP_Data_Areas(TDeviceImage& image, const TParGenImage& pg) {
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    // Written to the main block only.
    constexpr Cardinal SNMP_Kind_Master = 2;
    // Unlike the other models, these take their data areas from the PROFINET_ keys by the model's
    // rule, not from MODBUS_MASTER_NB_IN/OUT.
    const auto in = static_cast<Cardinal>(Read_Number_By_Rule(pg, image.Model_Code, u"PROFINET_NB_IN", U32_Field));
    const auto out = static_cast<Cardinal>(Read_Number_By_Rule(pg, image.Model_Code, u"PROFINET_NB_OUT", U32_Field));
    mb.PutU32(MB::NB_In, in);
    mb.PutU32(MB::NB_Out, out);
    cb.PutU32(C2_NB_In, in);
    cb.PutU32(C2_NB_Out, out);
    mb.PutU32(MB::Diagnostic_Address, 0);
    cb.PutU32(C2_Diagnostic_Address, 0);
    mb.PutU32(MB::SNMP_Kind, SNMP_Kind_Master);
    Read_SNMP_Contact_Location(pg, image.Main_Param_Block, &image.CPU2_Param_Block);
    // The partner builds always serve the variable map.
    image.SNMP_Map_Type = image.Model_Code == 18 ? pg.Number(u"SNMP_MapType", 0) : 1;
}

// The PROFINET side's data areas, its poll and clear options, and where the
// diagnostic and the command bytes lie.
void Put_PROFINET_Data_Areas(const TParGenImage& pg, TLeBytes mb, TLeBytes cb) {
    // Both sizes default to 512 and go to both blocks.
    const Cardinal nbIn = static_cast<Cardinal>(pg.Number(u"MODBUS_MASTER_NB_IN", 512, U32_Field));
    const Cardinal nbOut = static_cast<Cardinal>(pg.Number(u"MODBUS_MASTER_NB_OUT", 512, U32_Field));
    mb.PutU32(MB::NB_In, nbIn);
    cb.PutU32(C2_NB_In, nbIn);
    mb.PutU32(MB::NB_Out, nbOut);
    cb.PutU32(C2_NB_Out, nbOut);
    // The bits are ORed, so a fixed second-block serial mode of 0x10 becomes 0x90.
    if (pg.Flag(u"MODBUS_MASTER_ENABLE_POLL")) {
        mb.PutU16(MB::Function_Flags, mb.GetU16(MB::Function_Flags) | 0x0008);
        cb.PutU8(C2_Serial_Mode, cb.GetU8(C2_Serial_Mode) | 0x80);
    }
    // C2_Serial_Options already holds the RS232 choice, so RS232 with clearing gives 0x21.
    if (pg.Flag(u"MODBUS_MASTER_CLEAR_DATA")) {
        mb.PutU16(MB::Function_Flags, mb.GetU16(MB::Function_Flags) | 0x0400);
        cb.PutU32(C2_Serial_Options, cb.GetU32(C2_Serial_Options) | 0x20);
    }
    // When the diagnostic is disabled, the main block keeps the address it already held, and the
    // next line copies that same value into the second block.
    if (auto diagnostic = Read_Enabled_Address(pg, u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS"))
        mb.PutU32(MB::Diagnostic_Address, *diagnostic);
    cb.PutU32(C2_Diagnostic_Address, mb.GetU32(MB::Diagnostic_Address));
    // 0 when the polls-address option is off; the second block then copies this value.
    mb.PutU32(MB::Command_Address,
              Read_Enabled_Address(pg, u"PROFINET_ENABLE_MODBUS_POLLS", u"PROFINET_MODBUS_POLLS_ADDRESS").value_or(0));
    cb.PutU32(C2_Command_Address, mb.GetU32(MB::Command_Address));
}

}  // namespace

// The fixed settings go first so that they hold even when pg is nullptr.
void Read_ParGen_Modbus_Master(TDeviceImage& image, const TParGenImage* pg) {
    const bool snmp = Is_SNMP_Model(image.Model_Code);
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    Put_Fixed_Settings(mb, cb, snmp);
    if (!pg) {
        // Without the general parameters the converter uses the variable map.
        image.SNMP_Map_Type = 1;
        return;
    }
    Put_Address_And_Station(image, *pg, snmp);
    Put_Serial_Line(*pg, image.Model_Code, mb, cb, snmp);
    Put_Timing(*pg, mb, cb);
    if (snmp) Put_SNMP_Data_Areas(image, *pg);
    else Put_PROFINET_Data_Areas(*pg, mb, cb);
    // On the SNMP models this copies the flags that Read_SNMP_Agent_Settings set; on the other
    // models it copies whatever the main block already holds.
    cb.PutU32(C2_SNMP_Flags, mb.GetU32(MB::SNMP_Flags));
}

// A missing file gives no requests, and the count 0 is still written to both blocks.
std::vector<TModbus_Request> Read_Modbus_Request_File(TDeviceImage& image, const String& path,
                                                      const TModbus_Editor_Desc& editor,
                                                      const TRequest_Reader& readRow) {
    std::vector<TModbus_Request> requests;
    if (std::optional<TTableFile> file = TTableFile::Load(path)) {
        const std::size_t limit = static_cast<std::size_t>(editor.Capacity.Most);
        const String& what = Lang_Table[editor.Capacity.Words];
        // The requests the editor holds: a row with an empty key ends its table and is no request.
        const TTable reads = file->Table(editor.Read.All);
        const TTable writes = file->Table(editor.Write.All);
        // Refuses a file with containers other than the editor's read and write tables.
        file->Refuse_Unshown({editor.Read.All.Container, editor.Write.All.Container});
        // Every read request comes before every write request, in the vector and so in the saved
        // table.
        for (const TTable* table : {&reads, &writes}) {
            for (int i = 0; i < table->Count(); ++i) {
                // Checked before each push, so the table never holds more than
                // editor.Capacity.Most requests.
                file->Check_Capacity(requests.size(), limit, what);
                requests.push_back(readRow(table->Row(i), table == &writes));
            }
        }
    }
    image.Main_Param_Block.Bytes().PutU32(MB::Request_Count, static_cast<Cardinal>(requests.size()));
    image.CPU2_Param_Block.Bytes().PutU32(C2_Request_Count, static_cast<Cardinal>(requests.size()));
    return requests;
}

std::vector<TModbus_Request> Read_ModbusM_SetAccess(TDeviceImage& image, const String& path) {
    // Only model 18 with the fixed map reads "Format_SNMP"; other requests keep the default
    // SNMP_Data_Type.
    const bool snmpTypes = image.Model_Code == 18 && image.SNMP_Map_Type == 0;  // the fixed map names the types
    return Read_Modbus_Request_File(image, path, SetAccess_Desc, [&](const TTableRow& row, bool write) {
        TModbus_Request r;
        r.Slave_Address = static_cast<Byte>(row.Number(u"Slave_ID", U8_Field));
        r.Start_Address = static_cast<Word>(row.Number(u"Address", U16_Field));
        r.Point_Count = static_cast<Word>(row.Number(u"NPoint", U16_Field));
        // Trimmed and uppercased, so " coil status " matches "COIL STATUS".
        const String type = UpperCase(Trim(row.Text(u"Type").value_or(String())));
        // For writes, any type other than coil status, an empty one included, becomes a register
        // write; one point picks the single-write function.
        if (write) {
            const bool single = r.Point_Count == 1;
            if (type == u"COIL STATUS")
                r.Function_Code = single ? Modbus_Write_Coil : Modbus_Write_Coils;
            else
                r.Function_Code = single ? Modbus_Write_Register : Modbus_Write_Registers;
        } else if (type == u"COIL STATUS") {
            r.Function_Code = Modbus_Read_Coils;
        } else if (type == u"INPUT STATUS") {
            r.Function_Code = Modbus_Read_Inputs;
        } else if (type == u"HOLDING REGISTER") {
            r.Function_Code = Modbus_Read_Holding_Registers;
        } else {
            // An unknown or empty read type becomes an input-register read.
            r.Function_Code = Modbus_Read_Input_Registers;
        }
        r.Poll_Time = static_cast<Cardinal>(row.Number(u"PollTime", U32_Field));
        // This assigns Flags, so the Swap bits must be ORed in after it.
        if (write && row.Flag(u"OnChange", TFlagFold::Trim_Upper)) r.Flags = Request_Flag_On_Change;
        r.Error_Limit = static_cast<Cardinal>(row.Number(u"MaxError", U32_Field));
        r.Position = static_cast<Word>(row.Number(u"Position", U16_Field));
        if (Is_Bit_Function(r.Function_Code)) r.Start_Bit = static_cast<Word>(row.Number(u"Bit", U16_Field));
        // Force_F16 below only swaps single for multiple writes of the same kind, so this byte
        // count and Start_Bit remain correct.
        r.Byte_Count = Modbus_Byte_Count(r.Function_Code, r.Point_Count);
        // The flag keys use different folds: Exact here, Trim_Upper for "OnChange" and Upper for
        // "Force_F16".
        if (row.Flag(u"Swap", TFlagFold::Exact)) r.Flags |= Request_Flag_Swap;
        if (row.Flag(u"Swap_Word", TFlagFold::Exact)) r.Flags |= Request_Flag_Swap_Word;
        if (snmpTypes) r.SNMP_Data_Type = static_cast<Byte>(Data_Type_Code(row.Text(u"Format_SNMP").value_or(String())));
        // "Force_F16" asks for the multiple-write functions even for one point.
        if (write && row.Flag(u"Force_F16", TFlagFold::Upper)) {
            if (r.Function_Code == Modbus_Write_Coil) r.Function_Code = Modbus_Write_Coils;
            if (r.Function_Code == Modbus_Write_Register) r.Function_Code = Modbus_Write_Registers;
        }
        return r;
    });
}

void Build_Image_Modbus_Master(TDeviceImage& image, const TImageSources& sources) {
    const int model = image.Model_Code;
    const bool snmp = Is_SNMP_Model(model);
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    if (snmp) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    // Reset before the general settings are read, so a value left by an earlier build cannot
    // select the trap path or the row types.
    image.SNMP_Map_Type = 0;
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_Modbus_Master(image, pg ? &*pg : nullptr);
    // Must come after Read_ParGen_Modbus_Master, because the row reader checks the map type that
    // it sets.
    std::vector<TModbus_Request> requests = Read_ModbusM_SetAccess(image, sources.Path_ModbusM_SetAccess);
    Refuse_Editor_Row(sources.Path_ModbusM_SetAccess,
                      ModbusM_SetAccess_Refusal(sources.Path_ModbusM_SetAccess, model, sources.Path_ParGen));
    // Model 30 passes nullptr, so only its main block gets the trap settings.
    if (snmp) Read_Modbus_SNMP_Trap(image, sources, Has_CPU2(model) ? &image.CPU2_Param_Block : nullptr);
    // Must match bank C's layout below: on SNMP models the request table there lies behind the
    // trap tables, otherwise it starts at 0.
    if (Has_CPU2(model))
        image.CPU2_Param_Block.Bytes().PutU32(C2_Modbus_Table_Address,
                                              snmp ? CPU2_Requests_Address_SNMP : CPU2_Requests_Address);

    // Bank A: trap tables (SNMP models), then the main block, then the requests; each Save returns
    // the next position, and Len is the end of the last one.
    TLeBytes a = image.Bank_Image_A.Bytes();
    std::size_t pos = 0;
    if (snmp) pos = Save_SNMP_Trap_Tables(image.SNMP_Trap, pos, a);
    pos = Save_Main_Param_Block(image.Main_Param_Block, pos, a);
    image.Bank_Image_A.Len = Save_Modbus_Master_Table(requests, pos, a);
    if (Has_CPU2(model)) {
        // Bank B holds only the second block, from position 0.
        image.Bank_Image_B.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_B.Bytes());
        TLeBytes c = image.Bank_Image_C.Bytes();
        pos = snmp ? Save_SNMP_Trap_Tables(image.SNMP_Trap, 0, c) : 0;
        image.Bank_Image_C.Len = Save_Modbus_Master_Table(requests, pos, c);
    }
}
