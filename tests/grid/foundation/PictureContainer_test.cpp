/*
 * Checks picture loading and frame handling on GIFs that testgif::Gif builds in memory from a
 * screen size and a list of frames, each with a place, a size, a delay and a colour the drawing
 * checks expect. Frames count from 1: SetFrame picks one and fires OnFrameChange. After that,
 * Width, Height, FrameXPos and FrameYPos describe that frame, while MaxWidth and MaxHeight keep
 * the logical screen. Drawing paints only the current frame, so a caller adds the frame's offset
 * itself. The later tests cover Step and the cache's Animate, damaged and non-picture input, plain
 * bitmaps, Assign, URL and resource loading, and lookup by ID or item name.
 */
#include "grid/foundation/PictureContainer.h"

#include "TestGif.h"
#include "framework/Resources.h"
#include "framework/Streams.h"
#include "support/Measure.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using testgif::Frame;
using testgif::Gif;

// An 8 by 8 screen with a full first frame and two smaller ones at their own places.
std::string ThreeFrames() {
    return Gif(8, 8, {{0, 0, 8, 8, 10, 0}, {2, 3, 3, 2, 10, 1}, {0, 0, 2, 2, 10, 2}});
}

// Every load in these tests goes through a memory stream holding the given bytes.
void Load(THTMLPicture& P, const std::string& bytes) {
    TMemoryStream S;
    S.WriteBytes(bytes);
    P.LoadFromStream(&S);
}

TEST(PictureContainer, ThreeFrameGifDrawsTheChosenFrameAtItsOffset) {
    THTMLPicture P;
    Load(P, ThreeFrames());
    EXPECT_TRUE(P.IsGIF());
    EXPECT_EQ(P.FrameCount(), 3);
    EXPECT_EQ(P.Width(), 8);
    EXPECT_EQ(P.MaxWidth(), 8);
    int Changes = 0;
    P.OnFrameChange = [&](TObject*) { ++Changes; };
    P.SetFrame(2);
    // One frame change gives one OnFrameChange call.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(P.FrameXPos(), 2);
    EXPECT_EQ(P.FrameYPos(), 3);
    EXPECT_EQ(P.Width(), 3);
    EXPECT_EQ(P.Height(), 2);
    EXPECT_EQ(P.MaxHeight(), 8);

    TBitmap B(30, 30);
    B.Canvas().Brush().SetColor(clWhite);
    B.Canvas().FillRect(Rect(0, 0, 30, 30));
    // The frame spans 3 by 2 pixels from (12, 13), so (12, 13) and (14, 14) are lime and the
    // pixels just left of, right of and below it stay white.
    B.Canvas().Draw(10 + P.FrameXPos(), 10 + P.FrameYPos(), P);
    EXPECT_EQ(B.Canvas().Pixels(12, 13), clLime);
    EXPECT_EQ(B.Canvas().Pixels(14, 14), clLime);
    EXPECT_EQ(B.Canvas().Pixels(11, 13), clWhite);
    EXPECT_EQ(B.Canvas().Pixels(15, 13), clWhite);
    EXPECT_EQ(B.Canvas().Pixels(12, 15), clWhite);

    // Stretched, the frame alone fills the rectangle.
    P.SetStretch(true);
    B.Canvas().FillRect(Rect(0, 0, 30, 30));
    // Stretched into 6 by 4 pixels, the frame covers x 0 to 5 and y 0 to 3, and x 6 stays white.
    B.Canvas().StretchDraw(Rect(0, 0, 6, 4), P);
    EXPECT_EQ(B.Canvas().Pixels(0, 0), clLime);
    EXPECT_EQ(B.Canvas().Pixels(5, 3), clLime);
    EXPECT_EQ(B.Canvas().Pixels(6, 0), clWhite);

    // Stepping past the last frame wraps to 1, and stepping back from 1 wraps to the last.
    P.SetFrame(3);
    P.FrameNext();
    EXPECT_EQ(P.Frame(), 1);
    P.FramePrev();
    EXPECT_EQ(P.Frame(), 3);
}

