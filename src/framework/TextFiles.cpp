/*
 * Converts whole text files, and text streamed in pieces, between bytes and UTF-16 strings.
 * Reading, whole or through TTextFileReader, picks the decoder from a leading mark and falls back
 * to Windows-1252. The reader keeps undecoded bytes in bytes_ and hands out only whole characters,
 * holding a cut sequence back until the next Fill. Writing, whole or through TTextFileWriter, puts
 * the encoding's mark first and then the encoded text, and goes through an atomic writer so the
 * target changes only at Commit. The writer's flushes must run in order: the mark once, then each
 * buffer, with a trailing high surrogate carried into the next buffer.
 */
#include "framework/TextFiles.h"

#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/Files_p.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
// DecodeText and the reader test the marks in this order. The two UTF-16 marks differ in their
// first byte, so at most one of them can match.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";
}  // namespace

// Only the first matching mark counts, and it is cut off before decoding. Anything else, the empty
// input included, goes whole to Windows1252ToString.
String DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return Utf8ToString(bytes.substr(kUtf8Mark.size()));
    if (bytes.starts_with(kUtf16LEMark)) return Utf16LEToString(bytes.substr(kUtf16LEMark.size()));
    if (bytes.starts_with(kUtf16BEMark)) return Utf16BEToString(bytes.substr(kUtf16BEMark.size()));
    return Windows1252ToString(bytes);
}

// Each CR, LF or CR LF closes the line before it, and a CR directly followed by LF is one end.
// Traced on "a\r\nb": at i=1 the CR pushes "a" and skips the LF, start becomes 3, and the tail "b"
// is pushed after the loop. A trailing line end leaves start equal to size, so no empty last line
// is added.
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

// ReadFileBytes applies maxSize and raises on failure, then the bytes are decoded in one pass.
String ReadTextFile(const String& fileName, Int64 maxSize) { return DecodeText(ReadFileBytes(fileName, maxSize)); }

std::vector<String> ReadTextLines(const String& fileName, Int64 maxSize) {
    return SplitLines(ReadTextFile(fileName, maxSize));
}

// Only Utf8Bom and Utf16LE get a mark in front; the other encodings return the converted text
// alone.
ByteString EncodeText(std::u16string_view text, TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8: return StringToUtf8(text);
        case TTextEncoding::Utf8Bom: return std::string(kUtf8Mark) + StringToUtf8(text);
        case TTextEncoding::Utf16LE: return std::string(kUtf16LEMark) + StringToUtf16LE(text);
        case TTextEncoding::Windows1252: return StringToWindows1252(text);
        case TTextEncoding::Latin1: return StringToLatin1(text);
        case TTextEncoding::Oem: return StringToOem(text);
    }
    // Reached only for a value outside the enumerators, which falls back to plain UTF-8.
    return StringToUtf8(text);
}

void WriteTextFile(const String& fileName, std::u16string_view text, TTextEncoding encoding) {
    // The bytes are built in full before WriteFileAtomic, so the whole encoded text is held in
    // memory at once; TTextFileWriter streams instead.
    WriteFileAtomic(fileName, EncodeText(text, encoding));
}

// Opens the file, then reads until at least three bytes are held or the file ends, which is enough
// to see the longest mark. The mark found is removed from bytes_ so that Read only ever decodes
// text. Both UTF-16 marks are two bytes long, so they share kUtf16LEMark.size(). Without a mark
// nothing is erased, and the bytes already read start the first piece.
TTextFileReader::TTextFileReader(const String& fileName, Int64 maxSize) : fileName_(fileName), maxSize_(maxSize) {
    String reason;
    fd_ = files::OpenRegularFile(fileName, O_RDONLY, reason);
    // Fail throws EFOpenError with the reason given by OpenRegularFile, so a constructed reader
    // always holds an open descriptor.
    if (fd_ < 0) Fail(reason);
    // The mark, read before the first piece: a writer of the same text takes its encoding first.
    while (bytes_.size() < kUtf8Mark.size() && Fill()) {
    }
    const std::string_view head(bytes_);
    if (head.starts_with(kUtf8Mark)) mark_ = TMark::Utf8;
    else if (head.starts_with(kUtf16LEMark)) mark_ = TMark::Utf16LE;
    else if (head.starts_with(kUtf16BEMark)) mark_ = TMark::Utf16BE;
    bytes_.erase(0, mark_ == TMark::Utf8 ? kUtf8Mark.size() : mark_ == TMark::None ? 0 : kUtf16LEMark.size());
}

