#pragma once
// What every public operation of the grid and its tools may cost, given
// what the grid holds: one row per operation (each overload apart), with a
// call on representative arguments (the last cell, the whole grid, the last
// column or row) and its goal: about a second and bounded memory, or a
// refusal at once, in the grid's own words, before anything changes.
//
// The rows run on three heads of the grid's own text format, a few bytes
// each, that declare far more than they hold. The test of outcomes
// (ExGridPrice_test.cpp) runs every row on each head and checks the outcome;
// the benchmark (bench/ExGridPrice_bench.cpp) times the same rows beside
// their goals. The test also reads the grid's public headers and fails for
// a public member without a row.

#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/Graphics.h"
#include "framework/Streams.h"

#include <memory>

class TRichEdit;
#include <string>
#include <string_view>
#include <vector>

struct TPriceCell {
    int Col, Row;
    const char16_t* Text;
};

// A file of the grid's own text format: its head line declares the counts,
// the lines after it hold the few cells.
struct TPriceHead {
    const char* Name;
    int Cols, Rows;
    std::vector<TPriceCell> Cells;
    std::string Bytes() const;
};

// 8 columns by 2^24 rows, no cell; 2^24 x 2^24 with a cell in each corner;
// 2 columns by 2^24 rows with a cell in two corners.
const std::vector<TPriceHead>& PriceHeads();

// The grid a row runs on, with the head loaded, and what its calls need.
class TPriceRun {
public:
    // Files go into Folder, which must exist.
    TPriceRun(const TPriceHead& Head, bool ColumnGrid, const std::string& Folder);
    ~TPriceRun();
    TPriceRun(const TPriceRun&) = delete;
    TPriceRun& operator=(const TPriceRun&) = delete;

    // A fresh grid with the head loaded from its file, and beside it a
    // fresh stream, editor, other grid and canvas, the clipboard empty.
    void Load();
    const TPriceHead& Head() const { return FHead; }
    // The most the grid's saves may write: the limit the README gives, or
    // a lower one set on the loaded grid through SetSaveSizeLimitForTest.
    long long SaveLimit() const { return FSaveLimit; }
    void LimitSaves(long long Bytes);
    // The same for the most a load or a fill may hold (SetLoadSizeLimitForTest).
    long long LoadLimit() const { return FLoadLimit; }
    void LimitLoads(long long Bytes);
    bool ColumnGrid() const { return FColumnGrid; }

    TExStringGrid& G() { return *FGrid; }
    TBaseGrid& Base() { return *FGrid; }
    TExColumnGrid& CG();
    TExGridTools& T() { return FGrid->Tools(); }
    TGridDataTools& DataTools() { return FGrid->Tools(); }
    // The column grid's last column.
    TGridColumnItem& Column();
    // The grid freed, as its owner frees it (the destructor's row).
    void Destroy() { FGrid.reset(); }
    bool Destroyed() const { return !FGrid; }

    // The head's last column and row, and its counts.
    int Col() const { return FHead.Cols - 1; }
    int Row() const { return FHead.Rows - 1; }
    int Cols() const { return FHead.Cols; }
    int Rows() const { return FHead.Rows; }
    TGridRect All() const;

    // A canvas to paint into, 640 x 480.
    TCanvas& Canvas();
    // A stream holding the head as the grid's own text stream (UTF-16), at position 0.
    TMemoryStream& Stream();
    // A file of the run's folder (its name, for the calls that write one).
    String File(const char16_t* Name) const;
    String HeadFile() const { return File(u"head.txt"); }
    // A width for each column of the head (a fixed-width save), and the
    // places of a fixed-width file's two fields (a fixed-width load).
    void Widths(TIntList& W) const;
    void Positions(TIntList& W) const;
    // A rich text editor of its own (for the calls that read or fill one).
    TRichEdit& Rich();
    // An empty string grid of its own (for the calls that take another grid).
    TExStringGrid& Other();

private:
    const TPriceHead& FHead;
    bool FColumnGrid;
    std::string FFolder;
    std::unique_ptr<TExStringGrid> FGrid;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TMemoryStream> FStream;
    std::unique_ptr<TRichEdit> FRich;
    std::unique_ptr<TExStringGrid> FOther;
    long long FSaveLimit = TExGridTools::SaveSizeLimit;
    long long FLoadLimit = TExGridTools::LoadSizeLimit;
};

