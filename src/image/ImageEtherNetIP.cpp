/*
 * Builds the images of models 13 and 35 (EtherNet/IP) and of the SNMP agent model from
 * "ParGen.xml". For 13 and 35, each setting is written into both the main block and the CPU2
 * block. The main block goes to bank A and the CPU2 block to bank B. Model 35 also places its SNMP
 * trap tables in bank C. The agent image instead appends its trap tables after the main block in
 * bank A. In each Read_ParGen function the fixed ports are written before the null check, so they
 * hold without the file.
 */
#include "image/ImageEtherNetIP.h"

#include "shell/ParGenValues.h"

#include "image/SNMPAgentSettings.h"
#include "image/SNMPTrap.h"

namespace {

// Both auxiliary ports of the agent image get this value.
constexpr Word SNMP_Agent_Aux_Port = 44818;

// The second port's address: its last octet 10 when missing, 5 when unreadable.
// The second port's address where octets are missing: its last one as
// ParGen_Value_By_Rule's table gives it.
std::array<int, 4> Second_Port_Missing(int model, const char16_t* lastOctet) {
    // With no value given, the rule's table supplies the last octet. If it yields nothing, the
    // octet is 0.
    const std::optional<TParGenValue> last = ParGen_Value_By_Rule(model, lastOctet, std::nullopt);
    return {192, 168, 0, last ? static_cast<int>(last->Number) : 0};
}

}  // namespace

void Read_ParGen_EtherNetIP(TDeviceImage& image, const TParGenImage* pg) {
    const int model = image.Model_Code;
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();

    // Fixed before the file is read: they hold even without "ParGen.xml".
    Word applicationPort = model == 13 ? 5000 : 10000;
    mb.PutU16(MB::Function_Flags, 0);
    mb.Fill(MB::Device_Variant, 4, 0);  // +96..+99
    mb.PutU16(MB::Application_Port, applicationPort);
    mb.PutU16(MB::Aux_Port_1, 0);
    mb.PutU16(MB::Aux_Port_2, 0);
    cb.PutU16(C2_Application_Port, applicationPort);
    cb.PutU16(C2_Aux_Port_1, 0);
    cb.PutU16(C2_Aux_Port_2, 0);
    if (!pg) return;

    // One address set read under "PROFINET_" feeds both blocks, falling back to
    // Default_IP_Address.
    TAddressSet profinet = Read_Address_Set(*pg, u"PROFINET_", Default_IP_Address);
    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, profinet);
    Put_Address_Set(cb, C2_IP_Address, C2_Subnet_Mask, C2_Gateway, profinet);
    mb.PutU16(MB::User_Port, 0);

    if (model == 13) {
        Put_Station_Name(*pg, mb, MB::Station_Name);
        Put_Station_Name(*pg, cb, C2_Station_Name);
    } else {
        // Model 35's main processor takes no configuration: the name lives in the second processor only.
        Put_Station_Name(*pg, cb, C2_SNMP_Station_Name);
        // Model 35 passes the CPU2 block, so the contact, location and agent settings reach both
        // processors.
        Read_SNMP_Contact_Location(*pg, image.Main_Param_Block, &image.CPU2_Param_Block);
        Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, &image.CPU2_Param_Block);
    }
    // Runs after the model-35 readers, so the CPU2 block gets whatever flags the main block ends
    // up with.
    cb.PutU32(C2_SNMP_Flags, mb.GetU32(MB::SNMP_Flags));

    // The EtherNet/IP side sees the data areas the other way round.
    if (model == 13) {
        // The sizes are swapped. For example, PROFINET_NB_IN 64 lands in MB::NB_Out and C2_NB_Out.
        Put_U32_Both(image, MB::NB_Out, C2_NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_IN", U32_Field)));
        Put_U32_Both(image, MB::NB_In, C2_NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_OUT", U32_Field)));
    }
    TAddressSet ethernetIP = Read_Address_Set(*pg, u"EtherNetIP_", Second_Port_Missing(model, u"EtherNetIP_IP4"));
    Put_Address_Set(mb, MB::IP_Address_2, MB::Subnet_Mask_2, MB::Gateway_2, ethernetIP);
    Put_Address_Set(cb, C2_IP_Address_2, C2_Subnet_Mask_2, C2_Gateway_2, ethernetIP);
    // Model 35 takes its sizes from the EtherNet/IP keys instead, swapped in the same way.
    if (model == 35) {
        Put_U32_Both(image, MB::NB_Out, C2_NB_Out,
                     static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"EtherNetIP_Num_Byte_In", U32_Field)));
        Put_U32_Both(image, MB::NB_In, C2_NB_In,
                     static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"EtherNetIP_Num_Byte_Out", U32_Field)));
    }
}

