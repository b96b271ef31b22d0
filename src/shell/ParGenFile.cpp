#include "shell/ParGenFile.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "shell/ParGenSchema.h"

#include <algorithm>

namespace {

struct TResolved {
    TParGenEncoding Encoding;
    TParGenReading Reading;
    String Missing;
    std::span<const std::u16string_view> List;
};

// The element as the current model holds it, or its plain table entry when
// the model does not hold it (other readers may still ask).
bool Resolve(const String& element, TResolved& out) {
    if (const TParGenItem* item = ParGen_Model_Item(Model_Code, element)) {
        out = {item->Encoding, item->Reading, item->Missing, item->Element->List};
        return true;
    }
    if (const TParGenElement* e = ParGen_Find_Element(element)) {
        out = {e->Encoding, TParGenReading::Plain, String(e->Missing), e->List};
        return true;
    }
    return false;
}

// A default as it is written: list texts as their entry's text.
String Written_Form(const TResolved& r, const String& value) {
    if (r.Encoding == TParGenEncoding::ListText) {
        int pos = StrToIntDef(value, 0);
        if (pos >= 0 && pos < int(r.List.size())) return String(r.List[pos]);
    }
    return value;
}

}  // namespace

namespace {

// The comment the writer puts after the root, naming the version that wrote it.
constexpr std::u16string_view Version_Comment = u"SW_VERSION = ";

bool Is_Version_Comment(const String& text) {
    return text.compare(0, Version_Comment.size(), Version_Comment) == 0;
}

bool Is_Note(const TXmlNode& node) {
    return node.Kind() == TXmlNodeKind::Comment || node.Kind() == TXmlNodeKind::ProcessingInstruction;
}

TParGenNote Note(const TXmlNode& node, TParGenNote::TPlace place, const String& before = String()) {
    return {place, before, node.Value(), node.Target()};
}

// The notes within the first element of each name the file holds, before
// or after its text.
void Read_Notes_Within(const TXmlNode& root, std::vector<TParGenNote>& notes) {
    std::vector<String> seen;
    for (const TXmlNode& element : root.Children()) {
        const String name = element.NodeName();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;  // a later copy goes whole
        seen.push_back(name);
        bool after_text = false;
        for (const TXmlNode& part : element.ChildNodes()) {
            if (part.Kind() == TXmlNodeKind::Text) after_text = true;
            if (!Is_Note(part)) continue;
            notes.push_back(Note(part, TParGenNote::Within, name));
            notes.back().After_Text = after_text;
        }
    }
}

std::vector<TParGenNote> Read_Notes(const TXmlDocument& doc) {
    std::vector<TParGenNote> notes;
    const TXmlNode root = doc.DocumentElement();
    TParGenNote::TPlace outside = TParGenNote::Before_Root;
    bool version_seen = false;
    for (const TXmlNode& top : doc.TopLevelNodes()) {
        if (top == root) {
            outside = TParGenNote::After_Root;
            continue;
        }
        if (!Is_Note(top)) continue;
        // Only the first comment after the root that names a version is the writer's own.
        if (outside == TParGenNote::After_Root && !version_seen && top.Kind() == TXmlNodeKind::Comment &&
            Is_Version_Comment(top.Value())) {
            version_seen = true;
            continue;
        }
        notes.push_back(Note(top, outside));
    }
    // A note inside the root belongs to the element after it.
    std::vector<TParGenNote> pending;
    for (const TXmlNode& child : root.ChildNodes()) {
        if (Is_Note(child)) {
            pending.push_back(Note(child, TParGenNote::Inside));
        } else if (child.Kind() == TXmlNodeKind::Element) {
            for (TParGenNote& n : pending) n.Before = child.NodeName();
            notes.insert(notes.end(), pending.begin(), pending.end());
            pending.clear();
        }
    }
    notes.insert(notes.end(), pending.begin(), pending.end());
    Read_Notes_Within(root, notes);
    return notes;
}

}  // namespace

TParGenFile TParGenFile::Load(const String& path) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    TParGenFile file;
    file.notes_ = Read_Notes(doc);
    TXmlNode root = doc.DocumentElement();
    for (const TXmlNode& child : root.Children()) {
        String name = child.NodeName();
        if (file.values_.count(name) || file.unreadable_.count(name)) continue;  // the first element of a name is the one read
        String text;
        // An element whose text cannot be taken counts as missing, but it still
        // hides later elements of the same name.
        if (child.TryText(text)) file.values_.emplace(name, text);
        else file.unreadable_.insert(name);
    }
    return file;
}

