// Fitting texts into widths, measured in the canvas font.

#include "tree/LazyTrees.Utils.h"
#include "tree/LazyTrees.h"

#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/Resources.h"
#include "framework/SysUtils.h"
#include "framework/Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A shared fixture for measuring text: a 1 x 1 bitmap whose canvas uses a size-10 font. The widths
// of "0" and "..." are taken once, so each case can state its widths in terms of them rather than
// in pixel counts that change with the font.
struct Measured {
    Measured() {
        Bitmap.SetSize(1, 1);
        // The font is set before either width is measured. Digit, Dots and every width a case
        // later takes through Canvas() all come from this one font.
        Canvas().Font().SetSize(10);
        // Digit serves two purposes: a half-digit margin in the wrapping cases, and the unit of
        // the measured rectangle's width further down.
        Digit = Canvas().TextWidth(S("0"));
        Dots = Canvas().TextWidth(S("..."));
    }
    // Returns the bitmap's own canvas by reference, so the font set in the constructor is the one
    // every caller measures with.
    TCanvas& Canvas() { return Bitmap.Canvas(); }
    TBitmap Bitmap;
    int Digit = 0, Dots = 0;
};

}  // namespace

TEST(LazyTreesUtils, ShortenToWidthKeepsTheLongestPrefixThatFitsWithTheEllipsis) {
    Measured M;
    const String Text = S("abcdef");
    // W(N) is the width of the first N characters; W(2), for example, measures "ab". The cases
    // build their widths from it and from Dots.
    auto W = [&](int N) { return M.Canvas().TextWidth(Text.substr(0, N)); };
    // A prefix is kept only if it fits together with the ellipsis: W(2) + Dots keeps "ab...", and
    // one pixel less drops to "a...". Dots + 1 still returns a bare "...", while exactly Dots
    // returns "", so the ellipsis alone needs a pixel to spare. Zero and negative widths give "".
    // An EllipsisWidth of 0 makes the function measure "..." itself, while a given 5 is used as it
    // stands.
    struct Case {
        int Width, EllipsisWidth;
        const char* Expected;
    } Cases[] = {
        {0, 0, ""},
        {-5, 0, ""},
        {W(6) + M.Dots, 0, "abcdef"},
        {W(2) + M.Dots, 0, "ab..."},
        {W(2) + M.Dots - 1, 0, "a..."},
        {M.Dots + 1, 0, "..."},
        {M.Dots, 0, ""},  // no room beyond the ellipsis
        {W(2) + 5, 5, "ab..."},  // the given ellipsis width is trusted
    };
    // Each failure reports the case's Width, which is the value that tells the cases apart in the
    // output.
    for (const Case& c : Cases)
        EXPECT_EQ(ShortenToWidth(M.Canvas(), Text, c.Width, c.EllipsisWidth), S(c.Expected)) << c.Width;
    // A text that fits only without the ellipsis is still shortened.
    String Cut = ShortenToWidth(M.Canvas(), Text, W(6), 0);
    // W(6) is exactly the full text's width and leaves no room for the ellipsis, so characters
    // must go. A size below Text.size() + 3 means at least one of the six letters was dropped.
    EXPECT_LT(Cut.size(), Text.size() + 3);
    EXPECT_EQ(Cut.substr(Cut.size() - 3), S("..."));
    // An empty text stays empty even with 100 pixels to spare; no ellipsis is added to nothing.
    EXPECT_EQ(ShortenToWidth(M.Canvas(), S(""), 100, 0), S(""));
}

TEST(LazyTreesUtils, WrapToWidthBreaksAtBlanksAndCutsLongWords) {
    Measured M;
    // Leading and trailing blanks are dropped, and lines break at blanks. A word wider than the
    // line is cut at the last character that fits. RightToLeft reverses the order of the lines,
    // and a cut word is split from its end, so "0123456789" at four digits gives "6789", "2345",
    // "01". Of two blanks at a break, the first stays on the line ("11 "). Blanks alone give "",
    // and a width of 0 puts one character on each line.
    struct Case {
        const char* Text;
        int Chars;
        bool RightToLeft;
        const char* Expected;
    } Cases[] = {
        {"  111 222 33333  ", 7, false, "111 222\n33333"},
        {"111 222 33333", 7, true, "33333\n111 222"},
        {"0123456789", 4, false, "0123\n4567\n89"},
        {"0123456789", 4, true, "6789\n2345\n01"},
        {"11  22", 3, false, "11 \n22"},
        {"\t ", 10, false, ""},
        {"wide", 0, false, "w\ni\nd\ne"},
    };
    for (const Case& c : Cases) {
        // Room for Chars digits (all digits are equally wide) and not one more.
        int Width = c.Chars == 0 ? 0 : M.Canvas().TextWidth(String(c.Chars, u'0')) + M.Digit / 2;
        // Width is Chars digits plus half a digit: Chars 7 leaves room for seven digits but not
        // eight. Chars 0 gives a width of exactly 0. Only the width varies; the height of 100 is
        // the same in every case.
        TRect Bounds{0, 0, Width, 100};
        // A failure prints the input text, which identifies the case.
        EXPECT_EQ(WrapToWidth(M.Canvas(), S(c.Text), Bounds, c.RightToLeft), S(c.Expected)) << c.Text;
    }
}

