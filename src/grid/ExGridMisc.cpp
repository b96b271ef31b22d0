// Balloon hints of the cells and the smaller grid operations: the cell
// range as a floating snapshot, and the translucent focus window around
// the edited cell, and the quick-config box of a grid in a form designer.
#include "grid/ExGrid.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/DropDownUtil.h"
#include "grid/foundation/GridColors.h"
#include "grid/foundation/GridOptions.h"
#include "grid/foundation/MarkupText.h"

#include "framework/BalloonTip.h"
#include "framework/Messages.h"
#include "framework/Windows.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Balloons

void TExGridTools::BalloonInit() {
    // A second call keeps the existing tip, so the delays, opacity and handler are read from the
    // Balloon settings only when the tip is created; changed settings apply only after BalloonDone
    // and a new BalloonInit.
    if (FBalloonTip) return;
    TBalloonSettings& b = FGrid.Balloon();
    FBalloonTip = new TBalloonTip(&FGrid);
    FBalloonTip->AddTool(&FGrid);
    FBalloonTip->SetTitle(u"ToolTipText", TTI_ERROR);
    // A setting of -1 leaves that delay at the tip's own value; any other value is passed on
    // unchanged.
    if (b.InitialDelay() != -1) FBalloonTip->SetDelayTime(TTDT_INITIAL, b.InitialDelay());
    if (b.ReshowDelay() != -1) FBalloonTip->SetDelayTime(TTDT_RESHOW, b.ReshowDelay());
    if (b.AutoHideDelay() != -1) FBalloonTip->SetDelayTime(TTDT_AUTOPOP, b.AutoHideDelay());
    // Transparency is turned into opacity: a Transparency of 55 gives an opacity of 200, and zero
    // or less leaves the opacity as the tip has it.
    if (b.Transparency() > 0) FBalloonTip->SetOpacity(Byte(255 - b.Transparency()));
    // The text is worked out each time the tip asks for it, from the cursor's current position
    // rather than from a stored cell.
    FBalloonTip->OnGetText = [this](TBalloonTip*, TControl*, String& Title, String& Text, int& Icon) {
        TPoint p = FGrid.ScreenToClient(GetCursorPos());
        TGridCoord c = FGrid.MouseCoord(p.X, p.Y);
        // Off the cells MouseCoord gives a negative coordinate, and the text is left empty.
        if (c.X < 0 || c.Y < 0) {
            Text.clear();
            return;
        }
        // A merged area shows the balloon of its base cell.
        int bc = c.X, br = c.Y;
        FGrid.ResolveBaseCell(c.X, c.Y, bc, br);
        // The mouse leaving this cell closes the balloon (see MouseMove).
        FGrid.FLastBalloonPos = {bc, br};
        // The stored position keeps the display column, while BalloonText gets the real column
        // from RealColIndex so that the cell's own data is read.
        BalloonText(FGrid.RealColIndex(bc), br, Title, Text, Icon);
    };
}

void TExGridTools::BalloonDone() {
    delete FBalloonTip;
    FBalloonTip = nullptr;
}

