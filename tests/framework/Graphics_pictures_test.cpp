// Pictures: our PNG decoder, JPEG through libjpeg, BMP round trips, the
// picture holder and clear errors for damaged files.

#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "grid/foundation/TestGif.h"
#include "support/Measure.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The test data folder; beside this source when the environment does not name it.
std::string Data(const std::string& name) {
    const char* dir = std::getenv("CONFIGURATOR_TEST_DATA");
    std::string base = dir && *dir ? dir : std::filesystem::path(__FILE__).parent_path().string() + "/data";
    return base + "/pictures/" + name;
}

// Draws the picture on a grey bitmap and returns the bitmap (blending shows alpha).
TBitmap& Render(const TGraphic& g, TBitmap& out) {
    out.SetSize(g.Width(), g.Height());
    out.Canvas().Brush().SetColor(clGray);
    out.Canvas().FillRect(Rect(0, 0, g.Width(), g.Height()));
    out.Canvas().Draw(0, 0, g);
    return out;
}

bool Near(TColor a, TColor b, int tol) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

// The logo: 32 x 16, left half red, right half blue, a white 8 x 8 block at the top right.
void ExpectLogo(TBitmap& b, int tol, const std::string& what) {
    EXPECT_EQ(b.Width(), 32) << what;
    EXPECT_EQ(b.Height(), 16) << what;
    EXPECT_TRUE(Near(b.Canvas().Pixels(4, 4), clRed, tol)) << what;
    EXPECT_TRUE(Near(b.Canvas().Pixels(20, 12), clBlue, tol)) << what;
    EXPECT_TRUE(Near(b.Canvas().Pixels(28, 3), clWhite, tol)) << what;
}

TEST(GraphicsPictures, PngLogosDecodeWithEveryColourTypeFilterAndInterlace) {
    struct Case {
        const char* file;
        TColor left, right, topRight;  // expected on a grey background
        TColor probe15;                 // pixel 0,15
    } cases[] = {
        {"logo_rgb.png", clRed, clBlue, clWhite, clRed},
        {"logo_palette4.png", clRed, clBlue, clWhite, clGray},  // tRNS: index 3 transparent at 0,15
        {"logo_gray16.png", RGB(85, 85, 85), RGB(85, 85, 85), clWhite, RGB(85, 85, 85)},
        {"logo_rgb16_trns.png", clRed, clBlue, clGray, clRed},  // white is the transparent key
    };
    for (const auto& k : cases) {
        TPicture pic;
        pic.LoadFromFile(S(Data(k.file)));
        TBitmap b;
        Render(*pic.Graphic(), b);
        EXPECT_EQ(b.Width(), 32) << k.file;
        EXPECT_EQ(b.Height(), 16) << k.file;
        EXPECT_EQ(b.Canvas().Pixels(4, 4), k.left) << k.file;
        EXPECT_EQ(b.Canvas().Pixels(20, 12), k.right) << k.file;
        EXPECT_EQ(b.Canvas().Pixels(28, 3), k.topRight) << k.file;
        EXPECT_EQ(b.Canvas().Pixels(0, 15), k.probe15) << k.file;
    }
    // Adam7 with alpha: the right half is half transparent over grey.
    TPngImage png;
    png.LoadFromFile(S(Data("logo_rgba_adam7.png")));
    TBitmap b;
    Render(png, b);
    EXPECT_EQ(b.Canvas().Pixels(4, 4), clRed);
    EXPECT_TRUE(Near(b.Canvas().Pixels(20, 12), RGB(64, 64, 191), 2)) << std::hex << b.Canvas().Pixels(20, 12);
    for (int y = 0; y < 16; ++y)  // every pass filled its pixels
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(b.Canvas().Pixels(x, y), clRed) << x << "," << y;
    // Grey with alpha: the lower half fully transparent.
    TPngImage ga;
    ga.LoadFromFile(S(Data("logo_graya.png")));
    Render(ga, b);
    EXPECT_EQ(b.Canvas().Pixels(4, 4), RGB(85, 85, 85));
    EXPECT_EQ(b.Canvas().Pixels(4, 12), clGray);
    // One bit per pixel.
    TPngImage one;
    one.LoadFromFile(S(Data("checker_gray1.png")));
    Render(one, b);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), clWhite);
    EXPECT_EQ(b.Canvas().Pixels(31, 15), clBlack);
}

TEST(GraphicsPictures, JpegLogoDecodesThroughLibjpeg) {
    TPicture pic;
    pic.LoadFromFile(S(Data("logo.jpg")));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.Graphic()), nullptr);
    TBitmap b;
    Render(*pic.Graphic(), b);
    ExpectLogo(b, 12, "logo.jpg");
}

