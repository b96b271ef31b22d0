// The item selector and its panel.

#include "controls/ExItemSelector.h"

#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "grid/foundation/DropDownUtil.h"
#include "grid/foundation/GridColors.h"
#include "grid/foundation/MarkupText.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Items and look
// ---------------------------------------------------------------------------
void TSelectorItem::Changed() {
    // Items outside a TSelectorItems notify nothing. The outer selector wires OnChange to
    // UpdateSelectorPanel, so each change lays out the whole panel again.
    if (auto* items = dynamic_cast<TSelectorItems*>(Collection()); items && items->OnChange) items->OnChange(items);
}

void TSelectorItem::SetCaption(const String& Value) {
    // Setting the same value returns early, so no re-layout happens. The colour and image-index
    // setters below follow the same rule.
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TSelectorItem::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    Changed();
}

void TSelectorItem::SetImageIndex(int Value) {
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed();
}

// Caption, colour and image index go through the setters, so each field that differs causes its
// own re-layout. The picture, enabled state and hint are copied without notifying. Other sources
// go to the base class.
void TSelectorItem::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TSelectorItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(s->FCaption);
    SetColor(s->FColor);
    SetImageIndex(s->FImageIndex);
    FImage.Assign(&s->FImage);
    FEnabled = s->FEnabled;
    Hint = s->Hint;
}

void TPickerItem::Changed() {
    // Same pattern as TSelectorItem, notifying the owning TPickerItems.
    if (auto* items = dynamic_cast<TPickerItems*>(Collection()); items && items->OnChange) items->OnChange(items);
}

void TPickerItem::SetCaption(const String& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TPickerItem::SetImageIndex(int Value) {
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed();
}

void TPickerItem::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TPickerItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The picture is copied directly and notifies nothing.
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    FImage.Assign(&s->FImage);
}

int CompleteTypedText(TExCustomDropDown& Edit, int Count, const std::function<String(int)>& Candidate,
                      bool MatchCase, bool& Completing, int& Typed) {
    // Only the text before the caret counts as typed, and an empty key changes nothing.
    const String text = Edit.GetText();
    const String typed = text.substr(0, size_t(std::max(0, Edit.SelStart())));
    const String key = MatchCase ? typed : AnsiUpperCase(typed);
    Typed = int(key.size());
    if (key.empty()) return -1;
    // The first candidate whose start matches wins. Example: typed "ap" with MatchCase off and
    // candidates "Banana","Apple" gives "apple", with "ple" selected so the next key replaces it.
    // The typed part keeps the user's case, and the result is cut to 255 characters.
    for (int i = 0; i < Count; ++i) {
        const String candidate = Candidate(i);
        const String cmp = MatchCase ? candidate : AnsiUpperCase(candidate);
        if (cmp.compare(0, key.size(), key) != 0) continue;
        const String completed = (typed + candidate.substr(key.size())).substr(0, 255);
        WithFlagRaised(Completing, [&] { Edit.SetText(completed); });
        Edit.SetSelStart(int(typed.size()));
        Edit.SetSelLength(int(completed.size()) - int(typed.size()));
        return i;
    }
    // Without a match the text is cut back to what was typed, and the caret goes to its end.
    WithFlagRaised(Completing, [&] { Edit.SetText(typed); });
    Edit.SetSelStart(int(typed.size()));
    return -1;
}

int TPendingCompletion::Complete(TExCustomDropDown& Edit, bool WorkMode, bool& Completing, int Count,
                                 const std::function<String(int)>& Candidate, bool MatchCase) {
    // Skipped at design time, outside work mode, and while a completion is already setting text.
    if (Edit.ComponentState().Contains(csDesigning) || !WorkMode || Completing) return -1;
    Edit.SetModified(!Edit.GetText().empty());
    int typed = 0;
    const int i = CompleteTypedText(Edit, Count, Candidate, MatchCase, Completing, typed);
    if (i < 0) return -1;
    // The match is only remembered here; Apply sets the item later, once.
    Pending = true;
    Index = i;
    Typed = typed;
    return i;
}

void TPendingCompletion::Apply(TExCustomDropDown& Edit, const std::function<void(int)>& SetItemIndex) {
    if (!Pending) return;
    // After the item index is set, the completed tail is selected again from the remembered typed
    // length over the text now shown.
    SetItemIndex(Index);
    Edit.SetSelStart(Typed);
    Edit.SetSelLength(int(Edit.GetText().size()) - Typed);
    Pending = false;
}

void TypeAheadKeyDown(Word Key, bool& WorkMode, const std::function<int()>& Find,
                      const std::function<void(int)>& Take) {
    // Backspace, Esc and Delete leave work mode so erasing does not complete again. Enter takes
    // Find's index when it finds one, and any other key enters work mode.
    if (Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE) {
        WorkMode = false;
    } else if (Key == VK_RETURN) {
        const int i = Find();
        if (i >= 0) Take(i);
    } else {
        WorkMode = true;
    }
}

