/*
 * Checks each kind of cell graphic by adding it to cell (2, 3) of a PaintForm's grid, rendering
 * the form and reading pixel colours at positions worked out from the cell's rectangle, its inset
 * and the graphic's alignment. Most tests then remove the graphic and confirm that the cell reads
 * as empty or renders white again. Later tests check the sizes graphics report, removal by kind,
 * the reference a graphic gives, where the sort indicator stands in a merged header, and a grid
 * subclass that supplies its own image list.
 */
#include "grid/ExCGrid.h"

#include "framework/Graphics.h"

#include "IconBytes.h"
#include "PaintForm.h"

#include <gtest/gtest.h>

namespace {

using Bmp = std::unique_ptr<TBitmap>;

// Reads one pixel of a rendered bitmap through PaintForm.
TColor At(const Bmp& b, int x, int y) { return PaintForm::At(b, x, y); }

// True when no pixel inside R is inked, so the rectangle shows only the white background.
bool AllWhite(const Bmp& b, TRect R) { return !PaintForm::Inked(b, R); }

// Cell (2, 3): client 80..120 x 60..80, content 81..119 x 61..79.
const TRect Cell23 = Rect(81, 61, 119, 79);

TEST(ExGridGraphics, BitmapsStandWhereTheirAlignmentPutsThem) {
    PaintForm f;
    // The grid makes and holds this bitmap; it is sized and filled before the first Render so the
    // render paints red.
    TBitmap* b = f.g->CreateBitmap(2, 3, false, haLeft, vaTop);
    b->SetSize(8, 8);
    b->Canvas().Brush().SetColor(clRed);
    b->Canvas().FillRect(Rect(0, 0, 8, 8));
    EXPECT_TRUE(f.g->HasBitmap(2, 3));
    EXPECT_EQ(f.g->GetBitmap(2, 3), b);
    auto r = f.Render();
    // Inset by the offset less one, then one pixel in: from (83, 63).
    EXPECT_EQ(At(r, 83, 63), clRed);
    EXPECT_EQ(At(r, 90, 70), clRed);
    // The 8-pixel bitmap covers x 83..90, so x 92 lies past it and stays white.
    EXPECT_EQ(At(r, 92, 63), clWhite);

    // A caller's bitmap, right and bottom: it ends one pixel inside.
    TBitmap own(8, 8);
    own.Canvas().Brush().SetColor(clBlue);
    own.Canvas().FillRect(Rect(0, 0, 8, 8));
    // The caller's bitmap takes the cell's place; right and bottom alignment put its 8 x 8 square
    // at 109..116 x 69..76, the corners read below.
    f.g->AddBitmap(2, 3, &own, false, haRight, vaBottom);
    r = f.Render();
    EXPECT_EQ(At(r, 116, 76), clBlue);
    EXPECT_EQ(At(r, 109, 69), clBlue);
    EXPECT_EQ(At(r, 85, 65), clWhite);
    // `own` lives on the stack, so removing the graphic has to leave it to its own scope.
    f.g->RemoveBitmap(2, 3);
    EXPECT_FALSE(f.g->HasBitmap(2, 3));
    EXPECT_EQ(own.Width(), 8);  // the caller's bitmap lives on
    EXPECT_TRUE(AllWhite(f.Render(), Cell23));
}

TEST(ExGridGraphics, ProgressBarsSplitAtTheCellsValue) {
    PaintForm f;
    // Widening column 2 to 120 gives the bar enough length for the probes at 86 and 192 to fall on
    // opposite sides of a 50 split.
    f.g->SetColWidths(2, 120);
    f.g->SetCellEx(2, 3, u"50");
    // The cell's text is the bar's value, set before the bar is added.
    f.g->AddProgress(2, 3, clRed, clBlue);
    EXPECT_TRUE(f.g->HasProgress(2, 3));
    // Cell (2, 3) is now 80..200 wide. Inset 2 and the margins 2: the bar
    // covers 85..195 x 65..75, framed in gray; its value text stands in the middle.
    struct Case {
        const char16_t* value;
        TColor left, right;
    } cases[] = {{u"50", clRed, clBlue}, {u"0", clBlue, clBlue}, {u"100", clRed, clRed}, {u"250", clRed, clRed}};
    for (const Case& c : cases) {
        f.g->SetCellEx(2, 3, c.value);
        auto r = f.Render();
        // 86 is just inside the bar's left end and 192 just inside its right end; "0" leaves both
        // in the right colour, and "250" paints as "100" does.
        EXPECT_EQ(At(r, 86, 66), c.left);
        EXPECT_EQ(At(r, 192, 66), c.right);
        // x 84 falls one pixel left of the bar's 85..195, on its gray frame.
        EXPECT_EQ(At(r, 84, 70), clGray);
    }
    f.g->RemoveProgress(2, 3);
    EXPECT_FALSE(f.g->HasProgress(2, 3));
}

TEST(ExGridGraphics, ButtonsShowTheirFacePushedOrNot) {
    PaintForm f;
    f.g->AddButton(2, 3, 30, 14, u"Go", haCenter, vaCenter);
    EXPECT_TRUE(f.g->HasButton(2, 3));
    EXPECT_EQ(f.g->GetButtonText(2, 3), u"Go");
    auto normal = f.Render();
    EXPECT_FALSE(AllWhite(normal, Cell23));
    f.g->PushButton(2, 3, true);
    auto pushed = f.Render();
    // Pushing the button changes its face, so the cell's pixels differ from the unpushed render.
    EXPECT_FALSE(PaintForm::SameArea(normal, pushed, Cell23));
    f.g->SetButtonText(2, 3, u"Stop");
    EXPECT_EQ(f.g->GetButtonText(2, 3), u"Stop");
    // Removing all buttons clears the one at (2, 3), and the cell renders blank again.
    f.g->RemoveAllButtons();
    EXPECT_FALSE(f.g->HasButton(2, 3));
    EXPECT_TRUE(AllWhite(f.Render(), Cell23));
}

}  // namespace