// Builds a default text from the cell's content, lets IsBalloon replace title, text and icon, and
// then lets OnCellBalloon change all three; the length limits below therefore also hold for what a
// handler returns.
void TExGridTools::BalloonText(int ACol, int ARow, String& Title, String& Text, int& Icon) {
    String s = FGrid.GetCellEx(ACol, ARow);
    // Only text containing this sequence goes through DecodeWideCellText, before the tags are
    // stripped.
    if (s.find(u"|\\") != String::npos) s = DecodeWideCellText(s);
    s = StripHTMLTags(s);
    size_t start = 0;
    while (start < s.size() && (s[start] == u'\t' || s[start] == u'\n' || s[start] == u'\r')) ++start;
    s.erase(0, start);
    for (Char& ch : s)
        if (ch == u'\t') ch = u' ';
    // A 3000-character text becomes its first 2045 characters plus "...", which is exactly 2048.
    if (s.size() > 2048) s = s.substr(0, 2045) + u"...";
    Icon = TTI_INFO;
    // These defaults stand unless IsBalloon returns true, which replaces all three values at once.
    Title = u" ";
    Text = s;
    String ownTitle, ownText;
    TBalloonIcon ownIcon = biNone;
    if (FGrid.IsBalloon(ACol, ARow, ownTitle, ownText, ownIcon)) {
        Title = ownTitle;
        Text = ownText;
        Icon = int(ownIcon);
    }
    if (OnCellBalloon) OnCellBalloon(&FGrid, ACol, ARow, Title, Text, Icon);
    // A 150-character title becomes 97 characters plus "...", which is 100.
    if (Title.size() > 100) Title = Title.substr(0, 97) + u"...";
    // Without a tip created by BalloonInit, only the out parameters are filled.
    if (FBalloonTip) {
        TBalloonSettings& b = FGrid.Balloon();
        FBalloonTip->SetMaxTipWidth(300);
        // clNone in the settings keeps the colour the tip already has.
        TColor text = b.TextColor() != clNone ? b.TextColor() : FBalloonTip->TipTextColor();
        TColor back = b.BackgroundColor() != clNone ? b.BackgroundColor() : FBalloonTip->TipBkColor();
        FBalloonTip->SetTipColors(back, text);
    }
}

// ---------------------------------------------------------------------------
// The floating snapshot of a cell range

TNoActiveForm::TNoActiveForm(TComponent* AOwner) : TForm(AOwner) {}

// The style is assigned rather than combined, so every style flag that TForm::CreateParams set is
// replaced.
void TNoActiveForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.Style = 0x88800000;  // pop-up, disabled, bordered
}

void TNoActiveForm::WndProc(TMessage& Message) {
    // These activation messages are answered here and never reach TForm::WndProc.
    if (Message.Msg == WM_ACTIVATE || Message.Msg == WM_NCACTIVATE) {
        Message.Result = 1;
        return;
    }
    if (Message.Msg == WM_MOUSEACTIVATE) {
        Message.Result = 3;  // no activation
        return;
    }
    TForm::WndProc(Message);
}

// Renders the whole grid into an off-screen bitmap, crops the cell range out of it and returns a
// new borderless, stay-on-top, partly transparent form showing the crop; the caller places and
// shows it.
TCustomForm* TExGridTools::SelectionToForm(const TGridRect& ARect) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(FGrid.Width(), FGrid.Height());
    FGrid.PaintTo(picture.Canvas(), 0, 0);
    // min and max put the corners in order, so a range selected upwards or leftwards gives the
    // same crop.
    TRect a = FGrid.CellRect(std::min(ARect.Left, ARect.Right), std::min(ARect.Top, ARect.Bottom));
    TRect b = FGrid.CellRect(std::max(ARect.Left, ARect.Right), std::max(ARect.Top, ARect.Bottom));
    // With a.Left at 10 and b.Right at 110, w is 101.
    int w = b.Right - a.Left + 1, h = b.Bottom - a.Top + 1;
    auto* image = new TBitmap;
    image->SetPixelFormat(pf24bit);
    image->SetSize(w, h);
    // The source rectangle is the same size as the image but starts one pixel right of and below
    // the first cell's corner.
    image->Canvas().CopyRect(Rect(0, 0, w, h), picture.Canvas(), Rect(a.Left + 1, a.Top + 1, a.Left + 1 + w, a.Top + 1 + h));
    TCanvas& c = image->Canvas();
    c.Pen().SetColor(FGrid.GridFixedLineColor());
    // When the range starts at column 0 of a grid with fixed columns, a line in the fixed line
    // colour is drawn down the image's left edge.
    if (std::min(ARect.Left, ARect.Right) == 0 && FGrid.FixedCols() > 0 && FGrid.Options().Contains(goFixedHorzLine)) {
        c.MoveTo(0, 0);
        c.LineTo(0, h);
    }
    if (std::min(ARect.Top, ARect.Bottom) == 0 && FGrid.FixedRows() > 0 && FGrid.Options().Contains(goFixedVertLine)) {
        c.MoveTo(0, 0);
        c.LineTo(w, 0);
    }
    // The grid owns the form, so the form is destroyed with the grid unless the caller frees it
    // first.
    auto* form = new TNoActiveForm(&FGrid);
    form->SetBorderStyle(bsNone);
    form->SetFormStyle(fsStayOnTop);
    form->SetClientWidth(w);
    form->SetClientHeight(h);
    auto* view = new TImage(form);
    view->SetParent(form);
    view->SetAlign(alClient);
    view->Picture().SetGraphic(image);
    delete image;
    form->SetAlphaBlend(true);
    // 192 out of 255 leaves the snapshot partly see-through.
    form->SetAlphaBlendValue(192);
    return form;
}