int IndexOfAnyCase(const TStringList& List, const String& Text) {
    // Exact match ignoring case; the first match wins, and -1 means none.
    const String t = AnsiUpperCase(Text);
    for (int i = 0; i < List.Count(); ++i)
        if (AnsiUpperCase(List[i]) == t) return i;
    return -1;
}

void EraseLookupEntry(TExCustomDropDown& Edit, String& Entry, bool& Completing) {
    // Without a selection the last character of Entry is dropped and Entry is shown. With one, the
    // selected part of the shown text is cut. In both cases the caret ends at the text's end.
    if (Edit.SelLength() == 0) {
        if (!Entry.empty()) Entry.pop_back();
        WithFlagRaised(Completing, [&] { Edit.SetTextValue(Entry); });
    } else {
        String t = Edit.TMaskEdit::Text();
        t.erase(size_t(Edit.SelStart()), size_t(Edit.SelLength()));
        WithFlagRaised(Completing, [&] { Edit.SetText(t); });
    }
    Edit.SetSelStart(int(Edit.TMaskEdit::Text().size()));
}

namespace {
// Moves the selector to Target (when in range) without closing the pop-up.
void MoveSelector(const TPickerListKeys& K, int Target) {
    // Out-of-range targets are ignored, so a step past either end leaves the selection where it
    // is.
    if (!K.Selector || Target < 0 || Target >= K.Selector->Items().Count()) return;
    WithFlagRaised(*K.InternalCall, [&] { K.Selector->SetItemIndex(Target); });
    K.Selector->ScrollItemInView(Target);
}
}  // namespace

TExCustomItemSelector* NewPickerSelector(TComponent* Owner, TWinControl* Form, TSelectorType Type) {
    auto* s = new TExCustomItemSelector(Owner);
    s->SetParent(Form);
    s->SetSelectorType(Type);
    // The default width is kept and the height set to 150.
    s->SetBounds(0, 0, s->Width(), 150);
    return s;
}

void HandlePickerListKey(Word Key, bool Open, bool EditorEnabled, bool EnterHandled, const TPickerListKeys& K) {
    TExCustomItemSelector* s = K.Selector;
    const bool open = Open && s;
    auto internally = [&](void (TExCustomItemSelector::*Step)()) {
        WithFlagRaised(*K.InternalCall, [&] { (s->*Step)(); });
    };
    const int cur = s ? s->ItemIndex() : -1;
    switch (Key) {
    case VK_RETURN:
        // Enter picks only when the caller has not handled it already.
        if (!EnterHandled && K.Select) K.Select();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!s) break;
        // The items are reloaded when their count differs from K.Entries. A page is the visible
        // count: with 3 columns showing 21 items, PgDn from 5 goes to min(26, Entries-1).
        if (s->Items().Count() != K.Entries) K.Reload();
        const int v = s->GetVisibleItemCount();
        if (v < 1) break;
        const int i = s->ItemIndex();
        MoveSelector(K, Key == VK_PRIOR ? std::max(i - v, 0) : std::min(i + v, K.Entries - 1));
        break;
    }
    case VK_END:
    case VK_HOME:
        // Home and End jump only while the list is open; when closed, StepClosed handles them.
        if (open) internally(Key == VK_END ? &TExCustomItemSelector::SelectLast : &TExCustomItemSelector::SelectFirst);
        else K.StepClosed(Key);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (!EditorEnabled && open)
            internally(Key == VK_LEFT ? &TExCustomItemSelector::SelectPrevious : &TExCustomItemSelector::SelectNext);
        break;
    case VK_UP:
    case VK_DOWN:
        // Up and Down move a whole row of K.Columns items. Without a selection they start at 0,
        // and a step off the grid is ignored.
        if (open) MoveSelector(K, cur < 0 ? 0 : Key == VK_UP ? cur - K.Columns : cur + K.Columns);
        else K.StepClosed(Key);
        break;
    default:
        // While Ctrl is not held, the key code is upper-cased into the search text, the matching
        // caption is selected and the timer is started.
        if (GetKeyState(VK_CONTROL) < 0 || !s) break;
        *K.Search += Char(Key >= u'a' && Key <= u'z' ? Key - 32 : Key);
        WithFlagRaised(*K.InternalCall, [&] { s->LookupItem(*K.Search); });
        K.Timer->SetEnabled(true);
        break;
    }
}

