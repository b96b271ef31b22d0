// The grid where its input comes from a stored layout or a user's cells: the
// column grid's layout stream, the sort-settings string, the grid's own
// operations over hostile cell texts (sort keys, filter conditions, column
// statistics), and every writer's file read back by its reader.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Controls.h"
#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

TMemoryStream Stream_Of(std::string_view Bytes) {
    TMemoryStream s;
    s.WriteBytes(Bytes);
    s.SetPosition(0);
    return s;
}

std::string Bytes_Of(TMemoryStream& Stream) {
    std::string bytes(size_t(Stream.Size()), '\0');
    Stream.SetPosition(0);
    if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), int(bytes.size()));
    return bytes;
}

// A finding that is no crash: the writer and its reader disagree.
[[noreturn]] void Disagree(const char* What, const String& Wrote, const String& Read) {
    std::fprintf(stderr, "%s: wrote \"%s\", read back \"%s\"\n", What, StringToUtf8(Wrote).c_str(),
                 StringToUtf8(Read).c_str());
    std::abort();
}

// A text of any UTF-16 code units, lone surrogates and U+0000 among them:
// the piece's bytes taken two by two, little-endian.
String Units_Of(std::string_view Bytes) {
    String s;
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
        s += Char(std::uint8_t(Bytes[i]) | std::uint8_t(Bytes[i + 1]) << 8);
    return s;
}

}  // namespace

// The whole input is the stream. What loads is written again, read into a
// second grid and written once more: the two writings must agree. The grid's
// layout is then asked where its cells lie (painting would spend the time on
// the fonts the stream names, not on the stream).
void Fuzz_ColGrid_Stream(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TExColumnGrid* grid = &Fuzz_Grid_As_New<struct Column_Stream_Grid, TExColumnGrid>();
    grid->SetBounds(0, 0, 300, 200);
    TMemoryStream in = Stream_Of(std::string_view(reinterpret_cast<const char*>(Data), Size));
    try {
        grid->LoadColumnsFromStream(in);
    } catch (const Exception&) {
        return;
    }
    TMemoryStream first;
    grid->SaveColumnsToStream(first);
    TExColumnGrid& again = Fuzz_Grid_As_New<struct Column_Stream_Again, TExColumnGrid>();
    first.SetPosition(0);
    try {
        again.LoadColumnsFromStream(first);
    } catch (const Exception& e) {
        Disagree("column stream refused on reading its own writing", Utf8ToString(Bytes_Of(first)), e.Message());
    }
    TMemoryStream second;
    again.SaveColumnsToStream(second);
    if (Bytes_Of(first) != Bytes_Of(second))
        Disagree("column stream", Utf8ToString(Bytes_Of(first)), Utf8ToString(Bytes_Of(second)));
    (void)grid->VisibleColCount();
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect r = grid->CellRect(c, 1);
        int col = -1, row = -1;
        if (!IsRectEmpty(r)) grid->MouseToCell(r.Right - 1, r.Top, col, row);
    }
}

// The string, loaded into the sort settings of a grid of 4 columns and 6
// rows of mixed texts (LoadFromString sorts).
void Fuzz_Sort_Settings(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // A new grid's settings, put back in the kept grids before their cells
    // (settings that read do not leave a sort behind).
    static const String made = TExStringGrid(nullptr).SortSettings().SaveToString();
    TExStringGrid& grid = Fuzz_Grid_As_New<struct Sort_Settings_Grid>();
    grid.SortSettings().LoadFromString(made);
    grid.SetColCount(4);
    grid.SetRowCount(6);
    const char16_t* texts[] = {u"b", u"10", u"1/2/2020", u"", u"A", u"-3.5", u"Y", u"<b>x</b>"};
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 4; ++c) grid.SetCells(c, r, texts[(r * 3 + c) % std::size(texts)]);
    const String value = Utf8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    Fuzz_Guarded([&] { grid.SortSettings().LoadFromString(value); });
    const String saved = grid.SortSettings().SaveToString();
    TExStringGrid& other = Fuzz_Grid_As_New<struct Sort_Settings_Other>();
    other.SortSettings().LoadFromString(made);
    other.SetColCount(4);
    other.SetRowCount(6);
    Fuzz_Guarded([&] { other.SortSettings().LoadFromString(saved); });
}

