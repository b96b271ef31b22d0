#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with its
// contents when the fixture goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Fails the test at once, naming the file and the error, when the
    // bytes cannot all be written (FixtureFile).
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
private:
    std::string path_;
};

// A fixture file written piece by piece (one too large to hold whole).
// A piece that cannot be written fails the test at once, naming the file,
// the error and, on a full disk, the space its folder has left: a fixture
// cut short by a small temporary folder would otherwise fail the test far
// from the cause, or make it wait on what the cut file never gives.
class FixtureFile {
public:
    explicit FixtureFile(std::string path);  // created or emptied
    ~FixtureFile();
    FixtureFile(const FixtureFile&) = delete;
    FixtureFile& operator=(const FixtureFile&) = delete;
    void put(std::string_view bytes);
    void close();
    std::size_t bytes() const { return bytes_; }
private:
    [[noreturn]] void fail(const std::string& what, int error);
    std::string path_;
    int fd_ = -1;
    std::size_t bytes_ = 0;
};

// The whole file at once, as FixtureFile writes it.
void WriteFixtureFile(const std::string& path, std::string_view bytes);

// Held by a test while its files take much of the temporary folder (more
// than 20 MB): such tests take turns across the processes CTest runs at
// once, so that the suite needs the room of the largest of them beside the
// small files of the others, not the room of all of them together.
class LargeFilesTurn {
public:
    LargeFilesTurn();  // waits for the turn
    ~LargeFilesTurn();
    LargeFilesTurn(const LargeFilesTurn&) = delete;
    LargeFilesTurn& operator=(const LargeFilesTurn&) = delete;
private:
    int fd_ = -1;
};

// A fresh folder under the system's temporary folder, named after the
// running test and left in place: for what a failed test keeps for whoever
// looks into the failure. Each call, each run and each test gets its own, so
// that parallel runs do not overwrite each other's evidence.
std::string KeptTempDir();
