#include "tables/Table_Write.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "tables/Table_Frame.h"
#include "tables/Table_Read.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

// A row as compared with another: its attributes by name, as every reader
// takes them, whatever their order in the element.
String Row_Key(const TXmlNode& row) {
    std::vector<TXmlAttribute> attributes = row.Attributes();
    std::sort(attributes.begin(), attributes.end(),
              [](const TXmlAttribute& a, const TXmlAttribute& b) { return a.Name < b.Name; });
    String key;
    for (const TXmlAttribute& a : attributes) key += a.Name + u'\x1F' + a.Value + u'\x1E';
    return key;
}

// Every element that carries attributes: the rows (roots and tables carry none).
void Collect_Rows(const TXmlNode& node, std::map<String, int>& rows, int& count) {
    for (const TXmlNode& child : node.Children()) {
        if (!child.Attributes().empty()) {
            ++rows[Row_Key(child)];
            ++count;
        }
        Collect_Rows(child, rows, count);
    }
}

// A row of a table as the doors read it: each column's text as its
// reading takes it (a missing attribute as the column's default), whatever
// the order of the attributes and whatever else the element carries, in
// the table it stands in.
String Row_Key(const TXmlNode& row, const TTableDesc& table, std::size_t tableIndex) {
    String key = IntToStr(static_cast<int>(tableIndex)) + u'\x1D';
    for (const TColumnDesc& c : table.Columns) {
        std::optional<String> text = row.Attribute(c.Attribute);
        if (!text && c.Missing_Default) text = String(c.Missing_Default);
        // A missing attribute without a default: no door reads the row alike.
        if (!text) key += u'\x1F';
        else key += (c.Door_Reading ? c.Door_Reading(*text) : *text);
        key += u'\x1E';
    }
    return key;
}

struct THeld_Row {
    TXmlNode Row;
    std::size_t Table;  // its index among the tables
};

// The rows of the tables under root as the doors read them, each with its table.
std::vector<THeld_Row> Held_Table_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables) {
    std::vector<THeld_Row> held;
    auto take = [&held, tables](const TXmlNode& container, std::size_t t) {
        const TTableDesc& table = *tables[t];
        const TColumnDesc* key = Column_At(table, table.Key_Col);
        for (const TXmlNode& row : container.Children()) {
            // A row without a key its table gives no default for ends
            // nothing: the doors refuse the file for it, and it is the file's.
            const std::optional<String> k = key ? Read_Key(row.Attribute(key->Attribute), key->Missing_Default)
                                                : std::nullopt;
            if (k && Is_End_Key(table, *k)) break;
            held.push_back({row, t});
        }
    };
    for (std::size_t t = 0; t < tables.size(); ++t)
        if (!tables[t]->Container) take(root, t);
    for (const TXmlNode& element : root.Children())
        for (std::size_t t = 0; t < tables.size(); ++t)
            if (tables[t]->Container && element.NodeName() == tables[t]->Container) {
                take(element, t);
                break;
            }
    return held;
}

void Collect_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables, std::map<String, int>& rows,
                  int& count) {
    if (tables.empty()) return Collect_Rows(root, rows, count);
    for (const THeld_Row& h : Held_Table_Rows(root, tables)) {
        ++rows[Row_Key(h.Row, *tables[h.Table], h.Table)];
        ++count;
    }
}

}  // namespace

std::vector<TXmlNode> Held_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables) {
    std::vector<TXmlNode> held;
    for (const THeld_Row& h : Held_Table_Rows(root, tables)) held.push_back(h.Row);
    return held;
}

void Save_Rows(TXmlNode container, const ITable_Rows& rows) {
    const TTableDesc& table = rows.File_Table();
    const IRowGrid& grid = rows.Shown();
    const int count = grid.GetRowCount();
    for (int r = 1; r < count && !Is_End_Row(grid, table, r); ++r) {
        TXmlNode row = container.AddChild(table.Row_Element);
        for (const TColumnDesc& c : table.Columns) row.SetAttribute(c.Attribute, grid.GetCellEx(c.Col, r));
    }
    for (const TKept_Row& kept : rows.Kept().Rows()) {
        TXmlNode row = container.AddChild(kept.Element);
        for (const TXmlAttribute& a : kept.Attributes) row.SetAttribute(a.Name, a.Value);
    }
}

