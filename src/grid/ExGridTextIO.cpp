// The grid's own text format (file and stream), delimiter-separated text
// and fixed-width text.

#include "grid/ExGrid.h"
#include "grid/ExGridCSVFields_p.h"
#include "grid/ExGridTools.h"
#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridText.h"

#include "framework/Encoding.h"
#include "framework/GridExtent.h"
#include "framework/Files.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <cmath>
#include <string>

namespace {

constexpr Char CR = 13;
constexpr Char LF = 10;
const String CRLF = u"\r\n";

// Progress values round half to even, as the grid's other percentages do.
int Percent(double Part, double Whole) { return int(std::nearbyint(Part / Whole * 100.0)); }

// A field of the file variant: empty reads as 0, anything else must be a number.
int FieldNumber(const String& S) { return S.empty() ? 0 : StrToInt(S); }

// Cuts the text before the first "," off S (and the ","); empty when S has none.
String CutField(String& S) {
    const auto p = S.find(u',');
    if (p == String::npos) return String();
    String f = S.substr(0, p);
    S.erase(0, p + 1);
    return f;
}

// The repaint lock of a long operation, released on every path.
class TUpdateLock {
public:
    explicit TUpdateLock(TExStringGrid& G) : FGrid(G) { FGrid.BeginUpdate(); }
    ~TUpdateLock() { FGrid.EndUpdate(); }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    TExStringGrid& FGrid;
};

// CSV records are single lines; a line whose quoted field is still open
// (an odd number of quotes) continues on the next line. Lines are split at
// CR, LF or CR LF, and the break goes into the joined record as it came: a
// CR as CR, the others as CR LF (a cell's CR LF in a quoted text is written
// as a LF). The records view the text, or the joined lines kept with them.
struct TCSVRecords {
    std::vector<std::u16string_view> Lines;
    std::deque<String> Joined;
};

// A record scan passes over the text in blocks of this many characters
// where a block holds no CR, LF or quote, as most blocks of a file do.
constexpr std::size_t kPlainBlock = 16;

// The start of the first block from I on that holds a CR, LF or quote, or
// of the text's last piece shorter than a block. Each block is looked at
// whole, without a branch per character.
std::size_t SkipPlainBlocks(std::u16string_view Text, std::size_t I) {
    for (; I + kPlainBlock <= Text.size(); I += kPlainBlock) {
        bool special = false;
        for (std::size_t k = 0; k < kPlainBlock; ++k) {
            const Char c = Text[I + k];
            special |= (c == CR) | (c == LF) | (c == u'"');
        }
        if (special) break;
    }
    return I;
}

// Gives Record the extent of each record of Text in turn (its start, its
// end, whether a line break in it is a LF alone) while Record says to go on.
template <class TRecord>
void ScanRecords(std::u16string_view Text, TRecord&& Record) {
    std::size_t start = 0;                    // where the record being read starts
    bool open = false;                        // its quotes so far are odd in number
    bool loneLF = false;                      // a line break in it is a LF alone
    std::size_t breakAt = 0, afterBreak = 0;  // its last line break
    std::size_t looked = 0;                   // the blocks before this have been skipped
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (i >= looked) {
            i = SkipPlainBlocks(Text, i);
            if (i >= Text.size()) break;
            looked = i + kPlainBlock;
        }
        const Char c = Text[i];
        // CR, LF and the quote lie below every letter and digit.
        if (c > u'"') continue;
        if (c == u'"') open = !open;
        if (c != CR && c != LF) continue;
        const bool crlf = c == CR && i + 1 < Text.size() && Text[i + 1] == LF;
        breakAt = i;
        if (crlf) ++i;
        afterBreak = i + 1;
        if (open) {
            loneLF |= c == LF;
            continue;
        }
        if (!Record(start, breakAt, loneLF)) return;
        start = afterBreak;
        loneLF = false;
    }
    // A record still open at the end ends there, without the last line break.
    if (start < Text.size()) Record(start, open && afterBreak == Text.size() && breakAt >= start ? breakAt : Text.size(), loneLF);
}

// A record whose line breaks include a LF alone, with each such LF made a
// CR LF (a CR LF stays as it is).
String WithCRLFBreaks(std::u16string_view Record) {
    String line;
    line.reserve(Record.size() + 16);
    for (std::size_t i = 0; i < Record.size(); ++i) {
        if (Record[i] == LF && (i == 0 || Record[i - 1] != CR)) line += CR;
        line += Record[i];
    }
    return line;
}

// The records of Text, at most Cap + 1 of them.
TCSVRecords ReadRecords(const String& Text, std::size_t Cap) {
    TCSVRecords records;
    const std::u16string_view text(Text);
    ScanRecords(text, [&](std::size_t Start, std::size_t End, bool LoneLF) {
        const std::u16string_view record = text.substr(Start, End - Start);
        if (!LoneLF) {
            records.Lines.push_back(record);
        } else {
            records.Joined.push_back(WithCRLFBreaks(record));
            records.Lines.push_back(records.Joined.back());
        }
        return records.Lines.size() <= Cap;
    });
    return records;
}

// A field that a CSV line carries as it is: not empty, no quote, delimiter,
// CR or LF that would need quoting, and no leading blank, which the reader
// strips from an unquoted field.
bool PlainCSVField(std::u16string_view S, Char Delimiter) {
    // Looked at whole, without a branch per character: such characters are rare.
    bool special = false;
    for (Char c : S) special |= (c == u'"') | (c == CR) | (c == LF) | (c == Delimiter);
    return !S.empty() && !special && S[0] != u' ';
}

// The file a save appends to, when there is one: its text goes first into
// the new file, ending with a line end, a piece at a time, so that an
// append to a file of hundreds of megabytes holds neither the file nor its
// text whole. The new file keeps its encoding (ANSI without a file).
class TAppendedFile {
public:
    TAppendedFile(const String& FileName, bool Append) {
        if (Append && FileExists(FileName)) FReader.emplace(FileName);
    }
    TTextEncoding Encoding() const { return FReader ? FReader->Encoding() : TTextEncoding::Windows1252; }
    void CopyTo(TTextFileWriter& Out) {
        if (!FReader) return;
        FReader->ReadLinesInto([&](std::u16string_view Piece) { Out.Write(Piece); });
        FReader.reset();
    }

private:
    std::optional<TTextFileReader> FReader;
};

// The text with each pair of surrogates as one "?": the code page has no
// byte for such a character and writes one "?" for it, which must take one
// column of a fixed-width line, not two.
String OneUnitPerCharacter(String S) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < S.size(); ++i, ++n) {
        if (S[i] >= 0xD800 && S[i] <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
            S[n] = u'?';
            ++i;
        } else {
            S[n] = S[i];
        }
    }
    S.resize(n);
    return S;
}

// The lines of Text as SplitLines makes them (ending at CR LF, LF or CR),
// given to Line in turn while it says to go on.
template <class TLine>
void EachLine(std::u16string_view Text, TLine&& Line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != CR && Text[i] != LF) continue;
        if (!Line(Text.substr(start, i - start))) return;
        if (Text[i] == CR && i + 1 < Text.size() && Text[i + 1] == LF) ++i;
        start = i + 1;
    }
    if (start < Text.size()) Line(Text.substr(start));
}

// The first Max lines of Text (all when it has fewer), counted first and
// kept then: a file of more lines than a reader can take is refused
// before a line of it costs a string.
std::size_t CountLines(std::u16string_view Text, std::size_t Max) {
    std::size_t n = 0;
    if (Max > 0) EachLine(Text, [&](std::u16string_view) { return ++n < Max; });
    return n;
}

std::vector<String> FirstLines(std::u16string_view Text, std::size_t Max) {
    std::vector<String> lines;
    lines.reserve(Max);
    if (Max > 0) EachLine(Text, [&](std::u16string_view L) {
        lines.emplace_back(L);
        return lines.size() < Max;
    });
    return lines;
}

}  // namespace

// ----- the save range

int TExGridTools::SaveStartCol() { return SaveFixedCells || SaveFixedCols ? 0 : FGrid.FixedCols(); }

int TExGridTools::SaveEndCol() {
    return SaveFixedCells || SaveFixedCols ? FGrid.ColCount() - 1 : FGrid.ColCount() - FGrid.FixedRightCols() - 1;
}

int TExGridTools::SaveStartRow() { return SaveFixedCells || SaveFixedRows ? 0 : FGrid.FixedRows(); }

int TExGridTools::SaveEndRow() {
    return SaveFixedCells || SaveFixedRows ? FGrid.RowCount() - 1 : FGrid.RowCount() - FGrid.FixedFooters() - 1;
}

void TExGridTools::CheckSaveSize(long long Cols, long long Rows, int CellBytes) {
    const long long cells = std::max(0LL, Cols) * std::max(0LL, Rows);
    // Past the limit in any case: the product would not fit.
    const long long bytes = cells > LLONG_MAX / std::max(1, CellBytes) ? LLONG_MAX : cells * CellBytes;
    CheckSaveBytes(Cols, Rows, bytes);
}

void TExGridTools::CheckSaveBytes(long long Cols, long long Rows, long long Bytes) {
    const long long limit = FSaveSizeLimit;
    if (Bytes <= limit) return;
    throw EExGridError(u"Grid too large for operation: " + String(FCopying ? u"copying " : u"saving ") + IntToStr(Cols) +
                       u" columns by " + IntToStr(Rows) + u" rows takes more than the " + IntToStr(limit) +
                       (FCopying ? u" bytes a copy may hold" : u" bytes a save may write"));
}

void TExGridTools::LimitSave(TTextFileWriter& Out, long long Cols, long long Rows) {
    Out.OnBytes([this, Cols, Rows](long long Bytes) { CheckSaveBytes(Cols, Rows, Bytes); });
}

