#pragma once
// The tree's header: its options, states and styles, the limits of the
// fixed areas, and the header object that owns the columns and handles
// the band's mouse, sizing and stream.

#include "tree/LazyTreesColumns.h"

#include "framework/Graphics.h"
#include "framework/ImgList.h"

#include <memory>

class TLTDragImage;

enum THeaderOption {
    hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw, hoRestrictDrag,
    hoShowHint, hoShowImages, hoShowSortGlyphs, hoVisible, hoAutoSpring, hoFullRepaintOnResize,
    hoDisableAnimatedResize, hoHeightResize, hoHeightDblClickResize, hoHeaderClickAutoSort,
    hoAutoColumnPopupMenu
};
using THeaderOptions = TSet<THeaderOption>;
enum THeaderState { hsAutoSizing, hsDragging, hsDragPending, hsLoading, hsColumnWidthTracking,
                    hsColumnWidthTrackPending, hsHeightTracking, hsHeightTrackPending, hsResizing,
                    hsScaling, hsNeedScaling };
using THeaderStates = TSet<THeaderState>;
enum TLTHeaderStyle { hsThickButtons, hsFlatButtons, hsPlates };
// Which columns an automatic fit measures by the rows in the window only.
enum TSmartAutoFitType { smaAllColumns, smaNoColumn, smaUseColumnOption };

// Percentages (0: none) that hold the header height within header plus
// client height, and the visible fixed columns within the client width.
class TLTFixedAreaConstraints : public TPersistent {
public:
    explicit TLTFixedAreaConstraints(TLTHeader* Header) : FHeader(Header) {}
    using TPersistent::Assign;
    Byte MaxHeightPercent() const { return FMaxHeightPercent; }
    Byte MaxWidthPercent() const { return FMaxWidthPercent; }
    Byte MinHeightPercent() const { return FMinHeightPercent; }
    Byte MinWidthPercent() const { return FMinWidthPercent; }
    void SetMaxHeightPercent(Byte Value);
    void SetMaxWidthPercent(Byte Value);
    void SetMinHeightPercent(Byte Value);
    void SetMinWidthPercent(Byte Value);
    void Assign(const TLTFixedAreaConstraints& Source);

private:
    friend class TLTHeader;
    void Change();
    TLTHeader* FHeader;
    Byte FMaxHeightPercent = 0, FMaxWidthPercent = 0, FMinHeightPercent = 0, FMinWidthPercent = 0;
};

class TLTHeader : public TPersistent {
public:
    explicit TLTHeader(TBaseLazyTree* Owner);
    ~TLTHeader() override;
    using TPersistent::Assign;
    TBaseLazyTree* Treeview() const { return FOwner; }
    // Kept as plain fields for the core's reads; the setters below react.
    TColumnIndex SortColumn = -1;
    TSortDirection SortDirection = sdAscending;
    TColumnIndex MainColumn = -1;
    THeaderOptions Options{hoColumnResize, hoDrag, hoShowSortGlyphs};
    THeaderStates States;
    int ColumnCount() const { return FColumns->Count(); }
    bool UseColumns() const { return FColumns->Count() > 0; }
    TLazyTreeColumns& Columns() { return *FColumns; }
    const TLazyTreeColumns& Columns() const { return *FColumns; }
    // Without columns any column may hold the focus.
    bool AllowFocus(TColumnIndex Column) const;
    // -1 whenever there is no column.
    TColumnIndex GetMainColumn() const { return UseColumns() ? MainColumn : -1; }
    void SetMainColumn(TColumnIndex Value);
    void SetSortColumn(TColumnIndex Value);
    void SetSortDirection(TSortDirection Value);
    void SetOptions(THeaderOptions Value);
    TColumnIndex AutoSizeIndex() const { return FAutoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value);
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int Value);
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int Value);
    TColor Background() const { return FBackground; }
    void SetBackground(TColor Value);
    // The column glyphs (ImageIndex), not owned; freed elsewhere, the header lets it go.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TLTHeaderStyle Style() const { return FStyle; }
    void SetStyle(TLTHeaderStyle Value);
    TFont& Font() { return FFont; }
    void SetFont(const TFont& Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    int SplitterHitTolerance = 8;
    // Shown on a right click in the band; without it the tree's OnGetPopupMenu is asked (Node nil).
    TPopupMenu* PopupMenu = nullptr;
    TLTFixedAreaConstraints& FixedAreaConstraints() { return FFixedAreaConstraints; }
    virtual void Assign(const TLTHeader& Source);
    // P in client coordinates of the tree (the header lies above row 0).
    bool InHeader(TPoint P) const;
    bool InHeaderSplitterArea(TPoint P) const;
    // Repaints one column's cell (to the border with ExpandToBorder), or the band for -1.
    void Invalidate(TColumnIndex Column = -1, bool ExpandToBorder = false);
    // Spreads ChangeBy pixels in equal parts over the columns of the index
    // range that have all of Options; answers the change applied.
    int ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                      TLTColumnOptions Options = {coVisible});
    // Columns with coAutoSpring follow a change of the header width (hoAutoSpring).
    void ShareWidthWithSpringColumns();
    virtual void ApplyScale(int M, int D);
    void ReapplyFixedAreaConstraints();
    // The tree's header band changed: it recomputes its frame.
    virtual void RefreshHeaderFrame();
    // After the tree was read: the main column within the columns, the positions
    // from the stored ones, the limits applied, the auto-size column fitted.
    void AfterLoading();
    // The tree offers its window messages here first; true when consumed.
    virtual bool HandleHeaderMessage(TMessage& Message);
    // Whether a column border lies under the client x of P (it becomes the tracked column).
    virtual bool FindSplitterColumn(TPoint P);
    // Gives the visible resizable columns of a position range (-1: from the first, to the last)
    // the width their content needs.
    void AutoFitColumns(bool Animated = true, TSmartAutoFitType SmartAutoFitType = smaUseColumnOption,
                        int RangeStartCol = -1, int RangeEndCol = -1);
    // The visible resizable columns go back to their last widths, from the last position on.
    void RestoreColumns();
    virtual bool DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType& SmartAutoFitType);
    virtual void DoAfterAutoFitColumn(TColumnIndex Column);
    // The header's own events of the tree (Sender the header); the Allowed answers start true.
    virtual void DoBeforeColumnWidthTracking(TColumnIndex Column, TShiftState Shift);
    virtual bool DoColumnWidthTracking(TColumnIndex Column, TShiftState Shift, TPoint& TrackPoint, TPoint P);
    virtual void DoAfterColumnWidthTracking(TColumnIndex Column);
    virtual bool DoColumnWidthDblClickResize(TColumnIndex Column, TPoint P, TShiftState Shift);
    virtual void DoBeforeHeaderHeightTracking(TShiftState Shift);
    virtual bool DoHeaderHeightTracking(TPoint& P, TShiftState Shift);
    virtual void DoAfterHeaderHeightTracking();
    virtual bool DoHeaderHeightDblClickResize(TPoint& P, TShiftState Shift);
    // Allowed starts as the answer of hoHeightResize.
    virtual bool DoCanSplitterResizeHeader(TPoint P, bool Allowed);
    // The tree's menu for a column of the header (P in client coordinates), nil for none.
    virtual TPopupMenu* DoGetPopupMenu(TColumnIndex Column, TPoint P);
    // A user's column layout with the header's settings (always the newest
    // version); reading takes every older version too.
    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream);
    // Whether the tree writes the columns into its form image ("Columns"): always here.
    virtual bool ColumnsStored() const { return true; }

