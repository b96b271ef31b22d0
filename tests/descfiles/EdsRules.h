/*
 * Checks an EDS text and returns one line of text for each rule it breaks, so an empty result
 * means the sheet passed. Violations first reads the text line by line into sections, each holding
 * its keys and values, and also keeps the order in which the section headers appeared. It then
 * checks the sections it needs, the three object lists against the object sections, and each
 * object section, checking a record's or array's entries through check_entry. Last, it compares
 * the PDO counts in DeviceInfo with the PDO communication sections it found. Hex4 and Sub_Name
 * spell section names the way the sheet must spell them, and List_Of says which list an object
 * index belongs in.
 */
#pragma once
// A check of an electronic data sheet against the rules of the CANopen EDS
// format that engineering tools enforce: sections and keys once each, the
// object lists consistent with the object sections, SubNumber equal to the
// sub-sections, sub-index 0 of a record or array the UNSIGNED8 count of its
// entries, known data and access types. Each breach is one line of text.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace eds_rules {

// Keys holds each key's text exactly as written, before the first '=', with no trimming and case
// kept; Line is the line of the section's last header.
struct TSection {
    std::map<std::string, std::string> Keys;
    int Line = 0;
};

inline bool Read_Number(const std::string& text, long& value) {
    // An empty text must be refused here, because strtol would stop at the terminator at once and
    // it would read as a valid 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 takes "0x1A" as hex and "26" as decimal. The whole text must be used up, so "5x"
    // fails, though value already holds 5 when it does.
    value = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// Gives at least four uppercase digits, so 0x18 becomes "0018", the form object section names must
// have.
inline std::string Hex4(long v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04lX", v);
    return b;
}

// The sub-index has no padding: object 0x1A00, sub 10 gives "1A00subA". Only that spelling is
// found.
inline std::string Sub_Name(long object, long sub) {
    char b[16];
    std::snprintf(b, sizeof b, "%04lXsub%lX", object, sub);
    return b;
}

inline bool Valid_Data_Type(long t) {
    // Any code not in this set fails, including 0x0E, 0x17 and everything above 0x1B.
    static const std::set<long> types = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                         0x0D, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x18, 0x19, 0x1A, 0x1B};
    return types.count(t) != 0;
}

inline bool Valid_Access(const std::string& a) {
    // The match is exact and lowercase only.
    return a == "ro" || a == "wo" || a == "rw" || a == "rwr" || a == "rww" || a == "const";
}

// The list the rules keep for an object: 0x1000, 0x1001 and 0x1018 are
// mandatory; the manufacturer's area 0x2000 to 0x5FFF is the manufacturer's;
// the rest of the communication area 0x1000 to 0x1FFF and the device
// profile area 0x6000 to 0x9FFF are optional; no list holds the areas above.
inline std::string List_Of(long object) {
    // This test comes before the range tests, because all three indices also lie in 0x1000 to
    // 0x1FFF; otherwise 0x1018 would come out as OptionalObjects.
    if (object == 0x1000 || object == 0x1001 || object == 0x1018) return "MandatoryObjects";
    if (object >= 0x1000 && object <= 0x1FFF) return "OptionalObjects";
    if (object >= 0x2000 && object <= 0x5FFF) return "ManufacturerObjects";
    if (object >= 0x6000 && object <= 0x9FFF) return "OptionalObjects";
    return "(none)";
}

