#include "framework/TextFiles.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
String P(const std::string& utf8) { return Utf8ToString(utf8); }
}  // namespace

TEST(TextFiles, TheByteOrderMarkSelectsTheEncoding) {
    // STR11 = \u00B6Opened \u20AC\u00B6 in each form a language file may take.
    const String expected = u"STR11 = \u00B6Opened \u20AC\u00B6";
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"utf-8 mark", "\xEF\xBB\xBFSTR11 = \xC2\xB6Opened \xE2\x82\xAC\xC2\xB6"},
        {"utf-16le mark", std::string("\xFF\xFES\0T\0R\0" "1\0" "1\0 \0=\0 \0\xB6\0O\0p\0e\0n\0e\0d\0 \0\xAC\x20\xB6\0", 38)},
        {"utf-16be mark", std::string("\xFE\xFF\0S\0T\0R\0" "1\0" "1\0 \0=\0 \0\xB6\0O\0p\0e\0n\0e\0d\0 \x20\xAC\0\xB6", 38)},
        {"windows-1252", "STR11 = \xB6Opened \x80\xB6"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeText(c.bytes), expected) << c.name;
        dir.write("English.lng", c.bytes);
        EXPECT_EQ(ReadTextFile(P(dir.file("English.lng"))), expected) << c.name;
    }
    EXPECT_EQ(DecodeText(""), u"");
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"), u"");
}

TEST(TextFiles, LinesEndAtCrLfLfOrCr) {
    struct Case { std::u16string_view text; std::vector<String> lines; } cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\nb", {u"a", u"b"}},
        {u"a\rb\nc\r\n\r\nd\n\re", {u"a", u"b", u"c", u"", u"d", u"", u"e"}},
        {u"\n", {u""}},
        {u"\r\n\r\n", {u"", u""}},
        {u"x\n\n", {u"x", u""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << StringToUtf8(c.text);
}

TEST(TextFiles, WrittenInTheStatedEncodingAndReadBack) {
    const String text = u"\u00C4\u00B6\u20AC\r\nz";
    struct Case { TTextEncoding enc; std::string bytes; bool roundTrips; } cases[] = {
        {TTextEncoding::Utf8, "\xC3\x84\xC2\xB6\xE2\x82\xAC\r\nz", false},  // without a mark it reads as 1252
        {TTextEncoding::Utf8Bom, "\xEF\xBB\xBF\xC3\x84\xC2\xB6\xE2\x82\xAC\r\nz", true},
        {TTextEncoding::Utf16LE, std::string("\xFF\xFE\xC4\0\xB6\0\xAC\x20\r\0\n\0z\0", 14), true},
        {TTextEncoding::Windows1252, "\xC4\xB6\x80\r\nz", true},
        {TTextEncoding::Latin1, "\xC4\xB6?\r\nz", false},
        {TTextEncoding::Oem, "\x8E\xF4?\r\nz", false},
    };
    TempDir dir;
    const String path = P(dir.file("out.txt"));
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeText(text, c.enc), c.bytes) << int(c.enc);
        WriteTextFile(path, text, c.enc);
        EXPECT_EQ(dir.read("out.txt"), c.bytes) << int(c.enc);
        if (c.roundTrips) {
            EXPECT_EQ(ReadTextLines(path), (std::vector<String>{u"\u00C4\u00B6\u20AC", u"z"})) << int(c.enc);
        }
    }
}

TEST(TextFiles, AMissingFileRaisesOpenError) {
    TempDir dir;
    EXPECT_THROW(ReadTextLines(P(dir.file("Deutsch.lng"))), EFOpenError);
}

