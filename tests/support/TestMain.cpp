#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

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

// A case may end with a simulated button or key still down (a press whose
// release it had no need of); the next case's clicks would come with it
// held, and a control refuses a press while another button is down.
class TInputLetGo : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { SimulateLetGo(); }
};

}  // namespace

// Every test runs without a display unless the caller chose a platform.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    // The cases are written for a desktop that writes numbers as "1,234.5";
    // those of other desktops set theirs (support/Desktops.h), so that the
    // suite means the same on any desktop it runs on. desktop_tests
    // (tests/desktop) have a main of their own that leaves the separators to
    // the environment, as the program does.
    SetDesktopNumbers(TDesktopNumbers{u'.', u','});
    testing::UnitTest::GetInstance()->listeners().Append(new TFreedWindowsGo);
    testing::UnitTest::GetInstance()->listeners().Append(new TInputLetGo);
    return RUN_ALL_TESTS();
}
