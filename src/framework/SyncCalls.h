#pragma once
// What waits for the user-interface thread (Threads.h): for a test that
// keeps that thread busy and must know that a thread's call has come.

#include <cstddef>

// How many synchronised and queued calls wait for the user-interface thread
// to run them.
std::size_t CallsWaitingForTheMainThread();
