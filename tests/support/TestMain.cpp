#include "framework/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// CTest gives every case a process of its own; a whole binary runs them one
// after another (scripts/whole). The windows of the controls a case freed
// go at its end, as the program's event loop would let them go, instead of
// piling up for a later case to pay for.
class TFreedWindowsGo : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (Application.Made()) Application->ProcessMessages();
    }
};

}  // namespace

// Every test runs without a display unless the caller chose a platform.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreedWindowsGo);
    return RUN_ALL_TESTS();
}
