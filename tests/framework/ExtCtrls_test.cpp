#include "framework/ExtCtrls.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/Threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Enabling a running timer again keeps its interval. The second enabling
// comes 3/5 of an interval after the first (at a tick of another timer), and
// starts a reference timer of 4/5 of an interval: the timer ticks first, at
// its interval from the first enabling; a timer restarted by the second
// enabling would tick a whole interval after it, after the reference. The
// margins between the ticks (1/5 of an interval and more) are wider than
// the early or late tick a timer may give (1/20 of its interval), and a
// busy machine delays the ticks but keeps their order.
TEST(Timer, EnablingARunningTimerAgainKeepsItsInterval) {
    constexpr Cardinal Interval = 1000;
    std::vector<std::string> ticks;
    TTimer timer(nullptr), again(nullptr), reference(nullptr);
    // A timer is made enabled: each starts when the test says.
    for (TTimer* t : {&timer, &again, &reference}) t->SetEnabled(false);
    timer.SetInterval(Interval);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        ticks.push_back("timer");
    };
    reference.SetInterval(Interval * 4 / 5);
    reference.OnTimer = [&](TObject*) {
        reference.SetEnabled(false);
        ticks.push_back("reference");
    };
    again.SetInterval(Interval * 3 / 5);
    again.OnTimer = [&](TObject*) {
        again.SetEnabled(false);
        ticks.push_back("enabled again");
        timer.SetEnabled(true);
        reference.SetEnabled(true);
    };
    timer.SetEnabled(true);
    again.SetEnabled(true);
    // A generous limit: a tick that never comes fails instead of hanging.
    const Cardinal start = GetTickCount();
    while (ticks.size() < 3 && Cardinal(GetTickCount() - start) < 60000) {
        Application->ProcessMessages();
        Sleep(2);
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"enabled again", "timer", "reference"}));
}

TEST(Splitter, DraggingResizesTheControlBesideItWithinMinSize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    form.SetClientHeight(300);
    auto* top = new TPanel(&form);
    top->SetParent(&form);
    top->SetAlign(alTop);
    top->SetHeight(100);
    auto* split = new TSplitter(&form);
    split->SetParent(&form);
    split->SetAlign(alTop);
    split->SetTop(100);
    split->SetHeight(4);
    auto* rest = new TPanel(&form);
    rest->SetParent(&form);
    rest->SetAlign(alClient);
    int moved = 0;
    split->OnMoved = [&](TObject*) { ++moved; };
    form.Show();
    ASSERT_EQ(split->Top(), 100);
    ASSERT_EQ(split->ResizeControl(), top);
    EXPECT_EQ(split->Cursor(), crHSplit);  // until the mouse shows it is a horizontal bar

    struct Case { int dy; int height; } cases[] = {{40, 140}, {-200, 30}, {500, 300 - 4 - 30}};
    for (const auto& c : cases) {
        const int y = split->Top() + 1;
        SimulateMouseMove(&form, 50, y);
        SimulateMouseDown(&form, mbLeft, 50, y);
        SimulateMouseMove(&form, 50, y + c.dy);
        SimulateMouseUp(&form, mbLeft, 50, y + c.dy);
        EXPECT_EQ(top->Height(), c.height) << c.dy;
        EXPECT_EQ(split->Top(), top->Height()) << c.dy;
        EXPECT_EQ(rest->Top(), split->Top() + 4) << c.dy;
    }
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(split->Cursor(), crVSplit);
}

TEST(ScrollBox, ChildrenBeyondTheClientAreaScrollIntoView) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 200, 150);
    auto* near = new TPanel(box);
    near->SetParent(box);
    near->SetBounds(0, 0, 50, 50);
    auto* far = new TPanel(box);
    far->SetParent(box);
    far->SetBounds(20, 400, 50, 30);
    form.Show();
    box->UpdateScrollBars();
    EXPECT_EQ(box->VertRange(), 430);
    EXPECT_EQ(box->HorzRange(), 70);
    EXPECT_EQ(box->ClientRect().Right, 200 - 17);  // the vertical bar shows, the horizontal one not
    EXPECT_EQ(box->ClientRect().Bottom, 150);

    box->ScrollInView(far);
    EXPECT_EQ(box->VertPosition(), 430 - 150);
    EXPECT_EQ(far->Top(), 400 - 280);
    EXPECT_EQ(near->Top(), -280);
    box->SetVertPosition(-50);  // kept within the range
    EXPECT_EQ(box->VertPosition(), 0);
    EXPECT_EQ(near->Top(), 0);
    SimulateWheel(box, 10, 10, -120);
    EXPECT_EQ(box->VertPosition(), 24);
    EXPECT_EQ(near->Top(), -24);
    box->SetVertPosition(10000);
    EXPECT_EQ(box->VertPosition(), 280);
}

// Windowless controls on a window: those that overlap cover one another in
// their stacking order, those apart each show at their place, and the window
// shows between them.
TEST(Shape, ShapesOnAWindowShowInTheirOrderWhetherTheyOverlapOrNot) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 200);
    form.SetColor(clWhite);
    auto place = [&](int l, int t, int w, int h, TColor color, TShapeType kind) {
        auto* s = new TShape(&form);
        s->SetParent(&form);
        s->SetBounds(l, t, w, h);
        s->SetShape(kind);
        s->Brush().SetColor(color);
        s->Pen().SetColor(color);
    };
    place(10, 10, 60, 40, clRed, stRectangle);
    place(40, 30, 60, 40, clBlue, stEllipse);  // over the red one's corner
    place(200, 120, 50, 30, clLime, stRectangle);
    place(210, 125, 20, 10, clYellow, stRectangle);  // inside the green one
    form.Show();
    TBitmap shot;
    RenderControlToBitmap(&form, shot);
    const struct {
        int X, Y;
        TColor Color;
    } points[] = {
        {15, 15, clRed},    {65, 45, clBlue},    {85, 50, clBlue},    {220, 130, clYellow},
        {245, 145, clLime}, {150, 100, clWhite}, {95, 15, clWhite},   {20, 65, clWhite},
    };
    for (const auto& p : points)
        EXPECT_EQ(shot.Canvas().Pixels(p.X, p.Y), p.Color) << p.X << "," << p.Y;
}
