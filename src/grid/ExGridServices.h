#pragma once
// The types of the grid's sorting, moving and range services: sort keys and
// formats, selection and change listeners, and scrolling while dragging.

#include "grid/ExGridTypes.h"

// ===== Sorting, moving and range services: types

// The sort format of a column (streamed by ordinal).
enum TSortStyle {
    ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU, ssShortDateUS,
    ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages, ssCheckBox, ssDateTime,
    ssTime, ssAlphaNumeric, ssAlphaNumericNoCase
};
static_assert(ssAlphaNumericNoCase == 19, "the sort styles are streamed by their ordinal");

// What a cell compares by when the grid sorts, read once from the cell:
// a sort may keep one per row and swap them with the rows. Two keys of a
// column compare as CompareCells compares their cells (ssRaw hands the
// handler the rows the keys were read at).
struct TCellSortKey {
    TSortStyle Style = ssAutomatic;  // the column's format
    String Text;                     // as compared: the display or the stored text
    String Folded;                   // upper-cased, or without markup for ssHTML
    bool Box = false;                // a check box cell
    bool Checked = false;
    bool Number = false;             // reads as integer, float or scientific number
    bool DateLike = false;           // starts like a date or a time
    bool TimeLike = false;
    bool NumberBlank = false;        // empty once prefix, suffix and separators are out
    bool NumberValid = false;
    double NumberValue = 0;
    double DateValue = 0;
    double TimeValue = 0;
    std::intptr_t ImageKey = -1;
    int Col = 0;
    int Row = 0;
};

// How the cells of one column read as sort keys: the format DoGetFormat
// gives the column and the locale's separators, taken once for many cells.
struct TSortFormat {
    TSortStyle Style = ssAutomatic;
    String Prefix;
    String Suffix;
    Char DateSeparator = u'/';
    Char TimeSeparator = u':';
    Char DecimalSeparator = u'.';
    Char ThousandSeparator = u',';
};

// Told of every cell the grid selects.
class ITExStringGridSelect {
public:
    virtual ~ITExStringGridSelect() = default;
    virtual void SelectCell(int ACol, int ARow) = 0;
};

// Told of every rectangle of changed cells, after OnCellsChanged.
class TGridChangeNotifier : public TComponent {
public:
    explicit TGridChangeNotifier(TComponent* AOwner) : TComponent(AOwner) {}
    virtual void CellsChanged(TRect R) { (void)R; }
};

enum TDragScrollDirectionValue { dsdUp, dsdDown, dsdLeft, dsdRight };
using TDragScrollDirection = TSet<TDragScrollDirectionValue>;

// Scrolling while something is dragged near the grid's edges.
struct TDragScrollDelays {
    int InitialDelay = 1000;
    int RepeatDelay = 250;
};
struct TDragScrollMargins {
    int TopMargin = 50;
    int BottomMargin = 50;
    int LeftMargin = 50;
    int RightMargin = 50;
};
class TDragScrollOptions : public TPersistent {
public:
    void Assign(const TPersistent* Source) override;
    bool Active = false;
    TDragScrollDelays Delays;
    TDragScrollMargins Margins;
};
