#pragma once
// A desktop that writes numbers with a decimal comma (German, French, ...).
// The toolkit sets the C library's locale from the desktop when the program
// starts, so a case that must see such a desktop makes the application
// first and then sets the locale in its own process, and puts the previous
// one back at its end. The program's own format settings stay as they are:
// "." decimal separator, "," thousands.

#include "framework/Forms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

// The decimal-comma locales scripts/deps generates, the first installed one taken.
inline const char* const DecimalCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};

struct DecimalCommaDesktop : ::testing::Test {
    std::string Previous;  // the locale before the case, all categories
    std::string Name;      // the decimal-comma locale the case runs under

    void SetUp() override {
        (void)Application.operator->();  // the toolkit sets its locale once, when the application is made
        Previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : DecimalCommaLocales) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                Name = name;
                return;
            }
        }
        std::setlocale(LC_ALL, Previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale is installed (de_DE.UTF-8 or fr_FR.UTF-8; scripts/deps generates them)";
    }
    void TearDown() override { std::setlocale(LC_ALL, Previous.c_str()); }
};
