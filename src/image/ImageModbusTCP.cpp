/*
 * Builds the images of the Modbus TCP master (model 11, and 19 with an SNMP agent) and of the
 * Modbus TCP slave (model 17 with SNMP, other codes without) from the parameter-generator file
 * and, for the master, its request file. Each Build_* initializes the main and second-processor
 * blocks, resets the SNMP map type, loads the parameter file and runs its Read_ParGen_* function,
 * which writes presets and then overrides them when the file exists. Most values are mirrored into
 * both blocks. The master turns each request row into a 32-byte entry of a fixed-size table. Last,
 * the blocks, trap tables and table go into banks A to C in a layout chosen by model.
 */
#include "image/ImageModbusTCP.h"

#include "framework/SysUtils.h"
#include "image/SNMPAgentSettings.h"
#include "image/SNMPTrap.h"
#include "image/TableFile.h"
#include "shell/Globals.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"
#include "tables/Table_File_Rules.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"

namespace {

constexpr Word Default_Modbus_TCP_Port = 502;
// Where the table lies in flash: bank2.bin of model 11 goes to 0x58000 of
// the main processor and to 0x80000 of the second; model 19's table follows
// its main block at 0x68000.
constexpr Cardinal Table_Address_11 = 0x58000, Table_Address_19 = 0x68800, CPU2_Table_Address = 0x80000;

// "a.b.c.d": the first three dots split the text, the rest after the third
// is the last part; each part, trimmed, must be a number whose low 8 bits
// are the octet. The first number is the most significant.
Cardinal Read_IP_Address(const TTableRow& row) {
    // A missing IP_Address column fails the row with message 1120. A missing dot, or a part that
    // is no number, fails it with message 1141 quoting the whole text.
    std::optional<String> text = row.Text(u"IP_Address");
    if (!text) row.Fail(Lang_Message(1120, {u"IP_Address"}));
    auto fail = [&] { row.Fail(Lang_Message(1141, {*text})); };
    Cardinal address = 0;
    std::size_t start = 0;
    for (int octet = 0; octet < 4; ++octet) {
        // The fourth part runs to the end of the text, so with "1.2.3.4.5" the part "4.5" is
        // parsed as a whole.
        std::size_t end = octet < 3 ? text->find(u'.', start) : text->size();
        if (end == String::npos) fail();
        std::optional<int> value = Table_Number(Trim(text->substr(start, end - start)));
        if (!value) fail();
        address = (address << 8) | (static_cast<Cardinal>(*value) & 0xFF);
        // Steps past the dot just found.
        start = end + 1;
    }
    return address;
}

Byte Read_Function(const String& upperType, bool write, Word points) {
    if (write) {
        // Write rows choose the single-point function for exactly one point: HOLDING REGISTER with
        // 1 point gives 6, and with 10 points gives 16. The input types cannot be written and give
        // 0.
        if (upperType == u"COIL STATUS") return points == 1 ? Modbus_Write_Coil : Modbus_Write_Coils;
        if (upperType == u"HOLDING REGISTER") return points == 1 ? Modbus_Write_Register : Modbus_Write_Registers;
        return 0;
    }
    if (upperType == u"COIL STATUS") return Modbus_Read_Coils;
    if (upperType == u"INPUT STATUS") return Modbus_Read_Inputs;
    if (upperType == u"HOLDING REGISTER") return Modbus_Read_Holding_Registers;
    if (upperType == u"INPUT REGISTER") return Modbus_Read_Input_Registers;
    return 0;  // the converter skips a request it cannot name
}

// Writes one value to the given fields of both processors' blocks, keeping them identical.
void Put_Main_And_CPU2(TLeBytes mb, std::size_t mainOffset, TLeBytes cb, std::size_t cpu2Offset, Cardinal value) {
    mb.PutU32(mainOffset, value);
    cb.PutU32(cpu2Offset, value);
}

// Presets shared by both families: the main values go to the second processor too.
void Preset(TLeBytes mb, TLeBytes cb, Byte variant, Word applicationPort) {
    // Runs before the parameter-file check, so a build without the file still gets variant, port
    // and cleared serial bytes. Variant and port are mirrored into the CPU2 block, and the CPU2
    // serial mode and option flags are zeroed.
    mb.PutU16(MB::Function_Flags, 0);
    mb.PutU8(MB::Device_Variant, variant);
    mb.Fill(MB::Serial_Mode, 3, 0);  // +97..+99
    mb.PutU16(MB::Application_Port, applicationPort);
    cb.PutU8(C2_Device_Variant, variant);
    cb.PutU8(C2_Serial_Mode, 0);
    cb.PutU8(C2_Option_Flags, 0);
    cb.PutU16(C2_Application_Port, applicationPort);
}

// The PROFINET address set into both blocks, and the station name: the SNMP
// models name their agent, the others the PROFINET station in both blocks.
void Read_Profinet_Side(const TParGenImage& pg, TLeBytes mb, TLeBytes cb, bool snmp) {
    TAddressSet profinet = Read_Address_Set(pg, u"PROFINET_");
    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, profinet);
    Put_Address_Set(cb, C2_IP_Address, C2_Subnet_Mask, C2_Gateway, profinet);
    // The SNMP models write the station name only to the main block's SNMP field and write no CPU2
    // station name.
    if (snmp) {
        Put_Station_Name(pg, mb, MB::SNMP_Station_Name);
    } else {
        Put_Station_Name(pg, mb, MB::Station_Name);
        Put_Station_Name(pg, cb, C2_Station_Name);
    }
}

