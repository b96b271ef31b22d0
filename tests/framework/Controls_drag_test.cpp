// The framework's own drag of a control onto another.

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "support/Place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture with three 50-pixel squares side by side on a 200x100 form: the source at x 0, the
// accepting control at x 50 and the refusing one at x 100. Every handler appends to the log, so
// each test compares the order of events as a whole.
struct Drag : ::testing::Test {
    TForm form{nullptr};
    TWinControl* source = Place<TWinControl>(&form, 0, 0, 50, 50);
    TWinControl* takes = Place<TWinControl>(&form, 50, 0, 50, 50);
    TWinControl* refuses = Place<TWinControl>(&form, 100, 0, 50, 50);
    std::vector<std::string> log;

    Drag() {
        form.SetBounds(0, 0, 200, 100);
        source->OnStartDrag = [this](TObject*, TDragObject*&) { log.push_back("start"); };
        source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            // The end handler names the target: "takes" for the accepting control, "nothing" for a
            // null target and "?" for any other, then gives the x,y it was handed.
            log.push_back(std::string("end ") + (target == takes ? "takes" : target ? "?" : "nothing") + " " +
                          std::to_string(x) + "," + std::to_string(y));
        };
        takes->OnDragOver = [this](TObject*, TObject* src, int x, int y, TDragState state, bool& accept) {
            // The array is indexed by the state itself, so its order must match the enum: enter,
            // leave, move as 0, 1, 2.
            static const char* const names[] = {"enter", "leave", "move"};
            log.push_back(std::string("takes ") + names[state] + " " + std::to_string(x) + "," + std::to_string(y));
            // Only a drag coming from the fixture's source is accepted here.
            accept = src == source;
        };
        takes->OnDragDrop = [this](TObject*, TObject* src, int x, int y) {
            log.push_back(std::string("takes drop ") + (src == source ? "source " : "? ") + std::to_string(x) + "," +
                          std::to_string(y));
        };
        // Logs each state it sees but never accepts, so a drop over it ends with no target.
        refuses->OnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool& accept) {
            log.push_back(state == dsDragEnter ? "refuses enter" : state == dsDragLeave ? "refuses leave" : "refuses move");
            accept = false;
        };
    }
};

}  // namespace

TEST_F(Drag, AnAutomaticSourceStartsPastTheThresholdAndDropsWhereItIsTaken) {
    source->SetDragMode(dmAutomatic);
    bool clicked = false;
    source->OnClick = [&](TObject*) { clicked = true; };
    // SimulateDrag queues this pointer script, and the press that follows plays it out while the
    // drag runs.
    SimulateDrag({{TDragInput::Move, source, {12, 12}, {}},  // within the threshold of the press at 10,10
                  {TDragInput::Move, takes, {10, 10}, {}},
                  {TDragInput::Move, takes, {12, 14}, {}},
                  {TDragInput::Move, refuses, {5, 5}, {}},
                  {TDragInput::Move, takes, {5, 6}, {}},
                  {TDragInput::Release, takes, {5, 6}, {}}});
    SimulateMouseDown(source, mbLeft, 10, 10);
    // The leave point 55,5 is the pointer at the refusing control's 5,5 seen from the accepting
    // one, which sits 50 pixels further left: 5 + 50 = 55.
    const std::vector<std::string> expected = {
        "start",         "takes enter 10,10", "takes move 12,14", "takes leave 55,5", "refuses enter",
        "refuses leave", "takes enter 5,6",   "takes drop source 5,6", "end takes 5,6",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(source->Dragging());
    // A press that turns into a drag does not click the source.
    EXPECT_FALSE(clicked);
}

TEST_F(Drag, ReleaseBeforeTheThresholdEscapeAndARefusingTargetDropNothing) {
    source->SetDragMode(dmAutomatic);
    SimulateDrag({{TDragInput::Release, source, {11, 11}, {}}});
    SimulateMouseDown(source, mbLeft, 10, 10);
    // With no target, the end event gets screen coordinates rather than a control's client ones.
    const TPoint at = source->ClientToScreen({11, 11});  // no target: a screen point
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end nothing " + std::to_string(at.X) + "," + std::to_string(at.Y)}));

    log.clear();
    SimulateDrag({{TDragInput::Move, takes, {1, 1}, {}}, {TDragInput::Escape, takes, {1, 1}, {}}});
    // BeginDrag(true) starts at once, without waiting for the threshold.
    source->BeginDrag(true);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "takes enter 1,1", "takes leave 1,1", "end nothing"
                                                                                          " " + std::to_string(takes->ClientToScreen({1, 1}).X) + "," +
                                                 std::to_string(takes->ClientToScreen({1, 1}).Y)}));

    log.clear();
    SimulateDrag({{TDragInput::Move, refuses, {1, 1}, {}}, {TDragInput::Release, refuses, {1, 1}, {}}});
    source->BeginDrag(true);
    // Expects four entries: start, the enter, the leave and the end. Only the last line's prefix
    // is checked, because it ends with screen coordinates.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "refuses enter");
    EXPECT_EQ(log[2], "refuses leave");
    EXPECT_EQ(log[3].rfind("end nothing", 0), 0u);
}
