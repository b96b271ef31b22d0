// A grid saved in its own formats comes back at its counts, footers and
// empty rows after its last cell included; the counts a head declares are
// taken within the load's budget or refused before the grid changes; and a
// load that replaces the grid's cells leaves none of the old texts.
#include "ExGridLoadDoors.h"

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

// A writer of the grid's own and the reader of what it wrote.
struct TOwnFormat {
    const char* Name;
    std::function<void(TExStringGrid& From, TExStringGrid& To, const TempDir&)> RoundTrip;
};

std::vector<TOwnFormat> OwnFormats() {
    return {
        {"own text file",
         [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
             f.Tools().SaveToFile(P(d, "g.txt"));
             t.Tools().LoadFromFile(P(d, "g.txt"));
         }},
        {"own text file, Unicode",
         [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
             f.Tools().SaveToFile(P(d, "g.txt"), true);
             t.Tools().LoadFromFile(P(d, "g.txt"));
         }},
        {"own text stream",
         [](TExStringGrid& f, TExStringGrid& t, const TempDir&) {
             TMemoryStream s;
             f.Tools().SaveToStream(s);
             s.SetPosition(0);
             t.Tools().LoadFromStream(s);
         }},
        {"binary cell file",
         [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
             f.Tools().SaveToBinFile(P(d, "g.bin"));
             t.Tools().LoadFromBinFile(P(d, "g.bin"));
         }},
        {"binary cell stream",
         [](TExStringGrid& f, TExStringGrid& t, const TempDir&) {
             TMemoryStream s;
             f.Tools().SaveToBinStream(s);
             s.SetPosition(0);
             t.Tools().LoadFromBinStream(s);
         }},
    };
}

struct TCell {
    int Col, Row;
    const char16_t* Text;
};

struct TShapeCase {
    const char* Name;
    int Cols, Rows, FixedCols, FixedRows, Footers, RightCols;
    std::vector<TCell> Cells;
    bool SaveFixedCells;
};

}  // namespace

// The head's counts are the grid's: the rows after the last cell, which the
// file has no line for, and the footers below them come back, and no data
// row becomes a footer. A head read as a hint cut the grid to its last cell:
// 20 rows with texts in rows 1 to 3 came back as 4, 8 empty rows as 2,
// 5 x 3000 as 3, and 12 rows over a footer, the last text in row 2, as 3
// rows with row 2 as the footer.
TEST(ExGridLoadCounts, AGridSavedInItsOwnFormatsComesBackAtItsCounts) {
    const TShapeCase cases[] = {
        {"20 rows, texts in rows 1 to 3", 4, 20, 1, 1, 0, 0, {{1, 1, u"a"}, {2, 2, u"b"}, {3, 3, u"c"}}, true},
        {"8 empty rows", 3, 8, 1, 1, 0, 0, {}, true},
        {"5 x 3000, texts at the top", 5, 3000, 1, 1, 0, 0, {{1, 1, u"a"}, {4, 2, u"b"}}, true},
        {"a footer, 12 rows, the last text in row 2", 4, 12, 1, 1, 1, 0, {{1, 1, u"a"}, {2, 2, u"b"}}, true},
        {"a footer holding a text, empty rows above it", 4, 12, 1, 1, 1, 0, {{1, 1, u"a"}, {1, 11, u"Sum"}}, true},
        {"two footers, the last text in row 1", 3, 9, 1, 1, 2, 0, {{2, 1, u"a"}}, true},
        {"two footers holding texts", 3, 9, 0, 0, 2, 0, {{0, 0, u"a"}, {0, 7, u"Sum"}, {2, 8, u"Avg"}}, true},
        {"empty columns after the last text", 7, 5, 1, 1, 0, 0, {{1, 1, u"a"}}, true},
        // Left out of the file, the fixed rows and columns after the save
        // range come back as those before it do.
        {"a footer, fixed cells left out", 4, 12, 1, 1, 1, 0, {{1, 1, u"a"}, {2, 2, u"b"}}, false},
        {"two footers and a right fixed column, fixed cells left out", 5, 10, 1, 1, 2, 1, {{3, 2, u"a"}}, false},
        {"no footer, fixed cells left out", 4, 10, 1, 1, 0, 0, {{1, 1, u"a"}}, false},
    };
    TempDir d;
    for (const TOwnFormat& f : OwnFormats())
        for (const TShapeCase& c : cases) {
            SCOPED_TRACE(std::string(f.Name) + ": " + c.Name);
            TExStringGrid from(nullptr), to(nullptr);
            Shape(from, c.Cols, c.Rows, c.FixedCols, c.FixedRows, c.Footers, c.RightCols);
            for (const TCell& cell : c.Cells) from.SetCells(cell.Col, cell.Row, cell.Text);
            // The grid loaded into has the same fixed parts and another size.
            Shape(to, c.Cols + 2, c.FixedRows + c.Footers + 3, c.FixedCols, c.FixedRows, c.Footers, c.RightCols);
            for (TExStringGrid* g : {&from, &to}) g->Tools().SaveFixedCells = c.SaveFixedCells;

            f.RoundTrip(from, to, d);

            EXPECT_EQ(to.ColCount(), c.Cols);
            EXPECT_EQ(to.RowCount(), c.Rows);
            EXPECT_EQ(to.FixedFooters(), c.Footers);
            EXPECT_EQ(to.FixedRows(), c.FixedRows);
            if (to.ColCount() == c.Cols && to.RowCount() == c.Rows) {
                EXPECT_EQ(Texts(to, c.Cols, c.Rows), Texts(from, c.Cols, c.Rows));
            }
        }
}

