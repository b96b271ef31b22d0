#pragma once
// The tree's hints: the hint and tooltip modes, the record a hint is
// painted from, and the hint window that shows and animates it.

#include "tree/LazyTreesTypes.h"

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"

// Hints: the tree's hint window paints node hints and tooltips from this record.
enum TLTHintMode { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum TLTTooltipLineBreakStyle { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
enum THintAnimationType { hatNone, hatFade, hatSlide, hatSystemDefault };
enum TLTHintKind { vhkText, vhkOwnerDraw };
struct TLTHintData {
    TBaseLazyTree* Tree = nullptr;
    PLazyNode Node = nullptr;
    TColumnIndex Column = -1;
    TRect HintRect;      // an owner-drawn hint's size from OnGetHintSize
    String DefaultHint;  // shown instead of asking the tree
    String HintText;     // what is shown
    TAlignment Alignment = taLeftJustify;
    TLTTooltipLineBreakStyle LineBreakStyle = hlbDefault;
};

class TLazyTreeHintWindow : public THintWindow {
public:
    explicit TLazyTreeHintWindow(TComponent* AOwner);
    ~TLazyTreeHintWindow() override;
    TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override;
    void ActivateHint(TRect Rect, const String& AHint) override;
    // Typing or moving over a frame keeps the tree's hint open.
    bool IsHintMsg(const TMessage& Msg) override;
    const TLTHintData& HintData() const { return FHintData; }
    // The animation steps the last showing ran (tests read them).
    int AnimationSteps() const { return FAnimationSteps; }
    // The finished picture of the hint.
    const TBitmap& DrawBuffer() const { return FDrawBuffer; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void PaintHintPicture(int Step, int StepSize);
    bool AnimateHintStep(int Step, int StepSize);

private:
    TLTHintData FHintData;
    TBitmap FBackground, FDrawBuffer, FTarget;
    int FTextHeight = 0;
    int FAnimationSteps = 0;
    THintAnimationType FAnimation = hatNone;
    bool FFrameReady = false;  // FTarget holds an animation frame to show
};
