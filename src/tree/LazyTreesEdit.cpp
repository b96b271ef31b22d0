// The string tree's in-place editor: an edit box over the cell, kept sized to
// its text, whose text goes back to the tree when the edit ends.

#include "tree/LazyTreesEdit.h"
#include "tree/LazyTrees_p.h"

#include "framework/Messages.h"

namespace {
// Floor for the edit box's width in SetBounds. A narrower rectangle is widened to this width:
// leftward for a right-justified cell, rightward otherwise.
constexpr int MinimumEditWidth = 30;
}  // namespace

// ---------------------------------------------------------------------------
// The string tree's side
// ---------------------------------------------------------------------------

std::shared_ptr<ILTEditLink> TCustomLazyStringTree::DoCreateEditor(PLazyNode Node, TColumnIndex Column) {
    // A link from the base is used when it yields one. Without one, the string tree falls back to
    // its own edit box link.
    std::shared_ptr<ILTEditLink> Link = TBaseLazyTree::DoCreateEditor(Node, Column);
    if (!Link) Link = std::make_shared<TStringEditLink>();
    return Link;
}

// Fills in the font, rectangle and text the editor starts from. The font passes through
// DoPaintText, so the owner's painting choices reach the editor. The display rectangle is then
// resized about its middle to the font's line height. A 20-pixel cell with a 16-pixel font gives
// Grow -2, leaving 16 pixels. Division truncates, so a difference of -3 gives only -1.
void TCustomLazyStringTree::GetTextInfo(PLazyNode Node, TColumnIndex Column, TFont& AFont, TRect& R, String& Text) {
    TBaseLazyTree::GetTextInfo(Node, Column, AFont, R, Text);
    TCanvas& C = Canvas();
    C.Font().Assign(&AFont);
    DoPaintText(Node, C, Column, ttNormal);
    AFont.Assign(&C.Font());
    // Measured in the font the owner chose, which may differ from the tree's.
    TTextMetric Metric{};
    C.GetTextMetrics(Metric);
    Text = GetText(Node, Column);
    R = GetDisplayRect(Node, Column, true, !GetMultiline(Node));
    // With horizontal grid lines, the cell's bottom row is the line, not text.
    if (FOptions->PaintOptions().Contains(toShowHorzGridLines)) --R.Bottom;
    const int Grow = (int(Metric.tmHeight) - (R.Bottom - R.Top)) / 2;
    R.Top -= Grow;
    R.Bottom += Grow;
}

// ---------------------------------------------------------------------------
// The link
// ---------------------------------------------------------------------------

TStringEditLink::TStringEditLink() : FEdit(new TLTEdit(this)) {
    // Stays hidden until BeginEdit shows it over the cell.
    FEdit->SetVisible(false);
}

// The box may outlive the link. Its back pointer is cleared first, so its later messages reach no
// freed link. Release defers deleting a box that has a window.
TStringEditLink::~TStringEditLink() {
    if (FEdit) {
        FEdit->FLink = nullptr;
        FEdit->Release();
    }
}

// Returns false for a tree that is not a string tree. The box keeps the link alive through
// FRefLink until DropLink, so the link must already be owned by a shared_ptr here. The parent is
// set before the handle is made, and the text before Modified is cleared, so that EndEdit writes
// back only what the user changed.
bool TStringEditLink::PrepareEdit(TBaseLazyTree* Tree, PLazyNode Node, TColumnIndex Column) {
    auto* StringTree = dynamic_cast<TCustomLazyStringTree*>(Tree);
    if (!StringTree) return false;
    if (!FEdit) FEdit = new TLTEdit(this);
    FEdit->FLink = this;
    FEdit->FRefLink = shared_from_this();
    FTree = StringTree;
    FNode = Node;
    FColumn = Column;
    String Text;
    StringTree->GetTextInfo(Node, Column, FEdit->Font(), FTextBounds, Text);
    // Whatever colour the owner painted in, the box's font colour is set to the window text
    // colour.
    FEdit->Font().SetColor(clWindowText);
    FEdit->SetParent(Tree);
    // Multi-line nodes edit on many lines, scrolling vertically only.
    FEdit->SetMultiLine(StringTree->GetMultiline(Node));
    FEdit->HandleNeeded();
    FEdit->SetText(Text);
    FEdit->SetModified(false);
    // The box reads as its cell does; right to left the cell's justification is mirrored.
    const TLazyTreeColumns& Columns = StringTree->Header().Columns();
    // A negative or unknown column, as in a tree without columns, takes the tree's own reading
    // order and alignment.
    const bool OwnColumn = Column >= 0 && Columns.IsValidColumn(Column);
    FEdit->SetBiDiMode(OwnColumn ? TBiDiMode(Columns[Column]->BiDiMode()) : StringTree->BiDiMode());
    FAlignment = OwnColumn ? Columns[Column]->Alignment() : StringTree->Alignment();
    if (FEdit->BiDiMode() != bdLeftToRight) FAlignment = ChangeBiDiModeAlignment(FAlignment);
    return true;
}

