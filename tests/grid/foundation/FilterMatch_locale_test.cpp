#include "grid/foundation/FilterMatch.h"

#include "support/DecimalCommaDesktop.h"

#include <gtest/gtest.h>

namespace {

using DecimalCommaFilter = DecimalCommaDesktop;

// A filter compares numbers by their decimals written with the desktop's
// comma, whatever the C library's locale.
TEST_F(DecimalCommaFilter, NumbersCompareByTheirDecimals) {
    const struct {
        const char16_t* Condition;
        const char16_t* Value;
        bool Expected;
    } Cases[] = {
        {u">1,5", u"1,75", true},  {u"<1,5", u"1,25", true},        {u">1,5", u"1,25", false},
        {u"<2,5", u"2,25", true},  {u"<=1000,5", u"1000,5", true}, {u">=5", u"5,0", true},
        {u"<0,5", u"0,25", true},  {u">1e-3", u"0,002", true},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(MatchFilterExpression(c.Condition, c.Value, true), c.Expected)
            << StringToUtf8(c.Condition) << " " << StringToUtf8(c.Value) << " on " << Name;
}

}  // namespace