long long TExGridTools::SumOfSteps(long long Lo, long long Hi, const std::function<long long(long long)>& Size) {
    if (Lo > Hi) return 0;
    const long long a = Size(Lo), b = Size(Hi);
    if (a == b) return a * (Hi - Lo + 1);
    if (Hi - Lo == 1) return a + b;
    const long long mid = Lo + (Hi - Lo) / 2;
    return SumOfSteps(Lo, mid, Size) + SumOfSteps(mid + 1, Hi, Size);
}

void TExGridTools::TLoadRows::Cell(long long ACol, long long ARow) { Add(ACol, ARow, true); }

void TExGridTools::TLoadRows::Text(long long ACol, long long ARow) { Add(ACol, ARow, false); }

void TExGridTools::TLoadRows::Add(long long ACol, long long ARow, bool Whole) {
    if (ACol < 0 || ARow < 0 || ACol >= INT_MAX || ARow >= INT_MAX) return;
    const int row = int(ARow), col = int(ACol);
    if (!FOpen || row != FRow) {
        Close();
        FOpen = true;
        FRow = row;
        FExtent = 0;
        FCells = 0;
        FForm = TLoadRows::Whole;
    }
    if (Whole) {
        // Every column up to ACol: as many cells as a row kept alone may hold.
        if (FForm != TLoadRows::Whole) FForm = Either;
        FCells += col + 1LL;
    } else {
        // The store's own rule, with the texts written so far for the cells
        // the row holds: they are as many, or more where a place came twice,
        // so the store goes far where this does, and may where only the
        // distance says so (either).
        if (FForm == TLoadRows::Whole && GridCellGoesFar(col, FExtent, [] { return 0; }))
            FForm = GridCellGoesFar(col, FExtent, [this] { return FCells; }) ? Far : Either;
        // A far row crowded by its texts is kept whole again (where places
        // repeated, sooner than the store: a row it keeps far then takes
        // less than the whole one).
        else if (FForm == Far && GridFarRowCrowded(FCells + 1, std::max(FExtent, col + 1)))
            FForm = TLoadRows::Whole;
        ++FCells;
    }
    FExtent = std::max(FExtent, col + 1);
}

void TExGridTools::TLoadRows::Close() const {
    if (!FOpen) return;
    FOpen = false;
    const TRun run{FRow, 1, FExtent, FForm == TLoadRows::Whole ? 0 : int(std::min<long long>(FCells, INT_MAX)), FForm};
    if (!FRuns.empty()) FInOrder = FInOrder && FRow >= FRuns.back().First + FRuns.back().Count;
    FRuns.push_back(run);
    JoinLast();
    // Runs out of order are merged as the list doubles, so that cells that
    // go back and forth between a few rows keep it as short as those rows.
    if (!FInOrder && FRuns.size() >= 2 * std::max<std::size_t>(FMerged, 4096)) Merge();
}

// The last run goes into the one before when it follows it alike.
void TExGridTools::TLoadRows::JoinLast() const {
    if (FRuns.size() < 2) return;
    TRun& before = FRuns[FRuns.size() - 2];
    const TRun& last = FRuns.back();
    if (before.First + before.Count != last.First || before.Extent != last.Extent || before.Cells != last.Cells ||
        before.Form != last.Form)
        return;
    before.Count += last.Count;
    FRuns.pop_back();
}

// The runs over each stretch of rows taken together, swept from run edge
// to run edge. One run over a stretch stays as it is; rows that came in
// parts are kept whole as wide as the widest part where every part is
// (a part's texts went no further past the row's slots than they do in
// the whole row), else either way, with all the parts' cells (a whole
// part's counted as its width).
void TExGridTools::TLoadRows::Merge() const {
    struct TEdge {
        long long Row;
        bool Start;
        std::size_t Run;
    };
    std::vector<TEdge> edges;
    edges.reserve(FRuns.size() * 2);
    for (std::size_t i = 0; i < FRuns.size(); ++i) {
        edges.push_back({FRuns[i].First, true, i});
        edges.push_back({(long long)FRuns[i].First + FRuns[i].Count, false, i});
    }
    std::sort(edges.begin(), edges.end(), [](const TEdge& A, const TEdge& B) { return A.Row < B.Row; });
    std::multiset<int> extents;
    long long open = 0, notWhole = 0, cells = 0;
    std::size_t lone = 0;  // the sum of the open runs' places: the one open when only one is
    const auto cellsOf = [](const TRun& R) -> long long { return R.Form == TLoadRows::Whole ? R.Extent : R.Cells; };
    std::vector<TRun> runs;
    for (std::size_t i = 0; i < edges.size();) {
        const long long at = edges[i].Row;
        for (; i < edges.size() && edges[i].Row == at; ++i) {
            const TRun& r = FRuns[edges[i].Run];
            const int sign = edges[i].Start ? 1 : -1;
            if (edges[i].Start) extents.insert(r.Extent);
            else extents.erase(extents.find(r.Extent));
            open += sign;
            notWhole += sign * (r.Form != TLoadRows::Whole);
            cells += sign * cellsOf(r);
            lone += edges[i].Start ? edges[i].Run : 0 - edges[i].Run;
        }
        if (open == 0 || i == edges.size()) continue;
        TRun run{int(at), int(edges[i].Row - at), *extents.rbegin()};
        if (open == 1) {
            run.Cells = FRuns[lone].Cells;
            run.Form = FRuns[lone].Form;
        } else if (notWhole > 0) {
            run.Cells = int(std::min<long long>(cells, INT_MAX));
            run.Form = Either;
        }
        if (!runs.empty() && runs.back().First + runs.back().Count == run.First && runs.back().Extent == run.Extent &&
            runs.back().Cells == run.Cells && runs.back().Form == run.Form)
            runs.back().Count += run.Count;
        else
            runs.push_back(run);
    }
    FRuns = std::move(runs);
    FMerged = FRuns.size();
    FInOrder = true;
}

const std::vector<TExGridTools::TLoadRows::TRun>& TExGridTools::TLoadRows::Runs() const {
    Close();
    if (!FInOrder) Merge();
    return FRuns;
}

long long TExGridTools::TLoadRows::RowCount() const {
    long long n = 0;
    for (const TRun& r : Runs()) n += r.Count;
    return n;
}

long long TExGridTools::LoadBytes(long long Rows, long long Slots) {
    const long long rows = std::max(0LL, Rows), slots = std::max(0LL, Slots);
    if (rows > LLONG_MAX / 2 / LoadRowBytes || slots > LLONG_MAX / 2 / LoadSlotBytes) return LLONG_MAX;
    return rows * LoadRowBytes + slots * LoadSlotBytes;
}

long long TExGridTools::LoadFarBytes(long long Rows, long long Cells) {
    const long long rows = std::max(0LL, Rows), cells = std::max(0LL, Cells);
    if (rows > LLONG_MAX / 4 / LoadFarRowBytes || cells > LLONG_MAX / 4 / LoadFarCellBytes) return LLONG_MAX;
    return rows * LoadFarRowBytes + cells * LoadFarCellBytes;
}

void TExGridTools::LoadedText(TLoadRows& Places, long long ACol, long long ARow, bool HasText) {
    // The grid's hook may give any cell a text, or take it: its rows are
    // counted whole, as wide as their last place.
    if (FGrid.OnLoadCell) Places.Cell(ACol, ARow);
    else if (HasText) Places.Text(ACol, ARow);
}

void TExGridTools::CheckLoadSize(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted) {
    CheckLoadRoom(Rows, KeepsRows, Inserted, {0, 0});
}

void TExGridTools::CheckLoadSize(const TLoadRows& Rows, bool KeepsRows, TDeclaredGrid Grid) {
    CheckLoadRoom(Rows, KeepsRows, {0, 0}, Grid);
}

void TExGridTools::CheckLoadRoom(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted, TDeclaredGrid Grid) {
    const TLoadCount n = CountLoadRoom(Rows, KeepsRows, Inserted);
    CheckLoadSlots(n.Rows, n.Held, n.Slots, n.Widest, Grid, n.FarRows, n.FarCells);
}

long long TExGridTools::LoadRoomBytes(const TLoadRows& Rows) {
    const TLoadCount n = CountLoadRoom(Rows, false, {0, 0});
    const long long whole = LoadBytes(n.Held, n.Slots), far = LoadFarBytes(n.FarRows, n.FarCells);
    return whole > LLONG_MAX - far ? LLONG_MAX : whole + far;
}

TExGridTools::TKeptRow TExGridTools::KeptRow(int ARow) {
    const TGridCells& store = FGrid.Data();
    const int extent = store.CellExtent(ARow);
    TKeptRow k{extent, -1};
    // A row kept whole keeps a slot for every column below its extent, one
    // kept by its far cells those cells alone: where a column looked at
    // has none, the row's cells are counted (a walk of what it holds).
    if (extent < 3) return k;
    for (const int probe : {1, extent / 2, extent - 2}) {
        if (store.NextKeptColumn(ARow, probe) == probe) continue;
        k.FarCells = 0;
        for (int c = store.NextKeptColumn(ARow, 0); c != INT_MAX; c = store.NextKeptColumn(ARow, c + 1)) ++k.FarCells;
        break;
    }
    return k;
}

void TExGridTools::ChargeKeptRow(TLoadCount& Count, const TKeptRow& Kept, int Sign) {
    if (Kept.Extent <= 0) return;
    if (Kept.FarCells >= 0) {
        Count.FarRows += Sign;
        Count.FarCells += Sign * Kept.FarCells;
    } else {
        Count.Held += Sign;
        Count.Slots += Sign * Kept.Extent;
    }
    Count.Widest = std::max(Count.Widest, Kept.Extent);
}