namespace {

// Returns a W x H bitmap filled with one colour and owned by the caller.
Bmp Filled(TColor C, int W = 8, int H = 8) {
    auto b = std::make_unique<TBitmap>(W, H);
    b->Canvas().Brush().SetColor(C);
    b->Canvas().FillRect(Rect(0, 0, W, H));
    return b;
}

// A list of 8 x 8 images: red, green, blue.
struct Images {
    TImageList list{8, 8};
    Images() {
        // Loop order gives index 0 red, 1 lime and 2 blue; the data-image and multi-image tests
        // rely on these indexes.
        for (TColor c : {clRed, clLime, clBlue}) list.Add(Filled(c).get(), nullptr);
    }
};

TEST(ExGridGraphics, RadioGroupsShowTheChosenOption) {
    // Vintage items are diamonds; the chosen one carries a small one in the look's colour.
    PaintForm f;
    f.g->SetColWidths(2, 120);
    f.g->SetRowHeights(3, 80);
    // In the vintage style the chosen item's small diamond takes the look's colour, red here,
    // which the probe at each item's centre detects.
    f.g->ControlLook().ControlStyle = csVintage;
    f.g->ControlLook().Color = clRed;
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(&f.g->Font());
    // Stacked items stand one line apart, and a line is the font's "gh" height but never less than
    // 16 pixels.
    const int line = std::max(16, probe.Canvas().TextHeight(u"gh"));
    // The cell's content is 82..198 x 62..138: side by side, item i at
    // 84 + 16 (i - 1) (no texts), centred at 92; stacked, item i at 84,
    // 64 + (i - 1) lines.
    struct Case {
        bool horizontal;
        int index;
        const char16_t* text;
        int on;  // 0: none
    } cases[] = {{true, 0, u"", 1}, {true, 2, u"", 3}, {true, -1, u"", 0}, {false, 1, u"", 2},
                 {false, -1, u"B", 2}, {false, -1, u"C", 3}, {false, -1, u"b", 0}};
    // `index` is 0-based and `on` 1-based; with index -1 the cell text chooses the item, so "B"
    // marks item 2 and lower-case "b" marks none.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.index);
        // Direction 1 lays the items out side by side and 0 stacks them; each round gets a fresh
        // list, as the count of 3 at the end shows.
        TStringList* items = f.g->CreateRadio(2, 3, c.horizontal ? 1 : 0, c.index);
        // Horizontal groups get empty texts, so their items stand a plain 16 pixels apart.
        for (const char16_t* t : {u"A", u"B", u"C"}) items->Add(c.horizontal ? String() : String(t));
        f.g->SetCellEx(2, 3, c.text);
        f.g->Invalidate();
        auto r = f.Render();
        for (int i = 1; i <= 3; ++i) {
            const int x = c.horizontal ? 84 + 16 * (i - 1) : 84, y = c.horizontal ? 92 : 64 + (i - 1) * line;
            // (x + 8, y + 8) is the middle of the item's 16-pixel square, where the chosen one
            // shows its red diamond.
            const TColor mid = At(r, x + 8, y + 8);
            EXPECT_EQ(mid == clRed, i == c.on) << i;
        }
    }
    EXPECT_TRUE(f.g->IsRadio(2, 3));
    EXPECT_TRUE(f.g->SetRadioIdx(2, 3, 1));
    int index = -1;
    EXPECT_TRUE(f.g->GetRadioIdx(2, 3, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f.g->GetRadioStrings(2, 3)->Count(), 3);
    f.g->SetRadioIdx(2, 3, -1);
    // Setting the index to -1 also clears the cell's text.
    EXPECT_EQ(f.g->GetCellEx(2, 3), u"");
    f.g->RemoveRadio(2, 3);
    EXPECT_FALSE(f.g->IsRadio(2, 3));
    EXPECT_EQ(f.g->GetRadioStrings(2, 3), nullptr);
}

TEST(ExGridGraphics, PicturesFitTheirArea) {
    // A 200 x 100 picture in a 110 x 60 area with padding 10.
    TCellGraphic g;
    TPicture pic;
    pic.Bitmap().SetSize(200, 100);
    // Here CellBitmap holds the picture, CellIndex the padding and CellAngle the stretch mode.
    g.CellBitmap = &pic;
    g.CellIndex = 10;
    struct Case {
        TStretchMode mode;
        TPoint size;
    } cases[] = {{noStretch, {200, 100}},
                 {Stretch, {100, 50}},
                 {StretchWithAspectRatio, {100, 50}},
                 {Shrink, {100, 50}},
                 {ShrinkWithAspectRatio, {100, 50}}};
    // The area less the padding is 100 x 50, exactly the picture's 2:1 ratio, so every mode except
    // noStretch gives 100 x 50 and noStretch keeps 200 x 100.
    for (const Case& c : cases) {
        g.CellAngle = c.mode;
        const TPoint p = g.GetPictureSize(110, 60);
        EXPECT_EQ(p.X, c.size.X) << c.mode;
        EXPECT_EQ(p.Y, c.size.Y) << c.mode;
    }
    g.CellIndex = 0;
    g.CellAngle = ShrinkWithAspectRatio;
    // Without padding, 400 x 60 is limited by its height: 60 tall at 2:1 is 120 wide.
    EXPECT_EQ(g.GetPictureSize(400, 60).X, 120);  // bound by the height
    g.CellAngle = StretchWithAspectRatio;
    // 400 x 200 is already 2:1, so the picture fills it completely.
    EXPECT_EQ(g.GetPictureSize(400, 200).X, 400);
    EXPECT_EQ(g.GetPictureSize(400, 200).Y, 200);
    // Empties the variant so `g` no longer points at the local picture.
    g.CellBitmap = std::monostate{};
}

TEST(ExGridGraphics, PicturesAndIconsStandInTheCell) {
    PaintForm f;
    TPicture* p = f.g->CreatePicture(2, 3, false, noStretch, 0, haLeft, vaTop);
    p->Bitmap().Assign(Filled(clRed).get());
    EXPECT_TRUE(f.g->HasPicture(2, 3));
    auto r = f.Render();
    EXPECT_EQ(At(r, 83, 63), clRed);
    EXPECT_EQ(At(r, 90, 70), clRed);
    // The red 8 x 8 picture covers 83..90 x 63..70, so (100, 74) stays white.
    EXPECT_EQ(At(r, 100, 74), clWhite);
    // Stretched over the content less one pixel: 83 .. 117 x 63 .. 77.
    TPicture own;
    own.Bitmap().Assign(Filled(clBlue).get());
    f.g->AddPicture(2, 3, &own, false, Stretch, 0, haLeft, vaTop);
    r = f.Render();
    EXPECT_EQ(At(r, 83, 63), clBlue);
    EXPECT_EQ(At(r, 116, 76), clBlue);
    f.g->RemovePicture(2, 3);
    EXPECT_FALSE(f.g->HasPicture(2, 3));
    EXPECT_EQ(own.Width(), 8);

    TIcon* icon = f.g->CreateIcon(2, 3, haRight, vaBottom);
    // The icon is loaded as file bytes in one colour; bottom-right alignment puts its last pixel
    // at (116, 76).
    icon->LoadFromBytes(IconFile(clLime));
    r = f.Render();
    EXPECT_EQ(At(r, 116, 76), clLime);
    EXPECT_EQ(At(r, 85, 65), clWhite);
    f.g->RemoveIcon(2, 3);
    // After the icon goes, the cell reports no graphic of any kind.
    EXPECT_EQ(f.g->GetCellType(2, 3), ctEmpty);
    EXPECT_TRUE(AllWhite(f.Render(), Cell23));
}

TEST(ExGridGraphics, DataImagesShowTheImageTheValueNames) {
    PaintForm f;
    Images images;
    f.g->AddDataImage(2, 3, 1, haLeft, vaTop);
    // Without a grid image list the add does nothing.
    EXPECT_FALSE(f.g->HasDataImage(2, 3));  // no list yet
    f.g->SetGridImages(&images.list);
    f.g->AddDataImage(2, 3, 1, haLeft, vaTop);
    EXPECT_TRUE(f.g->HasDataImage(2, 3));
    // The add writes the image index as the cell's text, and later text changes choose the image.
    EXPECT_EQ(f.g->GetCellEx(2, 3), u"1");
    struct Case {
        const char16_t* value;
        TColor shown;
    } cases[] = {{u"1", clLime}, {u"0", clRed}, {u"2", clBlue}, {u"3", clWhite}, {u"x", clWhite}};
    // "3" is past the list's last index and "x" is not a number, so both show nothing and the
    // probe reads white.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        f.g->SetCellEx(2, 3, c.value);
        EXPECT_EQ(At(f.Render(), 86, 66), c.shown);
    }
    f.g->RemoveDataImage(2, 3);
    EXPECT_FALSE(f.g->HasDataImage(2, 3));
    // Removing the data image also clears the cell's text.
    EXPECT_EQ(f.g->GetCellEx(2, 3), u"");
    f.g->SetCellEx(2, 4, u"keep");
    f.g->RemoveDataImage(2, 4);  // the text goes whatever the cell holds
    EXPECT_EQ(f.g->GetCellEx(2, 4), u"");
    f.g->SetGridImages(nullptr);
}

