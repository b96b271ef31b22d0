#pragma once
// What the four description-file writers share: reading numbers by the
// number rule, and saving a list of lines whole in the file's encoding.

#include "framework/System.h"
#include "framework/XmlDoc.h"
#include "shell/Table_Key_Rows.h"

#include <initializer_list>
#include <optional>
#include <vector>

// A description file that cannot be made from the project's data (a
// character the file's encoding cannot hold, a required value that does not
// read). The message says what and where; nothing has been written.
class EDescFileError : public Exception {
public:
    using Exception::Exception;
};

// Raises EDescFileError, in sentence, when the root of the file at path holds
// an element that the editor of the tables named cannot show, naming the
// file and the element in the words the image builder refuses it with
// (Unshown_Elements): nothing is described from a file its editor cannot
// show whole.
void Refuse_Unshown_Elements(const String& path, const TXmlNode& root,
                             std::initializer_list<const char16_t*> tables, int sentence);

// Raises EDescFileError when a filled row stands below the empty key that
// ends the table of the file at path (root: its document element), or when
// a row before that key lacks a key its editor has no default for, naming
// the file and the row in the words the image builder refuses it with, in
// the writer's sentence (a Lang_Table text whose %1 takes those words).
// Such a table is what the editor refuses and the builder does not build.
void Refuse_Table_Gap(const String& path, const TXmlNode& root, const TKey_Table& table, int sentence);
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
// Raises EDescFileError, in sentence, naming the first row of the file at
// path that its editor refuses (by the editor's own checks, for the project
// the globals name), as Update Device refuses it: a data sheet describes
// only rows the converter is given. A file that cannot be read gives no
// refusal here: the writer's own reading says why.
void Refuse_Judged_Rows(TJudged_File file, const String& path, int sentence);

// The number rule (leading blanks, sign, decimal or "$"/"0x" hexadecimal).
// False when the text does not read as a whole number.
bool Read_Number(const String& text, int& value);
// The number of a text that may be missing; Default when it is missing or
// does not read.
int Number_Or(const std::optional<String>& text, int Default);

enum class TDescEncoding {
    Utf8,     // no byte-order mark
    Utf8Bom,  // EF BB BF first
    Latin1,   // ISO 8859-1, as the GSDML files that declare it
    Ansi,     // the single-byte code page of GSD, EDS and MIB files (Windows-1252)
};

// The lines, each ended by CR LF (the last one too), in the encoding, written
// whole and atomically. A character the encoding cannot hold raises
// EDescFileError naming it and its line, and nothing is written; a file that
// cannot be created raises EFCreateError and leaves the old one.
void Save_Desc_Lines(const String& path, const std::vector<String>& lines, TDescEncoding encoding);
// The bytes Save_Desc_Lines writes.
ByteString Encode_Desc_Lines(const std::vector<String>& lines, TDescEncoding encoding);

// "U+20AC" and the character itself, for messages.
String Describe_Char(char32_t c);

// Shows why a description file was not written, in an error box titled as
// the desktop titles errors.
void Show_Desc_Error(const Exception& e);