TExGridTools::TLoadCount TExGridTools::CountLoadRoom(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted) {
    const TGridCells& store = FGrid.Data();
    // The row the store holds now at row r after the rows were inserted (none: extent 0).
    const long long belowInserted = Inserted.First + Inserted.Count;
    const auto kept = [&](long long r) -> TKeptRow {
        if (!KeepsRows || (r >= Inserted.First && r < belowInserted)) return {0, -1};
        return KeptRow(int(r >= belowInserted ? r - Inserted.Count : r));
    };
    // Rows from here on hold nothing now.
    const long long keptEnd = KeepsRows ? (long long)store.RowExtent() + std::max(0LL, Inserted.Count) : 0;
    // The rows kept whole (held, with their slots) and those kept by their
    // cells alone (far, with their cells).
    TLoadCount n{Rows.RowCount(), 0, 0, 0, 0, 0};
    if (KeepsRows)
        for (int r = 0; r < store.RowExtent(); ++r) ChargeKeptRow(n, KeptRow(r), 1);
    // Count rows of Extent, each with Cells cells where it is not kept
    // whole: as the store keeps them, the larger where it may do either.
    const auto charge = [&](long long Count, long long Extent, long long Cells, TLoadRows::TForm Form) {
        n.Widest = std::max(n.Widest, Extent);
        // A far row holding a cell for a quarter of its columns is kept
        // whole again (GridFarRowCrowded).
        const bool far = (Form == TLoadRows::Far && !GridFarRowCrowded(Cells, Extent)) ||
                         (Form == TLoadRows::Either && LoadFarBytes(1, Cells) > LoadBytes(1, Extent));
        if (far) {
            n.FarRows += Count;
            const long long most = LLONG_MAX / 4;
            n.FarCells = Cells > 0 && Count > (most - n.FarCells) / Cells ? most : n.FarCells + Count * Cells;
        } else {
            n.Held += Count;
            n.Slots += Count * Extent;
        }
    };
    for (const TLoadRows::TRun& run : Rows.Runs()) {
        const long long end = (long long)run.First + run.Count, extent = run.Extent;
        // What the load writes in a run's row: a whole part's places bound its cells.
        const long long cells = run.Form == TLoadRows::Whole ? extent : run.Cells;
        // The rows the store holds something at are looked at one by one;
        // the rest of the run is new rows.
        const long long split = std::clamp(keptEnd, (long long)run.First, end);
        for (long long r = run.First; r < split; ++r) {
            const TKeptRow k = kept(r);
            if (k.Extent == 0) {
                charge(1, extent, run.Cells, run.Form);
                continue;
            }
            // A row the store keeps whole takes the load's cells as a part
            // of the row kept whole, or, where they may make it far, the
            // row's cells and theirs either way; one it keeps by its far
            // cells keeps them so, with the load's besides.
            if (k.FarCells < 0 && run.Form == TLoadRows::Whole) {
                n.Slots += std::max(0LL, extent - k.Extent);
                n.Widest = std::max(n.Widest, extent);
                continue;
            }
            ChargeKeptRow(n, k, -1);
            const long long before = k.FarCells < 0 ? k.Extent : k.FarCells;
            charge(1, std::max(extent, k.Extent), before + cells, k.FarCells < 0 ? TLoadRows::Either : TLoadRows::Far);
        }
        if (split < end) charge(end - split, extent, run.Cells, run.Form);
    }
    return n;
}

void TExGridTools::CheckLoadSlots(long long Rows, long long HeldRows, long long Slots, long long Widest,
                                  TDeclaredGrid Grid, long long FarRows, long long FarCells) {
    long long bytes = LoadBytes(HeldRows, Slots);
    const long long far = LoadFarBytes(FarRows, FarCells);
    bytes = bytes > LLONG_MAX - far ? LLONG_MAX : bytes + far;
    // A row that holds a cell has its height in LoadRowBytes (LoadFarRowBytes);
    // the others and the columns cost the grid their own.
    if (Grid.Rows > 0 || Grid.Cols > 0) {
        const long long grid = std::max(0LL, Grid.Rows - HeldRows - FarRows) * LoadGridRowBytes +
                               std::max(0LL, Grid.Cols) * LoadGridColBytes;
        bytes = bytes > LLONG_MAX - grid ? LLONG_MAX : bytes + grid;
    }
    bytes = bytes > LLONG_MAX - FMadeBytes ? LLONG_MAX : bytes + FMadeBytes;
    if (bytes <= FLoadSizeLimit) return;
    const String cells = IntToStr(Rows) + u" rows as wide as their last cells (" + IntToStr(Slots + FarCells) +
                         u" cells, " + IntToStr(Widest) + u" in the widest row)";
    const String grid = Grid.Rows > 0 || Grid.Cols > 0
                            ? u"a grid of " + IntToStr(Grid.Cols) + u" columns by " + IntToStr(Grid.Rows) +
                                  u" rows with " + cells
                            : cells;
    throw EExGridError(u"Grid too large for operation: " + String(FFilling) + grid + u" takes more than the " +
                       IntToStr(FLoadSizeLimit) + u" bytes a load may hold");
}

long long TExGridTools::TextBytes(long long Length) {
    // A String keeps up to 15 bytes of characters in itself.
    constexpr long long inSlot = 15 / (long long)sizeof(char16_t);
    if (Length <= inSlot) return 0;
    if (Length > LLONG_MAX / 4) return LLONG_MAX / 2;
    return std::max(32LL, ((Length + 1) * 2 + 8 + 15) / 16 * 16);
}

void TExGridTools::CheckCellsMade(const TLoadRows& Rows, TCellsMade Made, const char16_t* Doing, bool KeepsRows) {
    const char16_t* was = FFilling;
    const long long wasBytes = FMadeBytes;
    FFilling = Doing;
    const long long count = std::max(0LL, Made.Count), each = std::max(0LL, Made.Each);
    FMadeBytes = each > 0 && count > LLONG_MAX / 2 / each ? LLONG_MAX / 2 : count * each;
    try {
        CheckLoadRoom(Rows, KeepsRows, {0, 0}, {0, 0});
    } catch (...) {
        FFilling = was;
        FMadeBytes = wasBytes;
        throw;
    }
    FFilling = was;
    FMadeBytes = wasBytes;
}

int TExGridTools::SaveColumn(int ACol) { return SaveHiddenCells ? ACol : FGrid.RealColIndex(ACol); }

// A file's column goes back where the writer took it from.
int TExGridTools::LoadColumn(int ACol) { return SaveColumn(ACol); }

long long TExGridTools::LoadedColCount(long long Count) {
    return SaveHiddenCells ? std::max(1LL, Count - FGrid.NumHiddenColumns()) : Count;
}

void TExGridTools::FileProgress(int Value, int& Last) {
    if (!OnFileProgress || Value == Last) return;
    Last = Value;
    OnFileProgress(&FGrid, short(Value));
}

void TExGridTools::CellsLoaded(int FirstRow) {
    PutBackFixedEnds();
    RowsReplaced(FirstRow, FGrid.RowCount());
    FGrid.DoCellsChanged(Rect(0, 0, FGrid.ColCount(), FGrid.RowCount()));
    FGrid.RecalcFooter(-1);
}

void TExGridTools::ClearReplacedTexts(int FirstCol, int FirstRow, TLoadedColumns Columns) {
    TGridCells& store = FGrid.Data();
    const bool every = Columns == TLoadedColumns::Every || (Columns == TLoadedColumns::File && SaveHiddenCells);
    const int first = every ? std::max(FirstCol, 0) : FGrid.RealColIndex(std::max(FirstCol, 0));
    // Only what the store holds is walked: the grid may have millions of rows without a cell.
    for (int r = std::max(FirstRow, 0); r < store.RowExtent(); ++r) {
        const int width = store.TextExtent(r);
        for (int c = first; c < width; ++c)
            if (!store.TextView(c, r).empty() && (every || !FGrid.IsHiddenColumn(c))) store.SetText(c, r, String());
    }
}

int TExGridTools::LeftOutFooters() {
    return SaveFixedCells || SaveFixedRows ? 0 : std::clamp(FGrid.FixedFooters(), 0, FGrid.RowCount());
}

int TExGridTools::LeftOutRightCols() {
    return SaveFixedCells || SaveFixedCols ? 0 : std::clamp(FGrid.FixedRightCols(), 0, FGrid.TotalColCount());
}

// Taken out of the store whole, text and object (its colour, check box,
// calculation), so that neither the clear nor a count that moves the ends
// leaves a copy at the old place. Only what the store holds is walked.
void TExGridTools::KeepFixedEnds() {
    FKeptEnds = TFixedEnds{};
    const int footers = LeftOutFooters(), right = LeftOutRightCols();
    if (footers == 0 && right == 0) return;
    TGridCells& store = FGrid.Data();
    const int rows = FGrid.RowCount(), cols = FGrid.TotalColCount();
    FKeptEnds = TFixedEnds{true, rows, cols, footers, right, {}};
    const int upto = std::min(rows, store.RowExtent());
    for (int r = right > 0 ? 0 : rows - footers; r < upto; ++r) {
        const bool footer = r >= rows - footers;
        const int width = std::min(store.CellExtent(r), cols);
        for (int c = footer ? 0 : cols - right; c < width; ++c) {
            TObject* o = store.Object(c, r);
            if (store.TextView(c, r).empty() && !o) continue;
            FKeptEnds.Cells.push_back({c, r, String(store.TextView(c, r)), o});
            store.SetText(c, r, String());
            store.SetObject(c, r, nullptr);
        }
    }
}

