#pragma once
// What can stand at a project file's name and is no file to read: a folder,
// a link to a share that is not mounted, a link to itself, a pipe. Only a
// name at which nothing stands is a project without that file; every door
// that reads one is tested over these.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

struct TNotAFile {
    const char* Name;
    std::function<bool(const std::string& path)> Make;  // false: it could not be made
    int Error;          // the system's error the reader quotes for it; 0: the reader's own Words
    const char* Words;
    bool Replaceable;  // a file written at the name takes its place
    // The reader's words for it. The system's text for an error is in the
    // desktop's language, as the reader quotes it.
    std::string Why() const { return Error ? std::strerror(Error) : Words; }
};

inline const std::vector<TNotAFile>& Not_A_File_Cases() {
    namespace fs = std::filesystem;
    static const std::vector<TNotAFile> cases = {
        {"a folder", [](const std::string& p) { return fs::create_directory(p); }, EISDIR, nullptr, false},
        {"a link to an unmounted share",
         [](const std::string& p) {
             fs::create_symlink(fs::path(p).parent_path() / "share" / fs::path(p).filename(), p);
             return true;
         },
         ENOENT, nullptr, true},
        {"a link to itself",
         [](const std::string& p) {
             fs::create_symlink(p, p);
             return true;
         },
         ELOOP, nullptr, true},
        {"a pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, 0, "It is a pipe, not a file",
         true},
    };
    return cases;
}

// Whatever stands at the name goes, without following a link.
inline void Clear_Name(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// Whether a regular file stands at the name itself (not behind a link).
inline bool Plain_File_At(const std::string& path) {
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path));
}