// ---------------------------------------------------------------------------
// The focus window around the edited cell

void TExGridTools::ShowFocusWindow(TRect R) {
    // The window is created on first use and then reused.
    if (!FFocusWindow) FFocusWindow = new TGridFocusWindow(&FGrid);
    // The window stays hidden while it is resized and reshaped, and is shown again at the end.
    FFocusWindow->SetVisible(false);
    // The window is 4 pixels larger than the cell on each side plus one: a 60x20 cell gives 69x29,
    // placed 4 pixels up and left of it.
    int w = R.Right - R.Left + 9, h = R.Bottom - R.Top + 9;
    TBitmap mask;
    CreateRoundRectMask(mask, w, h, 5, 3, 4);
    TBitmap colour;
    colour.SetPixelFormat(pf24bit);
    colour.SetSize(w, h);
    colour.Canvas().Brush().SetColor(TColor(0xFDD397));
    colour.Canvas().FillRect(Rect(0, 0, w, h));
    TGridAlphaMask alpha;
    alpha.SetSize(w, h);
    // Combining the rounded mask with the solid colour gives the per-pixel alpha image that
    // UpdateLayeredWindow draws.
    alpha.MergeMask(mask, colour, clNone);
    alpha.Opacity = 230;
    TPoint at = FGrid.ClientToScreen(TPoint{R.Left, R.Top});
    FFocusWindow->SetBounds(at.X - 4, at.Y - 4, w, h);
    HWND wnd = FFocusWindow->Handle();
    // UpdateLayeredWindow works only on windows with the layered extended style, so the style is
    // added first.
    SetWindowLong(wnd, GWL_EXSTYLE, GetWindowLong(wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    TSize size{w, h};
    TPoint origin{0, 0};
    BLENDFUNCTION blend;
    // The constant alpha of 230 is applied on top of the per-pixel alpha that AC_SRC_ALPHA takes
    // from the image.
    blend.SourceConstantAlpha = alpha.Opacity;
    blend.AlphaFormat = AC_SRC_ALPHA;
    UpdateLayeredWindow(wnd, nullptr, &size, &alpha, &origin, clNone, &blend, ULW_ALPHA);
    // The cell itself stays visible and takes clicks.
    TRegion whole(Rect(0, 0, w, h)), hole(Rect(4, 4, 4 + R.Right - R.Left, 4 + R.Bottom - R.Top)), frame;
    frame.Combine(whole, hole, RGN_DIFF);
    SetWindowRgn(wnd, &frame, true);
    FFocusWindow->SetVisible(true);
}

// Only moves and resizes the window to the current cell; the mask and the window region are built
// in ShowFocusWindow alone.
void TExGridTools::MoveFocusWindow() {
    if (!FFocusWindow || !FFocusWindow->Visible()) return;
    TRect r = FGrid.CellRect(FGrid.Col(), FGrid.Row());
    TPoint at = FGrid.ClientToScreen(TPoint{r.Left, r.Top});
    FFocusWindow->SetBounds(at.X - 4, at.Y - 4, r.Right - r.Left + 9, r.Bottom - r.Top + 9);
}

// The window is kept after hiding so that ShowFocusWindow can reuse it.
void TExGridTools::HideFocusWindow() {
    if (FFocusWindow) FFocusWindow->SetVisible(false);
}

// ---------------------------------------------------------------------------
// The quick-config box of a grid in a form designer

namespace {

struct TLookEntry {
    const char16_t* Name;
    TGridLook Look;
};

// In menu order; the command of an entry is its look plus 1.
const TLookEntry LookEntries[] = {
    {u"Standard", glStandard},       {u"Soft", glSoft},           {u"Classic", glClassic},
    {u"GPK", glGPK},                 {u"ListView", glListView},   {u"Office 2007", glOffice2007},
    {u"Windows XP", glXP},           {u"Windows Vista", glVista}, {u"Windows 7", glWin7},
};

// A look with no entry in the table is named "Custom".
String LookName(TGridLook Look) {
    for (const TLookEntry& e : LookEntries)
        if (e.Look == Look) return e.Name;
    return u"Custom";
}

// Painting and hit-testing both set this font, so the text widths they measure agree.
void DesignFont(TCanvas& C) {
    C.Font().SetName(u"Tahoma");
    C.Font().SetSize(8);
}

}  // namespace

// Returns 1 to 3 for the three text lines, 4 for the close glyph and -1 elsewhere, using the same
// layout as PaintDesignHelper.
int TExGridTools::DesignHelperChoiceAt(int X, int Y) {
    TCanvas& c = FGrid.Canvas();
    DesignFont(c);
    // With a text height of 13, hb is 70 and each line band is 15 pixels high.
    int th = c.TextHeight(u"gh"), l = th + 2, hb = 4 * th + 18;
    TRect r = FGrid.ClientRect();
    int top = r.Bottom - hb;
    int choice = -1;
    // The close glyph is the 16-pixel square at the box's top-right corner.
    if (X > r.Right - 16 && Y > top && Y < top + 16) choice = 4;
    // Band k lies between top + k*l + 4 and the next band; with l at 15, line(1) is Y strictly
    // between top+19 and top+34.
    auto line = [&](int k) { return Y > top + k * l + 4 && Y < top + (k + 1) * l + 4; };
    // The area runs from the box's left edge over the check box to just past the caption's width.
    if (X > r.Right - 150 && X < r.Right - 132 + c.TextWidth(u"Allow edit") && line(1)) choice = 1;
    if (X > r.Right - 150 && X < r.Right - 132 + c.TextWidth(u"Column numbers") && line(2)) choice = 2;
    // The look line is drawn from the box's left edge, so its area ends at its own text width.
    if (X > r.Right - 150 && X < r.Right - 150 + c.TextWidth(u"Set look: " + LookName(FGrid.Look())) && line(3))
        choice = 3;
    return choice;
}

void TExGridTools::PaintDesignHelper(TCanvas& C) {
    // The box is painted only at design time and only until its close glyph has been clicked.
    if (!FGrid.IsDesigning() || !ShowDesignHelper) return;
    DesignFont(C);
    int th = C.TextHeight(u"gh"), hb = 4 * th + 18;
    TRect client = FGrid.ClientRect();
    // The box is 150 pixels wide, anchored to the client area's bottom-right corner.
    TRect box = Rect(client.Right - 150, client.Bottom - hb, client.Right, client.Bottom);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clInfoBk);
    C.Pen().SetColor(TColor(0x808080));
    C.Font().SetColor(TColor(0x800000));
    C.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    C.Brush().SetStyle(bsClear);
    C.TextOut(box.Left + 4, box.Top + 4, u"Quick config [v" + FGrid.GetVersionString() + u"]");
    // The close glyph goes where DesignHelperChoiceAt reports choice 4.
    DrawResourceBitmapTransparent(C, clInfoBk, Rect(box.Right - 16, box.Top + 2, box.Right, box.Top + 18), u"EXGCLOSE");
    // The entry whose number DesignHitTest last stored in FLastDesignChoice is underlined; all the
    // others are drawn without the underline.
    auto entry = [&](int Choice, int X, int Y, const String& Text) {
        TFontStyles st = C.Font().Style();
        if (FLastDesignChoice == Choice) st.Include(fsUnderline);
        else st.Exclude(fsUnderline);
        C.Font().SetStyle(st);
        C.TextOut(X, Y, Text);
    };
    // Draws a 16-pixel box with a tick when On, then sets the brush back to clear so that later
    // text does not paint a background.
    auto check = [&](int Y, bool On) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clWindow);
        C.Rectangle(box.Left + 4, Y, box.Left + 20, Y + 16);
        if (On) {
            C.MoveTo(box.Left + 7, Y + 8);
            C.LineTo(box.Left + 11, Y + 12);
            C.LineTo(box.Left + 17, Y + 4);
        }
        C.Brush().SetStyle(bsClear);
    };
    check(box.Top + th + 4, FGrid.Options().Contains(goEditing));
    entry(1, box.Left + 22, box.Top + th + 6, u"Allow edit");
    check(box.Top + 2 * th + 6, ShowColNrs);
    entry(2, box.Left + 22, box.Top + 2 * th + 8, u"Column numbers");
    entry(3, box.Left + 4, box.Top + 3 * th + 10, u"Set look: " + LookName(FGrid.Look()));
}

