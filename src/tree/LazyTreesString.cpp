// The string tree: cell texts asked from the owner on every use, painted
// after the images, measured for selection and scrolling, written as CSV.

#include "tree/LazyTrees_p.h"
#include "tree/LazyTreesString.h"

#include "framework/Encoding.h"
#include "framework/Files.h"
#include "tree/LazyTrees.Utils.h"

#include <algorithm>
#include <cstring>

// Reserves room for one int in every node's internal data; FInternalDataOffset locates that slot,
// which CachedWidth and SetCachedWidth use to keep each node's main-column text width.
TCustomLazyStringTree::TCustomLazyStringTree(TComponent* AOwner) : TBaseLazyTree(AOwner), FDefaultText(S("Node")) {
    FInternalDataOffset = ReserveInternalData(sizeof(int));
}

// The width cache lies behind the owner's data area of every node but the root.
int TCustomLazyStringTree::CachedWidth(PLazyNode Node) const {
    // The root has no width slot, so it reads as 0, which callers treat as "not measured".
    if (!Node || Node == FRoot) return 0;
    int Width;
    // A negative FNodeDataSize counts as 0, so the slot then starts right at FInternalDataOffset.
    // memcpy reads the int without requiring the address to be int-aligned.
    std::memcpy(&Width, Node->RawData() + std::max(FNodeDataSize, 0) + FInternalDataOffset, sizeof Width);
    return Width;
}

void TCustomLazyStringTree::SetCachedWidth(PLazyNode Node, int Width) {
    // A null node or the root is ignored, so callers such as ReinitNode and SetChildCount can pass
    // any node.
    if (!Node || Node == FRoot) return;
    std::memcpy(Node->RawData() + std::max(FNodeDataSize, 0) + FInternalDataOffset, &Width, sizeof Width);
}

void TCustomLazyStringTree::InvalidateNode(PLazyNode Node) {
    // The base runs first. The width and the measured-height flag are then cleared so the next
    // query measures the text again. The root is skipped because it has neither.
    TBaseLazyTree::InvalidateNode(Node);
    if (!Node || Node == FRoot) return;
    SetCachedWidth(Node, 0);
    Node->States.Exclude(vsHeightMeasured);
}

void TCustomLazyStringTree::ReinitNode(PLazyNode Node, bool Recursive) {
    TBaseLazyTree::ReinitNode(Node, Recursive);
    // Reinitialising may change what the owner returns for the node, so its kept width is dropped.
    SetCachedWidth(Node, 0);
}

void TCustomLazyStringTree::SetChildCount(PLazyNode Node, Cardinal NewChildCount) {
    TBaseLazyTree::SetChildCount(Node, NewChildCount);
    // The node whose child count changed loses its kept width; SetCachedWidth ignores the root.
    SetCachedWidth(Node, 0);
}

void TCustomLazyStringTree::TakeFontMetrics() {
    // Measures on a 1x1 bitmap, so no window canvas is needed.
    TBitmap Measure;
    Measure.SetSize(1, 1);
    Measure.Canvas().Font().Assign(&Font());
    TTextMetric Metric{};
    Measure.Canvas().GetTextMetrics(Metric);
    FTextHeight = Metric.tmHeight;
    FEllipsisWidth = Measure.Canvas().TextWidth(S("..."));
    // Every kept width was measured in the old font, so all of them are discarded.
    ForgetAllWidths();
}

void TCustomLazyStringTree::CreateWnd() {
    TBaseLazyTree::CreateWnd();
    // Font metrics are taken whenever the window is created and, below, whenever the font changes.
    TakeFontMetrics();
}

void TCustomLazyStringTree::CMFontChanged(TMessage& Message) {
    TBaseLazyTree::CMFontChanged(Message);
    TakeFontMetrics();
}