void Build_Image_EtherNetIP(TDeviceImage& image, const TImageSources& sources) {
    const int model = image.Model_Code;
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    // Only model 35 has trap tables. They are cleared before Read_SNMP_Trap fills them.
    if (model == 35) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_EtherNetIP(image, pg ? &*pg : nullptr);
    // For model 13, bank C keeps this zero length. Bank B's length is set again once the CPU2
    // block is saved.
    image.Bank_Image_B.Len = 0;
    image.Bank_Image_C.Len = 0;
    if (model == 35)
        Read_SNMP_Trap(model, sources.Path_SNMP_Trap, sources.Path_ParGen, image.SNMP_Trap, image.Main_Param_Block, &image.CPU2_Param_Block);

    // Each block starts at offset 0 of its own bank.
    image.Bank_Image_A.Len = Save_Main_Param_Block(image.Main_Param_Block, 0, image.Bank_Image_A.Bytes());
    image.Bank_Image_B.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_B.Bytes());
    if (model == 35) image.Bank_Image_C.Len = Save_SNMP_Trap_Tables(image.SNMP_Trap, 0, image.Bank_Image_C.Bytes());
}

void Read_ParGen_SNMP_Agent(TDeviceImage& image, const TParGenImage* pg) {
    TLeBytes mb = image.Main_Param_Block.Bytes();
    mb.PutU16(MB::Function_Flags, 0);
    mb.Fill(MB::Device_Variant, 4, 0);  // +96..+99
    mb.PutU16(MB::Application_Port, 5000);
    mb.PutU16(MB::Aux_Port_1, SNMP_Agent_Aux_Port);
    mb.PutU16(MB::Aux_Port_2, SNMP_Agent_Aux_Port);
    if (!pg) return;

    Put_Address_Set(mb, MB::IP_Address, MB::Subnet_Mask, MB::Gateway, Read_Address_Set(*pg, u"PROFINET_", Default_IP_Address));
    mb.PutU16(MB::User_Port, 0);
    Put_Station_Name(*pg, mb, MB::Station_Name);
    Put_Address_Set(mb, MB::IP_Address_2, MB::Subnet_Mask_2, MB::Gateway_2, Read_Address_Set(*pg, u"SNMP_", Second_Port_Missing(image.Model_Code, u"SNMP_IP4")));
    // The kind is always 0 here, whatever the file holds.
    mb.PutU32(MB::SNMP_Kind, 0);
    // Reads the agent's own station name under its key, with the given fallback name.
    Put_Station_Name(*pg, mb, MB::SNMP_Station_Name, u"SNMP_Name_of_Station", u"snmpname1");
    Read_SNMP_Contact_Location(*pg, image.Main_Param_Block, nullptr);
    Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);
    // The agent serves fixed data areas, whatever the file says.
    mb.PutU32(MB::NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, image.Model_Code, u"PROFINET_NB_IN", U32_Field)));
    mb.PutU32(MB::NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(*pg, image.Model_Code, u"PROFINET_NB_OUT", U32_Field)));
}

// The trap tables are always cleared, then read with no CPU2 block, since this image has only the
// main block.
void Build_Image_SNMP_Agent(TDeviceImage& image, const TImageSources& sources) {
    Init_Main_Param_Block(image.Main_Param_Block);
    Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_SNMP_Agent(image, pg ? &*pg : nullptr);
    Read_SNMP_Trap(image.Model_Code, sources.Path_SNMP_Trap, sources.Path_ParGen, image.SNMP_Trap, image.Main_Param_Block, nullptr);

    TLeBytes a = image.Bank_Image_A.Bytes();
    // The trap tables start where the main block ends, and bank A's length covers both.
    std::size_t pos = Save_Main_Param_Block(image.Main_Param_Block, 0, a);
    image.Bank_Image_A.Len = Save_SNMP_Trap_Tables(image.SNMP_Trap, pos, a);
}