TEST(ExGridGraphics, SeveralImagesStandSideBySideOrStacked) {
    PaintForm f;
    Images images;
    f.g->SetGridImages(&images.list);
    // A 30-pixel row leaves room for two 8-pixel images stacked from y 63.
    f.g->SetRowHeights(3, 30);
    struct Case {
        int dir;
        TPoint second;
    } cases[] = {{0, {91, 63}}, {1, {83, 71}}};
    // Side by side, the second image starts at 83 + 8 = 91; stacked, it starts at 63 + 8 = 71.
    for (const Case& c : cases) {
        f.g->AddMultiImage(2, 3, c.dir, haLeft, vaTop);
        // The images to show are added to the list the cell returns, after the graphic is made.
        TIntList* l = f.g->GetCellImages(2, 3);
        ASSERT_NE(l, nullptr);
        l->Add(0);
        l->Add(2);
        auto r = f.Render();
        EXPECT_EQ(At(r, 83, 63), clRed);
        EXPECT_EQ(At(r, c.second.X, c.second.Y), clBlue);
        EXPECT_EQ(At(r, c.second.X + 7, c.second.Y + 7), clBlue);
    }
    f.g->RemoveMultiImage(2, 3);
    EXPECT_EQ(f.g->GetCellImages(2, 3), nullptr);
    f.g->SetGridImages(nullptr);
}