namespace {

// A one-row 32-bit bitmap with its pixels as B, G, R, A bytes.
struct Row32 {
    // Copies the given pixels in order into the single row, four bytes each, so a case states
    // exactly the bytes BlendPixels will read. Pixels.size() sets the width.
    explicit Row32(std::vector<std::array<Byte, 4>> Pixels) {
        // The format is set before sizing so the row is laid out as 4 bytes per pixel. Both the
        // byte copy below and operator[] assume that layout.
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(int(Pixels.size()), 1);
        Byte* P = static_cast<Byte*>(Bitmap.ScanLine(0));
        for (const auto& Pixel : Pixels)
            for (Byte B : Pixel) *P++ = B;
    }
    // Reads pixel X back as the four bytes at offset 4 * X of the row. X must be below the
    // bitmap's width; nothing here checks it.
    std::array<Byte, 4> operator[](int X) {
        const Byte* P = static_cast<const Byte*>(Bitmap.ScanLine(0)) + 4 * X;
        return {P[0], P[1], P[2], P[3]};
    }
    TBitmap Bitmap;
};

}  // namespace

TEST(LazyTreesUtils, BlendPixelsByConstantAndPixelAlphaAndWithAColour) {
    using P = std::array<Byte, 4>;
    // Mode 0 blends by the constant: each byte becomes (destination * (256 - Alpha) + source *
    // Alpha) div 256. For example, blue is (0 * 128 + 200 * 128) div 256 = 100, and alpha is (1 *
    // 128 + 255 * 128) div 256 = 128. Bias is then added to all four bytes and clamped to 0..255:
    // +20 turns 100 into 120 and leaves 255 at 255, while -120 turns 100 into 0 and alpha 255 into
    // 135.
    struct Case {
        int Mode, Alpha, Bias;
        // Mode 1 uses the source's own alpha, 64: blue 200 * 64 div 256 = 50, red 200 * 192 div
        // 256 = 150, alpha 64 * 64 div 256 = 16. Mode 2 first scales that alpha by the constant,
        // 64 * 128 div 256 = 32, giving 25, 175 and 8. In mode 3 the colour comes from Bias; its
        // blue, green and red bytes (0, 100, 200) equal the destination's, so only alpha moves,
        // from 200 to 100. Mode 4 leaves this destination as it was.
        P Source, Destination, Expected;
    } Cases[] = {
        {0, 0, 0, {240, 240, 240, 240}, {16, 32, 64, 128}, {16, 32, 64, 128}},
        // Alpha 255 does not give the source exactly: (16 + 255 * 240) div 256.
        {0, 255, 0, {240, 240, 240, 240}, {16, 16, 16, 16}, {239, 239, 239, 239}},
        {0, 128, 0, {200, 100, 0, 255}, {0, 100, 200, 1}, {100, 100, 100, 128}},
        {0, 128, 20, {200, 100, 0, 255}, {0, 100, 200, 255}, {120, 120, 120, 255}},
        {0, 128, -120, {200, 100, 0, 255}, {0, 100, 200, 255}, {0, 0, 0, 135}},
        // The source pixel's own alpha, then scaled by the constant.
        {1, 0, 0, {200, 100, 0, 64}, {0, 100, 200, 0}, {50, 100, 150, 16}},
        {2, 128, 0, {200, 100, 0, 64}, {0, 100, 200, 0}, {25, 100, 175, 8}},
        // A colour (red 200, green 100, blue 0) over the destination; alpha blends with 0.
        {3, 128, int(RGB(200, 100, 0)), {1, 2, 3, 4}, {0, 100, 200, 200}, {0, 100, 200, 100}},
        {4, 128, 0, {200, 100, 0, 64}, {0, 100, 200, 0}, {0, 100, 200, 0}},
    };
    // Each case gets fresh one-pixel bitmaps, so no case sees another's result. The rectangle is
    // the whole source, and the target point is the destination's origin.
    for (const Case& c : Cases) {
        Row32 Source({c.Source}), Destination({c.Destination});
        BlendPixels(&Source.Bitmap, &Destination.Bitmap, TRect{0, 0, 1, 1}, TPoint{0, 0}, c.Mode, c.Alpha, c.Bias);
        EXPECT_EQ(Destination[0], c.Expected) << c.Mode << " " << c.Alpha << " " << c.Bias;
    }
    // The rectangle's pixels go to the target point; the others stay.
    Row32 Source({{9, 9, 9, 9}, {200, 200, 200, 200}, {9, 9, 9, 9}}), Destination({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // Only source pixel 1, the rectangle from x 1 to 2, is blended, and it lands at destination x
    // 2: (0 * 128 + 200 * 128) div 256 = 100 in every byte. The 9s at source x 0 and 2 never reach
    // the destination.
    BlendPixels(&Source.Bitmap, &Destination.Bitmap, TRect{1, 0, 2, 1}, TPoint{2, 0}, 0, 128, 0);
    EXPECT_EQ(Destination[0], (P{0, 0, 0, 0}));
    EXPECT_EQ(Destination[1], (P{0, 0, 0, 0}));
    EXPECT_EQ(Destination[2], (P{100, 100, 100, 100}));
    BlendPixels(&Source.Bitmap, &Destination.Bitmap, TRect{0, 0, 0, 1}, TPoint{0, 0}, 0, 128, 0);  // empty: nothing
    // A device-format bitmap is rejected; the blend accepts 32-bit rows only.
    TBitmap Device(1, 1);
    Device.SetPixelFormat(pfDevice);
    // A try/catch is used instead of EXPECT_THROW so the assertion's message text can be checked
    // as well as its type.
    try {
        BlendPixels(&Source.Bitmap, &Device, TRect{0, 0, 1, 1}, TPoint{0, 0}, 0, 128, 0);
        ADD_FAILURE() << "a bitmap that is not 32-bit was blended";
    } catch (const EAssertionFailed& E) {
        EXPECT_NE(String(E.Message()).find(u"Alpha blending error: bitmap must use 32 bpp."), String::npos);
    }
    // Without a source, mode 0 has nothing to blend and raises the same assertion type.
    EXPECT_THROW(BlendPixels(nullptr, &Destination.Bitmap, TRect{0, 0, 1, 1}, TPoint{0, 0}, 0, 128, 0),
                 EAssertionFailed);
    BlendPixels(nullptr, &Destination.Bitmap, TRect{0, 0, 1, 1}, TPoint{0, 0}, 3, 0, 0);  // a colour needs no source
}

TEST(LazyTreesUtils, DragStripsForEveryDirectionOfAMove) {
    using S = TDragStrip;
    const int W = 100, H = 20;
    // Surviving is a TRect (left, top, right, bottom), but the four strips are read as left, top,
    // width and height, so {97, 0, 3, 20} is the three-pixel column at the right edge. For DX 3,
    // Sample1 is the left three columns and Draw1 the right three. When there is also a vertical
    // move, one strip per pair spans the full height and the other only the remaining 97 columns,
    // so no corner is covered twice. An unused strip is {}, and a zero move still gives
    // zero-height strips at the top and bottom.
    struct Case {
        int DX, DY;
        TRect Surviving;
        S Sample1, Sample2, Draw1, Draw2;
    } Cases[] = {
        {3, 0, {0, 0, 97, 20}, {0, 0, 3, 20}, {}, {97, 0, 3, 20}, {}},
        {3, 2, {0, 0, 97, 18}, {0, 0, 3, 20}, {3, 0, 97, 2}, {0, 18, 97, 2}, {97, 0, 3, 20}},
        {3, -2, {0, 2, 97, 20}, {0, 0, 3, 20}, {3, 18, 97, 2}, {0, 0, 97, 2}, {97, 0, 3, 20}},
        {-3, 0, {3, 0, 100, 20}, {97, 0, 3, 20}, {}, {0, 0, 3, 20}, {}},
        {-3, 2, {3, 0, 100, 20}, {0, 0, 97, 2}, {97, 0, 3, 20}, {0, 0, 3, 20}, {3, 18, 97, 2}},
        {-3, -2, {3, 2, 100, 20}, {0, 18, 97, 2}, {97, 0, 3, 20}, {0, 0, 3, 20}, {3, 0, 97, 2}},
        {0, 2, {0, 0, 100, 18}, {}, {0, 0, 100, 2}, {}, {0, 18, 100, 2}},
        {0, 0, {0, 0, 100, 20}, {}, {0, 0, 100, 0}, {}, {0, 20, 100, 0}},
        {0, -2, {0, 2, 100, 20}, {}, {0, 18, 100, 2}, {}, {0, 0, 100, 2}},
    };
    for (const Case& c : Cases) {
        // Every field is compared separately, so a failure names both the strip and the move.
        const TDragStrips Got = DragStripRects(W, H, c.DX, c.DY);
        EXPECT_EQ(Got.All, (TRect{0, 0, W, H}));
        EXPECT_EQ(Got.Surviving, c.Surviving) << c.DX << "," << c.DY;
        EXPECT_EQ(Got.Sample1, c.Sample1) << c.DX << "," << c.DY;
        EXPECT_EQ(Got.Sample2, c.Sample2) << c.DX << "," << c.DY;
        EXPECT_EQ(Got.Draw1, c.Draw1) << c.DX << "," << c.DY;
        EXPECT_EQ(Got.Draw2, c.Draw2) << c.DX << "," << c.DY;
    }
}

TEST(LazyTreesUtils, ImageListColoursAndNormalizedRectangles) {
    // The two special values map to the image list's own markers. A plain colour passes through as
    // its RGB value, and a system colour is first resolved through ColorToRGB.
    EXPECT_EQ(ColorToImageListColor(clNone), CLR_NONE);
    EXPECT_EQ(ColorToImageListColor(clDefault), CLR_DEFAULT);
    EXPECT_EQ(ColorToImageListColor(clRed), Cardinal(RGB(255, 0, 0)));
    EXPECT_EQ(ColorToImageListColor(clWindow), Cardinal(ColorToRGB(clWindow)));
    // NormalizedRect swaps only the edges that are reversed: both pairs in the first case, and
    // only top and bottom in the second, where left 1 is already below right 2.
    EXPECT_EQ(NormalizedRect(TRect{10, 8, 2, 3}), (TRect{2, 3, 10, 8}));
    EXPECT_EQ(NormalizedRect(TRect{1, 8, 2, 3}), (TRect{1, 3, 2, 8}));
}

TEST(LazyTreesUtils, SystemCheckPicturesAreTheFrameControlsOnATransparentGround) {
    // Both lists are checked the same way; the flat one is compared with frame controls drawn with
    // DFCS_FLAT.
    for (bool Flat : {false, true}) {
        TImageList* List = Flat ? SystemFlatCheckList() : SystemCheckList();
        // ASSERT rather than EXPECT, so the indices up to 24 used below are known to be in range.
        ASSERT_EQ(List->Count(), 25);
        // A second call returns the same pointer, so the list is built on first use and then kept.
        EXPECT_EQ(List, Flat ? SystemFlatCheckList() : SystemCheckList()) << "made once";
        const int W = List->Width(), H = List->Height();
        // What the list draws over a ground colour, against the frame control drawn directly.
        auto Drawn = [&](TBitmap& B, int Index, TColor Ground) {
            // B is resized and filled with Ground before the list draws picture Index
            // transparently at the origin, so any pixel the picture leaves out keeps the ground
            // colour.
            B.SetSize(W, H);
            B.Canvas().Brush().SetColor(Ground);
            B.Canvas().FillRect(TRect{0, 0, W, H});
            List->Draw(B.Canvas(), 0, 0, Index, dsTransparent, itImage);
        };
        // Picture 0 is empty: over both white and black every pixel keeps the ground, so no part
        // of it is drawn.
        for (TColor Ground : {clWhite, clBlack}) {
            TBitmap Empty;
            Drawn(Empty, 0, Ground);
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X) ASSERT_EQ(Empty.Canvas().Pixels(X, Y), ColorToRGB(Ground)) << X << "," << Y;
        }
        // Each index is compared with the platform's frame control for a state, drawn over white.
        // Index 9 is an unchecked box, 10 the same when hot, 13 checked, 6 a checked hot radio
        // button, and 20 a checked inactive three-state box.
        struct Case {
            int Index;
            unsigned State;
        } Cases[] = {
            {13, DFCS_BUTTONCHECK | DFCS_CHECKED},
            {9, DFCS_BUTTONCHECK},
            {10, DFCS_BUTTONCHECK | DFCS_HOT},
            {6, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_HOT},
            {20, DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_INACTIVE},
        };
        for (const Case& c : Cases) {
            TBitmap Want(W, H);
            Want.Canvas().Brush().SetColor(clWhite);
            Want.Canvas().FillRect(TRect{0, 0, W, H});
            TRect R{0, 0, W, H};
            // For the flat list, the same states are drawn with DFCS_FLAT added.
            Want.Canvas().DrawFrameControl(R, DFC_BUTTON, c.State | (Flat ? DFCS_FLAT : 0));
            TBitmap Got;
            Drawn(Got, c.Index, clWhite);
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    ASSERT_EQ(Got.Canvas().Pixels(X, Y), Want.Canvas().Pixels(X, Y))
                        << c.Index << " flat " << Flat << " at " << X << "," << Y;
        }
        // The push buttons are those of the drawn dark (flat) strip, centred.
        TImageList* Buttons = Flat ? CheckListFlat() : CheckListDark();
        // Indices 21 to 24 are expected as a 16 x 16 picture centred in the list's W x H cell,
        // offset (W - 16) / 2 across and (H - 16) / 2 down.
        for (int Index = 21; Index <= 24; ++Index) {
            TBitmap Want(W, H);
            Want.Canvas().Brush().SetColor(clWhite);
            Want.Canvas().FillRect(TRect{0, 0, W, H});
            Buttons->Draw(Want.Canvas(), (W - 16) / 2, (H - 16) / 2, Index, dsTransparent, itImage);
            TBitmap Got;
            Drawn(Got, Index, clWhite);
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    ASSERT_EQ(Got.Canvas().Pixels(X, Y), Want.Canvas().Pixels(X, Y))
                        << Index << " flat " << Flat << " at " << X << "," << Y;
        }
    }
}

TEST(LazyTreesUtils, ListImagesPlainBlendedOrGreyAndStretchedBitmaps) {
    // A list of one half-transparent picture: red on the left half, clear on the right.
    TImageList List(8, 8);
    // Fuchsia is the mask colour later passed to AddMasked. The picture is first filled fuchsia
    // and then its left four columns red, so only the left half is opaque.
    TBitmap Picture(8, 8);
    Picture.Canvas().Brush().SetColor(clFuchsia);
    Picture.Canvas().FillRect(TRect{0, 0, 8, 8});
    Picture.Canvas().Brush().SetColor(clRed);
    Picture.Canvas().FillRect(TRect{0, 0, 4, 8});
    List.AddMasked(Picture, clFuchsia);
    // Blue is the colour ILD_BLEND25 mixes in, which is why the blended case expects some blue in
    // the red half.
    List.SetBlendColor(clBlue);
    // A plain draw gives pure red. Blended, the red half gains some blue but keeps more red than
    // blue. Disabled, it turns grey, with equal red, green and blue below white, whichever style
    // is requested.
    struct Case {
        const char* Name;
        unsigned Style;
        bool Enabled;
        TColor Left;  // clNone: a shade of grey
    } Cases[] = {
        {"plain", ILD_TRANSPARENT, true, clRed},
        {"blended with the list's colour", ILD_TRANSPARENT | ILD_BLEND25, true, clNone},
        {"disabled: grey whatever the style", ILD_TRANSPARENT | ILD_BLEND25, false, clNone},
    };
    for (const Case& c : Cases) {
        TBitmap B(8, 8);
        B.Canvas().Brush().SetColor(clWhite);
        B.Canvas().FillRect(TRect{0, 0, 8, 8});
        DrawListImage(List, 0, B.Canvas(), 0, 0, c.Style, c.Enabled);
        // (1, 1) lies in the red half and (6, 6) in the clear half.
        const TColor Left = B.Canvas().Pixels(1, 1);
        EXPECT_EQ(B.Canvas().Pixels(6, 6), ColorToRGB(clWhite)) << c.Name << ": the clear half stays";
        if (c.Left != clNone) EXPECT_EQ(Left, ColorToRGB(c.Left)) << c.Name;
        else if (c.Enabled) {
            EXPECT_GT(GetBValue(Left), 0) << c.Name;
            EXPECT_GT(GetRValue(Left), GetBValue(Left)) << c.Name;
        } else {
            EXPECT_EQ(GetRValue(Left), GetGValue(Left)) << c.Name;
            EXPECT_EQ(GetGValue(Left), GetBValue(Left)) << c.Name;
            EXPECT_LT(GetRValue(Left), 255) << c.Name;
        }
    }
    // A 2 x 2 bitmap stretched over 8 x 8 fills four 4 x 4 quarters.
    TBitmap Small(2, 2);
    // Four distinct colours let each quarter of the stretched result be identified.
    Small.Canvas().SetPixels(0, 0, clRed);
    Small.Canvas().SetPixels(1, 0, clLime);
    Small.Canvas().SetPixels(0, 1, clBlue);
    Small.Canvas().SetPixels(1, 1, clYellow);
    TBitmap Big(10, 10);
    Big.Canvas().Brush().SetColor(clWhite);
    Big.Canvas().FillRect(TRect{0, 0, 10, 10});
    // The target is 8 x 8 starting at (1, 1), so each source pixel covers 4 x 4: red at x 1..4 and
    // lime at x 5..8, with the same split down the rows. (4, 4) is red's last pixel and (5, 4)
    // lime's first. Row and column 0 and 9 lie outside the target and stay white.
    StretchDrawBitmap(Big.Canvas(), TRect{1, 1, 9, 9}, Small);
    EXPECT_EQ(Big.Canvas().Pixels(0, 0), ColorToRGB(clWhite));
    EXPECT_EQ(Big.Canvas().Pixels(4, 4), ColorToRGB(clRed));
    EXPECT_EQ(Big.Canvas().Pixels(5, 4), ColorToRGB(clLime));
    EXPECT_EQ(Big.Canvas().Pixels(4, 5), ColorToRGB(clBlue));
    EXPECT_EQ(Big.Canvas().Pixels(8, 8), ColorToRGB(clYellow));
    EXPECT_EQ(Big.Canvas().Pixels(9, 9), ColorToRGB(clWhite));
}

TEST(LazyTreesUtils, MeasuredTextAndClippingToARectangle) {
    Measured m;
    TRect R{10, 20, 500, 500};
    // MeasureTextRect rewrites R in place: Left and Top stay, Right becomes 10 plus three digit
    // widths, and Bottom becomes 20 plus one line height.
    MeasureTextRect(m.Canvas(), u"000", R, DT_SINGLELINE);
    EXPECT_EQ(R.Left, 10);
    EXPECT_EQ(R.Top, 20);
    EXPECT_EQ(R.Right, 10 + 3 * m.Digit) << "measured from the corner, not within the old width";
    EXPECT_EQ(R.Bottom, 20 + m.Canvas().TextHeight(u"0"));
    // A zero-width rectangle with word breaking: the text breaks at its blank, so "00 00" comes
    // out as two lines.
    TRect Lines{0, 0, 0, 0};
    MeasureTextRect(m.Canvas(), u"00 00", Lines, DT_WORDBREAK);
    EXPECT_EQ(Lines.Bottom, 2 * m.Canvas().TextHeight(u"0")) << "a one-pixel width breaks at every blank";

    // Clipping, with the canvas origin moved: R is logical, the extra region device.
    TBitmap B(20, 20);
    TCanvas& C = B.Canvas();
    // A viewport origin of 2 moves logical x to device x + 2, so the clip rectangle {4, 4, 10, 14}
    // lands at device x 6..11 and y 4..13. The extra region {0, 0, 20, 8} is in device pixels and
    // cuts that height to rows 4..7.
    C.SetViewportOrg(2, 0);
    const TRegion Extra(TRect{0, 0, 20, 8});
    // InsideY is a device row inside the clip: row 12 without the extra region, and row 6 with it,
    // because the region ends at row 8.
    struct Case {
        const TRegion* Extra;
        int InsideY;
    } Cases[] = {{nullptr, 12}, {&Extra, 6}};
    for (const Case& c : Cases) {
        // The previous case's clip is removed before the white fill, so the whole bitmap is reset.
        C.SelectClipRgn(nullptr);
        C.Brush().SetColor(clWhite);
        // Logical x from -2 to 18 covers device x 0 to 20, the whole bitmap.
        C.FillRect(TRect{-2, 0, 18, 20});
        ClipCanvasToRect(C, TRect{4, 4, 10, 14}, c.Extra);
        C.Brush().SetColor(clRed);
        C.FillRect(TRect{-2, 0, 18, 20});
        // The clip and origin are dropped before reading so that Pixels takes device coordinates.
        // The origin is restored at the end of the loop for the next case.
        C.SelectClipRgn(nullptr);
        C.SetViewportOrg(0, 0);
        EXPECT_EQ(C.Pixels(6, c.InsideY), ColorToRGB(clRed)) << "logical 4 lies at device 6";
        // The clip's right and bottom edges are exclusive: device column 11 is red but 12 is
        // white, and row 14 is white.
        EXPECT_EQ(C.Pixels(5, 6), ColorToRGB(clWhite));
        EXPECT_EQ(C.Pixels(12, 6), ColorToRGB(clWhite));
        EXPECT_EQ(C.Pixels(11, 6), ColorToRGB(clRed));
        EXPECT_EQ(C.Pixels(6, 14), ColorToRGB(clWhite));
        if (c.Extra) { EXPECT_EQ(C.Pixels(6, 9), ColorToRGB(clWhite)) << "cut by the extra region"; }
        C.SetViewportOrg(2, 0);
    }
}

// The drawn strips: 25 pictures (9 utility pictures) of 16 x 16 on a transparent ground; the remapped
// ones show only the system's window, face, shadow and text colours, the XP strip its own.
TEST(LazyTreesUtils, DrawnStripsKeepTheirLayoutAndFollowTheSystemColours) {
    // The system's window, face, shadow and text colours, resolved to RGB. These are the only
    // colours a remapped strip may show.
    const std::vector<TColor> System{ColorToRGB(clWindow), ColorToRGB(clBtnFace), ColorToRGB(clBtnShadow),
                                     ColorToRGB(clBtnText)};
    const struct {
        const char* Name;
        TImageList* List;
        int Pictures;
        bool Remapped;
    } Strips[] = {
        {"light check", DrawnCheckList(0), 25, true}, {"dark check", DrawnCheckList(1), 25, true},
        {"light tick", DrawnCheckList(2), 25, true},  {"dark tick", DrawnCheckList(3), 25, true},
        {"flat", DrawnCheckList(4), 25, true},        {"XP", DrawnCheckList(5), 25, false},
        {"utilities", UtilityImageList(), 9, true},
    };
    for (const auto& s : Strips) {
        // ASSERT, so the index loop below stays within the list.
        ASSERT_EQ(s.List->Count(), s.Pictures) << s.Name;
        EXPECT_EQ(s.List->Width(), 16);
        EXPECT_EQ(s.List->Height(), 16);
        bool OwnColour = false;
        for (int Index = 0; Index < s.Pictures; ++Index) {
            // Over two grounds: what differs between them is the transparent part.
            TBitmap OnRed(16, 16), OnLime(16, 16);
            // Each picture is drawn over red and over lime. A pixel that differs between the two
            // shows the ground and so is transparent; a pixel that is equal on both was drawn.
            for (auto [B, Ground] : {std::pair{&OnRed, clRed}, std::pair{&OnLime, clLime}}) {
                B->Canvas().Brush().SetColor(Ground);
                B->Canvas().FillRect(TRect{0, 0, 16, 16});
                s.List->Draw(B->Canvas(), 0, 0, Index, dsTransparent, itImage);
            }
            int Drawn = 0;
            for (int Y = 0; Y < 16; ++Y)
                for (int X = 0; X < 16; ++X) {
                    const TColor P = OnRed.Canvas().Pixels(X, Y);
                    if (P != OnLime.Canvas().Pixels(X, Y)) continue;
                    ++Drawn;
                    const bool InSystem = std::find(System.begin(), System.end(), P) != System.end();
                    // In a remapped strip every drawn pixel must be one of the four system
                    // colours. For the XP strip it is enough that at least one drawn pixel, across
                    // all its pictures, is not.
                    if (s.Remapped) EXPECT_TRUE(InSystem) << s.Name << " " << Index << " at " << X << "," << Y << std::hex << " " << P;
                    else OwnColour = OwnColour || !InSystem;
                }
            // The pictures that must be empty: indices 6, 7 and 8 of the nine-picture utility
            // strip, and only index 0 of each 25-picture strip. Every other picture must draw at
            // least one pixel.
            const bool Empty = s.Pictures == 9 ? Index >= 6 : Index == 0;
            EXPECT_EQ(Drawn == 0, Empty) << s.Name << " picture " << Index;
        }
        if (!s.Remapped) { EXPECT_TRUE(OwnColour) << s.Name; }
    }
}

TEST(LazyTreesUtils, ASharedListIsReloadedInPlace) {
    TImageList* Utilities = UtilityImageList();
    // Reloading into the list the trees use keeps the same object: the same pointer comes back,
    // and the list again holds 9 pictures.
    LoadSharedImageList(*Utilities, S("LT_UTILITIES"), true);
    EXPECT_EQ(UtilityImageList(), Utilities);
    EXPECT_EQ(Utilities->Count(), 9);
    // A resource name that does not exist raises EResNotFound through LoadSharedImageList.
    EXPECT_THROW(LoadSharedImageList(*Utilities, S("LT_NO_SUCH_STRIP"), true), EResNotFound);
    EXPECT_EQ(Utilities->Count(), 9) << "a missing resource leaves the list as it was";
}

TEST(LazyTreesUtils, TheFirstTreeSetsUpTheSharedPartsOnceForTheProcess) {
    // Constructing a tree sets up the process-wide parts checked below: the lock, the MMX flag,
    // and the shared lists and cursors.
    TLazyStringTree First(nullptr);
    ASSERT_NE(TreeLibraryLock, nullptr);
    // MMXAvailable must agree with what ProcessorHasMMX reports.
    EXPECT_EQ(MMXAvailable, ProcessorHasMMX());
#if defined(__x86_64__)
    EXPECT_TRUE(ProcessorHasMMX()) << "every x86-64 processor has MMX";
#endif
    // Once the first tree exists, each of these shared lists holds 25 pictures.
    TImageList* const Lists[] = {CheckListLight(), CheckListDark(), TickListLight(), TickListDark(),
                                 CheckListFlat(),  CheckListXP(),   SystemCheckList(), SystemFlatCheckList()};
    for (TImageList* List : Lists) {
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->Count(), 25);
    }
    // DrawnCheckList(1) hands out the very object CheckListDark returns, not a copy.
    EXPECT_EQ(DrawnCheckList(1), CheckListDark());
    EXPECT_EQ(UtilityImageList()->Count(), 9);
    // The header's two split cursors are the screen's cursors 63 and 62.
    for (auto [Index, Name] : {std::pair{crHeaderSplit, u"LT_HEADERSPLIT"}, std::pair{crHeaderVertSplit, u"LT_VERTSPLIT"}}) {
        // For each split cursor, the screen's entry and a fresh load of the named resource are
        // compared by hot spot and image width.
        TCursorResource Shown, Drawn;
        ASSERT_TRUE(Screen->Cursors(Index, Shown)) << Index;
        LoadCursorResource(Drawn, Name);
        EXPECT_EQ(Shown.HotSpot, Drawn.HotSpot);
        EXPECT_EQ(Shown.Image.Width(), Drawn.Image.Width());
    }
    // A second tree sets up nothing again: a list emptied meanwhile stays empty.
    CheckListLight()->Clear();
    TLazyStringTree Second(nullptr);
    EXPECT_EQ(CheckListLight()->Count(), 0);
    EXPECT_EQ(DrawnCheckList(0), CheckListLight());
    // The list is reloaded in place so that later tests in this process find all 25 pictures
    // again.
    LoadSharedImageList(*CheckListLight(), u"LT_CHECK_LIGHT", true);
    EXPECT_EQ(CheckListLight()->Count(), 25);
}

TEST(LazyTreesUtils, ASharedListIsLoadedOnlyWhileNoOtherThreadHoldsTheLibraryLock) {
    // Makes sure the lock exists before the helper thread enters it.
    SetUpTreeLibrary();
    std::atomic<bool> Held{false}, Released{false};
    // The helper holds the lock for 100 ms and sets Released just before leaving it. Released can
    // therefore only be true after the load below if that load waited for the lock.
    std::thread Holder([&] {
        TreeLibraryLock->Enter();
        Held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Released = true;
        TreeLibraryLock->Leave();
    });
    while (!Held) std::this_thread::yield();
    TImageList* Flat = CheckListFlat();
    LoadSharedImageList(*Flat, u"LT_FLAT", true);
    EXPECT_TRUE(Released) << "the loading waited for the lock";
    EXPECT_EQ(Flat->Count(), 25);
    // Joined after the checks; the helper has already left the lock by the time the load returned.
    Holder.join();
}
