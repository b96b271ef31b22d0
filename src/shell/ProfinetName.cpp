#include "shell/ProfinetName.h"

#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ParGenSchema.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <vector>

namespace {

// Texts of the rules, one each, and the form's messages.
constexpr int Text_Too_Long = 1320;
constexpr int Text_Characters = 1291;
constexpr int Text_Empty_Label = 1292;
constexpr int Text_Label_Hyphen = 1293;
constexpr int Text_Address_Form = 1294;
constexpr int Text_Port_Name = 1295;
constexpr int Text_Profinet_Message = 1290;
constexpr int Text_SNMP_Rule = 1113;  // the form's sentence: at most 15 characters, no blanks

bool Is_Digit(Char c) { return c >= u'0' && c <= u'9'; }
bool Is_Name_Char(Char c) { return (c >= u'a' && c <= u'z') || Is_Digit(c) || c == u'-' || c == u'.'; }

bool All_Digits(std::u16string_view s, std::size_t count) {
    return s.size() == count && std::all_of(s.begin(), s.end(), Is_Digit);
}

// The name split at its dots, as the name service takes it apart.
struct TName {
    std::u16string_view Text;
    std::vector<std::u16string_view> Labels;
};

TName Split(std::u16string_view text) {
    TName name{text, {}};
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find(u'.', start);
        name.Labels.push_back(text.substr(start, dot == std::u16string_view::npos ? dot : dot - start));
        if (dot == std::u16string_view::npos) return name;
        start = dot + 1;
    }
}

bool Too_Long(const TName& n) { return n.Text.size() > Station_Name_Chars; }

bool Bad_Character(const TName& n) { return !std::all_of(n.Text.begin(), n.Text.end(), Is_Name_Char); }

bool Empty_Label(const TName& n) {
    return std::any_of(n.Labels.begin(), n.Labels.end(), [](std::u16string_view l) { return l.empty(); });
}

bool Label_Hyphen(const TName& n) {
    return std::any_of(n.Labels.begin(), n.Labels.end(),
                       [](std::u16string_view l) { return l.front() == u'-' || l.back() == u'-'; });
}

// n.n.n.n with n of one to three digits: the controller would take it for an address.
bool Address_Form(const TName& n) {
    return n.Labels.size() == 4 && std::all_of(n.Labels.begin(), n.Labels.end(), [](std::u16string_view l) {
               return !l.empty() && l.size() <= 3 && std::all_of(l.begin(), l.end(), Is_Digit);
           });
}

// A first label "port-xyz" or "port-xyz-abcde", digits for the letters,
// names a port of a device; "port-1234" or "port-123x" names none.
bool Port_Form(const TName& n) {
    constexpr std::u16string_view Port = u"port-";
    const std::u16string_view first = n.Labels.front();
    if (!first.starts_with(Port)) return false;
    const std::u16string_view rest = first.substr(Port.size());
    if (rest.size() == 3) return All_Digits(rest, 3);
    return rest.size() == 9 && All_Digits(rest.substr(0, 3), 3) && rest[3] == u'-' && All_Digits(rest.substr(4), 5);
}

// The PROFINET side's rules in the order they are told: the first one broken
// is the one the message names. Each assumes the ones before it kept.
struct TName_Rule {
    bool (*Broken)(const TName&);
    int Text;
};
constexpr TName_Rule Profinet_Rules[] = {
    {Too_Long, Text_Too_Long},       {Bad_Character, Text_Characters}, {Empty_Label, Text_Empty_Label},
    {Label_Hyphen, Text_Label_Hyphen}, {Address_Form, Text_Address_Form}, {Port_Form, Text_Port_Name},
};

int Profinet_Fault(std::u16string_view name) {
    const TName n = Split(name);
    for (const TName_Rule& rule : Profinet_Rules)
        if (rule.Broken(n)) return rule.Text;
    return 0;
}

int SNMP_Fault(std::u16string_view name) {
    const bool blank = std::any_of(name.begin(), name.end(), [](Char c) { return c <= u' '; });
    return name.size() > Station_Name_Chars || blank ? Text_SNMP_Rule : 0;
}

}  // namespace

TStation_Side Station_Side(int model, std::u16string_view element) {
    if (element == u"SNMP_Name_of_Station" || ParGen_Is_SNMP_Agent(model)) return TStation_Side::SNMP;
    return TStation_Side::PROFINET;
}

String Name_Of_Station(std::u16string_view stored) { return AnsiLowerCase(String(stored)); }

TStation_Name Read_Name_Of_Station(std::u16string_view stored, TStation_Side side) {
    TStation_Name read{Name_Of_Station(stored)};
    read.Fault = side == TStation_Side::PROFINET ? Profinet_Fault(read.Name) : SNMP_Fault(read.Name);
    return read;
}

String Station_Name_Message(std::u16string_view shown, int fault, TStation_Side side) {
    if (side == TStation_Side::SNMP) return Lang_Table[fault];
    return Lang_Message(Text_Profinet_Message, {String(shown), Lang_Table[fault]});
}