// Each end keeps its place from the grid's end; a cell of a data row's
// right fixed column whose row is now a footer (or the like) has no place,
// and its properties go.
void TExGridTools::PutBackFixedEnds() {
    if (!FKeptEnds.Pending) return;
    const TFixedEnds kept = std::move(FKeptEnds);
    FKeptEnds = TFixedEnds{};
    const int rows = FGrid.RowCount(), cols = FGrid.TotalColCount();
    const int dataRows = kept.Rows - kept.Footers, dataCols = kept.Cols - kept.RightCols;
    // The new ends hold the old ends alone: a data row that is a footer now
    // keeps no cell of its own.
    TGridCells& store = FGrid.Data();
    for (int r = kept.RightCols > 0 ? 0 : std::max(rows - kept.Footers, 0); r < std::min(rows, store.RowExtent()); ++r) {
        const bool footer = r >= rows - kept.Footers;
        const int first = footer ? 0 : std::max(cols - kept.RightCols, 0);
        for (int c = first; c < std::min(store.TextExtent(r), cols); ++c)
            if (!store.TextView(c, r).empty()) store.SetText(c, r, String());
        FGrid.FreeCellPropsRect(first, r, cols - 1, r);
    }
    for (const TKeptCell& t : kept.Cells) {
        const bool footer = t.Row >= dataRows, right = t.Col >= dataCols;
        const int r = footer ? t.Row - kept.Rows + rows : t.Row;
        const int c = right ? t.Col - kept.Cols + cols : t.Col;
        const bool placed = r >= 0 && c >= 0 && r < rows && c < cols && (footer || r < rows - kept.Footers) &&
                            (right || c < cols - kept.RightCols);
        if (!placed) {
            TBaseGrid::FreeTakenObject(t.Object);
            continue;
        }
        store.SetText(c, r, t.Text);
        if (!t.Object) continue;
        if (auto* p = dynamic_cast<TCellProperties*>(t.Object)) {
            p->SetOwnerCol(c);
            p->SetOwnerRow(r);
        }
        store.SetObject(c, r, t.Object);
    }
}

// The rows take new keys: a change that undo recorded before names a row
// that is gone, so neither undo nor redo writes an earlier text into a
// loaded cell. A row without a key has no history to end.
void TExGridTools::RowsReplaced(int From, int Upto) {
    for (int r = std::max(From, 0); r < Upto; ++r)
        if (FGrid.Data().PeekRowKey(r) != 0) FGrid.Data().SetRowKey(r, 0);
}

TExGridTools::TReplacingRows::~TReplacingRows() {
    FTools.PutBackFixedEnds();
    if (std::uncaught_exceptions() > FFailures)
        FTools.RowsReplaced(FFirst, FUpto < 0 ? FTools.FGrid.RowCount() : FUpto);
}

// ----- own text format

namespace {

// Writes V's decimal digits at To, without a String for the number (a
// save writes millions of them); gives how many.
std::size_t PutDigits(Char* To, int V) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, V).ptr;
    std::copy(digits, end, To);
    return std::size_t(end - digits);
}

// A cell's line of the own text format: its column, its row and its text
// with line breaks escaped. A text without control characters is its own
// escape, as most are, and goes out without a copy.
template <class TOut>
void PutCellLine(TOut& Out, int Col, int Row, std::u16string_view Text) {
    Char head[32];
    std::size_t n = 0;
    for (int v : {Col, Row}) {
        n += PutDigits(head + n, v);
        head[n++] = u',';
    }
    Out.Write(std::u16string_view(head, n));
    if (std::all_of(Text.begin(), Text.end(), [](Char c) { return c >= 0x20; })) Out.Write(Text);
    else Out.Write(EncodeCellLineBreaks(String(Text)));
    Out.Write(std::u16string_view(CRLF));
}

// A width line: "cw ", the column and its width; a grid may declare
// millions of columns.
template <class TOut>
void PutWidthLine(TOut& Out, int Col, int Width) {
    Char line[48] = {u'c', u'w', u' '};
    std::size_t n = 3;
    n += PutDigits(line + n, Col);
    line[n++] = u',';
    n += PutDigits(line + n, Width);
    line[n++] = u'\r';
    line[n++] = u'\n';
    Out.Write(std::u16string_view(line, n));
}

// A String written to as a text file's writer is: the stream variant's lines.
struct TStringOut {
    String& Text;
    void Write(std::u16string_view S) { Text.append(S); }
};

// The code units PutDigits writes for V.
std::size_t DigitsOf(int V) {
    std::size_t n = V < 0 ? 2 : 1;
    for (long long v = V < 0 ? -(long long)V : V; v >= 10; v /= 10) ++n;
    return n;
}

// A String's code units go out as UTF-16 little-endian, as they lie on such a machine.
void WriteUnits(TStream& Stream, std::u16string_view Units) {
    if constexpr (std::endian::native == std::endian::little)
        Stream.WriteBytes(std::string_view(reinterpret_cast<const char*>(Units.data()), Units.size() * sizeof(Char)));
    else
        Stream.WriteBytes(StringToUtf16LE(String(Units)));
}

}  // namespace

// One past the last saved column from C0 to C1 that row ARow may save a
// text for: where empty cells save nothing, the last its store holds, so
// that a grid of millions of empty columns saves what it holds.
int TExGridTools::SavedColumnsEnd(int C0, int C1, int ARow, bool StoredOnly) {
    if (!StoredOnly) return C1 + 1;
    const int extent = FGrid.Data().CellExtent(ARow);
    if (extent == 0) return C0;
    // Saved columns map to real ones in order: the first past the extent ends the row.
    int lo = C0, hi = C1 + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (SaveColumn(mid) < extent) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int TExGridTools::NextSavedColumn(int C, int End, int ARow, bool StoredOnly) {
    if (!StoredOnly || C >= End) return C;
    const int kept = FGrid.Data().NextKeptColumn(ARow, SaveColumn(C));
    if (kept == SaveColumn(C)) return C;
    if (kept == INT_MAX) return End;
    // The first saved column at or past the kept one: a hidden one is not saved.
    int lo = C + 1, hi = End;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (SaveColumn(mid) < kept) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

bool TExGridTools::RowSavesEmpty(int ARow, bool StoredOnly) {
    return StoredOnly && FGrid.Data().CellExtent(ARow) == 0;
}

int TExGridTools::EmptyRowsEnd(int ARow, int Last, bool StoredOnly) {
    if (!StoredOnly) return ARow;
    // From held row to held row: past the store's last row every row is without cells.
    for (int r = ARow; r <= Last;) {
        const int held = FGrid.Data().NextHeldRow(r);
        if (held > Last) break;
        if (!RowSavesEmpty(held, true)) return held;
        r = held + 1;
    }
    return std::max(ARow, Last + 1);
}

void TExGridTools::PutRepeated(TTextFileWriter& Out, std::u16string_view Line, long long Times) {
    if (Line.empty() || Times <= 0) return;
    // A block of whole lines near the writer's buffer, written as often as it fits.
    constexpr std::size_t kBlock = 32768;
    const long long perBlock = std::max<long long>(1, (long long)(kBlock / Line.size()));
    String block;
    block.reserve(std::size_t(std::min(perBlock, Times)) * Line.size());
    for (long long i = 0; i < std::min(perBlock, Times); ++i) block += Line;
    for (; Times >= perBlock; Times -= perBlock) Out.Write(block);
    for (; Times > 0; --Times) Out.Write(Line);
}

void TExGridTools::SaveToFile(const String& FileName, bool Unicode) {
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    // An empty cell writes nothing, but is looked at unless the store's cells alone save.
    const bool storedOnly = FGrid.EmptyCellsSaveNothing();
    if (!storedOnly) CheckSaveSize(c1 - c0 + 1, r1 - r0 + 1, 1);
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : TTextEncoding::Windows1252);
    LimitSave(out, c1 - c0 + 1, r1 - r0 + 1);
    out.Write(IntToStr(SaveColCount() + h) + u"," + IntToStr(SaveRowCount()) + CRLF);
    for (int c = c0; c <= c1; ++c) PutWidthLine(out, c, SaveHiddenCells ? FGrid.AllColWidths(c) : FGrid.ColWidths(c));
    FGrid.ExportNotification(0, r0);
    // Most cells save their stored text, which goes out without a copy.
    const auto SavedText = [this](int ACol, int ARow, String& Kept) -> std::u16string_view {
        std::u16string_view v;
        if (FGrid.SaveCellView(ACol, ARow, v)) return v;
        Kept = FGrid.SaveCell(ACol, ARow);
        return Kept;
    };
    int last = -1;
    String kept;
    for (int r = r0; r <= r1; ++r) {
        // Rows without cells write no line: they are passed in one step.
        if (const int upto = EmptyRowsEnd(r, r1, storedOnly); upto > r) {
            for (int e = r; e < upto; ++e) {
                FGrid.ExportNotification(5, e);
                if (OnFileProgress) FileProgress(Percent(e, std::max(1, SaveRowCount() - 1)), last);
            }
            r = upto - 1;
            continue;
        }
        FGrid.ExportNotification(5, r);
        const int end = SavedColumnsEnd(c0, c1, r, storedOnly);
        for (int c = NextSavedColumn(c0, end, r, storedOnly); c < end; c = NextSavedColumn(c + 1, end, r, storedOnly)) {
            const std::u16string_view s = SavedText(SaveColumn(c), r, kept);
            if (!s.empty()) PutCellLine(out, c, r, s);
        }
        FileProgress(Percent(r, std::max(1, SaveRowCount() - 1)), last);
    }
    FGrid.ExportNotification(2);
    out.Commit();
}

namespace {

// The column and row a cell line of the own text format names; Line keeps
// the cell's text. False for a width line.
bool CellLinePlace(String& Line, int& Col, int& Row) {
    if (Line.starts_with(u"cw")) return false;
    Col = FieldNumber(CutField(Line));
    Row = FieldNumber(CutField(Line));
    return true;
}

}  // namespace

// The places the cell lines will take in a grid of Cols real columns and
// Rows rows.
TExGridTools::TLoadRows TExGridTools::TextFilePlaces(const std::vector<String>& Lines, long long Cols, long long Rows) {
    TLoadRows places;
    for (std::size_t i = 1; i < Lines.size(); ++i) {
        if (Lines[i].starts_with(u"cw")) continue;
        String s = Lines[i];
        const String cf = CutField(s), rf = CutField(s);
        int c = 0, r = 0;
        // The load stops at a line whose place does not read, as the count does.
        if ((!cf.empty() && !TryStrToInt(cf, c)) || (!rf.empty() && !TryStrToInt(rf, r))) break;
        const int rc = c >= 0 ? LoadColumn(c) : -1;
        // A line without a text leaves its cell empty.
        if (rc >= 0 && r >= 0 && rc < Cols && r < Rows) LoadedText(places, rc, r, !s.empty());
    }
    return places;
}

namespace {

// Reads the width and cell lines after the head as the load will, so that
// a field that does not read stops the load before the grid changes.
void CheckTextFileFields(const std::vector<String>& Lines) {
    for (std::size_t i = 1; i < Lines.size(); ++i) {
        String s = Lines[i];
        int c = 0, r = 0;
        if (CellLinePlace(s, c, r)) continue;
        s.erase(0, std::min<std::size_t>(3, s.size()));
        const auto p = s.find(u',');
        FieldNumber(s.substr(0, p));
        if (p != String::npos) FieldNumber(s.substr(p + 1, 255));
    }
}

}  // namespace

long long TExGridTools::DeclaredColCount(long long Declared) {
    return SaveStartCol() + Declared + (SaveFixedCells || SaveFixedCols ? 0 : FGrid.FixedRightCols());
}

long long TExGridTools::DeclaredRowCount(long long Declared) {
    return SaveStartRow() + Declared + (SaveFixedCells || SaveFixedRows ? 0 : FGrid.FixedFooters());
}

// The head's counts are the grid's, whatever the lines after it hold: a
// grid saved with empty rows or columns after its last cell, or footers
// below it, comes back at its size. They are charged to the load's budget
// with the cells, before the grid changes.
void TExGridTools::LoadFromFile(const String& FileName) {
    const std::vector<String> lines = ReadTextLines(FileName);
    TUpdateLock lock(FGrid);
    long long cols = FGrid.ColCount(), rows = FGrid.RowCount();
    const bool head = !lines.empty() && !lines[0].empty();
    CheckTextFileFields(lines);
    if (head) {
        const String& line = lines[0];
        const auto p = line.find(u',');
        const long long c = FieldNumber(p == String::npos ? line : line.substr(0, p));
        const long long r = FieldNumber(p == String::npos ? String() : line.substr(p + 1));
        if (SaveStartCol() + c <= 0 || SaveStartRow() + r <= 0)
            throw EExGridError(u"File contains no data or corrupt file " + FileName);
        cols = DeclaredColCount(c);
        rows = DeclaredRowCount(r);
        // A count no grid could hold is a corrupt head, however few the lines.
        CheckGridExtent(LoadedColCount(cols), rows);
        cols = LoadedColCount(cols);
    }
    if (cols == 0 || rows == 0) throw EExGridError(u"File contains no data or corrupt file " + FileName);
    const TLoadRows places = TextFilePlaces(lines, cols + FGrid.NumHiddenColumns(), rows);
    if (head) CheckLoadSize(places, true, TDeclaredGrid{cols, rows});
    else CheckLoadSize(places, true);
    ReleaseHiddenRows();
    const TReplacingRows replacing(*this, SaveStartRow());
    // Taken at the counts the grid had: the ends move with the new ones.
    KeepFixedEnds();
    ClearReplacedTexts(SaveStartCol(), SaveStartRow());
    if (head) {
        FGrid.SetColCount(int(cols));
        FGrid.SetRowCount(int(rows));
    }
    int last = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        String s = lines[i];
        int c = 0, r = 0;
        if (!CellLinePlace(s, c, r)) {
            s.erase(0, std::min<std::size_t>(3, s.size()));
            const auto p = s.find(u',');
            const int idx = FieldNumber(s.substr(0, p));
            const int width = p == String::npos ? 0 : FieldNumber(s.substr(p + 1, 255));
            const int rc = idx >= 0 ? LoadColumn(idx) : -1;
            if (rc >= 0 && rc < FGrid.TotalColCount()) FGrid.SetAllColWidths(rc, width);
            continue;
        }
        // Only cells inside the grid: a negative index is as foreign as one past the end.
        const int rc = c >= 0 ? LoadColumn(c) : -1;
        if (rc < 0 || r < 0 || rc >= FGrid.TotalColCount() || r >= FGrid.RowCount()) continue;
        // The cell's whole text, whether or not the grid shows its lines:
        // what the grid saved comes back as it was.
        FGrid.LoadCell(rc, r, DecodeCellLineBreaks(s, true));
        FileProgress(Percent(r, std::max(1, FGrid.RowCount() - 1)), last);
    }
    CellsLoaded();
}

