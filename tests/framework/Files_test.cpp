/*
 * Tests the framework's file helpers against a real temporary folder: path splitting, making and
 * listing folders, renaming and copying, the wording of open and create errors, atomic saves,
 * refusal of pipes and devices, read size bounds, and telling whether a file still stands as it
 * was read. Each test makes its own TempDir, whose UTF-8 paths P turns into the framework's String
 * before they reach the code under test. Two tests lower the process's file size limit and ignore
 * SIGXFSZ to make a write break off, and they restore both before their checks so later tests
 * write without the limit. Several tests run one table of savers or readers over a set of files,
 * and SCOPED_TRACE names the pair in any failure.
 */
#include "framework/Database.h"
#include "framework/Files.h"
#include "framework/IniFiles.h"
#include "framework/Streams.h"
#include "framework/TextFiles.h"
#include "framework/XmlDoc.h"
#include "framework/Zip.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// TempDir hands out UTF-8 std::string paths, and the functions under test take String, so every
// path, including ones with non-ASCII letters, goes through this conversion.
String P(const std::string& utf8) { return Utf8ToString(utf8); }
}  // namespace

TEST(Files, PathPartsFollowTheLastSeparatorAndDot) {
    // Each row gives an input and what each function must return for it: the path keeps its
    // trailing separator, the dir drops it except at the root, and the extension is taken from the
    // last dot after the last separator.
    struct Case { String in, path, dir, name, ext, changed; } cases[] = {
        {u"/a/b/c.txt", u"/a/b/", u"/a/b", u"c.txt", u".txt", u"/a/b/c.xml"},
        {u"/a/b.d/c", u"/a/b.d/", u"/a/b.d", u"c", u"", u"/a/b.d/c.xml"},
        {u"c.tar.gz", u"", u"", u"c.tar.gz", u".gz", u"c.tar.xml"},
        {u"/a", u"/", u"/", u"a", u"", u"/a.xml"},
        {u"/a/", u"/a/", u"/a", u"", u"", u"/a/.xml"},
        {u"PROJECTS/\u00C4rger.lng", u"PROJECTS/", u"PROJECTS", u"\u00C4rger.lng", u".lng", u"PROJECTS/\u00C4rger.xml"},
    };
    for (const auto& c : cases) {
        // Kept as UTF-8 only to label failures, so that a row with non-ASCII letters prints
        // readably.
        const std::string in = StringToUtf8(c.in);
        EXPECT_EQ(ExtractFilePath(c.in), c.path) << in;
        EXPECT_EQ(ExtractFileDir(c.in), c.dir) << in;
        EXPECT_EQ(ExtractFileName(c.in), c.name) << in;
        // For "/a/b.d/c" the only dot lies in a folder name, so the extension is empty, and for
        // "c.tar.gz" only ".gz" counts.
        EXPECT_EQ(ExtractFileExt(c.in), c.ext) << in;
        // For "/a/" the name is empty, so the new extension is appended after the separator and
        // gives "/a/.xml".
        EXPECT_EQ(ChangeFileExt(c.in, u".xml"), c.changed) << in;
    }
    // An empty extension strips the old one instead of leaving a bare dot.
    EXPECT_EQ(ChangeFileExt(u"a/b.lng", u""), u"a/b");
    EXPECT_EQ(PathJoin(u"/opt/cfg", u"PROJECTS"), u"/opt/cfg/PROJECTS");
    // A separator at the end of the first part and one at the start of the second are merged into
    // one.
    EXPECT_EQ(PathJoin(u"/opt/cfg/", u"/PROJECTS"), u"/opt/cfg/PROJECTS");
    EXPECT_EQ(PathJoin(u"", u"x"), u"x");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
    // The root alone keeps its separator, since dropping it would leave an empty path.
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"/");
}

TEST(Files, ExeDirIsTheFolderOfTheRunningProgram) {
    const String dir = ExeDir();
    EXPECT_TRUE(DirectoryExists(dir));
    EXPECT_NE(dir.back(), u'/');
    // The test binary is named framework_tests, so its own file must be found in the folder
    // returned.
    EXPECT_TRUE(FileExists(PathJoin(dir, u"framework_tests")));
}

