/*
 * Implements a page control whose pages are TExTabSheet children, each shown through one tab in
 * the inherited tab strip, with owner-drawn tabs, close buttons, coloured tabs and docking. FPages
 * holds every attached sheet in page order, and a sheet's strip item exists only while FTabShowing
 * is set, so tab indexes count only the showing pages before it. Changes flow from sheet setters
 * to the control (InsertTab, DeleteTab, UpdateTab, MoveTab), and strip selection flows back
 * through UpdateActivePage and ChangeActivePage, which show one sheet and hide the old one. Image
 * and margin widths are folded into a zero-picture spacer image list that widens owner-drawn tabs.
 * Closed tabs are either deleted or parked in FClosedTabList by name for reopening.
 */
#include "controls/ExPageControl.h"

#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TTabMargin

void TTabMargin::SetByIndex(int Index, int Value) {
    // Index 0 selects the left margin, 1 the top margin and any other value the right margin.
    int* field = Index == 0 ? &FLeftMargin : Index == 1 ? &FTopMargin : &FRightMargin;
    if (*field == Value) return;
    // The handler runs before the store, so it receives new, old and index while the margin object
    // still holds the old value; MarginChanged relies on this.
    if (OnMarginChange) OnMarginChange(Value, *field, Index);
    *field = Value;
}

// Copies all three margins without firing OnMarginChange; a source of any other type is ignored.
void TTabMargin::Assign(const TPersistent* Source) {
    if (auto m = dynamic_cast<const TTabMargin*>(Source)) {
        FLeftMargin = m->FLeftMargin;
        FTopMargin = m->FTopMargin;
        FRightMargin = m->FRightMargin;
    }
}

// ---------------------------------------------------------------------------
// TExTabSheet

TExTabSheet::TExTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    // A sheet fills the control's client area and starts hidden; only ChangeActivePage makes a
    // sheet visible.
    SetAlign(alClient);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    style.Include(csNoDesignVisible);
    SetControlStyle(style);
    SetVisible(false);
}

TExTabSheet::~TExTabSheet() {
    if (FExPageControl) {
        // Clearing the pending undock page stops DoRemoveDockClient from deleting this sheet a
        // second time.
        if (FExPageControl->FUndockingPage == this) FExPageControl->FUndockingPage = nullptr;
        // RemovePage drops the tab, detaches the sheet and picks another active page.
        FExPageControl->RemovePage(this);
    }
}

void TExTabSheet::InvalidateControl() {
    if (FExPageControl) FExPageControl->Invalidate();
}

void TExTabSheet::SetCaption(const String& Value) {
    // The tab item is measured on a text two characters shorter than the
    // caption (the painter writes the whole caption); with a close button it
    // is one blank longer instead, to make room for the button.
    if (FShowClose)
        FTabCaption = Value + u" ";
    else
        FTabCaption = Value.size() <= 2 ? String() : Value.substr(0, Value.size() - 2);
    // UpdateTab returns early while no tab is shown, so a detached sheet only stores the texts.
    SetText(Value);
    if (FExPageControl) FExPageControl->UpdateTab(this);
}

void TExTabSheet::SetTextColor(TColor Value) {
    // The tab is drawn by the page control, so that control is repainted rather than the sheet.
    FTextColor = Value;
    InvalidateControl();
}

void TExTabSheet::SetTabColor(TColor Value) {
    FTabColor = Value;
    Invalidate();
}

void TExTabSheet::SetTabColorTo(TColor Value) {
    FTabColorTo = Value;
    Invalidate();
}

void TExTabSheet::SetShowClose(bool Value) {
    FShowClose = Value;
    // Reapplies the caption so FTabCaption gains or loses the trailing blank for the button.
    SetCaption(GetCaption());
    InvalidateControl();
}

void TExTabSheet::SetTabGradientDirection(TGradientDirection Value) {
    if (Value == FTabGradientDirection) return;
    FTabGradientDirection = Value;
    InvalidateControl();
}

void TExTabSheet::SetHoverGradientDirection(TGradientDirection Value) {
    FHoverGradientDirection = Value;
}

void TExTabSheet::SetImageIndex(int Value) {
    // Any negative index collapses to -1 while the dummy index falls back to 0; a value of 3 sets
    // both to 3.
    if (Value < 0) {
        FImageIndex = -1;
        FImageIndexDummy = 0;
    } else {
        FImageIndex = Value;
        FImageIndexDummy = Value;
    }
    SetCaption(GetCaption());
}

void TExTabSheet::SetExPageControl(TExPageControl* Value) {
    if (Value == FExPageControl) return;
    // Leaving the old control first lets its RemovePage choose a new active page there; a null
    // Value leaves the sheet detached and unparented.
    if (FExPageControl) FExPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) {
        // InsertPage appends the sheet at the end of the page order and shows its tab if
        // TabVisible is set.
        Value->InsertPage(this);
        // Colours still at their unset values adopt the control's defaults; colours the sheet
        // already set are kept.
        if (FTextColor == clBlack) FTextColor = Value->DefaultTextColor();
        if (FTabColor == clNone) FTabColor = Value->DefaultTabColor();
        if (FTabColorTo == clNone) FTabColorTo = Value->DefaultTabColorTo();
    }
}

void TExTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    UpdateTabShowing();
}

void TExTabSheet::UpdateTabShowing() {
    // A tab is shown only while the sheet is attached and TabVisible; both inputs must be
    // rechecked whenever either changes.
    SetTabShowing(FExPageControl != nullptr && FTabVisible);
}

void TExTabSheet::SetTabShowing(bool Value) {
    if (Value == FTabShowing) return;
    if (Value) {
        // The flag is set before InsertTab because TabIndex returns -1 while FTabShowing is false,
        // and InsertTab needs the real position.
        FTabShowing = true;
        FExPageControl->InsertTab(this);
    } else {
        // The index is read before the flag is cleared, since afterwards TabIndex would report -1
        // and the wrong item would be deleted.
        const int index = TabIndex();
        FTabShowing = false;
        FExPageControl->DeleteTab(this, index);
    }
}

void TExTabSheet::SetHighlighted(bool Value) {
    // While the form is being read the tab may not exist yet; Loaded applies the stored flag to
    // the strip afterwards.
    if (!ControlState().Contains(csReadingState) && FExPageControl)
        FExPageControl->SetTabHighlighted(TabIndex(), Value);
    FHighlighted = Value;
}

void TExTabSheet::SetTabEnable(bool Value) {
    if (Value == FTabEnable) return;
    if (FExPageControl) {
        // Disabling the active page is refused with an exception and leaves FTabEnable unchanged;
        // detached sheets accept any value.
        if (!Value && FExPageControl->ActivePage() == this) throw Exception(S("Can not disable active tab."));
        FTabEnable = Value;
        FExPageControl->Invalidate();
    } else {
        FTabEnable = Value;
    }
}

void TExTabSheet::SetColorTo(TColor Value) {
    FColorTo = Value;
    Invalidate();
    InvalidateControl();
}

void TExTabSheet::SetColor(TColor Value) {
    TCustomControl::SetColor(Value);
    InvalidateControl();
}

int TExTabSheet::PageIndex() const {
    if (!FExPageControl) return -1;
    // Linear search through the owner's page list; -1 if detached.
    const auto& pages = FExPageControl->FPages;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TExTabSheet::SetPageIndex(int Value) {
    if (!FExPageControl) return;
    auto& pages = FExPageControl->FPages;
    // The new position is taken in the list after removal, so the highest valid value is the count
    // minus one.
    const int maxIndex = int(pages.size()) - 1;
    // A negative index is refused like one past the end: the list has no such place.
    if (Value < 0 || Value > maxIndex)
        throw EListError(Format(S("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"),
                                {Value, maxIndex}));
    const int cur = PageIndex();
    const int oldTab = TabIndex();
    // Example: pages A, B, C with A moved to 2 become B, C, A, and A's strip item moves from 0 to
    // 2.
    pages.erase(pages.begin() + cur);
    pages.insert(pages.begin() + Value, this);
    const int newTab = TabIndex();
    // A sheet without a shown tab has no strip item to move, only its page position changes.
    if (oldTab >= 0 && oldTab != newTab) FExPageControl->MoveTab(oldTab, newTab);
}

// Counts the showing pages ahead of this one: with A showing, B hidden and C showing, C's tab
// index is 1.
int TExTabSheet::TabIndex() const {
    if (!FTabShowing) return -1;
    int result = 0;
    for (TExTabSheet* page : FExPageControl->FPages) {
        if (page == this) break;
        if (page->FTabShowing) ++result;
    }
    return result;
}

bool TExTabSheet::CanClose() {
    bool result = true;
    // The handler may set the flag to false to veto closing; without a handler closing is allowed.
    if (OnCanClose) OnCanClose(this, result);
    return result;
}

void TExTabSheet::DoClose() {
    if (OnClose) OnClose(this);
}

void TExTabSheet::DoShow() {
    if (OnShow) OnShow(this);
}

void TExTabSheet::DoHide() {
    if (OnHide) OnHide(this);
}

void TExTabSheet::CMShowingChanged(TMessage& Message) {
    TCustomControl::CMShowingChanged(Message);
    const bool showing = Showing();
    // FWasShowing filters repeated notifications so OnShow and OnHide fire once per actual change.
    if (showing == FWasShowing) return;
    FWasShowing = showing;
    // A failing handler must not break the page switch: the application shows its error.
    try {
        if (showing) DoShow();
        else DoHide();
    } catch (const std::exception& e) {
        Application->HandleException(e);
    }
}

void TExTabSheet::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    if (FTabShowing) FExPageControl->UpdateTab(this);
}

void TExTabSheet::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    // With a second colour set, a gradient is drawn over the solid fill.
    if (FColorTo != clNone) DrawTabGradient(c, Color(), FColorTo, 64, ClientRect(), false);
}

