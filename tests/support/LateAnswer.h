#pragma once
// What a peer that answers late waits at before it answers: a gate that the
// test opens once the call it tests has returned.
//
// A call given a time-out must end without the answer ("timed out"), on a
// fast machine or a loaded one alike: the answer is there only after the
// call has given up. A call that ignored its time-out would wait for the
// answer for ever, and CTest's limit for the case fails it; no fixed delay
// lets a call that waits past its own limit, but less than the delay, pass,
// or a slow but sound one fail.

#include <condition_variable>
#include <mutex>

class TLateAnswer {
public:
    // Returns once the gate is open.
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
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
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
