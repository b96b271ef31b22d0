#include "framework/Zip.h"

#include "framework/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

namespace {

String P(const std::string& utf8) { return Utf8ToString(utf8); }

// Runs a Python script with the temporary folder as its argument; its exit code.
int RunPython(const TempDir& dir, const std::string& script) {
    dir.write("check.py", script);
    TProcess p;
    p.Start(u"/usr/bin/python3", {P(dir.file("check.py")), P(dir.path())});
    EXPECT_TRUE(p.WaitFor(20000));
    return p.ExitCode();
}

std::string Repeated(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

template <class E, class F>
String MessageOf(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return u"<no exception>";
}

}  // namespace

TEST(Zip, AnotherReaderReadsOurArchiveAndWeReadItsArchive) {
    TempDir dir;
    {
        TZipWriter w(P(dir.file("ours.zip")));
        w.Add(u"plain.txt", "stored text\n", zcStored);
        w.Add(u"sheet/rows.xml", Repeated("<row>1</row>", 1000), zcDeflated);
        w.Add(u"Gr\u00FC\u00DFe.txt", "\xC3\xA4", zcDeflated);
        w.Add(u"empty", "", zcStored);
        w.Add(u"plain.txt", "replaced\n", zcStored);  // same name: replaces
        w.Commit();
    }
    const int rc = RunPython(dir, R"(
import sys, zipfile, os
d = sys.argv[1]
with zipfile.ZipFile(os.path.join(d, 'ours.zip')) as z:
    assert z.testzip() is None
    info = {i.filename: i for i in z.infolist()}
    assert sorted(info) == sorted(['plain.txt', 'sheet/rows.xml', 'Gr\u00fc\u00dfe.txt', 'empty']), sorted(info)
    assert info['plain.txt'].compress_type == zipfile.ZIP_STORED
    assert info['sheet/rows.xml'].compress_type == zipfile.ZIP_DEFLATED
    assert info['sheet/rows.xml'].compress_size < 1000
    assert z.read('plain.txt') == b'replaced\n'
    assert z.read('sheet/rows.xml') == b'<row>1</row>' * 1000
    assert z.read('Gr\u00fc\u00dfe.txt') == '\u00e4'.encode()
    assert z.read('empty') == b''
with zipfile.ZipFile(os.path.join(d, 'theirs.zip'), 'w') as z:
    z.writestr('a/stored.bin', bytes(range(256)), compress_type=zipfile.ZIP_STORED)
    z.writestr('deflated.txt', 'x' * 5000, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('\u00e9t\u00e9.txt', 'summer')
)");
    ASSERT_EQ(rc, 0);

    TZipReader r(P(dir.file("theirs.zip")));
    ASSERT_EQ(r.Entries().size(), 3u);
    EXPECT_EQ(r.Entries()[0].Name, u"a/stored.bin");
    EXPECT_EQ(r.Entries()[0].Compression, zcStored);
    EXPECT_EQ(r.Entries()[0].Size, 256u);
    EXPECT_EQ(r.Entries()[1].Compression, zcDeflated);
    EXPECT_LT(r.Entries()[1].CompressedSize, 5000u);
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(r.Read(u"a/stored.bin"), all);
    EXPECT_EQ(r.Read(u"deflated.txt"), std::string(5000, 'x'));
    EXPECT_TRUE(r.Contains(u"\u00E9t\u00E9.txt"));
    EXPECT_EQ(r.Read(u"\u00E9t\u00E9.txt"), "summer");
}

TEST(Zip, AnArchiveAppearsOnlyOnCommitAndAFailureKeepsTheOldFile) {
    TempDir dir;
    const String file = P(dir.file("book.zip"));
    dir.write("book.zip", "old");
    {
        TZipWriter w(file);
        w.Add(u"x", "new");
    }  // no Commit
    EXPECT_EQ(dir.read("book.zip"), "old");

    {
        TZipWriter w(file);
        w.Commit();  // no entries: still a valid, empty archive
    }
    EXPECT_TRUE(TZipReader(file).Entries().empty());

    const String lost = P(dir.file("missing/book.zip"));
    TZipWriter w(lost);
    w.Add(u"x", "data");
    EXPECT_EQ(MessageOf<EZipError>([&] { w.Commit(); }).rfind(u"Cannot write zip file \"" + lost + u"\": ", 0), 0u);
}

TEST(Zip, ErrorsNameTheArchiveAndTheEntry) {
    TempDir dir;
    const String file = P(dir.file("a.zip"));
    {
        TZipWriter w(file);
        w.Add(u"good", "fine");
        w.Add(u"bad", "a stored entry whose bytes get damaged", zcStored);
        w.Add(u"huge", "small in truth", zcStored);
        w.Add(u"bent", Repeated("a deflated text whose checksum is bent ", 100), zcDeflated);
        w.Commit();
    }
    std::string bytes = dir.read("a.zip");
    // Damage the stored text of "bad" (its checksum no longer matches) and
    // make the central directory claim 300 MiB for "huge".
    bytes[bytes.find("whose bytes")] = 'W';
    const std::size_t central = bytes.find("PK\x01\x02", bytes.find("small in truth"));
    std::size_t hugeEntry = central;
    while (bytes.compare(hugeEntry + 46, 4, "huge") != 0) hugeEntry = bytes.find("PK\x01\x02", hugeEntry + 1);
    const Cardinal claimed = 300u * 1024 * 1024;
    for (int i = 0; i < 4; ++i) bytes[hugeEntry + 24 + i] = static_cast<char>(claimed >> (8 * i));
    // and the checksum of "bent" no longer fit its data.
    std::size_t bentEntry = central;
    while (bytes.compare(bentEntry + 46, 4, "bent") != 0) bentEntry = bytes.find("PK\x01\x02", bentEntry + 1);
    bytes[bentEntry + 16] = static_cast<char>(bytes[bentEntry + 16] ^ 0x5A);
    dir.write("a.zip", bytes);
    dir.write("not.zip", "plain text, no archive");

    TZipReader r(file);
    EXPECT_EQ(r.Read(u"good"), "fine");
    struct Case {
        String entry, reasonStart;
    } cases[] = {
        {u"bad", u""},
        {u"huge", u"the entry is larger than 256 MiB"},
        {u"bent", u"the entry's checksum does not match its data"},
        {u"absent", u"no such entry"},
    };
    for (const Case& c : cases) {
        const String m = MessageOf<EZipError>([&] { r.Read(c.entry); });
        const String head = u"Cannot read \"" + c.entry + u"\" from zip file \"" + file + u"\": ";
        EXPECT_EQ(m.rfind(head + c.reasonStart, 0), 0u) << StringToUtf8(m);
    }
    EXPECT_EQ(MessageOf<EZipError>([&] { TZipReader(P(dir.file("not.zip"))); })
                  .rfind(u"Cannot open zip file \"" + P(dir.file("not.zip")) + u"\": ", 0),
              0u);

    // Writing refuses an oversized entry before touching its bytes (the
    // pages of the mapping are never filled).
    const std::size_t big = MaxZipEntrySize + 1;
    void* area = mmap(nullptr, big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    TZipWriter w(P(dir.file("big.zip")));
    EXPECT_EQ(MessageOf<EZipError>([&] { w.Add(u"big.bin", std::string_view(static_cast<char*>(area), big)); }),
              u"Cannot add \"big.bin\" to zip file \"" + P(dir.file("big.zip")) + u"\": the entry is larger than 256 MiB");
    munmap(area, big);
}

namespace {

// A sheet's rows as a workbook writer puts them: each cell with its
// reference, every row the same text.
std::string OrdinarySheetRows(std::size_t atLeast) {
    std::string rows;
    for (int r = 1; rows.size() < atLeast; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Hello world</t></is></c><c r=\"B" + n +
                "\" t=\"inlineStr\"><is><t>Hello world</t></is></c></row>";
    }
    return rows;
}

}  // namespace

// An entry that inflates to about a thousand times its compressed size (a
// run of one byte, as a deflate bomb has it) is refused once it passes a few
// MiB, counted on what was actually inflated; what ordinary packages hold,
// even text repeated in every cell, or a run of one byte below that size,
// reads.
TEST(Zip, AnEntryInflatingFarBeyondItsCompressedSizeIsRefused) {
    TempDir dir;
    const String file = P(dir.file("book.xlsx"));
    const std::string spaces(std::size_t(MinZipRatioCheckSize) + 1024 * 1024, ' ');
    const std::string small(std::size_t(MinZipRatioCheckSize) - 1024 * 1024, ' ');
    const std::string sheet = OrdinarySheetRows(std::size_t(MinZipRatioCheckSize) * 3);
    {
        TZipWriter w(file);
        w.Add(u"xl/worksheets/bomb.xml", spaces);
        w.Add(u"xl/worksheets/blank.xml", small);
        w.Add(u"xl/worksheets/sheet1.xml", sheet);
        w.Commit();
    }
    TZipReader r(file);
    const std::string m = StringToUtf8(MessageOf<EZipError>([&] { r.Read(u"xl/worksheets/bomb.xml"); }));
    EXPECT_EQ(m, "Cannot read \"xl/worksheets/bomb.xml\" from zip file \"" + dir.file("book.xlsx") +
                     "\": the entry inflates to more than 500 times its compressed size: the archive is damaged");
    EXPECT_EQ(r.Read(u"xl/worksheets/blank.xml"), small);
    EXPECT_EQ(r.Read(u"xl/worksheets/sheet1.xml"), sheet);
    for (const TZipEntry& e : r.Entries())
        if (e.Name == u"xl/worksheets/sheet1.xml") { EXPECT_GT(e.Size / e.CompressedSize, 10u); }  // well compressed
}

// A header that states a modest ratio for a bomb (its compressed size raised
// in the central directory, the archive large enough to hold it) passes the
// check on the stated sizes; what is inflated is counted all the same.
TEST(Zip, ABombWhoseHeaderUnderstatesItsRatioIsRefusedAsItInflates) {
    TempDir dir;
    const String file = P(dir.file("book.xlsx"));
    const std::string spaces(std::size_t(MinZipRatioCheckSize) + 1024 * 1024, ' ');
    std::string filler(64 * 1024, '\0');
    unsigned state = 1;
    for (char& c : filler) c = char((state = state * 1103515245u + 12345u) >> 24);
    {
        TZipWriter w(file);
        w.Add(u"bomb.xml", spaces);
        w.Add(u"filler.bin", filler, zcStored);
        w.Commit();
    }
    std::string bytes = dir.read("book.xlsx");
    const std::string central = std::string("PK\x01\x02", 4);
    const std::size_t at = bytes.find(central);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.compare(at + 46, 8, "bomb.xml"), 0);
    const std::uint32_t stated = std::uint32_t(spaces.size()) / std::uint32_t(MaxZipRatio) + 1024;
    for (int i = 0; i < 4; ++i) bytes[at + 20 + std::size_t(i)] = char(stated >> (8 * i));
    dir.write("book.xlsx", bytes);
    TZipReader r(file);
    const std::string m = StringToUtf8(MessageOf<EZipError>([&] { r.Read(u"bomb.xml"); }));
    EXPECT_NE(m.find("the entry inflates to more than 500 times its compressed size"), std::string::npos) << m;
}
