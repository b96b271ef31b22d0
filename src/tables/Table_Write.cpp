#include "tables/Table_Write.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "tables/Table_Frame.h"
#include "tables/Table_Notes.h"
#include "tables/Table_Read.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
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
        const TKept_Row written = Row_As_Written(rows, r);
        TXmlNode row = container.AddChild(written.Element);
        for (const TXmlAttribute& a : written.Attributes) row.SetAttribute(a.Name, a.Value);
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

// The element, as an editor without tables writes it; nullptr for one it does not write.
const TWritten_Element* Written_As(std::span<const TWritten_Element> elements, const String& name) {
    for (const TWritten_Element& e : elements)
        if (e.Name == name) return &e;
    return nullptr;
}

bool Is_Element_Note(const TWritten_Element& element, const String& name) {
    return std::find(element.Attributes.begin(), element.Attributes.end(), name) == element.Attributes.end();
}

// The child elements of parent by name, each name's in file order.
std::map<String, std::vector<TXmlNode>> By_Name(const TXmlNode& parent) {
    std::map<String, std::vector<TXmlNode>> named;
    for (const TXmlNode& c : parent.Children()) named[c.NodeName()].push_back(c);
    return named;
}

// The element of parent that stands for the `index`-th of that name (by_name
// of parent); null when there is none.
TXmlNode Nth(const std::map<String, std::vector<TXmlNode>>& by_name, const String& name, std::size_t index) {
    const auto it = by_name.find(name);
    return it != by_name.end() && index < it->second.size() ? it->second[index] : TXmlNode();
}

void Set_Attributes(TXmlNode element, const std::vector<TXmlAttribute>& attributes) {
    for (const TXmlAttribute& a : element.Attributes()) element.RemoveAttribute(a.Name);
    for (const TXmlAttribute& a : attributes) element.SetAttribute(a.Name, a.Value);
}

// The editors without tables write their elements in the places of the
// file's (the offsets follow the slaves, the byte maps the frames, each by
// position): the k-th element of a name under an element stands for the
// k-th of that name under the element it stands for. Each takes back the
// notes of the one it stands for, where they stood.
void Keep_In_Place(const TXmlNode& from, const TXmlNode& to, std::span<const TWritten_Element> elements) {
    const std::map<String, std::vector<TXmlNode>> read = By_Name(from);
    std::map<String, std::size_t> seen;
    for (const TXmlNode& element : to.Children()) {
        const String name = element.NodeName();
        const std::size_t k = seen[name]++;
        const TWritten_Element* w = Written_As(elements, name);
        const TXmlNode was = Nth(read, name, k);
        if (!w || !was) continue;
        const std::vector<TXmlAttribute> now = element.Attributes();
        const std::vector<TXmlAttribute> kept =
            With_Notes(now, was.Attributes(), [w](const String& a) { return Is_Element_Note(*w, a); });
        if (kept.size() != now.size()) Set_Attributes(element, kept);
        // As deep as the editor writes: the replacement's depth bounds it.
        Keep_In_Place(was, element, elements);
    }
}

// Every note of an element the replacement does not write any more, and of
// the elements the editor writes inside it (a slave's node with its byte
// lists and their rows).
void Lost_With(const TXmlNode& gone, const TXmlNode& parent, std::span<const TWritten_Element> elements,
               std::vector<TLost_Attribute>& lost) {
    // A hand-made file may nest without end: no recursion.
    std::vector<std::pair<TXmlNode, String>> stack{{gone, parent.NodeName()}};
    while (!stack.empty()) {
        const auto [element, where] = stack.back();
        stack.pop_back();
        const TWritten_Element* w = Written_As(elements, element.NodeName());
        if (!w) continue;  // no element the editor writes: a note of its own
        for (const TXmlAttribute& a : element.Attributes())
            if (Is_Element_Note(*w, a.Name)) lost.push_back({a.Name, where});
        const std::vector<TXmlNode> children = element.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, element.NodeName()});
    }
}

void Lost_In_Place(const TXmlNode& from, const TXmlNode& to, std::span<const TWritten_Element> elements,
                   std::vector<TLost_Attribute>& lost) {
    const std::map<String, std::vector<TXmlNode>> written = By_Name(to);
    std::map<String, std::size_t> seen;
    for (const TXmlNode& was : from.Children()) {
        const String name = was.NodeName();
        const std::size_t k = seen[name]++;
        const TWritten_Element* w = Written_As(elements, name);
        if (!w) continue;
        const TXmlNode now = Nth(written, name, k);
        if (!now) {
            Lost_With(was, from, elements, lost);
            continue;
        }
        for (const TXmlAttribute& a : was.Attributes())
            if (Is_Element_Note(*w, a.Name) && now.Attribute(a.Name) != a.Value)
                lost.push_back({a.Name, from.NodeName()});
        Lost_In_Place(was, now, elements, lost);
    }
}

// A note of a row: its table, its name and its value. Rows that carry the
// same note are alike for it: which of them a note went from, the words
// that name it are the same.
using TRow_Note = std::tuple<std::size_t, String, String>;

// Each note of the rows of the tables under root as the doors read them
// (Held_Table_Rows: a row after the one that ends its table is none, and
// goes as the rows do), in file order, with the element its row stands in.
// An element among them that is no row (a <Notes>) is a note of its own.
template <class Each>
void For_Each_Row_Note(const TXmlNode& root, std::span<const TTableDesc* const> tables, Each&& each) {
    for (const THeld_Row& h : Held_Table_Rows(root, tables)) {
        const TTableDesc& table = *tables[h.Table];
        if (!Is_Table_Row(h.Row, table)) continue;
        const String where = table.Container ? String(table.Container) : root.NodeName();
        for (const TXmlAttribute& a : h.Row.Attributes())
            if (Is_Row_Note(table, a.Name)) each(TRow_Note{h.Table, a.Name, a.Value}, where);
    }
}

}  // namespace

std::vector<TLost_Attribute> Row_Attributes_Lost(const TXmlDocument& old, const TXmlDocument& replacement,
                                                 std::span<const TTableDesc* const> tables,
                                                 std::span<const TWritten_Element> elements) {
    std::vector<TLost_Attribute> lost;
    const TXmlNode from = old.DocumentElement(), to = replacement.DocumentElement();
    if (!from) return lost;
    if (tables.empty()) {
        if (!elements.empty()) Lost_In_Place(from, to, elements, lost);
        return lost;
    }
    // A note is written only with the row it was read with, once: those the
    // replacement lacks went with their rows.
    std::map<TRow_Note, int> written;
    if (to) For_Each_Row_Note(to, tables, [&](const TRow_Note& n, const String&) { ++written[n]; });
    For_Each_Row_Note(from, tables, [&](const TRow_Note& n, const String& where) {
        int& left = written[n];
        if (left > 0)
            --left;
        else
            lost.push_back({std::get<1>(n), where});
    });
    return lost;
}

void Keep_Hand_Attributes(const String& path, TXmlDocument& doc, std::span<const TWritten_Element> elements) {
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
    if (!elements.empty()) return Keep_In_Place(from, to, elements);
    for (TXmlNode element : to.Children()) {
        // A row carries its columns, and its notes from its show (Save_Rows); a table element nothing of its own.
        const String name = element.NodeName();
        if (!element.Attributes().empty() || Count_Named(to, name) != 1 || Count_Named(from, name) != 1) continue;
        Copy_Missing_Attributes(from.ChildNode(name), element);
    }
}

bool Write_Table_File(TShow_Guard& guard, TXmlDocument& doc, const String& path) {
    Keep_Hand_Attributes(path, doc, guard.Elements());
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