// The timer fires once after 500 ms of quiet, then stops and clears the search. Search is held by
// reference, so the string must outlive the timer.
TTimer* NewSearchTimer(TComponent* Owner, String& Search) {
    auto* t = new TTimer(Owner);
    t->SetEnabled(false);
    t->SetInterval(500);
    t->OnTimer = [t, &Search](TObject*) {
        t->SetEnabled(false);
        Search.clear();
    };
    return t;
}

TSelectorItems::TSelectorItems(TPersistent* AOwner)
    : TCollection([](TCollection* c) { return new TSelectorItem(c); }, AOwner) {}

namespace {
// One style's twelve colours, in the order SetColorStyle copies them.
struct TStyleRow {
    TColor Hot, HotTo, MirrorHot, MirrorHotTo, Top, Bottom, Border, Edge, Selected, SelectedTo, MirrorSelected,
        MirrorSelectedTo;
};
// Indexed by TSelectionColorStyle (scCustom loads nothing).
const TStyleRow ItemStyles[] = {
    {},
    {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4, 0x15C1FB,
     0x68E3F9},
    {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone, clNone},
    {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone, clNone},
};
}  // namespace

TItemAppearance::TItemAppearance() {
    // The font is Tahoma and the Office 2007 style is loaded.
    Font.SetName(u"Tahoma");
    SetColorStyle(scOffice2007);
}

void TItemAppearance::SetColorStyle(TSelectionColorStyle Style) {
    // Setting the same style again copies nothing. scCustom only records the style and keeps the
    // current colours. Hot and selected text colours and the hot and selected border colours are
    // never touched here.
    if (Style == FStyle) return;
    FStyle = Style;
    if (Style == scCustom) return;
    const TStyleRow& r = ItemStyles[Style];
    ColorHot = r.Hot, ColorHotTo = r.HotTo, ColorMirrorHot = r.MirrorHot, ColorMirrorHotTo = r.MirrorHotTo;
    BorderColorTop = r.Top, BorderColorBottom = r.Bottom, BorderColor = r.Border, EdgeColor = r.Edge;
    ColorSelected = r.Selected, ColorSelectedTo = r.SelectedTo, ColorMirrorSelected = r.MirrorSelected;
    ColorMirrorSelectedTo = r.MirrorSelectedTo;
}

void TItemAppearance::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TItemAppearance*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    ColorHot = s->ColorHot, ColorHotTo = s->ColorHotTo, ColorMirrorHot = s->ColorMirrorHot;
    ColorMirrorHotTo = s->ColorMirrorHotTo, BorderColorTop = s->BorderColorTop;
    BorderColorBottom = s->BorderColorBottom, BorderColor = s->BorderColor, EdgeColor = s->EdgeColor;
    ColorSelected = s->ColorSelected, ColorSelectedTo = s->ColorSelectedTo;
    ColorMirrorSelected = s->ColorMirrorSelected, ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
    Font.Assign(&s->Font);
    // When the source's style differs from the current one and is not scCustom, its table row
    // overwrites the colours copied above. A custom or equal style keeps them.
    SetColorStyle(s->FStyle);
    ColorSelectedText = s->ColorSelectedText;
    BorderColorHot = s->BorderColorHot;
    BorderColorSelected = s->BorderColorSelected;
}

// ---------------------------------------------------------------------------
// The panel
// ---------------------------------------------------------------------------
TCustomItemSelector::TCustomItemSelector(TComponent* AOwner)
    : TCustomControl(AOwner), FExItemSelector(dynamic_cast<TExCustomItemSelector*>(AOwner)) {
    // The panel reads its items and settings from its owner, so any other owner throws.
    if (!FExItemSelector) throw Exception(u"Invalid parent");
    SetParentColor(true);
}

TSelectorItems& TCustomItemSelector::Items() const { return FExItemSelector->Items(); }
bool TCustomItemSelector::Valid(int Index) const { return Index >= 0 && Index < Items().Count(); }
// Out-of-range indexes never count as disabled, so -1 passes the setters.
bool TCustomItemSelector::Disabled(int Index) const { return Valid(Index) && !Items().Items(Index)->Enabled(); }

void TCustomItemSelector::SetItemIndex(int Value) {
    // A disabled item is refused outright. OnItemSelect fires for every accepted non-negative
    // index, even one already selected.
    if (Disabled(Value)) return;
    MoveItemMark(FItemIndex, Value, [this](int i) { InvalidateItem(i); });
    if (Value >= 0) {
        InvalidateItem(Value);
        if (OnItemSelect) OnItemSelect(this);
    }
}

void TCustomItemSelector::SetItemHot(int Index) {
    // The hot item is only repainted and fires no event.
    if (Index == FItemHot || Disabled(Index)) return;
    MoveItemMark(FItemHot, Index, [this](int i) { InvalidateItem(i); });
    if (Index >= 0) InvalidateItem(Index);
}

