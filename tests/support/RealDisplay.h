#pragma once
// For tests that need the window system's own input (run them through
// tests/with_x_display.sh, which gives them a virtual X display).

#include "framework/Graphics.h"

#include <functional>
#include <string>

// True when the tests run on an X display; elsewhere such a test skips.
bool HaveXDisplay();
// Handles events for up to Ticks times 20 ms, or until Done says so.
void PumpEvents(int Ticks, const std::function<bool()>& Done = {});
// Handles events until Done says so, for at most Seconds: false when it never
// did. For waits on the display, whose time a loaded machine stretches.
bool PumpEventsUntil(const std::function<bool()>& Done, int Seconds = 60);
// Runs an X client's command line (xdotool's, say) to its end within a limit
// of its own; throws, naming the command, when it fails or does not answer.
void RunXCommand(const std::string& Command);
// A double click of the left button at a point of the screen, made by X
// itself (two presses and releases), followed by the events it brings.
void XDoubleClick(TPoint Screen);
// The same until Done says so, handling events, for up to Tries double
// clicks: a loaded machine may make the two presses two single clicks,
// too far apart for the toolkit. False when Done never came.
bool XDoubleClickUntil(TPoint Screen, const std::function<bool()>& Done, int Tries = 4);
