// The grid's parsers: its binary cell stream, its text, CSV, fixed-width,
// XML and INI loaders, and workbooks. The grid has no parent: its loaders
// need no window, and a run makes one grid per input quickly.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Files.h"
#include "framework/Streams.h"
#include "framework/Zip.h"
#include "grid/ExGrid.h"
#include "grid/ExGridXMLLayout_p.h"

#include <cstdlib>

namespace {

void Check_Progress(TExStringGrid& Grid) {
    Grid.Tools().OnFileProgress = [](TObject*, short Progress) {
        if (Progress < 0 || Progress > 100) std::abort();
    };
}

// The kept grid of Tag, put back as 6 columns and 6 rows whose progress
// reports must stay percentages. Kept: making a grid cost an input more
// than its reading.
template <class Tag>
TExStringGrid& Six_By_Six() {
    TExStringGrid& grid = Fuzz_Grid_As_New<Tag>();
    grid.SetColCount(6);
    grid.SetRowCount(6);
    Check_Progress(grid);
    return grid;
}

// The size a grid is made with, taken from one.
struct TMadeSize {
    int Cols, Rows, FixedCols, FixedRows;
};
const TMadeSize& Made_Size() {
    static const TMadeSize made = [] {
        TExStringGrid g(nullptr);
        return TMadeSize{g.ColCount(), g.RowCount(), g.FixedCols(), g.FixedRows()};
    }();
    return made;
}

// A document the reader loads is one the scan that sizes it before parsing
// places alike, when the scan can tell: a count of its own above the
// reader's would refuse a document that loads.
void Load_XML(TExStringGrid& Grid, std::string_view Bytes, bool LevelToRow, bool Names) {
    TXMLLayout scan{LevelToRow, 0, 0, 0, 0};
    scan.C0 = scan.M = Grid.Tools().SaveFixedCells ? 0 : Grid.FixedCols();
    scan.R0 = scan.N = Grid.Tools().SaveFixedCells && !Names ? 0 : Grid.FixedRows();
    Grid.LoadFromXML(Fuzz_File(u"grid.xml", Bytes), LevelToRow, Names);
    if (!ScanXMLLayout(ByteString(Bytes), scan, GridExtentLimit, GridExtentLimit)) return;
    if (scan.M + 1 != Grid.ColCount() || scan.N + 1 != Grid.RowCount()) std::abort();
}

TMemoryStream Stream_Of(std::string_view Bytes) {
    TMemoryStream s;
    s.WriteBytes(Bytes);
    s.SetPosition(0);
    return s;
}

}  // namespace

void Fuzz_Put_Back(TExStringGrid& Grid) {
    const TMadeSize& made = Made_Size();
    Grid.SetFilterActive(false);
    Grid.Filter().Clear();
    Grid.SetColCount(made.Cols);
    Grid.SetRowCount(made.Rows);
    Grid.SetFixedCols(made.FixedCols);
    Grid.SetFixedRows(made.FixedRows);
    Grid.ClearAll();
}

void Fuzz_Put_Back(TExColumnGrid& Grid) {
    Grid.Columns().Clear();
    Fuzz_Put_Back(static_cast<TExStringGrid&>(Grid));
}

// The first byte odd: the cells at column 2, row 3 of the grid; even: the
// whole grid.
void Fuzz_Grid_Bin_Stream(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const bool atPoint = in.Byte() & 1;
    TExStringGrid& grid = Six_By_Six<struct Bin_Stream_Grid>();
    TMemoryStream s = Stream_Of(in.Rest());
    Fuzz_Guarded([&] {
        if (atPoint) grid.LoadAtPointFromBinStream(TPoint{2, 3}, s);
        else grid.LoadFromBinStream(s);
    });
}

// The loader (a byte) and its file; the fixed-width loader takes its column
// positions from the next four bytes, the XML loader its two switches from
// the loader byte.
void Fuzz_Grid_Loaders(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t loader = in.Byte();
    TExStringGrid& grid = Six_By_Six<struct Loaders_Grid>();
    Fuzz_Guarded([&] {
        switch (loader % 9) {
        case 0: grid.LoadFromFile(Fuzz_File(u"grid.txt", in.Rest())); break;
        case 1: {
            TMemoryStream s = Stream_Of(in.Rest());
            grid.LoadFromStream(s);
            break;
        }
        case 2: grid.LoadFromCSV(Fuzz_File(u"grid.csv", in.Rest())); break;
        case 3: {
            TMemoryStream s = Stream_Of(in.Rest());
            grid.LoadFromCSVStream(s, loader / 9 % 4);
            break;
        }
        case 4: {
            TIntList positions(0, 0);
            for (int i = 0; i < 4; ++i) positions.Add(in.Byte());
            grid.LoadFromFixed(Fuzz_File(u"grid.fix", in.Rest()), positions, loader / 9 % 2 ? -1 : 3, loader & 0x80);
            break;
        }
        case 5: Load_XML(grid, in.Rest(), loader & 0x40, loader & 0x80); break;
        case 6: grid.LoadPrintSettings(Fuzz_File(u"grid.ini", in.Rest()), u"Print"); break;
        case 7: grid.LoadVisualProps(Fuzz_File(u"grid.props", in.Rest())); break;
        default: grid.StringToColumnStates(Utf8ToString(in.Rest())); break;
        }
    });
}

// A workbook: the first byte even, the rest are its parts (a name piece and
// a content piece each), zipped here, so that the parts' XML is what varies
// (stored as they are, or compressed when the byte's second bit is set: the
// compressing costs an input more than its reading); odd, the rest is the
// file itself. Its sheets are listed, the active one loaded and the first
// one loaded by name, into a grid of 6 columns and 6 rows whose progress
// reports must stay percentages.
void Fuzz_Grid_Workbook(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    String file;
    const std::uint8_t first = in.Byte();
    if (first & 1) {
        file = Fuzz_File(u"book.xlsx", in.Rest());
    } else {
        file = PathJoin(Fuzz_Folder(), u"book.xlsx");
        TZipWriter zip(file);
        const TZipCompression compression = first & 2 ? zcDeflated : zcStored;
        while (!in.Empty()) {
            const String name = Utf8ToString(in.Piece());
            const std::string_view part = in.Piece();
            Fuzz_Guarded([&] { zip.Add(name, part, compression); });
        }
        try {
            zip.Commit();
        } catch (const Exception&) {
            return;  // no workbook to read
        }
    }
    TExStringGrid& grid = Six_By_Six<struct Workbook_Grid>();
    Fuzz_Guarded([&] {
        const std::unique_ptr<TStringList> sheets = grid.GetXLSSheets(file);
        grid.LoadFromXLS(file);
        if (sheets->Count() > 0) grid.LoadFromXLSSheet(file, sheets->Strings(0));
    });
}
