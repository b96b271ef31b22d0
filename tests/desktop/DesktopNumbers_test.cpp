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
#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TDesktop {
    Char Decimal;
    Char Thousand;
};

// The text the C library gives in the locale L, as UTF-16, whatever the
// locale's codeset; nullopt when it is no text of that codeset.
std::optional<String> InLocale(const char* Text, locale_t L) {
    const locale_t was = ::uselocale(L);
    std::mbstate_t state{};
    String s;
    for (const char* p = Text; *p;) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, p, std::strlen(p), &state);
        if (n == 0 || n > MB_LEN_MAX || c > 0xFFFF) {
            ::uselocale(was);
            return std::nullopt;
        }
        s += Char(c);
        p += n;
    }
    ::uselocale(was);
    return s;
}

// What a desktop of the locale writes, as the C library describes the
// locale; nullopt when it is not installed. A separator is one character: a
// locale that names none (C and POSIX name no thousands separator) or the
// decimal one as the thousands separator gets "," beside a decimal point and
// "." beside a decimal comma.
std::optional<TDesktop> SeparatorsOf(const std::string& Locale) {
    const locale_t l = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, Locale.c_str(), locale_t(nullptr));
    if (!l) return std::nullopt;
    const std::optional<String> decimal = InLocale(::nl_langinfo_l(RADIXCHAR, l), l);
    const std::optional<String> thousand = InLocale(::nl_langinfo_l(THOUSEP, l), l);
    ::freelocale(l);
    TDesktop d{u'.', u','};
    if (decimal && decimal->size() == 1) d.Decimal = (*decimal)[0];
    d.Thousand = d.Decimal == u',' ? u'.' : u',';
    if (thousand && thousand->size() == 1 && (*thousand)[0] != d.Decimal) d.Thousand = (*thousand)[0];
    return d;
}

// The locale the environment names for numbers, as the C library picks it.
std::string LocaleOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

// CI installs the desktops' locales (scripts/deps): there a missing one is a
// fault, not a reason to look green.
bool InCI() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

class FloatEdit : public TExCustomDropDown {
public:
    using TExCustomDropDown::SetEditType;
    using TExCustomDropDown::TExCustomDropDown;
};

// "1T234D5" with the desktop's separators.
String WithSeparators(const char16_t* pattern, const TDesktop& d) {
    String s;
    for (const char16_t* p = pattern; *p; ++p) s += *p == u'D' ? d.Decimal : *p == u'T' ? d.Thousand : *p;
    return s;
}

// Started as the program starts: the application first, the separators read
// when a number field first needs them. Each paste goes into a field that
// shows another number, so that a paste the field refuses is told from one
// it takes.
TEST(TheProgramsDesktop, WritesAndReadsNumbersWithTheEnvironmentsSeparators) {
    const std::string locale = LocaleOfEnvironment();
    const std::optional<TDesktop> separators = SeparatorsOf(locale);
    if (!separators && InCI()) FAIL() << "the locale " << locale << " is not installed";
    if (!separators) GTEST_SKIP() << "the locale " << locale << " is not installed";
    const TDesktop* const desktop = &*separators;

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

    const auto typeAndLeave = [&](const String& Typed) {
        edit->SetFocus();
        edit->SetText(u"");
        SimulateText(Typed);
        next->SetFocus();
    };
    struct Case {
        const char16_t* typed;  // D decimal, T thousands separator of the desktop
        double value;
        const char16_t* shown;  // after leaving the field: two decimals, no grouping
    };
    const Case typed[] = {{u"2D5", 2.5, u"2D50"}, {u"1T234D5", 1234.5, u"1234D50"}, {u"1234", 1234, u"1234D00"}};
    for (const Case& c : typed) {
        SCOPED_TRACE(StringToUtf8(WithSeparators(c.typed, *desktop)));
        typeAndLeave(WithSeparators(c.typed, *desktop));
        EXPECT_DOUBLE_EQ(edit->GetFloatValue(), c.value) << locale;
        EXPECT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(WithSeparators(c.shown, *desktop))) << locale;
    }

    // What the field shows before each paste: none of the pastes gives it.
    const char16_t* const before = u"7D00";
    const struct {
        const char16_t* pasted;
        const char16_t* shown;  // the field as it was when the paste is refused
    } pastes[] = {
        {u"1T234D5", u"1234D50"},
        {u"1T234T567D5", u"1234567D50"},
        {u"2D5", u"2D50"},
        {u"1234", u"1234D00"},
        {u"1D2D3", before},  // two decimal separators
        {u"12TT3", before},  // a group of no digits
    };
    for (const auto& c : pastes) {
        SCOPED_TRACE(StringToUtf8(u"pasted " + WithSeparators(c.pasted, *desktop)));
        typeAndLeave(u"7");
        ASSERT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(WithSeparators(before, *desktop)));
        edit->SetFocus();
        edit->SelectAll();
        Clipboard().SetAsText(WithSeparators(c.pasted, *desktop));
        edit->Perform(WM_PASTE);
        EXPECT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(WithSeparators(c.shown, *desktop))) << locale;
    }
}

// The case above once more in a process of each desktop, so that every run
// of the suite meets them all, whatever desktop it runs on itself.
TEST(TheProgramsDesktop, EachDesktopIsReadFromTheEnvironmentItStartsIn) {
    const char* TheCaseAbove = "TheProgramsDesktop.WritesAndReadsNumbersWithTheEnvironmentsSeparators";
    std::array<char, 4096> self{};
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    // German and Turkish write 1.234,5, French 1 234,5 with a narrow no-break
    // space, Swiss German 1’234.5 with an apostrophe, C 1234.5.
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8", "de_CH.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        if (!SeparatorsOf(locale)) {
            if (InCI()) ADD_FAILURE() << "the locale " << locale << " is not installed";
            continue;
        }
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