namespace {

// The own text format read from a file or from a stream.
struct TTextDoor {
    const char* Name;
    std::function<void(TExStringGrid&, const TempDir&, const std::string&)> Load;
};

std::vector<TTextDoor> TextDoors() {
    return {
        {"file",
         [](TExStringGrid& g, const TempDir& t, const std::string& Text) {
             t.write("g.txt", Text);
             g.Tools().LoadFromFile(P(t, "g.txt"));
         }},
        {"stream",
         [](TExStringGrid& g, const TempDir&, const std::string& Text) {
             TMemoryStream s;
             s.WriteBytes(StringToUtf16LE(Utf8ToString(Text)));
             s.SetPosition(0);
             g.Tools().LoadFromStream(s);
         }},
    };
}

// The budget as the README gives it: 2 GiB; 32 bytes a slot and 108 a row
// that holds a cell; 4 bytes each other row of a head's grid, 5 a column.
constexpr long long Budget = 2147483648LL, SlotBytes = 32, RowBytes = 108, GridRowBytes = 4, GridColBytes = 5;
constexpr long long Extent = 16777216;  // 2^24, the most rows or columns a grid may have

// Three rows as wide as the grid at its extent and a fourth of 12582912
// cells: the cells alone keep within the budget, the head's grid of
// 2^24 x 2^24 besides them does not. Each row's cells stand 4096 columns
// apart, no further, so that the store keeps the rows whole.
constexpr long long FarSlots = 3 * Extent + 12582912;
static_assert(FarSlots * SlotBytes + 4 * RowBytes <= Budget);
static_assert(FarSlots * SlotBytes + 4 * RowBytes + (Extent - 4) * GridRowBytes + Extent * GridColBytes > Budget);

std::string WholeRow(long long Last, int Row) {
    std::string s;
    for (long long c = 0; c < Last; c += 4096) s += std::to_string(c) + "," + std::to_string(Row) + ",x\r\n";
    return s + std::to_string(Last) + "," + std::to_string(Row) + ",x\r\n";
}

std::string FarRowsPastTheHead() {
    std::string s = "16777216,16777216\r\n";
    for (int r = 0; r < 3; ++r) s += WholeRow(16777215, r);
    return s + WholeRow(12582911, 3);
}

}  // namespace

// The head's counts are taken as they are, whatever the lines after it
// hold; the budget of every load charges them with the cells. A grid of
// the most rows and columns a grid may have and no cell costs the grid
// 150 MB and is taken; cells that keep within the budget alone but not
// beside such a grid are refused before the grid changes, the message
// naming the head's counts. A head cut to the lines' extent was taken past
// that extent by a line outside it: "4096,4096" and one cell line at
// 5000,5000 gave a grid of 4096 x 4096 and no cell.
TEST(ExGridLoadCounts, TheHeadsCountsAreTakenWithinTheLoadBudget) {
    struct TCase {
        const char* Name;
        std::string Text;
        int FixedCols, FixedRows;
        bool SaveFixedCells;
        long long Cols, Rows;  // -1: refused
        const char16_t* Refusal;
    };
    const TCase cases[] = {
        {"the most a grid may have", "16777216,16777216\r\n", 0, 0, true, Extent, Extent, nullptr},
        {"a head beyond a cell outside it", "4096,4096\r\n5000,5000,far\r\n", 0, 0, true, 4096, 4096, nullptr},
        {"rows far past the last cell", "3,12262256\r\n0,0,a\r\n2,4,b\r\n", 0, 0, true, 3, 12262256, nullptr},
        {"fixed cells left out of the file", "16384,2000\r\n", 2, 3, false, 16386, 2003, nullptr},
        {"a cell outside a small head", "2,2\r\n0,0,a\r\n7,9,far\r\n", 0, 0, true, 2, 2, nullptr},
        {"width lines for fewer columns", "6,6\r\ncw 0,64\r\ncw 1,64\r\n1,1,x\r\n", 0, 0, true, 6, 6, nullptr},
        {"cells within the budget beside a head's grid past it", FarRowsPastTheHead(), 0, 0, true, -1, -1,
         u"Grid too large for operation: loading a grid of 16777216 columns by 16777216 rows with 4 rows as wide "
         u"as their last cells (62914560 cells, 16777216 in the widest row) takes more than the 2147483648 bytes "
         u"a load may hold"},
    };
    TempDir t;
    for (const TTextDoor& d : TextDoors())
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(d.Name) + ": " + c.Name);
            TExStringGrid g(nullptr);
            Shape(g, 5, 5, c.FixedCols, c.FixedRows);
            g.Tools().SaveFixedCells = c.SaveFixedCells;
            g.SetCells(1, 1, u"old");
            String refusal;
            try {
                d.Load(g, t, c.Text);
            } catch (const EExGridError& e) {
                refusal = e.Message();
            }
            if (c.Refusal) {
                EXPECT_EQ(refusal, String(c.Refusal));
                EXPECT_EQ(g.ColCount(), 5);
                EXPECT_EQ(g.RowCount(), 5);
                EXPECT_EQ(g.GetGridCell(1, 1), u"old");
                continue;
            }
            EXPECT_EQ(refusal, u"");
            EXPECT_EQ(g.ColCount(), c.Cols);
            EXPECT_EQ(g.RowCount(), c.Rows);
            // No cell outside the head's grid is kept.
            EXPECT_LE(g.Data().SlotsInUse(), 6);
        }
}

