#pragma once
// The grid's data tools: row nodes, column and row calculations with the
// floating footer's values, sorting, filtering, finding and cell marking.
// Every grid creates one; the grid's own members forward to it.
//
// Rows are displayed indexes unless a member says real rows (hidden rows
// counted). Columns are real columns.
//
// The tools' settings, panels and look objects have headers of their own,
// which this one includes.

#include "grid/ExGridHTMLSettings.h"
#include "grid/ExGridLegacyBook.h"
#include "grid/ExGridLookObjects.h"
#include "grid/ExGridPanels.h"
#include "grid/ExGridPrintSettings.h"
#include "grid/GridDataTools.h"
#include "grid/foundation/ColumnRuns.h"
#include "grid/foundation/FilterMatch.h"
#include "grid/foundation/GridHelpers.h"

#include "framework/Classes.h"
#include "framework/DataTransfer.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Grids.h"
#include "framework/Menus.h"
#include "framework/Printers.h"
#include "framework/StdCtrls.h"

#include <array>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TCellProperties;
class TCellGraphic;
class TGridDropTarget;
class TGridDropSource;
class IDropTarget;
// Readies the grid unit's drag and drop for the run: the formats it offers.
void GridOleInitialize();
class TBalloonTip;
class TExGridButton;
class TExCheckBox;
class TSearchFooter;
class TGridFocusWindow;
class TStream;
class TTextFileWriter;

enum TClipOperation { coCut, coCopy };
using TClipboardPasteCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, String& Value, bool& Allow)>;
using TClipboardAfterPasteCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;

// A node row's mark, carried by the cell graphic of column 0.
// CellBoolean of the graphic is the contracted flag.
class TNodeGraphic;

using TGroupCalcEvent = std::function<void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res)>;
using TCustomFilterEvent = std::function<void(TObject* Sender, int ARow, bool& AcceptRow)>;
using TCellBalloonEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, String& ATitle, String& AText, int& AIcon)>;
using TGridProgressEvent = std::function<void(TObject* Sender, short Progress)>;

enum TFindParameters {
    fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart, fnFindInCurrentRow,
    fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward, fnIncludeHiddenColumns,
    fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows
};
using TFindParams = TSet<TFindParameters>;

// What a cell compares by when the grid sorts (ExGrid.h).
struct TCellSortKey;

class TExGridTools : public TGridDataTools {
public:
    explicit TExGridTools(TExStringGrid& AGrid);
    ~TExGridTools() override;

    // ===== Row nodes
    void AddNode(int ARow, int Span);  // real row
    void RemoveNode(int ARow);         // real row
    void RemoveAllNodes() override;
    bool IsNode(int ARow) override;
    bool IsSummary(int ARow) override;
    bool GetNodeState(int ARow) override;
    void SetNodeState(int ARow, bool Value);
    int GetNodeLevel(int ARow);
    int GetNodeSpan(int ARow) override;
    void SetNodeSpan(int ARow, int Span);
    void UpdateNodeSpan(int ARow, int Delta);
    int GetSubNodeCount(int ARow);
    void UpdateSubNodeCount(int ARow, int Delta);
    void ExpandNode(int ARow);    // real row
    void ContractNode(int ARow);  // real row
    void ExpandAll();
    void ContractAll();
    int GetParentRow(int ARow);
    int GetNodeSpanType(int ARow);
    void InsertChildRow(int ARow, int InsertAt);  // real row
    void RemoveChildRow(int ARow);                // real row
    void SetSummaryRow(int ARow);                 // real row
    int NumNodes() const { return FNumNodes; }
    TCellNode& CellNode() { return FCellNode; }
    // The indent of a displayed row's node level (0 without nodes or level).
    int NodeIndentOf(int ARow);
    // Column 0 of a grid with nodes: the expand glyph of a node row and the
    // tree lines of every row (displayed row, R the cell).
    void PaintNodeColumn(TCanvas& C, int ARow, TRect R, bool Fixed);
    // Whether a press at client x on a displayed node row hits its expand glyph.
    bool InNodeClickArea(int ARow, int X);
    // A press in column 0 of a displayed node row: expands or contracts it
    // through the grid's events. False when the press is not on the glyph.
    bool NodePress(int ARow, int X, int Y, TShiftState Shift);
    // The text of column 1 of a node row with the group's row count appended.
    void GroupCountText(int ARow, String& Value);
    // A released click on an expanded group header selects the group's rows.
    void AutoSelectGroupRelease(int ACol, int ARow);
    // A toggled check box of a group header or group row carries to the group.
    void AutoCheckGroupToggle(int ACol, int ARow, bool State);

    // ===== Grouping
    void Group(int Colindex);
    void UnGroup();
    // Second-level groups by another column inside the existing rows, and their removal.
    void SubGroup(int Colindex);
    void SubUnGroup(int Colindex);
    // -1 ungroups, a value above 0 groups; others do nothing.
    void SetGroupColumn(int Value);
    // Methods 1 sum, 2 average, 3 minimum, 4 maximum, 5 count, 6 custom, 7 distinct, 8 deviation.
    void GroupCalc(int Colindex, int Method);
    void GroupSum(int Colindex);
    void GroupAvg(int Colindex);
    void GroupMin(int Colindex);
    void GroupMax(int Colindex);
    void GroupCount(int Colindex);
    void GroupCustomCalc(int Colindex) { GroupCalc(Colindex, 6); }
    void GroupDistinct(int Colindex) { GroupCalc(Colindex, 7); }
    void GroupStdDev(int Colindex) { GroupCalc(Colindex, 8); }
    bool IsGrouping() const;
    TGroupCalcEvent OnGroupCalc;

    // ===== Calculations
    double ColumnSum(int ACol, int FromRow, int ToRow);
    double ColumnAvg(int ACol, int FromRow, int ToRow);
    double ColumnMin(int ACol, int FromRow, int ToRow);
    double ColumnMax(int ACol, int FromRow, int ToRow);
    double ColumnStdDev(int ACol, int FromRow, int ToRow);
    double ColumnDistinct(int ACol, int FromRow, int ToRow);
    double ColumnCustomCalc(int ACol, int FromRow, int ToRow);
    double RowSum(int ARow, int FromCol, int ToCol);
    double RowAvg(int ARow, int FromCol, int ToCol);
    double RowMin(int ARow, int FromCol, int ToCol);
    double RowMax(int ARow, int FromCol, int ToCol);
    void CalcFooter(int ACol) override;
    // The footer's visibility or style changed: the grid's fixed footer row,
    // hidden last row and the footer panel follow.
    void FooterChanged();
    TFooterPanel* FooterPanel() const { return FFooterPanel; }
    TFooterPaintEvent OnFooterPaint;
    TNotifyEvent OnCreatedFloatingFooter;
    // The preview template with each "<#n>" replaced by column n of the current row.
    String FillTemplate(const String& Template);
    TGroupCalcEvent OnColumnCalc;
    TCalcFooterEvent OnFooterCalc;
    int GroupColumn = -1;

    // ===== Sorting
    void QSort() override;
    void QSortIndexed() override;
    void QSortGroup() override;
    void QSortGroupIndexed() override;
    void QUnSort() override;
    void InitSortXRef() override;
    // Where each row's data stood when the cross-reference was last reset.
    const std::vector<int>& SortRowXRef() const;
    // The row a sort follows through its swaps.
    int SortRow() const;
    void SetSortRow(int Value);
    // Rows A and B changed places in a sort: their entries, the followed row
    // and the count follow. Column: the only column whose cells moved (a
    // single-column sort), -1 when whole rows did.
    void SortRowsSwapped(int A, int B, int Column = -1);
    void Sort(int Column, TSortDirection Direction);
    void SortByColumn(int Col);
    int SortedRowIndex(int ARow) override;
    int UnSortedRowIndex(int ARow) override;
    TSortIndexList SortIndexes;
    TIntList IgnoreColumns{0, 0};
    long long Compares = 0;
    long long Swaps = 0;
    unsigned long long SortTime = 0;

