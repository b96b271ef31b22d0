// Model 0's general-parameters form from the click on its wizard button to
// the form shown and painted, with the project's "ParGen.xml" and both CAN
// frame tables full, in the whole program as it starts.
#include "app/Program_Windows.h"
#include "app/UBridgeformeFirmWare.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "shell/Globals.h"
#include "shell/UParGen.h"
#include "shell/UProject_Files.h"

#include <benchmark/benchmark.h>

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

struct Program {
    Program() {
        (void)Offscreen;
        folder = std::filesystem::temp_directory_path() / ("pargen_bench_" + std::to_string(::getpid()));
        const std::filesystem::path project = folder / "PROJECTS" / "Plant";
        std::filesystem::create_directories(project / "bin");
        std::filesystem::copy_file(std::filesystem::path(PARGEN_FIXTURE), project / "ParGen.xml");
        Write(project / "CAN_Rec_Frames.xml", Frames("Receive_Frames"));
        Write(project / "CAN_Send_Frames.xml", Frames("Send_Frames"));
        Model_Code = 0;
        Start_Folder = Utf8ToString(folder.string());
        Create_Program_Windows();
        Open_Project_Named(u"Plant");
    }
    ~Program() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    TScriptedDialogService dialogs;
};

void BM_ParGenModel0ClickToShown(benchmark::State& state) {
    Program p;
    TControl* button = FBridgeformeFirmWare->Button(u"Btn_Prm_Gen");
    std::chrono::steady_clock::time_point clicked;
    double seconds = 0;
    p.dialogs.OnModalForm = [&](TCustomForm* form) {
        // Shown: every paint the showing asked for has been done.
        Application->ProcessMessages();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
        form->SetModalResult(mrCancel);
    };
    for (auto _ : state) {
        seconds = 0;
        // A press and release of the left button, as a person's click.
        FBridgeformeFirmWare->Show();
        Application->ProcessMessages();
        clicked = std::chrono::steady_clock::now();
        SimulateMouseDown(button, mbLeft, 5, 5);
        SimulateMouseUp(button, mbLeft, 5, 5);
        if (seconds == 0) state.SkipWithError("the form did not show");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ParGenModel0ClickToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
