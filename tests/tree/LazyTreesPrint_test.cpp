// Painting the tree off screen: printing to a PDF file page by page, the
// picture of the selected nodes for a drag, and the translucent picture that
// follows the mouse over a copy of the screen.

#include "tree/LazyTrees.h"

#include "framework/DataTransfer.h"
#include "framework/Forms.h"
#include "framework/Printers.h"
#include "framework/Themes.h"
#include "framework/Windows.h"
#include "support/PdfPages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Fixture: a classic-rendered, borderless, scrollbar-free aqua tree of Nodes roots filling 300 by
// 200 of a white 400 by 300 form. Its destructor switches the renderer back to styled, so each
// test leaves the theme as it found it.
struct PaintedTree {
    explicit PaintedTree(int Nodes = 6) {
        SetThemeRenderer(trClassic);
        form.SetBounds(40, 40, 400, 300);
        form.SetColor(clWhite);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 300, 200);
        tree->SetBorderStyle(TBaseLazyTree::bsNone);
        tree->ScrollBarOptions().SetScrollBars(ssNone);
        tree->SetColor(clAqua);
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        // The text is the node's index as a single character after "Node ", so index 2 reads "Node
        // 2". Only indices 0 to 9 give a digit.
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
            Text = S("Node ") + String(1, char16_t(u'0' + Node->Index));
        };
        tree->SetRootNodeCount(Cardinal(Nodes));
        form.Show();
    }
    ~PaintedTree() { SetThemeRenderer(trStyled); }
    PLazyNode Node(int I) {
        PLazyNode Run = tree->GetFirst();
        while (I-- > 0) Run = tree->GetNext(Run);
        return Run;
    }
    TForm form{nullptr};
    // The tree is created with the form as its owner and parent, and is never deleted here.
    TLazyStringTree* tree;
};

// Binary mode keeps the PDF bytes unchanged for the page count that follows.
std::string ReadAll(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

int PdfPages(const std::string& Pdf) { return PdfPageObjects(Pdf); }

// Screen pixels of a page as the tree prints them: the printer's page over the scale of its font.
TSize PageInTreePixels(TBaseLazyTree& Tree, const std::string& File) {
    // The document is begun so that the printer's canvas takes the tree's font before any text is
    // measured. Abort then drops the probe document without producing a page.
    TPrinter P;
    P.SetOutputFileName(S(File));
    P.BeginDoc();
    P.Canvas().Font().Assign(&Tree.Font());
    TBitmap B;
    B.SetSize(1, 1);
    B.Canvas().Font().Assign(&Tree.Font());
    // The scale is the printer's text height over the screen's for the same font. With 50 and 10,
    // the scale is 5, and a 4000-pixel-wide page becomes 800 tree pixels.
    const double Scale = double(P.Canvas().TextHeight(u"Tj")) / B.Canvas().TextHeight(u"Tj");
    const TSize Result{int(std::nearbyint(P.PageWidth() / Scale)), int(std::nearbyint(P.PageHeight() / Scale))};
    P.Abort();
    return Result;
}

struct Rgb {
    int R, G, B;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& O, const Rgb& C) { return O << C.R << "," << C.G << "," << C.B; }
// TColor keeps red in its low byte, then green, then blue. So 0x00FF0000 gives {0, 0, 255}.
Rgb RgbOf(TColor C) { return {C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF}; }

Rgb ScreenPixel(TPoint P) {
    TBitmap Shot;
    // Captures one screen pixel into a 1 by 1 bitmap and reads it back.
    CaptureScreen(TRect{P.X, P.Y, P.X + 1, P.Y + 1}, Shot);
    return RgbOf(Shot.Canvas().Pixels(0, 0));
}

}  // namespace

