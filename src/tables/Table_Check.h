#pragma once
// Checking a table's rows at OK: the message form of a refused row, the rule
// that no filled row stands below the key that ends its table, and how a
// window shows a refusal: a row the grid shows is brought into view with the
// refused cell selected and given the keyboard; a row kept beyond the grid
// is named by its number.
//
// Every check takes a table's rows through one IRowGrid: for an editor the
// rows of TAll_Rows (the grid's, then the kept ones), for the builder the
// file's rows (File_Rows), so that both judge the same rows alike.

#include "framework/System.h"
#include "tables/Kept_Rows.h"
#include "tables/Row_Refusal.h"
#include "tables/Table_Desc.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

// The message of a failed row check: lead, row number and detail joined
// without separators; after a detail that ends in "between 0 and " or
// "between 1 and " the limit follows.
String Row_Message(const String& lead, int row, const String& detail, int limit = 0);
// Shows it in an error box.
void Row_Error(const String& lead, int row, const String& detail, int limit = 0);

// Compares every pair as exact texts; on the first equal pair shows message
// alone (no row) and gives false.
bool All_Different(const std::vector<String>& texts, const String& message);

// The first row whose key ends the table while a row below it still holds
// text (check boxes aside), which saving would drop; 0 when there is none.
// The rule is the one every reader of the table files keeps (shell's
// Gap_Row), over the grid's rows.
int Gap_Row(const IRowGrid& rows, const TTableDesc& table);
// The same as a refusal of the row's key cell, with the lead of the table's
// row messages.
TRow_Check Gap_Refusal(const IRowGrid& rows, const TTableDesc& table, const String& lead);

// How many rows of a table the converter holds, and the Lang_Table text that
// names them in the image builder's refusal (text 1122).
struct TRow_Capacity {
    int Most;
    int Words;
};

// One table that a capacity counts: its rows and columns, and which of its
// rows the builder counts (every row up to the key that ends the table when
// Counts is empty).
struct TCounted_Table {
    const IRowGrid& Rows;
    const TTableDesc& Table;
    std::function<bool(const IRowGrid&, int)> Counts = {};
};

// The rows a table holds up to the key that ends it (every row of a table
// without a key): those the image builder builds.
int Rows_To_End(const IRowGrid& rows, const TTableDesc& table);

// The rows the converter holds, counted as the image builder counts them:
// the tables in order, each up to the key that ends it, after already rows
// counted elsewhere (another file the converter holds in the same table).
// The first counted row past capacity.Most is refused on its key cell (its
// first column without a key) in the builder's words: lead, the row's
// number, then text 1388 around text 1122 with the capacity's words.
TRow_Check Capacity_Refusal(std::initializer_list<TCounted_Table> tables, TRow_Capacity capacity, const String& lead,
                            int already = 0);

// The gap of a table as its editor's OK refuses it, over every row of a file
// (root: its document element; container: the table's element), for the
// editors whose rows follow another editor's file (the byte maps the frames,
// the offsets the DeviceNet network): such a file is refused at their show.
TRow_Check File_Gap_Refusal(const TXmlNode& root, const TXmlNode& container, const TTableDesc& table,
                            const String& lead);
// Raises that refusal at a show: the followed file at path, its row and the
// words of its editor, as the image builder refuses that file, in sentence
// (a Lang_Table text whose %1 takes those words).
[[noreturn]] void Refuse_Followed_Gap(const String& path, const TRow_Refusal& gap, int sentence);

// A table of a window as OK judges it: its rows, its grid's columns, and
// what brings its grid into view (its tab sheet; nothing for a window of one
// grid).
struct TShown_Table {
    ITable_Rows& Rows;
    const TTableDesc& Table;
    std::function<void()> Show = {};
};
// Shows a refusal of one of the tables' rows in an error box: a row of the
// grid is brought into view and its refused cell selected and focused; a kept
// row is named as one beyond the grid. True when nothing was refused.
bool Refuse_Row(const TRow_Check& refusal, std::initializer_list<TShown_Table> tables);

// The first row kept beyond the grid that lacks its key attribute where the
// table gives no default for a missing one, before the key that ends the
// table: the rule the show keeps for the rows it loads into the grid, and
// every reader of the file for every row (Read_Key). Refused on its key with
// the lead of the table's row messages and text 1318.
TRow_Check Kept_Key_Refusal(const ITable_Rows& rows, const TTableDesc& table, const String& lead);

// OK's first check: the tables in order, each over its shown and kept rows;
// the first kept row without its key (as the image builder reads the tables
// in order, key by key), then the first gap, is refused as Refuse_Row shows
// it. False then.
bool No_Gap(std::initializer_list<TShown_Table> tables, const String& lead);

// What a window tells of the rows kept beyond its grids; empty when there
// are none.
String Kept_Rows_Note(std::span<const ITable_Rows* const> tables);
String Kept_Rows_Note(std::initializer_list<const ITable_Rows*> tables);