// A byte of settings, a byte for the number of cells, the cells of a grid
// of 3 columns, each a piece of UTF-16 code units, and the rest, in UTF-16
// code units too, the filter condition. The grid is sorted by each column in
// the sort style the settings pick, its column statistics are taken, and it
// is filtered by the condition.
void Fuzz_Grid_Cell_Ops(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t settings = in.Byte();
    const int cells = in.Byte();
    TExColumnGrid& grid = Fuzz_Grid_As_New<struct Cell_Ops_Grid, TExColumnGrid>();
    grid.SetColCount(3);
    grid.SetRowCount(2 + cells / 3);
    for (int i = 0; i < cells; ++i) grid.SetCells(i % 3, 1 + i / 3, Units_Of(in.Piece()));
    const String condition = Units_Of(in.Rest());
    for (int c = 0; c < 3; ++c)
        grid.Columns().Items(c)->SetSortStyle(TSortStyle((settings + c * 7) % (ssAlphaNumericNoCase + 1)));
    grid.SortSettings().SetIgnoreBlanks(settings & 0x40);
    grid.SortSettings().SetIgnoreCase(settings & 0x80);
    for (int c = 0; c < 3; ++c) {
        Fuzz_Guarded([&] { grid.Tools().Sort(c, (settings & 0x20) ? sdDescending : sdAscending); });
        Fuzz_Guarded([&] {
            const int last = grid.RowCount() - 1;
            (void)grid.ColumnSum(c, 1, last);
            (void)grid.ColumnAvg(c, 1, last);
            (void)grid.ColumnMin(c, 1, last);
            (void)grid.ColumnMax(c, 1, last);
            (void)grid.ColumnDistinct(c, 1, last);
        });
    }
    TFilterData* filter = grid.Filter().GetColFilter(settings % 3);
    filter->SetCondition(condition);
    filter->SetCaseSensitive(settings & 0x10);
    Fuzz_Guarded([&] { grid.SetFilterActive(true); });
    Fuzz_Guarded([&] { grid.SetFilterActive(false); });
}

namespace {

// The writers and their readers, each with what its format documents that
// it does not carry (an expected text for a written one).
struct TRoundTrip {
    const char* Name;
    void (*Write)(TExStringGrid& Grid, const String& File);
    void (*Read)(TExStringGrid& Grid, const String& File);
    String (*Expected)(const String& Text);
    // False for a text the format cannot hold at all; a grid with one is not tried.
    bool (*Carries)(const String& Text) = nullptr;
    // The format's head gives the grid its counts: read into a larger grid,
    // the grid comes back at the writer's.
    bool KeepsCounts = false;
    // Saved without the fixed cells, a grid's footer row and right fixed
    // column are no part of the file: the grid read into keeps its own.
    bool KeepsEnds = false;
};

String As_Is(const String& Text) { return Text; }

// What a CSV file with delimiter D gives back. UTF-8 has no form for a lone
// surrogate (U+FFFD stands for it). A text with a quote but without D is
// saved with each CR LF as a LF, and inside quotes a LF reads back as CR LF,
// as character 11 does anywhere: the grid's line break.
template <Char D>
String CSV_Read_Back(const String& Text) {
    const String t = Utf8ToString(StringToUtf8(Text));
    const bool quoted = t.find(u'"') != String::npos && t.find(D) == String::npos;
    String s;
    for (size_t i = 0; i < t.size(); ++i)
        if (!quoted || t[i] != u'\r' || i + 1 == t.size() || t[i + 1] != u'\n') s += t[i];
    String r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == Char(11) || (s[i] == u'\n' && (i == 0 || s[i - 1] != u'\r'))) r += u"\r\n";
        else r += s[i];
    }
    return r;
}

// The widths the fixed-width writer chose, for its reader.
TIntList& Fixed_Widths() {
    static TIntList widths(0, 0);
    return widths;
}

// A fixed-width line is the cells' texts as they are, so a line break would
// start another row; and a file starting with what reads as a byte-order
// mark is read in that encoding.
bool One_Line(const String& Text) {
    static const char16_t* const marks[] = {u"\u00EF\u00BB\u00BF", u"\u00FF\u00FE", u"\u00FE\u00FF"};
    for (const char16_t* m : marks)
        if (Text.starts_with(m)) return false;
    return Text.find_first_of(u"\r\n") == String::npos;
}

const TRoundTrip RoundTrips[] = {
    {"text file",
     [](TExStringGrid& g, const String& f) { g.SaveToFile(f, true); },
     [](TExStringGrid& g, const String& f) { g.LoadFromFile(f); },
     As_Is, nullptr, true, true},
    {"text stream",
     [](TExStringGrid& g, const String& f) {
         TMemoryStream s;
         g.SaveToStream(s);
         s.SaveToFile(f);
     },
     [](TExStringGrid& g, const String& f) {
         TMemoryStream s;
         s.LoadFromFile(f);
         s.SetPosition(0);
         g.LoadFromStream(s);
     },
     As_Is, nullptr, true, true},
    {"XML",
     [](TExStringGrid& g, const String& f) { g.SaveToXML(f, u"list", u"record", nullptr, true); },
     [](TExStringGrid& g, const String& f) { g.LoadFromXML(f, false, false); },
     As_Is, nullptr, false, true},
    {"binary stream",
     [](TExStringGrid& g, const String& f) { g.SaveToBinFile(f); },
     [](TExStringGrid& g, const String& f) { g.LoadFromBinFile(f); },
     As_Is, nullptr, true, true},
    {"workbook",
     [](TExStringGrid& g, const String& f) { g.SaveToXLS(f); },
     [](TExStringGrid& g, const String& f) { g.LoadFromXLS(f); },
     As_Is},
    // The delimiter is named: left to guess, the reader may take another
    // that the texts hold more often.
    {"CSV",
     [](TExStringGrid& g, const String& f) {
         g.Tools().Delimiter = u',';
         g.SaveToCSV(f, true);
     },
     [](TExStringGrid& g, const String& f) {
         g.Tools().Delimiter = u',';
         g.LoadFromCSV(f);
     },
     CSV_Read_Back<u','>, nullptr, false, true},
    {"CSV stream",
     [](TExStringGrid& g, const String& f) {
         g.Tools().Delimiter = u';';
         g.SaveToCSV(f, true);
     },
     [](TExStringGrid& g, const String& f) {
         TMemoryStream s;
         s.LoadFromFile(f);
         s.SetPosition(0);
         g.Tools().Delimiter = u';';
         g.LoadFromCSVStream(s);
     },
     CSV_Read_Back<u';'>, nullptr, false, true},
    {"fixed width",
     [](TExStringGrid& g, const String& f) {
         Fixed_Widths().Clear();
         g.SaveToFixed(f, Fixed_Widths());
     },
     [](TExStringGrid& g, const String& f) {
         TIntList positions(0, 0);
         positions.Add(1);
         for (int i = 0; i < Fixed_Widths().Count(); ++i)
             positions.Add(positions.GetInteger(i) + Fixed_Widths().GetInteger(i));
         g.LoadFromFixed(f, positions, -1, true);
     },
     // The file is in the code page ("?" for a character it lacks), and the
     // reader is asked to trim the blanks that pad the columns.
     [](const String& t) { return Trim(Windows1252ToString(StringToWindows1252(t))); },
     One_Line},
};

}  // namespace