// The Modbus TCP port's address set (prefix "Modbus_TCP_Master_" or "Modbus_TCP_Slave_").
void Read_Modbus_TCP_Side(const TParGenImage& pg, TLeBytes mb, TLeBytes cb, const char16_t* prefix) {
    TAddressSet side = Read_Address_Set(pg, prefix);
    Put_Address_Set(mb, MB::IP_Address_2, MB::Subnet_Mask_2, MB::Gateway_2, side);
    Put_Address_Set(cb, C2_IP_Address_2, C2_Subnet_Mask_2, C2_Gateway_2, side);
}

// The SNMP agent of models 17 and 19, in the main block only.
void Read_SNMP_Side(TDeviceImage& image, const TParGenImage& pg, Cardinal kind) {
    TLeBytes mb = image.Main_Param_Block.Bytes();
    // The SNMP models take their I/O sizes from the PROFINET keys by the model's rule and always
    // zero the diagnostic address. kind is 0 for the master and 2 for the slave.
    mb.PutU32(MB::NB_In, static_cast<Cardinal>(Read_Number_By_Rule(pg, image.Model_Code, u"PROFINET_NB_IN", U32_Field)));
    mb.PutU32(MB::NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(pg, image.Model_Code, u"PROFINET_NB_OUT", U32_Field)));
    mb.PutU32(MB::Diagnostic_Address, 0);
    mb.PutU32(MB::SNMP_Kind, kind);
    Read_SNMP_Contact_Location(pg, image.Main_Param_Block, nullptr);
    // The map type set here is read later by Read_ModbusTCPM_SetAccess and Read_Modbus_SNMP_Trap.
    image.SNMP_Map_Type = pg.Number(u"SNMP_MapType", 0);
}

}  // namespace