    // ===== Filtering
    bool MatchFilter(int ARow);
    void ApplyFilter() override;
    // Releases the latest level (the grid's FilterActive := False).
    void RemoveFilter() override;
    void FilterRow(int ARow);
    bool RemoveLastFilter();
    void RemoveAllFilters();
    void NarrowDown(const String& ACondition, int AColumn);
    bool FilterNormalCellsOnly = true;
    TCustomFilterEvent OnCustomFilter;
    TGridProgressEvent OnFilterProgress;

    // ===== Filter lists of the header buttons (the grid opens them, the
    // tools supply them and act on a choice); made on first use, as most
    // grids never filter
    TListBox* FilterDropList(bool Check) override;
    TDropList* DropList();
    TDropCheckList* DropCheckList();
    // Fills the grid's FilterList with the column's entries (real column); true when it has any.
    bool DoGetColumnFilter(int Col);
    // The filter button at the right of a cell of the filter row (real column).
    void PaintFilterButton(TCanvas& C, int ACol, int ARow, TRect R);
    void DoFilterSelect(int ItemIndex);
    void DoFilterCheck();
    bool FilterDropDownAuto = false;
    TFilterDropDownColumns FilterDropDownColumns = fdNormal;
    String FilterDropDownClear = u"(All)";
    bool FilterIncremental = false;
    bool AutoFilterUpdate = true;
    TFilterSelectEvent OnFilterSelect;
    TFilterCheckEvent OnFilterCheck;
    TNotifyEvent OnFilterDone;

    // ===== Finding
    TPoint Find(TPoint StartCell, const String& S, TFindParams FindParams);
    TPoint FindWide(TPoint StartCell, const String& S, TFindParams FindParams);
    TPoint FindFirst(const String& S, TFindParams FindParams);
    TPoint FindNext();
    int Replace(const String& OrigStr, const String& NewStr, TFindParams FindParams);
    int Search(const String& S);
    TPoint SearchCell{-1, -1};
    String SearchCache;
    int FindCol = 0;
    int FindRow = 0;
    bool FindBusy = false;

    // ===== Balloons
    void BalloonInit() override;
    void BalloonDone() override;
    bool HasBalloonWindow() override { return FBalloonTip != nullptr; }
    TBalloonTip* BalloonTip() const { return FBalloonTip; }
    // What the balloon of a cell shows (real column): the plain text, tabs as
    // blanks, at most 2048 characters; OnCellBalloon may change all three.
    void BalloonText(int ACol, int ARow, String& Title, String& Text, int& Icon);
    TCellBalloonEvent OnCellBalloon;

    // ===== Search panel
    TSearchFooter& SearchFooter() { return *FSearchFooter; }
    // The panel, made on first use (the footer's first showing) with the
    // footer's settings; until then they wait in the footer.
    TSearchPanel* SearchPanel();
    // Nil while the panel is not made (as if hidden at no height).
    TSearchPanel* SearchPanelIfMade() const { return FSearchPanel; }
    // Copies the search footer's settings onto the panel and sizes it.
    void UpdateSearchPanel();
    void SearchPanelEditChange();
    void SearchPanelFindNext();
    void SearchPanelFindPrev();
    void SearchPanelClose();
    void SearchPanelHighlight();
    TSearchEditChangeEvent OnSearchEditChange;
    TSearchFooterActionEvent OnSearchFooterAction;
    TNotifyEvent OnSearchFooterClose;
    TNotifyEvent OnCreatedSearchFooter;

    // ===== Printing (lengths in 0.1 mm)
    TPrintSettings& PrintSettings() { return FPrintSettings; }
    // The whole grid, or a range of displayed cells, to the process printer.
    void Print();
    void PrintRect(TGridRect R);
    // The page PreviewPage of the grid (or of a range) into R of Canvas.
    void PrintPreview(TCanvas& Canvas, TRect R);
    void PrintPreviewRect(TCanvas& Canvas, TRect R, TGridRect G);
    // The grid (or a range) as one page into R.
    void PrintDraw(TCanvas& Canvas, TRect R);
    void PrintDrawRect(TCanvas& Canvas, TRect R, TGridRect G);
    void PrintSelection();
    void PrintPreviewSelection(TCanvas& Canvas, TRect R);
    // Every column of the selected rows, or the selected columns of every
    // row: by the one-by-one selections where the grid keeps them, else by
    // the selection rectangle; with FixedCellsAlways the fixed ones too.
    void PrintSelectedRows();
    void PrintSelectedCols();
    void PrintPreviewSelectedRows(TCanvas& Canvas, TRect R);
    void PrintPreviewSelectedCols(TCanvas& Canvas, TRect R);
    void SetPreviewPage(int Page);
    int PrintNrOfPages() const;
    TRect PrintPageRect() const;
    int PrintColStart() const;
    int PrintColEnd() const;
    int PrintPageWidth() const;
    bool IsPrintPreview() const;
    int MapFontHeight(int PointSize) const;
    static int MapFontSize(int Height) { return Height * 72 / 254; }
    // Print widths of the columns (real index) of the last run, kept by
    // runs of alike columns, read by column as a vector.
    const TColumnRuns& MaxWidths() const;
    // The left edge of each column on the last page strip, in print units.
    const TColumnRuns& Indents() const;
    // The page rectangle of the last run: the printable page in 0.1 mm when
    // printing, the target rectangle of a preview or direct drawing.
    TRect PrevRect() const;
    // The factor MapFontHeight applies: the fit-to-page ratio while rows and
    // headers are drawn, 1.0 otherwise; it keeps the last page's value.
    double Fontscalefactor() const;
    bool FastPrint = false;
    TPrintStartEvent OnPrintStart;
    TPrintPageEvent OnPrintPage;
    TPrintPageDoneEvent OnPrintPageDone;
    TPrintCancelEvent OnPrintCancel;
    TPrintNewPageEvent OnPrintNewPage;
    TPrintSizeEvent OnPrintSetColumnWidth;
    TPrintSizeEvent OnPrintSetRowHeight;
    TPrintPageNumEvent OnPrintGetPageNum;
    TFitToPageEvent OnFitToPage;
    TCellPrintBorderEvent OnGetCellPrintBorder;

    // ===== Snapshot and focus window
    // The cells of ARect painted into a borderless, stay-on-top form owned by
    // the grid (not shown; the caller shows and frees it).
    TCustomForm* SelectionToForm(const TGridRect& ARect) override;
    // R in client coordinates: a translucent frame 4 pixels around it, the cell left open.
    void ShowFocusWindow(TRect R);
    void MoveFocusWindow();
    void HideFocusWindow();
    TGridFocusWindow* FocusWindow() const { return FFocusWindow; }

    // ===== Empty area and key-up handling
    TBackGround& BackGround() { return FBackGround; }
    // Paints the background into the client area right of the last column
    // and below the last row.
    void PaintEmptyArea(TCanvas& C);
    // The grid's key-up: clears the incremental search text, opens the
    // editor where the grid always edits, reports a moved selection and
    // keeps the one-by-one cell selection.
    void KeyUp(Word& Key, TShiftState Shift);
    // The selection when the last key went down.
    TGridRect KeyDownSelection{};

    // ===== Quick configuration in a form designer
    // The entry under a client point: 1 "Allow edit", 2 "Column numbers",
    // 3 the look, 4 close; -1 none.
    int DesignHelperChoiceAt(int X, int Y);
    void PaintDesignHelper(TCanvas& C);
    // The designer's hit test: true when the grid wants the click.
    bool DesignHitTest(int X, int Y);
    void DesignHelperClick(int X, int Y);
    TPopupMenu& DesignLookMenu();
    bool ShowDesignHelper = true;
    bool ShowColNrs = false;