void TCustomLazyStringTree::DoGetText(TLSTGetCellTextEventArgs& E) {
    // The node is initialised before any handler sees it.
    if (!E.Node->States.Contains(vsInitialized)) InitializeNode(E.Node);
    // OnGetCellText takes precedence; OnGetText then runs twice, once per text type. With no
    // handler, E keeps what the caller preset: the default text or an empty string.
    if (OnGetCellText) {
        OnGetCellText(this, E);
    } else if (OnGetText) {
        OnGetText(this, E.Node, E.Column, ttNormal, E.CellText);
        OnGetText(this, E.Node, E.Column, ttStatic, E.StaticText);
    }
}

String TCustomLazyStringTree::GetText(PLazyNode Node, TColumnIndex Column) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    TLSTGetCellTextEventArgs E(Node, Column);
    // A handler that leaves CellText untouched yields FDefaultText, so a tree with no handler
    // shows the default text on every node.
    E.CellText = FDefaultText;
    DoGetText(E);
    return E.CellText;
}

String TCustomLazyStringTree::GetStaticText(PLazyNode Node, TColumnIndex Column) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    TLSTGetCellTextEventArgs E(Node, Column);
    // StaticText starts empty, so without a handler the static text is empty.
    DoGetText(E);
    return E.StaticText;
}

String TCustomLazyStringTree::GetImageText(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    // As in DoGetText, the node is initialised before the owner is asked.
    if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
    String Text;
    DoGetImageText(Node, Kind, Column, Text);
    return Text;
}

void TCustomLazyStringTree::DoNewText(PLazyNode Node, TColumnIndex Column, const String& Text) {
    if (OnNewText) OnNewText(this, Node, Column, Text);
    // While FUpdateCount is non-zero, the scroll bars are not recalculated here.
    if (FUpdateCount == 0) UpdateScrollBars(true);
}

void TCustomLazyStringTree::SetText(PLazyNode Node, TColumnIndex Column, const String& Value) {
    // The text is not stored. It goes to OnNewText, and InvalidateNode then drops the kept width
    // so the next query measures whatever the owner now returns.
    DoNewText(Node, Column, Value);
    InvalidateNode(Node);
}

void TCustomLazyStringTree::SetDefaultText(const String& Value) {
    if (FDefaultText == Value) return;
    FDefaultText = Value;
    // While loading, the value is only stored; nothing is repainted.
    if (!IsLoading()) InvalidateTree();
}

void TCustomLazyStringTree::SetStringOptions(TLTStringOptions Value) {
    if (FStringOptions == Value) return;
    // Only toShowStaticText changes what is painted. Toggling toSaveCaptions alone, for example,
    // does not invalidate the tree.
    bool Repaint = FStringOptions.Contains(toShowStaticText) != Value.Contains(toShowStaticText);
    FStringOptions = Value;
    if (Repaint && !IsLoading()) InvalidateTree();
}

void TCustomLazyStringTree::DoPaintText(PLazyNode Node, TCanvas& Canvas, TColumnIndex Column, TLSTTextType TextType) {
    if (OnPaintText) OnPaintText(this, &Canvas, Node, Column, TextType);
}

namespace {

// The platform's formats of one line, vertically centred, and of word-wrapped lines broken as an
// edit control breaks them.
constexpr unsigned SingleLineFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr unsigned MultilineFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

unsigned AlignmentFormat(TAlignment Alignment) {
    // Any alignment other than right-justified or centred maps to DT_LEFT.
    return Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
}

}  // namespace

void TCustomLazyStringTree::ForgetAllWidths() {
    // Starts at the root's first child and steps with GetNextNoInit, so FRoot must exist.
    for (PLazyNode Run = FRoot->FirstChild; Run; Run = GetNextNoInit(Run)) SetCachedWidth(Run, 0);
}

void TCustomLazyStringTree::MainColumnSwitched() {
    TBaseLazyTree::MainColumnSwitched();
    // The kept width belongs to the main column only, so a different main column makes every kept
    // value stale.
    ForgetAllWidths();
}