// ---------------------------------------------------------------------------
// TExPageControl

TExPageControl::TExPageControl(TComponent* AOwner)
    : TCustomTabControl(AOwner),
      FTabMargin(std::make_unique<TTabMargin>()),
      FClosedTabList(std::make_unique<TStringList>()),
      FDummyImages(std::make_unique<TCustomImageList>(nullptr)),
      FTabBackGround(std::make_unique<TBitmap>()),
      FTabBackGroundActive(std::make_unique<TBitmap>()),
      FActiveFont(std::make_unique<TFont>()),
      FCloseGlyph(std::make_unique<TBitmap>()) {
    // Owner drawing follows the opposite of FTabBorder3D: 3D borders use the inherited painting,
    // otherwise PaintTabs draws the tabs.
    TControlStyle style = ControlStyle();
    style.Include(csOpaque);
    style.Include(csDoubleClicks);
    SetControlStyle(style);
    Font().SetName(S("Tahoma"));
    FActiveFont->SetName(S("Tahoma"));
    // The spacer list starts with no size; UpdateMarginImages and SetImages later give it image
    // plus margin sizes.
    FDummyImages->SetWidth(0);
    FDummyImages->SetHeight(0);
    FTabMargin->OnMarginChange = [this](int n, int o, int i) { MarginChanged(n, o, i); };
    // FImages holds the user's list, or the spacer list until SetImages replaces it.
    FImages = FDummyImages.get();
    SetOwnerDraw(!FTabBorder3D);
    FActiveFont->OnChange = [this](TObject* s) { ActiveFontChanged(s); };
    // The inherited change event is routed to DoTabChange, which raises this control's own
    // OnChange and repaints.
    TCustomTabControl::OnChange = [this](TObject* s) { DoTabChange(s); };
}

TExPageControl::~TExPageControl() {
    // The pages belong to their owner, which frees them; they only forget this control.
    for (TExTabSheet* page : FPages) page->FExPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    // Unhooking the callback keeps font changes during teardown from calling AdjustTabText on this
    // control.
    FActiveFont->OnChange = nullptr;
}

TExTabSheet* TExPageControl::Pages(int Index) const {
    // Out-of-range indexes throw EListError instead of reading past FPages.
    if (Index < 0 || Index >= PageCount()) throw EListError(Format(S("List index out of bounds (%d)"), {Index}));
    return FPages[size_t(Index)];
}

void TExPageControl::InsertPage(TExTabSheet* Page) {
    FPages.push_back(Page);
    Page->FExPageControl = this;
    // Adds the strip item at the position derived from page order when the tab should show.
    Page->UpdateTabShowing();
}

void TExPageControl::InsertTab(TExTabSheet* Page) {
    // The sheet pointer is stored as the item object; UpdateActivePage reads it back to find the
    // page for a tab.
    InsertItem(Page->TabIndex(), Page->FTabCaption, Page);
    UpdateActivePage();
}

void TExPageControl::DeleteTab(TExTabSheet* Page, int Index) {
    const bool wasActive = Page == FActivePage;
    DeleteItem(Index);
    if (wasActive) {
        // When the active tab goes, the same position stays selected, or the last tab if it was
        // last: deleting item 2 of 3 selects 1; an empty strip gives -1.
        if (Index >= ItemCount()) Index = ItemCount() - 1;
        SetTabIndex(Index);
    }
    UpdateActivePage();
}

void TExPageControl::MoveTab(int CurIndex, int NewIndex) {
    MoveItem(CurIndex, NewIndex);
}

void TExPageControl::RemovePage(TExTabSheet* Page) {
    // The successor is found while the page is still listed; if it is the only visible page it
    // finds itself and no page is chosen.
    TExTabSheet* next = FindNextPage(Page, true, true);
    if (next == Page) next = nullptr;
    Page->SetTabShowing(false);
    Page->FExPageControl = nullptr;
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    if (FActivePage == Page) FActivePage = nullptr;
    // A hover index beyond the shrunken page list would point at no page, so it is reset.
    if (FHoverTab >= PageCount()) FHoverTab = -1;
    SetActivePage(next);
}

TExTabSheet* TExPageControl::FindNextPage(TExTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
    const int n = PageCount();
    if (n == 0) return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // A page not in the list starts from the last position going forward or the first going back,
    // so the first step lands on page 0 or the last page.
    int i = it != FPages.end() ? int(it - FPages.begin()) : (GoForward ? n - 1 : 0);
    // n steps: the last one comes back to the start page and tests it too.
    for (int step = 0; step < n; ++step) {
        // Wraps around: with 3 pages, going forward from 2 tests 0, 1, then 2.
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TExTabSheet* page = FPages[size_t(i)];
        if (!CheckTabVisible || page->TabVisible()) return page;
    }
    return nullptr;
}

void TExPageControl::SelectNextPage(bool GoForward) {
    TExTabSheet* page = FindNextPage(FActivePage, GoForward, true);
    // CanChange lets handlers veto, and Change then syncs the active page and raises the change
    // events.
    if (page && page != FActivePage && CanChange()) {
        SetTabIndex(page->TabIndex());
        Change();
    }
}