void Read_ParGen_Modbus_TCP_Master(TDeviceImage& image, const TParGenImage* pg) {
    const bool snmp = image.Model_Code == 19;
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    // Model 19 presets variant 3 and port 10000; model 11 presets variant 0 and port 5000.
    Preset(mb, cb, snmp ? 3 : 0, snmp ? 10000 : 5000);
    const Cardinal table = snmp ? Table_Address_19 : Table_Address_11;
    // The table addresses are fixed per model and written before the parameter-file check, so they
    // are present even without the file. The second processor uses 0x80000 for both of its table
    // fields.
    mb.PutU32(MB::Request_Table_Address, table);
    mb.PutU32(MB::Request_Table_Address_2, table);
    cb.PutU32(C2_Request_Table_Address, CPU2_Table_Address);
    cb.PutU32(C2_Modbus_Table_Address, CPU2_Table_Address);
    if (!pg) return;

    Read_Profinet_Side(*pg, mb, cb, snmp);
    if (snmp) Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);
    // The timeout defaults to 1000 and the cyclic delay to 100 when the keys are missing, in both
    // blocks.
    Put_Main_And_CPU2(mb, MB::Timeout, cb, C2_Timeout, pg->Number(u"Modbus_TCP_Master_TimeOut", 1000, U32_Field));
    Put_Main_And_CPU2(mb, MB::Cyclic_Delay, cb, C2_Cyclic_Delay, pg->Number(u"Modbus_TCP_Master_Cyclic", 100, U32_Field));
    if (snmp) {
        Read_SNMP_Side(image, *pg, 0);
    } else {
        Put_Main_And_CPU2(mb, MB::NB_In, cb, C2_NB_In, pg->Number(u"MODBUS_TCP_MASTER_NB_IN", 512, U32_Field));
        Put_Main_And_CPU2(mb, MB::NB_Out, cb, C2_NB_Out, pg->Number(u"MODBUS_TCP_MASTER_NB_OUT", 512, U32_Field));
    }
    Read_Modbus_TCP_Side(*pg, mb, cb, u"Modbus_TCP_Master_");
    if (!snmp) {
        // An address is written only when the diagnostic option is enabled; otherwise nothing is
        // written here. The SNMP master skips this step because Read_SNMP_Side already zeroed the
        // main block's field.
        if (auto diagnostic = Read_Enabled_Address(*pg, u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS"))
            Put_Main_And_CPU2(mb, MB::Diagnostic_Address, cb, C2_Diagnostic_Address, *diagnostic);
    }
}

namespace {

// A bit request needs its start bit as a number of the field. The editor asks
// none of a register request, whose start bit the serial image leaves 0: one
// the field holds is kept as it always was, any other text builds 0.
Word Start_Bit(const TTableRow& row, Byte functionCode) {
    // For bit functions, the Bit column is read as a 16-bit number under the field's rule.
    if (Is_Bit_Function(functionCode)) return static_cast<Word>(row.Number(u"Bit", U16_Field));
    const std::optional<int> bit = Table_Number(row.Text(u"Bit").value_or(String()));
    // A register request keeps a parsed value in 0..65535 and gets 0 for a missing, non-numeric or
    // out-of-range text; for example, "70000" and "-1" both give 0.
    return bit && *bit >= 0 && *bit <= 0xFFFF ? static_cast<Word>(*bit) : 0;
}

}  // namespace

std::vector<TModbus_Request> Read_ModbusTCPM_SetAccess(TDeviceImage& image, const String& path) {
    // Computed once per file from SNMP_Map_Type, so Read_ParGen_Modbus_TCP_Master must run first.
    // Only model 19 with the fixed map fills SNMP_Data_Type from Format_SNMP.
    const bool snmpTypes = image.Model_Code == 19 && image.SNMP_Map_Type == 0;  // the fixed map names the types
    return Read_Modbus_Request_File(image, path, TCP_Master_Desc, [&](const TTableRow& row, bool write) {
        TModbus_Request r;
        // Each entry carries its own peer address and port; the port defaults to 502.
        r.IP_Address = Read_IP_Address(row);
        r.TCP_Port = static_cast<Word>(row.Number(u"Port", Default_Modbus_TCP_Port, U16_Field));
        r.Slave_Address = static_cast<Byte>(row.Number(u"Slave_ID", U8_Field));
        const String type = UpperCase(row.Text(u"Type").value_or(String()));  // not trimmed
        // The point count is read before the function code because a write row's function depends
        // on it, and the byte count depends on both. For example, 10 holding registers give 20
        // bytes, and 10 coils give (10 + 7) / 8 = 2.
        r.Point_Count = static_cast<Word>(row.Number(u"NPoint", U16_Field));
        r.Function_Code = Read_Function(type, write, r.Point_Count);
        r.Byte_Count = Modbus_Byte_Count(r.Function_Code, r.Point_Count);
        r.Start_Address = static_cast<Word>(row.Number(u"Address", U16_Field));
        r.Poll_Time = static_cast<Cardinal>(row.Number(u"PollTime", U32_Field));
        r.Error_Limit = static_cast<Cardinal>(row.Number(u"MaxError", U32_Field));
        // Flags is assigned here rather than ORed, so this line must come before the swap bits
        // below. Only write rows can be on-change. OnChange is case-folded, while Swap and
        // Swap_Word are matched exactly.
        if (write && row.Flag(u"OnChange", TFlagFold::Upper)) r.Flags = Request_Flag_On_Change;
        r.Position = static_cast<Word>(row.Number(u"Position", U16_Field));
        // Depends on Function_Code, which is set above.
        r.Start_Bit = Start_Bit(row, r.Function_Code);
        if (row.Flag(u"Swap", TFlagFold::Exact)) r.Flags |= Request_Flag_Swap;
        if (row.Flag(u"Swap_Word", TFlagFold::Exact)) r.Flags |= Request_Flag_Swap_Word;
        if (snmpTypes) r.SNMP_Data_Type = static_cast<Byte>(Data_Type_Code(row.Text(u"Format_SNMP").value_or(String())));
        return r;
    });
}

std::size_t Save_Modbus_TCP_Master_Table(const std::vector<TModbus_Request>& requests, std::size_t pos, TLeBytes dst) {
    // The table always spans Modbus_TCP_Table_Entries entries of 32 bytes. The whole area is
    // zeroed, the requests are written from its start, and the end of the full area is returned
    // whatever the number of requests.
    const std::size_t end = pos + Modbus_TCP_Table_Entries * Modbus_Request_Size;
    dst.Fill(pos, end - pos, 0);
    Save_Modbus_Master_Table(requests, pos, dst);
    return end;
}

void Build_Image_Modbus_TCP_Master(TDeviceImage& image, const TImageSources& sources) {
    const bool snmp = image.Model_Code == 19;
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    if (snmp) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    image.SNMP_Map_Type = 0;
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_Modbus_TCP_Master(image, pg ? &*pg : nullptr);
    // Read after the parameter file, so the SNMP map type is already known.
    std::vector<TModbus_Request> requests = Read_ModbusTCPM_SetAccess(image, sources.Path_ModbusTCPM_SetAccess);
    Refuse_Editor_Row(sources.Path_ModbusTCPM_SetAccess,
                      ModbusTCPM_SetAccess_Refusal(sources.Path_ModbusTCPM_SetAccess, image.Model_Code, sources.Path_ParGen));
    if (snmp) Read_Modbus_SNMP_Trap(image, sources, nullptr);

    // Model 19 puts everything into bank A: trap tables from 0, then the main block, then the
    // request table. Model 11 spreads the main block, the table and the CPU2 block over banks A, B
    // and C.
    if (snmp) {
        TLeBytes a = image.Bank_Image_A.Bytes();
        std::size_t pos = Save_SNMP_Trap_Tables(image.SNMP_Trap, 0, a);
        pos = Save_Main_Param_Block(image.Main_Param_Block, pos, a);
        image.Bank_Image_A.Len = Save_Modbus_TCP_Master_Table(requests, pos, a);
    } else {
        image.Bank_Image_A.Len = Save_Main_Param_Block(image.Main_Param_Block, 0, image.Bank_Image_A.Bytes());
        image.Bank_Image_B.Len = Save_Modbus_TCP_Master_Table(requests, 0, image.Bank_Image_B.Bytes());
        image.Bank_Image_C.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_C.Bytes());
    }
}

