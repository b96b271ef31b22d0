#pragma once
// What a peer that answers late waits at before it answers: a gate that the
// test opens, or that opens by itself once a long delay has passed.
//
// A call given a time-out far below the delay must end without the answer
// ("timed out"); one that ignored its time-out would wait on and get the
// answer, however slow or fast the machine. The test opens the gate once the
// call has ended, so that it waits only as long as the call it tests, and a
// call that waits past its time-out costs the delay and fails.

#include <chrono>
#include <condition_variable>
#include <mutex>

class TLateAnswer {
public:
    // Far beyond the time-outs the tests give (a few hundred milliseconds),
    // and short of the ten seconds a call that ignored its own would take.
    static constexpr std::chrono::milliseconds kDelay{5000};

    // Returns once the gate is open or the delay has passed since the gate
    // was made.
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_until(lock, made_ + kDelay, [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    ~TLateAnswer() { Open(); }

private:
    const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