// Repaints the box only when the hovered choice changes, and reports whether the point is on one
// of the box's active parts.
bool TExGridTools::DesignHitTest(int X, int Y) {
    if (!FGrid.IsDesigning() || !ShowDesignHelper) return false;
    int choice = DesignHelperChoiceAt(X, Y);
    if (choice != FLastDesignChoice) {
        TRect r = FGrid.ClientRect();
        // A fixed area 150 pixels wide and 70 high at the bottom right is invalidated.
        TRect area = Rect(r.Right - 150, r.Bottom - 70, r.Right, r.Bottom);
        if (FGrid.HandleAllocated()) InvalidateRect(FGrid.Handle(), &area, false);
        FLastDesignChoice = choice;
    }
    return choice >= 1 && choice <= 4;
}

// The menu is built once; the check marks are refreshed on every call so that they follow the
// grid's current look.
TPopupMenu& TExGridTools::DesignLookMenu() {
    if (!FLookMenu) {
        FLookMenu = new TPopupMenu(&FGrid);
        for (const TLookEntry& e : LookEntries) {
            auto* item = new TMenuItem(FLookMenu);
            item->SetCaption(e.Name);
            TGridLook look = e.Look;
            // Each item captures its look by value, so every item sets its own look.
            item->OnClick = [this, look](TObject*) { FGrid.SetLook(look); };
            FLookMenu->Items().Add(item);
        }
    }
    for (int i = 0; i < FLookMenu->Items().Count(); ++i)
        FLookMenu->Items().Items(i)->Checked = LookEntries[i].Look == FGrid.Look();
    return *FLookMenu;
}