void TExPageControl::SetActivePage(TExTabSheet* Page) {
    // Pages of another control are ignored.
    if (Page && Page->FExPageControl != this) return;
    ChangeActivePage(Page);
    // With no page the strip selection and active pointer are cleared directly, since
    // ChangeActivePage does nothing for null.
    if (!Page) {
        SetTabIndex(-1);
        FActivePage = nullptr;
    } else if (Page == FActivePage) {
        SetTabIndex(Page->TabIndex());
    }
}

void TExPageControl::ChangeActivePage(TExTabSheet* Page) {
    // Disabled pages and the current page are not switched to.
    if (Page == FActivePage || !Page || !Page->TabEnable()) return;
    TCustomForm* form = GetParentForm(this);
    // If focus is inside the old page it is first moved onto that page itself; if the form keeps
    // it elsewhere, the strip is reset to the old tab and the switch is abandoned.
    if (form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl())) {
        form->SetActiveControl(FActivePage);
        if (form->ActiveControl() != FActivePage) {
            SetTabIndex(FActivePage->TabIndex());
            return;
        }
    }
    // The new page is shown before the old one is hidden, then focus moves to the new page, or to
    // this control when the page cannot take it.
    Page->BringToFront();
    Page->SetVisible(true);
    if (form && FActivePage && form->ActiveControl() == FActivePage) {
        if (Page->CanFocus()) form->SetActiveControl(Page);
        else form->SetActiveControl(this);
    }
    TExTabSheet* old = FActivePage;
    if (old) old->SetVisible(false);
    FActivePage = Page;
    // Both tab texts are recomputed because only the active tab is widened for the active font.
    if (old) AdjustTabText(old);
    AdjustTabText(Page);
    if (form && form->ActiveControl() == Page) Page->SelectFirst();
    Invalidate();
}

int TExPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TExPageControl::SetActivePageIndex(int Value) {
    if (Value >= 0 && Value < PageCount())
        SetActivePage(FPages[size_t(Value)]);
    else
        SetActivePage(nullptr);
}

void TExPageControl::UpdateActivePage() {
    // Derives the active page from the strip's selected item, or none when nothing is selected.
    if (TabIndex() < 0)
        SetActivePage(nullptr);
    else
        SetActivePage(static_cast<TExTabSheet*>(ItemObject(TabIndex())));
}

bool TExPageControl::CanChange() {
    // The target is the page under the mouse cursor, or -1 when the cursor is over no tab, and is
    // passed to OnCanChange with the current page index.
    const TPoint p = ScreenToClient(GetCursorPos());
    const int target = PageIndexAt(p.X, p.Y);
    bool allow = true;
    if (OnCanChange) OnCanChange(this, ActivePageIndex(), target, allow);
    // The inherited check can still refuse after the handler allows.
    return allow && TCustomTabControl::CanChange();
}

void TExPageControl::Change() {
    UpdateActivePage();
    TCustomTabControl::Change();
}

void TExPageControl::DoTabChange(TObject* Sender) {
    if (OnChange) OnChange(Sender);
    Invalidate();
}

bool TExPageControl::CanShowTab(int TabIndex) {
    // As the original: the tab index is taken as a page index here.
    return TabIndex >= 0 && TabIndex < PageCount() && FPages[size_t(TabIndex)]->Enabled();
}

int TExPageControl::GetImageIndex(int TabIndex) {
    // An assigned inherited image handler takes over fully.
    if (TCustomTabControl::OnGetImageIndex) return TCustomTabControl::GetImageIndex(TabIndex);
    int shown = -1;
    for (TExTabSheet* page : FPages) {
        if (!page->TabVisible()) continue;
        // The Nth visible page supplies the image for tab N; a tab index past all visible pages is
        // returned unchanged.
        if (++shown == TabIndex) return page->StripImageIndex();
    }
    return TabIndex;
}

void TExPageControl::AdjustTabText(TExTabSheet* Page) {
    // Only owner-drawn tabs are adjusted; with 3D borders the strip shows plain captions.
    if (FTabBorder3D || !Page) return;
    const int index = Page->TabIndex();
    if (index < 0 || index >= ItemCount()) return;
    String text = Page->FTabCaption;
    if (Page == FActivePage &&
        (FActiveFont->Style().Contains(fsBold) || FActiveFont->Style().Contains(fsItalic))) {
        // Widen the item with blanks so that the bolder text fits its tab.
        TCanvas measure;
        measure.SetFont(*FActiveFont);
        // Example: 80 pixels in the active font and 70 in the normal font, with 3-pixel blanks,
        // add four blanks (12 pixels) to cover the 10-pixel gap.
        const int activeWidth = measure.TextWidth(text);
        measure.SetFont(Font());
        const int plainWidth = measure.TextWidth(text);
        String blanks;
        while (measure.TextWidth(blanks) < activeWidth - plainWidth) blanks += u' ';
        text += blanks;
    }
    // Inactive pages get their plain FTabCaption back, undoing an earlier widening.
    SetItemText(index, text);
}

