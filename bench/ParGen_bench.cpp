// Model 0's general-parameters form from the click on its wizard button to
// the form shown and painted, with the project's "ParGen.xml" and both CAN
// frame tables full, in the whole program as it starts; beside it the same
// click in a project that holds none of these files, in the same process,
// best of five rounds each. Reports the full project's time (ms, and as the
// row's time), the bare one's (small_ms), their ratio and its goal (goal):
// what the form reads and counts of a full project must stay a small part of
// showing it.
#include "app/Program_Windows.h"
#include "app/UBridgeformeFirmWare.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "shell/Globals.h"
#include "shell/UParGen.h"
#include "shell/UProject_Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const int Offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A frame table of 512 entries: what the form counts when it shows.
std::string Frames(const char* table) {
    std::string s = "<?xml version=\"1.0\"?>\n<CAN_Frames><" + std::string(table) + ">";
    for (int i = 0; i < 512; ++i)
        s += "<Frame><ID>" + std::to_string(i) + "</ID><Len>8</Len><Pos>" + std::to_string(8 * i) + "</Pos></Frame>";
    return s + "</" + table + "></CAN_Frames>\n";
}

// The full project and one of the same model without any file.
const char16_t* const Full_Project = u"Plant";
const char16_t* const Bare_Project = u"Bare";

// The most the full project's time may be of the bare one's: the largest
// ratio of eight Release runs on a busy machine (load 12), 1.74, times 3,
// rounded up to 1, 2 or 5 times a power of ten. A form that came to read
// the frame tables per cell, or to count them many times over, misses it.
constexpr double Goal_Full_To_Bare = 10;

struct Program {
    Program() {
        (void)Offscreen;
        folder = std::filesystem::temp_directory_path() / ("pargen_bench_" + std::to_string(::getpid()));
        const std::filesystem::path project = folder / "PROJECTS" / "Plant";
        std::filesystem::create_directories(project / "bin");
        std::filesystem::create_directories(folder / "PROJECTS" / "Bare" / "bin");
        std::filesystem::copy_file(std::filesystem::path(PARGEN_FIXTURE), project / "ParGen.xml");
        Write(project / "CAN_Rec_Frames.xml", Frames("Receive_Frames"));
        Write(project / "CAN_Send_Frames.xml", Frames("Send_Frames"));
        Model_Code = 0;
        Start_Folder = Utf8ToString(folder.string());
        Create_Program_Windows();
    }
    ~Program() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    TScriptedDialogService dialogs;
};

// Seconds from the click on the form's button to the form shown, in the
// project named; 0 when the form did not show.
double Click_To_Shown(Program& p, const char16_t* project) {
    Open_Project_Named(project);
    TControl* button = FBridgeformeFirmWare->Button(u"Btn_Prm_Gen");
    std::chrono::steady_clock::time_point clicked;
    double seconds = 0;
    p.dialogs.OnModalForm = [&](TCustomForm* form) {
        // Shown: every paint the showing asked for has been done.
        Application->ProcessMessages();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
        form->SetModalResult(mrCancel);
    };
    // A press and release of the left button, as a person's click.
    FBridgeformeFirmWare->Show();
    Application->ProcessMessages();
    clicked = std::chrono::steady_clock::now();
    SimulateMouseDown(button, mbLeft, 5, 5);
    SimulateMouseUp(button, mbLeft, 5, 5);
    return seconds;
}

void BM_ParGenModel0ClickToShown(benchmark::State& state) {
    Program p;
    double full = 1e300, bare = 1e300;
    bool shown = true;
    auto click = [&](const char16_t* project, double& best) {
        const double seconds = Click_To_Shown(p, project);
        shown = shown && seconds > 0;
        best = std::min(best, seconds);
        return seconds;
    };
    for (auto _ : state) {
        // The first click is the one a user waits for: it counts as the row's time.
        state.SetIterationTime(click(Full_Project, full));
        click(Bare_Project, bare);
        for (int round = 1; round < 5; ++round) {
            click(Full_Project, full);
            click(Bare_Project, bare);
        }
    }
    if (!shown) {
        state.SkipWithError("the form did not show");
        return;
    }
    state.counters["ms"] = full * 1e3;
    state.counters["small_ms"] = bare * 1e3;
    state.counters["ratio"] = full / bare;
    state.counters["goal"] = Goal_Full_To_Bare;
}
BENCHMARK(BM_ParGenModel0ClickToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