namespace {

// The grid loaded into: Cols x Rows of old texts "old<column>,<row>" in
// every cell, the fixed ones too.
void FillOld(TExStringGrid& g, int Cols, int Rows) {
    Shape(g, Cols, Rows, 0, 1);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) g.SetCells(c, r, u"old" + IntToStr(c) + u"," + IntToStr(r));
}

// The old texts left in the grid's cells, and in those past its counts
// that a larger count shows again.
std::vector<String> OldTexts(TExStringGrid& g, int Cols, int Rows) {
    std::vector<String> old;
    const auto look = [&] {
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                if (g.GetGridCell(c, r).starts_with(u"old")) old.push_back(g.GetGridCell(c, r));
    };
    look();
    g.SetColCount(std::max(g.ColCount(), Cols));
    g.SetRowCount(std::max(g.RowCount(), Rows));
    look();
    return old;
}

}  // namespace

// A load that replaces the grid's cells leaves the grid holding the file's
// cells alone: a cell the file has no text for (the own text format writes
// no line for an empty cell, a record may have fewer fields than the grid
// columns, a file fewer lines than the grid rows) is empty after it, as is
// every cell past the file's counts. The own text file and stream kept
// "old1,2" and the like of a 6 x 6 grid where a 3 x 3 file held two cells.
TEST(ExGridReplacingLoads, NoOldTextStaysWhereTheFileHasNoCell) {
    // The grid's formats, the doors of the other load tests with a grid
    // assigned (through the own text stream) and the binary stream besides.
    std::vector<TLoadDoor> doors;
    for (const TLoadDoor& l : LoadDoors())
        if (!l.Appends) doors.push_back(l);
    doors.push_back({"grid assigned", [](TExStringGrid&, const TempDir&) {},
                     [](TExStringGrid& g, const TempDir&) {
                         TExStringGrid source(nullptr);
                         Shape(source, 3, 3, 0, 1);
                         for (int c = 0; c < 3; ++c) source.SetCells(c, 0, u"h" + IntToStr(c));
                         source.SetCells(1, 2, u"b");
                         g.Assign(&source);
                     },
                     false, true, false, true});
    doors.push_back({"binary stream",
                     [](TExStringGrid& g, const TempDir& t) {
                         TMemoryStream s;
                         g.Tools().SaveToBinStream(s);
                         s.SaveToFile(LoadDoorFile(t, "grid.bins"));
                     },
                     [](TExStringGrid& g, const TempDir& t) {
                         TMemoryStream s;
                         s.LoadFromFile(LoadDoorFile(t, "grid.bins"));
                         s.SetPosition(0);
                         g.Tools().LoadFromBinStream(s);
                     },
                     false, false, false, true});
    for (const TLoadDoor& l : doors) {
        SCOPED_TRACE(l.Name);
        TempDir t;
        // The file: 3 x 3, a header row (a database's field names) and one text.
        TExStringGrid file(nullptr);
        Shape(file, 3, 3, 0, 1);
        for (int c = 0; c < 3; ++c) file.SetCells(c, 0, u"h" + IntToStr(c));
        file.SetCells(1, 2, u"b");
        l.Write(file, t);
        TExStringGrid g(nullptr);
        FillOld(g, 6, 6);

        l.Load(g, t);

        EXPECT_EQ(g.GetGridCell(1, 2), u"b");
        EXPECT_EQ(OldTexts(g, 6, 6), std::vector<String>{});
    }
}

// A query's answer replaces the rows under its field names whatever it
// holds: no record, or records of null values, leave none of the grid's old
// texts (the rows the grid had stay, empty, when no record comes, as the
// count is set only for records). The other loads' table fills every cell
// of its file, which passes a loader that leaves the old texts.
TEST(ExGridReplacingLoads, ADatabaseAnswerLeavesNoOldRowUnderItsFieldNames) {
    const struct {
        const char* what;
        std::string sql;
        String query;
        int rows;  // the grid's rows after the load
    } cases[] = {
        {"no record", "CREATE TABLE t (h0 TEXT, h1 TEXT, h2 TEXT);", u"SELECT * FROM t", 6},
        {"a record of nulls", "CREATE TABLE t (h0 TEXT, h1 TEXT, h2 TEXT); INSERT INTO t VALUES (NULL, NULL, NULL);",
         u"SELECT * FROM t", 2},
        {"a query that picks no record",
         "CREATE TABLE t (h0 TEXT, h1 TEXT, h2 TEXT); INSERT INTO t VALUES ('a', 'b', 'c');",
         u"SELECT * FROM t WHERE h0 = 'none'", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"grid.db", c.sql));
        TExStringGrid g(nullptr);
        FillOld(g, 6, 6);

        g.Tools().LoadFromMDBSQL(LoadDoorFile(t, "grid.db"), c.query);

        EXPECT_EQ(g.ColCount(), 3);
        EXPECT_EQ(g.RowCount(), c.rows);
        EXPECT_EQ(Texts(g, 3, 1), (std::vector<String>{u"h0", u"h1", u"h2"}));
        EXPECT_EQ(OldTexts(g, 6, 6), std::vector<String>{});
    }
}