TEST(GraphicsPictures, DamagedOrUnknownPicturesRaiseInvalidGraphic) {
    TempDir tmp;
    tmp.write("garbage.bmp", "BM this is not a bitmap at all");
    tmp.write("empty.png", "");
    tmp.write("text.gif", "GIF89a but nothing else");
    tmp.write("notes.txt", "hello");
    const std::string files[] = {Data("damaged.png"), Data("damaged.jpg"), tmp.file("garbage.bmp"),
                                 tmp.file("empty.png"), tmp.file("text.gif"), tmp.file("notes.txt")};
    for (const auto& f : files) {
        TPicture pic;
        try {
            pic.LoadFromFile(S(f));
            ADD_FAILURE() << f << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().empty()) << f;
        }
    }
    // Every cut of a good PNG fails cleanly.
    TempDir t2;
    std::string good;
    {
        TPngImage png;
        png.LoadFromFile(S(Data("logo_rgba_adam7.png")));
        good = png.SaveToBytes();
    }
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        TPngImage png;
        EXPECT_THROW(png.LoadFromBytes(good.substr(0, cut)), EInvalidGraphic) << cut;
    }
    // A flipped byte in the data is caught by the checksum.
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    TPngImage png;
    EXPECT_THROW(png.LoadFromBytes(flipped), EInvalidGraphic);
}

TEST(GraphicsPictures, BitmapsRoundTripThroughBmpInEveryPixelFormat) {
    TempDir tmp;
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap a(9, 5);  // odd width: row padding
        a.SetPixelFormat(f);
        a.Canvas().Brush().SetColor(clBlack);
        a.Canvas().FillRect(Rect(0, 0, 4, 5));
        a.Canvas().SetPixels(8, 4, clBlack);
        a.SaveToFile(S(tmp.file("a.bmp")));
        TBitmap b;
        b.LoadFromFile(S(tmp.file("a.bmp")));
        EXPECT_EQ(b.PixelFormat(), f);
        ASSERT_EQ(b.Width(), 9);
        ASSERT_EQ(b.Height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(b.Canvas().Pixels(x, y), a.Canvas().Pixels(x, y)) << f << ":" << x << "," << y;
    }
}

TEST(GraphicsPictures, ScanLineRowsFollowThePixelFormat) {
    TBitmap b(4, 2);
    b.SetPixelFormat(pf24bit);
    auto* row = static_cast<Byte*>(b.ScanLine(1));
    row[0] = 0x30;  // blue
    row[1] = 0x20;  // green
    row[2] = 0x10;  // red
    EXPECT_EQ(b.Canvas().Pixels(0, 1), RGB(0x10, 0x20, 0x30));
    b.SetPixelFormat(pf1bit);
    auto* bits = static_cast<Byte*>(b.ScanLine(0));
    bits[0] = 0x50;  // 0101....: white at x 1 and 3
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), clWhite);
    EXPECT_EQ(b.Canvas().Pixels(3, 0), clWhite);
}

}  // namespace

namespace {
TEST(GraphicsPictures, GifAndIconThroughThePlatformDecoderReportTheirSize) {
    TPicture gif;
    gif.LoadFromFile(S(Data("logo.gif")));
    ASSERT_NE(dynamic_cast<TGIFImage*>(gif.Graphic()), nullptr);
    EXPECT_EQ(gif.Width(), 8);
    EXPECT_EQ(gif.Height(), 4);
    TBitmap b;
    Render(*gif.Graphic(), b);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(5, 2), clBlue);
    EXPECT_EQ(b.Canvas().Pixels(7, 0), clWhite);

    // An icon written and read back, and found by its content.
    TIcon icon;
    icon.SetSize(16, 16);
    TBitmap face(16, 16);
    face.Canvas().Brush().SetColor(clLime);
    face.Canvas().FillRect(Rect(0, 0, 16, 16));
    TempDir tmp;
    {
        TBitmap drawn;
        drawn.Assign(&face);
        drawn.SaveToFile(S(tmp.file("face.bmp")));
    }
    std::unique_ptr<TGraphic> bmp = LoadPictureFromBytes(tmp.read("face.bmp"));
    ASSERT_NE(dynamic_cast<TBitmap*>(bmp.get()), nullptr);
    EXPECT_EQ(bmp->Width(), 16);
    ByteString ico = icon.SaveToBytes();
    std::unique_ptr<TGraphic> back = LoadPictureFromBytes(ico);
    ASSERT_NE(dynamic_cast<TIcon*>(back.get()), nullptr);
    EXPECT_EQ(back->Width(), 16);
    EXPECT_EQ(back->Height(), 16);
    // A fully transparent icon leaves the canvas alone.
    TBitmap onto(16, 16);
    onto.Canvas().Draw(0, 0, *back);
    EXPECT_EQ(onto.Canvas().Pixels(8, 8), clWhite);
}
}  // namespace

#include <zlib.h>

