#include "framework/Files.h"
#include "framework/Files_p.h"
#include "framework/SysUtils.h"

#include "framework/LargePages_p.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kDelimiter = u'/';

std::string Native(const String& path) { return StringToUtf8(path); }

String Reason(int error) { return Utf8ToString(std::strerror(error)); }

std::size_t LastDelimiter(const String& path) { return path.rfind(kDelimiter); }

// Start of the extension's dot in the file-name part, or npos.
std::size_t ExtensionStart(const String& fileName) {
    const std::size_t dot = fileName.rfind(u'.');
    if (dot == String::npos) return String::npos;
    const std::size_t slash = LastDelimiter(fileName);
    if (slash != String::npos && slash > dot) return String::npos;
    return dot;
}

bool StatOf(const String& path, struct stat& st) { return ::stat(Native(path).c_str(), &st) == 0; }

[[noreturn]] void RaiseCreate(const String& fileName, int error) {
    throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + Reason(error));
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The permissions the file replacing target takes: those of the file at
// the name, or of the file a symbolic link there points to (the link itself
// is replaced, but the user gave the file its permissions, not the link).
// False when nothing is to be kept: no file, or a link to no file.
bool ModeToKeep(const std::string& target, mode_t& mode) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) && (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return false;
    mode = st.st_mode & 07777;
    return true;
}

}  // namespace

String ExeDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return u".";
    return ExtractFileDir(Utf8ToString(std::string_view(buf, static_cast<std::size_t>(n))));
}

String IncludeTrailingPathDelimiter(const String& path) {
    if (!path.empty() && path.back() == kDelimiter) return path;
    return path + kDelimiter;
}

String ExcludeTrailingPathDelimiter(const String& path) {
    if (path.size() > 1 && path.back() == kDelimiter) return path.substr(0, path.size() - 1);
    return path;
}

String PathJoin(const String& a, const String& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    String tail = b;
    while (!tail.empty() && tail.front() == kDelimiter) tail.erase(0, 1);
    return IncludeTrailingPathDelimiter(a) + tail;
}

String ExtractFilePath(const String& fileName) {
    const std::size_t slash = LastDelimiter(fileName);
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

String ExtractFileDir(const String& fileName) {
    const std::size_t slash = LastDelimiter(fileName);
    if (slash == String::npos) return String();
    // The root keeps its separator: the folder of "/a" is "/".
    return fileName.substr(0, slash == 0 ? 1 : slash);
}

String ExtractFileName(const String& fileName) {
    const std::size_t slash = LastDelimiter(fileName);
    return slash == String::npos ? fileName : fileName.substr(slash + 1);
}

String ExtractFileExt(const String& fileName) {
    const std::size_t dot = ExtensionStart(fileName);
    return dot == String::npos ? String() : fileName.substr(dot);
}

String ChangeFileExt(const String& fileName, const String& extension) {
    const std::size_t dot = ExtensionStart(fileName);
    return (dot == String::npos ? fileName : fileName.substr(0, dot)) + extension;
}

bool FileExists(const String& fileName) {
    struct stat st {};
    return !fileName.empty() && StatOf(fileName, st) && !S_ISDIR(st.st_mode);
}

bool PathEntryExists(const String& name) {
    struct stat st {};
    return !name.empty() && ::lstat(Native(name).c_str(), &st) == 0;
}

TPathStanding PathStanding(const String& name) {
    using S = TPathStanding;
    if (name.empty()) return S::Nothing;
    const std::string native = Native(name);
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? S::Nothing : S::Other;
    if (!S_ISLNK(st.st_mode)) return S_ISDIR(st.st_mode) ? S::Folder : S_ISREG(st.st_mode) ? S::File : S::Other;
    if (::stat(native.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? S::Link_To_Nothing : S::Link_To_Other;
    return S_ISDIR(st.st_mode) ? S::Link_To_Folder : S_ISREG(st.st_mode) ? S::Link_To_File : S::Link_To_Other;
}

String LinkTarget(const String& name) {
    char target[PATH_MAX];
    const ssize_t n = name.empty() ? -1 : ::readlink(Native(name).c_str(), target, sizeof target);
    return n > 0 ? Utf8ToString(std::string(target, static_cast<std::size_t>(n))) : String();
}

namespace {

// FNV-1a over 64 bits: a change of the bytes, not an attacker, is to be seen.
constexpr UInt64 Digest_Start = 14695981039346656037ull, Digest_Prime = 1099511628211ull;

UInt64 Digest_Of(UInt64 digest, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        digest ^= static_cast<unsigned char>(bytes[i]);
        digest *= Digest_Prime;
    }
    return digest;
}

// The digest of every byte of the open file; false when a read fails.
bool Digest_File(int fd, UInt64& digest) {
    digest = Digest_Start;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        digest = Digest_Of(digest, buf, static_cast<std::size_t>(n));
    }
}

Int64 Nanoseconds(const struct timespec& t) { return Int64(t.tv_sec) * 1000000000 + t.tv_nsec; }

// A regular file read whole; false when none can be read at the name.
bool Regular_File_Identity(const String& fileName, TFileIdentity& id) {
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) return false;
    // The file's state before its bytes are read: one changed while it is
    // read no longer matches at the next look.
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && Digest_File(fd, id.Digest);
    ::close(fd);
    if (!read) return false;
    id.Standing = TFileIdentity::File;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Type = st.st_mode & S_IFMT;
    id.Size = st.st_size;
    id.Modified = Nanoseconds(st.st_mtim);
    return true;
}

}  // namespace