void TCustomItemSelector::SelectFirst() {
    if (Items().Count() > 0) SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
    if (Items().Count() > 0) SetItemIndex(Items().Count() - 1);
}

void TCustomItemSelector::SelectNext() {
    if (Items().Count() == 0) return;
    // No wrap at either end. A disabled neighbour is refused by SetItemIndex, so stepping stops in
    // front of it instead of skipping it.
    if (FItemIndex == -1) SetItemIndex(0);
    else if (FItemIndex + 1 < Items().Count()) SetItemIndex(FItemIndex + 1);
}

void TCustomItemSelector::SelectPrevious() {
    if (Items().Count() == 0) return;
    if (FItemIndex == -1) SetItemIndex(0);
    else if (FItemIndex - 1 >= 0) SetItemIndex(FItemIndex - 1);
}

void TCustomItemSelector::HotNext() {
    if (Items().Count() == 0) return;
    // Same stepping for the hot item, which also stops in front of a disabled neighbour.
    if (FItemHot == -1) SetItemHot(0);
    else if (FItemHot + 1 < Items().Count()) SetItemHot(FItemHot + 1);
}

void TCustomItemSelector::HotPrevious() {
    if (Items().Count() == 0) return;
    if (FItemHot == -1) SetItemHot(0);
    else if (FItemHot - 1 >= 0) SetItemHot(FItemHot - 1);
}

bool TCustomItemSelector::LookupItem(const String& S) {
    for (int i = 0; i < Items().Count(); ++i) {
        // The caption is stripped of HTML tags, trimmed and put through MatchCaseText, while S is
        // compared as given. The result is true on a caption match even when the item is disabled
        // and stays unselected.
        const String caption = MatchCaseText(Trim(StripHTMLTags(Items().Items(i)->Caption())), false);
        if (caption.compare(0, S.size(), S) == 0) {
            SetItemIndex(i);
            return true;
        }
    }
    return false;
}

int TCustomItemSelector::ItemAtPos(int X, int Y) const {
    // The first item whose rectangle holds the point wins. The rectangles come from ArrangeItems.
    for (int i = 0; i < Items().Count(); ++i)
        if (PtInRect(Items().Items(i)->ItemRect, TPoint{X, Y})) return i;
    return -1;
}

void TCustomItemSelector::GetItemRect(int Index, TRect& R) const {
    // An invalid index gives (-1,-1,-1,-1), which DrawItem skips.
    R = Valid(Index) ? Items().Items(Index)->ItemRect : Rect(-1, -1, -1, -1);
}

void TCustomItemSelector::InvalidateItem(int Index) {
    if (!Valid(Index) || !HandleAllocated()) return;
    const TRect r = Items().Items(Index)->ItemRect;
    InvalidateRect(Handle(), &r, true);
}

void TCustomItemSelector::GetItemsRect(TRect& R) const {
    const TRect c = ClientRect();
    // The items' area is the client area inset by FOffSetX and FOffSetY on every side.
    R = Rect(c.Left + FOffSetX, c.Top + FOffSetY, c.Right - FOffSetX, c.Bottom - FOffSetY);
}

void TCustomItemSelector::GetItemSize(TSize& Size) {
    TExCustomItemSelector& o = *FExItemSelector;
    // OnItemSize, when set, decides the size alone.
    if (o.OnItemSize) {
        o.OnItemSize(this, Size);
        return;
    }
    // Colour boxes have a fixed size. Otherwise the largest own picture, or the image list's size
    // for items with an index, is used.
    int cw = 0, ch = 0;
    if (o.SelectorType() == stColor) cw = o.ColorBoxWidth(), ch = o.ColorBoxHeight();
    else
        for (int i = 0; i < Items().Count(); ++i) {
            TSelectorItem* it = Items().Items(i);
            if (!it->Image().Empty()) cw = std::max(cw, it->Image().Width()), ch = std::max(ch, it->Image().Height());
            else if (o.Images() && it->ImageIndex() >= 0)
                cw = std::max(cw, o.Images()->Width()), ch = std::max(ch, o.Images()->Height());
        }
    // Captions are measured without drawing on a 1x1 bitmap with the appearance font, in a
    // 1000x500 area.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas().SetFont(o.ItemAppearance().Font);
    int tw = 0, th = 0;
    for (int i = 0; i < Items().Count(); ++i) {
        const TPoint e =
            DrawMarkupTextInRect(probe.Canvas(), Items().Items(i)->Caption(), Rect(0, 0, 1000, 500), o.Images(), false, this);
        tw = std::max(tw, e.X);
        th = std::max(th, e.Y);
    }
    if (tw > 0) tw += 4;
    // Example caption-left with item offsets 2/2, 16x16 images, text 40x13 (44 after +4) and gap
    // 4: cx 4+16+4+44=68, cy max(13,16)+4=20.
    if (o.ItemLayout() == ilCaptionLeft || o.ItemLayout() == ilCaptionRight) {
        Size.cx = 2 * FItemOffSetX + (cw > 0 ? cw : 0) + (cw > 0 && tw > 0 ? FCaptionGap : 0) + tw;
        Size.cy = std::max(th, ch) + 2 * FItemOffSetY;
    } else {
        Size.cx = std::max(tw, cw) + 2 * FItemOffSetX;
        Size.cy = 2 * FItemOffSetY + (ch > 0 ? ch : 0) + (th >= 1 ? (ch > 0 ? FCaptionGap : 0) + th : 0);
    }
}