protected:
    virtual void ApplySortColumn(TColumnIndex Value);
    virtual TLazyTreeColumns* ColumnsClass() { return new TLazyTreeColumns(this); }

private:
    friend class TLazyTreeColumns;
    friend class TLazyTreeColumn;
    bool BorderHit(TPoint P);
    void Press(TPoint P);
    void Release(TPoint P, bool ClientMessage, TShiftState Shift);
    // The header's messages, one handler each (LazyTreesHeaderMouse.cpp).
    TPoint ClientOfMessage(const TMessage& Message) const;
    bool CancelHeaderAction(TMessage& Message);
    bool HeaderSetCursor(TMessage& Message);
    bool HeaderHover(TMessage& Message);
    bool HeaderHoverTimer(TMessage& Message);
    bool HeaderLeftButtonDown(TMessage& Message);
    bool HeaderMouseMove(TMessage& Message);
    void StartColumnDragWhenFar(TPoint P);
    void TrackColumnWidth(TPoint P);
    bool HeaderLeftButtonUp(TMessage& Message);
    bool HeaderOtherButtonDown(TMessage& Message);
    bool HeaderRightButtonUp(TMessage& Message);
    bool HeaderMiddleButtonUp(TMessage& Message);
    bool HeaderDoubleClick(TMessage& Message);
    TPoint FTrackPoint;
    void FontChanged();
    void AutoSortAfterChange();
    // The automatic column menu of a right click (owned by the tree).
    void ShowAutoColumnMenu(TPoint Client);
    // Dragging a column to another position (screen points): its cell as a picture under the mouse.
    void PrepareColumnDrag(TPoint P, TPoint Start);
    void DragColumnTo(TPoint P);
    void EndColumnDrag(TPoint Screen, bool Drop);
    TPoint FDragStart;
    std::unique_ptr<TLTDragImage> FDragImage;
    enum TLTHeaderMouseKind { hmDown, hmMove, hmUp };
    TPoint HeaderPoint(TPoint Client) const;
    void MouseEvent(TLTHeaderMouseKind Kind, TMouseButton Button, TPoint Client);
    bool CanResizeHeight(TPoint P);
    TComponent* FAutoColumnMenu = nullptr;
    TBaseLazyTree* FOwner;
    std::unique_ptr<TLazyTreeColumns> FColumns;
    int FHeight = 19, FMinHeight = 10, FMaxHeight = 10000, FDefaultHeight = 19;
    TColor FBackground = clBtnFace;
    TImageList* FImages = nullptr;
    TLTHeaderStyle FStyle = hsThickButtons;
    TFont FFont;
    bool FParentFont = false;
    TColumnIndex FAutoSizeIndex = 0;
    int FLastWidth = 0;
    TLTFixedAreaConstraints FFixedAreaConstraints{this};
};