TFileIdentity FileIdentityOf(const String& fileName) {
    TFileIdentity id;
    const std::string native = Native(fileName);
    struct stat st {};
    if (fileName.empty() || ::lstat(native.c_str(), &st) != 0) {
        // A folder on the way that cannot be searched hides what stands there.
        if (!fileName.empty() && errno != ENOENT && errno != ENOTDIR) id.Standing = TFileIdentity::Other;
        return id;
    }
    if (Regular_File_Identity(fileName, id)) return id;
    id = TFileIdentity{};
    id.Standing = TFileIdentity::Other;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Type = st.st_mode & S_IFMT;
    if (S_ISLNK(st.st_mode)) {
        // A link to nothing that is pointed elsewhere is another link.
        char target[PATH_MAX];
        const ssize_t n = ::readlink(native.c_str(), target, sizeof target);
        if (n > 0) id.Digest = Digest_Of(Digest_Start, target, static_cast<std::size_t>(n));
    }
    return id;
}

bool FileStillAsRead(const String& fileName, const TFileIdentity& asRead) { return FileIdentityOf(fileName) == asRead; }

bool DirectoryExists(const String& dir) {
    struct stat st {};
    return !dir.empty() && StatOf(dir, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& dir) { return !dir.empty() && ::mkdir(Native(dir).c_str(), 0777) == 0; }

bool ForceDirectories(const String& dir) {
    if (dir.empty()) return false;
    const String path = ExcludeTrailingPathDelimiter(dir);
    if (DirectoryExists(path)) return true;
    const String parent = ExtractFileDir(path);
    if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
    // Another process may have made it meanwhile: that is success too.
    return CreateDir(path) || DirectoryExists(path);
}

std::vector<TDirEntry> ListDirectory(const String& dir) {
    std::vector<TDirEntry> entries;
    const std::string native = Native(dir);
    DIR* d = ::opendir(native.c_str());
    if (!d) {
        if (errno == ENOENT) return entries;
        throw EInOutError(u"Cannot read folder \"" + dir + u"\". " + Reason(errno));
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        TDirEntry entry;
        entry.Name = Utf8ToString(name);
        struct stat st {};
        const std::string full = native + "/" + name;
        // A dangling link is listed as a file of size 0.
        if (::stat(full.c_str(), &st) == 0 || ::lstat(full.c_str(), &st) == 0) {
            entry.IsDirectory = S_ISDIR(st.st_mode);
            entry.Size = entry.IsDirectory ? 0 : static_cast<Int64>(st.st_size);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
    return entries;
}

bool DeleteFile(const String& fileName) {
    if (DirectoryExists(fileName)) return false;
    return ::unlink(Native(fileName).c_str()) == 0;
}

bool RemoveDir(const String& dir) { return ::rmdir(Native(dir).c_str()) == 0; }

bool RenameFile(const String& oldName, const String& newName) {
    const std::string from = Native(oldName);
    const std::string to = Native(newName);
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinkFile(const String& existing, const String& newName) {
    // linkat without AT_SYMLINK_FOLLOW names the link, not its target.
    return ::linkat(AT_FDCWD, Native(existing).c_str(), AT_FDCWD, Native(newName).c_str(), 0) == 0;
}

bool CopyFile(const String& src, const String& dst, bool failIfExists) {
    if (failIfExists && ::access(Native(dst).c_str(), F_OK) == 0) return false;
    try {
        WriteFileAtomic(dst, ReadFileBytes(src));
    } catch (const EStreamError&) {
        return false;
    }
    return true;
}

namespace files {

String SizeText(Int64 bytes) {
    constexpr Int64 MiB = 1024 * 1024, GiB = 1024 * MiB;
    if (bytes >= GiB && bytes % GiB == 0) return IntToStr(bytes / GiB) + u" GiB";
    if (bytes >= MiB && bytes % MiB == 0) return IntToStr(bytes / MiB) + u" MiB";
    return IntToStr(bytes) + u" bytes";
}

namespace {

// Why what stands at the name is not a file to read, or empty when it is one.
String NotARegularFile(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return String();
    if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
    if (S_ISFIFO(st.st_mode)) return u"It is a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return u"It is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return u"It is a socket, not a file";
    return u"It is not a file";
}

}  // namespace

int OpenRegularFile(const String& fileName, int flags, String& reason) {
    const std::string native = Native(fileName);
    // Looked at first, so that a device is not even opened (opening some
    // has effects of its own); looked at again on the open descriptor, in
    // case something else was put at the name meanwhile.
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) {
        reason = NotARegularFile(st);
        if (!reason.empty()) return -1;
    }
    // Without blocking: a pipe put at the name in between would otherwise
    // hold the open until a writer came.
    const int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason = Reason(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        reason = Reason(errno);
        ::close(fd);
        return -1;
    }
    reason = NotARegularFile(st);
    if (!reason.empty()) {
        ::close(fd);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        reason = Reason(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace files

ByteString ReadFileBytes(const String& fileName, Int64 maxSize) {
    auto fail = [&](const String& reason) -> ByteString {
        throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + reason);
    };
    auto tooLarge = [&] {
        return fail(u"It is larger than " + files::SizeText(maxSize) + u", the most read of such a file");
    };
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) return fail(reason);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > maxSize) {
        ::close(fd);
        return tooLarge();
    }
    ByteString bytes;
    if (st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        AdviseLargePages(bytes.data(), static_cast<std::size_t>(st.st_size));
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(Reason(error));
        }
        // A file that grows while it is read is held to the same bound.
        if (static_cast<Int64>(bytes.size()) + n > maxSize) {
            ::close(fd);
            return tooLarge();
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void WriteFileAtomic(const String& fileName, std::string_view bytes) {
    TAtomicFileWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}

bool ReplaceFile(const String& replacement, const String& fileName) {
    const std::string from = Native(replacement);
    const std::string to = Native(fileName);
    mode_t mode = 0;
    if (ModeToKeep(to, mode)) (void)::chmod(from.c_str(), mode);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

TAtomicFileWriter::TAtomicFileWriter(const String& fileName) : fileName_(fileName), target_(Native(fileName)) {
    static std::atomic<unsigned> counter{0};
    // A symbolic link at the name is replaced by the file, never written
    // through: a project or program folder cannot be made to overwrite a
    // file elsewhere. The temporary name sits beside the target so the
    // rename never crosses file systems.
    struct stat old {};
    if (::lstat(target_.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) RaiseCreate(fileName_, EISDIR);
    mode_t mode = 0;
    const bool keepMode = ModeToKeep(target_, mode);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) RaiseCreate(fileName_, errno);
    if (keepMode) (void)::fchmod(fd_, mode);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
}

void TAtomicFileWriter::Abandon(int error) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    RaiseCreate(fileName_, error);
}

void TAtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) RaiseCreate(fileName_, EBADF);
    if (!WriteAll(fd_, bytes)) Abandon(errno);
}

void TAtomicFileWriter::Commit() {
    if (fd_ < 0) RaiseCreate(fileName_, EBADF);
    if (::fsync(fd_) != 0) Abandon(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        RaiseCreate(fileName_, error);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        RaiseCreate(fileName_, error);
    }
    // Make the rename itself durable; a failure here changes nothing already done.
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target_.substr(0, slash));
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}
