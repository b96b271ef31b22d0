/*
 * Builds, places and shows the refusals of table rows at OK. Gap_Refusal, Capacity_Refusal and
 * Kept_Key_Refusal each turn one row into a TRow_Check through Cell_Refusal, or give nothing.
 * Refuse_Row shows a refusal: it selects the refused cell in its grid, or it adds the number of a
 * row kept beyond the grid, and then gives false. No_Gap runs Kept_Key_Refusal over every table
 * before any Gap_Refusal, so a kept row without its key in a later table is shown ahead of a gap
 * in an earlier one.
 */
#include "tables/Table_Check.h"

#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

namespace {

// The texts of the frame's checks.
constexpr int Kept_Row_Text = 1330, Kept_Note_Text = 1331, Kept_Key_Text = 1318;
// The builder's refusal of a table past what the converter holds, and the
// sentence a row past it says that in.
constexpr int Capacity_Text = 1122, Capacity_Row_Text = 1388;

// An empty tail always matches. The size test keeps compare from starting before the first
// character.
bool Ends_With(const String& text, const String& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

String Container_Of(const TTableDesc& table) { return table.Container ? String(table.Container) : String(); }

// Matches the refusal's attribute against each column's file attribute. With no match it falls
// back to the key column, or to column 1 in a table without a key, so Select_Cell always gets a
// column.
int Column_Of_Attribute(const TTableDesc& table, const String& attribute) {
    for (const TColumnDesc& c : table.Columns)
        if (attribute == c.Attribute) return c.Col;
    return table.Key_Col == No_Key_Col ? 1 : table.Key_Col;
}

}  // namespace

String Row_Message(const String& lead, int row, const String& detail, int limit) {
    String text = lead + IntToStr(row) + detail;
    // The limit is added only after these two exact endings. Lead "Row ", row 4, a detail ending
    // "between 1 and " and limit 8 give "Row 4…between 1 and 8". With any other detail the limit
    // is ignored.
    if (Ends_With(detail, u"between 0 and ") || Ends_With(detail, u"between 1 and ")) text += IntToStr(limit);
    return text;
}

void Row_Error(const String& lead, int row, const String& detail, int limit) {
    MessageDlg(Row_Message(lead, row, detail, limit), mtError, TMsgDlgButtons{mbOK});
}

// Compares each pair once. An empty or one-element list gives true without a box.
bool All_Different(const std::vector<String>& texts, const String& message) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i] == texts[j]) {
                MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
                return false;
            }
    return true;
}

int Gap_Row(const IRowGrid& rows, const TTableDesc& table) {
    // Without a key column no row ends the table, so there is no gap.
    if (table.Key_Col == No_Key_Col) return 0;
    // Calls the overload that takes the key-rows view and Key_Trimmed, so a key of blanks ends the
    // table only when trimming is set.
    return Gap_Row(TGrid_Key_Rows(rows, table), table.Key_Trimmed);
}

TRow_Check Gap_Refusal(const IRowGrid& rows, const TTableDesc& table, const String& lead) {
    const int row = Gap_Row(rows, table);
    if (!row) return std::nullopt;
    const TColumnDesc* key = Column_At(table, table.Key_Col);
    // The header names the key column in the message. It is empty when the key column is not among
    // the described columns.
    const String header = key ? Lang_Table[key->Header_Text] : String();
    return Cell_Refusal(table, rows, row, table.Key_Col, Gap_Message(lead, row, header));
}

int Rows_To_End(const IRowGrid& rows, const TTableDesc& table) {
    // With a row count of 6 and an empty key in row 3, the loop stops at r = 3 and gives 2. With
    // no end row, r reaches 6 and the result is 5.
    int r = 1;
    while (r < rows.GetRowCount() && !Is_End_Row(rows, table, r)) ++r;
    return r - 1;
}

TRow_Check Capacity_Refusal(std::initializer_list<TCounted_Table> tables, TRow_Capacity capacity, const String& lead,
                            int already) {
    // The count carries on from already and runs across the tables in order, so a row is refused
    // by where it falls in the converter's whole table.
    int count = already;
    for (const TCounted_Table& t : tables) {
        const int end = Rows_To_End(t.Rows, t.Table) + 1;
        for (int r = 1; r < end; ++r) {
            // A row that Counts rejects does not advance the count.
            if (t.Counts && !t.Counts(t.Rows, r)) continue;
            // With Most 4 and already 2, a table's rows 1 and 2 bring the count to 3 and 4. Row 3
            // makes 5 and is refused.
            if (++count <= capacity.Most) continue;
            const String limit =
                Lang_Message(Capacity_Text, {IntToStr(capacity.Most), Lang_Table[capacity.Words]});
            const int col = t.Table.Key_Col == No_Key_Col ? 1 : t.Table.Key_Col;
            TRow_Check refusal =
                Cell_Refusal(t.Table, t.Rows, r, col, Row_Message(lead, r, Lang_Message(Capacity_Row_Text, {limit})));
            // Marks this refusal as one of capacity. The other refusals here keep the Past_Limit
            // that Cell_Refusal gave them.
            refusal->Past_Limit = true;
            return refusal;
        }
    }
    return std::nullopt;
}

