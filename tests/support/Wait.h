#pragma once
// Waits of the tests on what the program does, never on a fixed time. The
// limit is one that only a hang reaches, on however busy a machine: it turns
// the hang into a failure and measures nothing.

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Threads.h"

#include <chrono>
#include <thread>

inline constexpr std::chrono::seconds HangLimit{60};

// Runs the program's messages (and its threads' synchronised calls) until
// Done() holds; false when the hang limit passed first.
template <class F>
bool PumpUntil(F Done) {
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Without the program's messages: until Done() holds (another thread's
// work); false when the hang limit passed first.
template <class F>
bool WaitUntil(F Done) {
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the program's messages until a timer of Milliseconds started now has
// ticked. Timers tick in the order they fall due, so by then every timer
// of the program that fell due sooner has ticked too, however late the
// machine let either run: what a test must see not happen (a hint that no
// longer comes) has had its chance. A coarse timer may tick 5 % early or
// late, so the program's delay should be well below Milliseconds (a half).
inline bool PumpPastTimer(Cardinal Milliseconds) {
    TTimer sentinel(nullptr);
    bool ticked = false;
    sentinel.SetInterval(Milliseconds);
    sentinel.OnTimer = [&](TObject*) {
        ticked = true;
        sentinel.SetEnabled(false);
    };
    sentinel.SetEnabled(true);
    return PumpUntil([&] { return ticked; });
}
