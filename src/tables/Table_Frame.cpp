#include "tables/Table_Frame.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/Table_Notes.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The version each editor writes by model; a row with no models covers
// every other model of the editor.
struct TVersion_Row {
    TTableEditor Editor;
    std::vector<int> Models;
    const char16_t* Version;
};

const TVersion_Row Version_Table[] = {
    {TTableEditor::CAN_Frames, {0}, u"1.113"},
    {TTableEditor::CAN_Frames, {15}, u"1.202"},
    {TTableEditor::CAN_Frames, {27, 34}, u"1.000"},
    {TTableEditor::DeviceNet, {1}, u"1.102"},
    {TTableEditor::Modbus_Master, {4}, u"1.813"},
    {TTableEditor::Modbus_Master, {18, 1018}, u"1.700"},
    {TTableEditor::Modbus_Master, {25}, u"1.000"},
    {TTableEditor::Modbus_Master, {30}, u"1.001"},
    {TTableEditor::Modbus_TCP_Master, {11}, u"1.200"},
    {TTableEditor::Modbus_TCP_Master, {19}, u"1.505"},
    {TTableEditor::J1939, {6}, u"1.206"},
    {TTableEditor::J1939, {14}, u"1.100"},
    {TTableEditor::J1939, {32}, u"1.000"},
    {TTableEditor::NMEA_2000, {7}, u"1.003"},
    {TTableEditor::NMEA_2000, {28}, u"1.000"},
    {TTableEditor::CANopen, {33}, u"1.001"},
    {TTableEditor::CANopen, {}, u"1.508"},
    {TTableEditor::DMX, {22}, u"1.002"},
    {TTableEditor::DMX, {29}, u"1.000"},
    {TTableEditor::SNMP, {15}, u"1.202"},
    {TTableEditor::SNMP, {16}, u"1.103"},
    {TTableEditor::SNMP, {17}, u"1.100"},
    {TTableEditor::SNMP, {18, 1018}, u"1.700"},
    {TTableEditor::SNMP, {19}, u"1.505"},
    {TTableEditor::SNMP, {20}, u"1.200"},
    {TTableEditor::SNMP, {21}, u"1.201"},
    {TTableEditor::SNMP, {30, 33}, u"1.001"},
    {TTableEditor::SNMP, {32, 34, 35}, u"1.000"},
    {TTableEditor::SNMP, {}, u"1.202"},
};

// The texts of the frame's own messages.
constexpr int Unreadable_Replace_Text = 1097, Partial_Replace_Text = 1098, Sizes_Text = 1099;
// What a show says of an element it does not read and of a row it cannot
// load, and what OK then asks before it writes the file without the element.
constexpr int Unshown_Shown_Text = 1960, Missing_Shown_Text = 1961, Unshown_Replace_Text = 1962;
// The questions before replacing a file changed on disk since the show.
constexpr int Changed_Text = 1351, Changed_Unreadable_Text = 1352, Changed_Rows_Text = 1366;
// The question before OK drops the notes of a file its show read whole.
constexpr int Note_Replace_Text = 1980;

