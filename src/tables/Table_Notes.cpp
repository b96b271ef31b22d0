#include "tables/Table_Notes.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <vector>

namespace {

// The question's words for a note, and for each kind.
constexpr int Note_Words_Text = 1981, Comment_Text = 1982, Instruction_Text = 1983, Text_Text = 1984,
              Element_Text = 1985, Where_Text = 1986, Document_Type_Text = 1993,
              Row_Attribute_Text = 1992;
// A note is named in a question box: a long one is cut there.
constexpr std::size_t Most_Shown = 60;

// What the editors write after the root, and write anew.
constexpr const char16_t* Version_Lead = u"SW_VERSION = ";

// Where a node stands, which says whether an element there is a row, a
// table, or a note.
enum class TPlace {
    Free,        // no table known: elements are read through
    Under_Root,  // beside the table elements
    Row_Level,   // in a table's container: rows
    Inside_Row,  // nothing the editor writes stands here
};

struct TStep {
    TXmlNode Node;
    TXmlNode Parent;
    TPlace Place;
    const TTableDesc* Table;  // the table whose container Parent is, at Row_Level
    bool Unread = false;      // inside an element beside the tables that is none of them
};

String Shown(const String& text) {
    String t = Trim(text);
    if (t.size() > Most_Shown) t = t.substr(0, Most_Shown) + u"...";
    return t;
}

// The table whose rows stand in element, the root for rows under it.
const TTableDesc* Table_In(const TXmlNode& root, const TXmlNode& element,
                           std::span<const TTableDesc* const> tables) {
    for (const TTableDesc* t : tables)
        if ((t->Container ? root.ChildNode(t->Container) : root) == element) return t;
    return nullptr;
}

// Where the nodes inside an element stand, and at Row_Level the table.
TPlace Place_Below(const TStep& step, const TXmlNode& root, std::span<const TTableDesc* const> tables,
                   const TTableDesc*& table) {
    table = nullptr;
    switch (step.Place) {
        case TPlace::Under_Root:
            table = Table_In(root, step.Node, tables);
            return table ? TPlace::Row_Level : TPlace::Free;
        case TPlace::Row_Level:
            // One that is no row holds only what is read through (Element_Is_Note).
            return Is_Table_Row(step.Node, *step.Table) ? TPlace::Inside_Row : TPlace::Free;
        default: return TPlace::Free;
    }
}

// The note that node is, where it stands; nothing for a node that is none
// (an element is judged by Element_Is_Note).
std::optional<TTable_Note> Node_Note(const TXmlNode& node, const TXmlNode& parent) {
    const String where = parent.NodeName();
    switch (node.Kind()) {
        case TXmlNodeKind::Comment: return TTable_Note{TNote_Kind::Comment, node.Value(), where};
        case TXmlNodeKind::ProcessingInstruction: {
            const String value = node.Value();
            return TTable_Note{TNote_Kind::Instruction, node.Target() + (value.empty() ? String() : u" " + value), where};
        }
        case TXmlNodeKind::Text:
            if (Trim(node.Value()).empty()) return std::nullopt;
            return TTable_Note{TNote_Kind::Text, node.Value(), where};
        default: return std::nullopt;
    }
}

// An element is a note inside a row, and in a container where it is no row
// and holds a row's worth (attributes, elements or text); one that holds
// only blanks, comments or instructions is read through, its comments being
// the notes.
bool Element_Is_Note(const TStep& step) {
    if (step.Place == TPlace::Inside_Row) return true;
    if (step.Place != TPlace::Row_Level || Is_Table_Row(step.Node, *step.Table)) return false;
    return !Holds_No_Row(step.Node);
}

void Notes_Under(const TXmlNode& root, std::span<const TTableDesc* const> tables, std::span<const String> known,
                 std::vector<TTable_Note>& notes) {
    TPlace top = TPlace::Free;
    const TTableDesc* rootTable = nullptr;
    if (!tables.empty()) {
        rootTable = Table_In(root, root, tables);
        top = rootTable ? TPlace::Row_Level : TPlace::Under_Root;
    }
    std::vector<TStep> stack;
    auto push_children = [&](const TXmlNode& parent, TPlace place, const TTableDesc* table, bool unread) {
        const std::vector<TXmlNode> children = parent.ChildNodes();
        // Last first, so that the notes are met in file order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, parent, place, table, unread});
    };
    push_children(root, top, rootTable, false);
    while (!stack.empty()) {
        const TStep step = stack.back();
        stack.pop_back();
        if (step.Node.Kind() != TXmlNodeKind::Element) {
            if (std::optional<TTable_Note> note = Node_Note(step.Node, step.Parent)) {
                note->In_Unread_Element = step.Unread;
                notes.push_back(*note);
            }
            continue;
        }
        const bool unknown = tables.empty() && !known.empty() &&
                             std::find(known.begin(), known.end(), step.Node.NodeName()) == known.end();
        if (unknown || Element_Is_Note(step)) {
            notes.push_back({TNote_Kind::Element, step.Node.NodeName(), step.Parent.NodeName(), step.Unread});
            continue;
        }
        const TTableDesc* table = nullptr;
        const TPlace below = Place_Below(step, root, tables, table);
        push_children(step.Node, below, table, step.Unread || (step.Place == TPlace::Under_Root && !table));
    }
}

}  // namespace

