// Stand-in for the updater programs, copied under an updater's name into a
// temporary executable folder. At its start it records, beside itself, its
// arguments ("args.bin", each followed by a NUL byte) and a copy of the job
// "Ethernet_Update.xml" as it found it ("job_at_start.xml"). When the file
// "hold" lies beside it, it then runs on until the test lays "release"
// beside it (a minute at most, so that a failed test leaves no stand-in
// behind). Last it writes "ended", which the test waits for. A record it
// cannot write ends it with a message and exit code 1.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "updater stand-in: cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(argv[i]) + '\0';
    if (!Write(dir / "args.bin", args)) return 1;
    std::error_code ec;
    if (fs::exists(dir / "Ethernet_Update.xml"))
        fs::copy_file(dir / "Ethernet_Update.xml", dir / "job_at_start.xml", fs::copy_options::overwrite_existing, ec);
    if (fs::exists(dir / "hold")) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!fs::exists(dir / "release") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Write(dir / "ended", "ended") ? 0 : 1;
}