// Refused once an end or cancel is under way. Fitting after Show sizes the box to the starting
// text.
bool TStringEditLink::BeginEdit() {
    if (FStopping) return false;
    FEdit->Show();
    FEdit->SelectAll();
    FEdit->SetFocus();
    FEdit->FitToText();
    return true;
}

// FStopping is set before the text goes back. The focus loss or destruction this may cause
// therefore cannot end or cancel the edit a second time. If SetText throws, the flag is cleared
// again so the edit can still be ended or cancelled.
bool TStringEditLink::EndEdit() {
    if (FStopping) return false;
    FStopping = true;
    try {
        if (FEdit->Modified()) FTree->SetText(FNode, FColumn, FEdit->Text());
    } catch (...) {
        FStopping = false;
        throw;
    }
    FEdit->Hide();
    // Must stay last: once the box drops its reference, this link itself may be freed.
    FEdit->DropLink();
    return true;
}

// The box's text is never written back here. The tree is told only after the box is hidden.
bool TStringEditLink::CancelEdit() {
    if (FStopping) return false;
    FStopping = true;
    FEdit->Hide();
    FTree->CancelEditNode();
    FEdit->DropLink();
    return true;
}

TRect TStringEditLink::GetBounds() { return FEdit->BoundsRect(); }

void TStringEditLink::ProcessMessage(TMessage& Message) { FEdit->Perform(Message.Msg, Message.WParam, Message.LParam); }

// Clamps R to the tree: the left edge at 0 or more, the width at least MinimumEditWidth, and the
// right edge within the client width. For example, 100..110 becomes 80..110 for a right-justified
// cell and 100..130 otherwise, before the client-width clamp. Does nothing once stopping.
void TStringEditLink::SetBounds(TRect R) {
    if (FStopping || !FEdit) return;
    if (R.Left < 0) R.Left = 0;
    if (R.Right - R.Left < MinimumEditWidth) {
        if (FAlignment == taRightJustify) R.Left = R.Right - MinimumEditWidth;
        else R.Right = R.Left + MinimumEditWidth;
    }
    if (FTree && R.Right > FTree->ClientWidth()) R.Right = FTree->ClientWidth();
    FEdit->SetBoundsRect(R);

    // Where the text is laid out inside the box: the cell's text position.
    const bool Single = !FTree || !FTree->GetMultiline(FNode);
    // Single-line boxes get a 2-pixel offset, and themes add 1. The text margin is taken off
    // horizontally. With client rect 0..120 by 0..20, offset 3 and margin 4, Left becomes 1, Right
    // 119, Top -3 and Bottom 23.
    int Offset = Single ? 2 : 0;
    if (FTree && FTree->TreeStates().Contains(tsUseThemes)) ++Offset;
    TRect Format = FEdit->ClientRect();
    const int Margin = FTree ? FTree->TextMargin() : 0;
    Format.Left -= Offset - Margin;
    Format.Right += Offset - Margin;
    Format.Top -= Offset;
    Format.Bottom += Offset;
    // A single-line box's text is shifted down by how far the cell's text top lies below the box's
    // top.
    if (Single) {
        const int Down = FTextBounds.Top - FEdit->Top();
        Format.Top += Down;
        Format.Bottom += Down;
    }
    // The top and left edges may not go above or left of -1.
    Format.Top = std::max(Format.Top, -1);
    Format.Left = std::max(Format.Left, -1);
    // EM_SETRECTNP sets the formatting rectangle without repainting the box.
    FEdit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Format));
}

// ---------------------------------------------------------------------------
// The edit box
// ---------------------------------------------------------------------------

TLTEdit::TLTEdit(TStringEditLink* Link) : TCustomEdit(nullptr), FLink(Link) {
    SetShowHint(false);
    SetParentShowHint(false);
}

void TLTEdit::DropLink() {
    FLink = nullptr;
    FRefLink.reset();  // may free the link; the box stays until released
}

bool TLTEdit::SingleLine() const { return !MultiLine(); }

// A box with a window is deleted when its posted CM_RELEASE arrives, after the message now being
// handled. A box without a window is deleted at once.
void TLTEdit::Release() {
    if (HandleAllocated()) PostMessage(Handle(), CM_RELEASE);
    else delete this;
}

