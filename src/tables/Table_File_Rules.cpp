/*
 * Runs each table editor's OK checks over a file on disk. Open gives nothing for a missing,
 * unreadable or rootless file. Judge runs a check over the root, treats an Exception from it as no
 * refusal and writes the root's name into the refusal. Most checks read their table elements with
 * Rows_Of, refuse the first gap through First_Gap, and then pass the rows to the editor's own
 * refusal with limits read from parGenPath. The exported functions only choose the descriptor or
 * editor for each table.
 */
#include "tables/Table_File_Rules.h"

#include "framework/Files.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "tables/Byte_Map_Editor.h"
#include "tables/CAN_Frame_Editor.h"
#include "tables/CANopen_Access.h"
#include "tables/Modbus_Request_Editor.h"
#include "tables/PGN_Receive.h"
#include "tables/PGN_Transmit.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UDMXDefVal.h"
#include "tables/UDNet.h"
#include "tables/UDefOffset.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/UNodeGuard.h"
#include "tables/UReceiveJ1939.h"
#include "tables/UReStart_Devices.h"
#include "tables/UReceiveNMEA.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"
#include "tables/U_Rec_Info.h"
#include "tables/U_Sen_Info.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The file's document, or nothing when there is none to judge.
std::unique_ptr<TXmlDocument> Open(const String& path) {
    // An empty path is turned away before the file system is asked.
    if (path.empty() || !FileExists(path)) return nullptr;
    auto doc = std::make_unique<TXmlDocument>();
    try {
        doc->LoadFromFile(path);
    } catch (const Exception&) {
        return nullptr;  // the builder's reader names what is wrong with it
    }
    // A document without a root element is judged as no file.
    if (!doc->DocumentElement()) return nullptr;
    return doc;
}

// Runs check over the file's document; the refusal learns the root's name.
template <class Check>
TRow_Check Judge(const String& path, Check&& check) {
    std::unique_ptr<TXmlDocument> doc = Open(path);
    if (!doc) return std::nullopt;
    const TXmlNode root = doc->DocumentElement();
    TRow_Check refusal;
    try {
        // The catch takes any Exception the check raises, not only a missing table element, and
        // gives no refusal.
        refusal = check(root);
    } catch (const Exception&) {
        return std::nullopt;  // a missing table element: the builder's reader names it
    }
    // Stamped here so that no check has to name its root.
    if (refusal) refusal->Root = root.NodeName();
    return refusal;
}

// The first row below an empty key that holds text, in the tables in order;
// the editor's OK refuses such a file before its row checks, and so does the builder.
TRow_Check First_Gap(std::initializer_list<std::pair<const IRowGrid*, const TTableDesc*>> tables, int leadText) {
    // The tables are tried in the order given, and the first gap wins.
    for (const auto& [rows, table] : tables)
        if (TRow_Check r = Gap_Refusal(*rows, *table, Lang_Table[leadText])) return r;
    return std::nullopt;
}

// A table element's rows; raises when it is missing.
TMemory_Rows Rows_Of(const TXmlNode& root, const TTableDesc& table, int mostRows = INT_MAX) {
    // A null Container means the root holds the rows. mostRows caps the rows read, and INT_MAX
    // reads them all.
    return File_Rows(table.Container ? Table_Element(root, table.Container) : root, table, mostRows);
}

TRow_Check Modbus_File_Refusal(const TModbus_Editor_Desc& d, const String& path, int model, const String& parGenPath) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows read = Rows_Of(root, d.Read.All);
        const TMemory_Rows write = Rows_Of(root, d.Write.All);
        // A gap in the read table is reported before one in the write table.
        if (TRow_Check r = First_Gap({{&read, &d.Read.All}, {&write, &d.Write.All}}, d.Lead_Text)) return r;
        // Sizes the layout from the model and the map type read from parGenPath.
        const bool formatRequired = Modbus_Layout(d, model, Modbus_Map_Type(d, model, parGenPath)).Format_Required;
        return Modbus_Refusal(d, read, write, Modbus_Sizes(d, model, parGenPath), formatRequired);
    });
}

TRow_Check CAN_Frames_File_Refusal(const TCAN_Frame_Desc& d, const String& path, const String& otherPath) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows rows = Rows_Of(root, d.Table);
        if (TRow_Check r = First_Gap({{&rows, &d.Table}}, d.Lead_Text)) return r;
        // The other direction's frames are read from disk and judged alongside these.
        return CAN_Frames_Refusal(d, rows, CAN_Frames_On_Disk(*d.Other, otherPath));
    });
}

