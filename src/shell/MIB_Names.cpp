#include "shell/MIB_Names.h"

#include "framework/SysUtils.h"
#include "shell/ULanguage.h"

#include <algorithm>

namespace {

// The names the module gives its own nodes and objects.
const char16_t* const Fixed_Names[] = {
    u"enterprises", u"identity", u"korvia",      u"gateway",  u"application", u"data",  u"hellostring",
    u"countin",     u"countout", u"bufferin",    u"bufferinval", u"bufferout", u"bufferoutval", u"traps",
    u"trapsval",
};
// Prefixes of names made with a row's position: the nodes' own blocks and
// the objects of rows without a description.
const char16_t* const Numbered_Names[] = {u"bufferinblk", u"bufferoutblk", u"bufferinval", u"bufferoutval", u"trapval"};

}  // namespace

String MIB_Name_Clash(const String& description) {
    // Descriptors that differ only in case are one name to many managers.
    const String d = UpperCase(description);
    for (const char16_t* name : Fixed_Names)
        if (d == UpperCase(name)) return Lang_Message(1187, {name});
    for (const char16_t* prefix : Numbered_Names) {
        const String pre = UpperCase(prefix);
        if (d.size() > pre.size() && d.compare(0, pre.size(), pre) == 0 &&
            std::all_of(d.begin() + pre.size(), d.end(), [](Char c) { return c >= u'0' && c <= u'9'; }))
            return Lang_Message(1188, {prefix});
    }
    return String();
}