bool Ask_Default_No(const String& question) {
    return MessageBox(0, question, u"Confirm", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The question before replacing the file at path with the replacement: how
// many of the rows it holds now would go, after a change on disk since the
// show or, in the words of partial, after a show that could not read it
// whole. Empty when a file not changed since loses no row.
String Replace_Question(const String& path, const TXmlDocument& replacement, bool changed, int partial,
                        const String& unshown, std::span<const TTableDesc* const> tables) {
    try {
        const TRows_Lost r = Rows_Lost(path, replacement, tables);
        // The elements the show did not read go whatever rows they hold.
        if (!changed && partial == Unshown_Replace_Text)
            return Lang_Message(Unshown_Replace_Text, {unshown, IntToStr(r.Lost), IntToStr(r.Held)});
        if (r.Lost > 0)
            return Lang_Message(changed ? Changed_Rows_Text : partial, {path, IntToStr(r.Lost), IntToStr(r.Held)});
        return changed ? Lang_Message(Changed_Text, {path}) : String();
    } catch (const Exception& e) {
        return Lang_Message(changed ? Changed_Unreadable_Text : Unreadable_Replace_Text, {path, e.Message()});
    }
}

// The question before replacing the file at path, which the show read whole
// and which did not change since, when it holds notes that the
// replacement, written from the tables, drops: every kind of them is named.
// Empty when it holds none.
// Every note of old that the replacement drops: those beside the rows, and
// a row's own attributes that go with their row.
std::vector<TTable_Note> Notes_Dropped(const TXmlDocument& old, const TXmlDocument& replacement,
                                       std::span<const TTableDesc* const> tables, std::span<const String> known,
                                       std::span<const TWritten_Element> elements) {
    std::vector<TTable_Note> notes = All_Notes(old, tables, known);
    for (const TLost_Attribute& a : Row_Attributes_Lost(old, replacement, tables, elements))
        notes.push_back({TNote_Kind::Row_Attribute, a.Name, a.Where});
    return notes;
}

String Note_Question(const String& path, const TXmlDocument& replacement, std::span<const TTableDesc* const> tables,
                     std::span<const String> known, std::span<const TWritten_Element> elements) {
    try {
        TXmlDocument old;
        old.LoadFromFile(path);
        const std::vector<TTable_Note> notes = Notes_Dropped(old, replacement, tables, known, elements);
        if (notes.empty()) return String();
        const TRows_Lost r = Rows_Lost(old, replacement, tables);
        return Lang_Message(Note_Replace_Text, {Note_Words(path, notes), IntToStr(r.Lost), IntToStr(r.Held)});
    } catch (const Exception& e) {
        return Lang_Message(Unreadable_Replace_Text, {path, e.Message()});
    }
}

// The notes of the file at path that a replacement drops, in words that end
// a sentence, to go before another question; empty when it holds none or
// cannot be read (the question then says why). Those inside an element the
// show did not read go with that element, which the question names.
String Notes_Going(const String& path, const TXmlDocument& replacement, std::span<const TTableDesc* const> tables,
                   std::span<const String> known, std::span<const TWritten_Element> elements) {
    try {
        TXmlDocument old;
        old.LoadFromFile(path);
        std::vector<TTable_Note> notes = Notes_Dropped(old, replacement, tables, known, elements);
        std::erase_if(notes, [](const TTable_Note& n) { return n.In_Unread_Element; });
        return notes.empty() ? String() : Note_Words(path, notes) + u". ";
    } catch (const Exception&) {
        return String();
    }
}

}  // namespace

String Version_Comment(TTableEditor editor, int model) {
    const TVersion_Row* fallback = nullptr;
    for (const TVersion_Row& row : Version_Table) {
        if (row.Editor != editor) continue;
        if (row.Models.empty()) fallback = &row;
        for (int m : row.Models)
            if (m == model) return String(u"SW_VERSION = ") + row.Version;
    }
    // No editor is opened for a model outside its table; the comment is for
    // information only, so an unknown model gets the editor's other version.
    return String(u"SW_VERSION = ") + (fallback ? fallback->Version : u"");
}

void Reset_Table(IRowGrid& grid, const TTableDesc& table) {
    // Every fixed row is written: one repaint when done, not one a cell.
    grid.BeginUpdate();
    struct TRelease {
        IRowGrid& grid;
        ~TRelease() { grid.EndUpdate(); }
    } release{grid};
    const int rows = grid.GetRowCount();
    for (int r = 1; r < rows; ++r) {
        grid.SetCellEx(0, r, IntToStr(r));
        for (const TColumnDesc& c : table.Columns) grid.SetCellEx(c.Col, r, String());
    }
}

void Reset_Rows(ITable_Rows& rows, const TTableDesc& table) {
    rows.Kept().Clear();
    rows.Origins().Clear();
    Reset_Table(rows.Shown(), table);
}

bool Confirm_Delete_Row(ITable_Rows& rows, int row, const String& question) {
    if (MessageDlg(question + IntToStr(row), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return false;
    Table_Delete_Row(rows, row);
    return true;
}

void TShow_Guard::Begin(const String& path) {
    incomplete_ = false;
    partial_question_ = Partial_Replace_Text;
    unshown_.clear();
    path_ = path;
    shown_ = FileIdentityOf(path);
}

void TShow_Guard::Writes_Elements(std::vector<TWritten_Element> elements) {
    elements_ = std::move(elements);
    known_.clear();
    for (const TWritten_Element& e : elements_) known_.push_back(e.Name);
}

void TShow_Guard::Unshown(const String& words) {
    MessageDlg(Lang_Message(Unshown_Shown_Text, {words}), mtWarning, TMsgDlgButtons{mbOK});
    if (incomplete_) return;
    incomplete_ = true;
    partial_question_ = Unshown_Replace_Text;
    unshown_ = words;
}

void TShow_Guard::Unshown(const std::vector<TUnshown_Element>& elements) {
    if (!elements.empty()) Unshown(Unshown_Element_Words(path_, elements.front()));
}

void TShow_Guard::Unread(int elements, int question) {
    if (elements <= 0) return;
    // The first reason found is the one the question gives.
    if (!incomplete_) partial_question_ = question;
    incomplete_ = true;
}

void TShow_Guard::Report(const Exception& e) {
    // A file that could not be read whole: that is what OK asks about.
    incomplete_ = true;
    partial_question_ = Partial_Replace_Text;
    // A row the show cannot load is named as the image builder names it.
    if (const auto* missing = dynamic_cast<const EMissing_Key*>(&e)) {
        MessageDlg(Lang_Message(Missing_Shown_Text, {Missing_Key_Words(path_, missing->Missing())}), mtError,
                   TMsgDlgButtons{mbOK});
        return;
    }
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
}

void TShow_Guard::Report_Sizes(const Exception& e) {
    MessageDlg(Lang_Message(Sizes_Text, {e.Message()}), mtWarning, TMsgDlgButtons{mbOK});
}

bool TShow_Guard::Changed_Since_Shown(const String& path, const TFileIdentity& now) const {
    // A file that no show of this window found is one that appeared since.
    return path != path_ || now != shown_;
}

void TShow_Guard::Written(const String& path) {
    path_ = path;
    shown_ = FileIdentityOf(path);
    incomplete_ = false;
    partial_question_ = Partial_Replace_Text;
    unshown_.clear();
}

bool TShow_Guard::Confirm_Replace(const String& path, const TXmlDocument& replacement) const {
    const TFileIdentity now = FileIdentityOf(path);
    // Nothing at the name: nothing to lose, also when it was deleted since the show.
    if (now.Standing == TFileIdentity::Nothing) return true;
    const bool changed = Changed_Since_Shown(path, now);
    if (!changed && !incomplete_) {
        // The notes a hand edit put beside the rows go only on a Yes.
        const String question = Note_Question(path, replacement, tables_, known_, elements_);
        return question.empty() || Ask_Default_No(question);
    }
    // Writing would drop rows the user has not seen: those another
    // configurator on the project or a hand edit wrote since the show, or
    // those a failed show did not read. He is told which file and how much of
    // it would go, and must say Yes himself; one question covers both.
    const String question = Replace_Question(path, replacement, changed, partial_question_, unshown_, tables_);
    // The notes go with the rows; the question names them too, and asks
    // where no row goes.
    const String notes = Notes_Going(path, replacement, tables_, known_, elements_);
    if (question.empty() && notes.empty()) return true;
    return Ask_Default_No(question.empty() ? Note_Question(path, replacement, tables_, known_, elements_)
                                           : notes + question);
}