namespace {

// Every format of the grid's own that saves a whole grid, written from one
// grid and read into another (or the same).
std::vector<TOwnFormat> EveryOwnFormat() {
    std::vector<TOwnFormat> formats = OwnFormats();
    formats.push_back({"CSV",
                       [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
                           f.Tools().SaveToCSV(P(d, "g.csv"));
                           t.Tools().LoadFromCSV(P(d, "g.csv"));
                       }});
    formats.push_back({"CSV stream",
                       [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
                           f.Tools().SaveToCSV(P(d, "g.csv"));
                           TMemoryStream s;
                           s.LoadFromFile(P(d, "g.csv"));
                           s.SetPosition(0);
                           t.Tools().LoadFromCSVStream(s);
                       }});
    formats.push_back({"XML",
                       [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
                           f.Tools().SaveToXML(P(d, "g.xml"), u"LIST", u"REC", nullptr, true);
                           t.Tools().LoadFromXML(P(d, "g.xml"), false, false);
                       }});
    return formats;
}

// A grid of one fixed column and row, DataRows rows of data, Footers footer
// rows and RightCols right fixed columns after 3 data columns; every cell,
// the fixed ones too, holds Name and its place ("a2,5").
struct TEndsShape {
    int DataRows, Footers, RightCols;
    int Cols() const { return 4 + RightCols; }
    int Rows() const { return 1 + DataRows + Footers; }
};

void FillEnds(TExStringGrid& g, const TEndsShape& s, const String& Name) {
    Shape(g, s.Cols(), s.Rows(), 1, 1, s.Footers, s.RightCols);
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Cols(); ++c) g.SetCells(c, r, Name + IntToStr(c) + u"," + IntToStr(r));
}

String Place(const String& Name, int Col, int Row) { return Name + IntToStr(Col) + u"," + IntToStr(Row); }

}  // namespace

// Every own format loads back what it saved, with the fixed cells saved or
// not: the same counts, footers stay footers and data stays data. A file
// without the fixed cells holds none of them, and the grid loaded into
// keeps its own: its header row and left column where they are, its footer
// rows at its end (they follow the row count) and its right fixed columns.
// Before, such a load emptied the footer rows and right fixed columns
// ("Total" and "R3" gone) in the own text file and stream, CSV and XML; XML
// made the last data row the footer; the binary cells without the fixed
// cells loaded as a rectangle over the header; and CSV with its defaults
// wrote the footers as records and added the footers again below them.
TEST(ExGridReplacingLoads, FootersAndFixedCellsSurviveEveryOwnFormat) {
    TempDir d;
    for (const TOwnFormat& f : EveryOwnFormat())
        for (const bool fixedSaved : {true, false})
            for (const int footers : {0, 1, 2})
                for (const int right : {0, 1})
                    for (const bool itself : {true, false}) {
                        SCOPED_TRACE(std::string(f.Name) + (fixedSaved ? ", fixed cells saved" : ", fixed cells left out") +
                                     ", " + std::to_string(footers) + " footers, " + std::to_string(right) +
                                     " right columns" + (itself ? ", into itself" : ", into a longer grid"));
                        const TEndsShape from{3, footers, right}, into{itself ? 3 : 5, footers, right};
                        TExStringGrid a(nullptr), b(nullptr);
                        FillEnds(a, from, u"a");
                        FillEnds(b, into, u"b");
                        TExStringGrid& target = itself ? a : b;
                        for (TExStringGrid* g : {&a, &b}) g->Tools().SaveFixedCells = fixedSaved;

                        f.RoundTrip(a, target, d);

                        EXPECT_EQ(target.ColCount(), from.Cols());
                        EXPECT_EQ(target.RowCount(), from.Rows());
                        EXPECT_EQ(target.FixedFooters(), footers);
                        EXPECT_EQ(target.FixedRightCols(), right);
                        if (target.ColCount() != from.Cols() || target.RowCount() != from.Rows()) continue;
                        const String own = itself ? u"a" : u"b";
                        for (int r = 0; r < from.Rows(); ++r)
                            for (int c = 0; c < from.Cols(); ++c) {
                                const bool footer = r >= from.Rows() - footers, data = !footer && r >= 1 &&
                                                                                      c >= 1 && c < from.Cols() - right;
                                // The grid's own footer rows stand at its end: row r is its row
                                // as far from the last one.
                                const int ownRow = footer ? r - from.Rows() + into.Rows() : r;
                                const String expected =
                                    fixedSaved || data ? Place(u"a", c, r) : Place(own, c, itself ? r : ownRow);
                                EXPECT_EQ(target.GetGridCell(c, r), expected) << "at " << c << "," << r;
                            }
                    }
}

// Two saves and loads of CSV with its defaults keep a grid of 7 rows with
// a footer at 7 rows, its footer text in the footer (each cycle added a row
// and made "Total" data).
TEST(ExGridReplacingLoads, CSVCyclesKeepTheFooterRow) {
    TempDir d;
    TExStringGrid g(nullptr);
    Shape(g, 3, 7, 1, 1, 1);
    g.SetCells(0, 6, u"Total");
    g.SetCells(1, 5, u"last");
    for (int cycle = 0; cycle < 2; ++cycle) {
        g.Tools().SaveToCSV(P(d, "g.csv"));
        g.Tools().LoadFromCSV(P(d, "g.csv"));
    }
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.GetGridCell(0, 6), u"Total");
    EXPECT_EQ(g.GetGridCell(1, 5), u"last");
}

