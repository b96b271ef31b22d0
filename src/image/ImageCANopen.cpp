/*
 * Builds the images of the CANopen models from ParGen.xml and the SDO server, SDO client and PDO
 * files. Models 8 and 33 also get node guarding and node restart. All six SDO and PDO tables share
 * one Items array of fixed-size entries: each table starts at its own first entry, and Counts
 * holds a count per table. Node guarding has its own 4-byte entries. Build_Image_CANopen clears
 * the blocks and tables, lets Read_ParGen_CANopen and then Read_CANopen_Tables fill them, and
 * writes the tables' flash addresses. It then saves the main block, node-guard section and traps
 * into Bank_Image_A and the item tables into Bank_Image_B; model 8 also saves its CPU2 block into
 * Bank_Image_C and the tables plus node guarding into Bank_Image_D.
 */
#include "image/ImageCANopen.h"

#include "framework/SysUtils.h"
#include "image/ImageCANCommon.h"
#include "image/SNMPAgentSettings.h"
#include "image/SNMPTrap.h"
#include "image/TableFile.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/Table_File_Rules.h"
#include "tables/UNodeGuard.h"
#include "tables/UReStart_Devices.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"

namespace {

// Read_ParGen_CANopen writes these into the node-guard address fields of the main and CPU2 blocks
// for models 8 and 33.
constexpr Cardinal Node_Guard_Flash = 0x68800, CPU2_Node_Guard_Flash = 0x8E000;

// The six tables: where each begins among the items, how many entries the
// converter holds and the text that names them (as each table's editor
// judges them), and the flash addresses of model 33 (main block) and of
// model 8 (second processor).
struct TItemTable {
    std::size_t First_Entry;
    TRow_Capacity Capacity;
    Cardinal Flash_33, Flash_8;
};
// Next_Entry places rows by First_Entry alone. The static_assert checks only the last table's end
// against CANopen_Tables_Size, so each first entry must grow by the capacity before it.
constexpr TItemTable Item_Tables[6] = {
    {0, SDO_Server_Read_Capacity, 0x56000, 0x80000},
    {512, SDO_Server_Write_Capacity, 0x5A000, 0x84000},
    {1024, SDO_Client_Read_Capacity, 0x5E000, 0x88000},
    {1280, SDO_Client_Write_Capacity, 0x60000, 0x8A000},
    {1536, PDO_Receive_Capacity, 0x62000, 0x8C000},
    {1664, PDO_Transmit_Capacity, 0x63000, 0x8D000},
};
// Each table begins where the one before it ends.
static_assert(Item_Tables[5].First_Entry + Item_Tables[5].Capacity.Most == CANopen_Tables_Size / CANopen_Entry_Size);
// Indices into Item_Tables and Counts, in the order of the rows above and of the counts written
// into the blocks.
enum { Server_Read, Server_Write, Client_Read, Client_Write, Receive_PDO, Transmit_PDO };

constexpr std::size_t Restart_Rows = ReStart_Capacity.Most;  // the bits of the 16-byte map

bool Guards_Nodes(int model) { return model == 8 || model == 33; }

// Cast first, then multiplied in unsigned 32-bit arithmetic: 3 becomes 3000.
Cardinal Times_1000(Int64 value) { return static_cast<Cardinal>(value) * 1000u; }

// The entry the next row of table t fills; refuses a table already full.
TLeBytes Next_Entry(TCANopen_Tables& tables, int t, const TTableFile& file) {
    const TItemTable& table = Item_Tables[t];
    const std::size_t entries = static_cast<std::size_t>(table.Capacity.Most);
    file.Check_Capacity(tables.Counts[t], entries, Lang_Table[table.Capacity.Words]);
    // The count is checked, then used and raised by one: the third row of the server write table
    // lands at entry 512 + 2.
    const std::size_t at = (table.First_Entry + tables.Counts[t]++) * CANopen_Entry_Size;
    return TLeBytes(tables.Items.data() + at, CANopen_Entry_Size, "CANopen item entry");
}

// SDO rows: the object, its data length and the positions of up to four data
// bytes; the table ends, as its editor's, at the first empty key.
void Read_SDO_Table(const TTableFile& file, const TTableDesc& table, int t, bool client, Byte flags,
                    bool sendOnChange, TCANopen_Tables& tables) {
    TTable rows = file.Table(table);
    for (int i = 0; i < rows.Count(); ++i) {
        TTableRow row = rows.Row(i);
        TLeBytes e = Next_Entry(tables, t, file);
        // Zeroing the whole entry also clears the 0xFF positions set by Clear_CANopen_Tables, so
        // the positions an SDO row leaves unused are 0.
        e.Fill(0, CANopen_Entry_Size, 0);
        e.PutU16(4, static_cast<Cardinal>(row.Number(u"Index", U16_Field)));
        e.PutU8(6, static_cast<Cardinal>(row.Number(u"SubIndex", U8_Field)));
        if (client) {
            e.PutU8(7, static_cast<Cardinal>(row.Number(u"Device_ID", U8_Field)));
            e.PutU32(8, static_cast<Cardinal>(row.Number(u"Poll_Time", U32_Field)));
        }
        // SDO layout: 4 index, 6 subindex, 7 device and 8 poll time (client only), 20..26 four
        // 16-bit positions, 28 byte count, 29 flags. A count of 3 reads B1 and B2 only; B3 and B4
        // need 4.
        const int bytes = row.Number(u"NByte", U8_Field);
        e.PutU8(28, static_cast<Cardinal>(bytes));
        e.PutU16(20, static_cast<Cardinal>(row.Number(u"Address_B1", U16_Field)));
        if (bytes >= 2) e.PutU16(22, static_cast<Cardinal>(row.Number(u"Address_B2", U16_Field)));
        if (bytes >= 4) {
            e.PutU16(24, static_cast<Cardinal>(row.Number(u"Address_B3", U16_Field)));
            e.PutU16(26, static_cast<Cardinal>(row.Number(u"Address_B4", U16_Field)));
        }
        // flags is 0 for a read table and 1 for a write table. 0x02 is added for an On_Change row
        // only where sendOnChange is set, which is only the client write table.
        Byte f = flags;
        if (sendOnChange && row.Flag(u"On_Change", TFlagFold::Exact)) f |= 0x02;
        e.PutU8(29, f);
    }
}

// PDO rows: the COB-ID, its time, its length and the positions of up to
// eight data bytes; the table ends, as its editor's, at the first empty COB-ID.
void Read_PDO_Table(const TTableFile& file, const TTableDesc& table, int t, const char16_t* timeAttribute,
                    bool transmit, TCANopen_Tables& tables) {
    TTable rows = file.Table(table);
    for (int i = 0; i < rows.Count(); ++i) {
        TTableRow row = rows.Row(i);
        TLeBytes e = Next_Entry(tables, t, file);
        e.Fill(0, CANopen_Entry_Size, 0);
        // PDO layout: 0 COB-ID, 8 timeout or send time, 12..26 eight 16-bit positions, 28
        // dimension, 29 transmit mode. Dimension 3 puts B1, B2 and B3 at 12, 14 and 16 and leaves
        // the rest zero.
        e.PutU32(0, static_cast<Cardinal>(row.Number(u"COB-ID", U32_Field)));
        e.PutU32(8, static_cast<Cardinal>(row.Number(timeAttribute, U32_Field)));
        const int dimension = row.Number(u"Dimension", U8_Field);
        e.PutU8(28, static_cast<Cardinal>(dimension));
        e.PutU16(12, static_cast<Cardinal>(row.Number(u"Address_B1", U16_Field)));
        for (int n = 2; n <= 8; ++n) {
            if (dimension < n) continue;
            const String attribute = S("Address_B") + static_cast<Char>(u'0' + n);
            e.PutU16(12 + 2 * (n - 1), static_cast<Cardinal>(row.Number(attribute.c_str(), U16_Field)));
        }
        // A transmit PDO gets 3 on change and 1 otherwise; a receive PDO keeps 0.
        if (transmit) e.PutU8(29, row.Flag(u"On_Change", TFlagFold::Exact) ? 3 : 1);
    }
}

// More PDOs than the converter holds are refused as the PDO editor's OK and
// the EDS writer refuse them: by the row past the limit, in the editor's
// words (the entries' own count stays the guard of the table's memory).
void Refuse_PDOs_Past_Capacity(const TTableFile& file, const TImageSources& sources) {
    // Runs before any row is read, so an overfull file is refused in the editor's words before
    // Next_Entry's capacity check.
    const bool past = file.Table(PDO_Receive_Table).Count() > PDO_Receive_Capacity.Most ||
                      file.Table(PDO_Transmit_Table).Count() > PDO_Transmit_Capacity.Most;
    if (past) Refuse_Editor_Row(sources.Path_PDO_CANopen, PDO_Refusal(sources.Path_PDO_CANopen, sources.Path_ParGen));
}

// A node-guarding field: a text that is no number is 0; a missing one leaves the field.
void Guard_Field(const TTableRow& row, const char16_t* attribute, TLeBytes e, std::size_t offset, bool word) {
    std::optional<String> text = row.Text(attribute);
    if (!text) return;
    const Cardinal value = static_cast<Cardinal>(StrToIntDef(*text, 0));
    if (word) e.PutU16(offset, value);
    else e.PutU8(offset, value);
}

void Read_Node_Guard(const String& path, TCANopen_Tables& tables) {
    std::optional<TTableFile> file = TTableFile::Load(path);
    if (!file) return;
    // The rows the editor holds: an empty NodeID ends the table, never node 0.
    TTable rows = file->Root_Rows(NodeGuard_Table);
    for (int i = 0; i < rows.Count(); ++i) {
        file->Check_Capacity(tables.Node_Guard_Count, Node_Guard_Entries, Lang_Table[NodeGuard_Capacity.Words]);
        TTableRow row = rows.Row(i);
        // Node-guard layout, 4 bytes per node: 0 guard time (16-bit), 2 node ID, 3 life-time
        // factor. Fields missing from the row keep the zero set by Clear_CANopen_Tables.
        TLeBytes e(tables.Node_Guard.data() + 4 * tables.Node_Guard_Count, 4, "node-guarding entry");
        Guard_Field(row, u"NodeID", e, 2, false);
        Guard_Field(row, u"GuardTime", e, 0, true);
        Guard_Field(row, u"LifeTimeFactor", e, 3, false);
        ++tables.Node_Guard_Count;
    }
}

void Read_Restart_Bits(TDeviceImage& image, const String& path) {
    std::optional<TTableFile> file = TTableFile::Load(path);
    if (!file) return;
    TTable rows = file->Root_Rows();
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    for (int i = 0; i < rows.Count(); ++i) {
        // Every row counts, enabled or not, so a row's index is its bit: row 10 sets byte 1, bit
        // 0x04.
        file->Check_Capacity(static_cast<std::size_t>(i), Restart_Rows, Lang_Table[ReStart_Capacity.Words]);
        if (!rows.Row(i).Flag(u"Enable_ReStart", TFlagFold::Exact)) continue;
        const std::size_t byte = static_cast<std::size_t>(i) / 8;
        const Byte bit = static_cast<Byte>(1u << (i % 8));
        // OR-ed into both blocks, so bits of earlier rows stay set.
        mb.PutU8(MB::Restart_Node_Bits + byte, mb.GetU8(MB::Restart_Node_Bits + byte) | bit);
        cb.PutU8(C2_Restart_Node_Bits + byte, cb.GetU8(C2_Restart_Node_Bits + byte) | bit);
    }
}

}  // namespace

