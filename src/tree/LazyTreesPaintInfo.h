#pragma once
// What one pass of the tree's painting hands to the drawing of a cell:
// the off-screen paint options, the cell's pictures and the paint record.

#include "tree/LazyTreesTypes.h"

#include "framework/Graphics.h"
#include "framework/ImgList.h"

// What off-screen painting (printing, drag pictures) draws of the tree.
enum TLTInternalPaintOption {
    poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poDrawDropMark, poGridLines, poMainOnly,
    poSelectedOnly, poUnbuffered
};
using TLTInternalPaintOptions = TSet<TLTInternalPaintOption>;

// What the painting hands to the content step of one cell.
// One picture of a cell: which image of which list, and where it is drawn.
struct TLTImageInfo {
    int Index = -1;
    TImageList* Images = nullptr;
    bool Ghosted = false;
    int X = 0, Y = 0;
};
enum TLTImageInfoIndex { iiNormal, iiState, iiCheck, iiOverlay };

struct TLTPaintInfo {
    TCanvas* Canvas = nullptr;
    PLazyNode Node = nullptr;
    TColumnIndex Column = -1;
    TRect CellRect;     // the row, in client coordinates
    TRect ContentRect;  // the part after indentation, check box and images
    int NodeWidth = 0;  // the content's width as the tree measures it
    TLTImageInfo ImageInfo[4];  // by TLTImageInfoIndex
    // The cell's alignment (the column's, or the tree's without columns; mirrored right to left), its
    // direction and what this pass paints.
    TAlignment Alignment = taLeftJustify;
    TBiDiMode BidiMode = bdLeftToRight;
    TLTInternalPaintOptions PaintOptions;
};