// Choices 1 to 3 change the grid and then nudge the owning form; choice 4 only hides the box.
void TExGridTools::DesignHelperClick(int X, int Y) {
    if (!FGrid.IsDesigning() || !ShowDesignHelper) return;
    int choice = DesignHelperChoiceAt(X, Y);
    switch (choice) {
        case 1: {
            TGridOptions o = FGrid.Options();
            if (o.Contains(goEditing)) o.Exclude(goEditing);
            else o.Include(goEditing);
            FGrid.SetOptions(o);
            break;
        }
        case 2:
            ShowColNrs = !ShowColNrs;
            FGrid.InvalidateGrid();
            break;
        case 3: {
            TPoint at = FGrid.ClientToScreen(TPoint{X, Y});
            // The look itself is applied by the chosen item's OnClick.
            DesignLookMenu().Popup(at.X, at.Y);
            break;
        }
        case 4:
            ShowDesignHelper = false;
            FGrid.InvalidateGrid();
            return;
        default: return;
    }
    // The designer notices a change when the form's size moves.
    if (auto* form = dynamic_cast<TCustomForm*>(FGrid.Owner())) {
        // Shrinking and then growing by one pixel leaves the width unchanged.
        form->SetWidth(form->Width() - 1);
        form->SetWidth(form->Width() + 1);
    }
}

