#pragma once
// What every table editor shares, without a window: the version comment
// written into each file, the reset of a table before its show, the delete
// question, and the handling of a failure while a window is shown. Reading a
// table (Table_Read.h), keeping the rows beyond its grid (Kept_Rows.h),
// checking it (Table_Check.h) and writing it (Table_Write.h) are units of
// their own, included here for the editors.

#include "framework/Files.h"
#include "framework/System.h"
#include "framework/XmlDoc.h"
#include "shell/UComon.h"
#include "tables/Kept_Rows.h"
#include "tables/Table_Check.h"
#include "tables/Table_Desc.h"
#include "tables/Table_Read.h"
#include "tables/Table_Write.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

class TXmlDocument;
class TXmlNode;

// Editors that write a version comment; Version_Comment gives it by model.
enum class TTableEditor {
    CAN_Frames,
    DeviceNet,
    Modbus_Master,
    Modbus_TCP_Master,
    J1939,
    NMEA_2000,
    CANopen,
    DMX,
    SNMP,
};
// The text of the comment after the root, e.g. "SW_VERSION = 1.100".
String Version_Comment(TTableEditor editor, int model);

// Column 0 of data row r := r, every data column (hidden included) := empty.
void Reset_Table(IRowGrid& grid, const TTableDesc& table);

// Column 0 of data row r := r, every data column (hidden included) :=
// empty, and no rows kept: before a show reads the file.
void Reset_Rows(ITable_Rows& rows, const TTableDesc& table);

// The delete question (text then the row number); on Yes the rows below
// move up with every data column and the first kept row takes the grid's
// last. False when the user said No.
bool Confirm_Delete_Row(ITable_Rows& rows, int row, const String& question);

// A window's show steps, run so that a failure shows its text in an error box
// and skips the remaining steps; the window opens with what was loaded. OK
// then asks, No by default, before replacing the file with what was read,
// and before replacing a file that changed on disk since the show.
class TShow_Guard {
public:
    // Runs the steps that show the window's file at path; false when one of
    // them failed. What stands at path is taken before any step reads it, so
    // that a change while it is read is a change at OK too.
    template <class Steps>
    bool Run(const String& path, Steps&& steps) {
        Begin(path);
        try {
            steps();
            return true;
        } catch (const Exception& e) {
            Report(e);
            return false;
        }
    }
    // A step that reads sizes from the general parameters: a failure is told
    // with what it leaves unchecked, and the show goes on with the defaults
    // the step found in place, so that the table file is still read.
    template <class Step>
    void Sizes(Step&& step) {
        try {
            step();
        } catch (const Exception& e) {
            Report_Sizes(e);
        }
    }
    bool Incomplete() const { return incomplete_; }
    // The file held elements the show does not read, the first of them
    // named by words (Unshown_Element_Words: the words every other door
    // refuses the file in): the show says them, and OK asks before it writes
    // the file without those elements, naming them again.
    void Unshown(const String& words);
    // The same for elements among the root's children, named with the path
    // the show read.
    void Unshown(const std::vector<TUnshown_Element>& elements);
    // The tables the file holds, by which OK's questions count the rows
    // it would drop as the image builder and the description writers read
    // them (Held_Rows); without them every element with attributes counts.
    void Read_As(std::vector<const TTableDesc*> tables) { tables_ = std::move(tables); }
    // An editor that names no tables: the elements it writes under the root
    // with their attributes, so that OK's question names an element of
    // another name (a <Notes> a hand edit added) as a note, and OK writes
    // back the notes of the elements it writes, each at its place.
    void Writes_Elements(std::vector<TWritten_Element> elements);
    std::span<const TTableDesc* const> Tables() const { return tables_; }
    std::span<const TWritten_Element> Elements() const { return elements_; }
    // The file held rows the show does not read (those of a file whose rows
    // follow another file: the byte maps the frames, the offsets the
    // network; the write map of the M-Bus master): question is the text OK asks with
    // (%1 the file, %2 the rows that would go, %3 the rows it holds), saying
    // what the show left unread. A failure of the show asks its own.
    void Unread(int elements, int question);
    // After validation and before writing the replacement to path: true to
    // go on. One question at most, No by default, naming the file: when what
    // stands at path is not what the show found there (another configurator
    // on the project, a hand edit), how many of the rows it holds now the
    // replacement drops or changes, or that it changed; else, after a failed
    // show, how many of its rows the replacement drops or changes; else,
    // naming the first note the file holds (First_Note), which the
    // replacement drops. A file deleted meanwhile, or a replacement that
    // holds every row of a file the show could not read whole, needs no
    // question.
    bool Confirm_Replace(const String& path, const TXmlDocument& replacement) const;
    // The replacement now stands at path: a later OK compares with it.
    void Written(const String& path);

private:
    void Begin(const String& path);
    void Report(const Exception& e);
    static void Report_Sizes(const Exception& e);
    bool Changed_Since_Shown(const String& path, const TFileIdentity& now) const;
    bool incomplete_ = false;
    int partial_question_ = 0;  // the text OK asks with after an incomplete show, set with incomplete_
    String unshown_;            // the words that named an element the show did not read, for that question
    std::vector<const TTableDesc*> tables_;
    std::vector<TWritten_Element> elements_;
    std::vector<String> known_;  // their names
    String path_;            // the file the show read
    TFileIdentity shown_;    // what stood there when the show began
};
