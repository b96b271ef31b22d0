#pragma once
// What a peer that answers late waits at before it answers: a gate that the
// test opens once the call it tests has returned.
//
// A call given a time-out must end without the answer ("timed out"), on a
// fast machine or a loaded one alike: the answer is there only after the
// call has given up. No fixed delay lets a call that waits past its own
// limit, but less than the delay, pass, or a slow but sound one fail. A call
// that ignored its time-out would wait for the answer for ever: the gate
// opens by itself once a limit of its own has passed (one that only such a
// call reaches), failing the case with a word that says so, and the call
// gets its answer and returns.

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

class TLateAnswer {
public:
    explicit TLateAnswer(std::chrono::milliseconds Limit = HangLimit) : limit_(Limit) {}
    // Returns once the gate is open, or its limit has passed.
    void Wait() {
        std::unique_lock lock(mutex_);
        if (opened_.wait_for(lock, limit_, [this] { return open_; })) return;
        open_ = true;
        lock.unlock();
        opened_.notify_all();
        ADD_FAILURE() << "the call given a time-out was still waiting " << limit_.count()
                      << " ms later: it ignores its time-out; the late answer goes now";
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // A case that ends early (a failed assertion) still lets its peer go.
    ~TLateAnswer() { Open(); }

private:
    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
