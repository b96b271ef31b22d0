#pragma once
// The grid's hint window.

#include "grid/ExGrid.h"

// The grid's hint window: markup hints drawn by the grid's markup renderer,
// wide-text hints as one line in the font of the grid that prepared them.
class THTMLHintWindow : public THintWindow {
public:
    explicit THTMLHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
    TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override;
    // Kept inside the work area of the nearest monitor: moved left or up, never cut.
    void ActivateHint(TRect Rect, const String& AHint) override;
    // AData from a grid's cell hint: its images and pictures draw in the hint.
    void ActivateHintData(TRect Rect, const String& AHint, void* AData) override;
    int TextWidth() const { return FTextWidth; }
    int TextHeight() const { return FTextHeight; }

protected:
    void Paint() override;

private:
    // The text's size; Wide: the hint is wide text, drawn as one line.
    TSize Measure(const String& AHint, int MaxWidth, bool& Wide, String& Decoded);
    // The images and pictures of the grid whose cell hint this is, if AData is one.
    void TakeGridOf(void* AData);
    int FTextHeight = 0;
    int FTextWidth = 0;
    String FWideCaption;
    TImageList* FImages = nullptr;
    TPictureContainer* FPictureContainer = nullptr;
    THTMLPictureCache* FPictureCache = nullptr;
};