// A byte for the format (modulo their count), the number of columns (1 +
// the byte / 8 modulo 4), whether the grids show multi-line cells (its
// bit 0x20) and whether they have a footer row and a right fixed column
// that the file leaves out (bit 0x40, for the formats that keep them),
// then the cells row by row, each a piece of UTF-16
// code units. The grid is written in that format and read into a new grid of
// the same size (larger for a format that keeps its counts), filled with
// old texts; every text must come back, or as its format documents, and
// none of the old ones stay.
void Fuzz_Grid_Round_Trip(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t choice = in.Byte();
    const TRoundTrip& format = RoundTrips[choice % std::size(RoundTrips)];
    const int cols = 1 + (choice / 8) % 4;
    std::vector<String> texts;
    while (!in.Empty() && texts.size() < 64) texts.push_back(Units_Of(in.Piece()));
    if (texts.empty()) return;
    if (format.Carries)
        for (const String& t : texts)
            if (!format.Carries(t)) return;
    const int rows = int((texts.size() + size_t(cols) - 1) / size_t(cols));
    const int ends = format.KeepsEnds && (choice & 0x40) ? 1 : 0;
    auto prepare = [&](TExStringGrid& g, int More) {
        g.SetFixedFooters(0);
        g.SetFixedRightCols(0);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(cols + More + ends);
        g.SetRowCount(rows + More + ends);
        g.SetFixedFooters(ends);
        g.SetFixedRightCols(ends);
        g.Tools().SaveFixedCells = !ends;
        // The ends hold their own texts, which no file of the grid carries.
        for (int c = 0; ends && c < g.ColCount(); ++c) g.SetCells(c, g.RowCount() - 1, u"end");
        for (int r = 0; ends && r < g.RowCount(); ++r) g.SetCells(g.ColCount() - 1, r, u"end");
        // Whether the grid shows a cell's lines changes nothing of what it reads.
        g.SetMultilinecells(choice & 0x20);
    };
    TExStringGrid& source = Fuzz_Grid_As_New<struct Round_Trip_Source>();
    TExStringGrid& target = Fuzz_Grid_As_New<struct Round_Trip_Target>();
    prepare(source, 0);
    prepare(target, format.KeepsCounts ? 2 : 0);
    for (int r = 0; r < target.RowCount() - ends; ++r)
        for (int c = 0; c < target.ColCount() - ends; ++c) target.SetCells(c, r, u"old");
    for (size_t i = 0; i < texts.size(); ++i) source.SetCells(int(i) % cols, int(i) / cols, texts[i]);
    const String file = PathJoin(Fuzz_Folder(), u"round-trip");
    format.Write(source, file);
    try {
        format.Read(target, file);
    } catch (const Exception& e) {
        Disagree(format.Name, u"(the grid)", u"refused: " + e.Message());
    }
    if ((format.KeepsCounts || ends) && (target.ColCount() != cols + ends || target.RowCount() != rows + ends))
        Disagree(format.Name, IntToStr(cols + ends) + u" x " + IntToStr(rows + ends),
                 IntToStr(target.ColCount()) + u" x " + IntToStr(target.RowCount()));
    else if (ends) {
        for (int c = 0; c <= cols; ++c)
            if (target.Cells(c, rows) != u"end") Disagree(format.Name, u"the footer's end", target.Cells(c, rows));
        for (int r = 0; r < rows; ++r)
            if (target.Cells(cols, r) != u"end") Disagree(format.Name, u"the right column's end", target.Cells(cols, r));
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const String wrote = source.Cells(c, r), read = target.Cells(c, r);
            if (read != format.Expected(wrote)) Disagree(format.Name, wrote, read);
        }
}
