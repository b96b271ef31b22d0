/*
 * Fills the main parameter block of the Modbus RTU slave (model 16 with an SNMP agent, other codes
 * without) and of the DeviceNet slave from the parameter-generator file, then writes it into bank
 * A. Each Build_* initializes the block, loads the parameter file and passes it, or null, to its
 * Read_ParGen_* function. That function first writes presets, then overrides them only when the
 * file exists. Model 16 also reads its SNMP trap section after the map type is known, and saves
 * the trap tables right after the block.
 */
#include "image/ImageModbusSlave.h"

#include "image/ImageModbusMaster.h"
#include "image/SNMPAgentSettings.h"
#include "shell/ParGenValues.h"
#include "image/SNMPTrap.h"


namespace {

// "MODBUS_SLAVE_BAUDRATE": the form's list, by position (the slave's line
// goes to 460800 where the master's list has 500000).
constexpr Cardinal Slave_Baud_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
constexpr int Default_Baud_Index = 7;       // 115200, for a missing key or a text that is no number
constexpr Cardinal Other_Baud_Rate = 9600;  // a number outside the list

// "DNETS_BAUDRATE": 125K, 250K, then 500K for every other value.
constexpr Cardinal DeviceNet_Baud_Rates[] = {125000, 250000};
constexpr Cardinal DeviceNet_Other_Baud_Rate = 500000;  // also a missing key (list position 2)

constexpr Byte Serial_Mode_Slave = 0x40;
constexpr Byte Serial_Mode_RS232 = 0x01;
constexpr Byte Serial_Mode_Swap_Bytes = 0x08;

// Writes the starting values of a slave build before the parameter file is consulted, so a missing
// file still leaves these fields set; Reserved_98 is always zeroed here.
void Preset(TLeBytes mb, Byte variant, Byte serialMode, Byte optionFlags, Word applicationPort) {
    mb.PutU16(MB::Function_Flags, 0);
    mb.PutU8(MB::Device_Variant, variant);
    mb.PutU8(MB::Serial_Mode, serialMode);
    mb.PutU8(MB::Reserved_98, 0);
    mb.PutU8(MB::Option_Flags, optionFlags);
    mb.PutU16(MB::Application_Port, applicationPort);
}

}  // namespace

void Read_ParGen_Modbus_Slave(TDeviceImage& image, const TParGenImage* pg) {
    // Model 16 presets variant 0, no serial-mode bits and application port 10000; the plain slave
    // presets variant 2, the slave bit 0x40 and port 5000.
    const bool snmp = image.Model_Code == 16;
    TLeBytes mb = image.Main_Param_Block.Bytes();
    if (snmp)
        Preset(mb, 0, 0, 0, 10000);
    else
        Preset(mb, 2, Serial_Mode_Slave, 0, 5000);
    // Without a parameter file only the presets stay, and SNMP_Map_Type keeps the 0 the caller
    // set.
    if (!pg) return;

    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, Read_Address_Set(*pg, u"PROFINET_"));
    Put_Station_Name(*pg, mb, snmp ? MB::SNMP_Station_Name : MB::Station_Name);
    if (snmp) Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);

    // Choice 0 of the serial list is RS232. The next line overwrites the preset serial mode for
    // both variants, so the SNMP slave also gets the slave bit: 0x40, or 0x41 with RS232.
    const bool rs232 = ParGen_Choice(image.Model_Code, u"MODBUS_SLAVE_SERIAL", pg->Raw(u"MODBUS_SLAVE_SERIAL")) == 0;
    mb.PutU8(MB::Serial_Mode, rs232 ? Serial_Mode_Slave | Serial_Mode_RS232 : Serial_Mode_Slave);
    const Cardinal baud =
        Read_List_Choice(*pg, u"MODBUS_SLAVE_BAUDRATE", Slave_Baud_Rates, Default_Baud_Index, Other_Baud_Rate);
    // One baud rate, parity and stop-bit value serve both serial ports. For example, list position
    // 3 gives 9600 in both, and a missing key gives 115200 in both.
    mb.PutU32(MB::Serial_Baud_Rate, baud);
    mb.PutU32(MB::Serial2_Baud_Rate, baud);
    const int parity = pg->Number(u"MODBUS_SLAVE_PARITY", 0);
    mb.PutU16(MB::Serial_Parity, parity);
    mb.PutU16(MB::Serial2_Parity, parity);
    mb.PutU32(MB::Slave_ID, static_cast<Cardinal>(Read_Number_By_Rule(*pg, image.Model_Code, u"MODBUS_SLAVE_IDDEVICE", U32_Field)));
    if (!snmp) {
        const int stopBits = Read_Stop_Bits(*pg, u"MODBUS_SLAVE_STOPBITS");
        mb.PutU32(MB::Serial_Stop_Bits, stopBits);
        mb.PutU32(MB::Serial2_Stop_Bits, stopBits);
        // Bit 0 of Function_Flags, which Preset cleared, marks read-input-register access; only
        // the plain slave reads this option.
        if (pg->Flag(u"MODBUS_SLAVE_READ_INPUT_REG")) mb.PutU16(MB::Function_Flags, mb.GetU16(MB::Function_Flags) | 0x0001);
    }

    if (snmp) {
        // Swap-bytes is ORed onto the serial mode set above, so RS232 with swapping gives 0x40 |
        // 0x01 | 0x08 = 0x49.
        if (pg->Flag(u"MODBUS_SLAVE_SWAPBYTES")) mb.PutU8(MB::Serial_Mode, mb.GetU8(MB::Serial_Mode) | Serial_Mode_Swap_Bytes);
        mb.PutU32(MB::NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, image.Model_Code, u"PROFINET_NB_IN", U32_Field)));
        mb.PutU32(MB::NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(*pg, image.Model_Code, u"PROFINET_NB_OUT", U32_Field)));
        mb.PutU32(MB::Diagnostic_Address, 0);
        mb.PutU32(MB::SNMP_Kind, 0);
        Read_SNMP_Contact_Location(*pg, image.Main_Param_Block, nullptr);
        // The map type read here decides whether Read_Modbus_SNMP_Trap, called after this
        // function, reads the trap file; 1 selects the variable map.
        image.SNMP_Map_Type = pg->Number(u"SNMP_MapType", 0);
    } else {
        // The plain slave's input and output sizes default to 512 each when the keys are missing.
        mb.PutU32(MB::NB_In, pg->Number(u"MODBUS_SLAVE_NB_IN", 512, U32_Field));
        mb.PutU32(MB::NB_Out, pg->Number(u"MODBUS_SLAVE_NB_OUT", 512, U32_Field));
    }
}