// An animation of small frames on a large logical screen is shown frame by
// frame at the cost of its frames: each frame is the picture, at its place
// on the screen, and the screen is never made room for.
TEST(PictureContainer, SmallFramesOnALargeScreenCostTheirFramesOnly) {
    const struct {
        const char* What;
        int W, H;
        Frame First, Second;
    } cases[] = {
        {"32767 x 4096", 32767, 4096, {1000, 2000, 2, 2, 10, 2}, {30000, 100, 3, 1, 10, 1}},
        {"4096 x 32767", 4096, 32767, {0, 30000, 1, 3, 10, 2}, {4000, 0, 2, 1, 10, 1}},
        {"11585 x 11585, at the limit", 11585, 11585, {11584, 11584, 1, 1, 10, 2}, {0, 0, 2, 2, 10, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The peak is measured from here, so each case's rise covers only its own load and draws.
        const PeakMemory peak;
        THTMLPicture P;
        Load(P, Gif(c.W, c.H, {c.First, c.Second}));
        ASSERT_FALSE(P.Empty());
        EXPECT_EQ(P.MaxWidth(), c.W);
        EXPECT_EQ(P.MaxHeight(), c.H);
        const struct {
            const Frame& F;
            TColor Colour;
        } frames[] = {{c.First, clBlue}, {c.Second, clLime}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i + 1);
            P.SetFrame(i + 1);
            const Frame& f = frames[i].F;
            EXPECT_EQ(P.FrameXPos(), f.Left);
            EXPECT_EQ(P.FrameYPos(), f.Top);
            EXPECT_EQ(P.Width(), f.Width);
            EXPECT_EQ(P.Height(), f.Height);
            TBitmap B(20, 20);
            B.Canvas().Brush().SetColor(clWhite);
            B.Canvas().FillRect(Rect(0, 0, 20, 20));
            // Drawing at (5, 5) with no frame offset puts the frame's pixels at 5 to 5 + width -
            // 1, whatever its place on the screen.
            B.Canvas().Draw(5, 5, P);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    const bool inFrame = x >= 5 && x < 5 + f.Width && y >= 5 && y < 5 + f.Height;
                    ASSERT_EQ(B.Canvas().Pixels(x, y), inFrame ? frames[i].Colour : clWhite) << x << ", " << y;
                }
        }
        // No screen was made room for.
        EXPECT_LT(peak.Rise(), 64LL << 20);
    }
}

TEST(PictureContainer, StepFollowsTheFrameDelays) {
    THTMLPicture P;
    Load(P, Gif(4, 4, {{0, 0, 4, 4, 20, 0}, {0, 0, 4, 4, 50, 1}}));
    std::vector<int> Moves;
    for (int Call = 1; Call <= 20; ++Call)
        if (P.Step()) Moves.push_back(Call);
    // After the first move the frame of delay 50 holds for 5 calls and the frame of delay 20 for
    // 2, so one call counts 10 delay units.
    EXPECT_EQ(Moves, (std::vector<int>{4, 9, 11, 16, 18}));
    EXPECT_EQ(P.GetFrameTime(2), 50);
    // A frame past the last has no time and gives -1.
    EXPECT_EQ(P.GetFrameTime(3), -1);

    THTMLPictureCache Cache;
    // Both frames of the cached picture have zero delay; the second AddPicture puts an empty
    // picture in the cache beside it.
    Load(*Cache.AddPicture(), Gif(4, 4, {{0, 0, 4, 4, 0, 0}, {0, 0, 4, 4, 0, 1}}));
    Cache.AddPicture();
    EXPECT_FALSE(Cache.Animate());  // the first tick only takes the first delay
    EXPECT_TRUE(Cache.Animate());
}