TEST(LazyTreesPrint, WholePagesAndTheTreeLooksAsBefore) {
    TempDir Tmp;
    PaintedTree f(3);
    f.tree->Header().Columns().Add();
    f.tree->Font().SetName(S("Arial"));
    const TSize Page = PageInTreePixels(*f.tree, Tmp.file("probe.pdf"));
    ASSERT_GT(Page.cx, 100);
    // Columns as wide as two pages, then two and a half; rows far below one page.
    const struct {
        int Width;
        int Pages;
    } Cases[] = {{2 * Page.cx, 2}, {2 * Page.cx + Page.cx / 2, 3}, {Page.cx - 10, 1}};
    // A column twice the page width needs 2 pages. Adding half a page more starts a third. Ten
    // pixels short of one page fits on a single page.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Width);
        // The maximum is raised before the width is set. The assertion then confirms that the
        // canvas ends exactly at the column's width.
        f.tree->Header().Columns()[0]->SetMaxWidth(100000);
        f.tree->Header().Columns()[0]->SetWidth(C.Width);
        ASSERT_EQ(f.tree->GetTreeRect().Right, C.Width);
        const TColor Color = f.tree->Color();
        const std::string File = Tmp.file("tree" + std::to_string(C.Width) + ".pdf");
        TPrinter Printer;
        Printer.SetOutputFileName(S(File));
        // Printing must finish its document, count its pages both in the printer and in the file,
        // and leave the tree's colour and font as they were.
        f.tree->Print(&Printer, true);
        EXPECT_FALSE(Printer.Printing());
        EXPECT_EQ(Printer.PageNumber(), C.Pages);
        EXPECT_EQ(PdfPages(ReadAll(File)), C.Pages);
        EXPECT_EQ(f.tree->Color(), Color);
        EXPECT_EQ(f.tree->Font().Name(), S("Arial"));
    }
    f.tree->Print(nullptr, true);  // no printer: nothing
}

TEST(LazyTreesPrint, PrintedTreeShowsNoSelectionOnWhite) {
    PaintedTree f(3);
    f.tree->SetSelected(f.Node(0), true);
    f.tree->SetFocusedNode(f.Node(0));
    TBitmap Image;
    Image.SetSize(300, 100);
    f.tree->SetColor(clWhite);
    // Painted with grid lines only, the selected, focused row is painted without selection. Adding
    // poDrawSelection below is what colours it.
    f.tree->PaintTree(Image.Canvas(), TRect{0, 0, 300, 100}, TPoint{0, 0}, {poGridLines});
    const TRect Text = f.tree->GetDisplayRect(f.Node(0), true);
    // The text's own pixels aside, the selected row keeps the background.
    EXPECT_EQ(RgbOf(Image.Canvas().Pixels(Text.Right - 1, Text.Top + 1)), RgbOf(clWhite));
    f.tree->PaintTree(Image.Canvas(), TRect{0, 0, 300, 100}, TPoint{0, 0}, {poDrawSelection});
    EXPECT_NE(RgbOf(Image.Canvas().Pixels(Text.Right - 1, Text.Top + 1)), RgbOf(clWhite));
}

TEST(LazyTreesDragPicture, SelectedNodesAroundTheHotSpot) {
    PaintedTree f(6);
    f.tree->DragWidth = 100;
    f.tree->DragHeight = 60;
    f.tree->SetSelected(f.Node(0), true);
    f.tree->SetSelected(f.Node(2), true);
    auto Data = std::make_shared<TDataObject>();
    // Near the canvas's corner: the picture keeps the hot spot at its centre.
    const TRect Row0 = f.tree->GetDisplayRect(f.Node(0), true);
    const TPoint Hot{40, 5};
    // The hot spot lies near the canvas's top-left, so part of the 100 by 60 picture covers space
    // above the tree.
    f.tree->PrepareDragImage(Hot, Data);
    const TLTDragImage& D = f.tree->DragImage();
    EXPECT_EQ(D.States(), TLTDragImageStates{disSystemSupport});
    EXPECT_FALSE(D.Visible());
    const TBitmap& Picture = D.SystemPicture();
    ASSERT_EQ(Picture.Width(), 100);
    ASSERT_EQ(Picture.Height(), 60);
    TBitmap Copy;
    Copy.Assign(&Picture);
    // Maps a tree point to the picture by putting the hot spot at the picture's centre. Tree point
    // (40, 5) lands at (50, 30), and picture pixel (5, 5) stands for tree point (-5, -20).
    auto At = [&](int X, int Y) { return RgbOf(Copy.Canvas().Pixels(X - Hot.X + 50, Y - Hot.Y + 30)); };
    const Rgb Back = RgbOf(clAqua), Selection = RgbOf(ColorToRGB(f.tree->Colors().GetColor(TLTColors::UnfocusedSelectionColor)));
    EXPECT_EQ(RgbOf(Copy.Canvas().Pixels(5, 5)), Back) << "above the canvas: background";
    EXPECT_EQ(At(Row0.Right - 2, Row0.Top + 1), Selection) << "the selected node";
    const TRect Row1 = f.tree->GetDisplayRect(f.Node(1), true);
    EXPECT_EQ(At(Row1.Right - 2, Row1.Top + 1), Back) << "an unselected node is left out";

    // With no image kind, a fresh preparation after EndDrag leaves the drag image without any
    // state.
    f.tree->DragImageKind = diNoImage;
    f.tree->DragImage().EndDrag();
    f.tree->PrepareDragImage(Hot, Data);
    EXPECT_TRUE(f.tree->DragImage().States().Empty());
}

