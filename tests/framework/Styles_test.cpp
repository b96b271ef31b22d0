/*
 * Tests the style manager and style hooks. A colour style is registered once and switched on by
 * name, and a hook registered for a control class sees that control's messages before the control
 * itself does. Probe controls and ProbeHook both append to the shared Log, so each check compares
 * one string to verify both the order of handling and which side handled each message. Log has to
 * be cleared before each measured run.
 */
#include "framework/Styles.h"

#include "framework/Forms.h"
#include "framework/Themes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Probe logs these by their offset from WM_USER, so they appear as "control 1" to "control 3".
constexpr Cardinal MsgTaken = WM_USER + 1, MsgAround = WM_USER + 2, MsgPassed = WM_USER + 3;

// Shared by both tests and cleared before each measured step.
std::string Log;

struct Probe : TWinControl {
    using TWinControl::TWinControl;
    void WndProc(TMessage& Message) override {
        // Logs only the three probe messages and CM_STYLECHANGED, then always hands the message to
        // the base handling.
        if (Message.Msg >= MsgTaken && Message.Msg <= MsgPassed) Log += "control " + std::to_string(Message.Msg - WM_USER) + ";";
        if (Message.Msg == CM_STYLECHANGED) Log += "style changed;";
        TWinControl::WndProc(Message);
    }
};
// Adds nothing, so it shows that a hook registered for Probe also reaches subclasses.
struct ProbeChild : Probe {
    using Probe::Probe;
};

// Takes message 1, wraps 2 around the control's own handling, lets 3 pass.
struct ProbeHook : TStyleHook {
    using TStyleHook::TStyleHook;
    // Setting Handled keeps the message from the control's own WndProc. For MsgAround,
    // CallDefaultProc runs the control in between the hook's two entries. MsgPassed leaves Handled
    // unset, so the control logs after the hook.
    void WndProc(TMessage& Message) override {
        switch (Message.Msg) {
        case MsgTaken:
            Log += "hook 1;";
            Handled = true;
            break;
        case MsgAround:
            Log += "hook before;";
            CallDefaultProc(Message);
            Log += "hook after;";
            Handled = true;
            break;
        case MsgPassed: Log += "hook 3;"; break;
        default: break;
        }
    }
    // Logs its destruction so the test can see that a hook goes away with its control.
    ~ProbeHook() override { Log += "hook gone;"; }
};

// Only Track, Face and Cell are set, so asking for any other colour fails. Cell is read back as
// the fill of tgCellNormal.
TStyleColors InkColors() {
    TStyleColors c;
    c.Track = clBlack;
    c.Face = clGray;
    c.Cell = RGB(1, 2, 3);
    return c;
}

void EnsureInkStyle() {
    // The function-local static makes the registration happen once even though both tests call
    // this. A second registration would be refused, since the name is already taken.
    static const bool known = TStyleManager::RegisterStyle(std::make_unique<TColorStyle>(u"Probe Ink", InkColors()));
    (void)known;
}

