#pragma once
// The tree's columns: one column with its options, and the collection
// that lays them out, finds them by position and paints the header band.
// A column has an index (its place in the collection, the TColumnIndex
// everywhere) and a position (its place on screen). Without columns the
// whole client width is the one main column -1.

#include "tree/LazyTreesTypes.h"

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "framework/Streams.h"

#include <cstdint>
#include <vector>

enum TLTColumnOption {
    coAllowClick, coDraggable, coEnabled, coParentBidiMode, coParentColor, coResizable, coShowDropMark,
    coVisible, coAutoSpring, coFixed, coSmartResize, coAllowFocus, coDisableAnimatedResize, coWrapCaption,
    coUseCaptionAlignment, coEditable
};
using TLTColumnOptions = TSet<TLTColumnOption>;
inline const TLTColumnOptions DefaultColumnOptions{coAllowClick, coDraggable,    coEnabled,   coParentBidiMode,
                                                   coParentColor, coResizable,  coShowDropMark, coVisible,
                                                   coAllowFocus,  coEditable};

class TLazyTreeColumns;
class TLTHeader;

class TLazyTreeColumn : public TCollectionItem {
public:
    explicit TLazyTreeColumn(TCollection* Collection);
    ~TLazyTreeColumn() override;
    TLazyTreeColumns* Owner() const;

    virtual String GetText() const { return FText; }
    virtual void SetText(const String& Value);
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    // The left edge in client coordinates: scrolled unless the column is visible and fixed.
    int Left() const;
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    Cardinal Position() const { return FPosition; }
    void SetPosition(Cardinal Value);
    TLTColumnOptions Options() const { return FOptions; }
    void SetOptions(TLTColumnOptions Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The alignment of a cell's content: the column's, or the tree's without a column.
    TAlignment CellTextAlignment(TColumnIndex Column) const;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t Value) { FTag = Value; }
    enum TLazyTreeColumnStyle { vsText, vsOwnerDraw };
    TLazyTreeColumnStyle Style() const { return FStyle; }
    void SetStyle(TLazyTreeColumnStyle Value);
    TSortDirection DefaultSortDirection() const { return FDefaultSortDirection; }
    void SetDefaultSortDirection(TSortDirection Value) { FDefaultSortDirection = Value; }
    int LastWidth() const { return FLastWidth; }
    // Back to the width before the last change, animated.
    void RestoreLastWidth();
    // The header cell in window coordinates, without the scroll offset.
    virtual TRect GetRect() const;
    // The caption for a designer: the text, or "Column N" for texts beyond U+00FF.
    String DisplayName() const override;
    void Assign(const TPersistent* Source) override;
    virtual bool Equals(const TLazyTreeColumn& Other) const;
    // Takes the tree's colour again while coParentColor is set.
    void ParentColorChanged();

    // Where the header cell puts its glyph beside the caption (nested: the
    // flat buttons' layout uses the same names).
    enum TLTHeaderColumnLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    TLTHeaderColumnLayout Layout() const { return FLayout; }
    void SetLayout(TLTHeaderColumnLayout Value);
    enum TColumnBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
    TColumnBiDiMode BiDiMode() const { return FBiDiMode; }
    // Repaints the tree; a direction of its own ends following the tree's (coParentBidiMode).
    void SetBiDiMode(TColumnBiDiMode Value);
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
    // Takes the tree's direction again while coParentBidiMode is set.
    void ParentBiDiModeChanged();
    TAlignment CaptionAlignment() const { return FCaptionAlignment; }
    void SetCaptionAlignment(TAlignment Value);
    // A check box in the header cell, drawn with the tree's check pictures; a left click on it
    // gives the next state of its type.
    bool CheckBox() const { return FCheckBox; }
    void SetCheckBox(bool Value);
    TCheckType CheckType() const { return FCheckType; }
    void SetCheckType(TCheckType Value);
    TCheckState CheckState() const { return FCheckState; }
    void SetCheckState(TCheckState Value);
    // The caption as last laid out for drawing (wrapped with coWrapCaption).
    const String& CaptionText() const { return FCaptionText; }
    // Where caption, glyph and sort arrow go in the cell's Client rectangle (absolute positions).
    void LayOutHeaderCell(TCanvas& Canvas, const TRect& Client, unsigned DrawFormat, TRect& TextBounds,
                          TSize& SortGlyphSize, TPoint& SortGlyphPos, TPoint& GlyphPos, bool ShowSortGlyph,
                          bool ShowHeaderGlyph);
    // One column record; Version is the header stream's (-1 for the oldest form).
    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream, int Version);

