/*
 * Tests that GSDML file names are composed from a model-dependent prefix, an optional user part
 * and a date suffix. They also check that a user part with a path separator or control character
 * is refused with a message from the current language table.
 */
#include "descfiles/UProfinetFileName_Rules.h"

#include "framework/DateUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

namespace {

const String Suffix = u"-20130109.xml";

TEST(ProfinetFileName, NameFromItsParts) {
    const String prefix = GSDML_Name_Prefix(24);
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52817", prefix);
    // Only the date reaches the suffix: the time 23:59 on the same day still gives 20130109.
    EXPECT_EQ(Suffix, GSDML_Name_Suffix(EncodeDateTime(2013, 1, 9, 23, 59, 0, 0)));
    struct Case {
        const char16_t* user;
        const char16_t* name;
    };
    // An empty or all-blank user part adds nothing. Otherwise one underscore leads it unless it
    // already starts with one, so "_1" and "1" match. Inner and trailing blanks are kept.
    for (const Case& c : {Case{u"", u"GSDML-V2.31-Korvia-GX52817-20130109.xml"},
                          Case{u"   ", u"GSDML-V2.31-Korvia-GX52817-20130109.xml"},
                          Case{u"_1", u"GSDML-V2.31-Korvia-GX52817_1-20130109.xml"},
                          Case{u"1", u"GSDML-V2.31-Korvia-GX52817_1-20130109.xml"},
                          Case{u" 1", u"GSDML-V2.31-Korvia-GX52817_ 1-20130109.xml"},
                          Case{u"line 2 ", u"GSDML-V2.31-Korvia-GX52817_line 2 -20130109.xml"}}) {
        String name, error;
        EXPECT_TRUE(Compose_GSDML_File_Name(prefix, c.user, Suffix, name, error));
        EXPECT_EQ(c.name, name);
    }
}

TEST(ProfinetFileName, SeparatorsAndControlCharactersAreRefusedInTheLanguage) {
    Load_Default_Texts();
    const struct {
        String user;
        const char16_t* found;
    } cases[] = {{u"a/b", u"\"/\" (U+002F)"}, {u"..\\x", u"\"\\\" (U+005C)"}, {u"tab\there", u"U+0009"},
                 {String(1, Char(0x7F)), u"U+007F"}};
    for (const auto& c : cases) {
        // The preset value shows that a refusal leaves the output name untouched.
        String name = u"unchanged", error;
        EXPECT_FALSE(Compose_GSDML_File_Name(u"P", c.user, Suffix, name, error));
        EXPECT_EQ(u"unchanged", name);
        EXPECT_EQ(u"The user part of the file name must not contain \"/\", \"\\\" or control characters (found " +
                      String(c.found) + u").",
                  error);
    }
    // A language file's text takes the place of the English one.
    Lang_Table.Set(1199, u"Nom refusé : %1");
    String name, error;
    EXPECT_FALSE(Compose_GSDML_File_Name(u"P", u"x/y", Suffix, name, error));
    EXPECT_EQ(u"Nom refusé : \"/\" (U+002F)", error);
    // Restores the English texts so that later tests do not see the replaced message 1199.
    Load_Default_Texts();
}

TEST(ProfinetFileName, Prefixes) {
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX529K311", GSDML_Name_Prefix(25));
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX529K314", GSDML_Name_Prefix(29));
    EXPECT_EQ(u"GSDML-V2.31-Korvia-GX52802", GSDML_Name_Prefix(10));
    // Model 15 gets a different version and no device part after the trailing hyphen.
    EXPECT_EQ(u"GSDML-V2.25-Korvia-", GSDML_Name_Prefix(15));
}

}  // namespace