TEST(ExGridGraphics, IndicatorsShowTheCellsValue) {
    PaintForm f;
    f.g->SetColWidths(2, 120);
    f.g->SetRowHeights(3, 30);
    // Cell (2, 3) is 80..200 x 60..90.
    f.g->AddRangeIndicator(2, 3, 100, clRed, clBlue, false);
    struct Case {
        const char16_t* value;
        TColor left, right;
    };
    // Each value shows Left at x = L and Right at x = R of the cell's middle line.
    auto check = [&](std::initializer_list<Case> Cases, int L, int R) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(int(&c - Cases.begin()));
            f.g->SetCellEx(2, 3, c.value);
            auto r = f.Render();
            EXPECT_EQ(At(r, L, 75), c.left);
            EXPECT_EQ(At(r, R, 75), c.right);
        }
    };
    // "-500" reads as "-100" does: past the range the indicator still reaches the left probe.
    check({{u"-100", clRed, clWhite}, {u"50", clWhite, clBlue}, {u"0", clWhite, clWhite}, {u"-500", clRed, clWhite}},
          100, 160);
    f.g->RemoveRangeIndicator(2, 3);

    // The styled bar: done in the first level's colour, the rest in the cell's.
    f.g->AddExProgress(2, 3, 0, 200);
    TGridProgressAppearance look;
    look.SetShowPercentage(false);
    look.SetShowGradient(false);
    look.SetLevel2Color(clFuchsia);
    f.g->SetProgressAppearance(look);
    // Past the second level the whole bar takes the last level's colour; the
    // distance from the minimum counts, below it too.
    check({{u"100", clLime, clWhite}, {u"300", clRed, clRed}, {u"-100", clLime, clWhite}, {u"0", clWhite, clWhite}},
          90, 185);
    f.g->AddExProgress(2, 3, 5, 5);  // no span: nothing done, no fault
    f.g->SetCellEx(2, 3, u"5");
    EXPECT_EQ(At(f.Render(), 90, 75), clWhite);
    f.g->RemoveExProgress(2, 3);

    // The pie fills from twelve o'clock clockwise: 20 x 20 at (83, 63).
    f.g->AddProgressPie(2, 3, clRed, 50);
    auto r = f.Render();
    // The pie is centred at (93, 73); at 50 it fills the right half, so 97 is red and 89 is not.
    EXPECT_EQ(At(r, 97, 73), clRed);
    EXPECT_NE(At(r, 89, 73), clRed);
    f.g->SetProgressPie(2, 3, 0);
    EXPECT_NE(At(f.Render(), 97, 73), clRed);
    f.g->RemoveProgressPie(2, 3);
    EXPECT_EQ(f.g->GetCellType(2, 3), ctEmpty);
}