    // ===== Marking, checking and filling
    static String HilightText(bool DoCase, const String& S, const String& Text);
    static String MarkText(bool DoCase, const String& S, const String& Text);
    static String UnHilightText(const String& S);
    static String UnMarkText(const String& S);
    void HilightCellRange(const String& Text, const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow,
                          bool DoCase);
    void UnHilightCellRange(const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow);
    void HilightInCell(bool DoCase, int Col, int Row, const String& HiText);
    void HilightInCol(bool DoFixed, bool DoCase, int Col, const String& HiText);
    void HilightInRow(bool DoFixed, bool DoCase, int Row, const String& HiText);
    void HilightInGrid(bool DoFixed, bool DoCase, const String& HiText);
    void UnHilightInCell(int Col, int Row);
    void UnHilightInCol(bool DoFixed, int Col);
    void UnHilightInRow(bool DoFixed, int Row);
    void UnHilightInGrid(bool DoFixed);
    void MarkInCell(bool DoCase, int Col, int Row, const String& HiText);
    void MarkInCol(bool DoFixed, bool DoCase, int Col, const String& HiText);
    void MarkInRow(bool DoFixed, bool DoCase, int Row, const String& HiText);
    void MarkInGrid(bool DoFixed, bool DoCase, const String& HiText);
    void UnMarkInCell(int Col, int Row);
    void UnMarkInCol(bool DoFixed, int Col);
    void UnMarkInRow(bool DoFixed, int Row);
    void UnMarkInGrid(bool DoFixed);
    bool CheckCell(int Col, int Row);
    bool CheckCells(int FromCol, int FromRow, int ToCol, int ToRow);
    bool CheckCol(bool DoFixed, int Col);
    bool CheckRow(bool DoFixed, int Row);
    bool CheckGrid(bool DoFixed);
    void TextFill(bool DoFixed, const String& Txt);
    void FormatFill(bool DoFixed, const String& Fmt);
    void RandomFill(bool DoFixed, int Rnd);
    void LinearFill(bool DoFixed);

private:
    // ----- nodes
    TNodeGraphic* NodeAt(int ARow);  // displayed row
    TNodeGraphic* NodeAtReal(int ARow);
    // Column 0's properties of a real row (a hidden row's only when it has them).
    TCellProperties* LevelProps(int ARow);
    void RaiseLevels(int ARow, int Span, int Delta);  // real rows
    // The real row after a node's span (the next node row for a span of 0 or less).
    int SpanEnd(int ARow, int Span);
    void NodesChanged();
    // ----- calculations
    bool CountedRow(int ARow, bool Real);
    void CalcRange(int& FromRow, int& ToRow);
    bool RangeIsReal(int ToRow);
    double ReadValue(int ACol, int ARow, bool Real);
    // The smallest or (Largest) the largest counted value of the rows.
    double ColumnExtreme(int ACol, int FromRow, int ToRow, bool Largest);
    // Refuses a grouping the grid has no room for, before anything changes.
    void CheckGroupRoom();
    // ----- sorting
    int CompareRows(int A, int B, int Col, int Dir, bool Full);
    // The first column of From .. To - 1 where row A or row B holds a cell, To when none.
    int NextHeldColumn(int A, int B, int From, int To) const;
    long long ComparedColumns(int From, int To) const;
    struct TRowSort;  // one sort's keys, slots, tie columns and counter
    void SortRows(int FromRow, int ToRow, bool Indexed);
    std::vector<int> HeldRows(int FromRow, int ToRow) const;
    static int FirstMissing(const std::vector<int>& Rows, int FromRow);
    void PlaceAroundEmpty(int FromRow, int ToRow, const std::vector<int>& Order, int Blank);
    void RunSort(bool Indexed, bool Group);
    void ApplyOrder(int FromRow, const std::vector<int>& Order);
    void UnSortRows(int Rows);
    void UnSortColumn(int Col, std::vector<int>& XRef, int Rows);
    struct TColumnZero {
        bool Active = false;
        int Rows = 0;
        std::vector<std::pair<int, String>> Texts;  // by row
    };
    TColumnZero KeepColumnZero(int Rows);
    void PutColumnZeroBack(const TColumnZero& Kept);
    // ----- finding
    bool MatchCell(const String& CellText, const String& S, TFindParams P);
    // ----- printing
    struct TPrintRun;
    int PrintPages(TCanvas& C, int Mode, int Total);
    void PrintColumnWidths(TPrintRun& Run);
    int PrintEmptyColumnsEnd(int ACol, int Real, const std::vector<int>& Holds);
    int PrintCellMeasure(TPrintRun& Run, int ACol, int ARow, int* Width);
    int PrintCellHeight(TPrintRun& Run, int ACol, int ARow, int* Width);
    int PrintRowHeight(TPrintRun& Run, int ARow);
    int PrintRowDrawn(TPrintRun& Run, int ARow);
    void PrintDrawRow(TPrintRun& Run, int Y, int ARow, bool FixedPart);
    struct TPrintCell;  // one cell of PrintDrawRow, drawn in its steps
    void PrintHeaderFooter(TPrintRun& Run, int PageIndex, int PageInStrip);
    // The steps of PrintPages.
    void PrintMeasureLines(TPrintRun& Run);
    void PrintFitWidths(TPrintRun& Run);
    void PrintBands(TPrintRun& Run);
    long long PrintLeastPages(TPrintRun& Run);
    [[noreturn]] void PrintRefused() const;
    int PrintLayoutStrip(TPrintRun& Run, int ColStart);
    int PrintAlikeStrips(TPrintRun& Run, int From, int To, long long Pages);
    int PrintWantedRow(int ARow);  // the first row from ARow that prints
    void PrintStripPages(TPrintRun& Run);
    int PrintPage(TPrintRun& Run, int ARow, int PageInStrip);
    void PrintStartPage(TPrintRun& Run, int PageNr, int PageInStrip);
    int PrintPageRows(TPrintRun& Run, int ARow, int& Y, bool Out);
    bool PrintCellsAlike();
    bool PrintRowsAlike();
    int PrintAlikeEnd(TPrintRun& Run, int ARow);
    int PrintAlikePageRows(TPrintRun& Run, int ARow, int PageInStrip);
    long long PrintAlikePages(TPrintRun& Run, int ARow, int PageInStrip);
    static long long RowsThatFit(long long Y, long long Limit, long long H);
    void PrintEndPage(TPrintRun& Run, int NextRow, int Top, int Y, int PageNr);
    TPoint FindCell(TPoint StartCell, const String& S, TFindParams FindParams, bool Scroll);
    struct TFindScan;  // one search's range, order and walk over the cells
    void StartFind(const String& S, TFindParams P);
    TPoint FindMissed(bool Searched);
    void GoToFound(TPoint Found, TFindParams P, bool Scroll);
    void PrintInDeviceUnits(TPrintRun& Run, TRect R, const TFont& Font, int Size, const std::function<void(TRect)>& Draw);
    const TFont& PrintBaseFont(bool Fixed);
    void PrintCustomCellDraw(TPrintRun& Run, int ACol, int ARow, bool Fixed, TRect Cell);
    void PrintFont(TPrintRun& Run, int ACol, int ARow);
    // The graphic a printed cell shows with PrintGraphics, its size in 0.1 mm
    // for a cell of Area (0.1 mm; empty: the cell's size on screen); {0, 0} for none.
    TPoint PrintGraphicSize(TPrintRun& Run, int ACol, int ARow, TRect Area = {});
    // Draws it into the cell and narrows Text to what is left beside it.
    void PrintGraphic(TPrintRun& Run, int ACol, int ARow, TRect Cell, TRect& Text);
    // A graphic painted as on screen into a bitmap of W x H grid pixels on
    // the cell's colour, then scaled into Box.
    void PrintScreenGraphic(TPrintRun& Run, int ACol, int ARow, TCellGraphic& G, TRect Box, int W, int H);
    // A markup cell measured (Draw false: Width and the returned height) or
    // drawn into R, in the output's device units at the print font's size.
    int PrintMarkup(TPrintRun& Run, int ACol, int ARow, const String& Text, TRect R, bool Draw, int* Width);
    int PrintMarkupText(TPrintRun& Run, TFont& Font, const String& Text, TRect R, bool Draw, int* Width);
    // The title lines as one markup text, empty when they hold none.
    String PrintMarkupTitle();
    // The text a cell prints: none for check boxes, the words of rich text,
    // the result of a formula, else the formatted text.
    String PrintText(int ACol, int ARow);
    // A rich-text cell drawn with its formatting into R (0.1 mm).
    void PrintRich(TPrintRun& Run, int ACol, int ARow, TRect R);
    // The escapement a rotated cell's font takes, 0 for none: the canvas
    // turns text on the device, so the page shows it turned as the screen does.
    int PrintEscapement(int ACol, int ARow);
    void PreviewRun(TCanvas& Canvas, TRect R, TGridRect G, bool DrawOnly);
    bool PrintRowWanted(int ARow);
    bool PrintColWanted(int ACol);
    // Runs Print (Preview with a canvas) with the row or column choice on.
    void PrintChosen(bool Rows, TCanvas* Canvas, TRect R);
    // ----- search panel
    void CreateSearchFooter();
    void MakeSearchPanel();
    // The footer's look, captions, hints and buttons onto the panel.
    void ShowFooterSettings(TSearchPanel& P);
    void CreateFilterLists();
    TFindParams PanelParams(bool Stepping);
    void PanelHighlight(bool On);
    void ScrollFoundInView();
    void PanelRowStep();
    // ----- marking
    void NormalRange(bool DoFixed, int& FromCol, int& FromRow, int& ToCol, int& ToRow);
    // Put(real column, displayed column, row) for each cell of the range,
    // then the footer; first the cells are counted, each with a text as long
    // as Length gives for the range's last cell, where the longest is.
    void FillRange(bool DoFixed, const std::function<long long(int Col, int Row)>& Length,
                   const std::function<void(int RCol, int Col, int Row)>& Put);

