#include "tables/Table_Write.h"

#include "framework/Dialogs.h"
#include "framework/XmlDoc.h"
#include "tables/Table_Frame.h"
#include "tables/Table_Read.h"

#include <algorithm>
#include <map>
#include <optional>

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

void Count_Rows(const std::vector<TXmlNode>& held, std::map<String, int>& rows, int& count) {
    for (const TXmlNode& row : held) {
        ++rows[Row_Key(row)];
        ++count;
    }
}

void Collect_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables, std::map<String, int>& rows,
                  int& count) {
    if (tables.empty()) return Collect_Rows(root, rows, count);
    Count_Rows(Held_Rows(root, tables), rows, count);
}

}  // namespace

std::vector<TXmlNode> Held_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables) {
    std::vector<TXmlNode> held;
    auto take = [&held](const TXmlNode& container, const TTableDesc& table) {
        const TColumnDesc* key = Column_At(table, table.Key_Col);
        for (const TXmlNode& row : container.Children()) {
            // A row without a key its table gives no default for ends
            // nothing: the doors refuse the file for it, and it is the file's.
            const std::optional<String> k = key ? Read_Key(row.Attribute(key->Attribute), key->Missing_Default)
                                                : std::nullopt;
            if (k && Is_End_Key(table, *k)) break;
            held.push_back(row);
        }
    };
    for (const TTableDesc* t : tables)
        if (!t->Container) take(root, *t);
    for (const TXmlNode& element : root.Children())
        for (const TTableDesc* t : tables)
            if (t->Container && element.NodeName() == t->Container) {
                take(element, *t);
                break;
            }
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

bool Write_Table_File(TShow_Guard& guard, const TXmlDocument& doc, const String& path) {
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
