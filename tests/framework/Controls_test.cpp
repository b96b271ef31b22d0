/*
 * Drives mouse, keyboard, painting, timers and cross-thread messages through the framework's
 * controls and checks the order in which they arrive. Probe logs each message under its name,
 * captures the mouse, takes the focus on a press and claims its accelerator character. ProbeForm
 * shows a form with two probes and clears the log, so each test sees only the events it causes
 * itself. The last two tests use their own controls and pump the message loop until work sent from
 * a worker thread has been handled.
 */
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/Threads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A private message number above WM_USER. Probe posts it after a click, and the threaded tests
// send or post it from a worker.
constexpr Cardinal WM_PROBE_POSTED = WM_USER + 1;

std::string Num(int v) { return std::to_string(v); }

// A custom control that logs the messages it receives, in the manner of the
// push button: it captures the mouse, takes the focus on a press, and clicks
// on its accelerator.
class Probe : public TCustomControl {
public:
    // csCaptureMouse makes a press capture the mouse. The tab stop lets SetFocus give the probe
    // the focus.
    explicit Probe(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TCustomControl(owner), log_(log), name_(std::move(name)) {
        SetControlStyle({csCaptureMouse, csSetCaption});
        SetTabStop(true);
    }

protected:
    void CMMouseEnter(TMessage& m) override {
        Log("enter");
        TCustomControl::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override {
        Log("leave");
        TCustomControl::CMMouseLeave(m);
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        TCustomControl::MouseDown(b, s, x, y);
        Log("down " + Num(x) + "," + Num(y));
        SetFocus();
    }
    void MouseMove(TShiftState s, int x, int y) override {
        TCustomControl::MouseMove(s, x, y);
        // Moves are logged only while the probe holds the capture, so plain hovering adds nothing
        // beyond enter and leave.
        if (MouseCapture()) Log("drag " + Num(x) + "," + Num(y));
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        TCustomControl::MouseUp(b, s, x, y);
        Log("up " + Num(x) + "," + Num(y));
        // The message is posted rather than handled here, so "posted" can only appear after "click
        // handled", once the loop runs.
        PostMessage(Handle(), WM_PROBE_POSTED);
        Log("click handled");
    }
    void CNKeyDown(TWMKey& m) override {
        TCustomControl::CNKeyDown(m);
        // A zero Result after the base call means the base left the key unhandled, and only then
        // is it logged.
        if (m.Result == 0) Log("cnkeydown " + Num(m.CharCode()));
    }
    void KeyDown(Word& key, TShiftState shift) override {
        TCustomControl::KeyDown(key, shift);
        Log("keydown " + Num(key));
    }
    void KeyPress(Char& key) override {
        TCustomControl::KeyPress(key);
        Log("keypress " + Num(key));
    }
    void CMDialogChar(TCMDialogChar& m) override {
        // When the character matches the caption's marked letter, Result 1 claims it and the base
        // handler is skipped.
        if (IsAccel(m.CharCode(), Caption())) {
            Log("accel");
            m.Result = 1;
            return;
        }
        TCustomControl::CMDialogChar(m);
    }
    void Dispatch(TMessage& m) override {
        // The private message is caught before the base Dispatch, which would not know it.
        if (m.Msg == WM_PROBE_POSTED) {
            Log("posted");
            return;
        }
        TCustomControl::Dispatch(m);
    }
    // Fills the square from 2,2 to 8,8 in yellow; the rendering test reads a pixel inside it.
    void Paint() override {
        Canvas().Brush().SetColor(clYellow);
        Canvas().FillRect(Rect(2, 2, 8, 8));
    }

private:
    void Log(const std::string& s) { log_->push_back(name_ + " " + s); }
    std::vector<std::string>* log_;
    std::string name_;
};

// The form sits at 100,100 and is 300x100. Probe a is at 10,10 and probe b at 150,10, both 100x30.
// The caption "&Go" makes G b's accelerator.
struct ProbeForm {
    ProbeForm() {
        form.SetBounds(100, 100, 300, 100);
        a = new Probe(&form, &log, "a");
        a->SetParent(&form);
        a->SetBounds(10, 10, 100, 30);
        b = new Probe(&form, &log, "b");
        b->SetParent(&form);
        b->SetBounds(150, 10, 100, 30);
        b->SetCaption(u"&Go");
        form.Show();
        // The log is cleared so that events from showing the form do not count.
        log.clear();
    }
    std::vector<std::string> log;
    TForm form{nullptr};
    Probe* a;
    Probe* b;
};

}  // namespace

TEST(Controls, MouseEnterLeaveAndCaptureWithAReleaseOutside) {
    ProbeForm f;
    SimulateMouseMove(f.a, 5, 5);
    SimulateMouseMove(f.b, 5, 5);
    SimulateMouseMove(f.a, 6, 6);
    SimulateMouseDown(f.a, mbLeft, 6, 6);
    // While a holds the capture, moving over b leaves a but does not enter
    // b, and the moves and the release go to a.
    SimulateMouseMove(f.b, 10, 12);
    SimulateMouseUp(f.b, mbLeft, 10, 12);
    // "a drag 150,12" is b's point 10,12 in a's coordinates: b is 140 pixels to the right of a, so
    // 10 + 140 = 150.
    std::vector<std::string> expected{
        "a enter", "a leave", "b enter", "b leave", "a enter", "a down 6,6", "a leave", "a drag 150,12",
        "a up 150,12", "a click handled"};
    EXPECT_EQ(f.log, expected);
    // The release ends the capture.
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The posted message comes after the click has been handled.
    Application->ProcessMessages();
    ASSERT_FALSE(f.log.empty());
    EXPECT_EQ(f.log.back(), "a posted");
    EXPECT_TRUE(f.a->Focused());
}

TEST(Controls, KeysReachTheFocusedControlAndAcceleratorsTheirOwner) {
    ProbeForm f;
    f.a->SetFocus();
    ASSERT_TRUE(f.a->Focused());
    SimulateKey('X');
    SimulateKey('G', {ssAlt});
    SimulateKey('G');  // a does not want characters: the form offers it as an accelerator
    // Alt+G comes as a system key (no CN_KEYDOWN) and a system character.
    std::vector<std::string> expected{"a cnkeydown 88", "a keydown 88", "a keypress 120", "a keydown 71",
                                      "b accel", "a cnkeydown 71", "a keydown 71", "b accel"};
    // 88 is 'X' as a key code, while the character reaches KeyPress as 120, lower-case x. 71 is G.
    EXPECT_EQ(f.log, expected);
    // A non-negative key state means Alt is no longer held once the simulated keys are done.
    EXPECT_TRUE(GetKeyState(VK_MENU) >= 0);
}

TEST(Controls, ACustomControlRendersThroughItsCanvas) {
    ProbeForm f;
    f.form.SetColor(clWhite);
    TBitmap bmp;
    RenderControlToBitmap(&f.form, bmp);
    EXPECT_EQ(bmp.Width(), 300);
    // 14,14 lies inside a's yellow square: a's origin 10,10 plus 4 falls within the 2 to 8 span.
    // 5,5 lies outside every probe and shows the form's white.
    EXPECT_EQ(bmp.Canvas().Pixels(10 + 4, 10 + 4), clYellow);
    EXPECT_EQ(bmp.Canvas().Pixels(5, 5), clWhite);
}

TEST(Controls, TimersAndMessagesPostedFromAnotherThreadArriveInTheLoop) {
    ProbeForm f;
    struct Ticker : TCustomControl {
        using TCustomControl::TCustomControl;
        int ticks = 0, posted = 0;
        // The third tick of timer 111 kills the timer, so ticks must stay at exactly 3.
        void WMTimer(TWMTimer& m) override {
            if (m.TimerID() == 111 && ++ticks == 3) KillTimer(Handle(), 111);
        }
        void Dispatch(TMessage& m) override {
            // Each posted message carries 1 in WParam, so posted counts how many arrived.
            if (m.Msg == WM_PROBE_POSTED) posted += int(m.WParam);
            else TCustomControl::Dispatch(m);
        }
    };
    auto* t = new Ticker(&f.form);
    t->SetParent(&f.form);
    // Timer 111 fires about every 5 ms.
    SetTimer(t->Handle(), 111, 5);
    HWND h = t->Handle();
    std::thread worker([h] {
        for (int i = 0; i < 10; ++i) PostMessage(h, WM_PROBE_POSTED, 1);
    });
    worker.join();
    // The worker has finished posting, but the messages are only handled while the loop is pumped
    // here.
    PumpUntil([&] { return t->ticks >= 3 && t->posted >= 10; });
    EXPECT_EQ(t->posted, 10);
    EXPECT_EQ(t->ticks, 3);
    // A handle whose window is gone takes no more messages.
    delete t;
    // Once the control is deleted its handle is dead, and PostMessage reports failure.
    EXPECT_FALSE(PostMessage(h, WM_PROBE_POSTED, 1));
}

TEST(Controls, AMessageSentFromAnotherThreadIsHandledOnTheUserInterfaceThread) {
    ProbeForm f;
    struct Answering : TCustomControl {
        using TCustomControl::TCustomControl;
        bool onMain = false;
        void Dispatch(TMessage& m) override {
            if (m.Msg == WM_PROBE_POSTED) {
                onMain = IsMainThread();
                // Answers with twice the WParam: 21 gives 42.
                m.Result = LRESULT(m.WParam * 2);
            } else {
                TCustomControl::Dispatch(m);
            }
        }
    };
    auto* c = new Answering(&f.form);
    c->SetParent(&f.form);
    HWND h = c->Handle();
    std::atomic<LRESULT> answer{0};
    // SendMessage blocks the worker until the user interface thread has handled the message.
    std::thread worker([&] { answer = SendMessage(h, WM_PROBE_POSTED, 21); });
    // The main thread must pump, or the send would never be handled. A nonzero answer shows that
    // it was.
    PumpUntil([&] { return answer != 0; });
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_TRUE(c->onMain);
}