TEST(StyleManager, StartsWithTheSystemStyleAndSwitchesByNameTellingEveryWindow) {
    EnsureInkStyle();
    EXPECT_EQ(StyleServices().Name(), u"Windows");
    EXPECT_TRUE(StyleServices().IsSystemStyle());
    EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
    // The name clash is found regardless of letter case, so the registration is refused.
    EXPECT_FALSE(TStyleManager::RegisterStyle(std::make_unique<TColorStyle>(u"probe INK", TStyleColors{})));
    // An unknown name fails and leaves the current style in place.
    EXPECT_FALSE(TStyleManager::TrySetStyle(u"No Such Style"));
    EXPECT_EQ(StyleServices().Name(), u"Windows");

    TForm form(nullptr);
    auto* p = new Probe(&form);
    p->SetParent(&form);
    form.Show();
    // Cleared after Show, so only the switch's notification is recorded.
    Log.clear();
    ASSERT_TRUE(TStyleManager::TrySetStyle(u"PROBE INK"));
    EXPECT_EQ(StyleServices().Name(), u"Probe Ink");
    EXPECT_TRUE(TStyleManager::IsCustomStyleActive());
    EXPECT_EQ(Log, "style changed;");
    // A style switched off counts as none.
    StyleServices().SetEnabled(false);
    EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
    StyleServices().SetEnabled(true);
    TColor c = clNone;
    EXPECT_TRUE(StyleServices().GetElementColor(StyleServices().GetElementDetails(tgCellNormal), ecFillColor, c));
    EXPECT_EQ(c, RGB(1, 2, 3));
    // When the lookup fails, c keeps its previous value, as the next check shows.
    EXPECT_FALSE(StyleServices().GetElementColor(StyleServices().GetElementDetails(tgCellNormal), ecTextColor, c))
        << "a colour the style leaves out";
    EXPECT_EQ(c, clNone);
    ASSERT_TRUE(TStyleManager::TrySetStyle(u"Windows"));
    // The system style gives no custom colour for the cell.
    EXPECT_FALSE(StyleServices().GetElementColor(StyleServices().GetElementDetails(tgCellNormal), ecFillColor, c));
}

TEST(StyleHooks, SeeAControlsMessagesFirstOnlyWhileAStyleIsActive) {
    EnsureInkStyle();
    TCustomStyleEngine::RegisterStyleHook<Probe, ProbeHook>();
    TForm form(nullptr);
    auto* p = new Probe(&form);
    p->SetParent(&form);
    auto* child = new ProbeChild(&form);
    child->SetParent(&form);
    auto* painter = new Probe(&form);
    // csOverrideStylePaint opts this control out of hooks.
    painter->SetControlStyle(painter->ControlStyle() + TControlStyle{csOverrideStylePaint});
    painter->SetParent(&form);
    form.Show();
    // Sends the three messages in order and returns what they logged.
    auto run = [&](TControl* c) {
        Log.clear();
        for (Cardinal m : {MsgTaken, MsgAround, MsgPassed}) c->Perform(m);
        return Log;
    };
    // The hook is registered, but it stays inactive until a custom style is active.
    EXPECT_EQ(run(p), "control 1;control 2;control 3;") << "the system style has no hooks";
    TStyleManager::TrySetStyle(u"Probe Ink");
    struct Case {
        const char* what;
        TControl* control;
        std::string log;
    };
    const std::string hooked = "hook 1;hook before;control 2;hook after;hook 3;control 3;";
    for (const Case& c : {Case{"the class", p, hooked}, Case{"a descendant", child, hooked},
                          Case{"a control painting the style itself", painter, "control 1;control 2;control 3;"}})
        EXPECT_EQ(run(c.control), c.log) << c.what;
    // HookOf gives the hook attached to a control, or null when it has none.
    EXPECT_NE(TCustomStyleEngine::HookOf(p), nullptr);
    EXPECT_EQ(TCustomStyleEngine::HookOf(painter), nullptr);
    // Taken back: the hooks go at once.
    TCustomStyleEngine::UnRegisterStyleHook<Probe, ProbeHook>();
    EXPECT_EQ(TCustomStyleEngine::HookOf(p), nullptr);
    EXPECT_EQ(run(p), "control 1;control 2;control 3;");
    TCustomStyleEngine::RegisterStyleHook<Probe, ProbeHook>();
    EXPECT_EQ(run(p), hooked);
    // A control that goes takes its hook along.
    EXPECT_EQ(run(child), hooked);
    Log.clear();
    // Deleting the control destroys its hook and nothing else, so the log holds only "hook gone;".
    delete child;
    EXPECT_EQ(Log, "hook gone;");
    // Switching back to the system style removes the hooks, though the class is still registered.
    TStyleManager::TrySetStyle(u"Windows");
    EXPECT_EQ(TCustomStyleEngine::HookOf(p), nullptr);
    EXPECT_EQ(run(p), "control 1;control 2;control 3;");
    TCustomStyleEngine::UnRegisterStyleHook<Probe, ProbeHook>();
}

}  // namespace
