// Hints: the tree answers the framework's hint requests with its own hint
// window, which measures and paints a node's hint, a tooltip for a text
// that does not fit, or an owner-drawn picture, and fades or slides it in
// through the tree's timed animation loop.

#include "tree/LazyTrees_p.h"
#include "tree/LazyTreesString.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Themes.h"
#include "framework/Windows.h"
#include "tree/LazyTrees.Utils.h"

#include <algorithm>

namespace {

// State passed with the TTP_STANDARD part to both theme calls in PaintHintPicture when the tooltip
// background is drawn.
constexpr int TTSS_NORMAL = 1;

}  // namespace

// Raised when a hint window goes away, so that an animation still running
// further up the call stack never touches a freed window.
bool HintWindowGone = true;

// ---------------------------------------------------------------------------
// The tree's side
// ---------------------------------------------------------------------------

THintWindowClass TBaseLazyTree::TreeHintWindowClass() {
    // The framework builds the hint window through this factory when CMHintShow puts it in the
    // hint info, so every tree hint gets its own TLazyTreeHintWindow owned by the given component.
    return [](TComponent* Owner) -> THintWindow* { return new TLazyTreeHintWindow(Owner); };
}

// A system-default setting follows the platform's tooltip settings: animation off gives none,
// animation with fading gives a fade, animation without fading gives a slide. For example, Animate
// 1 and Fade 0 resolve to hatSlide.
THintAnimationType TBaseLazyTree::ResolveHintAnimation() {
    THintAnimationType Result = HintAnimation;
    if (Result == hatSystemDefault) {
        int Animate = 0, Fade = 0;
        SystemParametersInfo(SPI_GETTOOLTIPANIMATION, 0, &Animate);
        SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, &Fade);
        Result = !Animate ? hatNone : Fade ? hatFade : hatSlide;
    }
    // Fading needs the MMX flag; without it the hint slides instead.
    if (Result == hatFade && !MMXAvailable) Result = hatSlide;
    return Result;
}

// The handler, when set, decides the kind, and the caller's value is what it starts from; without
// a handler the tree's default kind replaces it.
void TBaseLazyTree::DoGetHintKind(PLazyNode Node, TColumnIndex Column, TLTHintKind& Kind) {
    if (OnGetHintKind) OnGetHintKind(this, Node, Column, Kind);
    else Kind = DefaultHintKind();
}

void TBaseLazyTree::DoDrawHint(TCanvas& Canvas, PLazyNode Node, TRect R, TColumnIndex Column) {
    if (OnDrawHint) OnDrawHint(this, &Canvas, Node, R, Column);
}

// Without a handler R stays as the caller passed it; CMHintShow passes an empty rect, so an
// owner-drawn hint without a size handler is refused.
void TBaseLazyTree::DoGetHintSize(PLazyNode Node, TColumnIndex Column, TRect& R) {
    if (OnGetHintSize) OnGetHintSize(this, Node, Column, R);
}

// The node and column are ignored here: the result is the tree's own hint with the default
// line-break style.
String TBaseLazyTree::QueryCellHint(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& LineBreakStyle) {
    LineBreakStyle = hlbDefault;
    return Hint();
}

String TBaseLazyTree::QueryCellTooltip(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& LineBreakStyle) {
    LineBreakStyle = hlbDefault;
    return Hint();
}

// The handler starts from the tree's hint and may replace the text and its line-break style.
String TCustomLazyStringTree::QueryCellHint(PLazyNode Node, TColumnIndex Column,
                                            TLTTooltipLineBreakStyle& LineBreakStyle) {
    String Text = TBaseLazyTree::QueryCellHint(Node, Column, LineBreakStyle);
    if (OnGetHint) OnGetHint(this, Node, Column, LineBreakStyle, Text);
    return Text;
}

// Without a handler the tooltip shows the cell's own text; with one, the handler starts from the
// tree's hint instead.
String TCustomLazyStringTree::QueryCellTooltip(PLazyNode Node, TColumnIndex Column,
                                               TLTTooltipLineBreakStyle& LineBreakStyle) {
    String Text = TBaseLazyTree::QueryCellTooltip(Node, Column, LineBreakStyle);
    if (OnGetHint) OnGetHint(this, Node, Column, LineBreakStyle, Text);
    else Text = GetText(Node, Column);
    return Text;
}