TRow_Check Byte_Map_File_Refusal(const TByte_Map_Desc& d, const String& framesPath, const String& infoPath, int model,
                                 const String& parGenPath) {
    // Either file missing gives no refusal.
    if (framesPath.empty() || !FileExists(framesPath) || infoPath.empty() || !FileExists(infoPath))
        return std::nullopt;
    TByte_Map map;
    std::unique_ptr<TXmlDocument> info = Open(infoPath);
    if (!info) return std::nullopt;
    try {
        // A load that fails partway keeps the frames read so far.
        Byte_Map_Load_Frames(d, framesPath, map);
    } catch (const Exception&) {
        // The frames read before the fault are judged; the builder names the fault.
    }
    try {
        Byte_Map_Load(infoPath, map);
    } catch (const Exception&) {
    }
    const int size = Byte_Map_Size(d, model, parGenPath);
    TRow_Check refusal;
    // A range fault is checked first. Duplicates are looked for only when there is none and the
    // descriptor asks for it.
    if (const auto fault = Byte_Map_Check_Range(map, size))
        refusal = Byte_Map_Refusal(map, fault->Frame, fault->Byte, Byte_Map_Range_Message(map, *fault, size));
    else if (d.Duplicate_Check)
        refusal = Byte_Map_Duplicate_Refusal(d, map);
    // The root is taken from the info file, not the frames file.
    if (refusal) refusal->Root = info->DocumentElement().NodeName();
    return refusal;
}

TRow_Check CANopen_File_Refusal(const TCANopen_Editor& e, const String& path, const String& parGenPath) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows first = Rows_Of(root, e.First.Table);
        const TMemory_Rows second = Rows_Of(root, e.Second.Table);
        if (TRow_Check r = First_Gap({{&first, &e.First.Table}, {&second, &e.Second.Table}}, e.Lead)) return r;
        return CANopen_Refusal(e, first, second, CANopen_Limits(parGenPath, e.Crossed));
    });
}

// The rows of a parameter-group file as its editor loads them (some derive cells).
TMemory_Rows PGN_Rows(const TXmlNode& root, const TPGN_Editor& editor) {
    // Rows enough for every row of the file: none is kept apart.
    TKeeping_Rows<TMemory_Rows> rows(editor.Table, File_Rows(root, editor.Table));
    // Load may fill derived cells in place before the rows are judged.
    if (editor.Load) editor.Load(root, rows);
    // Moves the plain rows out of the keeping wrapper.
    return std::move(static_cast<TMemory_Rows&>(rows));
}

TRow_Check PGN_Receive_File_Refusal(const TPGN_Editor& e, const TPGN_Receive_Rules& k, const String& path) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows rows = PGN_Rows(root, e);
        if (TRow_Check r = First_Gap({{&rows, &e.Table}}, k.Lead)) return r;
        return PGN_Receive_Refusal(rows, e.Table, k, e.Budget);
    });
}

TRow_Check PGN_Transmit_File_Refusal(const TPGN_Editor& e, const TPGN_Transmit_Rules& k, const String& path) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows rows = PGN_Rows(root, e);
        if (TRow_Check r = First_Gap({{&rows, &e.Table}}, k.Lead)) return r;
        return PGN_Transmit_Refusal(rows, e.Table, k, e.Budget);
    });
}

}  // namespace

TRow_Check ModbusM_SetAccess_Refusal(const String& path, int model, const String& parGenPath) {
    return Modbus_File_Refusal(SetAccess_Desc, path, model, parGenPath);
}

TRow_Check ModbusTCPM_SetAccess_Refusal(const String& path, int model, const String& parGenPath) {
    return Modbus_File_Refusal(TCP_Master_Desc, path, model, parGenPath);
}

TRow_Check DNETM_Net_Refusal(const String& path) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows rows = Rows_Of(root, DNet_Table);
        if (TRow_Check r = First_Gap({{&rows, &DNet_Table}}, DNet_Lead_Text)) return r;
        return DNet_Refusal(rows);
    });
}

