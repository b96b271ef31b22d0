#pragma once
// Whole text files: read with byte-order-mark detection, split into lines at
// any of the three line ends, written in a stated encoding and atomically.

#include "framework/Files.h"
#include "framework/System.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

enum class TTextEncoding {
    Utf8,         // no mark
    Utf8Bom,      // EF BB BF first
    Utf16LE,      // FF FE first
    Windows1252,  // the ANSI code page; characters without a byte become '?'
    Latin1,       // characters above U+00FF become '?'
    Oem,          // code page 850; characters without a byte become '?'
};

// A UTF-8 mark, a UTF-16 LE or BE mark selects that encoding (the mark is
// dropped); bytes without a mark are Windows-1252.
String DecodeText(std::string_view bytes);

// Lines end at CR LF, LF or CR, mixed freely. A line end at the very end does
// not start another line: "a\r\nb\r\n" and "a\nb" both give {"a", "b"}, ""
// gives no line and "\n" one empty line.
std::vector<String> SplitLines(std::u16string_view text);

// EFOpenError when the file cannot be read (also when it is no regular file
// or larger than maxSize, see ReadFileBytes).
String ReadTextFile(const String& fileName, Int64 maxSize = MaxReadFileSize);
std::vector<String> ReadTextLines(const String& fileName, Int64 maxSize = MaxReadFileSize);

// The bytes of text, with the mark of the encodings that have one.
ByteString EncodeText(std::u16string_view text, TTextEncoding encoding);
// Written whole and atomically (see WriteFileAtomic); EFCreateError on failure.
void WriteTextFile(const String& fileName, std::u16string_view text, TTextEncoding encoding);

class TAtomicFileWriter;

// A text file read piece by piece and decoded as ReadTextFile decodes it
// whole, so that a large file is never held whole: its mark chooses the
// encoding, and no character is cut between two pieces. Only a regular
// file is read, as ReadFileBytes reads one, and EFOpenError is raised as it
// raises it, also for a file larger than maxSize.
class TTextFileReader {
public:
    explicit TTextFileReader(const String& fileName, Int64 maxSize = MaxReadFileSize);
    ~TTextFileReader();
    TTextFileReader(const TTextFileReader&) = delete;
    TTextFileReader& operator=(const TTextFileReader&) = delete;
    // The encoding that keeps the file's text as its mark says: Utf8Bom,
    // Utf16LE (for a big-endian mark too) or, without a mark, Windows1252.
    TTextEncoding Encoding() const;
    // The next piece of the text, false at the end.
    bool Read(String& Piece);
    // The rest of the text, piece by piece, as lines: a CR LF follows a
    // text that does not end with a line end, as an append needs.
    void ReadLinesInto(const std::function<void(std::u16string_view)>& Put);

private:
    enum class TMark { None, Utf8, Utf16LE, Utf16BE };
    // Reads up to a block more onto the bytes held; false at the end of the file.
    bool Fill();
    // How many of the bytes held make whole characters.
    std::size_t Whole(bool AtEnd) const;
    [[noreturn]] void Fail(const String& Reason);
    String fileName_;
    Int64 maxSize_;
    Int64 read_ = 0;
    int fd_ = -1;
    TMark mark_ = TMark::None;
    ByteString bytes_;
};

// Text written to a file piece by piece, giving the same bytes as
// WriteTextFile gives the whole text, atomically too: the pieces gather in a
// bounded buffer that is encoded and written out each time it fills, so that
// a large file is held neither whole nor twice. The file is made when the
// first buffer goes out, or at Commit; destroyed without Commit, the writer
// leaves the old file as it was. EFCreateError on failure.
class TTextFileWriter {
public:
    TTextFileWriter(const String& fileName, TTextEncoding encoding);
    ~TTextFileWriter();
    TTextFileWriter(const TTextFileWriter&) = delete;
    TTextFileWriter& operator=(const TTextFileWriter&) = delete;

    void Write(std::u16string_view text) {
        if (text.size() <= kBufferChars - buffer_.size()) buffer_.append(text);
        else WriteLong(text);
    }
    void Write(Char c) {
        if (buffer_.size() == kBufferChars) Flush(false);
        buffer_.push_back(c);
    }
    void Commit();
    // Called with the bytes of the file so far each time a piece is encoded,
    // the last one at Commit too, before they go out: a limit on the file's
    // size throws from it, and the old file stays as it was.
    void OnBytes(std::function<void(long long)> Check) { onBytes_ = std::move(Check); }

private:
    // 64 KiB of text: its bytes stay below the size from which the allocator
    // maps fresh pages for each block, and the buffer is reused anyway.
    static constexpr std::size_t kBufferChars = 32768;
    void WriteLong(std::u16string_view text);
    // Encodes and writes the buffer; Last takes a high surrogate at its end too.
    void Flush(bool Last);
    String fileName_;
    TTextEncoding encoding_;
    String buffer_;
    ByteString bytes_;
    bool started_ = false;
    long long written_ = 0;
    std::function<void(long long)> onBytes_;
    std::unique_ptr<TAtomicFileWriter> file_;
};
