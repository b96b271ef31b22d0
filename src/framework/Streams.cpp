/*
 * Implements a byte stream family on three virtual primitives, Read, Write and Seek. TStream
 * builds on them the exact-count transfers that throw on short input or output, the little-endian
 * integer readers and writers, copying between streams and a size query. TMemoryStream keeps its
 * bytes in an in-memory buffer with its own position, and TFileStream passes each call to a POSIX
 * file descriptor. The raw Read and Write return how many bytes moved, and callers wanting
 * all-or-nothing go through ReadBuffer or WriteBuffer.
 */
#include "framework/Streams.h"

#include "framework/Files.h"
#include "framework/Files_p.h"
#include "framework/Posix_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// TStream
// ---------------------------------------------------------------------------

Int64 TStream::Size() {
    // The length is found by seeking to the end and then going back, so the stream must be
    // seekable; with 100 bytes and position 30 it returns 100 and leaves the position at 30.
    Int64 position = Seek(0, soCurrent);
    Int64 size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

// Streams that can be resized override this; the base refuses.
void TStream::SetSize(Int64) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int count) {
    // A zero or negative count does nothing, and a positive count read only in part throws rather
    // than handing back partial data.
    if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* source, Int64 count) {
    // A count of 0 means the whole source, copied from its start whatever its current position.
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    constexpr int kChunk = 64 * 1024;
    // A negative count gives an empty buffer and skips the loop, and that count is returned
    // unchanged; 150000 bytes go as chunks of 65536, 65536 and 18928.
    std::vector<char> buffer(static_cast<size_t>(std::min<Int64>(std::max<Int64>(count, 0), kChunk)));
    Int64 left = count;
    while (left > 0) {
        int n = static_cast<int>(std::min<Int64>(left, kChunk));
        source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

Byte TStream::ReadByte() {
    Byte b;
    ReadBuffer(&b, 1);
    return b;
}

Word TStream::ReadWord() {
    Byte b[2];
    ReadBuffer(b, 2);
    // The low byte comes first, so the bytes 0x34 0x12 give 0x1234.
    return static_cast<Word>(b[0] | (b[1] << 8));
}

Cardinal TStream::ReadDWord() {
    Byte b[4];
    ReadBuffer(b, 4);
    return static_cast<Cardinal>(b[0]) | (static_cast<Cardinal>(b[1]) << 8) | (static_cast<Cardinal>(b[2]) << 16) |
           (static_cast<Cardinal>(b[3]) << 24);
}

Int64 TStream::ReadInt64() {
    Byte b[8];
    ReadBuffer(b, 8);
    UInt64 v = 0;
    // Starting from the top byte and shifting down rebuilds the little-endian value, and the cast
    // keeps its bit pattern, sign included.
    for (int k = 7; k >= 0; --k) v = (v << 8) | b[k];
    return static_cast<Int64>(v);
}

ByteString TStream::ReadBytes(int count) {
    // A large count read from damaged input is checked against what the
    // stream holds before room is made for it; small ones are not worth the seeks.
    constexpr int kCheckedFrom = 64 * 1024;
    if (count > kCheckedFrom) {
        // If the position is past the end, left is negative and the check is skipped. ReadBuffer's
        // short-read check still applies. Asking for 100000 bytes with 5000 left throws before
        // anything is allocated.
        const Int64 left = Size() - Position();
        if (left >= 0 && count > left) throw EReadError("Stream read error");
    }
    // A negative count gives an empty string, and ReadBuffer then reads nothing.
    ByteString bytes(static_cast<size_t>(std::max(count, 0)), '\0');
    ReadBuffer(bytes.data(), count);
    return bytes;
}

void TStream::WriteByte(Byte value) { WriteBuffer(&value, 1); }

void TStream::WriteWord(Word value) {
    Byte b[2] = {static_cast<Byte>(value), static_cast<Byte>(value >> 8)};
    WriteBuffer(b, 2);
}

void TStream::WriteDWord(Cardinal value) {
    Byte b[4];
    for (int k = 0; k < 4; ++k) b[k] = static_cast<Byte>(value >> (8 * k));
    WriteBuffer(b, 4);
}

void TStream::WriteInt64(Int64 value) {
    Byte b[8];
    for (int k = 0; k < 8; ++k) b[k] = static_cast<Byte>(static_cast<UInt64>(value) >> (8 * k));
    WriteBuffer(b, 8);
}

void TStream::WriteBytes(std::string_view bytes) {
    // WriteBuffer takes an int count, so a longer view is refused rather than cut short.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw EWriteError("Stream write error");
    WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

// ---------------------------------------------------------------------------
// TMemoryStream
// ---------------------------------------------------------------------------

int TMemoryStream::Read(void* buffer, int count) {
    // A position left past the end by Seek reads as end of data.
    if (count <= 0 || position_ >= Size()) return 0;
    int n = static_cast<int>(std::min<Int64>(count, Size() - position_));
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int TMemoryStream::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    Int64 end = position_ + count;
    // Writing past the end grows the buffer, and the gap is zero-filled: with size 10, position 20
    // and 4 bytes written, the size becomes 24 and bytes 10 to 19 are zero.
    if (end > Size()) data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
    Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    Int64 target = base + offset;
    // A position before the start is refused; past the end is allowed (a
    // later write fills the gap with zeros).
    if (target < 0) throw EStreamError("Invalid stream position");
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(Int64 size) {
    if (size < 0) throw EStreamError("Invalid stream size");
    data_.resize(static_cast<size_t>(size), '\0');
    // After shrinking, the position is pulled back to the new end.
    if (position_ > size) position_ = size;
}

void TMemoryStream::Reserve(Int64 size) {
    // Only capacity grows; size and position stay as they were.
    if (size > Size()) data_.reserve(static_cast<size_t>(size));
}

void TMemoryStream::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
    stream->SetPosition(0);
    Int64 size = stream->Size();
    // Data is read into a separate buffer in int-sized pieces and swapped in only after every read
    // succeeds, so a failing source leaves the current contents untouched.
    std::vector<char> data(static_cast<size_t>(size));
    Int64 done = 0;
    while (done < size) {
        int n = static_cast<int>(std::min<Int64>(size - done, std::numeric_limits<int>::max()));
        stream->ReadBuffer(data.data() + done, n);
        done += n;
    }
    data_.swap(data);
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream* stream) { stream->WriteBytes(Bytes()); }

void TMemoryStream::LoadFromFile(const String& fileName) {
    ByteString bytes = ReadFileBytes(fileName);
    data_.assign(bytes.begin(), bytes.end());
    position_ = 0;
}

void TMemoryStream::SaveToFile(const String& fileName) { WriteFileAtomic(fileName, Bytes()); }

TStringStream::TStringStream(std::string_view bytes) {
    WriteBytes(bytes);
    // Rewinding lets the given bytes be read back from their start.
    SetPosition(0);
}

// ---------------------------------------------------------------------------
// TFileStream
// ---------------------------------------------------------------------------

TFileStream::TFileStream(const String& fileName, Word mode) : fileName_(fileName) {
    const std::string native = StringToUtf8(fileName);
    // Create mode truncates any existing file and always opens read-write.
    if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
        fd_ = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + Utf8ToString(posix::ErrnoText(errno)));
        return;
    }
    // Any access value other than fmOpenWrite or fmOpenReadWrite opens read-only.
    int access = mode & 0x3;
    int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    // An existing file: a pipe or a device at the name is refused, never waited on.
    String reason;
    fd_ = files::OpenRegularFile(fileName, flags, reason);
    if (fd_ < 0) throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + reason);
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) posix::CloseFd(fd_);
}

int TFileStream::Read(void* buffer, int count) {
    int done = 0;
    while (done < count) {
        // Partial reads are continued and EINTR is retried. End of file or an error stops the loop
        // with the count so far, which ReadBuffer turns into an exception.
        ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int TFileStream::Write(const void* buffer, int count) {
    int done = 0;
    while (done < count) {
        // Same retry rules as Read; a short total is reported through the return value.
        ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

Int64 TFileStream::Seek(Int64 offset, TSeekOrigin origin) {
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    // A failed lseek, such as one to a negative offset, throws. Seeking past the end is left to
    // the system.
    if (r < 0) throw EStreamError("Invalid stream position");
    return static_cast<Int64>(r);
}

void TFileStream::SetSize(Int64 size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw EWriteError(u"Stream write error: " + Utf8ToString(posix::ErrnoText(errno)));
    // As in the memory stream, the position is clamped when the file shrinks.
    if (Position() > size) SetPosition(size);
}