void TExPageControl::UpdateTab(TExTabSheet* Page) {
    if (!Page->FTabShowing) return;
    const int index = Page->TabIndex();
    if (index < 0 || index >= ItemCount()) return;
    // 3D tabs show the full caption; owner-drawn tabs get FTabCaption, the measuring text that
    // SetCaption derived.
    SetItemText(index, FTabBorder3D ? Page->GetCaption() : Page->FTabCaption);
}

void TExPageControl::ActiveFontChanged(TObject*) {
    AdjustTabText(FActivePage);
    Invalidate();
}

// --- colours and looks

void TExPageControl::SetDefaultTextColor(TColor Value) {
    for (TExTabSheet* page : FPages)
        if (page->TextColor() == FDefaultTextColor) page->FTextColor = Value;
    FDefaultTextColor = Value;
    Invalidate();
}

void TExPageControl::SetDefaultTabColor(TColor Value) {
    for (TExTabSheet* page : FPages)
        if (page->TabColor() == FDefaultTabColor) page->FTabColor = Value;
    FDefaultTabColor = Value;
    Invalidate();
}

void TExPageControl::SetDefaultTabColorTo(TColor Value) {
    for (TExTabSheet* page : FPages)
        if (page->TabColorTo() == FDefaultTabColorTo) page->FTabColorTo = Value;
    FDefaultTabColorTo = Value;
    Invalidate();
}

void TExPageControl::SetActiveColor(TColor Value) { FActiveColor = Value; Invalidate(); }
void TExPageControl::SetActiveColorTo(TColor Value) { FActiveColorTo = Value; Invalidate(); }
void TExPageControl::SetTabBorderColor(TColor Value) { FTabBorderColor = Value; Invalidate(); }
// The overlap is kept within 0 to 15, so 20 becomes 15 and -3 becomes 0.
void TExPageControl::SetTabOverlap(int Value) { FTabOverlap = std::clamp(Value, 0, 15); Invalidate(); }
void TExPageControl::SetActiveFont(const TFont& Value) { FActiveFont->Assign(&Value); Invalidate(); }

void TExPageControl::SetCloseGlyph(const TBitmap* Value) {
    // A null bitmap empties the glyph instead of copying.
    if (Value) FCloseGlyph->Assign(Value);
    else FCloseGlyph->SetSize(0, 0);
    Invalidate();
}

void TExPageControl::SetTabBackGroundActive(const TBitmap* Value) {
    if (Value) FTabBackGroundActive->Assign(Value);
    else FTabBackGroundActive->SetSize(0, 0);
    Invalidate();
}

void TExPageControl::SetTabBackGround(const TBitmap* Value) {
    if (Value) FTabBackGround->Assign(Value);
    else FTabBackGround->SetSize(0, 0);
    Invalidate();
}

void TExPageControl::SetTabSheet3D(bool Value) {
    if (Value == FTabSheet3D) return;
    FTabSheet3D = Value;
    Invalidate();
}

void TExPageControl::SetTabSheetBorderColor(TColor Value) {
    if (Value == FTabSheetBorderColor) return;
    FTabSheetBorderColor = Value;
    Invalidate();
}

void TExPageControl::SetTabBackGroundColor(TColor Value) {
    if (Value == FTabBackGroundColor) return;
    FTabBackGroundColor = Value;
    Invalidate();
}

void TExPageControl::SetRoundEdges(bool Value) {
    if (Value == FRoundEdges) return;
    FRoundEdges = Value;
    Invalidate();
}

void TExPageControl::SetTabStyle(TTabStyle Value) {
    if (Value == FTabStyle) return;
    FTabStyle = Value;
    Invalidate();
}

void TExPageControl::SetLowerActive(int Value) {
    if (Value == FLowerActive) return;
    FLowerActive = Value;
    Invalidate();
}

void TExPageControl::SetTabSplitLine(bool Value) {
    // True is refused while the style is tsDotNet; false is always accepted.
    if (Value && FTabStyle == tsDotNet) throw Exception(S("TabSplitLine must be false when TabStyle is tsDotNet"));
    if (Value == FTabSplitLine) return;
    FTabSplitLine = Value;
    Invalidate();
}

void TExPageControl::SetTabBorder3D(bool Value) {
    if (Value == FTabBorder3D) return;
    FTabBorder3D = Value;
    // 3D mode hands the real images to the strip; owner-drawn mode hands it the spacer list so
    // items get room for the image and margins painted by this control.
    TCustomTabControl::SetImages(Value ? FImages : FDummyImages.get());
    SetOwnerDraw(!Value);
    // Every tab text is rewritten for the new mode, then the active tab is widened if owner-drawn.
    for (int i = PageCount() - 1; i >= 0; --i) UpdateTab(FPages[size_t(i)]);
    if (!Value) AdjustTabText(FActivePage);
    Invalidate();
}