    int FNumNodes = 0;
    TCellNode FCellNode{&FGrid};
    TBackGround FBackGround{&FGrid};
    std::unique_ptr<TSearchFooter> FSearchFooter;
    TSearchPanel* FSearchPanel = nullptr;  // owned by the grid as a component
    bool FFooterSettingsShown = false;  // the settings reached the panel once (made or not)
    TGridFocusWindow* FFocusWindow = nullptr;  // owned by the grid as a component
    int FLastDesignChoice = -1;
    TPopupMenu* FLookMenu = nullptr;  // owned by the grid as a component
    TFooterPanel* FFooterPanel = nullptr;  // owned by the grid as a component
    TPrintSettings FPrintSettings{&FGrid};
    // Each tool's own state, laid out in ExGridTools_p.h: only the tool's
    // source (and the constructor) reads it, so a change to it recompiles
    // those and not every user of the grid.
    struct TPrintState;
    struct TGroupState;
    struct TSortState;
    struct TFilterState;
    struct TOleDragState;
    struct TPasteState;
    std::unique_ptr<TPrintState> FPrint;
    TDropList* FDropList = nullptr;  // both lists owned by the grid as components
    TDropCheckList* FDropCheckList = nullptr;
    TBalloonTip* FBalloonTip = nullptr;  // owned by the grid as a component
    bool FForceReal = false;  // the footer counts hidden rows: read by real row
    std::unique_ptr<TGroupState> FGroup;
    std::unique_ptr<TSortState> FSort;
    std::unique_ptr<TFilterState> FFilter;
    TFindParams FFindParams;

    // ===== Exchange with files, streams and the clipboard
public:
    // What the exports write and where reading starts: the save range runs
    // over the fixed cells too with SaveFixedCells (or SaveFixedRows /
    // SaveFixedCols for one direction); otherwise it leaves out the fixed
    // rows and columns, the fixed right columns and the footer rows.
    bool SaveFixedCells = true;
    bool SaveFixedRows = false;
    bool SaveFixedCols = false;
    bool SaveHiddenCells = false;
    bool LoadFirstRow = true;
    // Character 0: "," when writing, guessed when reading.
    Char Delimiter = 0;
    bool QuoteEmptyCells = true;
    bool AlwaysQuotes = false;
    // Line breaks as "~", empty fields as "^", multi-line fields unquoted.
    bool JavaCSV = false;
    bool OemConvert = false;
    // Loaded cells keep every line of their text, not only the first.
    bool Multilinecells = false;
    TGridProgressEvent OnFileProgress;
    int SaveStartCol();
    int SaveEndCol();
    int SaveStartRow();
    int SaveEndRow();
    int SaveColCount() { return SaveEndCol() - SaveStartCol() + 1; }
    int SaveRowCount() { return SaveEndRow() - SaveStartRow() + 1; }

    // The most a save may take: a grid may hold 2^24 rows and as many
    // columns, far more cells than any file could carry, and one made that
    // large from a small file would write for hours. Each writer states the
    // least a cell takes in what it writes, or builds in memory before it
    // writes, and a save whose Cols x Rows cells take more than the limit at
    // that rate is refused (EExGridError) before anything is written.
    static constexpr long long SaveSizeLimit = 1LL << 31;  // 2 GiB
    void CheckSaveSize(long long Cols, long long Rows, int CellBytes);
    // The same for a writer that counts the Bytes it writes for the cells
    // as they are empty, with its rows' and head's own.
    void CheckSaveBytes(long long Cols, long long Rows, long long Bytes);
    // The sum of Size(v) for v from Lo to Hi, where Size grows with v and
    // takes few values (the digits of an index, the bytes a number takes):
    // counted by the steps, not value by value.
    long long XMLSaveBytes(long long Cols, long long Rows, bool Utf8, const String& ListDescr, const String& RecordDescr,
                           const TStringList* FieldDescr, bool ExportEmptyCells);
    long long BinSaveBytes(const TGridRect& R);
    // The binary cell stream of R into Out, held to the limit as it grows.
    void WriteBinRect(const TGridRect& R, TStream& Out);
    // This grid writes every cell's image through its class table, as the
    // images with properties are: the model the put-together images are
    // checked against. A setting of this grid alone, so that tests running
    // side by side never see another's.
    void SetCellImagesByTableForTest(bool ByTable) { FCellImagesByTable = ByTable; }
    static long long SumOfSteps(long long Lo, long long Hi, const std::function<long long(long long)>& Size);
    // Lowers this grid's limit (0: back to SaveSizeLimit), so that a test can
    // write at it; other grids keep theirs.
    void SetSaveSizeLimitForTest(long long Bytes) { FSaveSizeLimit = Bytes > 0 ? Bytes : SaveSizeLimit; }
    void SetLoadSizeLimitForTest(long long Bytes) { FLoadSizeLimit = Bytes > 0 ? Bytes : LoadSizeLimit; }
    // Lowers the longest text this grid puts on the clipboard (0: back to
    // the clipboard's own, ClipboardTextLimit).
    void SetClipboardTextLimitForTest(long long Length) {
        FClipboardTextLimit = Length > 0 ? std::min(Length, (long long)ClipboardTextLimit) : (long long)ClipboardTextLimit;
    }
    // Lowers the most pages this grid's print or preview counts (0: back to
    // the most an int holds), so that a test can count at it.
    void SetPrintPageLimitForTest(long long Pages) { FPrintPageLimit = Pages > 0 ? Pages : (long long)INT_MAX; }
    // Every writer counts what it writes, texts and all, and refuses a save
    // whose bytes pass the limit before its file (or stream, or text) takes
    // any: a text file's writer as its pieces go out, the others as they
    // build their bytes in memory (CheckSaveBytes on what they hold).
    void LimitSave(TTextFileWriter& Out, long long Cols, long long Rows);
    // Held while the grid builds a copy for the clipboard: a refusal then
    // speaks of the copy, which is what the user asked for.
    class TCopying {
    public:
        explicit TCopying(TExGridTools& Tools) : FTools(Tools), FWas(Tools.FCopying) { Tools.FCopying = true; }
        TCopying(const TCopying&) = delete;
        TCopying& operator=(const TCopying&) = delete;
        ~TCopying() { FTools.FCopying = FWas; }

    private:
        TExGridTools& FTools;
        const bool FWas;
    };
    bool FCopying = false;
    long long FSaveSizeLimit = SaveSizeLimit;
    long long FLoadSizeLimit = LoadSizeLimit;
    // What a refusal past the load limit says the grid was doing, and the
    // bytes the cells a door makes take past their slots.
    const char16_t* FFilling = u"loading ";
    long long FMadeBytes = 0;
    bool FCellImagesByTable = false;

