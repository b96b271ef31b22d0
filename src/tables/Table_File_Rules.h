#pragma once
// The checks each table editor runs at OK, run over a project's table file
// as it stands, without a window. The image builder and the description
// writers run them over every table file they read, so that neither builds
// nor describes a row that the row's own editor refuses; the rules
// themselves stay in the editors' units.
//
// Each reads the file's rows as its editor does, with two differences: every
// row is taken (the editor judges the rows kept beyond its grid too), and a
// missing attribute without a default reads as an empty cell instead of
// ending the reading. Limits that the editor sizes from "ParGen.xml" at each
// show are sized the same way. As at the editor's OK, a filled row below the
// empty key that ends a table is refused first (Gap_Refusal), then the rows
// up to that key are judged.
//
// A file that does not exist, cannot be read or lacks a table element gives
// no refusal here: the builder's own reading of it reports that.
//
// Usage:
//   if (TRow_Check r = ModbusM_SetAccess_Refusal(path, model, parGenPath))
//       ... r->Row, r->Attribute, r->Value, r->Message ...

#include "tables/Row_Refusal.h"

TRow_Check ModbusM_SetAccess_Refusal(const String& path, int model, const String& parGenPath);
TRow_Check ModbusTCPM_SetAccess_Refusal(const String& path, int model, const String& parGenPath);

TRow_Check DNETM_Net_Refusal(const String& path);
// The offsets of the slaves of the network file.
TRow_Check DNETM_DefOff_Refusal(const String& netPath, const String& defOffPath, const String& parGenPath);

// The frames of both directions share the converter's table: each file is
// judged with the other's frames as they stand (none for a missing file).
TRow_Check CAN_Rec_Frames_Refusal(const String& path, const String& sendPath);
TRow_Check CAN_Send_Frames_Refusal(const String& path, const String& recPath);
// The byte maps of the frames of the frames file.
TRow_Check CAN_Rec_Info_Refusal(const String& framesPath, const String& infoPath, int model, const String& parGenPath);
TRow_Check CAN_Send_Info_Refusal(const String& framesPath, const String& infoPath, int model, const String& parGenPath);

TRow_Check SDO_Server_Refusal(const String& path, const String& parGenPath);
TRow_Check SDO_Client_Refusal(const String& path, const String& parGenPath);
TRow_Check PDO_Refusal(const String& path, const String& parGenPath);
TRow_Check NodeGuard_File_Refusal(const String& path);
TRow_Check ReStart_File_Refusal(const String& path);

TRow_Check J1939_Rec_Frames_Refusal(const String& path);
TRow_Check J1939_Send_Frames_Refusal(const String& path);
TRow_Check NMEA_Rec_Frames_Refusal(const String& path);
TRow_Check NMEA_Send_Frames_Refusal(const String& path);

// The rows of the channels the image holds (mostChannels).
TRow_Check DMX_Default_Values_Refusal(const String& path, int mostChannels);

TRow_Check SNMP_Trap_Refusal(const String& path, int model, const String& parGenPath);
