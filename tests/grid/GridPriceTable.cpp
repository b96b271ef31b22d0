/*
 * A price table for every public member of the grid's classes on heads of 2^24 rows. Each row
 * names a member as the header reader writes it and gives a call that exercises it on a grid
 * loaded from a head. A row may also attach the refusal text expected on that head, a check of the
 * result, or a size. TPriceRun writes the head's file when it is made. Load makes a fresh grid
 * from that file and empties every helper the run shares: stream, rich edit, other grid, canvas
 * and clipboard. The helpers are made again on first use. The refusal texts come from the head's
 * counts, and NotADoor rows record the members that have no call of their own.
 */
#include "GridPriceTable.h"

#include "framework/DataTransfer.h"
#include "framework/Encoding.h"
#include "framework/RichEdit.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <type_traits>

// The head's file text: a line "Cols,Rows", then a line "Col,Row,Text" for each cell, each ended
// by CR LF, with the texts in UTF-8. For Tall8, which holds no cell, that is "8,16777216" and its
// line end alone, with GridExtentLimit at 2^24.
std::string TPriceHead::Bytes() const {
    std::string s = std::to_string(Cols) + "," + std::to_string(Rows) + "\r\n";
    for (const TPriceCell& c : Cells)
        s += std::to_string(c.Col) + "," + std::to_string(c.Row) + "," + StringToUtf8(c.Text) + "\r\n";
    return s;
}

// Three heads, each 2^24 rows tall. Tall8 is 8 columns wide and empty, Two is 2 columns wide, and
// Whole is 2^24 by 2^24 with a cell in each corner. The cells lie only in the first and last rows,
// so the rows between hold nothing, and a call aimed at the last column and row meets held text.
// The static vector is built on the first call and kept.
const std::vector<TPriceHead>& PriceHeads() {
    // The index of the last row and column, one below the limit.
    constexpr int last = GridExtentLimit - 1;
    static const std::vector<TPriceHead> heads = {
        {"Tall8", 8, GridExtentLimit, {}},
        {"Whole", GridExtentLimit, GridExtentLimit, {{0, 0, u"b"}, {last, 0, u"a"}, {0, last, u"a"}, {last, last, u"c"}}},
        {"Two", 2, GridExtentLimit, {{0, 0, u"a"}, {1, last, u"b"}}},
    };
    return heads;
}

TPriceRun::TPriceRun(const TPriceHead& Head, bool ColumnGrid, const std::string& Folder)
    : FHead(Head), FColumnGrid(ColumnGrid), FFolder(Folder) {
    // The file is written once, when the run is made, so every later Load reads the same bytes.
    // The temporary stream closes at the end of this statement.
    std::ofstream(StringToUtf8(HeadFile()), std::ios::binary) << FHead.Bytes();
}

TPriceRun::~TPriceRun() = default;

// True when Head is one of the names in Heads separated by single spaces. Only whole names match,
// so "Wh" is not in "Two Whole", and an empty list matches nothing. Each pass compares the name up
// to the next space (npos is clamped to the size, giving the rest) and then drops it with its
// space.
bool NamesHead(const char* Heads, std::string_view Head) {
    for (std::string_view heads = Heads; !heads.empty();) {
        const size_t end = std::min(heads.find(' '), heads.size());
        if (heads.substr(0, end) == Head) return true;
        heads.remove_prefix(std::min(end + 1, heads.size()));
    }
    return false;
}

// Passes the limit to the grid's tools and keeps the one now in force: 0 or less means the default
// SaveSizeLimit. Load puts the kept limit back to the default, so this has to come after Load to
// hold.
void TPriceRun::LimitSaves(long long Bytes) {
    T().SetSaveSizeLimitForTest(Bytes);
    FSaveLimit = Bytes > 0 ? Bytes : TExGridTools::SaveSizeLimit;
}

// The same for what a load may hold: a Bytes of 0 or less keeps the default LoadSizeLimit.
void TPriceRun::LimitLoads(long long Bytes) {
    T().SetLoadSizeLimitForTest(Bytes);
    FLoadLimit = Bytes > 0 ? Bytes : TExGridTools::LoadSizeLimit;
}

void TPriceRun::Load() {
    // The old grid is released before the new one is made, so two grids of a giant head never
    // exist at once.
    FGrid.reset();
    // The limits go back to their defaults, so a limit lowered for one row does not carry into the
    // next.
    FSaveLimit = TExGridTools::SaveSizeLimit;
    FLoadLimit = TExGridTools::LoadSizeLimit;
    // What an earlier row wrote into the run's stream, editor, other grid,
    // canvas or the clipboard is no input of the next: each starts anew.
    FStream.reset();
    FRich.reset();
    FOther.reset();
    FBitmap.reset();
    // A null data object given to OleSetClipboard empties the clipboard, so a paste cannot read
    // what an earlier row copied.
    OleSetClipboard(nullptr);
    // ColOp rows need the column grid, since CG() casts to it; the other rows get the plain string
    // grid.
    if (FColumnGrid)
        FGrid = std::make_unique<TExColumnGrid>(nullptr);
    else
        FGrid = std::make_unique<TExStringGrid>(nullptr);
    // Both kinds take in the head through the tools' own file load.
    FGrid->Tools().LoadFromFile(HeadFile());
}

// A dynamic_cast to a reference throws std::bad_cast when the run holds a plain string grid; only
// rows that load the column grid should reach it.
TExColumnGrid& TPriceRun::CG() { return dynamic_cast<TExColumnGrid&>(*FGrid); }

// The column collection's last item, found by its count minus one.
TGridColumnItem& TPriceRun::Column() { return *CG().Columns().Items(CG().Columns().Count() - 1); }

// A rectangle from the first cell to Col() and Row(), the last column and row that HoldsLastCell
// also reads them as.
TGridRect TPriceRun::All() const {
    TGridRect r;
    r.Left = 0;
    r.Top = 0;
    r.Right = Col();
    r.Bottom = Row();
    return r;
}

TCanvas& TPriceRun::Canvas() {
    // A 640 by 480 bitmap made on first use. Every painting row in the run draws on it until Load
    // drops it.
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>(640, 480);
    return FBitmap->Canvas();
}

TMemoryStream& TPriceRun::Stream() {
    if (!FStream) {
        // A stream of the grid's own text format holds UTF-16 text.
        FStream = std::make_unique<TMemoryStream>();
        // On first use the stream gets the head's text in the grid's own format: the UTF-8 bytes
        // read into a String and written as UTF-16LE, two bytes a character.
        FStream->WriteBytes(StringToUtf16LE(Utf8ToString(FHead.Bytes())));
    }
    // Every call rewinds to 0, so a load reads from the start and a save writes from there.
    FStream->SetPosition(0);
    return *FStream;
}

// A path inside the run's folder, such as "f" or "ini".
String TPriceRun::File(const char16_t* Name) const { return Utf8ToString(FFolder) + u"/" + Name; }

void TPriceRun::Widths(TIntList& W) const {
    // The save measures the columns past those given itself.
    for (int c = 0; c < std::min(Cols(), 8); ++c) W.Add(4);
}

// Field starts at positions 0 and 2 for a fixed-width load.
void TPriceRun::Positions(TIntList& W) const {
    W.Add(0);
    W.Add(2);
}

TRichEdit& TPriceRun::Rich() {
    // Made on first use and kept until Load drops it.
    if (!FRich) FRich = std::make_unique<TRichEdit>(nullptr);
    return *FRich;
}

TExStringGrid& TPriceRun::Other() {
    // A second, empty string grid, made on first use, for rows that need another grid as a source.
    if (!FOther) FOther = std::make_unique<TExStringGrid>(nullptr);
    return *FOther;
}

const std::vector<TPricedClass>& PricedClasses() {
    // The grid a user holds (with the base grid it is made from), the column
    // grid with its columns, and the tools every grid makes (with their
    // base). The other classes of the grid's headers are settings the
    // operations read, editors and controls of one cell, and helpers: their
    // work is done inside the operations listed here.
    static const std::vector<TPricedClass> classes = {
        {"grid/ExGrid.h", "TExStringGrid"},          {"grid/foundation/BaseGrid.h", "TBaseGrid"},
        {"grid/ExCGrid.h", "TExColumnGrid"},         {"grid/ExCGrid.h", "TGridColumnItem"},
        {"grid/ExCGrid.h", "TGridColumnCollection"}, {"grid/ExGridTools.h", "TExGridTools"},
        {"grid/GridDataTools.h", "TGridDataTools"},
    };
    // The seven classes, in the order PriceRows lists their members.
    return classes;
}

namespace {

using P = TPriceRun;

// A member read and written back: what a user does with a public field.
template <class T>
void Touch(T& Value) {
    // A copyable member is read into a local and assigned back, a read and a write as a user would
    // make them; its value ends as it was.
    if constexpr (std::is_copy_assignable_v<T>) {
        T kept = Value;
        Value = kept;
    } else {
        // A member that cannot be assigned is only addressed. Storing its address in a volatile
        // keeps that access from being dropped.
        [[maybe_unused]] volatile const void* read = &Value;
    }
}
template <class T>
void Touch(const T& Value) {
    // A const member can only be read: copying it into a volatile local is the read. A non-const
    // lvalue chooses the template above, whose parameter binds to it without conversion.
    [[maybe_unused]] volatile T read = Value;
}

// A row naming a member and the call that exercises it, run on the plain string grid.
TPriceRow Op(const char* Name, TPriceCall Call) { return TPriceRow{Name, Call}; }
// ColumnGrid makes the run load the column grid, which CG() and Column() need.
TPriceRow ColOp(const char* Name, TPriceCall Call) {
    TPriceRow r{Name, Call};
    r.ColumnGrid = true;
    return r;
}
// A field is priced as a call that touches it. Only the name, which has no parameter list, tells
// it apart from an operation.
TPriceRow Field(const char* Name, TPriceCall Call) { return Op(Name, Call); }
TPriceRow ColField(const char* Name, TPriceCall Call) { return ColOp(Name, Call); }
// A row with a name and a reason but no call: the member is covered by the table, but nothing
// runs.
TPriceRow NotADoor(const char* Name, const char* Why) {
    TPriceRow r{Name};
    r.NotADoor = Why;
    return r;
}

// The refusals' words, from a head's counts and the limits the README
// gives: a grid holds at most 2^24 rows and 2^24 columns, and what a load
// (or a fill of the same cells) may hold is 2 GiB.
const String Refused = u"Grid too large for operation";

// 2^31 bytes, the 2 GiB the refusal texts compare with unless a run's limit says otherwise.
constexpr long long LoadBudget = 2147483648LL;

// A grid one row or column past the most it may have.
String Growth(long long Cols, long long Rows) {
    // Growth(8, 16777217) reads "Grid too large for operation: 8 columns by 16777217 rows, where a
    // grid holds at most 16777216 of each".
    return Refused + u": " + IntToStr(Cols) + u" columns by " + IntToStr(Rows) + u" rows, where a grid holds at most " +
           IntToStr(GridExtentLimit) + u" of each";
}

// Cells made in Rows rows, Cells of them as the rows are wide to their last,
// past what a load may hold (the README's limit, or one a test set lower).
String Made(const char16_t* Doing, long long Rows, long long Cells, long long Widest, long long Limit = LoadBudget) {
    // Rows, Cells and Widest are printed as given, and Limit as its byte count; nothing here
    // compares them.
    return Refused + u": " + Doing + IntToStr(Rows) + u" rows as wide as their last cells (" + IntToStr(Cells) +
           u" cells, " + IntToStr(Widest) + u" in the widest row) takes more than the " + IntToStr(Limit) +
           u" bytes a load may hold";
}

// How wide the head's row R is held: one past its last cell, 0 without.
long long HeldWidth(const TPriceHead& H, long long R) {
    // One past the greatest column that holds a cell in row R. On Two, row 0 holds its cell in
    // column 0 and is 1 wide; the last row holds its cell in column 1 and is 2 wide.
    long long w = 0;
    for (const TPriceCell& c : H.Cells)
        if (c.Row == R) w = std::max(w, c.Col + 1LL);
    return w;
}

// The cells of the head's row R where the store keeps them alone (the
// README's rule: a cell more than 4096 columns past the row's last, in a
// row holding fewer cells than an eighth of the columns up to it), -1
// where it keeps the row whole.
long long HeldAlone(const TPriceHead& H, long long R) {
    // The row's columns, sorted. slots is one past the previous cell and held counts the cells
    // before the current one.
    std::vector<long long> cols;
    for (const TPriceCell& c : H.Cells)
        if (c.Row == R) cols.push_back(c.Col);
    std::sort(cols.begin(), cols.end());
    long long slots = 0, held = 0;
    bool far = false;
    for (long long c : cols) {
        // Once far is true it stays true. Worked for Whole's row 0, with cells at 0 and 16777215:
        // at 16777215 the gap from slot 1 is over 4096, and 8 × 1 is below its 16777216 columns,
        // so the row is far and 2 is returned. Two's cells, in columns 0 and 1, give -1 for both
        // of its rows, as does a row without cells.
        far = far || (c - slots > 4096 && 8 * held < c + 1);
        slots = c + 1;
        ++held;
    }
    return far ? held : -1;
}

// A cell in the last column of each row from First on, counted by its own
// cells alone: each row as wide as the grid.
String MadeAlone(const char16_t* Doing, const TPriceHead& H, long long First) {
    // Each row from First to the last is counted at the grid's full width, without the head's own
    // cells. On Two with First 1 that is 16777215 rows and 33554430 cells, 2 in the widest. The
    // text is formed whatever the size.
    return Made(Doing, H.Rows - First, (H.Rows - First) * H.Cols, H.Cols);
}

// The same written into the rows as they are: the cells the head's rows
// hold are counted, and each row from First on as wide as the grid beside
// them (a row of far cells not written into keeps those alone; one
// written along is kept whole again, its cells a quarter of its columns).
String MadeKept(const char16_t* Doing, const TPriceHead& H, long long First, long long Limit = LoadBudget) {
    long long cells = 0;
    // Only the first and last rows hold head cells, so only these two are looked at one by one.
    for (long long r : {0LL, H.Rows - 1LL}) {
        // A row before First whose cells are kept alone adds just those cells. On Whole with First
        // at the last row, row 0 adds its 2.
        if (const long long alone = HeldAlone(H, r); alone >= 0 && r < First) {
            cells += alone;
            continue;
        }
        // Any other end row adds its held width, and from First on the columns past it as well,
        // which makes it as wide as the grid.
        cells += HeldWidth(H, r) + (r >= First ? std::max(0LL, H.Cols - HeldWidth(H, r)) : 0);
    }
    // The rows between the ends are full width. Both ends are already counted when First is 0;
    // otherwise the last row is already counted. Worked for Two with First 0: each end adds 2 and
    // the 16777214 rows between add 2 each, 33554432 cells in all.
    cells += (H.Rows - First - (First == 0 ? 2 : 1)) * H.Cols;  // the rows between, holding nothing
    // Worked for Two with First 1: row 0 keeps its 1 cell, the last row adds 2, and the 16777214
    // rows between add 33554428, making 33554431 cells in 16777215 rows.
    return Made(Doing, H.Rows - First, cells, H.Cols, Limit);
}

// Running numbers along the last row past its fixed first column, 1 to the
// last column's: what the rows then hold, each as wide as its last cell
// (32 bytes a slot, 108 a row that holds a cell), and each number's text
// as long as the longest, a heap block of 32 bytes once it passes the 7
// characters a slot holds. Refused past what a load may hold.
String NumberingLastRow(TPriceRun& R) {
    const TPriceHead& h = R.Head();
    constexpr long long rowBytes = 108, slotBytes = 32, textBytes = 32;
    // The last row, then every other row that holds a head cell, each once. On Whole and Two that
    // is the last row and row 0; on Tall8 the last row alone.
    std::vector<long long> rows{h.Rows - 1LL};
    for (const TPriceCell& c : h.Cells)
        if (std::find(rows.begin(), rows.end(), c.Row) == rows.end()) rows.push_back(c.Row);
    long long slots = 0;
    // The numbered last row takes a slot for every column; each other row keeps its held width.
    for (long long r : rows) slots += r == h.Rows - 1 ? h.Cols : HeldWidth(h, r);
    // The numbers run from 1 to Cols - 1, and digits is the length of the longest.
    const long long numbers = h.Cols - 1LL, digits = (long long)IntToStr(numbers).size();
    // Worked for Whole: 2 rows × 108 + 33554432 slots × 32 + 16777215 numbers of 8 digits × 32 =
    // 216 + 1073741824 + 536870880 = 1610612920 bytes, within the 2 GiB default. On Two, 1-digit
    // numbers and 3 slots make 312 bytes.
    const long long bytes = (long long)rows.size() * rowBytes + slots * slotBytes + (digits > 7 ? numbers * textBytes : 0);
    // The limit is the run's own, so Whole is refused only where it is lowered below 1610612920.
    // The refusal text then counts the last row alone, through MadeKept.
    return bytes > R.LoadLimit() ? MadeKept(u"numbering ", h, h.Rows - 1LL, R.LoadLimit()) : String();
}
// The numbers along the 2^24 columns of "Whole" make about 1.5 GiB by that
// count, within what a load may hold: a row of the test of outcomes, which
// runs on machines with little memory, keeps to a few hundred MiB. The test
// lowers the limit to 256 MiB there, so that the numbers are refused at
// once, before the first; the benchmark times them whole.
constexpr long long RowOfTheTest = 268435456;

// Cells from column First to the last of a row as wide as Extent, each
// given properties of its own, counted by their own cells alone: the row
// (108 bytes), a slot a column (32) and a property object a cell (232),
// refused past what a load may hold.
String MadeWithProperties(const char16_t* Doing, long long First, long long Extent) {
    constexpr long long rowBytes = 108, slotBytes = 32, propsBytes = 232;
    // Without a cell past First, as in a one-column grid, nothing is refused.
    if (Extent - First < 1) return String();
    // Worked for colouring Whole's last row from column 1: 108 + 16777216 × 32 + 16777215 × 232 =
    // 4429184900 bytes, past 2^31, so refused. Tall8's row makes 108 + 256 + 7 × 232 = 1988 bytes.
    const long long bytes = rowBytes + Extent * slotBytes + (Extent - First) * propsBytes;
    // This compares with LoadBudget, not with the run's limit. The text counts one row of Extent
    // cells.
    return bytes > LoadBudget ? Made(Doing, 1, Extent, Extent) : String();
}
// A look for each cell of the last row past the fixed first column.
String ColouringLastRow(TPriceRun& R) { return MadeWithProperties(u"colouring ", 1, R.Cols()); }

// A save past what a save may write (the README's limit, or one a test set lower).
String Saving(const TPriceHead& H, long long Limit = LoadBudget) {
    // The limit printed defaults to LoadBudget.
    return Refused + u": saving " + IntToStr(H.Cols) + u" columns by " + IntToStr(H.Rows) +
           u" rows takes more than the " + IntToStr(Limit) + u" bytes a save may write";
}

// The head's file read as a file of another kind.
String NotABinaryStream(TPriceRun&) { return u"Invalid stream format"; }
String NotAWorkbook(TPriceRun&) { return u"Incorrect XLS file"; }
// A file of lines without a root element ends past its last line break.
String NotXML(TPriceRun& R) {
    return u"XMLDOM Parsing error 16 on line " + IntToStr(R.Head().Cells.size() + 2);
}
String NotADatabase(TPriceRun& R) {
    // The message names the head file's own path, quoted.
    return u"Cannot open database \"" + R.HeadFile() + u"\": file is not a database Unable to execute statement";
}

// The heads of 2^24 rows have no room for one more; only the one of 2^24 columns for one more column.
String OneMoreRow(TPriceRun& R) { return Growth(R.Cols(), R.Rows() + 1LL); }
String OneMoreColumn(TPriceRun& R) {
    // Only Whole is already 2^24 columns wide, so only there is another column refused; Tall8 and
    // Two get no refusal.
    return R.Cols() < GridExtentLimit ? String() : Growth(R.Cols() + 1LL, R.Rows());
}
// Grouping by a column the grid has (column 0 holds the node marks) adds a
// header row at the least, and a summary row only where summaries are asked
// for: the heads of 2^24 rows have no room for it. Past the last column nothing is grouped.
String GroupingBy(TPriceRun& R, int Col) {
    // Group(p.Col()) groups by the last column, which lies inside every head, so every head
    // refuses. SetGroupColumn(20) lies past Tall8's and Two's columns and is refused only on
    // Whole.
    return Col > 0 && Col < R.Cols() ? Growth(R.Cols(), R.Rows() + 1LL) : String();
}
// A column grid keeps an item of 1200 bytes for each column: a change that
// would leave more items than a load may hold is refused.
String ColumnItems(long long Items) {
    // Refused past 1789569 items, 2^31 / 1200. Whole's 2^24 columns would take 20132659200 bytes;
    // Tall8's 8 take 9600.
    return Items * 1200 > LoadBudget ? Refused + u": making column items for " + IntToStr(Items) +
                                           u" columns (1200 bytes each) takes more than the " + IntToStr(LoadBudget) +
                                           u" bytes a load may hold"
                                     : String();
}
// A column state lists a width, a place and a visibility for each column,
// apart by commas, after the count and its three "#": a digit each at the
// least, two bytes a character, and it may take 64 MiB.
String ColumnState(TPriceRun& R) {
    constexpr long long stateBytes = 67108864;
    // Worked for 2^24 columns: 8 digits of the count, 3 "#", and 3 × (2 × 16777216 - 1) =
    // 100663293 characters of values and commas make 100663304 characters, 201326608 bytes, past
    // 67108864, so refused. 8 columns make 2 × (1 + 3 + 45) = 98 bytes.
    const long long n = R.Cols(), least = 2 * ((long long)IntToStr(n).size() + 3 + 3 * (2 * n - 1));
    return least > stateBytes ? Refused + u": writing the state of " + IntToStr(n) + u" columns takes at least " +
                                    IntToStr(least) + u" bytes of text, more than the " + IntToStr(stateBytes) +
                                    u" bytes a column state may hold"
                              : String();
}
// A save of the whole head to a workbook is refused on every head.
String SavingWhole(TPriceRun& R) { return Saving(R.Head()); }
// A save whose cells take at least CellBytes each, refused where they pass what a save may write.
String SavingPast(TPriceRun& R, long long CellBytes) {
    // The column count is cast to 64 bits before the multiplication, and the product is compared
    // with the run's own save limit. Worked: Two's 2^25 cells at 40 bytes make 1342177280, within
    // 2 GiB but past a limit of 256 MiB; Tall8's 2^27 at 40 pass 2^31 as well.
    return (long long)R.Cols() * R.Rows() * CellBytes > R.SaveLimit() ? Saving(R.Head(), R.SaveLimit()) : String();
}
// A binary cell stream holds an image for every cell, an empty one at the
// least "TPF0", its class "TGridCellIO" and empty name (each with a length
// byte), "Col", "Row" and "HasProp" with theirs, two values of two bytes at
// the least, a flag and the two ends of its lists: 40 bytes.
String SavingCellImages(TPriceRun& R) { return SavingPast(R, 4 + 12 + 1 + 4 + 2 + 4 + 2 + 8 + 1 + 2); }
// A text save writes a byte a cell at least (its delimiter, line end or blank).
String SavingText(TPriceRun& R) { return SavingPast(R, 1); }
// XML with the empty cells written holds a field for every cell, an empty
// one its tags at the least, "<FIELD0>" and "</FIELD0>" (their index one
// digit at the least), and its line end: 19 bytes.
String SavingXMLFields(TPriceRun& R) { return SavingPast(R, 8 + 9 + 2); }
// A file of XML records or of binary cell images holds a record or an
// image for every cell of the head, and a reader places or clears the cells
// by them: on "Two" that is 1 to 1.4 GB (1.7 to 26 s on the shared machine,
// 1.5 GiB for the binary stream into memory). The test may not write as
// much: it lowers the limit a save may write to 256 MiB there, about what
// that machine writes in a second, so that the save is refused at once,
// before a byte is written, as the README says.
constexpr long long SecondOfSaving = 268435456;
// A document's cell is at least its paragraph's tags, far more than 16
// bytes: the 2^27 cells of 8 columns pass the limit, the 2^25 of 2 columns do not.
String SavingDocument(TPriceRun& R) { return SavingPast(R, 32); }
// A new document's table at the least: "<w:tr></w:tr>" a row and
// "<w:tc><w:p><w:r></w:r></w:p></w:tc>" a cell, all in one part of its
// package, which holds at most 256 MiB.
String SavingToDocument(TPriceRun& R) {
    // A document part holds at most 256 MiB.
    constexpr long long partBytes = 268435456;
    // Worked for Two: 33554432 cells × 35 = 1174405120 bytes, within 2^31. Adding 16777216 rows ×
    // 13 makes 1392508928, more than a part holds, so Two gets the part refusal. Tall8's cells
    // alone pass 2^31 and get the plain save refusal.
    const long long cells = (long long)R.Cols() * R.Rows();
    if (cells * 35 > LoadBudget) return Saving(R.Head());
    if (R.Rows() * 13LL + cells * 35 <= partBytes) return String();
    return Refused + u": saving " + IntToStr(R.Cols()) + u" columns by " + IntToStr(R.Rows()) +
           u" rows takes more than the " + IntToStr(partBytes) + u" bytes a document part may hold";
}
// An HTML table at the least: each row its tags ("<TR>", "</TR>" and their
// line ends, 13 code units), each row without cells a cell of each column
// ("<TD class="c0">&nbsp;</td>" and its line end, 28), two bytes a code
// unit in a UTF-16 file or a String.
String SavingHTML(TPriceRun& R) {
    // Each distinct row that holds a head cell, found by a linear search over at most four cells.
    std::vector<int> held;
    for (const TPriceCell& c : R.Head().Cells)
        if (std::find(held.begin(), held.end(), c.Row) == held.end()) held.push_back(c.Row);
    const long long rows = R.Rows(), empty = rows - (long long)held.size();
    // Worked for Two: 16777216 rows × 13 + 16777214 empty rows × 2 columns × 28 = 1157627792 code
    // units, 2315255584 bytes, past 2^31, so even Two is refused.
    return (rows * 13 + empty * R.Cols() * 28) * 2 > LoadBudget ? Saving(R.Head()) : String();
}
// Appending to a document that is not there, when the cells pass no limit.
String AppendingToNoDocument(TPriceRun& R) {
    // The path of the document the row appends to.
    const String f = R.File(u"f");
    const String past = SavingDocument(R);
    // A head whose cells pass the document's limit is refused for that. Otherwise, as on Two, the
    // expected text is that no document exists at f.
    return !past.empty() ? past : u"Cannot open document " + f + u": Cannot open zip file \"" + f + u"\": No such file or directory";
}
// A copy's text holds a character (two bytes) a cell at least: its tab or line end.
String CopyingText(TPriceRun& R) {
    // Two bytes a cell: Whole's 2^48 cells pass 2^31, while Tall8's 2^27 cells make 2^28 bytes and
    // do not.
    return (long long)R.Cols() * R.Rows() * 2 > LoadBudget
               ? Refused + u": copying " + IntToStr(R.Cols()) + u" columns by " + IntToStr(R.Rows()) +
                     u" rows takes more than the " + IntToStr(LoadBudget) + u" bytes a copy may hold"
               : String();
}
// The clipboard holds 256 MiB a block; its text block, UTF-16, the text's
// characters and a terminating zero.
constexpr long long ClipboardBlock = 268435456;
// 2^27 - 1 = 134217727 characters, which with the terminating zero fill the 2^28 bytes of one
// block.
constexpr long long ClipboardTextChars = ClipboardBlock / 2 - 1;

String CopyingPastBudget(TPriceRun& R) {
    // The same words CopyingText gives past the copy budget.
    return Refused + u": copying " + IntToStr(R.Cols()) + u" columns by " + IntToStr(R.Rows()) +
           u" rows takes more than the " + IntToStr(LoadBudget) + u" bytes a copy may hold";
}

// The whole head copied as text: a line a row, its cells' texts with a TAB
// between each two and a line end.
long long CopiedTextChars(const TPriceHead& H) {
    // Each row has Cols - 1 tabs and a line end of two characters, and each cell adds its text.
    // Tall8: 16777216 × 9 = 150994944 characters. Two: 16777216 × 3 + 2 = 50331650.
    long long chars = (long long)H.Rows * (H.Cols - 1 + 2);
    for (const TPriceCell& c : H.Cells) chars += (long long)std::u16string_view(c.Text).size();
    return chars;
}

// A copy of the whole head to the clipboard: past what a copy may hold, or
// its text past what the clipboard's text block holds.
String CopyingToClipboard(TPriceRun& R) {
    // A copy past the copy budget is refused for that first.
    if (String past = CopyingText(R); !past.empty()) return past;
    const long long chars = CopiedTextChars(R.Head());
    // Tall8's 150994944 characters pass 134217727 and are refused as 301989888 bytes against
    // 268435454; Two's fit.
    if (chars <= ClipboardTextChars) return String();
    return Refused + u": copying " + IntToStr(R.Cols()) + u" columns by " + IntToStr(R.Rows()) + u" rows takes " +
           IntToStr(chars * 2) + u" bytes of text, more than the " + IntToStr(ClipboardTextChars * 2) +
           u" bytes the clipboard's text may hold";
}

// The head's rows that hold a cell.
long long RowsHolding(const TPriceHead& H) {
    std::vector<int> rows;
    for (const TPriceCell& c : H.Cells) rows.push_back(c.Row);
    std::sort(rows.begin(), rows.end());
    // Sorting and std::unique count a row holding several cells once: 2 for Whole and Two, 0 for
    // Tall8.
    return std::unique(rows.begin(), rows.end()) - rows.begin();
}

// The whole head as HTML on the clipboard, one byte a character: an empty
// cell takes "<TD class="c0">&nbsp;</td>" and its line end (28), a row its
// "<TR>" and "</TR>" with theirs (13). The table is built in memory as
// UTF-16 first, so its empty cells alone pass what a copy may hold where
// they take more than 2 GiB there; else its rows at the least (a row
// without cells a cell of each column) against a clipboard block.
String CopyingHTML(TPriceRun& R) {
    constexpr long long emptyCell = 28, rowTags = 13;
    const long long cols = R.Cols(), rows = R.Rows();
    // In memory a character takes two bytes. Tall8's 2^27 cells × 56 pass 2^31; Two's 2^25 × 56 =
    // 1879048192 do not.
    if (cols * rows * emptyCell * 2 > LoadBudget) return CopyingPastBudget(R);
    // Worked for Two: 16777216 × 13 + 16777214 × 2 × 28 = 1157627792 bytes, past the 268435456 of
    // a block, so Two is refused here.
    const long long least = rows * rowTags + (rows - RowsHolding(R.Head())) * cols * emptyCell;
    if (least <= ClipboardBlock) return String();
    return Refused + u": copying " + IntToStr(cols) + u" columns by " + IntToStr(rows) + u" rows takes at least " +
           IntToStr(least) + u" bytes of HTML, more than the " + IntToStr(ClipboardBlock) +
           u" bytes a block of the clipboard may hold";
}

// The limit's check asked about the last column and row's counts.
String SaveSizeOfLast(TPriceRun& R) {
    // Col() and Row() are the last indexes, one short of the counts. 16777215 squared on Whole
    // passes 2^31; Two's 16777215 and Tall8's 117440505 do not.
    return (long long)R.Col() * R.Row() > LoadBudget
               ? Refused + u": saving " + IntToStr(R.Col()) + u" columns by " + IntToStr(R.Row()) +
                     u" rows takes more than the " + IntToStr(LoadBudget) + u" bytes a save may write"
               : String();
}

// The bytes of a head's own text stream: its counts, a width line for
// each column ("cw ", the column, ",", the width 64 and the line end) and
// a line for each cell, two bytes a code unit.
long long OwnStreamBytes(const TPriceHead& H) {
    const auto digits = [](long long V) { return (long long)std::to_string(V).size(); };
    // The counts line: both counts, a comma and CR LF.
    long long units = digits(H.Cols) + 1 + digits(H.Rows) + 2;
    // Columns are taken a decade at a time: lo to hi - 1 have d digits (0 to 9 one, 10 to 99 two),
    // and the last decade is cut at Cols. Each width line is "cw " (3), d digits, "," (1), "64"
    // (2) and CR LF (2).
    for (long long lo = 0, hi = 10, d = 1; lo < H.Cols; lo = hi, hi *= 10, ++d)
        units += (std::min<long long>(hi, H.Cols) - lo) * (3 + d + 1 + 2 + 2);
    // A cell line: column, comma, row, comma, text and CR LF, with the text counted in UTF-16 code
    // units.
    for (const TPriceCell& c : H.Cells)
        units += digits(c.Col) + 1 + digits(c.Row) + 1 + (long long)std::char_traits<char16_t>::length(c.Text) + 2;
    // Worked for Two: 12 units for the counts, 2 × 9 for the widths, and 7 and 14 for its two
    // cells make 51 units, 102 bytes. Whole's width lines alone make 257324346 units, about 491
    // MiB.
    return 2 * units;
}

// The stream saved holds the head's whole own text, no more, ending in its
// last line: the last cell's, or the last column's width line.
String SavedOwnStream(TPriceRun& R) {
    const TPriceHead& h = R.Head();
    const long long want = OwnStreamBytes(h), got = R.Stream().Size();
    // The size is checked first: a stream longer or shorter than the head's own text fails, and
    // both counts are reported.
    if (got != want) return u"the stream holds " + IntToStr(got) + u" bytes, the head's own text " + IntToStr(want);
    // Without cells the last line is the last column's width line, "cw 7,64" on Tall8.
    String last = u"cw " + IntToStr(h.Cols - 1) + u",64\r\n";
    if (!h.Cells.empty()) {
        // The cell that comes last by row and then by column: on Two the one in column 1 of the
        // last row, on Whole the one in the last row and column.
        const TPriceCell& c = *std::max_element(h.Cells.begin(), h.Cells.end(), [](const TPriceCell& A, const TPriceCell& B) {
            return std::pair(A.Row, A.Col) < std::pair(B.Row, B.Col);
        });
        last = IntToStr(c.Col) + u"," + IntToStr(c.Row) + u"," + c.Text + u"\r\n";
    }
    // The expected line in the stream's encoding, UTF-16LE.
    const std::string tail = StringToUtf16LE(last);
    const std::string_view bytes = R.Stream().Bytes();
    // The tail is compared byte for byte. std::min keeps a stream shorter than the line from being
    // read before its start.
    return bytes.substr(bytes.size() - std::min(bytes.size(), tail.size())) == tail
               ? String()
               : u"the stream does not end in the line " + last;
}

// A head loads with its first column past the fixed ones chosen: that
// column and the fixed ones stay, each head cell in them where it was, and
// every column after them goes with its cells.
String KeptChosenColumn(TPriceRun& R) {
    TExStringGrid& g = R.G();
    // The fixed columns and one more stay: with one fixed column, two.
    const int kept = g.FixedCols() + 1;
    if (g.TotalColCount() != kept)
        return IntToStr(g.TotalColCount()) + u" columns left, " + IntToStr(kept) + u" kept";
    for (const TPriceCell& c : R.Head().Cells) {
        // A head cell in a kept column must still hold its text, compared through a view.
        if (c.Col < kept && g.Data().TextView(c.Col, c.Row) != std::u16string_view(c.Text))
            return u"the cell " + IntToStr(c.Col) + u"," + IntToStr(c.Row) + u" lost its text";
        // INT_MAX is read as no held column from kept on in that row; any other result is a cell
        // the removal left behind.
        if (g.Data().NextHeldColumn(c.Row, kept) != INT_MAX)
            return u"row " + IntToStr(c.Row) + u" still holds a cell past the columns kept";
    }
    return String();
}

// True on Whole and Two, whose last cells hold text; false on Tall8.
bool HoldsLastCell(TPriceRun& R) {
    for (const TPriceCell& c : R.Head().Cells)
        if (c.Col == R.Col() && c.Row == R.Row()) return true;
    return false;
}

// The last row's empty cells past the fixed first column join as one run
// (of two cells at least); a text in its last cell ends the run before it.
String MergingLastRow(TPriceRun& R) {
    // A text in the last cell shortens the run by one. Whole's run of 16777214 cells, from column
    // 1 to 16777214, prices 4429184636 bytes and is refused. Tall8's 7 cells take 1988 bytes.
    const long long extent = R.Cols() - (HoldsLastCell(R) ? 1 : 0);
    // On Two the run is a single cell, which joins nothing, so it is never refused.
    return extent - 1 < 2 ? String() : MadeWithProperties(u"merging ", 1, extent);
}

// The last cell of a head that holds a text there is no number.
String LastCellNotAnInteger(TPriceRun& R) {
    // Whole's last cell holds "c" and Two's holds "b", neither an integer, so both are refused;
    // Tall8's is empty.
    for (const TPriceCell& c : R.Head().Cells)
        if (c.Col == R.Col() && c.Row == R.Row()) return u"Cell does not contain integer value";
    return String();
}

// The print layout keeps the widths and places of columns 0 to 511 only.
String PrintedColumn(TPriceRun& R) { return R.Col() <= 511 ? String() : String(u"Columns is not in valid range"); }

// A page of the previews' 64 x 64 pixel target holds a handful of cells;
// even 65536 a page would leave the 2^48 cells of 2^24 by 2^24 more pages
// than the most a count holds, the 2^27 of 8 by 2^24 far fewer.
String PrintingPages(TPriceRun& R) {
    // At most 65536 cells a page, and at most 2^31 - 1 pages in a count.
    constexpr long long cellsAPageAtMost = 65536, mostPages = 2147483647;
    // Whole: 2^48 / 2^16 = 2^32 pages, past the count, so refused. Tall8 gets 2048 and Two 512.
    return (long long)R.Cols() * R.Rows() / cellsAPageAtMost > mostPages
               ? Refused + u": printing " + IntToStr(R.Cols()) + u" columns by " + IntToStr(R.Rows()) +
                     u" rows takes more than " + IntToStr(mostPages) + u" pages"
               : String();
}

// Rows left out on one head, their mend still to be made.
constexpr const char* EachColumn =
    "walks each of the 2^24 declared columns (a look, a size or a state made for each): left";
constexpr const char* EachRow = "walks each of the 2^24 declared rows, a few seconds: left";
constexpr const char* WritesOut =
    "writes or builds the 2^25 cells of the head out (hundreds of megabytes), under the limit a save may write: left";

// Why a public member is no door of its own.
constexpr const char* Constructs = "a constructor: what it makes holds nothing yet, whatever a head declares";
// The reason given for the members that only check a limit.
constexpr const char* LimitCheck =
    "a limit's check that the grid's own loads, saves and fills call before they change anything (they have rows)";
constexpr const char* Operator = "an operator of the object's copy or comparison, no work on the cells";

}  // namespace