namespace {
// A PNG of only a header and a tiny data chunk, with valid checksums.
std::string PngClaiming(unsigned w, unsigned h) {
    auto be = [](unsigned v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& body) {
        std::string tb = type + body;
        return be(unsigned(body.size())) + tb + be(unsigned(crc32(0, reinterpret_cast<const Bytef*>(tb.data()), uInt(tb.size()))));
    };
    std::string ihdr = be(w) + be(h) + std::string{8, 6, 0, 0, 0};
    std::string raw(64, '\0');
    std::string z(128, '\0');
    uLongf zlen = z.size();
    compress(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    z.resize(zlen);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

TEST(GraphicsPictures, HugeClaimedSizesAreRefusedWithoutAllocating) {
    for (unsigned side : {8000u, 100000u, 0x7FFFFFFFu}) {
        TPngImage png;
        EXPECT_THROW(png.LoadFromBytes(PngClaiming(side, side)), EInvalidGraphic) << side;
    }
    // A BMP header claiming a huge bitmap.
    std::string bmp = "BM" + std::string(12, '\0');
    std::string info(40, '\0');
    info[0] = 40;
    info[4] = info[5] = 0x7F;  // width 32639
    info[8] = info[9] = 0x7F;  // height 32639
    info[12] = 1;
    info[14] = 24;
    TBitmap b;
    EXPECT_THROW(b.LoadFromBytes(bmp + info), EInvalidGraphic);
}

std::string Le16(unsigned v) { return std::string{char(v), char(v >> 8)}; }
std::string Le32(unsigned v) { return Le16(v) + Le16(v >> 16); }

// A GIF's header and one frame, 1 x 1 unless it claims more, of one pixel's
// data: the logical screen is what the decoder makes room for.
std::string GifClaiming(unsigned w, unsigned h, unsigned frameW = 1, unsigned frameH = 1) {
    return "GIF89a" + Le16(w) + Le16(h) + std::string{'\0', '\0', '\0'} + "," + Le16(0) + Le16(0) + Le16(frameW) +
           Le16(frameH) + std::string{'\0', '\2', '\2', 'L', '\1', '\0', ';'};
}

// An icon whose one image is a DIB claiming a size (its height counts the mask rows too).
std::string IconClaiming(unsigned w, unsigned h) {
    const std::string dib = Le32(40) + Le32(w) + Le32(2 * h) + Le16(1) + Le16(32) + std::string(24, '\0');
    return Le16(0) + Le16(1) + Le16(1) + std::string{0, 0, 0, 0} + Le16(1) + Le16(32) + Le32(unsigned(dib.size())) +
           Le32(22) + dib;
}

String MessageOf(TGraphic& Picture, const std::string& Bytes) {
    try {
        Picture.LoadFromBytes(Bytes);
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return u"read";
}

// Every format is judged by the size it declares before any pixel is made
// room for: beyond 128 Mi pixels, or a side beyond 32767, it is refused as
// too large, with the limit; below that, a size that the file's bytes could
// not hold with the most its compression gives per byte is refused as
// damage, however ordinary the size.
TEST(GraphicsPictures, PicturesBeyondTheLimitAreRefusedByTheirDeclaredSizeInEveryFormat) {
    // A JPEG whose frame header is made to claim more.
    auto jpegClaiming = [](unsigned w, unsigned h) {
        TBitmap small(8, 8);
        TJPEGImage jpeg;
        jpeg.Assign(&small);
        std::string bytes = jpeg.SaveToBytes();
        const std::size_t sof = bytes.find("\xFF\xC0");
        bytes[sof + 5] = char(h >> 8), bytes[sof + 6] = char(h);
        bytes[sof + 7] = char(w >> 8), bytes[sof + 8] = char(w);
        return bytes;
    };
    // A BMP header claiming a size, with no rows.
    auto bmpClaiming = [](unsigned w, unsigned h) {
        return "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h) + Le16(1) + Le16(24) +
               std::string(24, '\0');
    };
    // Found by fuzzing: 49 bytes that cost 256 MB and most of a second.
    const std::string gifFound = std::string("GIF8\0\4\0\x08\x61\x39\x81\0\0\xFF\0\0\0\0\xFF\xFF\xFF\xFF\0\xFF\0,", 26) +
                                 std::string("\0\0\0\0\0\x08\0\4\0\0\2\x09\x84\x11\x29\x87\x19\xEC\xDE\x89\5\0;", 23);
    // Found by fuzzing too: an icon's PNG whose text chunk claims 128 MiB,
    // which the platform decoder made room for before finding the file short.
    auto iconHolding = [](const std::string& png) {
        return Le16(0) + Le16(1) + Le16(1) + std::string{2, 2, 0, 0} + Le16(1) + Le16(32) + Le32(unsigned(png.size())) +
               Le32(22) + png;
    };
    std::string longChunk = PngClaiming(2, 2);
    longChunk.insert(33, std::string("\x08\0\0\0tEXtComment", 15));
    const String limit = u" (the limit is 134217728 pixels and 32767 pixels a side)";
    auto cannotHold = [](const char* kind, const std::string& bytes, int w, int h) {
        return String(kind, kind + std::strlen(kind)) + u" image is not valid: its " + IntToStr(int(bytes.size())) +
               u" bytes cannot hold " + IntToStr(w) + u" x " + IntToStr(h) + u" pixels";
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<TGraphic>()> make;
        std::string bytes;
        String message;
    } cases[] = {
        // Beyond the limit: too large, whatever the data.
        {"PNG of 40000 x 1", [] { return std::make_unique<TPngImage>(); }, PngClaiming(40000, 1), u"PNG image is too large: 40000 x 1 pixels" + limit},
        {"PNG of 12000 x 12000", [] { return std::make_unique<TPngImage>(); }, PngClaiming(12000, 12000), u"PNG image is too large: 12000 x 12000 pixels" + limit},
        {"JPEG of 65000 x 8", [] { return std::make_unique<TJPEGImage>(); }, jpegClaiming(65000, 8), u"JPEG image is too large: 65000 x 8 pixels" + limit},
        {"bitmap of 30000 x 30000", [] { return std::make_unique<TBitmap>(); }, bmpClaiming(30000, 30000), u"Bitmap image is too large: 30000 x 30000 pixels" + limit},
        {"GIF of 40000 x 1", [] { return std::make_unique<TGIFImage>(); }, GifClaiming(40000, 1), u"GIF image is too large: 40000 x 1 pixels" + limit},
        {"icon of 40000 x 40000", [] { return std::make_unique<TIcon>(); }, IconClaiming(40000, 40000), u"Icon image is too large: 40000 x 40000 pixels" + limit},
        // Ordinary sizes that the file's few bytes cannot hold: damage.
        {"icon whose PNG claims a chunk of 128 MiB", [] { return std::make_unique<TIcon>(); }, iconHolding(longChunk), u"Icon image is not valid"},
        {"GIF found by fuzzing", [] { return std::make_unique<TGIFImage>(); }, gifFound, cannotHold("GIF", gifFound, 2048, 1024)},
        {"GIF frame of 6000 x 4000", [] { return std::make_unique<TGIFImage>(); }, GifClaiming(6000, 4000, 6000, 4000), cannotHold("GIF", GifClaiming(6000, 4000, 6000, 4000), 6000, 4000)},
        {"PNG of 2049 x 2049", [] { return std::make_unique<TPngImage>(); }, PngClaiming(2049, 2049), cannotHold("PNG", PngClaiming(2049, 2049), 2049, 2049)},
        {"PNG of 8000 x 8000", [] { return std::make_unique<TPngImage>(); }, PngClaiming(8000, 8000), cannotHold("PNG", PngClaiming(8000, 8000), 8000, 8000)},
        {"JPEG of 5000 x 5000", [] { return std::make_unique<TJPEGImage>(); }, jpegClaiming(5000, 5000), cannotHold("JPEG", jpegClaiming(5000, 5000), 5000, 5000)},
        {"bitmap of 6000 x 4000", [] { return std::make_unique<TBitmap>(); }, bmpClaiming(6000, 4000), cannotHold("Bitmap", bmpClaiming(6000, 4000), 6000, 4000)},
        {"icon of 5000 x 5000", [] { return std::make_unique<TIcon>(); }, IconClaiming(5000, 5000), cannotHold("Icon", std::string(40, ' ') /* its one DIB */, 5000, 5000)},
        // Within both, the data itself is found short.
        {"PNG of 64 x 64", [] { return std::make_unique<TPngImage>(); }, PngClaiming(64, 64), u"PNG image is not valid: the image data is too short"},
    };
    for (const auto& c : cases) {
        const PeakMemory peak;
        std::unique_ptr<TGraphic> g = c.make();
        EXPECT_EQ(MessageOf(*g, c.bytes), c.message) << c.what;
        // None was made room for: the peak grew by far less than one such picture.
        EXPECT_LT(peak.Rise(), 64LL << 20) << c.what;
    }
    // Small pictures of the same making are read.
    TGIFImage gif;
    EXPECT_EQ(MessageOf(gif, GifClaiming(3, 2)), u"read");
    EXPECT_EQ(gif.Width(), 3);
    TIcon icon;
    EXPECT_EQ(MessageOf(icon, iconHolding(PngClaiming(2, 2))), u"read");
    EXPECT_EQ(icon.Width(), 2);
}
}  // namespace

namespace {

// A picture as a camera or a screen makes one: colour bands over the width,
// a flat white block (the most a compressor can squeeze) and a marked corner.
TBitmap& Photo(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    const TColor bands[] = {TColor(0x2040C0), TColor(0x30A050), TColor(0xC08020), TColor(0x606060)};
    for (int i = 0; i < 4; ++i) {
        b.Canvas().Brush().SetColor(bands[i]);
        b.Canvas().FillRect(Rect(i * w / 4, h / 2, (i + 1) * w / 4, h));
    }
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, w, h / 2));
    b.Canvas().Brush().SetColor(clBlack);
    b.Canvas().FillRect(Rect(w - 8, h - 8, w, h));
    return b;
}

// Reads the picture back through the reader of its format and compares its
// size and a pixel of each region with the bitmap it was written from.
void ExpectReadBack(const TBitmap& photo, TGraphic& back, const ByteString& bytes, int tol, const std::string& what) {
    try {
        back.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic& e) {
        ADD_FAILURE() << what << ": " << StringToUtf8(e.Message());
        return;
    }
    const int w = photo.Width(), h = photo.Height();
    ASSERT_EQ(back.Width(), w) << what;
    ASSERT_EQ(back.Height(), h) << what;
    TBitmap& source = const_cast<TBitmap&>(photo);
    for (const TPoint p : {TPoint{w / 2, h / 4}, TPoint{w / 8, 3 * h / 4}, TPoint{3 * w / 8, 3 * h / 4},
                           TPoint{5 * w / 8, 3 * h / 4}, TPoint{7 * w / 8, 3 * h / 4}, TPoint{w - 4, h - 4}}) {
        // The picture drawn on one pixel, shifted so that this one lands there.
        TBitmap dot(1, 1);
        dot.Canvas().Draw(-p.X, -p.Y, back);
        EXPECT_TRUE(Near(dot.Canvas().Pixels(0, 0), source.Canvas().Pixels(p.X, p.Y), tol))
            << what << " at " << p.X << "," << p.Y;
    }
}

// What the program writes it reads back, at the sizes cameras and screens
// make: a 24-megapixel photo and a 20000 x 50 banner, in
// every format the program writes pictures in, the flat-coloured ones that
// compress the most included.
TEST(GraphicsPictures, PhotosScreenshotsAndBannersRoundTripInEveryFormatTheProgramWrites) {
    TempDir tmp;
    for (const TPoint size : {TPoint{6000, 4000}, TPoint{20000, 50}}) {
        const std::string what = std::to_string(size.X) + " x " + std::to_string(size.Y);
        TBitmap photo;
        Photo(photo, size.X, size.Y);
        {
            TBitmap back;
            ExpectReadBack(photo, back, photo.SaveToBytes(), 0, "BMP of " + what);
        }
        {
            photo.SaveToPngFile(S(tmp.file("photo.png")));
            TPngImage back;
            ExpectReadBack(photo, back, tmp.read("photo.png"), 0, "PNG of " + what);
        }
        {
            TJPEGImage jpeg;
            jpeg.Assign(&photo);
            TJPEGImage back;
            ExpectReadBack(photo, back, jpeg.SaveToBytes(), 12, "JPEG of " + what);
        }
    }
    // One flat colour: the most a PNG's deflate or a JPEG's Huffman coding
    // gives per byte still reads.
    TBitmap flat(6000, 4000);
    flat.SaveToPngFile(S(tmp.file("flat.png")));
    TPngImage png;
    ExpectReadBack(flat, png, tmp.read("flat.png"), 0, "flat PNG");
    TJPEGImage jpeg;
    jpeg.Assign(&flat);
    TJPEGImage back;
    ExpectReadBack(flat, back, jpeg.SaveToBytes(), 2, "flat JPEG");
    // An icon at its format's largest.
    TIcon icon;
    icon.SetSize(256, 256);
    TIcon iconBack;
    iconBack.LoadFromBytes(icon.SaveToBytes());
    EXPECT_EQ(iconBack.Width(), 256);
    EXPECT_EQ(iconBack.Height(), 256);
}

// A GIF's logical screen is held by the size limit alone and its frames by
// the file's bytes: a small frame on a large screen is a sound picture, up to
// the limit and not beyond it.
TEST(GraphicsPictures, AGifScreenIsHeldByTheLimitAndItsFramesByTheBytes) {
    const String limit = u" pixels (the limit is 4194304 pixels and 32767 pixels a side)";
    const struct {
        const char* what;
        std::string bytes;
        String message;  // "read", or the refusal
    } cases[] = {
        {"2000 x 2000 screen, 1 x 1 frame", GifClaiming(2000, 2000), u"read"},
        {"32767 x 1 screen", GifClaiming(32767, 1), u"read"},
        {"32768 x 1 screen", GifClaiming(32768, 1), u"GIF image is too large: 32768 x 1" + limit},
        {"2048 x 2048 screen: the limit", GifClaiming(2048, 2048), u"read"},
        {"2049 x 2048 screen", GifClaiming(2049, 2048), u"GIF image is too large: 2049 x 2048" + limit},
        // 29 bytes and the slack of 16 hold 45 x 4096 pixels.
        {"a frame of 45 x 4096 pixels", GifClaiming(2048, 2048, 45, 4096), u"read"},
        {"a frame of 46 x 4096 pixels", GifClaiming(2048, 2048, 46, 4096),
         u"GIF image is not valid: its 29 bytes cannot hold 46 x 4096 pixels"},
    };
    // Lowered, so that the screen at the pixel limit costs 16 MB, not 512.
    SetPicturePixelLimitForTest(1 << 22);
    for (const auto& c : cases) {
        TGIFImage gif;
        const String message = MessageOf(gif, c.bytes);
        // A frame its data cannot fill is the decoder's to refuse or to show in part.
        if (c.message == u"read" && message != u"read") {
            EXPECT_EQ(message.find(u"too large"), String::npos) << c.what;
            EXPECT_EQ(message.find(u"cannot hold"), String::npos) << c.what;
            continue;
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
    SetPicturePixelLimitForTest(0);
    TGIFImage gif;
    EXPECT_EQ(MessageOf(gif, GifClaiming(2000, 2000)), u"read");
    EXPECT_EQ(gif.Width(), 2000);
    EXPECT_EQ(gif.Height(), 2000);
}

// What the program writes it reads back: a bitmap may be made of any size to
// draw on, but one beyond the readers' limit is refused when written, with
// the readers' message, and the file is left as it was.
TEST(GraphicsPictures, ABitmapBeyondTheReadersLimitIsNotWritten) {
    TempDir tmp;
    tmp.write("old.bmp", "old");
    tmp.write("old.png", "old");
    const String sides = u" (the limit is 134217728 pixels and 32767 pixels a side)";
    const String pixels = u" (the limit is 1048576 pixels and 32767 pixels a side)";
    const struct {
        const char* what;
        int w, h;
        long long pixelLimit;  // 0: the program's own
        String message;        // empty: written and read back
    } cases[] = {
        {"32767 x 1", 32767, 1, 0, u""},
        {"32768 x 1", 32768, 1, 0, u"Bitmap image is too large: 32768 x 1 pixels" + sides},
        {"1 x 32768", 1, 32768, 0, u"Bitmap image is too large: 1 x 32768 pixels" + sides},
        {"1024 x 1024 at a limit of 1 Mi pixels", 1024, 1024, 1 << 20, u""},
        {"1025 x 1024 at a limit of 1 Mi pixels", 1025, 1024, 1 << 20, u"Bitmap image is too large: 1025 x 1024 pixels" + pixels},
    };
    for (const auto& c : cases) {
        SetPicturePixelLimitForTest(c.pixelLimit);
        TBitmap b(c.w, c.h);
        b.SetPixelFormat(pf1bit);
        String message;
        try {
            b.SaveToFile(S(tmp.file("old.bmp")));
        } catch (const EInvalidGraphic& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.message) << c.what;
        if (c.message.empty()) {
            TBitmap back;
            EXPECT_EQ(MessageOf(back, tmp.read("old.bmp")), u"read") << c.what;
            EXPECT_EQ(back.Width(), c.w) << c.what;
            EXPECT_EQ(back.Height(), c.h) << c.what;
            tmp.write("old.bmp", "old");
            continue;
        }
        EXPECT_EQ(tmp.read("old.bmp"), "old") << c.what;
        String pngMessage;
        try {
            b.SaveToPngFile(S(tmp.file("old.png")));
        } catch (const EInvalidGraphic& e) {
            pngMessage = e.Message();
        }
        EXPECT_EQ(pngMessage, u"PNG" + c.message.substr(6)) << c.what;
        EXPECT_EQ(tmp.read("old.png"), "old") << c.what;
    }
    SetPicturePixelLimitForTest(0);
}

// The fuzz targets lower the limit through the test hook; the program's own
// limit holds again once it is lifted.
TEST(GraphicsPictures, TheTestHookLowersThePixelLimitUntilLifted) {
    TBitmap photo;
    Photo(photo, 2592, 1944);
    const ByteString bytes = photo.SaveToBytes();
    SetPicturePixelLimitForTest(1 << 22);
    TBitmap refused;
    EXPECT_EQ(MessageOf(refused, bytes),
              u"Bitmap image is too large: 2592 x 1944 pixels (the limit is 4194304 pixels and 32767 pixels a side)");
    SetPicturePixelLimitForTest(0);
    TBitmap read;
    EXPECT_EQ(MessageOf(read, bytes), u"read");
    EXPECT_EQ(read.Width(), 2592);
}

}  // namespace

namespace {

// Sets every chunk's checksum right again, so that damage reaches the decoder
// behind the checksum test.
std::string WithFixedChecksums(std::string png) {
    size_t pos = 8;
    while (pos + 12 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data()) + pos;
        const size_t len = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
        if (len > png.size() - pos - 12)
            break;
        const uLong crc = crc32(0, p + 4, uInt(4 + len));
        for (int i = 0; i < 4; ++i)
            png[pos + 8 + len + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        pos += 12 + len;
    }
    return png;
}

std::string ReadData(const std::string& name) {
    std::string bytes;
    FILE* f = std::fopen(Data(name).c_str(), "rb");
    if (!f)
        return bytes;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Damaged pictures either decode or raise EInvalidGraphic; nothing else may happen.
template <class Picture>
void LoadOrInvalid(const std::string& bytes, const std::string& what) {
    Picture pic;
    try {
        pic.LoadFromBytes(bytes);
        TBitmap b;
        Render(pic, b);
    } catch (const EInvalidGraphic&) {
    } catch (...) {
        ADD_FAILURE() << what << ": another exception";
    }
}

TEST(GraphicsPictures, FlippedBitsBehindGoodChecksumsNeverCrashTheDecoders) {
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (const char* file : {"logo_rgb.png", "logo_palette4.png", "logo_gray16.png", "logo_rgb16_trns.png",
                             "logo_rgba_adam7.png", "logo_graya.png", "checker_gray1.png"}) {
        const std::string good = ReadData(file);
        ASSERT_FALSE(good.empty()) << file;
        for (int round = 0; round < 1000; ++round) {
            std::string bad = good;
            for (int k = 1 + int(next() % 3); k > 0; --k)
                bad[8 + next() % (bad.size() - 8)] ^= static_cast<char>(1 << (next() % 8));
            LoadOrInvalid<TPngImage>(WithFixedChecksums(bad), std::string(file) + " round " + std::to_string(round));
        }
    }
    // Our BMP reader, in every pixel format, flipped and cut.
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(13, 5);
        b.Canvas().Brush().SetColor(clRed);
        b.Canvas().FillRect(Rect(2, 1, 9, 4));
        b.SetPixelFormat(f);
        const std::string good = b.SaveToBytes();
        for (int round = 0; round < 1000; ++round) {
            std::string bad = good;
            for (int k = 1 + int(next() % 3); k > 0; --k)
                bad[2 + next() % 60] ^= static_cast<char>(1 << (next() % 8));  // the headers and palette
            if (round % 4 == 0)
                bad.resize(next() % bad.size());
            LoadOrInvalid<TBitmap>(bad, "bitmap " + std::to_string(f) + " round " + std::to_string(round));
        }
    }
    const std::string jpeg = ReadData("logo.jpg");
    ASSERT_FALSE(jpeg.empty());
    for (int round = 0; round < 1000; ++round) {
        std::string bad = jpeg;
        for (int k = 1 + int(next() % 3); k > 0; --k)
            bad[2 + next() % (bad.size() - 2)] ^= static_cast<char>(1 << (next() % 8));
        LoadOrInvalid<TJPEGImage>(bad, "logo.jpg round " + std::to_string(round));
    }
}

TEST(GraphicsPictures, ATruncatedJpegIsUnreadableButAMissingEndMarkerIsNot) {
    const std::string jpeg = ReadData("logo.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    // Cut inside the compressed data: the rows at the end would be missing.
    for (size_t cut : {jpeg.size() / 2, jpeg.size() - 40, jpeg.size() - 12}) {
        TJPEGImage pic;
        EXPECT_THROW(pic.LoadFromBytes(jpeg.substr(0, cut)), EInvalidGraphic) << cut;
    }
    // Only the end marker lost: every row is there.
    TJPEGImage pic;
    pic.LoadFromBytes(jpeg.substr(0, jpeg.size() - 2));
    TBitmap b;
    ExpectLogo(Render(pic, b), 12, "without end marker");
}

}  // namespace

TEST(GraphicsPictures, ABitmapEncodesToJpegThatDecodesCloseToIt) {
    TBitmap bmp(32, 16);
    TCanvas& c = bmp.Canvas();
    const TColor quarters[] = {clRed, clLime, clBlue, clYellow};
    for (int i = 0; i < 4; ++i) {
        c.Brush().SetColor(quarters[i]);
        c.FillRect(Rect(i * 8, 0, i * 8 + 8, 16));
    }
    auto near = [](TColor a, TColor b) {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 24 && std::abs(GetGValue(a) - GetGValue(b)) <= 24 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 24;
    };
    std::size_t sizes[2] = {};
    int k = 0;
    for (int quality : {95, 5}) {
        TJPEGImage jpeg;
        jpeg.SetCompressionQuality(quality);
        jpeg.Assign(&bmp);
        EXPECT_EQ(jpeg.Width(), 32);
        EXPECT_EQ(jpeg.Height(), 16);
        const ByteString data = jpeg.SaveToBytes();
        ASSERT_GE(data.size(), 4u);
        EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xD9");
        sizes[k++] = data.size();
        TJPEGImage back;  // what another reader sees
        back.LoadFromBytes(data);
        TBitmap shown(32, 16);
        shown.Canvas().Draw(0, 0, back);
        if (quality == 95) {
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(near(shown.Canvas().Pixels(i * 8 + 4, 8), quarters[i])) << i;
        }
    }
    EXPECT_LT(sizes[1], sizes[0]);
    TJPEGImage empty;
    TBitmap none;
    EXPECT_THROW(empty.Assign(&none), EInvalidGraphic);
}

namespace {

// A GIF of a 4-colour table (red, green, blue, white) whose background is
// colour 0, with one frame of one colour; a transparent frame's graphic
// control names colour 1 (green) transparent.
std::string OneFrameGif(int W, int H, int L, int T, int FW, int FH, int Colour, bool Transparent) {
    std::string g = testgif::Gif(W, H, {{L, T, FW, FH, 0, Colour}});
    if (Transparent) {
        const std::size_t control = g.find("\x21\xF9\x04");
        g[control + 3] = 1;  // the transparency flag
        g[control + 6] = 1;  // the transparent colour
    }
    return g;
}

}  // namespace

// A small frame on a large logical screen is a sound picture whose size is
// the screen's: it is read at the cost of the frame's pixels, not the
// screen's, and draws as the decoder composes it, the frame at its place and
// the rest of the screen in the background colour (nothing where the frame
// names a transparent colour), also stretched.
TEST(GraphicsPictures, ASmallFrameOnALargeScreenCostsTheFrameAndShowsOnTheScreen) {
    const struct {
        const char* what;
        int W, H, L, T, FW, FH;
        bool transparent;
    } cases[] = {
        {"frame inside the screen", 10, 6, 3, 2, 4, 2, false},
        {"frame in the top left corner", 10, 6, 0, 0, 3, 3, false},
        {"frame in the bottom right corner", 10, 6, 7, 4, 3, 2, false},
        {"frame partly beyond the right and the bottom", 6, 4, 4, 2, 4, 4, false},
        {"frame wider than the screen", 4, 4, 0, 1, 8, 2, false},
        {"frame wholly beyond the screen", 6, 4, 8, 8, 2, 2, false},
        {"frame covering the screen", 5, 3, 0, 0, 5, 3, false},
        {"frame with a transparent colour", 10, 6, 3, 2, 4, 2, true},
        {"32767 x 4096 screen, 2 x 2 frame", 32767, 4096, 1000, 2000, 2, 2, false},
        {"4096 x 32767 screen, 3 x 1 frame", 4096, 32767, 3000, 30000, 3, 1, false},
        {"32767 x 4096 screen, frame beyond its corner", 32767, 4096, 32766, 4095, 4, 4, false},
        {"32767 x 10 screen, frame as wide reaching beyond its side", 32767, 10, 100, 9, 32767, 1, false},
        {"11585 x 11585 screen at the limit, transparent frame", 11585, 11585, 0, 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PeakMemory peak;
        TGIFImage gif;
        const String message = MessageOf(gif, OneFrameGif(c.W, c.H, c.L, c.T, c.FW, c.FH, 2, c.transparent));
        EXPECT_EQ(message, u"read");
        if (message != u"read") continue;
        EXPECT_EQ(gif.Width(), c.W);
        EXPECT_EQ(gif.Height(), c.H);
        // What a screen point shows: the frame blue, the rest red or nothing (the white page).
        auto expected = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= c.W || y >= c.H) return clWhite;
            if (x >= c.L && x < c.L + c.FW && y >= c.T && y < c.T + c.FH) return clBlue;
            return c.transparent ? clWhite : clRed;
        };
        // A page around the frame's corner (small screens: around the whole screen), 1:1 and twice the size.
        const bool small = c.W <= 16;
        const int ox = small ? 2 : 5 - c.L, oy = small ? 2 : 5 - c.T;
        for (const int scale : small ? std::vector<int>{1, 2} : std::vector<int>{1}) {
            TBitmap page(small ? c.W * scale + 4 : 20, small ? c.H * scale + 4 : 20);
            page.Canvas().Brush().SetColor(clWhite);
            page.Canvas().FillRect(Rect(0, 0, page.Width(), page.Height()));
            page.Canvas().StretchDraw(Rect(ox, oy, ox + c.W * scale, oy + c.H * scale), gif);
            for (int y = 0; y < page.Height(); ++y)
                for (int x = 0; x < page.Width(); ++x) {
                    const int sx = x - ox < 0 ? -1 : (x - ox) / scale, sy = y - oy < 0 ? -1 : (y - oy) / scale;
                    ASSERT_EQ(page.Canvas().Pixels(x, y), expected(sx, sy))
                        << "scale " << scale << ", page (" << x << ", " << y << ")";
                }
        }
        // No screen was made room for: the peak grew by far less than one large screen's 512 MiB.
        EXPECT_LT(peak.Rise(), 64LL << 20);
    }
}