// The header counts the shown columns only; with SaveHiddenCells the cell
// lines hold every real column in its place, as the file's do.
//
// Nothing goes into the stream before the whole is known to pass the
// limit: the header and the width lines (one for each of the grid's
// columns, millions in a grid a few bytes declare) are counted by their
// digits, the cell lines built; then the width lines are made into the
// stream a block at a time, between the header and the cell lines, in a
// stream grown once to take them all.
void TExGridTools::SaveToStream(TStream& Stream) {
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    const bool storedOnly = FGrid.EmptyCellsSaveNothing();
    if (!storedOnly) CheckSaveSize(c1 - c0 + 1, r1 - r0 + 1, 1);
    const String head = IntToStr(SaveColCount()) + u"," + IntToStr(SaveRowCount()) + CRLF;
    const int cols = FGrid.ColCount();
    // "cw ", the column, ",", the width and the line end.
    long long widthUnits = 0;
    for (int c = 0; c < cols; ++c) widthUnits += 3 + (long long)DigitsOf(c) + 1 + (long long)DigitsOf(FGrid.ColWidths(c)) + 2;
    // Two bytes a code unit.
    const auto check = [&](const String& Cells) {
        CheckSaveBytes(c1 - c0 + 1, r1 - r0 + 1, 2 * ((long long)head.size() + widthUnits + (long long)Cells.size()));
    };
    String text;
    TStringOut out{text};
    check(text);
    FGrid.ExportNotification(0, r0);
    // Most cells save their stored text, which goes out without a copy.
    const auto SavedText = [this](int ACol, int ARow, String& Kept) -> std::u16string_view {
        std::u16string_view v;
        if (FGrid.SaveCellView(ACol, ARow, v)) return v;
        Kept = FGrid.SaveCell(ACol, ARow);
        return Kept;
    };
    String kept;
    for (int r = r0; r <= r1; ++r) {
        // Rows without cells add no line: they are passed in one step.
        if (const int upto = EmptyRowsEnd(r, r1, storedOnly); upto > r) {
            for (int e = r; e < upto; ++e) FGrid.ExportNotification(5, e);
            r = upto - 1;
            continue;
        }
        FGrid.ExportNotification(5, r);
        const int end = SavedColumnsEnd(c0, c1, r, storedOnly);
        for (int c = NextSavedColumn(c0, end, r, storedOnly); c < end; c = NextSavedColumn(c + 1, end, r, storedOnly)) {
            const std::u16string_view s = SavedText(SaveColumn(c), r, kept);
            if (!s.empty()) PutCellLine(out, c - c0, r - r0, s);
        }
        check(text);
    }
    FGrid.ExportNotification(2);
    const long long bytes = 2 * ((long long)head.size() + widthUnits + (long long)text.size());
    // A memory stream grows once instead of at every block.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream))
        if (const long long end = memory->Position() + bytes; end > memory->Size()) {
            const Int64 at = memory->Position();
            memory->SetSize(end);
            memory->SetPosition(at);
        }
    WriteUnits(Stream, head);
    // Blocks of whole lines near a writer's buffer.
    constexpr std::size_t kBlock = 32768;
    String block;
    block.reserve(kBlock + 48);
    TStringOut widths{block};
    for (int c = 0; c < cols; ++c) {
        PutWidthLine(widths, c, FGrid.ColWidths(c));
        if (block.size() >= kBlock) {
            WriteUnits(Stream, block);
            block.clear();
        }
    }
    WriteUnits(Stream, block);
    WriteUnits(Stream, text);
}

namespace {

// One line of UTF-16 code units up to a CR; the LF after it is dropped.
bool ReadStreamLine(TStream& S, String& Line) {
    Line.clear();
    Word w = 0;
    bool any = false;
    while (S.Read(&w, 2) == 2) {
        any = true;
        if (w == CR) {
            S.Read(&w, 2);
            return true;
        }
        Line += Char(w);
    }
    return any;
}

}  // namespace

namespace {

// A stream's cell line: its column and row fields, cut off Line, which
// keeps the text. False where the grid's lines end (a line without both).
bool StreamCellFields(String& Line, String& ColField, String& RowField) {
    ColField = CutField(Line);
    RowField = ColField.empty() ? String() : CutField(Line);
    return !ColField.empty() && !RowField.empty();
}

}  // namespace

// Only cells in the grid's rows, and in its columns or the hidden ones a
// writer's cells may stand in past the shown count (no further than the
// grid's limit): the store holds any place, and a line of a few bytes
// naming row 500000000 made it room for every row up to there. -1 outside.
int TExGridTools::StreamCellColumn(int ColField, long long Row, long long Rows) {
    const long long c = (long long)ColField + SaveStartCol();
    const int columns = std::max(FGrid.TotalColCount(), GridExtentLimit);
    const int rc = c >= 0 && c < columns ? LoadColumn(int(c)) : -1;
    return rc < 0 || Row < 0 || rc >= columns || Row >= Rows ? -1 : rc;
}