std::optional<String> TParGenFile::Raw(const String& element) const {
    auto it = values_.find(element);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

String TParGenFile::Text(const String& element) const {
    if (auto raw = Raw(element)) return *raw;
    TResolved r;
    if (Resolve(element, r)) return Written_Form(r, r.Missing);
    return String();
}

int TParGenFile::Number(const String& element) const { return StrToIntDef(Text(element), -1); }

bool TParGenFile::Flag(const String& element) const { return Text(element) == u"1"; }

int TParGenFile::Position(const String& element) const {
    TResolved r;
    if (!Resolve(element, r)) return StrToIntDef(Text(element), -1);
    const int fallback = StrToIntDef(r.Missing, 0);
    auto raw = Raw(element);
    if (!raw) return fallback;
    if (r.Reading == TParGenReading::ZeroOrOther) return *raw == u"0" ? 0 : 1;
    if (r.Encoding == TParGenEncoding::ListText) return ParGen_List_Text_Code(*raw, r.List);
    int pos = StrToIntDef(*raw, -1);
    // A position outside the fixed list would select nothing; it reads as the default.
    if (pos < 0 || (!r.List.empty() && pos >= int(r.List.size()))) return fallback;
    return pos;
}

int TParGenFile::SNMP_Version() const {
    int version = 2;
    for (int i = 0; i < 3; ++i) {
        String name = u"SNMP_VERSION" + String(1, Char(u'1' + i));
        auto raw = Raw(name);
        if (raw && *raw == u"1") version = i;
    }
    return version;
}

std::vector<String> TParGenFile::Changed_And_Replaced(const TParGenFile& As_Read, const TParGenFile& On_Disk,
                                                      const TParGenFile& Values) {
    std::vector<String> names;
    for (const auto& [name, text] : On_Disk.values_)
        if (As_Read.Raw(name) != text && Values.Raw(name) != text) names.push_back(name);
    // An element whose text cannot be taken is written back as text, if at all.
    for (const String& name : On_Disk.unreadable_)
        if (!As_Read.unreadable_.count(name)) names.push_back(name);
    return names;
}

void TParGenFile::Set(const String& element, const String& text) {
    values_[element] = text;
    unreadable_.erase(element);
}

TParGenFile TParGenFile::New_Project() {
    TParGenFile file;
    for (const auto& item : ParGen_Model_Items(Model_Code)) {
        TResolved r{item.Encoding, item.Reading, item.Missing, item.Element->List};
        file.values_[String(item.Element->Name)] = Written_Form(r, item.NewProject);
    }
    return file;
}

namespace {

void Add_Note(TXmlNode& element, const TParGenNote& n) {
    if (n.Target.empty()) element.AddComment(n.Text);
    else element.AddInstruction(n.Target, n.Text);
}

void Add_Top_Note(TXmlDocument& doc, const TParGenNote& n) {
    const bool before = n.Place == TParGenNote::Before_Root;
    if (!n.Target.empty()) doc.AddInstruction(n.Target, n.Text, before);
    else if (before) doc.AddCommentBeforeRoot(n.Text);
    else doc.AddComment(n.Text);
}

// An element with the notes that stood within it, before and after its text.
void Add_Element(TXmlNode& root, const String& name, const String& text, const std::vector<TParGenNote>& notes) {
    TXmlNode element = root.AddChild(name);
    for (const TParGenNote& n : notes)
        if (n.Place == TParGenNote::Within && n.Before == name && !n.After_Text) Add_Note(element, n);
    element.AddText(text);
    for (const TParGenNote& n : notes)
        if (n.Place == TParGenNote::Within && n.Before == name && n.After_Text) Add_Note(element, n);
}

// The document is rebuilt from nothing: the root, the model's elements in
// order, then the version comment after the root; the notes where they stood.
void Build_Document(const TParGenFile& file, TXmlDocument& doc) {
    TXmlNode root = doc.CreateRoot(u"Par_Gen");
    const std::vector<TParGenNote>& notes = file.Notes();
    std::vector<bool> placed(notes.size(), false);
    auto place_inside = [&](const String& before) {
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (!placed[i] && notes[i].Place == TParGenNote::Inside && notes[i].Before == before) {
                Add_Note(root, notes[i]);
                placed[i] = true;
            }
    };
    for (const auto& item : ParGen_Model_Items(Model_Code)) {
        String name(item.Element->Name);
        place_inside(name);
        Add_Element(root, name, item.Encoding == TParGenEncoding::Fixed ? item.Missing : file.Text(name), notes);
    }
    // Notes before elements the model does not write, and those at the end.
    // (Those within such an element go with it, which the form's question names.)
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (!placed[i] && notes[i].Place == TParGenNote::Inside) Add_Note(root, notes[i]);
    for (const TParGenNote& n : notes)
        if (n.Place == TParGenNote::Before_Root) Add_Top_Note(doc, n);
    doc.AddComment(String(Version_Comment) + ParGen_Version(Model_Code));
    for (const TParGenNote& n : notes)
        if (n.Place == TParGenNote::After_Root) Add_Top_Note(doc, n);
}

}  // namespace

std::string TParGenFile::SaveToUtf8() const {
    TXmlDocument doc;
    Build_Document(*this, doc);
    return doc.SaveToUtf8();
}

void TParGenFile::Save(const String& path) const {
    TXmlDocument doc;
    Build_Document(*this, doc);
    doc.SaveToFile(path);
}
