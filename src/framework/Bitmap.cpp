// Raster graphics: the graphic base, bitmaps with their BMP codec, icons,
// decoded pictures and the picture holder.

#include "Files.h"
#include "Graphics_p.h"
#include "QtApp_p.h"
#include "Streams.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// A pipe or a device at the name is refused, never waited on.
ByteString ReadWholeFile(const String& fileName) { return ReadFileBytes(fileName); }

String LowerExt(const String& fileName) {
    auto dot = fileName.find_last_of(u'.');
    auto slash = fileName.find_last_of(u"/\\");
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return {};
    String e = fileName.substr(dot + 1);
    for (auto& ch : e)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<Char>(ch - u'A' + u'a');
    return e;
}

// Fixed palettes for the indexed pixel formats.
std::vector<QRgb> VgaPalette() {
    static const QRgb v[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                               0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                               0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    return std::vector<QRgb>(v, v + 16);
}
std::vector<QRgb> DefaultPalette(TPixelFormat f) {
    if (f == pf1bit)
        return {0xFF000000, 0xFFFFFFFF};
    std::vector<QRgb> p = VgaPalette();
    if (f == pf4bit)
        return p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; p.size() < 256; ++i)
        p.push_back(qRgb(8 + i * 10, 8 + i * 10, 8 + i * 10));
    return p;
}
int BitsOf(TPixelFormat f) {
    switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
    }
}
int Nearest(const std::vector<QRgb>& pal, QRgb c) {
    int best = 0, bestD = 1 << 30;
    for (size_t i = 0; i < pal.size(); ++i) {
        int dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c), db = qBlue(pal[i]) - qBlue(c);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}
// Nearest, remembered for the next pixel: pictures hold runs of one colour,
// and searching the palette for every pixel of a large one took seconds.
struct TNearestMemo {
    const std::vector<QRgb>& pal;
    QRgb last = 0;
    int index = -1;
    int operator()(QRgb c) {
        if (index < 0 || c != last) {
            last = c;
            index = Nearest(pal, c);
        }
        return index;
    }
};
int Stride(int width, int bits) { return (width * bits + 7) / 8; }

