#pragma once
// The grid's child windows of scrolling and dragging: the metro look's slim
// scroll bar and the header button that follows a dragged column or row.

#include "grid/ExGrid.h"

// The slim scroll bar of the metro look, a child of its grid: the thumb
// shows the part of the rows (columns) in view; a press before or after it
// pages, a drag on it scrolls.
class TScrollControl : public TCustomControl {
public:
    // Its Color (silver) is the thumb's; the grid's cells show around it.
    explicit TScrollControl(TComponent* AOwner);
    // The thickness of the thumb.
    int ScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int Value) { FScrollWidth = Value; Invalidate(); }
    TScrollDirection Direction() const { return FDirection; }
    void SetDirection(TScrollDirection Value) { FDirection = Value; Invalidate(); }
    // The thumb's start and length along the control; length 0 when everything is in view.
    void ThumbExtent(int& Start, int& Length);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TExStringGrid* Grid() const;
    int FScrollWidth = 4;
    TScrollDirection FDirection = sdVertical;
    bool FDownOnScroller = false;
    int FDownPos = 0;
    int FDownRow = 0;
};

// The header-looking button that follows the mouse while a column or row is
// dragged: a pop-up that is never activated, painted as the grid's cell
// (0, 0) with the dragged header's caption on it.
class THeaderDragButton : public TCustomControl {
public:
    explicit THeaderDragButton(TComponent* AOwner);
    TExStringGrid* Grid() const { return FGrid; }
    void SetGrid(TExStringGrid* Value) { FGrid = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

private:
    TExStringGrid* FGrid = nullptr;
    bool FFlat = false;
};