TEST(ExGridGraphics, ShapesAndRatings) {
    PaintForm f;
    f.g->SetColWidths(2, 120);
    f.g->SetRowHeights(3, 30);
    // A square of the row height less twice the offset: 26, drawn 25 wide at (83, 63).
    f.g->AddShape(2, 3, csRectangle, clRed, clBlue, haLeft, vaTop);
    EXPECT_EQ(f.g->GetShapeColor(2, 3), clRed);
    auto r = f.Render();
    EXPECT_EQ(At(r, 95, 75), clRed);
    EXPECT_EQ(At(r, 84, 75), clBlue);
    f.g->SetShapeColor(2, 3, clLime);
    // The colour change shows only after the grid is invalidated.
    f.g->Invalidate();
    EXPECT_EQ(At(f.Render(), 95, 75), clLime);
    f.g->RemoveShape(2, 3);
    // With no shape, the colour query returns clNone.
    EXPECT_EQ(f.g->GetShapeColor(2, 3), clNone);

    // Five stars 18 apart from (82, 63); 3.7 counts as 3.5.
    f.g->AddRating(2, 3, 5, clRed, clSilver);
    EXPECT_TRUE(f.g->HasRating(2, 3));
    f.g->SetCellEx(2, 3, u"3.7");
    r = f.Render();
    for (int i = 1; i <= 5; ++i) {
        const int x = 82 + (i - 1) * 18;
        // x + 10 falls in a star's right half and x + 6 in its left half; at 3.5 star 4 is red on
        // its left only, so at x 136 pixel 142 is red and 146 silver.
        EXPECT_EQ(At(r, x + 10, 63 + 9), i <= 3 ? clRed : clSilver) << i;
        EXPECT_EQ(At(r, x + 6, 63 + 9), i <= 4 ? clRed : clSilver) << i;
    }
    f.g->RemoveRating(2, 3);
    EXPECT_FALSE(f.g->HasRating(2, 3));
}

