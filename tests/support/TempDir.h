#pragma once
#include <string>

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
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
private:
    std::string path_;
};

// A fresh folder under the system's temporary folder, named after the
// running test and left in place: for what a failed test keeps for whoever
// looks into the failure. Each call, each run and each test gets its own, so
// that parallel runs do not overwrite each other's evidence.
std::string KeptTempDir();