TSize TCustomLazyStringTree::MeasureCellText(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column,
                                             const String& Text) {
    // TextExtent gives the one-line size. For a multiline node, DT_CALCRECT then lays the text out
    // within that width and keeps the resulting width.
    TSize Size = Canvas.TextExtent(Text);
    if (Node->States.Contains(vsMultiline)) {
        // As wide as the lines laid out in the one-line width come out; the height stays one line's.
        TRect R{0, 0, Size.cx, 0};
        Canvas.DrawText(Text, R,
                        DT_CALCRECT | MultilineFormat | DT_END_ELLIPSIS | AlignmentFormat(FAlignment) |
                            DrawTextBiDiModeFlagsReadingOnly());
        Size.cx = R.Right - R.Left;
    }
    // The width handler runs before the height handler, and each may replace the measured value.
    if (OnMeasureTextWidth) OnMeasureTextWidth(this, &Canvas, Node, Column, Text, Size.cx);
    if (OnMeasureTextHeight) OnMeasureTextHeight(this, &Canvas, Node, Column, Text, Size.cy);
    return Size;
}

int TCustomLazyStringTree::MeasureCellTextWidth(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column,
                                                const String& Text) {
    // The margins count even for an empty text. With FTextMargin 4, an empty text measures 8.
    int Width = 2 * FTextMargin;
    if (!Text.empty()) {
        Canvas.Font().Assign(&Font());
        // The font is reset before OnPaintText so that a font change made by the handler is what
        // gets measured.
        DoPaintText(Node, Canvas, Column, ttNormal);
        Width += MeasureCellText(Canvas, Node, Column, Text).cx;
    }
    return Width;
}

int TCustomLazyStringTree::MeasureStaticTextWidth(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column,
                                                  const String& Text) {
    // Returns 0 in exactly the cases where PaintCellContent does not draw the static text.
    if (Text.empty() || FAlignment == taCenter || Node->States.Contains(vsMultiline)) return 0;
    DoPaintText(Node, Canvas, Column, ttStatic);
    // One margin separates the caption from the static text, matching the NodeWidth + FTextMargin
    // offset used in DrawStaticText.
    return MeasureCellText(Canvas, Node, Column, Text).cx + FTextMargin;
}

int TCustomLazyStringTree::QueryCellTextWidth(PLazyNode Node, TColumnIndex Column, TCanvas* Canvas) {
    // A multiline node in a valid column reports the column's width without measuring.
    if (Column >= 0 && Node->States.Contains(vsMultiline) && FHeader->Columns().IsValidColumn(Column))
        return FHeader->Columns()[Column]->Width();
    TCanvas& On = Canvas ? *Canvas : this->Canvas();
    const TColumnIndex Main = FHeader->GetMainColumn();
    // Non-main columns are measured on every call and not kept. A negative column falls through to
    // the main-column path.
    if (Column >= 0 && Column != Main) return MeasureCellTextWidth(On, Node, Column, GetText(Node, Column));
    // The main column's width is asked for on every scroll and hit test: it is kept per node.
    if (int Cached = CachedWidth(Node)) return Cached;
    const int Width = MeasureCellTextWidth(On, Node, Main, GetText(Node, Main));
    SetCachedWidth(Node, Width);
    return Width;
}

int TCustomLazyStringTree::QueryExtraCellWidth(PLazyNode Node, TColumnIndex Column, TCanvas* Canvas) {
    if (!FStringOptions.Contains(toShowStaticText)) return 0;
    return MeasureStaticTextWidth(Canvas ? *Canvas : this->Canvas(), Node, Column, GetStaticText(Node, Column));
}