// ---------------------------------------------------------------------------
// Key-up handling

void TExStringGrid::KeyUp(Word& Key, TShiftState Shift) {
    // The Enter's character came, or never will.
    if (Key == VK_RETURN) FEnterEnded = false;
    // The flag is cleared before the tools' key-up handling runs.
    FTools->KeyUp(Key, Shift);
}

void TExGridTools::KeyUp(Word& Key, TShiftState Shift) {
    // The base KeyUp may change Key through the reference, so every test below uses this copy.
    const Word key = Key;
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (arrow || key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_INSERT || key == VK_DELETE)
        FGrid.SearchInc.clear();
    FGrid.TBaseGrid::KeyUp(Key, Shift);
    const bool tab = key == VK_TAB && FGrid.Options().Contains(goTabs);
    // With AlwaysEdit, moving by arrow or by Tab (Tab only with goTabs) opens the editor on the
    // new cell if that cell is editable.
    if (FGrid.Navigation().AlwaysEdit() && (arrow || tab) && !FGrid.EditorMode() &&
        FGrid.IsEditable(FGrid.RealColIndex(FGrid.Col()), FGrid.Row()))
        FGrid.ShowInplaceEdit();
    const TGridRect s = FGrid.Selection();
    const TGridRect old = KeyDownSelection;
    // The current selection is compared field by field with the one stored in KeyDownSelection.
    const bool moved = s.Left != old.Left || s.Top != old.Top || s.Right != old.Right || s.Bottom != old.Bottom;
    // Keys that move the cursor through the grid's general key handling report the new selection
    // (Home and End, which the grid moves itself, do not).
    const bool page = key == VK_PRIOR || key == VK_NEXT;
    const bool all = key == 'A' && Shift.Contains(ssCtrl);
    if ((arrow || page || all || key == VK_TAB) && moved) FGrid.SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);

    // Everything below applies only to disjunct cell selection on a grid that is not editing.
    if (!FGrid.MouseActions().DisjunctCellSelect() || FGrid.Options().Contains(goEditing)) return;
    // On a Shift move, the old range's cells are cleared and the new range's cells are set, except
    // the current cell: from (2,2)-(3,2) to (2,2)-(4,2) with the cursor at (4,2), only (2,2) and
    // (3,2) end up set.
    if (Shift.Contains(ssShift) && moved) {
        for (int c = std::min(old.Left, old.Right); c <= std::max(old.Left, old.Right); ++c)
            for (int r = std::min(old.Top, old.Bottom); r <= std::max(old.Top, old.Bottom); ++r)
                FGrid.SetSelectedCells(c, r, false);
        for (int c = std::min(s.Left, s.Right); c <= std::max(s.Left, s.Right); ++c)
            for (int r = std::min(s.Top, s.Bottom); r <= std::max(s.Top, s.Bottom); ++r)
                if (c != FGrid.Col() || r != FGrid.Row()) FGrid.SetSelectedCells(c, r, true);
    }
    if (key != VK_SPACE) return;
    const TPoint b = FGrid.BaseCell(FGrid.RealColIndex(FGrid.Col()), FGrid.Row());
    const int bc = FGrid.DisplColIndex(b.X), br = b.Y;
    // A base cell in the fixed rows or columns is never selected.
    if (bc < FGrid.FixedCols() || br < FGrid.FixedRows()) return;
    bool canSelect = true;
    if (FGrid.OnSelectCell) FGrid.OnSelectCell(&FGrid, bc, br, canSelect);
    if (!canSelect) return;
    // Ctrl toggles the base cell; without Ctrl the base cell becomes the only selected cell.
    if (Shift.Contains(ssCtrl)) {
        FGrid.SetSelectedCells(bc, br, !FGrid.SelectedCells(bc, br));
    } else {
        FGrid.ClearSelectedCells();
        FGrid.SetSelectedCells(bc, br, true);
    }
    // A range of more than one cell adds all of its cells as well.
    if (s.Left != s.Right || s.Top != s.Bottom)
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r)
                if (c != bc || r != br) FGrid.SetSelectedCells(c, r, true);
    FGrid.RepaintCell(FGrid.Col(), FGrid.Row());
}