void TCustomItemSelector::ArrangeItems() {
    if (Items().Count() == 0) {
        // Without items the panel becomes 100x50.
        SetBounds(Left(), Top(), 100, 50);
        return;
    }
    FItemHot = -1;
    TSize size;
    GetItemSize(size);
    const int w = size.cx, h = size.cy;
    TRect a;
    GetItemsRect(a);
    int x = a.Left, y = a.Top, column = 0, right = 0;
    const int columns = FExItemSelector->Columns();
    // Items fill equal cells row by row, Columns to a row. The loop stops on the last item before
    // advancing, so y stays at the last row. Example: 5 items, 2 columns, 30x20 cells, margin 2
    // gives 64x64.
    for (int i = 0; i < Items().Count(); ++i) {
        Items().Items(i)->ItemRect = Rect(x, y, x + w, y + h);
        ++column;
        if (i == Items().Count() - 1) break;
        if (column < columns) {
            x += w;
        } else {
            right = std::max(right, x);
            y += h;
            x = a.Left;
            column = 0;
        }
    }
    right = std::max(right, x);
    SetBounds(Left(), Top(), right + w + a.Left, y + h + a.Top);
    Invalidate();
}

namespace {

// An item's ground and frame colours: hot, or selected (which wins), each dropping the styled lines when it has
// a border colour of its own.
struct TItemColours {
    TColor Border, Top, Bottom, Edge;
    TColor Fill = clNone, FillTo = clNone, Mirror = clNone, MirrorTo = clNone;
};

TItemColours ItemColours(const TItemAppearance& a, bool Hot, bool Selected) {
    // Selected is applied after hot, so it wins. An own border colour turns the styled lines off,
    // which makes PaintItemGround use a gradient.
    TItemColours k{a.BorderColor, a.BorderColorTop, a.BorderColorBottom, a.EdgeColor};
    if (Hot) {
        k.Fill = a.ColorHot, k.FillTo = a.ColorHotTo, k.Mirror = a.ColorMirrorHot, k.MirrorTo = a.ColorMirrorHotTo;
        if (a.BorderColorHot != clNone) k.Border = a.BorderColorHot, k.Top = k.Bottom = k.Edge = clNone;
    }
    if (Selected) {
        k.Fill = a.ColorSelected, k.FillTo = a.ColorSelectedTo, k.Mirror = a.ColorMirrorSelected;
        k.MirrorTo = a.ColorMirrorSelectedTo;
        if (a.BorderColorSelected != clNone) k.Border = a.BorderColorSelected, k.Top = k.Bottom = k.Edge = clNone;
    }
    return k;
}

// A plain item shows the panel's colour; a marked one a gradient, or the styled selection with its lines.
void PaintItemGround(TCanvas& Canvas, const TRect& r, const TItemColours& k, bool Marked, TColor Back) {
    if (!Marked) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Back);
        Canvas.FillRect(r);
    } else if (k.Top == clNone) {
        DrawGradientBackground(&Canvas, r, k.Fill, k.FillTo, k.Border, 1, true);
    } else {
        DrawStyledSelection(Canvas, k.Fill, k.FillTo, k.Mirror, k.MirrorTo, k.Top, k.Bottom, k.Border, k.Edge, Back, r,
                            0);
    }
}

// The size of what an item shows beside its caption: the colour box, its own picture or the list's.
TSize ItemContentSize(TExCustomItemSelector& o, TSelectorItem& it, bool Box) {
    if (Box) return TSize{o.ColorBoxWidth(), o.ColorBoxHeight()};
    if (!it.Image().Empty()) return TSize{it.Image().Width(), it.Image().Height()};
    if (o.Images() && it.ImageIndex() >= 0) return TSize{o.Images()->Width(), o.Images()->Height()};
    return TSize{0, 0};
}

// An item's content (at P, CW x CH) and caption (in T) as the layout places them in the inner rectangle.
struct TItemPlacing {
    // T starts as the whole inner rectangle and each layout narrows it. P starts at the inner
    // top-left.
    TCanvas& Canvas;
    const TObject* Panel;
    TExCustomItemSelector& Owner;
    TSelectorItem& Item;
    String Caption;
    TRect Inner;
    TRect T;
    TPoint P;
    int CW, CH;
    bool Box;
    int CaptionGap;

