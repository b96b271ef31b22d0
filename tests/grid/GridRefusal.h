#pragma once
// The words a grid operation is refused with, read the same way by the
// tests that check a limit's refusal and the grid left unchanged.

#include "framework/SysUtils.h"

#include <functional>

// The message of the exception F raises, or "(not refused)" when it goes through.
inline String RefusalOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const Exception& e) {
        return e.Message();
    }
    return u"(not refused)";
}