TExGridTools::TLoadRows TExGridTools::TextStreamPlaces(TStream& Stream, long long Rows) {
    const Int64 at = Stream.Position();
    TLoadRows places;
    String line, cf, rf;
    while (ReadStreamLine(Stream, line)) {
        if (line.starts_with(u"cw")) continue;
        int c = 0, r = 0;
        // The load stops at a line whose place does not read, as the count does.
        if (!StreamCellFields(line, cf, rf) || !TryStrToInt(cf, c) || !TryStrToInt(rf, r)) break;
        const long long row = (long long)r + SaveStartRow();
        if (const int rc = StreamCellColumn(c, row, Rows); rc >= 0) LoadedText(places, rc, row, !line.empty());
    }
    Stream.SetPosition(at);
    return places;
}

namespace {

// The stream's grid lines from its position on (which stays), read as the
// load reads them: a field that does not read raises its error here, before
// the grid changes. Widths counts the width lines, and their indexes run
// from WidthLow to WidthHigh.
struct TStreamExtent {
    long long Widths = 0, WidthLow = 0, WidthHigh = -1;
};

TStreamExtent TextStreamExtent(TStream& Stream) {
    const Int64 at = Stream.Position();
    TStreamExtent extent;
    String line, cf, rf;
    while (ReadStreamLine(Stream, line)) {
        if (line.starts_with(u"cw")) {
            line.erase(0, std::min<std::size_t>(3, line.size()));
            const auto p = line.find(u',');
            const int idx = StrToInt(line.substr(0, p));
            StrToInt(p == String::npos ? String() : line.substr(p + 1));
            extent.WidthLow = extent.Widths == 0 ? idx : std::min<long long>(extent.WidthLow, idx);
            extent.WidthHigh = std::max<long long>(extent.WidthHigh, idx);
            ++extent.Widths;
            continue;
        }
        if (!StreamCellFields(line, cf, rf)) break;
        StrToInt(cf);
        StrToInt(rf);
    }
    Stream.SetPosition(at);
    return extent;
}

}  // namespace

void TExGridTools::LoadFromStream(TStream& Stream) { ReadTextStream(Stream); }

void TExGridTools::CopyCellsOf(TExStringGrid& Source) {
    TMemoryStream ms;
    Source.Tools().SaveToStream(ms);
    ms.SetPosition(0);
    ReadTextStream(ms);
}

// As the file: the head's counts are taken, within the load's budget.
void TExGridTools::ReadTextStream(TStream& Stream) {
    TUpdateLock lock(FGrid);
    String line;
    long long cols = FGrid.ColCount(), rows = FGrid.RowCount();
    const bool head = ReadStreamLine(Stream, line) && !line.empty();
    if (head) {
        const auto p = line.find(u',');
        cols = DeclaredColCount(StrToInt(line.substr(0, p)));
        rows = DeclaredRowCount(StrToInt(p == String::npos ? String() : line.substr(p + 1)));
        CheckGridExtent(cols, rows);
    }
    // Counted first: a stream refused part way has not cut the grid.
    const TStreamExtent held = TextStreamExtent(Stream);
    if (held.Widths > 0 && (held.WidthLow < 0 || held.WidthHigh >= cols))
        throw EInvalidGridOperation(u"Grid index out of range");
    const TLoadRows places = TextStreamPlaces(Stream, rows);
    if (head) CheckLoadSize(places, true, TDeclaredGrid{cols, rows});
    else CheckLoadSize(places, true);
    ReleaseHiddenRows();
    const TReplacingRows replacing(*this, SaveStartRow());
    // Taken at the counts the grid had: the ends move with the new ones.
    KeepFixedEnds();
    ClearReplacedTexts(SaveStartCol(), SaveStartRow());
    if (head) {
        FGrid.SetColCount(int(cols));
        FGrid.SetRowCount(int(rows));
    }
    String cf, rf;
    for (;;) {
        const Int64 at = Stream.Position();
        if (!ReadStreamLine(Stream, line)) break;
        if (line.starts_with(u"cw")) {
            line.erase(0, std::min<std::size_t>(3, line.size()));
            const auto p = line.find(u',');
            const int idx = StrToInt(line.substr(0, p));
            if (idx < 0 || idx >= FGrid.ColCount()) throw EInvalidGridOperation(u"Grid index out of range");
            FGrid.SetColWidths(idx, StrToInt(p == String::npos ? String() : line.substr(p + 1)));
            continue;
        }
        if (!StreamCellFields(line, cf, rf)) {
            Stream.SetPosition(at);
            break;
        }
        const int c = StrToInt(cf);
        const long long r = (long long)StrToInt(rf) + SaveStartRow();
        const int rc = StreamCellColumn(c, r, FGrid.RowCount());
        if (rc < 0) continue;
        FGrid.LoadCell(rc, int(r), DecodeCellLineBreaks(line, true));
    }
    CellsLoaded();
}

// ----- delimiter-separated text

Char TExGridTools::GuessDelimiter(const String& L1, const String& L2) {
    static constexpr Char Candidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};
    Char d = 0;
    int best = 0;
    for (Char c : Candidates) {
        const int n = CountQuoteEnds(c, L1);
        if (n == CountQuoteEnds(c, L2) && n > best) best = n, d = c;
    }
    if (best == 0)
        for (Char c : Candidates) {
            const int n = CountChar(c, L1);
            if (n == CountChar(c, L2) && n > best) best = n, d = c;
        }
    if (best == 0)
        for (Char c : Candidates) {
            const int n1 = CountChar(c, L1), n2 = CountChar(c, L2);
            if (n1 > best || n2 > best) best = std::max(n1, n2), d = c;
        }
    return d;
}

String TExGridTools::CSVField(String T, Char Delimiter) {
    const Char d = Delimiter;
    T = DoubleQuoteChars(T);
    if (OemConvert) StringToOem(T);
    bool quoted = false;
    if (AlwaysQuotes || (T.find(d) == String::npos && T.find(u'"') != String::npos)) {
        T = u"\"" + T + u"\"";
        quoted = true;
    }
    if (T.empty()) {
        if (JavaCSV) T = u"^";
        else if (QuoteEmptyCells) T = u"\"\"";
    }
    // Unquoted, a LF would end the record and a leading blank would be
    // stripped when the file is read back, as a CR or delimiter would
    // split the text.
    const bool blank = !T.empty() && T[0] == u' ';
    if (T.find(d) != String::npos || T.find(CR) != String::npos || T.find(LF) != String::npos || blank) {
        if (JavaCSV) {
            CRLFToTilde(T);
            // Unquoted, a delimiter inside the text would split the cell when
            // read back, and a leading blank would go.
            if (!quoted && (blank || T.find(d) != String::npos)) T = u"\"" + T + u"\"";
        } else if (quoted) {
            CRLFToLF(T);
        } else {
            QuoteMultiLine(T);
        }
    }
    return T;
}

void TExGridTools::SaveToCSV(const String& FileName, bool Unicode) {
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const Char d = Delimiter ? Delimiter : u',';
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    // A cell takes its delimiter (or the line end) and, empty, its mark.
    CheckSaveSize(c1 - c0 + 1, r1 - r0 + 1, 1 + (JavaCSV ? 1 : QuoteEmptyCells ? 2 : 0));
    TAppendedFile old(FileName, FAppending);
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf8Bom : old.Encoding());
    LimitSave(out, c1 - c0 + 1, r1 - r0 + 1);
    old.CopyTo(out);
    const bool plain = !OemConvert && !AlwaysQuotes;
    const bool storedOnly = FGrid.EmptyCellsSaveNothing();
    // The record of a row without cells, the same for every such row.
    String emptyRecord;
    if (storedOnly) {
        const String field = CSVField(String(), d);
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) emptyRecord += d;
            emptyRecord += field;
        }
        emptyRecord += CRLF;
    }
    FGrid.ExportNotification(0, r0);
    int last = -1;
    for (int r = r0; r <= r1; ++r) {
        if (const int upto = EmptyRowsEnd(r, r1, storedOnly); upto > r) {
            for (int e = r; e < upto; ++e) {
                FGrid.ExportNotification(5, e);
                if (OnFileProgress) FileProgress(Percent(e, std::max(1, FGrid.RowCount() - 1)), last);
            }
            PutRepeated(out, emptyRecord, upto - r);
            r = upto - 1;
            continue;
        }
        FGrid.ExportNotification(5, r);
        for (int c = c0; c <= c1; ++c) {
            const int col = SaveColumn(c);
            // Most cells need nothing of what follows, and their stored text
            // is what they save: it goes out without a copy.
            std::u16string_view v;
            if (plain && FGrid.SaveCellView(col, r, v) && PlainCSVField(v, d)) {
                if (c > c0) out.Write(d);
                out.Write(v);
                continue;
            }
            String t = FGrid.SaveCell(col, r);
            if (plain && PlainCSVField(t, d)) {
                if (c > c0) out.Write(d);
                out.Write(t);
                continue;
            }
            if (c > c0) out.Write(d);
            out.Write(CSVField(std::move(t), d));
        }
        out.Write(CRLF);
        if (OnFileProgress) FileProgress(Percent(r, std::max(1, FGrid.RowCount() - 1)), last);
    }
    FGrid.ExportNotification(2);
    out.Commit();
}

void TExGridTools::AppendToCSV(const String& FileName, bool Unicode) {
    FAppending = true;
    try {
        SaveToCSV(FileName, Unicode);
    } catch (...) {
        FAppending = false;
        throw;
    }
    FAppending = false;
}

void TExGridTools::LoadFromCSV(const String& FileName, int MaxRows) {
    const ByteString bytes = ReadFileBytes(FileName);
    if (bytes.empty()) return;
    ReadCSVText(DecodeText(bytes), MaxRows, false);
}

void TExGridTools::InsertFromCSV(const String& FileName, int MaxRows) {
    const ByteString bytes = ReadFileBytes(FileName);
    if (bytes.empty()) return;
    ReadCSVText(DecodeText(bytes), MaxRows, true);
}

