#include "shell/ProfinetName.h"

#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <vector>

namespace {

// Texts of the rules, one each.
constexpr int Text_Characters = 1291;
constexpr int Text_Empty_Label = 1292;
constexpr int Text_Label_Hyphen = 1293;
constexpr int Text_Address_Form = 1294;
constexpr int Text_Port_Name = 1295;
constexpr int Text_Form_Message = 1290;

bool Is_Digit(Char c) { return c >= u'0' && c <= u'9'; }
bool Is_Name_Char(Char c) { return (c >= u'a' && c <= u'z') || Is_Digit(c) || c == u'-' || c == u'.'; }

std::vector<std::u16string_view> Labels(std::u16string_view name) {
    std::vector<std::u16string_view> labels;
    for (std::size_t start = 0;;) {
        const std::size_t dot = name.find(u'.', start);
        labels.push_back(name.substr(start, dot == std::u16string_view::npos ? dot : dot - start));
        if (dot == std::u16string_view::npos) return labels;
        start = dot + 1;
    }
}

bool All_Digits(std::u16string_view s, std::size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (Char c : s)
        if (!Is_Digit(c)) return false;
    return true;
}

// n.n.n.n with n from 0 to 999: the controller would take it for an address.
bool Has_Address_Form(const std::vector<std::u16string_view>& labels) {
    if (labels.size() != 4) return false;
    for (std::u16string_view l : labels)
        if (!All_Digits(l, 3)) return false;
    return true;
}

// "port-xyz" and "port-xyz-abcde" (digits for the letters) name the ports of
// a device; the longer form begins with the shorter, so one test holds both.
bool Has_Port_Form(std::u16string_view name) {
    constexpr std::u16string_view Port = u"port-";
    const std::u16string_view digits = name.substr(std::min(name.size(), Port.size()), 3);
    return name.substr(0, Port.size()) == Port && digits.size() == 3 && All_Digits(digits, 3);
}

}  // namespace

int Profinet_Name_Fault(std::u16string_view name) {
    for (Char c : name)
        if (!Is_Name_Char(c)) return Text_Characters;
    const std::vector<std::u16string_view> labels = Labels(name);
    for (std::u16string_view l : labels) {
        if (l.empty()) return Text_Empty_Label;
        if (l.front() == u'-' || l.back() == u'-') return Text_Label_Hyphen;
    }
    if (Has_Address_Form(labels)) return Text_Address_Form;
    if (Has_Port_Form(name)) return Text_Port_Name;
    return 0;
}

String Profinet_Name_Message(std::u16string_view name, int fault) {
    return Lang_Message(Text_Form_Message, {String(name), Lang_Table[fault]});
}
