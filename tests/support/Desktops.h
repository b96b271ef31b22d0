#pragma once
// Desktops of several locales, with the separators their locales write
// numbers with: the number fields show and read numbers with these.

#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <ostream>

struct TDesktopCase {
    const char* Locale;
    Char Decimal;
    Char Thousand;
};
inline std::ostream& operator<<(std::ostream& out, const TDesktopCase& c) { return out << c.Locale; }

// German and Turkish write 1.234,5; French 1 234,5 with a narrow no-break
// space; the C locale writes no thousands separator, and "," stands for it.
inline const TDesktopCase Desktops[] = {
    {"de_DE.UTF-8", u',', u'.'},
    {"fr_FR.UTF-8", u',', u'\u202F'},
    {"C.UTF-8", u'.', u','},
    {"tr_TR.UTF-8", u',', u'.'},
};

// A case run on each desktop: the program's number separators are that
// desktop's for the case's length.
struct OnDesktop : ::testing::TestWithParam<TDesktopCase> {
    TDesktopNumbersGuard Numbers{TDesktopNumbers{GetParam().Decimal, GetParam().Thousand}};
    Char Dec() const { return GetParam().Decimal; }
    Char Thou() const { return GetParam().Thousand; }
    // "1{T}234{D}5" with the desktop's separators.
    String Num(const char16_t* Pattern) const {
        String s;
        for (const char16_t* p = Pattern; *p; ++p) {
            if (*p == u'{' && p[1] && p[2] == u'}') {
                s += p[1] == u'D' ? Dec() : Thou();
                p += 2;
            } else {
                s += *p;
            }
        }
        return s;
    }
};

inline std::string DesktopName(const ::testing::TestParamInfo<TDesktopCase>& info) {
    std::string name;
    for (const char* p = info.param.Locale; *p && *p != '.'; ++p) name += *p;
    return name;
}