void TExGridTools::LoadFromCSVStream(TStream& AStream, int MaxRows) {
    const Int64 left = AStream.Size() - AStream.Position();
    const ByteString bytes = left > 0 ? AStream.ReadBytes(int(left)) : ByteString();
    ReadCSVText(DecodeText(bytes), MaxRows, false);
}

namespace {

// The fields CSVFields::Split gives Line: counted without splitting it
// where no quote can join fields, as in most lines.
long long CSVFieldCount(std::u16string_view Line, Char D) {
    // One look at each character, without a branch per character.
    bool quote = false;
    long long delimiters = 0;
    for (Char c : Line) {
        quote |= c == u'"';
        delimiters += c == D;
    }
    if (quote) {
        long long n = 0;
        String buffer;
        CSVFields::Split(Line, D, buffer, [&](std::u16string_view) { ++n; });
        return n;
    }
    if (!D) return Line.empty() ? 0 : 1;
    if (delimiters == 0) return !Line.empty();
    // The text after the last delimiter is a field of its own unless it is empty.
    return delimiters + (Line.back() != D);
}

}  // namespace

void TExGridTools::ReadCSVText(const String& Text, int MaxRows, bool Insert) {
    const bool footer = FGrid.FloatingFooter().Visible();
    // A file saved with its footers holds them as records; one saved
    // without them leaves room for the grid's own below the records, and
    // for its right fixed columns after the fields. Loaded or inserted
    // alike, but an insert keeps a visible floating footer's row last too.
    const int footers = Insert && footer ? std::max(LeftOutFooters(), 1) : LeftOutFooters();
    const int right = LeftOutRightCols();
    // The row the first record goes to: inserted, after the last row, or
    // where the rows kept last stand, which move down past the records.
    const int firstRow = Insert ? FGrid.RowCount() - footers : SaveStartRow();
    const std::size_t first = LoadFirstRow ? 0 : 1;
    // No more records are read than the grid could take, so that a file of
    // too many is refused without being read whole.
    std::size_t cap = std::size_t(std::max(0LL, (long long)GridExtentLimit - firstRow - footers)) + first;
    if (MaxRows > 0) cap = std::min(cap, std::size_t(MaxRows) + first);
    const std::u16string_view text(Text);
    // The delimiter, when guessed, from the first two records alone.
    Char d = Delimiter;
    if (!d) {
        const TCSVRecords two = ReadRecords(Text, 1);
        if (two.Lines.empty()) throw Exception(u"File is empty");
        d = GuessDelimiter(String(two.Lines[0]), two.Lines.size() > 1 ? String(two.Lines[1]) : String());
    }
    const int startCol = SaveStartCol();
    auto oemLine = [this](std::u16string_view Line, String& Converted) {
        if (!OemConvert) return Line;
        Converted.assign(Line);
        OemToString(Converted);
        return std::u16string_view(Converted);
    };
    // One look at the text, before anything of it is kept and before the
    // grid changes: the records, counted up to one past what the grid could
    // take, and the counts and cells of those it takes, each record's
    // fields counted while the record is fresh from the scan.
    const std::size_t most = MaxRows > 0 ? std::size_t(MaxRows) : SIZE_MAX;
    long long cols = FGrid.ColCount();
    TLoadRows places;
    String farBuffer;
    std::size_t lines = 0;
    ScanRecords(text, [&](std::size_t Start, std::size_t End, bool) {
        if (lines >= first && lines - first < most) {
            String converted;
            const std::u16string_view line = oemLine(text.substr(Start, End - Start), converted);
            const long long fields = CSVFieldCount(line, d);
            cols = std::max(cols, LoadedColCount(startCol + fields) + right);
            const long long last = std::min<long long>(startCol + fields - 1, INT_MAX - 1);
            const long long row = firstRow + (long long)(lines - first);
            // A record no wider than the store's far distance is kept whole;
            // a wider one by the fields that hold a text.
            if (fields > 0 && LoadColumn(int(last)) <= GridFarColumns) {
                places.Cell(LoadColumn(int(last)), row);
            } else if (fields > 0) {
                long long c = startCol;
                CSVFields::Split(line, d, farBuffer, [&](std::u16string_view Field) {
                    LoadedText(places, LoadColumn(int(std::min<long long>(c++, INT_MAX - 1))), row, !Field.empty());
                });
            }
        }
        return ++lines <= cap;
    });
    if (lines == 0) throw Exception(u"File is empty");
    std::size_t count = lines - std::min(first, lines);
    if (MaxRows > 0) count = std::min(count, std::size_t(MaxRows));
    CheckGridExtent(FGrid.ColCount(), (long long)firstRow + (long long)count + footers);
    CheckGridExtent(cols, (long long)firstRow + (long long)count + footers);
    CheckLoadSize(places, true);
    const int lastRow = firstRow + int(count);

    TUpdateLock lock(FGrid);
    if (!Insert) ReleaseHiddenRows();
    KeepFixedEnds();
    if (!Insert) ClearReplacedTexts(startCol, firstRow);
    const TReplacingRows replacing(*this, firstRow);
    int R = firstRow;
    std::vector<String> kept;
    if (Insert && footer) {
        const int footerRow = FGrid.RowCount() - 1;
        for (int c = 0; c < FGrid.TotalColCount(); ++c) kept.push_back(FGrid.GetGridCell(c, footerRow));
        FGrid.ResetRowCells(footerRow);
    }
    int n = 0;
    if (OnFileProgress) {
        n = int(count);
        const long long rows = Insert ? (long long)FGrid.RowCount() + lines : (long long)SaveStartRow() + lines + footers;
        FGrid.SetRowCount(int(std::min<long long>(rows, GridExtentLimit)));
    }
    auto convert = [this](String& f) {
        if (JavaCSV) TildeToCRLF(f);
        else LTToCRLF(f);
    };
    int last = -1;
    String buffer;  // a quoted field's doubled quotes made single
    // The records once more, straight from the text into the cells.
    std::size_t index = 0;
    String joined;
    if (count > 0) ScanRecords(text, [&](std::size_t Start, std::size_t End, bool LoneLF) {
        if (index++ < first) return true;
        std::u16string_view record = text.substr(Start, End - Start);
        if (LoneLF) {
            joined = WithCRLFBreaks(record);
            record = joined;
        }
        String converted;
        const std::u16string_view line = oemLine(record, converted);
        // Room is made a thousand rows at a time, never past the rows the records fill.
        if (R >= FGrid.RowCount() - footers) FGrid.SetRowCount(std::min(R + 1000, lastRow + footers));
        int c = startCol;
        // A vertical tab stands for a line break in a cell; most lines have
        // none, and a line is looked at whole, without a branch per character.
        bool lineBreaks = JavaCSV;
        for (Char ch : line) lineBreaks |= ch == Char(11);
        CSVFields::Split(line, d, buffer, [&](std::u16string_view field) {
            if (lineBreaks) {
                String cell(field);
                convert(cell);
                FGrid.LoadCell(LoadColumn(c), R, cell);
            } else {
                FGrid.LoadCell(LoadColumn(c), R, field);
            }
            if (LoadedColCount(c + 1) + right > FGrid.ColCount()) FGrid.SetColCount(int(LoadedColCount(c + 1) + right));
            ++c;
        });
        ++R;
        if (OnFileProgress && n > 0) FileProgress(Percent(R - firstRow, n), last);
        return index < first + count;
    });
    FGrid.SetRowCount(R + footers);
    FGrid.FMaxRowCount = FGrid.RowCount();
    if (footer) {
        const int footerRow = FGrid.RowCount() - 1;
        FGrid.ResetRowCells(footerRow);
        for (int c = 0; c < int(kept.size()) && c < FGrid.TotalColCount(); ++c) FGrid.SetGridCell(c, footerRow, kept[c]);
    }
    CellsLoaded(firstRow);
}

// ----- fixed-width text

int TExGridTools::LongestLine(int ACol) {
    int longest = 0;
    // A row the store holds no text for has no line in the column.
    const int held = std::min(FGrid.RowCount(), FGrid.Data().RowExtent());
    for (int r = 0; r < held; ++r) {
        if (FGrid.Data().TextExtent(r) <= ACol) continue;
        // Each line up to a CR, its LFs not counted; looked at in place.
        const std::u16string_view s = FGrid.GridCellView(ACol, r);
        for (std::size_t from = 0;;) {
            const auto e = s.find(CR, from);
            const std::u16string_view part = s.substr(from, e == std::u16string_view::npos ? e : e - from);
            longest = std::max(longest, int(part.size() - std::count(part.begin(), part.end(), LF)));
            if (e == std::u16string_view::npos) break;
            from = e + 1;
        }
    }
    return longest;
}

namespace {

// N blanks, written in pieces.
template <class TOut>
void PutBlanks(TOut& Out, std::size_t N) {
    static const String blanks(256, u' ');
    for (; N > 0; N -= std::min(N, blanks.size())) Out.Write(std::u16string_view(blanks).substr(0, std::min(N, blanks.size())));
}

// No pair of surrogates: each code unit is a character of its own.
bool OneUnitEach(std::u16string_view S) {
    return std::none_of(S.begin(), S.end(), [](Char c) { return c >= 0xD800 && c <= 0xDBFF; });
}

}  // namespace