// Fills its rectangle and keeps what it was given.
struct Swatch : IGridCellGraphic {
    // Records the rectangle and cell it was given, fills them fuchsia and reports no size of its
    // own.
    TRect drawn{};
    int col = -1, row = -1;
    void Draw(TCanvas& C, const TRect& R, int ACol, int ARow, bool, TExStringGrid*) override {
        drawn = R, col = ACol, row = ARow;
        C.Brush().SetColor(clFuchsia);
        C.FillRect(R);
    }
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
};

TEST(ExGridGraphics, ObjectsPaintTheirCells) {
    PaintForm f;
    Swatch s;
    f.g->AddInterfacedCell(2, 3, &s);
    EXPECT_EQ(f.g->GetInterfacedCell(2, 3), &s);
    auto r = f.Render();
    EXPECT_EQ(s.col, 2);
    EXPECT_EQ(s.row, 3);
    // The rectangle passed to Draw starts at the cell's client corner (80, 60), not at the inset
    // content.
    EXPECT_EQ(s.drawn.Left, 80);
    EXPECT_EQ(s.drawn.Top, 60);
    EXPECT_EQ(At(r, 85, 65), clFuchsia);
    f.g->RemoveInterfacedCell(2, 3);
    EXPECT_EQ(f.g->GetInterfacedCell(2, 3), nullptr);
}

TEST(ExGridGraphics, ExpandButtonsPointTheWayTheyWork) {
    PaintForm f;
    f.g->SetCellEx(2, 3, u"text");
    f.g->AddExpand(2, 3, 60);
    TCellGraphic* g = f.g->GetCellGraphic(2, 3);
    // AddExpand(60) keeps the row's current 20-pixel height in CellIndex, to return to when the
    // cell closes.
    EXPECT_EQ(g->CellIndex, 20);  // the height to return to
    const TRect b = f.g->GetExpandButtonRect(2, 3);
    EXPECT_EQ(b.Left, 107);
    EXPECT_EQ(b.Top, 62);
    EXPECT_EQ(b.Right, 118);
    EXPECT_EQ(b.Bottom, 73);
    // A cell without an expand button gives an empty rectangle.
    EXPECT_EQ(f.g->GetExpandButtonRect(2, 4).Right, 0);
    auto closed = f.Render();
    EXPECT_TRUE(PaintForm::Inked(closed, b));
    EXPECT_TRUE(PaintForm::Inked(closed, Rect(82, 62, 100, 78)));  // the text stays
    // Setting the flag directly and invalidating redraws the button with a different face.
    g->CellExpanded = true;
    f.g->Invalidate();
    EXPECT_FALSE(PaintForm::SameArea(closed, f.Render(), b));
}