TEST(Files, FoldersAreMadeListedAndRemoved) {
    TempDir tmp;
    const String root = P(tmp.path());
    const String deep = PathJoin(root, u"PROJECTS/M\u00FCller/bin");
    // CreateDir makes a single level, and PROJECTS and its subfolder do not exist yet, so it fails
    // here where ForceDirectories succeeds.
    EXPECT_FALSE(CreateDir(deep));  // one level only
    EXPECT_TRUE(ForceDirectories(deep));
    // ForceDirectories answers true for a path that already exists, while CreateDir (next) answers
    // false.
    EXPECT_TRUE(ForceDirectories(deep));  // already there
    EXPECT_FALSE(CreateDir(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));

    tmp.write("b.xml", "12345");
    tmp.write("a.lng", "");
    // Expected are the folder and the two files, with PROJECTS ahead of a.lng and b.xml, the size
    // of b.xml ("12345", 5 bytes) and the directory flag.
    const auto entries = ListDirectory(root);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, u"PROJECTS");
    EXPECT_TRUE(entries[0].IsDirectory);
    EXPECT_EQ(entries[1].Name, u"a.lng");
    EXPECT_EQ(entries[2].Name, u"b.xml");
    EXPECT_FALSE(entries[2].IsDirectory);
    EXPECT_EQ(entries[2].Size, 5);
    // A folder that does not exist lists as empty rather than raising.
    EXPECT_TRUE(ListDirectory(PathJoin(root, u"none")).empty());

    // PROJECTS still holds the Müller folder, so it cannot be removed; the deepest folder, which
    // is empty, can.
    EXPECT_FALSE(RemoveDir(PathJoin(root, u"PROJECTS")));  // not empty
    EXPECT_TRUE(RemoveDir(deep));
    EXPECT_FALSE(DirectoryExists(deep));
    // DeleteFile refuses a folder even though the name exists.
    EXPECT_FALSE(DeleteFile(PathJoin(root, u"PROJECTS")));  // a folder is not a file
}

TEST(Files, RenameCopyAndDeleteAnswerWhetherTheyDidIt) {
    TempDir tmp;
    const String a = P(tmp.file("a.txt")), b = P(tmp.file("b.txt")), c = P(tmp.file("c.txt"));
    tmp.write("a.txt", "A");
    tmp.write("b.txt", "B");
    // The target b exists, so the rename is refused and b keeps its content.
    EXPECT_FALSE(RenameFile(a, b));  // never replaces
    EXPECT_EQ(tmp.read("b.txt"), "B");
    EXPECT_TRUE(RenameFile(a, c));
    EXPECT_FALSE(FileExists(a));
    // With the third argument true, an existing target makes the copy fail; with false, the copy
    // overwrites it.
    EXPECT_FALSE(CopyFile(c, b, true));
    EXPECT_EQ(tmp.read("b.txt"), "B");
    EXPECT_TRUE(CopyFile(c, b, false));
    EXPECT_EQ(tmp.read("b.txt"), "A");
    // a was renamed away above, so the source is missing.
    EXPECT_FALSE(CopyFile(a, P(tmp.file("d.txt")), false));  // missing source
    EXPECT_TRUE(DeleteFile(b));
    // A second delete of the same file answers false.
    EXPECT_FALSE(DeleteFile(b));
}

TEST(Files, ReadingAMissingFileSaysWhichAndWhy) {
    TempDir tmp;
    try {
        ReadFileBytes(P(tmp.file("none.bin")));
        FAIL();
    } catch (const EFOpenError& e) {
        // The system's reason, in the desktop's language.
        EXPECT_EQ(StringToUtf8(e.Message()), "Cannot open file \"" + tmp.file("none.bin") + "\". " + std::strerror(ENOENT));
    }
    // A folder given as a file raises the same exception.
    EXPECT_THROW(ReadFileBytes(P(tmp.path())), EFOpenError);
}