// Built on the first call and kept, in PricedClasses' order, with one block of rows for each
// class.
const std::vector<TPriceRow>& PriceRows() {
    // Each call gets the run with its head loaded and aims at the last column and row through
    // Col() and Row(). Other arguments (20, u"x", nullptr, true, value-initialised enums) only
    // give the call values of the right types. Refuses attaches the function that computes the
    // refusal text expected on the run's head, empty where none is expected, and Checks attaches a
    // function returning a failure text or empty. Memory, MakesAtMostOn and SavesAtMostOn carry a
    // size, the last two for one named head. Destructor rows call Destroy, field rows call Touch,
    // and NotADoor rows run nothing.
    static const std::vector<TPriceRow> rows = {
    NotADoor("TExStringGrid::TExStringGrid(TComponent*)", Constructs),
    Op("TExStringGrid::~TExStringGrid()", [](P& p) { p.Destroy(); }),
    Op("TExStringGrid::Assign(const TPersistent*)", [](P& p) { p.G().Assign(nullptr); }),
    Op("TExStringGrid::SetBounds(int, int, int, int)", [](P& p) { p.G().SetBounds(1, 1, 1, 1); }),
    Op("TExStringGrid::Invalidate()", [](P& p) { p.G().Invalidate(); }),
    Op("TExStringGrid::GetVersionNr()", [](P& p) { p.G().GetVersionNr(); }),
    Op("TExStringGrid::GetVersionString()", [](P& p) { p.G().GetVersionString(); }),
    Op("TExStringGrid::Version()", [](P& p) { p.G().Version(); }),
    Op("TExStringGrid::IsLoaded() const", [](P& p) { p.G().IsLoaded(); }),
    Op("TExStringGrid::SetRowCount(int)", [](P& p) { p.G().SetRowCount(p.Rows()); }),
    Op("TExStringGrid::SetColCount(int)", [](P& p) { p.G().SetColCount(p.Cols()); }),
    Op("TExStringGrid::FixedRows() const", [](P& p) { p.G().FixedRows(); }),
    Op("TExStringGrid::SetFixedRows(int)", [](P& p) { p.G().SetFixedRows(p.Row()); }),
    Op("TExStringGrid::FixedCols() const", [](P& p) { p.G().FixedCols(); }),
    Op("TExStringGrid::SetFixedCols(int)", [](P& p) { p.G().SetFixedCols(p.Col()); }),
    Op("TExStringGrid::FixedRowAlways() const", [](P& p) { p.G().FixedRowAlways(); }),
    Op("TExStringGrid::SetFixedRowAlways(bool)", [](P& p) { p.G().SetFixedRowAlways(true); }),
    Op("TExStringGrid::FixedColAlways() const", [](P& p) { p.G().FixedColAlways(); }),
    Op("TExStringGrid::SetFixedColAlways(bool)", [](P& p) { p.G().SetFixedColAlways(true); }),
    Op("TExStringGrid::FixedFooters() const", [](P& p) { p.G().FixedFooters(); }),
    Op("TExStringGrid::SetFixedFooters(int)", [](P& p) { p.G().SetFixedFooters(20); }),
    Op("TExStringGrid::FixedRightCols() const", [](P& p) { p.G().FixedRightCols(); }),
    Op("TExStringGrid::SetFixedRightCols(int)", [](P& p) { p.G().SetFixedRightCols(20); }),
    Op("TExStringGrid::SetDefaultRowHeight(int)", [](P& p) { p.G().SetDefaultRowHeight(20); }),
    Op("TExStringGrid::FixedRowHeight() const", [](P& p) { p.G().FixedRowHeight(); }),
    Op("TExStringGrid::SetFixedRowHeight(int)", [](P& p) { p.G().SetFixedRowHeight(20); }),
    Op("TExStringGrid::FixedColWidth() const", [](P& p) { p.G().FixedColWidth(); }),
    Op("TExStringGrid::SetFixedColWidth(int)", [](P& p) { p.G().SetFixedColWidth(20); }),
    Op("TExStringGrid::SetColEx(int)", [](P& p) { p.G().SetColEx(p.Col()); }),
    Op("TExStringGrid::SetCol(int)", [](P& p) { p.G().SetCol(p.Col()); }),
    Op("TExStringGrid::SetRowEx(int)", [](P& p) { p.G().SetRowEx(p.Row()); }),
    Op("TExStringGrid::SetRow(int)", [](P& p) { p.G().SetRow(p.Row()); }),
    Op("TExStringGrid::DefaultAlignment() const", [](P& p) { p.G().DefaultAlignment(); }),
    Op("TExStringGrid::SetDefaultAlignment(TAlignment)", [](P& p) { p.G().SetDefaultAlignment(TAlignment{}); }),
    Op("TExStringGrid::VAlignment() const", [](P& p) { p.G().VAlignment(); }),
    Op("TExStringGrid::SetVAlignment(TVAlignment)", [](P& p) { p.G().SetVAlignment(TVAlignment{}); }),
    Op("TExStringGrid::SetWordWrap(bool)", [](P& p) { p.G().SetWordWrap(true); }),
    Op("TExStringGrid::MinRowHeight() const", [](P& p) { p.G().MinRowHeight(); }),
    Op("TExStringGrid::SetMinRowHeight(int)", [](P& p) { p.G().SetMinRowHeight(20); }),
    Op("TExStringGrid::MaxRowHeight() const", [](P& p) { p.G().MaxRowHeight(); }),
    Op("TExStringGrid::SetMaxRowHeight(int)", [](P& p) { p.G().SetMaxRowHeight(20); }),
    Op("TExStringGrid::MinColWidth() const", [](P& p) { p.G().MinColWidth(); }),
    Op("TExStringGrid::SetMinColWidth(int)", [](P& p) { p.G().SetMinColWidth(20); }),
    Op("TExStringGrid::MaxColWidth() const", [](P& p) { p.G().MaxColWidth(); }),
    Op("TExStringGrid::SetMaxColWidth(int)", [](P& p) { p.G().SetMaxColWidth(20); }),
    Op("TExStringGrid::ClampColWidth(int) const", [](P& p) { p.G().ClampColWidth(1); }),
    Op("TExStringGrid::ClampRowHeight(int) const", [](P& p) { p.G().ClampRowHeight(1); }),
    Op("TExStringGrid::SizeGrowOnly() const", [](P& p) { p.G().SizeGrowOnly(); }),
    Op("TExStringGrid::SetSizeGrowOnly(bool)", [](P& p) { p.G().SetSizeGrowOnly(true); }),
    Op("TExStringGrid::MaxRowCount() const", [](P& p) { p.G().MaxRowCount(); }),
    Op("TExStringGrid::MaxColCount() const", [](P& p) { p.G().MaxColCount(); }),
    Op("TExStringGrid::ScrollBarAlways() const", [](P& p) { p.G().ScrollBarAlways(); }),
    Op("TExStringGrid::SetScrollBarAlways(TScrollBarAlways)", [](P& p) { p.G().SetScrollBarAlways(TScrollBarAlways{}); }),
    Op("TExStringGrid::ScrollProportional() const", [](P& p) { p.G().ScrollProportional(); }),
    Op("TExStringGrid::SetScrollProportional(bool)", [](P& p) { p.G().SetScrollProportional(true); }),
    Op("TExStringGrid::UpdateVScrollProportional()", [](P& p) { p.G().UpdateVScrollProportional(); }),
    Op("TExStringGrid::UpdateHScrollProportional()", [](P& p) { p.G().UpdateHScrollProportional(); }),
    Op("TExStringGrid::IntegralHeight() const", [](P& p) { p.G().IntegralHeight(); }),
    Op("TExStringGrid::SetIntegralHeight(bool)", [](P& p) { p.G().SetIntegralHeight(true); }),
    Op("TExStringGrid::SizeWithForm() const", [](P& p) { p.G().SizeWithForm(); }),
    Op("TExStringGrid::SetSizeWithForm(bool)", [](P& p) { p.G().SetSizeWithForm(true); }),
    Op("TExStringGrid::PrevSizeX() const", [](P& p) { p.G().PrevSizeX(); }),
    Op("TExStringGrid::PrevSizeY() const", [](P& p) { p.G().PrevSizeY(); }),
    Op("TExStringGrid::SizeColToContents(int, bool)", [](P& p) { p.G().SizeColToContents(p.Col(), true); }),
    Op("TExStringGrid::AutoSizeCol(int, int)", [](P& p) { p.G().AutoSizeCol(p.Col(), 0); }),
    Op("TExStringGrid::AutoSizeColumns(bool, int)", [](P& p) { p.G().AutoSizeColumns(true, 0); }),
    Op("TExStringGrid::AutoSizeCells(bool, int, int)", [](P& p) { p.G().AutoSizeCells(true, 0, 0); }),
    Op("TExStringGrid::SizeRowToContents(int, bool, int)", [](P& p) { p.G().SizeRowToContents(p.Row(), true, 0); }),
    Op("TExStringGrid::AutoSizeRow(int, int)", [](P& p) { p.G().AutoSizeRow(p.Row(), 0); }),
    Op("TExStringGrid::AutoSizeRows(bool, int)", [](P& p) { p.G().AutoSizeRows(true, 0); }),
    Op("TExStringGrid::AutoFitColumns(bool)", [](P& p) { p.G().AutoFitColumns(true); }),
    Op("TExStringGrid::SizeToCols()", [](P& p) { p.G().SizeToCols(); }),
    Op("TExStringGrid::SizeToRows()", [](P& p) { p.G().SizeToRows(); }),
    Op("TExStringGrid::SizeToCells()", [](P& p) { p.G().SizeToCells(); }),
    Op("TExStringGrid::SizeRowToLines(int, int, int)", [](P& p) { p.G().SizeRowToLines(p.Row(), 1, 0); }),
    Op("TExStringGrid::ColumnSize()", [](P& p) { p.G().ColumnSize(); }),
    Op("TExStringGrid::ApplyColumnStretch(int)", [](P& p) { p.G().ApplyColumnStretch(p.Col()); }),
    Op("TExStringGrid::StretchRightColumn()", [](P& p) { p.G().StretchRightColumn(); }),
    Op("TExStringGrid::Ints(int, int)", [](P& p) { p.G().Ints(p.Col(), p.Row()); })
        .Refuses(LastCellNotAnInteger),
    Op("TExStringGrid::SetInts(int, int, long long)", [](P& p) { p.G().SetInts(p.Col(), p.Row(), 20); }),
    Op("TExStringGrid::Floats(int, int)", [](P& p) { p.G().Floats(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFloats(int, int, double)", [](P& p) { p.G().SetFloats(p.Col(), p.Row(), 1.0); }),
    Op("TExStringGrid::AllCells(int, int)", [](P& p) { p.G().AllCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetAllCells(int, int, const String&)", [](P& p) { p.G().SetAllCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::AllInts(int, int)", [](P& p) { p.G().AllInts(p.Col(), p.Row()); })
        .Refuses(LastCellNotAnInteger),
    Op("TExStringGrid::AllFloats(int, int)", [](P& p) { p.G().AllFloats(p.Col(), p.Row()); }),
    Op("TExStringGrid::AllObjects(int, int)", [](P& p) { p.G().AllObjects(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetAllObjects(int, int, TObject*)", [](P& p) { p.G().SetAllObjects(p.Col(), p.Row(), nullptr); }),
    Op("TExStringGrid::StrippedCells(int, int)", [](P& p) { p.G().StrippedCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::AllColWidths(int)", [](P& p) { p.G().AllColWidths(p.Col()); }),
    Op("TExStringGrid::SetAllColWidths(int, int)", [](P& p) { p.G().SetAllColWidths(p.Col(), 20); }),
    Op("TExStringGrid::AllColCount()", [](P& p) { p.G().AllColCount(); }),
    Op("TExStringGrid::AllRowCount() const", [](P& p) { p.G().AllRowCount(); }),
    Op("TExStringGrid::Colors(int, int)", [](P& p) { p.G().Colors(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetColors(int, int, TColor)", [](P& p) { p.G().SetColors(p.Col(), p.Row(), clRed); }),
    Op("TExStringGrid::FontColors(int, int)", [](P& p) { p.G().FontColors(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFontColors(int, int, TColor)", [](P& p) { p.G().SetFontColors(p.Col(), p.Row(), clRed); }),
    Op("TExStringGrid::Alignments(int, int)", [](P& p) { p.G().Alignments(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetAlignments(int, int, TAlignment)", [](P& p) { p.G().SetAlignments(p.Col(), p.Row(), TAlignment{}); }),
    Op("TExStringGrid::ReadOnly(int, int)", [](P& p) { p.G().ReadOnly(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetReadOnly(int, int, bool)", [](P& p) { p.G().SetReadOnly(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::SetRowColor(int, TColor)", [](P& p) { p.G().SetRowColor(p.Row(), clRed); })
        .Refuses(ColouringLastRow),
    Op("TExStringGrid::SetRowColorTo(int, TColor)", [](P& p) { p.G().SetRowColorTo(p.Row(), clRed); })
        .Refuses(ColouringLastRow),
    Op("TExStringGrid::SetRowFontColor(int, TColor)", [](P& p) { p.G().SetRowFontColor(p.Row(), clRed); })
        .Refuses(ColouringLastRow),
    Op("TExStringGrid::FloatFormat() const", [](P& p) { p.G().FloatFormat(); }),
    Op("TExStringGrid::SetFloatFormat(const String&)", [](P& p) { p.G().SetFloatFormat(u"x"); }),
    Op("TExStringGrid::CurrentCell()", [](P& p) { p.G().CurrentCell(); }),
    Op("TExStringGrid::SetCurrentCell(const String&)", [](P& p) { p.G().SetCurrentCell(u"x"); }),
    Op("TExStringGrid::ColumnByHeader(const String&)", [](P& p) { p.G().ColumnByHeader(u"x"); }),
    Op("TExStringGrid::ColumnHeaders()", [](P& p) { p.G().ColumnHeaders(); }),
    Op("TExStringGrid::SetColumnHeaders(const TStringList&)", [](P& p) { p.G().SetColumnHeaders(TStringList{}); }),
    Op("TExStringGrid::RowHeaders()", [](P& p) { p.G().RowHeaders(); }),
    Op("TExStringGrid::SetRowHeaders(const TStringList&)", [](P& p) { p.G().SetRowHeaders(TStringList{}); }),
    Op("TExStringGrid::ShowColumnHeaders()", [](P& p) { p.G().ShowColumnHeaders(); }),
    Op("TExStringGrid::ClearColumnHeaders()", [](P& p) { p.G().ClearColumnHeaders(); }),
    Op("TExStringGrid::ShowRowHeaders()", [](P& p) { p.G().ShowRowHeaders(); }),
    Op("TExStringGrid::CheckTrue() const", [](P& p) { p.G().CheckTrue(); }),
    Op("TExStringGrid::SetCheckTrue(const String&)", [](P& p) { p.G().SetCheckTrue(u"x"); }),
    Op("TExStringGrid::CheckFalse() const", [](P& p) { p.G().CheckFalse(); }),
    Op("TExStringGrid::SetCheckFalse(const String&)", [](P& p) { p.G().SetCheckFalse(u"x"); }),
    Op("TExStringGrid::Modified() const", [](P& p) { p.G().Modified(); }),
    Op("TExStringGrid::SetModified(bool)", [](P& p) { p.G().SetModified(true); }),
    Op("TExStringGrid::WideCells(int, int)", [](P& p) { p.G().WideCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetWideCells(int, int, const String&)", [](P& p) { p.G().SetWideCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::AllWideCells(int, int)", [](P& p) { p.G().AllWideCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetAllWideCells(int, int, const String&)", [](P& p) { p.G().SetAllWideCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::AllGridCells(int, int)", [](P& p) { p.G().AllGridCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetAllGridCells(int, int, const String&)", [](P& p) { p.G().SetAllGridCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::UnSortedCells(int, int)", [](P& p) { p.G().UnSortedCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetUnSortedCells(int, int, const String&)", [](P& p) { p.G().SetUnSortedCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::OriginalCells(int, int)", [](P& p) { p.G().OriginalCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetOriginalCells(int, int, const String&)", [](P& p) { p.G().SetOriginalCells(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::ControlValues(int, int, const String&)", [](P& p) { p.G().ControlValues(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::SetControlValues(int, int, const String&, const String&)", [](P& p) { p.G().SetControlValues(p.Col(), p.Row(), u"x", u"x"); }),
    Op("TExStringGrid::LinesInCell(int, int)", [](P& p) { p.G().LinesInCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::PrintColWidth(int)", [](P& p) { p.G().PrintColWidth(p.Col()); })
        .Refuses(PrintedColumn),
    Op("TExStringGrid::PrintColOffset(int)", [](P& p) { p.G().PrintColOffset(p.Col()); })
        .Refuses(PrintedColumn),
    Op("TExStringGrid::ColorsTo(int, int)", [](P& p) { p.G().ColorsTo(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetColorsTo(int, int, TColor)", [](P& p) { p.G().SetColorsTo(p.Col(), p.Row(), clRed); }),
    Op("TExStringGrid::Gradients(int, int)", [](P& p) { p.G().Gradients(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetGradients(int, int, TCellGradientDirection)", [](P& p) { p.G().SetGradients(p.Col(), p.Row(), TCellGradientDirection{}); }),
    Op("TExStringGrid::Fonts(int, int)", [](P& p) { p.G().Fonts(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFonts(int, int, const TFont&)", [](P& p) { p.G().SetFonts(p.Col(), p.Row(), TFont{}); }),
    Op("TExStringGrid::FontStyles(int, int)", [](P& p) { p.G().FontStyles(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFontStyles(int, int, TFontStyles)", [](P& p) { p.G().SetFontStyles(p.Col(), p.Row(), TFontStyles{}); }),
    Op("TExStringGrid::FontSizes(int, int)", [](P& p) { p.G().FontSizes(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFontSizes(int, int, int)", [](P& p) { p.G().SetFontSizes(p.Col(), p.Row(), 20); }),
    Op("TExStringGrid::FontNames(int, int)", [](P& p) { p.G().FontNames(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetFontNames(int, int, const String&)", [](P& p) { p.G().SetFontNames(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::WordWraps(int, int)", [](P& p) { p.G().WordWraps(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetWordWraps(int, int, bool)", [](P& p) { p.G().SetWordWraps(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::ColumnPosition(int)", [](P& p) { p.G().ColumnPosition(p.Col()); }),
    Op("TExStringGrid::ColumnAtPosition(int)", [](P& p) { p.G().ColumnAtPosition(1); }),
    Op("TExStringGrid::SetColumnOrder()", [](P& p) { p.G().SetColumnOrder(); }),
    Op("TExStringGrid::GetCellType(int, int)", [](P& p) { p.G().GetCellType(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetCellGraphic(int, int)", [](P& p) { p.G().GetCellGraphic(p.Col(), p.Row()); }),
    Op("TExStringGrid::CreateCellGraphic(int, int)", [](P& p) { p.G().CreateCellGraphic(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveCellGraphic(int, int)", [](P& p) { p.G().RemoveCellGraphic(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveCellGraphicOfType(int, int, TCellType)", [](P& p) { p.G().RemoveCellGraphicOfType(p.Col(), p.Row(), TCellType{}); }),
    Op("TExStringGrid::CellGraphicRef(int, int)", [](P& p) { p.G().CellGraphicRef(p.Col(), p.Row()); }),
    Op("TExStringGrid::ShowsSortIndicator(int, int)", [](P& p) { p.G().ShowsSortIndicator(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetCellImageList()", [](P& p) { p.G().GetCellImageList(); }),
    Op("TExStringGrid::AddCheckBox(int, int, bool, bool)", [](P& p) { p.G().AddCheckBox(p.Col(), p.Row(), true, true); }),
    Op("TExStringGrid::RemoveCheckBox(int, int)", [](P& p) { p.G().RemoveCheckBox(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasCheckBox(int, int)", [](P& p) { p.G().HasCheckBox(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetCheckBoxState(int, int, bool&)", [](P& p) { bool v0 = false; p.G().GetCheckBoxState(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::IsChecked(int, int)", [](P& p) { p.G().IsChecked(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetCheckBoxState(int, int, bool)", [](P& p) { p.G().SetCheckBoxState(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::SetCheckBoxStateEx(int, int, bool)", [](P& p) { p.G().SetCheckBoxStateEx(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::ToggleCellCheck(int, int, bool)", [](P& p) { p.G().ToggleCellCheck(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::ToggleCheckBox(int, int)", [](P& p) { p.G().ToggleCheckBox(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetBoxPlacement(TCellGraphic&) const", [](P& p) { TCellGraphic v0{}; p.G().SetBoxPlacement(v0); }),
    Op("TExStringGrid::BoolToCheckBoxState(bool)", [](P& p) { p.G().BoolToCheckBoxState(true); }),
    Op("TExStringGrid::AddCheckBox(int, int, TCheckBoxState)", [](P& p) { p.G().AddCheckBox(p.Col(), p.Row(), TCheckBoxState{}); }),
    Op("TExStringGrid::AddTriStateCheckBoxColumn(int, TCheckBoxState)", [](P& p) { p.G().AddTriStateCheckBoxColumn(p.Col(), TCheckBoxState{}); })
        .Refuses([](TPriceRun& R) { return MadeAlone(u"adding check boxes to ", R.Head(), 1); }),
    Op("TExStringGrid::AddCheckBoxColumn(int, bool, bool)", [](P& p) { p.G().AddCheckBoxColumn(p.Col(), true, true); })
        .Refuses([](TPriceRun& R) { return MadeAlone(u"adding check boxes to ", R.Head(), 1); }),
    Op("TExStringGrid::RemoveCheckBoxColumn(int)", [](P& p) { p.G().RemoveCheckBoxColumn(p.Col()); }),
    Op("TExStringGrid::CheckAll(int)", [](P& p) { p.G().CheckAll(p.Col()); }),
    Op("TExStringGrid::UnCheckAll(int)", [](P& p) { p.G().UnCheckAll(p.Col()); }),
    Op("TExStringGrid::GetCheckBoxState(int, int, TCheckBoxState&)", [](P& p) { TCheckBoxState v0{}; p.G().GetCheckBoxState(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::SetCheckBoxState(int, int, TCheckBoxState)", [](P& p) { p.G().SetCheckBoxState(p.Col(), p.Row(), TCheckBoxState{}); }),
    Op("TExStringGrid::ControlLook()", [](P& p) { p.G().ControlLook(); }),
    Op("TExStringGrid::GridImages() const", [](P& p) { p.G().GridImages(); }),
    Op("TExStringGrid::SetGridImages(TImageList*)", [](P& p) { p.G().SetGridImages(nullptr); }),
    Op("TExStringGrid::GetCellImageList(int, int)", [](P& p) { p.G().GetCellImageList(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddImageIdx(int, int, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddImageIdx(p.Col(), p.Row(), 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::RemoveImageIdx(int, int)", [](P& p) { p.G().RemoveImageIdx(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetImageIdx(int, int)", [](P& p) { p.G().GetImageIdx(p.Col(), p.Row()); }),
    Op("TExStringGrid::HideColumn(int)", [](P& p) { p.G().HideColumn(p.Col()); }),
    Op("TExStringGrid::HideColumns(int, int)", [](P& p) { p.G().HideColumns(p.Col(), p.Col()); }),
    Op("TExStringGrid::UnHideColumn(int)", [](P& p) { p.G().UnHideColumn(p.Col()); }),
    Op("TExStringGrid::UnHideColumns(int, int)", [](P& p) { p.G().UnHideColumns(p.Col(), p.Col()); }),
    Op("TExStringGrid::UnHideColumnsAll()", [](P& p) { p.G().UnHideColumnsAll(); }),
    Op("TExStringGrid::IsHiddenColumn(int) const", [](P& p) { p.G().IsHiddenColumn(p.Col()); }),
    Op("TExStringGrid::NumHiddenColumns() const", [](P& p) { p.G().NumHiddenColumns(); }),
    Op("TExStringGrid::TotalColCount()", [](P& p) { p.G().TotalColCount(); }),
    Op("TExStringGrid::RealColIndex(int) const", [](P& p) { p.G().RealColIndex(p.Col()); }),
    Op("TExStringGrid::DisplColIndex(int)", [](P& p) { p.G().DisplColIndex(p.Col()); }),
    Op("TExStringGrid::RealCol() const", [](P& p) { p.G().RealCol(); }),
    Op("TExStringGrid::HideRow(int)", [](P& p) { p.G().HideRow(p.Row()); }),
    Op("TExStringGrid::HideRows(int, int)", [](P& p) { p.G().HideRows(p.Row(), p.Row()); }),
    Op("TExStringGrid::HideRowsEx(int, int)", [](P& p) { p.G().HideRowsEx(p.Row(), p.Row()); }),
    Op("TExStringGrid::HideRowList(const std::vector<int>&)", [](P& p) { p.G().HideRowList(std::vector<int>{}); }),
    Op("TExStringGrid::UnHideRow(int)", [](P& p) { p.G().UnHideRow(p.Row()); }),
    Op("TExStringGrid::UnHideRows(int, int)", [](P& p) { p.G().UnHideRows(p.Row(), p.Row()); }),
    Op("TExStringGrid::UnHideRowsAll()", [](P& p) { p.G().UnHideRowsAll(); }),
    Op("TExStringGrid::UnHideRowList()", [](P& p) { p.G().UnHideRowList(); }),
    Op("TExStringGrid::IsHiddenRow(int) const", [](P& p) { p.G().IsHiddenRow(p.Row()); }),
    Op("TExStringGrid::NumHiddenRows() const", [](P& p) { p.G().NumHiddenRows(); }),
    Op("TExStringGrid::TotalRowCount() const", [](P& p) { p.G().TotalRowCount(); }),
    Op("TExStringGrid::RealRowIndex(int) const", [](P& p) { p.G().RealRowIndex(p.Row()); }),
    Op("TExStringGrid::DisplRowIndex(int) const", [](P& p) { p.G().DisplRowIndex(p.Row()); }),
    Op("TExStringGrid::RealRow() const", [](P& p) { p.G().RealRow(); }),
    Op("TExStringGrid::GridItems() const", [](P& p) { p.G().GridItems(); }),
    Op("TExStringGrid::GetHiddenRowCells(int)", [](P& p) { p.G().GetHiddenRowCells(p.Row()); }),
    Op("TExStringGrid::GetHiddenRowCells(int) const", [](P& p) { p.G().GetHiddenRowCells(p.Row()); }),
    Op("TExStringGrid::SetTopRowEx(int)", [](P& p) { p.G().SetTopRowEx(20); }),
    Op("TExStringGrid::ScrollInView(int, int)", [](P& p) { p.G().ScrollInView(p.Col(), p.Row()); }),
    Op("TExStringGrid::ScreenToCell(TPoint, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.G().ScreenToCell(Point(p.Col(), p.Row()), v0, v1); }),
    Op("TExStringGrid::HideSelection()", [](P& p) { p.G().HideSelection(); }),
    Op("TExStringGrid::UnHideSelection()", [](P& p) { p.G().UnHideSelection(); }),
    Op("TExStringGrid::UpdateEditMode()", [](P& p) { p.G().UpdateEditMode(); }),
    Op("TExStringGrid::InsertRows(int, int, bool)", [](P& p) { p.G().InsertRows(p.Row(), 1, true); })
        .Refuses(OneMoreRow),
    Op("TExStringGrid::RemoveRows(int, int)", [](P& p) { p.G().RemoveRows(p.Row(), 1); }),
    Op("TExStringGrid::InsertCols(int, int)", [](P& p) { p.G().InsertCols(p.Col(), 1); })
        .Refuses(OneMoreColumn),
    Op("TExStringGrid::RemoveCols(int, int)", [](P& p) { p.G().RemoveCols(p.Col(), 1); }),
    Op("TExStringGrid::AddRow()", [](P& p) { p.G().AddRow(); })
        .Refuses(OneMoreRow),
    Op("TExStringGrid::AddColumn()", [](P& p) { p.G().AddColumn(); })
        .Refuses(OneMoreColumn),
    Op("TExStringGrid::MoveRows(int, int, int)", [](P& p) { p.G().MoveRows(p.Row(), p.Row(), 1); }),
    Op("TExStringGrid::ClearRect(int, int, int, int)", [](P& p) { p.G().ClearRect(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExStringGrid::ClearRows(int, int)", [](P& p) { p.G().ClearRows(p.Row(), 1); }),
    Op("TExStringGrid::ClearCols(int, int)", [](P& p) { p.G().ClearCols(p.Col(), 1); }),
    Op("TExStringGrid::ClearNormalCells()", [](P& p) { p.G().ClearNormalCells(); }),
    Op("TExStringGrid::Clear()", [](P& p) { p.G().Clear(); }),
    Op("TExStringGrid::ClearAll()", [](P& p) { p.G().ClearAll(); }),
    Op("TExStringGrid::RemoveDuplicates(int, bool)", [](P& p) { p.G().RemoveDuplicates(p.Col(), true); }),
    Op("TExStringGrid::RemoveCheckedRows(int, bool)", [](P& p) { p.G().RemoveCheckedRows(p.Col(), true); }),
    Op("TExStringGrid::RemoveSelectedRows()", [](P& p) { p.G().RemoveSelectedRows(); }),
    Op("TExStringGrid::RemoveUnSelectedRows()", [](P& p) { p.G().RemoveUnSelectedRows(); }),
    Op("TExStringGrid::HideSelectedRows()", [](P& p) { p.G().HideSelectedRows(); }),
    Op("TExStringGrid::HideUnSelectedRows()", [](P& p) { p.G().HideUnSelectedRows(); }),
    Op("TExStringGrid::RemoveSelectedCols()", [](P& p) { p.G().RemoveSelectedCols(); }),
    Op("TExStringGrid::RemoveUnSelectedCols()", [](P& p) { p.G().RemoveUnSelectedCols(); })
        .Checks(KeptChosenColumn),
    Op("TExStringGrid::ClearNormalRows(int, int)", [](P& p) { p.G().ClearNormalRows(p.Row(), 1); }),
    Op("TExStringGrid::ClearNormalCols(int, int)", [](P& p) { p.G().ClearNormalCols(p.Col(), 1); }),
    Op("TExStringGrid::TrimRect(int, int, int, int)", [](P& p) { p.G().TrimRect(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExStringGrid::TrimColumn(int)", [](P& p) { p.G().TrimColumn(p.Col()); }),
    Op("TExStringGrid::TrimRow(int)", [](P& p) { p.G().TrimRow(p.Row()); }),
    Op("TExStringGrid::TrimAll()", [](P& p) { p.G().TrimAll(); }),
    Op("TExStringGrid::ColorRect(int, int, int, int, TColor)", [](P& p) { p.G().ColorRect(p.Col(), p.Row(), p.Col(), p.Row(), clRed); }),
    Op("TExStringGrid::IsWideCell(int, int)", [](P& p) { p.G().IsWideCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::ClearSelection()", [](P& p) { p.G().ClearSelection(); }),
    Op("TExStringGrid::IsCell(const String&, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.G().IsCell(u"x", v0, v1); }),
    Op("TExStringGrid::SelectRows(int, int)", [](P& p) { p.G().SelectRows(p.Row(), 1); }),
    Op("TExStringGrid::SelectCols(int, int)", [](P& p) { p.G().SelectCols(p.Col(), 1); }),
    Op("TExStringGrid::GetRowSelect(int)", [](P& p) { p.G().GetRowSelect(p.Row()); }),
    Op("TExStringGrid::RowSelect(int)", [](P& p) { p.G().RowSelect(p.Row()); }),
    Op("TExStringGrid::RepaintRow(int)", [](P& p) { p.G().RepaintRow(p.Row()); }),
    Op("TExStringGrid::RepaintCol(int)", [](P& p) { p.G().RepaintCol(p.Col()); }),
    Op("TExStringGrid::RepaintRect(TRect)", [](P& p) { p.G().RepaintRect(Rect(0, 0, 64, 64)); }),
    Op("TExStringGrid::MoveToCell(int, int)", [](P& p) { p.G().MoveToCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::NormalEdit() const", [](P& p) { p.G().NormalEdit(); }),
    Op("TExStringGrid::BeginUpdate()", [](P& p) { p.G().BeginUpdate(); }),
    Op("TExStringGrid::EndUpdate()", [](P& p) { p.G().EndUpdate(); }),
    Op("TExStringGrid::StartUpdate()", [](P& p) { p.G().StartUpdate(); }),
    Op("TExStringGrid::LockUpdate() const", [](P& p) { p.G().LockUpdate(); }),
    Op("TExStringGrid::SetLockUpdate(bool)", [](P& p) { p.G().SetLockUpdate(true); }),
    Op("TExStringGrid::ResetFixedCellHighlight()", [](P& p) { p.G().ResetFixedCellHighlight(); }),
    Op("TExStringGrid::LastRowClearOfSearchFooter()", [](P& p) { p.G().LastRowClearOfSearchFooter(); }),
    Field("TExStringGrid::Invokedchange", [](P& p) { Touch(p.G().Invokedchange); }),
    Field("TExStringGrid::InvokedFocusChange", [](P& p) { Touch(p.G().InvokedFocusChange); }),
    Op("TExStringGrid::ApplyStyleColors()", [](P& p) { p.G().ApplyStyleColors(); }),
    Op("TExStringGrid::UsesFwStyles()", [](P& p) { p.G().UsesFwStyles(); }),
    Op("TExStringGrid::SetOwnCursor(TCursor)", [](P& p) { p.G().SetOwnCursor(TCursor{}); }),
    Op("TExStringGrid::ResetUpdate()", [](P& p) { p.G().ResetUpdate(); }),
    Op("TExStringGrid::UpdateCount() const", [](P& p) { p.G().UpdateCount(); }),
    Op("TExStringGrid::TimerTicks() const", [](P& p) { p.G().TimerTicks(); }),
    Field("TExStringGrid::SearchInc", [](P& p) { Touch(p.G().SearchInc); }),
    Field("TExStringGrid::SearchTics", [](P& p) { Touch(p.G().SearchTics); }),
    Op("TExStringGrid::Hovering() const", [](P& p) { p.G().Hovering(); }),
    Op("TExStringGrid::SetHovering(bool)", [](P& p) { p.G().SetHovering(true); }),
    Op("TExStringGrid::Navigation()", [](P& p) { p.G().Navigation(); }),
    Op("TExStringGrid::ExcelStyleDecimalSeparator() const", [](P& p) { p.G().ExcelStyleDecimalSeparator(); }),
    Op("TExStringGrid::SetExcelStyleDecimalSeparator(bool)", [](P& p) { p.G().SetExcelStyleDecimalSeparator(true); }),
    Op("TExStringGrid::SizeWhileTyping()", [](P& p) { p.G().SizeWhileTyping(); }),
    Op("TExStringGrid::MouseActions()", [](P& p) { p.G().MouseActions(); }),
    Op("TExStringGrid::DefaultEditor() const", [](P& p) { p.G().DefaultEditor(); }),
    Op("TExStringGrid::SetDefaultEditor(TEditorType)", [](P& p) { p.G().SetDefaultEditor(TEditorType{}); }),
    Op("TExStringGrid::MaxEditLength() const", [](P& p) { p.G().MaxEditLength(); }),
    Op("TExStringGrid::SetMaxEditLength(int)", [](P& p) { p.G().SetMaxEditLength(20); }),
    Op("TExStringGrid::MaxComboLength() const", [](P& p) { p.G().MaxComboLength(); }),
    Op("TExStringGrid::SetMaxComboLength(int)", [](P& p) { p.G().SetMaxComboLength(20); }),
    Op("TExStringGrid::EditMask() const", [](P& p) { p.G().EditMask(); }),
    Op("TExStringGrid::SetEditMask(const String&)", [](P& p) { p.G().SetEditMask(u"x"); }),
    Op("TExStringGrid::AlwaysValidate() const", [](P& p) { p.G().AlwaysValidate(); }),
    Op("TExStringGrid::SetAlwaysValidate(bool)", [](P& p) { p.G().SetAlwaysValidate(true); }),
    Op("TExStringGrid::CellChecker() const", [](P& p) { p.G().CellChecker(); }),
    Op("TExStringGrid::SetCellChecker(TExStringGridCheck*)", [](P& p) { p.G().SetCellChecker(nullptr); }),
    Op("TExStringGrid::InvalidEntryTitle() const", [](P& p) { p.G().InvalidEntryTitle(); }),
    Op("TExStringGrid::SetInvalidEntryTitle(const String&)", [](P& p) { p.G().SetInvalidEntryTitle(u"x"); }),
    Op("TExStringGrid::InvalidEntryText() const", [](P& p) { p.G().InvalidEntryText(); }),
    Op("TExStringGrid::SetInvalidEntryText(const String&)", [](P& p) { p.G().SetInvalidEntryText(u"x"); }),
    Op("TExStringGrid::InvalidEntryIcon() const", [](P& p) { p.G().InvalidEntryIcon(); }),
    Op("TExStringGrid::SetInvalidEntryIcon(TInvalidEntryIcon)", [](P& p) { p.G().SetInvalidEntryIcon(TInvalidEntryIcon{}); }),
    Op("TExStringGrid::IsEditable(int, int)", [](P& p) { p.G().IsEditable(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsCellEditable(int, int)", [](P& p) { p.G().IsCellEditable(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsFixed(int, int)", [](P& p) { p.G().IsFixed(p.Col(), p.Row()); }),
    Op("TExStringGrid::ShowInplaceEdit()", [](P& p) { p.G().ShowInplaceEdit(); }),
    Op("TExStringGrid::HideInplaceEdit()", [](P& p) { p.G().HideInplaceEdit(); }),
    Op("TExStringGrid::CloseEditorBeforeRowsMove()", [](P& p) { p.G().CloseEditorBeforeRowsMove(); }),
    Op("TExStringGrid::Select()", [](P& p) { p.G().Select(); }),
    Op("TExStringGrid::EditingDone(int, int)", [](P& p) { p.G().EditingDone(p.Col(), p.Row()); }),
    Op("TExStringGrid::AdvanceCell(int, int, bool, bool, bool, bool)", [](P& p) { p.G().AdvanceCell(p.Col(), p.Row(), true, true, true, true); }),
    Op("TExStringGrid::TabAdvance(bool)", [](P& p) { p.G().TabAdvance(true); }),
    Op("TExStringGrid::SimulateCellClick(int, int)", [](P& p) { p.G().SimulateCellClick(p.Col(), p.Row()); }),
    Op("TExStringGrid::CanSelectCell(int, int)", [](P& p) { p.G().CanSelectCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::FirstSelectableCol(int)", [](P& p) { p.G().FirstSelectableCol(p.Row()); }),
    Op("TExStringGrid::LastSelectableCol(int)", [](P& p) { p.G().LastSelectableCol(p.Row()); }),
    Op("TExStringGrid::FirstDataCol() const", [](P& p) { p.G().FirstDataCol(); }),
    Op("TExStringGrid::VisibleFixedRightCols() const", [](P& p) { p.G().VisibleFixedRightCols(); }),
    Op("TExStringGrid::CursorWalk(bool, bool, const std::function<bool()>&)", [](P& p) { p.G().CursorWalk(true, true, [] { return true; }); }),
    Op("TExStringGrid::HasClickControl(int, int)", [](P& p) { p.G().HasClickControl(p.Col(), p.Row()); }),
    Op("TExStringGrid::DoneInplaceEdit(Word, TShiftState)", [](P& p) { p.G().DoneInplaceEdit(1, TShiftState{}); }),
    Op("TExStringGrid::EditControl() const", [](P& p) { p.G().EditControl(); }),
    Op("TExStringGrid::EditCtrl() const", [](P& p) { p.G().EditCtrl(); }),
    Op("TExStringGrid::ShowCellEdit()", [](P& p) { p.G().ShowCellEdit(); }),
    Op("TExStringGrid::Combobox()", [](P& p) { p.G().Combobox(); }),
    Op("TExStringGrid::EditCombo()", [](P& p) { p.G().EditCombo(); }),
    Op("TExStringGrid::ShowCellEditor(int, int)", [](P& p) { p.G().ShowCellEditor(p.Col(), p.Row()); }),
    Op("TExStringGrid::EditorToCell(int, int)", [](P& p) { p.G().EditorToCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::HideCellEdit()", [](P& p) { p.G().HideCellEdit(); }),
    Op("TExStringGrid::AddComboString(const String&)", [](P& p) { p.G().AddComboString(u"x"); }),
    Op("TExStringGrid::AddComboStringObject(const String&, TObject*)", [](P& p) { p.G().AddComboStringObject(u"x", nullptr); }),
    Op("TExStringGrid::RemoveComboString(const String&)", [](P& p) { p.G().RemoveComboString(u"x"); }),
    Op("TExStringGrid::ClearComboString()", [](P& p) { p.G().ClearComboString(); }),
    Op("TExStringGrid::GetComboCount()", [](P& p) { p.G().GetComboCount(); }),
    Op("TExStringGrid::SetComboSelection(int)", [](P& p) { p.G().SetComboSelection(0); }),
    Op("TExStringGrid::SetComboSelectionString(const String&)", [](P& p) { p.G().SetComboSelectionString(u"x"); }),
    Op("TExStringGrid::SetComboIndex(int, int, int)", [](P& p) { p.G().SetComboIndex(p.Col(), p.Row(), 20); }),
    Op("TExStringGrid::GetComboIndex(int, int)", [](P& p) { p.G().GetComboIndex(p.Col(), p.Row()); }),
    Op("TExStringGrid::Lookup() const", [](P& p) { p.G().Lookup(); }),
    Op("TExStringGrid::SetLookup(bool)", [](P& p) { p.G().SetLookup(true); }),
    Op("TExStringGrid::LookupCaseSensitive() const", [](P& p) { p.G().LookupCaseSensitive(); }),
    Op("TExStringGrid::SetLookupCaseSensitive(bool)", [](P& p) { p.G().SetLookupCaseSensitive(true); }),
    Op("TExStringGrid::LookupHistory() const", [](P& p) { p.G().LookupHistory(); }),
    Op("TExStringGrid::SetLookupHistory(bool)", [](P& p) { p.G().SetLookupHistory(true); }),
    Op("TExStringGrid::LookupItems()", [](P& p) { p.G().LookupItems(); }),
    Op("TExStringGrid::ValidChars() const", [](P& p) { p.G().ValidChars(); }),
    Op("TExStringGrid::SetValidChars(const String&)", [](P& p) { p.G().SetValidChars(u"x"); }),
    Field("TExStringGrid::ValidCharSet", [](P& p) { Touch(p.G().ValidCharSet); }),
    Op("TExStringGrid::EditActive() const", [](P& p) { p.G().EditActive(); }),
    Op("TExStringGrid::EditMode() const", [](P& p) { p.G().EditMode(); }),
    Op("TExStringGrid::ValidateCell(const String&)", [](P& p) { p.G().ValidateCell(u"x"); }),
    Op("TExStringGrid::ValidateCellWide(const String&)", [](P& p) { p.G().ValidateCellWide(u"x"); }),
    Op("TExStringGrid::StoreOldCell(int, int)", [](P& p) { p.G().StoreOldCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetCurrentCell()", [](P& p) { p.G().GetCurrentCell(); }),
    Op("TExStringGrid::GetCurrentCellText()", [](P& p) { p.G().GetCurrentCellText(); }),
    Op("TExStringGrid::SetCurrentCellText(const String&)", [](P& p) { p.G().SetCurrentCellText(u"x"); }),
    Op("TExStringGrid::RestoreEditValue()", [](P& p) { p.G().RestoreEditValue(); }),
    Op("TExStringGrid::SetEditorValue(int, int, const String&)", [](P& p) { p.G().SetEditorValue(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::DisableEditing()", [](P& p) { p.G().DisableEditing(); }),
    Op("TExStringGrid::CompareCells(int, int, int, TSortDirection)", [](P& p) { p.G().CompareCells(p.Col(), p.Row(), p.Row(), TSortDirection{}); }),
    Op("TExStringGrid::CellSortKey(int, int)", [](P& p) { p.G().CellSortKey(p.Col(), p.Row()); }),
    Op("TExStringGrid::SortFormat(int)", [](P& p) { p.G().SortFormat(p.Col()); }),
    Op("TExStringGrid::DisplTextView(int, int, std::u16string_view&)", [](P& p) { std::u16string_view v0; p.G().DisplTextView(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::TextRowExtent()", [](P& p) { p.G().TextRowExtent(); }),
    Op("TExStringGrid::TextRowExtent(int)", [](P& p) { p.G().TextRowExtent(1); }),
    Op("TExStringGrid::CellSortKey(const TSortFormat&, int, int)", [](P& p) { p.G().CellSortKey(TSortFormat{}, p.Col(), p.Row()); }),
    Op("TExStringGrid::SortKeysSilent() const", [](P& p) { p.G().SortKeysSilent(); }),
    Op("TExStringGrid::RowsWithoutCellsAlike(unsigned) const", [](P& p) { p.G().RowsWithoutCellsAlike(1); }),
    Op("TExStringGrid::CompareCellSortKeys(const TCellSortKey&, const TCellSortKey&, TSortDirection)", [](P& p) { p.G().CompareCellSortKeys(TCellSortKey{}, TCellSortKey{}, TSortDirection{}); }),
    Op("TExStringGrid::CompareRowsFull(int, int, int)", [](P& p) { p.G().CompareRowsFull(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::CompareRowsIndexed(int, int, int)", [](P& p) { p.G().CompareRowsIndexed(p.Row(), p.Row(), p.Row()); }),
    Op("TExStringGrid::SortIndexes()", [](P& p) { p.G().SortIndexes(); }),
    Op("TExStringGrid::IgnoreColumns()", [](P& p) { p.G().IgnoreColumns(); }),
    Op("TExStringGrid::IsIgnoredColumn(int) const", [](P& p) { p.G().IsIgnoredColumn(p.Col()); }),
    Op("TExStringGrid::Compares() const", [](P& p) { p.G().Compares(); }),
    Op("TExStringGrid::SetCompares(long long)", [](P& p) { p.G().SetCompares(20); }),
    Op("TExStringGrid::Swaps() const", [](P& p) { p.G().Swaps(); }),
    Op("TExStringGrid::SetSwaps(long long)", [](P& p) { p.G().SetSwaps(20); }),
    Op("TExStringGrid::SortTime() const", [](P& p) { p.G().SortTime(); }),
    Op("TExStringGrid::SortRowXRef() const", [](P& p) { p.G().SortRowXRef(); }),
    Op("TExStringGrid::SortRow() const", [](P& p) { p.G().SortRow(); }),
    Op("TExStringGrid::SetSortRow(int)", [](P& p) { p.G().SetSortRow(p.Row()); }),
    Op("TExStringGrid::SortSwapRows(int, int)", [](P& p) { p.G().SortSwapRows(p.Row(), p.Row()); }),
    Op("TExStringGrid::SwapRows(int, int)", [](P& p) { p.G().SwapRows(p.Row(), p.Row()); }),
    Op("TExStringGrid::SwapColumns(int, int)", [](P& p) { p.G().SwapColumns(p.Col(), p.Col()); }),
    Op("TExStringGrid::SelectCells(int, int, int, int)", [](P& p) { p.G().SelectCells(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExStringGrid::SelectedText()", [](P& p) { p.G().SelectedText(); }),
    Op("TExStringGrid::IsSelected(int, int)", [](P& p) { p.G().IsSelected(p.Col(), p.Row()); }),
    Op("TExStringGrid::ExcelClipboardFormat() const", [](P& p) { p.G().ExcelClipboardFormat(); }),
    Op("TExStringGrid::SetExcelClipboardFormat(bool)", [](P& p) { p.G().SetExcelClipboardFormat(true); }),
    Op("TExStringGrid::AutoNumberStart() const", [](P& p) { p.G().AutoNumberStart(); }),
    Op("TExStringGrid::SetAutoNumberStart(int)", [](P& p) { p.G().SetAutoNumberStart(20); }),
    Op("TExStringGrid::AutoNumberOffset() const", [](P& p) { p.G().AutoNumberOffset(); }),
    Op("TExStringGrid::SetAutoNumberOffset(int)", [](P& p) { p.G().SetAutoNumberOffset(20); }),
    Op("TExStringGrid::AutoNumberDirection() const", [](P& p) { p.G().AutoNumberDirection(); }),
    Op("TExStringGrid::SetAutoNumberDirection(TSortDirection)", [](P& p) { p.G().SetAutoNumberDirection(TSortDirection{}); }),
    Op("TExStringGrid::AutoNumberCol(int)", [](P& p) { p.G().AutoNumberCol(p.Col()); })
        .Refuses([](TPriceRun& R) { return MadeKept(u"numbering ", R.Head(), 1); }),
    Op("TExStringGrid::AutoNumberRow(int)", [](P& p) { p.G().AutoNumberRow(p.Row()); })
        .Refuses(NumberingLastRow)
        .MakesAtMostOn("Whole", RowOfTheTest),
    Op("TExStringGrid::MergeCells(int, int, int, int)", [](P& p) { p.G().MergeCells(1, 1, 1, 1); }),
    Op("TExStringGrid::RegisterSelListener(ITExStringGridSelect*)", [](P& p) { p.G().RegisterSelListener(nullptr); }),
    Op("TExStringGrid::UnRegisterSelListener(ITExStringGridSelect*)", [](P& p) { p.G().UnRegisterSelListener(nullptr); }),
    Op("TExStringGrid::RegisterNotifier(TGridChangeNotifier*)", [](P& p) { p.G().RegisterNotifier(nullptr); }),
    Op("TExStringGrid::UnRegisterNotifier(TGridChangeNotifier*)", [](P& p) { p.G().UnRegisterNotifier(nullptr); }),
    Op("TExStringGrid::ArrowColor()", [](P& p) { p.G().ArrowColor(); }),
    Op("TExStringGrid::SetArrowColor(TColor)", [](P& p) { p.G().SetArrowColor(clRed); }),
    Op("TExStringGrid::Arrow(TArrowDirection)", [](P& p) { p.G().Arrow(TArrowDirection{}); }),
    Op("TExStringGrid::DragScrollOptions()", [](P& p) { p.G().DragScrollOptions(); }),
    Op("TExStringGrid::DragScrollDirection() const", [](P& p) { p.G().DragScrollDirection(); }),
    Op("TExStringGrid::EnhRowColMove() const", [](P& p) { p.G().EnhRowColMove(); }),
    Op("TExStringGrid::SetEnhRowColMove(bool)", [](P& p) { p.G().SetEnhRowColMove(true); }),
    Op("TExStringGrid::SyncGrid()", [](P& p) { p.G().SyncGrid(); }),
    Op("TExStringGrid::MoveButton()", [](P& p) { p.G().MoveButton(); }),
    Op("TExStringGrid::MovePressed(int, int)", [](P& p) { p.G().MovePressed(p.Col(), p.Row()); }),
    Op("TExStringGrid::MoveFeedback(int, int)", [](P& p) { p.G().MoveFeedback(p.Col(), p.Row()); }),
    Op("TExStringGrid::MoveCompletion(int, int)", [](P& p) { p.G().MoveCompletion(p.Col(), p.Row()); }),
    Op("TExStringGrid::MoveAccepted() const", [](P& p) { p.G().MoveAccepted(); }),
    Op("TExStringGrid::MoveRow(int, int)", [](P& p) { p.G().MoveRow(p.Row(), p.Row()); }),
    Op("TExStringGrid::MoveColumn(int, int)", [](P& p) { p.G().MoveColumn(p.Col(), p.Col()); }),
    Op("TExStringGrid::ColumnOrder() const", [](P& p) { p.G().ColumnOrder(); }),
    Op("TExStringGrid::SetColumnOrder(const std::vector<int>&)", [](P& p) { p.G().SetColumnOrder(std::vector<int>{}); }),
    Op("TExStringGrid::ResetColumnOrder()", [](P& p) { p.G().ResetColumnOrder(); }),
    Op("TExStringGrid::RealColWidth(int)", [](P& p) { p.G().RealColWidth(p.Col()); }),
    Op("TExStringGrid::HeaderSortClick(int, int, int, int, int, int)", [](P& p) { p.G().HeaderSortClick(p.Col(), p.Row(), p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExStringGrid::FilterButtonRelease(int, int)", [](P& p) { p.G().FilterButtonRelease(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsInCheckBox(int, int, int, int)", [](P& p) { p.G().IsInCheckBox(p.Col(), p.Row(), 0, 0); }),
    Op("TExStringGrid::FilterDropDownRow() const", [](P& p) { p.G().FilterDropDownRow(); }),
    Op("TExStringGrid::SetFilterDropDownRow(int)", [](P& p) { p.G().SetFilterDropDownRow(20); }),
    Op("TExStringGrid::FilterDropDownCheck() const", [](P& p) { p.G().FilterDropDownCheck(); }),
    Op("TExStringGrid::SetFilterDropDownCheck(bool)", [](P& p) { p.G().SetFilterDropDownCheck(true); }),
    Op("TExStringGrid::FilterCol() const", [](P& p) { p.G().FilterCol(); }),
    Op("TExStringGrid::FilterList()", [](P& p) { p.G().FilterList(); }),
    Op("TExStringGrid::FilterDropDown()", [](P& p) { p.G().FilterDropDown(); }),
    Op("TExStringGrid::ColMoveFlg() const", [](P& p) { p.G().ColMoveFlg(); }),
    Op("TExStringGrid::SetColMoveFlg(bool)", [](P& p) { p.G().SetColMoveFlg(true); }),
    Op("TExStringGrid::SortSettings()", [](P& p) { p.G().SortSettings(); }),
    Op("TExStringGrid::FloatingFooter()", [](P& p) { p.G().FloatingFooter(); }),
    Op("TExStringGrid::Balloon()", [](P& p) { p.G().Balloon(); }),
    Op("TExStringGrid::Filter()", [](P& p) { p.G().Filter(); }),
    Op("TExStringGrid::Grouping()", [](P& p) { p.G().Grouping(); }),
    Op("TExStringGrid::DragDropSettings()", [](P& p) { p.G().DragDropSettings(); }),
    Op("TExStringGrid::DataTools()", [](P& p) { p.G().DataTools(); }),
    Op("TExStringGrid::SetDataTools(std::unique_ptr<TGridDataTools>)", [](P& p) { p.G().SetDataTools(std::unique_ptr<TGridDataTools>{}); }),
    Op("TExStringGrid::FilterActive() const", [](P& p) { p.G().FilterActive(); }),
    Op("TExStringGrid::SetFilterActive(bool)", [](P& p) { p.G().SetFilterActive(true); }),
    Op("TExStringGrid::IsNode(int)", [](P& p) { p.G().IsNode(p.Row()); }),
    Op("TExStringGrid::GetNodeState(int)", [](P& p) { p.G().GetNodeState(p.Row()); }),
    Op("TExStringGrid::GetNodeSpan(int)", [](P& p) { p.G().GetNodeSpan(p.Row()); }),
    Op("TExStringGrid::RemoveAllNodes()", [](P& p) { p.G().RemoveAllNodes(); }),
    Op("TExStringGrid::CalcFooter(int)", [](P& p) { p.G().CalcFooter(p.Col()); }),
    Op("TExStringGrid::UpdateFooter()", [](P& p) { p.G().UpdateFooter(); }),
    Op("TExStringGrid::GetFooterCanvas()", [](P& p) { p.G().GetFooterCanvas(); }),
    Op("TExStringGrid::UsedCells()", [](P& p) { p.G().UsedCells(); }),
    Op("TExStringGrid::TotalXOffset() const", [](P& p) { p.G().TotalXOffset(); }),
    Op("TExStringGrid::TotalYOffset() const", [](P& p) { p.G().TotalYOffset(); }),
    Op("TExStringGrid::InitOrigColSizes()", [](P& p) { p.G().InitOrigColSizes(); }),
    Op("TExStringGrid::OrigColSizes() const", [](P& p) { p.G().OrigColSizes(); }),
    Op("TExStringGrid::MaxRowLines(int)", [](P& p) { p.G().MaxRowLines(p.Row()); }),
    Op("TExStringGrid::GetDates(int, int)", [](P& p) { p.G().GetDates(p.Col(), p.Row()); })
        .Refuses([](TPriceRun&) { return String(u"Cell does not contain a date"); }),
    Op("TExStringGrid::SetDates(int, int, TDateTime)", [](P& p) { p.G().SetDates(p.Col(), p.Row(), TDateTime{}); }),
    Field("TExStringGrid::ShowNullDates", [](P& p) { Touch(p.G().ShowNullDates); }),
    Op("TExStringGrid::HighlightColor() const", [](P& p) { p.G().HighlightColor(); }),
    Op("TExStringGrid::SetHighlightColor(TColor)", [](P& p) { p.G().SetHighlightColor(clRed); }),
    Op("TExStringGrid::HighlightTextColor() const", [](P& p) { p.G().HighlightTextColor(); }),
    Op("TExStringGrid::SetHighlightTextColor(TColor)", [](P& p) { p.G().SetHighlightTextColor(clRed); }),
    Op("TExStringGrid::GetTimes(int, int)", [](P& p) { p.G().GetTimes(p.Col(), p.Row()); })
        .Refuses([](TPriceRun&) { return String(u"Cell does not contain a time"); }),
    Op("TExStringGrid::SetTimes(int, int, TDateTime)", [](P& p) { p.G().SetTimes(p.Col(), p.Row(), TDateTime{}); }),
    Op("TExStringGrid::Tools()", [](P& p) { p.G().Tools(); }),
    Op("TExStringGrid::ToolsReady() const", [](P& p) { p.G().ToolsReady(); }),
    Op("TExStringGrid::SearchFooter()", [](P& p) { p.G().SearchFooter(); }),
    Op("TExStringGrid::PrintSettings()", [](P& p) { p.G().PrintSettings(); }),
    Op("TExStringGrid::SelectionToForm(const TGridRect&)", [](P& p) { p.G().SelectionToForm(p.All()); }),
    Op("TExStringGrid::ShowFocusWindow(TRect)", [](P& p) { p.G().ShowFocusWindow(Rect(0, 0, 64, 64)); }),
    Op("TExStringGrid::MoveFocusWindow()", [](P& p) { p.G().MoveFocusWindow(); }),
    Op("TExStringGrid::HideFocusWindow()", [](P& p) { p.G().HideFocusWindow(); }),
    Op("TExStringGrid::SearchPanel()", [](P& p) { p.G().SearchPanel(); }),
    Op("TExStringGrid::ScrollAboveSearchFooter()", [](P& p) { p.G().ScrollAboveSearchFooter(); }),
    Op("TExStringGrid::IsLastDataRow()", [](P& p) { p.G().IsLastDataRow(); }),
    Op("TExStringGrid::FirstCursorRow() const", [](P& p) { p.G().FirstCursorRow(); }),
    Op("TExStringGrid::LastCursorRow() const", [](P& p) { p.G().LastCursorRow(); }),
    Op("TExStringGrid::UpdateSearchPanel()", [](P& p) { p.G().UpdateSearchPanel(); }),
    Op("TExStringGrid::ExpandNode(int)", [](P& p) { p.G().ExpandNode(p.Row()); }),
    Op("TExStringGrid::ContractNode(int)", [](P& p) { p.G().ContractNode(p.Row()); }),
    Op("TExStringGrid::ExpandAll()", [](P& p) { p.G().ExpandAll(); }),
    Op("TExStringGrid::ContractAll()", [](P& p) { p.G().ContractAll(); }),
    Op("TExStringGrid::GetNodeLevel(int)", [](P& p) { p.G().GetNodeLevel(p.Row()); }),
    Op("TExStringGrid::GetSubNodeCount(int)", [](P& p) { p.G().GetSubNodeCount(p.Row()); }),
    Op("TExStringGrid::GetParentRow(int)", [](P& p) { p.G().GetParentRow(p.Row()); }),
    Op("TExStringGrid::Group(int)", [](P& p) { p.G().Group(p.Col()); })
        .Refuses([](P& p) { return GroupingBy(p, p.Col()); }),
    Op("TExStringGrid::UnGroup()", [](P& p) { p.G().UnGroup(); }),
    Op("TExStringGrid::GroupColumn() const", [](P& p) { p.G().GroupColumn(); }),
    Op("TExStringGrid::SetGroupColumn(int)", [](P& p) { p.G().SetGroupColumn(20); })
        .Refuses([](P& p) { return GroupingBy(p, 20); }),
    Op("TExStringGrid::ColumnSum(int, int, int)", [](P& p) { p.G().ColumnSum(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::ColumnAvg(int, int, int)", [](P& p) { p.G().ColumnAvg(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::ColumnMin(int, int, int)", [](P& p) { p.G().ColumnMin(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::ColumnMax(int, int, int)", [](P& p) { p.G().ColumnMax(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::ColumnDistinct(int, int, int)", [](P& p) { p.G().ColumnDistinct(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::ColumnStdDev(int, int, int)", [](P& p) { p.G().ColumnStdDev(p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::QSort()", [](P& p) { p.G().QSort(); }),
    Op("TExStringGrid::QSortIndexed()", [](P& p) { p.G().QSortIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TExStringGrid::QSortGroup()", [](P& p) { p.G().QSortGroup(); }),
    Op("TExStringGrid::QSortGroupIndexed()", [](P& p) { p.G().QSortGroupIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TExStringGrid::QUnSort()", [](P& p) { p.G().QUnSort(); }),
    Op("TExStringGrid::InitSortXRef()", [](P& p) { p.G().InitSortXRef(); }),
    Op("TExStringGrid::ApplyFilter()", [](P& p) { p.G().ApplyFilter(); }),
    Op("TExStringGrid::RemoveLastFilter()", [](P& p) { p.G().RemoveLastFilter(); }),
    Op("TExStringGrid::RemoveAllFilters()", [](P& p) { p.G().RemoveAllFilters(); }),
    Op("TExStringGrid::NarrowDown(const String&, int)", [](P& p) { p.G().NarrowDown(u"x", p.Col()); }),
    Op("TExStringGrid::Find(TPoint, const String&, TFindParams)", [](P& p) { p.G().Find(Point(p.Col(), p.Row()), u"x", TFindParams{}); }),
    Op("TExStringGrid::FindFirst(const String&, TFindParams)", [](P& p) { p.G().FindFirst(u"x", {fnDirectionLeftRight, fnBackward}); }),
    Op("TExStringGrid::FindNext()", [](P& p) { p.G().FindNext(); }),
    Op("TExStringGrid::Replace(const String&, const String&, TFindParams)", [](P& p) { p.G().Replace(u"x", u"x", TFindParams{}); }),
    Op("TExStringGrid::Search(const String&)", [](P& p) { p.G().Search(u"x"); }),
    Op("TExStringGrid::HilightCellRange(const String&, const String&, int, int, int, int, bool)", [](P& p) { p.G().HilightCellRange(u"x", u"x", p.Row(), p.Col(), p.Row(), p.Col(), true); }),
    Op("TExStringGrid::UnHilightCellRange(const String&, int, int, int, int)", [](P& p) { p.G().UnHilightCellRange(u"x", p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExStringGrid::SaveToFile(const String&, bool)", [](P& p) { p.G().SaveToFile(p.File(u"f"), true); }),
    Op("TExStringGrid::LoadFromFile(const String&)", [](P& p) { p.G().LoadFromFile(p.HeadFile()); }),
    // The stream it fills is 491 MiB on the head of 2^24 columns: a width line for each.
    Op("TExStringGrid::SaveToStream(TStream&)", [](P& p) { p.G().SaveToStream(p.Stream()); })
        .Memory(512)
        .Checks(SavedOwnStream),
    Op("TExStringGrid::LoadFromStream(TStream&)", [](P& p) { p.G().LoadFromStream(p.Stream()); }),
    Op("TExStringGrid::SaveToCSV(const String&, bool)", [](P& p) { p.G().SaveToCSV(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExStringGrid::AppendToCSV(const String&, bool)", [](P& p) { p.G().AppendToCSV(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExStringGrid::LoadFromCSV(const String&, int)", [](P& p) { p.G().LoadFromCSV(p.HeadFile(), p.Row()); }),
    Op("TExStringGrid::InsertFromCSV(const String&, int)", [](P& p) { p.G().InsertFromCSV(p.HeadFile(), p.Row()); })
        .Refuses([](TPriceRun&) { return String(Refused); }),
    Op("TExStringGrid::LoadFromCSVStream(TStream&, int)", [](P& p) { p.G().LoadFromCSVStream(p.Stream(), p.Row()); }),
    Op("TExStringGrid::SaveToFixed(const String&, TIntList&)", [](P& p) { TIntList v0(0, 0); p.Widths(v0); p.G().SaveToFixed(p.File(u"f"), v0); })
        .Refuses(SavingText),
    Op("TExStringGrid::LoadFromFixed(const String&, TIntList&, int, bool)", [](P& p) { TIntList v0(0, 0); p.Positions(v0); p.G().LoadFromFixed(p.HeadFile(), v0, -1, true); }),
    Op("TExStringGrid::CellToReal(int, int)", [](P& p) { p.G().CellToReal(p.Col(), p.Row()); }),
    Op("TExStringGrid::SaveToXML(const String&, const String&, const String&, const TStringList*, bool)", [](P& p) { p.G().SaveToXML(p.File(u"f"), u"x", u"x", nullptr, true); })
        .Refuses(SavingXMLFields)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExStringGrid::LoadFromXML(const String&, bool, bool)", [](P& p) { p.G().LoadFromXML(p.HeadFile(), true, true); })
        .Refuses(NotXML),
    Op("TExStringGrid::SaveToASCII(const String&, bool)", [](P& p) { p.G().SaveToASCII(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExStringGrid::AppendToASCII(const String&, bool)", [](P& p) { p.G().AppendToASCII(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExStringGrid::SaveToHTML(const String&, bool, bool)", [](P& p) { p.G().SaveToHTML(p.File(u"f"), true, true); })
        .Refuses(SavingHTML),
    Op("TExStringGrid::AppendToHTML(const String&, bool, bool)", [](P& p) { p.G().AppendToHTML(p.File(u"f"), true, true); })
        .Refuses(SavingHTML),
    Op("TExStringGrid::SaveRectToBinStream(TGridRect, TStream&)", [](P& p) { p.G().SaveRectToBinStream(p.All(), p.Stream()); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExStringGrid::SaveToBinStream(TStream&)", [](P& p) { p.G().SaveToBinStream(p.Stream()); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExStringGrid::SaveToBinFile(const String&)", [](P& p) { p.G().SaveToBinFile(p.File(u"f")); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExStringGrid::LoadAtPointFromBinStream(TPoint, TStream&)", [](P& p) { p.G().LoadAtPointFromBinStream(Point(p.Col(), p.Row()), p.Stream()); })
        .Refuses(NotABinaryStream),
    Op("TExStringGrid::LoadFromBinStream(TStream&)", [](P& p) { p.G().LoadFromBinStream(p.Stream()); })
        .Refuses(NotABinaryStream),
    Op("TExStringGrid::LoadFromBinFile(const String&)", [](P& p) { p.G().LoadFromBinFile(p.HeadFile()); })
        .Refuses(NotABinaryStream),
    Op("TExStringGrid::GetXLSSheets(const String&)", [](P& p) { p.G().GetXLSSheets(p.HeadFile()); })
        .Refuses(NotAWorkbook),
    Op("TExStringGrid::LoadFromXLS(const String&)", [](P& p) { p.G().LoadFromXLS(p.HeadFile()); })
        .Refuses(NotAWorkbook),
    Op("TExStringGrid::LoadFromXLSSheet(const String&, const String&)", [](P& p) { p.G().LoadFromXLSSheet(p.HeadFile(), u"x"); })
        .Refuses(NotAWorkbook),
    Op("TExStringGrid::SaveToXLS(const String&, bool)", [](P& p) { p.G().SaveToXLS(p.File(u"f"), true); })
        .Refuses(SavingWhole),
    Op("TExStringGrid::SaveToXLSSheet(const String&, const String&)", [](P& p) { p.G().SaveToXLSSheet(p.File(u"f"), u"x"); })
        .Refuses(SavingWhole),
    Op("TExStringGrid::SaveToDOC(const String&, bool)", [](P& p) { p.G().SaveToDOC(p.File(u"f"), true); })
        .Refuses(SavingToDocument),
    Op("TExStringGrid::AppendToDoc(const String&, const String&)", [](P& p) { p.G().AppendToDoc(p.File(u"f"), u"x"); })
        .Refuses(AppendingToNoDocument),
    Op("TExStringGrid::LoadFromMDBSQL(const String&, const String&)", [](P& p) { p.G().LoadFromMDBSQL(p.HeadFile(), u"x"); })
        .Refuses(NotADatabase),
    Op("TExStringGrid::LoadFromMDBTable(const String&, const String&)", [](P& p) { p.G().LoadFromMDBTable(p.HeadFile(), u"x"); })
        .Refuses(NotADatabase),
    Op("TExStringGrid::CopyToClipBoard()", [](P& p) { p.G().CopyToClipBoard(); })
        .Refuses(CopyingToClipboard),
    Op("TExStringGrid::CopySelectionToClipboard()", [](P& p) { p.G().CopySelectionToClipboard(); }),
    Op("TExStringGrid::CutToClipboard()", [](P& p) { p.G().CutToClipboard(); })
        .Refuses(CopyingToClipboard),
    Op("TExStringGrid::CutSelectionToClipboard()", [](P& p) { p.G().CutSelectionToClipboard(); }),
    Op("TExStringGrid::CopyToClipBoardAsHTML()", [](P& p) { p.G().CopyToClipBoardAsHTML(); })
        .Refuses(CopyingHTML),
    Op("TExStringGrid::PasteFromClipboard()", [](P& p) { p.G().PasteFromClipboard(); }),
    Op("TExStringGrid::PasteSelectionFromClipboard()", [](P& p) { p.G().PasteSelectionFromClipboard(); }),
    Op("TExStringGrid::GetSelectionAsText()", [](P& p) { p.G().GetSelectionAsText(); }),
    Op("TExStringGrid::SetSelectionAsText(const String&)", [](P& p) { p.G().SetSelectionAsText(u"x"); }),
    Op("TExStringGrid::ColumnStatesToString()", [](P& p) { p.G().ColumnStatesToString(); })
        .Refuses(ColumnState),
    Op("TExStringGrid::StringToColumnStates(const String&)", [](P& p) { p.G().StringToColumnStates(u"x"); }),
    Op("TExStringGrid::SaveColSizes()", [](P& p) { p.G().SaveColSizes(); }),
    Op("TExStringGrid::LoadColSizes()", [](P& p) { p.G().LoadColSizes(); }),
    Op("TExStringGrid::SaveColPositions()", [](P& p) { p.G().SaveColPositions(); }),
    Op("TExStringGrid::LoadColPositions()", [](P& p) { p.G().LoadColPositions(); }),
    Op("TExStringGrid::SavePrintSettings(const String&, const String&)", [](P& p) { p.G().SavePrintSettings(p.File(u"ini"), u"x"); }),
    Op("TExStringGrid::LoadPrintSettings(const String&, const String&)", [](P& p) { p.G().LoadPrintSettings(p.File(u"ini"), u"x"); }),
    Op("TExStringGrid::SaveVisualProps(const String&)", [](P& p) { p.G().SaveVisualProps(p.File(u"f")); }),
    Op("TExStringGrid::LoadVisualProps(const String&)", [](P& p) { p.G().LoadVisualProps(p.HeadFile()); }),
    Op("TExStringGrid::OleColumnDragStart(int, int, TListBox*)", [](P& p) { p.G().OleColumnDragStart(p.Col(), p.Col(), nullptr); }),
    Op("TExStringGrid::Look() const", [](P& p) { p.G().Look(); }),
    Op("TExStringGrid::SetLook(TGridLook)", [](P& p) { p.G().SetLook(TGridLook{}); }),
    Op("TExStringGrid::BorderColor() const", [](P& p) { p.G().BorderColor(); }),
    Op("TExStringGrid::SetBorderColor(TColor)", [](P& p) { p.G().SetBorderColor(clRed); }),
    Op("TExStringGrid::SelectionColor() const", [](P& p) { p.G().SelectionColor(); }),
    Op("TExStringGrid::SetSelectionColor(TColor)", [](P& p) { p.G().SetSelectionColor(clRed); }),
    Op("TExStringGrid::SelectionTextColor() const", [](P& p) { p.G().SelectionTextColor(); }),
    Op("TExStringGrid::SetSelectionTextColor(TColor)", [](P& p) { p.G().SetSelectionTextColor(clRed); }),
    Op("TExStringGrid::Flat() const", [](P& p) { p.G().Flat(); }),
    Op("TExStringGrid::SetFlat(bool)", [](P& p) { p.G().SetFlat(true); }),
    Op("TExStringGrid::SelectionColorMixer() const", [](P& p) { p.G().SelectionColorMixer(); }),
    Op("TExStringGrid::SetSelectionColorMixer(bool)", [](P& p) { p.G().SetSelectionColorMixer(true); }),
    Op("TExStringGrid::SelectionColorMixerFactor() const", [](P& p) { p.G().SelectionColorMixerFactor(); }),
    Op("TExStringGrid::SetSelectionColorMixerFactor(int)", [](P& p) { p.G().SetSelectionColorMixerFactor(20); }),
    Op("TExStringGrid::ShowSelection() const", [](P& p) { p.G().ShowSelection(); }),
    Op("TExStringGrid::SetShowSelection(bool)", [](P& p) { p.G().SetShowSelection(true); }),
    Op("TExStringGrid::AutoNumAlign() const", [](P& p) { p.G().AutoNumAlign(); }),
    Op("TExStringGrid::SetAutoNumAlign(bool)", [](P& p) { p.G().SetAutoNumAlign(true); }),
    Op("TExStringGrid::SpreadSheet() const", [](P& p) { p.G().SpreadSheet(); }),
    Op("TExStringGrid::SetSpreadSheet(bool)", [](P& p) { p.G().SetSpreadSheet(true); }),
    Op("TExStringGrid::HideFocusRect() const", [](P& p) { p.G().HideFocusRect(); }),
    Op("TExStringGrid::SetHideFocusRect(bool)", [](P& p) { p.G().SetHideFocusRect(true); }),
    Op("TExStringGrid::FixedFont()", [](P& p) { p.G().FixedFont(); }),
    Op("TExStringGrid::ActiveCellFont()", [](P& p) { p.G().ActiveCellFont(); }),
    Op("TExStringGrid::HoverRowIndex() const", [](P& p) { p.G().HoverRowIndex(); }),
    Op("TExStringGrid::MouseSelectMode() const", [](P& p) { p.G().MouseSelectMode(); }),
    Op("TExStringGrid::ActiveCellShow() const", [](P& p) { p.G().ActiveCellShow(); }),
    Op("TExStringGrid::SetActiveCellShow(bool)", [](P& p) { p.G().SetActiveCellShow(true); }),
    Op("TExStringGrid::ActiveCellColor() const", [](P& p) { p.G().ActiveCellColor(); }),
    Op("TExStringGrid::SetActiveCellColor(TColor)", [](P& p) { p.G().SetActiveCellColor(clRed); }),
    Op("TExStringGrid::ActiveCellColorTo() const", [](P& p) { p.G().ActiveCellColorTo(); }),
    Op("TExStringGrid::SetActiveCellColorTo(TColor)", [](P& p) { p.G().SetActiveCellColorTo(clRed); }),
    Op("TExStringGrid::Bands()", [](P& p) { p.G().Bands(); }),
    Op("TExStringGrid::DisabledFontColor() const", [](P& p) { p.G().DisabledFontColor(); }),
    Op("TExStringGrid::SetDisabledFontColor(TColor)", [](P& p) { p.G().SetDisabledFontColor(clRed); }),
    Op("TExStringGrid::AddRotated(int, int, int, const String&)", [](P& p) { p.G().AddRotated(p.Col(), p.Row(), 1, u"x"); }),
    Op("TExStringGrid::SetRotated(int, int, int)", [](P& p) { p.G().SetRotated(p.Col(), p.Row(), 1); }),
    Op("TExStringGrid::RemoveRotated(int, int)", [](P& p) { p.G().RemoveRotated(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsRotated(int, int, int&)", [](P& p) { int v0 = 0; p.G().IsRotated(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::PlaceRotatedText(TCanvas&, TRect, int, TVAlignment, TAlignment, const String&)", [](P& p) { p.G().PlaceRotatedText(p.Canvas(), Rect(0, 0, 64, 64), 1, TVAlignment{}, TAlignment{}, u"x"); }),
    Op("TExStringGrid::RotatedTextSize(int, int, int)", [](P& p) { p.G().RotatedTextSize(1, 1, 1); }),
    Op("TExStringGrid::HintShowCells() const", [](P& p) { p.G().HintShowCells(); }),
    Op("TExStringGrid::SetHintShowCells(bool)", [](P& p) { p.G().SetHintShowCells(true); }),
    Op("TExStringGrid::HintShowLargeText() const", [](P& p) { p.G().HintShowLargeText(); }),
    Op("TExStringGrid::SetHintShowLargeText(bool)", [](P& p) { p.G().SetHintShowLargeText(true); }),
    Op("TExStringGrid::HintShowLargeTextPos() const", [](P& p) { p.G().HintShowLargeTextPos(); }),
    Op("TExStringGrid::SetHintShowLargeTextPos(THintShowLargeTextPos)", [](P& p) { p.G().SetHintShowLargeTextPos(THintShowLargeTextPos{}); }),
    Op("TExStringGrid::HintShowSizing() const", [](P& p) { p.G().HintShowSizing(); }),
    Op("TExStringGrid::SetHintShowSizing(bool)", [](P& p) { p.G().SetHintShowSizing(true); }),
    Op("TExStringGrid::HTMLHint() const", [](P& p) { p.G().HTMLHint(); }),
    Op("TExStringGrid::SetHTMLHint(bool)", [](P& p) { p.G().SetHTMLHint(true); }),
    Op("TExStringGrid::UseInternalHintClass() const", [](P& p) { p.G().UseInternalHintClass(); }),
    Op("TExStringGrid::SetUseInternalHintClass(bool)", [](P& p) { p.G().SetUseInternalHintClass(true); }),
    Op("TExStringGrid::HintColor() const", [](P& p) { p.G().HintColor(); }),
    Op("TExStringGrid::SetHintColor(TColor)", [](P& p) { p.G().SetHintColor(clRed); }),
    Op("TExStringGrid::UseHTMLHints() const", [](P& p) { p.G().UseHTMLHints(); }),
    Op("TExStringGrid::SetUseHTMLHints(bool)", [](P& p) { p.G().SetUseHTMLHints(true); }),
    Op("TExStringGrid::GetCellHintInfo(String&, THintInfo&)", [](P& p) { String v0; THintInfo v1{}; p.G().GetCellHintInfo(v0, v1); }),
    Op("TExStringGrid::LastHintPos() const", [](P& p) { p.G().LastHintPos(); }),
    Op("TExStringGrid::LastBalloonPos() const", [](P& p) { p.G().LastBalloonPos(); }),
    Op("TExStringGrid::HintFontName()", [](P& p) { p.G().HintFontName(); }),
    Op("TExStringGrid::ScrollHintWindow()", [](P& p) { p.G().ScrollHintWindow(); }),
    Op("TExStringGrid::ScrollHintShowing() const", [](P& p) { p.G().ScrollHintShowing(); }),
    Op("TExStringGrid::AddBalloon(int, int, const String&, const String&, TBalloonIcon)", [](P& p) { p.G().AddBalloon(p.Col(), p.Row(), u"x", u"x", TBalloonIcon{}); }),
    Op("TExStringGrid::RemoveBalloon(int, int)", [](P& p) { p.G().RemoveBalloon(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasBalloon(int, int)", [](P& p) { p.G().HasBalloon(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsBalloon(int, int, String&, String&, TBalloonIcon&)", [](P& p) { String v0; String v1; TBalloonIcon v2{}; p.G().IsBalloon(p.Col(), p.Row(), v0, v1, v2); }),
    Op("TExStringGrid::AddComment(int, int, const String&)", [](P& p) { p.G().AddComment(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::RemoveComment(int, int)", [](P& p) { p.G().RemoveComment(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsComment(int, int, String&)", [](P& p) { String v0; p.G().IsComment(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::AnchorHint() const", [](P& p) { p.G().AnchorHint(); }),
    Op("TExStringGrid::SetAnchorHint(bool)", [](P& p) { p.G().SetAnchorHint(true); }),
    Op("TExStringGrid::LastAnchorHint() const", [](P& p) { p.G().LastAnchorHint(); }),
    Op("TExStringGrid::PictureContainer() const", [](P& p) { p.G().PictureContainer(); }),
    Op("TExStringGrid::SetPictureContainer(TPictureContainer*)", [](P& p) { p.G().SetPictureContainer(nullptr); }),
    Field("TExStringGrid::OnAnchorHint", [](P& p) { Touch(p.G().OnAnchorHint); }),
    Op("TExStringGrid::CellControls(int, int)", [](P& p) { p.G().CellControls(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetCellControls(int, int, TControl*)", [](P& p) { p.G().SetCellControls(p.Col(), p.Row(), nullptr); }),
    Op("TExStringGrid::CellControlsUpdate(bool)", [](P& p) { p.G().CellControlsUpdate(true); }),
    Op("TExStringGrid::NumCellControls() const", [](P& p) { p.G().NumCellControls(); }),
    Op("TExStringGrid::HoveredAnchor() const", [](P& p) { p.G().HoveredAnchor(); }),
    Field("TExStringGrid::OnAnchorClick", [](P& p) { Touch(p.G().OnAnchorClick); }),
    Field("TExStringGrid::OnAnchorEnter", [](P& p) { Touch(p.G().OnAnchorEnter); }),
    Field("TExStringGrid::OnAnchorExit", [](P& p) { Touch(p.G().OnAnchorExit); }),
    Field("TExStringGrid::OnGridWideHint", [](P& p) { Touch(p.G().OnGridWideHint); }),
    Op("TExStringGrid::HoverFixedCells() const", [](P& p) { p.G().HoverFixedCells(); }),
    Op("TExStringGrid::SetHoverFixedCells(THoverFixedCells)", [](P& p) { p.G().SetHoverFixedCells(THoverFixedCells{}); }),
    Op("TExStringGrid::IsHoverFixedCell(int, int)", [](P& p) { p.G().IsHoverFixedCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::HoverFixedCell()", [](P& p) { p.G().HoverFixedCell(); }),
    Op("TExStringGrid::HotFixedCell() const", [](P& p) { p.G().HotFixedCell(); }),
    Op("TExStringGrid::EnableWheel() const", [](P& p) { p.G().EnableWheel(); }),
    Op("TExStringGrid::SetEnableWheel(bool)", [](P& p) { p.G().SetEnableWheel(true); }),
    Op("TExStringGrid::IntelliPan() const", [](P& p) { p.G().IntelliPan(); }),
    Op("TExStringGrid::SetIntelliPan(TIntelliPan)", [](P& p) { p.G().SetIntelliPan(TIntelliPan{}); }),
    Op("TExStringGrid::IntelliZoom() const", [](P& p) { p.G().IntelliZoom(); }),
    Op("TExStringGrid::SetIntelliZoom(bool)", [](P& p) { p.G().SetIntelliZoom(true); }),
    Op("TExStringGrid::ZoomFactor() const", [](P& p) { p.G().ZoomFactor(); }),
    Op("TExStringGrid::Zoom(int)", [](P& p) { p.G().Zoom(1); }),
    Op("TExStringGrid::WheelScrollRows()", [](P& p) { p.G().WheelScrollRows(); }),
    Op("TExStringGrid::Panning() const", [](P& p) { p.G().Panning(); }),
    Op("TExStringGrid::ScrollType() const", [](P& p) { p.G().ScrollType(); }),
    Op("TExStringGrid::SetScrollType(TScrollType)", [](P& p) { p.G().SetScrollType(TScrollType{}); }),
    Op("TExStringGrid::ScrollColor() const", [](P& p) { p.G().ScrollColor(); }),
    Op("TExStringGrid::SetScrollColor(TColor)", [](P& p) { p.G().SetScrollColor(clRed); }),
    Op("TExStringGrid::ScrollHints() const", [](P& p) { p.G().ScrollHints(); }),
    Op("TExStringGrid::SetScrollHints(TScrollHintType)", [](P& p) { p.G().SetScrollHints(TScrollHintType{}); }),
    Op("TExStringGrid::ScrollSynch() const", [](P& p) { p.G().ScrollSynch(); }),
    Op("TExStringGrid::SetScrollSynch(bool)", [](P& p) { p.G().SetScrollSynch(true); }),
    Op("TExStringGrid::ScrollWidth() const", [](P& p) { p.G().ScrollWidth(); }),
    Op("TExStringGrid::SetScrollWidth(int)", [](P& p) { p.G().SetScrollWidth(20); }),
    Op("TExStringGrid::IsFlat() const", [](P& p) { p.G().IsFlat(); }),
    Op("TExStringGrid::InitFlatScrollBars()", [](P& p) { p.G().InitFlatScrollBars(); }),
    Op("TExStringGrid::DoneFlatScrollBars()", [](P& p) { p.G().DoneFlatScrollBars(); }),
    Op("TExStringGrid::FlatSetScrollInfo(int, const SCROLLINFO&, bool)", [](P& p) { p.G().FlatSetScrollInfo(1, SCROLLINFO{}, true); }),
    Op("TExStringGrid::FlatSetScrollProp(Cardinal, std::intptr_t, bool)", [](P& p) { p.G().FlatSetScrollProp(0, 1, true); }),
    Op("TExStringGrid::FlatShowScrollBar(int, bool)", [](P& p) { p.G().FlatShowScrollBar(1, true); }),
    Op("TExStringGrid::SyncFlatVScroll()", [](P& p) { p.G().SyncFlatVScroll(); }),
    Op("TExStringGrid::SyncFlatHScroll()", [](P& p) { p.G().SyncFlatHScroll(); }),
    Op("TExStringGrid::ApplyScrollType()", [](P& p) { p.G().ApplyScrollType(); }),
    Op("TExStringGrid::ApplyScrollColor()", [](P& p) { p.G().ApplyScrollColor(); }),
    Op("TExStringGrid::ApplyScrollWidth()", [](P& p) { p.G().ApplyScrollWidth(); }),
    Op("TExStringGrid::ApplyFlatScrollStyle()", [](P& p) { p.G().ApplyFlatScrollStyle(); }),
    Op("TExStringGrid::ApplyFlatScrollColor()", [](P& p) { p.G().ApplyFlatScrollColor(); }),
    Op("TExStringGrid::ApplyFlatScrollWidth()", [](P& p) { p.G().ApplyFlatScrollWidth(); }),
    Op("TExStringGrid::UpdateFlatScrollBars()", [](P& p) { p.G().UpdateFlatScrollBars(); }),
    Op("TExStringGrid::CreateScrollControls()", [](P& p) { p.G().CreateScrollControls(); }),
    Op("TExStringGrid::VertScrollControl() const", [](P& p) { p.G().VertScrollControl(); }),
    Op("TExStringGrid::HorzScrollControl() const", [](P& p) { p.G().HorzScrollControl(); }),
    Op("TExStringGrid::ShowEditProcess() const", [](P& p) { p.G().ShowEditProcess(); }),
    Op("TExStringGrid::SetShowEditProcess(bool)", [](P& p) { p.G().SetShowEditProcess(true); }),
    Field("TExStringGrid::OnCanEditCell", [](P& p) { Touch(p.G().OnCanEditCell); }),
    Field("TExStringGrid::OnGetEditorType", [](P& p) { Touch(p.G().OnGetEditorType); }),
    Field("TExStringGrid::OnRowChanging", [](P& p) { Touch(p.G().OnRowChanging); }),
    Field("TExStringGrid::OnColChanging", [](P& p) { Touch(p.G().OnColChanging); }),
    Field("TExStringGrid::OnCellChanging", [](P& p) { Touch(p.G().OnCellChanging); }),
    Field("TExStringGrid::OnRowUpdate", [](P& p) { Touch(p.G().OnRowUpdate); }),
    Field("TExStringGrid::OnRowChanged", [](P& p) { Touch(p.G().OnRowChanged); }),
    Field("TExStringGrid::OnEditingDone", [](P& p) { Touch(p.G().OnEditingDone); }),
    Field("TExStringGrid::OnEditCellDone", [](P& p) { Touch(p.G().OnEditCellDone); }),
    Field("TExStringGrid::OnEditChange", [](P& p) { Touch(p.G().OnEditChange); }),
    Field("TExStringGrid::OnComboChange", [](P& p) { Touch(p.G().OnComboChange); }),
    Field("TExStringGrid::OnComboObjectChange", [](P& p) { Touch(p.G().OnComboObjectChange); }),
    Field("TExStringGrid::OnComboDropDown", [](P& p) { Touch(p.G().OnComboDropDown); }),
    Field("TExStringGrid::OnComboCloseUp", [](P& p) { Touch(p.G().OnComboCloseUp); }),
    Field("TExStringGrid::OnSelectionChanged", [](P& p) { Touch(p.G().OnSelectionChanged); }),
    Field("TExStringGrid::OnAutoAdvance", [](P& p) { Touch(p.G().OnAutoAdvance); }),
    Field("TExStringGrid::OnGetEditorPropInt", [](P& p) { Touch(p.G().OnGetEditorPropInt); }),
    Field("TExStringGrid::OnGetEditorProp", [](P& p) { Touch(p.G().OnGetEditorProp); }),
    Field("TExStringGrid::OnCellValidate", [](P& p) { Touch(p.G().OnCellValidate); }),
    Field("TExStringGrid::OnCellValidateWide", [](P& p) { Touch(p.G().OnCellValidateWide); }),
    Field("TExStringGrid::OnCheckBoxChange", [](P& p) { Touch(p.G().OnCheckBoxChange); }),
    Field("TExStringGrid::OnCheckBoxClick", [](P& p) { Touch(p.G().OnCheckBoxClick); }),
    Field("TExStringGrid::OnCanClickCell", [](P& p) { Touch(p.G().OnCanClickCell); }),
    Field("TExStringGrid::OnClickCell", [](P& p) { Touch(p.G().OnClickCell); }),
    Field("TExStringGrid::OnDblClickCell", [](P& p) { Touch(p.G().OnDblClickCell); }),
    Field("TExStringGrid::OnGetCheckTrue", [](P& p) { Touch(p.G().OnGetCheckTrue); }),
    Field("TExStringGrid::OnGetCheckFalse", [](P& p) { Touch(p.G().OnGetCheckFalse); }),
    Field("TExStringGrid::OnCellsChanged", [](P& p) { Touch(p.G().OnCellsChanged); }),
    Field("TExStringGrid::OnUpdateColumnSize", [](P& p) { Touch(p.G().OnUpdateColumnSize); }),
    Field("TExStringGrid::OnPainted", [](P& p) { Touch(p.G().OnPainted); }),
    Field("TExStringGrid::OnGridHint", [](P& p) { Touch(p.G().OnGridHint); }),
    Field("TExStringGrid::OnRightClickCell", [](P& p) { Touch(p.G().OnRightClickCell); }),
    Field("TExStringGrid::OnColumnSizing", [](P& p) { Touch(p.G().OnColumnSizing); }),
    Field("TExStringGrid::OnRowSizing", [](P& p) { Touch(p.G().OnRowSizing); }),
    Field("TExStringGrid::OnColumnSize", [](P& p) { Touch(p.G().OnColumnSize); }),
    Field("TExStringGrid::OnRowSize", [](P& p) { Touch(p.G().OnRowSize); }),
    Field("TExStringGrid::OnEndColumnSize", [](P& p) { Touch(p.G().OnEndColumnSize); }),
    Field("TExStringGrid::OnEndRowSize", [](P& p) { Touch(p.G().OnEndRowSize); }),
    Field("TExStringGrid::OnCheckBoxMouseUp", [](P& p) { Touch(p.G().OnCheckBoxMouseUp); }),
    Field("TExStringGrid::OnScrollHint", [](P& p) { Touch(p.G().OnScrollHint); }),
    Field("TExStringGrid::OnCustomCompare", [](P& p) { Touch(p.G().OnCustomCompare); }),
    Field("TExStringGrid::OnRawCompare", [](P& p) { Touch(p.G().OnRawCompare); }),
    Field("TExStringGrid::OnGetFormat", [](P& p) { Touch(p.G().OnGetFormat); }),
    Field("TExStringGrid::OnCanSort", [](P& p) { Touch(p.G().OnCanSort); }),
    Field("TExStringGrid::OnClickSort", [](P& p) { Touch(p.G().OnClickSort); }),
    Field("TExStringGrid::OnCanShowFixedDropDown", [](P& p) { Touch(p.G().OnCanShowFixedDropDown); }),
    Field("TExStringGrid::OnFixedDropDownClick", [](P& p) { Touch(p.G().OnFixedDropDownClick); }),
    Op("TExStringGrid::FixedDropDownMenu() const", [](P& p) { p.G().FixedDropDownMenu(); }),
    Op("TExStringGrid::SetFixedDropDownMenu(TPopupMenu*)", [](P& p) { p.G().SetFixedDropDownMenu(nullptr); }),
    Field("TExStringGrid::OnColumnMove", [](P& p) { Touch(p.G().OnColumnMove); }),
    Field("TExStringGrid::OnRowMove", [](P& p) { Touch(p.G().OnRowMove); }),
    Field("TExStringGrid::OnColumnMoving", [](P& p) { Touch(p.G().OnColumnMoving); }),
    Field("TExStringGrid::OnRowMoving", [](P& p) { Touch(p.G().OnRowMoving); }),
    Field("TExStringGrid::OnDragScroll", [](P& p) { Touch(p.G().OnDragScroll); }),
    Field("TExStringGrid::OnGetColumnFilter", [](P& p) { Touch(p.G().OnGetColumnFilter); }),
    Field("TExStringGrid::OnGetCellColor", [](P& p) { Touch(p.G().OnGetCellColor); }),
    Field("TExStringGrid::OnGetCellPrintColor", [](P& p) { Touch(p.G().OnGetCellPrintColor); }),
    Field("TExStringGrid::OnGetCellGradient", [](P& p) { Touch(p.G().OnGetCellGradient); }),
    Field("TExStringGrid::OnGetAlignment", [](P& p) { Touch(p.G().OnGetAlignment); }),
    Field("TExStringGrid::OnGetFloatFormat", [](P& p) { Touch(p.G().OnGetFloatFormat); }),
    Field("TExStringGrid::OnCustomCellBkgDraw", [](P& p) { Touch(p.G().OnCustomCellBkgDraw); }),
    Field("TExStringGrid::OnCustomCellDraw", [](P& p) { Touch(p.G().OnCustomCellDraw); }),
    Field("TExStringGrid::OnCustomCellSize", [](P& p) { Touch(p.G().OnCustomCellSize); }),
    Field("TExStringGrid::OnStartBlockFocus", [](P& p) { Touch(p.G().OnStartBlockFocus); }),
    Field("TExStringGrid::OnEndBlockFocus", [](P& p) { Touch(p.G().OnEndBlockFocus); }),
    Op("TExStringGrid::CellAlignment(int, int, TVAlignment*)", [](P& p) { p.G().CellAlignment(p.Col(), p.Row(), nullptr); }),
    Field("TExStringGrid::OnClipboardCut", [](P& p) { Touch(p.G().OnClipboardCut); }),
    Field("TExStringGrid::OnClipboardCopy", [](P& p) { Touch(p.G().OnClipboardCopy); }),
    Field("TExStringGrid::OnClipboardPaste", [](P& p) { Touch(p.G().OnClipboardPaste); }),
    Field("TExStringGrid::OnClipboardBeforePasteCell", [](P& p) { Touch(p.G().OnClipboardBeforePasteCell); }),
    Field("TExStringGrid::OnClipboardAfterPasteCell", [](P& p) { Touch(p.G().OnClipboardAfterPasteCell); }),
    Field("TExStringGrid::OnCanAddRow", [](P& p) { Touch(p.G().OnCanAddRow); }),
    Field("TExStringGrid::OnAutoAddRow", [](P& p) { Touch(p.G().OnAutoAddRow); }),
    Field("TExStringGrid::OnCanInsertRow", [](P& p) { Touch(p.G().OnCanInsertRow); }),
    Field("TExStringGrid::OnAutoInsertRow", [](P& p) { Touch(p.G().OnAutoInsertRow); }),
    Field("TExStringGrid::OnAutoInsertCol", [](P& p) { Touch(p.G().OnAutoInsertCol); }),
    Field("TExStringGrid::OnCanDeleteRow", [](P& p) { Touch(p.G().OnCanDeleteRow); }),
    Field("TExStringGrid::OnAutoDeleteRow", [](P& p) { Touch(p.G().OnAutoDeleteRow); }),
    Field("TExStringGrid::OnIsFixedCell", [](P& p) { Touch(p.G().OnIsFixedCell); }),
    Field("TExStringGrid::OnHasComboBox", [](P& p) { Touch(p.G().OnHasComboBox); }),
    Field("TExStringGrid::OnHasSpinEdit", [](P& p) { Touch(p.G().OnHasSpinEdit); }),
    Field("TExStringGrid::OnGetCellCursor", [](P& p) { Touch(p.G().OnGetCellCursor); }),
    Field("TExStringGrid::OnColorSelect", [](P& p) { Touch(p.G().OnColorSelect); }),
    Field("TExStringGrid::OnImageSelect", [](P& p) { Touch(p.G().OnImageSelect); }),
    Op("TExStringGrid::IsPasswordCell(int, int)", [](P& p) { p.G().IsPasswordCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::FindParentForm(TControl*)", [](P& p) { p.G().FindParentForm(nullptr); }),
    Op("TExStringGrid::AppendRowOnArrowDown()", [](P& p) { p.G().AppendRowOnArrowDown(); })
        .Refuses([](TPriceRun&) { return String(Refused); }),
    Field("TExStringGrid::wheelmsg", [](P& p) { Touch(p.G().wheelmsg); }),
    Field("TExStringGrid::wheelscrl", [](P& p) { Touch(p.G().wheelscrl); }),
    Field("TExStringGrid::wheelpan", [](P& p) { Touch(p.G().wheelpan); }),
    Field("TExStringGrid::wheelpanpos", [](P& p) { Touch(p.G().wheelpanpos); }),
    Field("TExStringGrid::wheeltimer", [](P& p) { Touch(p.G().wheeltimer); }),
    Field("TExStringGrid::prevcurs", [](P& p) { Touch(p.G().prevcurs); }),
    Field("TExStringGrid::Clickposx", [](P& p) { Touch(p.G().Clickposx); }),
    Field("TExStringGrid::Clickposy", [](P& p) { Touch(p.G().Clickposy); }),
    Field("TExStringGrid::Colclicked", [](P& p) { Touch(p.G().Colclicked); }),
    Field("TExStringGrid::Rowclicked", [](P& p) { Touch(p.G().Rowclicked); }),
    Field("TExStringGrid::Colclickedsize", [](P& p) { Touch(p.G().Colclickedsize); }),
    Field("TExStringGrid::Rowclickedsize", [](P& p) { Touch(p.G().Rowclickedsize); }),
    Field("TExStringGrid::Clickposdx", [](P& p) { Touch(p.G().Clickposdx); }),
    Field("TExStringGrid::Clickposdy", [](P& p) { Touch(p.G().Clickposdy); }),
    Field("TExStringGrid::Movecell", [](P& p) { Touch(p.G().Movecell); }),
    Field("TExStringGrid::MoveOfsX", [](P& p) { Touch(p.G().MoveOfsX); }),
    Field("TExStringGrid::MoveOfsY", [](P& p) { Touch(p.G().MoveOfsY); }),
    Field("TExStringGrid::ColSized", [](P& p) { Touch(p.G().ColSized); }),
    Field("TExStringGrid::Rowsized", [](P& p) { Touch(p.G().Rowsized); }),
    Op("TExStringGrid::HoverButton() const", [](P& p) { p.G().HoverButton(); }),
    Op("TExStringGrid::PushedCellButton() const", [](P& p) { p.G().PushedCellButton(); }),
    Op("TExStringGrid::FixedAsButtons() const", [](P& p) { p.G().FixedAsButtons(); }),
    Op("TExStringGrid::SetFixedAsButtons(bool)", [](P& p) { p.G().SetFixedAsButtons(true); }),
    Op("TExStringGrid::FixedCellPushed() const", [](P& p) { p.G().FixedCellPushed(); }),
    Op("TExStringGrid::GetCellButtonRect(int, int)", [](P& p) { p.G().GetCellButtonRect(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetRowSelect(int, bool)", [](P& p) { p.G().SetRowSelect(p.Row(), true); }),
    Op("TExStringGrid::GetColSelect(int)", [](P& p) { p.G().GetColSelect(p.Col()); }),
    Op("TExStringGrid::ColSelect(int)", [](P& p) { p.G().ColSelect(p.Col()); }),
    Op("TExStringGrid::SetColSelect(int, bool)", [](P& p) { p.G().SetColSelect(p.Col(), true); }),
    Op("TExStringGrid::UnSelectRows(int, int)", [](P& p) { p.G().UnSelectRows(p.Row(), 1); }),
    Op("TExStringGrid::UnSelectCols(int, int)", [](P& p) { p.G().UnSelectCols(p.Col(), 1); }),
    Op("TExStringGrid::ClearRowSelect()", [](P& p) { p.G().ClearRowSelect(); }),
    Op("TExStringGrid::ClearColSelect()", [](P& p) { p.G().ClearColSelect(); }),
    Op("TExStringGrid::SelectRowsFromSelection(bool)", [](P& p) { p.G().SelectRowsFromSelection(true); }),
    Op("TExStringGrid::SelectColsFromSelection(bool)", [](P& p) { p.G().SelectColsFromSelection(true); }),
    Op("TExStringGrid::RowSelectCount()", [](P& p) { p.G().RowSelectCount(); }),
    Op("TExStringGrid::ColSelectCount()", [](P& p) { p.G().ColSelectCount(); }),
    Op("TExStringGrid::SelectedRowCount()", [](P& p) { p.G().SelectedRowCount(); }),
    Op("TExStringGrid::SelectedColCount()", [](P& p) { p.G().SelectedColCount(); }),
    Op("TExStringGrid::SelectedRow(int)", [](P& p) { p.G().SelectedRow(p.Row()); }),
    Op("TExStringGrid::SelectedCells(int, int)", [](P& p) { p.G().SelectedCells(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetSelectedCells(int, int, bool)", [](P& p) { p.G().SetSelectedCells(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::SelectedCellsCount()", [](P& p) { p.G().SelectedCellsCount(); }),
    // The grid as loaded has no cell selected apart: the last one is, first.
    Op("TExStringGrid::SelectedCell(int)", [](P& p) {
        p.G().SetSelectedCells(p.Col(), p.Row(), true);
        // Index 0 is the first selected cell, the one just marked.
        p.G().SelectedCell(0);
    }),
    Op("TExStringGrid::ClearSelectedCells()", [](P& p) { p.G().ClearSelectedCells(); }),
    Op("TExStringGrid::FocusCell(int, int)", [](P& p) { p.G().FocusCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::GotoCell(int, int)", [](P& p) { p.G().GotoCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::SelectRange(int, int, int, int)", [](P& p) { p.G().SelectRange(p.Col(), p.Col(), p.Row(), p.Row()); }),
    Op("TExStringGrid::SelChange() const", [](P& p) { p.G().SelChange(); }),
    Op("TExStringGrid::RowModified(int) const", [](P& p) { p.G().RowModified(p.Row()); }),
    Op("TExStringGrid::SetRowModified(int, bool)", [](P& p) { p.G().SetRowModified(p.Row(), true); }),
    Op("TExStringGrid::ModifiedRowCount() const", [](P& p) { p.G().ModifiedRowCount(); }),
    Op("TExStringGrid::ClearModifiedRows()", [](P& p) { p.G().ClearModifiedRows(); }),
    Op("TExStringGrid::ShowModified()", [](P& p) { p.G().ShowModified(); }),
    Op("TExStringGrid::SetShowModified(const TShowModified&)", [](P& p) { p.G().SetShowModified(TShowModified{}); }),
    Op("TExStringGrid::MergeColumnCells(int, bool)", [](P& p) { p.G().MergeColumnCells(p.Col(), true); })
        .Refuses([](TPriceRun& R) {
            // The empty cells from the first data row on join as one; a text in the last row ends them above it.
            const long long rows = R.Rows() - 1LL - (HoldsLastCell(R) ? 1 : 0);
            // Worked for Two: 16777216 - 1 - 1 = 16777214 rows, since the last row's text ends the
            // run, and 33554428 cells. On Tall8, with no text in its last row: 16777215 rows and
            // 134217720 cells. The text is formed whatever the size.
            return Made(u"merging ", rows, rows * R.Cols(), R.Cols());
        }),
    Op("TExStringGrid::MergeRowCells(int, bool)", [](P& p) { p.G().MergeRowCells(p.Row(), true); })
        .Refuses(MergingLastRow),
    Op("TExStringGrid::SplitColumnCells(int)", [](P& p) { p.G().SplitColumnCells(p.Col()); }),
    Op("TExStringGrid::SplitRowCells(int)", [](P& p) { p.G().SplitRowCells(p.Row()); }),
    Op("TExStringGrid::SplitAllCells()", [](P& p) { p.G().SplitAllCells(); }),
    Op("TExStringGrid::MergeCols(int, int, const String&)", [](P& p) { p.G().MergeCols(p.Col(), p.Col(), u"x"); }),
    Op("TExStringGrid::MergedColumns()", [](P& p) { p.G().MergedColumns(); }),
    Field("TExStringGrid::OnRowDisjunctSelect", [](P& p) { Touch(p.G().OnRowDisjunctSelect); }),
    Field("TExStringGrid::OnRowDisjunctSelected", [](P& p) { Touch(p.G().OnRowDisjunctSelected); }),
    Op("TExStringGrid::SpinEdit()", [](P& p) { p.G().SpinEdit(); }),
    Op("TExStringGrid::EditBtn()", [](P& p) { p.G().EditBtn(); }),
    Op("TExStringGrid::UnitEditBtn()", [](P& p) { p.G().UnitEditBtn(); }),
    Op("TExStringGrid::BtnEdit()", [](P& p) { p.G().BtnEdit(); }),
    Op("TExStringGrid::BtnUnitEdit()", [](P& p) { p.G().BtnUnitEdit(); }),
    Op("TExStringGrid::EditCheck()", [](P& p) { p.G().EditCheck(); }),
    Op("TExStringGrid::GridButton()", [](P& p) { p.G().GridButton(); }),
    Op("TExStringGrid::GetEditDate()", [](P& p) { p.G().GetEditDate(); }),
    Op("TExStringGrid::GetDatePickerEditor()", [](P& p) { p.G().GetDatePickerEditor(); }),
    Op("TExStringGrid::DateAndTimePicker()", [](P& p) { p.G().DateAndTimePicker(); }),
    Op("TExStringGrid::EditLink() const", [](P& p) { p.G().EditLink(); }),
    Op("TExStringGrid::SetEditLink(TEditLink*)", [](P& p) { p.G().SetEditLink(nullptr); }),
    Op("TExStringGrid::TrackbarDropDown()", [](P& p) { p.G().TrackbarDropDown(); }),
    Op("TExStringGrid::MemoDropDown()", [](P& p) { p.G().MemoDropDown(); }),
    Op("TExStringGrid::CalculatorDropDown()", [](P& p) { p.G().CalculatorDropDown(); }),
    Op("TExStringGrid::TimePickerDropDown()", [](P& p) { p.G().TimePickerDropDown(); }),
    Op("TExStringGrid::DetailPickerDropDown()", [](P& p) { p.G().DetailPickerDropDown(); }),
    Op("TExStringGrid::ImagePickerDropDown()", [](P& p) { p.G().ImagePickerDropDown(); }),
    Op("TExStringGrid::GridDropDown()", [](P& p) { p.G().GridDropDown(); }),
    Op("TExStringGrid::ExGridDropDown()", [](P& p) { p.G().ExGridDropDown(); }),
    Op("TExStringGrid::ColorPickerDropDown()", [](P& p) { p.G().ColorPickerDropDown(); }),
    Op("TExStringGrid::HandStyleToEditors(TGPKStyle)", [](P& p) { p.G().HandStyleToEditors(TGPKStyle{}); }),
    Op("TExStringGrid::HandTonesToEditors(const TColorTones&)", [](P& p) { p.G().HandTonesToEditors(TColorTones{}); }),
    Op("TExStringGrid::DoDropDownHeaderButtonClick(int)", [](P& p) { p.G().DoDropDownHeaderButtonClick(0); }),
    Op("TExStringGrid::DoDropDownFooterButtonClick(int)", [](P& p) { p.G().DoDropDownFooterButtonClick(0); }),
    Field("TExStringGrid::OnDropDownHeaderButtonClick", [](P& p) { Touch(p.G().OnDropDownHeaderButtonClick); }),
    Field("TExStringGrid::OnDropDownFooterButtonClick", [](P& p) { Touch(p.G().OnDropDownFooterButtonClick); }),
    Op("TExStringGrid::MemoDropDownToCell()", [](P& p) { p.G().MemoDropDownToCell(); }),
    Field("TExStringGrid::OnColorSelected", [](P& p) { Touch(p.G().OnColorSelected); }),
    Field("TExStringGrid::OnImageSelected", [](P& p) { Touch(p.G().OnImageSelected); }),
    Op("TExStringGrid::DoEllipsClick(const String&)", [](P& p) { p.G().DoEllipsClick(u"x"); }),
    Field("TExStringGrid::OnSpinClick", [](P& p) { Touch(p.G().OnSpinClick); }),
    Field("TExStringGrid::OnFloatSpinClick", [](P& p) { Touch(p.G().OnFloatSpinClick); }),
    Field("TExStringGrid::OnDateSpinClick", [](P& p) { Touch(p.G().OnDateSpinClick); }),
    Field("TExStringGrid::OnTimeSpinClick", [](P& p) { Touch(p.G().OnTimeSpinClick); }),
    Field("TExStringGrid::OnEllipsClick", [](P& p) { Touch(p.G().OnEllipsClick); }),
    Field("TExStringGrid::OnButtonClick", [](P& p) { Touch(p.G().OnButtonClick); }),
    Field("TExStringGrid::OnUnitChanged", [](P& p) { Touch(p.G().OnUnitChanged); }),
    Field("TExStringGrid::OnExpandClick", [](P& p) { Touch(p.G().OnExpandClick); }),
    Op("TExStringGrid::RichEdit()", [](P& p) { p.G().RichEdit(); }),
    Op("TExStringGrid::InplaceRichEdit()", [](P& p) { p.G().InplaceRichEdit(); }),
    Op("TExStringGrid::CellToRich(int, int, class TRichEdit*)", [](P& p) { p.G().CellToRich(p.Col(), p.Row(), &p.Rich()); }),
    Op("TExStringGrid::RichToString(TRichEdit*)", [](P& p) { p.G().RichToString(&p.Rich()); }),
    Op("TExStringGrid::RichToCell(int, int, TRichEdit*)", [](P& p) { p.G().RichToCell(p.Col(), p.Row(), &p.Rich()); }),
    Op("TExStringGrid::DrawCellRTF(int, int, TRect, TCanvas&)", [](P& p) { p.G().DrawCellRTF(p.Col(), p.Row(), Rect(0, 0, 64, 64), p.Canvas()); }),
    Op("TExStringGrid::SaveWithRTF() const", [](P& p) { p.G().SaveWithRTF(); }),
    Op("TExStringGrid::SetSaveWithRTF(bool)", [](P& p) { p.G().SetSaveWithRTF(true); }),
    Op("TExStringGrid::SaveVirtCells() const", [](P& p) { p.G().SaveVirtCells(); }),
    Op("TExStringGrid::SetSaveVirtCells(bool)", [](P& p) { p.G().SetSaveVirtCells(true); }),
    Op("TExStringGrid::SaveWithHTML() const", [](P& p) { p.G().SaveWithHTML(); }),
    Op("TExStringGrid::SetSaveWithHTML(bool)", [](P& p) { p.G().SetSaveWithHTML(true); }),
    Field("TExStringGrid::OnSaveCell", [](P& p) { Touch(p.G().OnSaveCell); }),
    Field("TExStringGrid::OnLoadCell", [](P& p) { Touch(p.G().OnLoadCell); }),
    Op("TExStringGrid::SelectionRTFKeep() const", [](P& p) { p.G().SelectionRTFKeep(); }),
    Op("TExStringGrid::SetSelectionRTFKeep(bool)", [](P& p) { p.G().SetSelectionRTFKeep(true); }),
    Op("TExStringGrid::GetCellTextSize(int, int, bool, bool)", [](P& p) { p.G().GetCellTextSize(p.Col(), p.Row(), true, true); }),
    Field("TExStringGrid::OnRichEditSelectionChange", [](P& p) { Touch(p.G().OnRichEditSelectionChange); }),
    Field("TExStringGrid::OnDatePickerCloseUp", [](P& p) { Touch(p.G().OnDatePickerCloseUp); }),
    Field("TExStringGrid::OnCustomStrToDate", [](P& p) { Touch(p.G().OnCustomStrToDate); }),
    Field("TExStringGrid::OnDatePickerDropDown", [](P& p) { Touch(p.G().OnDatePickerDropDown); }),
    Field("TExStringGrid::OnDateTimeChange", [](P& p) { Touch(p.G().OnDateTimeChange); }),
    Op("TExStringGrid::CellNode()", [](P& p) { p.G().CellNode(); }),
    Op("TExStringGrid::BackGround()", [](P& p) { p.G().BackGround(); }),
    Op("TExStringGrid::InNodeClickArea(int, int)", [](P& p) { p.G().InNodeClickArea(p.Row(), p.Col()); }),
    Op("TExStringGrid::PaintEmptyArea()", [](P& p) { p.G().PaintEmptyArea(); }),
    Field("TExStringGrid::OnBeforeExpandNode", [](P& p) { Touch(p.G().OnBeforeExpandNode); }),
    Field("TExStringGrid::OnBeforeContractNode", [](P& p) { Touch(p.G().OnBeforeContractNode); }),
    Field("TExStringGrid::OnExpandNode", [](P& p) { Touch(p.G().OnExpandNode); }),
    Field("TExStringGrid::OnContractNode", [](P& p) { Touch(p.G().OnContractNode); }),
    Op("TExStringGrid::StartCellControl(const String&, const String&, const String&, const String&, TRect, int, int, int)", [](P& p) { p.G().StartCellControl(u"x", u"x", u"x", u"x", Rect(0, 0, 64, 64), p.Row(), p.Col(), p.Col()); }),
    Op("TExStringGrid::EndCellControl(TObject*)", [](P& p) { p.G().EndCellControl(nullptr); }),
    Op("TExStringGrid::ControlComboSelect(TObject*)", [](P& p) { p.G().ControlComboSelect(nullptr); }),
    Op("TExStringGrid::ActivateCellControl(int, int, const String&)", [](P& p) { p.G().ActivateCellControl(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::FixedCellEdit(int, int)", [](P& p) { p.G().FixedCellEdit(p.Col(), p.Row()); }),
    Op("TExStringGrid::FixedEditChange(TObject*)", [](P& p) { p.G().FixedEditChange(nullptr); }),
    Op("TExStringGrid::DoFixedEdit(int, int, TGridFixedCellEditor&, TStringList&)", [](P& p) { TGridFixedCellEditor v0{}; TStringList v1{}; p.G().DoFixedEdit(p.Col(), p.Row(), v0, v1); }),
    Op("TExStringGrid::ControlEdit()", [](P& p) { p.G().ControlEdit(); }),
    Op("TExStringGrid::ControlCombo()", [](P& p) { p.G().ControlCombo(); }),
    Op("TExStringGrid::EditTrans()", [](P& p) { p.G().EditTrans(); }),
    Op("TExStringGrid::ComboTrans()", [](P& p) { p.G().ComboTrans(); }),
    Op("TExStringGrid::CtrlEditing() const", [](P& p) { p.G().CtrlEditing(); }),
    Op("TExStringGrid::CtrlDown() const", [](P& p) { p.G().CtrlDown(); }),
    Op("TExStringGrid::CtrlXY() const", [](P& p) { p.G().CtrlXY(); }),
    Field("TExStringGrid::OnControlClick", [](P& p) { Touch(p.G().OnControlClick); }),
    Field("TExStringGrid::OnControlEditDone", [](P& p) { Touch(p.G().OnControlEditDone); }),
    Field("TExStringGrid::OnControlComboList", [](P& p) { Touch(p.G().OnControlComboList); }),
    Field("TExStringGrid::OnControlComboSelect", [](P& p) { Touch(p.G().OnControlComboSelect); }),
    Field("TExStringGrid::OnFixedEdit", [](P& p) { Touch(p.G().OnFixedEdit); }),
    Op("TExStringGrid::GPKGradientFrom() const", [](P& p) { p.G().GPKGradientFrom(); }),
    Op("TExStringGrid::SetGPKGradientFrom(TColor)", [](P& p) { p.G().SetGPKGradientFrom(clRed); }),
    Op("TExStringGrid::GPKGradientTo() const", [](P& p) { p.G().GPKGradientTo(); }),
    Op("TExStringGrid::SetGPKGradientTo(TColor)", [](P& p) { p.G().SetGPKGradientTo(clRed); }),
    Op("TExStringGrid::GPKGradientMirrorFrom() const", [](P& p) { p.G().GPKGradientMirrorFrom(); }),
    Op("TExStringGrid::SetGPKGradientMirrorFrom(TColor)", [](P& p) { p.G().SetGPKGradientMirrorFrom(clRed); }),
    Op("TExStringGrid::GPKGradientMirrorTo() const", [](P& p) { p.G().GPKGradientMirrorTo(); }),
    Op("TExStringGrid::SetGPKGradientMirrorTo(TColor)", [](P& p) { p.G().SetGPKGradientMirrorTo(clRed); }),
    Op("TExStringGrid::RowIndicator()", [](P& p) { p.G().RowIndicator(); }),
    Op("TExStringGrid::SetRowIndicator(const TBitmap&)", [](P& p) { p.G().SetRowIndicator(TBitmap{}); }),
    Field("TExStringGrid::OnGetCellBorder", [](P& p) { Touch(p.G().OnGetCellBorder); }),
    Field("TExStringGrid::OnGetCellBorderProp", [](P& p) { Touch(p.G().OnGetCellBorderProp); }),
    Op("TExStringGrid::Multilinecells() const", [](P& p) { p.G().Multilinecells(); }),
    Op("TExStringGrid::SetMultilinecells(bool)", [](P& p) { p.G().SetMultilinecells(true); }),
    Op("TExStringGrid::EnhTextSize() const", [](P& p) { p.G().EnhTextSize(); }),
    Op("TExStringGrid::SetEnhTextSize(bool)", [](P& p) { p.G().SetEnhTextSize(true); }),
    Op("TExStringGrid::URLShow() const", [](P& p) { p.G().URLShow(); }),
    Op("TExStringGrid::SetURLShow(bool)", [](P& p) { p.G().SetURLShow(true); }),
    Op("TExStringGrid::URLShowInText() const", [](P& p) { p.G().URLShowInText(); }),
    Op("TExStringGrid::SetURLShowInText(bool)", [](P& p) { p.G().SetURLShowInText(true); }),
    Op("TExStringGrid::URLFull() const", [](P& p) { p.G().URLFull(); }),
    Op("TExStringGrid::SetURLFull(bool)", [](P& p) { p.G().SetURLFull(true); }),
    Op("TExStringGrid::URLEdit() const", [](P& p) { p.G().URLEdit(); }),
    Op("TExStringGrid::SetURLEdit(bool)", [](P& p) { p.G().SetURLEdit(true); }),
    Op("TExStringGrid::URLColor() const", [](P& p) { p.G().URLColor(); }),
    Op("TExStringGrid::SetURLColor(TColor)", [](P& p) { p.G().SetURLColor(clRed); }),
    Op("TExStringGrid::PasswordChar() const", [](P& p) { p.G().PasswordChar(); }),
    Op("TExStringGrid::SetPasswordChar(Char)", [](P& p) { p.G().SetPasswordChar(Char{}); }),
    Op("TExStringGrid::SelectionRectangle() const", [](P& p) { p.G().SelectionRectangle(); }),
    Op("TExStringGrid::SetSelectionRectangle(bool)", [](P& p) { p.G().SetSelectionRectangle(true); }),
    Op("TExStringGrid::SelectionRectangleColor() const", [](P& p) { p.G().SelectionRectangleColor(); }),
    Op("TExStringGrid::SetSelectionRectangleColor(TColor)", [](P& p) { p.G().SetSelectionRectangleColor(clRed); }),
    Op("TExStringGrid::SelectionResizer() const", [](P& p) { p.G().SelectionResizer(); }),
    Op("TExStringGrid::SetSelectionResizer(bool)", [](P& p) { p.G().SetSelectionResizer(true); }),
    Op("TExStringGrid::XYOffsetTopLeftOnly() const", [](P& p) { p.G().XYOffsetTopLeftOnly(); }),
    Op("TExStringGrid::SetXYOffsetTopLeftOnly(bool)", [](P& p) { p.G().SetXYOffsetTopLeftOnly(true); }),
    Op("TExStringGrid::EnableHTML() const", [](P& p) { p.G().EnableHTML(); }),
    Op("TExStringGrid::SetEnableHTML(bool)", [](P& p) { p.G().SetEnableHTML(true); }),
    Op("TExStringGrid::GridTextKind(const String&) const", [](P& p) { p.G().GridTextKind(u"x"); }),
    Op("TExStringGrid::URLUnderlineOnHover() const", [](P& p) { p.G().URLUnderlineOnHover(); }),
    Op("TExStringGrid::SetURLUnderlineOnHover(bool)", [](P& p) { p.G().SetURLUnderlineOnHover(true); }),
    Op("TExStringGrid::HoverCell() const", [](P& p) { p.G().HoverCell(); }),
    Op("TExStringGrid::HoverLink() const", [](P& p) { p.G().HoverLink(); }),
    Op("TExStringGrid::EnableBlink() const", [](P& p) { p.G().EnableBlink(); }),
    Op("TExStringGrid::SetEnableBlink(bool)", [](P& p) { p.G().SetEnableBlink(true); }),
    Op("TExStringGrid::GridBlink() const", [](P& p) { p.G().GridBlink(); }),
    Field("TExStringGrid::OnIsPasswordCell", [](P& p) { Touch(p.G().OnIsPasswordCell); }),
    Field("TExStringGrid::OnGetWordWrap", [](P& p) { Touch(p.G().OnGetWordWrap); }),
    Op("TExStringGrid::AddColorComment(int, int, const String&, TColor)", [](P& p) { p.G().AddColorComment(p.Col(), p.Row(), u"x", clRed); }),
    Op("TExStringGrid::RowEnabled(int) const", [](P& p) { p.G().RowEnabled(p.Row()); }),
    Op("TExStringGrid::SetRowEnabled(int, bool)", [](P& p) { p.G().SetRowEnabled(p.Row(), true); }),
    Op("TExStringGrid::UseEnabledRows() const", [](P& p) { p.G().UseEnabledRows(); }),
    Op("TExStringGrid::UseDisabledFont() const", [](P& p) { p.G().UseDisabledFont(); }),
    Op("TExStringGrid::SetUseDisabledFont(bool)", [](P& p) { p.G().SetUseDisabledFont(true); }),
    Op("TExStringGrid::NoImageAndText() const", [](P& p) { p.G().NoImageAndText(); }),
    Op("TExStringGrid::SetNoImageAndText(bool)", [](P& p) { p.G().SetNoImageAndText(true); }),
    Op("TExStringGrid::AddMarker(int, int, int, int)", [](P& p) { p.G().AddMarker(p.Col(), p.Row(), 0, 1); }),
    Op("TExStringGrid::GetMarker(int, int, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.G().GetMarker(p.Col(), p.Row(), v0, v1); }),
    Op("TExStringGrid::RemoveMarker(int, int)", [](P& p) { p.G().RemoveMarker(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveAllMarkers()", [](P& p) { p.G().RemoveAllMarkers(); }),
    Op("TExStringGrid::FocusHelper()", [](P& p) { p.G().FocusHelper(); }),
    Op("TExStringGrid::SelectionColorTo() const", [](P& p) { p.G().SelectionColorTo(); }),
    Op("TExStringGrid::SetSelectionColorTo(TColor)", [](P& p) { p.G().SetSelectionColorTo(clRed); }),
    Op("TExStringGrid::SelectionMirrorColor() const", [](P& p) { p.G().SelectionMirrorColor(); }),
    Op("TExStringGrid::SetSelectionMirrorColor(TColor)", [](P& p) { p.G().SetSelectionMirrorColor(clRed); }),
    Op("TExStringGrid::SelectionMirrorColorTo() const", [](P& p) { p.G().SelectionMirrorColorTo(); }),
    Op("TExStringGrid::SetSelectionMirrorColorTo(TColor)", [](P& p) { p.G().SetSelectionMirrorColorTo(clRed); }),
    Op("TExStringGrid::SetStyle(TGPKStyle)", [](P& p) { p.G().SetStyle(TGPKStyle{}); }),
    Op("TExStringGrid::SetComponentStyle(TGPKStyle)", [](P& p) { p.G().SetComponentStyle(TGPKStyle{}); }),
    Op("TExStringGrid::Style() const", [](P& p) { p.G().Style(); }),
    Op("TExStringGrid::SetTheme(TXPColorScheme)", [](P& p) { p.G().SetTheme(TXPColorScheme{}); }),
    Op("TExStringGrid::SetColorTones(const TColorTones&)", [](P& p) { p.G().SetColorTones(TColorTones{}); }),
    Op("TExStringGrid::ColorTones() const", [](P& p) { p.G().ColorTones(); }),
    Op("TExStringGrid::LookToString(TGridLook)", [](P& p) { p.G().LookToString(TGridLook{}); }),
    Op("TExStringGrid::LookToCaption(TGridLook)", [](P& p) { p.G().LookToCaption(TGridLook{}); }),
    Op("TExStringGrid::AutoThemeAdapt() const", [](P& p) { p.G().AutoThemeAdapt(); }),
    Op("TExStringGrid::SetAutoThemeAdapt(bool)", [](P& p) { p.G().SetAutoThemeAdapt(true); }),
    // A whole background has no assignment of its own: its settings are set one by one.
    Op("TExStringGrid::SetBackGround(const TBackGround&)", [](P& p) { p.G().SetBackGround(p.Other().BackGround()); })
        .Refuses([](TPriceRun&) { return String(u"Cannot assign a TPersistent to a TPersistent"); }),
    Op("TExStringGrid::DrawBackGroundFixed(TCanvas&, TRect)", [](P& p) { p.G().DrawBackGroundFixed(p.Canvas(), Rect(0, 0, 64, 64)); }),
    Op("TExStringGrid::DrawBackGroundTiled(TCanvas&, TRect)", [](P& p) { p.G().DrawBackGroundTiled(p.Canvas(), Rect(0, 0, 64, 64)); }),
    Op("TExStringGrid::AddBitmap(int, int, TBitmap*, bool, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddBitmap(p.Col(), p.Row(), nullptr, true, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::CreateBitmap(int, int, bool, TCellHAlign, TCellVAlign)", [](P& p) { p.G().CreateBitmap(p.Col(), p.Row(), true, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::GetBitmap(int, int)", [](P& p) { p.G().GetBitmap(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasBitmap(int, int)", [](P& p) { p.G().HasBitmap(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveBitmap(int, int)", [](P& p) { p.G().RemoveBitmap(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddProgress(int, int, TColor, TColor)", [](P& p) { p.G().AddProgress(p.Col(), p.Row(), clRed, clRed); }),
    Op("TExStringGrid::AddProgressEx(int, int, TColor, TColor, TColor, TColor)", [](P& p) { p.G().AddProgressEx(p.Col(), p.Row(), clRed, clRed, clRed, clRed); }),
    Op("TExStringGrid::AddProgressFormatted(int, int, TColor, TColor, TColor, TColor, const String&, int, int)", [](P& p) { p.G().AddProgressFormatted(p.Col(), p.Row(), clRed, clRed, clRed, clRed, u"x", 1, 1); }),
    Op("TExStringGrid::HasProgress(int, int)", [](P& p) { p.G().HasProgress(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveProgress(int, int)", [](P& p) { p.G().RemoveProgress(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddButton(int, int, int, int, const String&, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddButton(p.Col(), p.Row(), 1, 1, u"x", TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::AddBitButton(int, int, int, int, const String&, TBitmap*, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddBitButton(p.Col(), p.Row(), 1, 1, u"x", nullptr, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::CreateBitButton(int, int, int, int, const String&, TCellHAlign, TCellVAlign)", [](P& p) { p.G().CreateBitButton(p.Col(), p.Row(), 1, 1, u"x", TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::RemoveBitButton(int, int)", [](P& p) { p.G().RemoveBitButton(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasButton(int, int)", [](P& p) { p.G().HasButton(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetButtonText(int, int)", [](P& p) { p.G().GetButtonText(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetButtonText(int, int, const String&)", [](P& p) { p.G().SetButtonText(p.Col(), p.Row(), u"x"); }),
    Op("TExStringGrid::PushButton(int, int, bool)", [](P& p) { p.G().PushButton(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::RemoveButton(int, int)", [](P& p) { p.G().RemoveButton(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveAllButtons()", [](P& p) { p.G().RemoveAllButtons(); }),
    Op("TExStringGrid::AddRadio(int, int, int, int, TStringList*)", [](P& p) { p.G().AddRadio(p.Col(), p.Row(), 1, 0, nullptr); }),
    Op("TExStringGrid::CreateRadio(int, int, int, int)", [](P& p) { p.G().CreateRadio(p.Col(), p.Row(), 1, 0); }),
    Op("TExStringGrid::IsRadio(int, int)", [](P& p) { p.G().IsRadio(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetRadioIdx(int, int, int&)", [](P& p) { int v0 = 0; p.G().GetRadioIdx(p.Col(), p.Row(), v0); }),
    Op("TExStringGrid::SetRadioIdx(int, int, int)", [](P& p) { p.G().SetRadioIdx(p.Col(), p.Row(), 0); }),
    Op("TExStringGrid::GetRadioStrings(int, int)", [](P& p) { p.G().GetRadioStrings(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveRadio(int, int)", [](P& p) { p.G().RemoveRadio(p.Col(), p.Row()); }),
    Op("TExStringGrid::ToggleRadioGroup(int, int, bool)", [](P& p) { p.G().ToggleRadioGroup(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::RadioGroupClick(int, int, int, int)", [](P& p) { p.G().RadioGroupClick(p.Col(), p.Row(), 0, 0); }),
    Field("TExStringGrid::OnRadioClick", [](P& p) { Touch(p.G().OnRadioClick); }),
    Field("TExStringGrid::OnRadioButtonClick", [](P& p) { Touch(p.G().OnRadioButtonClick); }),
    Field("TExStringGrid::OnSelectionResize", [](P& p) { Touch(p.G().OnSelectionResize); }),
    Field("TExStringGrid::OnSelectionResized", [](P& p) { Touch(p.G().OnSelectionResized); }),
    Field("TExStringGrid::OnRatingChange", [](P& p) { Touch(p.G().OnRatingChange); }),
    Field("TExStringGrid::OnRadioMouseUp", [](P& p) { Touch(p.G().OnRadioMouseUp); }),
    Op("TExStringGrid::AddIcon(int, int, TIcon*, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddIcon(p.Col(), p.Row(), nullptr, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::CreateIcon(int, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().CreateIcon(p.Col(), p.Row(), TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::RemoveIcon(int, int)", [](P& p) { p.G().RemoveIcon(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddPicture(int, int, TPicture*, bool, TStretchMode, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddPicture(p.Col(), p.Row(), nullptr, true, TStretchMode{}, 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::CreatePicture(int, int, bool, TStretchMode, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().CreatePicture(p.Col(), p.Row(), true, TStretchMode{}, 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::GetPicture(int, int)", [](P& p) { p.G().GetPicture(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasPicture(int, int)", [](P& p) { p.G().HasPicture(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemovePicture(int, int)", [](P& p) { p.G().RemovePicture(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddFilePicture(int, int, TFilePicture*, bool, TStretchMode, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddFilePicture(p.Col(), p.Row(), nullptr, true, TStretchMode{}, 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::CreateFilePicture(int, int, bool, TStretchMode, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().CreateFilePicture(p.Col(), p.Row(), true, TStretchMode{}, 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::GetFilePicture(int, int)", [](P& p) { p.G().GetFilePicture(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveFilePicture(int, int)", [](P& p) { p.G().RemoveFilePicture(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddDataImage(int, int, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddDataImage(p.Col(), p.Row(), 0, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::HasDataImage(int, int)", [](P& p) { p.G().HasDataImage(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveDataImage(int, int)", [](P& p) { p.G().RemoveDataImage(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddMultiImage(int, int, int, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddMultiImage(p.Col(), p.Row(), 1, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::GetCellImages(int, int)", [](P& p) { p.G().GetCellImages(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveMultiImage(int, int)", [](P& p) { p.G().RemoveMultiImage(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddProgressPie(int, int, TColor, int)", [](P& p) { p.G().AddProgressPie(p.Col(), p.Row(), clRed, 1); }),
    Op("TExStringGrid::SetProgressPie(int, int, int)", [](P& p) { p.G().SetProgressPie(p.Col(), p.Row(), 20); }),
    Op("TExStringGrid::RemoveProgressPie(int, int)", [](P& p) { p.G().RemoveProgressPie(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddRangeIndicator(int, int, int, TColor, TColor, bool)", [](P& p) { p.G().AddRangeIndicator(p.Col(), p.Row(), 1, clRed, clRed, true); }),
    Op("TExStringGrid::RemoveRangeIndicator(int, int)", [](P& p) { p.G().RemoveRangeIndicator(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddExProgress(int, int, int, int)", [](P& p) { p.G().AddExProgress(p.Col(), p.Row(), 1, 1); }),
    Op("TExStringGrid::RemoveExProgress(int, int)", [](P& p) { p.G().RemoveExProgress(p.Col(), p.Row()); }),
    Op("TExStringGrid::ProgressAppearance()", [](P& p) { p.G().ProgressAppearance(); }),
    Op("TExStringGrid::SetProgressAppearance(const TGridProgressAppearance&)", [](P& p) { p.G().SetProgressAppearance(TGridProgressAppearance{}); }),
    Op("TExStringGrid::AddShape(int, int, TCellShape, TColor, TColor, TCellHAlign, TCellVAlign)", [](P& p) { p.G().AddShape(p.Col(), p.Row(), TCellShape{}, clRed, clRed, TCellHAlign{}, TCellVAlign{}); }),
    Op("TExStringGrid::GetShapeColor(int, int)", [](P& p) { p.G().GetShapeColor(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetShapeColor(int, int, TColor)", [](P& p) { p.G().SetShapeColor(p.Col(), p.Row(), clRed); }),
    Op("TExStringGrid::RemoveShape(int, int)", [](P& p) { p.G().RemoveShape(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddRating(int, int, int, TColor, TColor)", [](P& p) { p.G().AddRating(p.Col(), p.Row(), 1, clRed, clRed); }),
    Op("TExStringGrid::HasRating(int, int)", [](P& p) { p.G().HasRating(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveRating(int, int)", [](P& p) { p.G().RemoveRating(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddExpand(int, int, int)", [](P& p) { p.G().AddExpand(p.Col(), p.Row(), 1); }),
    Op("TExStringGrid::GetExpandButtonRect(int, int)", [](P& p) { p.G().GetExpandButtonRect(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasExpand(int, int)", [](P& p) { p.G().HasExpand(p.Col(), p.Row()); }),
    Op("TExStringGrid::ToggleExpand(int, int)", [](P& p) { p.G().ToggleExpand(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveExpand(int, int)", [](P& p) { p.G().RemoveExpand(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetExpandState(int, int)", [](P& p) { p.G().GetExpandState(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetExpandHeight(int, int, bool)", [](P& p) { p.G().GetExpandHeight(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::GetCellGraphicSize(int, int)", [](P& p) { p.G().GetCellGraphicSize(p.Col(), p.Row()); }),
    Op("TExStringGrid::CalcCellGraphicSize(int, int, int)", [](P& p) { p.G().CalcCellGraphicSize(p.Col(), p.Row(), 1); }),
    Op("TExStringGrid::GetCellGraphicLayout(int, int)", [](P& p) { p.G().GetCellGraphicLayout(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasGraphicOfKinds(int, int, std::initializer_list<TCellType>)", [](P& p) { p.G().HasGraphicOfKinds(p.Col(), p.Row(), std::initializer_list<TCellType>{}); }),
    Op("TExStringGrid::AddRadioButton(int, int, bool)", [](P& p) { p.G().AddRadioButton(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::RemoveRadioButton(int, int)", [](P& p) { p.G().RemoveRadioButton(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddRadioButtonColumn(int)", [](P& p) { p.G().AddRadioButtonColumn(p.Col()); })
        .Refuses([](TPriceRun& R) { return MadeAlone(u"adding radio buttons to ", R.Head(), 1); }),
    Op("TExStringGrid::RemoveRadioButtonColumn(int)", [](P& p) { p.G().RemoveRadioButtonColumn(p.Col()); }),
    Op("TExStringGrid::HasRadioButton(int, int)", [](P& p) { p.G().HasRadioButton(p.Col(), p.Row()); }),
    Op("TExStringGrid::IsRadioButtonChecked(int, int)", [](P& p) { p.G().IsRadioButtonChecked(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetRadioButtonState(int, int, bool)", [](P& p) { p.G().SetRadioButtonState(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::SetRadioButtonColumnIndex(int, int)", [](P& p) { p.G().SetRadioButtonColumnIndex(p.Col(), p.Col()); }),
    Op("TExStringGrid::GetRadioButtonColumnIndex(int)", [](P& p) { p.G().GetRadioButtonColumnIndex(p.Col()); }),
    Op("TExStringGrid::ToggleCellRadio(int, int, bool)", [](P& p) { p.G().ToggleCellRadio(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::HasDataCheckBox(int, int)", [](P& p) { p.G().HasDataCheckBox(p.Col(), p.Row()); }),
    Op("TExStringGrid::ImageCache()", [](P& p) { p.G().ImageCache(); }),
    Op("TExStringGrid::AddInterfacedCell(int, int, IGridCellGraphic*)", [](P& p) { p.G().AddInterfacedCell(p.Col(), p.Row(), nullptr); }),
    Op("TExStringGrid::GetInterfacedCell(int, int)", [](P& p) { p.G().GetInterfacedCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::RemoveInterfacedCell(int, int)", [](P& p) { p.G().RemoveInterfacedCell(p.Col(), p.Row()); }),
    Op("TExStringGrid::AddScrollBar(int, int, bool)", [](P& p) { p.G().AddScrollBar(p.Col(), p.Row(), true); }),
    Op("TExStringGrid::HasScrollBar(int, int)", [](P& p) { p.G().HasScrollBar(p.Col(), p.Row()); }),
    Op("TExStringGrid::HasAutoRangeScrollBar(int, int)", [](P& p) { p.G().HasAutoRangeScrollBar(p.Col(), p.Row()); }),
    Op("TExStringGrid::GetScrollPosition(int, int)", [](P& p) { p.G().GetScrollPosition(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetScrollPosition(int, int, int)", [](P& p) { p.G().SetScrollPosition(p.Col(), p.Row(), 0); }),
    Op("TExStringGrid::GetScrollProp(int, int)", [](P& p) { p.G().GetScrollProp(p.Col(), p.Row()); }),
    Op("TExStringGrid::SetScrollProp(int, int, TScrollProp)", [](P& p) { p.G().SetScrollProp(p.Col(), p.Row(), TScrollProp{}); }),
    Op("TExStringGrid::RemoveScrollBar(int, int)", [](P& p) { p.G().RemoveScrollBar(p.Col(), p.Row()); }),
    Op("TExStringGrid::CellScrollBar()", [](P& p) { p.G().CellScrollBar(); }),
    Field("TExStringGrid::OnScrollCell", [](P& p) { Touch(p.G().OnScrollCell); }),
    NotADoor("TBaseGrid::TBaseGrid(TComponent*)", Constructs),
    Op("TBaseGrid::~TBaseGrid()", [](P& p) { p.Destroy(); }),
    Op("TBaseGrid::IsFixed(int, int)", [](P& p) { p.Base().IsFixed(p.Col(), p.Row()); }),
    Op("TBaseGrid::NodeIndent(int)", [](P& p) { p.Base().NodeIndent(p.Row()); }),
    Op("TBaseGrid::HasNodes()", [](P& p) { p.Base().HasNodes(); }),
    Op("TBaseGrid::DrawGridCell(TCanvas&, int, int, TRect, TGridDrawState)", [](P& p) { p.Base().DrawGridCell(p.Canvas(), p.Col(), p.Row(), Rect(0, 0, 64, 64), TGridDrawState{}); }),
    Op("TBaseGrid::HiddenLastRowChanged()", [](P& p) { p.Base().HiddenLastRowChanged(); }),
    Op("TBaseGrid::DoGetDisplText(int, int, String&)", [](P& p) { String v0; p.Base().DoGetDisplText(p.Col(), p.Row(), v0); }),
    Op("TBaseGrid::DoGetDisplWideText(int, int, String&)", [](P& p) { String v0; p.Base().DoGetDisplWideText(p.Col(), p.Row(), v0); }),
    Op("TBaseGrid::GetCellPropDefaults(int, int, TFont&, TBrush&, TColor&, TColor&, TColor&, TAlignment&, TVAlignment&, bool&, TCellGradientDirection&)", [](P& p) { TFont v0{}; TBrush v1{}; TColor v2{}; TColor v3{}; TColor v4{}; TAlignment v5{}; TVAlignment v6{}; bool v7 = false; TCellGradientDirection v8{}; p.Base().GetCellPropDefaults(p.Col(), p.Row(), v0, v1, v2, v3, v4, v5, v6, v7, v8); }),
    Op("TBaseGrid::CellTextChanged(int, int)", [](P& p) { p.Base().CellTextChanged(p.Col(), p.Row()); }),
    Op("TBaseGrid::HasCellBorders()", [](P& p) { p.Base().HasCellBorders(); }),
    Op("TBaseGrid::UsesFwStyles()", [](P& p) { p.Base().UsesFwStyles(); }),
    Op("TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush&, TColor&, TColor&, TColor&, TFont&, TAlignment&, TVAlignment&, bool&, TCellGradientDirection&)", [](P& p) { TGridDrawState v0{}; TBrush v1{}; TColor v2{}; TColor v3{}; TColor v4{}; TFont v5{}; TAlignment v6{}; TVAlignment v7{}; bool v8 = false; TCellGradientDirection v9{}; p.Base().GetVisualProperties(p.Col(), p.Row(), v0, true, true, true, v1, v2, v3, v4, v5, v6, v7, v8, v9); }),
    Op("TBaseGrid::DisplColIndex(int)", [](P& p) { p.Base().DisplColIndex(p.Col()); }),
    Op("TBaseGrid::MergeCells(int, int, int, int)", [](P& p) { p.Base().MergeCells(1, 1, 1, 1); }),
    Op("TBaseGrid::SplitCells(int, int)", [](P& p) { p.Base().SplitCells(1, 1); }),
    Op("TBaseGrid::NumberArea(int, int)", [](P& p) { p.Base().NumberArea(1, 1); }),
    Op("TBaseGrid::TotalColCount()", [](P& p) { p.Base().TotalColCount(); }),
    Op("TBaseGrid::GetCellEx(int, int)", [](P& p) { p.Base().GetCellEx(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetCellEx(int, int, const String&)", [](P& p) { p.Base().SetCellEx(p.Col(), p.Row(), u"x"); }),
    Op("TBaseGrid::GetGridCell(int, int) const", [](P& p) { p.Base().GetGridCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::GridCellView(int, int)", [](P& p) { p.Base().GridCellView(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetGridCell(int, int, std::u16string_view)", [](P& p) { p.Base().SetGridCell(p.Col(), p.Row(), u"x"); }),
    Op("TBaseGrid::GetGridObject(int, int) const", [](P& p) { p.Base().GetGridObject(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetGridObject(int, int, TObject*)", [](P& p) { p.Base().SetGridObject(p.Col(), p.Row(), nullptr); }),
    Op("TBaseGrid::GetObjectEx(int, int)", [](P& p) { p.Base().GetObjectEx(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetObjectEx(int, int, TObject*)", [](P& p) { p.Base().SetObjectEx(p.Col(), p.Row(), nullptr); }),
    Op("TBaseGrid::GetGraphicObjectEx(int, int)", [](P& p) { p.Base().GetGraphicObjectEx(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetGraphicObjectEx(int, int, TObject*)", [](P& p) { p.Base().SetGraphicObjectEx(p.Col(), p.Row(), nullptr); }),
    Op("TBaseGrid::CellPropsGraphic(const TCellProperties*) const", [](P& p) { p.Base().CellPropsGraphic(nullptr); }),
    Op("TBaseGrid::CellPropsAssigned(int, int)", [](P& p) { p.Base().CellPropsAssigned(p.Col(), p.Row()); }),
    Op("TBaseGrid::GetCellProperties(int, int)", [](P& p) { p.Base().GetCellProperties(p.Col(), p.Row()); }),
    Op("TBaseGrid::SetCellProperties(int, int, TCellProperties*)", [](P& p) { p.Base().SetCellProperties(p.Col(), p.Row(), nullptr); }),
    Op("TBaseGrid::FreeCellProps(int, int)", [](P& p) { p.Base().FreeCellProps(p.Col(), p.Row()); }),
    Op("TBaseGrid::FreeCellPropsRect(int, int, int, int)", [](P& p) { p.Base().FreeCellPropsRect(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TBaseGrid::FreeAllCellProps()", [](P& p) { p.Base().FreeAllCellProps(); }),
    Op("TBaseGrid::FreeTakenObject(TObject*)", [](P& p) { p.Base().FreeTakenObject(nullptr); }),
    Op("TBaseGrid::ResetColCells(int)", [](P& p) { p.Base().ResetColCells(p.Col()); }),
    Op("TBaseGrid::ResetRowCells(int)", [](P& p) { p.Base().ResetRowCells(p.Row()); }),
    Op("TBaseGrid::ResetCell(int, int)", [](P& p) { p.Base().ResetCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::BaseCell(int, int)", [](P& p) { p.Base().BaseCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::ResolveBaseCell(int, int, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.Base().ResolveBaseCell(p.Col(), p.Row(), v0, v1); }),
    Op("TBaseGrid::IsBaseCell(int, int)", [](P& p) { p.Base().IsBaseCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::IsMergedCell(int, int)", [](P& p) { p.Base().IsMergedCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::IsMergedNonBaseCell(int, int)", [](P& p) { p.Base().IsMergedNonBaseCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::IsXMergedCell(int, int)", [](P& p) { p.Base().IsXMergedCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::IsYMergedCell(int, int)", [](P& p) { p.Base().IsYMergedCell(p.Col(), p.Row()); }),
    Op("TBaseGrid::CellSpan(int, int)", [](P& p) { p.Base().CellSpan(p.Col(), p.Row()); }),
    Op("TBaseGrid::CellExt(int, int)", [](P& p) { p.Base().CellExt(p.Col(), p.Row()); }),
    Op("TBaseGrid::FullCell(int, int)", [](P& p) { p.Base().FullCell(1, 1); }),
    Op("TBaseGrid::MinRowSpan(int)", [](P& p) { p.Base().MinRowSpan(p.Row()); }),
    Op("TBaseGrid::MaxRowSpan(int)", [](P& p) { p.Base().MaxRowSpan(p.Row()); }),
    Op("TBaseGrid::RowSpanIdentical(int, int)", [](P& p) { p.Base().RowSpanIdentical(p.Row(), p.Row()); }),
    Op("TBaseGrid::ColSpanIdentical(int, int)", [](P& p) { p.Base().ColSpanIdentical(p.Col(), p.Col()); }),
    Op("TBaseGrid::MergeCount() const", [](P& p) { p.Base().MergeCount(); }),
    Op("TBaseGrid::VirtualCellRect(int, int)", [](P& p) { p.Base().VirtualCellRect(1, 1); }),
    Op("TBaseGrid::CellRect(int, int)", [](P& p) { p.Base().CellRect(1, 1); }),
    Op("TBaseGrid::CellLayoutRect(int, int)", [](P& p) { p.Base().CellLayoutRect(1, 1); }),
    Op("TBaseGrid::MirroredRect(const TRect&)", [](P& p) { p.Base().MirroredRect(Rect(0, 0, 64, 64)); }),
    Op("TBaseGrid::CellOffsetX(int, int, int)", [](P& p) { p.Base().CellOffsetX(1, 1, p.Col()); }),
    Op("TBaseGrid::CellSize(int, int)", [](P& p) { p.Base().CellSize(1, 1); }),
    Op("TBaseGrid::FixedColsWidth()", [](P& p) { p.Base().FixedColsWidth(); }),
    Op("TBaseGrid::FixedRowsHeight()", [](P& p) { p.Base().FixedRowsHeight(); }),
    Op("TBaseGrid::RepaintCell(int, int)", [](P& p) { p.Base().RepaintCell(1, 1); }),
    Op("TBaseGrid::MoveToBaseCell()", [](P& p) { p.Base().MoveToBaseCell(); }),
    Op("TBaseGrid::PaintCell(TCanvas&, int, int, TRect, TGridDrawState)", [](P& p) { p.Base().PaintCell(p.Canvas(), p.Col(), p.Row(), Rect(0, 0, 64, 64), TGridDrawState{}); }),
    Op("TBaseGrid::PaintCellExt(TCanvas&, int, int, TRect, TGridDrawState)", [](P& p) { p.Base().PaintCellExt(p.Canvas(), p.Col(), p.Row(), Rect(0, 0, 64, 64), TGridDrawState{}); }),
    Op("TBaseGrid::PaintCellCore(TCanvas&, int, int, TRect, TGridDrawState, bool)", [](P& p) { p.Base().PaintCellCore(p.Canvas(), p.Col(), p.Row(), Rect(0, 0, 64, 64), TGridDrawState{}, true); }),
    Op("TBaseGrid::DefaultDrawing() const", [](P& p) { p.Base().DefaultDrawing(); }),
    Op("TBaseGrid::SetDefaultDrawing(bool)", [](P& p) { p.Base().SetDefaultDrawing(true); }),
    Op("TBaseGrid::GridLineWidth() const", [](P& p) { p.Base().GridLineWidth(); }),
    Op("TBaseGrid::SetGridLineWidth(int)", [](P& p) { p.Base().SetGridLineWidth(20); }),
    Op("TBaseGrid::GridLineColor() const", [](P& p) { p.Base().GridLineColor(); }),
    Op("TBaseGrid::SetGridLineColor(TColor)", [](P& p) { p.Base().SetGridLineColor(clRed); }),
    Op("TBaseGrid::GridFixedLineColor() const", [](P& p) { p.Base().GridFixedLineColor(); }),
    Op("TBaseGrid::SetGridFixedLineColor(TColor)", [](P& p) { p.Base().SetGridFixedLineColor(clRed); }),
    Op("TBaseGrid::SelectionStyle() const", [](P& p) { p.Base().SelectionStyle(); }),
    Op("TBaseGrid::SetSelectionStyle(TGridSelectionStyle)", [](P& p) { p.Base().SetSelectionStyle(TGridSelectionStyle{}); }),
    Op("TBaseGrid::ActiveRowShow() const", [](P& p) { p.Base().ActiveRowShow(); }),
    Op("TBaseGrid::SetActiveRowShow(bool)", [](P& p) { p.Base().SetActiveRowShow(true); }),
    Op("TBaseGrid::ActiveRowColor() const", [](P& p) { p.Base().ActiveRowColor(); }),
    Op("TBaseGrid::SetActiveRowColor(TColor)", [](P& p) { p.Base().SetActiveRowColor(clRed); }),
    Op("TBaseGrid::ActiveRowColorTo() const", [](P& p) { p.Base().ActiveRowColorTo(); }),
    Op("TBaseGrid::SetActiveRowColorTo(TColor)", [](P& p) { p.Base().SetActiveRowColorTo(clRed); }),
    Op("TBaseGrid::ActiveRowMirrorColor() const", [](P& p) { p.Base().ActiveRowMirrorColor(); }),
    Op("TBaseGrid::SetActiveRowMirrorColor(TColor)", [](P& p) { p.Base().SetActiveRowMirrorColor(clRed); }),
    Op("TBaseGrid::ActiveRowMirrorColorTo() const", [](P& p) { p.Base().ActiveRowMirrorColorTo(); }),
    Op("TBaseGrid::SetActiveRowMirrorColorTo(TColor)", [](P& p) { p.Base().SetActiveRowMirrorColorTo(clRed); }),
    Op("TBaseGrid::HoverRow() const", [](P& p) { p.Base().HoverRow(); }),
    Op("TBaseGrid::SetHoverRow(bool)", [](P& p) { p.Base().SetHoverRow(true); }),
    Op("TBaseGrid::HoverRowCells() const", [](P& p) { p.Base().HoverRowCells(); }),
    Op("TBaseGrid::SetHoverRowCells(THoverRowCells)", [](P& p) { p.Base().SetHoverRowCells(THoverRowCells{}); }),
    Op("TBaseGrid::HoverRowColor() const", [](P& p) { p.Base().HoverRowColor(); }),
    Op("TBaseGrid::SetHoverRowColor(TColor)", [](P& p) { p.Base().SetHoverRowColor(clRed); }),
    Op("TBaseGrid::HoverRowColorTo() const", [](P& p) { p.Base().HoverRowColorTo(); }),
    Op("TBaseGrid::SetHoverRowColorTo(TColor)", [](P& p) { p.Base().SetHoverRowColorTo(clRed); }),
    Op("TBaseGrid::WordWrap() const", [](P& p) { p.Base().WordWrap(); }),
    Op("TBaseGrid::SetWordWrap(bool)", [](P& p) { p.Base().SetWordWrap(true); }),
    Op("TBaseGrid::UndoRedo() const", [](P& p) { p.Base().UndoRedo(); }),
    Op("TBaseGrid::SetUndoRedo(TExGridUndoRedo*)", [](P& p) { p.Base().SetUndoRedo(nullptr); }),
    Op("TBaseGrid::UndoWriteCell(int, int, const String&)", [](P& p) { p.Base().UndoWriteCell(p.Col(), p.Row(), u"x"); }),
    Op("TBaseGrid::UndoWriteCheck(int, int, const String&, int)", [](P& p) { p.Base().UndoWriteCheck(p.Col(), p.Row(), u"x", 1); }),
    Op("TBaseGrid::HiddenRowKeys(std::vector<std::int64_t>&)", [](P& p) { std::vector<std::int64_t> v0{}; p.Base().HiddenRowKeys(v0); }),
    Field("TBaseGrid::OnGetDisplText", [](P& p) { Touch(p.Base().OnGetDisplText); }),
    Field("TBaseGrid::OnGetDisplWideText", [](P& p) { Touch(p.Base().OnGetDisplWideText); }),
    NotADoor("TExColumnGrid::TExColumnGrid(TComponent*)", Constructs),
    ColOp("TExColumnGrid::~TExColumnGrid()", [](P& p) { p.Destroy(); }),
    ColOp("TExColumnGrid::Columns()", [](P& p) { p.CG().Columns(); }),
    ColOp("TExColumnGrid::SetColumns(const TGridColumnCollection&)", [](P& p) { p.CG().SetColumns(p.CG().Columns()); }),
    ColOp("TExColumnGrid::SetColCount(int)", [](P& p) { p.CG().SetColCount(p.Cols()); })
        .Refuses([](P& p) { return ColumnItems(p.Cols()); }),
    ColOp("TExColumnGrid::GetColumnByName(const String&)", [](P& p) { p.CG().GetColumnByName(u"x"); }),
    ColOp("TExColumnGrid::AutoFilterDisplay() const", [](P& p) { p.CG().AutoFilterDisplay(); }),
    ColOp("TExColumnGrid::SetAutoFilterDisplay(bool)", [](P& p) { p.CG().SetAutoFilterDisplay(true); }),
    ColOp("TExColumnGrid::GetVersionNr()", [](P& p) { p.CG().GetVersionNr(); }),
    ColOp("TExColumnGrid::GetVersionString()", [](P& p) { p.CG().GetVersionString(); }),
    ColOp("TExColumnGrid::SaveColumnsToStream(TStream&)", [](P& p) { p.CG().SaveColumnsToStream(p.Stream()); }),
    ColOp("TExColumnGrid::LoadColumnsFromStream(TStream&)", [](P& p) { p.CG().LoadColumnsFromStream(p.Stream()); })
        .Refuses([](TPriceRun&) { return String(u"Invalid column stream"); }),
    ColOp("TExColumnGrid::SaveColumnPositions(const String&, const String&)", [](P& p) { p.CG().SaveColumnPositions(p.File(u"ini"), u"x"); }),
    ColOp("TExColumnGrid::LoadColumnPositions(const String&, const String&)", [](P& p) { p.CG().LoadColumnPositions(p.File(u"ini"), u"x"); }),
    Op("TExStringGrid::PlainColumnsFrom() const", [](P& p) { p.G().PlainColumnsFrom(); }),
    ColOp("TExColumnGrid::PlainColumnsFrom() const", [](P& p) { p.CG().PlainColumnsFrom(); }),
    ColOp("TExColumnGrid::RemoveCols(int, int)", [](P& p) { p.CG().RemoveCols(p.Col(), 1); })
        .Refuses([](P& p) { return ColumnItems(p.Cols() - 1); }),
    ColOp("TExColumnGrid::Group(int)", [](P& p) { p.CG().Group(p.Col()); })
        .Refuses([](P& p) { return GroupingBy(p, p.Col()); }),
    ColOp("TExColumnGrid::UnGroup()", [](P& p) { p.CG().UnGroup(); }),
    ColOp("TExColumnGrid::InsertCols(int, int)", [](P& p) { p.CG().InsertCols(p.Col(), 1); })
        .Refuses(OneMoreColumn),
    ColOp("TExColumnGrid::GetCellType(int, int)", [](P& p) { p.CG().GetCellType(p.Col(), p.Row()); }),
    ColOp("TExColumnGrid::GetFormattedCell(int, int)", [](P& p) { p.CG().GetFormattedCell(p.Col(), p.Row()); }),
    ColOp("TExColumnGrid::SaveCellView(int, int, std::u16string_view&)", [](P& p) { std::u16string_view v0; p.CG().SaveCellView(p.Col(), p.Row(), v0); }),
    ColOp("TExColumnGrid::EmptyCellsSaveNothing()", [](P& p) { p.CG().EmptyCellsSaveNothing(); }),
    ColOp("TExColumnGrid::GetCellGraphic(int, int)", [](P& p) { p.CG().GetCellGraphic(p.Col(), p.Row()); }),
    ColField("TExColumnGrid::OnAfterColumnMoved", [](P& p) { Touch(p.CG().OnAfterColumnMoved); }),
    ColField("TExColumnGrid::OnColumnPopup", [](P& p) { Touch(p.CG().OnColumnPopup); }),
    NotADoor("TGridColumnItem::TGridColumnItem(TCollection*)", Constructs),
    ColOp("TGridColumnItem::Assign(const TPersistent*)", [](P& p) { p.Column().Assign(p.CG().Columns().Items(0)); }),
    ColOp("TGridColumnItem::AssignVisuals(const TGridColumnItem&)", [](P& p) { p.Column().AssignVisuals(*p.CG().Columns().Items(0)); }),
    ColOp("TGridColumnItem::DisplayName() const", [](P& p) { p.Column().DisplayName(); }),
    ColOp("TGridColumnItem::Grid() const", [](P& p) { p.Column().Grid(); }),
    ColOp("TGridColumnItem::Header() const", [](P& p) { p.Column().Header(); }),
    ColOp("TGridColumnItem::SetHeader(const String&)", [](P& p) { p.Column().SetHeader(u"x"); }),
    ColOp("TGridColumnItem::Width() const", [](P& p) { p.Column().Width(); }),
    ColOp("TGridColumnItem::SetWidth(int)", [](P& p) { p.Column().SetWidth(20); }),
    ColOp("TGridColumnItem::Alignment() const", [](P& p) { p.Column().Alignment(); }),
    ColOp("TGridColumnItem::SetAlignment(TAlignment)", [](P& p) { p.Column().SetAlignment(TAlignment{}); }),
    ColOp("TGridColumnItem::HeaderAlignment() const", [](P& p) { p.Column().HeaderAlignment(); }),
    ColOp("TGridColumnItem::SetHeaderAlignment(TAlignment)", [](P& p) { p.Column().SetHeaderAlignment(TAlignment{}); }),
    ColOp("TGridColumnItem::Editor() const", [](P& p) { p.Column().Editor(); }),
    ColOp("TGridColumnItem::SetEditor(TEditorType)", [](P& p) { p.Column().SetEditor(TEditorType{}); }),
    ColOp("TGridColumnItem::ComboItems()", [](P& p) { p.Column().ComboItems(); }),
    ColOp("TGridColumnItem::SetComboItems(const TStringList&)", [](P& p) { p.Column().SetComboItems(TStringList{}); }),
    ColOp("TGridColumnItem::DropDownCount() const", [](P& p) { p.Column().DropDownCount(); }),
    ColOp("TGridColumnItem::SetDropDownCount(int)", [](P& p) { p.Column().SetDropDownCount(20); }),
    ColOp("TGridColumnItem::ReadOnly() const", [](P& p) { p.Column().ReadOnly(); }),
    ColOp("TGridColumnItem::SetReadOnly(bool)", [](P& p) { p.Column().SetReadOnly(true); }),
    ColOp("TGridColumnItem::Fixed() const", [](P& p) { p.Column().Fixed(); }),
    ColOp("TGridColumnItem::SetFixed(bool)", [](P& p) { p.Column().SetFixed(true); }),
    ColOp("TGridColumnItem::EditLength() const", [](P& p) { p.Column().EditLength(); }),
    ColOp("TGridColumnItem::SetEditLength(int)", [](P& p) { p.Column().SetEditLength(20); }),
    ColOp("TGridColumnItem::EditMask() const", [](P& p) { p.Column().EditMask(); }),
    ColOp("TGridColumnItem::SetEditMask(const String&)", [](P& p) { p.Column().SetEditMask(u"x"); }),
    ColOp("TGridColumnItem::SpinMin() const", [](P& p) { p.Column().SpinMin(); }),
    ColOp("TGridColumnItem::SetSpinMin(int)", [](P& p) { p.Column().SetSpinMin(20); }),
    ColOp("TGridColumnItem::SpinMax() const", [](P& p) { p.Column().SpinMax(); }),
    ColOp("TGridColumnItem::SetSpinMax(int)", [](P& p) { p.Column().SetSpinMax(20); }),
    ColOp("TGridColumnItem::SpinStep() const", [](P& p) { p.Column().SpinStep(); }),
    ColOp("TGridColumnItem::SetSpinStep(int)", [](P& p) { p.Column().SetSpinStep(20); }),
    ColOp("TGridColumnItem::EditLink() const", [](P& p) { p.Column().EditLink(); }),
    ColOp("TGridColumnItem::SetEditLink(TEditLink*)", [](P& p) { p.Column().SetEditLink(nullptr); }),
    ColOp("TGridColumnItem::Font()", [](P& p) { p.Column().Font(); }),
    ColOp("TGridColumnItem::SetFont(const TFont&)", [](P& p) { p.Column().SetFont(TFont{}); }),
    ColOp("TGridColumnItem::HeaderFont()", [](P& p) { p.Column().HeaderFont(); }),
    ColOp("TGridColumnItem::SetHeaderFont(const TFont&)", [](P& p) { p.Column().SetHeaderFont(TFont{}); }),
    ColOp("TGridColumnItem::Color() const", [](P& p) { p.Column().Color(); }),
    ColOp("TGridColumnItem::SetColor(TColor)", [](P& p) { p.Column().SetColor(clRed); }),
    ColOp("TGridColumnItem::CheckTrue() const", [](P& p) { p.Column().CheckTrue(); }),
    ColOp("TGridColumnItem::SetCheckTrue(const String&)", [](P& p) { p.Column().SetCheckTrue(u"x"); }),
    ColOp("TGridColumnItem::CheckFalse() const", [](P& p) { p.Column().CheckFalse(); }),
    ColOp("TGridColumnItem::SetCheckFalse(const String&)", [](P& p) { p.Column().SetCheckFalse(u"x"); }),
    ColOp("TGridColumnItem::Password() const", [](P& p) { p.Column().Password(); }),
    ColOp("TGridColumnItem::SetPassword(bool)", [](P& p) { p.Column().SetPassword(true); }),
    ColOp("TGridColumnItem::ShowBands() const", [](P& p) { p.Column().ShowBands(); }),
    ColOp("TGridColumnItem::SetShowBands(bool)", [](P& p) { p.Column().SetShowBands(true); }),
    ColOp("TGridColumnItem::Borders() const", [](P& p) { p.Column().Borders(); }),
    ColOp("TGridColumnItem::SetBorders(const TSet<int>&)", [](P& p) { p.Column().SetBorders(TSet<int>{}); }),
    ColOp("TGridColumnItem::BorderPen()", [](P& p) { p.Column().BorderPen(); }),
    ColOp("TGridColumnItem::SetBorderPen(const TPen&)", [](P& p) { p.Column().SetBorderPen(TPen{}); }),
    ColOp("TGridColumnItem::FloatFormat() const", [](P& p) { p.Column().FloatFormat(); }),
    ColOp("TGridColumnItem::SetFloatFormat(const String&)", [](P& p) { p.Column().SetFloatFormat(u"x"); }),
    ColOp("TGridColumnItem::MinSize() const", [](P& p) { p.Column().MinSize(); }),
    ColOp("TGridColumnItem::SetMinSize(int)", [](P& p) { p.Column().SetMinSize(20); }),
    ColOp("TGridColumnItem::MaxSize() const", [](P& p) { p.Column().MaxSize(); }),
    ColOp("TGridColumnItem::SetMaxSize(int)", [](P& p) { p.Column().SetMaxSize(20); }),
    ColOp("TGridColumnItem::AutoMinSize() const", [](P& p) { p.Column().AutoMinSize(); }),
    ColOp("TGridColumnItem::SetAutoMinSize(int)", [](P& p) { p.Column().SetAutoMinSize(20); }),
    ColOp("TGridColumnItem::AutoMaxSize() const", [](P& p) { p.Column().AutoMaxSize(); }),
    ColOp("TGridColumnItem::SetAutoMaxSize(int)", [](P& p) { p.Column().SetAutoMaxSize(20); }),
    ColOp("TGridColumnItem::PrintColor() const", [](P& p) { p.Column().PrintColor(); }),
    ColOp("TGridColumnItem::SetPrintColor(TColor)", [](P& p) { p.Column().SetPrintColor(clRed); }),
    ColOp("TGridColumnItem::PrintFont()", [](P& p) { p.Column().PrintFont(); }),
    ColOp("TGridColumnItem::SetPrintFont(const TFont&)", [](P& p) { p.Column().SetPrintFont(TFont{}); }),
    ColOp("TGridColumnItem::PrintFontCustom() const", [](P& p) { p.Column().PrintFontCustom(); }),
    ColOp("TGridColumnItem::SetPrintFontCustom(bool)", [](P& p) { p.Column().SetPrintFontCustom(true); }),
    ColOp("TGridColumnItem::PrintBorders() const", [](P& p) { p.Column().PrintBorders(); }),
    ColOp("TGridColumnItem::SetPrintBorders(const TSet<int>&)", [](P& p) { p.Column().SetPrintBorders(TSet<int>{}); }),
    ColOp("TGridColumnItem::PrintBorderPen()", [](P& p) { p.Column().PrintBorderPen(); }),
    ColOp("TGridColumnItem::SetPrintBorderPen(const TPen&)", [](P& p) { p.Column().SetPrintBorderPen(TPen{}); }),
    ColOp("TGridColumnItem::PrintBorderCustom() const", [](P& p) { p.Column().PrintBorderCustom(); }),
    ColOp("TGridColumnItem::SetPrintBorderCustom(bool)", [](P& p) { p.Column().SetPrintBorderCustom(true); }),
    ColOp("TGridColumnItem::ColumnPopup() const", [](P& p) { p.Column().ColumnPopup(); }),
    ColOp("TGridColumnItem::SetColumnPopup(TPopupMenu*)", [](P& p) { p.Column().SetColumnPopup(nullptr); }),
    ColOp("TGridColumnItem::Filter()", [](P& p) { p.Column().Filter(); }),
    ColOp("TGridColumnItem::SetFilter(const TStringList&)", [](P& p) { p.Column().SetFilter(TStringList{}); }),
    ColOp("TGridColumnItem::FilterCaseSensitive() const", [](P& p) { p.Column().FilterCaseSensitive(); }),
    ColOp("TGridColumnItem::SetFilterCaseSensitive(bool)", [](P& p) { p.Column().SetFilterCaseSensitive(true); }),
    ColOp("TGridColumnItem::SortStyle() const", [](P& p) { p.Column().SortStyle(); }),
    ColOp("TGridColumnItem::SetSortStyle(TSortStyle)", [](P& p) { p.Column().SetSortStyle(TSortStyle{}); }),
    ColOp("TGridColumnItem::SortPrefix() const", [](P& p) { p.Column().SortPrefix(); }),
    ColOp("TGridColumnItem::SetSortPrefix(const String&)", [](P& p) { p.Column().SetSortPrefix(u"x"); }),
    ColOp("TGridColumnItem::SortSuffix() const", [](P& p) { p.Column().SortSuffix(); }),
    ColOp("TGridColumnItem::SetSortSuffix(const String&)", [](P& p) { p.Column().SetSortSuffix(u"x"); }),
    ColOp("TGridColumnItem::ColumnPopupType() const", [](P& p) { p.Column().ColumnPopupType(); }),
    ColOp("TGridColumnItem::SetColumnPopupType(TColumnPopupType)", [](P& p) { p.Column().SetColumnPopupType(TColumnPopupType{}); }),
    ColOp("TGridColumnItem::Name() const", [](P& p) { p.Column().Name(); }),
    ColOp("TGridColumnItem::SetName(const String&)", [](P& p) { p.Column().SetName(u"x"); }),
    ColOp("TGridColumnItem::Tag() const", [](P& p) { p.Column().Tag(); }),
    ColOp("TGridColumnItem::SetTag(int)", [](P& p) { p.Column().SetTag(20); }),
    ColField("TGridColumnItem::DefIdx", [](P& p) { Touch(p.Column().DefIdx); }),
    ColOp("TGridColumnItem::Rows(int) const", [](P& p) { p.Column().Rows(p.Row()); }),
    ColOp("TGridColumnItem::SetRows(int, const String&)", [](P& p) { p.Column().SetRows(p.Row(), u"x"); }),
    ColOp("TGridColumnItem::ClassName() const", [](P& p) { p.Column().ClassName(); }),
    NotADoor("TGridColumnCollection::TGridColumnCollection(TExColumnGrid*)", Constructs),
    ColOp("TGridColumnCollection::Items(int) const", [](P& p) { p.CG().Columns().Items(0); }),
    ColOp("TGridColumnCollection::Add()", [](P& p) { p.CG().Columns().Add(); }),
    ColOp("TGridColumnCollection::Insert(int)", [](P& p) { p.CG().Columns().Insert(0); }),
    ColOp("TGridColumnCollection::SetOrganization()", [](P& p) { p.CG().Columns().SetOrganization(); })
        .Refuses([](P& p) { return ColumnItems(p.Cols()); }),
    ColOp("TGridColumnCollection::ResetOrganization()", [](P& p) { p.CG().Columns().ResetOrganization(); }),
    ColOp("TGridColumnCollection::Grid() const", [](P& p) { p.CG().Columns().Grid(); }),
    ColField("TGridColumnCollection::NoRecursiveUpdate", [](P& p) { Touch(p.CG().Columns().NoRecursiveUpdate); }),
    ColOp("TGridColumnCollection::ClassName() const", [](P& p) { p.CG().Columns().ClassName(); }),
    NotADoor("TExGridTools::TExGridTools(TExStringGrid&)", Constructs),
    Op("TExGridTools::~TExGridTools()", [](P& p) { p.Destroy(); }),
    Op("TExGridTools::AddNode(int, int)", [](P& p) { p.T().AddNode(p.Row(), 1); }),
    Op("TExGridTools::RemoveNode(int)", [](P& p) { p.T().RemoveNode(p.Row()); }),
    Op("TExGridTools::RemoveAllNodes()", [](P& p) { p.T().RemoveAllNodes(); }),
    Op("TExGridTools::IsNode(int)", [](P& p) { p.T().IsNode(p.Row()); }),
    Op("TExGridTools::IsSummary(int)", [](P& p) { p.T().IsSummary(p.Row()); }),
    Op("TExGridTools::GetNodeState(int)", [](P& p) { p.T().GetNodeState(p.Row()); }),
    Op("TExGridTools::SetNodeState(int, bool)", [](P& p) { p.T().SetNodeState(p.Row(), true); }),
    Op("TExGridTools::GetNodeLevel(int)", [](P& p) { p.T().GetNodeLevel(p.Row()); }),
    Op("TExGridTools::GetNodeSpan(int)", [](P& p) { p.T().GetNodeSpan(p.Row()); }),
    Op("TExGridTools::SetNodeSpan(int, int)", [](P& p) { p.T().SetNodeSpan(p.Row(), 1); }),
    Op("TExGridTools::UpdateNodeSpan(int, int)", [](P& p) { p.T().UpdateNodeSpan(p.Row(), 1); }),
    Op("TExGridTools::GetSubNodeCount(int)", [](P& p) { p.T().GetSubNodeCount(p.Row()); }),
    Op("TExGridTools::UpdateSubNodeCount(int, int)", [](P& p) { p.T().UpdateSubNodeCount(p.Row(), 1); }),
    Op("TExGridTools::ExpandNode(int)", [](P& p) { p.T().ExpandNode(p.Row()); }),
    Op("TExGridTools::ContractNode(int)", [](P& p) { p.T().ContractNode(p.Row()); }),
    Op("TExGridTools::ExpandAll()", [](P& p) { p.T().ExpandAll(); }),
    Op("TExGridTools::ContractAll()", [](P& p) { p.T().ContractAll(); }),
    Op("TExGridTools::GetParentRow(int)", [](P& p) { p.T().GetParentRow(p.Row()); }),
    Op("TExGridTools::GetNodeSpanType(int)", [](P& p) { p.T().GetNodeSpanType(p.Row()); }),
    Op("TExGridTools::InsertChildRow(int, int)", [](P& p) { p.T().InsertChildRow(p.Row(), 1); })
        .Refuses(OneMoreRow),
    Op("TExGridTools::RemoveChildRow(int)", [](P& p) { p.T().RemoveChildRow(p.Row()); }),
    Op("TExGridTools::SetSummaryRow(int)", [](P& p) { p.T().SetSummaryRow(p.Row()); }),
    Op("TExGridTools::NumNodes() const", [](P& p) { p.T().NumNodes(); }),
    Op("TExGridTools::CellNode()", [](P& p) { p.T().CellNode(); }),
    Op("TExGridTools::NodeIndentOf(int)", [](P& p) { p.T().NodeIndentOf(p.Row()); }),
    Op("TExGridTools::PaintNodeColumn(TCanvas&, int, TRect, bool)", [](P& p) { p.T().PaintNodeColumn(p.Canvas(), p.Row(), Rect(0, 0, 64, 64), true); }),
    Op("TExGridTools::InNodeClickArea(int, int)", [](P& p) { p.T().InNodeClickArea(p.Row(), p.Col()); }),
    Op("TExGridTools::NodePress(int, int, int, TShiftState)", [](P& p) { p.T().NodePress(p.Row(), p.Col(), p.Row(), TShiftState{}); }),
    Op("TExGridTools::GroupCountText(int, String&)", [](P& p) { String v0; p.T().GroupCountText(p.Row(), v0); }),
    Op("TExGridTools::AutoSelectGroupRelease(int, int)", [](P& p) { p.T().AutoSelectGroupRelease(p.Col(), p.Row()); }),
    Op("TExGridTools::AutoCheckGroupToggle(int, int, bool)", [](P& p) { p.T().AutoCheckGroupToggle(p.Col(), p.Row(), true); }),
    Op("TExGridTools::Group(int)", [](P& p) { p.T().Group(p.Col()); })
        .Refuses([](P& p) { return GroupingBy(p, p.Col()); }),
    Op("TExGridTools::UnGroup()", [](P& p) { p.T().UnGroup(); }),
    Op("TExGridTools::SubGroup(int)", [](P& p) { p.T().SubGroup(p.Col()); }),
    Op("TExGridTools::SubUnGroup(int)", [](P& p) { p.T().SubUnGroup(p.Col()); }),
    Op("TExGridTools::SetGroupColumn(int)", [](P& p) { p.T().SetGroupColumn(20); })
        .Refuses([](P& p) { return GroupingBy(p, 20); }),
    Op("TExGridTools::GroupCalc(int, int)", [](P& p) { p.T().GroupCalc(p.Col(), 1); }),
    Op("TExGridTools::GroupSum(int)", [](P& p) { p.T().GroupSum(p.Col()); }),
    Op("TExGridTools::GroupAvg(int)", [](P& p) { p.T().GroupAvg(p.Col()); }),
    Op("TExGridTools::GroupMin(int)", [](P& p) { p.T().GroupMin(p.Col()); }),
    Op("TExGridTools::GroupMax(int)", [](P& p) { p.T().GroupMax(p.Col()); }),
    Op("TExGridTools::GroupCount(int)", [](P& p) { p.T().GroupCount(p.Col()); }),
    Op("TExGridTools::GroupCustomCalc(int)", [](P& p) { p.T().GroupCustomCalc(p.Col()); }),
    Op("TExGridTools::GroupDistinct(int)", [](P& p) { p.T().GroupDistinct(p.Col()); }),
    Op("TExGridTools::GroupStdDev(int)", [](P& p) { p.T().GroupStdDev(p.Col()); }),
    Op("TExGridTools::IsGrouping() const", [](P& p) { p.T().IsGrouping(); }),
    Field("TExGridTools::OnGroupCalc", [](P& p) { Touch(p.T().OnGroupCalc); }),
    Op("TExGridTools::ColumnSum(int, int, int)", [](P& p) { p.T().ColumnSum(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnAvg(int, int, int)", [](P& p) { p.T().ColumnAvg(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnMin(int, int, int)", [](P& p) { p.T().ColumnMin(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnMax(int, int, int)", [](P& p) { p.T().ColumnMax(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnStdDev(int, int, int)", [](P& p) { p.T().ColumnStdDev(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnDistinct(int, int, int)", [](P& p) { p.T().ColumnDistinct(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::ColumnCustomCalc(int, int, int)", [](P& p) { p.T().ColumnCustomCalc(p.Col(), p.Row(), p.Row()); }),
    Op("TExGridTools::RowSum(int, int, int)", [](P& p) { p.T().RowSum(p.Row(), p.Col(), p.Col()); }),
    Op("TExGridTools::RowAvg(int, int, int)", [](P& p) { p.T().RowAvg(p.Row(), p.Col(), p.Col()); }),
    Op("TExGridTools::RowMin(int, int, int)", [](P& p) { p.T().RowMin(p.Row(), p.Col(), p.Col()); }),
    Op("TExGridTools::RowMax(int, int, int)", [](P& p) { p.T().RowMax(p.Row(), p.Col(), p.Col()); }),
    Op("TExGridTools::CalcFooter(int)", [](P& p) { p.T().CalcFooter(p.Col()); }),
    Op("TExGridTools::FooterChanged()", [](P& p) { p.T().FooterChanged(); }),
    Op("TExGridTools::FooterPanel() const", [](P& p) { p.T().FooterPanel(); }),
    Field("TExGridTools::OnFooterPaint", [](P& p) { Touch(p.T().OnFooterPaint); }),
    Field("TExGridTools::OnCreatedFloatingFooter", [](P& p) { Touch(p.T().OnCreatedFloatingFooter); }),
    Op("TExGridTools::FillTemplate(const String&)", [](P& p) { p.T().FillTemplate(u"x"); }),
    Field("TExGridTools::OnColumnCalc", [](P& p) { Touch(p.T().OnColumnCalc); }),
    Field("TExGridTools::OnFooterCalc", [](P& p) { Touch(p.T().OnFooterCalc); }),
    Field("TExGridTools::GroupColumn", [](P& p) { Touch(p.T().GroupColumn); }),
    Op("TExGridTools::QSort()", [](P& p) { p.T().QSort(); }),
    Op("TExGridTools::QSortIndexed()", [](P& p) { p.T().QSortIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TExGridTools::QSortGroup()", [](P& p) { p.T().QSortGroup(); }),
    Op("TExGridTools::QSortGroupIndexed()", [](P& p) { p.T().QSortGroupIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TExGridTools::QUnSort()", [](P& p) { p.T().QUnSort(); }),
    Op("TExGridTools::InitSortXRef()", [](P& p) { p.T().InitSortXRef(); }),
    Op("TExGridTools::SortRowXRef() const", [](P& p) { p.T().SortRowXRef(); }),
    Op("TExGridTools::SortRow() const", [](P& p) { p.T().SortRow(); }),
    Op("TExGridTools::SetSortRow(int)", [](P& p) { p.T().SetSortRow(p.Row()); }),
    Op("TExGridTools::SortRowsSwapped(int, int, int)", [](P& p) { p.T().SortRowsSwapped(1, 1, p.Col()); }),
    Op("TExGridTools::Sort(int, TSortDirection)", [](P& p) { p.T().Sort(p.Col(), TSortDirection{}); }),
    Op("TExGridTools::SortByColumn(int)", [](P& p) { p.T().SortByColumn(p.Col()); }),
    Op("TExGridTools::SortedRowIndex(int)", [](P& p) { p.T().SortedRowIndex(p.Row()); }),
    Op("TExGridTools::UnSortedRowIndex(int)", [](P& p) { p.T().UnSortedRowIndex(p.Row()); }),
    Field("TExGridTools::SortIndexes", [](P& p) { Touch(p.T().SortIndexes); }),
    Field("TExGridTools::IgnoreColumns", [](P& p) { Touch(p.T().IgnoreColumns); }),
    Field("TExGridTools::Compares", [](P& p) { Touch(p.T().Compares); }),
    Field("TExGridTools::Swaps", [](P& p) { Touch(p.T().Swaps); }),
    Field("TExGridTools::SortTime", [](P& p) { Touch(p.T().SortTime); }),
    Op("TExGridTools::MatchFilter(int)", [](P& p) { p.T().MatchFilter(p.Row()); }),
    Op("TExGridTools::ApplyFilter()", [](P& p) { p.T().ApplyFilter(); }),
    Op("TExGridTools::RemoveFilter()", [](P& p) { p.T().RemoveFilter(); }),
    Op("TExGridTools::FilterRow(int)", [](P& p) { p.T().FilterRow(p.Row()); }),
    Op("TExGridTools::RemoveLastFilter()", [](P& p) { p.T().RemoveLastFilter(); }),
    Op("TExGridTools::RemoveAllFilters()", [](P& p) { p.T().RemoveAllFilters(); }),
    Op("TExGridTools::NarrowDown(const String&, int)", [](P& p) { p.T().NarrowDown(u"x", p.Col()); }),
    Field("TExGridTools::FilterNormalCellsOnly", [](P& p) { Touch(p.T().FilterNormalCellsOnly); }),
    Field("TExGridTools::OnCustomFilter", [](P& p) { Touch(p.T().OnCustomFilter); }),
    Field("TExGridTools::OnFilterProgress", [](P& p) { Touch(p.T().OnFilterProgress); }),
    Op("TExGridTools::FilterDropList(bool)", [](P& p) { p.T().FilterDropList(true); }),
    Op("TExGridTools::DropList()", [](P& p) { p.T().DropList(); }),
    Op("TExGridTools::DropCheckList()", [](P& p) { p.T().DropCheckList(); }),
    Op("TExGridTools::DoGetColumnFilter(int)", [](P& p) { p.T().DoGetColumnFilter(p.Col()); }),
    Op("TExGridTools::PaintFilterButton(TCanvas&, int, int, TRect)", [](P& p) { p.T().PaintFilterButton(p.Canvas(), p.Col(), p.Row(), Rect(0, 0, 64, 64)); }),
    Op("TExGridTools::DoFilterSelect(int)", [](P& p) { p.T().DoFilterSelect(0); }),
    Op("TExGridTools::DoFilterCheck()", [](P& p) { p.T().DoFilterCheck(); }),
    Field("TExGridTools::FilterDropDownAuto", [](P& p) { Touch(p.T().FilterDropDownAuto); }),
    Field("TExGridTools::FilterDropDownColumns", [](P& p) { Touch(p.T().FilterDropDownColumns); }),
    Field("TExGridTools::FilterDropDownClear", [](P& p) { Touch(p.T().FilterDropDownClear); }),
    Field("TExGridTools::FilterIncremental", [](P& p) { Touch(p.T().FilterIncremental); }),
    Field("TExGridTools::AutoFilterUpdate", [](P& p) { Touch(p.T().AutoFilterUpdate); }),
    Field("TExGridTools::OnFilterSelect", [](P& p) { Touch(p.T().OnFilterSelect); }),
    Field("TExGridTools::OnFilterCheck", [](P& p) { Touch(p.T().OnFilterCheck); }),
    Field("TExGridTools::OnFilterDone", [](P& p) { Touch(p.T().OnFilterDone); }),
    Op("TExGridTools::Find(TPoint, const String&, TFindParams)", [](P& p) { p.T().Find(Point(p.Col(), p.Row()), u"x", TFindParams{}); }),
    Op("TExGridTools::FindWide(TPoint, const String&, TFindParams)", [](P& p) { p.T().FindWide(Point(p.Col(), p.Row()), u"x", TFindParams{}); }),
    Op("TExGridTools::FindFirst(const String&, TFindParams)", [](P& p) { p.T().FindFirst(u"x", {fnDirectionLeftRight, fnBackward}); }),
    Op("TExGridTools::FindNext()", [](P& p) { p.T().FindNext(); }),
    Op("TExGridTools::Replace(const String&, const String&, TFindParams)", [](P& p) { p.T().Replace(u"x", u"x", TFindParams{}); }),
    Op("TExGridTools::Search(const String&)", [](P& p) { p.T().Search(u"x"); }),
    Field("TExGridTools::SearchCell", [](P& p) { Touch(p.T().SearchCell); }),
    Field("TExGridTools::SearchCache", [](P& p) { Touch(p.T().SearchCache); }),
    Field("TExGridTools::FindCol", [](P& p) { Touch(p.T().FindCol); }),
    Field("TExGridTools::FindRow", [](P& p) { Touch(p.T().FindRow); }),
    Field("TExGridTools::FindBusy", [](P& p) { Touch(p.T().FindBusy); }),
    Op("TExGridTools::BalloonInit()", [](P& p) { p.T().BalloonInit(); }),
    Op("TExGridTools::BalloonDone()", [](P& p) { p.T().BalloonDone(); }),
    Op("TExGridTools::HasBalloonWindow()", [](P& p) { p.T().HasBalloonWindow(); }),
    Op("TExGridTools::BalloonTip() const", [](P& p) { p.T().BalloonTip(); }),
    Op("TExGridTools::BalloonText(int, int, String&, String&, int&)", [](P& p) { String v0; String v1; int v2 = 0; p.T().BalloonText(p.Col(), p.Row(), v0, v1, v2); }),
    Field("TExGridTools::OnCellBalloon", [](P& p) { Touch(p.T().OnCellBalloon); }),
    Op("TExGridTools::SearchFooter()", [](P& p) { p.T().SearchFooter(); }),
    Op("TExGridTools::SearchPanel()", [](P& p) { p.T().SearchPanel(); }),
    Op("TExGridTools::SearchPanelIfMade() const", [](P& p) { p.T().SearchPanelIfMade(); }),
    Op("TExGridTools::UpdateSearchPanel()", [](P& p) { p.T().UpdateSearchPanel(); }),
    Op("TExGridTools::SearchPanelEditChange()", [](P& p) { p.T().SearchPanelEditChange(); }),
    Op("TExGridTools::SearchPanelFindNext()", [](P& p) { p.T().SearchPanelFindNext(); }),
    Op("TExGridTools::SearchPanelFindPrev()", [](P& p) { p.T().SearchPanelFindPrev(); }),
    Op("TExGridTools::SearchPanelClose()", [](P& p) { p.T().SearchPanelClose(); }),
    Op("TExGridTools::SearchPanelHighlight()", [](P& p) { p.T().SearchPanelHighlight(); }),
    Field("TExGridTools::OnSearchEditChange", [](P& p) { Touch(p.T().OnSearchEditChange); }),
    Field("TExGridTools::OnSearchFooterAction", [](P& p) { Touch(p.T().OnSearchFooterAction); }),
    Field("TExGridTools::OnSearchFooterClose", [](P& p) { Touch(p.T().OnSearchFooterClose); }),
    Field("TExGridTools::OnCreatedSearchFooter", [](P& p) { Touch(p.T().OnCreatedSearchFooter); }),
    Op("TExGridTools::PrintSettings()", [](P& p) { p.T().PrintSettings(); }),
    Op("TExGridTools::Print()", [](P& p) { p.T().Print(); })
        .Refuses([](TPriceRun&) { return String(u"No printer or output file chosen"); }),
    Op("TExGridTools::PrintRect(TGridRect)", [](P& p) { p.T().PrintRect(p.All()); })
        .Refuses([](TPriceRun&) { return String(u"No printer or output file chosen"); }),
    Op("TExGridTools::PrintPreview(TCanvas&, TRect)", [](P& p) { p.T().PrintPreview(p.Canvas(), Rect(0, 0, 64, 64)); })
        .Refuses(PrintingPages),
    Op("TExGridTools::PrintPreviewRect(TCanvas&, TRect, TGridRect)", [](P& p) { p.T().PrintPreviewRect(p.Canvas(), Rect(0, 0, 64, 64), p.All()); })
        .Refuses(PrintingPages),
    Op("TExGridTools::PrintDraw(TCanvas&, TRect)", [](P& p) { p.T().PrintDraw(p.Canvas(), Rect(0, 0, 64, 64)); })
        .Refuses(PrintingPages),
    Op("TExGridTools::PrintDrawRect(TCanvas&, TRect, TGridRect)", [](P& p) { p.T().PrintDrawRect(p.Canvas(), Rect(0, 0, 64, 64), p.All()); })
        .Refuses(PrintingPages),
    Op("TExGridTools::PrintSelection()", [](P& p) { p.T().PrintSelection(); })
        .Refuses([](TPriceRun&) { return String(u"No printer or output file chosen"); }),
    Op("TExGridTools::PrintPreviewSelection(TCanvas&, TRect)", [](P& p) { p.T().PrintPreviewSelection(p.Canvas(), Rect(0, 0, 64, 64)); }),
    Op("TExGridTools::PrintSelectedRows()", [](P& p) { p.T().PrintSelectedRows(); })
        .Refuses([](TPriceRun&) { return String(u"No printer or output file chosen"); }),
    Op("TExGridTools::PrintSelectedCols()", [](P& p) { p.T().PrintSelectedCols(); })
        .Refuses([](TPriceRun&) { return String(u"No printer or output file chosen"); }),
    Op("TExGridTools::PrintPreviewSelectedRows(TCanvas&, TRect)", [](P& p) { p.T().PrintPreviewSelectedRows(p.Canvas(), Rect(0, 0, 64, 64)); }),
    Op("TExGridTools::PrintPreviewSelectedCols(TCanvas&, TRect)", [](P& p) { p.T().PrintPreviewSelectedCols(p.Canvas(), Rect(0, 0, 64, 64)); })
        .Refuses(PrintingPages),
    Op("TExGridTools::SetPreviewPage(int)", [](P& p) { p.T().SetPreviewPage(1); }),
    Op("TExGridTools::PrintNrOfPages() const", [](P& p) { p.T().PrintNrOfPages(); }),
    Op("TExGridTools::PrintPageRect() const", [](P& p) { p.T().PrintPageRect(); }),
    Op("TExGridTools::PrintColStart() const", [](P& p) { p.T().PrintColStart(); }),
    Op("TExGridTools::PrintColEnd() const", [](P& p) { p.T().PrintColEnd(); }),
    Op("TExGridTools::PrintPageWidth() const", [](P& p) { p.T().PrintPageWidth(); }),
    Op("TExGridTools::IsPrintPreview() const", [](P& p) { p.T().IsPrintPreview(); }),
    Op("TExGridTools::MapFontHeight(int) const", [](P& p) { p.T().MapFontHeight(1); }),
    Op("TExGridTools::MapFontSize(int)", [](P& p) { p.T().MapFontSize(1); }),
    Op("TExGridTools::MaxWidths() const", [](P& p) { p.T().MaxWidths(); }),
    Op("TExGridTools::Indents() const", [](P& p) { p.T().Indents(); }),
    Op("TExGridTools::PrevRect() const", [](P& p) { p.T().PrevRect(); }),
    Op("TExGridTools::Fontscalefactor() const", [](P& p) { p.T().Fontscalefactor(); }),
    Field("TExGridTools::FastPrint", [](P& p) { Touch(p.T().FastPrint); }),
    Field("TExGridTools::OnPrintStart", [](P& p) { Touch(p.T().OnPrintStart); }),
    Field("TExGridTools::OnPrintPage", [](P& p) { Touch(p.T().OnPrintPage); }),
    Field("TExGridTools::OnPrintPageDone", [](P& p) { Touch(p.T().OnPrintPageDone); }),
    Field("TExGridTools::OnPrintCancel", [](P& p) { Touch(p.T().OnPrintCancel); }),
    Field("TExGridTools::OnPrintNewPage", [](P& p) { Touch(p.T().OnPrintNewPage); }),
    Field("TExGridTools::OnPrintSetColumnWidth", [](P& p) { Touch(p.T().OnPrintSetColumnWidth); }),
    Field("TExGridTools::OnPrintSetRowHeight", [](P& p) { Touch(p.T().OnPrintSetRowHeight); }),
    Field("TExGridTools::OnPrintGetPageNum", [](P& p) { Touch(p.T().OnPrintGetPageNum); }),
    Field("TExGridTools::OnFitToPage", [](P& p) { Touch(p.T().OnFitToPage); }),
    Field("TExGridTools::OnGetCellPrintBorder", [](P& p) { Touch(p.T().OnGetCellPrintBorder); }),
    Op("TExGridTools::SelectionToForm(const TGridRect&)", [](P& p) { p.T().SelectionToForm(p.All()); }),
    Op("TExGridTools::ShowFocusWindow(TRect)", [](P& p) { p.T().ShowFocusWindow(Rect(0, 0, 64, 64)); }),
    Op("TExGridTools::MoveFocusWindow()", [](P& p) { p.T().MoveFocusWindow(); }),
    Op("TExGridTools::HideFocusWindow()", [](P& p) { p.T().HideFocusWindow(); }),
    Op("TExGridTools::FocusWindow() const", [](P& p) { p.T().FocusWindow(); }),
    Op("TExGridTools::BackGround()", [](P& p) { p.T().BackGround(); }),
    Op("TExGridTools::PaintEmptyArea(TCanvas&)", [](P& p) { p.T().PaintEmptyArea(p.Canvas()); }),
    Op("TExGridTools::KeyUp(Word&, TShiftState)", [](P& p) { Word v0 = 0; p.T().KeyUp(v0, TShiftState{}); }),
    Field("TExGridTools::KeyDownSelection", [](P& p) { Touch(p.T().KeyDownSelection); }),
    Op("TExGridTools::DesignHelperChoiceAt(int, int)", [](P& p) { p.T().DesignHelperChoiceAt(p.Col(), p.Row()); }),
    Op("TExGridTools::PaintDesignHelper(TCanvas&)", [](P& p) { p.T().PaintDesignHelper(p.Canvas()); }),
    Op("TExGridTools::DesignHitTest(int, int)", [](P& p) { p.T().DesignHitTest(p.Col(), p.Row()); }),
    Op("TExGridTools::DesignHelperClick(int, int)", [](P& p) { p.T().DesignHelperClick(p.Col(), p.Row()); }),
    Op("TExGridTools::DesignLookMenu()", [](P& p) { p.T().DesignLookMenu(); }),
    Field("TExGridTools::ShowDesignHelper", [](P& p) { Touch(p.T().ShowDesignHelper); }),
    Field("TExGridTools::ShowColNrs", [](P& p) { Touch(p.T().ShowColNrs); }),
    Op("TExGridTools::HilightText(bool, const String&, const String&)", [](P& p) { p.T().HilightText(true, u"x", u"x"); }),
    Op("TExGridTools::MarkText(bool, const String&, const String&)", [](P& p) { p.T().MarkText(true, u"x", u"x"); }),
    Op("TExGridTools::UnHilightText(const String&)", [](P& p) { p.T().UnHilightText(u"x"); }),
    Op("TExGridTools::UnMarkText(const String&)", [](P& p) { p.T().UnMarkText(u"x"); }),
    Op("TExGridTools::HilightCellRange(const String&, const String&, int, int, int, int, bool)", [](P& p) { p.T().HilightCellRange(u"x", u"x", p.Col(), p.Row(), p.Col(), p.Row(), true); }),
    Op("TExGridTools::UnHilightCellRange(const String&, int, int, int, int)", [](P& p) { p.T().UnHilightCellRange(u"x", p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExGridTools::HilightInCell(bool, int, int, const String&)", [](P& p) { p.T().HilightInCell(true, p.Col(), p.Row(), u"x"); }),
    Op("TExGridTools::HilightInCol(bool, bool, int, const String&)", [](P& p) { p.T().HilightInCol(true, true, p.Col(), u"x"); }),
    Op("TExGridTools::HilightInRow(bool, bool, int, const String&)", [](P& p) { p.T().HilightInRow(true, true, p.Row(), u"x"); }),
    Op("TExGridTools::HilightInGrid(bool, bool, const String&)", [](P& p) { p.T().HilightInGrid(true, true, u"x"); }),
    Op("TExGridTools::UnHilightInCell(int, int)", [](P& p) { p.T().UnHilightInCell(p.Col(), p.Row()); }),
    Op("TExGridTools::UnHilightInCol(bool, int)", [](P& p) { p.T().UnHilightInCol(true, p.Col()); }),
    Op("TExGridTools::UnHilightInRow(bool, int)", [](P& p) { p.T().UnHilightInRow(true, p.Row()); }),
    Op("TExGridTools::UnHilightInGrid(bool)", [](P& p) { p.T().UnHilightInGrid(true); }),
    Op("TExGridTools::MarkInCell(bool, int, int, const String&)", [](P& p) { p.T().MarkInCell(true, p.Col(), p.Row(), u"x"); }),
    Op("TExGridTools::MarkInCol(bool, bool, int, const String&)", [](P& p) { p.T().MarkInCol(true, true, p.Col(), u"x"); }),
    Op("TExGridTools::MarkInRow(bool, bool, int, const String&)", [](P& p) { p.T().MarkInRow(true, true, p.Row(), u"x"); }),
    Op("TExGridTools::MarkInGrid(bool, bool, const String&)", [](P& p) { p.T().MarkInGrid(true, true, u"x"); }),
    Op("TExGridTools::UnMarkInCell(int, int)", [](P& p) { p.T().UnMarkInCell(p.Col(), p.Row()); }),
    Op("TExGridTools::UnMarkInCol(bool, int)", [](P& p) { p.T().UnMarkInCol(true, p.Col()); }),
    Op("TExGridTools::UnMarkInRow(bool, int)", [](P& p) { p.T().UnMarkInRow(true, p.Row()); }),
    Op("TExGridTools::UnMarkInGrid(bool)", [](P& p) { p.T().UnMarkInGrid(true); }),
    Op("TExGridTools::CheckCell(int, int)", [](P& p) { p.T().CheckCell(p.Col(), p.Row()); }),
    Op("TExGridTools::CheckCells(int, int, int, int)", [](P& p) { p.T().CheckCells(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExGridTools::CheckCol(bool, int)", [](P& p) { p.T().CheckCol(true, p.Col()); }),
    Op("TExGridTools::CheckRow(bool, int)", [](P& p) { p.T().CheckRow(true, p.Row()); }),
    Op("TExGridTools::CheckGrid(bool)", [](P& p) { p.T().CheckGrid(true); }),
    Op("TExGridTools::TextFill(bool, const String&)", [](P& p) { p.T().TextFill(true, u"x"); })
        .Refuses([](TPriceRun& R) { return MadeKept(u"filling ", R.Head(), 0); }),
    Op("TExGridTools::FormatFill(bool, const String&)", [](P& p) { p.T().FormatFill(true, u"x"); })
        .Refuses([](TPriceRun& R) { return MadeKept(u"filling ", R.Head(), 0); }),
    Op("TExGridTools::RandomFill(bool, int)", [](P& p) { p.T().RandomFill(true, 1); })
        .Refuses([](TPriceRun& R) { return MadeKept(u"filling ", R.Head(), 0); }),
    Op("TExGridTools::LinearFill(bool)", [](P& p) { p.T().LinearFill(true); })
        .Refuses([](TPriceRun& R) { return MadeKept(u"filling ", R.Head(), 0); }),
    Field("TExGridTools::SaveFixedCells", [](P& p) { Touch(p.T().SaveFixedCells); }),
    Field("TExGridTools::SaveFixedRows", [](P& p) { Touch(p.T().SaveFixedRows); }),
    Field("TExGridTools::SaveFixedCols", [](P& p) { Touch(p.T().SaveFixedCols); }),
    Field("TExGridTools::SaveHiddenCells", [](P& p) { Touch(p.T().SaveHiddenCells); }),
    Field("TExGridTools::LoadFirstRow", [](P& p) { Touch(p.T().LoadFirstRow); }),
    Field("TExGridTools::Delimiter", [](P& p) { Touch(p.T().Delimiter); }),
    Field("TExGridTools::QuoteEmptyCells", [](P& p) { Touch(p.T().QuoteEmptyCells); }),
    Field("TExGridTools::AlwaysQuotes", [](P& p) { Touch(p.T().AlwaysQuotes); }),
    Field("TExGridTools::JavaCSV", [](P& p) { Touch(p.T().JavaCSV); }),
    Field("TExGridTools::OemConvert", [](P& p) { Touch(p.T().OemConvert); }),
    Field("TExGridTools::Multilinecells", [](P& p) { Touch(p.T().Multilinecells); }),
    Field("TExGridTools::OnFileProgress", [](P& p) { Touch(p.T().OnFileProgress); }),
    Op("TExGridTools::SaveStartCol()", [](P& p) { p.T().SaveStartCol(); }),
    Op("TExGridTools::SaveEndCol()", [](P& p) { p.T().SaveEndCol(); }),
    Op("TExGridTools::SaveStartRow()", [](P& p) { p.T().SaveStartRow(); }),
    Op("TExGridTools::SaveEndRow()", [](P& p) { p.T().SaveEndRow(); }),
    Op("TExGridTools::SaveColCount()", [](P& p) { p.T().SaveColCount(); }),
    Op("TExGridTools::SaveRowCount()", [](P& p) { p.T().SaveRowCount(); }),
    Field("TExGridTools::SaveSizeLimit", [](P& p) { Touch(p.T().SaveSizeLimit); }),
    Field("TExGridTools::ColumnStateLimit", [](P& p) { Touch(p.T().ColumnStateLimit); }),
    Op("TExGridTools::CheckSaveSize(long long, long long, int)", [](P& p) { p.T().CheckSaveSize(p.Col(), p.Row(), 1); })
        .Refuses(SaveSizeOfLast),
    Op("TExGridTools::CheckSaveBytes(long long, long long, long long)", [](P& p) { p.T().CheckSaveBytes(p.Col(), p.Row(), 1); }),
    Op("TExGridTools::XMLSaveBytes(long long, long long, bool, const String&, const String&, const TStringList*, bool)", [](P& p) { p.T().XMLSaveBytes(p.Col(), p.Row(), true, u"x", u"x", nullptr, true); }),
    Op("TExGridTools::BinSaveBytes(const TGridRect&)", [](P& p) { p.T().BinSaveBytes(p.All()); }),
    Op("TExGridTools::WriteBinRect(const TGridRect&, TStream&)", [](P& p) { p.T().WriteBinRect(p.All(), p.Stream()); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExGridTools::SetCellImagesByTableForTest(bool)", [](P& p) { p.T().SetCellImagesByTableForTest(true); }),
    Op("TExGridTools::SumOfSteps(long long, long long, const std::function<long long(long long)>&)", [](P& p) { p.T().SumOfSteps(0, p.Row(), [](long long Step) { return Step; }); }),
    Op("TExGridTools::SetSaveSizeLimitForTest(long long)", [](P& p) { p.T().SetSaveSizeLimitForTest(1); }),
    Op("TExGridTools::SetLoadSizeLimitForTest(long long)", [](P& p) { p.T().SetLoadSizeLimitForTest(1); }),
    Op("TExGridTools::SetClipboardTextLimitForTest(long long)", [](P& p) { p.T().SetClipboardTextLimitForTest(1); }),
    Op("TExGridTools::SetPrintPageLimitForTest(long long)", [](P& p) { p.T().SetPrintPageLimitForTest(1); }),
    Op("TExGridTools::SetColumnStateLimitForTest(long long)", [](P& p) { p.T().SetColumnStateLimitForTest(1); }),
    Op("TExGridTools::SetLegacyBookRunForTest(TLegacyBookRun)", [](P& p) { p.T().SetLegacyBookRunForTest({}); }),
    NotADoor("TExGridTools::LimitSave(TTextFileWriter&, long long, long long)", LimitCheck),
    Field("TExGridTools::FCopying", [](P& p) { Touch(p.T().FCopying); }),
    Field("TExGridTools::FSaveSizeLimit", [](P& p) { Touch(p.T().FSaveSizeLimit); }),
    Field("TExGridTools::FLoadSizeLimit", [](P& p) { Touch(p.T().FLoadSizeLimit); }),
    Field("TExGridTools::FFilling", [](P& p) { Touch(p.T().FFilling); }),
    Field("TExGridTools::FMadeBytes", [](P& p) { Touch(p.T().FMadeBytes); }),
    Field("TExGridTools::FCellImagesByTable", [](P& p) { Touch(p.T().FCellImagesByTable); }),
    Field("TExGridTools::LoadSizeLimit", [](P& p) { Touch(p.T().LoadSizeLimit); }),
    Field("TExGridTools::LoadSlotBytes", [](P& p) { Touch(p.T().LoadSlotBytes); }),
    Field("TExGridTools::LoadGridRowBytes", [](P& p) { Touch(p.T().LoadGridRowBytes); }),
    Field("TExGridTools::LoadGridColBytes", [](P& p) { Touch(p.T().LoadGridColBytes); }),
    Field("TExGridTools::LoadRowBytes", [](P& p) { Touch(p.T().LoadRowBytes); }),
    Op("TExGridTools::LoadBytes(long long, long long)", [](P& p) { p.T().LoadBytes(p.Row(), 1); }),
    Field("TExGridTools::LoadFarCellBytes", [](P& p) { Touch(p.T().LoadFarCellBytes); }),
    Field("TExGridTools::LoadFarRowBytes", [](P& p) { Touch(p.T().LoadFarRowBytes); }),
    Op("TExGridTools::LoadFarBytes(long long, long long)", [](P& p) { p.T().LoadFarBytes(p.Row(), 1); }),
    Field("TExGridTools::CellPropsBytes", [](P& p) { Touch(p.T().CellPropsBytes); }),
    Field("TExGridTools::CellGraphicBytes", [](P& p) { Touch(p.T().CellGraphicBytes); }),
    Op("TExGridTools::TextBytes(long long)", [](P& p) { p.T().TextBytes(p.Row()); }),
    NotADoor("TExGridTools::CheckCellsMade(const TLoadRows&, TCellsMade, const char16_t*, bool)", LimitCheck),
    NotADoor("TExGridTools::CheckLoadSize(const TLoadRows&, bool, TInsertedRows)", LimitCheck),
    NotADoor("TExGridTools::CheckLoadSize(const TLoadRows&, bool, TDeclaredGrid)", LimitCheck),
    Op("TExGridTools::SaveToFile(const String&, bool)", [](P& p) { p.T().SaveToFile(p.File(u"f"), true); }),
    Op("TExGridTools::LoadFromFile(const String&)", [](P& p) { p.T().LoadFromFile(p.HeadFile()); }),
    // The stream it fills is 491 MiB on the head of 2^24 columns: a width line for each.
    Op("TExGridTools::SaveToStream(TStream&)", [](P& p) { p.T().SaveToStream(p.Stream()); })
        .Memory(512)
        .Checks(SavedOwnStream),
    Op("TExGridTools::LoadFromStream(TStream&)", [](P& p) { p.T().LoadFromStream(p.Stream()); }),
    Op("TExGridTools::CopyCellsOf(TExStringGrid&)", [](P& p) { p.T().CopyCellsOf(p.Other()); }),
    Op("TExGridTools::SaveToCSV(const String&, bool)", [](P& p) { p.T().SaveToCSV(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExGridTools::AppendToCSV(const String&, bool)", [](P& p) { p.T().AppendToCSV(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExGridTools::LoadFromCSV(const String&, int)", [](P& p) { p.T().LoadFromCSV(p.HeadFile(), p.Row()); }),
    Op("TExGridTools::InsertFromCSV(const String&, int)", [](P& p) { p.T().InsertFromCSV(p.HeadFile(), p.Row()); })
        .Refuses([](TPriceRun&) { return String(Refused); }),
    Op("TExGridTools::LoadFromCSVStream(TStream&, int)", [](P& p) { p.T().LoadFromCSVStream(p.Stream(), p.Row()); }),
    Op("TExGridTools::GuessDelimiter(const String&, const String&)", [](P& p) { p.T().GuessDelimiter(u"x", u"x"); }),
    Op("TExGridTools::SaveToFixed(const String&, TIntList&)", [](P& p) { TIntList v0(0, 0); p.Widths(v0); p.T().SaveToFixed(p.File(u"f"), v0); })
        .Refuses(SavingText),
    Op("TExGridTools::LoadFromFixed(const String&, TIntList&, int, bool)", [](P& p) { TIntList v0(0, 0); p.Positions(v0); p.T().LoadFromFixed(p.HeadFile(), v0, -1, true); }),
    Op("TExGridTools::CellToReal(int, int)", [](P& p) { p.T().CellToReal(p.Col(), p.Row()); }),
    Field("TExGridTools::XMLEncoding", [](P& p) { Touch(p.T().XMLEncoding); }),
    Op("TExGridTools::SaveToXML(const String&, const String&, const String&, const TStringList*, bool)", [](P& p) { p.T().SaveToXML(p.File(u"f"), u"x", u"x", nullptr, true); })
        .Refuses(SavingXMLFields)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExGridTools::LoadFromXML(const String&, bool, bool)", [](P& p) { p.T().LoadFromXML(p.HeadFile(), true, true); })
        .Refuses(NotXML),
    Op("TExGridTools::SaveToASCII(const String&, bool)", [](P& p) { p.T().SaveToASCII(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExGridTools::AppendToASCII(const String&, bool)", [](P& p) { p.T().AppendToASCII(p.File(u"f"), true); })
        .Refuses(SavingText),
    Op("TExGridTools::SavePrintSettings(const String&, const String&)", [](P& p) { p.T().SavePrintSettings(p.File(u"ini"), u"x"); }),
    Op("TExGridTools::LoadPrintSettings(const String&, const String&)", [](P& p) { p.T().LoadPrintSettings(p.File(u"ini"), u"x"); }),
    Op("TExGridTools::SaveVisualProps(const String&)", [](P& p) { p.T().SaveVisualProps(p.File(u"f")); }),
    Op("TExGridTools::LoadVisualProps(const String&)", [](P& p) { p.T().LoadVisualProps(p.HeadFile()); }),
    Op("TExGridTools::ColumnStatesToString()", [](P& p) { p.T().ColumnStatesToString(); })
        .Refuses(ColumnState),
    Op("TExGridTools::StringToColumnStates(const String&)", [](P& p) { p.T().StringToColumnStates(u"x"); }),
    Op("TExGridTools::SaveColSizes()", [](P& p) { p.T().SaveColSizes(); }),
    Op("TExGridTools::LoadColSizes()", [](P& p) { p.T().LoadColSizes(); }),
    Op("TExGridTools::SaveColPositions()", [](P& p) { p.T().SaveColPositions(); }),
    Op("TExGridTools::LoadColPositions()", [](P& p) { p.T().LoadColPositions(); }),
    Op("TExGridTools::SaveRectToBinStream(TGridRect, TStream&)", [](P& p) { p.T().SaveRectToBinStream(p.All(), p.Stream()); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExGridTools::SaveToBinStream(TStream&)", [](P& p) { p.T().SaveToBinStream(p.Stream()); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExGridTools::SaveToBinFile(const String&)", [](P& p) { p.T().SaveToBinFile(p.File(u"f")); })
        .Refuses(SavingCellImages)
        .SavesAtMostOn("Two", SecondOfSaving),
    Op("TExGridTools::LoadAtPointFromBinStream(TPoint, TStream&)", [](P& p) { p.T().LoadAtPointFromBinStream(Point(p.Col(), p.Row()), p.Stream()); })
        .Refuses(NotABinaryStream),
    Op("TExGridTools::LoadFromBinStream(TStream&)", [](P& p) { p.T().LoadFromBinStream(p.Stream()); })
        .Refuses(NotABinaryStream),
    Op("TExGridTools::LoadFromBinFile(const String&)", [](P& p) { p.T().LoadFromBinFile(p.HeadFile()); })
        .Refuses(NotABinaryStream),
    Op("TExGridTools::HTMLSettings()", [](P& p) { p.T().HTMLSettings(); }),
    Op("TExGridTools::SaveToHTMLString(const String&)", [](P& p) { p.T().SaveToHTMLString(u"x"); })
        .Refuses(SavingHTML),
    Op("TExGridTools::SaveToHTML(const String&, bool, bool)", [](P& p) { p.T().SaveToHTML(p.File(u"f"), true, true); })
        .Refuses(SavingHTML),
    Op("TExGridTools::AppendToHTML(const String&, bool, bool)", [](P& p) { p.T().AppendToHTML(p.File(u"f"), true, true); })
        .Refuses(SavingHTML),
    Op("TExGridTools::GetXLSSheets(const String&)", [](P& p) { p.T().GetXLSSheets(p.HeadFile()); })
        .Refuses(NotAWorkbook),
    Op("TExGridTools::LoadFromXLS(const String&)", [](P& p) { p.T().LoadFromXLS(p.HeadFile()); })
        .Refuses(NotAWorkbook),
    Op("TExGridTools::LoadFromXLSSheet(const String&, const String&)", [](P& p) { p.T().LoadFromXLSSheet(p.HeadFile(), u"x"); })
        .Refuses(NotAWorkbook),
    Op("TExGridTools::SaveToXLS(const String&, bool)", [](P& p) { p.T().SaveToXLS(p.File(u"f"), true); })
        .Refuses(SavingWhole),
    Op("TExGridTools::SaveToXLSSheet(const String&, const String&)", [](P& p) { p.T().SaveToXLSSheet(p.File(u"f"), u"x"); })
        .Refuses(SavingWhole),
    Op("TExGridTools::SaveToDOC(const String&, bool)", [](P& p) { p.T().SaveToDOC(p.File(u"f"), true); })
        .Refuses(SavingToDocument),
    Op("TExGridTools::AppendToDoc(const String&, const String&)", [](P& p) { p.T().AppendToDoc(p.File(u"f"), u"x"); })
        .Refuses(AppendingToNoDocument),
    Op("TExGridTools::LoadFromMDBSQL(const String&, const String&)", [](P& p) { p.T().LoadFromMDBSQL(p.HeadFile(), u"x"); })
        .Refuses(NotADatabase),
    Op("TExGridTools::SetQueryTimeLimitForTest(int)", [](P& p) { p.T().SetQueryTimeLimitForTest(1); }),
    Op("TExGridTools::LoadFromMDBTable(const String&, const String&)", [](P& p) { p.T().LoadFromMDBTable(p.HeadFile(), u"x"); })
        .Refuses(NotADatabase),
    Op("TExGridTools::XLSRangeBounds(const String&, int&, int&, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; int v2 = 0; int v3 = 0; p.T().XLSRangeBounds(u"x", v0, v1, v2, v3); }),
    Op("TExGridTools::XLSColumnLetters(int)", [](P& p) { p.T().XLSColumnLetters(p.Col()); }),
    Op("TExGridTools::SetOleDropTargetRegistered(bool)", [](P& p) { p.T().SetOleDropTargetRegistered(true); }),
    Op("TExGridTools::OleDropTargetAssigned() const", [](P& p) { p.T().OleDropTargetAssigned(); }),
    Op("TExGridTools::GridDropTarget() const", [](P& p) { p.T().GridDropTarget(); }),
    Op("TExGridTools::DropTargetLoaded()", [](P& p) { p.T().DropTargetLoaded(); }),
    Op("TExGridTools::OleDragStart(int, int, int, int)", [](P& p) { p.T().OleDragStart(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExGridTools::OleArm(int, int, int, int)", [](P& p) { p.T().OleArm(p.Col(), p.Row(), p.Col(), p.Row()); }),
    Op("TExGridTools::OleDragMove(int, int, int, int, TShiftState)", [](P& p) { p.T().OleDragMove(p.Col(), p.Row(), p.Col(), p.Row(), TShiftState{}); }),
    Op("TExGridTools::OleColumnDragStart(int, int, TListBox*)", [](P& p) { p.T().OleColumnDragStart(p.Col(), p.Col(), nullptr); }),
    Op("TExGridTools::DropSelection() const", [](P& p) { p.T().DropSelection(); }),
    Op("TExGridTools::SetDropSelection(const TGridRect&)", [](P& p) { p.T().SetDropSelection(p.All()); }),
    Field("TExGridTools::OnOleDrag", [](P& p) { Touch(p.T().OnOleDrag); }),
    Field("TExGridTools::OnOleDragStart", [](P& p) { Touch(p.T().OnOleDragStart); }),
    Field("TExGridTools::OnOleDragStop", [](P& p) { Touch(p.T().OnOleDragStop); }),
    Field("TExGridTools::OnOleDragOver", [](P& p) { Touch(p.T().OnOleDragOver); }),
    Field("TExGridTools::OnOleDrop", [](P& p) { Touch(p.T().OnOleDrop); }),
    Field("TExGridTools::OnOleDropURL", [](P& p) { Touch(p.T().OnOleDropURL); }),
    Field("TExGridTools::OnOleDropFile", [](P& p) { Touch(p.T().OnOleDropFile); }),
    Field("TExGridTools::OnOleDropCol", [](P& p) { Touch(p.T().OnOleDropCol); }),
    Field("TExGridTools::OnOleDropped", [](P& p) { Touch(p.T().OnOleDropped); }),
    // The text it gives is 288 MiB for 8 x 2^24 empty cells.
    Op("TExGridTools::GetRectAsText(TGridRect, bool)", [](P& p) { p.T().GetRectAsText(p.All(), true); })
        .Memory(640)
        .Refuses(CopyingText),
    Op("TExGridTools::CopyRectToClipboard(TGridRect, bool)", [](P& p) { p.T().CopyRectToClipboard(p.All(), true); })
        .Refuses(CopyingToClipboard),
    Op("TExGridTools::CopySelectionToClipboard()", [](P& p) { p.T().CopySelectionToClipboard(); }),
    Op("TExGridTools::CopyToClipBoard()", [](P& p) { p.T().CopyToClipBoard(); })
        .Refuses(CopyingToClipboard),
    Op("TExGridTools::CutToClipboard()", [](P& p) { p.T().CutToClipboard(); })
        .Refuses(CopyingToClipboard),
    Op("TExGridTools::CutSelectionToClipboard()", [](P& p) { p.T().CutSelectionToClipboard(); }),
    Op("TExGridTools::CopyToClipBoardAsHTML()", [](P& p) { p.T().CopyToClipBoardAsHTML(); })
        .Refuses(CopyingHTML),
    Op("TExGridTools::PasteFromClipboardAt(int, int, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.T().PasteFromClipboardAt(p.Col(), p.Row(), v0, v1); }),
    Op("TExGridTools::PasteText(int, int, int&, int&, const String&)", [](P& p) { int v0 = 0; int v1 = 0; p.T().PasteText(p.Col(), p.Row(), v0, v1, u"x"); }),
    Op("TExGridTools::CheckPasteRoom(int, int, const String&, int)", [](P& p) { p.T().CheckPasteRoom(p.Col(), p.Row(), u"x", p.Row()); })
        .Refuses([](TPriceRun&) { return String(Refused); }),
    Op("TExGridTools::PasteFromClipboard()", [](P& p) { p.T().PasteFromClipboard(); }),
    Op("TExGridTools::PasteSelectionFromClipboard()", [](P& p) { p.T().PasteSelectionFromClipboard(); }),
    Op("TExGridTools::GetSelectionAsText()", [](P& p) { p.T().GetSelectionAsText(); }),
    Op("TExGridTools::SetSelectionAsText(const String&)", [](P& p) { p.T().SetSelectionAsText(u"x"); }),
    Op("TExGridTools::GetClipTextSize(const String&, int&, int&)", [](P& p) { int v0 = 0; int v1 = 0; p.T().GetClipTextSize(u"x", v0, v1); }),
    Op("TExGridTools::ExpandSelectionToMerged()", [](P& p) { p.T().ExpandSelectionToMerged(); }),
    Op("TExGridTools::ClipTopLeft() const", [](P& p) { p.T().ClipTopLeft(); }),
    Op("TExGridTools::ClipLastOp() const", [](P& p) { p.T().ClipLastOp(); }),
    Op("TExGridTools::PasteOrigin() const", [](P& p) { p.T().PasteOrigin(); }),
    Field("TExGridTools::OnClipboardBeforePasteCell", [](P& p) { Touch(p.T().OnClipboardBeforePasteCell); }),
    Field("TExGridTools::OnClipboardAfterPasteCell", [](P& p) { Touch(p.T().OnClipboardAfterPasteCell); }),
    Field("TExGridTools::OnClipboardBeforePasteWideCell", [](P& p) { Touch(p.T().OnClipboardBeforePasteWideCell); }),
    Field("TExGridTools::OnClipboardAfterPasteWideCell", [](P& p) { Touch(p.T().OnClipboardAfterPasteWideCell); }),
    NotADoor("TGridDataTools::TGridDataTools(TExStringGrid&)", Constructs),
    Op("TGridDataTools::~TGridDataTools()", [](P& p) { p.Destroy(); }),
    Op("TGridDataTools::IsNode(int)", [](P& p) { p.DataTools().IsNode(1); }),
    Op("TGridDataTools::IsSummary(int)", [](P& p) { p.DataTools().IsSummary(1); }),
    Op("TGridDataTools::GetNodeState(int)", [](P& p) { p.DataTools().GetNodeState(1); }),
    Op("TGridDataTools::GetNodeSpan(int)", [](P& p) { p.DataTools().GetNodeSpan(1); }),
    Op("TGridDataTools::RemoveAllNodes()", [](P& p) { p.DataTools().RemoveAllNodes(); }),
    Op("TGridDataTools::ApplyFilter()", [](P& p) { p.DataTools().ApplyFilter(); }),
    Op("TGridDataTools::RemoveFilter()", [](P& p) { p.DataTools().RemoveFilter(); }),
    Op("TGridDataTools::QSort()", [](P& p) { p.DataTools().QSort(); }),
    Op("TGridDataTools::QUnSort()", [](P& p) { p.DataTools().QUnSort(); }),
    Op("TGridDataTools::CalcFooter(int)", [](P& p) { p.DataTools().CalcFooter(1); }),
    Op("TGridDataTools::BalloonInit()", [](P& p) { p.DataTools().BalloonInit(); }),
    Op("TGridDataTools::BalloonDone()", [](P& p) { p.DataTools().BalloonDone(); }),
    Op("TGridDataTools::HasBalloonWindow()", [](P& p) { p.DataTools().HasBalloonWindow(); }),
    Op("TGridDataTools::SaveColSizes()", [](P& p) { p.DataTools().SaveColSizes(); }),
    Op("TGridDataTools::LoadColSizes()", [](P& p) { p.DataTools().LoadColSizes(); }),
    Op("TGridDataTools::SortedRowIndex(int)", [](P& p) { p.DataTools().SortedRowIndex(p.Row()); }),
    Op("TGridDataTools::UnSortedRowIndex(int)", [](P& p) { p.DataTools().UnSortedRowIndex(p.Row()); }),
    Op("TGridDataTools::QSortIndexed()", [](P& p) { p.DataTools().QSortIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TGridDataTools::QSortGroup()", [](P& p) { p.DataTools().QSortGroup(); }),
    Op("TGridDataTools::QSortGroupIndexed()", [](P& p) { p.DataTools().QSortGroupIndexed(); })
        .Refuses([](TPriceRun&) { return String(u"No indexes specified for indexed sort"); }),
    Op("TGridDataTools::InitSortXRef()", [](P& p) { p.DataTools().InitSortXRef(); }),
    Op("TGridDataTools::SelectionToForm(const TGridRect&)", [](P& p) { p.DataTools().SelectionToForm(p.All()); }),
    Op("TGridDataTools::FilterDropList(bool)", [](P& p) { p.DataTools().FilterDropList(true); }),
    };
    // The same static table on every call.
    return rows;
}