TEST(ExGridGraphics, GraphicsTellTheRoomTheyTake) {
    PaintForm f;
    Images images;
    f.g->SetGridImages(&images.list);
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(&f.g->Font());
    // A stacked radio's width is its widest option's text plus 12 pixels.
    const int th = probe.Canvas().TextHeight(u"gh"), wide = probe.Canvas().TextWidth(u"Longer") + 12;
    TStringList options;
    for (const char16_t* t : {u"A", u"Longer", u"B"}) options.Add(t);
    TPicture pic;
    pic.Bitmap().SetSize(200, 100);
    struct Case {
        const char* what;
        std::function<void()> add;
        const char16_t* text;
        TPoint size;
    } cases[] = {
        {"bitmap", [&] { f.g->CreateBitmap(2, 3, false, haLeft, vaTop)->SetSize(9, 7); }, u"", {9, 7}},
        {"bitmap beside text", [&] { f.g->CreateBitmap(2, 3, false, haLeft, vaTop)->SetSize(9, 7); }, u"x",
         {0, 0}},
        {"image", [&] { f.g->AddImageIdx(2, 3, 0, haLeft, vaTop); }, u"", {8, 8}},
        {"stacked radio", [&] { f.g->AddRadio(2, 3, 0, 0, &options); }, u"", {wide, std::max(16, th) * 3}},
        {"pie", [&] { f.g->AddProgressPie(2, 3, clRed, 5); }, u"x", {20, 20}},
        {"rating", [&] { f.g->AddRating(2, 3, 5, clRed, clSilver); }, u"3", {90, 16}},
        {"button", [&] { f.g->AddButton(2, 3, 30, 14, u"Go", haLeft, vaTop); }, u"", {30, 14}},
        {"button beside text", [&] { f.g->AddButton(2, 3, 30, 14, u"Go", haLeft, vaTop); }, u"x", {30, 0}},
        // The cell is 40 x 20: the area is 35 x 15, the picture fits it.
        {"picture", [&] { f.g->AddPicture(2, 3, &pic, false, StretchWithAspectRatio, 0, haLeft, vaTop); },
         u"", {30, 15}},
        {"stacked images",
         [&] {
             f.g->AddMultiImage(2, 3, 1, haLeft, vaTop);
             f.g->GetCellImages(2, 3)->Add(0);
             f.g->GetCellImages(2, 3)->Add(1);
         },
         u"", {8, 16}},
        {"progress", [&] { f.g->AddProgress(2, 3, clRed, clBlue); }, u"5", {0, 0}},
    };
    // Each case sets the text before adding its graphic; with text beside them, a bitmap and a
    // progress bar report 0 x 0 and a button only its width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.g->SetCellEx(2, 3, c.text);
        c.add();
        const TPoint p = f.g->GetCellGraphicSize(2, 3);
        EXPECT_EQ(p.X, c.size.X);
        EXPECT_EQ(p.Y, c.size.Y);
    }
    f.g->RemoveProgress(2, 3);
    // After the last graphic goes, the cell reports no width.
    EXPECT_EQ(f.g->GetCellGraphicSize(2, 3).X, 0);
    f.g->SetGridImages(nullptr);
}

// A grid whose image-list cells draw from a list of their own.
class OwnListGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    TImageList* Own = nullptr;
    // Image-list cells draw from the list this returns, not from the grid's images.
    TImageList* GetCellImageList() override { return Own; }
};

TEST(ExGridGraphics, GraphicsGoByKindAndAnswerWhetherTheyWent) {
    PaintForm f;
    TExColumnGrid& g = *f.g;
    // On an empty cell there is nothing to remove, so the call answers false.
    EXPECT_FALSE(g.RemoveCellGraphic(2, 3));
    g.AddComment(2, 3, u"note");
    // Asking for the wrong kind leaves the comment in place and answers false.
    EXPECT_FALSE(g.RemoveCellGraphicOfType(2, 3, ctButton));
    EXPECT_TRUE(g.HasGraphicOfKinds(2, 3, {ctComment}));
    EXPECT_TRUE(g.RemoveCellGraphicOfType(2, 3, ctComment));
    EXPECT_EQ(g.GetCellType(2, 3), ctEmpty);
    g.AddButton(2, 3, 20, 10, u"Go", haLeft, vaTop);
    EXPECT_TRUE(g.RemoveCellGraphic(2, 3));
    EXPECT_FALSE(g.HasButton(2, 3));
    // The row check boxes of column 0 are the grid's own and never go.
    g.MouseActions().SetHotmailRowSelect(true);
    EXPECT_EQ(g.GetCellType(0, 2), ctRowCheckBox);
    EXPECT_FALSE(g.RemoveCellGraphicOfType(0, 2, ctRowCheckBox));
    EXPECT_EQ(g.GetCellType(0, 2), ctRowCheckBox);
}