TEST(Files, AtomicWriteReplacesWholeAndKeepsPermissions) {
    TempDir tmp;
    const String f = P(tmp.file("bank.bin"));
    // The length 11 is passed explicitly so the leading NUL byte and 0xFF stay part of the data.
    const std::string data("\x00\x01\xFF payload", 11);
    WriteFileAtomic(f, data);
    EXPECT_EQ(ReadFileBytes(f), data);
    ::chmod(tmp.file("bank.bin").c_str(), 0640);
    // The shorter write must leave exactly "short", with no bytes of the longer old content after
    // it.
    WriteFileAtomic(f, "short");
    EXPECT_EQ(tmp.read("bank.bin"), "short");
    struct stat st {};
    ::stat(tmp.file("bank.bin").c_str(), &st);
    // The mode set by chmod before the second write survives the replacement.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ListDirectory(P(tmp.path())).size(), 1u);  // no temporary file left
}

// A symbolic link at the name, pointing anywhere (a file outside the folder,
// a missing file), is replaced by the new file; what it pointed to stays
// untouched. Every way the program saves a file goes through this.
TEST(Files, EverySaveReplacesASymbolicLinkInsteadOfWritingThroughIt) {
    // Each saver has a name for the trace, a function that saves to a path, and the bytes its file
    // must start with (an XML document only needs to start with "<Job").
    const struct {
        const char* name;
        std::function<void(const String&)> save;
        std::string content;
    } savers[] = {
        {"WriteFileAtomic", [](const String& f) { WriteFileAtomic(f, "bytes"); }, "bytes"},
        {"TXmlDocument", [](const String& f) {
             TXmlDocument doc;
             doc.CreateRoot(u"Job");
             doc.SaveToFile(f);
         }, "<Job"},
        {"TMemoryStream", [](const String& f) {
             TMemoryStream m;
             m.WriteBuffer("abc", 3);
             m.SaveToFile(f);
         }, "abc"},
        {"WriteTextFile", [](const String& f) { WriteTextFile(f, u"text", TTextEncoding::Utf8); }, "text"},
    };
    // Each saver gets fresh folders, so links and files left by one saver do not affect the next.
    for (const auto& s : savers) {
        SCOPED_TRACE(s.name);
        TempDir folder, elsewhere;
        elsewhere.write("precious.txt", "keep me");
        // One link points to a real file outside the folder and one points to a file that does not
        // exist.
        std::filesystem::create_symlink(elsewhere.file("precious.txt"), folder.file("Ethernet_Update.xml"));
        std::filesystem::create_symlink(elsewhere.file("missing.txt"), folder.file("dangling.xml"));
        for (const char* name : {"Ethernet_Update.xml", "dangling.xml"}) {
            s.save(P(folder.file(name)));
            EXPECT_FALSE(std::filesystem::is_symlink(folder.file(name))) << name;
            // rfind with start 0 finds the content only at the beginning, so the check means
            // "starts with".
            EXPECT_EQ(folder.read(name).rfind(s.content, 0), 0u) << name;
        }
        EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");
        // Saving through the dangling link must not create its target.
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("missing.txt")));
        // The folder holds only the two names, now plain files, and nothing else.
        EXPECT_EQ(ListDirectory(P(folder.path())).size(), 2u);  // no temporary file left
        EXPECT_EQ(ListDirectory(P(elsewhere.path())).size(), 1u);
    }
}

