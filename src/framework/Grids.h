#pragma once
// The framework's grids: a table of cells with fixed (header) rows and
// columns, a current cell with a selection, scrolling, sizing and moving of
// columns and rows by mouse, and one in-place text editor. TDrawGrid leaves
// the cells' content to its owner (OnDrawCell); TStringGrid keeps a text and
// an object per cell.
//
// Geometry (the classic rules): a cell's rectangle excludes the grid line
// drawn after it at its right and bottom; rectangles are right/bottom
// exclusive; the first scrolled column and row (LeftCol, TopRow) follow the
// fixed ones, and they never go so far that the last page is not full.
// Everything except painting works without a window, so grids and what is
// built on them can be driven headless.

#include "framework/Controls.h"
#include "framework/EditMask.h"
#include "framework/Forms.h"
#include "framework/Sets.h"
#include "framework/System.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A cell address (X the column, Y the row) and a rectangle of cells.
struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TGridCoord TopLeft() const { return {Left, Top}; }
    TGridCoord BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

inline TGridRect GridRect(TGridCoord a, TGridCoord b) { return {a.X, a.Y, b.X, b.Y}; }
// The cell lies within the rectangle (which is taken as ordered).
inline bool GridRectContains(const TGridRect& r, int ACol, int ARow) {
    return ACol >= r.Left && ACol <= r.Right && ARow >= r.Top && ARow <= r.Bottom;
}

enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawStateValue { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateValue>;

// Which scroll bars a control shows (the memo of the standard controls uses it too).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Wrong use of a grid: a fixed count not below its count, a negative cell
// address written, a count beyond GridExtentLimit.
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

// The most rows, and the most columns, a grid holds (2^24, 16777216): each
// has its height or width kept, so a count of two thousand million read
// from a file would take 8 GB before a cell is read. Files from other
// programs stay far below it (a worksheet has 1048576 rows).
inline constexpr int GridExtentLimit = 1 << 24;

// Raises EInvalidGridOperation, as setting the counts would, when a grid
// cannot hold ColCount columns or RowCount rows: a reader refuses a file's
// counts with it before it changes the grid. Wide, so that a count read
// plus an offset cannot overflow first.
void CheckGridExtent(long long ColCount, long long RowCount);
// The same for a grid growing by rows or columns inserted: the refusal
// names the counts the grid would have and the most it holds.
void CheckGridGrowth(long long ColCount, long long RowCount);

// ---------------------------------------------------------------------------
// The cell store of TStringGrid: a text and an object per cell, addressable
// for every row and column from 0 without an upper bound, so that columns a
// grid keeps beyond its displayed count (hidden ones) live in the same store.
// Only rows that hold something take memory, and a row only as many columns
// as its last used one. Counts of a grid do not cut the store: what lies
// beyond a shrunk count is there again when the count grows. Deleting a row
// or column removes its cells; inserting shifts the following ones.
class TGridCells {
public:
    TGridCells();
    ~TGridCells();
    TGridCells(const TGridCells&) = delete;
    TGridCells& operator=(const TGridCells&) = delete;

    // Reading outside the store (negative indexes too) gives the empty text and nil.
    const String& Text(int ACol, int ARow) const;
    // The same text as a view that lives until the row is next changed; it
    // leaves a row filled from left to right as it is (Text turns its texts
    // into single Strings), so reading many cells once costs no allocation.
    std::u16string_view TextView(int ACol, int ARow) const;
    TObject* Object(int ACol, int ARow) const { return ObjectOf(RowAt(ARow), ACol); }
    // A negative index raises EInvalidGridOperation. A view, so that a load
    // copies a text from its file's text straight into the row; it must not
    // view a text of this store, which the write may move.
    void SetText(int ACol, int ARow, std::u16string_view Value);
    void SetObject(int ACol, int ARow, TObject* Value);

    // Count empty rows (columns) at ARow (ACol) in one step.
    void InsertRow(int ARow, int Count = 1);
    void DeleteRow(int ARow);
    // Count rows from ARow go at once; the rows after them move up once.
    void DeleteRows(int ARow, int Count);
    // The row at FromIndex goes to ToIndex; the ones between shift by one.
    void MoveRow(int FromIndex, int ToIndex);
    // Rows A and B change places, in constant time (sorting swaps rows).
    void SwapRows(int A, int B);
    void InsertColumn(int ACol, int Count = 1);
    void DeleteColumn(int ACol);
    // Count columns from ACol go at once; the cells after them move left once.
    void DeleteColumns(int ACol, int Count);
    void MoveColumn(int FromIndex, int ToIndex);
    // Empties every cell of ARow at once, its key staying: a row of a few
    // far cells is not unpacked to be emptied cell by cell.
    void ClearRow(int ARow);
    // Empties every cell of rows from ARow on, or of columns from ACol on.
    void ClearRowsFrom(int ARow);
    void ClearColumnsFrom(int ACol);
    void Clear();

    // One past the last row that holds something.
    int RowExtent() const { return rows_.Extent(); }
    // One past the last column of ARow that holds a text (0 for a row that holds none).
    int TextExtent(int ARow) const;
    // One past the last column of ARow that holds a text or an object.
    int CellExtent(int ARow) const;
    // The first row at or after ARow that holds a text or an object, INT_MAX
    // when none does: the walk from held row to held row that passes over
    // the rows without cells of a grid declared far larger than it holds.
    int NextHeldRow(int ARow) const;
    // The last row at or before ARow that holds a text or an object, -1
    // when none does: the same walk backward.
    int PrevHeldRow(int ARow) const;
    // The first column at or after ACol that row ARow keeps a slot for,
    // INT_MAX past its last: every column below its extent in a row kept
    // whole, its cells alone in a row of a few far cells. A walk along a row
    // from kept column to kept column costs what the row holds.
    int NextKeptColumn(int ARow, int ACol) const;
    // The first column at or after ACol where ARow holds a text or an
    // object, INT_MAX when none does: the walk along a row of a few cells
    // far apart that passes over the millions of columns between them.
    int NextHeldColumn(int ARow, int ACol) const;
    // The number of cell slots held (texts and objects of all rows in use).
    long long SlotsInUse() const;
    // Bytes the store holds for its rows' blocks: the chunks of its arena
    // and the blocks too large for them.
    long long ArenaBytes() const;

private:
    struct Row;
    class TRowArena;

public:
    // A row taken out of the store whole, read as the store would read it.
    // Rows leaving a grid for good (hidden ones) move out this way instead
    // of being copied cell by cell and then freed.
    class TTakenRow {
    public:
        TTakenRow() = default;
        TTakenRow(TTakenRow&& Other) noexcept : row_(Other.row_), arena_(std::move(Other.arena_)) {
            Other.row_ = nullptr;
        }
        TTakenRow& operator=(TTakenRow&& Other) noexcept;
        TTakenRow(const TTakenRow&) = delete;
        TTakenRow& operator=(const TTakenRow&) = delete;
        ~TTakenRow();
        std::u16string_view TextView(int ACol) const;
        TObject* Object(int ACol) const;
        // One past the last column that holds a text or an object.
        int CellExtent() const;

    private:
        friend class TGridCells;
        TTakenRow(Row* R, std::shared_ptr<TRowArena> Arena) : row_(R), arena_(std::move(Arena)) {}
        // The text of a row of the store or of a taken one: both read alike.
        // Inline in the store's source: reading a cell is its most frequent call.
        static inline std::u16string_view ViewOf(const Row* R, int ACol);
        Row* row_ = nullptr;
        // The row's block lies in the store's arena, which lives on while
        // a taken row does.
        std::shared_ptr<TRowArena> arena_;
    };
    // Row ARow leaves the store with its cells; it is empty afterwards.
    TTakenRow TakeRow(int ARow);
    // A copy of row ARow's cells, read as a taken row: one block for the
    // cells the row holds, however many columns the grid has.
    TTakenRow CopyRow(int ARow) const;

    // Keys that stay with a row (a column) through every insert, delete,
    // move and swap, so that who remembers a cell finds it again after the
    // structure changed. A row gets its key when first asked for it (0 is
    // none); a row that leaves the store, or is cleared, takes its key
    // along, and no key is ever given twice.
    std::int64_t RowKey(int ARow) { return rowKeys_.Key(ARow); }
    std::int64_t PeekRowKey(int ARow) const { return rowKeys_.Peek(ARow); }
    // A row put back (a hidden row shown again) gets the key it left with.
    void SetRowKey(int ARow, std::int64_t Key) { rowKeys_.Set(ARow, Key); }
    // A row's cells copied elsewhere by hand take its key along.
    void MoveRowKey(int FromRow, int ToRow) {
        rowKeys_.Set(ToRow, rowKeys_.Peek(FromRow));
        rowKeys_.Set(FromRow, 0);
    }
    std::int64_t ColumnKey(int ACol) { return colKeys_.Key(ACol); }
    std::int64_t PeekColumnKey(int ACol) const { return colKeys_.Peek(ACol); }
    void SetColumnKey(int ACol, std::int64_t Key) { colKeys_.Set(ACol, Key); }
    // The row (column) that has Key now; -1 when none has it any more (it
    // left the store, was cut off or took a new key), and for the key 0.
    int RowOfKey(std::int64_t Key) const { return rowKeys_.Find(Key); }
    int ColumnOfKey(std::int64_t Key) const { return colKeys_.Find(Key); }

    // Called before rows or columns are inserted, deleted, moved, swapped,
    // taken out or cut off, before anything of them changes: the grid that
    // owns the store learns of every change of its shape, also of those its
    // own operations make on the store directly.
    void SetBeforeShapeChange(std::function<void()> Hook) { beforeShape_ = std::move(Hook); }

private:
    struct Row {
        // A row is one block: this header and, while the row is filled from
        // left to right, the end of each cell's text (Ends) and the texts
        // packed one after another (Chars), so that a row costs one
        // allocation however many short texts it holds. The first other use
        // turns them into single Strings (texts), which readers get by
        // reference, and the row moves to a block of its header alone.
        // The room after the header is not cleared: a string or vector
        // would clear what it grows by before each text is copied in.
        // Blocks come from the store's arena (see TRowArena).
        // A row of a few cells far apart (a cell in the first and in the
        // 16,777,216th column) is sparse: Ends holds the columns of its
        // cells in order, texts and objects theirs at the same places, so
        // that it costs what it holds and not a slot per column.
        int endCount = 0, endCap = 0;
        int packedLen = 0, packedCap = 0;
        bool isPacked = true;
        bool isSparse = false;
        unsigned char sizeClass = 0;  // the arena's size class of the block
        std::vector<String> texts;
        std::vector<TObject*> objects;

        Row() = default;
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;
        bool Empty() const;
        int TextCount() const {
            if (isPacked) return endCount;
            if (!isSparse) return static_cast<int>(texts.size());
            // Its last cell mostly holds a text; one holding an object alone is passed over.
            for (int k = endCount - 1; k >= 0; --k)
                if (!texts[size_t(k)].empty()) return Ends()[k] + 1;
            return 0;
        }
        // One past the last column holding an object.
        int ObjectCount() const {
            if (!isSparse) return static_cast<int>(objects.size());
            for (int k = endCount - 1; k >= 0; --k)
                if (objects[size_t(k)]) return Ends()[k] + 1;
            return 0;
        }
        // Where a sparse row keeps column ACol, -1 where it holds nothing there.
        int SparseAt(int ACol) const {
            const int* e = Ends();
            const int* at = std::lower_bound(e, e + endCount, ACol);
            return at != e + endCount && *at == ACol ? static_cast<int>(at - e) : -1;
        }
        int* Ends() { return reinterpret_cast<int*>(this + 1); }
        const int* Ends() const { return reinterpret_cast<const int*>(this + 1); }
        Char* Chars() { return reinterpret_cast<Char*>(Ends() + endCap); }
        const Char* Chars() const { return reinterpret_cast<const Char*>(Ends() + endCap); }
        std::u16string_view Packed() const { return {Chars(), size_t(packedLen)}; }
        // A block with room for EndCap cells and CharCap characters (or more
        // characters, as the block's size class leaves room).
        static Row* Make(TRowArena& A, int EndCap, int CharCap);
        static void Free(TRowArena& A, Row* R);
        // The ones below may move the row to another block: R follows it.
        // Room for at least Ends cells and Chars characters.
        static void Reserve(TRowArena& A, Row*& R, int Ends, int Chars);
        static void AppendPacked(TRowArena& A, Row*& R, std::u16string_view Text);
        static void Unpack(TRowArena& A, Row*& R);
        // The columns holding a text or an object.
        static int HeldCells(const Row& R);
        // A cell at ACol, Slots being what the row holds a slot for up to
        // now, lies so far past them, in a row holding so few cells, that
        // the row should go sparse.
        static bool FarPast(const Row& R, int ACol, int Slots);
        static Row* MakeSparse(TRowArena& A, int Cap);
        // The row in its sparse form, with the same cells.
        static void ToSparse(TRowArena& A, Row*& R);
        // The place of column ACol in a sparse row, made (empty) where it held nothing.
        static int SparsePlace(TRowArena& A, Row*& R, int ACol);
        static void SparseErase(Row& R, int K);
    };
    static TObject* ObjectOf(const Row* R, int ACol) {
        if (!R || ACol < 0) return nullptr;
        if (R->isSparse) {
            const int k = R->SparseAt(ACol);
            return k < 0 ? nullptr : R->objects[size_t(k)];
        }
        return ACol >= static_cast<int>(R->objects.size()) ? nullptr : R->objects[size_t(ACol)];
    }
    Row* RowAt(int ARow) const { return rows_.Get(ARow); }
    Row*& RowFor(int ARow);
    // SetText for what is not the next cell of a row filled from left to right.
    void SetTextElsewhere(int ACol, int ARow, std::u16string_view Value);
    Row*& NewRow(int ARow);
    void Trim();
    void FreeRow(int ARow);
    // The rows' places, nil for a row that holds nothing, as one array from
    // row 0 to the last row that holds something. The array is kept in
    // pages of rows, a page only where a row of it holds something: a grid
    // of millions of rows that holds a cell in its first and last costs two
    // pages and a pointer for each page between, not a pointer a row.
    // Deleting and moving rows moves each page's pointers in one block.
    class TRowIndex {
    public:
        TRowIndex() = default;
        TRowIndex(const TRowIndex&) = delete;
        TRowIndex& operator=(const TRowIndex&) = delete;
        ~TRowIndex();
        int Extent() const { return extent_; }
        Row* Get(int I) const {
            if (I < 0 || I >= extent_) return nullptr;
            const TPage* p = pages_[size_t(I) >> kPageBits];
            return p ? p->Rows[I & kPageMask] : nullptr;
        }
        // The place of row I (the array grows to it), for a row written there.
        Row*& At(int I);
        // The place of a row that is there.
        Row*& Ref(int I) { return pages_[size_t(I) >> kPageBits]->Rows[I & kPageMask]; }
        // Row I becomes R (nil: none); a nil row past the array leaves it as it is.
        void Put(int I, Row* R);
        // The array's length becomes Count, places past it going (they must be nil).
        void Resize(int Count);
        // Count nil places at I; the places from I on move up by Count.
        void Insert(int I, int Count);
        // Places I to I + Count - 1 go (they must be nil); the places after them move down.
        void Erase(int I, int Count);
        // The row at FromIndex goes to ToIndex; the ones between shift by one.
        void Move(int FromIndex, int ToIndex);
        // The first place at or after I that is not nil, Extent() when none is.
        int NextHeld(int I) const;
        // The last place before End that is not nil, -1 when none is.
        int LastHeldBefore(int End) const;
        // Calls Fn(place, row) for each place that is not nil, in order; Fn may change the row in place.
        template <class F>
        void ForEachHeld(F Fn) {
            for (size_t p = 0; p < pages_.size(); ++p)
                if (TPage* page = pages_[p])
                    for (int i = 0; i < kPage; ++i)
                        if (page->Rows[i]) Fn(int(p << kPageBits) + i, page->Rows[i]);
        }

    private:
        static constexpr int kPageBits = 10;
        static constexpr int kPage = 1 << kPageBits;
        static constexpr int kPageMask = kPage - 1;
        struct TPage {
            Row* Rows[kPage] = {};
        };
        // Moves places [First, Last) by Delta, page by page, leaving the
        // places they left as they were.
        void Shift(int First, int Last, int Delta);
        // Pages from place First to place Last (exclusive) that hold no row are given back.
        void DropEmptyPages(int First, int Last);
        TPage* PageFor(int I);
        std::vector<TPage*> pages_;
        int extent_ = 0;
    };
    // Mutable: reading a row's text as a String unpacks the row, which moves it (see Text).
    mutable TRowIndex rows_;
    std::shared_ptr<TRowArena> arena_;
    // The keys of one axis, as long as the last that has one.
    class TKeys {
    public:
        std::int64_t Key(int I);
        std::int64_t Peek(int I) const { return I >= 0 && I < static_cast<int>(keys_.size()) ? keys_[size_t(I)] : 0; }
        int Find(std::int64_t Key) const;
        void Set(int I, std::int64_t Key);
        void Insert(int I, int Count);
        void Erase(int I, int Count = 1);
        void Move(int FromIndex, int ToIndex);
        void Swap(int A, int B);
        void CutFrom(int I);
        void Clear() { keys_.clear(); }

    private:
        std::vector<std::int64_t> keys_;
    };
    TKeys rowKeys_, colKeys_;
    std::function<void()> beforeShape_;
    void ShapeChanging() {
        if (beforeShape_) beforeShape_();
    }
};

// ---------------------------------------------------------------------------
// Where the cells lie along one axis for the current scroll position.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;   // width of the line after each cell (0 without lines)
    int FixedBoundary = 0;        // end of the fixed cells, their lines included
    int GridBoundary = 0;         // end of the last (maybe partly) visible cell
    int GridExtent = 0;           // the client extent
    int LastFullVisibleCell = 0;  // the last cell wholly in view (at least FirstGridCell)
    int FullVisBoundary = 0;      // end of that cell, its line included
    int FixedCellCount = 0;
    int FirstGridCell = 0;        // LeftCol or TopRow
    int GridCellCount = 0;
    std::function<int(int)> GetExtent;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid;

// The in-place text editor of a grid: a small edit drawn through the canvas,
// owned by the grid and shown over the current cell. Navigation keys it does
// not use itself go to the grid, every typed character goes through the
// grid's KeyPress first, and every change of its text is written into the
// cell at once.
class TInplaceEdit : public TCustomControl {
public:
    explicit TInplaceEdit(TComponent* AOwner);
    ~TInplaceEdit() override;

    TCustomGrid* Grid() const { return FGrid; }

    // With an edit mask: the text as the mask stores it (see TEditMask); the
    // edit itself shows EditText, one character per mask position.
    String Text() const override;
    void SetText(const String& Value) override;
    const String& EditText() const { return FText; }
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    String SelText() const;
    void SetSelText(const String& Value);
    void SelectAll();
    // Nothing selected, the caret at the end.
    void Deselect();

    // 0: no limit. Typing and pasting stop at the limit; setting Text does not.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value; }
    // Non-empty: typing, deleting and pasting keep to the mask (typing
    // overwrites, deleting blanks, MaxLength does not apply), and the text
    // is reformatted for it.
    const String& EditMask() const { return FMask.Mask(); }
    void SetEditMask(const String& Value);
    // Raises EDBEditError when the edit was modified and its entry does not
    // fill the mask; the caret goes to the first position missing.
    void ValidateEdit();

    // The selection to and from the clipboard. A password edit gives nothing
    // away; cutting and pasting change the text as typing does (the mask,
    // MaxLength, and the grid's leave to modify).
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Non-zero: every character is shown as this one.
    Char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(Char Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // A line feed (Ctrl+Enter) that reaches the edit starts a new line.
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // The rectangle the text is laid out in, client coordinates.
    TRect FormatRect() const { return FFormatRect; }
    void SetFormatRect(const TRect& R);
    // The text position nearest to a client point (the caret under the mouse).
    int CharFromPos(TPoint P);
    // The client position (left, top) where the character at Pos is shown.
    TPoint PosFromChar(int Pos);

    // Places the edit over Loc (client coordinates of the grid) and shows it;
    // an empty rectangle hides it. It takes the focus when the grid has it.
    void Move(const TRect& Loc);
    // Refills text, mask and limit from the grid for its current cell.
    virtual void UpdateContents();
    void SetVisible(bool Value) override;

    TNotifyEvent OnChange;

protected:
    friend class TCustomGrid;
    // The text changed (typed or set): OnChange, then the grid writes it into the cell.
    virtual void Change();
    void BoundsChanged() override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMChar(TWMKey& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    // The clipboard commands (WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR) that its
    // keys send, and EM_CHARFROMPOS.
    void Dispatch(TMessage& Message) override;
    // Inserts typed text in place of the selection (honouring MaxLength).
    void TypeText(const String& S);
    void SetGrid(TCustomGrid* Value) { FGrid = Value; }
    // Moves the caret; Extend keeps the other end of the selection.
    void SetCaret(int Pos, bool Extend);
    // Start and length of each shown line: the text's own lines, broken
    // further at the format width with WordWrap.
    std::vector<std::pair<int, int>> Lines();

private:
    String DisplayText() const;
    // Where a line of this width starts in the format rectangle, by the alignment.
    int LineLeft(int LineWidth) const;
    void DeleteSelection();
    // The text typed or pasted in place of the selection, with a mask.
    bool InsertMasked(const String& S, bool Pasting);
    // Blanks the mask positions in [Start, Start + Count); the caret goes to Start.
    void ClearMasked(int Start, int Count);
    void Modify();
    bool CanModify();

    TCustomGrid* FGrid = nullptr;
    int FSelStart = 0;
    int FSelLength = 0;
    int FAnchorPos = 0;
    int FMaxLength = 0;
    TEditMask FMask;
    Char FPasswordChar = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FWantReturns = true;
    bool FModified = false;
    bool FFilling = false;
    TRect FFormatRect;
};

// ---------------------------------------------------------------------------
// A value for each column (row) of a grid, held only up to the last one
// that differs from the default: a grid of millions of rows whose heights
// are all the default holds none of them, and a count raised or lowered
// costs nothing. Indexes past what is held read the default.
template <class T>
class TGridAxisValues {
public:
    explicit TGridAxisValues(T Default) : def_(Default) {}
    T Get(int I) const { return I >= 0 && I < Held() ? v_[size_t(I)] : def_; }
    // False when the index already had Value.
    bool Set(int I, T Value) {
        if (Get(I) == Value) return false;
        if (I >= Held()) v_.resize(size_t(I) + 1, def_);
        v_[size_t(I)] = Value;
        Trim();
        return true;
    }
    T Default() const { return def_; }
    // Every index, also those to come, takes Value.
    void Fill(T Value) {
        def_ = Value;
        v_.clear();
    }
    // Indexes from Count on go (a count lowered): raised again, they read the default.
    void CutFrom(int Count) {
        if (Count < Held()) v_.resize(size_t(std::max(Count, 0)));
        Trim();
    }
    // Count indexes with the default at I, the following ones moving up.
    void Insert(int I, int Count) {
        if (I < Held() && Count > 0) v_.insert(v_.begin() + I, size_t(Count), def_);
    }
    // Indexes I to I + Count - 1 go, the following ones moving down.
    void Erase(int I, int Count) {
        if (I >= Held() || Count <= 0) return;
        v_.erase(v_.begin() + I, v_.begin() + std::min(I + Count, Held()));
        Trim();
    }
    // The value at FromIndex goes to ToIndex, the ones between shifting by one.
    void Move(int FromIndex, int ToIndex) {
        if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
        const T moved = Get(FromIndex);
        if (FromIndex < ToIndex) {
            // The ones between move down: as the value leaving and coming back at ToIndex.
            Erase(FromIndex, 1);
            Insert(ToIndex, 1);
        } else {
            Insert(ToIndex, 1);
            Erase(FromIndex + 1, 1);
        }
        Set(ToIndex, moved);
    }
    // Indexes From .. To - 1 each take Fn(index, value); false when none
    // changed. The room up to To is made once, at the first change past the
    // values held: a run of millions is not grown one index at a time.
    template <class F>
    bool SetRange(int From, int To, F Fn) {
        bool changed = false;
        for (int i = std::max(From, 0); i < To; ++i) {
            const T was = Get(i), now = Fn(i, was);
            if (now == was) continue;
            if (i >= Held()) v_.resize(size_t(To), def_);
            v_[size_t(i)] = now;
            changed = true;
        }
        Trim();
        return changed;
    }
    // Each value, the default too, becomes F(value).
    template <class F>
    void Transform(F Fn) {
        def_ = Fn(def_);
        for (T& x : v_) x = Fn(x);
        Trim();
    }
    // How many indexes are held (the last one that differs from the default, plus one).
    int Held() const { return static_cast<int>(v_.size()); }

private:
    void Trim() {
        while (!v_.empty() && v_.back() == def_) v_.pop_back();
    }
    std::vector<T> v_;
    T def_;
};

// The grid control.
class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // Counts. A count below 1 becomes 1; a count at or below the fixed count
    // lowers the fixed count. A fixed count not below its count is refused,
    // and so is a count beyond GridExtentLimit, the grid unchanged.
    int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);

    // Sizes in pixels, grid lines excluded. Setting a default gives every
    // column (row) that size; new columns and rows get the default.
    int DefaultColWidth() const { return FColWidths.Default(); }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FRowHeights.Default(); }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);
    // Rows From up to To (exclusive) take NewHeight(row, its height) in one
    // step, as SetRowHeights would give each: one notification and one
    // repaint for them all, when any of them changed. A walk over millions
    // of rows gives them their heights this way.
    void SetRowHeightsFrom(int From, int To, const std::function<int(int Index, int Height)>& NewHeight);
    // The same for columns From up to To (exclusive).
    void SetColWidthsFrom(int From, int To, const std::function<int(int Index, int Width)>& NewWidth);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    // Column Index is a stop of Tab with goTabs (all are, unless changed).
    bool TabStops(int Index) const;
    void SetTabStops(int Index, bool Value);

    // The current cell. Setting asks SelectCell first and scrolls the cell into view.
    int Col() const { return FCurrent.X; }
    void SetCol(int Value);
    int Row() const { return FCurrent.Y; }
    void SetRow(int Value);
    // Setting puts the anchor at (Left, Top) and the current cell at
    // (Right, Bottom) as given; reading gives the ordered rectangle of the two.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& Value);
    TGridCoord Anchor() const { return FAnchor; }

    // First scrolled column and row, kept so that the last page is full.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int Value);
    int TopRow() const { return FTopLeft.Y; }
    // PastLastPage lets the view scroll on until the last row is the top
    // one, for a grid that covers its bottom rows with a panel of its own.
    void SetTopRow(int Value, bool PastLastPage = false);
    TGridCoord TopLeft() const { return FTopLeft; }
    // Scrolled columns (rows) wholly in view, at least one.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    TGridState GridState() const { return FGridState; }
    void SetGridState(TGridState Value) { FGridState = Value; }

    // The scroll bars are the window's own (see Windows.h), at the right and
    // bottom edges inside the border, each shown when its style allows it and
    // the scrolled rows (columns) do not all fit; they take their room from
    // the client area and talk to the grid through WM_VSCROLL / WM_HSCROLL.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // Their thickness at 96 dpi (the system metrics decide).
    static constexpr int ScrollBarSize = 17;
    bool ScrollBarShown(int Bar) const;
    TRect ClientRect() const override;
    // The thumb position, 0..127 spread over the scrollable rows (SB_VERT) or columns (SB_HORZ).
    int ScrollPos(int Bar) const { return Bar == SB_HORZ ? FScrollPosH : FScrollPosV; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    // Off: cells get no background, no text and no focus rectangle from the
    // framework; DrawCell paints everything.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);

    // Client rectangle of a cell (grid line excluded, clipped to the client
    // area); empty for a cell out of view or out of the grid.
    //
    // Right to left (UseRightToLeftAlignment) the grid is laid out from the
    // right edge: column FixedCols - 1 stands at the right and the scrolled
    // ones follow leftwards. Paint mirrors the canvas (LAYOUT_RTL) so that
    // DrawCell gets the rectangle a left-to-right grid would give and draws
    // as ever; CellRect, MouseCoord and the mouse and key handling work in
    // the window's own coordinates, so CellRect gives the mirrored
    // rectangle. Left and Right keys move to the cell on their side of the
    // screen, and the horizontal bar's thumb starts at its right end.
    TRect CellRect(int ACol, int ARow);
    // The cell under a client point; (-1, -1) when there is none.
    TGridCoord MouseCoord(int X, int Y);
    // A client x as the left-to-right layout has it (the pixel's mirror right to left).
    int LogicalX(int X) const { return UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X; }
    void MouseToCell(int X, int Y, int& ACol, int& ARow);
    void CalcDrawInfo(TGridDrawInfo& DrawInfo);

    // Makes a cell current (through SelectCell), the anchor too when
    // MoveAnchor, scrolled into view when Show. Refused: nothing changes.
    void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);
    // Scrolls so that the cell is wholly in view.
    void ScrollInView(int ACol, int ARow);
    void ShowEditor();
    // Clears EditorMode, writes the editor's text into its cell, hides it.
    void HideEditor();
    // The editor forgets its cell and is refilled for the current one.
    void InvalidateEditor();
    void UpdateEditor() { UpdateEdit(); }

    // Structure: the texts and objects of a string grid move with their
    // column or row, as do widths, heights and the current cell. The order
    // of a move, which grids built on this one rely on:
    //   1. the widths and tab stops (MoveRow: the heights) of the displayed
    //      columns, the current cell, the anchor and the editor's cell move;
    //   2. ColumnMoved (RowMoved) runs: TStringGrid's moves the texts and
    //      objects, then TDrawGrid's fires OnColumnMoved (OnRowMoved) once;
    //   3. ColWidthsChanged (RowHeightsChanged), the editor is updated.
    // So an override of ColumnMoved finds the sizes and the current cell
    // already moved and must not move them again; it may call the inherited
    // one with other indexes (columns kept beyond ColCount) to move texts.
    // The mouse moves columns and rows through these, so an override of
    // them sees those moves too.
    virtual void MoveColumn(int FromIndex, int ToIndex);
    virtual void MoveRow(int FromIndex, int ToIndex);
    virtual void DeleteColumn(int ACol);
    // Count columns from ACol go as Count calls of DeleteColumn would take
    // them, but the columns after them move once: the grid keeps one column
    // at least, and no column past the last one is counted. An ACol outside
    // the columns is refused.
    virtual void DeleteColumns(int ACol, int Count);
    void DeleteRow(int ARow) { DeleteRows(ARow, 1); }
    // Count rows from ARow go as Count calls of DeleteRow would take them,
    // but the rows after them move once: the grid keeps one row at least,
    // and no row past the last one is counted. An ARow outside the rows is
    // refused.
    virtual void DeleteRows(int ARow, int Count);
    // Count columns (rows) at once, refused beyond GridExtentLimit before
    // anything changes: one at a time, each moves all that follow.
    virtual void InsertColumn(int ACol, int Count = 1);
    virtual void InsertRow(int ARow, int Count = 1);

    // Repainting; nothing happens before the window exists.
    void InvalidateCell(int ACol, int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRow(int ARow);
    void InvalidateGridRect(const TGridRect& ARect);
    void InvalidateGrid();

    void Dispatch(TMessage& Message) override;

protected:
    friend class TInplaceEdit;

    // A bar (SB_VERT, SB_HORZ) shown even while its rows or columns all fit.
    virtual bool ScrollBarKept(int) const { return false; }
    // A bar (SB_VERT, SB_HORZ) left hidden even while its rows or columns do
    // not fit; a kept bar shows all the same.
    virtual bool ScrollBarHidden(int) const { return false; }

    // Asked before the current cell moves, for every cause; false keeps it.
    virtual bool SelectCell(int ACol, int ARow);
    // Whether the editor is to show now (asked on every editor update).
    virtual bool CanEditShow();
    virtual bool CanEditAcceptKey(Char Key);
    virtual bool CanEditModify();
    virtual TInplaceEdit* CreateEditor();
    virtual String GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const String& Value);
    virtual String GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit();
    // Once per visible cell, fixed cells included, from Paint.
    virtual void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) = 0;
    void Paint() override;
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    // After a column (row) moved, with sizes and current cell already in
    // their new places: a string grid moves its cells here (see MoveColumn).
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    // How many of Count rows from ARow DeleteRows takes.
    int DeletableRows(int ARow, int Count) const;
    // How many of Count columns from ACol DeleteColumns takes.
    int DeletableColumns(int ACol, int Count) const;
    // Before the counts change or columns or rows are inserted, deleted or
    // moved (a string grid's cell store reports its own changes here too),
    // before anything of them has changed: the one place where a grid with
    // an editor of its own closes it, whichever operation changes the shape.
    // What the close runs may change the shape itself: the operations check
    // their indexes again after it, and take the grid as it left it.
    virtual void ShapeChanging() {}
    // The editor forgets the cell it stood on without writing its text back:
    // for a grid whose edit has ended, so that cells moved under the
    // editor since never take its text.
    void ForgetEditorCell() { FInplaceCol = FInplaceRow = -1; }
    // Whether the point lies on a column border in the fixed rows (or a row
    // border in the fixed columns) that can be dragged.
    virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                 TGridDrawInfo& FixedInfo);
    // The fonts and sizes scale by M/D.
    virtual void ChangeScale(int M, int D);

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void Resize() override;
    void CreateWnd() override;

    void WMChar(TWMKey& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMHScroll(TWMScroll& Message) override;
    void WMVScroll(TWMScroll& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;
    // The thumb and the editor follow a change of direction.
    void CMBiDiModeChanged(TMessage& Message) override;

    // The editor update protocol (see ShowEditor).
    void UpdateEdit();
    void HideEdit();
    // Writes the editor's text into the cell it stands on.
    void UpdateText();
    // Opens the editor and hands it Ch as its first input.
    void ShowEditorChar(Char Ch);
    // Makes a cell current as the keyboard does (then updates the editor, clicks).
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    // The grid or its editor has the focus of its form.
    bool IsActiveControl();
    void MoveTopLeft(int ALeft, int ATop);
    TGridCoord CalcMaxTopLeft(TGridCoord Coord, const TGridDrawInfo& DrawInfo) const;
    void CalcFixedInfo(TGridDrawInfo& DrawInfo);
    void CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight);
    void UpdateScrollPos();
    // The cell's rectangle as Paint hands it to DrawCell (before mirroring).
    TRect LayoutCellRect(int ACol, int ARow);
    TGridDrawState CellDrawState(int ACol, int ARow, const TGridRect& Sel, bool HasFocus) const;
    // Steps of Paint.
    bool PaintCell(TCanvas& Canvas, int ACol, int ARow, const TRect& Where, const TGridRect& Sel, bool HasFocus);
    void PaintDragFeedback(TCanvas& Canvas, const TGridDrawInfo& DrawInfo, int ClientW, int ClientH);

    int FSizingIndex = -1;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = -1;
    int FMovePos = -1;
    int FEditUpdate = 0;  // while > 0 a change of the current cell's text does not refill the editor

private:
    void ChangeSize(int NewColCount, int NewRowCount);
    void ApplyBorder();
    // Shows or hides the window's bars as the rows and columns need them.
    void SyncScrollBars() const;
    int BarPos(int Bar) const;
    // The thumbs at the scroll position.
    void SetScrollBarPositions();
    bool HandleScrollBarMouse(TMessage& Message);
    void Initialize();
    void MoveAnchorTo(TGridCoord NewAnchor);
    void ModifyScrollBar(int Bar, int ScrollCode, int Pos);
    void ClampTopLeft();
    bool FixedLinesVisible(bool Horz) const;

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FGridLineWidth = 1;
    TGridAxisValues<int> FColWidths{64};
    TGridAxisValues<int> FRowHeights{24};
    TGridAxisValues<char> FTabStops{1};
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridCoord FTopLeft{1, 1};
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TGridState FGridState = gsNormal;
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    TScrollStyle FScrollBars = ssBoth;
    int FScrollPosH = 0;
    int FScrollPosV = 0;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
    bool FTimerRunning = false;
};