    // The caption's rectangle moved down so that its text stands in the middle of its height.
    void CentreCaption() {
        // Measures without drawing. Example: T 20 high with text 13 high moves down 3.
        const int th = DrawMarkupTextInRect(Canvas, Caption, T, Owner.Images(), false, Panel).Y;
        if (th < T.Height()) T.Top += (T.Height() - th) / 2;
    }
    TPoint DrawCaption() { return DrawMarkupTextInRect(Canvas, Caption, T, Owner.Images(), true, Panel); }
    void DrawContent() {
        if (Box) {
            Canvas.Pen().SetColor(clBlack);
            Canvas.Brush().SetStyle(bsSolid);
            Canvas.Brush().SetColor(Item.Color());
            Canvas.Rectangle(P.X, P.Y, P.X + CW, P.Y + CH);
            Canvas.Brush().SetStyle(bsClear);
        } else if (!Item.Image().Empty()) {
            Canvas.Draw(P.X, P.Y, Item.Image());
        } else if (Owner.Images() && Item.ImageIndex() >= 0) {
            Owner.Images()->Draw(Canvas, P.X, P.Y, Item.ImageIndex(), Item.Enabled());
        }
    }
};

void PlaceCaptionLeft(TItemPlacing& I) {
    if (!I.Caption.empty()) {
        // Room for the content comes off the right. The content then follows the caption's drawn
        // extent plus the gap; without a caption it stays at the inner left.
        I.T.Right -= I.CW;
        I.CentreCaption();
        const TPoint e = I.DrawCaption();
        I.P.X = I.T.Left + e.X + I.CaptionGap;
    }
    I.DrawContent();
}

void PlaceCaptionRight(TItemPlacing& I) {
    I.DrawContent();
    // Without content the caption starts at the inner left.
    if (I.CW > 0) I.T.Left = I.P.X + I.CW + I.CaptionGap;
    if (!I.Caption.empty()) {
        I.CentreCaption();
        I.DrawCaption();
    }
}

// Caption on top, the content centred below it (or in the middle without a caption).
void PlaceCaptionTop(TItemPlacing& I) {
    if (!I.Caption.empty()) {
        // The content's height is kept clear below the caption.
        I.T.Bottom -= I.CH;
        const TPoint e = I.DrawCaption();
        I.P.Y = I.T.Top + e.Y + I.CaptionGap;
    } else {
        I.P.Y = I.Inner.Top + (I.Inner.Height() - I.CH) / 2;
    }
    I.P.X = I.Inner.Left + (I.Inner.Width() - I.CW) / 2;
    I.DrawContent();
}

// The content centred on top (or in the middle without a caption), the caption below it.
void PlaceCaptionBottom(TItemPlacing& I) {
    // With a caption, the content stays at the inner top.
    if (I.Caption.empty()) I.P.Y = I.Inner.Top + (I.Inner.Height() - I.CH) / 2;
    I.P.X = I.Inner.Left + (I.Inner.Width() - I.CW) / 2;
    I.DrawContent();
    if (I.CW > 0 || I.CH > 0) I.T.Top = I.P.Y + I.CH + I.CaptionGap;
    if (!I.Caption.empty()) I.DrawCaption();
}

// A layout without an entry draws only the item's ground.
const struct {
    TItemLayout Layout;
    void (*Place)(TItemPlacing& I);
} ItemPlacings[] = {
    {ilCaptionLeft, PlaceCaptionLeft},
    {ilCaptionRight, PlaceCaptionRight},
    {ilCaptionTop, PlaceCaptionTop},
    {ilCaptionBottom, PlaceCaptionBottom},
};

}  // namespace