TRow_Check File_Gap_Refusal(const TXmlNode& root, const TXmlNode& container, const TTableDesc& table,
                            const String& lead) {
    TRow_Check gap = Gap_Refusal(File_Rows(container, table), table, lead);
    // Names the file's document element, as the file rules' Judge does.
    if (gap) gap->Root = root.NodeName();
    return gap;
}

void Refuse_Followed_Gap(const String& path, const TRow_Refusal& gap, int sentence) {
    // Throws, so the show never returns normally from here.
    throw Exception(Lang_Message(sentence, {Row_Refusal_Words(path, gap)}));
}

bool Refuse_Row(const TRow_Check& refusal, std::initializer_list<TShown_Table> tables) {
    if (!refusal) return true;
    String message = refusal->Message;
    for (const TShown_Table& t : tables) {
        // Only the first table whose container matches is used. A refusal of a table that is not
        // listed still reaches the error box, without a selection.
        if (refusal->Table != Container_Of(t.Table)) continue;
        const TAll_Rows all(t.Rows);
        // TAll_Rows numbers the kept rows after the grid's rows. Is_Kept is true for the rows
        // beyond the grid.
        if (all.Is_Kept(refusal->Row)) {
            // No grid row shows it: the user learns where it is and how to reach it.
            message += u"\n\n" + Lang_Message(Kept_Row_Text, {IntToStr(refusal->Row), IntToStr(all.Shown())});
        } else {
            // Show runs first, so the selection lands in a grid that is in view.
            if (t.Show) t.Show();
            t.Rows.Select_Cell(refusal->Row, Column_Of_Attribute(t.Table, refusal->Attribute));
        }
        break;
    }
    MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
    return false;
}

TRow_Check Kept_Key_Refusal(const ITable_Rows& rows, const TTableDesc& table, const String& lead) {
    const TColumnDesc* key = Column_At(table, table.Key_Col);
    if (!key) return std::nullopt;
    const TAll_Rows all(rows);
    // A table that ends in the grid holds no kept row: those are judged as a gap.
    for (int r = 1; r <= all.Shown(); ++r)
        if (Is_End_Row(all, table, r)) return std::nullopt;
    // Kept row i becomes row Shown() + 1 + i. With 10 rows shown, kept index 0 is row 11.
    for (int i = 0; i < rows.Kept().Count(); ++i) {
        const std::optional<String> k = Read_Key(rows.Kept().Attribute(i, key->Attribute), key->Missing_Default);
        const int row = all.Shown() + 1 + i;
        if (!k)
            return Cell_Refusal(table, all, row, table.Key_Col,
                                Row_Message(lead, row, Lang_Message(Kept_Key_Text, {key->Attribute})));
        // The first kept key that ends the table stops the scan, so the rows below it are not
        // checked.
        if (Is_End_Key(table, *k)) return std::nullopt;
    }
    return std::nullopt;
}

bool No_Gap(std::initializer_list<TShown_Table> tables, const String& lead) {
    for (const TShown_Table& t : tables)
        if (TRow_Check r = Kept_Key_Refusal(t.Rows, t.Table, lead)) return Refuse_Row(r, {t});
    for (const TShown_Table& t : tables)
        if (TRow_Check r = Gap_Refusal(TAll_Rows(t.Rows), t.Table, lead)) return Refuse_Row(r, {t});
    return true;
}

String Kept_Rows_Note(std::span<const ITable_Rows* const> tables) {
    int kept = 0;
    for (const ITable_Rows* t : tables) kept += t->Kept().Count();
    // With nothing kept, the note is empty.
    return kept ? Lang_Message(Kept_Note_Text, {IntToStr(kept)}) : String();
}

String Kept_Rows_Note(std::initializer_list<const ITable_Rows*> tables) {
    // The span views the list's own array, which lives for this call.
    return Kept_Rows_Note(std::span<const ITable_Rows* const>(tables.begin(), tables.size()));
}