// The three bad targets are a name under a plain file, a name that is a folder, and a name under a
// missing folder; permissions play no part, so the test also holds when run as root.
TEST(Files, FailedAtomicWriteLeavesTheOldFileAndNoLeftovers) {
    TempDir tmp;
    tmp.write("ParGen.xml", "old");
    tmp.write("plain", "x");
    std::filesystem::create_directory(tmp.file("folder.xml"));
    const String target = P(tmp.file("ParGen.xml"));

    // Each of these fails even for root.
    for (const std::string& bad : {tmp.file("plain/ParGen.xml"), tmp.file("folder.xml"), tmp.file("none/ParGen.xml")}) {
        try {
            WriteFileAtomic(P(bad), "new");
            ADD_FAILURE() << bad;
        } catch (const EFCreateError& e) {
            // The message must start with the create wording and the quoted path; the system's
            // reason that follows is not checked.
            EXPECT_EQ(StringToUtf8(e.Message()).rfind("Cannot create file \"" + bad + "\". ", 0), 0u)
                << StringToUtf8(e.Message());
        }
    }

    // A write that breaks off in the middle: the file size limit refuses the
    // bytes after the first 4 KiB.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 4096 bytes, so the 100000-byte write breaks off after its
    // first 4 KiB.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        // The content is far beyond the limit, so the write is cut off partway through.
        WriteFileAtomic(target, std::string(100000, 'n'));
    } catch (const EFCreateError& e) {
        raised = true;
        EXPECT_NE(StringToUtf8(e.Message()).find("ParGen.xml"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before the checks below, so a failed check cannot leave them
    // in force for later tests.
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    // The old content survives, and the directory count shows that no partial temporary file
    // stayed behind.
    EXPECT_EQ(tmp.read("ParGen.xml"), "old");
    EXPECT_EQ(ListDirectory(P(tmp.path())).size(), 3u);  // ParGen.xml, plain, folder.xml
}

namespace {

// Runs read, which must raise EFOpenError at once. Should it wait on the
// pipe instead, a writer is let in after a while, so that a fault shows as
// a failure and not as a hang of the whole run.
std::string RefusalOf(const std::string& fifo, const std::function<void()>& read) {
    // The read runs on its own thread so that this thread can still act if the read blocks in open
    // on the pipe.
    auto done = std::async(std::launch::async, [&]() -> std::string {
        try {
            read();
        } catch (const Exception& e) {
            return StringToUtf8(e.Message());
        }
        // A read that returns normally yields a marker that contains neither the path nor the
        // reason, so the caller's checks fail.
        return "(read without error)";
    });
    // After 30 seconds the read is taken to be waiting for a writer; opening the pipe for writing
    // without blocking lets a blocked reader go on. That open fails, and is skipped, when no
    // reader holds the pipe.
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        // The prefix marks in the failure output that the reader had to be released.
        return "(waited on the pipe) " + done.get();
    }
    return done.get();
}

}  // namespace

// A project or program file that is a named pipe would hold the open until a
// writer came, and a device such as /dev/zero answers without end: every
// reader refuses both at once, naming the file, also behind a link.
TEST(Files, APipeOrADeviceIsRefusedByEveryReaderWithoutWaiting) {
    TempDir tmp;
    // ParGen.xml is a named pipe, linked.xml is a link to it, and zero.xml is a link to /dev/zero.
    ASSERT_EQ(::mkfifo(tmp.file("ParGen.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink(tmp.file("ParGen.xml"), tmp.file("linked.xml"));
    std::filesystem::create_symlink("/dev/zero", tmp.file("zero.xml"));
    const struct {
        const char* name;
        std::function<void(const String&)> read;
    } readers[] = {
        {"ReadFileBytes", [](const String& f) { ReadFileBytes(f); }},
        {"ReadTextFile", [](const String& f) { ReadTextFile(f); }},
        {"TXmlDocument", [](const String& f) { TXmlDocument().LoadFromFile(f); }},
        {"TMemoryStream", [](const String& f) { TMemoryStream().LoadFromFile(f); }},
        {"TFileStream", [](const String& f) { TFileStream(f, fmOpenRead); }},
        {"TFileStream read-write", [](const String& f) { TFileStream(f, fmOpenReadWrite); }},
        {"TZipReader", [](const String& f) { TZipReader{f}; }},
        {"TDatabase", [](const String& f) { TDatabase{f}; }},
    };
    const struct {
        const char* file;
        const char* why;
    } files[] = {
        {"ParGen.xml", "It is a pipe, not a file"},
        {"linked.xml", "It is a pipe, not a file"},
        {"zero.xml", "It is a device, not a file"},
    };
    // Every reader meets every file: 8 readers by 3 files, 24 runs.
    for (const auto& r : readers)
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(r.name) + " " + f.file);
            // The pipe to release is always ParGen.xml, since it is what the pipe paths lead to.
            const std::string message = RefusalOf(tmp.file("ParGen.xml"), [&] { r.read(P(tmp.file(f.file))); });
            // The path in the message must be the one given, so linked.xml is named by the link,
            // not by the pipe behind it.
            EXPECT_NE(message.find("\"" + tmp.file(f.file) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(f.why), std::string::npos) << message;
        }
    // A settings store reads what it cannot open as empty, and goes on.
    TIniFile ini(P(tmp.file("ParGen.xml")));
    EXPECT_EQ(ini.ReadString(u"Main", u"Key", u"default"), u"default");
}

// A reader takes no more than its bound, and all of a file up to it; a file
// far beyond the default bound (a sparse one here, quick to make) is refused
// before a byte of it is read.
TEST(Files, AReaderTakesAFileUpToItsBoundAndRefusesALargerOne) {
    TempDir tmp;
    // The file is 15 bytes of opening tag, 1000 spaces and 16 bytes of closing tag: 1031 bytes in
    // all.
    tmp.write("Bridgeform.xml", "<Conf_Settings>" + std::string(1000, ' ') + "</Conf_Settings>");
    const String file = P(tmp.file("Bridgeform.xml"));
    const Int64 size = 1000 + 31;
    // A bound equal to the file size is enough: the whole file is read.
    EXPECT_EQ(ReadFileBytes(file, size).size(), std::size_t(size));
    TXmlDocument doc;
    doc.LoadFromFile(file, size);
    EXPECT_EQ(doc.DocumentElement().NodeName(), u"Conf_Settings");
    // Each reader given a bound one byte short (1030) must refuse, with the bound stated in the
    // message.
    for (const std::function<void()>& read : std::initializer_list<std::function<void()>>{
             [&] { ReadFileBytes(file, size - 1); }, [&] { doc.LoadFromFile(file, size - 1); },
             [&] { ReadTextFile(file, size - 1); }}) {
        try {
            read();
            ADD_FAILURE() << "read beyond its bound";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), u"Cannot open file \"" + file + u"\". It is larger than 1030 bytes, the most read of such a file");
        }
    }

    tmp.write("huge.bin", "");
    // A sparse file one byte over MaxReadFileSize is quick to make and takes no data blocks, yet
    // its size is past the default bound.
    std::filesystem::resize_file(tmp.file("huge.bin"), std::uintmax_t(MaxReadFileSize) + 1);
    try {
        TMemoryStream().LoadFromFile(P(tmp.file("huge.bin")));
        ADD_FAILURE() << "a file beyond the default bound was read";
    } catch (const EFOpenError& e) {
        // The default bound is expected to be stated in the message as 1 GiB.
        EXPECT_NE(StringToUtf8(e.Message()).find("It is larger than 1 GiB"), std::string::npos) << StringToUtf8(e.Message());
    }
}

// A save replaces the file, or a link at its name, by a new file with the
// permissions the user gave the file: those of the file itself, or of the
// file the link pointed to, which itself stays as it was.
TEST(Files, ASaveKeepsThePermissionsOfTheFileOrOfTheLinksTarget) {
    // Each saver gets the table of paths; the ReplaceFile saver first writes a sibling ".new" file
    // and moves it over the target.
    const struct {
        const char* name;
        std::function<void(const String&)> save;
    } savers[] = {
        {"WriteFileAtomic", [](const String& f) { WriteFileAtomic(f, "bytes"); }},
        {"TXmlDocument", [](const String& f) {
             TXmlDocument doc;
             doc.CreateRoot(u"Job");
             doc.SaveToFile(f);
         }},
        {"WriteTextFile", [](const String& f) { WriteTextFile(f, u"text", TTextEncoding::Utf8); }},
        {"ReplaceFile", [](const String& f) {
             WriteFileAtomic(f + u".new", "replacement");
             // ASSERT_TRUE inside the lambda returns only from the lambda; the checks after the
             // save still run and report.
             ASSERT_TRUE(ReplaceFile(f + u".new", f));
         }},
        {"TZipWriter", [](const String& f) {
             TZipWriter w(f);
             w.Add(u"entry", "data");
             w.Commit();
         }},
    };
    // The mask 07777 also keeps the setuid, setgid and sticky bits, so any extra bit set by a save
    // shows as a mismatch.
    auto modeOf = [](const std::string& f) {
        struct stat st {};
        EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
        return st.st_mode & 07777;
    };
    // Each saver runs with three modes, and each run saves both to a plain file and to a link, in
    // fresh folders.
    for (const auto& s : savers)
        for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(mode));
            TempDir folder, shared;
            folder.write("ParGen.xml", "old");
            ::chmod(folder.file("ParGen.xml").c_str(), mode);
            shared.write("ParGen.xml", "shared");
            ::chmod(shared.file("ParGen.xml").c_str(), mode);
            std::filesystem::create_symlink(shared.file("ParGen.xml"), folder.file("Linked.xml"));

            for (const char* name : {"ParGen.xml", "Linked.xml"}) {
                s.save(P(folder.file(name)));
                EXPECT_FALSE(std::filesystem::is_symlink(folder.file(name))) << name;
                EXPECT_NE(folder.read(name), "old") << name;
                EXPECT_EQ(modeOf(folder.file(name)), mode) << name;
            }
            EXPECT_EQ(shared.read("ParGen.xml"), "shared");
            // The link's target keeps both its content and its mode.
            EXPECT_EQ(modeOf(shared.file("ParGen.xml")), mode);
            EXPECT_EQ(ListDirectory(P(folder.path())).size(), 2u);  // no temporary file left
        }
}

