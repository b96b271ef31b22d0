// The desktop's separators as the program finds them: nothing here sets
// them, so a case sees what the process's environment names (LC_ALL, else
// LC_NUMERIC, else LANG), read at their first use as in the program.

#include "controls/ExDropDown.h"

#include "framework/Clipboard.h"
#include "framework/DesktopNumbers.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TDesktop {
    const char* Locale;  // as the environment names it, without a codeset
    Char Decimal;
    Char Thousand;
};

// What each desktop writes: English 1,234.5; German and Turkish 1.234,5;
// French 1 234,5 with a narrow no-break space (as the C library's and the
// toolkit's French locales write it); C and POSIX name no thousands
// separator, and "," stands for it beside the decimal point.
const TDesktop Known[] = {
    {"C", u'.', u','},     {"POSIX", u'.', u','},      {"en_US", u'.', u','},
    {"de_DE", u',', u'.'}, {"fr_FR", u',', u'\u202F'}, {"tr_TR", u',', u'.'},
};

// The locale the environment names for numbers, as the C library picks it.
std::string LocaleOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

// "de_DE.UTF-8@euro" is the locale "de_DE".
std::string WithoutCodeset(std::string name) { return name.substr(0, name.find_first_of(".@")); }

class FloatEdit : public TExCustomDropDown {
public:
    using TExCustomDropDown::SetEditType;
    using TExCustomDropDown::TExCustomDropDown;
};

String WithSeparators(const char16_t* pattern, const TDesktop& d) {
    String s;
    for (const char16_t* p = pattern; *p; ++p) s += *p == u'D' ? d.Decimal : *p == u'T' ? d.Thousand : *p;
    return s;
}

// Started as the program starts: the application first, the separators read
// when a number field first needs them.
TEST(TheProgramsDesktop, WritesAndReadsNumbersWithTheEnvironmentsSeparators) {
    const std::string locale = LocaleOfEnvironment();
    const TDesktop* desktop = nullptr;
    for (const TDesktop& d : Known)
        if (WithoutCodeset(locale) == d.Locale) desktop = &d;
    if (!desktop) GTEST_SKIP() << "no separators are written down here for the locale " << locale;

    (void)Application.operator->();
    TForm form{nullptr};
    form.SetBounds(100, 100, 300, 100);
    auto* edit = new FloatEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 21);
    edit->SetEditType(etFloat);
    edit->SetPrecision(2);
    auto* next = new TEdit(&form);
    next->SetParent(&form);
    next->SetBounds(10, 40, 100, 21);
    form.Show();

    EXPECT_EQ(DesktopNumbers().DecimalSeparator, desktop->Decimal) << locale;
    EXPECT_EQ(DesktopNumbers().ThousandSeparator, desktop->Thousand) << locale;
    // Files keep their own separators on every desktop.
    EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');

    struct Case {
        const char16_t* typed;  // D decimal, T thousands separator of the desktop
        double value;
        const char16_t* shown;  // after leaving the field: two decimals, no grouping
    };
    const Case cases[] = {{u"2D5", 2.5, u"2D50"}, {u"1T234D5", 1234.5, u"1234D50"}, {u"1234", 1234, u"1234D00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(WithSeparators(c.typed, *desktop)));
        edit->SetFocus();
        edit->SetText(u"");
        SimulateText(WithSeparators(c.typed, *desktop));
        next->SetFocus();
        EXPECT_DOUBLE_EQ(edit->GetFloatValue(), c.value) << locale;
        EXPECT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(WithSeparators(c.shown, *desktop))) << locale;

        edit->SetFocus();
        edit->SelectAll();
        Clipboard().SetAsText(WithSeparators(c.typed, *desktop));
        edit->Perform(WM_PASTE);
        EXPECT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(WithSeparators(c.shown, *desktop)))
            << "pasted, " << locale;
    }
}

// The case above once more in a process of each desktop, so that every run
// of the suite meets them all, whatever desktop it runs on itself.
TEST(TheProgramsDesktop, EachDesktopIsReadFromTheEnvironmentItStartsIn) {
    const char* TheCaseAbove = "TheProgramsDesktop.WritesAndReadsNumbersWithTheEnvironmentsSeparators";
    std::array<char, 4096> self{};
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const std::string command = std::string("env LC_ALL=") + locale + " LANG=" + locale + " '" +
                                    std::string(self.data(), size_t(length)) + "' --gtest_filter=" + TheCaseAbove +
                                    " 2>&1";
        FILE* child = popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string output;
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), child)) > 0;) output.append(buffer.data(), n);
        const int status = pclose(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    }
}

}  // namespace

// Unlike the other test executables, the separators are left to the
// environment, as the program leaves them.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