private:
    friend class TLazyTreeColumns;
    friend class TLTHeader;
    TLTHeaderColumnLayout FLayout = blGlyphLeft;
    TColumnBiDiMode FBiDiMode = bdLeftToRight;
    TAlignment FCaptionAlignment = taLeftJustify;
    TBaseLazyTree* Tree() const;
    void ReportChange() { Changed(false); }
    String FText, FHint;
    int FLeft = 0;
    int FWidth = 50;
    Cardinal FPosition = 0;
    int FMinWidth = 10;
    int FMaxWidth = 10000;
    int FImageIndex = -1;
    int FMargin = 4;
    int FSpacing = 3;
    TLTColumnOptions FOptions = DefaultColumnOptions;
    std::intptr_t FTag = 0;
    TAlignment FAlignment = taLeftJustify;
    int FLastWidth = 50;
    TColor FColor = clWindow;
    bool FBonusPixel = false;
    float FSpringRest = 0;
    TSortDirection FDefaultSortDirection = sdAscending;
    TLazyTreeColumnStyle FStyle = vsText;
    String FCaptionText;
    bool FCheckBox = false;
    TCheckType FCheckType = ctCheckBox;
    TCheckState FCheckState = csUncheckedNormal;
    TRect FImageRect{};   // the glyph or check box as last painted
    bool FHasImage = false;
    TSize GlyphSize() const;
    TSize MeasureCaption(TCanvas& Canvas, int W, int H, unsigned DrawFormat);
};

using TColumnsArray = std::vector<TLazyTreeColumn*>;

