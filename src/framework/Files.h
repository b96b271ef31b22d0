#pragma once
// Files and folders. Paths are String (UTF-16) like every other text and
// become UTF-8 only at the system call; the separator is "/".

#include "framework/System.h"

#include <string_view>
#include <vector>

// The running executable's folder, without a trailing separator.
String ExeDir();

String IncludeTrailingPathDelimiter(const String& path);
// Drops one trailing "/" unless the path is the root "/".
String ExcludeTrailingPathDelimiter(const String& path);
// a + "/" + b, with exactly one separator between them; an empty part gives the other.
String PathJoin(const String& a, const String& b);

// "/a/b/c.txt": ExtractFilePath "/a/b/", ExtractFileDir "/a/b",
// ExtractFileName "c.txt", ExtractFileExt ".txt" (the last dot of the name,
// empty when the name has none).
String ExtractFilePath(const String& fileName);
String ExtractFileDir(const String& fileName);
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);
// Replaces the extension (or appends one); extension includes its dot, or is
// empty to remove the extension.
String ChangeFileExt(const String& fileName, const String& extension);

// FileExists is false for a folder; DirectoryExists is false for a file.
// Both follow symbolic links.
bool FileExists(const String& fileName);
bool DirectoryExists(const String& dir);
// Anything stands at the name: a file, a folder, a symbolic link (even one
// to nothing). A reader that takes a missing file as "no data" uses it, so
// that what stands there but cannot be read is reported, not passed over.
bool PathEntryExists(const String& name);
// What stands at a name, a symbolic link told apart by what it leads to.
enum class TPathStanding {
    Nothing,          // no entry at the name (or a folder on the way is missing)
    Folder,
    File,             // a regular file
    Other,            // a pipe, a socket, a device, or what cannot be looked at
    Link_To_Folder,
    Link_To_File,
    Link_To_Nothing,  // a link whose target does not exist
    Link_To_Other,    // a link to a pipe or the like, to itself, or one that cannot be followed
};
TPathStanding PathStanding(const String& name);
// The text a symbolic link holds (where it points, as written); empty for
// anything else.
String LinkTarget(const String& name);
// What stood at a file's name when an editor read it, so that its save can
// tell whether the file was changed meanwhile (another configurator on the
// same project, a hand edit). A regular file (also behind a link) is known
// by its device, inode, size, modification time and a digest of its bytes:
// an edit within the same second to the same size still changes the
// digest. Anything else at the name (a folder, a link to nothing or to
// itself, a pipe, a file that cannot be read) is known by its kind and its
// place, a link also by its text.
struct TFileIdentity {
    enum TStanding { Nothing, File, Other };
    TStanding Standing = Nothing;
    UInt64 Device = 0;
    UInt64 Inode = 0;
    Cardinal Type = 0;   // the file-type bits of what stands there
    Int64 Size = 0;
    Int64 Modified = 0;  // nanoseconds since 1970
    UInt64 Digest = 0;   // of the file's bytes, or of a link's text
    bool operator==(const TFileIdentity&) const = default;
};
// What stands at the name now. A regular file is read whole for its digest
// (a pipe is not waited on).
TFileIdentity FileIdentityOf(const String& fileName);
// Whether the same still stands at the name as when asRead was taken.
bool FileStillAsRead(const String& fileName, const TFileIdentity& asRead);
// One level; false when it exists already or cannot be made.
bool CreateDir(const String& dir);
// Every missing level; true when the folder exists afterwards.
bool ForceDirectories(const String& dir);

struct TDirEntry {
    String Name;  // without the folder
    bool IsDirectory = false;
    Int64 Size = 0;  // bytes; 0 for folders
};
// The folder's entries without "." and "..", sorted by name (code unit
// order). A missing folder gives an empty list; a folder that cannot be read
// raises EInOutError.
std::vector<TDirEntry> ListDirectory(const String& dir);

// These answer false on failure, as their callers test the result.
bool DeleteFile(const String& fileName);
bool RemoveDir(const String& dir);  // only an empty folder
// Refuses to replace an existing newName, as the original's rename did.
bool RenameFile(const String& oldName, const String& newName);
// A second name (a hard link) in the same file system for what stands at
// existing, a symbolic link itself rather than what it points to; false when
// newName exists or the system makes no such names there (folders, some
// file systems).
bool LinkFile(const String& existing, const String& newName);
// The copy is written atomically; with failIfExists an existing dst is kept
// and the answer is false.
bool CopyFile(const String& src, const String& dst, bool failIfExists);

// The most a reader takes from one file unless it names a smaller bound: the
// largest files the program writes for itself, grids with their pictures,
// stay far below, and the in-memory streams count in 32 bits.
constexpr Int64 MaxReadFileSize = 1024ll * 1024 * 1024;

// The whole file. Only a regular file (also behind a link) is read: a pipe,
// a device or a socket at the name is refused without waiting on it, and a
// file larger than maxSize is refused before it is read.
// EFOpenError: Cannot open file "<path>". <reason>
ByteString ReadFileBytes(const String& fileName, Int64 maxSize = MaxReadFileSize);
// Replaces the file whole: the bytes go to a temporary file in the same
// folder, are flushed to the disk and renamed over the target. A symbolic
// link at the name is itself replaced, never written through; the new file
// takes the permissions of the file it replaces, or of the file such a link
// pointed to. On any failure the temporary file is removed, the old file
// stays as it was, and EFCreateError is raised:
// Cannot create file "<path>". <reason>
void WriteFileAtomic(const String& fileName, std::string_view bytes);
// Puts the complete file replacement (in the same folder) in the place of
// fileName with one rename, with the same care for a link and the
// permissions as WriteFileAtomic. False when the rename fails.
bool ReplaceFile(const String& replacement, const String& fileName);

// A file replaced as WriteFileAtomic replaces it, its bytes given in pieces
// so that a large file need not be held whole: the temporary file is made
// at construction, Commit flushes it to the disk and renames it over the
// target. Destroyed without Commit (a failure on the way), it removes the
// temporary file and the old file stays as it was. Failures raise
// EFCreateError as WriteFileAtomic does.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const String& fileName);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    void Write(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void Abandon(int error);
    String fileName_;
    std::string target_, temp_;
    int fd_ = -1;
};