// Result 1 refuses the hint and 0 lets the framework show it, so every early return refuses.
void TBaseLazyTree::CMHintShow(TMessage& Message) {
    Message.Result = 1;
    THintInfo& Info = *HintInfoOf(Message);
    // While the cursor stays inside the rect of the last hint, no new hint is started.
    if (PtInRect(FLastHintRect, Info.CursorPos)) return;
    THitInfo Hit = GetHitTestInfoAt(Info.CursorPos.X, Info.CursorPos.Y);
    TCustomForm* Form = GetParentForm(this);
    // While editing, only a node other than the focused one gets a hint; otherwise the parent form
    // or some form must be active, and a tree without a form needs the focus.
    const bool ShowOk = IsEditing() ? Hit.HitNode != FFocusedNode
                                    : Form ? Form->Active() || Screen->ActiveForm() != nullptr : Focused();
    if (GetCaptureControl() || !ShowHint() || Dragging() || IsMouseSelecting() || FStates.Contains(tsScrolling) ||
        !FHeader->States.Empty() || !ShowOk)
        return;
    Message.Result = 0;
    bool Allowed = false;
    // A non-empty placeholder; the hint window ignores this string and takes its text from the
    // hint data.
    Info.HintStr.assign(1, u' ');
    const bool OverHeader =
        FHeader->UseColumns() && FHeader->Options.Contains(hoShowHint) && FHeader->InHeader(Info.CursorPos);
    if (OverHeader) {
        // Over the header: the hint of the column under the cursor, valid within its face.
        int Left = 0, Right = 0;
        const TColumnIndex Column = FHeader->Columns().ColumnAtWithBounds(Info.CursorPos, Left, Right);
        // The rect runs from the header's height above the client origin down to it. For example,
        // a header rect from 0 to 20 gives a top of -20 and a bottom of 0.
        Info.CursorRect = TRect{Left, FHeaderRect.Top - FHeaderRect.Bottom, Right, 0};
        Info.HintPos.Y = std::max(Info.HintPos.Y, ClientToScreen(TPoint{0, 0}).Y);
        FHintData.DefaultHint.clear();
        // GetKeyState is negative while the left button is down, so no column hint appears while a
        // column is being pressed or dragged.
        if (Column >= 0 && GetKeyState(VK_LBUTTON) >= 0) {
            FHintData.DefaultHint = FHeader->Columns()[Column]->Hint();
            Allowed = !FHintData.DefaultHint.empty();
        }
        // The node is dropped, so the window shows only the column's hint, which it finds in
        // DefaultHint.
        Hit = THitInfo{nullptr, {hiNowhere}, Column, TPoint{}};
    } else if (HintMode != hmDefault && Hit.HitNode && Hit.HitColumn >= -1) {
        TLTHintKind Kind = vhkText;
        DoGetHintKind(Hit.HitNode, Hit.HitColumn, Kind);
        FHintData.HintRect = TRect{};
        bool Possible = true;
        // An owner-drawn hint is sized by the handler, and an empty or inverted rect makes it
        // impossible.
        if (Kind == vhkOwnerDraw) {
            DoGetHintSize(Hit.HitNode, Hit.HitColumn, FHintData.HintRect);
            Possible = FHintData.HintRect.Right > FHintData.HintRect.Left &&
                       FHintData.HintRect.Bottom > FHintData.HintRect.Top;
        }
        // With auto-spanning, for example, bounds 100 to 200 followed by two empty visible columns
        // of widths 50 and 80 give a SpanRight of 330.
        int SpanLeft = 0, SpanRight = ClientWidth();
        if (FHeader->UseColumns() && Hit.HitColumn >= 0) {
            const TLazyTreeColumns& Columns = FHeader->Columns();
            Columns.GetColumnBounds(Hit.HitColumn, SpanLeft, SpanRight);
            // A text may run on over the empty cells after its own.
            if (FOptions->AutoOptions().Contains(toAutoSpanColumns))
                for (TColumnIndex Next = Columns.GetNextVisibleColumn(Hit.HitColumn);
                     Next >= 0 && DoGetCellIsEmpty(Hit.HitNode, Next); Next = Columns.GetNextVisibleColumn(Next))
                    SpanRight += Columns[Next]->Width();
        }
        FHintData.DefaultHint.clear();
        // In tooltip mode a single-line text gets a hint only when the cursor is on it within the
        // span and the text is cut. For example, R.Right 310 with margin 4 against SpanRight 300
        // gives 314 > 299, which counts as cut. A multiline node needs the cursor on its label.
        if (Possible && HintMode == hmTooltip) {
            const bool Multiline = Hit.HitNode->States.Contains(vsMultiline);
            TRect R = GetDisplayRect(Hit.HitNode, Hit.HitColumn, true, !Multiline, !Multiline);
            if (!Multiline) {
                const TPoint Margin = GetCellContentMargin(Hit.HitNode, Hit.HitColumn, ccmtBottomRightOnly);
                const bool Inside = PtInRect(R, Info.CursorPos) && Info.CursorPos.X >= SpanLeft &&
                                    Info.CursorPos.X < SpanRight;
                const bool Cut = R.Right + Margin.X > std::min(SpanRight - 1, ClientWidth()) || R.Left < std::max(SpanLeft, 0) ||
                                 R.Bottom > ClientHeight() || R.Top < 0;
                Allowed = Inside && Cut;
            } else {
                Allowed = Hit.HitPositions.Contains(hiOnItemLabel);
            }
            if (Allowed) {
                // The tooltip is laid exactly over the cell's text, and it stays valid while the
                // cursor is over that text.
                Info.HintPos = ClientToScreen(TPoint{R.Left, R.Top});
                Info.CursorRect = R;
            }
        } else if (Possible) {
            // A plain hint covers the whole spanned row as its cursor rect and appears two pixels
            // below the row, never above the row's bottom.
            TRect R = GetDisplayRect(Hit.HitNode, Hit.HitColumn, false);
            R.Left = SpanLeft;
            R.Right = SpanRight;
            Info.CursorRect = R;
            Info.HintPos.Y = std::max(Info.HintPos.Y, ClientToScreen(TPoint{0, R.Bottom}).Y) + 2;
            Allowed = true;
        }
    } else if (HintMode == hmHintAndDefault && !Hit.HitNode) {
        // Off any node the tree's short hint is shown through the tree's window as a default hint.
        FHintData.DefaultHint = GetShortHint(Hint());
        Allowed = !FHintData.DefaultHint.empty();
    } else if (HintMode == hmDefault) {
        // The framework shows this text with its own window; neither HintWindowClass nor HintData
        // is set, and Result stays 0 unless the cursor is over the header.
        Info.HintStr = GetShortHint(Hint());
    }
    if (!Allowed) {
        // Cleared so that the check at the top does not hold back the next request.
        FLastHintRect = TRect{};
        if (HintMode != hmDefault || OverHeader) Message.Result = 1;
    } else {
        Info.HintWindowClass = TreeHintWindowClass();
        FHintData.Tree = this;
        FHintData.Column = Hit.HitColumn;
        FHintData.Node = Hit.HitNode;
        // Remembered for ActivateHint, which cancels once the cursor leaves it, and for
        // CalcHintRect, which sizes a single-line tooltip from it.
        FLastHintRect = Info.CursorRect;
        // The window copies this data in CalcHintRect, so the tree's FHintData may change
        // afterwards.
        Info.HintData = &FHintData;
    }
    // tsHint is set only when a hint goes out, and it is cleared otherwise.
    if (Message.Result == 0 && (Allowed || HintMode == hmDefault)) DoStateChange({tsHint});
    else DoStateChange({}, {tsHint});
}