// CSV records inserted into a grid with footers follow the load's rule: a
// file saved with the fixed cells holds its footers as its last records,
// which go after the grid's last row with no rows added; one saved without
// them goes where the grid's footers stood, and the footers move down past
// the records with their texts, the right fixed columns staying where they
// are. Before, every insert added the footer rows again, empty, below the
// records, and the grid's footers became data rows above them.
TEST(ExGridReplacingLoads, CSVInsertedAddsFooterRowsOnlyWhenTheFileLeftThemOut) {
    TempDir d;
    for (const bool fixedSaved : {true, false})
        for (const int footers : {0, 1, 2})
            for (const int right : {0, 1}) {
                SCOPED_TRACE(std::string(fixedSaved ? "fixed cells saved" : "fixed cells left out") + ", " +
                             std::to_string(footers) + " footers, " + std::to_string(right) + " right columns");
                const TEndsShape file{2, footers, right}, into{3, footers, right};
                TExStringGrid a(nullptr), b(nullptr);
                FillEnds(a, file, u"a");
                FillEnds(b, into, u"b");
                for (TExStringGrid* g : {&a, &b}) g->Tools().SaveFixedCells = fixedSaved;
                a.Tools().SaveToCSV(P(d, "a.csv"));

                b.Tools().InsertFromCSV(P(d, "a.csv"));

                // Saved whole, the file's rows follow the grid's; else its data rows
                // follow the grid's data rows.
                const int added = fixedSaved ? file.Rows() : file.DataRows;
                const int firstAdded = fixedSaved ? into.Rows() : into.Rows() - footers;
                const int rows = into.Rows() + added;
                EXPECT_EQ(b.RowCount(), rows);
                EXPECT_EQ(b.ColCount(), into.Cols());
                EXPECT_EQ(b.FixedFooters(), footers);
                if (b.RowCount() != rows) continue;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < into.Cols(); ++c) {
                        String expected;
                        if (r < firstAdded) {
                            expected = Place(u"b", c, r);
                        } else if (r < firstAdded + added) {
                            const int fileRow = fixedSaved ? r - firstAdded : 1 + r - firstAdded;
                            const bool inFile = fixedSaved || (c >= 1 && c < into.Cols() - right);
                            if (inFile) expected = Place(u"a", c, fileRow);
                        } else {
                            expected = Place(u"b", c, r - added);  // a footer, as far from the end as it was
                        }
                        EXPECT_EQ(b.GetGridCell(c, r), expected) << "at " << c << "," << r;
                    }
            }
}

// A fixed-width file read back keeps the grid's footers and right fixed
// columns: into the grid it came from, with the fixed cells saved or not,
// every cell comes back in its place; into a longer grid, a file without
// the fixed cells fills the data cells its lines cover, the rest of the
// data rows empty, and the grid keeps its header, left column, right fixed
// columns and footer rows. Before, a file without the fixed cells emptied
// the footers and cut the right fixed columns off, and one with them grew
// the grid by a column, so that the right fixed column held an empty one.
TEST(ExGridReplacingLoads, FixedWidthKeepsTheFootersAndRightFixedColumns) {
    TempDir d;
    for (const bool itself : {true, false})
        for (const bool fixedSaved : {true, false})
            for (const int footers : {0, 1, 2})
                for (const int right : {0, 1}) {
                    // Without a head the rows never shrink: a file with its footers
                    // read into a longer grid has them among the data rows.
                    if (!itself && fixedSaved) continue;
                    SCOPED_TRACE(std::string(itself ? "into itself" : "into a longer grid") +
                                 (fixedSaved ? ", fixed cells saved, " : ", fixed cells left out, ") +
                                 std::to_string(footers) + " footers, " + std::to_string(right) + " right columns");
                    const TEndsShape from{3, footers, right}, into{itself ? 3 : 5, footers, right};
                    TExStringGrid a(nullptr), b(nullptr);
                    FillEnds(a, from, u"a");
                    FillEnds(b, into, u"b");
                    TExStringGrid& target = itself ? a : b;
                    for (TExStringGrid* g : {&a, &b}) g->Tools().SaveFixedCells = fixedSaved;
                    TIntList widths(0, 0);
                    a.Tools().SaveToFixed(P(d, "g.txt"), widths);
                    // A field starts where the one before it ends, from the line's first character.
                    TIntList positions(0, 0);
                    positions.Add(1);
                    for (int i = 0; i < widths.Count(); ++i) positions.Add(positions.GetInteger(i) + widths.GetInteger(i));

                    target.Tools().LoadFromFixed(P(d, "g.txt"), positions, -1, true);

                    EXPECT_EQ(target.ColCount(), into.Cols());
                    EXPECT_EQ(target.RowCount(), into.Rows());
                    EXPECT_EQ(target.FixedFooters(), footers);
                    EXPECT_EQ(target.FixedRightCols(), right);
                    if (target.ColCount() != into.Cols() || target.RowCount() != into.Rows()) continue;
                    for (int r = 0; r < into.Rows(); ++r)
                        for (int c = 0; c < into.Cols(); ++c) {
                            const bool data = r >= 1 && r < into.Rows() - footers && c >= 1 && c < into.Cols() - right;
                            String expected = Place(itself ? u"a" : u"b", c, r);
                            if (data && !itself) expected = r <= from.DataRows ? Place(u"a", c, r) : String();
                            EXPECT_EQ(target.GetGridCell(c, r), expected) << "at " << c << "," << r;
                        }
                }
}