    // The most a load may make the cell store hold. The store keeps a row
    // whole, a slot for each column up to its last cell, so that a few bytes
    // naming a far cell cost a whole row of slots, and a slot takes a text
    // of its own (LoadSlotBytes) once its row is read or edited; and each
    // row that holds a cell costs LoadRowBytes besides, so that a few bytes
    // a line cost a row each. A row of a few cells far apart (the store's
    // rule, GridCellGoesFar) keeps its cells alone: LoadFarRowBytes and
    // LoadFarCellBytes a cell. Every loader counts, after reading the file's
    // text and before the grid changes, the rows and cells its rows will
    // hold (TLoadRows) with those of the grid's rows it keeps, and refuses a
    // load past the limit (EExGridError). The workbook writer's block is
    // held to the same count, so what a save writes loads back.
    static constexpr long long LoadSizeLimit = SaveSizeLimit;  // 2 GiB
    static constexpr int LoadSlotBytes = int(sizeof(String));
    // What the grid itself keeps for a row (its height) and a column (its
    // width and tab stop), whether or not they hold a cell: a load that
    // takes the counts a head declares is charged them for every row and
    // column of its grid, so that the head is taken or refused by the same
    // budget as the cells.
    static constexpr int LoadGridRowBytes = 4;
    static constexpr int LoadGridColBytes = 4 + 1;
    // What a row that holds a cell costs the store and the grid, its slots
    // aside: the row's block in the store's arena (its header of 72 bytes
    // in the size class of 80, once its texts are Strings of their own),
    // its pointer in the store (8), the heap's own bytes for the block of
    // its Strings (16) and the grid's height for the row (4). Measured by
    // bench/CellStoreMemory_bench.cpp (BM_GridRowMemory): a row of one
    // short text took 88 bytes filled and 48 more once read (its String
    // and the heap's 16), and the grid 4.
    static constexpr int LoadRowBytes = 80 + 8 + 16 + LoadGridRowBytes;
    // A row of a few far cells keeps, for each cell, its String (32 bytes)
    // and its object's pointer (8) in two lists, each grown by doubling, so
    // up to twice that; and its column (4) in the row's block, also grown
    // by doubling, whose size class rounds up by a quarter at most and
    // which leaves the blocks it grew from in the arena: up to 4 x 2 x 5/4
    // x 2. The row itself is its header with room for four columns (88
    // bytes, in the size class of 96), its pointer in the store (8), the
    // heap's own bytes for its two lists (16 each) and the grid's height.
    // Measured by bench/CellStoreMemory_bench.cpp (BM_FarRowMemory).
    static constexpr int LoadFarCellBytes = 2 * (32 + 8) + 20;
    static constexpr int LoadFarRowBytes = 96 + 8 + 2 * 16 + LoadGridRowBytes;
    // The bytes a load leaves the store holding: Rows rows that hold a cell
    // and Slots slots in them (LLONG_MAX past what a count may hold).
    static long long LoadBytes(long long Rows, long long Slots);
    // The same for Rows rows of a few far cells holding Cells cells in all.
    static long long LoadFarBytes(long long Rows, long long Cells);
    // The places a load's cells will take, row by row: how wide the store
    // keeps each row, or the cells it keeps of a row of a few far cells.
    // Rows mostly come in order, and rows next to each other mostly alike:
    // they are kept as runs of rows alike, so that millions of lines cost a
    // few runs, put in order (and merged) only when they came out of it.
    class TLoadRows {
    public:
        // How the store will keep a row: whole; by its cells alone; or
        // either (texts that might repeat a place or stay empty left the
        // store's choice open), charged the larger.
        enum TForm : unsigned char { Whole, Far, Either };
        struct TRun {
            int First, Count, Extent;
            int Cells = 0;  // the cells of each row, for a row not kept whole
            TForm Form = Whole;
        };
        // The row holds every column up to ACol (a record's fields, a
        // cell image for every place): it is kept whole up to there.
        void Cell(long long ACol, long long ARow);
        // The load writes a text that is not empty at ACol of ARow: called
        // for each in the order the load writes them, so that the store's
        // rule (GridCellGoesFar) tells how each row will be kept.
        void Text(long long ACol, long long ARow);
        // The runs by row, each row in one run at most.
        const std::vector<TRun>& Runs() const;
        long long RowCount() const;
    private:
        void Add(long long ACol, long long ARow, bool Whole);
        // The row being written goes into the runs.
        void Close() const;
        void JoinLast() const;
        void Merge() const;
        mutable std::vector<TRun> FRuns;
        mutable std::size_t FMerged = 0;  // the list's size after its last merge
        mutable bool FInOrder = true;
        // The row the cells come to now, as the store will have it so far.
        mutable bool FOpen = false;
        int FRow = 0, FExtent = 0;
        long long FCells = 0;
        TForm FForm = Whole;
    };
    // Rows a paste inserts where its cells go: rows from First on are as
    // many rows further down, and the Count rows at First hold nothing.
    struct TInsertedRows {
        long long First, Count;
    };
    // What a cell given properties of its own takes beside its slot: the
    // property object with its font name, and the row's pointer to it; and
    // what a check box or radio button's graphic adds to that. Measured by
    // bench/CellStoreMemory_bench.cpp (BM_CellPropertiesMemory): 232 bytes
    // of heap a coloured cell, 419 a cell with a check box.
    static constexpr int CellPropsBytes = 232;
    static constexpr int CellGraphicBytes = 188;
    // The heap a text of Length characters takes beside its slot: none up
    // to the 7 a String holds in itself, past them a block of its characters
    // and terminator with the heap's 8 bytes, in steps of 16 (32 at least).
    static long long TextBytes(long long Length);
    // What a door makes in the cells it names: Count cells, each its slot
    // and Each bytes more.
    struct TCellsMade {
        long long Count = 0, Each = 0;
        static TCellsMade Slots(long long Count) { return {Count, 0}; }
        static TCellsMade Texts(long long Count, long long Length) { return {Count, TextBytes(Length)}; }
        static TCellsMade Properties(long long Count) { return {Count, CellPropsBytes}; }
        static TCellsMade Graphics(long long Count) { return {Count, CellPropsBytes + CellGraphicBytes}; }
    };
    // The cells Rows names, written into the grid as it is (running
    // numbers, fills), or given properties of their own (colours, a merged
    // area, a node's levels, boxes): held to what a load may hold, as a
    // paste of them is, each charged its slot and what Made says it gets,
    // and refused (EExGridError) before the grid changes, the refusal saying
    // what the grid was Doing. With KeepsRows the rows the store holds
    // are counted too; without, the cells alone, as where a load makes
    // thousands of them (merged areas) a walk of the store each would not do.
    void CheckCellsMade(const TLoadRows& Rows, TCellsMade Made, const char16_t* Doing, bool KeepsRows);
    // KeepsRows: the load leaves the rows the store holds now in place.
    void CheckLoadSize(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted = {0, 0});
    // The counts a load gives the grid from what its head declares.
    struct TDeclaredGrid {
        long long Cols, Rows;
    };
    // The same for a load that takes a head's counts: its rows and columns
    // are charged besides its cells, and the refusal names them.
    void CheckLoadSize(const TLoadRows& Rows, bool KeepsRows, TDeclaredGrid Grid);