TEST(PictureContainer, FrameMarkerCutShortAtTheEnd) {
    // The last marker's descriptor bytes are missing: it still counts, its geometry is not read.
    std::string g = Gif(4, 4, {{0, 0, 4, 4, 10, 0}});
    // The appended marker takes the place of the GIF's last byte.
    g.pop_back();
    const char Marker[] = "\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C\x01";
    g.append(Marker, sizeof Marker - 1);
    THTMLPicture P;
    Load(P, g);
    // The marker counts as frame 2 and keeps the delay it carries.
    EXPECT_EQ(P.FrameCount(), 2);
    EXPECT_EQ(P.GetFrameTime(2), 10);
    EXPECT_THROW(P.SetFrame(2), Exception);
}

TEST(PictureContainer, NonPicturesAndPlainPictures) {
    TempDir Dir;
    Dir.write("junk.gif", "this is not a picture");
    THTMLPicture P;
    // LoadFromFile leaves the picture empty, without throwing, for a file that is no picture and
    // for a missing one.
    P.LoadFromFile(S(Dir.file("junk.gif")));
    EXPECT_TRUE(P.Empty());
    P.LoadFromFile(S(Dir.file("missing.gif")));
    EXPECT_TRUE(P.Empty());
    try {
        // Loading from a stream throws with the format message instead.
        Load(P, "this is not a picture");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Could not load image. Invalid format"));
    }

    TBitmap Bmp(5, 3);
    THTMLPicture Plain;
    Load(Plain, Bmp.SaveToBytes());
    // A bitmap gives -1 for the frame count and never steps, and its size is both the frame's and
    // the maximum.
    EXPECT_EQ(Plain.FrameCount(), -1);
    EXPECT_FALSE(Plain.Step());
    EXPECT_EQ(Plain.Width(), 5);
    EXPECT_EQ(Plain.MaxWidth(), 5);
    EXPECT_EQ(Plain.MaxHeight(), 3);

    THTMLPicture Copy;
    // Assign takes the other picture's content, and Assign(nullptr) empties the picture to a zero
    // width.
    Copy.Assign(&Plain);
    EXPECT_FALSE(Copy.Empty());
    EXPECT_EQ(Copy.Height(), 3);
    Copy.Assign(nullptr);
    EXPECT_TRUE(Copy.Empty());
    EXPECT_EQ(Copy.Width(), 0);
}

TEST(PictureContainer, UrlsResourcesAndNames) {
    RegisterDataResource(S("GRIDPICTEST"), Gif(2, 2, {{0, 0, 2, 2, 0, 2}}));
    THTMLPicture P;
    P.SetAsynch(false);
    P.LoadFromURL(S("res://gridpictest"));
    EXPECT_FALSE(P.Empty());
    EXPECT_EQ(P.ID(), S("res://gridpictest"));
    EXPECT_EQ(P.Width(), 2);

    THTMLPicture Web;
    Web.SetAsynch(false);
    // The .invalid name never resolves, so the synchronous load leaves the picture empty, with the
    // ID still set.
    Web.LoadFromURL(S("http://example.invalid/a.gif"));
    EXPECT_TRUE(Web.Empty());
    EXPECT_EQ(Web.ID(), S("http://example.invalid/a.gif"));
    THTMLPicture Busy;
    // Without SetAsynch(false) the load leaves the picture busy and still empty.
    Busy.LoadFromURL(S("http://example.invalid/a.gif"));
    EXPECT_TRUE(Busy.Busy());
    EXPECT_TRUE(Busy.Empty());

    THTMLPictureCache Cache;
    Cache.AddPicture()->SetID(S("file://a.gif"));
    EXPECT_NE(Cache.FindPicture(S("file://a.gif")), nullptr);
    // The cache matches IDs case-sensitively.
    EXPECT_EQ(Cache.FindPicture(S("FILE://a.gif")), nullptr);

    TPictureContainer C(nullptr);
    TPictureItem* Item = C.Items().Add();
    Item->SetName(S("LogoSmall"));
    Item->SetPicture(&P);
    // Items are found by their whole name, case-insensitively, and give back the picture set on
    // them.
    EXPECT_EQ(C.FindPicture(S("LOGOSMALL")), Item->Picture());
    EXPECT_EQ(C.FindPicture(S("Logo")), nullptr);
    EXPECT_EQ(Item->Picture()->Width(), 2);
}

}  // namespace