// A workbook written by the grid and read back into it keeps the grid's
// footers and right fixed columns, with the fixed cells saved or not.
TEST(ExGridReplacingLoads, AWorkbookReadBackKeepsTheFootersAndRightFixedColumns) {
    TempDir d;
    for (const bool fixedSaved : {true, false})
        for (const int footers : {0, 1, 2})
            for (const int right : {0, 1}) {
                SCOPED_TRACE(std::string(fixedSaved ? "fixed cells saved, " : "fixed cells left out, ") +
                             std::to_string(footers) + " footers, " + std::to_string(right) + " right columns");
                const TEndsShape shape{3, footers, right};
                TExStringGrid a(nullptr);
                FillEnds(a, shape, u"a");
                a.Tools().SaveFixedCells = fixedSaved;
                a.Tools().SaveToXLS(P(d, "g" + std::to_string(footers) + std::to_string(right) + ".xlsx"), true);

                a.Tools().LoadFromXLS(P(d, "g" + std::to_string(footers) + std::to_string(right) + ".xlsx"));

                EXPECT_EQ(a.ColCount(), shape.Cols());
                EXPECT_EQ(a.RowCount(), shape.Rows());
                EXPECT_EQ(a.FixedFooters(), footers);
                EXPECT_EQ(a.FixedRightCols(), right);
                if (a.ColCount() != shape.Cols() || a.RowCount() != shape.Rows()) continue;
                for (int r = 0; r < shape.Rows(); ++r)
                    for (int c = 0; c < shape.Cols(); ++c)
                        EXPECT_EQ(a.GetGridCell(c, r), Place(u"a", c, r)) << "at " << c << "," << r;
            }
}

// A load that leaves the footer out moves the grid's footer cells whole to
// its new last row: the colour and the check box go with the text, into a
// shorter grid and a longer one, and no data row keeps either; a right
// fixed column's colour stays on its row. The load used to move the texts
// only, leaving the colour and the box on a data row (or dropping them with
// the rows the grid lost).
TEST(ExGridReplacingLoads, TheFootersCellsMoveWholeInEveryOwnFormat) {
    std::vector<TOwnFormat> formats = EveryOwnFormat();
    formats.push_back({"fixed width", [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
                           TIntList widths(0, 0);
                           f.Tools().SaveToFixed(P(d, "g.fix"), widths);
                           TIntList positions(0, 0);
                           positions.Add(1);
                           for (int i = 0; i < widths.Count(); ++i)
                               positions.Add(positions.GetInteger(i) + widths.GetInteger(i));
                           t.Tools().LoadFromFixed(P(d, "g.fix"), positions, -1, true);
                       }});
    formats.push_back({"workbook", [](TExStringGrid& f, TExStringGrid& t, const TempDir& d) {
                           f.Tools().SaveToXLS(P(d, "g.xlsx"), true);
                           t.Tools().LoadFromXLS(P(d, "g.xlsx"));
                       }});
    constexpr TColor kFooterColour = clRed, kRightColour = clBlue;
    TempDir d;
    for (const TOwnFormat& f : formats)
        for (const int intoRows : {1, 5}) {
            SCOPED_TRACE(std::string(f.Name) + ", into a grid of " + std::to_string(intoRows) + " data rows");
            const TEndsShape from{3, 1, 1}, into{intoRows, 1, 1};
            TExStringGrid a(nullptr), b(nullptr);
            FillEnds(a, from, u"a");
            FillEnds(b, into, u"b");
            const int oldFooter = into.Rows() - 1, right = into.Cols() - 1;
            b.SetColors(1, oldFooter, kFooterColour);
            b.AddCheckBox(2, oldFooter, true);
            b.SetColors(right, 1, kRightColour);
            for (TExStringGrid* g : {&a, &b}) g->Tools().SaveFixedCells = false;

            f.RoundTrip(a, b, d);

            const int footer = b.RowCount() - 1;
            ASSERT_GT(footer, 1);
            EXPECT_EQ(b.GetGridCell(1, footer), Place(u"b", 1, oldFooter));
            EXPECT_EQ(b.Colors(1, footer), kFooterColour);
            bool state = false;
            EXPECT_TRUE(b.GetCheckBoxState(2, footer, state));
            EXPECT_TRUE(state);
            EXPECT_EQ(b.Colors(b.TotalColCount() - 1, 1), kRightColour);
            for (int r = 1; r < footer; ++r) {
                EXPECT_FALSE(b.CellPropsAssigned(1, r)) << "row " << r;
                EXPECT_FALSE(b.HasCheckBox(2, r)) << "row " << r;
            }
        }
}

// ----- rows the store keeps by their far cells

namespace {

// A row of a few far cells is kept by its cells alone, priced as the
// README gives it: 140 bytes a row and 100 a cell; a row kept whole 108
// and 32 a slot up to its last cell (RowBytes, SlotBytes above).
constexpr long long FarRowBytes = 140, FarCellBytes = 100;

// A grid's rows by the columns that hold a text, left to right, and how
// the store keeps each (worked out by hand from the README's rule: a cell
// more than 4096 columns past a row's last, in a row holding fewer cells
// than an eighth of the columns up to it, leaves the row kept by its
// cells alone).
struct TFarRow {
    std::vector<int> Cols;
    bool Far;
};
struct TFarShape {
    const char* Name;
    int Cols;
    std::vector<TFarRow> Rows;
};

std::vector<int> Span(int First, int Last) {
    std::vector<int> c;
    for (int i = First; i <= Last; ++i) c.push_back(i);
    return c;
}

const std::vector<TFarShape>& FarShapes() {
    static const std::vector<TFarShape> shapes = {
        {"rows of two far cells", 6000, {{{0, 5999}, true}, {{0, 5999}, true}, {{0, 5999}, true}}},
        {"rows kept whole", 6000, {{Span(0, 4), false}, {Span(0, 4), false}, {Span(0, 4), false}}},
        {"cells 4096 columns apart", 6000, {{{0, 4096, 5999}, false}, {{0, 4096, 5999}, false}}},
        {"mixed",
         6000,
         {{{0, 5999}, true},
          {{}, false},
          {Span(0, 4), false},
          {{0, 4999, 5000, 5001}, true},
          // A thousand cells before it: an eighth of the 6000 columns.
          {[] {
               std::vector<int> c = Span(0, 999);
               c.push_back(5999);
               return c;
           }(),
           false}}},
    };
    return shapes;
}

// What a row takes by the README's prices.
long long RowPrice(const TFarRow& R) {
    if (R.Cols.empty()) return 0;
    return R.Far ? FarRowBytes + FarCellBytes * (long long)R.Cols.size() : RowBytes + SlotBytes * (R.Cols.back() + 1LL);
}

}  // namespace