    // The grid's own text format: "cols,rows", "cw i,width" lines and one
    // "col,row,text" line per non-empty cell. The file holds grid indexes,
    // the stream indexes relative to the save range (and no byte-order mark).
    void SaveToFile(const String& FileName, bool Unicode = false);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream& Stream);
    // Stops before the first line that is not a grid line.
    void LoadFromStream(TStream& Stream);
    // The cells of Source copied through its stream, at its counts.
    void CopyCellsOf(TExStringGrid& Source);

    // Delimiter-separated text, one record per line.
    void SaveToCSV(const String& FileName, bool Unicode = false);
    void AppendToCSV(const String& FileName, bool Unicode = false);
    // MaxRows <= 0: all records.
    void LoadFromCSV(const String& FileName, int MaxRows = 0);
    void InsertFromCSV(const String& FileName, int MaxRows = 0);
    void LoadFromCSVStream(TStream& AStream, int MaxRows = 0);
    // The delimiter the reader takes for these first two lines (0: none found).
    static Char GuessDelimiter(const String& L1, const String& L2);
    // Missing widths (characters) are measured and appended to Widths.
    void SaveToFixed(const String& FileName, TIntList& Widths);
    // Positions are 1-based character positions, sorted in place; MaxRows -1: all lines.
    void LoadFromFixed(const String& FileName, TIntList& Positions, int MaxRows = -1, bool DoTrim = true);
    // The cell's number as shown (parentheses or a leading minus negative); 0 for an empty cell.
    double CellToReal(int ACol, int ARow);

    // A list of records with one element per field; the texts escape "&" as
    // "$amp;" and "<", ">" and the double quote as entities. Written in
    // XMLEncoding (UTF-8, else Latin-1 with "&#N;" for other characters).
    String XMLEncoding = u"ISO-8859-1";
    // Fields are named FieldDescr[i], or "FIELD" and i where it has no entry.
    void SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                   const TStringList* FieldDescr, bool ExportEmptyCells);
    // Elements and attributes to cells: one row per child of the document
    // element, or per element with attributes or several children with LevelToRow.
    void LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr);

    // Plain text in aligned columns, one line per row plus the further lines
    // of multi-line cells (with Multilinecells).
    void SaveToASCII(const String& FileName, bool Unicode = false);
    void AppendToASCII(const String& FileName, bool Unicode = false);

    // The print settings in section Section of the INI file Key; missing
    // values read as the defaults, values out of range leave the setting.
    void SavePrintSettings(const String& Key, const String& Section);
    void LoadPrintSettings(const String& Key, const String& Section);
    // The look of the grid and its option objects as "key=value" lines;
    // loading applies the keys found (any case) and leaves the others.
    void SaveVisualProps(const String& FileName);
    void LoadVisualProps(const String& FileName);

    // The column layout: "count#widths#order#visibility", each list joined
    // by ","; applying one raises EConvertError for an item that is no
    // number and EListError for a list shorter than the count.
    String ColumnStatesToString();
    void StringToColumnStates(const String& Value);
    // The most text a column state may take, written or read, in bytes (two
    // a character). A column takes at most 25 characters of it (a width's 10
    // digits, a place's 11 with its sign, its visibility and three commas),
    // so that the state of a million columns fits; at the least 6, so that the 2^24
    // columns a few bytes declare (at least 192 MiB) are refused before the
    // text is made. The writer counts its text first and refuses past the
    // limit; the reader refuses a longer text before the grid changes.
    static constexpr long long ColumnStateLimit = 1LL << 26;  // 64 MiB
    // Sets this grid's limit (0: back to ColumnStateLimit), so that a test
    // can write and read a state at it, or reach the checks behind it.
    void SetColumnStateLimitForTest(long long Bytes) { FColumnStateLimit = Bytes > 0 ? Bytes : ColumnStateLimit; }
    // Widths as "Col<i>" and the column order as "Pos<i>" in the store that
    // ColumnSize names (nothing without a key and a section).
    void SaveColSizes() override;
    void LoadColSizes() override;
    void SaveColPositions();
    void LoadColPositions();

    // The binary cell stream: a rectangle of cells with their properties and
    // graphics as component images. Loading places the first saved cell at
    // Point (a whole-grid stream sets the counts and sizes first); a damaged
    // stream raises EReadError and keeps the cells read before.
    void SaveRectToBinStream(TGridRect R, TStream& Stream);
    void SaveToBinStream(TStream& Stream);
    void SaveToBinFile(const String& FileName);
    void LoadAtPointFromBinStream(TPoint Point, TStream& Stream);
    void LoadFromBinStream(TStream& Stream);
    void LoadFromBinFile(const String& FileName);

    // The cells as an HTML table with one style class per distinct cell look;
    // pictures of image cells go to Dir + "images" as JPEG files.
    THTMLSettings& HTMLSettings() { return FHTMLSettings; }
    String SaveToHTMLString(const String& Dir) { return SaveToHTMLString(Dir, {}); }
    // Show (or AutoPreview) opens the file afterwards. Without Unicode the
    // file is 7-bit: other characters are written as "&#N;".
    void SaveToHTML(const String& FileName, bool Show = false, bool Unicode = false);
    void AppendToHTML(const String& FileName, bool Show = false, bool Unicode = false);

    // ----- workbooks (.xlsx), documents (.docx) and database files. A
    // workbook that cannot be read raises "Incorrect XLS file", any other
    // file that cannot be read or written EExGridError; the grid stays as it was.
    // The sheet names in order; the caller owns the list.
    std::unique_ptr<TStringList> GetXLSSheets(const String& FileName);
    // The active sheet's used range, or the named sheet's.
    void LoadFromXLS(const String& FileName);
    void LoadFromXLSSheet(const String& FileName, const String& SheetName);
    // A new workbook of one sheet holding the save range from A1 (no workbook
    // is ever open, so CreateNewSheet changes nothing).
    void SaveToXLS(const String& FileName, bool CreateNewSheet = true);
    // Into the sheet of that name (added when missing) of the workbook,
    // which is made when the file does not exist; other sheets and cells stay.
    void SaveToXLSSheet(const String& FileName, const String& SheetName);
    // The window text, then a table of the cells with their alignment: a new
    // document, or inserted after the bookmark's paragraph (else at the end).
    void SaveToDOC(const String& FileName, bool CreateNewDocument = true);
    void AppendToDoc(const String& FileName, const String& Bookmark);
    // The query's fields as columns from the first normal column, their
    // names in the last fixed row.
    void LoadFromMDBSQL(const String& FileName, const String& SQL);
    // Sets this grid's query time limit (0: back to the database's own), so
    // that a test of another limit keeps this one out of its way.
    void SetQueryTimeLimitForTest(int Milliseconds) { FQueryTimeLimit = Milliseconds; }
    // Runs this grid's readings of old workbooks instead of the helper (an
    // empty function: the helper again), so that a test stands in for the
    // helper without reaching another grid's reading.
    void SetLegacyBookRunForTest(TLegacyBookRun Run) { FLegacyBookRun = std::move(Run); }
    void LoadFromMDBTable(const String& FileName, const String& Table) {
        LoadFromMDBSQL(FileName, u"SELECT * FROM " + Table);
    }
    // A1 addresses: the used range's bounds (1-based; false when a part
    // does not read) and a column's letters.
    static bool XLSRangeBounds(const String& Address, int& FromCol, int& FromRow, int& ToCol, int& ToRow);
    static String XLSColumnLetters(int Col);

    // ----- drag and drop with other windows and programs (DragDropSettings)
    // Registers the grid's window as a drop target, or revokes it.
    void SetOleDropTargetRegistered(bool Value);
    bool OleDropTargetAssigned() const;
    // The registered target (nil before OleDropTarget is first set).
    IDropTarget* GridDropTarget() const;
    // After loading: the registered target takes the accept settings.
    void DropTargetLoaded();
    // Starts the drag from cell (ACol, ARow) at client point (X, Y): a column
    // from a header cell with OleColumnDragDrop, else the selected cells as
    // text, the pointed cell's raw text as rich text and, with the grid's
    // own clipboard format allowed, the cells' stream. A move clears the
    // cells or removes the rows afterwards. The mouse handling calls it once
    // the pointer has left the press point with the button held.
    void OleDragStart(int ACol, int ARow, int X, int Y);
    // The mouse handling's part: a press on a cell arms the drag, and a move
    // with the left button held more than 3 pixels away starts it with
    // DragDropSettings.OleDropSource (true: the move was taken).
    void OleArm(int ACol, int ARow, int X, int Y);
    bool OleDragMove(int ACol, int ARow, int X, int Y, TShiftState Shift);
    // A column dragged from a list box (item AIndex of AList) that stands
    // for the hidden grid column ACol.
    void OleColumnDragStart(int ACol, int AIndex, TListBox* AList);
    // The selection of the last drag started from the grid.
    TGridRect DropSelection() const;
    void SetDropSelection(const TGridRect& Value);
    std::function<void(TObject* Sender, int ARow, int ACol, const String& Data, bool& Allow)> OnOleDrag;
    std::function<void(TObject* Sender, int ARow, int ACol)> OnOleDragStart;
    std::function<void(TObject* Sender, Cardinal OLEEffect)> OnOleDragStop;
    std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)> OnOleDragOver;
    std::function<void(TObject* Sender, int ARow, int ACol, const String& Data, bool& Allow)> OnOleDrop;
    std::function<void(TObject* Sender, int ARow, int ACol, const String& URL, bool& Allow)> OnOleDropURL;
    std::function<void(TObject* Sender, int ARow, int ACol, const String& FileName, bool& Allow)> OnOleDropFile;
    std::function<void(TObject* Sender, int ARow, int ACol, int DropCol)> OnOleDropCol;
    std::function<void(TObject* Sender, TGridRect ARect)> OnOleDropped;

    // ----- the clipboard: tab-separated text always; the private cell format
    // with Navigation.AllowFmtClipboard, one cell's rich text with
    // AllowRTFClipboard. Pastes write only inside the counts, growing first
    // where Navigation allows it.
    String GetRectAsText(TGridRect R, bool Disjunct);
    void CopyRectToClipboard(TGridRect R, bool Disjunct);
    void CopySelectionToClipboard();
    void CopyToClipBoard();
    void CutToClipboard();
    void CutSelectionToClipboard();
    // The HTML of the save range under "HTML Format", its cells as the text.
    void CopyToClipBoardAsHTML();
    // The count of values pasted; Rows and Cols report the extent.
    int PasteFromClipboardAt(int ACol, int ARow, int& Rows, int& Cols);
    // The count of fields processed. A text that needs more rows or columns
    // than the grid may hold is refused (EInvalidGridOperation) before the grid changes.
    int PasteText(int ACol, int ARow, int& Rows, int& Cols, const String& Text);
    // Refuses, as PasteText does, a paste of Text at (ACol, ARow) after
    // InsertedRows rows were made for it: counted first, so that a drop is
    // refused before it inserts its rows. Past the grid's limit the error
    // is EInvalidGridOperation; past what a load may hold (CheckLoadSize,
    // the store's rows as wide as their last cells) EExGridError.
    void CheckPasteRoom(int ACol, int ARow, const String& Text, int InsertedRows);
    void PasteFromClipboard();
    // Fills a larger selection from a small clip (one value, a series, a repeat)
    // with Navigation.AllowSmartClipboard.
    void PasteSelectionFromClipboard();
    String GetSelectionAsText();
    void SetSelectionAsText(const String& Value);
    // The widest line's field count and the number of non-empty lines minus one.
    static void GetClipTextSize(const String& Text, int& Cols, int& Rows);
    void ExpandSelectionToMerged();
    TPoint ClipTopLeft() const;
    TClipOperation ClipLastOp() const;
    // Where the rows marked by the last paste came from: the copied origin
    // for a clip of this grid, (-1, -1) for another's.
    TPoint PasteOrigin() const;
    TClipboardPasteCellEvent OnClipboardBeforePasteCell;
    TClipboardAfterPasteCellEvent OnClipboardAfterPasteCell;
    TClipboardPasteCellEvent OnClipboardBeforePasteWideCell;
    TClipboardAfterPasteCellEvent OnClipboardAfterPasteWideCell;