bool Is_Table_Row(const TXmlNode& element, const TTableDesc& table) {
    if (table.Key_Col == No_Key_Col || element.NodeName() == table.Row_Element) return true;
    return std::any_of(table.Columns.begin(), table.Columns.end(),
                       [&](const TColumnDesc& c) { return element.HasAttribute(c.Attribute); });
}

std::vector<TTable_Note> All_Notes(const TXmlDocument& doc, std::span<const TTableDesc* const> tables,
                                   std::span<const String> known) {
    std::vector<TTable_Note> notes;
    // It stands before the root; the reader keeps it apart from the nodes.
    if (const String type = doc.DocumentType(); !type.empty()) notes.push_back({TNote_Kind::Document_Type, type, String()});
    bool after_root = false, version_seen = false;
    for (const TXmlNode& node : doc.TopLevelNodes()) {
        if (node.Kind() == TXmlNodeKind::Element && !after_root) {
            after_root = true;
            Notes_Under(node, tables, known, notes);
            continue;
        }
        if (after_root && !version_seen && node.Kind() == TXmlNodeKind::Comment &&
            node.Value().rfind(Version_Lead, 0) == 0) {
            version_seen = true;
            continue;
        }
        if (std::optional<TTable_Note> note = Node_Note(node, TXmlNode())) notes.push_back(*note);
    }
    return notes;
}

std::optional<TTable_Note> First_Note(const TXmlDocument& doc, std::span<const TTableDesc* const> tables) {
    const std::vector<TTable_Note> notes = All_Notes(doc, tables);
    if (notes.empty()) return std::nullopt;
    return notes.front();
}

namespace {

String What_Note(const TTable_Note& note) {
    String what;
    switch (note.Kind) {
        case TNote_Kind::Comment: what = Lang_Message(Comment_Text, {Shown(note.Text)}); break;
        case TNote_Kind::Instruction: what = Lang_Message(Instruction_Text, {Shown(note.Text)}); break;
        case TNote_Kind::Text: what = Lang_Message(Text_Text, {Shown(note.Text)}); break;
        case TNote_Kind::Element: what = Lang_Message(Element_Text, {note.Text}); break;
        case TNote_Kind::Row_Attribute: what = Lang_Message(Row_Attribute_Text, {note.Text}); break;
        case TNote_Kind::Document_Type: what = Lang_Message(Document_Type_Text, {u"\"" + Shown(note.Text) + u"\""}); break;
    }
    if (!note.Where.empty()) what += Lang_Message(Where_Text, {note.Where});
    return what;
}

String File_Name(const String& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == String::npos ? path : path.substr(slash + 1);
}

}  // namespace

String Note_Words(const String& path, const TTable_Note& note) {
    return Lang_Message(Note_Words_Text, {File_Name(path), What_Note(note)});
}

String Note_Words(const String& path, std::span<const TTable_Note> notes) {
    String what;
    std::vector<TNote_Kind> named;
    for (const TTable_Note& note : notes) {
        if (std::find(named.begin(), named.end(), note.Kind) != named.end()) continue;
        named.push_back(note.Kind);
        what += (what.empty() ? String() : String(u", ")) + What_Note(note);
    }
    return Lang_Message(Note_Words_Text, {File_Name(path), what});
}
