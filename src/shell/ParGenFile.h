#pragma once
// Read access to a project's general parameters ("ParGen.xml") for every
// stage that uses them: the form, the table editors, the M-Bus editor, the
// image builder and the description-file writers. The element names, their
// encodings, defaults and per-model membership live in one schema table.

#include "framework/System.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

// A note of the file (an XML comment or processing instruction) and where
// it stands: before the root, inside it before the first element of a name
// (Before empty: at its end), within the first element of a name (Before)
// before or after its text, or after the root. The form writes its own
// elements only, but a note the user wrote into the file stays with it.
struct TParGenNote {
    enum TPlace { Before_Root, Inside, Within, After_Root } Place = Inside;
    String Before;
    String Text;
    String Target;  // a processing instruction's; empty for a comment
    bool After_Text = false;  // Within: after the element's text
    bool operator==(const TParGenNote&) const = default;
};

class TParGenFile {
public:
    // Reads the file. Raises EFOpenError when it cannot be opened and
    // EXmlError when it is not a well-formed document or a value refers to
    // an entity of its document type, which the converter does not read;
    // readers decide what to tell the user.
    static TParGenFile Load(const String& path);
    // An empty set: every element reads as missing.
    TParGenFile() = default;

    // The stored text, exactly as written; nullopt when the element is missing
    // or its text cannot be taken.
    std::optional<String> Raw(const String& element) const;
    bool Has(const String& element) const { return Raw(element).has_value(); }

    // The stored text, or the element's "missing" default of the schema for
    // the current Model_Code (flags "0", positions as their decimal default,
    // list texts as the default entry's text).
    String Text(const String& element) const;
    // Text read by the number rule: -1 for text that is not a whole number.
    int Number(const String& element) const;
    // Exactly "1" is on; anything else, or a missing element, is off.
    bool Flag(const String& element) const;
    // A position element (decimal position, or a list text mapped by the
    // code routines); the schema default when missing, not a number, or a
    // position outside the element's fixed list.
    int Position(const String& element) const;
    // The SNMP version list position the three SNMP_VERSION flags select:
    // "3" (2) unless a flag reads "1"; a later one wins.
    int SNMP_Version() const;

    // The elements of On_Disk that were changed there since As_Read was read
    // (As_Read empty when there was no file then) and that writing Values
    // would replace or drop: what a save takes from whoever changed the file.
    static std::vector<String> Changed_And_Replaced(const TParGenFile& As_Read, const TParGenFile& On_Disk,
                                                    const TParGenFile& Values);

    // The file's notes, in document order; the version comment right after
    // the root is the writer's own and no note.
    const std::vector<TParGenNote>& Notes() const { return notes_; }
    void Set_Notes(std::vector<TParGenNote> notes) { notes_ = std::move(notes); }

    // Writing. Set stores an element's text as it is to be written.
    void Set(const String& element, const String& text);
    // A new project's values for the current Model_Code (the form's
    // defaults when no file exists yet).
    static TParGenFile New_Project();
    // The file for the current Model_Code: the root Par_Gen with the model's
    // elements in their order, each from Set (or its default), fixed elements
    // with their constant, then the version comment; each note where it
    // stood (inside the root before the element it stood before, or at the
    // root's end when the model writes no such element). Save replaces the file
    // whole; a failed write raises EFCreateError and leaves the old one.
    std::string SaveToUtf8() const;
    void Save(const String& path) const;

private:
    std::map<String, String> values_;  // takeable elements only
    std::set<String> unreadable_;      // first elements of a name whose text cannot be taken
    std::vector<TParGenNote> notes_;
};