// The breaches of the data sheet's text (lines ended by CR LF or LF).
inline std::vector<std::string> Violations(const std::string& text) {
    std::vector<std::string> out;
    auto fail = [&out](const std::string& s) { out.push_back(s); };
    std::map<std::string, TSection> sections;
    std::vector<std::string> order;
    std::istringstream in(text);
    std::string line, current;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline splits at LF only, so a CR LF line loses its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            // An unclosed header leaves current as it was, so the keys after it go into the
            // section before it.
            if (line.back() != ']') {
                fail("line " + std::to_string(number) + ": unclosed section name");
                continue;
            }
            current = line.substr(1, line.size() - 2);
            // A repeated section is reported, but both headers fill the same key map, so a key
            // that appears under both is reported too.
            if (sections.count(current)) fail("section [" + current + "] twice");
            sections[current].Line = number;
            order.push_back(current);
            continue;
        }
        const std::size_t eq = line.find('=');
        // A key line before any header, or a line with no '=', is reported.
        if (eq == std::string::npos || current.empty()) {
            fail("line " + std::to_string(number) + " is neither a section nor a key");
            continue;
        }
        const std::string key = line.substr(0, eq);
        // The value is everything after the first '=' and may contain more '='. For a repeated
        // key, emplace keeps the first value.
        if (!sections[current].Keys.emplace(key, line.substr(eq + 1)).second)
            fail("[" + current + "] " + key + " twice");
    }
    // Looks up without inserting and returns null when the section or the key is missing;
    // number_of is false when the value is missing or not fully numeric.
    auto value = [&](const std::string& section, const std::string& key) -> const std::string* {
        auto s = sections.find(section);
        if (s == sections.end()) return nullptr;
        auto k = s->second.Keys.find(key);
        return k == s->second.Keys.end() ? nullptr : &k->second;
    };
    auto number_of = [&](const std::string& section, const std::string& key, long& v) {
        const std::string* t = value(section, key);
        return t && Read_Number(*t, v);
    };
    for (const char* required : {"FileInfo", "DeviceInfo", "MandatoryObjects"})
        if (!sections.count(required)) fail(std::string("no [") + required + "]");

    // The three object lists: SupportedObjects, then 1..N, every object once.
    std::map<long, std::string> listed;
    for (const char* list : {"MandatoryObjects", "OptionalObjects", "ManufacturerObjects"}) {
        if (!sections.count(list)) continue;
        long n = -1;
        if (!number_of(list, "SupportedObjects", n) || n < 0) {
            fail(std::string("[") + list + "] has no SupportedObjects");
            continue;
        }
        // The list must have SupportedObjects plus the keys 1 to n: SupportedObjects=3 needs
        // exactly 4 keys.
        if (static_cast<long>(sections[list].Keys.size()) != n + 1)
            fail(std::string("[") + list + "] lists " + std::to_string(sections[list].Keys.size() - 1) +
                 " objects, SupportedObjects says " + std::to_string(n));
        for (long i = 1; i <= n; ++i) {
            long object = -1;
            // Only entries 1 to n are read; each must hold an index from 0x1000 to 0xFFFF, for
            // example "0x1018".
            if (!number_of(list, std::to_string(i), object) || object < 0x1000 || object > 0xFFFF) {
                fail(std::string("[") + list + "] entry " + std::to_string(i) + " is not an object index");
                continue;
            }
            if (List_Of(object) != list) fail("object " + Hex4(object) + " is in the wrong list [" + list + "]");
            // listed is shared by all three lists, so an object named in two lists is also
            // reported as listed twice.
            if (!listed.emplace(object, list).second) fail("object " + Hex4(object) + " is listed twice");
            if (!sections.count(Hex4(object))) fail("object " + Hex4(object) + " is listed but has no section");
        }
    }
    for (long mandatory : {0x1000L, 0x1001L, 0x1018L}) {
        auto at = listed.find(mandatory);
        // The mandatory objects must be in MandatoryObjects itself; listing one elsewhere also
        // fails here.
        if (at == listed.end() || at->second != "MandatoryObjects")
            fail("mandatory object " + Hex4(mandatory) + " missing");
    }

    // Every object and sub-object section.
    auto check_entry = [&](const std::string& name) {
        // Returns the DataType. It is 0 when the key is absent, and callers use it to check
        // sub-index 0 and an array's entries.
        long t = 0;
        const std::string* access = value(name, "AccessType");
        if (!number_of(name, "DataType", t) || !Valid_Data_Type(t)) fail("[" + name + "] has no valid DataType");
        if (!access || !Valid_Access(*access)) fail("[" + name + "] has no valid AccessType");
        long type = 0;
        // Sub-sections go through this check too, so each entry must say ObjectType 0x7 as well.
        if (!number_of(name, "ObjectType", type) || type != 0x7) fail("[" + name + "] is not a variable");
        const std::string* pdo = value(name, "PDOMapping");
        if (pdo && *pdo != "0" && *pdo != "1") fail("[" + name + "] PDOMapping " + *pdo);
        const std::string* p = value(name, "ParameterName");
        if (!p || p->empty() || p->size() > 241) fail("[" + name + "] has no valid ParameterName");
        long low = 0, high = 0, def = 0;
        // The limits are compared only when both the default and the limit read as numbers; 0x05
        // is treated as UNSIGNED8, so its default must be 0 to 255.
        if (number_of(name, "DefaultValue", def)) {
            if (number_of(name, "LowLimit", low) && def < low) fail("[" + name + "] DefaultValue below LowLimit");
            if (number_of(name, "HighLimit", high) && def > high) fail("[" + name + "] DefaultValue above HighLimit");
            if (t == 0x05 && (def < 0 || def > 0xFF)) fail("[" + name + "] UNSIGNED8 DefaultValue out of range");
        }
        return t;
    };
    int rpdo = 0, tpdo = 0;
    for (const std::string& name : order) {
        // Only four uppercase hex digits name an object section, as Hex4 writes them; the ranges
        // below count receive and transmit PDO sections.
        if (name.size() == 4 && name.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            const long object = std::strtol(name.c_str(), nullptr, 16);
            if (!listed.count(object)) fail("object section [" + name + "] is in no object list");
            if (object >= 0x1400 && object <= 0x15FF) ++rpdo;
            if (object >= 0x1800 && object <= 0x19FF) ++tpdo;
            long type = 0;
            if (!number_of(name, "ObjectType", type)) {
                fail("[" + name + "] has no ObjectType");
                continue;
            }
            // The sub-sections that stand for this object.
            std::vector<long> subs;
            // Tries all 256 sub-indices in order, so subs is sorted: front is the lowest and back
            // the highest.
            for (long sub = 0; sub <= 0xFF; ++sub)
                if (sections.count(Sub_Name(object, sub))) subs.push_back(sub);
            if (type == 0x7) {
                if (value(name, "SubNumber")) fail("variable [" + name + "] has a SubNumber");
                if (!subs.empty()) fail("variable [" + name + "] has sub-sections");
                check_entry(name);
            } else if (type == 0x8 || type == 0x9) {
                long n = -1;
                const std::string* p = value(name, "ParameterName");
                if (!p || p->empty()) fail("[" + name + "] has no ParameterName");
                // SubNumber counts the sub-sections that exist, not the highest sub-index: with
                // subs 0, 1, 2 and 5, SubNumber must be 4.
                if (!number_of(name, "SubNumber", n)) fail("[" + name + "] has no SubNumber");
                else if (n != static_cast<long>(subs.size()))
                    fail("[" + name + "] SubNumber=" + std::to_string(n) + " but " + std::to_string(subs.size()) +
                         " sub-sections");
                if (value(name, "DataType")) fail("[" + name + "] is a " + (type == 0x8 ? "ARRAY" : "RECORD") +
                                                  " with a DataType of its own");
                // Without sub-index 0 the entries are not checked any further.
                if (subs.empty() || subs.front() != 0) {
                    fail("[" + name + "] has no sub-index 0");
                    continue;
                }
                long entryType = -1;
                for (long sub : subs) {
                    const std::string s = Sub_Name(object, sub);
                    const long t = check_entry(s);
                    if (sub == 0) {
                        // Writable where writing it switches entries on, as in a PDO mapping.
                        if (t != 0x05) fail("[" + s + "] is not the UNSIGNED8 count of the entries");
                        long def = -1;
                        // The count is the highest sub-index: with subs 0, 1, 2 and 5,
                        // DefaultValue must be 5.
                        if (number_of(s, "DefaultValue", def) && def != subs.back())
                            fail("[" + s + "] says " + std::to_string(def) + " entries, the highest is " +
                                 std::to_string(subs.back()));
                    } else if (type == 0x8) {
                        // Only an ARRAY (0x8) needs the same type in all of sub 1 onward; a
                        // RECORD's entries may differ.
                        if (entryType >= 0 && t != entryType) fail("ARRAY [" + name + "] mixes data types");
                        entryType = t;
                    }
                }
            } else {
                // value is not null here, since number_of succeeded for this key above.
                fail("[" + name + "] ObjectType " + *value(name, "ObjectType"));
            }
        } else if (name.size() > 7 && name.compare(4, 3, "sub") == 0) {
            // The parent is the first four characters, so a sub-section with no parent section
            // fails here too.
            const std::string parent = name.substr(0, 4);
            long type = 0;
            if (!number_of(parent, "ObjectType", type) || (type != 0x8 && type != 0x9))
                fail("[" + name + "] belongs to no record or array");
        }
    }
    long nr = -1;
    // Each count is checked only when DeviceInfo has it as a number, and it must equal the number
    // of PDO sections counted above.
    if (number_of("DeviceInfo", "NrOfRXPDO", nr) && nr != rpdo)
        fail("NrOfRXPDO=" + std::to_string(nr) + " but " + std::to_string(rpdo) + " receive PDOs");
    if (number_of("DeviceInfo", "NrOfTXPDO", nr) && nr != tpdo)
        fail("NrOfTXPDO=" + std::to_string(nr) + " but " + std::to_string(tpdo) + " transmit PDOs");
    return out;
}

}  // namespace eds_rules