void Clear_CANopen_Tables(TCANopen_Tables& tables) {
    for (std::size_t at = 0; at < CANopen_Tables_Size; at += CANopen_Entry_Size) {
        std::fill_n(tables.Items.begin() + at, CANopen_Entry_Size, Byte{0});
        // Bytes 12..27 of each entry are the eight 16-bit positions, and 0xFFFF marks each as none
        // until a row rewrites the entry.
        std::fill_n(tables.Items.begin() + at + 12, 16, Byte{0xFF});  // the eight positions: none
    }
    tables.Counts.fill(0);
    std::fill(tables.Node_Guard.begin(), tables.Node_Guard.end(), Byte{0});
    tables.Node_Guard_Count = 0;
}

void Read_ParGen_CANopen(TDeviceImage& image, const TParGenImage* pg) {
    const int model = image.Model_Code;
    TLeBytes mb = image.Main_Param_Block.Bytes();
    TLeBytes cb = image.CPU2_Param_Block.Bytes();
    // The application port is passed as the main block holds it after Init_Main_Param_Block.
    Put_Family_Presets(image, 2, 2, mb.GetU16(MB::Application_Port), true);
    if (Guards_Nodes(model)) {
        // Set before the ParGen.xml check, so the node-guard addresses are in place even without
        // that file.
        mb.PutU32(MB::Node_Guard_Address, Node_Guard_Flash);
        cb.PutU32(C2_Node_Guard_Address, CPU2_Node_Guard_Flash);
    }
    if (!pg) return;

    Put_Profinet_Address(image, *pg, true);
    const Word port = Read_Profinet_Port(*pg, image.Model_Code);
    mb.PutU16(MB::User_Port, port);
    cb.PutU16(C2_User_Port, port);
    Put_Station_Name(*pg, mb, MB::Station_Name);
    Put_Station_Name(*pg, cb, C2_Station_Name);
    if (model == 33) {
        // The agent of model 33 needs its versions and user like every SNMP model;
        // its name stays at +80 and its kind 0.
        Read_SNMP_Agent_Settings(*pg, image.Main_Param_Block, nullptr);
        Read_SNMP_Contact_Location(*pg, image.Main_Param_Block, nullptr);
    }
    Put_U32_Both(image, MB::NB_In, C2_NB_In, static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_IN", U32_Field)));
    Put_U32_Both(image, MB::NB_Out, C2_NB_Out,
                 static_cast<Cardinal>(Read_Number_By_Rule(*pg, model, u"PROFINET_NB_OUT", U32_Field)));
    // Only model 8 takes the diagnostic and command addresses. The CPU2 copies follow the main
    // block even with an option off.
    if (model == 8) {
        if (auto a = Read_Enabled_Address(*pg, u"PROFINET_ENABLE_DIAGNOSTIC", u"PROFINET_DIAGNOSTIC_ADDRESS"))
            mb.PutU32(MB::Diagnostic_Address, *a);
        cb.PutU32(C2_Diagnostic_Address, mb.GetU32(MB::Diagnostic_Address));
        if (auto a = Read_Enabled_Address(*pg, u"PROFINET_ENABLE_CANOPEN_CMD", u"PROFINET_CANOPEN_CMD_INDEX"))
            mb.PutU32(MB::Command_Address, *a);
        cb.PutU32(C2_Command_Address, mb.GetU32(MB::Command_Address));
    }
    Put_U32_Both(image, MB::CANopen_Node_ID, C2_CANopen_Node_ID, static_cast<Cardinal>(pg->Number(u"CANopen_IDDev", 1, U32_Field)));
    const Cardinal rate = Read_List_Choice(*pg, u"CANopen_BAUDRATE", CAN_Bus_Rates_9, 5, 250000);
    mb.PutU32(MB::Bus_Baud_Rate, rate);
    cb.PutU32(C2_Bus_Baud_Rate, rate);
    cb.PutU32(C2_Bus_Baud_Rate_2, rate);

    // Flag bits gathered below: 0x01 set operational, 0x02 network start, 0x04 sync, 0x08 restart
    // and 0x10 reset data (model 8 only), 0x20 triggered SDO. All options on give 0x3F, written
    // once at the end.
    Cardinal flags = 0;
    if (pg->Flag(u"CANopen_Set_Operational")) flags |= 0x01;
    const bool networkStart = pg->Flag(u"CANopen_Network_Start");
    if (networkStart) flags |= 0x02;
    // The delay and the sync time count only with their options on; the form
    // checks them only then.
    Put_U32_Both(image, MB::CANopen_Delay_ms, C2_CANopen_Delay_ms,
                 Times_1000(Read_Option_Number(*pg, networkStart, u"CANopen_Delay", 0, U32_Times_1000_Field)));
    Put_U32_Both(image, MB::CANopen_SDO_Timeout, C2_CANopen_SDO_Timeout,
                 static_cast<Cardinal>(pg->Number(u"CANopen_SDO_TimeOut", 10000, U32_Field)));
    const bool sync = pg->Flag(u"CANopen_Sync_Enable");
    if (sync) flags |= 0x04;
    Put_U32_Both(image, MB::CANopen_Sync_Time, C2_CANopen_Sync_Time,
                 Times_1000(Read_Option_Number(*pg, sync, u"CANopen_Sync_Time", 1000, U32_Times_1000_Field)));
    if (model == 8 && pg->Flag(u"CANopen_Enable_Restart")) flags |= 0x08;
    if (model == 8 && pg->Flag(u"CANopen_Enable_Reset_Data")) flags |= 0x10;
    const bool triggeredSDO = pg->Flag(u"CANopen_Triggered_SDO_Enable");
    if (triggeredSDO) flags |= 0x20;
    Put_U32_Both(image, MB::Triggered_SDO_Input_Address, C2_Triggered_SDO_Input_Address,
                 static_cast<Cardinal>(Read_Option_Number(*pg, triggeredSDO, u"CANopen_Triggered_SDO_Address_Input", 0, U32_Field)));
    Put_U32_Both(image, MB::Triggered_SDO_Output_Address, C2_Triggered_SDO_Output_Address,
                 static_cast<Cardinal>(Read_Option_Number(*pg, triggeredSDO, u"CANopen_Triggered_SDO_Address_Output", 0, U32_Field)));
    if (model == 8) {
        // Only model 8 has a heartbeat, stored as 16 bits in both blocks.
        const Cardinal heartbeat = static_cast<Cardinal>(pg->Number(u"CANopen_HeartBeat_Time", 1000, U16_Field));
        mb.PutU16(MB::Heartbeat_Time, heartbeat);
        cb.PutU16(C2_Heartbeat_Time, heartbeat);
    }
    Put_U32_Both(image, MB::CANopen_Flags, C2_CANopen_Flags, flags);
}

void Read_CANopen_Tables(TDeviceImage& image, const TImageSources& sources, TCANopen_Tables& tables) {
    // A missing file leaves its tables' counts at 0. Read tables get flag 0 and write tables flag
    // 1.
    if (std::optional<TTableFile> server = TTableFile::Load(sources.Path_SDO_Server_CANopen)) {
        Read_SDO_Table(*server, SDO_Server_Read_Table, Server_Read, false, 0, false, tables);
        Read_SDO_Table(*server, SDO_Server_Write_Table, Server_Write, false, 1, false, tables);
        server->Refuse_Unshown({SDO_Server_Read_Table.Container, SDO_Server_Write_Table.Container});
    }
    if (std::optional<TTableFile> client = TTableFile::Load(sources.Path_SDO_Client_CANopen)) {
        Read_SDO_Table(*client, SDO_Client_Read_Table, Client_Read, true, 0, false, tables);
        Read_SDO_Table(*client, SDO_Client_Write_Table, Client_Write, true, 1, true, tables);
        client->Refuse_Unshown({SDO_Client_Read_Table.Container, SDO_Client_Write_Table.Container});
    }
    if (std::optional<TTableFile> pdo = TTableFile::Load(sources.Path_PDO_CANopen)) {
        Refuse_PDOs_Past_Capacity(*pdo, sources);
        Read_PDO_Table(*pdo, PDO_Receive_Table, Receive_PDO, u"TimeOut", false, tables);
        Read_PDO_Table(*pdo, PDO_Transmit_Table, Transmit_PDO, u"Send_Time", true, tables);
        pdo->Refuse_Unshown({PDO_Receive_Table.Container, PDO_Transmit_Table.Container});
    }
    // The editors' checks run after all three files are read, and for each file whether it was
    // loaded or not.
    Refuse_Editor_Row(sources.Path_SDO_Server_CANopen,
                      SDO_Server_Refusal(sources.Path_SDO_Server_CANopen, sources.Path_ParGen));
    Refuse_Editor_Row(sources.Path_SDO_Client_CANopen,
                      SDO_Client_Refusal(sources.Path_SDO_Client_CANopen, sources.Path_ParGen));
    Refuse_Editor_Row(sources.Path_PDO_CANopen, PDO_Refusal(sources.Path_PDO_CANopen, sources.Path_ParGen));
    // Six counts, 4 bytes apart, in the order of Item_Tables.
    for (std::size_t t = 0; t < 6; ++t)
        Put_U32_Both(image, MB::CANopen_Counts + 4 * t, C2_CANopen_Counts + 4 * t, tables.Counts[t]);

    // Other models stop here, with the node-guard count and restart bits as the blocks were
    // initialised.
    if (!Guards_Nodes(image.Model_Code)) return;
    Read_Node_Guard(sources.Path_NodeGuard, tables);
    Refuse_Editor_Row(sources.Path_NodeGuard, NodeGuard_File_Refusal(sources.Path_NodeGuard));
    Put_U32_Both(image, MB::Node_Guard_Count, C2_Node_Guard_Count, tables.Node_Guard_Count);
    Read_Restart_Bits(image, sources.Path_ReStart_CANopen);
    Refuse_Editor_Row(sources.Path_ReStart_CANopen, ReStart_File_Refusal(sources.Path_ReStart_CANopen));
}

std::size_t Save_CANopen_Tables(const TCANopen_Tables& tables, std::size_t pos, TLeBytes dst) {
    // The whole Items array goes out, unused entries included, so the length never depends on the
    // row counts.
    dst.PutBytes(pos, tables.Items.data(), CANopen_Tables_Size);
    return pos + CANopen_Tables_Size;
}

std::size_t Save_Node_Guard_Table(const TCANopen_Tables& tables, std::size_t pos, TLeBytes dst) {
    dst.PutBytes(pos, tables.Node_Guard.data(), Node_Guard_Section_Size);
    return pos + Node_Guard_Section_Size;
}

void Build_Image_CANopen(TDeviceImage& image, const TImageSources& sources) {
    const int model = image.Model_Code;
    Init_Main_Param_Block(image.Main_Param_Block);
    Init_CPU2_Param_Block(image.CPU2_Param_Block);
    TCANopen_Tables tables;
    Clear_CANopen_Tables(tables);
    if (model == 33) Clear_SNMP_Trap_Tables(image.SNMP_Trap);
    std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    Read_ParGen_CANopen(image, pg ? &*pg : nullptr);
    Read_CANopen_Tables(image, sources, tables);
    TLeBytes mb = image.Main_Param_Block.Bytes();
    if (model == 33) {
        Read_SNMP_Trap(model, sources.Path_SNMP_Trap, sources.Path_ParGen, image.SNMP_Trap, image.Main_Param_Block, nullptr);
        // Model 33 keeps the table addresses in its main block; model 8 keeps them in its CPU2
        // block below.
        for (std::size_t t = 0; t < 6; ++t) mb.PutU32(MB::CANopen_Table_Addresses + 4 * t, Item_Tables[t].Flash_33);
    }

    TLeBytes a = image.Bank_Image_A.Bytes();
    std::size_t lenA = Save_Main_Param_Block(image.Main_Param_Block, 0, a);
    // Bank A stacks the main block, then the node-guard section (8 and 33), then the trap section
    // (33), each starting where the one before ends.
    if (Guards_Nodes(model)) lenA = Save_Node_Guard_Table(tables, lenA, a);
    if (model == 33) lenA = Save_SNMP_Trap_Tables(image.SNMP_Trap, lenA, a);
    image.Bank_Image_A.Len = lenA;
    image.Bank_Image_B.Len = Save_CANopen_Tables(tables, 0, image.Bank_Image_B.Bytes());

    if (model == 8) {
        TLeBytes cb = image.CPU2_Param_Block.Bytes();
        for (std::size_t t = 0; t < 6; ++t) cb.PutU32(C2_CANopen_Table_Addresses + 4 * t, Item_Tables[t].Flash_8);
        image.Bank_Image_C.Len = Save_CPU2_Param_Block(image.CPU2_Param_Block, 0, image.Bank_Image_C.Bytes());
        TLeBytes d = image.Bank_Image_D.Bytes();
        // For model 8, Bank D holds the item tables and, right after them, the node-guard section:
        // the same bytes as Bank_Image_B and the tail of Bank_Image_A.
        image.Bank_Image_D.Len = Save_Node_Guard_Table(tables, Save_CANopen_Tables(tables, 0, d), d);
    }
}