// --- images and margins

void TExPageControl::SetImages(TCustomImageList* Value) {
    const bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
    if (FImages) {
        // The spacer holds image size plus margins, so the old image size is removed and the new
        // one added: 16-pixel images with 10 of margins give 26, and swapping to 24-pixel images
        // gives 34.
        if (vertical) FDummyImages->SetHeight(FDummyImages->Height() - FImages->Height());
        else FDummyImages->SetWidth(FDummyImages->Width() - FImages->Width());
    }
    FImages = Value;
    if (FImages) {
        if (vertical) FDummyImages->SetHeight(FDummyImages->Height() + FImages->Height());
        else FDummyImages->SetWidth(FDummyImages->Width() + FImages->Width());
    }
    // The strip only receives the real list in 3D mode.
    if (FTabBorder3D) TCustomTabControl::SetImages(FImages);
    Invalidate();
}

void TExPageControl::SetTabPosition(TTabPosition Value) {
    if (FImages) {
        TCustomImageList* images = FImages;
        // Detaching first makes SetImages subtract along the old axis and add along the new one
        // once the position has changed.
        SetImages(nullptr);
        TCustomTabControl::SetTabPosition(Value);
        SetImages(images);
    } else {
        TCustomTabControl::SetTabPosition(Value);
    }
    UpdateMarginImages();
}

void TExPageControl::UpdateMarginImages() {
    const int w = FImages ? FImages->Width() : 0;
    const int h = FImages ? FImages->Height() : 0;
    // Horizontal strips widen items by image width plus left and right margins; vertical strips
    // heighten them by image height plus right and top margins.
    if (TabPosition() == tpTop || TabPosition() == tpBottom)
        FDummyImages->SetWidth(w + FTabMargin->RightMargin() + FTabMargin->LeftMargin());
    else
        FDummyImages->SetHeight(h + FTabMargin->RightMargin() + FTabMargin->TopMargin());
}

void TExPageControl::SetTabMargin(const TTabMargin* Value) {
    if (Value) FTabMargin->Assign(Value);
}

void TExPageControl::MarginChanged(int NewValue, int OldValue, int Index) {
    // Before loading only a repaint happens; Loaded recomputes the whole spacer size once all
    // properties are in.
    if (FPropertiesLoaded) {
        const int w = FImages ? FImages->Width() : 0;
        const int h = FImages ? FImages->Height() : 0;
        const bool horizontal = TabPosition() == tpTop || TabPosition() == tpBottom;
        // NewValue is used because the margin object still holds the old value when this handler
        // runs.
        if (Index == 0 && horizontal)
            FDummyImages->SetWidth(w + FTabMargin->RightMargin() + NewValue);
        else if (Index == 1 && !horizontal)
            FDummyImages->SetHeight(h + FTabMargin->RightMargin() + NewValue);
        else if (Index == 2) {
            // A right margin change applies the difference: 4 to 6 adds 2 pixels along the strip's
            // axis.
            if (horizontal) FDummyImages->SetWidth(FDummyImages->Width() + NewValue - OldValue);
            else FDummyImages->SetHeight(FDummyImages->Height() + NewValue - OldValue);
        }
    }
    Invalidate();
}

void TExPageControl::Loaded() {
    TCustomTabControl::Loaded();
    // Highlights stored while reading are applied now that the tabs exist.
    for (TExTabSheet* page : FPages)
        if (page->TabIndex() >= 0) SetTabHighlighted(page->TabIndex(), page->Highlighted());
    UpdateMarginImages();
    FPropertiesLoaded = true;
}

// --- closing tabs

TRect TExPageControl::GetPageTabRect(TExTabSheet* Page) {
    if (!Page) return TRect{};
    const int index = Page->TabIndex();
    // Pages without a shown tab have an empty rectangle, which PtInCloseButton treats as no hit.
    return index < 0 ? TRect{} : TabRect(index);
}

int TExPageControl::PageIndexAt(int X, int Y) {
    const int tab = IndexOfTabAt(X, Y);
    if (tab < 0) return -1;
    int index = tab;
    // Converts a strip index to a page index by stepping over hidden pages ahead of it: with A, B
    // hidden and C, tab 1 maps to page 2; no such page gives -1.
    for (int j = 0; j <= index && j < PageCount(); ++j)
        if (!FPages[size_t(j)]->TabVisible()) ++index;
    return index < PageCount() ? index : -1;
}

bool TExPageControl::PtInCloseButton(TExTabSheet* Page, int X, int Y) {
    const TRect R = GetPageTabRect(Page);
    if (IsRectEmpty(R)) return false;
    TRect button;
    // Left-side tabs anchor the button at the bottom of the tab, moved further when an active
    // background bitmap is set; other positions anchor it at the top left, inside the margins.
    if (TabPosition() == tpLeft) {
        int l = R.Left + FTabMargin->LeftMargin();
        int b = R.Bottom - FTabMargin->TopMargin();
        if (!FTabBackGroundActive->Empty()) {
            l += 2;
            b += FTabOverlap;
        }
        button = Rect(l + 2, b - 13, l + 14, b - 2);
    } else {
        const int l = R.Left + FTabMargin->LeftMargin();
        const int t = R.Top + FTabMargin->TopMargin();
        button = Rect(l + 2, t + 2, l + 14, t + 13);
    }
    return PtInRect(button, {X, Y});
}

void TExPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomTabControl::MouseDown(Button, Shift, X, Y);
    if (FTabBorder3D || !FActivePage) return;
    // The pressed look is only taken when the press lands on the active page's close button.
    if (FActivePage->ShowClose() && PtInCloseButton(FActivePage, X, Y)) {
        FCloseLook = CloseDown;
        Invalidate();
    }
}

void TExPageControl::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomTabControl::MouseMove(Shift, X, Y);
    // Hover tracking is skipped in 3D mode, when no hover colour is set, or with no active page.
    if (FTabBorder3D || FTabHoverColor == clNone || !FActivePage) return;
    if (FTabBackGround->Empty()) {
        const int page = PageIndexAt(X, Y);
        // Repaints only when the hovered page changes.
        if (page != FHoverTab) {
            FHoverTab = page;
            Invalidate();
        }
    }
    if (FActivePage->ShowClose()) {
        const bool over = PtInCloseButton(FActivePage, X, Y);
        if (over && !FHoverClosedButton) {
            FHoverClosedButton = true;
            // A pressed button keeps its pressed look while the mouse re-enters it.
            if (FCloseLook != CloseDown) FCloseLook = CloseHot;
            Invalidate();
        } else if (!over && FHoverClosedButton) {
            FHoverClosedButton = false;
            FCloseLook = CloseRest;
            Invalidate();
        }
    }
}

void TExPageControl::CMMouseLeave(TMessage& Message) {
    TCustomTabControl::CMMouseLeave(Message);
    if (FTabBackGround->Empty()) Invalidate();
    // The hover index is cleared even when no repaint was needed.
    FHoverTab = -1;
}

void TExPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomTabControl::MouseUp(Button, Shift, X, Y);
    if (FTabBorder3D || Button != mbLeft || !FActivePage) return;
    const bool wasDown = FCloseLook == CloseDown;
    // Releasing always leaves the pressed look, falling back to hot or resting by hover state.
    FCloseLook = FHoverClosedButton ? CloseHot : CloseRest;
    if (wasDown) Invalidate();
    // Only a page that shows a close button can be closed by it.
    if (!FActivePage->ShowClose() || !PtInCloseButton(FActivePage, X, Y)) return;
    TExTabSheet* page = FActivePage;
    // The successor is found while the page is still listed.
    TExTabSheet* next = FindNextPage(page, true, true);
    // OnCanClose may veto; then the page stays and nothing else changes.
    if (!page->CanClose()) return;
    page->DoClose();
    SetActivePage(next);
    FCloseLook = CloseRest;
    FHoverClosedButton = false;
    // A closed page is either deleted, whose destructor detaches it, or detached and parked under
    // its Name for OpenClosedTab.
    if (FFreeOnClose) {
        delete page;
    } else {
        FClosedTabList->AddObject(page->Name(), page);
        page->SetExPageControl(nullptr);
    }
    Invalidate();
}

bool TExPageControl::OpenClosedTab(const String& Name) {
    const int i = FClosedTabList->IndexOf(Name);
    if (i < 0) return false;
    // Reattaching appends the page at the end of the page order.
    static_cast<TExTabSheet*>(FClosedTabList->Objects(i))->SetExPageControl(this);
    return true;
}

void TExPageControl::OpenAllClosedTabs() {
    for (int i = 0; i < FClosedTabList->Count(); ++i) {
        auto* page = static_cast<TExTabSheet*>(FClosedTabList->Objects(i));
        // Pages already attached are skipped, so calling it twice adds nothing.
        if (page->ExPageControl() != this) page->SetExPageControl(this);
    }
}

// --- keyboard

void TExPageControl::CMDialogKey(TCMDialogKey& Message) {
    TWinControl* focused = FindFocusedControl();
    const bool ours = Focused() || (focused && ContainsControl(focused));
    // Ctrl+Tab moves forward and Ctrl+Shift+Tab back, but only when focus is on this control or
    // inside it; a negative key state means the key is down.
    if (ours && Message.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        // A result of 1 marks the key as handled so the dialog does not also move focus.
        Message.Result = 1;
        return;
    }
    TCustomTabControl::CMDialogKey(Message);
}

void TExPageControl::Paint() {
    if (FTabBorder3D) {
        TCustomTabControl::Paint();
        return;
    }
    // The strip's own drawing, then the whole tab area painted over it.
    TCustomTabControl::Paint();
    PaintTabs(Canvas());
}

// ---------------------------------------------------------------------------
// Docking