TTextFileReader::~TTextFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

// Maps the detected mark to an encoding a writer can produce. A big-endian source is reported as
// Utf16LE because TTextEncoding has no big-endian member.
TTextEncoding TTextFileReader::Encoding() const {
    switch (mark_) {
        case TMark::Utf8: return TTextEncoding::Utf8Bom;
        case TMark::Utf16LE:
        case TMark::Utf16BE: return TTextEncoding::Utf16LE;
        case TMark::None: break;
    }
    return TTextEncoding::Windows1252;
}

void TTextFileReader::Fail(const String& Reason) {
    throw EFOpenError(u"Cannot open file \"" + fileName_ + u"\". " + Reason);
}

// Reads at most one 64 KiB block per call and retries on EINTR. read_ counts every byte seen, the
// mark included. The size check runs before the block is appended, so an oversized file throws
// without its excess being kept. Example: with maxSize 100, two reads of 64 bytes give read_ 128
// on the second read, which fails.
bool TTextFileReader::Fill() {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(Utf8ToString(std::strerror(errno)));
        }
        read_ += n;
        if (read_ > maxSize_) Fail(u"It is larger than " + files::SizeText(maxSize_) + u", the most read of such a file");
        bytes_.append(buf, std::size_t(n));
        return true;
    }
}

// Returns the length of the longest prefix of bytes_ that ends on a character boundary. At the end
// of the file, or for single-byte Windows-1252 text, every byte counts as whole, and the decoder
// sees any leftover as it is.
std::size_t TTextFileReader::Whole(bool AtEnd) const {
    const std::size_t n = bytes_.size();
    if (AtEnd || mark_ == TMark::None) return n;
    if (mark_ != TMark::Utf8) {
        // Whole code units, and a pair of surrogates whole: its high half waits for the low one.
        std::size_t units = n & ~std::size_t(1);
        if (units >= 2) {
            const unsigned char lo = bytes_[units - (mark_ == TMark::Utf16LE ? 2 : 1)];
            const unsigned char hi = bytes_[units - (mark_ == TMark::Utf16LE ? 1 : 2)];
            if (const unsigned unit = unsigned(hi) << 8 | lo; unit >= 0xD800 && unit < 0xDC00) units -= 2;
        }
        return units;
    }
    // A sequence whose lead byte promises more bytes than are held waits for them.
    std::size_t lead = n;
    // Walks back at most four bytes to the last non-continuation byte and takes the sequence
    // length its top bits announce. Example: with bytes ending E2 82 and n = 10, the 82 is
    // skipped, E2 at lead 8 announces three bytes, and 8 + 3 > 10, so 8 is returned and the two
    // bytes wait.
    for (std::size_t back = 0; back < 4 && lead > 0; ++back) {
        const unsigned char b = bytes_[--lead];
        if ((b & 0xC0) != 0x80) {
            const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return lead + length > n ? lead : n;
        }
    }
    return n;
}

// Passes each non-empty decoded piece straight to Put and keeps only its last character. Pieces
// are not split at line ends. If any text was read and it does not end in CR or LF, a CR LF is
// added; an empty file passes nothing.
void TTextFileReader::ReadLinesInto(const std::function<void(std::u16string_view)>& Put) {
    bool any = false;
    char16_t last = 0;
    for (String piece; Read(piece);) {
        if (piece.empty()) continue;
        any = true;
        last = piece.back();
        Put(piece);
    }
    if (any && last != u'\n' && last != u'\r') Put(u"\r\n");
}