void Build_Table_Document(TXmlDocument& doc, const char16_t* root, const String& version,
                          std::initializer_list<TTableGrid> tables) {
    TXmlNode r = doc.CreateRoot(root);
    doc.AddComment(version);
    for (const TTableGrid& t : tables) {
        const TTableDesc& table = t.Rows.File_Table();
        TXmlNode container = table.Container ? r.AddChild(table.Container) : r;
        if (t.Write_Rows) Save_Rows(container, t.Rows);
    }
}

TRows_Lost Rows_Lost(const String& path, const TXmlDocument& replacement, std::span<const TTableDesc* const> tables) {
    TXmlDocument old;
    old.LoadFromFile(path);
    return Rows_Lost(old, replacement, tables);
}

TRows_Lost Rows_Lost(const TXmlDocument& old, const TXmlDocument& replacement, std::span<const TTableDesc* const> tables) {
    TRows_Lost r;
    std::map<String, int> held;
    Collect_Rows(old.DocumentElement(), tables, held, r.Held);
    int written = 0;
    std::map<String, int> kept;
    Collect_Rows(replacement.DocumentElement(), tables, kept, written);
    for (const auto& [key, count] : held) {
        const auto it = kept.find(key);
        r.Lost += std::max(0, count - (it == kept.end() ? 0 : it->second));
    }
    return r;
}

namespace {

void Copy_Missing_Attributes(const TXmlNode& from, TXmlNode to) {
    for (const TXmlAttribute& a : from.Attributes())
        if (!to.HasAttribute(a.Name)) to.SetAttribute(a.Name, a.Value);
}

int Count_Named(const TXmlNode& parent, const String& name) {
    int n = 0;
    for (const TXmlNode& c : parent.Children()) n += c.NodeName() == name ? 1 : 0;
    return n;
}

}  // namespace

namespace {

// An attribute of a row that no column of its table writes on any model:
// a hand edit's note, which the doors do not read.
bool Is_Hand_Attribute(const String& name, const TTableDesc& table, std::span<const String> columns) {
    for (const TColumnDesc& c : table.Columns)
        if (name == c.Attribute) return false;
    return std::find(columns.begin(), columns.end(), name) == columns.end();
}

std::vector<TXmlAttribute> Hand_Attributes(const TXmlNode& row, const TTableDesc& table, std::span<const String> columns) {
    std::vector<TXmlAttribute> hand;
    for (const TXmlAttribute& a : row.Attributes())
        if (Is_Hand_Attribute(a.Name, table, columns)) hand.push_back(a);
    return hand;
}

// The rows of from that carry a hand edit's attributes, paired with the rows
// of to that stand for them: first the row that reads alike in the same
// table, then, for a row the user changed, the row at its place there.
// A row of from left unpaired went (or changed beyond its place).
struct TRow_Pair {
    TXmlNode From, To;  // To null: unpaired
    std::size_t Table;  // its index among the tables
};

std::vector<TRow_Pair> Pair_Noted_Rows(const TXmlNode& from, const TXmlNode& to, std::span<const TTableDesc* const> tables,
                                       std::span<const String> columns) {
    const std::vector<THeld_Row> old_rows = Held_Table_Rows(from, tables);
    const std::vector<THeld_Row> new_rows = Held_Table_Rows(to, tables);
    // The place of each row within its table.
    auto places = [&tables](const std::vector<THeld_Row>& rows) {
        std::vector<int> at(rows.size());
        std::vector<int> next(tables.size(), 0);
        for (std::size_t i = 0; i < rows.size(); ++i) at[i] = next[rows[i].Table]++;
        return at;
    };
    const std::vector<int> old_at = places(old_rows), new_at = places(new_rows);
    std::vector<TRow_Pair> pairs;
    std::vector<std::size_t> noted;  // indexes into old_rows
    for (std::size_t i = 0; i < old_rows.size(); ++i)
        if (!Hand_Attributes(old_rows[i].Row, *tables[old_rows[i].Table], columns).empty()) noted.push_back(i);
    if (noted.empty()) return pairs;
    // Each row's reading once, so that a file of many noted rows pairs them in N log N.
    auto key_of = [&tables](const THeld_Row& h) { return Row_Key(h.Row, *tables[h.Table], h.Table); };
    std::map<String, std::vector<std::size_t>> new_by_key;  // the rows of to that read alike, last first
    std::vector<String> new_keys(new_rows.size());
    for (std::size_t j = new_rows.size(); j-- > 0;) {
        new_keys[j] = key_of(new_rows[j]);
        new_by_key[new_keys[j]].push_back(j);
    }
    std::map<String, int> old_keys;
    for (const THeld_Row& h : old_rows) ++old_keys[key_of(h)];
    std::vector<bool> taken(new_rows.size(), false);
    std::vector<std::size_t> pair_of(old_rows.size(), new_rows.size());
    for (std::size_t i : noted) {
        // The key carries the table's index: a row that reads alike stands in the same table.
        const auto it = new_by_key.find(key_of(old_rows[i]));
        if (it == new_by_key.end() || it->second.empty()) continue;
        pair_of[i] = it->second.back();
        it->second.pop_back();
        taken[pair_of[i]] = true;
    }
    // The rows of to by table and place.
    std::map<std::pair<std::size_t, int>, std::size_t> new_at_place;
    for (std::size_t j = 0; j < new_rows.size(); ++j) new_at_place[{new_rows[j].Table, new_at[j]}] = j;
    for (std::size_t i : noted) {
        if (pair_of[i] != new_rows.size()) continue;
        const auto it = new_at_place.find({old_rows[i].Table, old_at[i]});
        if (it == new_at_place.end() || taken[it->second]) continue;
        // A row the doors read alike to another old row is that row's, not this one's.
        if (old_keys.count(new_keys[it->second])) continue;
        taken[it->second] = true;
        pair_of[i] = it->second;
    }
    for (std::size_t i : noted)
        pairs.push_back({old_rows[i].Row, pair_of[i] == new_rows.size() ? TXmlNode() : new_rows[pair_of[i]].Row,
                         old_rows[i].Table});
    return pairs;
}

}  // namespace

