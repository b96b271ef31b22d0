/*
 * Tests the memory, string and file streams: typed little-endian reads and writes, position and
 * size rules, errors on short or failed reads, and file open and create failures. WriteSample and
 * CheckSample hold one fixed sequence of typed values, so a test writes it to a stream and reads
 * it back in the same order. kSampleBytes is the byte image that this sequence must produce.
 */
#include "framework/Streams.h"

#include "framework/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Writes 1 + 2 + 4 + 8 + 3 = 18 bytes, the size every test here expects.
void WriteSample(TStream& s) {
    s.WriteByte(0xAB);
    s.WriteWord(0x1234);
    s.WriteDWord(0xDEADBEEF);
    s.WriteInt64(-2);
    s.WriteBytes("xyz");
}

// Must use the same order and widths as WriteSample, reading from wherever the caller has put the
// position.
void CheckSample(TStream& s) {
    EXPECT_EQ(s.ReadByte(), 0xAB);
    EXPECT_EQ(s.ReadWord(), 0x1234);
    EXPECT_EQ(s.ReadDWord(), 0xDEADBEEFu);
    EXPECT_EQ(s.ReadInt64(), -2);
    EXPECT_EQ(s.ReadBytes(3), "xyz");
}

// The explicit length fixes the expected image at exactly WriteSample's 18 bytes.
const std::string kSampleBytes("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFFxyz", 18);
}  // namespace

TEST(MemoryStream, WritesLittleEndianAndReadsItBack) {
    TMemoryStream s;
    WriteSample(s);
    EXPECT_EQ(s.Size(), 18);
    EXPECT_EQ(std::string(s.Bytes()), kSampleBytes);
    // Writing leaves the position at the end, so it must be rewound before CheckSample.
    s.SetPosition(0);
    CheckSample(s);
    EXPECT_EQ(s.Position(), 18);
}

TEST(MemoryStream, ReadingPastTheEndRaisesAndShortReadsCount) {
    TStringStream s(std::string("\x01\x02\x03", 3));
    // The first byte is the low byte, so the bytes 01 02 read back as 0x0201.
    EXPECT_EQ(s.ReadWord(), 0x0201);
    try {
        // Only one byte remains, so a two-byte typed read throws instead of returning part of a
        // value.
        s.ReadWord();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), u"Stream read error");
    }
    s.SetPosition(1);
    char buf[8];
    // From position 1 only two bytes remain: the untyped Read returns its count instead of
    // throwing, and it returns 0 at the end.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

TEST(MemoryStream, SeekSizeAndGaps) {
    TMemoryStream s;
    // Seeking past the end of an empty stream is allowed, and the write at 4 makes the size 5.
    s.Seek(4, soBeginning);
    s.WriteByte(9);  // the gap reads as zeros
    EXPECT_EQ(std::string(s.Bytes()), std::string("\0\0\0\0\x09", 5));
    // soEnd counts from the size: 5 - 2 = 3.
    EXPECT_EQ(s.Seek(-2, soEnd), 3);
    // Shrinking to 2 pulls the position back from 3 to the new end.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    // Growing again yields zeros, not the bytes cut off before.
    s.SetSize(4);
    EXPECT_EQ(std::string(s.Bytes()), std::string(4, '\0'));
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

// Room reserved is no content: the bytes, size and position stay, and the
// writes after it land as without it.
TEST(MemoryStream, ReservedRoomChangesNothingItHolds) {
    TMemoryStream s;
    s.WriteBytes("abcdef");
    s.SetPosition(2);
    s.Reserve(1 << 20);
    s.Reserve(3);
    EXPECT_EQ(std::string(s.Bytes()), "abcdef");
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(s.Position(), 2);
    // Seven bytes written at position 2 overwrite "cdef" and push the size from 6 to 9.
    s.WriteBytes("XYZWVU!");
    EXPECT_EQ(std::string(s.Bytes()), "abXYZWVU!");
    EXPECT_EQ(s.Position(), 9);
}

TEST(FileStream, RoundTripsThroughAFileAndCopiesBetweenStreams) {
    TempDir dir;
    const String path = S(dir.file("data.bin"));
    {
        // Each block closes its file before the next one opens the same path.
        TFileStream f(path, fmCreate);
        WriteSample(f);
        EXPECT_EQ(f.Size(), 18);
    }
    {
        TFileStream f(path, fmOpenRead | fmShareDenyWrite);
        CheckSample(f);
        EXPECT_THROW(f.ReadByte(), EReadError);
        f.SetPosition(0);
        TMemoryStream m;
        // CopyFrom with a count reads from the source's current position.
        EXPECT_EQ(m.CopyFrom(&f, 7), 7);
        EXPECT_EQ(std::string(m.Bytes()), kSampleBytes.substr(0, 7));
        // Count 0 copies from the source's start, so it returns 18 even though the position was 7;
        // m grows to 7 + 18 = 25.
        EXPECT_EQ(m.CopyFrom(&f, 0), 18);  // 0 = the whole source
        EXPECT_EQ(m.Size(), 25);
    }
    {
        TFileStream f(path, fmOpenReadWrite);
        f.Seek(0, soEnd);
        f.WriteByte(1);
        // Appending makes 19 bytes, and SetSize then cuts the file to the first 5.
        f.SetSize(5);
        EXPECT_EQ(f.Size(), 5);
    }
    TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(std::string(m.Bytes()), kSampleBytes.substr(0, 5));
    m.WriteDWord(7);
    const String copy = S(dir.file("copy.bin"));
    m.SaveToFile(copy);
    // LoadFromFile leaves the position at 0, so the DWord overwrites bytes 0 to 3 and only byte 4
    // of the sample survives.
    EXPECT_EQ(ReadFileBytes(copy), std::string("\x07\0\0\0", 4) + kSampleBytes[4]);
}

TEST(FileStream, OpenAndCreateFailuresNameTheFile) {
    TempDir dir;
    const String missing = S(dir.file("missing.bin"));
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        // rfind with position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(e.Message().rfind(u"Cannot open file \"" + missing + u"\". ", 0), 0u) << e.what();
        EXPECT_GT(e.Message().size(), missing.size() + 20);  // a reason follows
    }
    try {
        TFileStream f(S(dir.file("no/such/folder.bin")), fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message().rfind(u"Cannot create file \"", 0), 0u);
    }
    // Opening a folder as a file also fails with EFOpenError.
    EXPECT_THROW(TFileStream(S(dir.path()), fmOpenRead), EFOpenError);  // a folder
    TMemoryStream m;
    EXPECT_THROW(m.LoadFromFile(missing), EFOpenError);
}