void TExGridTools::SaveToFixed(const String& FileName, TIntList& Widths) {
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    // Before the widths are measured, which looks at every cell.
    CheckSaveSize(c1 - c0 + 1, r1 - r0 + 1, 1);
    for (int c = c0; c <= c1; ++c)
        if (c - c0 >= Widths.Count()) Widths.Add(LongestLine(SaveColumn(c)) + 1);
    try {
        TTextFileWriter out(FileName, TTextEncoding::Windows1252);
        LimitSave(out, c1 - c0 + 1, r1 - r0 + 1);
        // A row without cells is its widths in blanks, the same for every
        // such row: made once and repeated over each run of them (a line
        // too long to hold is padded cell by cell instead).
        constexpr long long kLongestRecord = 32768;
        long long blanks = 0;
        for (int c = c0; c <= c1 && blanks <= kLongestRecord; ++c) blanks += std::max(0, Widths.GetInteger(c - c0));
        const bool storedOnly = FGrid.EmptyCellsSaveNothing() && blanks <= kLongestRecord;
        const String emptyRecord = storedOnly ? String(std::size_t(blanks), u' ') + CRLF : String();
        FGrid.ExportNotification(0, r0);
        for (int r = r0; r <= r1; ++r) {
            if (const int upto = EmptyRowsEnd(r, r1, storedOnly); upto > r) {
                for (int e = r; e < upto; ++e) FGrid.ExportNotification(5, e);
                PutRepeated(out, emptyRecord, upto - r);
                r = upto - 1;
                continue;
            }
            FGrid.ExportNotification(5, r);
            for (int c = c0; c <= c1; ++c) {
                const std::size_t w = std::size_t(std::max(0, Widths.GetInteger(c - c0)));
                // Most cells save their stored text, a character a code unit:
                // it goes out in place, cut or padded.
                std::u16string_view v;
                if (FGrid.SaveCellView(SaveColumn(c), r, v) && OneUnitEach(v)) {
                    out.Write(v.substr(0, w));
                    if (v.size() < w) PutBlanks(out, w - v.size());
                    continue;
                }
                String s = OneUnitPerCharacter(FGrid.SaveCell(SaveColumn(c), r));
                if (s.size() > w) s.resize(w);
                else s.append(w - s.size(), u' ');
                out.Write(s);
            }
            out.Write(CRLF);
        }
        FGrid.ExportNotification(2);
        out.Commit();
    } catch (const EFCreateError&) {
        throw EExGridError(u"Cannot Create file " + FileName);
    }
}

void TExGridTools::LoadFromFixed(const String& FileName, TIntList& Positions, int MaxRows, bool DoTrim) {
    String text;
    try {
        text = ReadTextFile(FileName);
    } catch (const EFOpenError&) {
        throw EExGridError(u"File " + FileName + u" not found");
    }
    const int n = Positions.Count();
    // The rows the lines fill, counted and refused before a line is kept or
    // the grid changes: the lines read, up to one more than the rows left.
    const std::size_t wanted = MaxRows == -1 ? SIZE_MAX : std::size_t(std::max(1, MaxRows));
    const std::size_t room = std::size_t(std::max(0LL, (long long)GridExtentLimit - SaveStartRow()));
    const std::size_t read = CountLines(text, std::min(wanted, room + 1));
    // The fields fill the columns from the first saved one; a file saved
    // without the fixed cells leaves room for the grid's right fixed columns
    // after them, and for its footers after the lines.
    const int right = LeftOutRightCols(), footers = LeftOutFooters();
    const long long cols = LoadedColCount((long long)SaveStartCol() + n - 1) + right;
    CheckGridExtent(cols, (long long)SaveStartRow() + (long long)read + footers);
    const std::vector<String> lines = FirstLines(text, read);
    String().swap(text);
    TUpdateLock lock(FGrid);
    ReleaseHiddenRows();
    KeepFixedEnds();
    ClearReplacedTexts(SaveStartCol(), SaveStartRow());
    const TReplacingRows replacing(*this, SaveStartRow());
    FGrid.SetColCount(int(cols));
    std::vector<int> pos;
    for (int i = 0; i < n; ++i) pos.push_back(Positions.GetInteger(i));
    std::sort(pos.begin(), pos.end());
    for (int i = 0; i < n; ++i)
        if (Positions.GetInteger(i) != pos[std::size_t(i)]) Positions.SetInteger(i, pos[std::size_t(i)]);
    // The rows the lines fill are made at once; one at a time, each step
    // costs a grid of millions of rows a walk over all of them.
    if (FGrid.RowCount() < SaveStartRow() + int(read) + footers) FGrid.SetRowCount(SaveStartRow() + int(read) + footers);
    int r = SaveStartRow();
    int k = 1;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        if (r >= FGrid.RowCount()) FGrid.SetRowCount(r + 1);
        const String& line = lines[li];
        for (int j = 1; j < n; ++j) {
            const std::size_t from = std::size_t(std::max(1, pos[std::size_t(j - 1)]) - 1);
            const int len = pos[std::size_t(j)] - pos[std::size_t(j - 1)];
            String field = from < line.size() && len > 0 ? line.substr(from, std::size_t(len)) : String();
            if (DoTrim) field = Trim(field);
            FGrid.LoadCell(LoadColumn(SaveStartCol() + j - 1), r, field);
        }
        ++k;
        if (MaxRows != -1 && k > MaxRows) break;
        if (r + 1 >= FGrid.RowCount() && li + 1 < lines.size()) FGrid.SetRowCount(r + 2);
        ++r;
    }
    CellsLoaded();
}

double TExGridTools::CellToReal(int ACol, int ARow) {
    const String cell = FGrid.GetCellEx(ACol, ARow);
    if (cell.empty()) return 0;
    const String s = DisplayToFloatText(cell);
    // Sign, digits, one decimal point, an exponent: the first other character is the error's position.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
        return i > from;
    };
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    bool any = digits();
    if (i < s.size() && s[i] == u'.') {
        ++i;
        any = digits() || any;
    }
    if (any && i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        std::size_t back = i++;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
        if (!digits()) i = back;
    }
    if (s.empty()) return 0;
    if (!any || i < s.size())
        throw EExGridError(u"Error at position: " + IntToStr(int(i + 1)) +
                           u" in Cell [" + IntToStr(ACol) + u", " + IntToStr(ARow) + u"].");
    // The text is plain ASCII by now; read it without the process locale.
    const std::string a(s.begin() + (s[0] == u'+' ? 1 : 0), s.begin() + std::ptrdiff_t(i));
    double v = 0;
    std::from_chars(a.data(), a.data() + a.size(), v);
    return v;
}

// ----- aligned plain text

void TExGridTools::SaveToASCII(const String& FileName, bool Unicode) { WriteASCII(FileName, Unicode, false); }

void TExGridTools::AppendToASCII(const String& FileName, bool Unicode) { WriteASCII(FileName, Unicode, true); }

void TExGridTools::WriteASCII(const String& FileName, bool Unicode, bool Append) {
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int s0 = SaveFixedCells || SaveFixedCols ? 0 : FGrid.FixedCols();
    const int f0 = SaveFixedCells || SaveFixedRows ? 0 : FGrid.FixedRows();
    const int c1 = FGrid.ColCount() - 1 + h;
    // A cell takes its width and a blank at least.
    CheckSaveSize(c1 - s0 + 1, FGrid.RowCount() - f0, 1);
    TAppendedFile old(FileName, Append);
    TTextFileWriter out(FileName, Unicode ? TTextEncoding::Utf16LE : old.Encoding());
    LimitSave(out, c1 - s0 + 1, FGrid.RowCount() - f0);
    old.CopyTo(out);
    std::vector<int> widths;
    for (int c = s0; c <= c1; ++c) widths.push_back(LongestLine(SaveColumn(c)));
    // An empty cell takes its width and a blank, however it is aligned.
    long long blanks = 0;
    for (int w : widths) blanks += w + 1;
    // A line past the limit is left to the walk, which refuses it as it goes out.
    const bool storedOnly = FGrid.EmptyCellsSaveNothing() && blanks < FSaveSizeLimit;
    const String emptyLine = storedOnly ? String(std::size_t(blanks), u' ') + CRLF : String();
    FGrid.ExportNotification(0, f0);
    for (int r = f0; r < FGrid.RowCount(); ++r) {
        if (const int upto = EmptyRowsEnd(r, FGrid.RowCount() - 1, storedOnly); upto > r) {
            for (int e = r; e < upto; ++e) FGrid.ExportNotification(5, e);
            PutRepeated(out, emptyLine, upto - r);
            r = upto - 1;
            continue;
        }
        FGrid.ExportNotification(5, r);
        String first;
        std::vector<String> more;
        for (int c = s0; c <= c1; ++c) {
            const int rc = SaveColumn(c);
            const std::size_t w = std::size_t(widths[std::size_t(c - s0)]);
            const TAlignment a = FGrid.DoGetAlignment(rc, r);
            auto align = [&](String t) {
                if (a == taRightJustify) {
                    if (t.size() < w) t.insert(0, w - t.size(), u' ');
                } else if (a == taCenter) {
                    while (t.size() < w) t = u" " + t + u" ";
                }
                return t;
            };
            // A text of one line left-aligned, the most, goes in as it is.
            std::u16string_view v;
            if (a != taRightJustify && a != taCenter && FGrid.SaveCellView(rc, r, v) &&
                v.find(CRLF) == std::u16string_view::npos) {
                first += v;
                if (v.size() < w + 1) first.append(w + 1 - v.size(), u' ');
                continue;
            }
            std::vector<String> parts;
            String cell = FGrid.SaveCell(rc, r);
            for (std::size_t p; (p = cell.find(CRLF)) != String::npos;) {
                parts.push_back(cell.substr(0, p));
                cell.erase(0, p + 2);
            }
            parts.push_back(cell);
            if (!Multilinecells) parts.resize(1);
            const std::size_t at = first.size();
            String t = align(parts[0]);
            if (t.size() < w + 1) t.append(w + 1 - t.size(), u' ');
            first += t;
            for (std::size_t i = 1; i < parts.size(); ++i) {
                if (more.size() < i) more.resize(i);
                String& line = more[i - 1];
                if (line.size() < at) line.append(at - line.size(), u' ');
                line += align(parts[i]);
            }
        }
        out.Write(first);
        out.Write(CRLF);
        for (const String& l : more) {
            out.Write(l);
            out.Write(CRLF);
        }
    }
    FGrid.ExportNotification(2);
    out.Commit();
}
