/*
 * Implements the real-display helpers: waits pump the application's events in 20 ms steps until a
 * condition holds or a count or deadline runs out, and X input goes through RunXCommand, whose
 * timeout wrapper turns a hung X client into a thrown error.
 */
#include "support/RealDisplay.h"

#include "framework/Forms.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

// One X client call; far above what a loaded machine needs.
constexpr int XCommandLimit = 30;

}  // namespace

// Only the xcb platform counts; an unset variable or any other value means the test skips.
bool HaveXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::string(platform) == "xcb";
}

void PumpEvents(int Ticks, const std::function<bool()>& Done) {
    for (int i = 0; i < Ticks && !(Done && Done()); ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Done is checked first, so a condition already true returns without handling any events.
bool PumpEventsUntil(const std::function<bool()>& Done, int Seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void RunXCommand(const std::string& Command) {
    // timeout exits 124 at the limit and 137 when its kill two seconds later is needed.
    const std::string limited = "timeout -k 2 " + std::to_string(XCommandLimit) + " " + Command;
    const int status = std::system(limited.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 124 || code == 137)
        throw std::runtime_error(Command + " did not answer within " + std::to_string(XCommandLimit) + " s");
    if (code != 0) throw std::runtime_error(Command + " failed (" + std::to_string(code) + ")");
}

void XDoubleClick(TPoint Screen) {
    RunXCommand("xdotool mousemove --sync " + std::to_string(Screen.X) + " " + std::to_string(Screen.Y) +
                " click --repeat 2 --delay 80 1");
}

bool XDoubleClickUntil(TPoint Screen, const std::function<bool()>& Done, int Tries) {
    for (int i = 0; i < Tries; ++i) {
        XDoubleClick(Screen);
        // Each try gets 15 s of events before the next double click.
        if (PumpEventsUntil(Done, 15)) return true;
    }
    return false;
}