// Every load counts what the store will hold: a row of a few far cells by
// those cells, a row kept whole by its slots, each as the store keeps it.
// Each door loads a grid of such rows written by its writer at the budget
// worked out from the README's prices (a head's grid, for the own text
// file and stream, 4 bytes each row without a cell and 5 a column
// besides), with every text in its place; one byte under, it is refused
// before the grid changes. Counted as wide as their last cells, far rows
// were refused at the first budget.
TEST(ExGridLoadFarRows, EachDoorLoadsRowsAsTheStoreKeepsThemToTheLastByte) {
    const std::vector<std::string> doors = {"own text file", "own text stream", "CSV", "CSV stream", "workbook"};
    TempDir t;
    for (const TFarShape& shape : FarShapes()) {
        TExStringGrid from(nullptr);
        Shape(from, shape.Cols, int(shape.Rows.size()), 0, 0);
        long long cells = 0, held = 0;
        for (std::size_t r = 0; r < shape.Rows.size(); ++r) {
            for (int c : shape.Rows[r].Cols) from.SetCells(c, int(r), u"t" + IntToStr(c));
            cells += RowPrice(shape.Rows[r]);
            held += !shape.Rows[r].Cols.empty();
            // The store keeps the row as the shape says.
            if (shape.Rows[r].Cols.size() > 1) {
                EXPECT_EQ(from.Data().NextKeptColumn(int(r), 1) != 1, shape.Rows[r].Far) << shape.Name << " row " << r;
            }
        }
        for (const TLoadDoor& door : LoadDoors()) {
            if (std::find(doors.begin(), doors.end(), door.Name) == doors.end()) continue;
            SCOPED_TRACE(std::string(door.Name) + ": " + shape.Name);
            door.Write(from, t);
            const bool head = std::string(door.Name).starts_with("own");
            const long long budget =
                cells + (head ? shape.Cols * GridColBytes + ((long long)shape.Rows.size() - held) * GridRowBytes : 0);
            for (const long long limit : {budget, budget - 1}) {
                TExStringGrid into(nullptr);
                Shape(into, 3, 3, 0, 0);
                into.Tools().SetLoadSizeLimitForTest(limit);
                String refusal;
                try {
                    door.Load(into, t);
                } catch (const EExGridError& e) {
                    refusal = e.Message();
                }
                if (limit < budget) {
                    EXPECT_TRUE(refusal.starts_with(u"Grid too large for operation: loading ")) << StringToUtf8(refusal);
                    EXPECT_EQ(into.ColCount(), 3);
                    EXPECT_EQ(into.RowCount(), 3);
                    EXPECT_EQ(into.Data().RowExtent(), 0);
                    continue;
                }
                ASSERT_EQ(refusal, u"");
                long long texts = 0, loaded = 0;
                for (std::size_t r = 0; r < shape.Rows.size(); ++r) {
                    for (int c : shape.Rows[r].Cols) EXPECT_EQ(into.Cells(c, int(r)), u"t" + IntToStr(c));
                    texts += (long long)shape.Rows[r].Cols.size();
                    for (int c = into.Data().NextHeldColumn(int(r), 0); c != INT_MAX;
                         c = into.Data().NextHeldColumn(int(r), c + 1))
                        loaded += !into.Data().TextView(c, int(r)).empty();
                }
                EXPECT_EQ(loaded, texts);
            }
        }
    }
}

// A row made far by its first far cell and then filled column by column
// (an order a hand-made file may take) holds its cells alone until they
// are a quarter of its columns: counted so, 1499 cells of 6000 columns at
// their price, and at 1500 as the row kept whole again; at the budget it
// loads, one byte under it is refused; so is a file of rows dense up to
// their last cell, at their slots.
TEST(ExGridLoadFarRows, ARowFilledAfterItWentFarIsCountedByAllItsCells) {
    const auto filledTo = [](int Last) {
        std::string s = "6000,1\r\n0,0,a\r\n5999,0,b\r\n";
        for (int c = 1; c <= Last; ++c) s += std::to_string(c) + ",0,x\r\n";
        return s;
    };
    std::string dense = "6000,2\r\n";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6000; ++c) dense += std::to_string(c) + "," + std::to_string(r) + ",x\r\n";
    const struct {
        const char* Name;
        std::string Text;
        long long Budget;
    } cases[] = {
        {"filled after it went far", filledTo(1497), FarRowBytes + 1499 * FarCellBytes + 6000 * GridColBytes},
        {"filled to a quarter", filledTo(1498), RowBytes + 6000 * SlotBytes + 6000 * GridColBytes},
        {"dense rows", dense, 2 * (RowBytes + 6000 * SlotBytes) + 6000 * GridColBytes},
    };
    TempDir t;
    for (const auto& c : cases)
        for (const long long limit : {c.Budget, c.Budget - 1}) {
            SCOPED_TRACE(std::string(c.Name) + (limit < c.Budget ? ", one byte under" : ", at the budget"));
            t.write("g.txt", c.Text);
            TExStringGrid g(nullptr);
            Shape(g, 3, 3, 0, 0);
            g.Tools().SetLoadSizeLimitForTest(limit);
            String refusal;
            try {
                g.Tools().LoadFromFile(P(t, "g.txt"));
            } catch (const EExGridError& e) {
                refusal = e.Message();
            }
            EXPECT_EQ(refusal.empty(), limit == c.Budget) << StringToUtf8(refusal);
            EXPECT_EQ(g.ColCount(), limit == c.Budget ? 6000 : 3);
            EXPECT_EQ(g.Cells(5999, 0), limit == c.Budget ? (c.Text == dense ? u"x" : u"b") : u"");
        }
}