int TCustomLazyStringTree::ComputeNodeHeight(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, String S) {
    // An empty S is replaced by the cell's text, so an empty text itself is never what gets
    // measured.
    if (S.empty()) S = GetText(Node, Column);
    const TBiDiMode BiDi = CellBiDiMode(Column);
    const unsigned Format = (Node->States.Contains(vsMultiline) ? MultilineFormat : SingleLineFormat) | DT_CALCRECT |
                            (BiDi != bdLeftToRight ? DT_RIGHT | DT_RTLREADING : 0u);
    TLTPaintInfo Info;
    Info.Canvas = &Canvas;
    Info.Node = Node;
    Info.Column = Column;
    Info.BidiMode = BiDi;
    // With no column, or an invalid one, the text is laid out across the whole client width.
    if (Column <= NoColumn || !FHeader->Columns().IsValidColumn(Column)) {
        Info.CellRect = TRect{0, 0, ClientWidth(), 0};
    } else {
        // For example, with a column width of 200, FTextMargin 4 and FMargin 2, the rectangle runs
        // from 6 to 196.
        Info.CellRect = TRect{FTextMargin + FMargin, 0, FHeader->Columns()[Column]->Width() - FTextMargin, 0};
        if (Column == FHeader->GetMainColumn()) {
            const TLTPaintOptions Paint = FOptions->PaintOptions();
            // A fixed indent counts as one level. Otherwise a level-2 node with toShowRoot counts
            // 3 levels, so an FIndent of 18 moves Left by 54.
            const int Levels = Paint.Contains(toFixedIndent)
                                   ? 1
                                   : int(GetNodeLevel(Node)) + (Paint.Contains(toShowRoot) ? 1 : 0);
            Info.CellRect.Left += int(FIndent) * Levels;
        }
    }
    // The right edge is widened over empty following columns first, so the height is taken at the
    // spanned width.
    SpanCellOverEmptyColumns(Info);
    Canvas.DrawText(S, Info.CellRect, Format);
    // DT_CALCRECT sets Bottom to the laid-out height while Top stays 0, so the difference is the
    // text height.
    return Info.CellRect.Bottom - Info.CellRect.Top;
}

bool TCustomLazyStringTree::ShownSelected(const TLTPaintInfo& PaintInfo) const {
    if (!PaintInfo.PaintOptions.Contains(poDrawSelection) || !CellShowsSelection(PaintInfo.Column)) return false;
    PLazyNode Node = PaintInfo.Node;
    // A drop target shows as selected in dmOnNode mode or when it is selected, whether or not the
    // tree has focus.
    if (Node == DropTargetNode()) return LastDropMode() == dmOnNode || Node->States.Contains(vsSelected);
    // Otherwise a selected node shows as selected only while the tree is focused or in popup mode.
    return Node->States.Contains(vsSelected) && (Focused() || FOptions->PaintOptions().Contains(toPopupMode));
}

void TCustomLazyStringTree::PrepareTextFont(TLTPaintInfo& PaintInfo) {
    TCanvas& Canvas = *PaintInfo.Canvas;
    Canvas.Font().Assign(&Font());
    Canvas.Font().SetColor(Enabled() ? FColors->NodeFontColor() : FColors->GetColor(TLTColors::DisabledColor));
    // The explorer look marks hot and selected nodes with the theme instead.
    if (FStates.Contains(tsUseExplorerTheme)) return;
    if (FOptions->PaintOptions().Contains(toHotTrack) && PaintInfo.Node == FCurrentHotNode) {
        // Underline is added to the existing style. A later selection colour overrides the hot
        // colour.
        Canvas.Font().SetStyle(Canvas.Font().Style() + TFontStyles{fsUnderline});
        Canvas.Font().SetColor(FColors->GetColor(TLTColors::HotColor));
    }
    if (ShownSelected(PaintInfo)) Canvas.Font().SetColor(FColors->GetColor(TLTColors::SelectionTextColor));
}