TEST(LazyTreesDragPicture, BlendedOverTheScreenAndFollowingTheMouse) {
    // The tree has no nodes. The image under test is driven directly rather than through the
    // tree's drag.
    PaintedTree f(0);
    TLTDragImage D(f.tree);
    D.Fade = true;
    D.Transparency = 200;
    TBitmap Red;
    Red.SetPixelFormat(pf32bit);
    Red.SetSize(64, 48);
    Red.Canvas().Brush().SetColor(clRed);
    Red.Canvas().FillRect(TRect{0, 0, 64, 48});
    Red.Canvas().Brush().SetColor(clBlue);
    // The blue band covers x 0 to 29 and y 20 to 27, so the offset (29, 24) checked later falls
    // inside it.
    Red.Canvas().FillRect(TRect{0, 20, 30, 28});  // the key colour: see-through
    const TPoint Origin = f.form.ClientToScreen(TPoint{0, 0});
    // Client x 320 lies beyond the tree's 300 pixels, over the form's white.
    const TPoint Where{Origin.X + 320, Origin.Y + 100};  // over the form's white area
    D.ColorKey = clBlue;
    D.EndDrag();  // never prepared: harmless
    // The hot spot passed is the image's centre, 32 by 24 in from Where.
    D.PrepareDrag(Red, Where, TPoint{Where.X + 32, Where.Y + 24}, nullptr);
    EXPECT_EQ(D.GetDragImageRect(), TRect{}) << "prepared but hidden";
    D.ShowDragImage();
    ASSERT_TRUE(D.Visible());
    EXPECT_EQ(D.GetDragImageRect(), (TRect{Where.X, Where.Y, Where.X + 64, Where.Y + 48}));
    // Centre: alpha 255 scaled by 200; corner: Round(255 * exp(-8 * 0.625)) = 2, scaled to 1.
    EXPECT_EQ(ScreenPixel(TPoint{Where.X + 32, Where.Y + 24}), (Rgb{255, 56, 56}));
    EXPECT_EQ(ScreenPixel(TPoint{Where.X, Where.Y}), (Rgb{255, 254, 254}));
    EXPECT_EQ(ScreenPixel(TPoint{Where.X + 29, Where.Y + 24}), (Rgb{255, 255, 255})) << "keyed pixels";

    D.MoveRestriction = dmrHorizontalOnly;
    const TPoint Last{Where.X + 32, Where.Y + 24};
    // Moving only vertically under a horizontal-only restriction is refused, and the top edge
    // stays put.
    EXPECT_FALSE(D.WillMove(TPoint{Last.X, Last.Y + 30}));
    EXPECT_FALSE(D.DragTo(TPoint{Last.X, Last.Y + 30}, false));
    EXPECT_EQ(D.GetDragImageRect().Top, Where.Y);
    EXPECT_TRUE(D.WillMove(TPoint{Last.X - 100, Last.Y}));
    EXPECT_TRUE(D.DragTo(TPoint{Last.X - 100, Last.Y}, false));
    EXPECT_EQ(D.GetDragImageRect().Left, Where.X - 100);
    // The old place shows the screen again, the new one the picture read over the tree.
    EXPECT_EQ(ScreenPixel(TPoint{Where.X + 32, Where.Y + 24}), (Rgb{255, 255, 255}));
    // Where.X - 68 is the image's new centre, 100 pixels left of the old one, at client x 252,
    // inside the tree's aqua.
    EXPECT_EQ(ScreenPixel(TPoint{Where.X - 68, Where.Y + 24}), (Rgb{198, 56, 56})) << "red over aqua";
    D.HideDragImage();
    // Once hidden, no point counts as a move, and the captured screen shows the tree again.
    EXPECT_FALSE(D.WillMove(TPoint{0, 0}));
    EXPECT_EQ(ScreenPixel(TPoint{Where.X - 68, Where.Y + 24}), RgbOf(clAqua));
    D.EndDrag();
    // EndDrag clears every state, whether or not the image was shown.
    EXPECT_TRUE(D.States().Empty());
}