private:
    int FQueryTimeLimit = 0;
    TLegacyBookRun FLegacyBookRun;
    // Where empty cells save nothing (StoredOnly, EmptyCellsSaveNothing), a
    // row the store holds nothing for saves as every other such row does: a
    // writer makes that row's text once and repeats it over each run of
    // them, so that a grid of millions of rows without cells writes at the
    // speed of its bytes instead of looking at each cell.
    bool RowSavesEmpty(int ARow, bool StoredOnly);
    // One past the last row from ARow up to Last that saves empty (ARow
    // when that row does not).
    int EmptyRowsEnd(int ARow, int Last, bool StoredOnly);
    // Line, Times times over, in blocks of the writer's size.
    static void PutRepeated(TTextFileWriter& Out, std::u16string_view Line, long long Times);
    // Row r's fields of R for the clipboard's text, appended to Text.
    void CopyRowText(const TGridRect& R, int r, bool SkipCols, String& Text);
    // A rectangle's text for the clipboard as its rows give it: the lines
    // of the rows that hold cells, made, and each run of rows without cells
    // as the place it goes and its count of the one line such a row gives.
    // Its Length is known before the runs are written out, so that a text
    // too long for where it goes is refused before it is made.
    struct TRectText {
        struct TRun {
            std::size_t At;  // where in Held the run goes
            long long Rows;
        };
        String Held;
        String EmptyLine;
        std::vector<TRun> Runs;
        long long Length = 0;
        // Past the most asked for: only counted on, Held and Runs let go.
        bool Counted = false;
        // Every cell would be looked at, and the lines alone are too long:
        // Length is what they take, the least the text would.
        bool Least = false;
    };
    // R's text (the copy's limit held to as it is counted) up to MaxLength
    // characters; past them only counted.
    TRectText RectText(const TGridRect& R, bool Disjunct, long long MaxLength);
    // The whole text of one counted up to its end.
    static String WholeText(TRectText&& Text);
    // R's text for the clipboard, refused (EExGridError), before it is
    // made, when it is longer than the clipboard's text may be.
    String ClipboardText(const TGridRect& R, bool Disjunct);
    void CheckClipboardBlock(const TGridRect& R, const char16_t* What, long long Bytes, bool Least = false) const;
    long long FClipboardTextLimit = (long long)ClipboardTextLimit;
    // Refuses (EExGridError) a column state of Length characters past the
    // limit, Doing saying whether it was being written or read; Least where
    // the state takes at least Length.
    void CheckColumnState(const String& Doing, long long Length, bool Least) const;
    long long FColumnStateLimit = ColumnStateLimit;
    long long FPrintPageLimit = (long long)INT_MAX;
    // The text a CSV field carries for a cell's saved text T.
    String CSVField(String T, Char Delimiter);
    // One past the last of the saved columns C0 to C1 that row ARow may
    // save a text for (with StoredOnly, the last its store holds).
    int SavedColumnsEnd(int C0, int C1, int ARow, bool StoredOnly);
    // The first saved column from C before End whose cell of row ARow the
    // store keeps (with StoredOnly; else C itself): End where none is, so
    // that a row of a few far cells is walked over those cells alone.
    int NextSavedColumn(int C, int End, int ARow, bool StoredOnly);
    // What a paste at a point needs: Fields columns and Lines rows from the
    // point, the counts grown to them where it grows them, and the rows it
    // inserts, made before the growth is counted (a row per full line with
    // paInsert, a drop's) or after the grid grew (a clip of the grid's own cells).
    struct TPasteNeeds {
        long long Fields = 0, Lines = 0;
        bool GrowCols = false, GrowRows = false;
        long long InsertedFirst = 0, InsertedAfter = 0;
    };
    struct TPasteCounts {
        long long Cols = 0, Rows = 0;
    };
    // The grid's counts after such a paste: the one room check of every
    // paste, refused (EInvalidGridOperation) before the grid changes.
    TPasteCounts PasteRoom(int ACol, int ARow, const TPasteNeeds& Needs);
    // A text's paste: its needs (grown by the clipboard options, or with
    // ByOptions false always, as the selection's text grows), and the cells
    // it writes within what a load may hold.
    TPasteCounts TextPasteRoom(int ACol, int ARow, std::u16string_view Text, long long InsertedRows, bool ByOptions);
    // A place a load writes the file's text to, HasText where it is not
    // empty: a text (TLoadRows::Text), or with the grid's load hook, which
    // may change any text, a place of a row kept whole.
    void LoadedText(TLoadRows& Places, long long ACol, long long ARow, bool HasText);
    // Both CheckLoadSize: a Grid of counts above 0 is a head's.
    void CheckLoadRoom(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted, TDeclaredGrid Grid);
    // What the store will hold after a load of Rows: the rows it names,
    // those kept whole (Held) with their Slots and the widest, and those
    // kept by their cells alone (FarRows) with their FarCells.
    struct TLoadCount {
        long long Rows, Held, Slots, Widest, FarRows, FarCells;
    };
    TLoadCount CountLoadRoom(const TLoadRows& Rows, bool KeepsRows, TInsertedRows Inserted);
    // How the store keeps row ARow now: as wide as Extent (0: it holds
    // nothing), whole or (FarCells of 0 and more) by its far cells alone.
    struct TKeptRow {
        long long Extent, FarCells;
    };
    TKeptRow KeptRow(int ARow);
    // Count charged (Sign 1) or given back (-1) a row the store keeps.
    static void ChargeKeptRow(TLoadCount& Count, const TKeptRow& Kept, int Sign);
    // The bytes a load of Rows alone into an empty store is charged.
    long long LoadRoomBytes(const TLoadRows& Rows);
    // The refusal of a load of Rows rows whose store would hold Slots cells
    // (Widest in its widest row) in HeldRows rows that hold a cell, past
    // LoadSizeLimit (LoadBytes): every load's, and a paste's. A Grid of
    // counts above 0 is a head's, charged as CheckLoadSize says.
    // FarRows of the rows hold FarCells cells kept alone, the others
    // Slots slots.
    void CheckLoadSlots(long long Rows, long long HeldRows, long long Slots, long long Widest,
                        TDeclaredGrid Grid = {0, 0}, long long FarRows = 0, long long FarCells = 0);
    void FileProgress(int Value, int& Last);
    // Characters of the longest line (split at CR) of any cell of the real column.
    int LongestLine(int ACol);
    void WriteASCII(const String& FileName, bool Unicode, bool Append);
    int SaveColumn(int ACol);
    // The readers' side of SaveColumn: the real column behind a file's
    // column (with SaveHiddenCells a file holds every real column in its
    // place, else the shown ones), and the shown column count that a
    // file's first Count columns take.
    int LoadColumn(int ACol);
    long long LoadedColCount(long long Count);
    // The places the own text format's cell lines (after the head line)
    // will take in a grid of Cols real columns and Rows rows, and those a
    // stream's lines from its position on (which stays) take in Rows rows.
    TLoadRows TextFilePlaces(const std::vector<String>& Lines, long long Cols, long long Rows);
    TLoadRows TextStreamPlaces(TStream& Stream, long long Rows);
    // Reads a stream of the own text format, at the counts its head declares.
    void ReadTextStream(TStream& Stream);
    // The counts a grid takes from a head of the own text format: the
    // declared ones with the fixed rows and columns that the save range
    // leaves out (those before it, and the footers and right fixed columns
    // after it), as the writer left them out of its count.
    long long DeclaredColCount(long long Declared);
    long long DeclaredRowCount(long long Declared);
    // The real column a stream's cell line at column field Col and Row
    // writes in a grid of Rows rows; -1 for none.
    int StreamCellColumn(int Col, long long Row, long long Rows);
    // Reads the records of a CSV text into the grid (LoadFromCSV, InsertFromCSV).
    void ReadCSVText(const String& Text, int MaxRows, bool Insert);
    // The end of a load that wrote the rows from FirstRow (the save range's
    // first) on: they are replaced, and the cells changed.
    void CellsLoaded() { CellsLoaded(SaveStartRow()); }
    void CellsLoaded(int FirstRow);
    // Rows From .. Upto - 1 hold what a load put there: the undo history
    // of what they held ends.
    void RowsReplaced(int From, int Upto);
    // Every load that replaces the grid's rows calls it once its checks
    // have passed: the load reads into the rows as they are shown.
    void ReleaseHiddenRows();
    // And then this: the texts of the cells the load replaces are emptied,
    // in the rows from FirstRow on and the columns from FirstCol on that
    // the load writes, past the counts too, where a grid grown later would
    // show them again. The grid so holds exactly the file's cells where the
    // file has no line for an empty one.
    enum class TLoadedColumns {
        File,   // a file's columns: the shown ones, every real one with SaveHiddenCells
        Every,  // every real column
        Shown,  // the shown columns, whatever SaveHiddenCells says
    };
    void ClearReplacedTexts(int FirstCol, int FirstRow, TLoadedColumns Columns = TLoadedColumns::File);
    // The footer rows and right fixed columns a save range leaves out: no
    // file of it holds them, so a load keeps them at the grid's ends.
    int LeftOutFooters();
    int LeftOutRightCols();
    // A load of the grid's own formats takes those cells out whole (text
    // and properties) before the counts change (and before
    // ClearReplacedTexts) and puts them back at the new ends once the
    // counts are the file's, however the load ends.
    void KeepFixedEnds();
    void PutBackFixedEnds();
    struct TKeptCell {
        int Col, Row;
        String Text;
        TObject* Object;  // owned while kept
    };
    struct TFixedEnds {
        bool Pending = false;
        int Rows = 0, Cols = 0;  // the counts (real columns) they were taken at
        int Footers = 0, RightCols = 0;
        std::vector<TKeptCell> Cells;
    } FKeptEnds;
    // Held while a load writes the rows from First on (up to Upto, -1: the
    // grid's last): a load that stops part way, at a bad line or a refusing
    // OnLoadCell, has replaced the cells it wrote as much as one that ends.
    class TReplacingRows {
    public:
        TReplacingRows(TExGridTools& Tools, int First, int Upto = -1)
            : FTools(Tools), FFirst(First), FUpto(Upto), FFailures(std::uncaught_exceptions()) {}
        TReplacingRows(const TReplacingRows&) = delete;
        TReplacingRows& operator=(const TReplacingRows&) = delete;
        ~TReplacingRows();

    private:
        TExGridTools& FTools;
        const int FFirst, FUpto;
        const int FFailures;
    };
    friend struct TXMLWalk;
    // Only inside the counts.
    void LoadXMLCell(int ACol, int ARow, const String& Value);
    bool FAppending = false;
    THTMLSettings FHTMLSettings;
    void WriteHTML(const String& FileName, bool Show, bool Unicode, bool Append);
    // SaveToHTMLString's text, given to Put piece by piece (its table is
    // whole only once, as the styles it collects go before it).
    // UnitBytes: the bytes each code unit takes where the text goes (1 in
    // an 8-bit file, 2 in a UTF-16 one or a String), as the limit counts them.
    // Made, when given, is told the code units the rows take at the least
    // before any is made, then as they are made: it may stop the making.
    void PutHTML(const String& Dir, const std::function<void(std::u16string_view)>& Put, int UnitBytes,
                 const std::function<void(long long Units, bool Least)>& Made = {});
    String SaveToHTMLString(const String& Dir, const std::function<void(long long Units, bool Least)>& Made);
    struct THTMLTable;  // its rows and style classes while they are built
    void LoadXLS(const String& FileName, const String* SheetName);
    // NewBook: a new workbook replaces the file whatever it held.
    void WriteXLS(const String& FileName, const String* SheetName, bool NewBook);
    // NewDocument: a new document replaces the file; otherwise the file's
    // document takes the grid at Bookmark (AppendToDoc) or at its start.
    void WriteDOC(const String& FileName, const String* Bookmark, bool NewDocument);
    friend class TGridDropTarget;
    friend class TGridDropSource;
    std::unique_ptr<TOleDragState> FOleDrag;
    // At most one sideways scroll per tick of the grid's timer.
    bool HorzScrollTick();
    // The column and row counts and writer's ID of a binary cell stream's header.
    void ReadBinHeader(TStream& Stream, int& Cols, int& Rows, int& ID);
    // A clip of the grid's own cells at (ACol, ARow): the grid's counts after
    // its paste (grown, and rows inserted, by the clipboard options; with
    // ByOptions false, as a drop, not at all) and its cells within what a load
    // may hold, counted before the grid changes. The stream stays where it was.
    TPasteCounts BinPasteRoom(int ACol, int ARow, TStream& Stream, bool ByOptions);
    // LoadAtPointFromBinStream once its room was counted.
    void PlaceAtPointFromBinStream(TPoint Point, TStream& Stream);
    TGridRect SaveRange();
    bool ClipboardWritable(int ACol, int ARow);
    void MarkPastedRows(TPoint FromPoint, TGridRect R, TClipOperation Operation);
    void MarkCutRows(int FromRow, int ToRow);
    bool SmartPut(int ACol, int ARow, String Value, bool First);
    void SmartSeries(const TGridRect& S, int N);
    std::unique_ptr<TPasteState> FPaste;
};
