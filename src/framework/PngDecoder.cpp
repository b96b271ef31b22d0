// A small PNG decoder of our own over zlib's inflate: chunks IHDR, PLTE,
// tRNS, IDAT and IEND (others are skipped), colour types 0, 2, 3, 4 and 6,
// bit depths 1 to 16, the five row filters and Adam7 interlacing. Anything
// malformed raises EInvalidGraphic with the reason.

#include "Graphics_p.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Every failure in the decoder goes through here, so each message starts with the same prefix
// followed by the given reason.
[[noreturn]] void Bad(const char* why) { throw EInvalidGraphic(std::string("PNG image is not valid: ") + why); }

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads four bytes as one big-endian value, the byte order PNG uses for lengths, sizes and
// checksums.
unsigned BE32(const unsigned char* p) { return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3]; }

// Holds the IHDR fields as read; depth is bits per sample, and Stride gives the bytes of one
// unfiltered row of w pixels, rounded up to whole bytes.
struct Header {
    int width = 0, height = 0, depth = 0, colorType = 0, interlace = 0;
    // Colour type 3 holds one palette index per pixel; unknown types give 0, but ValidDepth
    // refuses them before any pixels are read.
    int Channels() const {
        switch (colorType) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 6: return 4;
        default: return 0;
        }
    }
    int BitsPerPixel() const { return Channels() * depth; }
    // For example 10 RGB pixels at depth 8 take (240 + 7) / 8 = 30 bytes, and 10 grey pixels at
    // depth 1 take (10 + 7) / 8 = 2.
    size_t Stride(int w) const { return (static_cast<size_t>(w) * BitsPerPixel() + 7) / 8; }
};

// Palette images stop at depth 8, so an index reaches at most 255, within the 256 entries PLTE may
// hold.
bool ValidDepth(int colorType, int depth) {
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Inflates at most `expected` bytes; the buffer grows with the data, so a
// header that claims a huge picture costs nothing before the data proves it.
std::string Inflate(const std::string& in, size_t expected) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Bad("cannot start inflating");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (out.size() < expected && rc == Z_OK) {
        const size_t have = out.size();
        // Each step is at least 64 KiB and otherwise as large as what is already held, so the
        // buffer about doubles (64, 128, 256 KiB) and never passes expected.
        const size_t step = std::min<size_t>(expected - have, std::max<size_t>(have, 1 << 16));
        out.resize(have + step);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = static_cast<uInt>(step);
        rc = inflate(&z, Z_NO_FLUSH);
        // Trims the string back to the bytes inflate actually wrote in this step.
        out.resize(have + step - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;  // the data ended early
    }
    // The throws below come only after zlib's state has been freed.
    inflateEnd(&z);
    // Z_BUF_ERROR is accepted here; whether the data sufficed is judged only by the length check.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        Bad("the compressed data is damaged");
    if (out.size() < expected)
        Bad("the image data is too short");
    return out;
}

// Picks whichever of left a, above b and upper-left c is nearest to a + b - c, preferring a, then
// b; a=10, b=20, c=5 give p=25 and distances 15, 5, 20, so b.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the row filters of one (sub-)image in place; rows are 1 + stride bytes.
void Unfilter(unsigned char* data, int rows, size_t stride, int bpp) {
    // A row of zeros stands in for the row above the first row, so filters 2 to 4 read zeros
    // there.
    std::vector<unsigned char> zero(stride, 0);
    const unsigned char* prev = zero.data();
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = data + y * (stride + 1);
        const int filter = row[0];
        unsigned char* cur = row + 1;
        switch (filter) {
        case 0: break;
        case 1:
            // The first bpp bytes have no left neighbour and stay as they are.
            for (size_t i = bpp; i < stride; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bpp]);
            break;
        case 2:
            for (size_t i = 0; i < stride; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + prev[i]);
            break;
        case 3:
            for (size_t i = 0; i < stride; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + ((i >= size_t(bpp) ? cur[i - bpp] : 0) + prev[i]) / 2);
            break;
        case 4:
            for (size_t i = 0; i < stride; ++i)
                cur[i] = static_cast<unsigned char>(
                    cur[i] + Paeth(i >= size_t(bpp) ? cur[i - bpp] : 0, prev[i], i >= size_t(bpp) ? prev[i - bpp] : 0));
            break;
        default: Bad("unknown row filter");
        }
        // prev points at the row just reconstructed, so the next row adds to decoded bytes, not
        // filtered ones.
        prev = cur;
    }
}

