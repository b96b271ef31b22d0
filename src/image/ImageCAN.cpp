/*
 * Builds the images of the CAN models from ParGen.xml and the four CAN frame files.
 * Build_Image_CAN runs its steps in a fixed order. It resets both parameter blocks,
 * Read_ParGen_CAN fills them, and Read_CAN_Frames gathers the receive frames and then the send
 * frames into one table, writing the frame count into both blocks. The SNMP models 15 and 34 then
 * add their trap data. The save steps lay the main block (and traps) into Bank_Image_A, the frame
 * table into Bank_Image_B and, for model 0 only, the second-processor block into Bank_Image_C.
 */
#include "image/ImageCAN.h"

#include "framework/SysUtils.h"
#include "image/ImageCANCommon.h"
#include "image/SNMPAgentSettings.h"
#include "image/SNMPTrap.h"
#include "image/TableFile.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/Table_File_Rules.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"

#include <algorithm>

namespace {

// CAN has 62500 among its rates, so its list is its own.
constexpr Cardinal CAN_Bus_Rates[] = {10000, 20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000};
// Frame_Entry adds this to the COB-ID of a 2.0B frame, so 0x18FF0001 becomes 0x98FF0001.
constexpr Cardinal Extended_Identifier = 0x80000000;  // a 29-bit identifier
// Written into the CPU2 block of every CAN model, though that block reaches a bank file only for
// model 0.
constexpr Cardinal CPU2_CAN_Table_Flash = 0x80000;

// These models put the station name only into the main block's SNMP field, take no diagnostic
// address, and clear and save trap tables.
bool Is_SNMP_Model(int model) { return model == 15 || model == 34; }

// A text the editors always write; a row without it is as broken as one without a number.
String Required_Text(const TTableRow& row, const char16_t* attribute) {
    std::optional<String> text = row.Text(attribute);
    if (!text) row.Fail(Lang_Message(1120, {attribute}));
    return *text;
}

TCAN_Frame_Entry Frame_Entry(const TTableRow& row) {
    TCAN_Frame_Entry e;
    e.Identifier = static_cast<Cardinal>(row.Number(u"Cob_Id", U32_Field));
    // The type text must be present and must match exactly; any other text keeps the COB-ID as
    // stored.
    if (Required_Text(row, u"Type") == u"2.0B (29 bits)") e.Identifier += Extended_Identifier;
    e.Data_Length = static_cast<Byte>(row.Number(u"Dimension", U8_Field));
    return e;
}

// Frames of one direction and then their info rows, which map the data
// bytes. The frames are those the editor holds: an empty COB-ID ends the
// table, and the info rows follow the frames by position.
void Read_Direction(const String& framesPath, const TTableDesc& frameTable, const String& infoPath, bool send,
                    TCAN_Frame_Table& table) {
    std::optional<TTableFile> frames = TTableFile::Load(framesPath);
    if (!frames) return;  // no frames of this direction; its info file is not read
    // Marks where this direction's frames begin, so the info rows below pair with these frames and
    // not with receive frames already in the table.
    const std::size_t first = table.size();
    TTable rows = frames->Table(frameTable);
    frames->Refuse_Unshown({frameTable.Container});
    for (int i = 0; i < rows.Count(); ++i) {
        // Checked against the size of the whole table before each push, so receive and send frames
        // share one capacity and the row that would exceed it is refused.
        frames->Check_Capacity(table.size(), CAN_Frame_Table_Entries, Lang_Table[CAN_Frames_Capacity.Words]);
        TTableRow row = rows.Row(i);
        TCAN_Frame_Entry e = Frame_Entry(row);
        if (send) {
            e.Direction = 1;
            e.Send_Period = static_cast<Cardinal>(row.Number(u"Timer_Send", U32_Field));
            // Timer_Send is read, and so checked, even for a frame sent on change, whose period is
            // then zeroed. The type is compared upper-cased, so its case does not matter.
            if (UpperCase(Required_Text(row, u"Send_Type")) == u"ON DATA CHANGE") e.Send_Period = 0;
        } else {
            e.Receive_Timeout = static_cast<Cardinal>(row.Number(u"TimeOut", U32_Field));
        }
        table.push_back(e);
    }

    std::optional<TTableFile> info = TTableFile::Load(infoPath);
    if (!info) return;
    TTable infoRows = info->Root_Rows();
    // Surplus info rows are ignored, and frames without an info row keep every byte unmapped: 4
    // frames and 6 info rows map 4 entries.
    const std::size_t count = std::min(table.size() - first, static_cast<std::size_t>(infoRows.Count()));
    for (std::size_t i = 0; i < count; ++i) {
        TTableRow row = infoRows.Row(static_cast<int>(i));
        TCAN_Frame_Entry& e = table[first + i];
        for (int n = 1; n <= 8; ++n) {
            if (n > e.Data_Length) continue;  // bytes beyond the frame stay unmapped
            // Names B1 to B8; with Data_Length 3 only B1..B3 are read and Byte_Map[3..7] stay -1.
            const String attribute = S("B") + static_cast<Char>(u'0' + n);
            e.Byte_Map[n - 1] = static_cast<SmallInt>(row.Number(attribute.c_str(), Any16_Field));
        }
    }
}

}  // namespace