class TLazyTreeColumns : public TCollection {
public:
    explicit TLazyTreeColumns(TLTHeader* AOwner);
    ~TLazyTreeColumns() override;
    TLTHeader* Header() const { return FHeader; }
    TLazyTreeColumn* Add() { return static_cast<TLazyTreeColumn*>(TCollection::Add()); }
    TLazyTreeColumn* Items(int Index) const { return ItemsAs<TLazyTreeColumn>(Index); }
    TLazyTreeColumn* operator[](int Index) const { return Items(Index); }
    void Clear();
    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int Value) { FDefaultWidth = Value; }
    TColumnIndex ClickIndex() const { return FClickIndex; }
    void SetClickIndex(TColumnIndex Value) { FClickIndex = Value; }
    // The mouse left the tree: no column is hovered or pressed any more.
    void ForgetMouse() {
        FHoverIndex = FDownIndex = -1;
        FCheckBoxHit = false;
    }
    TColumnIndex HoverIndex() const { return FHoverIndex; }
    TColumnIndex TrackIndex() const { return FTrackIndex; }
    bool IsValidColumn(TColumnIndex Column) const { return Column >= 0 && Column < Count(); }
    // Whether the border of a column may be dragged at P: a visible resizable column, unless the owner says otherwise.
    bool CanResizeColumn(TPoint P, TColumnIndex Column);
    virtual bool DoCanSplitterResizeColumn(TPoint P, TColumnIndex Column, bool Allowed);
    // The visible column under a header-relative point (-2 for none).
    TColumnIndex ColumnFromPosition(TPoint P, bool Relative = true) const;
    // The index at a position (-1 beyond the last).
    TColumnIndex ColumnFromPosition(int PositionIndex) const;
    // The visible column whose span holds P.X, with that span; -2 right of the last (Left holds the total).
    TColumnIndex ColumnAtWithBounds(TPoint P, int& Left, int& Right, bool Relative = true) const;
    void GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const;
    TColumnIndex GetFirstColumn() const;
    TColumnIndex GetNextColumn(TColumnIndex Column) const;
    TColumnIndex GetPreviousColumn(TColumnIndex Column) const;
    TColumnIndex GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
    TColumnIndex GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
    TColumnIndex GetFirstVisibleColumn(bool ConsiderAllowFocus = false) const;
    TColumnIndex GetLastVisibleColumn(bool ConsiderAllowFocus = false) const;
    TColumnsArray GetVisibleColumns() const;
    int GetVisibleFixedWidth() const;
    // The horizontal scroll step: the average width of the visible scrolling columns.
    int GetScrollWidth() const;
    int TotalWidth() const;
    const std::vector<TColumnIndex>& PositionToIndex() const { return FPositionToIndex; }
    // Positions from the columns' stored Position values (after reading them).
    void RebuildPositions();
    void ResetPositionOrder(bool RightToLeft);
    void RefreshPositions(bool Force = false);
    // The auto-size column takes the width the others leave.
    void FitAutoSizeColumn(bool Force = false);
    // Sets a column's width within its limits, sliding the cells right of it step by step first.
    void AnimatedResize(TColumnIndex Column, int NewWidth);
    void Assign(const TPersistent* Source) override;
    bool Equals(const TLazyTreeColumns& Other) const;
    // Paints the header part R (header-relative) at Target of the canvas: the
    // background, then each visible column's face, caption and sort arrow.
    void PaintHeader(TCanvas& TargetCanvas, TRect R, TPoint Target);
    // The band into R of the frame: fixed columns in place, the others moved by the scroll offset HOffset.
    // ScrollX and FixedX: where x 0 of the scrolling and of the fixed columns stands in the band.
    void PaintHeader(TCanvas& Frame, TRect R, int ScrollX, int FixedX);
    // The caption, shortened to Bounds; disabled captions are drawn twice, offset, classic style.
    void DrawHeaderCaption(TCanvas& Canvas, const String& Caption, TRect Bounds, bool Enabled, bool Hot,
                           unsigned DrawFormat);
    // The columns block of the header stream.
    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream, int Version);

protected:
    void Update(TCollectionItem* Item) override;

private:
    friend class TLazyTreeColumn;
    friend class TLTHeader;
    void SyncPositionArray();
    TLTHeader* FHeader;
    std::vector<TColumnIndex> FPositionToIndex;
    int FDefaultWidth = 50;
    bool FNeedPositionsFix = false;
    bool FClearing = false;
    TColumnIndex FHoverIndex = -1, FDownIndex = -1, FTrackIndex = -1, FClickIndex = -1;
    TColumnIndex FDragIndex = -1, FDropTarget = -1;
    bool FDropBefore = false;  // a dragged column goes before the drop target, else after it
    bool FCheckBoxHit = false;  // the press landed on the pressed column's check box
    // The column under P (client coordinates) made the pressed one, when it may be clicked.
    TColumnIndex PressColumn(TPoint P);
    bool OnGlyph(TColumnIndex Column, TPoint Q) const;
    // The column under P becomes the hover column; answers whether it changed.
    bool UpdateHoverColumn(TPoint P);
    void ProcessHeaderClick(TPoint P, TMouseButton Button, bool Force, bool DblClick);
    void PaintCell(TCanvas& Canvas, TLazyTreeColumn& Column, const TRect& Cell);
    void PaintCellGlyph(TCanvas& Canvas, TLazyTreeColumn& Column, TPoint GlyphPos, bool Enabled);
    bool AdvancedHeaderDraw() const;
    TBitmap FHeaderBitmap;
};
