// The picture decoders one by one, without the markup around them: the
// first byte picks the decoder, the rest is the file. What a decoder reads
// is drawn, as a grid or a window would draw it.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Graphics.h"

#include <memory>

namespace {

// In the order of the selector byte (modulo their count).
std::unique_ptr<TGraphic> Decoder_Of(std::uint8_t Selector) {
    switch (Selector % 6) {
    case 0: return std::make_unique<TBitmap>();
    case 1: return std::make_unique<TIcon>();
    case 2: return std::make_unique<TPngImage>();
    case 3: return std::make_unique<TJPEGImage>();
    case 4: return std::make_unique<TGIFImage>();
    default: return nullptr;  // by content, as TPicture tells the kinds apart
    }
}

}  // namespace

void Fuzz_Pictures(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    std::unique_ptr<TGraphic> picture = Decoder_Of(in.Byte());
    const ByteString bytes(in.Rest());
    Fuzz_Guarded([&] {
        if (picture) picture->LoadFromBytes(bytes);
        else picture = LoadPictureFromBytes(bytes);
    });
    if (!picture || picture->Empty()) return;
    TBitmap canvas(48, 48);
    canvas.Canvas().Draw(0, 0, *picture);
    canvas.Canvas().StretchDraw(TRect{0, 0, 48, 48}, *picture);
    Fuzz_Guarded([&] { (void)picture->SaveToBytes(); });
}
