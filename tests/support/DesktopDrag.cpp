/*
 * Helpers for tests that drag between this program and another one. TDragPeer starts a separate
 * helper program, then waits on and reads the lines it appends to a record file. RunXSteps plays a
 * list of xdotool commands and waits from a timer while events are pumped, so the steps keep going
 * inside a drag's own event loop. Each step gets its own deadline, and a failure releases the
 * mouse button.
 */
#include "support/DesktopDrag.h"

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "support/RealDisplay.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

// Returns the first directory on PATH holding a readable file of that name, or /usr/bin when none
// does; when PATH is unset, only /usr/bin is tried.
std::string OnPath(const std::string& Program) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string dir; std::getline(path, dir, ':');) {
        const std::string p = dir + "/" + Program;
        if (std::ifstream(p).good()) return p;
    }
    return "/usr/bin/" + Program;
}

// The longest a step of a scripted person, or the other program's start, may
// take: far above what a loaded machine or a sanitizer build needs.
constexpr int StepLimit = 60;

// Builds the text for the failure message: the xdotool command line, or a note that the step only
// waits.
std::string Described(const TXStep& Step) {
    if (Step.Input.empty()) return "waiting for its condition";
    std::string text = "xdotool";
    for (const std::string& a : Step.Input) text += " " + a;
    return text;
}

}  // namespace

// The helper gets the mode, the record path, the point and the items as arguments, and reports
// that it is shown with a line "ready x y w h". For example, "ready 10 20 30 40" gives the bounds
// {10, 20, 40, 60}. When that line cannot be read, the bounds stay as they were.
TDragPeer::TDragPeer(const std::string& Mode, TPoint At, const std::vector<std::string>& Items)
    : FRecord(FDir.file("record")) {
    std::vector<String> args{S(Mode), S(FRecord), S(std::to_string(At.X)), S(std::to_string(At.Y))};
    for (const std::string& i : Items) args.push_back(S(i));
    FProcess.Start(S(DRAG_PEER_PATH), args);
    // A first start on a fresh machine (font caches, a sanitizer build) is slow.
    PumpEventsUntil([&] { return Has("ready") || FProcess.Ended(); }, StepLimit);
    std::istringstream ready(Last("ready"));
    int x = 0, y = 0, w = 0, h = 0;
    if (ready >> x >> y >> w >> h) FBounds = {x, y, x + w, y + h};
    if (!Ready()) {
        if (FProcess.Ended())
            std::fprintf(stderr, "the other program (%s) ended with %d before it showed\n", Mode.c_str(),
                         FProcess.ExitCode());
        else
            std::fprintf(stderr, "the other program (%s) did not show within %d s\n", Mode.c_str(), StepLimit);
    }
}

// A helper that is still running gets SIGTERM and up to five seconds to end.
TDragPeer::~TDragPeer() {
    if (FProcess.Started() && !FProcess.Ended()) {
        ::kill(FProcess.Pid(), SIGTERM);
        FProcess.WaitFor(5000);
    }
}

// Reads the whole file again on every call, so it shows lines the helper has written since; a
// missing file gives no lines.
std::vector<std::string> TDragPeer::Records() const {
    std::vector<std::string> lines;
    std::ifstream in(FRecord);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Matches a line that is the key alone or starts with the key and a space, so "ready" matches
// "ready 1 2" but not "readyX".
bool TDragPeer::Has(const std::string& Key) const {
    for (const std::string& l : Records())
        if (l == Key || l.rfind(Key + " ", 0) == 0) return true;
    return false;
}

// Returns the text after "Key " on the last such line, or an empty string if there is none; a bare
// "Key" line adds no value.
std::string TDragPeer::Last(const std::string& Key) const {
    std::string found;
    for (const std::string& l : Records())
        if (l.rfind(Key + " ", 0) == 0) found = l.substr(Key.size() + 1);
    return found;
}

void TDragPeer::Clear() { WriteFixtureFile(FRecord, ""); }

TXStep XWindowShown(const std::string& Title) {
    // xdotool takes the title as a regular expression.
    std::string exact = "^";
    for (char c : Title) {
        // Escapes each regular-expression metacharacter and anchors both ends, so "a.b" becomes
        // "^a\.b$" and matches only that exact title.
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) exact += '\\';
        exact += c;
    }
    return {{"search", "--sync", "--onlyvisible", "--name", exact + "$"}, {}};
}