void TCustomItemSelector::DrawItem(int Index, TCanvas& Canvas) {
    if (!Valid(Index)) return;
    TSelectorItem* it = Items().Items(Index);
    const TRect r = it->ItemRect;
    // Items not placed by ArrangeItems are skipped.
    if (r.Left < 0 && r.Right < 0) return;
    TExCustomItemSelector& o = *FExItemSelector;
    const TItemAppearance& a = o.ItemAppearance();
    const bool hot = Index == FItemHot, selected = Index == FItemIndex;
    // The ground is painted before OnDrawItem, so custom drawing lands on the hot or selected
    // colours.
    PaintItemGround(Canvas, r, ItemColours(a, hot, selected), hot || selected, Color());
    if (o.OnDrawItem) {
        o.OnDrawItem(this, Canvas, r, Index);
        return;
    }
    const bool box = o.SelectorType() == stColor;
    const TSize content = ItemContentSize(o, *it, box);
    const TRect inner = Rect(r.Left + FItemOffSetX, r.Top + FItemOffSetY, r.Right - FItemOffSetX, r.Bottom - FItemOffSetY);
    Canvas.SetFont(const_cast<TItemAppearance&>(a).Font);
    if (hot) Canvas.Font().SetColor(a.ColorHotText);
    // Set after the hot colour, so a selected item's text colour wins.
    if (selected) Canvas.Font().SetColor(a.ColorSelectedText);
    Canvas.Brush().SetStyle(bsClear);
    TItemPlacing I{Canvas, this, o, *it, it->Caption(), inner, inner, TPoint{inner.Left, inner.Top},
                   content.cx, content.cy, box, FCaptionGap};
    // Beside the caption a picture stands in the middle of the height.
    const bool sideways = o.ItemLayout() == ilCaptionLeft || o.ItemLayout() == ilCaptionRight;
    // Beside the caption, pictures are centred in the height while colour boxes stay at the top.
    if (sideways && !box) I.P.Y = inner.Top + (inner.Height() - I.CH) / 2;
    for (const auto& Placing : ItemPlacings)
        if (Placing.Layout == o.ItemLayout()) Placing.Place(I);
}

void TCustomItemSelector::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    // Each item draws over the freshly filled ground.
    for (int i = 0; i < Items().Count(); ++i) DrawItem(i, c);
}

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    const int i = ItemAtPos(X, Y);
    // A click on a disabled item changes nothing.
    if (i >= 0 && !Disabled(i)) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    const int i = ItemAtPos(X, Y);
    // Work happens only when the hovered item changes. A disabled item clears the hot mark but
    // still shows its hint, and CancelHint makes the new hint appear.
    if (i < 0) {
        SetItemHot(-1);
    } else if (i != FItemHot) {
        if (Disabled(i)) SetItemHot(-1);
        else SetItemHot(i);
        SetHint(Items().Items(i)->Hint);
        Application->CancelHint();
    }
}

void TCustomItemSelector::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    // Leaving the panel clears the hot mark.
    SetItemHot(-1);
}

// ---------------------------------------------------------------------------
// The outer control
// ---------------------------------------------------------------------------
TExCustomItemSelector::TExCustomItemSelector(TComponent* AOwner) : TScrollBox(AOwner), FItems(this) {
    SetAutoScroll(true);
    SetColor(clWindow);
    // Item changes lay out the panel again; appearance changes do nothing here.
    FItems.OnChange = [this](TObject*) { UpdateSelectorPanel(); };
    FItemAppearance.OnChange = [](TObject*) {};
    // The panel is owned and parented here, and its selection is forwarded as this control's
    // OnItemSelect.
    FPanel = new TCustomItemSelector(this);
    FPanel->SetParent(this);
    FPanel->OnItemSelect = [this](TObject*) {
        if (OnItemSelect) OnItemSelect(this);
    };
}

TExCustomItemSelector::~TExCustomItemSelector() = default;

void TExCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollBox::Notification(AComponent, Operation);
    // References are cleared when the image list or the panel is freed. Every method that uses the
    // panel checks FPanel first.
    if (Operation != opRemove) return;
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FPanel) FPanel = nullptr;
}

void TExCustomItemSelector::SetSelectorType(TSelectorType Value) {
    if (FSelectorType == Value) return;
    FSelectorType = Value;
    UpdateSelectorPanel();
}

void TExCustomItemSelector::SetColumns(int Value) {
    // Zero or negative column counts are ignored.
    if (Value <= 0 || Value == FColumns) return;
    FColumns = Value;
    UpdateSelectorPanel();
}

void TExCustomItemSelector::SetColorBoxWidth(int Value) {
    if (FColorBoxWidth == Value) return;
    FColorBoxWidth = Value;
    UpdateSelectorPanel();
}

void TExCustomItemSelector::SetColorBoxHeight(int Value) {
    if (FColorBoxHeight == Value) return;
    FColorBoxHeight = Value;
    UpdateSelectorPanel();
}

void TExCustomItemSelector::SetImages(TImageList* Value) {
    if (FImages == Value) return;
    FImages = Value;
    UpdateSelectorPanel();
}

int TExCustomItemSelector::ItemIndex() const { return FPanel ? FPanel->ItemIndex() : -1; }
int TExCustomItemSelector::ItemHot() const { return FPanel ? FPanel->ItemHot() : -1; }

void TExCustomItemSelector::SetItemIndex(int Value) {
    if (!FPanel) return;
    FPanel->SetItemIndex(Value);
    // Scrolls to the index the panel ends with, which stays the old one when the new item was
    // refused.
    ScrollItemInView(FPanel->ItemIndex());
}