// ---------------------------------------------------------------------------
// The client area that no cell covers

void TExGridTools::PaintEmptyArea(TCanvas& C) {
    // Fills the part of the client area beyond the last column and below the last row with the
    // background gradient or bitmap.
    const TBackGround& bg = FBackGround;
    const bool gradient = bg.Display() == bdGradientHorz || bg.Display() == bdGradientVert;
    TBitmap& bmp = FBackGround.Bitmap();
    // Gradient modes need a ColorTo and the other modes need a bitmap; without them nothing is
    // painted.
    if (gradient ? bg.ColorTo() == clNone : bmp.Empty()) return;
    TGridDrawInfo d;
    FGrid.CalcDrawInfo(d);
    const TRect client = FGrid.ClientRect();
    int bottom = client.Bottom;
    // The search footer's 32 pixels and the floating footer's height are taken off the bottom.
    if (FSearchFooter->Visible()) bottom -= 32;
    if (FGrid.FloatingFooter().Visible()) bottom -= FGrid.FloatingFooter().Height();
    const bool right = d.Horz.GridBoundary < client.Right;
    const bool below = d.Vert.GridBoundary < bottom;
    if (!right && !below) return;
    TRegion area;
    // The area is the strip to the right, the strip below, or both joined into an L shape.
    if (right) area = TRegion(TRect{d.Horz.GridBoundary, client.Top, client.Right, bottom});
    if (below) {
        const TRegion rows(TRect{client.Left, d.Vert.GridBoundary, client.Right, bottom});
        // A copy of area is the source because area is also the destination.
        if (right) area.Combine(TRegion(area), rows, RGN_OR);
        else area = rows;
    }
    // SaveDC and RestoreDC remove the clip region again, so later painting on C is not limited to
    // it.
    const int saved = C.SaveDC();
    C.SelectClipRgn(&area);
    // The gradient is drawn only when there is no bitmap; a bitmap is drawn even in a gradient
    // mode.
    if (bmp.Empty()) {
        DrawSteppedGradient(C, bg.Color(), bg.ColorTo(), 128, client, bg.Display() == bdGradientHorz);
    } else if (bg.Display() != bdTile) {
        // Outside the tile mode, the bitmap is drawn once at its offset from the client corner,
        // and the clip keeps only the part in the empty area.
        C.Draw(client.Left + bg.Left(), client.Top + bg.Top(), bmp);
    } else if (bg.Cells() != bcFixed) {
        // Normal cells only: the tiles start where the scrolling cells do.
        const bool normal = bg.Cells() == bcNormal;
        // Tiles start at the fixed boundary for bcNormal and at the client corner otherwise; with
        // a 32-pixel bitmap and a boundary at 64, tiles go to x = 64, 96 and so on.
        const int x0 = normal ? d.Horz.FixedBoundary : client.Left;
        const int y0 = normal ? d.Vert.FixedBoundary : client.Top;
        for (int y = y0; y < bottom; y += bmp.Height())
            for (int x = x0; x < client.Right; x += bmp.Width()) C.Draw(x, y, bmp);
    }
    C.RestoreDC(saved);
}