std::vector<std::string> XMoveTo(TPoint P) {
    return {"mousemove", "--sync", std::to_string(P.X), std::to_string(P.Y)};
}

// Works as a state machine over the index at: a step with input runs xdotool and waits for it to
// exit, and a step without input waits until its condition holds. Failed receives the index of the
// failing step, or -1.
bool RunXSteps(const std::vector<TXStep>& Steps, int* Failed) {
    using Clock = std::chrono::steady_clock;
    std::size_t at = 0;
    bool failed = false;
    std::unique_ptr<TProcess> input, nudge;
    Clock::time_point nudged = Clock::now();
    bool nudgeBack = false;
    const auto limit = std::chrono::seconds(StepLimit);
    Clock::time_point deadline = Clock::now() + limit;
    const std::string xdotool = OnPath("xdotool");
    // A timer, so that the steps go on inside a drag's own loop as well.
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        std::string why;
        // Several finished steps can be passed in one tick; the loop stops at the first one that
        // must wait.
        while (at < Steps.size()) {
            const TXStep& step = Steps[at];
            if (!step.Input.empty()) {
                // Input keeps its order: a nudge still moving goes first.
                if (nudge && !nudge->Ended()) break;
                if (!input) {
                    input = std::make_unique<TProcess>();
                    std::vector<String> args;
                    for (const std::string& a : step.Input) args.push_back(S(a));
                    input->Start(S(xdotool), args);
                }
                // A command is started once and then checked on each tick until it exits.
                if (!input->Ended()) break;
                const int code = input->ExitCode();
                input.reset();
                if (code != 0) {
                    why = "failed with " + std::to_string(code);
                    break;
                }
            } else if (step.Until && !step.Until()) {
                // While it waits, the pointer is moved one pixel, alternately right and left, at
                // most once every 500 ms. This keeps pointer motion coming without moving it more
                // than a pixel overall.
                if (step.Nudge && (!nudge || nudge->Ended()) && Clock::now() - nudged > std::chrono::milliseconds(500)) {
                    nudge = std::make_unique<TProcess>();
                    nudge->Start(S(xdotool), {S("mousemove_relative"), S("--"), S(nudgeBack ? "-1" : "1"), S("0")});
                    nudgeBack = !nudgeBack;
                    nudged = Clock::now();
                }
                break;
            }
            ++at;
            // The deadline restarts after each step, so StepLimit bounds each step, not the whole
            // list.
            deadline = Clock::now() + limit;
        }
        if (why.empty() && at < Steps.size() && Clock::now() > deadline) {
            why = (input ? "did not end within " : "did not come true within ") + std::to_string(StepLimit) + " s";
            // A command that is still running is killed so that it stops sending input.
            if (input) ::kill(input->Pid(), SIGKILL);
        }
        if (!why.empty()) {
            failed = true;
            // Told at once, in case what follows hangs as well.
            std::fprintf(stderr, "step %zu (%s) %s\n", at, Described(Steps[at]).c_str(), why.c_str());
            // A drag left hanging would keep this call from returning.
            const std::string end = "timeout -k 2 30 " + xdotool + " mouseup 1 key Escape";
            if (std::system(end.c_str()) != 0) {}
        }
        // Stopping the timer on success or failure keeps a later tick from running steps again.
        if (failed || at == Steps.size()) timer.SetEnabled(false);
    };
    PumpEvents(100000, [&] { return failed || at == Steps.size(); });
    // A nudge still moving is given up to 30 s and then killed, so no xdotool process outlives the
    // call.
    if (nudge && !nudge->Ended() && !nudge->WaitFor(30000)) ::kill(nudge->Pid(), SIGKILL);
    if (Failed) *Failed = failed ? int(at) : -1;
    return !failed;
}
