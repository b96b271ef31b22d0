// JPEG pictures through libjpeg. The library reports errors by a long jump;
// the decoding function that it may jump across holds only plain C data, and
// the errors become EInvalidGraphic outside it.

#include "Graphics_p.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool wholeData;  // while the picture's data is read: running out of it is an error
};

void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Other warnings about damaged data let the picture show, but compressed
// data that ends before the last row would show a grey rest: that picture is
// unreadable. (The decoder is given an end marker when the file has none, so
// running into a marker means the rows really lack data.)
void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (level == -1 && err->wholeData && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        std::snprintf(err->message, JMSG_LENGTH_MAX, "the picture data ends early");
        std::longjmp(err->jump, 1);
    }
}

// How a decoding ended.
enum class TJpegResult { Read, Failed, TooLarge, BeyondData };

// Where the rows go: room for Width x Height pixels of 32 bits made by the
// caller's function once the size is known (nullptr when there is no memory
// for it), rows Stride bytes apart. The room belongs to the caller, outside
// the frames the library may jump across.
using TMakeRoom = unsigned char* (*)(void* Owner, int Width, int Height, std::size_t* Stride);

// Decodes into the caller's room; on failure a message, or the declared
// size in *width and *height when it is too large or its data cannot hold it.
TJpegResult DecodeJpeg(const unsigned char* data, unsigned long size, TMakeRoom makeRoom, void* owner, int* width,
                       int* height, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    unsigned char* volatile row = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
    err.wholeData = false;
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return TJpegResult::Failed;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // The declared size is judged before the decoder makes room for a row.
    *width = static_cast<int>(cinfo.image_width);
    *height = static_cast<int>(cinfo.image_height);
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height) ||
        !PictureDataCanHold(cinfo.image_width, cinfo.image_height, size, JpegPixelsPerByte)) {
        const bool tooLarge = !PictureSizeAllowed(cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return tooLarge ? TJpegResult::TooLarge : TJpegResult::BeyondData;
    }
    err.wholeData = true;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_start_decompress(&cinfo);
    const long long w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    if (!PictureSizeAllowed(w, h)) {
        jpeg_destroy_decompress(&cinfo);
        return TJpegResult::TooLarge;
    }
    std::size_t stride = 0;
    unsigned char* out = makeRoom(owner, static_cast<int>(w), static_cast<int>(h), &stride);
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w * comps)));
    if (!out || !row) {
        std::snprintf(message, JMSG_LENGTH_MAX, "not enough memory");
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return TJpegResult::Failed;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        const long long y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint32_t* o = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(y) * stride);
        for (long long x = 0; x < w; ++x) {
            const unsigned char* p = row + x * comps;
            unsigned r, g, b;
            if (comps == 1) {
                r = g = b = p[0];
            } else if (comps == 4) {
                // CMYK JPEGs are stored inverted: the values are 255 - ink.
                r = p[0] * p[3] / 255;
                g = p[1] * p[3] / 255;
                b = p[2] * p[3] / 255;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            o[x] = 0xFF000000u | r << 16 | g << 8 | b;  // as qRgb
        }
    }
    err.wholeData = false;  // every row is there: a missing end marker does not matter
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return TJpegResult::Read;
}

unsigned char* MakeImageRoom(void* Owner, int Width, int Height, std::size_t* Stride) noexcept {
    QImage& img = *static_cast<QImage*>(Owner);
    img = QImage(Width, Height, QImage::Format_RGB32);
    if (img.isNull()) return nullptr;
    *Stride = static_cast<std::size_t>(img.bytesPerLine());
    return img.bits();
}
}  // namespace

void TJPEGImage::Decode(const ByteString& data, TImageData& into) {
    if (data.size() < 4 || static_cast<Byte>(data[0]) != 0xFF || static_cast<Byte>(data[1]) != 0xD8)
        throw EInvalidGraphic("JPEG image is not valid");
    // A file without its end marker still has all its rows.
    ByteString ended;
    const bool hasEnd = static_cast<Byte>(data[data.size() - 2]) == 0xFF && static_cast<Byte>(data.back()) == 0xD9;
    if (!hasEnd)
        ended = data + ByteString("\xFF\xD9", 2);
    const ByteString& whole = hasEnd ? data : ended;
    QImage img;
    int w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {};
    switch (DecodeJpeg(reinterpret_cast<const unsigned char*>(whole.data()), static_cast<unsigned long>(whole.size()),
                       MakeImageRoom, &img, &w, &h, message)) {
    case TJpegResult::Read: break;
    case TJpegResult::TooLarge: RefusePictureSize("JPEG", w, h);
    case TJpegResult::BeyondData: RefusePictureData("JPEG", w, h, data.size());
    case TJpegResult::Failed: throw EInvalidGraphic(std::string("JPEG image is not valid: ") + message);
    }
    into.image = img;
}
