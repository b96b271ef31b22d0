#include "framework/TextFiles.h"

#include "framework/Encoding.h"
#include "framework/Files.h"

#include <memory>

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";
}  // namespace

String DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return Utf8ToString(bytes.substr(kUtf8Mark.size()));
    if (bytes.starts_with(kUtf16LEMark)) return Utf16LEToString(bytes.substr(kUtf16LEMark.size()));
    if (bytes.starts_with(kUtf16BEMark)) return Utf16BEToString(bytes.substr(kUtf16BEMark.size()));
    return Windows1252ToString(bytes);
}

std::vector<String> SplitLines(std::u16string_view text) {
    std::vector<String> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

String ReadTextFile(const String& fileName, Int64 maxSize) { return DecodeText(ReadFileBytes(fileName, maxSize)); }

std::vector<String> ReadTextLines(const String& fileName, Int64 maxSize) {
    return SplitLines(ReadTextFile(fileName, maxSize));
}

ByteString EncodeText(std::u16string_view text, TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8: return StringToUtf8(text);
        case TTextEncoding::Utf8Bom: return std::string(kUtf8Mark) + StringToUtf8(text);
        case TTextEncoding::Utf16LE: return std::string(kUtf16LEMark) + StringToUtf16LE(text);
        case TTextEncoding::Windows1252: return StringToWindows1252(text);
        case TTextEncoding::Latin1: return StringToLatin1(text);
        case TTextEncoding::Oem: return StringToOem(text);
    }
    return StringToUtf8(text);
}

void WriteTextFile(const String& fileName, std::u16string_view text, TTextEncoding encoding) {
    WriteFileAtomic(fileName, EncodeText(text, encoding));
}

TTextFileWriter::TTextFileWriter(const String& fileName, TTextEncoding encoding)
    : fileName_(fileName), encoding_(encoding) {
    buffer_.reserve(kBufferChars);
}

TTextFileWriter::~TTextFileWriter() = default;

void TTextFileWriter::WriteLong(std::u16string_view text) {
    while (!text.empty()) {
        if (buffer_.size() == kBufferChars) Flush(false);
        const std::size_t n = std::min(text.size(), kBufferChars - buffer_.size());
        buffer_.append(text.substr(0, n));
        text.remove_prefix(n);
    }
}

void TTextFileWriter::Flush(bool Last) {
    std::size_t n = buffer_.size();
    // A high surrogate at the end waits for its low half: a pair split
    // between two pieces would encode as two characters.
    if (!Last && n > 0 && buffer_[n - 1] >= 0xD800 && buffer_[n - 1] < 0xDC00) --n;
    const std::u16string_view text(buffer_.data(), n);
    bytes_.clear();
    if (!started_) {
        bytes_ = EncodeText({}, encoding_);  // the mark, for the encodings that have one
        started_ = true;
    }
    char16_t any = 0;
    for (char16_t c : text) any |= c;
    if (encoding_ == TTextEncoding::Utf16LE) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + 2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            bytes_[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
            bytes_[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
    } else if (any < 0x80) {
        // Text below U+0080 is its own byte in every other encoding; most
        // files hold nothing else.
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        for (std::size_t i = 0; i < n; ++i) bytes_[at + i] = static_cast<char>(text[i]);
    } else {
        bytes_ += EncodeText(text, encoding_ == TTextEncoding::Utf8Bom ? TTextEncoding::Utf8 : encoding_);
    }
    written_ += (long long)bytes_.size();
    if (onBytes_) onBytes_(written_);
    if (!file_) file_ = std::make_unique<TAtomicFileWriter>(fileName_);
    file_->Write(bytes_);
    buffer_.erase(0, n);
}

void TTextFileWriter::Commit() {
    // The last piece, or the mark alone of an empty text.
    if (!buffer_.empty() || !file_) Flush(true);
    file_->Commit();
}
