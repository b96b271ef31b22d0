#pragma once
// A desktop that writes numbers with a decimal comma (German, French, ...).
// The toolkit sets the C library's locale from the desktop when the program
// starts, so a case that must see such a desktop makes the application
// first and then sets the locale in its own process, and puts the previous
// one back at its end. The number fields take that desktop's separators; the
// program's own format settings, which its files are written with, stay as
// they are: "." decimal separator, "," thousands.

#include "framework/Forms.h"

#include <gtest/gtest.h>

#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// The decimal-comma locales scripts/deps generates, the first installed one
// taken, with the thousands separators they write.
struct TDecimalCommaLocale {
    const char* Name;
    Char Thousand;
};
inline const TDecimalCommaLocale DecimalCommaLocales[] = {{"de_DE.UTF-8", u'.'}, {"fr_FR.UTF-8", u'\u202F'}};

struct DecimalCommaDesktop : ::testing::Test {
    std::string Previous;  // the locale before the case, all categories
    std::string Name;      // the decimal-comma locale the case runs under
    Char Thousand = 0;     // the thousands separator it writes
    std::optional<TDesktopNumbersGuard> Numbers;

    void SetUp() override {
        (void)Application.operator->();  // the toolkit sets its locale once, when the application is made
        Previous = std::setlocale(LC_ALL, nullptr);
        for (const TDecimalCommaLocale& l : DecimalCommaLocales) {
            if (std::setlocale(LC_ALL, l.Name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                Name = l.Name;
                Thousand = l.Thousand;
                Numbers.emplace(TDesktopNumbers{u',', l.Thousand});
                return;
            }
        }
        std::setlocale(LC_ALL, Previous.c_str());
        // CI installs them (scripts/deps): there a missing one is a fault, not a reason to look green.
        const char* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0)
            FAIL() << "no decimal-comma locale is installed (de_DE.UTF-8 or fr_FR.UTF-8; scripts/deps generates them)";
        GTEST_SKIP() << "no decimal-comma locale is installed (de_DE.UTF-8 or fr_FR.UTF-8; scripts/deps generates them)";
    }
    void TearDown() override {
        Numbers.reset();
        std::setlocale(LC_ALL, Previous.c_str());
    }
};