void Read_ParGen_Modbus_TCP_Slave(TDeviceImage& image, const TParGenImage* pg) {
    const bool snmp = image.Model_Code == 17;
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    // Model 17 presets variant 0 and port 10000; the other slaves preset variant 0x42 and port
    // 5000.
    Preset(mb, cb, snmp ? 0 : 0x42, snmp ? 10000 : 5000);
    if (!pg) return;

    Read_Profinet_Side(*pg, mb, cb, snmp);
    if (snmp) {
        Read_SNMP_Side(image, *pg, 2);
        Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);
    } else {
        // Non-SNMP slaves default to 512 input and 512 output points in both blocks.
        Put_Main_And_CPU2(mb, MB::NB_In, cb, C2_NB_In, pg->Number(u"MODBUS_TCP_Slave_NB_IN", 512, U32_Field));
        Put_Main_And_CPU2(mb, MB::NB_Out, cb, C2_NB_Out, pg->Number(u"MODBUS_TCP_Slave_NB_OUT", 512, U32_Field));
    }
    Read_Modbus_TCP_Side(*pg, mb, cb, u"Modbus_TCP_Slave_");
    // The listening port defaults to 502 and goes to Aux_Port_1 of both blocks.
    const int port = pg->Number(u"Modbus_TCP_Slave_Port", Default_Modbus_TCP_Port, U16_Field);
    mb.PutU16(MB::Aux_Port_1, port);
    cb.PutU16(C2_Aux_Port_1, port);
    // The second processor's bit 6 is the inverse of the main block's "read input registers" bit.
    constexpr Byte CPU2_Slave_Register_Bit = 0x40;
    // With the read-input-register flag set, main Function_Flags gets bit 0 and the CPU2 serial
    // mode loses 0x40. Without the flag, main bit 0 stays 0 and the CPU2 block keeps 0x40.
    cb.PutU8(C2_Serial_Mode, cb.GetU8(C2_Serial_Mode) | CPU2_Slave_Register_Bit);
    if (pg->Flag(u"Modbus_TCP_Slave_READ_INPUT_REG")) {
        mb.PutU16(MB::Function_Flags, mb.GetU16(MB::Function_Flags) | 0x0001);
        cb.PutU8(C2_Serial_Mode, cb.GetU8(C2_Serial_Mode) & ~CPU2_Slave_Register_Bit);
    }
    // Swap-bytes is honoured only by the SNMP slave, and only in the main block.
    if (snmp && pg->Flag(u"Modbus_TCP_Slave_SWAPBYTES")) mb.PutU8(MB::Serial_Mode, mb.GetU8(MB::Serial_Mode) | 0x08);
}

void Build_Image_Modbus_TCP_Slave(TDeviceImage& image, const TImageSources& sources) {
    const bool snmp = image.Model_Code == 17;
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    if (snmp) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    image.SNMP_Map_Type = 0;
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_Modbus_TCP_Slave(image, pg ? &*pg : nullptr);
    if (snmp) Read_Modbus_SNMP_Trap(image, sources, nullptr);

    TLeBytes a = image.Bank_Image_A.Bytes();
    std::size_t pos = Save_Main_Param_Block(image.Main_Param_Block, 0, a);
    // The slave's trap section follows its block, with or without the variable map.
    if (snmp) pos = Save_SNMP_Trap_Tables(image.SNMP_Trap, pos, a);
    image.Bank_Image_A.Len = pos;
    // The CPU2 block goes to bank C for every slave model, SNMP or not.
    image.Bank_Image_C.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_C.Bytes());
}
