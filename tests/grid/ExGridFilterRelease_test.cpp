// A filter released after the rows it showed were removed gives back the
// rows it hid, and the fixed rows as far as the rows left allow: the same
// fixed rows the removal leaves without a filter, once the hidden rows are
// back.
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExGridFilterRelease, ReleasingAFilterAfterItsRowsWentRaisesNothing) {
    struct TCase {
        const char* Name;
        int Fixed;
        std::vector<const char16_t*> Data;  // column 1 of the data rows
        int At, Count;                      // the shown rows removed
        int FixedAfter;                     // after the release
        std::vector<std::string> All;       // column 1 of every row after it
    };
    const TCase cases[] = {
        // The filter hides nothing: one row stays, which cannot be fixed.
        {"every row shown and removed", 1, {u"a", u"a", u"a"}, 1, 3, 0, {""}},
        {"two header rows, every data row shown and removed", 2, {u"a", u"a"}, 2, 2, 1, {"", ""}},
        // The grid keeps the last row, emptied; the hidden one stood after the removed ones.
        {"the header rows removed too", 2, {u"a", u"b"}, 0, 3, 1, {"b", ""}},
        {"the hidden row comes back under the header", 1, {u"a", u"b", u"a"}, 1, 2, 1, {"", "b"}},
        {"two header rows and a hidden row", 2, {u"a", u"b", u"a"}, 2, 2, 2, {"", "", "b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(2);
        g.SetRowCount(c.Fixed + int(c.Data.size()));
        g.SetFixedRows(c.Fixed);
        for (int i = 0; i < int(c.Data.size()); ++i) g.SetCells(1, c.Fixed + i, c.Data[size_t(i)]);
        g.Filter().GetColFilter(1)->SetCondition(u"a*");
        g.SetFilterActive(true);

        g.RemoveRows(c.At, c.Count);
        EXPECT_NO_THROW(g.SetFilterActive(false));

        EXPECT_EQ(g.FixedRows(), c.FixedAfter);
        std::vector<std::string> all;
        for (int r = 0; r < g.RowCount(); ++r) all.push_back(StringToUtf8(g.Cells(1, r)));
        EXPECT_EQ(all, c.All);
    }
}

}  // namespace
