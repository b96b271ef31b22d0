#include "Fuzz_Support.h"

#include "framework/Files.h"
#include "shell/Globals.h"
#include "shell/UModel_Tables.h"
#include "shell/UProject_Files.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

std::uint8_t TFuzzInput::Byte() {
    if (rest_.empty()) return 0;
    const auto b = std::uint8_t(rest_.front());
    rest_.remove_prefix(1);
    return b;
}

std::string_view TFuzzInput::Piece() {
    const std::size_t length = Byte() | std::size_t(Byte()) << 8;
    const std::string_view piece = rest_.substr(0, length);
    rest_.remove_prefix(piece.size());
    return piece;
}

std::string_view TFuzzInput::Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
}

const String& Fuzz_Folder() {
    static const String folder = [] {
        // In memory where the system has a folder there: the program's
        // writers force each file they save to the disk, which on a busy
        // disk costs an input tens of milliseconds, in memory nothing.
        std::string pattern = "/dev/shm/configurator-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            pattern = (std::filesystem::temp_directory_path() / "configurator-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
        }
        static const std::string made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        return Utf8ToString(made);
    }();
    return folder;
}

String Fuzz_File(const String& Name, std::string_view Bytes) {
    const String path = PathJoin(Fuzz_Folder(), Name);
    std::ofstream(StringToUtf8(path), std::ios::binary | std::ios::trunc).write(Bytes.data(), std::streamsize(Bytes.size()));
    return path;
}

int Fuzz_Model(std::uint8_t Selector) { return Model_Table[Selector % std::size(Model_Table)].Code; }

namespace {

// The project files the last input left in the fuzzed project's folder:
// read from one listing of the folder, where asking for each of the forty
// names cost an input more than most of its reading.
void Remove_Project_Files(const std::vector<TProject_File>& Files) {
    static const std::set<std::string>& names = *new std::set<std::string>([&] {
        std::set<std::string> all;
        for (const TProject_File& f : Files) all.insert(StringToUtf8(f.File_Name));
        return all;
    }());
    const std::string folder = StringToUtf8(Project_Folder(u"Fuzz"));
    DIR* const listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> left;
    while (const dirent* e = ::readdir(listing))
        if (names.count(e->d_name)) left.emplace_back(e->d_name);
    ::closedir(listing);
    for (const std::string& name : left) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

void Fuzz_Open_Project(int Model, TFuzzInput& Input) {
    static const bool folders = [] {
        Set_Program_Folders(Fuzz_Folder());
        ForceDirectories(PathJoin(Project_Folder(u"Fuzz"), u"bin"));
        return true;
    }();
    (void)folders;
    const auto& files = Project_Files();
    // Set_Files leaves the paths of other models as they were.
    for (const TProject_File& f : files) f.Path->clear();
    Remove_Project_Files(files);
    Model_Code = Model;
    Open_Project_Named(u"Fuzz");
    while (!Input.Empty()) {
        const TProject_File& f = files[Input.Byte() % files.size()];
        const std::string_view piece = Input.Piece();
        if (f.Path->empty()) continue;
        std::ofstream(StringToUtf8(*f.Path), std::ios::binary | std::ios::trunc)
            .write(piece.data(), std::streamsize(piece.size()));
    }
}