// Whether Heads, names apart by blanks, names the head Head.
bool NamesHead(const char* Heads, std::string_view Head);

using TPriceCall = void (*)(TPriceRun&);
// What a completed call must have given: an empty text when it did, else what differs.
using TPriceCheck = String (*)(TPriceRun&);
// The refusal's exact words on the run's head, or an empty text where the call completes.
using TPriceRefusal = String (*)(TPriceRun&);

struct TPriceRow {
    const char* Op;  // as the header reader names it (GridHeaderReader.h)
    TPriceCall Call = nullptr;
    // Why a public member is no operation a user of the grid starts (nil for one that is).
    const char* NotADoor = nullptr;
    double Seconds = 1.0;     // the most the call may take on any head
    long long MiB = 256;      // the most the process's peak may rise by during the call
    TPriceRefusal Refusal = nullptr;
    TPriceCheck Check = nullptr;
    // Why the row may miss its goal on this branch (its mend comes with
    // another change, or is still to be made): the benchmark still runs it,
    // the test of outcomes leaves it out, saying why.
    const char* Pending = nullptr;
    // The heads the row is left out on alone, their names apart by blanks (nil: every head).
    const char* PendingOn = nullptr;
    // The heads (names apart by blanks) on which the test of outcomes runs
    // the row with the most a save may write lowered to SaveLimit: a file
    // that really is as large as the head declares is refused there at
    // once, where the test may not write it. The benchmark times it whole.
    const char* SaveLimitOn = nullptr;
    long long SaveLimit = 0;
    // The same for the most a load (or a fill, which is held to it) may
    // hold: a fill that really makes as much as the head allows is refused
    // there at once, where a row of the test may not take that memory.
    const char* LoadLimitOn = nullptr;
    long long LoadLimit = 0;
    bool ColumnGrid = false;  // runs on a column grid (the column grid's own members)

    TPriceRow&& Memory(long long M) && { MiB = M; return std::move(*this); }
    TPriceRow&& Refuses(TPriceRefusal R) && { Refusal = R; return std::move(*this); }
    TPriceRow&& Checks(TPriceCheck C) && { Check = C; return std::move(*this); }
    TPriceRow&& MendedElsewhere(const char* Why) && { Pending = Why; return std::move(*this); }
    TPriceRow&& Left(const char* Why) && { Pending = Why; return std::move(*this); }
    TPriceRow&& LeftOn(const char* Heads, const char* Why) && {
        Pending = Why;
        PendingOn = Heads;
        return std::move(*this);
    }
    TPriceRow&& SavesAtMostOn(const char* Heads, long long Bytes) && {
        SaveLimitOn = Heads;
        SaveLimit = Bytes;
        return std::move(*this);
    }
    TPriceRow&& MakesAtMostOn(const char* Heads, long long Bytes) && {
        LoadLimitOn = Heads;
        LoadLimit = Bytes;
        return std::move(*this);
    }
    // Whether the row is left out on the head named.
    bool LeftOutOn(std::string_view Head) const {
        if (!Pending || !PendingOn) return Pending != nullptr;
        return NamesHead(PendingOn, Head);
    }
    // The most a save may write on the head named, 0 for the README's limit.
    long long SaveLimitFor(std::string_view Head) const {
        return SaveLimitOn && NamesHead(SaveLimitOn, Head) ? SaveLimit : 0;
    }
    // The most a load may hold on the head named, 0 for the README's limit.
    long long LoadLimitFor(std::string_view Head) const {
        return LoadLimitOn && NamesHead(LoadLimitOn, Head) ? LoadLimit : 0;
    }
};

// Every row, in the headers' order.
const std::vector<TPriceRow>& PriceRows();

// The headers read for the check, each with the classes of it whose public
// members are the grid's operations.
struct TPricedClass {
    const char* Header;  // under src/
    const char* Class;
};
const std::vector<TPricedClass>& PricedClasses();
