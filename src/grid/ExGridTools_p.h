#pragma once
// The data tools' state, grouped per tool. Each tool's source alone reads
// its group (the constructor makes them all), so the layouts live here
// rather than in ExGridTools.h, which every user of the grid includes.

#include "grid/ExGridTools.h"
#include "grid/foundation/FilterMatch.h"

#include "framework/Classes.h"
#include "framework/Forms.h"
#include "framework/Printers.h"
#include "framework/StdCtrls.h"

#include <map>
#include <memory>
#include <vector>

// Between print runs: the range, the pages asked for and counted, the last
// page's strip and the column widths of the last run.
struct TExGridTools::TPrintState {
    TGridRect Rect{};
    TRect PrevRect;
    int PageFrom = 1;
    int PageTo = 1;
    int PageNum = 0;
    TRect PageRect;
    int ColStart = 0;
    int ColEnd = 0;
    int PageWidth = 0;
    bool IsPreview = false;
    double FontScale = 1.0;
    TColumnRuns MaxWidths;
    TColumnRuns RawWidths;  // as measured, before fitting and the width event
    bool ReuseWidths = false;
    TColumnRuns Indents;
    TPrinter* Printer = nullptr;  // set while a run goes to the printer
    bool PageOutput = false;
    bool ChosenRows = false;  // only the selected rows print
    bool ChosenCols = false;  // only the selected columns print
};

// Grouping by a column: whether it is on, and what the grouped column had
// (its width, header and footer texts) to give back when ungrouping.
struct TExGridTools::TGroupState {
    bool Active = false;
    String Caption;
    String Footer;
    int Width = 0;
};

struct TExGridTools::TSortState {
    // The grid keeps the cross reference: its row swaps keep it in step too.
    // It follows whole rows; a column whose cells a single-column sort moved
    // apart from their rows has its own, so that the unsort puts back what
    // each sort moved and nothing else.
    std::vector<int> RowXRef;
    std::map<int, std::vector<int>> ColumnXRef;
    int Dir = 1;
    int Row = -1;  // the current row, followed through the swaps
};

struct TExGridTools::TFilterState {
    int FixedRows = 0;
    String Last;
    // The conditions of Filter's items as last prepared, by item.
    std::vector<TFilterExpression> Expressions;
};

// Drag and drop with other windows and programs.
struct TExGridTools::TOleDragState {
    std::shared_ptr<TGridDropTarget> DropTarget;
    bool DropTargetAssigned = false;
    TGridRect DropSelection{};
    // A column dragged from a list box: its grid column, item and list.
    int Col = -1;
    int Index = -1;
    TListBox* List = nullptr;
    TCustomForm* MoveForm = nullptr;  // the drag's picture of the cells, while a drag runs
    bool Armed = false;
    TPoint Down{0, 0};
};

// The last copy or cut to the clipboard, and the last paste.
struct TExGridTools::TPasteState {
    TPoint ClipTopLeft{0, 0};
    TClipOperation ClipLastOp = coCopy;
    TPoint Origin{-1, -1};
    TClipOperation Operation = coCopy;
    bool All = false;
};