// What tRNS gave: a 16-bit key for grey or RGB images, or one alpha per palette entry.
struct Transparency {
    bool hasKey = false;
    unsigned key[3] = {0, 0, 0};   // grey or red, green, blue at the image's depth
    std::vector<unsigned char> paletteAlpha;
};

// Reads sample number index from a packed row; below depth 8 samples fill each byte from the high
// bits down, e.g. depth 2, index 5 reads byte 1 shifted right by 4.
unsigned Sample(const unsigned char* row, int index, int depth) {
    switch (depth) {
    case 1: return (row[index >> 3] >> (7 - (index & 7))) & 1;
    case 2: return (row[index >> 2] >> (6 - 2 * (index & 3))) & 3;
    case 4: return (row[index >> 1] >> ((index & 1) ? 0 : 4)) & 15;
    case 8: return row[index];
    // Depth 16 reaches the default: two big-endian bytes per sample.
    default: return (unsigned(row[2 * index]) << 8) | row[2 * index + 1];
    }
}

unsigned To8(unsigned v, int depth) {
    if (depth == 16)
        return v >> 8;
    if (depth == 8)
        return v;
    // Spreads the sample's range over 0 to 255: at depth 4, 5 becomes 5 * 255 / 15 = 85 and 15
    // becomes 255.
    return v * 255 / ((1u << depth) - 1);
}

// Builds one Qt pixel from column x of an unfiltered row, bringing every depth to 8 bits per
// channel.
QRgb PixelOf(const Header& h, const unsigned char* row, int x, const std::vector<QRgb>& palette, const Transparency& t) {
    const int d = h.depth;
    switch (h.colorType) {
    case 0: {
        unsigned g = Sample(row, x, d);
        // The key is matched against the raw sample, at the image's own depth, before scaling.
        unsigned a = (t.hasKey && g == t.key[0]) ? 0 : 255;
        unsigned v = To8(g, d);
        return qRgba(v, v, v, a);
    }
    case 2: {
        unsigned r = Sample(row, 3 * x, d), g = Sample(row, 3 * x + 1, d), b = Sample(row, 3 * x + 2, d);
        unsigned a = (t.hasKey && r == t.key[0] && g == t.key[1] && b == t.key[2]) ? 0 : 255;
        return qRgba(To8(r, d), To8(g, d), To8(b, d), a);
    }
    case 3: {
        unsigned i = Sample(row, x, d);
        // A palette may be shorter than the depth allows, so each index is checked against the
        // entries actually read.
        if (i >= palette.size())
            Bad("a palette index is out of range");
        // Palette entries beyond the tRNS list are opaque.
        unsigned a = i < t.paletteAlpha.size() ? t.paletteAlpha[i] : 255;
        // Keeps the palette colour and puts a in the alpha byte.
        return (palette[i] & 0xFFFFFF) | (a << 24);
    }
    case 4: {
        unsigned v = To8(Sample(row, 2 * x, d), d), a = To8(Sample(row, 2 * x + 1, d), d);
        return qRgba(v, v, v, a);
    }
    // Only colour type 6 is left here: four samples, the last one alpha.
    default:
        return qRgba(To8(Sample(row, 4 * x, d), d), To8(Sample(row, 4 * x + 1, d), d), To8(Sample(row, 4 * x + 2, d), d),
                     To8(Sample(row, 4 * x + 3, d), d));
    }
}

struct Pass {
    int x0, y0, dx, dy;
};
// A picture 10 wide has (10 - 4 + 7) / 8 = 1 column in the second pass, at x = 4.
constexpr Pass Adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass Whole = {0, 0, 1, 1};

int PassCount(const Header& h) { return h.interlace == 1 ? 7 : 1; }
const Pass& PassOf(const Header& h, int i) { return h.interlace == 1 ? Adam7[i] : Whole; }
// The pixels a pass holds across and down; none when the picture is too small for it.
int PassWidth(const Header& h, const Pass& ps) { return (h.width - ps.x0 + ps.dx - 1) / ps.dx; }
// A picture 3 high has (3 - 4 + 7) / 8 = 0 rows in the third pass, which starts at y = 4.
int PassHeight(const Header& h, const Pass& ps) { return (h.height - ps.y0 + ps.dy - 1) / ps.dy; }