// Only single-line boxes in trees without grid extensions are fitted. The text is measured with
// "yG" appended, leaving room for the next character and a full ascent and descent. The height
// never shrinks, a right-justified box grows leftward, and SetBounds still applies its clamps.
void TLTEdit::FitToText() {
    if (!FLink || !FLink->FTree || !SingleLine()) return;
    TCustomLazyStringTree* Tree = FLink->FTree;
    if (Tree->TreeOptions().MiscOptions().Contains(toGridExtensions)) return;
    TCanvas& C = Tree->Canvas();
    C.Font().Assign(&Font());
    const TSize Extent = C.TextExtent(Text() + u"yG");
    const int Width = Extent.cx + 2 * Tree->TextMargin();
    const int TextHeight = Extent.cy + 2 * Tree->TextMargin();
    const int NewHeight = std::max(Height(), TextHeight);
    // A narrower box leaves the old one's edge behind.
    if (Width < this->Width()) Tree->Invalidate();
    TRect R = BoundsRect();
    R.Bottom = R.Top + NewHeight;
    if (FLink->FAlignment == taRightJustify) R.Left = R.Right - Width;
    else R.Right = R.Left + Width;
    FLink->SetBounds(R);
}

// CM_RELEASE deletes the box and returns at once, since nothing of it may be touched afterwards.
// The other cases that return keep the message from the base edit.
void TLTEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_EXIT:
        // Losing focus mid-edit accepts or cancels, as toAutoAcceptEditChange says. During EndEdit
        // or CancelEdit, FStopping keeps this from re-entering.
        if (FLink && !FLink->FStopping) {
            TCustomLazyStringTree* Tree = FLink->FTree;
            if (Tree->StringOptions().Contains(toAutoAcceptEditChange)) Tree->EndEditNode();
            else Tree->CancelEditNode();
        }
        break;
    case CM_RELEASE:
        delete this;
        return;
    case CN_COMMAND:
        // Each text change in a single-line box refits the box, and the notice goes no further.
        if (Message.WParamHi() == EN_UPDATE && FLink && FLink->FTree && SingleLine()) {
            FitToText();
            return;
        }
        break;
    case WM_CHAR:
        // Tab and Escape are handled as key-downs, so their characters are dropped here.
        if (Message.WParamLo() == VK_TAB || Message.WParamLo() == VK_ESCAPE) return;
        break;
    case WM_GETDLGCODE:
        TCustomEdit::WndProc(Message);
        // The box asks for arrows, Tab and all keys, so a dialog does not take them first.
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_DESTROY:
        // A box destroyed mid-edit writes its changed text back under toAutoAcceptEditChange.
        // Either way it then drops the link.
        if (FLink && !FLink->FStopping && FLink->FTree->StringOptions().Contains(toAutoAcceptEditChange) && Modified())
            FLink->FTree->SetText(FLink->FNode, FLink->FColumn, Text());
        DropLink();
        break;
    case CM_AUTOADJUST:
        FitToText();
        return;
    case WM_KEYDOWN:
        if (HandleKeyDown(Message)) return;
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(Message);
}

// Returns true when the key must not reach the base edit.
bool TLTEdit::HandleKeyDown(TMessage& Message) {
    const Word Key = Message.WParamLo();
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    TCustomLazyStringTree* Tree = FLink ? FLink->FTree : nullptr;
    switch (Key) {
    case VK_TAB:
        if (Tree && Tree->IsEditing()) {
            // The node is read before EndEditNode, which drops the link. The next node is edited
            // only if focus really moved to it and it can be edited in the focused column.
            PLazyNode Node = FLink->FNode;
            Tree->InvalidateNode(Node);
            PLazyNode Next = Tree->GetNextVisible(Node, true);
            Tree->EndEditNode();
            if (Next) {
                Tree->SetFocusedNode(Next);
                if (Tree->FocusedNode() == Next && Tree->CanEdit(Next, Tree->FocusedColumn()))
                    Tree->EditNode(Next, Tree->FocusedColumn());
            }
        }
        return true;
    case VK_RETURN:
        // Return ends a single-line edit; a multi-line one needs Ctrl+Return.
        if (Tree && (SingleLine() || Ctrl)) {
            Tree->InvalidateNode(FLink->FNode);
            Tree->EndEditNode();
            Tree->SetFocus();
            return true;
        }
        // A multi-line box breaks the line as edit boxes do.
        return false;
    case VK_ESCAPE:
        if (Tree) {
            Tree->CancelEditNode();
            Tree->SetFocus();
        }
        return true;
    case VK_UP:
    case VK_DOWN:
        // In a single line, Up and Down are turned into Left and Right to move the caret.
        if (SingleLine()) Message.WParam = Key == VK_UP ? VK_LEFT : VK_RIGHT;
        return false;
    case 'A':
        // Every A key-down is kept from the base edit. Ctrl alone, with an edit running, selects
        // the whole text.
        if (Tree && Tree->IsEditing() && Ctrl && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
            SelectAll();
            Message.WParam = 0;
        }
        return true;
    default:
        return false;
    }
}