// ---------------------------------------------------------------------------
// The hint window
// ---------------------------------------------------------------------------

TLazyTreeHintWindow::TLazyTreeHintWindow(TComponent* AOwner) : THintWindow(AOwner) { HintWindowGone = false; }

// Paired with the constructor, which clears the flag; AnimateHintStep and ActivateHint test it
// after the animation loop.
TLazyTreeHintWindow::~TLazyTreeHintWindow() { HintWindowGone = true; }

// A bare popup without the client edge; the frame is painted by PaintHintPicture.
void TLazyTreeHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// The hint data is copied first, since every later call of this window reads the copy.
TRect TLazyTreeHintWindow::CalcHintRect(int MaxWidth, const String&, void* AData) {
    if (!AData) return TRect{};
    FHintData = *static_cast<const TLTHintData*>(AData);
    TBaseLazyTree* Tree = FHintData.Tree;
    if (!Tree) return TRect{};
    PLazyNode Node = FHintData.Node;
    // HintRect is non-empty only when DoGetHintSize filled it, because CMHintShow clears it for
    // every node hint, so an owner-drawn hint keeps its handler's size.
    if (Node && FHintData.HintRect.Right > FHintData.HintRect.Left) return FHintData.HintRect;
    TLazyTreeColumns& Columns = Tree->Header().Columns();
    FHintData.Alignment = Tree->CellDisplayAlignment(FHintData.Column);
    TCanvas& C = Canvas();
    const bool Tooltip = Node && Tree->HintMode == hmTooltip;
    if (Tooltip) {
        C.SetFont(Tree->Font());
        // Only string trees have OnPaintText, which lets the handler set the canvas font as it
        // paints the cell, so the measured text matches the cell.
        if (auto* StringTree = dynamic_cast<TCustomLazyStringTree*>(Tree))
            StringTree->OnPaintText ? StringTree->OnPaintText(Tree, &C, Node, FHintData.Column, ttNormal) : void();
    } else {
        C.SetFont(Screen->HintFont());
    }
    TTextMetric Metric;
    C.GetTextMetrics(Metric);
    FTextHeight = Metric.tmHeight;
    FHintData.LineBreakStyle = hlbDefault;
    // A default hint (header column or tree hint) wins over a query for the node.
    if (!FHintData.DefaultHint.empty()) FHintData.HintText = FHintData.DefaultHint;
    else if (Tooltip) FHintData.HintText = Tree->QueryCellTooltip(Node, FHintData.Column, FHintData.LineBreakStyle);
    else FHintData.HintText = Tree->QueryCellHint(Node, FHintData.Column, FHintData.LineBreakStyle);
    // An empty rect makes ActivateHint cancel the hint.
    if (FHintData.HintText.empty()) return TRect{};
    // For example, text measured at 120 by 16 with a text margin of 4 and a text height of 16
    // gives a rect of 140 by 22.
    if (!Tooltip) {
        TRect R{0, 0, MaxWidth, FTextHeight};
        C.DrawText(FHintData.HintText, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        R.Bottom += 6;
        R.Right += Tree->TextMargin() + FTextHeight;
        return R;
    }
    // A default style follows the node: multiline nodes wrap, others stay on one line.
    if (FHintData.LineBreakStyle == hlbDefault)
        FHintData.LineBreakStyle = Node->States.Contains(vsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
    TRect R;
    if (FHintData.LineBreakStyle == hlbForceMultiLine) {
        R = Tree->GetDisplayRect(Node, FHintData.Column, true);
        TRect T = R;
        C.DrawText(FHintData.HintText, T, DT_CALCRECT | DT_WORDBREAK);
        R.Right = T.Right + Tree->TextMargin() + 1;
        R.Bottom = T.Bottom;
        // The multiline tooltip is dropped when the wrapped text fits the cell, within 2 pixels,
        // and the rect lies within the client, with 3 pixels of slack.
        if (Tree->Header().UseColumns() && Columns.IsValidColumn(FHintData.Column) &&
            int(Node->NodeHeight) + 2 >= R.Bottom - R.Top && Columns[FHintData.Column]->Width() + 2 >= R.Right - R.Left &&
            R.Left >= 0 && Tree->ClientWidth() + 3 >= R.Right && R.Top >= 0 && Tree->ClientHeight() + 3 >= R.Bottom)
            return TRect{};
    } else {
        // The single-line tooltip takes the cut text rect remembered by CMHintShow, one pixel
        // shorter when horizontal grid lines are painted.
        R = Tree->LastHintRect();
        if (Tree->TreeOptions().PaintOptions().Contains(toShowHorzGridLines)) --R.Bottom;
    }
    // One pixel of frame is added on each side and the rect is moved to start at -1,-1. For
    // example, {10,20,110,40} becomes {9,19,111,41} and then {-1,-1,101,21}.
    R = TRect{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
    OffsetRect(R, -1 - R.Left, -1 - R.Top);
    return R;
}

void TLazyTreeHintWindow::ActivateHint(TRect Rect, const String&) {
    TBaseLazyTree* Tree = FHintData.Tree;
    FAnimationSteps = 0;
    const TPoint Cursor = GetCursorPos();
    // Cancelled for an empty rect, a missing tree, or a cursor that has already left the last
    // hint's rect.
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top || !Tree ||
        !PtInRect(Tree->LastHintRect(), Tree->ScreenToClient(Cursor))) {
        Application->CancelHint();
        return;
    }
    const bool WasAnimating = Tree->TreeStates().Contains(tsInAnimation);
    if (WasAnimating) Tree->DoStateChange({}, {tsInAnimation});
    const int Width = Rect.Right - Rect.Left, Height = Rect.Bottom - Rect.Top;
    // Kept on the desktop.
    const TRect Desktop = Screen->DesktopRect();
    // For example, with the desktop bottom at 1080, a top of 1070 and a height of 22, the top
    // becomes 1058.
    if (Rect.Top + Height > Desktop.Bottom) Rect.Top = Desktop.Bottom - Height;
    if (Rect.Left + Width > Desktop.Right) Rect.Left = Desktop.Right - Width;
    Rect.Top = std::max(Rect.Top, Desktop.Top);
    Rect.Left = std::max(Rect.Left, Desktop.Left);
    Rect.Right = Rect.Left + Width;
    Rect.Bottom = Rect.Top + Height;
    for (TBitmap* B : {&FBackground, &FDrawBuffer, &FTarget}) B->SetSize(Width, Height);
    // The tree finishes pending painting first, so the captured background shows it as painted.
    if (Tree->HandleAllocated()) UpdateWindow(Tree->Handle());
    CaptureScreen(Rect, FBackground);
    FAnimation = Tree->ResolveHintAnimation();
    // While animating, Paint shows FTarget, which starts as the background alone.
    FFrameReady = FAnimation != hatNone;
    if (FFrameReady) FTarget.Canvas().Draw(0, 0, FBackground);  // nothing of the hint before the first step
    // A step of 0 with StepSize -1 only draws the picture into FDrawBuffer, without invalidating.
    PaintHintPicture(0, -1);  // the picture, ready before the window shows
    THintWindow::ActivateHint(Rect, u" ");
    // A fade runs 255 steps over twice the tree's duration, and a slide runs one step per row.
    if (FAnimation == hatFade)
        Tree->RunAnimation(255, int(2 * Tree->AnimationDuration()),
                           [this](int Step, int StepSize, void*) { return AnimateHintStep(Step, StepSize); }, nullptr);
    else if (FAnimation == hatSlide)
        Tree->RunAnimation(Height, int(Tree->AnimationDuration()),
                           [this](int Step, int StepSize, void*) { return AnimateHintStep(Step, StepSize); }, nullptr);
    // The loop may have freed this window, so the flag and the tree are checked before touching
    // the tree.
    if (WasAnimating && !HintWindowGone && FHintData.Tree) Tree->DoStateChange({tsCancelHintAnimation});
}

bool TLazyTreeHintWindow::AnimateHintStep(int Step, int StepSize) {
    TBaseLazyTree* Tree = FHintData.Tree;
    // False ends the tree's loop: the window is gone or hidden, or another hint cancelled the
    // animation.
    if (HintWindowGone || !HandleAllocated() || !Visible() || !Tree ||
        Tree->TreeStates().Contains(tsCancelHintAnimation))
        return false;
    if (StepSize > 0) ++FAnimationSteps;
    PaintHintPicture(Step, StepSize);
    return true;
}

// The framework hides the hint on such messages; while it is shown, non-client mouse moves and key
// messages do not hide it.
bool TLazyTreeHintWindow::IsHintMsg(const TMessage& Msg) {
    bool Result = THintWindow::IsHintMsg(Msg);
    if (Result && HandleAllocated() && Visible() &&
        (Msg.Msg == 0x00A0 /* non-client mouse move */ || (Msg.Msg >= WM_KEYFIRST && Msg.Msg <= WM_KEYLAST)))
        Result = false;
    return Result;
}

void TLazyTreeHintWindow::Paint() {
    // A window resized by the framework gets new buffers and a repainted picture; StepSize 0 also
    // shows it without animation.
    if (FDrawBuffer.Width() != Width() || FDrawBuffer.Height() != Height()) {
        for (TBitmap* B : {&FBackground, &FDrawBuffer, &FTarget}) B->SetSize(Width(), Height());
        PaintHintPicture(0, 0);
    }
    Canvas().Draw(0, 0, FFrameReady ? FTarget : FDrawBuffer);
}

void TLazyTreeHintWindow::PaintHintPicture(int Step, int StepSize) {
    TBaseLazyTree* Tree = FHintData.Tree;
    const int W = FDrawBuffer.Width(), H = FDrawBuffer.Height();
    // The picture is drawn only for step 0 with no positive step size; animation steps reuse it.
    if (Step == 0 && StepSize <= 0 && Tree) {
        TCanvas& C = FDrawBuffer.Canvas();
        PLazyNode Node = FHintData.Node;
        int Y = 2;
        if (Node && Tree->HintMode == hmTooltip) {
            TRect R;
            String Text;
            Tree->GetTextInfo(Node, FHintData.Column, C.Font(), R, Text);
            // Multiline text starts at row 1, and other text is centred. For example, a height of
            // 22 and a text of 16 start at row 3.
            Y = FHintData.LineBreakStyle == hlbForceMultiLine ? 1 : (H - (R.Bottom - R.Top)) / 2;
        } else {
            C.SetFont(Screen->HintFont());
        }
        TRect R{0, 0, W, H};
        TLTHintKind Kind = vhkText;
        if (Node) Tree->DoGetHintKind(Node, FHintData.Column, Kind);
        if (Kind == vhkOwnerDraw) {
            Tree->DoDrawHint(C, Node, R, FHintData.Column);
        } else {
            C.Font().SetColor(clInfoText);
            C.Pen().SetColor(clBlack);
            C.Pen().SetStyle(psSolid);
            C.Brush().SetColor(clInfoBk);
            C.Brush().SetStyle(bsSolid);
            const TLTPaintOptions Paint = Tree->TreeOptions().PaintOptions();
            const bool Explorer = Paint.Contains(toUseExplorerTheme);
            // A theme is used only on platform version 6 or later, with theming active and a
            // theme-aware or Explorer option set.
            HTHEME Theme = PlatformVersionAtLeast6 && IsThemeActive() && (Paint.Contains(toThemeAware) || Explorer)
                               ? OpenThemeData(this, u"tooltip")
                               : HTHEME(0);
            if (Theme && Explorer) {
                DrawThemeBackground(Theme, C, TTP_STANDARD, TTSS_NORMAL, R);
            } else if (Theme) {
                // The tooltip face without its own border, framed by the raised window edge
                // (the renderer draws every window's edge alike).
                const TRect Face{R.Left - 4, R.Top - 4, R.Right + 4, R.Bottom + 4};
                DrawThemeBackground(Theme, C, TTP_STANDARD, TTSS_NORMAL, Face, &R);
                DrawThemeEdge(Theme, C, 0, 0, R, BDR_RAISEDOUTER, BF_RECT, nullptr);
            } else {
                C.Rectangle(R);
            }
            if (Theme) CloseThemeData(Theme);
            R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
            C.SetBkMode(TRANSPARENT);
            R.Top = Y;
            R.Left += 3;
            C.DrawText(FHintData.HintText, R,
                       DT_NOPREFIX | (Node && FHintData.LineBreakStyle == hlbForceMultiLine ? DT_WORDBREAK : 0));
        }
    }
    // StepSize -1 stops after drawing; 0 shows the picture, and a positive value builds an
    // animation frame.
    if (StepSize < 0) return;
    if (StepSize < 1) {
        // Plain painting and the end of an animation show the picture; a fade keeps its last step.
        if (FAnimation != hatFade) FFrameReady = false;
        if (HandleAllocated()) Invalidate();
        return;
    }
    if (FAnimation == hatFade) {
        // From the captured background to the picture, by a constant alpha.
        FTarget.Canvas().Draw(0, 0, FBackground);
        // Step 255 gives an alpha of 256, the picture alone, and step 0 gives 0, the background
        // alone. Each of the three colour bytes mixes as (d*(256-A)+s*A)/256.
        const int Alpha = MulDiv(Step, 256, 255);
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                const unsigned S = unsigned(FDrawBuffer.Canvas().Pixels(X, Y));
                const unsigned D = unsigned(FTarget.Canvas().Pixels(X, Y));
                unsigned V = 0;
                for (int Shift = 0; Shift < 24; Shift += 8) {
                    unsigned s = (S >> Shift) & 0xFF, d = (D >> Shift) & 0xFF;
                    V |= std::min(255u, (d * unsigned(256 - Alpha) + s * unsigned(Alpha)) / 256) << Shift;
                }
                FTarget.Canvas().SetPixels(X, Y, TColor(V));
            }
    } else if (FAnimation == hatSlide) {
        // The picture's bottom rows come down from the top edge.
        FTarget.Canvas().CopyRect(TRect{0, 0, W, Step}, FDrawBuffer.Canvas(), TRect{0, H - Step, W, H});
        FTarget.Canvas().CopyRect(TRect{0, Step, W, H}, FBackground.Canvas(), TRect{0, Step, W, H});
    } else {
        return;
    }
    // Paint then shows FTarget, and Update paints it at once inside the animation loop.
    FFrameReady = true;
    Invalidate();
    Update();
}