TExTabSheet* TExPageControl::GetPageFromDockClient(TControl* Client) const {
    if (!Client || Client->HostDockSite() != this) return nullptr;
    // A docked client is parented directly to the sheet created for it.
    for (TExTabSheet* p : FPages)
        if (Client->Parent() == p) return p;
    return nullptr;
}

TControl* TExPageControl::GetDockClientFromPoint(TPoint P) {
    if (!DockSite()) return nullptr;
    const int tab = IndexOfTabAt(P.X, P.Y);
    if (tab < 0) return nullptr;
    // The tab's page: stepping over the pages whose tab shows.
    TExTabSheet* page = nullptr;
    // Steps forward over visible pages once per tab to reach the page of the clicked tab.
    for (int i = 0; i <= tab; ++i) {
        page = FindNextPage(page, true, true);
        if (!page) return nullptr;
    }
    if (page->ControlCount() == 0) return nullptr;
    TControl* c = page->Controls(0);
    // Only the page's first control is considered, and only if it is docked here.
    return c->HostDockSite() == this ? c : nullptr;
}

void TExPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
    // A control docked in one of the pages does not dock again.
    CanDock = GetPageFromDockClient(Client) == nullptr;
    TCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TExPageControl::DockOver(TDragDockObject& Source, int X, int Y, TDragState State, bool& Accept) {
    const TPoint o = ClientToScreen({0, 0});
    // The dock preview always covers the whole control.
    Source.DockRect = Bounds(o.X, o.Y, Width(), Height());
    TCustomTabControl::DockOver(Source, X, Y, State, Accept);
}

void TExPageControl::CMDockClient(TDragDockObject& Source) {
    TControl* client = Source.Control;
    struct Clear {
        TExTabSheet*& Sheet;
        ~Clear() { Sheet = nullptr; }
    } clear{FNewDockSheet};
    FNewDockSheet = new TExTabSheet(this);
    try {
        if (auto* form = dynamic_cast<TCustomForm*>(client)) FNewDockSheet->SetCaption(form->Caption());
        FNewDockSheet->SetExPageControl(this);
        // Docking calls DoAddDockClient, which parents the client into the new sheet while
        // FNewDockSheet is set.
        client->Dock(this, Source.DockRect);
    } catch (...) {
        // The sheet's destructor removes it from the page list before the exception goes on.
        delete FNewDockSheet;
        throw;
    }
    FNewDockSheet->SetTabVisible(client->Visible());
    // Hidden clients get a hidden tab and do not become active.
    if (client->Visible()) SetActivePage(FNewDockSheet);
    client->SetAlign(alClient);
}

void TExPageControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
    if (!FNewDockSheet) return TCustomTabControl::DoAddDockClient(Client, ARect);
    Client->SetParent(FNewDockSheet);
}

void TExPageControl::CMUnDockClient(TWinControl* NewTarget, TControl* Client) {
    TCustomTabControl::CMUnDockClient(NewTarget, Client);
    if (TExTabSheet* page = GetPageFromDockClient(Client)) {
        FUndockingPage = page;
        Client->SetAlign(alNone);
    }
}

void TExPageControl::DoRemoveDockClient(TControl* Client) {
    // Clients being destroyed leave their sheet in place; otherwise focus moves to the next page
    // before the sheet is deleted.
    if (!FUndockingPage || Client->ComponentState().Contains(csDestroying)) return;
    SelectNextPage(true);
    TExTabSheet* page = FUndockingPage;
    // The pointer is cleared before deleting, and the sheet's destructor checks it too.
    FUndockingPage = nullptr;
    delete page;
}

void TExPageControl::CMDockNotification(TControl* Client, Cardinal Msg) {
    if (TExTabSheet* page = GetPageFromDockClient(Client)) {
        if (Msg == CM_TEXTCHANGED) {
            // The first line of the docked control's text names the tab.
            const String text = Client->Text();
            // find_first_of returns npos when no line break exists, so the whole text is used;
            // "Log\r\nmore" names the tab "Log".
            page->SetCaption(text.substr(0, text.find_first_of(u"\r\n")));
        } else if (Msg == CM_VISIBLECHANGED) {
            // The tab follows the docked control's visibility.
            page->SetTabVisible(Client->Visible());
        }
    }
    TCustomTabControl::CMDockNotification(Client, Msg);
}

void TExPageControl::WMLButtonDown(TWMMouse& Message) {
    TCustomTabControl::WMLButtonDown(Message);
    // The strip has plain tabs only: a docked control is dragged off its tab.
    if (TControl* c = GetDockClientFromPoint({Message.XPos(), Message.YPos()})) c->BeginDrag(false);
}

void TExPageControl::WMLButtonDblClk(TWMMouse& Message) {
    TCustomTabControl::WMLButtonDblClk(Message);
    if (TControl* c = GetDockClientFromPoint({Message.XPos(), Message.YPos()})) {
        const TPoint o = c->ClientToScreen({0, 0});
        // Floats the docked control at its current screen position and size.
        c->ManualFloat(Bounds(o.X, o.Y, c->Width(), c->Height()));
    }
}