TEST(ExGridGraphics, APictureIsKnownByItsObjectOrImage) {
    TExStringGrid g(nullptr);
    TImageList images(8, 8);
    g.SetGridImages(&images);
    // The reference is the image index for an image-list cell, the bitmap's address for a bitmap,
    // and -1 for an empty cell or a comment.
    EXPECT_EQ(g.CellGraphicRef(1, 1), -1);
    g.AddImageIdx(1, 1, 3, haLeft, vaTop);
    EXPECT_EQ(g.CellGraphicRef(1, 1), 3);
    TBitmap* b = g.CreateBitmap(2, 2, false, haLeft, vaTop);
    EXPECT_EQ(g.CellGraphicRef(2, 2), std::intptr_t(b));
    g.AddComment(3, 3, u"x");
    EXPECT_EQ(g.CellGraphicRef(3, 3), -1);
}

TEST(ExGridGraphics, TheSortIndicatorRowCountsAtTheBottomOfAMergedHeader) {
    TExStringGrid g(nullptr);
    g.SetFixedRows(2);
    g.SortSettings().SetShow(true);
    // The indicator goes on the second of the two fixed rows.
    g.SortSettings().SetRow(1);
    EXPECT_FALSE(g.ShowsSortIndicator(2, 0));
    EXPECT_TRUE(g.ShowsSortIndicator(2, 1));
    // Merging rows 0..1 of column 2 makes the merged cell's top row 0 show the indicator of its
    // bottom row.
    g.MergeCells(2, 0, 1, 2);
    EXPECT_TRUE(g.ShowsSortIndicator(2, 0));
    g.SortSettings().SetShow(false);
    EXPECT_FALSE(g.ShowsSortIndicator(2, 0));
    g.SortSettings().SetShow(true);
    // With two fixed rows, three rows leave one data row, so the indicator is hidden even though
    // it is turned on.
    g.SetRowCount(3);  // one data row: no sorting to show
    EXPECT_FALSE(g.ShowsSortIndicator(3, 1));
}

TEST(ExGridGraphics, ImageListCellsDrawFromTheGridsListHook) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* g = new OwnListGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 300, 200);
    // No scroll bars and a white grid keep the cell's pixels down to the image alone.
    g->SetScrollBars(ssNone);
    g->SetColor(clWhite);
    form.Show();
    // The grid's list holds red and the override's list holds blue, so the colour in the cell
    // shows which list was drawn from.
    TImageList grids(8, 8), own(8, 8);
    TBitmap red(8, 8), blue(8, 8);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect(Rect(0, 0, 8, 8));
    blue.Canvas().Brush().SetColor(clBlue);
    blue.Canvas().FillRect(Rect(0, 0, 8, 8));
    grids.Add(&red, nullptr);
    own.Add(&blue, nullptr);
    g->SetGridImages(&grids);
    g->Own = &own;
    g->AddImageIdx(2, 2, 0, haLeft, vaTop);
    const TRect r = g->CellRect(2, 2);
    auto shot = std::make_unique<TBitmap>();
    RenderControlToBitmap(g, *shot);
    // Blue without red shows the cell drew from the override's list.
    EXPECT_TRUE(PaintForm::AnyPixel(shot, r, [](TColor c) { return c == clBlue; }));
    EXPECT_FALSE(PaintForm::AnyPixel(shot, r, [](TColor c) { return c == clRed; }));
}

}  // namespace