// ---------------------------------------------------------------------------
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// A grid whose owner paints the cells (OnDrawCell) and answers the editor.
class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditMask;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;

protected:
    bool SelectCell(int ACol, int ARow) override;
    String GetEditMask(int ACol, int ARow) override;
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    void TopLeftChanged() override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
};

// A grid of texts with an object per cell. Cells are addressable beyond
// ColCount and RowCount (see TGridCells). The objects are not owned.
class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {
        FData.SetBeforeShapeChange([this] { ShapeChanging(); });
    }
    ~TStringGrid() override { FData.SetBeforeShapeChange(nullptr); }

    const String& Cells(int ACol, int ARow) const { return FData.Text(ACol, ARow); }
    // Repaints the cell; writing the current cell refills an open editor.
    void SetCells(int ACol, int ARow, const String& Value);
    TObject* Objects(int ACol, int ARow) const { return FData.Object(ACol, ARow); }
    void SetObjects(int ACol, int ARow, TObject* Value);
    TGridCells& Data() { return FData; }

    void DeleteColumn(int ACol) override;
    void DeleteColumns(int ACol, int Count) override;
    void DeleteRows(int ARow, int Count) override;
    void InsertColumn(int ACol, int Count = 1) override;
    void InsertRow(int ARow, int Count = 1) override;

protected:
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;

private:
    void CellChanged(int ACol, int ARow);
    TGridCells FData;
};