TRow_Check DNETM_DefOff_Refusal(const String& netPath, const String& defOffPath, const String& parGenPath) {
    TSlave_List slaves;
    std::vector<TSlave_Texts> texts;
    try {
        // Read outside Judge, so a missing or faulty network file still leaves whichever slaves
        // were read.
        Load_Slave_DN(netPath, slaves, texts);
    } catch (const Exception&) {
        // The slaves read before the fault are judged; the builder names the fault.
    }
    // Judge is used here for the offsets file's existence and root name. The offsets are loaded
    // again from defOffPath.
    return Judge(defOffPath, [&](const TXmlNode&) {
        try {
            Load_Offset_Slave_DN(defOffPath, slaves);
        } catch (const Exception&) {
        }
        // Starts empty for each judgment.
        std::map<int, TOffsetOwner> owners;
        // The input and output area sizes are both read from parGenPath.
        return DefOffset_Refusal(slaves, DefOffset_Area_Size(parGenPath, u"PROFINET_NB_IN"),
                                 DefOffset_Area_Size(parGenPath, u"PROFINET_NB_OUT"), owners);
    });
}

TRow_Check CAN_Rec_Frames_Refusal(const String& path, const String& sendPath) {
    return CAN_Frames_File_Refusal(CAN_Rec_Frames_Desc, path, sendPath);
}
TRow_Check CAN_Send_Frames_Refusal(const String& path, const String& recPath) {
    return CAN_Frames_File_Refusal(CAN_Send_Frames_Desc, path, recPath);
}

TRow_Check CAN_Rec_Info_Refusal(const String& framesPath, const String& infoPath, int model, const String& parGenPath) {
    return Byte_Map_File_Refusal(Rec_Info_Desc, framesPath, infoPath, model, parGenPath);
}

TRow_Check CAN_Send_Info_Refusal(const String& framesPath, const String& infoPath, int model, const String& parGenPath) {
    return Byte_Map_File_Refusal(Sen_Info_Desc, framesPath, infoPath, model, parGenPath);
}

TRow_Check SDO_Server_Refusal(const String& path, const String& parGenPath) {
    return CANopen_File_Refusal(SDO_Server_Editor, path, parGenPath);
}
TRow_Check SDO_Client_Refusal(const String& path, const String& parGenPath) {
    return CANopen_File_Refusal(SDO_Client_Editor, path, parGenPath);
}
TRow_Check PDO_Refusal(const String& path, const String& parGenPath) {
    return CANopen_File_Refusal(PDO_Editor, path, parGenPath);
}

TRow_Check NodeGuard_File_Refusal(const String& path) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows rows = Rows_Of(root, NodeGuard_Table);
        if (TRow_Check r = First_Gap({{&rows, &NodeGuard_Table}}, NodeGuard_Lead_Text)) return r;
        return NodeGuard_Refusal(rows);
    });
}

TRow_Check ReStart_File_Refusal(const String& path) {
    // Goes straight to the editor's refusal without a separate gap check.
    return Judge(path, [&](const TXmlNode& root) { return ReStart_Refusal(Rows_Of(root, ReStart_Table)); });
}

TRow_Check J1939_Rec_Frames_Refusal(const String& path) {
    return PGN_Receive_File_Refusal(J1939_Receive_Editor, J1939_Receive_Rules, path);
}
TRow_Check J1939_Send_Frames_Refusal(const String& path) {
    return PGN_Transmit_File_Refusal(J1939_Transmit_Editor, J1939_Transmit_Rules, path);
}
TRow_Check NMEA_Rec_Frames_Refusal(const String& path) {
    return PGN_Receive_File_Refusal(NMEA_Receive_Editor, NMEA_Receive_Rules, path);
}
TRow_Check NMEA_Send_Frames_Refusal(const String& path) {
    return PGN_Transmit_File_Refusal(NMEA_Transmit_Editor, NMEA_Transmit_Rules, path);
}

TRow_Check DMX_Default_Values_Refusal(const String& path, int mostChannels) {
    // mostChannels limits the rows read to the channels the image holds.
    return Judge(path, [&](const TXmlNode& root) { return DMX_Refusal(Rows_Of(root, DMX_Table, mostChannels)); });
}

TRow_Check SNMP_Trap_Refusal(const String& path, int model, const String& parGenPath) {
    return Judge(path, [&](const TXmlNode& root) {
        const TMemory_Rows read = Rows_Of(root, SNMP_Read_Table);
        // The M-Bus master model has no write map.
        const TMemory_Rows write = model == 21 ? TMemory_Rows(1, 1) : Rows_Of(root, SNMP_Write_Table);
        if (TRow_Check r = First_Gap({{&read, &SNMP_Read_Table}, {&write, &SNMP_Write_Table}}, SNMP_Lead_Text)) return r;
        const bool conversionShown = SNMP_Column_Setup(model, SNMP_Map_Type(parGenPath)).Conversion_Shown;
        std::vector<String> descriptions;
        return SNMP_Refusal(read, write, conversionShown, descriptions);
    });
}
