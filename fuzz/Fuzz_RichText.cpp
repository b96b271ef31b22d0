// Rich text, as a rich edit or a grid's rich cell loads it.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/RichEdit.h"

// The first byte is the default size (points) the reader starts from; the
// rest is the text. What was read is written and read again, as a rich edit
// that is saved and loaded.
void Fuzz_RTF(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    TRichFormat start;
    start.Size = 1 + in.Byte() % 72;
    const ByteString text(in.Rest());
    Fuzz_Guarded([&] {
        const TRichDocument read = ReadRTF(text, start);
        (void)read.PlainText();
        (void)ReadRTF(WriteRTF(read), start);
    });
}