void TCustomLazyStringTree::DrawCellText(TLTPaintInfo& PaintInfo, const String& Text) {
    TCanvas& Canvas = *PaintInfo.Canvas;
    PLazyNode Node = PaintInfo.Node;
    const TColumnIndex Column = PaintInfo.Column;
    const bool Disabled = Node->States.Contains(vsDisabled) || !Enabled();
    PrepareTextFont(PaintInfo);
    TRect R = PaintInfo.ContentRect;
    R.Left += FTextMargin;
    R.Right -= FTextMargin;
    // Flags are cleared so that no earlier setting carries into this cell; OnPaintText may set
    // them, and the background mode later follows ETO_OPAQUE.
    Canvas.SetTextFlags(0);
    String Shown = Text;
    unsigned Format;
    if (Node->States.Contains(vsMultiline)) {
        DoPaintText(Node, Canvas, Column, ttNormal);
        // The height is computed after OnPaintText, so it is measured in the handler's font.
        const int Height = ComputeNodeHeight(Canvas, Node, Column);
        if (Disabled) Canvas.Font().SetColor(FColors->GetColor(TLTColors::DisabledColor));
        // Wrapped lines that end in "..." where the row is too low.
        Format = MultilineFormat | DT_END_ELLIPSIS | AlignmentFormat(PaintInfo.Alignment);
        // Lines lower than the row are centred in it.
        if (Height < R.Bottom - R.Top) {
            // When the text is shorter than the row, Inflate is negative. A height of 30 in a
            // 50-pixel row gives -10, moving Top down 10 and Bottom up 10.
            const int Inflate = (Height - (R.Bottom - R.Top)) / 2;
            R.Top -= Inflate;
            R.Bottom += Inflate;
        }
    } else {
        // The flag is cleared before the handler runs; FontChanged then reports a change through
        // the hook that PaintCellContent installs.
        ClearFontChanged();
        int EllipsisWidth = FEllipsisWidth;
        DoPaintText(Node, Canvas, Column, ttNormal);
        if (FontChanged()) {
            // Measured in the handler's font for this paint.
            EllipsisWidth = 0;
            // NodeWidth is remeasured in the new font, so both the overflow test below and the
            // static text's position use it.
            PaintInfo.NodeWidth = Canvas.TextWidth(Text) + 2 * FTextMargin;
        }
        if (Disabled) Canvas.Font().SetColor(FColors->GetColor(TLTColors::DisabledColor));
        Format = SingleLineFormat;
        // The text's width without margins is compared with the inner rectangle. With NodeWidth
        // 120 and margin 4, 112 > 100 shortens the text to 100. A negative column is never
        // shortened.
        if (Column >= 0 && PaintInfo.NodeWidth - 2 * FTextMargin > R.Right - R.Left) {
            Shown = DoShortenString(Canvas, Node, Column, Text, R.Right - R.Left, EllipsisWidth);
            // A shortened text fills its cell: a centred one starts at the left.
            if (PaintInfo.Alignment == taRightJustify) Format |= DT_RIGHT;
        } else {
            Format |= AlignmentFormat(PaintInfo.Alignment);
        }
    }
    if (PaintInfo.BidiMode != bdLeftToRight) Format |= DT_RTLREADING;
    Canvas.SetBkMode(Canvas.TextFlags() & ETO_OPAQUE ? OPAQUE : TRANSPARENT);
    DoDrawText(PaintInfo, Shown, R, Format);
}

void TCustomLazyStringTree::DrawStaticText(TLTPaintInfo& PaintInfo, const String& Text) {
    TCanvas& Canvas = *PaintInfo.Canvas;
    PLazyNode Node = PaintInfo.Node;
    Canvas.Font().Assign(&Font());
    // Without full-row select, the static text keeps the tree's font colour.
    if (FOptions->SelectionOptions().Contains(toFullRowSelect)) {
        const bool Selected = Node->States.Contains(vsSelected);
        const bool DropTarget = Node == DropTargetNode();
        if ((DropTarget && (LastDropMode() == dmOnNode || Selected)) ||
            (Selected && (Focused() || FOptions->PaintOptions().Contains(toPopupMode))))
            Canvas.Font().SetColor(FColors->GetColor(TLTColors::SelectionTextColor));
        else if (Selected || DropTarget)
            Canvas.Font().SetColor(FColors->NodeFontColor());
    }
    Canvas.SetTextFlags(0);
    DoPaintText(Node, Canvas, PaintInfo.Column, ttStatic);
    // The disabled colour is applied after OnPaintText, so it overrides the handler's colour.
    if (Node->States.Contains(vsDisabled) || !Enabled())
        Canvas.Font().SetColor(FColors->GetColor(TLTColors::DisabledColor));
    // Beside the caption: after it, or before it when the cell is right-justified.
    TRect R = PaintInfo.ContentRect;
    // With NodeWidth 80 and margin 4, the left edge moves right by 84.
    if (PaintInfo.Alignment == taRightJustify) R.Right -= PaintInfo.NodeWidth + FTextMargin;
    else R.Left += PaintInfo.NodeWidth + FTextMargin;
    Canvas.SetBkMode(Canvas.TextFlags() & ETO_OPAQUE ? OPAQUE : TRANSPARENT);
    // The static text bypasses OnDrawText and is never shortened.
    Canvas.DrawText(Text, R, SingleLineFormat);
}