// Reads pixel x of a packed row.
QRgb RowPixel(const unsigned char* row, int x, int bits, const std::vector<QRgb>& pal, bool is565) {
    auto idx = [&](int i) { return i < static_cast<int>(pal.size()) ? pal[i] : 0xFF000000u; };
    switch (bits) {
    case 1: return idx((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return idx((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return idx(row[x]);
    case 16: {
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        if (is565)
            return qRgb(((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
        return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}
void SetRowPixel(unsigned char* row, int x, int bits, const std::vector<QRgb>& pal, bool is565, QRgb c,
                 TNearestMemo* memo = nullptr) {
    const auto nearest = [&] { return memo ? (*memo)(c) : Nearest(pal, c); };
    switch (bits) {
    case 1: {
        int i = nearest();
        if (i)
            row[x >> 3] |= 0x80 >> (x & 7);
        else
            row[x >> 3] &= ~(0x80 >> (x & 7));
        break;
    }
    case 4: {
        int i = nearest();
        row[x >> 1] = (x & 1) ? ((row[x >> 1] & 0xF0) | i) : ((row[x >> 1] & 0x0F) | (i << 4));
        break;
    }
    case 8: row[x] = static_cast<unsigned char>(nearest()); break;
    case 16: {
        unsigned v = is565 ? ((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3)
                           : ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
        row[2 * x] = v & 0xFF;
        row[2 * x + 1] = v >> 8;
        break;
    }
    case 24:
        row[3 * x] = qBlue(c);
        row[3 * x + 1] = qGreen(c);
        row[3 * x + 2] = qRed(c);
        break;
    default:
        row[4 * x] = qBlue(c);
        row[4 * x + 1] = qGreen(c);
        row[4 * x + 2] = qRed(c);
        row[4 * x + 3] = 0xFF;
        break;
    }
}

[[noreturn]] void BadBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

unsigned U16(const ByteString& d, size_t o) { return static_cast<Byte>(d[o]) | (static_cast<Byte>(d[o + 1]) << 8); }
unsigned U32(const ByteString& d, size_t o) { return U16(d, o) | (U16(d, o + 2) << 16); }
unsigned BE32(const ByteString& d, size_t o) {
    return static_cast<unsigned>(static_cast<Byte>(d[o])) << 24 | static_cast<Byte>(d[o + 1]) << 16 |
           static_cast<Byte>(d[o + 2]) << 8 | static_cast<Byte>(d[o + 3]);
}

// Whether the chunks of the PNG at `at` lie within the file. The platform
// decoder makes room for a chunk by the length it declares before reading it:
// a text chunk declaring 128 MiB in a file of 200 bytes cost seconds.
bool PngChunksWithin(const ByteString& d, size_t at) {
    size_t pos = at + 8;
    while (d.size() - pos >= 12) {
        const size_t len = BE32(d, pos);
        if (len > d.size() - pos - 12) return false;
        if (d.compare(pos + 4, 4, "IEND") == 0) break;
        pos += 12 + len;
    }
    return true;  // an end cut short is the decoder's to refuse
}

// Every image an icon file holds is judged by the size its own header (a
// PNG's or a DIB's) declares, before the platform decoder sees it, and a PNG
// one must have its chunks within the file. An entry whose data lies beyond
// the file is left to the decoder, which cannot read it either.
void CheckIconSizes(const ByteString& d) {
    const unsigned count = U16(d, 4);
    for (unsigned i = 0; i < count && 6 + (i + 1) * 16 <= d.size(); ++i) {
        const size_t at = U32(d, 6 + i * 16 + 12);
        if (at > d.size() || d.size() - at < 24) continue;
        long long w, h;
        long long pixelsPerByte;
        if (d.compare(at, 8, "\x89PNG\r\n\x1a\n") == 0) {
            if (!PngChunksWithin(d, at)) throw EInvalidGraphic("Icon image is not valid");
            w = BE32(d, at + 16);
            h = BE32(d, at + 20);
            pixelsPerByte = PngPixelsPerByte;
        } else {
            // A DIB's height counts its colour rows and its mask rows; its
            // rows are not compressed: at most 8 pixels a byte (one bit each).
            w = static_cast<int32_t>(U32(d, at + 4));
            h = std::abs(static_cast<long long>(static_cast<int32_t>(U32(d, at + 8)))) / 2;
            pixelsPerByte = 8;
        }
        CheckPictureSize("Icon", w, h, d.size() - at, pixelsPerByte);
    }
}

// A picture through the platform decoder, its declared size judged first
// (unless the caller has judged it: the decoder may declare more than it
// makes). The decoder's own allocation limit (256 MB by default) is raised
// to ours, which the size has passed by then.
QImage DecodeChecked(const ByteString& data, const char* format, const char* kind, long long pixelsPerByte,
                     bool judgeDeclared = true) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 8 >> 20));
    const QSize declared = judgeDeclared ? reader.size() : QSize();
    if (declared.isValid()) CheckPictureSize(kind, declared.width(), declared.height(), data.size(), pixelsPerByte);
    QImage img = reader.read();
    if (!img.isNull()) CheckPictureSize(kind, img.width(), img.height(), data.size(), pixelsPerByte);
    return img;
}

// A GIF frame's image descriptor: where it stands in the data, and the
// frame's place and size on the logical screen.
struct TGifFrame {
    std::size_t At = 0;
    long long Left = 0, Top = 0, Width = 0, Height = 0;
};

// Calls Each with every frame's descriptor, in order, until it answers
// false. The walk over the blocks stops where they stop making sense: the
// decoder refuses what follows.
template <class Each>
void ForEachGifFrame(const ByteString& d, Each each) {
    constexpr unsigned char Extension = 0x21, Frame = 0x2C;
    constexpr std::size_t DescriptorBytes = 10;
    const auto colourTable = [](unsigned flags) -> std::size_t { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0; };
    // Data sub-blocks, each a length byte and its bytes, up to an empty one.
    const auto skipSubBlocks = [&d](std::size_t& at) {
        while (at < d.size()) {
            const std::size_t n = static_cast<Byte>(d[at++]);
            if (n == 0) return true;
            at += n;
        }
        return false;
    };
    std::size_t at = 13 + colourTable(static_cast<Byte>(d[10]));
    while (at < d.size()) {
        const unsigned char kind = static_cast<Byte>(d[at]);
        if (kind == Extension) {
            at += 2;
        } else if (kind == Frame && d.size() - at >= DescriptorBytes) {
            if (!each(TGifFrame{at, U16(d, at + 1), U16(d, at + 3), U16(d, at + 5), U16(d, at + 7)})) return;
            at += DescriptorBytes + colourTable(static_cast<Byte>(d[at + 9])) + 1;  // and the LZW code size
        } else {
            return;
        }
        if (!skipSubBlocks(at)) return;
    }
}

// Every frame of a GIF is judged by the size its descriptor declares.
void CheckGifFrames(const ByteString& d) {
    ForEachGifFrame(d, [&d](const TGifFrame& f) {
        if (!PictureDataCanHold(f.Width, f.Height, d.size(), GifPixelsPerByte))
            RefusePictureData("GIF", f.Width, f.Height, d.size());
        return true;
    });
}

// The part of a GIF's logical screen that its first frame covers: the
// decoder composes that frame on a screen filled with one colour (the
// background, or nothing when the frame names a transparent colour), so
// the picture is that part's pixels and the colour of the rest. It is
// decoded on a screen of its own size, with a row and a column of the rest
// before it where there is a rest: a large screen costs nothing.
bool DecodeGifFirstFramePart(const ByteString& d, long long ScreenWidth, long long ScreenHeight, TImageData& into) {
    TGifFrame first;
    bool found = false;
    ForEachGifFrame(d, [&](const TGifFrame& f) {
        first = f;
        found = true;
        return false;
    });
    if (!found) return false;
    // Within the screen; a frame wholly beyond it shows none of itself.
    const long long w = std::clamp(ScreenWidth - first.Left, 0LL, first.Width);
    const long long h = std::clamp(ScreenHeight - first.Top, 0LL, first.Height);
    if (w == ScreenWidth && h == ScreenHeight) return false;  // it covers the screen: nothing to spare
    const int restX = w < ScreenWidth ? 1 : 0, restY = h < ScreenHeight ? 1 : 0;
    const bool none = w == 0 || h == 0;
    ByteString part = d;
    const auto put16 = [&part](std::size_t at, long long v) {
        part[at] = static_cast<char>(v & 0xFF);
        part[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put16(6, none ? 1 : restX + w);
    put16(8, none ? 1 : restY + h);
    put16(first.At + 1, none ? 1 : restX);
    put16(first.At + 3, none ? 1 : restY);
    // The part's screen lies within the screen judged already; the decoder
    // may declare the extent of a frame that reaches beyond it instead.
    QImage img = DecodeChecked(part, "GIF", "GIF", MaxPicturePixels, false);
    if (img.isNull() || img.width() != (none ? 1 : restX + w) || img.height() != (none ? 1 : restY + h))
        throw EInvalidGraphic("GIF image is not valid");
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    into.width = static_cast<int>(ScreenWidth);
    into.height = static_cast<int>(ScreenHeight);
    into.rest = reinterpret_cast<const QRgb*>(img.constScanLine(0))[0];
    // A frame that shows nothing keeps one pixel of the rest.
    into.image = none ? img : img.copy(restX, restY, static_cast<int>(w), static_cast<int>(h));
    into.imageOrigin = none ? QPoint(0, 0) : QPoint(static_cast<int>(first.Left), static_cast<int>(first.Top));
    into.partial = true;
    return true;
}

// A picture that keeps part of its area, drawn over dest as the whole
// would be: the rest's colour over the whole area (nothing where it is
// transparent), its part at its place, both by the same scale.
void DrawPartialImage(TCanvasImpl& d, const QRect& dest, const TImageData& data) {
    if (data.width <= 0 || data.height <= 0) return;
    QPainter p(d.img);
    d.SetupPainter(p, false);
    p.translate(dest.topLeft());
    p.scale(double(dest.width()) / data.width, double(dest.height()) / data.height);
    if (qAlpha(data.rest) != 0) p.fillRect(QRectF(0, 0, data.width, data.height), QColor::fromRgba(data.rest));
    p.drawImage(data.imageOrigin, data.image);
}

void Put16(ByteString& d, unsigned v) {
    d += static_cast<char>(v & 0xFF);
    d += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(ByteString& d, unsigned v) {
    Put16(d, v & 0xFFFF);
    Put16(d, v >> 16);
}

std::atomic<long long> PixelLimit{MaxPicturePixels};

}  // namespace

// ---------------------------------------------------------------------------
// The size of a picture read

long long PicturePixelLimit() { return PixelLimit.load(std::memory_order_relaxed); }

void SetPicturePixelLimitForTest(long long MaxPixels) {
    PixelLimit.store(MaxPixels > 0 && MaxPixels < MaxPicturePixels ? MaxPixels : MaxPicturePixels,
                     std::memory_order_relaxed);
}

void RefusePictureSize(const char* Kind, long long Width, long long Height) {
    if (Width <= 0 || Height <= 0) throw EInvalidGraphic(std::string(Kind) + " image is not valid: bad size");
    throw EInvalidGraphic(std::string(Kind) + " image is too large: " + std::to_string(Width) + " x " +
                          std::to_string(Height) + " pixels (the limit is " + std::to_string(PicturePixelLimit()) +
                          " pixels and " + std::to_string(MaxPictureSide) + " pixels a side)");
}

void RefusePictureData(const char* Kind, long long Width, long long Height, std::size_t Bytes) {
    throw EInvalidGraphic(std::string(Kind) + " image is not valid: its " + std::to_string(Bytes) +
                          " bytes cannot hold " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels");
}

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetWidth(int) {}
void TGraphic::SetHeight(int) {}
void TGraphic::SetTransparent(bool v) {
    if (v != transparent_) {
        transparent_ = v;
        Changed();
    }
}
void TGraphic::Changed() {
    modified_ = true;
    TGraphicsObject::Changed();
}
ByteString TGraphic::SaveToBytes() const { throw EInvalidGraphic(u"Cannot save a " + ClassName()); }
void TGraphic::LoadFromFile(const String& fileName) { LoadFromBytes(ReadWholeFile(fileName)); }
void TGraphic::SaveToFile(const String& fileName) const { WriteFileAtomic(fileName, SaveToBytes()); }
static ByteString RestOf(TStream& stream) {
    const Int64 left = stream.Size() - stream.Position();
    if (left <= 0)
        return {};
    if (left > (Int64(1) << 30))
        throw EInvalidGraphic("The picture is too large");
    return stream.ReadBytes(static_cast<int>(left));
}
void TGraphic::LoadFromStream(TStream& stream) { LoadFromBytes(RestOf(stream)); }
void TGraphic::SaveToStream(TStream& stream) const { stream.WriteBytes(SaveToBytes()); }

void TGraphic::Draw(TCanvas& canvas, const TRect& r) const {
    const TImageData* data = ImageData();
    if (!data || data->image.isNull() || IsRectEmpty(r))
        return;
    TCanvasImpl& d = CanvasAccess::Of(canvas);
    if (!d.Begin())
        return;
    QRect dest = d.DevRect(r);
    if (data->partial) {
        DrawPartialImage(d, dest, *data);
        d.End();
        return;
    }
    auto bitmap = dynamic_cast<const TBitmap*>(this);
    if (bitmap && bitmap->Transparent()) {
        // The pixels of the transparent colour leave the canvas unchanged.
        const QRgb key = ToQRgb(bitmap->TransparentColor());
        d.Blit(dest, data->image, data->image.rect(), cmSrcCopy, &key);
    } else if (data->image.hasAlphaChannel()) {
        d.BlendImage(dest, data->image);
    } else {
        d.Blit(dest, data->image, data->image.rect(), canvas.CopyMode());
    }
    d.End();
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() : d_(std::make_unique<TImageData>()) {}
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }
TBitmap::~TBitmap() = default;

TImageData& TBitmap::Data() {
    // The framework may have put a new image in place (BitmapImage(b) = ...):
    // the size follows it and the pixels become 32-bit again.
    if (!d_->image.isNull() && !d_->shadowCurrent) {
        if (d_->image.depth() != 32)
            d_->image = d_->image.convertToFormat(QImage::Format_RGB32);
        d_->width = d_->image.width();
        d_->height = d_->image.height();
    }
    if (d_->shadowCurrent) {
        // The rows written through ScanLine become the pixels again.
        const int bits = BitsOf(pixelFormat_);
        for (int y = 0; y < d_->height; ++y) {
            const unsigned char* row = d_->shadow.data() + static_cast<size_t>(y) * d_->shadowStride;
            QRgb* out = reinterpret_cast<QRgb*>(d_->image.scanLine(y));
            for (int x = 0; x < d_->width; ++x)
                out[x] = RowPixel(row, x, bits, d_->palette, pixelFormat_ == pf16bit);
        }
        d_->shadowCurrent = false;
    }
    return *d_;
}

const TImageData* TBitmap::ImageData() const { return &const_cast<TBitmap*>(this)->Data(); }

QImage& BitmapImage(TBitmap& bitmap) { return bitmap.Data().image; }
const QImage& BitmapImage(const TBitmap& bitmap) { return bitmap.ImageData()->image; }

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>();
        AttachCanvas(*canvas_, [this]() -> QImage* {
            QImage& img = Data().image;
            return img.isNull() ? nullptr : &img;
        });
        CanvasAccess::Of(*canvas_).owner = this;
        SetCanvasChangedHook(*canvas_, [this] {
            // A monochrome bitmap keeps only black and white, whatever was drawn.
            if (pixelFormat_ == pf1bit) {
                QImage& img = d_->image;
                for (int y = 0; y < img.height(); ++y) {
                    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
                    for (int x = 0; x < img.width(); ++x)
                        row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
            Changed();
        });
    }
    return *canvas_;
}

bool TBitmap::Empty() const { return Width() <= 0 || Height() <= 0; }
int TBitmap::Width() const { return ImageData()->width; }
int TBitmap::Height() const { return ImageData()->height; }
void TBitmap::SetWidth(int w) { SetSize(w, d_->height); }
void TBitmap::SetHeight(int h) { SetSize(d_->width, h); }

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    TImageData& d = Data();
    if (w == d.width && h == d.height)
        return;
    QImage img;
    if (w > 0 && h > 0) {
        img = QImage(w, h, QImage::Format_RGB32);
        if (img.isNull())
            throw EOutOfResources("Out of system resources");
        img.fill(Qt::white);
        if (!d.image.isNull()) {
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, d.image);
        }
    }
    d.image = img;
    d.width = w;
    d.height = h;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f) {
    if (f == pixelFormat_)
        return;
    TImageData& d = Data();
    pixelFormat_ = f;
    d.palette = (f == pf1bit || f == pf4bit || f == pf8bit) ? DefaultPalette(f) : std::vector<QRgb>();
    // Fewer bits keep fewer colours.
    if (!d.image.isNull() && f != pfDevice && f != pf24bit && f != pf32bit && f != pfCustom) {
        const int bits = BitsOf(f);
        std::vector<unsigned char> row(Stride(d.width, bits) + 4);
        for (int y = 0; y < d.height; ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(d.image.scanLine(y));
            for (int x = 0; x < d.width; ++x) {
                SetRowPixel(row.data(), 0, bits, d.palette, f == pf16bit, px[x]);
                px[x] = RowPixel(row.data(), 0, bits, d.palette, f == pf16bit);
            }
        }
    }
    Changed();
}

void TBitmap::SetMonochrome(bool v) {
    if (v != Monochrome())
        SetPixelFormat(v ? pf1bit : pfDevice);
}

void* TBitmap::ScanLine(int y) {
    TImageData& d = *d_;
    if (y < 0 || y >= d.height || d.image.isNull())
        throw EInvalidGraphic("Scan line index out of range");
    const int bits = BitsOf(pixelFormat_);
    if (bits == 32)
        return Data().image.scanLine(y);
    if (!d.shadowCurrent) {
        d.shadowStride = Stride(d.width, bits);
        d.shadow.assign(static_cast<size_t>(d.shadowStride) * d.height, 0);
        TNearestMemo memo{d.palette};
        for (int yy = 0; yy < d.height; ++yy) {
            const QRgb* in = reinterpret_cast<const QRgb*>(d.image.constScanLine(yy));
            unsigned char* row = d.shadow.data() + static_cast<size_t>(yy) * d.shadowStride;
            for (int x = 0; x < d.width; ++x)
                SetRowPixel(row, x, bits, d.palette, pixelFormat_ == pf16bit, in[x], &memo);
        }
        d.shadowCurrent = true;
    }
    return d.shadow.data() + static_cast<size_t>(y) * d.shadowStride;
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (Empty())
        return clDefault;
    const QImage& img = BitmapImage(*this);
    return FromQRgb(img.pixel(0, img.height() - 1));
}

void TBitmap::SetTransparentColor(TColor c) {
    transparentColor_ = c;
    transparentMode_ = c == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode m) {
    if (m == transparentMode_)
        return;
    if (m == tmAuto)
        transparentColor_ = clDefault;
    else
        transparentColor_ = TransparentColor();
    transparentMode_ = m;
    Changed();
}

void TBitmap::Mask(TColor transparentColor) {
    TImageData& d = Data();
    const QRgb key = ToQRgb(transparentColor) & 0xFFFFFF;
    for (int y = 0; y < d.height; ++y) {
        QRgb* px = reinterpret_cast<QRgb*>(d.image.scanLine(y));
        for (int x = 0; x < d.width; ++x)
            px[x] = (px[x] & 0xFFFFFF) == key ? 0xFFFFFFFF : 0xFF000000;
    }
    pixelFormat_ = pf1bit;
    d.palette = DefaultPalette(pf1bit);
    Changed();
}

void TBitmap::Assign(const TPersistent* Source) {
    if (Source == this)
        return;
    if (!Source) {
        *d_ = TImageData();
        Changed();
        return;
    }
    if (auto b = dynamic_cast<const TBitmap*>(Source)) {
        const TImageData* src = b->ImageData();
        *d_ = *src;
        pixelFormat_ = b->pixelFormat_;
        transparentMode_ = b->transparentMode_;
        transparentColor_ = b->transparentColor_;
        SetTransparent(b->Transparent());
        Changed();
        return;
    }
    if (auto g = dynamic_cast<const TGraphic*>(Source)) {
        *d_ = TImageData();
        SetSize(g->Width(), g->Height());
        if (!g->Empty())
            Canvas().Draw(0, 0, *g);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::AssignTo(TPersistent* Dest) const { TGraphic::AssignTo(Dest); }

void TBitmap::LoadFromBytes(const ByteString& data) {
    // BITMAPFILEHEADER (14 bytes) then an info header of 12 (core) or 40+ bytes.
    if (data.size() < 26 || data[0] != 'B' || data[1] != 'M')
        BadBitmap();
    const size_t offBits = U32(data, 10);
    const unsigned hdr = U32(data, 14);
    int w, h, bits;
    unsigned compression = 0, colorsUsed = 0;
    size_t palOff = 14 + hdr;
    int palEntry = 4;
    if (hdr == 12) {
        w = static_cast<int16_t>(U16(data, 18));
        h = static_cast<int16_t>(U16(data, 20));
        bits = U16(data, 24);
        palEntry = 3;
    } else if (hdr >= 40 && data.size() >= 14 + 40) {
        w = static_cast<int32_t>(U32(data, 18));
        h = static_cast<int32_t>(U32(data, 22));
        bits = U16(data, 28);
        compression = U32(data, 30);
        colorsUsed = U32(data, 46);
    } else {
        BadBitmap();
    }
    const bool topDown = h < 0;
    if (h == std::numeric_limits<int32_t>::min())
        BadBitmap();
    h = std::abs(h);
    // Run-length encoded rows have no bound per byte (an end-of-picture code
    // leaves the rest blank): the size limit alone holds for them.
    CheckPictureSize("Bitmap", w, h, data.size(), compression == 1 || compression == 2 ? MaxPicturePixels : 8);
    bool is565 = false;
    if (compression == 3 /* bit fields */ && bits == 16) {
        if (data.size() < 14 + 40 + 12)
            BadBitmap();
        is565 = U32(data, 54) == 0xF800;
        palOff += 12;
    } else if (compression == 3 && bits == 32) {
        palOff += 12;
    } else if (compression != 0) {
        // Run-length encodings and embedded pictures: the platform reader.
        EnsureQtApplication();
        QImage img = DecodeChecked(data, "BMP", "Bitmap", MaxPicturePixels);
        if (img.isNull())
            BadBitmap();
        *d_ = TImageData();
        d_->image = img.convertToFormat(QImage::Format_RGB32);
        d_->width = img.width();
        d_->height = img.height();
        pixelFormat_ = bits == 4 ? pf4bit : pf8bit;
        d_->palette = DefaultPalette(pixelFormat_);
        Changed();
        return;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        BadBitmap();
    std::vector<QRgb> pal;
    if (bits <= 8) {
        size_t n = colorsUsed ? colorsUsed : (1u << bits);
        if (n > 256 || palOff + n * palEntry > data.size())
            BadBitmap();
        for (size_t i = 0; i < n; ++i) {
            size_t o = palOff + i * palEntry;
            pal.push_back(qRgb(static_cast<Byte>(data[o + 2]), static_cast<Byte>(data[o + 1]), static_cast<Byte>(data[o])));
        }
    }
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    if (offBits > data.size())
        BadBitmap();
    if ((data.size() - offBits) < stride * h)
        RefusePictureData("Bitmap", w, h, data.size());
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull())
        BadBitmap();
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = reinterpret_cast<const unsigned char*>(data.data()) + offBits +
                                   stride * (topDown ? y : h - 1 - y);
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = RowPixel(row, x, bits, pal, is565);
    }
    *d_ = TImageData();
    d_->image = img;
    d_->width = w;
    d_->height = h;
    d_->palette = pal;
    switch (bits) {
    case 1: pixelFormat_ = pf1bit; break;
    case 4: pixelFormat_ = pf4bit; break;
    case 8: pixelFormat_ = pf8bit; break;
    case 16: pixelFormat_ = is565 ? pf16bit : pf15bit; break;
    case 24: pixelFormat_ = pf24bit; break;
    default: pixelFormat_ = pf32bit; break;
    }
    Changed();
}

ByteString TBitmap::SaveToBytes() const {
    const TImageData& d = *ImageData();
    const int bits = pixelFormat_ == pfDevice ? 24 : BitsOf(pixelFormat_);
    const bool is565 = pixelFormat_ == pf16bit;
    std::vector<QRgb> pal = d.palette;
    if (bits <= 8 && pal.empty())
        pal = DefaultPalette(pixelFormat_);
    const int w = d.width, h = d.height;
    // What is written must read back: a bitmap may be made of any size to
    // draw on, but one beyond the readers' limit is not written.
    if (w > 0 && h > 0 && !PictureSizeAllowed(w, h))
        RefusePictureSize("Bitmap", w, h);
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    const unsigned palBytes = bits <= 8 ? static_cast<unsigned>(pal.size()) * 4 : (is565 ? 12 : 0);
    const unsigned offBits = 14 + 40 + palBytes;
    ByteString out;
    out.reserve(offBits + stride * h);
    out += "BM";
    Put32(out, static_cast<unsigned>(offBits + stride * h));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<unsigned>(w));
    Put32(out, static_cast<unsigned>(h));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, is565 ? 3 : 0);
    Put32(out, static_cast<unsigned>(stride * h));
    Put32(out, 3780);  // 96 pixels per inch in pixels per metre
    Put32(out, 3780);
    Put32(out, bits <= 8 ? static_cast<unsigned>(pal.size()) : 0);
    Put32(out, 0);
    if (bits <= 8)
        for (QRgb c : pal) {
            out += static_cast<char>(qBlue(c));
            out += static_cast<char>(qGreen(c));
            out += static_cast<char>(qRed(c));
            out += '\0';
        }
    if (is565) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    std::vector<unsigned char> row(stride);
    TNearestMemo memo{pal};
    for (int y = h - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        const QRgb* in = reinterpret_cast<const QRgb*>(d.image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            SetRowPixel(row.data(), x, bits, pal, is565, in[x], &memo);
        out.append(reinterpret_cast<const char*>(row.data()), stride);
    }
    return out;
}

void TBitmap::SaveToPngFile(const String& fileName) const {
    EnsureQtApplication();
    if (!Empty() && !PictureSizeAllowed(Width(), Height()))
        RefusePictureSize("PNG", Width(), Height());
    QImage img = BitmapImage(*this);
    if (!img.save(QStr(fileName), "PNG"))
        throw EFCreateError(u"Cannot create file \"" + fileName + u"\".");
}

// ---------------------------------------------------------------------------
// TIcon

TIcon::TIcon() : d_(std::make_unique<TImageData>()) {}
TIcon::~TIcon() = default;
TImageData& TIcon::Data() { return *d_; }
const TImageData* TIcon::ImageData() const { return d_.get(); }
bool TIcon::Empty() const { return d_->image.isNull(); }
int TIcon::Width() const { return d_->width; }
int TIcon::Height() const { return d_->height; }

void TIcon::SetSize(int w, int h) {
    d_->image = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    d_->image.fill(Qt::transparent);
    d_->width = w;
    d_->height = h;
    Changed();
}

void TIcon::Assign(const TPersistent* Source) {
    if (auto i = dynamic_cast<const TIcon*>(Source)) {
        if (i != this) {
            *d_ = *i->d_;
            Changed();
        }
        return;
    }
    TGraphic::Assign(Source);
}

void TIcon::LoadFromBytes(const ByteString& data) {
    EnsureQtApplication();
    QImage img;
    if (data.size() >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0) {
        CheckIconSizes(data);
        img = DecodeChecked(data, "ICO", "Icon", PngPixelsPerByte);
    }
    if (img.isNull())
        throw EInvalidGraphic("Icon image is not valid");
    d_->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d_->width = img.width();
    d_->height = img.height();
    Changed();
}

ByteString TIcon::SaveToBytes() const {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "ICO");
    if (d_->image.isNull() || !w.write(d_->image))
        throw EInvalidGraphic("Cannot save the icon");
    return ByteString(ba.constData(), static_cast<size_t>(ba.size()));
}

// ---------------------------------------------------------------------------
// Decoded pictures

TRasterPicture::TRasterPicture() : d_(std::make_unique<TImageData>()) {}
TRasterPicture::~TRasterPicture() = default;
const TImageData* TRasterPicture::ImageData() const { return d_.get(); }
bool TRasterPicture::Empty() const { return d_->image.isNull(); }
int TRasterPicture::Width() const { return d_->width; }
int TRasterPicture::Height() const { return d_->height; }

void TRasterPicture::Assign(const TPersistent* Source) {
    if (auto p = dynamic_cast<const TRasterPicture*>(Source); p && typeid(*p) == typeid(*this)) {
        if (p != this) {
            *d_ = *p->d_;
            original_ = p->original_;
            Changed();
        }
        return;
    }
    TGraphic::Assign(Source);
}

void TRasterPicture::LoadFromBytes(const ByteString& data) {
    TImageData decoded;
    Decode(data, decoded);
    if (decoded.image.isNull())
        throw EInvalidGraphic(ClassName() + u": the picture is not valid");
    // A picture that keeps part of its area has said its size itself.
    if (!decoded.partial) {
        decoded.width = decoded.image.width();
        decoded.height = decoded.image.height();
    }
    *d_ = std::move(decoded);
    original_ = data;
    Changed();
}

ByteString TRasterPicture::SaveToBytes() const {
    if (original_.empty())
        throw EInvalidGraphic(u"Cannot save an empty " + ClassName());
    return original_;
}

void TGIFImage::Decode(const ByteString& data, TImageData& into) {
    EnsureQtApplication();
    if (data.size() < 13 || data.compare(0, 4, "GIF8") != 0)
        throw EInvalidGraphic("GIF image is not valid");
    // The logical screen of the header is the picture's size, which the
    // size limit alone holds: a small frame on a large screen is a sound
    // picture, decoded at the cost of the frame, whose pixels the file's
    // bytes must be able to hold.
    const long long screenWidth = U16(data, 6), screenHeight = U16(data, 8);
    if (!PictureSizeAllowed(screenWidth, screenHeight)) RefusePictureSize("GIF", screenWidth, screenHeight);
    CheckGifFrames(data);
    if (DecodeGifFirstFramePart(data, screenWidth, screenHeight, into)) return;
    QImage img = DecodeChecked(data, "GIF", "GIF", MaxPicturePixels);
    if (img.isNull())
        throw EInvalidGraphic("GIF image is not valid");
    into.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// ---------------------------------------------------------------------------
// Pictures by content and by extension

namespace {
enum class Kind { Unknown, Bmp, Ico, Gif, Jpeg, Png };
Kind Sniff(const ByteString& d) {
    auto starts = [&](const char* sig, size_t n) { return d.size() >= n && std::memcmp(d.data(), sig, n) == 0; };
    if (starts("BM", 2))
        return Kind::Bmp;
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    if (starts("\xFF\xD8\xFF", 3))
        return Kind::Jpeg;
    if (starts("GIF8", 4))
        return Kind::Gif;
    if (d.size() >= 6 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0)
        return Kind::Ico;
    return Kind::Unknown;
}
std::unique_ptr<TGraphic> Make(Kind k) {
    switch (k) {
    case Kind::Bmp: return std::make_unique<TBitmap>();
    case Kind::Ico: return std::make_unique<TIcon>();
    case Kind::Gif: return std::make_unique<TGIFImage>();
    case Kind::Jpeg: return std::make_unique<TJPEGImage>();
    case Kind::Png: return std::make_unique<TPngImage>();
    default: return nullptr;
    }
}
std::unique_ptr<TGraphic> Clone(const TGraphic& g) {
    std::unique_ptr<TGraphic> c;
    if (dynamic_cast<const TBitmap*>(&g))
        c = std::make_unique<TBitmap>();
    else if (dynamic_cast<const TIcon*>(&g))
        c = std::make_unique<TIcon>();
    else if (dynamic_cast<const TPngImage*>(&g))
        c = std::make_unique<TPngImage>();
    else if (dynamic_cast<const TJPEGImage*>(&g))
        c = std::make_unique<TJPEGImage>();
    else if (dynamic_cast<const TGIFImage*>(&g))
        c = std::make_unique<TGIFImage>();
    else
        c = std::make_unique<TBitmap>();
    c->Assign(&g);
    return c;
}
}  // namespace

std::unique_ptr<TGraphic> LoadPictureFromBytes(const ByteString& data) {
    std::unique_ptr<TGraphic> g = Make(Sniff(data));
    if (!g)
        throw EInvalidGraphic("Unknown picture format");
    g->LoadFromBytes(data);
    return g;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// A change of the held graphic is a change of the picture.
static void Follow(TPicture* picture, TGraphic* g, const std::function<void()>& changed) {
    if (g)
        g->OnChange = [changed](TObject*) { changed(); };
    (void)picture;
}

void TPicture::Assign(const TPersistent* Source) {
    if (!Source) {
        graphic_.reset();
        Changed();
        return;
    }
    if (auto p = dynamic_cast<const TPicture*>(Source)) {
        if (p != this) {
            graphic_ = p->graphic_ ? Clone(*p->graphic_) : nullptr;
            Follow(this, graphic_.get(), [this] { Changed(); });
            Changed();
        }
        return;
    }
    if (auto g = dynamic_cast<const TGraphic*>(Source)) {
        SetGraphic(g);
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TPicture::SetGraphic(const TGraphic* g) {
    graphic_ = g ? Clone(*g) : nullptr;
    Follow(this, graphic_.get(), [this] { Changed(); });
    Changed();
}

TBitmap& TPicture::Bitmap() {
    auto b = dynamic_cast<TBitmap*>(graphic_.get());
    if (!b) {
        graphic_ = std::make_unique<TBitmap>();
        b = static_cast<TBitmap*>(graphic_.get());
        Follow(this, b, [this] { Changed(); });
        Changed();
    }
    return *b;
}

TIcon& TPicture::Icon() {
    auto i = dynamic_cast<TIcon*>(graphic_.get());
    if (!i) {
        graphic_ = std::make_unique<TIcon>();
        i = static_cast<TIcon*>(graphic_.get());
        Follow(this, i, [this] { Changed(); });
        Changed();
    }
    return *i;
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const String& fileName) {
    const String ext = LowerExt(fileName);
    Kind k = Kind::Unknown;
    if (ext == u"bmp" || ext == u"dib")
        k = Kind::Bmp;
    else if (ext == u"ico")
        k = Kind::Ico;
    else if (ext == u"png")
        k = Kind::Png;
    else if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif")
        k = Kind::Jpeg;
    else if (ext == u"gif")
        k = Kind::Gif;
    if (k == Kind::Unknown)
        throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
    std::unique_ptr<TGraphic> g = Make(k);
    g->LoadFromFile(fileName);
    graphic_ = std::move(g);
    Follow(this, graphic_.get(), [this] { Changed(); });
    Changed();
}

void TPicture::SaveToFile(const String& fileName) const {
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromStream(TStream& stream) { LoadFromBytes(RestOf(stream)); }

void TPicture::LoadFromBytes(const ByteString& data) {
    graphic_ = LoadPictureFromBytes(data);
    Follow(this, graphic_.get(), [this] { Changed(); });
    Changed();
}
