#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A temporary folder that cannot be made fails the test with the reason.
std::string MadeTempDir(const std::string& Prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder " + tmpl + ": " + std::strerror(errno));
    return tmpl;
}

// For a full disk: what the file's folder has left, and what the suite needs.
std::string SpaceLeft(const std::string& Path) {
    struct statvfs fs {};
    const std::string folder = std::filesystem::path(Path).parent_path().string();
    if (::statvfs(folder.c_str(), &fs) != 0) return "";
    return "; " + std::to_string((unsigned long long)fs.f_bavail * fs.f_frsize) + " bytes are left there, in " +
           std::to_string((unsigned long long)fs.f_blocks * fs.f_frsize >> 20) +
           " MB (the suite needs 256 MB free in its temporary folder, TMPDIR)";
}

// Makes the file Name readable by every user, whatever this one's umask
// (another user's tests open it read only), and opens it; or opens the one
// another process made meanwhile. The file is made under a name of its own
// and linked to Name once it is readable, so that no one finds it otherwise.
int MadeReadableByAll(const std::string& Name) {
    std::string made = Name + "-XXXXXX";
    const int fd = ::mkstemp(made.data());
    if (fd < 0) return -1;
    const bool linked = ::fchmod(fd, 0644) == 0 && ::link(made.c_str(), Name.c_str()) == 0;
    const int error = errno;
    ::unlink(made.c_str());
    ::close(fd);
    if (!linked && error != EEXIST) {
        errno = error;
        return -1;
    }
    return ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

TempDir::TempDir() : path_(MadeTempDir("cfgtest")) {}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    WriteFixtureFile(file(name), bytes);
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FixtureFile::FixtureFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("cannot create", errno);
}

FixtureFile::~FixtureFile() {
    if (fd_ >= 0) ::close(fd_);
}

void FixtureFile::put(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write", n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(std::size_t(n));
        bytes_ += std::size_t(n);
    }
}

void FixtureFile::close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) fail("cannot write", errno);
}

void FixtureFile::fail(const std::string& what, int error) {
    std::string message = what + " the test's file " + path_ + " (" + std::to_string(bytes_) +
                          " bytes written): " + std::strerror(error);
    if (error == ENOSPC || error == EDQUOT) message += SpaceLeft(path_);
    // Recorded as well as thrown: a throw out of a callback may be caught by
    // the code under test.
    ADD_FAILURE() << message;
    throw std::runtime_error(message);
}

void WriteFixtureFile(const std::string& path, std::string_view bytes) {
    FixtureFile f(path);
    f.put(bytes);
    f.close();
}

LargeFilesTurn::LargeFilesTurn() {
    // A lock on a file of the temporary folder itself, which every test
    // process shares; the system lets it go with a process that ends. Read
    // only, and made only when missing: another user's file in a shared
    // folder can be locked so, not created over.
    const std::string lock = (std::filesystem::temp_directory_path() / "cfgtest-large-files.lock").string();
    fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) fd_ = MadeReadableByAll(lock);
    if (fd_ < 0) throw std::runtime_error("cannot open " + lock + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR) throw std::runtime_error("cannot lock " + lock + ": " + std::strerror(errno));
}

LargeFilesTurn::~LargeFilesTurn() {
    if (fd_ >= 0) ::close(fd_);
}

std::string KeptTempDir() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
    // Parameterised tests have slashes in their names.
    for (char& c : name)
        if (c == '/') c = '_';
    return MadeTempDir("cfgtest-" + name);
}