// A file given in pieces is replaced as a whole write replaces it: the
// permissions of the file it replaces, a symbolic link replaced and not
// written through, no temporary file left; dropped before Commit, or failing
// in the middle, it leaves the old file as it was.
TEST(Files, AtomicWriterInPiecesReplacesAsAWholeWriteDoes) {
    TempDir tmp, elsewhere;
    const String f = P(tmp.file("grid.csv"));
    {
        // Two pieces of 5 and 100000 bytes, 100005 in all, joined into one file on Commit.
        TAtomicFileWriter w(f);
        w.Write("a,b\r\n");
        w.Write(std::string(100000, 'c'));
        w.Commit();
    }
    EXPECT_EQ(tmp.read("grid.csv"), "a,b\r\n" + std::string(100000, 'c'));
    ::chmod(tmp.file("grid.csv").c_str(), 0640);
    {
        TAtomicFileWriter w(f);
        w.Write("new");
        // While the writer is open and uncommitted, the name still shows the old file.
        EXPECT_EQ(tmp.read("grid.csv").size(), 100005u);  // still the old file
    }
    // The writer was destroyed without Commit, so the old file stays as it was.
    EXPECT_EQ(tmp.read("grid.csv").size(), 100005u);
    {
        TAtomicFileWriter w(f);
        w.Write("new");
        w.Commit();
    }
    EXPECT_EQ(tmp.read("grid.csv"), "new");
    struct stat st {};
    ::stat(tmp.file("grid.csv").c_str(), &st);
    // The mode set after the first save is carried to the file that replaces it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    elsewhere.write("precious.txt", "keep me");
    std::filesystem::create_symlink(elsewhere.file("precious.txt"), tmp.file("link.csv"));
    {
        TAtomicFileWriter w(P(tmp.file("link.csv")));
        w.Write("mine");
        w.Commit();
    }
    // The link is replaced by a plain file, and the file it pointed to keeps its content.
    EXPECT_FALSE(std::filesystem::is_symlink(tmp.file("link.csv")));
    EXPECT_EQ(tmp.read("link.csv"), "mine");
    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");

    // Only the constructor runs here, so these errors must come at construction, before any Write.
    auto open = [](const std::string& Name) { TAtomicFileWriter w(P(Name)); };
    EXPECT_THROW(open(tmp.file("none/grid.csv")), EFCreateError);
    std::filesystem::create_directory(tmp.file("folder.csv"));
    EXPECT_THROW(open(tmp.file("folder.csv")), EFCreateError);

    // A write that breaks off in the middle: the file size limit refuses the
    // bytes after the first 4 KiB.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        // The first 3000 bytes fit under the 4096-byte limit and the second piece crosses it; the
        // error may come from either Write or from Commit, since all three run inside the try.
        TAtomicFileWriter w(f);
        w.Write(std::string(3000, 'n'));
        w.Write(std::string(3000, 'n'));
        w.Commit();
    } catch (const EFCreateError& e) {
        raised = true;
        EXPECT_NE(StringToUtf8(e.Message()).find("grid.csv"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    // The committed "new" survives, and the count of three shows no temporary file was left.
    EXPECT_EQ(tmp.read("grid.csv"), "new");
    EXPECT_EQ(ListDirectory(P(tmp.path())).size(), 3u);  // grid.csv, link.csv, folder.csv
}

namespace {

// Runs change and puts the file's modification time back as it was before:
// an edit that no clock can tell from the file as it was read.
void Keeping_Time(const std::string& file, const std::function<void()>& change) {
    // The times are taken before the change so they can be put back exactly, nanoseconds included.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    change();
    // Both access and modification time are restored, so a same-size edit leaves size and
    // modification time as they were.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// Writes over the file's own bytes: the same inode, as an editor that saves in place does.
void Write_In_Place(const std::string& file, const std::string& bytes) {
    // O_TRUNC without O_CREAT needs the file to exist; the same inode is kept, unlike an atomic
    // save, which puts a new file in place.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0) << file;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

}  // namespace

// What an editor remembers of its file at show tells at its save whether the
// file still stands as it was read, whatever the other hand did meanwhile.
TEST(Files, AFileReadIsKnownAgainOnlyWhileItStandsAsItWasRead) {
    using S = TFileIdentity;
    // Each case gives setup, the Standing FileIdentityOf must report, a change, and whether
    // FileStillAsRead must still answer true afterwards.
    const struct {
        const char* name;
        std::function<void(const TempDir&)> before;
        S::TStanding standing;
        std::function<void(const TempDir&)> change;
        bool still;
    } cases[] = {
        {"a file left alone", [](const TempDir& d) { d.write("ParGen.xml", "<Par_Gen/>"); }, S::File,
         [](const TempDir&) {}, true},
        {"a file whose permissions changed only", [](const TempDir& d) { d.write("ParGen.xml", "<Par_Gen/>"); },
         S::File, [](const TempDir& d) { std::filesystem::permissions(d.file("ParGen.xml"), std::filesystem::perms::owner_read); },
         true},
        {"a file rewritten longer", [](const TempDir& d) { d.write("ParGen.xml", "<Par_Gen/>"); }, S::File,
         [](const TempDir& d) { Write_In_Place(d.file("ParGen.xml"), "<Par_Gen></Par_Gen>"); }, false},
        {"a file rewritten in place to the same size within the same time",
         [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) { Keeping_Time(d.file("ParGen.xml"), [&] { Write_In_Place(d.file("ParGen.xml"), "<a>2</a>"); }); },
         false},
        {"a file replaced by rename with one of the same size and time",
         [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) {
             // The new file gets the old one's times and size before the rename, so only its being
             // another file tells it apart.
             d.write("new.xml", "<a>2</a>");
             struct stat st {};
             ASSERT_EQ(::stat(d.file("ParGen.xml").c_str(), &st), 0);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, d.file("new.xml").c_str(), times, 0), 0);
             std::filesystem::rename(d.file("new.xml"), d.file("ParGen.xml"));
         },
         false},
        {"a file saved anew with the same bytes", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) { WriteFileAtomic(P(d.file("ParGen.xml")), "<a>1</a>"); }, false},
        {"a file touched", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) {
             // Sets access and modification time to fixed instants, modification one nanosecond
             // after access.
             const struct timespec times[2] = {{1000, 0}, {1000, 1}};
             ASSERT_EQ(::utimensat(AT_FDCWD, d.file("ParGen.xml").c_str(), times, 0), 0);
         },
         false},
        {"a file deleted", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) { std::filesystem::remove(d.file("ParGen.xml")); }, false},
        {"a file replaced by a folder", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) {
             std::filesystem::remove(d.file("ParGen.xml"));
             std::filesystem::create_directory(d.file("ParGen.xml"));
         },
         false},
        {"a file replaced by a link to a copy", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) {
             std::filesystem::copy_file(d.file("ParGen.xml"), d.file("copy.xml"));
             std::filesystem::remove(d.file("ParGen.xml"));
             std::filesystem::create_symlink(d.file("copy.xml"), d.file("ParGen.xml"));
         },
         false},
        {"nothing, and a file created", [](const TempDir&) {}, S::Nothing,
         [](const TempDir& d) { d.write("ParGen.xml", ""); }, false},
        {"nothing left alone", [](const TempDir&) {}, S::Nothing, [](const TempDir&) {}, true},
        {"a file moved away and linked back", [](const TempDir& d) { d.write("ParGen.xml", "<a>1</a>"); }, S::File,
         [](const TempDir& d) {
             // The name now leads through a link to the very file that was read, which counts as
             // unchanged.
             std::filesystem::rename(d.file("ParGen.xml"), d.file("moved.xml"));
             std::filesystem::create_symlink(d.file("moved.xml"), d.file("ParGen.xml"));
         },
         true},
        {"a link to a file left alone",
         [](const TempDir& d) {
             d.write("shared.xml", "<a>1</a>");
             std::filesystem::create_symlink(d.file("shared.xml"), d.file("ParGen.xml"));
         },
         S::File, [](const TempDir&) {}, true},
        {"a link to a file whose file is rewritten to the same size within the same time",
         [](const TempDir& d) {
             d.write("shared.xml", "<a>1</a>");
             std::filesystem::create_symlink(d.file("shared.xml"), d.file("ParGen.xml"));
         },
         S::File,
         [](const TempDir& d) { Keeping_Time(d.file("shared.xml"), [&] { Write_In_Place(d.file("shared.xml"), "<a>2</a>"); }); },
         false},
        {"a link to nothing left alone",
         [](const TempDir& d) { std::filesystem::create_symlink(d.file("share/ParGen.xml"), d.file("ParGen.xml")); },
         S::Other, [](const TempDir&) {}, true},
        {"a link to nothing whose file appears",
         [](const TempDir& d) { std::filesystem::create_symlink(d.file("share.xml"), d.file("ParGen.xml")); }, S::Other,
         [](const TempDir& d) { d.write("share.xml", "<a>1</a>"); }, false},
        {"a link to nothing pointed elsewhere",
         [](const TempDir& d) { std::filesystem::create_symlink(d.file("one.xml"), d.file("ParGen.xml")); }, S::Other,
         [](const TempDir& d) {
             std::filesystem::remove(d.file("ParGen.xml"));
             std::filesystem::create_symlink(d.file("two.xml"), d.file("ParGen.xml"));
         },
         false},
        {"a link to itself left alone",
         [](const TempDir& d) { std::filesystem::create_symlink(d.file("ParGen.xml"), d.file("ParGen.xml")); }, S::Other,
         [](const TempDir&) {}, true},
        {"a pipe left alone", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("ParGen.xml").c_str(), 0600), 0); },
         S::Other, [](const TempDir&) {}, true},
        {"a pipe replaced by a file",
         [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("ParGen.xml").c_str(), 0600), 0); }, S::Other,
         [](const TempDir& d) {
             std::filesystem::remove(d.file("ParGen.xml"));
             d.write("ParGen.xml", "");
         },
         false},
        {"a folder left alone", [](const TempDir& d) { std::filesystem::create_directory(d.file("ParGen.xml")); },
         S::Other, [](const TempDir&) {}, true},
        {"a folder replaced by another",
         [](const TempDir& d) {
             // A second folder is made beforehand so it can be renamed over the name, giving
             // another folder at the same path.
             std::filesystem::create_directory(d.file("ParGen.xml"));
             std::filesystem::create_directory(d.file("other"));
         },
         S::Other,
         [](const TempDir& d) {
             std::filesystem::remove(d.file("ParGen.xml"));
             std::filesystem::rename(d.file("other"), d.file("ParGen.xml"));
         },
         false},
    };
    // Each case runs in a fresh folder, and the file is always named ParGen.xml.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        c.before(d);
        const String file = P(d.file("ParGen.xml"));
        const TFileIdentity asRead = FileIdentityOf(file);
        EXPECT_EQ(asRead.Standing, c.standing);
        // Compared at once, with nothing changed, any identity must match itself.
        EXPECT_TRUE(FileStillAsRead(file, asRead));
        c.change(d);
        // After the change, the answer must match the case's expected result.
        EXPECT_EQ(FileStillAsRead(file, asRead), c.still);
    }
}