String TCustomLazyStringTree::DoShortenString(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const String& S,
                                              int Width, int EllipsisWidth) {
    bool Done = false;
    String Result;
    // Result starts empty. Only a handler that sets Done supplies the text; otherwise the tree's
    // own rule applies.
    if (OnShortenString) OnShortenString(this, &Canvas, Node, Column, S, Width, Result, Done);
    if (!Done) Result = ShortenToWidth(Canvas, S, Width, EllipsisWidth);
    return Result;
}

void TCustomLazyStringTree::DoDrawText(TLTPaintInfo& PaintInfo, const String& Text, const TRect& CellRect,
                                       unsigned Format) {
    bool DefaultDraw = true;
    if (OnDrawText) OnDrawText(this, PaintInfo.Canvas, PaintInfo.Node, PaintInfo.Column, Text, CellRect, DefaultDraw);
    if (!DefaultDraw) return;
    // A copy is passed because CellRect is const.
    TRect R = CellRect;
    PaintInfo.Canvas->DrawText(Text, R, Format);
}

void TCustomLazyStringTree::PaintCellContent(TLTPaintInfo& PaintInfo) {
    TCanvas& Canvas = *PaintInfo.Canvas;
    PLazyNode Node = PaintInfo.Node;
    // A handler that changes the font is noticed through the canvas's change notice.
    HookCanvasFontChange(Canvas);
    // Unhooking runs even if drawing throws, so the canvas never keeps the hook after this paint.
    TFinally Unhook{[&] { UnhookCanvasFontChange(Canvas); }};
    TLSTGetCellTextEventArgs E(Node, PaintInfo.Column);
    // The same default applies as in GetText, so the painted caption matches GetText.
    E.CellText = FDefaultText;
    DoGetText(E);
    // An empty caption draws nothing, but the static text is still placed at the NodeWidth offset.
    if (!E.CellText.empty()) DrawCellText(PaintInfo, E.CellText);
    // These conditions match those under which MeasureStaticTextWidth returns a non-zero width.
    if (!E.StaticText.empty() && FStringOptions.Contains(toShowStaticText) && FAlignment != taCenter &&
        !Node->States.Contains(vsMultiline))
        DrawStaticText(PaintInfo, E.StaticText);
}

String TCustomLazyStringTree::Path(PLazyNode Node, TColumnIndex Column, Char Delimiter) {
    String Result(1, Delimiter);
    // A null node or the root gives just the delimiter.
    if (!Node || Node == FRoot) return Result;
    Result.clear();
    // Each parent's text is prepended. For "c" under "b" under top-level "a" with '/', this builds
    // "c/", then "b/c/", then "a/b/c/".
    for (PLazyNode Run = Node; Run && Run != FRoot; Run = Run->Parent) Result = GetText(Run, Column) + Delimiter + Result;
    return Result;
}