void Build_Image_Modbus_Slave(TDeviceImage& image, const TImageSources& sources) {
    const bool snmp = image.Model_Code == 16;
    Init_Main_Param_Block(image.Main_Param_Block);
    if (snmp) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    // Reset before reading, so a build without a parameter file, where Read_ParGen_Modbus_Slave
    // returns early, keeps the fixed map.
    image.SNMP_Map_Type = 0;
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_Modbus_Slave(image, pg ? &*pg : nullptr);
    // Must follow Read_ParGen_Modbus_Slave, which sets the SNMP_Map_Type this call tests.
    if (snmp) Read_Modbus_SNMP_Trap(image, sources, nullptr);
    TLeBytes a = image.Bank_Image_A.Bytes();
    std::size_t pos = Save_Main_Param_Block(image.Main_Param_Block, 0, a);
    // Here the trap section follows the block, with or without the variable map.
    if (snmp) pos = Save_SNMP_Trap_Tables(image.SNMP_Trap, pos, a);
    // Bank A's length is the block's size, plus the trap tables for model 16.
    image.Bank_Image_A.Len = pos;
}

void Read_ParGen_DeviceNet_Slave(TDeviceImage& image, const TParGenImage* pg) {
    TLeBytes mb = image.Main_Param_Block.Bytes();
    // DeviceNet presets variant 0xC0, no serial mode, option flags 4 and port 5000; only the
    // Ethernet settings, node ID, bus rate and I/O sizes come from the file.
    Preset(mb, 0xC0, 0, 4, 5000);
    if (!pg) return;

    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, Read_Address_Set(*pg, u"PROFINET_"));
    Put_Station_Name(*pg, mb, MB::Station_Name);
    mb.PutU32(MB::Node_ID, pg->Number(u"DNETS_ID_DEV", 10, U32_Field));
    constexpr int Default_DeviceNet_Baud_Index = 2;
    // List position 0 gives 125000 and position 1 gives 250000. The default position 2 lies past
    // the two-entry list, so a missing key yields 500000. The node ID defaults to 10 and both
    // sizes to 455.
    mb.PutU32(MB::Bus_Baud_Rate, Read_List_Choice(*pg, u"DNETS_BAUDRATE", DeviceNet_Baud_Rates,
                                                 Default_DeviceNet_Baud_Index, DeviceNet_Other_Baud_Rate));
    mb.PutU32(MB::NB_In, pg->Number(u"DNETS_NB_IN", 455, U32_Field));
    mb.PutU32(MB::NB_Out, pg->Number(u"DNETS_NB_OUT", 455, U32_Field));
}

void Build_Image_DeviceNet_Slave(TDeviceImage& image, const TImageSources& sources) {
    Init_Main_Param_Block(image.Main_Param_Block);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_DeviceNet_Slave(image, pg ? &*pg : nullptr);
    // The DeviceNet image is the main block alone in bank A.
    image.Bank_Image_A.Len = Save_Main_Param_Block(image.Main_Param_Block, 0, image.Bank_Image_A.Bytes());
}