// Refills only while fewer than 64 KiB are held, so a piece stays under two blocks. A zero whole
// with more input pending, as for a lone lead byte, loops to read more. At end of file Whole(true)
// returns every byte, so false comes only when bytes_ is empty. Any held-back tail stays at the
// front of bytes_.
bool TTextFileReader::Read(String& Piece) {
    for (;;) {
        const bool more = bytes_.size() >= 65536 || Fill();
        const std::size_t whole = Whole(!more);
        if (whole == 0) {
            if (!more) return false;
            continue;
        }
        const std::string_view bytes(bytes_.data(), whole);
        switch (mark_) {
            case TMark::Utf8: Piece = Utf8ToString(bytes); break;
            case TMark::Utf16LE: Piece = Utf16LEToString(bytes); break;
            case TMark::Utf16BE: Piece = Utf16BEToString(bytes); break;
            case TMark::None: Piece = Windows1252ToString(bytes); break;
        }
        bytes_.erase(0, whole);
        return true;
    }
}

TTextFileWriter::TTextFileWriter(const String& fileName, TTextEncoding encoding)
    : fileName_(fileName), encoding_(encoding) {
    // Reserving up front keeps buffer_ from reallocating as Write fills it to kBufferChars.
    buffer_.reserve(kBufferChars);
}

TTextFileWriter::~TTextFileWriter() = default;

// Runs when the text does not fit in the space left: it fills the buffer to kBufferChars, flushes,
// and repeats. If a flush held back a high surrogate, buffer_ then starts with that one unit, so
// the next chunk is one unit shorter.
void TTextFileWriter::WriteLong(std::u16string_view text) {
    while (!text.empty()) {
        if (buffer_.size() == kBufferChars) Flush(false);
        const std::size_t n = std::min(text.size(), kBufferChars - buffer_.size());
        buffer_.append(text.substr(0, n));
        text.remove_prefix(n);
    }
}

// Encodes buffer_[0, n) into a cleared bytes_, writes it, then erases those n units from the
// buffer.
void TTextFileWriter::Flush(bool Last) {
    std::size_t n = buffer_.size();
    // A high surrogate at the end waits for its low half: a pair split
    // between two pieces would encode as two characters.
    if (!Last && n > 0 && buffer_[n - 1] >= 0xD800 && buffer_[n - 1] < 0xDC00) --n;
    const std::u16string_view text(buffer_.data(), n);
    bytes_.clear();
    // The first flush puts the encoding's mark in front; started_ keeps it from being written
    // again.
    if (!started_) {
        bytes_ = EncodeText({}, encoding_);  // the mark, for the encodings that have one
        started_ = true;
    }
    // This is the OR of every unit, which stays below 0x80 only when each unit is ASCII; that
    // selects the byte-copy path below.
    char16_t any = 0;
    for (char16_t c : text) any |= c;
    // Utf16LE pieces are the raw code units. EncodeText is not used here because it would add the
    // mark a second time.
    if (encoding_ == TTextEncoding::Utf16LE) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + 2 * n);
        // On a little-endian machine the code units lie as the file holds them.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(bytes_.data() + at, text.data(), 2 * n);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                bytes_[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
                bytes_[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
            }
        }
    } else if (any < 0x80) {
        // Text below U+0080 is its own byte in every other encoding; most
        // files hold nothing else.
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        for (std::size_t i = 0; i < n; ++i) bytes_[at + i] = static_cast<char>(text[i]);
    } else {
        // Utf8Bom is encoded as Utf8 because the first flush already wrote the mark.
        bytes_ += EncodeText(text, encoding_ == TTextEncoding::Utf8Bom ? TTextEncoding::Utf8 : encoding_);
    }
    // written_ counts all bytes so far, the mark included. onBytes_ sees that count before this
    // piece goes to the file, so a throw from the check stops the write.
    written_ += (long long)bytes_.size();
    if (onBytes_) onBytes_(written_);
    // The atomic writer is made on the first flush, so a writer that never flushed creates
    // nothing.
    if (!file_) file_ = std::make_unique<TAtomicFileWriter>(fileName_);
    file_->Write(bytes_);
    buffer_.erase(0, n);
}

void TTextFileWriter::Commit() {
    // The last piece, or the mark alone of an empty text.
    if (!buffer_.empty() || !file_) Flush(true);
    file_->Commit();
}
