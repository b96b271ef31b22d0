#pragma once
// The table editors' own checks over a project's table file, for the
// readers that stand below the editors: the description writers. They judge
// a file's rows as its editor's OK and Update Device do, so that a data
// sheet never describes a row the converter is not given. The editors live
// above those writers, so the program hands their checks down once at its
// start (tables' Install_Table_File_Judge).
//
// Usage (a description writer):
//   if (TRow_Check r = Judge_Table_File(TJudged_File::PDO_CANopen, path))
//       ... Row_Refusal_Words(path, *r) ...

#include "shell/Table_Key_Rows.h"

#include <functional>

// The table files a description writer reads.
enum class TJudged_File {
    SNMP_Trap,
    PDO_CANopen,
    SDO_Server_CANopen,
    J1939_Rec_Frames,
    J1939_Send_Frames,
    NMEA_Rec_Frames,
    NMEA_Send_Frames,
};

using TTable_File_Judge = std::function<TRow_Check(TJudged_File file, const String& path)>;

void Set_Table_File_Judge(TTable_File_Judge judge);
// The first row of the file at path that its editor refuses; nothing where
// it refuses none, where the file cannot be read (its reader says why) or
// where no judge was handed down.
TRow_Check Judge_Table_File(TJudged_File file, const String& path);