// The workbook writer is held to what a load of its block may hold: the
// largest block it writes loads back, one row more is refused. Rows of a
// text at column 0 and at 5000 to 9999 go far and are kept whole again
// once they hold a quarter of their columns: 108 + 10000 x 32 bytes a row,
// and the writer's own 2 bytes a character of text, 5001 x 2, besides.
TEST(ExGridLoadFarRows, TheWorkbookWriterWritesWhatLoadsBack) {
    constexpr long long row = RowBytes + 10000 * SlotBytes, text = 5001 * 2;
    constexpr long long limit = 2 * (row + text);
    TempDir t;
    for (const int rows : {2, 3}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        TExStringGrid g(nullptr);
        Shape(g, 10000, rows, 0, 0);
        for (int r = 0; r < rows; ++r) {
            g.SetCells(0, r, u"a");
            for (int c = 5000; c < 10000; ++c) g.SetCells(c, r, u"b");
        }
        g.Tools().SetSaveSizeLimitForTest(limit);
        String refusal;
        try {
            g.Tools().SaveToXLS(P(t, "g.xlsx"));
        } catch (const EExGridError& e) {
            refusal = e.Message();
        }
        if (rows == 3) {
            EXPECT_EQ(refusal, u"Grid too large for operation: saving 10000 columns by 3 rows takes more than the " +
                                   IntToStr(limit) + u" bytes a save may write");
            continue;
        }
        ASSERT_EQ(refusal, u"");
        TExStringGrid back(nullptr);
        Shape(back, 3, 3, 0, 0);
        back.Tools().SetLoadSizeLimitForTest(limit);
        back.Tools().LoadFromXLS(P(t, "g.xlsx"));
        EXPECT_EQ(back.RowCount(), 2);
        EXPECT_EQ(back.Cells(0, 1), u"a");
        EXPECT_EQ(back.Cells(4999, 1), u"");
        EXPECT_EQ(back.Cells(9999, 1), u"b");
    }
}

// A grid whose rows the store keeps by their far cells (a text at column 0
// and 16383 in each of 1000 rows, 140 + 2 x 100 bytes a row) is charged
// them as they are kept: a paste of one text onto the first row's first
// cell (a cell more, as far as the count knows) and a load of the own text
// format (a head of 16384 columns, 5 bytes each, and the same text) go
// through at their
// budget and are refused one byte under it, the grid as it was. Counted as
// wide as their last cells, the rows alone were 500 MiB.
TEST(ExGridLoadFarRows, RowsTheStoreKeepsByTheirFarCellsAreChargedSo) {
    constexpr long long kept = 1000 * (FarRowBytes + 2 * FarCellBytes);
    const struct {
        const char* Name;
        long long Budget;
        std::function<void(TExStringGrid&, const TempDir&)> Act;
        String Cell;  // the text at (0, 0) afterwards
    } cases[] = {
        {"a paste", kept + FarCellBytes,
         [](TExStringGrid& g, const TempDir&) {
             int rows = 0, cols = 0;
             g.SetOptions(g.Options() + TGridOptions{goEditing});
             g.Tools().PasteText(0, 0, rows, cols, u"p");
         },
         u"p"},
        {"a load", kept + FarCellBytes + 16384 * GridColBytes,
         [](TExStringGrid& g, const TempDir& t) {
             t.write("g.txt", "16384,1000\r\n0,0,l\r\n");
             g.Tools().LoadFromFile(P(t, "g.txt"));
         },
         u"l"},
    };
    TempDir t;
    for (const auto& c : cases)
        for (const long long limit : {c.Budget, c.Budget - 1}) {
            SCOPED_TRACE(std::string(c.Name) + (limit < c.Budget ? ", one byte under" : ", at the budget"));
            TExStringGrid g(nullptr);
            Shape(g, 16384, 1000, 0, 0);
            for (int r = 0; r < 1000; ++r) {
                g.SetCells(0, r, u"a");
                g.SetCells(16383, r, u"b");
            }
            g.Tools().SetLoadSizeLimitForTest(limit);
            String refusal;
            try {
                c.Act(g, t);
            } catch (const EExGridError& e) {
                refusal = e.Message();
            }
            EXPECT_EQ(refusal.empty(), limit == c.Budget) << StringToUtf8(refusal);
            EXPECT_EQ(g.Cells(0, 0), limit == c.Budget ? c.Cell : u"a");
            EXPECT_EQ(g.Cells(16383, 999), limit == c.Budget && c.Cell == u"l" ? u"" : u"b");
        }
}
