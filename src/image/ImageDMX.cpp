/*
 * Builds the parameter image for models 22 and 29 from "ParGen.xml" and the DMX default-values
 * table. A parameter block is first filled with fixed defaults, then partly overwritten by
 * Read_ParGen_DMX, so Init must run first. The channel defaults are read into a separate byte
 * array. Saving lays the block out at a fixed size with its tail members moved and a byte sum
 * closing it. The channel bytes go after the block in bank A, or at the start of bank B for model
 * 29.
 */
#include "image/ImageDMX.h"

#include "image/TableFile.h"
#include "shell/ParGenValues.h"
#include "tables/Table_File_Rules.h"

namespace {

// Models 22 and 29 read the file alike.
constexpr int DMX_Model = 22;

// Where the converter finds the channel defaults: behind the block at 0x68000.
constexpr Cardinal Channels_Flash_Address = 0x68800;

// Image bytes of the two tail members: they close the block before its sum.
constexpr std::size_t Tail_Array_At = 1912, Tail_Array_Size = 128, Tail_Word_At = 2040;

}  // namespace

// Clears the whole block to 0, then sets the defaults. Build_Image_DMX always calls
// Read_ParGen_DMX next, even without a file, so the application port and the three DX_Ports values
// set here are always overwritten.
void Init_DMX_Param_Block(TDMX_Param_Block& block) {
    static const Byte defaultAddress[] = {192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255};
    TLeBytes b = block.Bytes();
    b.Fill(0, b.Size(), 0);
    b.PutU32(DX_Bus_Baud_Rate, 125000);
    b.PutU32(DX_Serial_Baud_Rate, 9600);
    b.PutU16(DX_Serial_Data_Bits, 8);
    // Writes all twelve bytes as one run starting at DX_IP_Address.
    b.PutBytes(DX_IP_Address, defaultAddress, sizeof defaultAddress);
    b.PutU16(DX_Application_Port, 10000);
    b.PutU16(DX_Aux_Port_1, 10001);
    b.PutU16(DX_Aux_Port_2, 10001);
    b.PutU32(DX_Serial2_Baud_Rate, 9600);
    b.PutU16(DX_Serial2_Data_Bits, 8);
    // The +4 and +1 pick the second entry of the per-port arrays. The Fill gives every one of the
    // eight data-bit bytes the value 8.
    b.PutU32(DX_Port_Baud_Rates + 4, 38400);
    b.PutU8(DX_Port_Stop_Bits + 1, 1);
    b.Fill(DX_Port_Data_Bits, 8, 8);
    b.PutU16(DX_Fixed_460, 3671);
    b.PutU16(DX_Ports, 50000);
    b.PutU16(DX_Ports + 2, 50001);
    b.PutU16(DX_Ports + 4, 50002);
}

// The four writes before the null check hold even when "ParGen.xml" could not be loaded. They set
// the application port to 5000, zero the six port bytes and point to the channel defaults.
void Read_ParGen_DMX(TDMX_Param_Block& block, const TParGenImage* pg) {
    TLeBytes b = block.Bytes();
    b.Fill(DX_Device_Variant, 4, 0);
    b.PutU16(DX_Application_Port, 5000);
    b.Fill(DX_Ports, 6, 0);
    b.PutU32(DX_Channels_Address, Channels_Flash_Address);
    if (!pg) return;

    Put_Address_Set(b, DX_IP_Address, DX_Subnet_Mask, DX_Gateway, Read_Address_Set(*pg, u"PROFINET_"));
    b.PutU16(DX_User_Port, 0);
    Put_Station_Name(*pg, b, DX_Station_Name);
    // Only the side that carries the DMX channels has a size; the other keeps one byte.
    const int model = DMX_Model;
    // A non-zero DMX_TYPE makes the input side the channel side. For example, PROFINET_NB_IN 512
    // gives DX_NB_In 512, DX_In_Channels 512 and DX_NB_Out 1. Otherwise the output side gets the
    // mirror of this.
    if (ParGen_Choice(model, u"DMX_TYPE", pg->Raw(u"DMX_TYPE")) != 0) {
        b.PutU32(DX_NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_IN", U32_Field)));
        // The 16-bit channel count keeps only the low 16 bits of the 32-bit size just stored.
        b.PutU16(DX_In_Channels, b.GetU32(DX_NB_In));
        b.PutU32(DX_NB_Out, 1);
    } else {
        b.PutU32(DX_NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_OUT", U32_Field)));
        b.PutU16(DX_Out_Channels, b.GetU32(DX_NB_Out));
        b.PutU32(DX_NB_In, 1);
    }
}

// An unreadable file leaves the channels untouched, which are zero as Build_Image_DMX creates
// them. A row without Default_Value gives 0.
void Read_DMX_Default_Values(const String& path, TDMX_Channel_Defaults& channels) {
    std::optional<TTableFile> file = TTableFile::Load(path);
    if (!file) return;
    TTable rows = file->Root_Rows();
    int n = std::min(rows.Count(), DMX_Channels);  // the editor's further rows have no channel
    for (int i = 0; i < n; ++i)
        channels[static_cast<std::size_t>(i)] = static_cast<Byte>(rows.Row(i).Number(u"Default_Value", 0, U8_Field));
}

// Zeroes the full Param_Block_Size first, so gaps stay 0. The tail members are copied from their
// in-memory offsets to image bytes 1912..2039 and 2040..2043. The sum is taken last, over every
// byte before Block_Checksum_Offset, so it covers those copies. Returns the offset just past the
// block.
std::size_t Save_DMX_Param_Block(const TDMX_Param_Block& block, std::size_t pos, TLeBytes dst) {
    dst.Fill(pos, Param_Block_Size, 0);
    dst.PutBytes(pos, block.Data(), TDMX_Param_Block::Parameter_Size);
    dst.PutBytes(pos + Tail_Array_At, block.Data() + DX_Tail_Array, Tail_Array_Size);
    dst.PutBytes(pos + Tail_Word_At, block.Data() + DX_Tail_Word, 4);
    dst.PutU32(pos + Block_Checksum_Offset, Byte_Sum(dst.Data() + pos, Block_Checksum_Offset));
    return pos + Param_Block_Size;
}

// One byte per channel, copied raw. Returns the offset just past them.
std::size_t Save_DMX_Channels(const TDMX_Channel_Defaults& channels, std::size_t pos, TLeBytes dst) {
    dst.PutBytes(pos, channels.data(), channels.size());
    return pos + channels.size();
}

void Build_Image_DMX(TDeviceImage& image, const TImageSources& sources) {
    TDMX_Param_Block block;
    TDMX_Channel_Defaults channels{};
    Init_DMX_Param_Block(block);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_DMX(block, pg ? &*pg : nullptr);
    Read_DMX_Default_Values(sources.Path_DMX_Default_Values, channels);
    // The refusal check on the same file runs after the values have been read.
    Refuse_Editor_Row(sources.Path_DMX_Default_Values,
                      DMX_Default_Values_Refusal(sources.Path_DMX_Default_Values, DMX_Channels));

    TLeBytes a = image.Bank_Image_A.Bytes();
    std::size_t end = Save_DMX_Param_Block(block, 0, a);
    // Model 29 puts the block alone in bank A and the channels at offset 0 of bank B. Other models
    // append the channels right after the block in bank A, so Len covers both.
    if (image.Model_Code == 29) {
        image.Bank_Image_A.Len = end;
        image.Bank_Image_B.Len = Save_DMX_Channels(channels, 0, image.Bank_Image_B.Bytes());
    } else {
        image.Bank_Image_A.Len = Save_DMX_Channels(channels, end, a);
    }
}
