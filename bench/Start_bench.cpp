// The program's start as a user meets it: from the process's launch to the
// main window shown and painted (the windows made as main() makes them: the
// main one; the others wait for their first use), with the resident memory
// and large pages held then. Run
// each model in a fresh process (bench/compare.py does): it is the first
// and only start of that process. The peer is QtBareWindow_bench.
#include "app/Program_Windows.h"
#include "framework/Forms.h"
#include "shell/Globals.h"

#include "StartMemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

const int Offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// The program's folder, with its language file as the build lays it out;
// it keeps the settings and projects a start writes.
struct TStartFolder {
    TStartFolder() {
        std::filesystem::create_directories(path / "LANGUAGE");
        std::error_code ignored;
        std::filesystem::copy_file(ENGLISH_LNG, path / "LANGUAGE" / "English.lng", ignored);
    }
    ~TStartFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("start_bench_" + std::to_string(::getpid()));
};

void BM_ProgramStart(benchmark::State& State) {
    (void)Offscreen;
    TStartFolder folder;
    for (auto _ : State) {
        Start_Folder = Utf8ToString(folder.path.string());
        Model_Code = static_cast<int>(State.range(0));
        // main() up to its message loop, whose first step shows the main window.
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Create_Program_Windows();
        Application->MainForm()->Show();
        Application->ProcessMessages();
        start_memory::Report(State);
        State.SetIterationTime(State.counters["first_ms"] / 1e3);
    }
}
// Models of each family of editors: CAN, Modbus, M-Bus, SNMP.
BENCHMARK(BM_ProgramStart)->Arg(0)->Arg(4)->Arg(10)->Arg(35)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