void TExCustomItemSelector::UpdateSelectorPanel() {
    if (!FPanel) return;
    // Items are laid out first so the scroll bars see the panel's new size.
    FPanel->ArrangeItems();
    UpdateScrollBars();
}

void TExCustomItemSelector::SelectFirst() {
    if (!FPanel) return;
    FPanel->SelectFirst();
    ScrollItemInView(FPanel->ItemIndex());
}

void TExCustomItemSelector::SelectLast() {
    if (!FPanel) return;
    FPanel->SelectLast();
    ScrollItemInView(FPanel->ItemIndex());
}

void TExCustomItemSelector::SelectNext() {
    if (!FPanel) return;
    FPanel->SelectNext();
    ScrollItemInView(FPanel->ItemIndex());
}

void TExCustomItemSelector::SelectPrevious() {
    if (!FPanel) return;
    FPanel->SelectPrevious();
    ScrollItemInView(FPanel->ItemIndex());
}

void TExCustomItemSelector::HotNext() {
    if (!FPanel) return;
    FPanel->HotNext();
    ScrollItemInView(FPanel->ItemHot());
}

void TExCustomItemSelector::HotPrevious() {
    if (!FPanel) return;
    FPanel->HotPrevious();
    ScrollItemInView(FPanel->ItemHot());
}

bool TExCustomItemSelector::LookupItem(const String& S) { return FPanel && FPanel->LookupItem(S); }

int TExCustomItemSelector::GetVisibleItemCount() {
    if (!FPanel || FItems.Count() == 0) return 0;
    int h = Height();
    // When horizontal scrolling is needed, 20 pixels are taken from the height. Example: height
    // 150, items 20 high, 3 columns gives 7*3=21.
    if (HorzRange() > ClientWidth()) h -= 20;
    const int itemHeight = FItems.Items(0)->ItemRect.Height();
    // An item height below 1 (an odd OnItemSize) counts no rows.
    if (itemHeight < 1) return 0;
    return h / itemHeight * FColumns;
}

void TExCustomItemSelector::ScrollItemInView(int Index) {
    // Nothing happens while the whole panel fits vertically.
    if (!FPanel || Index < 0 || Index >= FItems.Count() || VertRange() <= ClientHeight()) return;
    TRect r;
    FPanel->GetItemRect(Index, r);
    // Panel to outer client coordinates.
    r = Rect(r.Left + FPanel->Left(), r.Top + FPanel->Top(), r.Right + FPanel->Left(), r.Bottom + FPanel->Top());
    const int client = ClientHeight();
    // An item above the view scrolls up by its overshoot. One below scrolls down: client 100 with
    // an item spanning 90-110 scrolls 10.
    if (r.Top < 0) {
        SetVertPosition(VertPosition() + r.Top);
    } else if (r.Bottom > client) {
        // An item taller than the view is aligned to its top.
        if (r.Height() > client) r.Bottom = client + r.Top;
        SetVertPosition(VertPosition() + r.Bottom - client);
    }
}

void TExCustomItemSelector::GetPanelSize(TSize& Size) const {
    Size = FPanel ? TSize{FPanel->Width(), FPanel->Height()} : TSize{100, 50};
}

void TExCustomItemSelector::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // Asking for arrows and all keys keeps dialog navigation from taking them.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return;
    }
    TScrollBox::Dispatch(Message);
    // The view follows the thumb while it is dragged.
    if (Message.Msg == WM_VSCROLL && Message.WParamLo() == SB_THUMBTRACK) SetVertPosition(SmallInt(Message.WParamHi()));
}

void LoadPickerSelector(TExCustomItemSelector& S, int Columns, TImageList* Images, TItemLayout Layout, TColor Color,
                        const TItemAppearance& Appearance, int Count, const std::function<TPickerItem*(int)>& Entry,
                        const std::function<void(int, TSelectorItem&)>& Extra) {
    // OnItemSelect is cleared and not restored here, so the loading fires no selection events.
    S.OnItemSelect = nullptr;
    S.SetColumns(Columns);
    S.SetImages(Images);
    S.SetItemLayout(Layout);
    S.SetColor(Color);
    S.ItemAppearance().Assign(&Appearance);
    S.Items().BeginUpdate();
    // The list is rebuilt from scratch. Extra can adjust each item after its caption, picture and
    // index are set, and UpdateSelectorPanel lays out the final list.
    S.Items().Clear();
    for (int i = 0; i < Count; ++i) {
        TPickerItem* e = Entry(i);
        TSelectorItem* it = S.Items().Add();
        it->SetCaption(e->Caption());
        it->Image().Assign(&e->Image());
        it->SetImageIndex(e->ImageIndex());
        if (Extra) Extra(i, *it);
    }
    S.Items().EndUpdate();
    S.UpdateSelectorPanel();
}