int TCustomLazyStringTree::DoIncrementalSearch(PLazyNode Node, const String& Text) {
    // Without a handler, the search is a case-sensitive prefix test: 0 for a match, 1 otherwise.
    // "Apple" matches "App"; "apple" does not.
    if (OnIncrementalSearch) return TBaseLazyTree::DoIncrementalSearch(Node, Text);
    String Cell = GetText(Node, FFocusedColumn);
    return Cell.compare(0, Text.size(), Text) == 0 ? 0 : 1;
}

bool TCustomLazyStringTree::SaveToCSVFile(const String& FileNameWithPath, bool IncludeHeading) {
    // An empty path returns false; otherwise the result is true once the write returns.
    if (FileNameWithPath.empty()) return false;
    // With no columns, every row is an empty line.
    const int Columns = FHeader->ColumnCount();
    String Out;
    // Embedded quotes are doubled, so He said "hi" becomes "He said ""hi""".
    auto Quote = [](const String& Text) {
        String Q(1, u'"');
        for (Char C : Text) {
            if (C == u'"') Q += u'"';
            Q += C;
        }
        return Q + u'"';
    };
    if (IncludeHeading) {
        for (int Column = 0; Column < Columns; ++Column) {
            if (Column > 0) Out += u',';
            Out += Quote(FHeader->Columns()[Column]->GetText());
        }
        Out += S("\r\n");
    }
    // Only top-level nodes are written, stepping by NextSibling; children never appear.
    for (PLazyNode Run = FRoot->FirstChild; Run; Run = Run->NextSibling) {
        for (int Column = 0; Column < Columns; ++Column) {
            if (Column > 0) Out += u',';
            String Text = GetText(Run, Column);
            // An empty cell is written as a quoted single space.
            Out += Quote(Text.empty() ? S(" ") : Text);
        }
        Out += S("\r\n");
    }
    // The text is converted to Windows-1252 and written in one call.
    WriteFileAtomic(FileNameWithPath, StringToWindows1252(Out));
    return true;
}

bool TCustomLazyStringTree::TCaselessLess::operator()(const String& A, const String& B) const {
    // Comparison ignores case, so "ABC" and "abc" occupy one entry in the set.
    return AnsiCompareText(A, B) < 0;
}

// The caption as the owner gives it, without initialisation or default text.
String TCustomLazyStringTree::SelectionCaption(PLazyNode Node) {
    String Text;
    // OnGetText is called directly for column 0; every caller checks that OnGetText is set.
    OnGetText(this, Node, 0, ttNormal, Text);
    return Text;
}

bool TCustomLazyStringTree::AddToSelection(PLazyNode Node) {
    bool Result = TBaseLazyTree::AddToSelection(Node);
    // The lock is set while AddChild restores a selection, so restored nodes are not recorded
    // again.
    if (FOptions->SelectionOptions().Contains(toRestoreSelection) && OnGetText && GetSelected(Node) &&
        !FStates.Contains(tsPreviouslySelectedLocked)) {
        if (!FPreviouslySelected) FPreviouslySelected = std::make_unique<std::set<String, TCaselessLess>>();
        // When this node alone is selected, a new selection begins and the old captions are
        // dropped.
        if (FSelectionCount == 1) FPreviouslySelected->clear();
        FPreviouslySelected->insert(SelectionCaption(Node));
    }
    return Result;
}

void TCustomLazyStringTree::RemoveFromSelection(PLazyNode Node) {
    TBaseLazyTree::RemoveFromSelection(Node);
    // A node that is still selected leaves the set unchanged.
    if (!FPreviouslySelected || GetSelected(Node)) return;
    // Once nothing is selected, all kept captions are dropped. Otherwise only this caption is
    // removed, which also removes any other node's caption that equals it ignoring case.
    if (FSelectionCount == 0) FPreviouslySelected->clear();
    else if (OnGetText) FPreviouslySelected->erase(SelectionCaption(Node));
}