std::vector<TLost_Attribute> Row_Attributes_Lost(const TXmlDocument& old, const TXmlDocument& replacement,
                                                 std::span<const TTableDesc* const> tables,
                                                 std::span<const String> columns) {
    std::vector<TLost_Attribute> lost;
    const TXmlNode from = old.DocumentElement(), to = replacement.DocumentElement();
    if (!from || !to || tables.empty()) return lost;
    for (const TRow_Pair& p : Pair_Noted_Rows(from, to, tables, columns)) {
        const TTableDesc* table = tables[p.Table];
        for (const TXmlAttribute& a : Hand_Attributes(p.From, *table, columns))
            if (!p.To || p.To.Attribute(a.Name) != a.Value)
                lost.push_back({a.Name, table->Container ? String(table->Container) : from.NodeName()});
    }
    return lost;
}

void Keep_Hand_Attributes(const String& path, TXmlDocument& doc, std::span<const TTableDesc* const> tables,
                          std::span<const String> columns) {
    TXmlDocument old;
    try {
        if (!FileExists(path)) return;
        old.LoadFromFile(path);
    } catch (const Exception&) {
        return;  // the guard's question says why the file cannot be read
    }
    const TXmlNode from = old.DocumentElement();
    TXmlNode to = doc.DocumentElement();
    if (!from || !to || from.NodeName() != to.NodeName()) return;
    // The editors write no attribute on these, so each one is a hand edit's.
    Copy_Missing_Attributes(from, to);
    for (TXmlNode element : to.Children()) {
        // A row carries its columns; a table element nothing of its own.
        const String name = element.NodeName();
        if (!element.Attributes().empty() || Count_Named(to, name) != 1 || Count_Named(from, name) != 1) continue;
        Copy_Missing_Attributes(from.ChildNode(name), element);
    }
    // A row's own notes go back with it, after its columns.
    for (const TRow_Pair& p : Pair_Noted_Rows(from, to, tables, columns)) {
        if (!p.To) continue;
        for (const TXmlAttribute& a : Hand_Attributes(p.From, *tables[p.Table], columns))
            if (!p.To.HasAttribute(a.Name)) TXmlNode(p.To).SetAttribute(a.Name, a.Value);
    }
}

bool Write_Table_File(TShow_Guard& guard, TXmlDocument& doc, const String& path) {
    Keep_Hand_Attributes(path, doc, guard.Tables(), guard.Known_Columns());
    if (!guard.Confirm_Replace(path, doc)) return false;
    try {
        doc.SaveToFile(path);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    guard.Written(path);
    return true;
}

bool Check_And_Save(TShow_Guard& guard, const std::function<bool()>& check,
                    const std::function<void(TXmlDocument&)>& build, const String& path) {
    if (!check()) return false;
    TXmlDocument doc;
    build(doc);
    return Write_Table_File(guard, doc, path);
}