// What the chunks up to IEND say.
struct Chunks {
    Header h;
    std::vector<QRgb> palette;
    Transparency trns;
    // The compressed stream, joined from the IDAT chunks in the order they came.
    std::string idat;
    bool seenHeader = false, seenEnd = false;
};

// IHDR must be exactly 13 bytes, and a second one is refused.
void ReadHeaderChunk(const unsigned char* body, unsigned len, Chunks& c) {
    if (len != 13 || c.seenHeader)
        Bad("bad header");
    Header& h = c.h;
    // PictureSizeAllowed judges the sizes after the cast to int, while RefusePictureSize is given
    // them unsigned as read.
    h.width = static_cast<int>(BE32(body));
    h.height = static_cast<int>(BE32(body + 4));
    h.depth = body[8];
    h.colorType = body[9];
    h.interlace = body[12];
    // Bytes 10 and 11 are the compression and filter methods, of which only 0 is accepted;
    // interlace must be 0 or 1.
    if (body[10] != 0 || body[11] != 0 || h.interlace > 1)
        Bad("unknown compression, filter or interlace method");
    if (!PictureSizeAllowed(h.width, h.height))
        RefusePictureSize("PNG", BE32(body), BE32(body + 4));
    if (!ValidDepth(h.colorType, h.depth))
        Bad("unsupported colour type or bit depth");
    c.seenHeader = true;
}

void ReadPaletteChunk(const unsigned char* body, unsigned len, Chunks& c) {
    if (len % 3 != 0 || len / 3 > 256 || len == 0)
        Bad("bad palette");
    // A later PLTE replaces an earlier one rather than adding to it.
    c.palette.clear();
    for (unsigned i = 0; i < len; i += 3)
        c.palette.push_back(qRgb(body[i], body[i + 1], body[i + 2]));
}

// A palette's alphas, or the grey or colour that is transparent; a key too
// short for the colour type is ignored.
void ReadTransparencyChunk(const unsigned char* body, unsigned len, Chunks& c) {
    Transparency& t = c.trns;
    // The colour type is known here because ReadChunks demands IHDR first; for types 4 and 6 the
    // chunk is ignored.
    if (c.h.colorType == 3) {
        // Alphas past the palette's end are kept but never read, since PixelOf refuses such
        // indices first.
        t.paletteAlpha.assign(body, body + len);
    } else if (c.h.colorType == 0 && len >= 2) {
        t.hasKey = true;
        t.key[0] = (unsigned(body[0]) << 8) | body[1];
    } else if (c.h.colorType == 2 && len >= 6) {
        t.hasKey = true;
        for (int i = 0; i < 3; ++i)
            t.key[i] = (unsigned(body[2 * i]) << 8) | body[2 * i + 1];
    }
}

void ReadDataChunk(const unsigned char* body, unsigned len, Chunks& c) {
    c.idat.append(reinterpret_cast<const char*>(body), len);
}

void ReadEndChunk(const unsigned char*, unsigned, Chunks& c) { c.seenEnd = true; }

struct ChunkReader {
    const char* name;
    void (*read)(const unsigned char* body, unsigned len, Chunks& c);
};
constexpr ChunkReader ChunkReaders[] = {
    {"IHDR", ReadHeaderChunk}, {"PLTE", ReadPaletteChunk}, {"tRNS", ReadTransparencyChunk},
    {"IDAT", ReadDataChunk},   {"IEND", ReadEndChunk},
};