void Read_ParGen_CAN(TDeviceImage& image, const TParGenImage* pg) {
    const int model = image.Model_Code;
    const bool snmp = Is_SNMP_Model(model);
    // The presets go in before the missing-file return, so a project without ParGen.xml still
    // builds with them.
    if (snmp) Put_Family_Presets(image, 0, 0, 10000, false);
    else Put_Family_Presets(image, 2, 0, 5000, true);
    if (!pg) return;

    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    Put_Profinet_Address(image, *pg, true);
    const Word port = Read_Profinet_Port(*pg, image.Model_Code);
    mb.PutU16(MB::User_Port, port);
    cb.PutU16(C2_User_Port, port);
    if (snmp) {
        Put_Station_Name(*pg, mb, MB::SNMP_Station_Name);
    } else {
        Put_Station_Name(*pg, mb, MB::Station_Name);
        Put_Station_Name(*pg, cb, C2_Station_Name);
    }
    // Written whole, not OR-ed: this sets bit 0 and clears the rest before bit 1 is OR-ed in. Both
    // options on give 0x03, which is then mirrored into the CPU2 block.
    mb.PutU8(MB::Option_Flags, pg->Flag(u"PROFINET_SEND_BACK_CAN_MESS") ? 1 : 0);
    if (pg->Flag(u"PROFINET_SEND_REPLAY_TUNNEL_PORT")) mb.PutU8(MB::Option_Flags, mb.GetU8(MB::Option_Flags) | 0x02);
    cb.PutU8(C2_Option_Flags, mb.GetU8(MB::Option_Flags));

    if (snmp) {
        Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);
        mb.PutU32(MB::SNMP_Kind, 0);
        Read_SNMP_Contact_Location(*pg, image.Main_Param_Block, nullptr);
        // The agent serves fixed data areas, whatever the file says.
        mb.PutU32(MB::NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_IN", U32_Field)));
        mb.PutU32(MB::NB_Out, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_OUT", U32_Field)));
    } else {
        Put_U32_Both(image, MB::NB_In, C2_NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_IN", U32_Field)));
        Put_U32_Both(image, MB::NB_Out, C2_NB_Out,
                     static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_OUT", U32_Field)));
        if (auto a = Read_Enabled_Address(*pg, u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS"))
            mb.PutU32(MB::Diagnostic_Address, *a);
        // Copied from the main block whether or not the address was enabled, so the CPU2 block
        // always matches it, default included.
        cb.PutU32(C2_Diagnostic_Address, mb.GetU32(MB::Diagnostic_Address));
        if (model == 0) {
            if (auto a = Read_Enabled_Address(*pg, u"PROFINET_ENABLE_MODBUS_POLLS", u"PROFINET_MODBUS_POLLS_ADDRESS"))
                mb.PutU32(MB::Modbus_Polls_Address, *a);
            cb.PutU32(C2_Modbus_Polls_Address, mb.GetU32(MB::Modbus_Polls_Address));
        }
    }

    // Entry 9 of CAN_Bus_Rates is 1000000, the same rate as the last argument. The rate goes into
    // the main block and into both CPU2 rate fields.
    const Cardinal rate = Read_List_Choice(*pg, u"CAN_BAUDRATE", CAN_Bus_Rates, 9, 1000000);
    mb.PutU32(MB::Bus_Baud_Rate, rate);
    cb.PutU32(C2_Bus_Baud_Rate, rate);
    cb.PutU32(C2_Bus_Baud_Rate_2, rate);
}

void Read_CAN_Frames(TDeviceImage& image, const TImageSources& sources, TCAN_Frame_Table& table) {
    table.clear();
    Read_Direction(sources.Path_CAN_Rec_Frames, CAN_Rec_Frames_Desc.Table, sources.Path_CAN_Rec_Info, false, table);
    Read_Direction(sources.Path_CAN_Send_Frames, CAN_Send_Frames_Desc.Table, sources.Path_CAN_Send_Info, true, table);
    const int model = image.Model_Code;
    const String& parGen = sources.Path_ParGen;
    // The editors' own checks run only after the frames are read; the two info checks also take
    // the model and the ParGen.xml path.
    Refuse_Editor_Row(sources.Path_CAN_Rec_Frames, CAN_Rec_Frames_Refusal(sources.Path_CAN_Rec_Frames, sources.Path_CAN_Send_Frames));
    Refuse_Editor_Row(sources.Path_CAN_Rec_Info,
                      CAN_Rec_Info_Refusal(sources.Path_CAN_Rec_Frames, sources.Path_CAN_Rec_Info, model, parGen));
    Refuse_Editor_Row(sources.Path_CAN_Send_Frames,
                      CAN_Send_Frames_Refusal(sources.Path_CAN_Send_Frames, sources.Path_CAN_Rec_Frames));
    Refuse_Editor_Row(sources.Path_CAN_Send_Info,
                      CAN_Send_Info_Refusal(sources.Path_CAN_Send_Frames, sources.Path_CAN_Send_Info, model, parGen));
    Put_U32_Both(image, MB::CAN_Frame_Count, C2_CAN_Frame_Count, static_cast<Cardinal>(table.size()));
}

void Save_CAN_Frame_Table(TDeviceImage& image, const TCAN_Frame_Table& table) {
    TLeBytes b = image.Bank_Image_B.Bytes();
    std::size_t pos = 0;
    for (const TCAN_Frame_Entry& e : table) {
        // Zeroed first, so bytes 12 and 15 stay 0. Layout: 0 identifier, 4 send period, 8 receive
        // timeout, 13 direction, 14 length, and 16..31 eight 16-bit positions, with -1 written as
        // 0xFFFF.
        b.Fill(pos, CAN_Frame_Entry_Size, 0);
        b.PutU32(pos + 0, e.Identifier);
        b.PutU32(pos + 4, e.Send_Period);
        b.PutU32(pos + 8, e.Receive_Timeout);
        b.PutU8(pos + 13, e.Direction);
        b.PutU8(pos + 14, e.Data_Length);
        for (std::size_t n = 0; n < 8; ++n) b.PutU16(pos + 16 + 2 * n, static_cast<Word>(e.Byte_Map[n]));
        pos += CAN_Frame_Entry_Size;
    }
    // Len is the count times 32, so three frames give 96. An empty table gives Len 0.
    image.Bank_Image_B.Len = pos;
}

void Build_Image_CAN(TDeviceImage& image, const TImageSources& sources) {
    const int model = image.Model_Code;
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    TCAN_Frame_Table table;
    if (Is_SNMP_Model(model)) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_CAN(image, pg ? &*pg : nullptr);
    Read_CAN_Frames(image, sources, table);
    if (Is_SNMP_Model(model))
        Read_SNMP_Trap(model, sources.Path_SNMP_Trap, sources.Path_ParGen, image.SNMP_Trap, image.Main_Param_Block, nullptr);
    image.CPU2_Param_Block.Bytes().PutU32(C2_CAN_Table_Address, CPU2_CAN_Table_Flash);

    TLeBytes a = image.Bank_Image_A.Bytes();
    // The main block is laid from 0 and its length is returned. The SNMP models append the trap
    // section at that length, so Len then reaches the end of the traps.
    image.Bank_Image_A.Len = Save_Main_Param_Block(image.Main_Param_Block, 0, a);
    Save_CAN_Frame_Table(image, table);
    if (Is_SNMP_Model(model)) image.Bank_Image_A.Len = Save_SNMP_Trap_Tables(image.SNMP_Trap, image.Bank_Image_A.Len, a);
    // Only model 0 has bank3.bin in its row of Image_Family_Table.
    if (model == 0)
        image.Bank_Image_C.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_C.Bytes());
}