PLazyNode TCustomLazyStringTree::AddChild(PLazyNode Parent, void* UserData) {
    PLazyNode Node = TBaseLazyTree::AddChild(Parent, UserData);
    if (FOptions->SelectionOptions().Contains(toRestoreSelection) && FPreviouslySelected && OnGetText) {
        // A new node whose caption is kept is selected under the lock, and TFinally releases the
        // lock even if selection throws.
        if (FPreviouslySelected->count(SelectionCaption(Node))) {
            DoStateChange({tsPreviouslySelectedLocked});
            TFinally Unlock{[this] { DoStateChange({}, {tsPreviouslySelectedLocked}); }};
            AddToSelection(Node);
        }
        // Outside an update block, every added child scrolls to the first selected node.
        if (FSelectionCount > 0 && FUpdateCount == 0) ScrollIntoView(GetFirstSelected(), true, false);
    }
    return Node;
}

namespace {
// The chunk type that WriteStreamNode writes and ReadStreamChunk recognises.
constexpr Cardinal CaptionChunk = 3;
}

void TCustomLazyStringTree::WriteStreamNode(TStream& Stream, PLazyNode Node) {
    TBaseLazyTree::WriteStreamNode(Stream, Node);
    // No chunk is written when the option is off, or for the root or an uninitialised node.
    if (!FStringOptions.Contains(toSaveCaptions) || Node == FRoot || !Node->States.Contains(vsInitialized)) return;
    String Text = GetText(Node, FHeader->MainColumn);
    if (Text.empty()) return;
    Stream.WriteDWord(CaptionChunk);
    // The size is in bytes, two per character with the low byte first: "Ab" gives size 4 and bytes
    // 41 00 62 00.
    Stream.WriteDWord(Cardinal(2 * Text.size()));
    for (Char C : Text) {
        Byte Pair[2] = {Byte(C & 0xFF), Byte(C >> 8)};
        Stream.WriteBuffer(Pair, 2);
    }
}

bool TCustomLazyStringTree::ReadStreamChunk(TStream& Stream, int Version, PLazyNode Node, Cardinal ChunkType,
                                            Cardinal ChunkSize) {
    if (ChunkType != CaptionChunk) return TBaseLazyTree::ReadStreamChunk(Stream, Version, Node, ChunkType, ChunkSize);
    // A size of 5 gives two characters, and the fifth byte is skipped below.
    String Text(ChunkSize / 2, u'\0');
    for (Char& C : Text) {
        Byte Pair[2];
        Stream.ReadBuffer(Pair, 2);
        C = Char(Pair[0] | Pair[1] << 8);
    }
    // An odd last byte belongs to no character: it is passed over.
    if (ChunkSize % 2) Stream.Seek(1, soCurrent);
    // The caption reaches the owner through OnNewText; the tree itself keeps nothing.
    SetText(Node, FHeader->MainColumn, Text);
    return true;
}

TColumnIndex TCustomLazyStringTree::SpanCellOverEmptyColumns(TLTPaintInfo& PaintInfo) {
    // A right-to-left text does not run on into the cells at its right.
    if (!FOptions->AutoOptions().Contains(toAutoSpanColumns) || !FHeader->UseColumns() ||
        PaintInfo.BidiMode != bdLeftToRight)
        return TBaseLazyTree::SpanCellOverEmptyColumns(PaintInfo);
    const TLazyTreeColumns& Columns = FHeader->Columns();
    TColumnIndex Next = Columns.GetNextVisibleColumn(PaintInfo.Column);
    // Stops at the first non-empty cell, a right-to-left column, or the end of the visible
    // columns, adding each spanned column's width. The stopping index is returned.
    for (; Next >= 0 && DoGetCellIsEmpty(PaintInfo.Node, Next) && !CellRightToLeft(Next);
         Next = Columns.GetNextVisibleColumn(Next))
        PaintInfo.CellRect.Right += Columns[Next]->Width();
    return Next;
}

bool TCustomLazyStringTree::DoGetCellIsEmpty(PLazyNode Node, TColumnIndex Column) {
    // A non-empty text settles the question; otherwise the base decides.
    if (!GetText(Node, Column).empty()) return false;
    return TBaseLazyTree::DoGetCellIsEmpty(Node, Column);
}