// Every chunk up to IEND, each checked against its checksum. Other chunks
// are skipped, unless their name says that the picture needs them.
Chunks ReadChunks(const unsigned char* p, size_t n) {
    Chunks c;
    // Chunks begin right after the 8-byte signature that Decode has checked.
    size_t pos = 8;
    // Reading stops at IEND, so bytes after it are never looked at.
    while (pos < n && !c.seenEnd) {
        // Each chunk is a 4-byte length, a 4-byte name, the body and a 4-byte checksum: 12 bytes
        // besides the body.
        if (n - pos < 12)
            Bad("a chunk is cut short");
        const unsigned len = BE32(p + pos);
        // Written as a subtraction, which cannot wrap since n - pos is at least 12 here.
        if (len > n - pos - 12)
            Bad("a chunk is cut short");
        const unsigned char* type = p + pos + 4;
        const unsigned char* body = p + pos + 8;
        // The checksum covers name and body, starts from zlib's initial CRC, and sits right after
        // the body.
        if (crc32(crc32(0, nullptr, 0), type, 4 + len) != BE32(body + len))
            Bad("a chunk's checksum does not match");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!c.seenHeader && name != "IHDR")
            Bad("the header does not come first");
        const auto* reader = std::find_if(std::begin(ChunkReaders), std::end(ChunkReaders),
                                          [&](const ChunkReader& r) { return name == r.name; });
        if (reader != std::end(ChunkReaders))
            reader->read(body, len, c);
        else if (!(type[0] & 0x20))  // a capital first letter: critical
            Bad("an unknown critical chunk");
        pos += 12 + len;
    }
    if (!c.seenHeader)
        Bad("no header");
    if (c.idat.empty())
        Bad("no image data");
    // A palette image without PLTE has no colours to look its indices up in.
    if (c.h.colorType == 3 && c.palette.empty())
        Bad("no palette");
    return c;
}

// The inflated size of every pass: each row a filter byte and its pixels.
size_t ExpectedBytes(const Header& h) {
    size_t expected = 0;
    // A non-interlaced RGB picture 10 by 4 at depth 8 needs 4 * (30 + 1) = 124 bytes.
    for (int i = 0; i < PassCount(h); ++i) {
        const Pass& ps = PassOf(h, i);
        const int pw = PassWidth(h, ps), ph = PassHeight(h, ps);
        // Passes without pixels hold no rows at all, not even filter bytes.
        if (pw > 0 && ph > 0)
            expected += static_cast<size_t>(ph) * (h.Stride(pw) + 1);
    }
    return expected;
}

// Unfilters one pass in place and sets its pixels; answers the bytes it took.
size_t PaintPass(const Chunks& c, const Pass& ps, unsigned char* block, QImage& img) {
    const Header& h = c.h;
    const int pw = PassWidth(h, ps), ph = PassHeight(h, ps);
    if (pw <= 0 || ph <= 0)
        return 0;
    const size_t stride = h.Stride(pw);
    // Filters step back one whole pixel, or one byte when pixels are smaller; RGBA at depth 16
    // steps back 8 bytes.
    Unfilter(block, ph, stride, std::max(1, h.BitsPerPixel() / 8));
    for (int y = 0; y < ph; ++y) {
        const unsigned char* row = block + y * (stride + 1) + 1;
        // Pass row y lands on picture row y0 + y * dy, and pass column x on x0 + x * dx.
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(ps.y0 + y * ps.dy));
        for (int x = 0; x < pw; ++x)
            out[ps.x0 + x * ps.dx] = PixelOf(h, row, x, c.palette, c.trns);
    }
    return static_cast<size_t>(ph) * (stride + 1);
}

QImage PaintPicture(const Chunks& c, std::string& raw, bool alpha) {
    // Without alpha every pixel PixelOf makes is opaque, so RGB32 loses nothing.
    QImage img(c.h.width, c.h.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull())
        Bad("not enough memory for the picture");
    size_t offset = 0;
    for (int i = 0; i < PassCount(c.h); ++i)
        offset += PaintPass(c, PassOf(c.h, i), reinterpret_cast<unsigned char*>(raw.data()) + offset, img);
    return img;
}

}  // namespace

void TPngImage::Decode(const ByteString& data, TImageData& into) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n < 8 || std::memcmp(p, Signature, 8) != 0)
        Bad("no PNG signature");
    const Chunks c = ReadChunks(p, n);
    const size_t expected = ExpectedBytes(c.h);
    // Deflate gives at most 1032 bytes per byte: data far too short for the
    // size is refused before anything is inflated.
    if (expected / 1032 > c.idat.size() + 16)
        RefusePictureData("PNG", c.h.width, c.h.height, n);
    // expected also caps the output, so extra inflated data is never produced.
    std::string raw = Inflate(c.idat, expected);
    // Alpha is kept when samples carry it or tRNS gave a key or palette alphas.
    const bool alpha = c.h.colorType == 4 || c.h.colorType == 6 || c.trns.hasKey || !c.trns.paletteAlpha.empty();
    const QImage img = PaintPicture(c, raw, alpha);
    // Pictures with alpha are stored premultiplied; the others stay RGB32.
    into.image = alpha ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied) : img;
}