// A text written in pieces through the writer's bounded buffer gives the
// bytes the whole text gives: in every encoding, with characters outside
// ASCII in some buffers and not in others, and surrogate pairs split at a
// buffer's end (each pair must stay one character: one '?' or one UTF-8
// sequence). A lone high surrogate at the very end stands alone as in a
// whole write.
TEST(TextFiles, AWriterInPiecesGivesTheBytesOfTheWholeText) {
    constexpr std::size_t kBuffer = 32768;  // the writer's buffer, in characters
    String text;
    for (int i = 0; text.size() < 5 * kBuffer; ++i) text += u"cell " + IntToStr(i) + u";";
    // A pair across each of the first buffers' ends, at both possible places.
    for (std::size_t at : {kBuffer - 1, 2 * kBuffer - 2, 3 * kBuffer - 1}) text.replace(at, 2, u"\xD83D\xDE00");
    text.replace(4 * kBuffer + 10, 3, u"\u00C4\u20AC\u4E2D");  // outside ASCII in one buffer only
    const String endsInHighSurrogate = text + u"\xD800";
    // Pieces of one character, of a few, and longer than the buffer.
    auto pieces = [](std::u16string_view t) {
        std::vector<std::u16string_view> out;
        for (std::size_t i = 0, n = 1; i < t.size(); i += n, n = n == 1 ? 7 : n == 7 ? 3 * kBuffer / 2 : 1)
            out.push_back(t.substr(i, std::min(n, t.size() - i)));
        return out;
    };
    TempDir dir;
    const String path = P(dir.file("big.csv"));
    for (TTextEncoding enc : {TTextEncoding::Utf8, TTextEncoding::Utf8Bom, TTextEncoding::Utf16LE,
                              TTextEncoding::Windows1252, TTextEncoding::Latin1, TTextEncoding::Oem}) {
        for (const String& t : {text, endsInHighSurrogate}) {
            TTextFileWriter w(path, enc);
            std::size_t n = 0;
            for (std::u16string_view p : pieces(t)) {
                // Single characters go through the writer's own call for them.
                if (p.size() == 1 && (n++ % 2)) w.Write(p[0]);
                else w.Write(p);
            }
            w.Commit();
            ASSERT_EQ(dir.read("big.csv"), EncodeText(t, enc)) << int(enc) << " " << t.size();
        }
        // An empty text: the mark alone, as a whole write gives it.
        TTextFileWriter empty(path, enc);
        empty.Commit();
        EXPECT_EQ(dir.read("big.csv"), EncodeText(u"", enc)) << int(enc);
    }
}

// Until Commit the old file stays as it was and nothing else is left in the
// folder, whether the writer has sent out buffers already or not; a folder
// that does not exist raises EFCreateError with the file's name.
TEST(TextFiles, AWriterDroppedBeforeCommitLeavesTheOldFile) {
    TempDir dir;
    dir.write("grid.csv", "old");
    const String path = P(dir.file("grid.csv"));
    for (std::size_t size : {std::size_t(10), std::size_t(200000)}) {
        {
            TTextFileWriter w(path, TTextEncoding::Windows1252);
            w.Write(String(size, u'x'));
        }
        EXPECT_EQ(dir.read("grid.csv"), "old") << size;
        EXPECT_EQ(ListDirectory(P(dir.path())).size(), 1u) << size;
        const String missing = P(dir.file("none/grid.csv"));
        try {
            TTextFileWriter w(missing, TTextEncoding::Utf8);
            w.Write(String(size, u'x'));
            w.Commit();
            ADD_FAILURE() << size;
        } catch (const EFCreateError& e) {
            EXPECT_NE(e.Message().find(missing), String::npos) << size;
        }
    }
}

// A file read piece by piece gives the text ReadTextFile gives it whole, in
// each form its mark names: characters of two, three and four bytes (and
// pairs of surrogates) fall across the ends of the reader's blocks at every
// offset, since the pattern's length and the block's share no factor.
// A file past the size asked for, and a missing one, raise EFOpenError.
TEST(TextFiles, AReaderInPiecesGivesTheTextOfTheWholeFile) {
    String wide, narrow;
    for (int i = 0; wide.size() < 300000; ++i) {
        wide += u"a\u00C4\u20AC\U0001F600;" + IntToStr(i % 7);
        narrow += u"a\u00C4\u20AC;" + IntToStr(i % 7);
    }
    const std::string utf16le = EncodeText(wide, TTextEncoding::Utf16LE);
    std::string utf16be = "\xFE\xFF";
    for (std::size_t i = 2; i + 1 < utf16le.size(); i += 2) utf16be += {utf16le[i + 1], utf16le[i]};
    struct TCase {
        const char* Name;
        std::string Bytes;
        TTextEncoding Encoding;
    };
    const TCase cases[] = {
        {"utf-8 mark", EncodeText(wide, TTextEncoding::Utf8Bom), TTextEncoding::Utf8Bom},
        {"utf-16le mark", utf16le, TTextEncoding::Utf16LE},
        {"utf-16be mark", utf16be, TTextEncoding::Utf16LE},
        {"windows-1252", EncodeText(narrow, TTextEncoding::Windows1252), TTextEncoding::Windows1252},
        {"a mark alone", "\xEF\xBB\xBF", TTextEncoding::Utf8Bom},
        {"empty", "", TTextEncoding::Windows1252},
    };
    TempDir dir;
    const String path = P(dir.file("big.csv"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        dir.write("big.csv", c.Bytes);
        TTextFileReader reader(path);
        EXPECT_EQ(reader.Encoding(), c.Encoding);
        String text, piece;
        while (reader.Read(piece)) text += piece;
        EXPECT_EQ(text, ReadTextFile(path));
        EXPECT_EQ(text.size(), DecodeText(c.Bytes).size());
    }
    dir.write("big.csv", std::string(70000, 'x'));
    EXPECT_THROW(
        {
            TTextFileReader reader(path, 69999);
            for (String piece; reader.Read(piece);) {
            }
        },
        EFOpenError);
    EXPECT_THROW(TTextFileReader(P(dir.file("missing.csv"))), EFOpenError);
}
